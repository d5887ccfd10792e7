#pragma once

// HerbNameModel: the items of a view's lists over the whole catalogue, an optional lead item
// ("Not Used" in the recipe view) and then each ingredient name in table order. The names live in
// a HerbNames store that models filled from the same catalogue share: models shown the same
// snapshot of a table's rows share the one store that reads them in place, and a model appending
// the name its store already holds next only counts it, so a second view adds no copy of the
// names. A name that differs from the store's gives the model a store of its own.

#include "views/CatalogueSnapshot.h"

#include <QAbstractListModel>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class HerbNames;
class RowStore;

class HerbNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HerbNameModel(QObject *parent = nullptr);
    ~HerbNameModel() override;

    // Byte limit of the names' field, where a name may end in a cut character.
    void setTextLimit(std::size_t limit) { m_limit = limit; }
    std::size_t textLimit() const { return m_limit; }

    // No items at all.
    void clear();
    // The item before the names, row 0; set on an empty model.
    void setLeadItem(std::string_view text);
    bool hasLead() const { return m_hasLead; }
    void append(std::string_view name);
    // After the lead item, the names are the texts of field of every row of rows, read in place.
    void showNames(std::shared_ptr<const RowStore> rows, int field);
    // Room for count more names where the model adds to its store.
    void reserve(std::size_t count);

    // What tells the ingredient of the name-th name (after the lead item) apart from others of
    // the same name, for the search's results (ListDetail.h); none by default.
    void setDetail(std::function<QString(std::size_t name)> detail) {
        m_detail = std::move(detail);
    }
    QString detail(std::size_t name) const { return m_detail ? m_detail(name) : QString(); }

    // The bytes of a row's item; empty outside the rows.
    std::string_view name(int row) const;
    // The names' store and how many of its names the model shows, after the lead item.
    const HerbNames &names() const { return *m_store; }
    std::size_t nameCount() const { return m_count; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The records the names belong to, name n (after the lead item) record n, for searches on
    // their fields; no rows when the model was not filled from a table.
    void setRecords(CatalogueRecords records) { m_records = std::move(records); }
    const CatalogueRecords &records() const { return m_records; }

    // Bytes held for the items, the shared store counted in full.
    std::size_t memoryUsage() const;

    // Brackets filling the model: its views learn of the change once, as a reset when the guard
    // ends, however the filling ends, instead of once per item.
    class Filling {
    public:
        explicit Filling(HerbNameModel &model);
        ~Filling();
        Filling(const Filling &) = delete;
        Filling &operator=(const Filling &) = delete;

    private:
        HerbNameModel &m_model;
    };

private:
    std::shared_ptr<HerbNames> m_store;
    std::size_t m_count = 0;
    std::string m_lead;
    bool m_hasLead = false;
    std::size_t m_limit = std::string_view::npos;
    bool m_filling = false;
    std::function<QString(std::size_t)> m_detail;
    CatalogueRecords m_records;
};
