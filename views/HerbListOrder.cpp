#include "HerbListOrder.h"

#include "views/CatalogueText.h"

#include "data/MemTable.h"

#include <QString>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// A record's key with the record, so that equal keys fall back to the file order.
template <typename Key> struct Entry {
    Key key;
    std::uint32_t record;
};

template <typename Key, typename Less>
std::vector<std::uint32_t> sortEntries(std::vector<Entry<Key>> &entries, bool descending,
                                       Less keyLess) {
    std::sort(entries.begin(), entries.end(), [&](const Entry<Key> &a, const Entry<Key> &b) {
        if (descending ? keyLess(b.key, a.key) : keyLess(a.key, b.key))
            return true;
        if (descending ? keyLess(a.key, b.key) : keyLess(b.key, a.key))
            return false;
        return a.record < b.record;
    });
    std::vector<std::uint32_t> records(entries.size());
    std::transform(entries.begin(), entries.end(), records.begin(),
                   [](const Entry<Key> &e) { return e.record; });
    return records;
}

// The text with its case folded: ASCII letters directly, anything else through its shown text.
void appendFolded(std::string &out, std::string_view text, std::size_t limit) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
        for (const char c : text)
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return;
    }
    out += catalogueText(text, limit).toCaseFolded().toStdString();
}

// Texts compare by their first eight folded bytes and, where those agree, by the rest.
struct TextKey {
    std::uint64_t prefix;
    std::string_view text;
};

std::vector<std::uint32_t> sortByText(MemTable &table, const Field &field, bool descending) {
    const std::size_t count = table.recordCount();
    const std::size_t limit = textLimit(field.def());
    std::string folded;
    folded.reserve(count * 24);
    std::vector<std::size_t> ends(count);
    for (std::size_t r = 0; r < count; ++r) {
        appendFolded(folded, field.asString(r), limit);
        ends[r] = folded.size();
    }
    std::vector<Entry<TextKey>> entries(count);
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t begin = r == 0 ? 0 : ends[r - 1];
        const std::string_view text(folded.data() + begin, ends[r] - begin);
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
        entries[r] = {{prefix, text}, static_cast<std::uint32_t>(r)};
    }
    return sortEntries(entries, descending, [](const TextKey &a, const TextKey &b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.text < b.text;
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
    return sortEntries(entries, descending, [](const NumberKey &a, const NumberKey &b) {
        return a.present != b.present ? b.present : a.value < b.value;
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
