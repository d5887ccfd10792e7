#pragma once

#include <cmath>

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), independent of the floating-point rounding mode in force.
inline double roundHalfEven(double v) {
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return std::round(v);
}
