#pragma once

// The plot's ruler: a measure from one plot pixel to another under the plot's mapping. An end
// that comes within 4 pixels of a mark (a base square's or an ingredient disc's pixel) snaps to
// that mark's plane point and names it; of several, the nearest, and of equally near ones the
// first drawn (bases first).

#include "views/PlotMapping.h"
#include "views/RecipeModel.h"

#include <QString>

struct RulerEnd {
    PlanePoint at;
    QString mark; // as the hover text names it; empty where the end snaps to none
};

struct Ruler {
    RulerEnd from, to;
    double length() const;
};

// Ends snap within this many pixels.
inline constexpr int RulerSnap = 4;

RulerEnd rulerEnd(PlotPixel pixel, const Recipe &recipe, const PlotMapping &mapping);

// "Length L" and the two ends, each "X, Y" and the mark it snapped to; one line each.
QString rulerText(const Ruler &ruler);

// A plane value: whole numbers in plain digits, others with two decimals in the user's format.
QString planeValueText(double value);
