#pragma once

// For the start-up benchmark's programs: once the first frame of the program's window has been
// painted, prints the line "painted" on stdout, runs `then` and ends the event loop. Call it from
// a Q_COREAPP_STARTUP_FUNCTION, so that the program's own main stays as it is.

#include <functional>

void quitAfterFirstPaint(std::function<void()> then = {});
