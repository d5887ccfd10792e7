#pragma once

// SearchResults: the drop-down of a list's search. Above its rows a line tells what was typed and
// how many names match ("gol: 3 matches", "gol: No match"), or what is wrong with its conditions,
// so that the search is never hidden.

#include <QListView>

class QLabel;

class SearchResults : public QListView {
    Q_OBJECT
public:
    explicit SearchResults(QWidget *parent = nullptr);

    QLabel *header() const { return m_header; }
    // Shows typed and the number of matching names in the header line, or the error when there
    // is one.
    void showSearch(const QString &typed, int matches, const QString &error);
    int headerHeight() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_header;
};
