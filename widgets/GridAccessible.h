#pragma once

// What assistive technology sees of a CtrlGrid: a table of the model's rows and columns, each
// column headed by the model's heading, so that a screen reader announces the focused row as that
// row and reaches its cells under their headings. Cells are made as they are asked for, since a
// catalogue may hold a million rows; each tells its text (Qt::AccessibleTextRole) at the time it
// is read. The focus and selection follow the grid's current row; cell (row, column) is child
// row * columns + column.

#include <QAccessibleWidget>
#include <QHash>

class CtrlGrid;

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(CtrlGrid *grid);
    ~GridAccessible() override;

    QAccessible::Role role() const override { return QAccessible::Table; }
    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { forgetCells(); }

    // The heading of a column, as a cell of its own.
    QAccessibleInterface *header(int column) const;

    CtrlGrid *grid() const;

private:
    void forgetCells() const;
    // Forgets every cell when keeping that many more would pass the limit.
    void keepRoomFor(int cells) const;

    mutable QHash<qint64, QAccessible::Id> m_cells; // row * columns + column, and -1 - column
};

// Makes CtrlGrids offer GridAccessible.
void installGridAccessibility();
