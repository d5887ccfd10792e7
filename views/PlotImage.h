#pragma once

// PlotImage: the recipe plot's widget. It shows the bitmap it owns, which exists from the first
// time it is drawn on, one bitmap pixel a logical pixel, enlarged on a scaled screen by whole
// pixels without smoothing, and over it the ruler line while there is one. It tells which pixel
// the pointer moves over and turns the pointer's gestures into requests the view answers: the
// wheel zooms, a drag pans, a drag with Shift measures, a click or Escape ends the measure. While
// the ruler shows, Escape is the plot's before any shortcut of the window sees it.

#include "views/PlotMapping.h"

#include <QImage>
#include <QWidget>

#include <optional>

class PlotImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int Size = PlotMapping::DefaultSize;

    explicit PlotImage(QWidget *parent = nullptr);
    const QImage &image() const { return m_image; }
    // The bitmap to draw on, created white on first use.
    QImage &canvas();
    QSize sizeHint() const override { return {Size, Size}; }
    // The pixel the pointer last moved over, pressed or turned the wheel at.
    PlotPixel hoveredPixel() const { return m_hovered; }

    // The ruler drawn over the bitmap, from one pixel to another, with its text beside it.
    struct RulerLine {
        PlotPixel from, to;
        QString text;
    };
    void setRuler(std::optional<RulerLine> ruler);
    const std::optional<RulerLine> &ruler() const { return m_ruler; }

signals:
    void hovered();
    // The wheel turned at hoveredPixel by steps notches, away from the user above 0.
    void wheelTurned(double steps);
    // Dragged with the left button by (dx, dy) pixels since the last report.
    void dragged(int dx, int dy);
    // Dragged with Shift held from the pressed pixel to hoveredPixel.
    void measured(PlotPixel from);
    // Pressed and released without moving.
    void clicked();
    // Escape pressed while the ruler shows.
    void rulerDismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void hover(QPointF at);

    QImage m_image;
    PlotPixel m_hovered;
    std::optional<RulerLine> m_ruler;
    // The left button's press while it is held: where, the last pixel reported, and whether it
    // measures.
    struct Press {
        PlotPixel at, last;
        bool measuring = false;
        bool moved = false;
    };
    std::optional<Press> m_press;
};
