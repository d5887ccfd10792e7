/*
 * Keeps a stack of name lists, each narrowed from the one below, and maps rows through whichever
 * list applies. setSearch splits the text into a folded needle and conditions, drops the levels
 * the new needle no longer extends, narrows if needed and then applies the conditions to the top
 * level. The views' calls read that result through shown() and sourceRow(). Names count from 0
 * without the lead item, rows include it, so lead() is the offset between the two.
 */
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

// The length of the part a and b begin with alike.
std::size_t commonPrefix(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (a.substr(0, n) == b.substr(0, n)) // the usual case, a key typed or taken back
        return n;
    return std::size_t(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
}

} // namespace

NameFilterModel::NameFilterModel(const HerbNameModel &source, QObject *parent)
    : QAbstractListModel(parent)
    , m_source(source) {}

int NameFilterModel::lead() const {
    return m_source.hasLead() ? 1 : 0;
}

void NameFilterModel::setSearch(const QString &text) {
    beginResetModel();
    m_search = text;
    const FieldFilter parsed = parseFieldFilter(text);
    m_error = parsed.error;
    std::string needle = foldForSearch(parsed.nameText);
    // The levels of the part of the needle that stays.
    const std::size_t kept = commonPrefix(needle, m_needle);
    // With levels of length 1 (through 2) and 3 for "her", going back to "he" drops the second and
    // leaves the first covering the needle, so nothing is filtered. Going to "hat" instead cuts
    // the first's through to 1, since its names are known to hold "h" but not "ha", and narrow()
    // runs from it. An empty needle drops every level.
    while (!m_levels.empty() && m_levels.back().length > kept)
        m_levels.pop_back();
    if (!m_levels.empty())
        m_levels.back().through = std::min(m_levels.back().through, kept);
    m_needle = std::move(needle);
    if (!m_needle.empty() && (m_levels.empty() || m_levels.back().through < m_needle.size()))
        narrow();
    m_conditioned = !parsed.conditions.empty();
    // Runs after the levels are settled, as it filters the top one. Its result stays out of the
    // levels, which depend on the needle alone.
    m_meeting = m_conditioned
                    ? meetingConditions(parsed.conditions, m_source,
                                        m_levels.empty() ? nullptr : &m_levels.back().names)
                    : std::vector<int>(); // not clear(), which keeps its room
    // matchCount() reads the levels and m_meeting, so this comes after both are set.
    m_fetched = std::min(matchCount(), Batch);
    endResetModel();
}

void NameFilterModel::narrow() {
    const std::vector<int> *among = m_levels.empty() ? nullptr : &m_levels.back().names;
    std::vector<int> names =
        m_source.names().matching(m_needle, m_source.textLimit(), m_source.nameCount(), among);
    // The result is drawn from the level's own names, so an equal size means the same names: the
    // level is extended instead of stored twice.
    if (among && names.size() == among->size()) {
        m_levels.back().through = m_needle.size();
        return;
    }
    // The latest kept goes first: it is the cheapest to filter again, from the one below it.
    std::size_t kept = names.size();
    // The new list is counted but never dropped. With 1000 names, levels of 900 and 800 and a new
    // list of 700 make 2400, over 2000, so the 800 goes and 1600 remain. Dropping a level leaves
    // among dangling; it must not be used from here on.
    for (const Level &level : m_levels)
        kept += level.names.size();
    while (!m_levels.empty() && kept > 2 * m_source.nameCount()) {
        kept -= m_levels.back().names.size();
        m_levels.pop_back();
    }
    m_levels.push_back({m_needle.size(), m_needle.size(), std::move(names)});
}

bool NameFilterModel::isDuplicate(int name) const {
    if (!m_duplicates) {
        const std::size_t count = m_source.nameCount();
        std::unordered_map<std::string_view, std::size_t> first;
        m_duplicates.emplace(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            // Compares the exact bytes, not folded forms. The map keeps the first index of a name,
            // so each later copy marks itself and that first one again.
            const auto [seen, inserted] = first.try_emplace(m_source.names().name(i), i);
            if (!inserted)
                (*m_duplicates)[seen->second] = (*m_duplicates)[i] = true;
        }
    }
    return std::size_t(name) < m_duplicates->size() && (*m_duplicates)[std::size_t(name)];
}

const std::vector<int> *NameFilterModel::shown() const {
    // Returned even when empty: null would show all names instead of none.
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
    // With a lead item and names 4 and 9 shown, row 2 is the second name, 9, and gives source row
    // 10.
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
    // 600 rows are handed out as 256, 256 and 88.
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
        // The lead item is shown whatever the search, so it reports no match.
        if (index.row() < lead())
            return 0;
        const TextSpan span = matchedSpan(m_source.index(source).data().toString(), m_needle);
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
