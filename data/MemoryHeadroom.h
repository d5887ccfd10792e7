#pragma once

// How much more memory the process can take: the smaller of what the system has available and
// what the process's address-space limit leaves. Read without allocating, so that it can be asked
// when memory runs short.

#include <cstdint>

// In bytes; the largest value when neither figure can be read.
std::uint64_t memoryHeadroom() noexcept;

// Memory kept free during a load, for the windows and the failure's box.
inline constexpr std::uint64_t loadMargin = std::uint64_t{64} << 20;
