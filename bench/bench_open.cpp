// Opens each view over a generated catalogue, as the main window's buttons do: created and shown
// until its first frame is painted. The recipe view and the calculator copy a catalogue of
// 100,000 ingredients from the shared table and must take no longer than loading it; the
// ingredient list loads a catalogue of 1,000,000 into its own table and rounds its positions,
// within 1.3 times the load of that catalogue into the shared table.

#include "Catalogue.h"
#include "Figures.h"
#include "ViewBench.h"

#include "data/dSystemDB.h"
#include "views/fCalculate.h"
#include "views/fHerbList.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <memory>

namespace {

constexpr int rounds = 3;
constexpr int listRounds = 5;

// The best time of loading the catalogue into the shared table; it stays loaded.
double loadMilliseconds(TSystemDB &db, const ScratchCatalogue &catalogue, int times = rounds) {
    return bestMilliseconds(
        times, [&] { loadTable(db.tIngredients, db.sfCSV, catalogue.file().string()); });
}

// The best time of creating the view over db and painting its first frame.
template <typename View> double openMilliseconds(TSystemDB &db, int times = rounds) {
    return bestMilliseconds(times, [&] {
        auto view = std::make_unique<View>(db);
        view->show();
        QApplication::processEvents();
    });
}

// The view made once before timing: the first widgets of a program pay for its fonts and style.
template <typename View> void warmUp() {
    TSystemDB empty;
    empty.tIngredients.open();
    View view(empty);
    view.show();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv) {
    ViewBench bench(argc, argv);
    warmUp<TRecipeStats>();
    warmUp<TCalculate>();

    {
        const ScratchCatalogue catalogue(100'000);
        TSystemDB db;
        const double loadMs = loadMilliseconds(db, catalogue);
        printRow("open the recipe view, 100,000", openMilliseconds<TRecipeStats>(db), "ms",
                 "load 100,000", loadMs, "ratio<=1");
        printRow("open the calculator, 100,000", openMilliseconds<TCalculate>(db), "ms",
                 "load 100,000", loadMs, "ratio<=1");
    }
    {
        // The list reads Herbs.csv from the working folder. Loads and openings alternate, so that
        // both meet the same machine load.
        const ScratchCatalogue catalogue(1'000'000);
        TSystemDB db;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(catalogue.folder().string()));
        double loadMs = 1e300;
        double openMs = 1e300;
        for (int r = 0; r < listRounds; ++r) {
            loadMs = std::min(loadMs, loadMilliseconds(db, catalogue, 1));
            openMs = std::min(openMs, openMilliseconds<THerbList>(db, 1));
        }
        QDir::setCurrent(previous);
        printRow("open the ingredient list, 1,000,000", openMs, "ms", "load 1,000,000", loadMs,
                 "ratio<=1.3");
    }
    return bench.exitCode();
}
