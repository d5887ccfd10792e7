/*
 * Gives indexed access to ingredient names held in a snapshot's rows or in a packed buffer, and
 * searches either by folded text. A search first brings two caches up to date, the indexes of the
 * non-ASCII names and their folded keys, then tests each candidate name against its key or, for
 * ASCII, against its own bytes. The caches grow inside const calls without a lock, so searches of
 * one store must not overlap.
 */
#include "HerbNames.h"

#include "views/search/NameFold.h"

#include "common/Failure.h"
#include "data/RowStore.h"

#include <limits>

void PackedTexts::append(std::string_view text) {
    // Ends are 32-bit and indexes are handed out as int, hence both limits. Testing before
    // anything is added leaves the earlier names intact when this throws. Appending "Sage" then
    // "Mint" stores ends 4 and 8, so at(1) is bytes 4 to 7.
    if (m_text.size() + text.size() > std::numeric_limits<std::uint32_t>::max() ||
        m_ends.size() >= std::size_t(std::numeric_limits<int>::max()))
        throw Failure("Too many ingredient names");
    m_text.append(text);
    m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
}

std::size_t PackedTexts::memoryUsage() const {
    return m_text.capacity() + m_ends.capacity() * sizeof(std::uint32_t);
}

HerbNames::HerbNames(std::shared_ptr<const RowStore> rows, int field)
    : m_rows(std::move(rows))
    , m_field(field) {
    // In other cases the width stays 0, which sends name() through storedName().
    if (m_rows->dense() && m_rows->slot(field).storage == Storage::Text)
        m_inlineWidth = m_rows->slot(field).width;
}

std::size_t HerbNames::size() const {
    return m_rows ? m_rows->count() : m_names.size();
}

std::string_view HerbNames::storedName(std::size_t i) const {
    if (m_rows)
        return m_rows->raw(i, m_field).value_or(std::string_view());
    return m_names.at(i);
}

void HerbNames::append(std::string_view name) {
    m_names.append(name);
}

std::vector<int> HerbNames::matching(std::string_view needle, std::size_t cut, std::size_t count,
                                     const std::vector<int> *among) const {
    // Resumes where the last search stopped and covers the whole store, even past count, so
    // m_folded stays in increasing order. A key keeps the cut it was first folded with.
    for (; m_scanned < size(); ++m_scanned)
        if (!isAscii(name(m_scanned)))
            m_folded.push_back(static_cast<int>(m_scanned));
    for (std::size_t k = m_keys.size(); k < m_folded.size(); ++k)
        m_keys.append(foldCatalogueName(name(std::size_t(m_folded[k])), cut));
    std::vector<int> found;
    std::size_t next = 0; // the first folded name not before the one tested
    // next only moves forward, so indexes must come in increasing order. With m_folded {3, 7},
    // testing 5 moves next to 1 and searches the name as ASCII; testing 7 then uses key 1.
    const auto test = [&](int i) {
        while (next < m_folded.size() && m_folded[next] < i)
            ++next;
        const bool hit = next < m_folded.size() && m_folded[next] == i
                             ? m_keys.at(next).find(needle) != std::string_view::npos
                             : containsAsciiFolded(name(std::size_t(i)), needle);
        if (hit)
            found.push_back(i);
    };
    if (among) {
        for (const int i : *among)
            test(i);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            test(static_cast<int>(i));
    }
    return found;
}

std::size_t HerbNames::memoryUsage() const {
    return m_names.memoryUsage() + m_folded.capacity() * sizeof(int) + m_keys.memoryUsage();
}
