#pragma once

// HerbListModel: the list view's table as an item model, one row per record, one column per
// shown value. It reads the rows in place (no copy of the table); the view resets it around
// every change of the table's records with a Reload guard, which also brings back the file order.
//
// Each row answers by role: the shown texts, the type column's picture (Qt::DecorationRole), a
// tooltip with every field of the record, and the row's announcement for a screen reader
// (Qt::AccessibleTextRole of the type column, the column the grid's items stand for). Sorting
// keeps an order of the records beside the table; in file order the model keeps none.

#include <QAbstractTableModel>
#include <QPixmap>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MemTable;

class HerbListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type, Name, RoundX, RoundY, Potency, Str, Dex, End, Spd, Con, Foc, Per, Count };
    // The pictures of the four type words, in the order the rows test them.
    enum Picture { Herb, Fish, Mushroom, Other };
    enum class Order { File, Ascending, Descending };

    explicit HerbListModel(MemTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Without the base's virtual row and column counts: the list asks for every row's index
    // when it lays out its items.
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setTypePictures(const std::array<QPixmap, 4> &pictures);

    // The stored text of a column for record row; "" when the table has no such field or row.
    std::string text(std::size_t record, Column column) const;
    // The record a row shows, and the row that shows a record.
    std::size_t record(int row) const;
    int row(std::size_t record) const;
    // The shown texts of a row, separated by tabs.
    QString rowText(int row) const;
    // The first row, in the shown order, whose name starts with typed, ignoring case and accents
    // as the lists' search does (NameFold.h); -1 when there is none.
    int firstRowStartingWith(const QString &typed) const;

    Column sortColumn() const { return m_sortColumn; }
    Order order() const { return m_order; }
    void sortBy(Column column, Order order);
    // A click on a column's heading: a new column sorts ascending, the next click on it
    // descending, the one after brings back the file order.
    void headingClicked(Column column);

    // Brackets a change of the table's records: the model resets when the guard ends, however
    // the change ends.
    class Reload {
    public:
        explicit Reload(HerbListModel &model);
        ~Reload();
        Reload(const Reload &) = delete;
        Reload &operator=(const Reload &) = delete;

    private:
        HerbListModel &m_model;
    };

private:
    // The table's field for each column and for the unrounded position, found by name; -1 when
    // the table has none of that name.
    void findFields();
    QString shown(std::size_t record, int column) const;
    QVariant picture(std::size_t record) const;
    QString toolTip(std::size_t record) const;
    QString announcement(std::size_t record) const;

    MemTable &m_table;
    std::array<int, Count + 2> m_fields{};
    std::array<QPixmap, 4> m_pictures;
    std::vector<std::uint32_t> m_records; // the shown order; empty in file order
    Column m_sortColumn = Type;
    Order m_order = Order::File;
};
