#include "ListSearch.h"

#include "views/HerbNameModel.h"
#include "views/search/MatchDelegate.h"
#include "views/search/NameFilterModel.h"
#include "views/search/SearchResults.h"
#include "widgets/Handlers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

namespace {

// Rows the results show at most before they scroll.
constexpr int VisibleRows = 10;

bool isTyping(const QKeyEvent &key) {
    // The first character whole: an emoji is two UTF-16 units, neither of them printable alone.
    const QList<uint> text = key.text().toUcs4();
    return !text.isEmpty() && QChar::isPrint(text.front()) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

ListSearch::ListSearch(QComboBox *list)
    : QObject(list)
    , m_list(list) {
    list->installEventFilter(this);
    list->view()->installEventFilter(this);
    if (QLineEdit *edit = list->lineEdit()) {
        edit->installEventFilter(this);
        connectHandler(edit, &QLineEdit::textEdited, this,
                       [this] { setSearch(m_list->lineEdit()->text()); });
    }
}

bool ListSearch::eventFilter(QObject *watched, QEvent *event) {
    bool handled = false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Escape ends the search or closes the open list before any shortcut of the window sees it.
        auto &key = static_cast<QKeyEvent &>(*event);
        const bool searching =
            (m_results && m_results->isVisible()) || (m_filter && !m_filter->search().isEmpty());
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier &&
            (searching || watched == m_list->view()))
            key.accept();
    } else if (event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (watched == m_list->view()) {
            // The list's own drop-down is open: typing moves the search into the results.
            if (isTyping(key)) {
                m_list->hidePopup();
                QKeyEvent typed(key.type(), key.key(), key.modifiers(), key.text());
                QCoreApplication::sendEvent(
                    m_list->isEditable() ? static_cast<QObject *>(m_list->lineEdit()) : m_list,
                    &typed);
                handled = true;
            }
        } else {
            runHandler([&] { handled = keyPressed(key); });
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_list && m_results &&
               static_cast<const QFocusEvent &>(*event).reason() != Qt::PopupFocusReason) {
        m_results->hide();
    }
    return handled;
}

bool ListSearch::keyPressed(const QKeyEvent &key) {
    const bool open = m_results && m_results->isVisible();
    switch (key.key()) {
    case Qt::Key_Escape:
        if (!open && (!m_filter || m_filter->search().isEmpty()))
            return false;
        end();
        return true;
    case Qt::Key_Backspace:
        if (!open || m_list->isEditable())
            return false; // an editable list's text changes and searches anew
        setSearch(m_filter->search().chopped(std::min<qsizetype>(1, m_filter->search().size())));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!open)
            return false;
        choose(m_results->currentIndex());
        // An editable list's Return goes on, to its text, which names the chosen item now.
        return !m_list->isEditable();
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (!open)
            return false;
        const bool page = key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown;
        const bool up = key.key() == Qt::Key_Up || key.key() == Qt::Key_PageUp;
        moveCurrent((page ? VisibleRows : 1) * (up ? -1 : 1));
        return true;
    }
    default:
        break;
    }
    if (m_list->isEditable() || !isTyping(key))
        return false;
    const QString search = m_filter ? m_filter->search() : QString();
    // Space opens the list's own drop-down, unless it continues a search.
    if (search.isEmpty() && key.text() == QLatin1String(" "))
        return false;
    setSearch(search + key.text());
    return true;
}

void ListSearch::setSearch(const QString &text) {
    auto *names = qobject_cast<HerbNameModel *>(m_list->model());
    if (!names)
        return;
    if (!m_filter) {
        m_filter = new NameFilterModel(*names, this);
        m_results = new SearchResults(m_list);
        m_results->setObjectName(QStringLiteral("search"));
        m_results->setAccessibleName(QStringLiteral("Matching ingredients"));
        m_results->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint |
                                  Qt::WindowDoesNotAcceptFocus);
        m_results->setAttribute(Qt::WA_ShowWithoutActivating);
        m_results->setFocusPolicy(Qt::NoFocus);
        m_results->setUniformItemSizes(true);
        m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_results->setModel(m_filter);
        m_results->setItemDelegate(new MatchDelegate(m_results));
        connect(m_results, &QListView::clicked, this,
                [this](const QModelIndex &index) { runHandler([&] { choose(index); }); });
    }
    m_filter->setSearch(text);
    // A malformed condition filters nothing; the results tell why.
    m_results->setToolTip(m_filter->error());
    m_results->setAccessibleDescription(m_filter->error());
    if (text.isEmpty() && m_list->isEditable()) {
        m_results->hide();
        return;
    }
    showResults();
    // The first match is current, past the lead item.
    const int first = std::min(names->hasLead() ? 1 : 0, m_filter->matchCount() - 1);
    m_results->setCurrentIndex(m_filter->index(first));
}

void ListSearch::showResults() {
    m_results->setPalette(m_list->view()->palette());
    m_results->setFont(m_list->font());
    // Measured on the font, since measuring a row would lay out every row first.
    const int rowHeight = m_results->fontMetrics().height() + 4;
    // With no match only the header shows, which says so.
    const int rows = std::clamp(m_filter->matchCount(), 0, VisibleRows);
    const int frame = 2 * m_results->frameWidth();
    m_results->showSearch(m_filter->search(), m_filter->nameMatchCount(), m_filter->error());
    m_results->setGeometry(
        QRect(m_list->mapToGlobal(QPoint(0, m_list->height())),
              QSize(m_list->width(), m_results->headerHeight() + rows * rowHeight + frame)));
    m_results->show();
}

void ListSearch::moveCurrent(int rows) {
    const int last = std::max(m_filter->matchCount() - 1, 0);
    const int row = std::clamp(m_results->currentIndex().row() + rows, 0, last);
    while (row >= m_filter->rowCount() && m_filter->canFetchMore(QModelIndex()))
        m_filter->fetchMore(QModelIndex());
    m_results->setCurrentIndex(m_filter->index(row));
}

void ListSearch::choose(const QModelIndex &index) {
    const int row = m_filter->sourceRow(index.row());
    if (row < 0)
        return;
    m_results->hide();
    m_filter->setSearch(QString());
    m_list->setCurrentIndex(row); // an editable list's text becomes the item's too
}

void ListSearch::end() {
    if (m_results)
        m_results->hide();
    if (m_filter)
        m_filter->setSearch(QString());
    if (m_list->isEditable())
        m_list->setEditText(m_list->itemText(m_list->currentIndex()));
}
