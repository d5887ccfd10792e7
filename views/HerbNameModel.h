#pragma once

// HerbNameModel: the items of every list of the recipe view, "Not Used" and then each ingredient
// name in table order. The names are held once, packed in one UTF-8 buffer.

#include <QAbstractListModel>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HerbNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HerbNameModel(QObject *parent = nullptr);

    // Byte limit of the names' field, where a name may end in a cut character.
    void setTextLimit(std::size_t limit) { m_limit = limit; }
    void clear();
    void append(std::string_view name);
    std::string_view name(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Bytes held for the items.
    std::size_t memoryUsage() const;

private:
    std::string m_text;
    std::vector<std::uint32_t> m_ends; // end of each item in m_text
    std::size_t m_limit = std::string_view::npos;
};
