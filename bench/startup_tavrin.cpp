// Tavrin's own main (app/Tavrin.cpp, compiled beside this file) for the start-up benchmark: it
// quits after its first painted frame. With TAVRIN_BENCH_SESSION set in the environment it first
// opens every view through the main window's buttons' handlers, each painted, as a session would,
// and prints the peak resident memory after each step.

#include "FirstPaint.h"

#include "fMain.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The line VmHWM of /proc/self/status: the peak resident memory so far.
void printPeak(const char *step) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) // in kB
            std::printf("peak after %s: %.1f MB\n", step, std::stod(line.substr(6)) * 1.024e-3);
    std::fflush(stdout);
}

void openEveryView() {
    printPeak("the first frame");
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<TMain *>(window)) {
            main->bRecipeStatsClick();
            QCoreApplication::processEvents();
            printPeak("the recipe view");
            main->bIngredientsClick();
            QCoreApplication::processEvents();
            printPeak("the ingredient list");
            main->bCalculateClick();
            QCoreApplication::processEvents();
            printPeak("the calculator");
        }
    }
}

void watchStartUp() {
    if (qEnvironmentVariableIsSet("TAVRIN_BENCH_SESSION"))
        quitAfterFirstPaint(openEveryView);
    else
        quitAfterFirstPaint();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchStartUp)
