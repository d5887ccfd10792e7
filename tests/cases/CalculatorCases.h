#pragma once

// The calculators' cases as a user types them and reads the results (with "," and "." as the
// separators), for the view's tests and for the arithmetic's tests on every machine. An empty
// input reads as 0.

struct PotencyCase {
    const char *name;
    const char *duration6;
    const char *duration13;
    const char *potency;
    const char *distance;
};

struct AlternativePotencyCase {
    const char *name;
    const char *duration;
    const char *distance;
    const char *potency;
};

// Inputs in the order x1, y1, r1, x2, y2, r2, x3, y3, r3.
struct PositionCase {
    const char *name;
    const char *inputs[9];
    const char *shown; // the position, or the fault's message
};

// clang-format off
inline constexpr PotencyCase potencyCases[] = {
    {"zero", "0", "0", "Potency = 0", "Distance = 1,000.00"},
    {"empty edits", "", "", "Potency = 0", "Distance = 1,000.00"},
    {"positive", "300", "250", "Potency = 700", "Distance = 800.00"},
    {"negative", "100", "200", "Potency = -1400", "Distance = 700.00"},
    {"negative distance", "0", "1000", "Potency = -14000", "Distance = -1,000.00"},
    {"upper limit", "100000", "0", "Potency = 1400000", "Distance = 101,000.00"},
    {"lowest potency", "0", "100000", "Potency = -1400000", "Distance = -199,000.00"},
};

inline constexpr AlternativePotencyCase alternativePotencyCases[] = {
    {"inverse of the first tool", "300", "800", "Potency: 700"},
    {"zero", "0", "0", "Potency: -7000"},
    {"upper limits", "100000", "100000", "Potency: 1393000"},
    {"empty edits", "", "", "Potency: -7000"},
};

inline constexpr PositionCase positionCases[] = {
    {"distances fit", {"0", "0", "5", "6", "0", "5", "0", "8", "5"}, "X: 3.00   Y: 4.00"},
    {"distances do not fit", {"0", "0", "1", "6", "0", "1", "0", "8", "1"}, "X: 3.00   Y: 4.00"},
    {"first point off the axis", {"3", "8", "4", "0", "0", "5", "6", "0", "5"}, "X: 3.00   Y: 4.00"},
    {"thousands", {"0", "0", "1500", "1200", "-600", "1500", "-300", "900", "1500"}, "X: 1,200.00   Y: 900.00"},
    {"zero distances", {"0", "0", "0", "1", "0", "0", "0", "1", "0"}, "X: 0.50   Y: 0.50"},
    {"exact half rounds away", {"0", "0", "0", "0.25", "0", "0", "0", "0.25", "0"}, "X: 0.13   Y: 0.13"},
    {"scientific", {"0", "0", "10000", "1", "0", "0", "0", "1", "0"}, "X: 5E07   Y: 5E07"},
    {"negative distances", {"0", "0", "-5", "6", "0", "5", "0", "8", "-5"}, "X: 3.00   Y: 4.00"},
    // 134217729 squared needs 55 bits: only the extended sum keeps A at 134217729
    {"extended sum", {"0", "0", "0", "134217728", "0", "0", "134217729", "1", "0"}, "X: 6.710886E07   Y: 6.710887E07"},
    // the square of x3 is beyond the double range, its half is not
    {"square beyond double", {"0", "0", "0", "1", "0", "0", "1.5e154", "1", "0"}, "X: 0.50   Y: 1.125E308"},
};

inline constexpr PositionCase positionFaultCases[] = {
    {"points on a line", {"0", "0", "1", "1", "0", "1", "2", "0", "1"}, "Floating point division by zero"},
    {"all zero", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}, "Invalid floating point operation"},
    {"all empty", {"", "", "", "", "", "", "", "", ""}, "Invalid floating point operation"},
    {"same x, fitting distances", {"0", "0", "5", "0", "8", "5", "6", "0", "5"}, "Invalid floating point operation"},
    {"same x, rounding leaves a rest", {"0", "0", "0", "0", "0.1", "1", "0.1", "0", "0"}, "Floating point division by zero"},
    {"A beyond double", {"0", "0", "0", "1", "0", "0", "2e154", "1", "0"}, "Floating point overflow"},
    {"B beyond double", {"2e154", "0", "0", "1", "0", "0", "0", "1", "0"}, "Floating point overflow"},
    {"product beyond double", {"0", "0", "0", "1e10", "0", "1e154", "0", "1", "0"}, "Floating point overflow"},
    {"difference beyond double", {"0", "0", "0", "1e308", "0", "0", "-1e308", "1", "1e308"}, "Floating point overflow"},
};
// clang-format on
