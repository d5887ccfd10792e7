/*
 * Paints the recipe plot into an image the caller owns and keeps alive. Two mappings are at work:
 * the unscaled view decides whether a grid and edge arrows appear and how far apart the grid
 * values lie, while the view scaled by the factor turns plane points into pixels of the image. At
 * factor 1 marks are whole-pixel fills and hand-stepped lines; at higher factors discs and lines
 * go through an antialiased painter. Order matters, since later steps paint over earlier ones:
 * clearing wipes everything, then come bases, ingredients and axes, as plotPicture runs them.
 */
#include "PlotCanvas.h"

#include "views/RecipeNumberText.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const QColor White(255, 255, 255);
// Drawn for an ingredient that no base binds.
const QColor Unbound(64, 64, 64);
const QColor GridColor(225, 225, 225);
const QColor GridText(120, 120, 120);
// Grid lines lie at least this many pixels of the view apart.
constexpr double GridSpacing = 50.0;
// Pixels, counted from the image's top left corner. It must stay above the picture's size plus the
// longest line, or a line that does enter the picture would be skipped.
constexpr int FarOff = 1'000'000;

// The smallest step of 1, 2 or 5 times a power of ten that is at least `least`.
double gridStep(double least) {
    // Starts at the power of ten at or below least. For 250 that is 100, and 100 and 200 are too
    // small, so 500 is returned.
    double power = std::pow(10.0, std::floor(std::log10(least)));
    for (;;) {
        for (double m : {1.0, 2.0, 5.0})
            if (m * power >= least)
                return m * power;
        // Reached when least lies above 5 times the power: for 60, the steps 10, 20 and 50 fail
        // and the next round returns 100.
        power *= 10;
    }
}

// A one-pixel line from `from` towards `to`, the end point itself not drawn, clipped to the
// image. Lines are short: a base binds only within 4000 units.
void drawPixelLine(QImage &image, PlotPixel from, PlotPixel to, const QColor &color) {
    const QRgb rgb = color.rgb();
    // Bresenham's walk, with dy kept negative so that err balances both directions. From (0, 0) to
    // (2, 1) it paints (0, 0) and (1, 1), then stops at the end point. The differences are 64-bit
    // because two far-apart int pixels could overflow an int.
    const std::int64_t dx = std::abs(std::int64_t(to.x) - from.x);
    const std::int64_t dy = -std::abs(std::int64_t(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    std::int64_t err = dx + dy;
    int x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        // Pixels outside are still stepped through, so the cost grows with the line's full length
        // and not with its visible part.
        if (image.rect().contains(x, y))
            image.setPixel(x, y, rgb);
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace

QColor slotQColor(TColor color) {
    const Rgb c = rgbOf(color);
    return {c.red, c.green, c.blue};
}

std::vector<GridLine> gridLines(const PlotMapping &view, int factor) {
    std::vector<GridLine> lines;
    if (view.isDefault())
        return lines;
    const PlotMapping mapping = view.scaled(factor);
    // Taken from the unscaled view, so a finer picture shows the same plane values as the plot on
    // screen. The default scale of 5 units a pixel would need at least 250 units.
    const double step = gridStep(GridSpacing * view.unitsPerPixel);
    const PlanePoint topLeft = planePoint({0, 0}, mapping);
    const PlanePoint bottomRight = planePoint({mapping.size - 1, mapping.size - 1}, mapping);
    // Counting whole multiples avoids the error that repeated adding of step would build up.
    // Rounding up starts at the first multiple not left of the image.
    for (double k = std::ceil(topLeft.X / step); k * step <= bottomRight.X; ++k)
        lines.push_back({true, k * step, plotPixel(k * step, 0, mapping).x});
    // Plane Y falls as rows go down, so this loop starts at the top edge and counts downwards.
    for (double k = std::floor(topLeft.Y / step); k * step >= bottomRight.Y; --k)
        lines.push_back({false, k * step, plotPixel(0, k * step, mapping).y});
    return lines;
}

PlotCanvas::PlotCanvas(QImage &image, const PlotMapping &view, int factor)
    : m_image(image)
    , m_view(view)
    , m_mapping(view.scaled(factor))
    , m_factor(factor) {}

void PlotCanvas::fill(int left, int top, int right, int bottom, const QColor &color) {
    // The right and bottom arguments are exclusive, but a QRect built from two corners includes
    // both, hence the - 1.
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & m_image.rect();
    if (area.isEmpty())
        return;
    QPainter(&m_image).fillRect(area, color);
}

void PlotCanvas::clear() {
    m_image.fill(White);
    const std::vector<GridLine> lines = gridLines(m_view, m_factor);
    if (lines.empty())
        return;
    // This painter stays open for the whole loop, so the lines use its fillRect: fill() would open
    // a second painter on the same image, which Qt does not allow.
    QPainter painter(&m_image);
    QFont font = painter.font();
    font.setPixelSize(9 * m_factor);
    painter.setFont(font);
    const int last = m_mapping.size - 1;
    const int inset = 2 * m_factor;
    for (const GridLine &line : lines) {
        const QString value = coordinateText(line.value);
        if (line.vertical) {
            painter.fillRect(line.pixel, 0, m_factor, m_mapping.size, GridColor);
            painter.setPen(GridText);
            painter.drawText(QRect(line.pixel + inset, 0, 100 * m_factor, last - inset),
                             Qt::AlignLeft | Qt::AlignBottom, value);
        } else {
            painter.fillRect(0, line.pixel, m_mapping.size, m_factor, GridColor);
            painter.setPen(GridText);
            painter.drawText(QRect(inset, line.pixel - 100 * m_factor, 100 * m_factor,
                                   100 * m_factor - inset / 2),
                             Qt::AlignLeft | Qt::AlignBottom, value);
        }
    }
}

void PlotCanvas::drawBase(const TBaseStruc &base) {
    const PlotPixel p = plotPixel(base.X, base.Y, m_mapping);
    // At factor 1 the square covers columns p.x - 3 to p.x + 2, the same 6 x 6 pixels that onBase
    // in PlotHover.cpp tests.
    const int half = 3 * m_factor;
    const QColor color = slotQColor(base.Color);
    fill(p.x - half, p.y - half, p.x + half, p.y + half, color);
    pointTowards(p, color);
}

void PlotCanvas::drawIngredient(const TAddStruc &add, const TBaseStruc *base) {
    const PlotPixel p = plotPixel(add.X, add.Y, m_mapping);
    const QColor color = base ? slotQColor(base->Color) : Unbound;
    if (m_factor == 1) {
        // The ellipse in the 4 x 4 box (x - 2, y - 2) to (x + 2, y + 2), outline and inside in
        // one colour, right and bottom edges excluded: the box without its corners.
        fill(p.x - 1, p.y - 2, p.x + 1, p.y + 2, color);
        fill(p.x - 2, p.y - 1, p.x + 2, p.y + 1, color);
        // The line starts on the disc's own centre and leaves out the base's pixel.
        if (base)
            drawPixelLine(m_image, p, plotPixel(base->X, base->Y, m_mapping), color);
    } else {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        const double r = 2.0 * m_factor;
        painter.drawEllipse(QPointF(p.x, p.y), r, r);
        const PlotPixel to = base ? plotPixel(base->X, base->Y, m_mapping) : p;
        // Both ends far off the bitmap: the line, short as it is, cannot cross it.
        if (base && std::abs(p.x) < FarOff && std::abs(p.y) < FarOff) {
            painter.setPen(QPen(color, m_factor, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(p.x, p.y), QPointF(to.x, to.y));
        }
    }
    // The painter above has ended with its block by now, so the arrow may open its own.
    pointTowards(p, color);
}

void PlotCanvas::pointTowards(PlotPixel mark, const QColor &color) {
    if (m_view.isDefault() || m_image.rect().contains(mark.x, mark.y))
        return;
    // The mark is outside the image here, so at least one of its offsets from the centre is no
    // smaller than centre and the division below cannot be by zero.
    const double centre = m_mapping.size / 2.0;
    const QPointF towards(mark.x - centre, mark.y - centre);
    // The tip on the edge of the bitmap, a little inside, on the way from the centre to the mark.
    const double reach = centre - 2.0 * m_factor;
    // Scaling by the larger offset puts the tip on a square outline, not a circle. With size 550
    // and factor 1, reach is 273; a mark at (825, 275) lies 550 to the right, so the tip is (548,
    // 275) and the arrow's back corners are (539, 279) and (539, 271).
    const double t = reach / std::max(std::abs(towards.x()), std::abs(towards.y()));
    const QPointF unit = towards / std::hypot(towards.x(), towards.y());
    const QPointF tip = QPointF(centre, centre) + towards * t;
    const QPointF across(-unit.y(), unit.x());
    const double length = 9.0 * m_factor, width = 4.0 * m_factor;
    const QPolygonF arrow{tip, tip - unit * length + across * width,
                          tip - unit * length - across * width};
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, m_factor > 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(arrow);
}

void PlotCanvas::drawAxes() {
    const PlotPixel origin = plotPixel(0, 0, m_mapping);
    // An origin outside the image needs no check: fill clips the line away.
    fill(origin.x, m_factor, origin.x + m_factor, m_mapping.size, Qt::black);
    fill(0, origin.y, m_mapping.size, origin.y + m_factor, Qt::black);
}

QImage plotPicture(const Recipe &recipe, const PlotMapping &view, int factor) {
    // Must equal the scaled mapping's size, which the canvas uses for its edges and centre.
    const int size = view.size * factor;
    QImage image(size, size, QImage::Format_RGB32);
    PlotCanvas canvas(image, view, factor);
    canvas.clear();
    for (const TBaseStruc &base : recipe.bases)
        canvas.drawBase(base);
    // An ingredient's Base counts from 1, with 0 for none, and must not exceed the number of
    // bases, as it is used as an index unchecked.
    for (const TAddStruc &add : recipe.adds)
        canvas.drawIngredient(
            add, add.Base > 0 ? &recipe.bases[static_cast<std::size_t>(add.Base - 1)] : nullptr);
    canvas.drawAxes();
    return image;
}
