#pragma once

// Where the plot shows the ingredient plane. A mapping puts a plane point (centreX, centreY) on
// the plot's centre pixel, one pixel being unitsPerPixel plane units, the plane's Y axis up. The
// default mapping is the plot's own view: the origin on pixel (275, 275), 5 units a pixel. Zoom
// and pan make other mappings; the marks keep their size in pixels under every one of them.

#include <span>

struct PlotPixel {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const PlotPixel &, const PlotPixel &) = default;
};

struct PlanePoint {
    double X = 0.0;
    double Y = 0.0;
    friend constexpr bool operator==(const PlanePoint &, const PlanePoint &) = default;
};

struct PlotMapping {
    static constexpr int DefaultSize = 550;
    static constexpr double DefaultUnits = 5.0;
    // Pixels left free on each side of what a fit shows.
    static constexpr int FitMargin = 20;

    double centreX = 0.0;
    double centreY = 0.0;
    double unitsPerPixel = DefaultUnits;
    int size = DefaultSize; // pixels across and down

    bool isDefault() const;
    // The same view drawn at factor times the size, each pixel factor x factor finer pixels.
    PlotMapping scaled(int factor) const;
    friend constexpr bool operator==(const PlotMapping &, const PlotMapping &) = default;
};

// The pixel that shows a plane point: the centre pixel plus the offset in pixels, rounded half to
// even. Under the default mapping it is (275 + R(X / 5), 275 - R(Y / 5)).
PlotPixel plotPixel(double X, double Y, const PlotMapping &mapping = {});
// The plane point a pixel stands for: the inverse of plotPixel on the pixel grid.
PlanePoint planePoint(PlotPixel pixel, const PlotMapping &mapping = {});

// The scales zooming runs between: from finest (plane units a pixel) to coarsest.
struct ZoomRange {
    double finest = 1.0;
    double coarsest = PlotMapping::DefaultUnits;
};
// From 1 unit a pixel to the scale at which a plane span of `span` units fits the plot within its
// fit margins, and at least to the default scale.
ZoomRange zoomRange(double span);

// Zoomed by factor (above 1 closer in), the plane point under pixel staying there; the scale is
// kept within range.
PlotMapping zoomedAbout(const PlotMapping &mapping, PlotPixel pixel, double factor,
                        ZoomRange range);
// Moved with the pointer by (dx, dy) pixels: the plane follows the drag.
PlotMapping pannedBy(const PlotMapping &mapping, int dx, int dy);
// The mapping that shows every point within the fit margins, at the finest scale of range that
// holds them; the default mapping when there is no point.
PlotMapping fitted(std::span<const PlanePoint> points, ZoomRange range);
