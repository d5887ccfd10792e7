#pragma once

// A field of a table found by its name when a walk first reads it, so that a missing field fails
// at that read, after the steps before it, and a walk over no record never looks for it.

#include "data/MemTable.h"

#include <optional>

class FieldOnFirstRead {
public:
    FieldOnFirstRead(MemTable &table, const char *name)
        : m_table(table)
        , m_name(name) {}

    Field &operator*() {
        if (!m_field)
            m_field = m_table.fieldByName(m_name);
        return *m_field;
    }
    Field *operator->() { return &**this; }

private:
    MemTable &m_table;
    const char *m_name;
    std::optional<Field> m_field;
};
