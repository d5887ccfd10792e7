/*
 * Reads and writes one field of a table's records, converting between the stored bytes and the
 * type the caller asks for. The integer and float reads of the current record, and the integer,
 * float and byte setters, first ask the table for a slot that allows direct access. Without a
 * fitting one they check the field, and for writes the record's state, and convert by the field's
 * family. Setters hand a value on to one another until it reaches the form the field stores, then
 * write it with setFixed or setRaw.
 */
#include "data/Field.h"

#include "common/AsciiCase.h"
#include "common/Failure.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "data/MemTableImpl.h"
#include "data/TextValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

// The index is checked before defs is indexed with it, so methods that need no definition, such as
// isNull and clear, call this for the check alone.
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
    // Only this return leaves buffer untouched; the view then points at the stored bytes, or is
    // empty for a null field.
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
        // The byte is taken as signed, so 0xFF reads as -1 rather than 255.
        return p ? static_cast<std::int8_t>(std::to_integer<std::uint8_t>(*p)) : 0;
    } else if (s && s->storage == Storage::Double) {
        // A stored double within the 32-bit range is rounded here; an empty one and one that
        // would clamp take the general conversion.
        const std::byte *p = t.rows.stored(t.cur, m_index);
        double v = 0;
        if (p)
            std::memcpy(&v, p, sizeof v);
        // A NaN fails this comparison too and so reaches the general conversion, which gives 0.
        // The bound keeps the cast in range: 2147483646.7 rounds to 2147483647, which still fits.
        if (p && std::fabs(v) < 2147483647.0) {
            // Adding and taking away 2^52 rounds to a whole number, half to even.
            constexpr double shift = 4503599627370496.0;
            // 2.5 gives 2 and 3.5 gives 4. The shift is added to the magnitude because sums below
            // 2^52 still hold halves: -2.5 added directly would come back as -2.5.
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

// Reads by row take no slot shortcut: they use the same conversions as the general path above, so
// clamping and failures match.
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
    // Outside text and binary fields an empty text means no value, and clears the field instead of
    // failing to parse.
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
        // These separators and this date order equal the defaults of LoadFormatSettings but are
        // fixed here, whatever settings a load uses.
        setFloat(parseDaysText(family, text, '/', "dd/mm/yyyy", ':', '.'));
        return;
    case FieldFamily::Bool:
        // Only these two words are taken, in upper or lower case; a text such as 1 fails.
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
    // No range is named, since storeFloat calls this for a NaN or a value too large for its 64-bit
    // conversion.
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
    // No field range is checked on this path, so it needs a slot open to the whole 32-bit range;
    // anything else, such as a value of 3000000000, goes to storeInteger.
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
        // The argument's type must be the one loadStored reads back for the family, 32 bits or 64.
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
        // The negated test also catches NaN. The limit lies just inside the 64-bit range of about
        // 9.22e18, which keeps the cast below defined; setInteger then applies the field's own
        // range.
        if (!(r >= -9.2e18 && r <= 9.2e18))
            failOutOfRange(fd, value);
        setInteger(static_cast<std::int64_t>(r));
        return;
    }
    case FieldFamily::Bool:
        // No rounding comes first, so 0.4 counts as true.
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

// The passing on between setters ends because each branch follows the field's own family:
// setInteger and setFloat come back here only for a boolean field, which is stored at once.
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
        // With n at 0 the data pointer may be null, so memchr is not called. For width 5 and the
        // bytes a, b, NUL, c, d, e, the NUL at index 2 leaves ab.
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
    // setString sends only text and binary fields back here, so the two cannot call each other
    // without end.
    if (family != FieldFamily::Text && family != FieldFamily::Binary) {
        setString(bytes);
        return;
    }
    // The other text types and the binary ones keep their NULs. Cutting at the NUL before the size
    // gives the same bytes as the reverse order above.
    if (fd.type == FieldType::String || fd.type == FieldType::FixedChar)
        bytes = bytes.substr(0, bytes.find('\0'));
    bytes = bytes.substr(0, textCapacity(fd));
    t.rows.setRaw(t.cur, m_index, bytes);
}
