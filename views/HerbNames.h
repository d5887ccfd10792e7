#pragma once

// HerbNames: the catalogue's ingredient names in table order, as the file's bytes. They are read
// in place from a snapshot of the table's rows (MemTable::snapshot), or, where a walk of the
// table converts them, packed in a buffer of their own that only grows, so that the models that
// show its first names (HerbNameModel) can share one while another appends. It searches them
// ignoring case and accents.

#include "data/RowStore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Texts packed end to end, with the end of each.
class PackedTexts {
public:
    std::size_t size() const { return m_ends.size(); }
    std::string_view at(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_text).substr(begin, m_ends[i] - begin);
    }
    // Throws a Failure when the buffer would pass its 4 GiB limit.
    void append(std::string_view text);
    void reserve(std::size_t count) { m_ends.reserve(count); }
    std::size_t memoryUsage() const;

private:
    std::string m_text;
    std::vector<std::uint32_t> m_ends;
};

class HerbNames {
public:
    // Packed names, none yet.
    HerbNames() = default;
    // The texts of one field of every row, read in place.
    HerbNames(std::shared_ptr<const RowStore> rows, int field);

    std::size_t size() const;
    std::string_view name(std::size_t i) const {
        if (m_inlineWidth > 0) {
            // What raw() gives, read straight from the slot: a search reads every name.
            const char *text = reinterpret_cast<const char *>(m_rows->stored(i, m_field));
            return text ? std::string_view(text, ::strnlen(text, m_inlineWidth))
                        : std::string_view();
        }
        return storedName(i);
    }
    // Whether the names are read in place, from that field of those rows.
    bool inPlace() const { return m_rows != nullptr; }
    bool reads(const RowStore &rows, int field) const {
        return m_rows.get() == &rows && m_field == field;
    }
    // Packed names only.
    void append(std::string_view name);
    // Room for count names in all, so that appending them moves no ends.
    void reserve(std::size_t count) { m_names.reserve(count); }

    // The names that hold the folded needle (NameFold.h), in order: of the first count names, or
    // of those in among (increasing indexes) when it is given. cut is the byte limit of the names'
    // field.
    std::vector<int> matching(std::string_view needle, std::size_t cut, std::size_t count,
                              const std::vector<int> *among = nullptr) const;

    // Bytes held beside the snapshot's rows, which belong to the table's records.
    std::size_t memoryUsage() const;

private:
    std::string_view storedName(std::size_t i) const;

    std::shared_ptr<const RowStore> m_rows;
    int m_field = 0;
    // The byte width of the field's slot where each row holds its text inline, else 0.
    std::size_t m_inlineWidth = 0;
    PackedTexts m_names;
    // Built on a search, for the names that are there by then: which of the first m_scanned names
    // are not ASCII, and the folded forms of the first m_keys.size() of them. An ASCII name is
    // searched as it is.
    mutable std::size_t m_scanned = 0;
    mutable std::vector<int> m_folded;
    mutable PackedTexts m_keys;
};
