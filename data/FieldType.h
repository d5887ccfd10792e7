#pragma once

// The field types of a table, how each holds its value, and the conversions of a stored value
// into the text, integer and floating-point forms that the table's readers ask for.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

enum class FieldType {
    String,
    SmallInt,
    Integer,
    Word,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Bytes,
    VarBytes,
    AutoInc,
    Blob,
    Memo,
    Graphic,
    FmtMemo,
    ParadoxOle,
    DBaseOle,
    TypedBinary,
    FixedChar,
    LargeInt,
    ADT,
    Array,
    SQLTimeStamp,
    FMTBcd
};

// How a field of a type holds its value: as text, as bytes, as a double (dates and times as days),
// as a 32- or 64-bit integer, or as a boolean.
enum class FieldFamily { Text, Binary, Float, Date, Time, DateTime, Int32, Int64, Bool };
FieldFamily fieldFamily(FieldType type);

enum class FieldKind { Data, Calculated, Lookup, InternalCalc, Aggregate };

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0; // characters of a text field
    std::string displayLabel;
    std::string editMask;
    int displayWidth = 0;
    FieldKind kind = FieldKind::Data;
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    std::string defaultExpression;
    // Whether the table keeps the field in its full slot from the start instead of a narrow one
    // (RowStore.h): for a field that is given a large value in every record at once.
    bool fullSlot = false;

    // The display label, or the field name when there is none.
    const std::string &displayName() const { return displayLabel.empty() ? name : displayLabel; }
};

struct IndexDef {
    std::string name;
    std::string fields;
    bool caseInsensitive = false;
    bool descending = false;
    bool unique = false;
    bool notMaintained = false;
};

// The most characters or bytes a field keeps; npos for no limit.
std::size_t textCapacity(const FieldDef &def);

struct IntegerRange {
    std::int64_t min;
    std::int64_t max;
};
IntegerRange integerRange(FieldType type);

// A stored value (its bytes in the field's family, or nothing when the field is empty) read in
// each form. Integers show in plain decimal digits; a double read as integer is rounded once,
// half to even; an empty field reads as "", 0 and 0.0.
std::string storedText(const FieldDef &def, std::optional<std::string_view> bytes);
std::int32_t storedInteger(const FieldDef &def, std::optional<std::string_view> bytes);
double storedFloat(const FieldDef &def, std::optional<std::string_view> bytes);

// The days of a text of the Date, Time or DateTime family. Fails with "'<text>' is not a valid
// date" ("time", "date and time").
double parseDaysText(FieldFamily family, std::string_view text, char dateSeparator,
                     std::string_view shortDateFormat, char timeSeparator, char decimalSeparator);

// Loads a value of type T from its stored bytes.
template <typename T> T loadStored(std::string_view bytes) {
    T value{};
    std::memcpy(&value, bytes.data(), std::min(sizeof(T), bytes.size()));
    return value;
}
