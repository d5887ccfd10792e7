#include "data/RowStore.h"

#include "common/Failure.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t pageBytes = 16 * 1024;
// Regions grow with the store: each new one holds as many pages as all before it, from these.
constexpr std::size_t firstRegionPages = 4;
constexpr std::size_t inlineTextLimit = 255;
constexpr std::size_t denseRowLimit = 256;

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
    m_owner = owner;
    m_slots.assign(defs.size(), Slot{});
    m_sideFields.clear();
    std::size_t offset = (defs.size() + 7) / 8;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const FieldFamily family = fieldFamily(defs[i].type);
        Slot &s = m_slots[i];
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
        if (s.storage == Storage::Side)
            m_sideFields.push_back(static_cast<int>(i));
        s.offset = static_cast<std::uint32_t>(std::min<std::size_t>(offset, UINT32_MAX));
        s.fullInt32 = defs[i].type == FieldType::Integer || defs[i].type == FieldType::AutoInc;
        offset += s.width;
    }
    m_rowSize = std::max<std::size_t>(offset, 1);
    m_dense = m_rowSize <= denseRowLimit;
    m_pageShift = 0;
    while ((std::size_t{2} << m_pageShift) * m_rowSize <= pageBytes)
        ++m_pageShift;
    m_rowsPerPage = std::size_t{1} << m_pageShift;
}

void RowStore::Unmap::operator()(std::byte *p) const {
    ::munmap(p, bytes);
}

bool RowStore::mapRegion(std::size_t pages) {
    const std::size_t bytes = pages * m_rowsPerPage * m_rowSize;
    // Only address space until a row is written: the system finds memory for a 4 KiB page of it
    // when it is first touched.
    void *p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    // Backed by 2 MiB pages where the system allows: one page fault for each instead of 512,
    // measured faster for the first load of 100,000 and of 1,000,000 records.
    ::madvise(p, bytes, MADV_HUGEPAGE);
    m_memory->regions.emplace_back(static_cast<std::byte *>(p), Unmap{bytes});
    m_mappedPages += pages;
    m_regionFree = static_cast<std::byte *>(p);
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

void RowStore::clear() {
    // A copy that shares the memory keeps it; otherwise it is released here.
    m_memory = std::make_shared<Memory>();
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
    const std::byte *p = stored(r, f);
    if (!p)
        return std::nullopt;
    const Slot &s = slot(f);
    const char *data = reinterpret_cast<const char *>(p);
    switch (s.storage) {
    case Storage::Text:
        return std::string_view(data, ::strnlen(data, s.width));
    case Storage::Side:
        return std::string_view(m_memory->side[sideIndex(p)]);
    default:
        return std::string_view(data, s.width);
    }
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
    std::byte *p = writableRow(r);
    const bool had = isStored(p, f);
    const Slot &s = slot(f);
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

void RowStore::appendRow() {
    ownMemory();
    if (m_dense) {
        if (m_count == m_pages.size() * m_rowsPerPage)
            m_pages.push_back(newPage());
    } else {
        m_memory->sparse.emplace_back();
    }
    ++m_count;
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
