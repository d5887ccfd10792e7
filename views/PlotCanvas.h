#pragma once

// PlotCanvas: draws the recipe plot on a bitmap under a mapping (PlotMapping.h), in the order
// RecalcRecipe gives: clear, the base squares, then each ingredient's disc and line to its base.
// Under the default mapping it draws exactly the plot's own pixels. Away from it, the plot also
// shows light grid lines with their plane values at its edges, and a mark that lies outside the
// bitmap as a small arrow at its edge pointing to where it lies. Drawn at a factor, every mark,
// line and grid value is that many times its size: the same view as a finer picture.

#include "views/PlotMapping.h"
#include "views/RecipeModel.h"

#include <QColor>

#include <vector>

class QImage;

// One grid line: a column (vertical) at plane X = value, or a row at plane Y = value.
struct GridLine {
    bool vertical = true;
    double value = 0.0;
    int pixel = 0;
    friend constexpr bool operator==(const GridLine &, const GridLine &) = default;
};
// The grid lines over the view's plot, drawn at factor: one every 1, 2 or 5 times a power of ten
// units, the smallest such step at least 50 pixels of the view apart; none under the default view.
std::vector<GridLine> gridLines(const PlotMapping &view, int factor = 1);

QColor slotQColor(TColor color);

class PlotCanvas {
public:
    // image is the bitmap of view drawn at factor: view.size * factor pixels across.
    PlotCanvas(QImage &image, const PlotMapping &view, int factor = 1);

    // White, with the grid under any view but the default one.
    void clear();
    void drawBase(const TBaseStruc &base);
    // The disc in base's colour and the line to base; without a base, a grey disc alone.
    void drawIngredient(const TAddStruc &add, const TBaseStruc *base);
    // The two axis lines through the plane's origin, as the view's axis controls lie over the
    // plot: the vertical one from the second row down.
    void drawAxes();

private:
    // Where a mark's pixel lies outside the bitmap, the arrow at its edge towards it.
    void pointTowards(PlotPixel mark, const QColor &color);
    void fill(int left, int top, int right, int bottom, const QColor &color);

    QImage &m_image;
    PlotMapping m_view;
    PlotMapping m_mapping; // m_view at m_factor
    int m_factor;
};

// The recipe's whole plot under view at factor, axes included: a picture of it.
QImage plotPicture(const Recipe &recipe, const PlotMapping &view, int factor);
