// Restoring a recipe file into the recipe view over a catalogue of 1,000,000 ingredients (the file
// read, every slot found by name, the lists set and the plot's frame painted) against opening the
// recipe view on that catalogue, each the median of fresh processes alternating with the other.
// Two recipes: one saved from this catalogue, whose saved positions find every slot, and one
// whose every position is stale and one of whose names is missing, so that its restore walks all
// names. Then the same figures warm, in one process, as second rows.

#include "Catalogue.h"
#include "Figures.h"
#include "FreshRuns.h"
#include "ViewBench.h"

#include "data/dSystemDB.h"
#include "views/RecipeFiles.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr std::size_t records = 1'000'000;
constexpr int freshRounds = 9;
constexpr int warmRounds = 5;

// The view made once first: the first widgets of a program pay for its fonts and style.
void warmUp() {
    TSystemDB empty;
    empty.tIngredients.open();
    TRecipeStats view(empty);
    view.show();
    QApplication::processEvents();
}

std::unique_ptr<TRecipeStats> openView(TSystemDB &db) {
    auto view = std::make_unique<TRecipeStats>(db);
    view->show();
    QApplication::processEvents();
    return view;
}

// 21 slots spread over the catalogue (shift picks another spread). A stale recipe saves each one
// line off where its name stands and names one base the catalogue does not hold.
std::vector<RecipeEntry> spreadRecipe(const TRecipeStats &view, int shift, bool stale) {
    std::vector<RecipeEntry> entries;
    const int count = view.cbBase[0]->count() - 1;
    const auto add = [&](RecipeList list, int slot, int item) {
        entries.push_back({list, slot, static_cast<std::size_t>(stale ? item + 1 : item),
                           view.cbBase[0]->itemText(item), std::nullopt});
    };
    for (int s = 1; s < BaseSlotCount; ++s)
        add(RecipeList::Base, s, 1 + (s * 131'071 + shift) % count);
    if (stale)
        entries.push_back({RecipeList::Base, BaseSlotCount, 1, "No Such Herb", std::nullopt});
    else
        add(RecipeList::Base, BaseSlotCount, count);
    for (int k = 1; k <= IngredientSlotCount; ++k)
        add(RecipeList::Ingredient, k, 1 + (k * 70'001 + shift) % count);
    return entries;
}

std::string recipePath(const std::filesystem::path &folder, bool stale, int shift) {
    return (folder / ((stale ? "stale" : "saved") + std::to_string(shift) + ".tavrin")).string();
}

void writeRecipes(const TRecipeStats &view, const std::filesystem::path &folder) {
    for (const bool stale : {false, true})
        for (const int shift : {0, 17})
            saveRecipeFile(QString::fromStdString(recipePath(folder, stale, shift)),
                           recipeText(spreadRecipe(view, shift, stale)));
}

void restore(TRecipeStats &view, const std::string &recipe) {
    view.restoreRecipe(readRecipeFile(QString::fromStdString(recipe)));
    view.imgPlot->repaint();
}

int childMode(int argc, char **argv) {
    ViewBench bench(argc, argv);
    const std::string mode = argv[1];
    TSystemDB db;
    loadTable(db.tIngredients, db.sfCSV, argv[2]);
    warmUp();
    double ms = 0;
    if (mode == "write") {
        writeRecipes(*openView(db), argv[3]);
    } else if (mode == "open") {
        ms = milliseconds([&] { openView(db).release()->deleteLater(); });
    } else if (mode == "restore") {
        const auto view = openView(db);
        ms = milliseconds([&] { restore(*view, argv[3]); });
        if (view->cbBase[0]->currentIndex() <= 0)
            return 1;
    } else {
        return 2;
    }
    std::printf("ms %.3f\n", ms);
    return bench.exitCode();
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4)
        return childMode(argc, argv);

    const ScratchCatalogue catalogue(records);
    const std::string self = selfPath().string(), file = catalogue.file().string();
    if (!runFresh({self, "write", file, catalogue.folder().string()}))
        return 1;
    const std::string saved = recipePath(catalogue.folder(), false, 0);
    const std::string stale = recipePath(catalogue.folder(), true, 0);
    Alternation runs;
    const std::size_t restoredSaved = runs.add({self, "restore", file, saved}, "ms");
    const std::size_t opened = runs.add({self, "open", file, saved}, "ms");
    const std::size_t restoredStale = runs.add({self, "restore", file, stale}, "ms");
    if (!runs.run(freshRounds))
        return 1;
    const std::string fresh = " (median of " + std::to_string(freshRounds) + " fresh processes)";
    printRow("restore a recipe saved from 1,000,000 into it" + fresh, runs.median(restoredSaved),
             "ms", "open the recipe view on 1,000,000", runs.median(opened), "ratio<=1");
    printRow("restore a stale recipe into 1,000,000, all names walked" + fresh,
             runs.median(restoredStale), "ms", "open the recipe view on 1,000,000",
             runs.median(opened), "ratio<=1");

    ViewBench bench(argc, argv);
    warmUp();
    TSystemDB db;
    loadTable(db.tIngredients, db.sfCSV, file);
    const auto view = openView(db);
    std::unique_ptr<TRecipeStats> made;
    double savedMs = 1e300, staleMs = 1e300, openMs = 1e300;
    for (int r = 0; r < warmRounds; ++r) {
        // Two recipes of each kind in turn, so that every restore changes the lists.
        const int shift = r % 2 ? 17 : 0;
        savedMs = std::min(savedMs, milliseconds([&] {
                               restore(*view, recipePath(catalogue.folder(), false, shift));
                           }));
        staleMs = std::min(staleMs, milliseconds([&] {
                               restore(*view, recipePath(catalogue.folder(), true, shift));
                           }));
        made.reset(); // not timed, as a fresh process never destroys its view
        openMs = std::min(openMs, milliseconds([&] { made = openView(db); }));
    }
    printRow("restore a recipe saved from 1,000,000, warm in one process", savedMs, "ms",
             "open the recipe view on 1,000,000, warm", openMs, "ratio<=1");
    printRow("restore a stale recipe into 1,000,000, warm in one process", staleMs, "ms",
             "open the recipe view on 1,000,000, warm", openMs, "ratio<=1");
    return bench.exitCode();
}
