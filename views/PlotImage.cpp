/*
 * Shows a bitmap that others draw on and turns mouse, wheel and key input into signals; it neither
 * zooms, pans nor measures itself. Each handler stores the pointer's pixel before it emits, so a
 * slot can read hoveredPixel. A left press opens a record that moves update and the release
 * closes, and that record decides between drag, measure and click.
 */
#include "PlotImage.h"

#include "common/FailureHandler.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

PlotImage::PlotImage(QWidget *parent)
    : QWidget(parent) {
    // Without tracking, Qt would send moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

QImage &PlotImage::canvas() {
    if (m_image.isNull()) {
        m_image = QImage(Size, Size, QImage::Format_RGB32);
        m_image.fill(Qt::white);
    }
    // Drawing on the returned image does not repaint the widget; the caller has to ask for that.
    return m_image;
}

void PlotImage::setRuler(std::optional<RulerLine> ruler) {
    m_ruler = std::move(ruler);
    update();
}

void PlotImage::paintEvent(QPaintEvent *) {
    runHandler([this] {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(0, 0, m_image);
        if (!m_ruler)
            return;
        // Half a pixel in, so the line joins the centres of the two pixels and not their corners.
        const QPointF from(m_ruler->from.x + 0.5, m_ruler->from.y + 0.5);
        const QPointF to(m_ruler->to.x + 0.5, m_ruler->to.y + 0.5);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawLine(from, to);
        // The text in a box inside the plot, beside the end the pointer holds.
        const QRect box = painter.fontMetrics().boundingRect(QRect(0, 0, width() - 8, height()),
                                                             Qt::TextWordWrap, m_ruler->text);
        QRect at = box.translated(to.toPoint() + QPoint(8, 8));
        // Right and bottom are limited first, left and top last, so a box too large for the plot
        // still shows the start of its text. In a plot 550 wide, a box 100 wide beside pixel 500
        // would end at 608; it is moved back to end at 546.
        at.moveRight(std::min(at.right(), width() - 4));
        at.moveBottom(std::min(at.bottom(), height() - 4));
        at.moveLeft(std::max(at.left(), 4));
        at.moveTop(std::max(at.top(), 4));
        painter.fillRect(at.adjusted(-3, -2, 3, 2), QColor(255, 255, 225));
        painter.drawText(at, Qt::TextWordWrap, m_ruler->text);
    });
}

void PlotImage::hover(QPointF at) {
    // The pixel that holds the point, also at a fractional position on a scaled screen.
    m_hovered = {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

void PlotImage::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    hover(event->position());
    // Shift counts only at the press; letting go of it midway does not turn a measure into a drag.
    m_press = Press{m_hovered, m_hovered, bool(event->modifiers() & Qt::ShiftModifier), false};
}

void PlotImage::mouseMoveEvent(QMouseEvent *event) {
    hover(event->position());
    emit hovered();
    if (!m_press || m_hovered == m_press->last)
        return;
    const PlotPixel last = m_press->last;
    m_press->last = m_hovered;
    // Stays set even if the pointer returns to where it started, so such a gesture is no click.
    m_press->moved = true;
    if (m_press->measuring)
        emit measured(m_press->at);
    else
        emit dragged(m_hovered.x - last.x, m_hovered.y - last.y);
}

void PlotImage::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_press) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool moved = m_press->moved;
    m_press.reset();
    if (!moved)
        emit clicked();
}

void PlotImage::wheelEvent(QWheelEvent *event) {
    // Qt reports 120 for one notch of a common wheel; finer devices give fractions, such as 30 for
    // 0.25. A purely sideways turn gives 0 and is left to the parent.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    hover(event->position());
    emit wheelTurned(steps);
}

bool PlotImage::event(QEvent *event) {
    // Accepting the override makes Qt deliver Escape as an ordinary key press, which then reaches
    // keyPressEvent, instead of triggering a shortcut.
    if (event->type() == QEvent::ShortcutOverride && m_ruler) {
        auto &key = static_cast<QKeyEvent &>(*event);
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
            key.accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void PlotImage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_ruler) {
        // The ruler stays until the receiver calls setRuler with no value.
        emit rulerDismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}
