#include "NameFilterModel.h"

#include "views/HerbNameModel.h"
#include "views/HerbNames.h"
#include "views/search/FieldFilter.h"
#include "views/search/NameFold.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// Rows handed to a view at a time.
constexpr int Batch = 256;

} // namespace

NameFilterModel::NameFilterModel(const HerbNameModel &source, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(source) {}

int NameFilterModel::lead() const {
    return m_source.hasLead() ? 1 : 0;
}

std::vector<int> NameFilterModel::filter(const std::string &needle) const {
    return m_source.names().matching(needle, m_source.textLimit(), m_source.nameCount(),
                                     m_levels.empty() ? nullptr : &m_levels.back().names);
}

void NameFilterModel::setSearch(const QString &text) {
    beginResetModel();
    m_search = text;
    const FieldFilter parsed = parseFieldFilter(text);
    m_error = parsed.error;
    const std::string needle = foldForSearch(parsed.nameText);
    while (!m_levels.empty() && !needle.starts_with(m_levels.back().needle))
        m_levels.pop_back();
    if (!needle.empty() && (m_levels.empty() || m_levels.back().needle != needle)) {
        std::vector<int> names = filter(needle);
        m_levels.push_back({needle, std::move(names)});
    }
    m_conditioned = !parsed.conditions.empty();
    m_meeting.clear();
    if (m_conditioned) {
        std::vector<int> all;
        if (m_levels.empty()) {
            all.resize(m_source.nameCount());
            for (std::size_t i = 0; i < all.size(); ++i)
                all[i] = static_cast<int>(i);
        }
        m_meeting = meetingConditions(parsed.conditions, m_source,
                                      m_levels.empty() ? all : m_levels.back().names);
    }
    m_fetched = std::min(matchCount(), Batch);
    endResetModel();
}

bool NameFilterModel::isDuplicate(int name) const {
    if (!m_duplicates) {
        std::unordered_map<std::string_view, int> seen;
        m_duplicates.emplace();
        for (std::size_t i = 0; i < m_source.nameCount(); ++i)
            if (++seen[m_source.names().name(i)] == 2)
                m_duplicates->emplace(m_source.names().name(i));
    }
    return m_duplicates->count(std::string(m_source.names().name(std::size_t(name)))) > 0;
}

const std::vector<int> *NameFilterModel::shown() const {
    if (m_conditioned)
        return &m_meeting;
    return m_levels.empty() ? nullptr : &m_levels.back().names;
}

int NameFilterModel::sourceRow(int row) const {
    if (row < 0 || row >= matchCount())
        return -1;
    if (row < lead())
        return row;
    const std::vector<int> *names = shown();
    const int name = names ? (*names)[std::size_t(row - lead())] : row - lead();
    return name + lead();
}

int NameFilterModel::matchCount() const {
    const std::vector<int> *names = shown();
    return static_cast<int>(names ? names->size() : m_source.nameCount()) + lead();
}

int NameFilterModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_fetched;
}

bool NameFilterModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_fetched < matchCount();
}

void NameFilterModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent))
        return;
    const int more = std::min(matchCount() - m_fetched, Batch);
    beginInsertRows(QModelIndex(), m_fetched, m_fetched + more - 1);
    m_fetched += more;
    endInsertRows();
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
    case DetailRole: {
        const int name = source - lead();
        if (index.row() < lead() || !isDuplicate(name))
            return {};
        return m_source.detail(std::size_t(name));
    }
    default:
        return {};
    }
}
