#pragma once

// Rounding to a whole number, halves to the even neighbour.

struct RoundingCase {
    const char *name;
    double value;
    double rounded;
};

// clang-format off
inline constexpr RoundingCase roundingCases[] = {
    {"half down to even", 2.5, 2.0},
    {"half up to even", 3.5, 4.0},
    {"negative half", -2.5, -2.0},
    {"negative half up", -3.5, -4.0},
    {"zero half", 0.5, 0.0},
    {"minus zero half", -0.5, 0.0},
    {"below half", 2.49, 2.0},
    {"above half", 2.51, 3.0},
    {"negative above half", -7.5, -8.0},
    {"large", 4503599627370495.5, 4503599627370496.0},
};
// clang-format on
