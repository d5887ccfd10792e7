#pragma once

// CtrlGrid: a grid of repeated panels, one per record, in one column. Every panel is drawn from a
// single template: the pictures of the labels placed on templatePanel(), then the texts of the
// model columns the template names, then the separators. Before a panel is drawn the paint
// handler runs with the panel's index among the visible panels; panelRecord() tells it which
// record that panel shows, so it can adjust the template (say, choose a picture) for that row.
//
// The rows are the rows of the model, read through a list view with uniform row heights: only the
// visible panels are laid out and drawn, whatever the number of records. The current row is the
// view's current index and is filled with the selected colour, the others with the base colour.

#include <QColor>
#include <QFont>
#include <QListView>
#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

// A text of the template: where it stands in the panel, which model column it shows, how.
struct PanelText {
    QRect rect;
    int column = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct PanelTemplate {
    QSize panelSize;
    std::vector<PanelText> texts;
    std::vector<QRect> separators; // filled with separatorColor, cut at the panel's edges
    QColor separatorColor;
};

class CtrlGrid : public QListView {
    Q_OBJECT
public:
    using PaintPanelHandler = std::function<void(CtrlGrid &grid, int panelIndex)>;

    explicit CtrlGrid(QWidget *parent = nullptr);

    // The hidden panel whose picture labels (QLabel with a pixmap) every panel draws.
    QWidget *templatePanel() const { return m_templatePanel; }
    const PanelTemplate &panelTemplate() const { return m_template; }
    void setPanelTemplate(PanelTemplate panel);

    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color);

    void setOnPaintPanel(PaintPanelHandler handler) { m_onPaintPanel = std::move(handler); }
    // The record of the panel being drawn, while the paint handler runs.
    std::size_t panelRecord() const { return m_panelRecord; }

    // Draws the panel of the given row with its top left corner at origin.
    void drawPanel(QPainter &painter, QPoint origin, const QModelIndex &index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Over a template control with a cursor of its own, the pointer takes that cursor.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The scroll bar takes the width the panels leave.
    void fitScrollBar();

    QWidget *m_templatePanel;
    PanelTemplate m_template;
    QColor m_selectedColor = Qt::blue;
    PaintPanelHandler m_onPaintPanel;
    std::size_t m_panelRecord = 0;
};
