#pragma once

// The main window's watch over a load of the catalogue. A load that is still reading after
// longAfter shows its progress and takes the window's events while it reads, at most once every
// eventsEvery, so that the window paints and its Cancel button and Escape work; a shorter load
// neither shows nor takes anything, and costs one look at the clock per block of the file.

#include "data/LoadProgress.h"

#include <QElapsedTimer>

#include <functional>

// How long a load runs before it shows its progress, and how often it then takes events.
struct LoadTiming {
    int longAfterMs = 500;
    int eventsEveryMs = 25;
};

class LoadWatch : public LoadProgress {
public:
    LoadWatch();

    // The timing of every watch; tests set it so that any load is long.
    static LoadTiming timing;

    std::function<void()> becameLong;            // once, when the load turns long
    std::function<void(double part)> progressed; // the part of the file read, 0 to 1
    std::function<void()> finished;              // once the load ended, long or not

    // The load stops once the events it takes are done.
    void cancel() { m_cancelled = true; }

    bool goOn(std::uint64_t bytesRead, std::uint64_t fileBytes) override;
    void ended() override;

private:
    QElapsedTimer m_clock;
    qint64 m_eventsAt = 0;
    bool m_long = false;
    bool m_cancelled = false;
};
