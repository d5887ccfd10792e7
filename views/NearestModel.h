#pragma once

// NearestModel: the catalogue's ingredients by distance from a plane point (NearestIndex.h), as a
// table a view and a screen reader read alike: name, type, distance, the base the ingredient
// would bind to if added to the recipe (by the recipe's own rule: the nearest base within 4000,
// the first chosen of equally near ones), and what it would add to the recipe's totals (potency
// and the seven attributes). A filter (FieldFilter.h) narrows the records listed. Rows come a
// batch at a time as a view scrolls to them.

#include "views/NearestIndex.h"
#include "views/RecipeCopy.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

class HerbNameModel;
class MemTable;

class NearestModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Type, Distance, Base, FirstTotal, ColumnCount = FirstTotal + 8 };
    enum Role { RecordRole = Qt::UserRole + 1 };

    // table is read for types and values, names for the names as the lists show them.
    NearestModel(const NearestIndex &index, MemTable &table, const HerbNameModel &names,
                 QObject *parent = nullptr);

    // Lists the records accept allows by distance from at; recipe's bases predict each binding.
    void setQuery(PlanePoint at, const Recipe &recipe, NearestIndex::Accept accept = {});
    // The bases changed: the predictions follow.
    void setRecipe(const Recipe &recipe);
    PlanePoint point() const { return m_at; }

    struct Row {
        NearestIndex::Hit hit;
        TAddStruc added; // as the recipe would bind it
        RecipeTotals values;
    };
    const Row &row(int r) const { return m_rows[std::size_t(r)]; }
    // The record (from 0) a row lists; -1 outside the rows.
    int record(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void bind(Row &row) const;
    // The names' row of a record: past the lead item.
    int nameRow(int record) const;
    QString text(const Row &row, int column) const;

    const NearestIndex &m_index;
    MemTable &m_table;
    const HerbNameModel &m_names;
    PlanePoint m_at;
    Recipe m_recipe;
    NearestIndex::Accept m_accept;
    std::vector<Row> m_rows;
    bool m_complete = true; // every record accept allows is listed
};
