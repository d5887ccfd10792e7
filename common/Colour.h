#pragma once

#include <cstdint>

// A colour value: red in the low byte, green in the next, blue in the third. A value with the
// top bit set names a system colour by the index in its low byte.
using TColor = std::uint32_t;

inline constexpr TColor clNone = 536870911; // 0x1FFFFFFF: not set

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

constexpr TColor rgbColor(int red, int green, int blue) {
    return static_cast<TColor>(red) | static_cast<TColor>(green) << 8 |
           static_cast<TColor>(blue) << 16;
}

constexpr bool isSystemColor(TColor c) {
    return (c & 0x80000000u) != 0;
}
constexpr int systemColorIndex(TColor c) {
    return static_cast<int>(c & 0xFFu);
}

// The channels of a plain (non-system) colour; the top byte is ignored.
constexpr Rgb rgbOf(TColor c) {
    return {static_cast<int>(c & 0xFFu), static_cast<int>(c >> 8 & 0xFFu),
            static_cast<int>(c >> 16 & 0xFFu)};
}
