/*
 * Serves a list of names, with an optional lead item above them, from a store that several models
 * can share. Each model shows the first m_count names of its store, so models filled with the same
 * names need one copy. clear() joins the store filled last, append() advances through it while the
 * names agree and branches off where they differ, and showNames() takes a store that reads table
 * rows in place. A Filling turns many such steps into one model reset.
 */
#include "HerbNameModel.h"

#include "views/CatalogueText.h"
#include "views/HerbNames.h"

namespace {

// The store filled last, which the next model to be filled starts from. Only a cache: a model
// whose names differ from it copies what they share and goes on alone.
std::weak_ptr<HerbNames> &lastFilled() {
    static std::weak_ptr<HerbNames> store;
    return store;
}

// Not make_shared: the names must be freed with the last model, not with the last weak_ptr.
std::shared_ptr<HerbNames> remembered(HerbNames *store) {
    std::shared_ptr<HerbNames> shared(store);
    lastFilled() = shared;
    return shared;
}

} // namespace

// The initial store is not remembered, so creating a model does not displace the one that
// lastFilled offers.
HerbNameModel::HerbNameModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_store(std::make_shared<HerbNames>()) {}

HerbNameModel::~HerbNameModel() = default;

HerbNameModel::Filling::Filling(HerbNameModel &model)
    : m_model(model) {
    m_model.beginResetModel();
    // While this is set, the filling methods send no signals of their own, which would otherwise
    // nest inside the open reset.
    m_model.m_filling = true;
}

HerbNameModel::Filling::~Filling() {
    m_model.m_filling = false;
    m_model.endResetModel();
}

void HerbNameModel::clear() {
    if (!m_filling)
        beginResetModel();
    // The store may already hold names; with m_count at 0 none of them shows until append confirms
    // it.
    m_store = lastFilled().lock();
    if (!m_store)
        m_store = remembered(new HerbNames);
    m_count = 0;
    m_lead.clear();
    m_hasLead = false;
    if (!m_filling)
        endResetModel();
}

void HerbNameModel::setLeadItem(std::string_view text) {
    if (!m_filling)
        beginInsertRows(QModelIndex(), 0, 0);
    m_lead = text;
    m_hasLead = true;
    if (!m_filling)
        endInsertRows();
}

void HerbNameModel::append(std::string_view name) {
    // A new store is needed when the next stored name differs, or when an in-place store is used
    // up, since it takes no additions. With A, B, C stored and A, B, D appended, the third call
    // copies A and B and then adds D.
    if (m_count < m_store->size() ? m_store->name(m_count) != name : m_store->inPlace()) {
        auto own = remembered(new HerbNames);
        for (std::size_t i = 0; i < m_count; ++i)
            own->append(m_store->name(i));
        m_store = std::move(own);
    }
    // Growing a shared store leaves the other models' lists as they are, because each has its own
    // m_count.
    if (m_count == m_store->size())
        m_store->append(name);
    if (m_filling) {
        ++m_count;
        return;
    }
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    ++m_count;
    endInsertRows();
}

void HerbNameModel::showNames(std::shared_ptr<const RowStore> rows, int field) {
    if (!m_filling)
        beginResetModel();
    std::shared_ptr<HerbNames> last = lastFilled().lock();
    m_store = last && last->reads(*rows, field) ? last
                                                : remembered(new HerbNames(std::move(rows), field));
    // The count leaves out the lead item, which stays above the names.
    m_count = m_store->size();
    if (!m_filling)
        endResetModel();
}

void HerbNameModel::reserve(std::size_t count) {
    // A model still behind the store's end may find its names there already, so room is made only
    // when appending would grow the store.
    if (m_count == m_store->size() && !m_store->inPlace())
        m_store->reserve(m_count + count);
}

std::string_view HerbNameModel::name(int row) const {
    if (m_hasLead && row == 0)
        return m_lead;
    // With a lead item, row 1 is the store's name 0. The signed type lets a negative row be caught
    // below.
    const long long at = static_cast<long long>(row) - (m_hasLead ? 1 : 0);
    if (at < 0 || static_cast<std::size_t>(at) >= m_count)
        return {};
    return m_store->name(static_cast<std::size_t>(at));
}

int HerbNameModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_count + (m_hasLead ? 1 : 0));
}

QVariant HerbNameModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return catalogueText(name(index.row()), m_limit);
}

std::size_t HerbNameModel::memoryUsage() const {
    // A shared store is counted in full by each model that uses it, so sums over several models
    // count it more than once.
    return sizeof(*this) + m_lead.capacity() + m_store->memoryUsage();
}
