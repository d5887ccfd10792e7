#pragma once

// NameFilterModel: the rows of a HerbNameModel whose names contain a search text, ignoring case
// and accents (NameFold.h), in the source's order, the source's lead item ("Not Used") always
// first. Each row tells the source row it shows and the part of its text that matched. Narrowing
// a search filters only the rows of the search it extends; widening it again takes back those of
// the narrower searches it kept. A key that narrows nothing keeps no names of its own, and all
// the names kept come to at most twice the catalogue's, the latest kept dropped first, so that a
// search holds what the catalogue asks, however long the typed text; widening past a dropped one
// filters the one below it again. The rows are handed to views a batch at a time, as they scroll
// to them (fetchMore), so that a view lays out only those. The source is filled before the search
// starts. A search with field conditions (FieldFilter.h) keeps, of the names that hold its name
// words, those whose records meet them; a search whose conditions are malformed filters nothing
// and tells what is wrong.

#include <QAbstractListModel>

#include <optional>
#include <string>
#include <vector>

class HerbNameModel;

class NameFilterModel : public QAbstractListModel {
    Q_OBJECT
public:
    // DetailRole: for a name the catalogue holds more than once, the source's detail of it.
    enum Role { SourceRowRole = Qt::UserRole + 1, MatchStartRole, MatchLengthRole, DetailRole };

    explicit NameFilterModel(const HerbNameModel &source, QObject *parent = nullptr);

    void setSearch(const QString &text);
    const QString &search() const { return m_search; }
    // What is wrong with the search's conditions; empty when nothing is.
    const QString &error() const { return m_error; }
    // The source row a row shows; -1 outside the rows.
    int sourceRow(int row) const;

    // The rows of the search, fetched or not, the lead item included.
    int matchCount() const;
    // The names that match, without the lead item.
    int nameMatchCount() const { return matchCount() - lead(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // The names (indexes in the source's names) that hold the needle's first `length` bytes, and
    // so all of its first bytes through `through`.
    struct Level {
        std::size_t length = 0;
        std::size_t through = 0;
        std::vector<int> names;
    };
    void narrow();
    int lead() const;
    bool isDuplicate(int name) const;
    // The names the rows show after the lead item; null: all of them.
    const std::vector<int> *shown() const;

    const HerbNameModel &m_source;
    QString m_search;
    std::string m_needle;        // the search's name text, folded
    std::vector<Level> m_levels; // by length; the last holds the needle; none: all names
    int m_fetched = 0;           // rows handed out
    // Per name, whether the source holds it more than once; found on the first question, since
    // the source is filled before the search starts.
    mutable std::optional<std::vector<bool>> m_duplicates;
    QString m_error;
    bool m_conditioned = false; // m_meeting holds the rows' names
    std::vector<int> m_meeting; // of the top level's names (or all), those meeting the conditions
};
