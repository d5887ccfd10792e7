#include "HerbListModel.h"

#include "views/CatalogueText.h"

#include "common/FailureHandler.h"
#include "data/MemTable.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

namespace {

struct ColumnInfo {
    const char *field;
    const char *heading;
};

constexpr std::array<ColumnInfo, HerbListModel::Count> Columns{{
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
}};

} // namespace

HerbListModel::HerbListModel(MemTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table) {
    findFields();
}

void HerbListModel::findFields() {
    m_fields.fill(-1);
    const auto &defs = m_table.fieldDefs();
    for (std::size_t c = 0; c < Columns.size(); ++c) {
        const std::string_view wanted = Columns[c].field;
        for (std::size_t f = 0; f < defs.size(); ++f) {
            const std::string &name = defs[f].name;
            if (name.size() == wanted.size() &&
                std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                m_fields[c] = static_cast<int>(f);
                break;
            }
        }
    }
}

int HerbListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    return static_cast<int>(std::min<std::size_t>(m_table.recordCount(), INT_MAX));
}

int HerbListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : Count;
}

QVariant HerbListModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= Count)
        return {};
    QVariant value;
    runHandler([&] {
        const auto column = static_cast<Column>(index.column());
        const int field = m_fields[static_cast<std::size_t>(column)];
        value = catalogueText(text(static_cast<std::size_t>(index.row()), column),
                              field < 0 ? std::string_view::npos
                                        : textLimit(m_table.fieldDefs()[std::size_t(field)]));
    });
    return value;
}

std::string HerbListModel::text(std::size_t row, Column column) const {
    const int field = m_fields[static_cast<std::size_t>(column)];
    if (field < 0 || row >= m_table.recordCount())
        return {};
    return m_table.field(field).asString(row);
}

QVariant HerbListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= Count)
        return {};
    return QString::fromLatin1(Columns[static_cast<std::size_t>(section)].heading);
}

HerbListModel::Reload::Reload(HerbListModel &model)
    : m_model(model) {
    m_model.beginResetModel();
}

HerbListModel::Reload::~Reload() {
    m_model.findFields();
    m_model.endResetModel();
}
