// TRecipeStats's nearest-ingredients tool window: opened from the plot's menu at a plane point or
// from a base list's menu at its base, filtered by the panel's filter, and choosing an ingredient
// into the first ingredient list left at "Not Used".

#include "fRecipeStats.h"

#include "data/dSystemDB.h"
#include "views/NearestIndex.h"
#include "views/NearestModel.h"
#include "views/NearestPanel.h"
#include "views/PlotHover.h"
#include "views/search/FieldFilter.h"
#include "widgets/Handlers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

// Defined here, where NearestIndex is a complete type: the header only declares it, and destroying
// the unique_ptr and the future needs its full definition.
TRecipeStats::~TRecipeStats() = default;

void TRecipeStats::hideEvent(QHideEvent *event) {
    // The panel is null until showNearest first runs, and the view can be hidden before that.
    if (m_nearestPanel)
        m_nearestPanel->hide();
    TView::hideEvent(event);
}

const NearestIndex &TRecipeStats::nearestIndex() {
    // Taking the result waits for the thread if it is still working, and leaves the future
    // invalid, so from then on m_nearestIndex alone tells that the index exists. If the making
    // threw, get() rethrows here and the next call builds the index on the calling thread.
    if (!m_nearestIndex)
        m_nearestIndex =
            m_indexMaking.valid() ? m_indexMaking.get() : std::make_unique<NearestIndex>(HerbPos);
    return *m_nearestIndex;
}

void TRecipeStats::prepareNearestIndex() {
    // The future stays valid while the thread works and after it finishes, until nearestIndex
    // takes the result, so repeated hovers start one thread only.
    if (m_nearestIndex || m_indexMaking.valid())
        return;
    // Only reads: the positions, and the table's rows they are read from, do not change.
    m_indexMaking =
        std::async(std::launch::async, [this] { return std::make_unique<NearestIndex>(HerbPos); });
}

void TRecipeStats::addNearestActions() {
    for (int s = 0; s < BaseSlotCount; ++s) {
        QComboBox *list = cbBase[s];
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, s](QPoint at) { runHandler([&] { baseListContextPopup(s, at); }); });
    }
}

void TRecipeStats::baseListContextPopup(int slot, QPoint at) {
    QComboBox *list = cbBase[std::size_t(slot)];
    QMenu menu(this);
    // With a custom menu policy the list no longer passes the request up to the view, so the
    // view's own actions are added here to stay reachable.
    menu.addActions(actions());
    menu.addSeparator();
    QAction *nearest = menu.addAction(QStringLiteral("Nearest ingredients to this base"));
    nearest->setObjectName(QStringLiteral("actNearestBase"));
    prepareNearestIndex();
    const int item = list->currentIndex();
    // Item 0 is "Not Used" and -1 is no selection, so item 5 stands for HerbPos[4]. This test also
    // guards the subscript below, since a disabled entry cannot be the one exec returns.
    nearest->setEnabled(item > 0 && static_cast<std::size_t>(item) <= HerbPos.size());
    if (menu.exec(list->mapToGlobal(at)) != nearest)
        return;
    const THerbStruc p = HerbPos[static_cast<std::size_t>(item - 1)];
    showNearest({p.X, p.Y}, QStringLiteral("Around base \"%1\" (slot %2)")
                                .arg(list->currentText(), QString::number(slot + 1)));
}

void TRecipeStats::showNearest(PlanePoint at, const QString &around) {
    if (!m_nearestPanel) {
        m_nearest = new NearestModel(nearestIndex(), m_db.tIngredients, *m_names, this);
        m_nearestPanel = new NearestPanel(*m_nearest, this);
        connect(m_nearestPanel, &NearestPanel::filterChanged, this, [this](const QString &text) {
            runHandler([&] { queryNearest(m_nearest->point(), text); });
        });
        connect(m_nearestPanel, &NearestPanel::chosen, this,
                [this](int record) { runHandler([&] { nearestChosen(record); }); });
        // The predicted bases follow the recipe.
        for (QComboBox *list : cbBase)
            connectHandler(list, &QComboBox::currentIndexChanged, m_nearestPanel, [this] {
                // A hidden panel needs no update: showNearest queries with the current recipe
                // before showing it again.
                if (m_nearestPanel->isVisible())
                    m_nearest->setRecipe(recipe());
            });
        // Placed at the view's top right corner on creation only; later openings do not move it.
        m_nearestPanel->move(mapToGlobal(QPoint(width(), 0)));
    }
    m_nearestPanel->setAround(around);
    m_nearestPanel->setStatus(QString());
    queryNearest(at, m_nearestPanel->edFilter->text());
    m_nearestPanel->show();
    m_nearestPanel->raise();
    m_nearestPanel->activateWindow();
}

void TRecipeStats::queryNearest(PlanePoint at, const QString &text) {
    const FieldFilter filter = parseFieldFilter(text);
    m_nearestPanel->setFilterError(filter.error);
    if (!filter.error.isEmpty() || (filter.nameText.isEmpty() && filter.conditions.empty())) {
        m_nearest->setQuery(at, recipe());
        return;
    }
    // The flags are shared because the filter function outlives this call; copies of it refer to
    // the same vector.
    auto kept = std::make_shared<const std::vector<bool>>(filteredRecords(filter, *m_names));
    m_nearest->setQuery(at, recipe(), [kept](int record) {
        return static_cast<std::size_t>(record) < kept->size() &&
               (*kept)[static_cast<std::size_t>(record)];
    });
}

void TRecipeStats::nearestChosen(int record) {
    for (QComboBox *list : cbIngredient) {
        if (list->currentIndex() > 0)
            continue;
        // Record 4 is item 5 when the model has a lead item, else item 4. The selection runs
        // RecalcRecipe through the list's handler, and the status below reads the list's new text.
        list->setCurrentIndex(record + (m_names->hasLead() ? 1 : 0));
        m_nearestPanel->setStatus(
            QStringLiteral("\"%1\" chosen in %2").arg(list->currentText(), list->accessibleName()));
        return;
    }
    m_nearestPanel->setStatus(QStringLiteral("Every ingredient list is in use"));
}
