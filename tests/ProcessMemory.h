#pragma once

// This process's memory as the kernel counts it in /proc/self/status.

#include <QtGlobal>

#include <fstream>
#include <string>

#include <malloc.h>

// A figure in KiB: "VmRSS:" the resident size now, "VmHWM:" its peak; 0 where it is not found.
inline qint64 processKiB(const char *figure = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == figure) {
            qint64 kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// Starts the peak ("VmHWM:") afresh at the resident size now, so that it tells the peak of what
// follows alone and not that of an earlier, larger step.
inline void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The resident size once the allocator has given the system back the pages it holds free: what
// the process holds on to, which what earlier steps freed neither hides nor swells.
inline qint64 trimmedProcessKiB() {
    ::malloc_trim(0);
    return processKiB();
}
