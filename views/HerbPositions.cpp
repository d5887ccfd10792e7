/*
 * Serves positions from an owned copy or, once rows are given, by converting the two stored fields
 * at each access, with m_rows deciding which.
 */
#include "HerbPositions.h"

#include "data/RowStore.h"

HerbPositions::HerbPositions(std::vector<THerbStruc> copy)
    : m_copy(std::move(copy)) {}

HerbPositions::HerbPositions(std::shared_ptr<const RowStore> rows, int x, FieldDef xDef, int y,
                             FieldDef yDef)
    : m_rows(std::move(rows))
    , m_x(x)
    , m_y(y)
    , m_xDef(std::move(xDef))
    , m_yDef(std::move(yDef)) {}

std::size_t HerbPositions::size() const {
    return m_rows ? m_rows->count() : m_copy.size();
}

// Returns a value, not a reference, since a position read from rows exists nowhere in memory. i
// must be below size(); the copy is indexed unchecked.
THerbStruc HerbPositions::operator[](std::size_t i) const {
    if (!m_rows)
        return m_copy[i];
    // As the table's integer read of the field gives it.
    return {static_cast<double>(storedInteger(m_xDef, m_rows->raw(i, m_x))),
            static_cast<double>(storedInteger(m_yDef, m_rows->raw(i, m_y)))};
}
