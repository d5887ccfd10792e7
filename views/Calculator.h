#pragma once

// The arithmetic of the calculator view's four tools. The view reads its edits, calls these and
// shows the results; nothing here keeps state.

#include "views/RecipeModel.h"

#include <array>
#include <cstdint>

// Potency from a 6:1 and a 13:1 duration: (d6 - d13) x 14, in 32-bit arithmetic.
std::int32_t potencyFromDurations(std::int32_t duration6, std::int32_t duration13);

// The distance that goes with that potency: potency / 7 + 1000 - d6.
double distanceFromPotency(std::int32_t potency, std::int32_t duration6);

// Potency from a 6:1 duration and a 6:1 distance: (t + s - 1000) x 7, in 32-bit arithmetic.
std::int32_t potencyFromDistance(std::int32_t duration6, std::int32_t distance6);

// The distance between two ingredients, rounded half to even.
std::int64_t ingredientDistance(const THerbStruc &a, const THerbStruc &b);

// Three known points with their distances from the sought one.
struct TrilaterationInput {
    double x1 = 0, y1 = 0, r1 = 0;
    double x2 = 0, y2 = 0, r2 = 0;
    double x3 = 0, y3 = 0, r3 = 0;
};

// The point on the three circles, by the two lines through point 2 (the sums of squares in
// extended precision, the rest in double, each step in a fixed order). A division by zero, an
// invalid operation or an overflow throws Failure with the fault's message; the first fault in
// the order of the steps is the one reported.
PlanePoint trilaterate(const TrilaterationInput &in);

// How far the point lies from each of the three circles: its distance to point i minus the
// magnitude of r_i (a negative distance acts like its positive value). All three are 0 up to
// rounding when the distances fit one point; positive outside a circle, negative inside.
std::array<double, 3> circleMisfits(const TrilaterationInput &in, PlanePoint p);
