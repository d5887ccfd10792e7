#pragma once

// NameFilterModel: the rows of a HerbNameModel whose names contain a search text, ignoring case
// and accents (NameFold.h), in the source's order, the source's lead item ("Not Used") always
// first. Each row tells the source row it shows and the part of its text that matched. Narrowing
// a search filters only the rows of the search it extends; widening it again takes those back.
// The rows are handed to views a batch at a time, as they scroll to them (fetchMore), so that a
// view lays out only those. The source is filled before the search starts.

#include <QAbstractListModel>

#include <string>
#include <vector>

class HerbNameModel;

class NameFilterModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SourceRowRole = Qt::UserRole + 1, MatchStartRole, MatchLengthRole };

    explicit NameFilterModel(const HerbNameModel &source, QObject *parent = nullptr);

    void setSearch(const QString &text);
    const QString &search() const { return m_search; }
    // The source row a row shows; -1 outside the rows.
    int sourceRow(int row) const;

    // The rows of the search, fetched or not.
    int matchCount() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // One search and the names (indexes in the source's names) that hold it.
    struct Level {
        std::string needle;
        std::vector<int> names;
    };
    std::vector<int> filter(const std::string &needle) const;
    int lead() const;

    const HerbNameModel &m_source;
    QString m_search;
    std::vector<Level> m_levels; // each level's needle extends the one below; none: all names
    int m_fetched = 0;           // rows handed out
};
