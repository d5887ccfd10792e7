#pragma once

// SurveyPlot: the survey tool's small plot. It draws each good reference as a numbered square
// with its circle, the answer as a cross (and the other candidate, where the references lie near
// one line, as a hollow ring), and a probably misread row's circle dashed in red, with a green
// ring where the answer lies without it. Each new fit is shown whole; the wheel and the + and -
// keys zoom about the pointer or the centre, dragging pans, and Home or a double click shows the
// whole again.

#include "views/PlotMapping.h"
#include "views/SurveyFit.h"

#include <QWidget>

#include <optional>
#include <vector>

class SurveyPlot : public QWidget {
    Q_OBJECT
public:
    explicit SurveyPlot(QWidget *parent = nullptr);

    // The references (with their row numbers) and the fit, if any; fits the view to them.
    void setSurvey(std::vector<SurveyReference> refs, std::vector<int> rows,
                   std::optional<SurveyFit> fit);
    const PlotMapping &mapping() const { return m_mapping; }
    // Shows every reference, circle and answer.
    void showWhole();

    QSize sizeHint() const override { return {300, 300}; }
    QSize minimumSizeHint() const override { return {160, 160}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void zoomAbout(PlotPixel pixel, double factor);
    // The plot's square: its side, and where its top left lies in the widget.
    int side() const;
    QPoint origin() const;

    std::vector<SurveyReference> m_refs;
    std::vector<int> m_rows;
    std::optional<SurveyFit> m_fit;
    PlotMapping m_mapping;
    ZoomRange m_range;
    QPoint m_dragFrom;
};
