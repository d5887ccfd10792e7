#pragma once

// What the pointer shows over the plot: the plane point a plot pixel stands for (the inverse of
// plotPixel) and the marks drawn over that pixel, as one text for the plot's tooltip and its
// accessible description.

#include "views/RecipeModel.h"

#include <QString>

struct PlanePoint {
    double X = 0.0;
    double Y = 0.0;
    friend constexpr bool operator==(const PlanePoint &, const PlanePoint &) = default;
};

// The plane point whose plot pixel is pixel: 5 units a pixel, the origin at the centre pixel.
PlanePoint planePoint(PlotPixel pixel);

// The plane point under pixel, then every base square and every ingredient disc of the recipe
// that covers it, bases first, each in drawing order; one line each.
QString plotPointText(PlotPixel pixel, const Recipe &recipe);
