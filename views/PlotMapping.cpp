/*
 * Converts between plane points and plot pixels and derives new mappings for zoom, pan and fit.
 * The functions change no mapping they are given but return a new one, with scales and centres
 * limited so that later pixel arithmetic stays in range.
 */
#include "PlotMapping.h"

#include "common/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Centres are kept where every later pixel and plane sum stays finite.
constexpr double PlaneLimit = 1e12;

// A rounded pixel offset, kept in a range where every later pixel sum stays an int.
int pixelOffset(double v) {
    const double r = roundHalfEven(v);
    constexpr double limit = 1e9;
    // Written as a negated test so that NaN, which fails every comparison, also ends here and
    // never reaches the cast to int.
    if (!(r > -limit))
        return -static_cast<int>(limit);
    if (!(r < limit))
        return static_cast<int>(limit);
    return static_cast<int>(r);
}

// The pixels a fit spreads its points over: two fewer than inside the margins, since a point may
// round half a pixel outwards on either side.
double fitRoom() {
    // 550 - 40 - 2 = 508 pixels.
    return PlotMapping::DefaultSize - 2 * PlotMapping::FitMargin - 2;
}

double clampPlane(double v) {
    return std::clamp(v, -PlaneLimit, PlaneLimit);
}

} // namespace

bool PlotMapping::isDefault() const {
    // Compares all fields exactly, size included, so the default view scaled by 2 no longer counts
    // as default.
    return *this == PlotMapping{};
}

PlotMapping PlotMapping::scaled(int factor) const {
    return {centreX, centreY, unitsPerPixel / factor, size * factor};
}

PlotPixel plotPixel(double X, double Y, const PlotMapping &m) {
    // Under the default mapping, X = 12.5 is 2.5 pixels, rounded to 2, and gives column 277.
    const int centre = m.size / 2;
    return {centre + pixelOffset((X - m.centreX) / m.unitsPerPixel),
            centre - pixelOffset((Y - m.centreY) / m.unitsPerPixel)};
}

PlanePoint planePoint(PlotPixel pixel, const PlotMapping &m) {
    const int centre = m.size / 2;
    return {m.centreX + m.unitsPerPixel * (pixel.x - centre),
            m.centreY + m.unitsPerPixel * (centre - pixel.y)};
}

ZoomRange zoomRange(double span) {
    const double fit = std::isfinite(span) ? span / fitRoom() : PlaneLimit;
    // A span of 5080 allows 10 units a pixel; one of 1000 would need about 2, so the limit stays
    // at 5.
    return {1.0, std::clamp(fit, PlotMapping::DefaultUnits, PlaneLimit)};
}

PlotMapping zoomedAbout(const PlotMapping &m, PlotPixel pixel, double factor, ZoomRange range) {
    const PlanePoint held = planePoint(pixel, m);
    PlotMapping result = m;
    result.unitsPerPixel = std::clamp(m.unitsPerPixel / factor, range.finest, range.coarsest);
    const int centre = m.size / 2;
    // Solves planePoint for the centre that keeps the held point under pixel. From the default
    // view, factor 2 at column 375 holds X = 500; at 2.5 units a pixel the centre becomes 500 -
    // 250 = 250.
    result.centreX = clampPlane(held.X - result.unitsPerPixel * (pixel.x - centre));
    result.centreY = clampPlane(held.Y - result.unitsPerPixel * (centre - pixel.y));
    return result;
}

PlotMapping pannedBy(const PlotMapping &m, int dx, int dy) {
    PlotMapping result = m;
    result.centreX = clampPlane(m.centreX - m.unitsPerPixel * dx);
    // The sign differs from X because pixel rows grow downwards while plane Y grows upwards.
    result.centreY = clampPlane(m.centreY + m.unitsPerPixel * dy);
    return result;
}

PlotMapping fitted(std::span<const PlanePoint> points, ZoomRange range) {
    if (points.empty())
        return {};
    double left = points[0].X, right = left, bottom = points[0].Y, top = bottom;
    for (const PlanePoint &p : points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        bottom = std::min(bottom, p.Y);
        top = std::max(top, p.Y);
    }
    PlotMapping result;
    // A single point has span 0 and gets the finest scale. X from 0 to 2540 gives 5 units a pixel
    // and columns 21 to 529.
    result.unitsPerPixel =
        std::clamp(std::max(right - left, top - bottom) / fitRoom(), range.finest, range.coarsest);
    // Halved before adding, so that two huge coordinates cannot overflow.
    result.centreX = clampPlane(left / 2 + right / 2);
    result.centreY = clampPlane(bottom / 2 + top / 2);
    return result;
}
