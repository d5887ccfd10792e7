#include "CtrlGrid.h"

#include "common/FailureHandler.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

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
    if (!model() || m_typed.isEmpty() || !m_rowFinder)
        return;
    const int found = m_rowFinder(m_typed);
    if (found < 0 || found >= rowCount())
        return;
    const QModelIndex row = rowIndex(found);
    setCurrentIndex(row);
    scrollTo(row);
}

void CtrlGrid::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    const int rows = rowCount();
    if (rows > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const qint64 last = std::min<qint64>(rows - 1, rowAt(event->rect().bottom()));
        for (int row = int(std::max<qint64>(0, rowAt(event->rect().top()))); row <= last; ++row) {
            const QModelIndex index = rowIndex(row);
            option.rect = visualRect(index);
            itemDelegate()->paint(&painter, option, index);
        }
    }
    if (m_emptyText.isEmpty() || !model() || rows > 0)
        return;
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
    if (current && hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(panel.adjusted(2, 2, -3, -3));
    }
    painter.restore();
}

int CtrlGrid::rowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int CtrlGrid::rowHeight() const {
    return std::max(1, m_template.panelSize.height());
}

QModelIndex CtrlGrid::rowIndex(int row) const {
    return model()->index(row, modelColumn(), rootIndex());
}

qint64 CtrlGrid::rowAt(int y) const {
    const qint64 content = y + qint64(verticalScrollBar()->value()) * rowHeight();
    return content >= 0 ? content / rowHeight() : (content + 1) / rowHeight() - 1;
}

// A row stands at its distance from the top row, as wide as the viewport or the panel.
QRect CtrlGrid::visualRect(const QModelIndex &index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    // Rows far out of sight stand at a distance that still fits an int.
    const qint64 y =
        std::clamp<qint64>((qint64(index.row()) - verticalScrollBar()->value()) * rowHeight(),
                           INT_MIN / 2, INT_MAX / 2);
    return {0, int(y), std::max(m_template.panelSize.width(), viewport()->width()), rowHeight()};
}

// Any point of the rows' column finds its row, above and below the viewport too.
QModelIndex CtrlGrid::indexAt(const QPoint &point) const {
    const qint64 row = rowAt(point.y());
    if (row < 0 || row >= rowCount())
        return {};
    const QModelIndex index = rowIndex(int(row));
    return visualRect(index).contains(point) ? index : QModelIndex();
}

// A row out of sight comes in at the edge it was beyond; the hints put it at the top, the bottom
// or the middle of the rows that fit.
void CtrlGrid::scrollTo(const QModelIndex &index, ScrollHint hint) {
    // after a reset, the scroll range of the new rows first
    executeDelayedItemsLayout();
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible && rect.top() < area.top())
        hint = PositionAtTop;
    else if (hint == EnsureVisible && rect.bottom() > area.bottom())
        hint = PositionAtBottom;
    const int row = index.row();
    const int fit = std::min(row + 1, std::max(1, area.height() / rowHeight()));
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop:
        bar->setValue(row);
        break;
    case PositionAtBottom:
        bar->setValue(row - fit + 1);
        break;
    case PositionAtCenter:
        bar->setValue(row - fit / 2);
        break;
    default:
        break;
    }
}

// Nothing to lay out but the viewport, whose height the scroll range depends on and which has
// none before the grid is first shown: the scroll range follows from the row count.
void CtrlGrid::doItemsLayout() {
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
    // Past QListView's, whose item layout asks every row for its size: a catalogue of any length
    // opens as fast as a short one, and only the shown rows are read.
    QAbstractItemView::doItemsLayout();
}

// One step a row; a page the rows that fit wholly, and one more than there are rows when all fit.
void CtrlGrid::updateGeometries() {
    const int rows = rowCount();
    QScrollBar *bar = verticalScrollBar();
    horizontalScrollBar()->setRange(0, 0);
    if (geometry().isEmpty() || rows <= 0 || model()->columnCount(rootIndex()) <= 0) {
        bar->setRange(0, 0);
    } else {
        const int height = viewport()->height();
        const int page = qint64(rows) * rowHeight() <= height ? rows + 1 : height / rowHeight();
        bar->setSingleStep(1);
        bar->setPageStep(page);
        bar->setRange(0, std::max(0, rows - page));
    }
    // Past QListView's, which would set the ranges again from the item layout that never runs.
    QAbstractItemView::updateGeometries();
}

// Past QListView's, which turns a step into pixels through the item layout that never runs: here
// a step is a row.
void CtrlGrid::scrollContentsBy(int dx, int dy) {
    QAbstractItemView::scrollContentsBy(
        dx, int(std::clamp<qint64>(qint64(dy) * rowHeight(), -viewport()->height(),
                                   viewport()->height())));
}

int CtrlGrid::verticalOffset() const {
    return int(std::min<qint64>(qint64(verticalScrollBar()->value()) * rowHeight(), INT_MAX));
}

// Up and down a row, a page the rows that fit less one, to either end; a single column has no
// left or right.
QModelIndex CtrlGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int rows = rowCount();
    if (rows <= 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return rowIndex(0);
    const int height = viewport()->height();
    const int page = rowHeight() >= height ? 1 : (height - 1) / rowHeight();
    qint64 row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    default:
        return current;
    }
    return rowIndex(int(std::clamp<qint64>(row, 0, rows - 1)));
}

void CtrlGrid::focusInEvent(QFocusEvent *event) {
    QListView::focusInEvent(event);
    viewport()->update();
}

void CtrlGrid::focusOutEvent(QFocusEvent *event) {
    QListView::focusOutEvent(event);
    viewport()->update();
}

// A screen reader hears which row the focus moved to. QListView's own event would name the row by
// its place in the item layout that never runs, so its handler is passed over.
void CtrlGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}
