#pragma once

#include "data/FieldType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class MemTable;

// A handle on one field of a table. Reads and writes go to the table's current record; the reads
// that take a row read that record instead, without moving the cursor.
class Field {
public:
    const FieldDef &def() const;
    int index() const { return m_index; }

    bool isNull() const;
    std::string asString() const;   // "" when empty; integers in plain decimal digits
    std::int32_t asInteger() const; // floats rounded half to even; 0 when empty
    double asFloat() const;         // 0.0 when empty
    // The text asString() gives, without a copy for a text field: a view of the stored bytes,
    // valid until the record changes. Other values are written into buffer and viewed there.
    std::string_view asStringView(std::string &buffer) const;

    bool isNull(std::size_t row) const;
    std::string asString(std::size_t row) const;
    std::int32_t asInteger(std::size_t row) const;
    double asFloat(std::size_t row) const;

    // Writes to the record being edited or inserted.
    void clear();
    void setString(std::string_view text); // cut at the field's size and at a NUL
    void setInteger(std::int64_t value);
    void setFloat(double value);
    void setBoolean(bool value);
    void setBytes(std::string_view bytes);

private:
    friend class MemTable;
    Field(MemTable *table, int index)
        : m_table(table)
        , m_index(index) {}
    // The checked and converting paths of the setters, out of line from their common cases.
    void storeInteger(std::int64_t value);
    void storeFloat(double value);
    MemTable *m_table;
    int m_index;
};
