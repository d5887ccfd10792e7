/*
 * Builds the hover text by mapping each mark to its pixel, as the canvas does at factor 1, and
 * testing the pointer's pixel against the mark's painted shape. The mapping passed in must
 * therefore be the one the plot was drawn with. Mark sizes are fixed in pixels, so they hold at
 * every zoom, and overlapping marks each add a line.
 */
#include "PlotHover.h"

#include "common/Rounding.h"
#include "views/RecipeNumberText.h"

#include <QStringList>

namespace {

QString position(double X, double Y) {
    return QStringLiteral("%1, %2").arg(coordinateText(X), coordinateText(Y));
}

// The 6 x 6 square of columns and rows from the mark's pixel - 3 to its pixel + 2.
bool onBase(PlotPixel pixel, PlotPixel mark) {
    const int dx = pixel.x - mark.x;
    const int dy = pixel.y - mark.y;
    // Uneven limits match the fill in PlotCanvas::drawBase: a mark on column 100 covers 97 to 102.
    return dx >= -3 && dx <= 2 && dy >= -3 && dy <= 2;
}

// The 4 x 4 box from the mark's pixel - 2 to its pixel + 1, without its corners.
bool onIngredient(PlotPixel pixel, PlotPixel mark) {
    const int dx = pixel.x - mark.x;
    const int dy = pixel.y - mark.y;
    if (dx < -2 || dx > 1 || dy < -2 || dy > 1)
        return false;
    // With a mark at (100, 100), pixel (98, 98) is a corner and misses, while (98, 99) hits.
    return !((dx == -2 || dx == 1) && (dy == -2 || dy == 1));
}

} // namespace

QString baseText(const Recipe &recipe, int base) {
    // The same index serves bases and baseSlots, so the two must run in parallel. There is no
    // range check; base must be at least 1.
    const std::size_t j = static_cast<std::size_t>(base - 1);
    // Both values go into one arg call, so a name that itself contains %2 is not filled in.
    return QStringLiteral("\"%1\" (slot %2)")
        .arg(QString::fromStdString(recipe.bases[j].Name), QString::number(recipe.baseSlots[j]));
}

QString plotPointText(PlotPixel pixel, const Recipe &recipe, const PlotMapping &mapping) {
    const PlanePoint at = planePoint(pixel, mapping);
    QStringList lines{
        QStringLiteral("X %1, Y %2")
            .arg(coordinateText(roundHalfEven(at.X)), coordinateText(roundHalfEven(at.Y)))};
    for (std::size_t j = 0; j < recipe.bases.size(); ++j) {
        const TBaseStruc &base = recipe.bases[j];
        if (onBase(pixel, plotPixel(base.X, base.Y, mapping)))
            lines.append(
                QStringLiteral("Base %1 at %2")
                    .arg(baseText(recipe, static_cast<int>(j) + 1), position(base.X, base.Y)));
    }
    for (const TAddStruc &add : recipe.adds) {
        if (!onIngredient(pixel, plotPixel(add.X, add.Y, mapping)))
            continue;
        const QString bound = add.Base == 0
                                  ? QStringLiteral("no base")
                                  : QStringLiteral("base %1, distance %2")
                                        .arg(baseText(recipe, add.Base), twoDecimalText(add.Dist));
        lines.append(QStringLiteral("Ingredient \"%1\" at %2, %3")
                         .arg(QString::fromStdString(add.Name), position(add.X, add.Y), bound));
    }
    return lines.join(u'\n');
}
