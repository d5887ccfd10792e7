/*
 * A list with a header label placed in a margin kept free above its rows. showSearch fills the
 * label and reserves the margin, resizeEvent places the label, and both take its height from
 * headerHeight so that they agree.
 */
#include "SearchResults.h"

#include "views/CountText.h"

#include <QLabel>

SearchResults::SearchResults(QWidget *parent)
    : QListView(parent)
    , m_header(new QLabel(this)) {
    m_header->setObjectName(QStringLiteral("searchHeader"));
    m_header->setIndent(4);
    m_header->setAutoFillBackground(true);
    m_header->setBackgroundRole(QPalette::AlternateBase);
    m_header->setForegroundRole(QPalette::PlaceholderText);
}

void SearchResults::showSearch(const QString &typed, int matches, const QString &error) {
    const QString count = !error.isEmpty() ? error
                          : matches == 0   ? QStringLiteral("No match")
                                         : countText(std::size_t(matches), QStringLiteral("match"),
                                                     QStringLiteral("matches"));
    // Both texts go in with one call, so a "%2" in the typed text stays as typed.
    const QString text = QStringLiteral("%1: %2").arg(typed, count);
    m_header->setFont(font());
    m_header->setText(text);
    m_header->setAccessibleName(text);
    setViewportMargins(0, headerHeight(), 0, 0);
    // Places the header even when the view's size stays the same; null skips the base class's
    // handling.
    resizeEvent(nullptr);
}

int SearchResults::headerHeight() const {
    return fontMetrics().height() + 4;
}

void SearchResults::resizeEvent(QResizeEvent *event) {
    if (event)
        QListView::resizeEvent(event);
    const QRect inside = contentsRect();
    m_header->setGeometry(inside.left(), inside.top(), inside.width(), headerHeight());
}
