#include "data/MemTable.h"

#include "common/Failure.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "data/TextValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

// Storage: a table with narrow records keeps each record as one fixed-size row in 64 KiB pages:
// a bitmap of the fields that hold a value, then each field's slot (inline text of the field's
// size, an 8-byte double, a 4- or 8-byte integer, one byte for a boolean, or the 4-byte index of a
// value in the side store for texts too long to inline and for blobs). Wide records (a table
// defined by a file) would make every record as large as all its fields together, so they are
// kept sparse instead: each record holds only the values it has, as (field, bytes) pairs.

namespace {

constexpr std::size_t pageBytes = 64 * 1024;
constexpr int inlineTextLimit = 255;
constexpr std::size_t denseRowLimit = 256;

enum class Storage : std::uint8_t { Text, Side, Double, Int32, Int64, Bool };

bool isDoubleFamily(FieldFamily f) {
    return f == FieldFamily::Float || f == FieldFamily::Date || f == FieldFamily::Time ||
           f == FieldFamily::DateTime;
}

// Texts of String and FixedChar fields stop at their size, a size below 1 giving the usual
// default of 20 characters; Bytes and VarBytes values stop at their size when it is set.
std::size_t textCapacity(const FieldDef &def) {
    if (def.type == FieldType::String || def.type == FieldType::FixedChar)
        return static_cast<std::size_t>(def.size > 0 ? def.size : 20);
    if ((def.type == FieldType::Bytes || def.type == FieldType::VarBytes) && def.size > 0)
        return static_cast<std::size_t>(def.size);
    return std::string_view::npos;
}

struct Range {
    std::int64_t min;
    std::int64_t max;
};

Range rangeOf(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
        return {-32768, 32767};
    case FieldType::Word:
        return {0, 65535};
    case FieldType::LargeInt:
        return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

template <typename T> T load(std::string_view bytes) {
    T value{};
    std::memcpy(&value, bytes.data(), std::min(sizeof(T), bytes.size()));
    return value;
}

template <typename T> std::string_view bytesOf(const T &value) {
    return {reinterpret_cast<const char *>(&value), sizeof(T)};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Heap bytes of a stored value beyond the string object itself.
std::size_t heapBytes(const std::string &s) {
    return s.capacity() > 15 ? s.capacity() + 1 : 0;
}

struct Slot {
    Storage storage = Storage::Text;
    std::uint32_t offset = 0;
    std::uint32_t width = 0;
    bool fullInt32 = false; // an integer field that takes the whole signed 32-bit range
};

} // namespace

FieldFamily fieldFamily(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::ADT:
    case FieldType::Array:
        return FieldFamily::Text;
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::ParadoxOle:
    case FieldType::DBaseOle:
    case FieldType::TypedBinary:
        return FieldFamily::Binary;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return FieldFamily::Float;
    case FieldType::Date:
        return FieldFamily::Date;
    case FieldType::Time:
        return FieldFamily::Time;
    case FieldType::DateTime:
    case FieldType::SQLTimeStamp:
        return FieldFamily::DateTime;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        return FieldFamily::Int32;
    case FieldType::LargeInt:
        return FieldFamily::Int64;
    case FieldType::Boolean:
        return FieldFamily::Bool;
    }
    return FieldFamily::Text;
}

struct MemTable::Impl {
    enum class State { Browse, Edit, Insert };

    std::string name;
    std::vector<FieldDef> defs;
    std::vector<IndexDef> indexes;

    // Layout, fixed while the table is open.
    std::vector<Slot> slots;
    bool dense = true;
    std::size_t nullBytes = 0;
    std::size_t rowSize = 0;
    unsigned pageShift = 0; // a page holds 2^pageShift rows
    std::size_t rowsPerPage = 1;

    std::vector<std::unique_ptr<std::byte[]>> pages;
    std::vector<std::string> side;
    std::size_t sideBytes = 0;
    using Cells = std::vector<std::pair<int, std::string>>;
    std::vector<Cells> sparse;
    std::size_t sparseBytes = 0;
    std::size_t count = 0;

    bool isOpen = false;
    State state = State::Browse;
    std::size_t cur = 0;
    bool atEof = true;
    std::size_t sideMark = 0;
    std::vector<std::optional<std::string>> backup; // the edited record as it was

    [[noreturn]] void fail(const std::string &what) const { throw Failure(name + ": " + what); }
    void checkOpen() const {
        if (!isOpen)
            fail("Cannot perform this operation on a closed dataset");
    }
    void checkField(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= defs.size())
            throw Failure("List index out of bounds (" + formatInteger(index) + ")");
    }

    void layout() {
        slots.assign(defs.size(), Slot{});
        nullBytes = (defs.size() + 7) / 8;
        std::size_t offset = nullBytes;
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const FieldFamily family = fieldFamily(defs[i].type);
            Slot &s = slots[i];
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
            s.offset = static_cast<std::uint32_t>(std::min<std::size_t>(offset, UINT32_MAX));
            s.fullInt32 = defs[i].type == FieldType::Integer || defs[i].type == FieldType::AutoInc;
            offset += s.width;
        }
        rowSize = std::max<std::size_t>(offset, 1);
        dense = rowSize <= denseRowLimit;
        pageShift = 0;
        while ((std::size_t{2} << pageShift) * rowSize <= pageBytes)
            ++pageShift;
        rowsPerPage = std::size_t{1} << pageShift;
    }

    void discardRecords() {
        pages.clear();
        pages.shrink_to_fit();
        side.clear();
        side.shrink_to_fit();
        sparse.clear();
        sparse.shrink_to_fit();
        sideBytes = sparseBytes = count = 0;
        cur = 0;
        atEof = true;
        state = State::Browse;
        backup.clear();
    }

    std::byte *row(std::size_t r) const {
        return pages[r >> pageShift].get() + (r & (rowsPerPage - 1)) * rowSize;
    }

    // The stored bytes of a field, or nothing when it is empty.
    std::optional<std::string_view> raw(std::size_t r, int f) const {
        if (!dense) {
            const Cells &cells = sparse[r];
            const auto it = std::lower_bound(cells.begin(), cells.end(), f,
                                             [](const auto &c, int v) { return c.first < v; });
            if (it == cells.end() || it->first != f)
                return std::nullopt;
            return std::string_view(it->second);
        }
        const std::byte *p = row(r);
        const auto fi = static_cast<std::size_t>(f);
        if ((std::to_integer<unsigned>(p[fi / 8]) & (1u << (fi % 8))) == 0)
            return std::nullopt;
        const Slot &s = slots[fi];
        const char *data = reinterpret_cast<const char *>(p + s.offset);
        switch (s.storage) {
        case Storage::Text:
            return std::string_view(data, ::strnlen(data, s.width));
        case Storage::Side:
            return std::string_view(side[load<std::uint32_t>({data, 4})]);
        default:
            return std::string_view(data, s.width);
        }
    }

    void clearRaw(std::size_t r, int f) {
        if (!dense) {
            Cells &cells = sparse[r];
            const auto it = std::lower_bound(cells.begin(), cells.end(), f,
                                             [](const auto &c, int v) { return c.first < v; });
            if (it != cells.end() && it->first == f) {
                sparseBytes -= heapBytes(it->second);
                cells.erase(it);
            }
            return;
        }
        std::byte *p = row(r);
        const auto fi = static_cast<std::size_t>(f);
        const auto bit = static_cast<std::byte>(1u << (fi % 8));
        const Slot &s = slots[fi];
        if (s.storage == Storage::Side && (p[fi / 8] & bit) != std::byte{0}) {
            std::string &value =
                side[load<std::uint32_t>({reinterpret_cast<const char *>(p + s.offset), 4})];
            sideBytes -= heapBytes(value);
            std::string().swap(value);
        }
        p[fi / 8] &= ~bit;
    }

    // A value of fixed width (a number or a boolean).
    template <typename T> void setFixed(std::size_t r, int f, T value) {
        if (!dense) {
            setRaw(r, f, bytesOf(value));
            return;
        }
        std::byte *p = row(r);
        const auto fi = static_cast<std::size_t>(f);
        p[fi / 8] |= static_cast<std::byte>(1u << (fi % 8));
        std::memcpy(p + slots[fi].offset, &value, sizeof(T));
    }

    void setRaw(std::size_t r, int f, std::string_view bytes) {
        if (!dense) {
            Cells &cells = sparse[r];
            auto it = std::lower_bound(cells.begin(), cells.end(), f,
                                       [](const auto &c, int v) { return c.first < v; });
            if (it != cells.end() && it->first == f) {
                sparseBytes -= heapBytes(it->second);
                it->second.assign(bytes);
            } else {
                it = cells.emplace(it, f, std::string(bytes));
            }
            sparseBytes += heapBytes(it->second);
            return;
        }
        std::byte *p = row(r);
        const auto fi = static_cast<std::size_t>(f);
        const auto bit = static_cast<std::byte>(1u << (fi % 8));
        const bool had = (p[fi / 8] & bit) != std::byte{0};
        const Slot &s = slots[fi];
        char *data = reinterpret_cast<char *>(p + s.offset);
        p[fi / 8] |= bit;
        switch (s.storage) {
        case Storage::Text:
            std::memcpy(data, bytes.data(), std::min<std::size_t>(bytes.size(), s.width));
            if (bytes.size() < s.width)
                std::memset(data + bytes.size(), 0, s.width - bytes.size());
            break;
        case Storage::Side:
            if (had) {
                std::string &value = side[load<std::uint32_t>({data, 4})];
                sideBytes -= heapBytes(value);
                value.assign(bytes);
                sideBytes += heapBytes(value);
            } else {
                if (side.size() >= UINT32_MAX)
                    throw Failure(name + ": Out of memory");
                const auto index = static_cast<std::uint32_t>(side.size());
                side.emplace_back(bytes);
                sideBytes += heapBytes(side.back());
                std::memcpy(data, &index, 4);
            }
            break;
        default:
            std::memcpy(data, bytes.data(), std::min<std::size_t>(bytes.size(), s.width));
            break;
        }
    }

    void appendRow() {
        if (dense) {
            if (count == pages.size() * rowsPerPage)
                pages.emplace_back(new std::byte[rowsPerPage * rowSize]);
            std::memset(row(count), 0, rowSize);
        } else {
            sparse.emplace_back();
        }
        ++count;
    }

    void dropLastRow() {
        if (!dense) {
            for (const auto &cell : sparse.back())
                sparseBytes -= heapBytes(cell.second);
            sparse.pop_back();
        }
        --count;
        for (std::size_t i = sideMark; i < side.size(); ++i)
            sideBytes -= heapBytes(side[i]);
        side.resize(sideMark);
    }

    void endEditing() {
        state = State::Browse;
        backup.clear();
    }

    bool hasCurrent() const { return isOpen && count > 0; }
    std::optional<std::string_view> currentRaw(int f) const {
        checkOpen();
        if (!hasCurrent())
            return std::nullopt;
        return raw(cur, f);
    }
    std::optional<std::string_view> rowRaw(std::size_t r, int f) const {
        checkOpen();
        if (r >= count)
            throw Failure("List index out of bounds (" +
                          formatInteger(static_cast<std::int64_t>(r)) + ")");
        return raw(r, f);
    }
    // The slot of a field that can take a write now, or null when a check must fail first.
    const Slot *writableSlot(int f) const {
        if (!isOpen || state == State::Browse || static_cast<std::size_t>(f) >= slots.size())
            return nullptr;
        return &slots[static_cast<std::size_t>(f)];
    }
    void checkWritable() const {
        checkOpen();
        if (state == State::Browse)
            fail("Dataset not in edit or insert mode");
    }
};

// Field -------------------------------------------------------------------------------------

namespace {

std::string readString(const FieldDef &def, std::optional<std::string_view> bytes) {
    if (!bytes)
        return {};
    switch (fieldFamily(def.type)) {
    case FieldFamily::Text:
    case FieldFamily::Binary:
        return std::string(*bytes);
    case FieldFamily::Float:
        return floatText(load<double>(*bytes));
    case FieldFamily::Date:
        return dateText(load<double>(*bytes));
    case FieldFamily::Time:
        return timeText(load<double>(*bytes));
    case FieldFamily::DateTime:
        return dateTimeText(load<double>(*bytes));
    case FieldFamily::Int32:
        return formatInteger(load<std::int32_t>(*bytes));
    case FieldFamily::Int64:
        return formatInteger(load<std::int64_t>(*bytes));
    case FieldFamily::Bool:
        return load<bool>(*bytes) ? "True" : "False";
    }
    return {};
}

std::int32_t clampToInt32(double value) {
    if (std::isnan(value))
        return 0;
    const double r = roundHalfEven(value);
    if (r <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

std::int32_t readInteger(const FieldDef &def, std::optional<std::string_view> bytes) {
    if (!bytes)
        return 0;
    switch (fieldFamily(def.type)) {
    case FieldFamily::Text:
    case FieldFamily::Binary: {
        std::int64_t v = 0;
        const bool ok = parseIntegerText(*bytes, v);
        if (!ok || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            throw invalidText(*bytes, "integer value");
        return static_cast<std::int32_t>(v);
    }
    case FieldFamily::Int32:
        return load<std::int32_t>(*bytes);
    case FieldFamily::Int64:
        return clampToInt32(static_cast<double>(load<std::int64_t>(*bytes)));
    case FieldFamily::Bool:
        return load<bool>(*bytes) ? 1 : 0;
    default:
        // One rounding, from the stored double straight to the integer.
        return clampToInt32(load<double>(*bytes));
    }
}

double readFloat(const FieldDef &def, std::optional<std::string_view> bytes) {
    if (!bytes)
        return 0.0;
    switch (fieldFamily(def.type)) {
    case FieldFamily::Text:
    case FieldFamily::Binary: {
        double v = 0;
        const bool ok = parseFloatText(*bytes, v);
        if (!ok)
            throw invalidText(*bytes, "floating point value");
        return v;
    }
    case FieldFamily::Int32:
        return load<std::int32_t>(*bytes);
    case FieldFamily::Int64:
        return static_cast<double>(load<std::int64_t>(*bytes));
    case FieldFamily::Bool:
        return load<bool>(*bytes) ? 1.0 : 0.0;
    default:
        return load<double>(*bytes);
    }
}

} // namespace

const FieldDef &Field::def() const {
    m_table->d->checkField(m_index);
    return m_table->d->defs[static_cast<std::size_t>(m_index)];
}

bool Field::isNull() const {
    def();
    return !m_table->d->currentRaw(m_index);
}

std::string Field::asString() const {
    const FieldDef &fd = def();
    return readString(fd, m_table->d->currentRaw(m_index));
}

std::int32_t Field::asInteger() const {
    const FieldDef &fd = def();
    return readInteger(fd, m_table->d->currentRaw(m_index));
}

double Field::asFloat() const {
    const FieldDef &fd = def();
    return readFloat(fd, m_table->d->currentRaw(m_index));
}

bool Field::isNull(std::size_t row) const {
    def();
    return !m_table->d->rowRaw(row, m_index);
}

std::string Field::asString(std::size_t row) const {
    const FieldDef &fd = def();
    return readString(fd, m_table->d->rowRaw(row, m_index));
}

std::int32_t Field::asInteger(std::size_t row) const {
    const FieldDef &fd = def();
    return readInteger(fd, m_table->d->rowRaw(row, m_index));
}

double Field::asFloat(std::size_t row) const {
    const FieldDef &fd = def();
    return readFloat(fd, m_table->d->rowRaw(row, m_index));
}

void Field::clear() {
    def();
    m_table->d->checkWritable();
    m_table->d->clearRaw(m_table->d->cur, m_index);
}

void Field::setString(std::string_view text) {
    const FieldDef &fd = def();
    m_table->d->checkWritable();
    const FieldFamily family = fieldFamily(fd.type);
    if (family == FieldFamily::Text || family == FieldFamily::Binary) {
        setBytes(text);
        return;
    }
    if (text.empty()) {
        clear();
        return;
    }
    const auto invalid = [&](const char *what) {
        return invalidText(text, what, fd.displayName());
    };
    switch (family) {
    case FieldFamily::Int32:
    case FieldFamily::Int64: {
        std::int64_t v = 0;
        const bool ok = parseIntegerText(text, v);
        if (!ok)
            throw invalid("integer value");
        setInteger(v);
        return;
    }
    case FieldFamily::Float: {
        double v = 0;
        const bool ok = parseFloatText(text, v);
        if (!ok)
            throw invalid("floating point value");
        setFloat(v);
        return;
    }
    case FieldFamily::Date:
    case FieldFamily::Time:
    case FieldFamily::DateTime: {
        const auto v = family == FieldFamily::Date ? parseDateText(text, '/', "dd/mm/yyyy")
                       : family == FieldFamily::Time
                           ? parseTimeText(text, ':', '.')
                           : parseDateTimeText(text, '/', "dd/mm/yyyy", ':', '.');
        if (!v)
            throw invalidText(text, family == FieldFamily::Date   ? "date"
                                    : family == FieldFamily::Time ? "time"
                                                                  : "date and time");
        setFloat(*v);
        return;
    }
    case FieldFamily::Bool:
        if (equalsIgnoringCase(text, "True"))
            setBoolean(true);
        else if (equalsIgnoringCase(text, "False"))
            setBoolean(false);
        else
            throw invalid("boolean value");
        return;
    default:
        return;
    }
}

namespace {

// The rare paths of the setters stay out of line, so that the common ones need no frame for
// building texts.
[[noreturn, gnu::cold, gnu::noinline]] void failOutOfRange(const FieldDef &fd, std::int64_t value) {
    const Range r = rangeOf(fd.type);
    throw Failure(formatInteger(value) + " is not a valid value for field '" + fd.displayName() +
                  "'. The allowed range is " + formatInteger(r.min) + " to " +
                  formatInteger(r.max));
}

[[noreturn, gnu::cold, gnu::noinline]] void failOutOfRange(const FieldDef &fd, double value) {
    throw Failure(floatText(value) + " is not a valid value for field '" + fd.displayName() + "'");
}

[[gnu::noinline]] void setIntegerText(Field &field, std::int64_t value) {
    field.setBytes(formatInteger(value));
}

[[gnu::noinline]] void setFloatText(Field &field, double value) {
    field.setBytes(floatText(value));
}

} // namespace

void Field::setInteger(std::int64_t value) {
    MemTable::Impl &t = *m_table->d;
    if (const Slot *s = t.writableSlot(m_index);
        s && s->fullInt32 && value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        t.setFixed(t.cur, m_index, static_cast<std::int32_t>(value));
        return;
    }
    const FieldDef &fd = def();
    t.checkWritable();
    const FieldFamily family = fieldFamily(fd.type);
    switch (family) {
    case FieldFamily::Int32:
    case FieldFamily::Int64: {
        const Range r = rangeOf(fd.type);
        if (value < r.min || value > r.max)
            failOutOfRange(fd, value);
        if (family == FieldFamily::Int32)
            t.setFixed(t.cur, m_index, static_cast<std::int32_t>(value));
        else
            t.setFixed(t.cur, m_index, value);
        return;
    }
    case FieldFamily::Bool:
        setBoolean(value != 0);
        return;
    case FieldFamily::Text:
    case FieldFamily::Binary:
        setIntegerText(*this, value);
        return;
    default:
        t.setFixed(t.cur, m_index, static_cast<double>(value));
        return;
    }
}

void Field::setFloat(double value) {
    MemTable::Impl &t = *m_table->d;
    if (const Slot *s = t.writableSlot(m_index); s && s->storage == Storage::Double) {
        t.setFixed(t.cur, m_index, value);
        return;
    }
    const FieldDef &fd = def();
    t.checkWritable();
    switch (fieldFamily(fd.type)) {
    case FieldFamily::Int32:
    case FieldFamily::Int64: {
        const double r = roundHalfEven(value);
        if (!(r >= -9.2e18 && r <= 9.2e18))
            failOutOfRange(fd, value);
        setInteger(static_cast<std::int64_t>(r));
        return;
    }
    case FieldFamily::Bool:
        setBoolean(value != 0.0);
        return;
    case FieldFamily::Text:
    case FieldFamily::Binary:
        setFloatText(*this, value);
        return;
    default:
        t.setFixed(t.cur, m_index, value);
        return;
    }
}

void Field::setBoolean(bool value) {
    const FieldDef &fd = def();
    m_table->d->checkWritable();
    MemTable::Impl &t = *m_table->d;
    switch (fieldFamily(fd.type)) {
    case FieldFamily::Bool:
        t.setFixed(t.cur, m_index, value);
        return;
    case FieldFamily::Text:
    case FieldFamily::Binary:
        setBytes(value ? "True" : "False");
        return;
    case FieldFamily::Int32:
    case FieldFamily::Int64:
        setInteger(value ? 1 : 0);
        return;
    default:
        setFloat(value ? 1.0 : 0.0);
        return;
    }
}

void Field::setBytes(std::string_view bytes) {
    MemTable::Impl &t = *m_table->d;
    if (const Slot *s = t.writableSlot(m_index); s && s->storage == Storage::Text) {
        // An inline text: cut at the size, and at a NUL within it.
        const std::size_t n = std::min<std::size_t>(bytes.size(), s->width);
        const void *nul = n > 0 ? std::memchr(bytes.data(), 0, n) : nullptr;
        t.setRaw(t.cur, m_index,
                 bytes.substr(0, nul ? static_cast<std::size_t>(static_cast<const char *>(nul) -
                                                                bytes.data())
                                     : n));
        return;
    }
    const FieldDef &fd = def();
    t.checkWritable();
    const FieldFamily family = fieldFamily(fd.type);
    if (family != FieldFamily::Text && family != FieldFamily::Binary) {
        setString(bytes);
        return;
    }
    if (fd.type == FieldType::String || fd.type == FieldType::FixedChar)
        bytes = bytes.substr(0, bytes.find('\0'));
    bytes = bytes.substr(0, textCapacity(fd));
    t.setRaw(t.cur, m_index, bytes);
}

// MemTable ----------------------------------------------------------------------------------

MemTable::MemTable(std::string name, std::vector<FieldDef> designedFields)
    : d(std::make_unique<Impl>()) {
    d->name = std::move(name);
    d->defs = std::move(designedFields);
}

MemTable::~MemTable() = default;

const std::string &MemTable::name() const {
    return d->name;
}

void MemTable::close() {
    d->discardRecords();
    d->isOpen = false;
}

void MemTable::empty() {
    if (!d->isOpen)
        return;
    d->discardRecords();
}

void MemTable::open() {
    if (d->isOpen)
        return;
    d->discardRecords();
    d->layout();
    d->isOpen = true;
}

bool MemTable::isOpen() const {
    return d->isOpen;
}

void MemTable::first() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    d->cur = 0;
    d->atEof = d->count == 0;
}

void MemTable::next() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    if (d->count > 0 && d->cur + 1 < d->count) {
        ++d->cur;
        d->atEof = false;
    } else {
        d->atEof = true;
    }
}

void MemTable::moveTo(std::size_t index) {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    if (index < d->count) {
        d->cur = index;
        d->atEof = false;
    }
}

bool MemTable::eof() const {
    d->checkOpen();
    return d->atEof;
}

std::size_t MemTable::recordCount() const {
    return d->isOpen ? d->count : 0;
}

std::size_t MemTable::recNo() const {
    d->checkOpen();
    return d->cur;
}

Field MemTable::fieldByName(std::string_view name) {
    for (std::size_t i = 0; i < d->defs.size(); ++i)
        if (equalsIgnoringCase(d->defs[i].name, name))
            return Field(this, static_cast<int>(i));
    d->fail("Field '" + std::string(name) + "' not found");
}

Field MemTable::field(int index) {
    d->checkField(index);
    return Field(this, index);
}

int MemTable::fieldCount() const {
    return static_cast<int>(d->defs.size());
}

const std::vector<FieldDef> &MemTable::fieldDefs() const {
    return d->defs;
}

void MemTable::edit() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        return;
    if (d->count == 0) {
        append();
        return;
    }
    d->backup.clear();
    for (int f = 0; f < fieldCount(); ++f) {
        const auto value = d->raw(d->cur, f);
        d->backup.emplace_back(value ? std::optional<std::string>(std::string(*value))
                                     : std::nullopt);
    }
    d->state = Impl::State::Edit;
}

void MemTable::post() {
    d->checkWritable();
    d->endEditing();
}

void MemTable::cancel() {
    d->checkOpen();
    if (d->state == Impl::State::Insert) {
        d->dropLastRow();
        d->cur = d->count > 0 ? d->count - 1 : 0;
        d->atEof = d->count == 0;
    } else if (d->state == Impl::State::Edit) {
        for (std::size_t f = 0; f < d->backup.size(); ++f) {
            if (d->backup[f])
                d->setRaw(d->cur, static_cast<int>(f), *d->backup[f]);
            else
                d->clearRaw(d->cur, static_cast<int>(f));
        }
    }
    d->endEditing();
}

void MemTable::append() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    d->sideMark = d->side.size();
    d->appendRow();
    d->cur = d->count - 1;
    d->atEof = false;
    d->state = Impl::State::Insert;
}

void MemTable::setFieldDefs(std::vector<FieldDef> fields) {
    if (d->isOpen)
        d->fail("Cannot perform this operation on an open dataset");
    d->defs = std::move(fields);
}

void MemTable::setIndexDefs(std::vector<IndexDef> indexes) {
    d->indexes = std::move(indexes);
}

const std::vector<IndexDef> &MemTable::indexDefs() const {
    return d->indexes;
}

std::size_t MemTable::memoryUsage() const {
    return d->pages.size() * d->rowsPerPage * d->rowSize +
           d->pages.capacity() * sizeof(d->pages[0]) + d->side.capacity() * sizeof(std::string) +
           d->sideBytes + d->sparse.capacity() * sizeof(Impl::Cells) + d->sparseBytes;
}
