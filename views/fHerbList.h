#pragma once

// THerbList: the whole catalogue as a scrolling list of row panels. FormCreate loads Herbs.csv
// into the view's own table (never the shared one) and fills the rounded positions RoundX and
// RoundY; the grid draws the visible records through the DataSource1 model, which also picks
// each row's type picture from the legend's. A click on a column heading sorts the rows by that
// column, as does its entry in the context menu, and the heading shows the direction; "Copy"
// puts the current row on the clipboard. Closing only hides the view: the table,
// the current record, the order and the scroll position stay for the next showing.

#include "data/MemTable.h"
#include "views/View.h"

#include <array>
#include <vector>

class CtrlGrid;
class HerbListModel;
class LoadProgress;
class QAction;
class QLabel;
class QMenu;
class TSystemDB;

class THerbList : public TView {
    Q_OBJECT
public:
    // The load of the view's table tells progress how far it has read; progress may stop it.
    explicit THerbList(TSystemDB &db, LoadProgress *progress = nullptr, QWidget *parent = nullptr);

    // The table's fields: the ingredient record and the two rounded coordinates.
    static std::vector<FieldDef> fields();

    MemTable tIngredients;
    HerbListModel *DataSource1;

    QLabel *imgHerb, *imgFish, *imgMushroom, *imgOther;
    std::array<QLabel *, 4> legendLabels;
    std::array<QLabel *, 12> headings;
    CtrlGrid *DBCtrlGrid1;
    QLabel *imgType; // the type cell of the grid's template panel
    QAction *copyAction;
    // The context menu's sorting, for the keyboard: one entry per column heading, then the file's
    // order; the sorted column's entry is checked and shows the direction.
    QMenu *sortMenu;
    std::array<QAction *, 12> sortActions;
    QAction *fileOrderAction;

protected:
    // Clicks on the column headings.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(LoadProgress *progress);
    void headingClick(int column);
    void addSortMenu();
    // The sorted column's heading and menu entry show the direction; the others none.
    void showSortMark();
    void copyClick();
    // The grid's current row follows the table's cursor and the other way round.
    void showCursorRecord();
    void DBCtrlGrid1CurrentChanged();

    TSystemDB &m_db;
};
