/*
 * Maps field types onto the few families that share a stored form, and turns stored bytes into
 * texts, integers and floats. A caller passes the definition with the record's raw bytes, none
 * meaning an empty field; fieldFamily picks the case, loadStored takes out a fixed-size value, and
 * a text that does not parse as the number asked for throws. The functions keep no state, but the
 * types read here must match those that Field's setters write: 32-bit or 64-bit integer, bool or
 * double.
 */
#include "data/FieldType.h"

#include "common/NumberText.h"
#include "common/Rounding.h"
#include "data/TextValue.h"

#include <cmath>
#include <limits>

// Values of one family are stored and converted alike; Word belongs to Int32 because 0 to 65535
// fits there. The switch has no default, so a compiler can warn about a type left out, and a value
// outside the enumerators counts as text.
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

// Texts of String and FixedChar fields stop at their size, a size below 1 giving the usual
// default of 20 characters; Bytes and VarBytes values stop at their size when it is set.
std::size_t textCapacity(const FieldDef &def) {
    if (def.type == FieldType::String || def.type == FieldType::FixedChar)
        return static_cast<std::size_t>(def.size > 0 ? def.size : 20);
    if ((def.type == FieldType::Bytes || def.type == FieldType::VarBytes) && def.size > 0)
        return static_cast<std::size_t>(def.size);
    // As a length for substr in Field::setBytes, npos cuts nothing.
    return std::string_view::npos;
}

IntegerRange integerRange(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
        return {-32768, 32767};
    case FieldType::Word:
        return {0, 65535};
    case FieldType::LargeInt:
        return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    // Integer and AutoInc land here; Field::storeInteger asks for a range only in the two integer
    // families.
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

std::string storedText(const FieldDef &def, std::optional<std::string_view> bytes) {
    if (!bytes)
        return {};
    switch (fieldFamily(def.type)) {
    case FieldFamily::Text:
    case FieldFamily::Binary:
        return std::string(*bytes);
    case FieldFamily::Float:
        return floatText(loadStored<double>(*bytes));
    case FieldFamily::Date:
        return dateText(loadStored<double>(*bytes));
    case FieldFamily::Time:
        return timeText(loadStored<double>(*bytes));
    case FieldFamily::DateTime:
        return dateTimeText(loadStored<double>(*bytes));
    case FieldFamily::Int32:
        return formatInteger(loadStored<std::int32_t>(*bytes));
    case FieldFamily::Int64:
        return formatInteger(loadStored<std::int64_t>(*bytes));
    case FieldFamily::Bool:
        // Field::setString reads these same two words back.
        return loadStored<bool>(*bytes) ? "True" : "False";
    }
    return {};
}

namespace {

std::int32_t clampToInt32(double value) {
    // Ordered comparisons with NaN are false, so without this test a NaN would reach the cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0;
    // Rounding comes before the limits are tested: 2147483647.5 becomes 2147483648 and is held to
    // 2147483647, while 2.5 gives 2.
    const double r = roundHalfEven(value);
    if (r <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

} // namespace

std::int32_t storedInteger(const FieldDef &def, std::optional<std::string_view> bytes) {
    if (!bytes)
        return 0;
    switch (fieldFamily(def.type)) {
    case FieldFamily::Text:
    case FieldFamily::Binary: {
        std::int64_t v = 0;
        const bool ok = parseIntegerText(*bytes, v);
        // A text beyond 32 bits throws, whereas a stored number is clamped: 3000000000 fails as
        // text but reads as 2147483647 from a LargeInt field.
        if (!ok || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            throw invalidText(*bytes, "integer value");
        return static_cast<std::int32_t>(v);
    }
    case FieldFamily::Int32:
        return loadStored<std::int32_t>(*bytes);
    case FieldFamily::Int64:
        // The double is exact for every value within 32 bits, and a larger one is clamped anyway,
        // so going through double changes no result.
        return clampToInt32(static_cast<double>(loadStored<std::int64_t>(*bytes)));
    case FieldFamily::Bool:
        return loadStored<bool>(*bytes) ? 1 : 0;
    default:
        // One rounding, from the stored double straight to the integer.
        return clampToInt32(loadStored<double>(*bytes));
    }
}

double storedFloat(const FieldDef &def, std::optional<std::string_view> bytes) {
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
        return loadStored<std::int32_t>(*bytes);
    case FieldFamily::Int64:
        // Above 2^53 a double cannot hold every integer: 9007199254740993 reads as
        // 9007199254740992.
        return static_cast<double>(loadStored<std::int64_t>(*bytes));
    case FieldFamily::Bool:
        return loadStored<bool>(*bytes) ? 1.0 : 0.0;
    default:
        return loadStored<double>(*bytes);
    }
}

// Turns a text into the double that date and time fields store, or throws. A time uses only the
// time and decimal separators, a date only the date separator and format; a family that is neither
// Date nor Time is parsed as date and time together.
double parseDaysText(FieldFamily family, std::string_view text, char dateSeparator,
                     std::string_view shortDateFormat, char timeSeparator, char decimalSeparator) {
    const auto v = family == FieldFamily::Date ? parseDateText(text, dateSeparator, shortDateFormat)
                   : family == FieldFamily::Time
                       ? parseTimeText(text, timeSeparator, decimalSeparator)
                       : parseDateTimeText(text, dateSeparator, shortDateFormat, timeSeparator,
                                           decimalSeparator);
    if (!v)
        throw invalidText(text, family == FieldFamily::Date   ? "date"
                                : family == FieldFamily::Time ? "time"
                                                              : "date and time");
    return *v;
}
