/*
 * Lists the records nearest a plane point in growing batches and makes the cell texts on demand.
 * setQuery() empties the list, then fetchMore() asks the index for a longer ranking and appends
 * the part not yet held. Each row keeps its hit, its predicted base and its values, and
 * setRecipe() renews just the predictions. The index, table and names are held by reference, so
 * they must outlive the model, and a record number must mean the same ingredient in all three.
 */
#include "NearestModel.h"

#include "data/MemTable.h"
#include "views/CatalogueText.h"
#include "views/HerbNameModel.h"
#include "views/PlotHover.h"
#include "views/RecipeNumberText.h"

#include <array>

namespace {

// Rows found at a time.
constexpr std::size_t Batch = 50;

// In the order of Column. From "Potency" on, a column shows values[column - FirstTotal]: "END" is
// column 7 and shows values[3].
constexpr std::array<const char *, NearestModel::ColumnCount> Headings = {
    "Ingredient", "Type", "Distance", "Base", "Potency", "STR",
    "DEX",        "END",  "SPD",      "CON",  "FOC",     "PER"};

// Marks a gain with a plus, 5 as "+5"; zero gets no sign.
QString changeText(std::int64_t value) {
    return value > 0 ? u'+' + integerText(value) : integerText(value);
}

} // namespace

NearestModel::NearestModel(const NearestIndex &index, MemTable &table, const HerbNameModel &names,
                           QObject *parent)
    : QAbstractTableModel(parent)
    , m_index(index)
    , m_table(table)
    , m_names(names) {}

void NearestModel::setQuery(PlanePoint at, const Recipe &recipe, NearestIndex::Accept accept) {
    beginResetModel();
    m_at = at;
    m_recipe = recipe;
    m_accept = std::move(accept);
    m_rows.clear();
    m_complete = false;
    endResetModel();
    // Comes after the reset has ended, since a row insertion must not be nested in it, and needs
    // m_complete cleared, or canFetchMore() would refuse.
    fetchMore(QModelIndex());
}

void NearestModel::setRecipe(const Recipe &recipe) {
    m_recipe = recipe;
    for (Row &row : m_rows)
        bind(row);
    // Only the Base column depends on the bases; order and distances stand. An empty list has no
    // last row to name in the signal.
    if (!m_rows.empty())
        emit dataChanged(index(0, Base), index(rowCount() - 1, Base));
}

void NearestModel::bind(Row &row) const {
    const int r = row.hit.record;
    // Starts from base 0 each time, so an earlier binding does not linger; text() shows a base
    // still 0 as "none".
    row.added = {m_index.x(r), m_index.y(r), std::string(m_names.name(nameRow(r))), 0,
                 UnboundDistance};
    bindToBase(row.added, m_recipe.bases);
}

int NearestModel::nameRow(int record) const {
    return record + (m_names.hasLead() ? 1 : 0);
}

int NearestModel::record(int r) const {
    return r >= 0 && r < rowCount() ? m_rows[std::size_t(r)].hit.record : -1;
}

int NearestModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int NearestModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool NearestModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && !m_complete;
}

void NearestModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent))
        return;
    // The index cannot resume a ranking, so each fetch repeats it from the start: with 50 rows
    // held it asks for 100 and appends hits 50 to 99. This needs the first 50 to come back the
    // same, so the accept function must not change its answers between fetches.
    const std::size_t wanted = m_rows.size() + Batch;
    const std::vector<NearestIndex::Hit> hits = m_index.nearest(m_at, wanted, m_accept);
    // If exactly 50 records are accepted, the first fetch gets all it asked for and leaves this
    // false. The next asks for 100, gets 50, sets it and returns below, before an insertion with
    // an end ahead of its start.
    m_complete = hits.size() < wanted;
    if (hits.size() == m_rows.size())
        return;
    beginInsertRows(QModelIndex(), rowCount(), static_cast<int>(hits.size()) - 1);
    for (std::size_t i = m_rows.size(); i < hits.size(); ++i) {
        Row row{hits[i], {}, {}};
        bind(row);
        // A record past the table's current end keeps default values instead of being read; text()
        // likewise leaves its type blank.
        if (hits[i].record < static_cast<int>(m_table.recordCount()))
            row.values = recordValues(m_table, static_cast<std::size_t>(hits[i].record));
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

QString NearestModel::text(const Row &row, int column) const {
    switch (column) {
    case Name:
        return m_names.index(nameRow(row.hit.record)).data().toString();
    case Type: {
        if (row.hit.record >= static_cast<int>(m_table.recordCount()))
            return {};
        const Field type = m_table.fieldByName("HerbType");
        return catalogueText(type.asString(static_cast<std::size_t>(row.hit.record)),
                             textCapacity(type.def()));
    }
    case Distance:
        return twoDecimalText(row.hit.distance);
    case Base:
        return row.added.Base == 0 ? QStringLiteral("none") : baseText(m_recipe, row.added.Base);
    default:
        return changeText(row.values[static_cast<std::size_t>(column - FirstTotal)]);
    }
}

QVariant NearestModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(row, index.column());
    case Qt::TextAlignmentRole:
        // Right-aligns Distance and the totals, the columns of numbers; the others keep the view's
        // default.
        return index.column() >= Distance && index.column() != Base
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    case RecordRole:
        return row.hit.record;
    default:
        return {};
    }
}

QVariant NearestModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return QString::fromLatin1(Headings[std::size_t(section)]);
}
