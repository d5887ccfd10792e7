#pragma once

// The records of a table, each a row of field values that are stored or empty. A table with
// narrow records keeps each as one fixed-size row in pages of about 16 KiB: a bitmap of the fields
// that hold a value, then each field's slot (inline text of the field's size, an 8-byte double, a
// 4- or 8-byte integer, one byte for a boolean, or the 4-byte index of a value in the side store
// for texts too long to inline and for blobs). Wide records (a table defined by a file) would make
// every record as large as all its fields together, so they are kept sparse instead: each record
// holds only the values it has, as (field, bytes) pairs.
//
// A copy of a store shares its memory: a snapshot of the rows as they are. Whichever of the two
// writes first takes a copy of the memory for itself (a rare path: the views' snapshots are taken
// of a table that is then only reloaded, and clear() gives the store fresh memory at once).

#include "data/FieldType.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class Storage : std::uint8_t { Text, Side, Double, Int32, Int64, Bool, Int8, Code };

struct Slot {
    Storage storage = Storage::Text;
    std::uint32_t offset = 0;
    std::uint32_t width = 0;
    bool fullInt32 = false; // an integer field that takes the whole signed 32-bit range
    bool operator==(const Slot &) const = default;
};

class RowStore {
public:
    // Lays the rows out for these fields; the store must hold no rows. owner prefixes the
    // store's failure messages.
    void layout(const std::vector<FieldDef> &defs, const std::string &owner);
    void clear(); // all rows gone, their memory released

    bool dense() const { return m_dense; }
    // Changes whenever the rows are laid out again: slots and rows read before are stale then.
    std::uint32_t layoutVersion() const { return m_layoutVersion; }
    // The code of a text in the list of a field kept as codes, added if new; nothing when the list
    // is full. The caller owns the memory (it writes a row).
    std::optional<std::uint8_t> codeOf(int f, std::string_view text);
    // Gives these fields their full slots, laying the rows out again if any was narrow.
    void widen(std::initializer_list<int> fields);
    std::size_t count() const { return m_count; }
    const Slot &slot(int f) const { return m_slots[static_cast<std::size_t>(f)]; }
    std::size_t fieldCount() const { return m_slots.size(); }
    std::size_t rowBytes() const { return m_rowSize; } // 0 for sparse rows

    // A dense row's bytes, to read.
    const std::byte *row(std::size_t r) const { return bytesOf(r); }
    // A dense row's bytes, to write: the store's memory becomes its own first.
    std::byte *writableRow(std::size_t r) {
        ownMemory();
        return bytesOf(r);
    }
    // Marks a field of a dense row as holding a value.
    static void markStored(std::byte *row, int f) {
        const auto fi = static_cast<std::size_t>(f);
        row[fi / 8] |= static_cast<std::byte>(1u << (fi % 8));
    }

    // Marks a field of a dense row as empty.
    static void markEmpty(std::byte *row, int f) {
        const auto fi = static_cast<std::size_t>(f);
        row[fi / 8] &= ~static_cast<std::byte>(1u << (fi % 8));
    }
    // Whether a field of a dense row holds a value.
    static bool isStored(const std::byte *row, int f) {
        const auto fi = static_cast<std::size_t>(f);
        return (std::to_integer<unsigned>(row[fi / 8]) & (1u << (fi % 8))) != 0;
    }
    // The slot of a field of a dense row, or null when the field is empty.
    const std::byte *stored(std::size_t r, int f) const {
        const std::byte *p = row(r);
        return isStored(p, f) ? p + slot(f).offset : nullptr;
    }
    // The stored bytes of a field, or nothing when it is empty.
    std::optional<std::string_view> raw(std::size_t r, int f) const;
    void clearRaw(std::size_t r, int f);
    void setRaw(std::size_t r, int f, std::string_view bytes);
    // A value of fixed width (a number or a boolean).
    template <typename T> void setFixed(std::size_t r, int f, T value) {
        // A narrow slot takes the value if it fits it, and widens otherwise.
        if (!m_dense || m_slots[static_cast<std::size_t>(f)].storage == Storage::Int8) {
            setRaw(r, f, {reinterpret_cast<const char *>(&value), sizeof(T)});
            return;
        }
        std::byte *p = writableRow(r);
        markStored(p, f);
        std::memcpy(p + m_slots[static_cast<std::size_t>(f)].offset, &value, sizeof(T));
    }

    // A row as it was, to put back: its bytes in the layout of then, and the values it keeps out
    // of line.
    struct Saved {
        std::uint32_t layoutVersion = 0;
        std::vector<Slot> layoutSlots;
        std::vector<std::byte> bytes;
        std::vector<std::pair<int, std::string>> texts; // side values of a dense row
        std::vector<std::pair<int, std::string>> cells; // a sparse row
    };
    void save(std::size_t r, Saved &saved) const;
    void restore(std::size_t r, const Saved &saved);

    // A new last row, all fields empty; its bytes for a dense store, else null. Inline where the
    // row's page is already there, which is every time but once a page.
    std::byte *appendRow() {
        if (!m_dense || m_memory.use_count() > 1 || m_count == m_pages.size() * m_rowsPerPage)
            return appendRowSlowly();
        return bytesOf(m_count++);
    }
    // Room for rows rows in all, mapped at once so that appending them maps nothing more; none
    // when the system has not the address space.
    void reserve(std::size_t rows);
    // Drops the last row, with the side values stored from sideMark on.
    void dropLastRow(std::size_t sideMark);
    std::size_t sideCount() const { return m_memory->side.size(); }

    std::size_t memoryUsage() const;

    // Whether other is a copy of this store that neither has written since: a write would have
    // given the writer memory of its own.
    bool sharesRows(const RowStore &other) const { return m_memory == other.m_memory; }

private:
    using Cells = std::vector<std::pair<int, std::string>>;

    std::string m_owner;
    std::vector<Slot> m_slots;
    std::vector<Slot> m_full; // each field's slot once widened
    std::vector<int> m_sideFields;
    std::uint32_t m_layoutVersion = 0;
    bool m_dense = true;
    std::size_t m_rowSize = 0;
    unsigned m_pageShift = 0; // a page holds 2^pageShift rows
    std::size_t m_rowsPerPage = 1;

    // Memory mapped for pages, which the system hands out zeroed: a row starts empty without a
    // clearing of its own.
    struct Unmap {
        std::size_t bytes;
        void operator()(std::byte *p) const;
    };
    using Region = std::unique_ptr<std::byte[], Unmap>;
    // What the rows are stored in, shared by the copies of a store.
    struct Memory {
        std::vector<Region> regions;
        std::vector<std::string> side;
        std::vector<Cells> sparse;
        // The texts of each field kept as codes, in code order; never more than codeLimit, so
        // that their bytes never move.
        std::vector<std::vector<std::string>> codes;
    };
    // Offsets, row size and page size for the slots as they are.
    void place();
    // The value of a field of a row in the bytes of a layout.
    std::optional<std::string_view> valueOf(const std::byte *row, int f, const Slot &s) const;
    void restoreLaidOut(std::size_t r, const Saved &saved);
    std::byte *bytesOf(std::size_t r) const {
        return m_pages[r >> m_pageShift] + (r & (m_rowsPerPage - 1)) * m_rowSize;
    }
    std::byte *newPage();
    std::byte *appendRowSlowly();
    bool mapRegion(std::size_t pages); // false when the system has no room for it
    // Before a write: the memory becomes this store's own.
    void ownMemory() {
        if (m_memory.use_count() > 1)
            copyMemory();
    }
    void copyMemory();

    std::shared_ptr<Memory> m_memory = std::make_shared<Memory>();
    std::vector<std::byte *> m_pages;
    std::size_t m_mappedPages = 0;     // pages the regions hold, used or not
    std::byte *m_regionFree = nullptr; // the first unused page of the last region
    std::size_t m_regionLeft = 0;      // and how many pages follow it there
    std::size_t m_sideBytes = 0;
    std::size_t m_sparseBytes = 0;
    std::size_t m_count = 0;
};
