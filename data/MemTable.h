#pragma once

// An ordered in-memory table of records with typed fields, a current-record cursor and an end
// flag. Records keep their append order; every field of a record holds a value or is empty.
// The CSV reader (CsvFormat) fills it; the views walk it with first()/next()/eof() and read the
// current record through fieldByName().

#include "data/Field.h"
#include "data/FieldType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RowStore;

class MemTable {
public:
    // name is the component name that prefixes the table's failure messages.
    MemTable(std::string name, std::vector<FieldDef> designedFields);
    ~MemTable();
    MemTable(const MemTable &) = delete;
    MemTable &operator=(const MemTable &) = delete;

    const std::string &name() const;

    void close(); // closed; all records discarded
    void empty(); // all records removed; no effect while closed
    void open();  // open with the current field definitions
    bool isOpen() const;

    void first(); // the first record becomes current; on an empty table eof() at once
    void next();  // the following record; on the last one the cursor stays and eof() is set
    void moveTo(std::size_t index); // that record becomes current; out of range: no move
    bool eof() const;
    std::size_t recordCount() const;
    std::size_t recNo() const; // index of the current record

    // Case-insensitive; a missing name fails with "<table name>: Field '<name>' not found".
    Field fieldByName(std::string_view name);
    Field field(int index);
    int fieldCount() const;
    const std::vector<FieldDef> &fieldDefs() const;

    void edit();   // the current record goes into edit mode; on an empty table, as append()
    void post();   // stores the edited or appended record
    void append(); // a new record, all fields empty, being inserted until post()
    // For the reader: append(), and the new record's row as insertedRow() gives it.
    std::byte *appendRow();
    void cancel(); // drops the record being inserted, or undoes the edits of the record

    // Replaces the field and index definitions (the table must be closed).
    void setFieldDefs(std::vector<FieldDef> fields);
    // The fields given at construction again, and no indexes (the table must be closed).
    void restoreDesignedFields();
    void setIndexDefs(std::vector<IndexDef> indexes);
    const std::vector<IndexDef> &indexDefs() const;

    // A float field whose value, rounded half to even, goes into a 32-bit integer field.
    struct Rounding {
        int from;
        int to;
    };
    // From the first record on, stores both roundings of each record, as editing it, setting the
    // integer fields and posting it would, without moving the cursor; an empty float rounds to 0.
    // Stops before the first record whose rounded value does not fit, and does nothing unless the
    // table is open, browsing and dense, the from fields are stored as doubles and the to fields
    // take every 32-bit value; returns the number of records done.
    std::size_t storeRounded(Rounding a, Rounding b);

    // Room for records records in all, so that appending them takes no more memory from the system
    // than their rows need; the table must be open.
    void reserve(std::size_t records);

    // Bytes the table holds for its records.
    std::size_t memoryUsage() const;

    // For the reader: the row of the record being inserted, to store values straight into the
    // slots of the store's layout; null when the records are kept sparse or none is inserted.
    std::byte *insertedRow();
    // For the reader: the code of a text in a field of the record being inserted that keeps its
    // texts as codes (RowStore.h); nothing when the text would widen the field.
    std::optional<std::uint8_t> insertedCode(int field, std::string_view text);
    const RowStore &store() const;

    // The records as they are now, for reading in place (RowStore.h): later loads and writes of
    // the table do not reach them. Snapshots taken while the table is unchanged are one object.
    std::shared_ptr<const RowStore> snapshot() const;

private:
    friend class Field;
    struct Impl;
    std::unique_ptr<Impl> d;
};
