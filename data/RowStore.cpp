#include "data/RowStore.h"

#include "common/Failure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t pageBytes = 16 * 1024;
constexpr std::size_t hugePageBytes = 2 * 1024 * 1024;
// Regions grow with the store: each new one holds as many pages as all before it, from these.
constexpr std::size_t firstRegionPages = 4;
constexpr std::size_t inlineTextLimit = 255;
constexpr std::size_t denseRowLimit = 256;
// The most texts a field keeps as codes; a search of them is a short scan.
constexpr std::size_t codeLimit = 32;

// The 32-bit values of the bytes of a one-byte integer slot, which reads give as 4 bytes.
constexpr auto widenedInt8 = [] {
    std::array<std::int32_t, 256> values{};
    for (int b = 0; b < 256; ++b)
        values[std::size_t(b)] = b < 128 ? b : b - 256;
    return values;
}();

// A copy of the fields' code lists, each with room for codeLimit texts from the start, so that
// adding one never moves the texts that reads point into.
std::vector<std::vector<std::string>>
copiedCodes(const std::vector<std::vector<std::string>> &codes) {
    std::vector<std::vector<std::string>> copy = codes;
    for (std::vector<std::string> &texts : copy)
        if (!texts.empty())
            texts.reserve(codeLimit);
    return copy;
}

bool isDoubleFamily(FieldFamily f) {
    return f == FieldFamily::Float || f == FieldFamily::Date || f == FieldFamily::Time ||
           f == FieldFamily::DateTime;
}

// Heap bytes of a stored value beyond the string object itself.
std::size_t heapBytes(const std::string &s) {
    return s.capacity() > 15 ? s.capacity() + 1 : 0;
}

template <typename Cells> auto cellOf(Cells &cells, int f) {
    return std::lower_bound(cells.begin(), cells.end(), f,
                            [](const auto &c, int v) { return c.first < v; });
}

std::uint32_t sideIndex(const std::byte *slot) {
    std::uint32_t index = 0;
    std::memcpy(&index, slot, 4);
    return index;
}

} // namespace

void RowStore::layout(const std::vector<FieldDef> &defs, const std::string &owner) {
    clear();
    m_owner = owner;
    m_full.assign(defs.size(), Slot{});
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const FieldFamily family = fieldFamily(defs[i].type);
        Slot &s = m_full[i];
        if (isDoubleFamily(family))
            s = {Storage::Double, 0, 8};
        else if (family == FieldFamily::Int32)
            s = {Storage::Int32, 0, 4};
        else if (family == FieldFamily::Int64)
            s = {Storage::Int64, 0, 8};
        else if (family == FieldFamily::Bool)
            s = {Storage::Bool, 0, 1};
        else if (family == FieldFamily::Text && textCapacity(defs[i]) <= inlineTextLimit)
            s = {Storage::Text, 0, static_cast<std::uint32_t>(textCapacity(defs[i]))};
        else
            s = {Storage::Side, 0, 4};
        s.fullInt32 = defs[i].type == FieldType::Integer || defs[i].type == FieldType::AutoInc;
    }
    // Whether rows are dense goes by their full slots, so that widening never changes it.
    m_slots = m_full;
    place();
    m_dense = m_rowSize <= denseRowLimit;
    if (m_dense) {
        for (std::size_t i = 0; i < defs.size(); ++i) {
            Slot &s = m_slots[i];
            if (defs[i].fullSlot)
                continue;
            if (s.storage == Storage::Int32 && s.fullInt32)
                s = {Storage::Int8, 0, 1, true};
            else if (s.storage == Storage::Text) // an inline text, never one in the side store
                s = {Storage::Code, 0, 1};
        }
        place();
    }
    m_memory->codes.resize(defs.size());
    ++m_layoutVersion;
}

void RowStore::place() {
    m_sideFields.clear();
    std::size_t offset = (m_slots.size() + 7) / 8;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot &s = m_slots[i];
        if (s.storage == Storage::Side)
            m_sideFields.push_back(static_cast<int>(i));
        s.offset = static_cast<std::uint32_t>(std::min<std::size_t>(offset, UINT32_MAX));
        offset += s.width;
    }
    m_rowSize = std::max<std::size_t>(offset, 1);
    m_pageShift = 0;
    while ((std::size_t{2} << m_pageShift) * m_rowSize <= pageBytes)
        ++m_pageShift;
    m_rowsPerPage = std::size_t{1} << m_pageShift;
}

void RowStore::Unmap::operator()(std::byte *p) const {
    ::munmap(p, bytes);
}

bool RowStore::mapRegion(std::size_t pages) {
    std::size_t bytes = pages * m_rowsPerPage * m_rowSize;
    // A region of 2 MiB or more takes whole 2 MiB at a 2 MiB boundary, so that every part of it
    // can be a huge page: the system places a mapping anywhere, and the parts of a huge page's
    // span outside it would take 4 KiB pages, one fault each.
    const bool huge = bytes >= hugePageBytes;
    if (huge)
        bytes = (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    const std::size_t span = huge ? bytes + hugePageBytes : bytes;
    // Only address space until a row is written: the system finds memory for a page of it when
    // it is first touched.
    void *mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    auto *p = static_cast<std::byte *>(mapped);
    if (huge) {
        // The span without what lies before the first boundary in it and after the region.
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::size_t head = (hugePageBytes - start % hugePageBytes) % hugePageBytes;
        if (head > 0)
            ::munmap(mapped, head);
        p += head;
        ::munmap(p + bytes, hugePageBytes - head);
    }
    // Backed by 2 MiB pages where the system allows: one page fault for each instead of 512.
    // Measured in fresh processes, first loads of 100,000 to 4,000,000 records are faster so.
    ::madvise(p, bytes, MADV_HUGEPAGE);
    m_memory->regions.emplace_back(p, Unmap{bytes});
    m_mappedPages += pages;
    m_regionFree = p;
    m_regionLeft = pages;
    return true;
}

std::byte *RowStore::newPage() {
    if (m_regionLeft == 0 && !mapRegion(std::max(firstRegionPages, m_mappedPages)))
        throw std::bad_alloc();
    std::byte *page = m_regionFree;
    m_regionFree += m_rowsPerPage * m_rowSize;
    --m_regionLeft;
    return page;
}

void RowStore::reserve(std::size_t rows) {
    if (!m_dense)
        return;
    ownMemory();
    const std::size_t room = m_pages.size() * m_rowsPerPage + m_regionLeft * m_rowsPerPage;
    if (rows <= room)
        return;
    const std::size_t pages = (rows - room + m_rowsPerPage - 1) / m_rowsPerPage;
    // The rest of the last region is left unused; it was never touched. Without the address
    // space for the whole, the rows take regions as they grow.
    if (mapRegion(pages))
        m_pages.reserve(m_pages.size() + pages);
}

void RowStore::widen(std::initializer_list<int> fields) {
    const std::vector<Slot> old = m_slots;
    for (int f : fields) {
        const auto fi = static_cast<std::size_t>(f);
        const Storage full = m_full[fi].storage;
        if (m_slots[fi].storage != full)
            m_slots[fi] = m_full[fi];
    }
    if (m_slots == old)
        return;
    const std::size_t oldRowSize = m_rowSize;
    const std::size_t oldPageBytes = m_rowsPerPage * m_rowSize;
    const std::size_t oldPerPage = m_rowsPerPage;
    const std::size_t room = (m_pages.size() + m_regionLeft) * m_rowsPerPage;
    place();

    // The rows go into new memory; old pages no copy shares are given back as they are done.
    std::shared_ptr<Memory> from = std::move(m_memory);
    std::vector<std::byte *> pages = std::move(m_pages);
    const std::size_t mappedPages = m_mappedPages, regionLeft = m_regionLeft;
    std::byte *const regionFree = m_regionFree;
    m_memory = std::make_shared<Memory>();
    m_pages.clear();
    m_mappedPages = m_regionLeft = 0;
    m_regionFree = nullptr;
    const std::size_t newPages = (std::max(room, m_count) + m_rowsPerPage - 1) / m_rowsPerPage;
    if (newPages > 0 && !mapRegion(newPages)) {
        // Without memory for the new layout the rows stay as they were.
        m_memory = std::move(from);
        m_pages = std::move(pages);
        m_mappedPages = mappedPages;
        m_regionLeft = regionLeft;
        m_regionFree = regionFree;
        m_slots = old;
        place();
        throw std::bad_alloc();
    }
    m_pages.reserve(newPages);
    ++m_layoutVersion;
    const bool shared = from.use_count() > 1;
    m_memory->side = shared ? from->side : std::move(from->side);
    m_memory->sparse = shared ? from->sparse : std::move(from->sparse);
    m_memory->codes = copiedCodes(from->codes);

    const std::size_t bitmap = (m_slots.size() + 7) / 8;
    const std::size_t systemPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto alignDown = [&](std::uintptr_t a) { return a / systemPage * systemPage; };
    std::uintptr_t givenBack = 0; // old memory up to here is given back
    for (std::size_t r = 0; r < m_count; ++r) {
        if (r % m_rowsPerPage == 0)
            m_pages.push_back(newPage());
        const std::byte *source = pages[r / oldPerPage] + (r % oldPerPage) * oldRowSize;
        std::byte *target = bytesOf(r);
        std::memcpy(target, source, bitmap);
        for (std::size_t f = 0; f < m_slots.size(); ++f) {
            const Slot &was = old[f], &now = m_slots[f];
            if (!isStored(source, int(f)))
                continue;
            if (was.storage == now.storage) {
                std::memcpy(target + now.offset, source + was.offset, now.width);
            } else if (was.storage == Storage::Int8) {
                const std::int32_t value =
                    widenedInt8[std::to_integer<std::uint8_t>(source[was.offset])];
                std::memcpy(target + now.offset, &value, 4);
            } else {
                const std::string &text =
                    m_memory->codes[f][std::to_integer<std::uint8_t>(source[was.offset])];
                if (now.storage == Storage::Text) {
                    std::memcpy(target + now.offset, text.data(),
                                std::min<std::size_t>(text.size(), now.width));
                } else {
                    const auto index = static_cast<std::uint32_t>(m_memory->side.size());
                    m_memory->side.push_back(text);
                    m_sideBytes += heapBytes(text);
                    std::memcpy(target + now.offset, &index, 4);
                }
            }
        }
        // The end of an old page: the system pages before it that no row needs any more.
        const bool pageDone = (r + 1) % oldPerPage == 0 || r + 1 == m_count;
        if (pageDone && !shared) {
            const std::byte *page = pages[r / oldPerPage];
            const auto start = reinterpret_cast<std::uintptr_t>(page);
            const std::uintptr_t end = alignDown(start + oldPageBytes);
            // Pages of a region follow each other; a page starting elsewhere starts a region.
            if (givenBack < alignDown(start) || givenBack > start + oldPageBytes)
                givenBack = (start + systemPage - 1) / systemPage * systemPage;
            if (end > givenBack) {
                ::madvise(reinterpret_cast<void *>(givenBack), end - givenBack, MADV_DONTNEED);
                givenBack = end;
            }
        }
    }
}

void RowStore::clear() {
    // A copy that shares the memory keeps it; otherwise it is released here.
    m_memory = std::make_shared<Memory>();
    m_memory->codes.resize(m_slots.size());
    m_pages.clear();
    m_pages.shrink_to_fit();
    m_mappedPages = m_regionLeft = 0;
    m_regionFree = nullptr;
    m_sideBytes = m_sparseBytes = m_count = 0;
}

void RowStore::copyMemory() {
    const std::shared_ptr<const Memory> shared = std::move(m_memory);
    const std::vector<std::byte *> pages = std::move(m_pages);
    m_memory = std::make_shared<Memory>();
    m_memory->side = shared->side;
    m_memory->sparse = shared->sparse;
    m_memory->codes = copiedCodes(shared->codes);
    m_pages.reserve(pages.size()); // empty, moved from
    m_mappedPages = m_regionLeft = 0;
    m_regionFree = nullptr;
    if (!pages.empty() && !mapRegion(pages.size()))
        throw std::bad_alloc();
    for (const std::byte *page : pages) {
        std::byte *copy = newPage();
        std::memcpy(copy, page, m_rowsPerPage * m_rowSize);
        m_pages.push_back(copy);
    }
    // The texts' counts stay: a copied text holds no more room than the one it copies.
}

std::optional<std::string_view> RowStore::raw(std::size_t r, int f) const {
    if (!m_dense) {
        const Cells &cells = m_memory->sparse[r];
        const auto it = cellOf(cells, f);
        if (it == cells.end() || it->first != f)
            return std::nullopt;
        return std::string_view(it->second);
    }
    return valueOf(row(r), f, slot(f));
}

std::optional<std::string_view> RowStore::valueOf(const std::byte *row, int f,
                                                  const Slot &s) const {
    if (!isStored(row, f))
        return std::nullopt;
    const char *data = reinterpret_cast<const char *>(row + s.offset);
    switch (s.storage) {
    case Storage::Text:
        return std::string_view(data, ::strnlen(data, s.width));
    case Storage::Side:
        return std::string_view(m_memory->side[sideIndex(row + s.offset)]);
    case Storage::Int8:
        // As the 4 bytes of the 32-bit value, which every reader of the field expects.
        return std::string_view(reinterpret_cast<const char *>(&widenedInt8[std::uint8_t(*data)]),
                                4);
    case Storage::Code:
        return std::string_view(m_memory->codes[std::size_t(f)][std::uint8_t(*data)]);
    default:
        return std::string_view(data, s.width);
    }
}

std::optional<std::uint8_t> RowStore::codeOf(int f, std::string_view text) {
    std::vector<std::string> &texts = m_memory->codes[std::size_t(f)];
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text)
            return static_cast<std::uint8_t>(i);
    if (texts.size() == codeLimit)
        return std::nullopt;
    texts.reserve(codeLimit);
    texts.emplace_back(text);
    return static_cast<std::uint8_t>(texts.size() - 1);
}

void RowStore::clearRaw(std::size_t r, int f) {
    ownMemory();
    if (!m_dense) {
        Cells &cells = m_memory->sparse[r];
        const auto it = cellOf(cells, f);
        if (it != cells.end() && it->first == f) {
            m_sparseBytes -= heapBytes(it->second);
            cells.erase(it);
        }
        return;
    }
    std::byte *p = writableRow(r);
    const Slot &s = slot(f);
    if (s.storage == Storage::Side && isStored(p, f)) {
        std::string &value = m_memory->side[sideIndex(p + s.offset)];
        m_sideBytes -= heapBytes(value);
        std::string().swap(value);
    }
    markEmpty(p, f);
}

void RowStore::setRaw(std::size_t r, int f, std::string_view bytes) {
    ownMemory();
    if (!m_dense) {
        Cells &cells = m_memory->sparse[r];
        auto it = cellOf(cells, f);
        if (it != cells.end() && it->first == f) {
            m_sparseBytes -= heapBytes(it->second);
            it->second.assign(bytes);
        } else {
            it = cells.emplace(it, f, std::string(bytes));
        }
        m_sparseBytes += heapBytes(it->second);
        return;
    }
    const Slot &s = slot(f);
    if (s.storage == Storage::Int8 || s.storage == Storage::Code) {
        std::int32_t value = 0;
        std::optional<std::uint8_t> narrow;
        if (s.storage == Storage::Code) {
            narrow = codeOf(f, bytes);
        } else {
            std::memcpy(&value, bytes.data(), std::min<std::size_t>(bytes.size(), 4));
            if (value >= INT8_MIN && value <= INT8_MAX)
                narrow = static_cast<std::uint8_t>(value);
        }
        if (!narrow) {
            widen({f});
            setRaw(r, f, bytes);
            return;
        }
        std::byte *p = writableRow(r);
        markStored(p, f);
        p[s.offset] = std::byte{*narrow};
        return;
    }
    std::byte *p = writableRow(r);
    const bool had = isStored(p, f);
    char *data = reinterpret_cast<char *>(p + s.offset);
    markStored(p, f);
    switch (s.storage) {
    case Storage::Text:
        std::memcpy(data, bytes.data(), std::min<std::size_t>(bytes.size(), s.width));
        if (bytes.size() < s.width)
            std::memset(data + bytes.size(), 0, s.width - bytes.size());
        break;
    case Storage::Side:
        if (had) {
            std::string &value = m_memory->side[sideIndex(p + s.offset)];
            m_sideBytes -= heapBytes(value);
            value.assign(bytes);
            m_sideBytes += heapBytes(value);
        } else {
            if (m_memory->side.size() >= UINT32_MAX)
                throw Failure(m_owner + ": Out of memory");
            const auto index = static_cast<std::uint32_t>(m_memory->side.size());
            m_memory->side.emplace_back(bytes);
            m_sideBytes += heapBytes(m_memory->side.back());
            std::memcpy(data, &index, 4);
        }
        break;
    default:
        std::memcpy(data, bytes.data(), std::min<std::size_t>(bytes.size(), s.width));
        break;
    }
}

void RowStore::save(std::size_t r, Saved &saved) const {
    saved.texts.clear();
    if (!m_dense) {
        saved.cells = m_memory->sparse[r];
        return;
    }
    saved.layoutVersion = m_layoutVersion;
    saved.layoutSlots = m_slots;
    const std::byte *p = row(r);
    saved.bytes.resize(m_rowSize);
    std::memcpy(saved.bytes.data(), p, m_rowSize);
    for (int f : m_sideFields)
        if (const auto value = raw(r, f))
            saved.texts.emplace_back(f, *value);
}

void RowStore::restore(std::size_t r, const Saved &saved) {
    ownMemory();
    if (!m_dense) {
        Cells &cells = m_memory->sparse[r];
        for (const auto &cell : cells)
            m_sparseBytes -= heapBytes(cell.second);
        cells = saved.cells;
        for (const auto &cell : cells)
            m_sparseBytes += heapBytes(cell.second);
        return;
    }
    if (saved.layoutVersion != m_layoutVersion) {
        restoreLaidOut(r, saved);
        return;
    }
    // Every side value of the row is emptied first; the saved ones go back where the saved row
    // points.
    for (int f : m_sideFields)
        clearRaw(r, f);
    std::byte *p = writableRow(r);
    std::memcpy(p, saved.bytes.data(), m_rowSize);
    for (const auto &[f, text] : saved.texts) {
        std::string &value = m_memory->side[sideIndex(p + slot(f).offset)];
        value = text;
        m_sideBytes += heapBytes(value);
    }
}

// The row was saved in a layout since widened: each value is put back through the slots of now.
void RowStore::restoreLaidOut(std::size_t r, const Saved &saved) {
    for (int f = 0; f < static_cast<int>(m_slots.size()); ++f) {
        const Slot &was = saved.layoutSlots[std::size_t(f)];
        std::optional<std::string_view> value;
        if (was.storage == Storage::Side) {
            for (const auto &[field, text] : saved.texts)
                if (field == f)
                    value = text;
        } else {
            value = valueOf(saved.bytes.data(), f, was);
        }
        if (value)
            setRaw(r, f, std::string(*value)); // a code's text may move when the field widens
        else
            clearRaw(r, f);
    }
}

std::byte *RowStore::appendRowSlowly() {
    ownMemory();
    if (!m_dense) {
        m_memory->sparse.emplace_back();
        ++m_count;
        return nullptr;
    }
    if (m_count == m_pages.size() * m_rowsPerPage)
        m_pages.push_back(newPage());
    return bytesOf(m_count++);
}

void RowStore::dropLastRow(std::size_t sideMark) {
    ownMemory();
    if (!m_dense) {
        for (const auto &cell : m_memory->sparse.back())
            m_sparseBytes -= heapBytes(cell.second);
        m_memory->sparse.pop_back();
    } else {
        std::memset(writableRow(m_count - 1), 0, m_rowSize);
    }
    --m_count;
    for (std::size_t i = sideMark; i < m_memory->side.size(); ++i)
        m_sideBytes -= heapBytes(m_memory->side[i]);
    m_memory->side.resize(sideMark);
}

std::size_t RowStore::memoryUsage() const {
    const Memory &m = *m_memory;
    // The pages in use: the rest of the regions is address space the rows have not touched.
    return m_pages.size() * m_rowsPerPage * m_rowSize + m_pages.capacity() * sizeof(m_pages[0]) +
           m.regions.capacity() * sizeof(m.regions[0]) + m.side.capacity() * sizeof(std::string) +
           m_sideBytes + m.sparse.capacity() * sizeof(Cells) + m_sparseBytes;
}
