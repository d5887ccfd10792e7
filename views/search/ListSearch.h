#pragma once

// ListSearch: search in a list over the catalogue. Typing while the list has focus, or while its
// drop-down is open, shows under it a drop-down of the names that contain the typed text
// (NameFilterModel), the matched part in bold, below a line with the typed text and the number of
// matches (SearchResults). Backspace widens the search again and Escape ends
// it; Up and Down move in the results, and Return or a click chooses one: the list then selects
// that very catalogue item, as if the user had scrolled to it. In an editable list the typed text
// is the list's own text, and the Return that chooses goes on to the list. The results never
// take the focus from the list. The typed text may hold field conditions (FieldFilter.h); where
// one is malformed, the results' tooltip says what is wrong.

#include <QObject>
#include <QString>

class NameFilterModel;
class QComboBox;
class QKeyEvent;
class QModelIndex;
class SearchResults;

class ListSearch : public QObject {
    Q_OBJECT
public:
    // Searches in list, whose model is a HerbNameModel; owned by the list.
    explicit ListSearch(QComboBox *list);

    // The results; null before the first search.
    SearchResults *results() const { return m_results; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(const QKeyEvent &key);
    void setSearch(const QString &text);
    void choose(const QModelIndex &index);
    void end();
    void showResults();
    void moveCurrent(int rows);

    QComboBox *m_list;
    SearchResults *m_results = nullptr;
    NameFilterModel *m_filter = nullptr;
};
