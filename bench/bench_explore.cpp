// Exploring the plane as a user meets it, each figure the median of fresh processes alternating
// with its baseline. A zoom step and a pan step of the recipe plot with 7 bases and 14
// ingredients chosen (the recompute under the new mapping and the repaint) against a bare fill
// and repaint of the plot. The first 50 ingredients nearest a point of a 1,000,000-ingredient
// catalogue in the nearest-ingredients window, chosen a moment after the pointer came over the plot
// (which starts making the index on a thread of its own), and chosen at once (the index made
// then), and the making of the index alone, each against measuring every distance and sorting
// them all. Then the same figures warm, in one process, as second rows.

#include "Catalogue.h"
#include "Figures.h"
#include "FreshRuns.h"
#include "ViewBench.h"

#include "data/dSystemDB.h"
#include "views/NearestIndex.h"
#include "views/NearestPanel.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int freshRounds = 9;
constexpr int warmRounds = 15;
constexpr std::size_t plotRecords = 1000;
constexpr std::size_t nearestRecords = 1'000'000;
constexpr std::size_t shown = 50;
// From the pointer's arrival over the plot to the choice in its menu, at the quickest.
constexpr int UserPauseMs = 400;

// The recipe view over the catalogue file, shown, with 7 bases and 14 ingredients chosen.
struct RecipeBench {
    TSystemDB db;
    std::unique_ptr<TRecipeStats> view;

    explicit RecipeBench(const std::string &file) {
        loadTable(db.tIngredients, db.sfCSV, file);
        view = std::make_unique<TRecipeStats>(db);
        view->show();
        for (int s = 0; s < BaseSlotCount; ++s)
            view->cbBase[s]->setCurrentIndex(1 + s * 97);
        for (int k = 0; k < IngredientSlotCount; ++k)
            view->cbIngredient[k]->setCurrentIndex(500 + k * 31);
        QApplication::processEvents();
    }

    // One step of each kind; i alternates its direction.
    void zoom(int i) {
        const QPointF at(150.5, 380.5);
        QWheelEvent turn(at, view->imgPlot->mapToGlobal(at), QPoint(),
                         QPoint(0, i % 2 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->imgPlot, &turn);
        view->imgPlot->repaint();
    }
    void pan(int i) {
        PlotMapping m = view->plotMapping();
        m = pannedBy(m, i % 2 ? -7 : 7, i % 2 ? 3 : -3);
        view->setPlotMapping(m);
        view->imgPlot->repaint();
    }
    void fill(int) {
        view->imgPlot->canvas().fill(Qt::white);
        view->imgPlot->repaint();
    }
};

// The nearest-ingredients window opened at a point: its first rows found and painted.
void showNearest(TRecipeStats &view, PlanePoint at) {
    view.showNearest(at, QStringLiteral("Around"));
    view.nearestPanel()->repaint();
}

// Every distance measured and sorted, nearest first, of equal ones the first in the table.
std::vector<std::pair<double, int>> fullSort(const HerbPositions &positions, PlanePoint at) {
    std::vector<std::pair<double, int>> all(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const THerbStruc p = positions[i];
        all[i] = {GetDistance(at.X, at.Y, p.X, p.Y), static_cast<int>(i)};
    }
    std::sort(all.begin(), all.end());
    return all;
}

const PlanePoint Probe{1234, -567};

int childMode(int argc, char **argv) {
    ViewBench bench(argc, argv);
    const std::string mode = argv[1];
    RecipeBench recipe(argv[2]);
    double ms = 0;
    if (mode == "zoom")
        ms = milliseconds([&] { recipe.zoom(0); });
    else if (mode == "pan")
        ms = milliseconds([&] { recipe.pan(0); });
    else if (mode == "fill")
        ms = milliseconds([&] { recipe.fill(0); });
    else if (mode == "cold")
        ms = milliseconds([&] { showNearest(*recipe.view, Probe); });
    else if (mode == "nearest") {
        // The pointer comes over the plot, and the menu entry is chosen a moment later.
        const QPointF at(300.5, 200.5);
        QMouseEvent move(QEvent::MouseMove, at, recipe.view->imgPlot->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(recipe.view->imgPlot, &move);
        QEventLoop pause;
        QTimer::singleShot(UserPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
        ms = milliseconds([&] { showNearest(*recipe.view, Probe); });
    } else if (mode == "index")
        ms = milliseconds([&] { NearestIndex index(recipe.view->HerbPos); });
    else if (mode == "sort")
        ms = milliseconds([&] { fullSort(recipe.view->HerbPos, Probe); });
    else
        return 2;
    if (mode == "nearest" &&
        recipe.view->nearestPanel()->tvNearest->model()->rowCount() != static_cast<int>(shown))
        return 1;
    std::printf("ms %.3f\n", ms);
    return bench.exitCode();
}

template <typename Fn> double warm(Fn &&step) {
    double best = 1e300;
    for (int r = 0; r < warmRounds; ++r)
        best = std::min(best, milliseconds([&] { step(r); }));
    return best;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3)
        return childMode(argc, argv);

    const ScratchCatalogue small(plotRecords);
    const ScratchCatalogue large(nearestRecords);
    const std::string self = selfPath().string();
    const std::string smallFile = small.file().string(), largeFile = large.file().string();
    Alternation plot;
    const std::size_t zoom = plot.add({self, "zoom", smallFile}, "ms");
    const std::size_t fill = plot.add({self, "fill", smallFile}, "ms");
    const std::size_t pan = plot.add({self, "pan", smallFile}, "ms");
    if (!plot.run(freshRounds))
        return 1;
    Alternation nearest;
    const std::size_t found = nearest.add({self, "nearest", largeFile}, "ms");
    const std::size_t cold = nearest.add({self, "cold", largeFile}, "ms");
    const std::size_t sorted = nearest.add({self, "sort", largeFile}, "ms");
    const std::size_t indexOnly = nearest.add({self, "index", largeFile}, "ms");
    if (!nearest.run(freshRounds))
        return 1;

    const std::string fresh = " (median of " + std::to_string(freshRounds) + " fresh processes)";
    printRow("zoom step of the plot, 7 bases and 14 ingredients" + fresh, plot.median(zoom), "ms",
             "bare fill and repaint of the plot", plot.median(fill), "value<=16");
    printRow("pan step of the plot, 7 bases and 14 ingredients" + fresh, plot.median(pan), "ms",
             "bare fill and repaint of the plot", plot.median(fill), "value<=16");
    printRow("first 50 nearest of 1,000,000 shown, chosen " + std::to_string(UserPauseMs) +
                 " ms after the pointer came over the plot" + fresh,
             nearest.median(found), "ms", "every distance measured and sorted",
             nearest.median(sorted), "value<=50");
    printRow("first 50 nearest of 1,000,000 shown, chosen at once: the index made then" + fresh,
             nearest.median(cold), "ms", "every distance measured and sorted",
             nearest.median(sorted), "ratio<0.5");
    printRow("index of 1,000,000 made, alone" + fresh, nearest.median(indexOnly), "ms",
             "every distance measured and sorted", nearest.median(sorted), "ratio<0.5");

    ViewBench bench(argc, argv);
    {
        RecipeBench recipe(smallFile);
        const double zoomMs = warm([&](int i) { recipe.zoom(i); });
        const double panMs = warm([&](int i) { recipe.pan(i); });
        const double fillMs = warm([&](int i) { recipe.fill(i); });
        printRow("zoom step, warm in one process", zoomMs, "ms", "bare fill and repaint, warm",
                 fillMs, "value<=16");
        printRow("pan step, warm in one process", panMs, "ms", "bare fill and repaint, warm",
                 fillMs, "value<=16");
    }
    RecipeBench recipe(largeFile);
    showNearest(*recipe.view, {0, 0}); // the index is made
    const NearestIndex index(recipe.view->HerbPos);
    const double queryMs = warm([&](int i) { index.nearest({Probe.X + i, Probe.Y - i}, shown); });
    const double windowMs = warm([&](int i) {
        showNearest(*recipe.view, {Probe.X - i, Probe.Y + i});
    });
    const double sortMs = warm([&](int i) {
        fullSort(recipe.view->HerbPos, {Probe.X + i, Probe.Y});
    });
    printRow("first 50 nearest of 1,000,000 shown, warm in one process", windowMs, "ms",
             "every distance measured and sorted, warm", sortMs, "value<=50");
    printRow("query of the 50 nearest of 1,000,000 alone, warm", queryMs, "ms",
             "every distance measured and sorted, warm", sortMs, "ratio<0.01");
    return bench.exitCode();
}
