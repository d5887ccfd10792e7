#include "data/MemTable.h"

#include "common/AsciiCase.h"
#include "common/Failure.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "data/RowStore.h"
#include "data/TextValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

// The table keeps its records in a RowStore and adds the cursor, the open and closed states and
// the edit and insert states of one record. Field handles read and write the current record.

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

// Field -------------------------------------------------------------------------------------

[[gnu::noinline]] const FieldDef &Field::def() const {
    m_table->d->checkField(m_index);
    return m_table->d->defs[static_cast<std::size_t>(m_index)];
}

bool Field::isNull() const {
    def();
    return !m_table->d->currentRaw(m_index);
}

std::string Field::asString() const {
    const FieldDef &fd = def();
    return storedText(fd, m_table->d->currentRaw(m_index));
}

std::string_view Field::asStringView(std::string &buffer) const {
    const FieldDef &fd = def();
    const std::optional<std::string_view> raw = m_table->d->currentRaw(m_index);
    const FieldFamily family = fieldFamily(fd.type);
    if (!raw || family == FieldFamily::Text || family == FieldFamily::Binary)
        return raw.value_or(std::string_view());
    buffer = storedText(fd, raw);
    return buffer;
}

std::int32_t Field::asInteger() const {
    const MemTable::Impl &t = *m_table->d;
    if (const Slot *s = t.readableSlot(m_index); s && s->storage == Storage::Int32) {
        const std::byte *p = t.rows.stored(t.cur, m_index);
        std::int32_t v = 0;
        if (p)
            std::memcpy(&v, p, sizeof v);
        return v;
    } else if (s && s->storage == Storage::Int8) {
        const std::byte *p = t.rows.stored(t.cur, m_index);
        return p ? static_cast<std::int8_t>(std::to_integer<std::uint8_t>(*p)) : 0;
    } else if (s && s->storage == Storage::Double) {
        // A stored double within the 32-bit range is rounded here; an empty one and one that
        // would clamp take the general conversion.
        const std::byte *p = t.rows.stored(t.cur, m_index);
        double v = 0;
        if (p)
            std::memcpy(&v, p, sizeof v);
        if (p && std::fabs(v) < 2147483647.0) {
            // Adding and taking away 2^52 rounds to a whole number, half to even.
            constexpr double shift = 4503599627370496.0;
            return static_cast<std::int32_t>(std::copysign((std::fabs(v) + shift) - shift, v));
        }
    }
    const FieldDef &fd = def();
    return storedInteger(fd, m_table->d->currentRaw(m_index));
}

double Field::asFloat() const {
    const MemTable::Impl &t = *m_table->d;
    if (const Slot *s = t.readableSlot(m_index); s && s->storage == Storage::Double) {
        const std::byte *p = t.rows.stored(t.cur, m_index);
        double v = 0.0;
        if (p)
            std::memcpy(&v, p, sizeof v);
        return v;
    }
    const FieldDef &fd = def();
    return storedFloat(fd, m_table->d->currentRaw(m_index));
}

bool Field::isNull(std::size_t row) const {
    def();
    return !m_table->d->rowRaw(row, m_index);
}

std::string Field::asString(std::size_t row) const {
    const FieldDef &fd = def();
    return storedText(fd, m_table->d->rowRaw(row, m_index));
}

std::int32_t Field::asInteger(std::size_t row) const {
    const FieldDef &fd = def();
    return storedInteger(fd, m_table->d->rowRaw(row, m_index));
}

double Field::asFloat(std::size_t row) const {
    const FieldDef &fd = def();
    return storedFloat(fd, m_table->d->rowRaw(row, m_index));
}

void Field::clear() {
    def();
    m_table->d->checkWritable();
    m_table->d->rows.clearRaw(m_table->d->cur, m_index);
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
    case FieldFamily::DateTime:
        setFloat(parseDaysText(family, text, '/', "dd/mm/yyyy", ':', '.'));
        return;
    case FieldFamily::Bool:
        if (equalsIgnoringAsciiCase(text, "True"))
            setBoolean(true);
        else if (equalsIgnoringAsciiCase(text, "False"))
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
    const IntegerRange r = integerRange(fd.type);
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
        t.rows.setFixed(t.cur, m_index, static_cast<std::int32_t>(value));
        return;
    }
    storeInteger(value);
}

[[gnu::noinline]] void Field::storeInteger(std::int64_t value) {
    MemTable::Impl &t = *m_table->d;
    const FieldDef &fd = def();
    t.checkWritable();
    const FieldFamily family = fieldFamily(fd.type);
    switch (family) {
    case FieldFamily::Int32:
    case FieldFamily::Int64: {
        const IntegerRange r = integerRange(fd.type);
        if (value < r.min || value > r.max)
            failOutOfRange(fd, value);
        if (family == FieldFamily::Int32)
            t.rows.setFixed(t.cur, m_index, static_cast<std::int32_t>(value));
        else
            t.rows.setFixed(t.cur, m_index, value);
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
        t.rows.setFixed(t.cur, m_index, static_cast<double>(value));
        return;
    }
}

void Field::setFloat(double value) {
    MemTable::Impl &t = *m_table->d;
    if (const Slot *s = t.writableSlot(m_index); s && s->storage == Storage::Double) {
        t.rows.setFixed(t.cur, m_index, value);
        return;
    }
    storeFloat(value);
}

[[gnu::noinline]] void Field::storeFloat(double value) {
    MemTable::Impl &t = *m_table->d;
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
        t.rows.setFixed(t.cur, m_index, value);
        return;
    }
}

void Field::setBoolean(bool value) {
    const FieldDef &fd = def();
    m_table->d->checkWritable();
    MemTable::Impl &t = *m_table->d;
    switch (fieldFamily(fd.type)) {
    case FieldFamily::Bool:
        t.rows.setFixed(t.cur, m_index, value);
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
        t.rows.setRaw(t.cur, m_index,
                      bytes.substr(0, nul ? static_cast<std::size_t>(
                                                static_cast<const char *>(nul) - bytes.data())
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
    t.rows.setRaw(t.cur, m_index, bytes);
}

// MemTable ----------------------------------------------------------------------------------

namespace {

// value rounded half to even, where that fits 32 bits, whatever the rounding mode in force;
// nothing for any other value, NaN included. Without branches on the fraction, which is as often
// above a half as below it.
std::optional<std::int32_t> roundedInt32(double value) {
    if (!(value >= -2147483648.5 && value < 2147483647.5))
        return std::nullopt;
    const auto whole = static_cast<std::int32_t>(value); // toward zero
    const double rest = value - whole;                   // exact
    const int odd = whole & 1;
    const int up = int(rest > 0.5) | (int(rest == 0.5) & odd);
    const int down = int(rest < -0.5) | (int(rest == -0.5) & odd);
    return whole + up - down;
}

} // namespace

MemTable::MemTable(std::string name, std::vector<FieldDef> designedFields)
    : d(std::make_unique<Impl>()) {
    d->name = std::move(name);
    d->designed = std::move(designedFields);
    d->defs = d->designed;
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
    d->rows.layout(d->defs, d->name);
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
    d->atEof = d->rows.count() == 0;
}

void MemTable::next() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    if (d->cur + 1 < d->rows.count()) {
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
    if (index < d->rows.count()) {
        d->cur = index;
        d->atEof = false;
    }
}

bool MemTable::eof() const {
    d->checkOpen();
    return d->atEof;
}

std::size_t MemTable::recordCount() const {
    return d->isOpen ? d->rows.count() : 0;
}

std::size_t MemTable::recNo() const {
    d->checkOpen();
    return d->cur;
}

Field MemTable::fieldByName(std::string_view name) {
    for (std::size_t i = 0; i < d->defs.size(); ++i)
        if (equalsIgnoringAsciiCase(d->defs[i].name, name))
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
    if (d->rows.count() == 0) {
        append();
        return;
    }
    d->rows.save(d->cur, d->backup);
    d->state = Impl::State::Edit;
}

void MemTable::post() {
    d->checkWritable();
    d->state = Impl::State::Browse;
}

void MemTable::cancel() {
    d->checkOpen();
    if (d->state == Impl::State::Insert) {
        d->rows.dropLastRow(d->sideMark);
        d->cur = d->rows.count() > 0 ? d->rows.count() - 1 : 0;
        d->atEof = d->rows.count() == 0;
    } else if (d->state == Impl::State::Edit) {
        d->rows.restore(d->cur, d->backup);
    }
    d->state = Impl::State::Browse;
}

void MemTable::append() {
    d->checkOpen();
    if (d->state != Impl::State::Browse)
        post();
    d->sideMark = d->rows.sideCount();
    d->rows.appendRow();
    d->cur = d->rows.count() - 1;
    d->atEof = false;
    d->state = Impl::State::Insert;
}

void MemTable::setFieldDefs(std::vector<FieldDef> fields) {
    if (d->isOpen)
        d->fail("Cannot perform this operation on an open dataset");
    d->defs = std::move(fields);
}

void MemTable::restoreDesignedFields() {
    setFieldDefs(d->designed);
    d->indexes.clear();
}

void MemTable::setIndexDefs(std::vector<IndexDef> indexes) {
    d->indexes = std::move(indexes);
}

const std::vector<IndexDef> &MemTable::indexDefs() const {
    return d->indexes;
}

std::size_t MemTable::storeRounded(Rounding a, Rounding b) {
    RowStore &rows = d->rows;
    const auto fits = [&](Rounding r) {
        const auto fields = static_cast<int>(rows.fieldCount());
        return r.from >= 0 && r.from < fields && r.to >= 0 && r.to < fields &&
               rows.slot(r.from).storage == Storage::Double &&
               (rows.slot(r.to).storage == Storage::Int32 ||
                rows.slot(r.to).storage == Storage::Int8) &&
               rows.slot(r.to).fullInt32;
    };
    if (!d->isOpen || d->state != Impl::State::Browse || !rows.dense() || !fits(a) || !fits(b))
        return 0;
    rows.widen({a.to, b.to});
    // A field of a row at its slot's offset, read or written in place.
    struct Place {
        int field;
        std::uint32_t offset;
    };
    const auto place = [&](int f) { return Place{f, rows.slot(f).offset}; };
    const Place fromA = place(a.from), fromB = place(b.from), toA = place(a.to), toB = place(b.to);
    const auto rounded = [](const std::byte *row, Place from) {
        double v = 0.0;
        if (RowStore::isStored(row, from.field))
            std::memcpy(&v, row + from.offset, sizeof v);
        return roundedInt32(v);
    };
    const auto store = [](std::byte *row, Place to, std::int32_t value) {
        RowStore::markStored(row, to.field);
        std::memcpy(row + to.offset, &value, sizeof value);
    };
    const std::size_t count = rows.count();
    std::size_t r = 0;
    for (; r < count; ++r) {
        std::byte *row = rows.writableRow(r);
        const std::optional<std::int32_t> x = rounded(row, fromA);
        const std::optional<std::int32_t> y = rounded(row, fromB);
        if (!x || !y)
            break;
        store(row, toA, *x);
        store(row, toB, *y);
    }
    return r;
}

void MemTable::reserve(std::size_t records) {
    d->checkOpen();
    d->rows.reserve(records);
}

std::size_t MemTable::memoryUsage() const {
    return d->rows.memoryUsage();
}

std::byte *MemTable::insertedRow() {
    if (d->state != Impl::State::Insert || !d->rows.dense())
        return nullptr;
    return d->rows.writableRow(d->cur);
}

std::optional<std::uint8_t> MemTable::insertedCode(int field, std::string_view text) {
    if (!insertedRow())
        return std::nullopt;
    return d->rows.codeOf(field, text);
}

const RowStore &MemTable::store() const {
    return d->rows;
}

std::shared_ptr<const RowStore> MemTable::snapshot() const {
    std::shared_ptr<const RowStore> last = d->snapshot.lock();
    if (!last || !last->sharesRows(d->rows)) {
        last = std::make_shared<const RowStore>(d->rows);
        d->snapshot = last;
    }
    return last;
}
