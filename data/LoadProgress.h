#pragma once

// How a load tells its caller how far it has read, and how the caller cancels it. The line reader
// asks the load's progress at every block it reads from the file, also inside a long run of line
// ends or a long line, so the caller gets its say at least every 8192 bytes. A load that is told
// to stop fails as at a failing line: the records read before it stay.

#include <cstddef>
#include <cstdint>

class LoadProgress {
public:
    virtual ~LoadProgress() = default;

    // bytesRead of the fileBytes the file held when the load began are read; false stops the load.
    virtual bool goOn(std::uint64_t bytesRead, std::uint64_t fileBytes) = 0;
    // The load ended, whole, failed or stopped; told before its failure reaches the caller.
    virtual void ended() {}
};

// Thrown by the line reader when its progress stopped it, with the line the reader stood in.
struct LoadStopped {
    std::size_t line;
};
