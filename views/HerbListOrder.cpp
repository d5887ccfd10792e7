#include "HerbListOrder.h"

#include "views/CatalogueText.h"
#include "views/search/NameFold.h"

#include "common/AsciiCase.h"
#include "data/MemTable.h"

#include <QString>

#include <algorithm>
#include <array>
#include <compare>
#include <string>
#include <string_view>

namespace {

// A record's key with the record, so that equal keys fall back to the file order.
template <typename Key> struct Entry {
    Key key;
    std::uint32_t record;
};

template <typename Key, typename Compare>
std::vector<std::uint32_t> sortEntries(std::vector<Entry<Key>> &entries, bool descending,
                                       Compare compare) {
    std::sort(entries.begin(), entries.end(), [&](const Entry<Key> &a, const Entry<Key> &b) {
        const std::weak_ordering order = descending ? compare(b.key, a.key) : compare(a.key, b.key);
        return order != 0 ? order < 0 : a.record < b.record;
    });
    std::vector<std::uint32_t> records(entries.size());
    std::transform(entries.begin(), entries.end(), records.begin(),
                   [](const Entry<Key> &e) { return e.record; });
    return records;
}

// The text with its case folded: ASCII letters directly, anything else through its shown text.
void appendFolded(std::string &out, std::string_view text, std::size_t limit) {
    if (isAscii(text)) {
        for (const char c : text)
            out += asciiLower(c);
        return;
    }
    out += catalogueText(text, limit).toCaseFolded().toStdString();
}

// Texts compare by their first 32 folded bytes, held in the entry so that most comparisons stay in
// the cache, and, where those agree, by the rest.
constexpr std::size_t headBytes = 32;
struct TextKey {
    std::array<std::uint64_t, headBytes / 8> head;
    std::uint32_t restBegin;
    std::uint32_t restEnd;
};

std::vector<std::uint32_t> sortByText(MemTable &table, const Field &field, bool descending) {
    const std::size_t count = table.recordCount();
    const std::size_t limit = textCapacity(field.def());
    std::string folded;
    std::string rests; // the bytes after the head, of the texts longer than it
    std::vector<Entry<TextKey>> entries(count);
    for (std::size_t r = 0; r < count; ++r) {
        folded.clear();
        appendFolded(folded, field.asString(r), limit);
        TextKey &key = entries[r].key;
        for (std::size_t word = 0; word < key.head.size(); ++word) {
            std::uint64_t bytes = 0;
            for (std::size_t i = word * 8; i < word * 8 + 8; ++i)
                bytes =
                    bytes << 8 | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u);
            key.head[word] = bytes;
        }
        key.restBegin = static_cast<std::uint32_t>(rests.size());
        if (folded.size() > headBytes)
            rests.append(folded, headBytes);
        key.restEnd = static_cast<std::uint32_t>(rests.size());
        entries[r].record = static_cast<std::uint32_t>(r);
    }
    const auto rest = [&](const TextKey &key) {
        return std::string_view(rests).substr(key.restBegin, key.restEnd - key.restBegin);
    };
    return sortEntries(entries, descending, [&](const TextKey &a, const TextKey &b) {
        const std::weak_ordering head = a.head <=> b.head;
        return head != 0 ? head : rest(a) <=> rest(b);
    });
}

// Numbers compare as numbers; an empty value is below all of them.
struct NumberKey {
    bool present;
    double value;
};

std::vector<std::uint32_t> sortByNumber(MemTable &table, const Field &field, bool descending) {
    const std::size_t count = table.recordCount();
    std::vector<Entry<NumberKey>> entries(count);
    for (std::size_t r = 0; r < count; ++r) {
        const bool present = !field.isNull(r);
        entries[r] = {{present, present ? field.asFloat(r) : 0.0}, static_cast<std::uint32_t>(r)};
    }
    // the reader stores no NaN, so the values are totally ordered
    return sortEntries(entries, descending, [](const NumberKey &a, const NumberKey &b) {
        return a.present != b.present ? a.present <=> b.present : std::weak_order(a.value, b.value);
    });
}

} // namespace

std::vector<std::uint32_t> sortedRecords(MemTable &table, int field, bool descending) {
    const Field column = table.field(field);
    const FieldFamily family = fieldFamily(column.def().type);
    if (family == FieldFamily::Text || family == FieldFamily::Binary)
        return sortByText(table, column, descending);
    return sortByNumber(table, column, descending);
}
