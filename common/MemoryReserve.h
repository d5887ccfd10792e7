#pragma once

// A block of memory held back for the program's own failure paths. When an allocation cannot be
// satisfied, the new handler gives the block back and the allocation is tried again, so that it
// succeeds where it happens (in Qt's code too) and the shortage is noted instead. A load or a
// view's creation looks at the note, stops with a clear failure, and the reporting of that
// failure has the block's room to work in. Without the block, an allocation that fails throws
// std::bad_alloc as usual.

#include <atomic>

// Takes the block and installs the new handler; once, at start-up.
void installMemoryReserve();

// Takes the block again where it was given back and the memory is there; never throws.
void renewMemoryReserve() noexcept;

// Whether an allocation ran short since the note was last taken; takes the note.
bool takeMemoryShortage() noexcept;

namespace memoryreserve {
// The note: set when the new handler gave the block back.
inline std::atomic<bool> shortage{false};
} // namespace memoryreserve

// Whether an allocation ran short since the note was last taken, leaving the note. Inline: a load
// asks at every line.
inline bool memoryRanShort() noexcept {
    return memoryreserve::shortage.load(std::memory_order_relaxed);
}
