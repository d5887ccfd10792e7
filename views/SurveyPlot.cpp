/*
 * Draws the survey's references and answers in a centred square and lets the user zoom and pan.
 * Data enters through setSurvey, and showWhole derives from it both m_mapping, which ties plane
 * coordinates to pixels, and m_range, the zoom limits. Wheel, keys and dragging replace m_mapping
 * and ask for a repaint, while paintEvent reads this state without changing it. Mapping pixels
 * count from the square's top left, not the widget's.
 */
#include "SurveyPlot.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Pixels left free on each side of the square when the whole is shown.
constexpr int Margin = 10;
// Marks and circles far beyond the plot are drawn no larger than this many pixels.
constexpr double PixelLimit = 1e6;

} // namespace

SurveyPlot::SurveyPlot(QWidget *parent)
    : QWidget(parent) {
    // Accepts focus by Tab as well as by click, so that keyPressEvent can be reached without a
    // mouse.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Plot of the references and the answer"));
    m_mapping.size = side();
}

// At least 1, so that a widget without area still gives a usable size. A 300 x 200 widget has side
// 200 and origin (50, 0).
int SurveyPlot::side() const {
    return std::max(1, std::min(width(), height()));
}

QPoint SurveyPlot::origin() const {
    return {(width() - side()) / 2, (height() - side()) / 2};
}

// rows[i] is the zero-based row of refs[i], so rows must be at least as long as refs. The
// outlier's row is an index into the references the fit was made from, so it matches these numbers
// when they run from 0 without a gap.
void SurveyPlot::setSurvey(std::vector<SurveyReference> refs, std::vector<int> rows,
                           std::optional<SurveyFit> fit) {
    m_refs = std::move(refs);
    m_rows = std::move(rows);
    m_fit = std::move(fit);
    showWhole();
}

// Takes the box around the circles and answers and fits its longer side into the square less both
// margins: a span of 560 in a side of 300 gives 560 / 280 = 2 units per pixel. With nothing to
// show, the scale is 1 and the centre is (0, 0).
void SurveyPlot::showWhole() {
    double left = 0, right = 0, bottom = 0, top = 0;
    bool any = false;
    const auto take = [&](double x, double y, double r) {
        // The first item sets the box instead of widening it, as the starting zeros would
        // otherwise pull the plane's origin into the view.
        if (!any) {
            left = x - r, right = x + r, bottom = y - r, top = y + r;
            any = true;
            return;
        }
        left = std::min(left, x - r), right = std::max(right, x + r);
        bottom = std::min(bottom, y - r), top = std::max(top, y + r);
    };
    for (const SurveyReference &ref : m_refs)
        take(ref.x, ref.y, ref.r);
    if (m_fit) {
        take(m_fit->point.X, m_fit->point.Y, 0);
        if (m_fit->mirror)
            take(m_fit->mirror->X, m_fit->mirror->Y, 0);
        if (m_fit->outlier)
            take(m_fit->outlier->pointWithout.X, m_fit->outlier->pointWithout.Y, 0);
    }
    m_mapping = PlotMapping();
    m_mapping.size = side();
    // The tiny minimum keeps the scale above zero when everything lies at one point, since
    // paintEvent divides by it.
    const double span = std::max({right - left, top - bottom, 1e-300});
    m_mapping.unitsPerPixel = any ? span / std::max(1, side() - 2 * Margin) : 1.0;
    m_mapping.centreX = (left + right) / 2;
    m_mapping.centreY = (bottom + top) / 2;
    // The limits follow the whole view: 10,000 times closer and 10 times farther out.
    m_range = {m_mapping.unitsPerPixel / 1e4, m_mapping.unitsPerPixel * 10};
    update();
}

void SurveyPlot::resizeEvent(QResizeEvent *) {
    // The mapping depends on the square's side, so a resize computes it anew, which drops the
    // current zoom and pan.
    showWhole();
}

void SurveyPlot::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect square(origin(), QSize(side(), side()));
    painter.fillRect(rect(), palette().window());
    painter.fillRect(square, Qt::white);
    // The clip is set before the translation because square is in widget coordinates; after the
    // translation, drawing counts from the square's top left.
    painter.setClipRect(square);
    painter.translate(square.topLeft());

    const PlotMapping &m = m_mapping;
    // Plane y grows upwards and pixel y downwards, hence the minus. With size 300, centre (100,
    // 50) and 2 units per pixel, the point (120, 70) lands at (160, 140).
    const auto at = [&m](double x, double y) {
        const auto limit = [](double v) { return std::clamp(v, -PixelLimit, PixelLimit); };
        return QPointF(limit(m.size / 2.0 + (x - m.centreX) / m.unitsPerPixel),
                       limit(m.size / 2.0 - (y - m.centreY) / m.unitsPerPixel));
    };
    const std::optional<std::size_t> misread =
        m_fit && m_fit->outlier ? std::optional(m_fit->outlier->row) : std::nullopt;

    for (std::size_t i = 0; i < m_refs.size(); ++i) {
        const SurveyReference &ref = m_refs[i];
        const double radius = std::min(ref.r / m.unitsPerPixel, PixelLimit);
        const bool bad = misread && std::size_t(m_rows[i]) == *misread;
        painter.save();
        painter.setPen(QPen(bad ? QColor(200, 0, 0) : QColor(90, 115, 148), bad ? 1.5 : 1,
                            bad ? Qt::DashLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at(ref.x, ref.y), radius, radius);
        const QPointF centre = at(ref.x, ref.y);
        painter.fillRect(QRectF(centre - QPointF(3, 3), QSizeF(6, 6)), QColor(0, 53, 106));
        painter.setPen(Qt::black);
        painter.drawText(centre + QPointF(5, -4), QString::number(m_rows[i] + 1));
        painter.restore();
    }
    if (!m_fit)
        return;
    const auto cross = [&painter](QPointF p, bool hollow) {
        painter.save();
        painter.setPen(QPen(hollow ? QColor(230, 120, 0) : QColor(220, 0, 0), 2));
        if (hollow) {
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(p, 5, 5);
        } else {
            painter.drawLine(p - QPointF(6, 6), p + QPointF(6, 6));
            painter.drawLine(p - QPointF(6, -6), p + QPointF(6, -6));
        }
        painter.restore();
    };
    if (m_fit->mirror)
        cross(at(m_fit->mirror->X, m_fit->mirror->Y), true);
    if (m_fit->outlier) {
        painter.save();
        painter.setPen(QPen(QColor(0, 150, 0), 2));
        painter.drawEllipse(at(m_fit->outlier->pointWithout.X, m_fit->outlier->pointWithout.Y), 5,
                            5);
        painter.restore();
    }
    // Drawn last, so the answer stays on top where marks overlap.
    cross(at(m_fit->point.X, m_fit->point.Y), false);
}

void SurveyPlot::zoomAbout(PlotPixel pixel, double factor) {
    m_mapping = zoomedAbout(m_mapping, pixel, factor, m_range);
    update();
}

void SurveyPlot::wheelEvent(QWheelEvent *event) {
    const QPoint p = event->position().toPoint() - origin();
    // A usual wheel notch reports 120, so it zooms by 1.25; finer devices send parts of it, and 60
    // gives the square root of 1.25. Purely sideways scrolling gives 0 and leaves the view alone.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomAbout({p.x(), p.y()}, std::pow(1.25, steps));
    event->accept();
}

void SurveyPlot::mousePressEvent(QMouseEvent *event) {
    // Kept in widget coordinates, as dragging uses differences alone and the square's origin
    // cancels out.
    m_dragFrom = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
}

void SurveyPlot::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->position().toPoint();
    const QPoint moved = now - m_dragFrom;
    // Moving the start along makes each event pan by the distance since the last one, not since
    // the press.
    m_dragFrom = now;
    m_mapping = pannedBy(m_mapping, moved.x(), moved.y());
    update();
}

void SurveyPlot::mouseDoubleClickEvent(QMouseEvent *) {
    showWhole();
}

void SurveyPlot::keyPressEvent(QKeyEvent *event) {
    const PlotPixel centre{m_mapping.size / 2, m_mapping.size / 2};
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift and the equals key, so the unshifted key zooms too.
    case Qt::Key_Equal:
        zoomAbout(centre, 1.25);
        break;
    case Qt::Key_Minus:
        zoomAbout(centre, 1 / 1.25);
        break;
    case Qt::Key_Home:
        showWhole();
        break;
    default:
        // The base class ignores keys it does not use, which lets the parent widget have them.
        QWidget::keyPressEvent(event);
    }
}
