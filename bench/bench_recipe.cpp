// The recipe view over a generated catalogue of 100,000 ingredients: the memory its 21 lists add
// against one copy of the names as a string list, and one choice with 7 bases and 14 ingredients
// chosen (RecalcRecipe and the repaint of the plot) against a bare fill and repaint of the plot.

#include "Catalogue.h"
#include "Figures.h"
#include "NameList.h"
#include "ViewBench.h"

#include "data/dSystemDB.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QComboBox>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

constexpr int recordCount = 100'000;
constexpr int choicesPerRound = 200;
constexpr int rounds = 15;

// Resident bytes of one copy of the table's names held as a string list.
double nameCopyBytes(MemTable &table) {
    const double before = residentBytes();
    const QStringList copy = nameList(table);
    return residentBytes() - before;
}

// Milliseconds per step of the best round.
template <typename Fn> double perStep(Fn &&step) {
    return bestMilliseconds(1,
                            [&] {
                                for (int i = 0; i < choicesPerRound; ++i)
                                    step(i);
                            }) /
           choicesPerRound;
}

} // namespace

int main(int argc, char **argv) {
    ViewBench bench(argc, argv);

    const ScratchCatalogue catalogue(recordCount);
    TSystemDB db;
    loadTable(db.tIngredients, db.sfCSV, catalogue.file().string());
    {
        // The main window has made its first widgets before any view opens: so do we.
        TSystemDB empty;
        empty.tIngredients.open();
        TRecipeStats warmUp(empty);
    }

    const double before = residentBytes();
    auto view = std::make_unique<TRecipeStats>(db);
    const double viewBytes = residentBytes() - before;
    // HerbPos reads the table's rows in place: it adds nothing of its own.
    const double plotBytes = static_cast<double>(view->imgPlot->image().sizeInBytes());
    const double listBytes = viewBytes - plotBytes;
    printRow("recipe view's lists, 100,000", listBytes / 1e6, "MB", "one copy of the names",
             nameCopyBytes(db.tIngredients) / 1e6, "ratio<1");

    view->show();
    QApplication::processEvents();
    // Items are 1-based: item 0 is "Not Used".
    for (int s = 0; s < BaseSlotCount; ++s)
        view->cbBase[s]->setCurrentIndex(1 + s * 997);
    for (int k = 0; k < IngredientSlotCount; ++k)
        view->cbIngredient[k]->setCurrentIndex(5000 + k * 991);
    QApplication::processEvents();

    // Alternates the last ingredient between two records, so that every step is a choice.
    QComboBox *last = view->cbIngredient[IngredientSlotCount - 1];
    PlotImage *plot = view->imgPlot;
    const auto choose = [&](int i) {
        last->setCurrentIndex(i % 2 ? 7001 : 7002);
        plot->repaint();
    };
    const auto fill = [&](int) {
        plot->canvas().fill(Qt::white);
        plot->repaint();
    };
    double choiceMs = 1e300, fillMs = 1e300;
    for (int r = 0; r < rounds; ++r) {
        choiceMs = std::min(choiceMs, perStep(choose));
        fillMs = std::min(fillMs, perStep(fill));
    }
    printRow("one choice in the recipe view, 7 bases and 14 ingredients", choiceMs * 1e3, "us",
             "bare fill and repaint of the plot", fillMs * 1e3, "ratio<4");
    return bench.exitCode();
}
