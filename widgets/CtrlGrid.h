#pragma once

// CtrlGrid: a grid of repeated panels, one per record, in one column. Every panel is drawn from a
// single template, only from the data of its row: the pictures (Qt::DecorationRole) of the model
// columns the template names, then their texts, then the separators. The controls placed on
// templatePanel() only lend their cursors to the panels.
//
// The rows are the rows of the model, one panel high each and scrolled one row per step: where a
// row stands follows from its number and the scroll bar's value, so nothing is laid out per row
// and only the visible panels are drawn, whatever the number of records. The list view underneath
// lends its keyboard, mouse and accessibility handling; its own item layout, which walks every
// row, is never run. The current row is the view's current index and is filled with the selected
// colour, the others with the base colour.
// Without rows the empty area shows the empty text. Typing jumps to the first row whose text in
// the search column starts with what was typed.

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QListView>
#include <QRect>

#include <functional>
#include <vector>

// A text of the template: where it stands in the panel, which model column it shows, how.
struct PanelText {
    QRect rect;
    int column = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A picture of the template: where it is drawn, stretched, and which model column gives it.
struct PanelPicture {
    QRect rect;
    int column = 0;
};

struct PanelTemplate {
    QSize panelSize;
    std::vector<PanelPicture> pictures;
    std::vector<PanelText> texts;
    std::vector<QRect> separators; // filled with separatorColor, cut at the panel's edges
    QColor separatorColor;
};

class CtrlGrid : public QListView {
    Q_OBJECT
public:
    explicit CtrlGrid(QWidget *parent = nullptr);

    // The hidden panel whose controls give the panels' cursors.
    QWidget *templatePanel() const { return m_templatePanel; }
    const PanelTemplate &panelTemplate() const { return m_template; }
    void setPanelTemplate(PanelTemplate panel);

    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color);

    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);

    // Typing jumps to the row this gives for what was typed since the last pause (-1: none).
    void setRowFinder(std::function<int(const QString &typed)> finder) {
        m_rowFinder = std::move(finder);
    }
    void keyboardSearch(const QString &search) override;

    // Draws the panel of the given row with its top left corner at origin.
    void drawPanel(QPainter &painter, QPoint origin, const QModelIndex &index);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // The current panel carries a focus mark while the grid has the focus.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Over a template control with a cursor of its own, the pointer takes that cursor.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The scroll bar takes the width the panels leave.
    void fitScrollBar();
    int rowCount() const;
    int rowHeight() const;
    QModelIndex rowIndex(int row) const;
    // The row at a height of the viewport, counted from the first row; out of the rows' range
    // above and below them.
    qint64 rowAt(int y) const;

    QWidget *m_templatePanel;
    PanelTemplate m_template;
    QColor m_selectedColor = Qt::blue;
    QString m_emptyText;
    std::function<int(const QString &)> m_rowFinder;
    QString m_typed; // what was typed since the last pause
    QElapsedTimer m_typing;
};
