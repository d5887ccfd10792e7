// Tavrin's own main (app/Tavrin.cpp, compiled beside this file) for the start-up benchmark: it
// quits after its first painted frame. With TAVRIN_BENCH_SESSION set in the environment it first
// opens every view through the main window's buttons' handlers, each painted, as a session would.

#include "FirstPaint.h"

#include "fMain.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

void openEveryView() {
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<TMain *>(window)) {
            main->bRecipeStatsClick();
            QCoreApplication::processEvents();
            main->bIngredientsClick();
            QCoreApplication::processEvents();
            main->bCalculateClick();
            QCoreApplication::processEvents();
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
