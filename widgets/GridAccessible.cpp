/*
 * Presents a grid to accessibility clients as a table whose cells are small objects made on
 * request. Every lookup of a cell ends in cellAt, which returns the kept cell for that position or
 * makes and registers a new one. A cell stores just its grid, row and column and reads the model
 * when queried, so it holds no text that could grow stale. Selection and focus both come from the
 * grid's current index, so at most one row is selected.
 */
#include "GridAccessible.h"

#include "CtrlGrid.h"

#include <QAbstractItemModel>
#include <QPointer>

namespace {

// One cell, or with row -1 one heading, of a grid.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCell(CtrlGrid *grid, int row, int column)
        : m_grid(grid)
        , m_row(row)
        , m_column(column) {}

    // The guarded pointer turns null when the grid is destroyed, so a cell that outlives its grid
    // reports itself invalid instead of reaching into it.
    bool isValid() const override { return m_grid && index().isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(m_grid.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::Role role() const override {
        return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return {};
        if (m_row < 0)
            return m_grid->model()->headerData(m_column, Qt::Horizontal).toString();
        return index().data(Qt::AccessibleTextRole).toString();
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (m_row < 0)
            return s;
        // The whole current row counts as selected, but only its column 0 cell as focused. That is
        // the cell focusChild returns, so the two answers agree.
        const bool current = m_grid->currentIndex().row() == m_row;
        s.focusable = s.selectable = true;
        s.focused = current && m_column == 0 && m_grid->hasFocus();
        s.selected = current;
        s.invisible = !m_grid->viewport()->rect().intersects(m_grid->visualRect(index()));
        return s;
    }
    QRect rect() const override {
        if (!isValid() || m_row < 0)
            return {};
        const QRect row = m_grid->visualRect(index());
        return {m_grid->viewport()->mapToGlobal(row.topLeft()), row.size()};
    }

    // Without this cast tableCellInterface() would give null, and GridAccessible::indexOfChild
    // could not recognise its own cells.
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override {
        // The cast relies on the grid's interface being the GridAccessible that gridFactory makes.
        auto *table = static_cast<GridAccessible *>(parent());
        if (m_row < 0 || !table)
            return {};
        return {table->header(m_column)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QModelIndex index() const {
        if (!m_grid || !m_grid->model())
            return {};
        // A heading's row of -1 is no model row, so it is raised to 0 to form an index in the same
        // column.
        return m_grid->model()->index(std::max(m_row, 0), m_column);
    }

    QPointer<CtrlGrid> m_grid;
    int m_row;
    int m_column;
};

// Cells asked for are kept until the model changes; past this many, all are made anew when the
// next ones are asked for by position.
constexpr qsizetype MaxKeptCells = 4096;

// Qt offers a factory the object's class name and then those of its base classes. Null means the
// object is not handled here, and Qt goes on looking.
QAccessibleInterface *gridFactory(const QString &className, QObject *object) {
    if (className != QLatin1String("CtrlGrid"))
        return nullptr;
    auto *grid = qobject_cast<CtrlGrid *>(object);
    return grid ? new GridAccessible(grid) : nullptr;
}

} // namespace

GridAccessible::GridAccessible(CtrlGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table) {}

// The cells belong to Qt's accessibility cache, not to this object, so they have to be deleted
// there explicitly.
GridAccessible::~GridAccessible() {
    forgetCells();
}

CtrlGrid *GridAccessible::grid() const {
    return static_cast<CtrlGrid *>(widget());
}

void GridAccessible::forgetCells() const {
    // The table is emptied before the first deletion, so it never lists a cell that is already
    // gone.
    const auto cells = std::exchange(m_cells, {});
    for (const QAccessible::Id id : cells)
        QAccessible::deleteAccessibleInterface(id);
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    // Other requests go to the base class, which keeps the interfaces a plain widget offers.
    return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::rowCount() const {
    return grid()->model() ? grid()->model()->rowCount() : 0;
}

int GridAccessible::columnCount() const {
    return grid()->model() ? grid()->model()->columnCount() : 0;
}

int GridAccessible::childCount() const {
    // The product is taken in 64 bits and capped: 1,000,000 rows of 3,000 columns make
    // 3,000,000,000, which an int cannot hold.
    return int(std::min<qint64>(qint64(rowCount()) * columnCount(), INT_MAX));
}

// Row -1 is accepted and means the heading of the column; anything else outside the model gives
// null.
QAccessibleInterface *GridAccessible::cellAt(int row, int column) const {
    if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    // With 4 columns, row 2 column 3 has key 11, while the headings have keys -1 to -4, so the two
    // kinds cannot collide. The keys depend on the column count, so they lose their meaning when
    // the model changes.
    const qint64 key = row < 0 ? -1 - column : qint64(row) * columnCount() + column;
    // A kept id may no longer resolve to an interface. The cell is then made again, and its new id
    // replaces the old one under the same key.
    if (const auto found = m_cells.constFind(key); found != m_cells.cend())
        if (QAccessibleInterface *cell = QAccessible::accessibleInterface(*found))
            return cell;
    auto *cell = new GridCell(grid(), row, column);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface *GridAccessible::header(int column) const {
    return cellAt(-1, column);
}

// Call this before fetching cells, since forgetting deletes them and leaves earlier pointers
// dangling. With 4,096 cells kept, asking for one more clears them all.
void GridAccessible::keepRoomFor(int cells) const {
    if (m_cells.size() + cells > MaxKeptCells)
        forgetCells();
}

QAccessibleInterface *GridAccessible::child(int index) const {
    const int columns = columnCount();
    // Zero columns must be caught here, before the division below. An index past the end is left
    // to cellAt, which returns null.
    if (index < 0 || columns == 0)
        return nullptr;
    keepRoomFor(1);
    // With 4 columns, index 11 is row 2, column 3.
    return cellAt(index / columns, index % columns);
}

// The inverse of child(). Headings are not among the counted children, so they give -1, as do
// cells of another table.
int GridAccessible::indexOfChild(const QAccessibleInterface *child) const {
    const QAccessibleTableCellInterface *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this || cell->rowIndex() < 0)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface *GridAccessible::focusChild() const {
    const QModelIndex current = grid()->currentIndex();
    return grid()->hasFocus() && current.isValid() ? cellAt(current.row(), 0) : nullptr;
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const {
    // The point arrives in screen coordinates, while indexAt expects those of the viewport.
    const QModelIndex at = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? cellAt(at.row(), 0) : nullptr;
}

QString GridAccessible::columnDescription(int column) const {
    return grid()->model() ? grid()->model()->headerData(column, Qt::Horizontal).toString()
                           : QString();
}

int GridAccessible::selectedRowCount() const {
    return grid()->currentIndex().isValid() ? 1 : 0;
}

int GridAccessible::selectedCellCount() const {
    return selectedRowCount() * columnCount();
}

QList<int> GridAccessible::selectedRows() const {
    const QModelIndex current = grid()->currentIndex();
    return current.isValid() ? QList<int>{current.row()} : QList<int>{};
}

QList<QAccessibleInterface *> GridAccessible::selectedCells() const {
    // Room is made once for the whole row. Doing it inside the loop could delete cells already in
    // the list.
    keepRoomFor(columnCount());
    QList<QAccessibleInterface *> cells;
    for (const int row : selectedRows())
        for (int c = 0; c < columnCount(); ++c)
            cells.append(cellAt(row, c));
    return cells;
}

bool GridAccessible::isRowSelected(int row) const {
    return selectedRows().contains(row);
}

bool GridAccessible::selectRow(int row) {
    // Without a model rowCount() is 0, so this test also protects the model access below.
    if (row < 0 || row >= rowCount())
        return false;
    grid()->setCurrentIndex(grid()->model()->index(row, 0));
    return true;
}

void installGridAccessibility() {
    QAccessible::installFactory(gridFactory); // installed once, however often it is called
}
