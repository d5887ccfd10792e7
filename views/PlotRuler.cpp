/*
 * Turns a pixel into a ruler end, snapping it to a nearby mark, and words the finished measure. A
 * snapped end takes the mark's exact plane point, so the length then runs between marks and not
 * between pixel positions.
 */
#include "PlotRuler.h"

#include "views/PlotHover.h"
#include "views/RecipeNumberText.h"

#include <cmath>

namespace {

QString endText(const RulerEnd &end) {
    const QString at =
        QStringLiteral("%1, %2").arg(planeValueText(end.at.X), planeValueText(end.at.Y));
    return end.mark.isEmpty() ? at : QStringLiteral("%1 (%2)").arg(at, end.mark);
}

} // namespace

double Ruler::length() const {
    return GetDistance(from.at.X, from.at.Y, to.at.X, to.at.Y);
}

RulerEnd rulerEnd(PlotPixel pixel, const Recipe &recipe, const PlotMapping &mapping) {
    RulerEnd end{planePoint(pixel, mapping), {}};
    // One above 16, so that with the strict test below a distance of exactly 4 still snaps: offset
    // (4, 0) does, (4, 1) does not.
    long long best = static_cast<long long>(RulerSnap) * RulerSnap + 1; // squared pixels
    const auto consider = [&](double X, double Y, const QString &mark) {
        const PlotPixel p = plotPixel(X, Y, mapping);
        // Marks can lie up to a billion pixels off, whose squares need 64 bits.
        const long long dx = p.x - pixel.x, dy = p.y - pixel.y;
        // Strictly nearer only, so on a tie the mark considered first is kept.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            end = {{X, Y}, mark};
        }
    };
    for (std::size_t j = 0; j < recipe.bases.size(); ++j)
        consider(recipe.bases[j].X, recipe.bases[j].Y,
                 QStringLiteral("base %1").arg(baseText(recipe, static_cast<int>(j) + 1)));
    for (const TAddStruc &add : recipe.adds)
        consider(add.X, add.Y,
                 QStringLiteral("ingredient \"%1\"").arg(QString::fromStdString(add.Name)));
    return end;
}

QString rulerText(const Ruler &ruler) {
    return QStringLiteral("Length %1\nFrom %2\nTo %3")
        .arg(twoDecimalText(ruler.length()), endText(ruler.from), endText(ruler.to));
}

QString planeValueText(double value) {
    // Infinity passes the first test but fails the second, and NaN fails the first, so both go to
    // the two-decimal form, as 12.5 does.
    return value == std::trunc(value) && std::abs(value) < 1e15 ? coordinateText(value)
                                                                : twoDecimalText(value);
}
