#pragma once

// HerbListModel: the list view's table as an item model, one row per record, one column per
// shown value. It reads the rows in place (no copy of the table); the view resets it around
// every change of the table's records with a Reload guard.

#include <QAbstractTableModel>

#include <array>
#include <cstddef>
#include <string>

class MemTable;

class HerbListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type, Name, RoundX, RoundY, Potency, Str, Dex, End, Spd, Con, Foc, Per, Count };

    explicit HerbListModel(MemTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The stored text of a column for record row; "" when the table has no such field or row.
    std::string text(std::size_t row, Column column) const;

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
    // The table's field for each column, found by name; -1 when the table has none of that name.
    void findFields();

    MemTable &m_table;
    std::array<int, Count> m_fields{};
};
