// Paints full frames of the ingredient list with a small and with a huge catalogue, each loaded
// through the real view from a generated Herbs.csv and scrolled to its middle record. Prints the
// time to open each view, the time per frame of both and their ratio beside the goal: the grid
// draws only the visible panels, so a frame must cost the same whatever the number of records.

#include "common/FailureHandler.h"
#include "data/dSystemDB.h"
#include "views/fHerbList.h"
#include "widgets/CtrlGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int frames = 200;
constexpr int rounds = 15;
constexpr double ratioGoal = 1.2;

void writeCatalogue(const QString &path, int records) {
    static const char *const types[] = {"Herb", "Fish", "Mushroom", "Other"};
    QByteArray text;
    text.reserve(records * 60);
    for (int i = 0; i < records; ++i) {
        text += "Ingredient " + QByteArray::number(i) + ',' + types[i % 4] + ',' +
                QByteArray::number(i % 2000 - 1000) + ".5," + QByteArray::number(i % 1500) +
                ".25," + QByteArray::number(i % 100) + ",1,-2,3,-4,5,-6,7\r\n";
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// One list view over a generated catalogue, shown and scrolled to its middle record.
struct ListUnderTest {
    explicit ListUnderTest(int records) {
        QTemporaryDir dir;
        writeCatalogue(dir.filePath(QStringLiteral("Herbs.csv")), records);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QElapsedTimer opening;
        opening.start();
        view = std::make_unique<THerbList>(db);
        view->show();
        QApplication::processEvents();
        const double openMs = double(opening.nsecsElapsed()) / 1e6;
        QDir::setCurrent(previous);
        std::printf("%9d ingredients: view opened in %6.0f ms\n", records, openMs);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int failures = 0;
    setFailureHandler([&](const std::string &message) {
        ++failures;
        std::fprintf(stderr, "failure: %s\n", message.c_str());
    });

    ListUnderTest small(100);
    ListUnderTest huge(1'000'000);
    // Alternate the rounds so that both lists meet the same machine load.
    for (int r = 0; r < rounds; ++r) {
        small.best = std::min(small.best, small.round());
        huge.best = std::min(huge.best, huge.round());
    }
    const double ratio = huge.best / small.best;
    std::printf("list frame, 100 ingredients:       %8.1f us\n", small.best);
    std::printf("list frame, 1,000,000 ingredients: %8.1f us\n", huge.best);
    std::printf("ratio: %.3f (goal: under %.1f)\n", ratio, ratioGoal);
    return failures == 0 && ratio < ratioGoal ? 0 : 1;
}
