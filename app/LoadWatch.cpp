/*
 * Decides, at each goOn() call from a running load, whether to report progress, take events and
 * carry on.
 */
#include "LoadWatch.h"

#include <QCoreApplication>

LoadTiming LoadWatch::timing;

LoadWatch::LoadWatch() {
    m_clock.start();
}

bool LoadWatch::goOn(std::uint64_t bytesRead, std::uint64_t fileBytes) {
    const qint64 now = m_clock.elapsed();
    if (!m_long) {
        if (now < timing.longAfterMs)
            return true;
        m_long = true;
        if (becameLong)
            becameLong();
    } else if (now - m_eventsAt < timing.eventsEveryMs) {
        return true;
    }
    m_eventsAt = now;
    if (progressed)
        progressed(fileBytes > 0 ? double(bytesRead) / double(fileBytes) : 1.0);
    QCoreApplication::processEvents();
    // Read after the events, since one of them may have called cancel().
    return !m_cancelled;
}

void LoadWatch::ended() {
    if (finished)
        finished();
}
