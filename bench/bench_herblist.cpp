// Paints full frames of the ingredient list with a small and with a huge catalogue, each loaded
// through the real view from a generated Herbs.csv and scrolled to its middle record. The grid
// draws only the visible panels, so a frame must cost the same whatever the number of records.

#include "Catalogue.h"
#include "Figures.h"
#include "ViewBench.h"

#include "data/dSystemDB.h"
#include "views/fHerbList.h"
#include "widgets/CtrlGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

constexpr int frames = 200;
constexpr int rounds = 15;

// One list view over a generated catalogue, shown and scrolled to its middle record.
struct ListUnderTest {
    explicit ListUnderTest(int records) {
        const ScratchCatalogue catalogue(static_cast<std::size_t>(records));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(catalogue.folder().string()));
        view = std::make_unique<THerbList>(db);
        view->show();
        QApplication::processEvents();
        QDir::setCurrent(previous);

        CtrlGrid *grid = view->DBCtrlGrid1;
        const QModelIndex middle = grid->model()->index(records / 2, 0);
        grid->setCurrentIndex(middle);
        grid->scrollTo(middle, QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        frame = QImage(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        paint(20); // warm the caches: fonts, glyphs, pictures
    }

    void paint(int count) {
        for (int i = 0; i < count; ++i) {
            QPainter painter(&frame);
            view->DBCtrlGrid1->viewport()->render(&painter);
        }
    }

    // Microseconds per frame for one round of frames.
    double round() {
        QElapsedTimer timer;
        timer.start();
        paint(frames);
        return double(timer.nsecsElapsed()) / 1000.0 / frames;
    }

    TSystemDB db;
    std::unique_ptr<THerbList> view;
    QImage frame;
    double best = 1e30;
};

} // namespace

int main(int argc, char **argv) {
    ViewBench bench(argc, argv);

    ListUnderTest small(100);
    ListUnderTest huge(1'000'000);
    // Alternate the rounds so that both lists meet the same machine load.
    for (int r = 0; r < rounds; ++r) {
        small.best = std::min(small.best, small.round());
        huge.best = std::min(huge.best, huge.round());
    }
    printRow("list frame, 1,000,000 ingredients", huge.best, "us", "list frame, 100 ingredients",
             small.best, "ratio<1.2");
    return bench.exitCode();
}
