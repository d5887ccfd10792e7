#include "data/CsvFormat.h"

#include "common/AsciiCase.h"
#include "common/Failure.h"
#include "common/NumberText.h"
#include "data/CsvColumns.h"
#include "data/CsvDefinitions.h"
#include "data/CsvLineReader.h"
#include "data/InputFile.h"
#include "data/MemTable.h"
#include "data/TextValue.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

// A load runs in three passes over one read of the file: the definition lines at the top (which
// may replace the table's fields, see CsvDefinitions), the column map from column positions to
// fields, and the data lines, each appended and posted as one record. Lines and fields come from
// CsvLineReader.

namespace {

// "%%" is a percent sign, "%0" character code 0, "%c" CR and "%n" LF. Any other character after
// "%" stands for itself (both are consumed and the second one is kept), and a "%" that ends the
// text stays a "%".
std::string_view decodeEscapes(std::string_view text, std::string &buffer) {
    if (text.find('%') == std::string_view::npos)
        return text;
    buffer.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            buffer += text[i];
            continue;
        }
        const char c = text[++i];
        buffer += c == '0' ? '\0' : c == 'c' ? '\r' : c == 'n' ? '\n' : c;
    }
    return buffer;
}

// The 6-bit text form: each character's code minus 32 gives six bits, packed least significant
// first; every full eight bits make one byte.
std::string decodeSixBit(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4 + 1);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        bits |= ((static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 32u) & 63u) << count;
        count += 6;
        if (count >= 8) {
            bytes += static_cast<char>(bits & 0xFFu);
            bits >>= 8;
            count -= 8;
        }
    }
    return bytes;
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

// Stores the column's text at the read position straight into the row, for the direct columns
// of a line whose only field delimiter is ",". Returns whether it did; the field reader then
// stands past the field. Otherwise nothing has changed and the text takes the general path.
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

// The record being filled when a load stops: kept with the columns it has, or dropped when no
// column reached it.
class RecordGuard {
public:
    explicit RecordGuard(MemTable &table)
        : m_table(table) {}
    ~RecordGuard() {
        if (!m_open)
            return;
        try {
            if (m_filled)
                m_table.post();
            else
                m_table.cancel();
        } catch (...) {
            // The load's own failure is the one reported.
        }
    }
    RecordGuard(const RecordGuard &) = delete;
    RecordGuard &operator=(const RecordGuard &) = delete;

    void begin() {
        m_table.append();
        m_open = true;
        m_filled = false;
    }
    void filled() { m_filled = true; }
    void end() {
        m_table.post();
        m_open = false;
    }

private:
    MemTable &m_table;
    bool m_open = false;
    bool m_filled = false;
};

// Sets the field of a column from its non-empty text.
void assign(const CsvFormat &format, Column &column, std::string_view text, std::string &scratch) {
    const LoadFormatSettings &settings = format.loadSettings;
    Field &field = column.field;
    switch (column.family) {
    case FieldFamily::Text:
        field.setBytes(column.decodesEscapes ? decodeEscapes(text, scratch) : text);
        return;
    case FieldFamily::Binary:
        field.setBytes(decodeSixBit(text));
        return;
    case FieldFamily::Bool:
        field.setBoolean(text == format.csvTrueString);
        return;
    case FieldFamily::Float: {
        double v = 0;
        const bool ok = parseFloatText(text, v, settings.decimalSeparator);
        if (!ok)
            throw invalidText(text, "floating point value", field.def().displayName());
        field.setFloat(v);
        return;
    }
    case FieldFamily::Int32:
    case FieldFamily::Int64: {
        std::int64_t v = 0;
        const bool ok = parseIntegerText(text, v);
        const bool wide = column.family == FieldFamily::Int64;
        if (!ok || (!wide && (v < std::numeric_limits<std::int32_t>::min() ||
                              v > std::numeric_limits<std::int32_t>::max())))
            throw invalidText(text, "integer value", field.def().displayName());
        field.setInteger(v);
        return;
    }
    case FieldFamily::Date:
    case FieldFamily::Time:
    case FieldFamily::DateTime: {
        const FieldFamily family = column.family;
        const auto v =
            family == FieldFamily::Date
                ? parseDateText(text, settings.dateSeparator, settings.shortDateFormat)
            : family == FieldFamily::Time
                ? parseTimeText(text, settings.timeSeparator, settings.decimalSeparator)
                : parseDateTimeText(text, settings.dateSeparator, settings.shortDateFormat,
                                    settings.timeSeparator, settings.decimalSeparator);
        if (!v)
            throw invalidText(text, family == FieldFamily::Date   ? "date"
                                    : family == FieldFamily::Time ? "time"
                                                                  : "date and time");
        field.setFloat(*v);
        return;
    }
    }
}

// The names the catalogue's documentation gives the columns of the ingredient fields; other
// fields go by their display name.
std::string columnName(const FieldDef &def) {
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"HerbName", "Name"},       {"HerbType", "Type"}, {"HerbX", "X"},     {"HerbY", "Y"},
        {"HerbPotency", "Potency"}, {"HerbStr", "STR"},   {"HerbDex", "DEX"}, {"HerbEnd", "END"},
        {"HerbSpd", "SPD"},         {"HerbCon", "CON"},   {"HerbFoc", "FOC"}, {"HerbPer", "PER"}};
    for (const auto &[field, name] : names)
        if (equalsIgnoringAsciiCase(def.name, field))
            return std::string(name);
    return def.displayName();
}

// Where a load stopped: "<file>, line <n>", then what the caller adds, and that the rest of the
// file was not read.
std::string stopDetail(const std::string &path, std::size_t line, const std::string &more = {}) {
    return std::filesystem::path(path).filename().string() + ", line " +
           formatInteger(static_cast<std::int64_t>(line)) + more +
           ". The lines after it were not read.";
}

// The name of the record being filled, or "" when the table has no name field or it is empty.
std::string recordName(MemTable &table) {
    for (const FieldDef &def : table.fieldDefs())
        if (equalsIgnoringAsciiCase(def.name, "HerbName"))
            return table.fieldByName(def.name).asString();
    return {};
}

} // namespace

void CsvFormat::loadFromFile(MemTable &table, const std::string &path) const {
    InputFile file(path);
    LineReader lines(file);
    std::string_view line;
    bool haveLine = false;
    try {
        haveLine = readDefinitions(lines, line, table, csvFieldDelimiter, csvRecordDelimiter);
    } catch (const Failure &e) {
        throw Failure(e.what(), stopDetail(path, lines.lineNumber()));
    }
    if (!table.isOpen())
        throw Failure(table.name() + ": Cannot perform this operation on a closed dataset");

    std::vector<Column> columns = columnMap(table);

    // Data lines. The direct stores look for "," only, so they need the record delimiter to be
    // a line end, which no line holds.
    const bool directRows = csvFieldDelimiter == ',' && isLineEnd(csvRecordDelimiter);
    RecordGuard record(table);
    std::string scratch;
    // Held in locals: the row's bytes may alias anything, so members would be read again after
    // every store.
    Column *const columnData = columns.data();
    const std::size_t columnCount = columns.size();
    while (haveLine) {
        record.begin();
        std::byte *row = directRows ? table.insertedRow() : nullptr;
        FieldReader fields(line, csvFieldDelimiter, csvRecordDelimiter);
        std::size_t i = 0;
        try {
            for (; i < columnCount && !fields.atEnd(); ++i) {
                Column &column = columnData[i];
                if (row && column.takesValues && storeDirect(column, row, fields)) {
                    record.filled();
                    continue;
                }
                const std::string_view text = fields.next();
                if (!column.takesValues)
                    continue;
                if (!text.empty())
                    assign(*this, column, text, scratch);
                record.filled();
            }
        } catch (const Failure &e) {
            const std::string name = recordName(table);
            throw Failure(e.what(),
                          stopDetail(path, lines.lineNumber(),
                                     (name.empty() ? "" : ", ingredient \"" + name + "\"") +
                                         ", column " +
                                         formatInteger(static_cast<std::int64_t>(i + 1)) + " (" +
                                         columnName(columns[i].field.def()) + ")"));
        }
        record.end();
        haveLine = lines.next(line);
    }
}
