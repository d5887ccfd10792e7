/*
 * Narrows a source name list to the names that hold the search text, with the lead row kept in
 * front whatever the search. Each new needle pushes a level holding its matches, so typing on
 * filters the last level and deleting falls back to an earlier one. Rows map to the source through
 * the top level, or directly when there is none. Levels count names without the lead, which is
 * subtracted and added back at each mapping.
 */
#include "NameFilterModel.h"

#include "views/HerbNameModel.h"
#include "views/HerbNames.h"
#include "views/NameFold.h"

NameFilterModel::NameFilterModel(const HerbNameModel &source, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(source) {}

int NameFilterModel::lead() const {
    return m_source.hasLead() ? 1 : 0;
}

std::vector<int> NameFilterModel::filter(const std::string &needle) const {
    const PackedTexts &keys = m_source.names().keys(m_source.textLimit());
    std::vector<int> found;
    const auto test = [&](int name) {
        if (keys.at(std::size_t(name)).find(needle) != std::string_view::npos)
            found.push_back(name);
    };
    // The top level can stand in for all names because setSearch() leaves only levels whose needle
    // begins the new one: what holds "mint" also holds "min".
    if (m_levels.empty()) {
        const int count = static_cast<int>(m_source.nameCount());
        for (int name = 0; name < count; ++name)
            test(name);
    } else {
        for (const int name : m_levels.back().names)
            test(name);
    }
    return found;
}

void NameFilterModel::setSearch(const QString &text) {
    beginResetModel();
    m_search = text;
    const std::string needle = foldForSearch(text);
    // With levels "s", "sa" and "sag", searching "sab" drops only "sag". An empty needle drops
    // every level, which shows all names again.
    while (!m_levels.empty() && !needle.starts_with(m_levels.back().needle))
        m_levels.pop_back();
    if (!needle.empty() && (m_levels.empty() || m_levels.back().needle != needle)) {
        // Must run before the push, as filter() reads the previous level from the back of
        // m_levels.
        std::vector<int> names = filter(needle);
        m_levels.push_back({needle, std::move(names)});
    }
    endResetModel();
}

int NameFilterModel::sourceRow(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    if (row < lead())
        return row;
    // With a lead and level names {4, 9, 12}, row 3 takes entry 2, name 12, and gives source row
    // 13.
    const int name =
        m_levels.empty() ? row - lead() : m_levels.back().names[std::size_t(row - lead())];
    return name + lead();
}

int NameFilterModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    const std::size_t names =
        m_levels.empty() ? m_source.nameCount() : m_levels.back().names.size();
    return static_cast<int>(names) + lead();
}

QVariant NameFilterModel::data(const QModelIndex &index, int role) const {
    const int source = sourceRow(index.row());
    if (!index.isValid() || source < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_source.index(source).data();
    case SourceRowRole:
        return source;
    case MatchStartRole:
    case MatchLengthRole: {
        if (index.row() < lead())
            return 0;
        const TextSpan span =
            matchedSpan(m_source.index(source).data().toString(),
                        m_levels.empty() ? std::string() : m_levels.back().needle);
        return int(role == MatchStartRole ? span.start : span.length);
    }
    default:
        return {};
    }
}
