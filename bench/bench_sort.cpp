// The ingredient list over a generated catalogue of a million ingredients. The resident memory
// the view adds is measured around its opening, beside the bytes its table holds; then each
// heading click is timed up to its repainted frame, the time the window does not answer, beside
// a plain QSortFilterProxyModel sort of the same names.

#include "Catalogue.h"
#include "Figures.h"
#include "ViewBench.h"

#include "data/dSystemDB.h"
#include "views/HerbListModel.h"
#include "views/fHerbList.h"
#include "widgets/CtrlGrid.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include <chrono>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

void click(QLabel *heading) {
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, heading->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, heading->mapToGlobal(at), Qt::LeftButton,
                        {}, {});
    QApplication::sendEvent(heading, &press);
    QApplication::sendEvent(heading, &release);
}

} // namespace

int main(int argc, char **argv) {
    ViewBench bench(argc, argv);

    // The list reads Herbs.csv from the working folder.
    const ScratchCatalogue catalogue(1'000'000);
    QDir::setCurrent(QString::fromStdString(catalogue.folder().string()));
    TSystemDB db;
    {
        // The window and the other views have made their first widgets before the list opens.
        TSystemDB empty;
        empty.tIngredients.open();
        THerbList warmUp(empty);
        warmUp.show();
        QApplication::processEvents();
    }

    // The catalogue's text is freed but its pages may still count: give them back first.
    ::malloc_trim(0);
    const double before = residentBytes() / 1e6;
    auto view = std::make_unique<THerbList>(db);
    view->show();
    QApplication::processEvents();
    const double viewMB = residentBytes() / 1e6 - before;
    const double tableMB = static_cast<double>(view->tIngredients.memoryUsage()) / 1e6;
    std::printf("%zu ingredients\n", view->tIngredients.recordCount());
    // Beside its table the view holds the allocator's slack, and once sorted 4 bytes a row for
    // the order: a fifth more than the records at the most.
    printRow("resident memory the ingredient list adds, 1,000,000", viewMB, "MB",
             "its table's records", tableMB, "ratio<=1.2");

    // The way a list is usually made sortable, once: its proxy goes before the clicks, since it
    // would sort again on every change of the order.
    double proxyMs = 0;
    {
        QSortFilterProxyModel proxy;
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(view->DataSource1);
        proxyMs = bestMilliseconds(1, [&] { proxy.sort(HerbListModel::Name); });
    }

    const struct {
        HerbListModel::Column column;
        const char *name;
    } headings[] = {{HerbListModel::Name, "name"},
                    {HerbListModel::Type, "type"},
                    {HerbListModel::RoundX, "X Pos"},
                    {HerbListModel::Potency, "potency"}};
    for (const auto &heading : headings) {
        QLabel *label = view->headings[std::size_t(heading.column)];
        for (const char *order : {"ascending", "descending", "file order"}) {
            const double ms = bestMilliseconds(1, [&] {
                click(label);
                view->DBCtrlGrid1->viewport()->repaint();
            });
            printRow(std::string("sort the ingredient list by ") + heading.name + ", " + order +
                         ", 1,000,000",
                     ms, "ms", "QSortFilterProxyModel sort of the names", proxyMs, "value<=500");
        }
    }
    return bench.exitCode();
}
