#include "CtrlGrid.h"

#include "common/FailureHandler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// A vertical scroll bar whose width the grid decides.
class GridScrollBar : public QScrollBar {
public:
    explicit GridScrollBar(QWidget *parent)
        : QScrollBar(Qt::Vertical, parent) {}
    void setExtent(int extent) {
        m_extent = extent;
        updateGeometry();
    }
    QSize sizeHint() const override {
        const QSize hint = QScrollBar::sizeHint();
        return {m_extent > 0 ? m_extent : hint.width(), hint.height()};
    }

private:
    int m_extent = 0;
};

// Paints each row as a panel of the grid's template.
class PanelDelegate : public QStyledItemDelegate {
public:
    explicit PanelDelegate(CtrlGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        runHandler([&] { m_grid->drawPanel(*painter, option.rect.topLeft(), index); });
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return m_grid->panelTemplate().panelSize;
    }

private:
    CtrlGrid *m_grid;
};

} // namespace

CtrlGrid::CtrlGrid(QWidget *parent)
    : QListView(parent)
    , m_templatePanel(new QWidget(this)) {
    m_templatePanel->setObjectName(QStringLiteral("templatePanel"));
    m_templatePanel->hide();
    setVerticalScrollBar(new GridScrollBar(this));
    setItemDelegate(new PanelDelegate(this));
    setUniformItemSizes(true);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setMouseTracking(true);
}

void CtrlGrid::setPanelTemplate(PanelTemplate panel) {
    m_template = std::move(panel);
    m_templatePanel->resize(m_template.panelSize);
    fitScrollBar();
    scheduleDelayedItemsLayout();
}

void CtrlGrid::setSelectedColor(const QColor &color) {
    if (color == m_selectedColor)
        return;
    m_selectedColor = color;
    viewport()->update();
}

void CtrlGrid::setEmptyText(const QString &text) {
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    viewport()->update();
}

void CtrlGrid::keyboardSearch(const QString &search) {
    const bool paused =
        !m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval();
    m_typing.start();
    m_typed = paused ? search : m_typed + search;
    if (!model() || m_typed.isEmpty())
        return;
    const QModelIndexList found = model()->match(model()->index(0, m_searchColumn, rootIndex()),
                                                 Qt::DisplayRole, m_typed, 1, Qt::MatchStartsWith);
    if (found.isEmpty())
        return;
    const QModelIndex row = found.first().siblingAtColumn(modelColumn());
    setCurrentIndex(row);
    scrollTo(row);
}

void CtrlGrid::paintEvent(QPaintEvent *event) {
    QListView::paintEvent(event);
    if (m_emptyText.isEmpty() || !model() || model()->rowCount(rootIndex()) > 0)
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, m_emptyText);
}

void CtrlGrid::resizeEvent(QResizeEvent *event) {
    fitScrollBar();
    QListView::resizeEvent(event);
}

void CtrlGrid::mouseMoveEvent(QMouseEvent *event) {
    QListView::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const QWidget *control =
        index.isValid() ? m_templatePanel->childAt(at - visualRect(index).topLeft()) : nullptr;
    if (control && control->testAttribute(Qt::WA_SetCursor))
        viewport()->setCursor(control->cursor());
    else
        viewport()->unsetCursor();
}

void CtrlGrid::fitScrollBar() {
    if (auto *bar = dynamic_cast<GridScrollBar *>(verticalScrollBar()))
        bar->setExtent(std::max(0, width() - m_template.panelSize.width()));
}

void CtrlGrid::drawPanel(QPainter &painter, QPoint origin, const QModelIndex &index) {
    const QRect panel(origin, m_template.panelSize);
    painter.save();
    painter.setClipRect(panel);
    const bool current = index.row() == currentIndex().row();
    painter.fillRect(panel, current ? m_selectedColor : palette().color(QPalette::Base));
    // a thin raised edge: light above and to the left, dark below and to the right
    const QRect edge = panel.adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(edge.topLeft(), edge.topRight());
    painter.drawLine(edge.topLeft(), edge.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(edge.bottomLeft(), edge.bottomRight());
    painter.drawLine(edge.topRight(), edge.bottomRight());

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PanelPicture &picture : m_template.pictures) {
        const QPixmap pixmap =
            index.siblingAtColumn(picture.column).data(Qt::DecorationRole).value<QPixmap>();
        if (!pixmap.isNull())
            painter.drawPixmap(picture.rect.translated(origin), pixmap);
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    for (const PanelText &text : m_template.texts)
        painter.drawText(text.rect.translated(origin), int(text.alignment | Qt::AlignTop),
                         index.siblingAtColumn(text.column).data().toString());
    for (const QRect &separator : m_template.separators)
        painter.fillRect(separator.translated(origin), m_template.separatorColor);
    painter.restore();
}
