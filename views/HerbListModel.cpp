/*
 * Presents the table's records as rows and columns for a view, reading each value from the table
 * when it is asked for. A row number goes through record() to a record number, and a column number
 * through m_fields to a table field, so that shown() can fetch and decode the value for data(),
 * the tooltip and the announcement. sortBy replaces the row order without touching the table. A
 * change of the table's records belongs inside a Reload, which looks the fields up again and drops
 * the order, since both describe the old contents.
 */
#include "HerbListModel.h"

#include "views/CatalogueText.h"
#include "views/FieldIndex.h"
#include "views/HerbListOrder.h"
#include "views/search/NameFold.h"

#include "common/FailureHandler.h"
#include "data/MemTable.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

struct ColumnInfo {
    const char *field;
    const char *heading;
};

// The shown columns, then the unrounded position that only the tooltip shows.
constexpr int HerbX = HerbListModel::Count;
// These two numbers, 12 and 13, lie past the last shown column: shown() accepts them, while
// index() and data() refuse them.
constexpr int HerbY = HerbListModel::Count + 1;
// Entries are found by column number, so their order must follow the Column enum, with HerbX and
// HerbY last. m_fields runs parallel to this array and has the same length.
constexpr std::array<ColumnInfo, HerbListModel::Count + 2> Columns{{
    {"HerbType", "Type"},
    {"HerbName", "Name"},
    {"RoundX", "X Pos"},
    {"RoundY", "Y Pos"},
    {"HerbPotency", "Potency"},
    {"HerbStr", "STR"},
    {"HerbDex", "DEX"},
    {"HerbEnd", "END"},
    {"HerbSpd", "SPD"},
    {"HerbCon", "CON"},
    {"HerbFoc", "FOC"},
    {"HerbPer", "PER"},
    {"HerbX", "X"},
    {"HerbY", "Y"},
}};

// The tooltip's lines, one per field of the record.
constexpr int ToolTipFields[] = {HerbListModel::Name,
                                 HerbListModel::Type,
                                 HerbX,
                                 HerbY,
                                 HerbListModel::RoundX,
                                 HerbListModel::RoundY,
                                 HerbListModel::Potency,
                                 HerbListModel::Str,
                                 HerbListModel::Dex,
                                 HerbListModel::End,
                                 HerbListModel::Spd,
                                 HerbListModel::Con,
                                 HerbListModel::Foc,
                                 HerbListModel::Per};

} // namespace

HerbListModel::HerbListModel(MemTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table) {
    findFields();
}

void HerbListModel::findFields() {
    m_fields.fill(-1);
    const auto &defs = m_table.fieldDefs();
    for (std::size_t c = 0; c < Columns.size(); ++c)
        m_fields[c] = fieldIndex(defs, Columns[c].field).value_or(-1);
}

int HerbListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    // Qt counts rows in int, so a larger record count is capped instead of turning negative in the
    // cast.
    return static_cast<int>(std::min<std::size_t>(m_table.recordCount(), INT_MAX));
}

int HerbListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : Count;
}

QModelIndex HerbListModel::index(int row, int column, const QModelIndex &parent) const {
    if (parent.isValid() || row < 0 || column < 0 || column >= Count ||
        static_cast<std::size_t>(row) >= m_table.recordCount())
        return {};
    return createIndex(row, column);
}

QVariant HerbListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.column() >= Count)
        return {};
    // Stays an invalid QVariant for a role without a case below, which tells the view that there
    // is nothing to show.
    QVariant value;
    runHandler([&] {
        const std::size_t shownRecord = record(index.row());
        switch (role) {
        case Qt::DisplayRole:
            value = shown(shownRecord, index.column());
            break;
        case Qt::DecorationRole:
            if (index.column() == Type)
                value = picture(shownRecord);
            break;
        case Qt::ToolTipRole:
            value = toolTip(shownRecord);
            break;
        case Qt::AccessibleTextRole:
            value = index.column() == Type ? announcement(shownRecord)
                                           : shown(shownRecord, index.column());
            break;
        default:
            break;
        }
    });
    return value;
}

int HerbListModel::firstRowStartingWith(const QString &typed) const {
    const std::string needle = foldForSearch(typed);
    const int field = m_fields[Name];
    // An empty needle would match the first row, so it counts as no match, as does a table without
    // a name field.
    if (needle.empty() || field < 0)
        return -1;
    const std::size_t cut = textCapacity(m_table.fieldDefs()[static_cast<std::size_t>(field)]);
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        // Cutting an ASCII name to the needle's length turns the containment test into a prefix
        // test: for the needle "sa", "Sage" is tested as "Sa". The size check first rules out
        // names shorter than the needle.
        const std::string name = m_table.field(field).asString(record(row));
        // An ASCII name is folded as it is compared, without decoding it.
        if (isAscii(name)
                ? name.size() >= needle.size() &&
                      containsAsciiFolded(std::string_view(name).substr(0, needle.size()), needle)
                : foldCatalogueName(name, cut).starts_with(needle))
            return row;
    }
    return -1;
}

QString HerbListModel::shown(std::size_t record, int column) const {
    const int field = m_fields[static_cast<std::size_t>(column)];
    // A missing field or a record past the end gives an empty text, so tooltips and row texts keep
    // their full number of parts.
    if (field < 0 || record >= m_table.recordCount())
        return {};
    const FieldDef &def = m_table.fieldDefs()[static_cast<std::size_t>(field)];
    return catalogueText(m_table.field(field).asString(record), textCapacity(def));
}

// Four tests of the type word, always all and in this order; at most one matches, since the
// words differ.
QVariant HerbListModel::picture(std::size_t record) const {
    // The stored word must match exactly, case included; any other word leaves this invalid and
    // the row without a picture.
    QVariant chosen;
    if (text(record, Type) == "Herb")
        chosen = m_pictures[Herb];
    if (text(record, Type) == "Fish")
        chosen = m_pictures[Fish];
    if (text(record, Type) == "Mushroom")
        chosen = m_pictures[Mushroom];
    if (text(record, Type) == "Other")
        chosen = m_pictures[Other];
    return chosen;
}

QString HerbListModel::toolTip(std::size_t record) const {
    QStringList lines;
    // Both values go into one arg call, which fills the places in a single pass; with chained
    // calls, a "%2" inside the first value would be replaced too.
    for (const int column : ToolTipFields)
        lines.append(QStringLiteral("%1: %2").arg(
            QLatin1String(Columns[static_cast<std::size_t>(column)].heading),
            shown(record, column)));
    return lines.join(u'\n');
}

// The name first, as a screen reader should say it, then the type, the position and the potency.
QString HerbListModel::announcement(std::size_t record) const {
    QStringList parts;
    // An empty name or type is left out, so that the announcement has no stray comma; the position
    // and the potency are added even when empty.
    for (const int column : {Name, Type})
        if (const QString part = shown(record, column); !part.isEmpty())
            parts.append(part);
    parts.append(
        QStringLiteral("position %1, %2").arg(shown(record, RoundX), shown(record, RoundY)));
    parts.append(QStringLiteral("potency %1").arg(shown(record, Potency)));
    return parts.join(QStringLiteral(", "));
}

std::string HerbListModel::text(std::size_t record, Column column) const {
    const int field = m_fields[static_cast<std::size_t>(column)];
    if (field < 0 || record >= m_table.recordCount())
        return {};
    return m_table.field(field).asString(record);
}

QVariant HerbListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= Count)
        return {};
    return QString::fromLatin1(Columns[static_cast<std::size_t>(section)].heading);
}

void HerbListModel::setTypePictures(const std::array<QPixmap, 4> &pictures) {
    m_pictures = pictures;
    // With no rows, the last row would be -1 and the range invalid, so the signal is sent only
    // when there is something to repaint.
    if (rowCount() > 0)
        emit dataChanged(index(0, Type), index(rowCount() - 1, Type), {Qt::DecorationRole});
}

std::size_t HerbListModel::record(int row) const {
    const auto r = static_cast<std::size_t>(row);
    // Without a sorted order the row number is the record number.
    return r < m_records.size() ? m_records[r] : r;
}

// The inverse of record(). With m_records {2, 0, 1}, record(0) is 2 and row(2) is 0. In a sorted
// order this searches linearly, so avoid calling it for every record.
int HerbListModel::row(std::size_t record) const {
    if (m_records.empty())
        return static_cast<int>(record);
    const auto at = std::find(m_records.begin(), m_records.end(), record);
    return at == m_records.end() ? -1 : static_cast<int>(at - m_records.begin());
}

QString HerbListModel::rowText(int row) const {
    QStringList cells;
    for (int column = 0; column < Count; ++column)
        cells.append(shown(record(row), column));
    return cells.join(u'\t');
}

void HerbListModel::sortBy(Column column, Order order) {
    const int field = m_fields[static_cast<std::size_t>(column)];
    std::vector<std::uint32_t> records;
    // Sorting comes before the layout signals, so if it throws, the model still has its old order
    // and no view waits for a layoutChanged. In file order, or for a column without a field,
    // records stays empty, which means file order.
    if (order != Order::File && field >= 0)
        records = sortedRecords(m_table, field, order == Order::Descending);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selections and the current item are held as persistent indexes and must follow their records
    // to the new rows. Their record numbers are collected here, while record() still answers by
    // the old order.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> kept;
    kept.reserve(std::size_t(before.size()));
    for (const QModelIndex &index : before)
        kept.push_back(record(index.row()));
    // From here on record() and row() use the new order. If row 0 showed record 2 and the new
    // order is {1, 2, 0}, the index on row 0 moves to row 1.
    m_records = std::move(records);
    m_sortColumn = column;
    m_order = order;
    QModelIndexList after;
    // changePersistentIndexList pairs the two lists by position, so each new index is appended in
    // the place of its old one.
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(row(kept[std::size_t(i)]), before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void HerbListModel::headingClicked(Column column) {
    // Also the choice for a third state: the same column after its file order starts again with
    // ascending.
    Order next = Order::Ascending;
    if (column == m_sortColumn && m_order == Order::Ascending)
        next = Order::Descending;
    else if (column == m_sortColumn && m_order == Order::Descending)
        next = Order::File;
    sortBy(column, next);
}

HerbListModel::Reload::Reload(HerbListModel &model)
    : m_model(model) {
    // The reset must begin before the table changes, so create the guard first and let it end
    // after the last change.
    m_model.beginResetModel();
}

HerbListModel::Reload::~Reload() {
    // Fields and order are renewed before endResetModel, because views may read the model again as
    // soon as it signals the reset. Old record numbers could point past the end of the new table.
    m_model.findFields();
    m_model.m_records.clear();
    m_model.m_order = Order::File;
    m_model.endResetModel();
}
