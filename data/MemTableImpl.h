#pragma once

// The state behind a MemTable, shared by the table and its field handles (Field.cpp): the table
// keeps its records in a RowStore and adds the cursor, the open and closed states and the edit and
// insert states of one record. Field handles read and write the current record.

#include "common/Failure.h"
#include "common/NumberText.h"
#include "data/MemTable.h"
#include "data/RowStore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MemTable::Impl {
    enum class State { Browse, Edit, Insert };

    std::string name;
    std::vector<FieldDef> designed;
    std::vector<FieldDef> defs;
    std::vector<IndexDef> indexes;

    RowStore rows;

    bool isOpen = false;
    State state = State::Browse;
    std::size_t cur = 0;
    bool atEof = true;
    std::size_t sideMark = 0;
    RowStore::Saved backup; // the edited record as it was; kept for the next edit
    // The last snapshot, while one of its holders lives.
    mutable std::weak_ptr<const RowStore> snapshot;

    [[noreturn]] void fail(const std::string &what) const { throw Failure(name + ": " + what); }
    void checkOpen() const {
        if (!isOpen)
            fail("Cannot perform this operation on a closed dataset");
    }
    void checkField(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= defs.size())
            throw Failure("List index out of bounds (" + formatInteger(index) + ")");
    }

    void discardRecords() {
        rows.clear();
        cur = 0;
        atEof = true;
        state = State::Browse;
    }

    // Out of line, so that the fast paths of the field reads need no frame.
    [[gnu::noinline]] std::optional<std::string_view> currentRaw(int f) const {
        checkOpen();
        if (rows.count() == 0)
            return std::nullopt;
        return rows.raw(cur, f);
    }
    std::optional<std::string_view> rowRaw(std::size_t r, int f) const {
        checkOpen();
        if (r >= rows.count())
            throw Failure("List index out of bounds (" +
                          formatInteger(static_cast<std::int64_t>(r)) + ")");
        return rows.raw(r, f);
    }
    // The slot of a dense field of the current record, or null when a check must fail first or
    // the table holds no record.
    const Slot *readableSlot(int f) const {
        if (!isOpen || rows.count() == 0 || !rows.dense() ||
            static_cast<std::size_t>(f) >= rows.fieldCount())
            return nullptr;
        return &rows.slot(f);
    }
    // The slot of a field that can take a write now, or null when a check must fail first.
    const Slot *writableSlot(int f) const {
        if (!isOpen || state == State::Browse || static_cast<std::size_t>(f) >= rows.fieldCount())
            return nullptr;
        return &rows.slot(f);
    }
    void checkWritable() const {
        checkOpen();
        if (state == State::Browse)
            fail("Dataset not in edit or insert mode");
    }
};
