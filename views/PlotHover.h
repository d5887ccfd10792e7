#pragma once

// What the pointer shows over the plot: the plane point a plot pixel stands for under the plot's
// mapping (PlotMapping.h) and the marks drawn over that pixel, as one text for the plot's tooltip
// and its accessible description.

#include "views/RecipeModel.h"

#include <QString>

// The plane point under pixel, in whole units, then every base square and every ingredient disc of
// the recipe that covers it, bases first, each in drawing order; one line each.
QString plotPointText(PlotPixel pixel, const Recipe &recipe, const PlotMapping &mapping = {});

// "Base "name" (slot s)" for entry base (from 1) of the recipe's bases.
QString baseText(const Recipe &recipe, int base);
