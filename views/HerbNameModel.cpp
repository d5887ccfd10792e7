#include "HerbNameModel.h"

#include "views/CatalogueText.h"

#include "common/Failure.h"

#include <limits>

HerbNameModel::HerbNameModel(QObject *parent)
    : QAbstractListModel(parent) {}

void HerbNameModel::clear() {
    beginResetModel();
    m_text.clear();
    m_ends.clear();
    endResetModel();
}

void HerbNameModel::append(std::string_view name) {
    if (m_text.size() + name.size() > std::numeric_limits<std::uint32_t>::max() ||
        m_ends.size() >= std::size_t(std::numeric_limits<int>::max()))
        throw Failure("Too many ingredient names");
    const int row = static_cast<int>(m_ends.size());
    beginInsertRows(QModelIndex(), row, row);
    m_text.append(name);
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
    endInsertRows();
}

std::string_view HerbNameModel::name(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_ends.size())
        return {};
    const std::size_t begin = row == 0 ? 0 : m_ends[static_cast<std::size_t>(row) - 1];
    return std::string_view(m_text).substr(begin, m_ends[static_cast<std::size_t>(row)] - begin);
}

int HerbNameModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_ends.size());
}

QVariant HerbNameModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return catalogueText(name(index.row()), m_limit);
}

std::size_t HerbNameModel::memoryUsage() const {
    return sizeof(*this) + m_text.capacity() + m_ends.capacity() * sizeof(std::uint32_t);
}
