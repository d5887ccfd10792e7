#include "data/CsvColumns.h"

#include "common/AsciiCase.h"
#include "common/Failure.h"
#include "data/CsvLineReader.h"
#include "data/RowStore.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Only these text types decode the escapes; the others take their text as it is.
bool decodesEscapes(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::FmtMemo ||
           type == FieldType::FixedChar;
}

Direct directOf(const FieldDef &def, const Slot &slot) {
    const FieldFamily family = fieldFamily(def.type);
    if (slot.storage == Storage::Text && decodesEscapes(def.type))
        return Direct::Text;
    if (slot.storage == Storage::Int32 && slot.fullInt32)
        return Direct::Int32;
    if (slot.storage == Storage::Double && family == FieldFamily::Float)
        return Direct::Double;
    return Direct::None;
}

// Exact powers of ten: a decimal of up to fifteen digits over one of them is one correctly
// rounded division.
constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// "[-]digits[.digits]" with at most fifteen digits, as the nearest double; the end of the
// number, or null when the text needs the general path.
const char *plainDecimal(const char *p, const char *end, double &value) {
    const bool negative = p < end && *p == '-';
    p += negative;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9)
            break;
        mantissa = mantissa * 10 + digit;
        ++digits;
    }
    if (p < end && *p == '.') {
        for (++p; p < end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9)
                break;
            mantissa = mantissa * 10 + digit;
            ++fraction;
        }
    }
    if (digits + fraction == 0 || digits + fraction > 15)
        return nullptr;
    const double v = static_cast<double>(mantissa) / powersOfTen[fraction];
    value = negative ? -v : v;
    return p;
}

} // namespace

std::vector<Column> columnMap(MemTable &table) {
    const int fieldCount = table.fieldCount();
    if (fieldCount == 0)
        throw Failure("Couldnt determine field count for load.");
    std::vector<Column> columns;
    columns.reserve(static_cast<std::size_t>(fieldCount));
    std::unordered_map<std::string, int> firstByName;
    const std::vector<FieldDef> &defs = table.fieldDefs();
    for (int i = 0; i < fieldCount; ++i) {
        const int target =
            firstByName
                .try_emplace(asciiLowered(defs[static_cast<std::size_t>(i)].displayName()), i)
                .first->second;
        const FieldDef &def = defs[static_cast<std::size_t>(target)];
        const Slot &slot = table.store().slot(target);
        const auto bit = static_cast<std::size_t>(target);
        columns.push_back({table.field(target), fieldFamily(def.type), decodesEscapes(def.type),
                           def.kind == FieldKind::Data, directOf(def, slot), target != i,
                           slot.offset, slot.width, bit / 8,
                           static_cast<std::byte>(1u << (bit % 8))});
    }
    return columns;
}

bool storeDirect(const Column &column, std::byte *row, FieldReader &fields) {
    const char *begin = fields.position();
    const char *end = fields.end();
    const char *stop = nullptr;
    switch (column.direct) {
    case Direct::Text: {
        const auto length = static_cast<std::size_t>(end - begin);
        const void *found = std::memchr(begin, ',', length);
        stop = found ? static_cast<const char *>(found) : end;
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(stop - begin), column.width);
        if (std::memchr(begin, '%', n))
            return false;
        if (n == 0)
            break; // no value
        char *slot = reinterpret_cast<char *>(row + column.offset);
        std::memcpy(slot, begin, n);
        if (column.shared) // an earlier column may have stored a longer text
            std::memset(slot + n, 0, column.width - n);
        row[column.nullByte] |= column.nullBit;
        break;
    }
    case Direct::Int32: {
        std::int32_t value = 0;
        const auto [last, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || !fields.endsField(last))
            return false;
        stop = last;
        std::memcpy(row + column.offset, &value, 4);
        row[column.nullByte] |= column.nullBit;
        break;
    }
    case Direct::Double: {
        double value = 0;
        stop = plainDecimal(begin, end, value);
        if (!stop || !fields.endsField(stop))
            return false;
        std::memcpy(row + column.offset, &value, 8);
        row[column.nullByte] |= column.nullBit;
        break;
    }
    case Direct::None:
        return false;
    }
    fields.skipTo(stop);
    return true;
}
