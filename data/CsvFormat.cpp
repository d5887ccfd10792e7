#include "data/CsvFormat.h"

#include "common/AsciiCase.h"
#include "common/Failure.h"
#include "common/MemoryReserve.h"
#include "common/NumberText.h"
#include "data/ByteOrder.h"
#include "data/CsvColumns.h"
#include "data/CsvDefinitions.h"
#include "data/CsvLineReader.h"
#include "data/FieldBounds.h"
#include "data/InputFile.h"
#include "data/LoadProgress.h"
#include "data/MemTable.h"
#include "data/MemoryHeadroom.h"
#include "data/PlainNumber.h"
#include "data/RowStore.h"
#include "data/Simd.h"
#include "data/TextValue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <utility>
#include <vector>

// A load runs in three passes over one read of the file: the definition lines at the top (which
// may replace the table's fields, see CsvDefinitions), the column map from column positions to
// fields, and the data lines, each appended and posted as one record. Lines come from
// CsvLineReader; each data line is split into its fields first (FieldBounds), and then every
// column's text is converted with its end known, plain numbers and texts straight into the row
// (PlainNumber), all others through the field's general conversion.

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

// The direct stores of a column's non-empty text straight into the row, each for its kind of
// column and for a text of the plain form. Each returns whether it stored the text, and leaves
// marking the field as stored to the caller (StoredFields); otherwise nothing has changed and the
// text takes the general conversion.

// A text holds a "%" only where percent says the line may have one.
bool storeText(const Column &column, std::byte *row, const char *begin, const char *end,
               bool percent) {
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(end - begin), column.width);
    if (percent && std::memchr(begin, '%', n))
        return false;
    std::byte *slot = row + column.offset;
    if (column.direct == Direct::ShortText) {
        // Reads 32 bytes of text: the line's slack covers those past its end.
        kernels::Kernels::keepFirst32(slot, begin, n);
    } else {
        std::memcpy(slot, begin, n);
        if (column.shared) // an earlier column may have stored a longer text
            std::memset(slot + n, 0, column.width - n);
    }
    return true;
}

bool storeInt32(const Column &column, std::byte *row, const char *begin, const char *end) {
    std::int32_t value = 0;
    if (!plain::int32(begin, end, value))
        return false;
    std::memcpy(row + column.offset, &value, 4);
    return true;
}

bool storeInt8(const Column &column, std::byte *row, const char *begin, const char *end) {
    std::int32_t value = 0;
    if (!plain::int32(begin, end, value) || value < INT8_MIN || value > INT8_MAX)
        return false; // a value that does not fit widens the slot through the field
    row[column.offset] = static_cast<std::byte>(static_cast<std::uint8_t>(value));
    return true;
}

// Reads 8 bytes of text: the line's slack covers those past its end.
bool storeCode(MemTable &table, Column &column, std::byte *row, const char *begin, const char *end,
               bool percent) {
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(end - begin), column.textLimit);
    if (percent && std::memchr(begin, '%', n))
        return false;
    std::uint64_t key = 0;
    std::optional<std::uint8_t> code;
    if (n <= 8) {
        key = loadLittleEndian<std::uint64_t>(begin);
        key &= n == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
        for (const Column::Seen &seen : column.seen)
            if (seen.key == key && seen.length == n) {
                code = seen.code;
                break;
            }
    }
    if (!code) {
        code = table.insertedCode(column.target, {begin, n});
        if (!code)
            return false;
        if (n <= 8)
            column.seen.push_back({key, n, *code});
    }
    row[column.offset] = static_cast<std::byte>(*code);
    return true;
}

bool storeDouble(const Column &column, std::byte *row, const char *begin, const char *end) {
    double value = 0;
    if (!plain::decimal(begin, end, value))
        return false;
    std::memcpy(row + column.offset, &value, 8);
    return true;
}

// The fields of the row being filled that the direct stores gave a value, gathered in a register
// and or-ed into the row's bitmap once: marking each in the row would make every store into the
// bitmap's bytes wait for the one before it.
class StoredFields {
public:
    void mark(std::byte *row, const Column &column) {
        if (column.storedBit)
            m_first |= column.storedBit;
        else
            RowStore::markStored(row, column.target);
    }
    // Into the bitmap of a row of `fields` fields.
    void flush(std::byte *row, std::size_t fields) const {
        const std::size_t bytes = std::min<std::size_t>((fields + 7) / 8, 8);
        for (std::size_t b = 0; b < bytes; ++b)
            row[b] |= static_cast<std::byte>(m_first >> (8 * b));
    }

private:
    std::uint64_t m_first = 0; // fields 0 to 63
};

// The split line whose columns go into a row.
struct SplitLine {
    const char *begin;
    const char *const *ends; // where each field ends
    std::size_t count;       // fields
    bool percent;            // a "%" may stand in them

    // Where field i begins.
    const char *fieldBegin(std::size_t i) const { return i == 0 ? begin : ends[i - 1] + 1; }
};

// Stores the columns of a line from `from` on straight into the row while each has a direct
// store and a text of its plain form, and gives the first column that needs the general
// conversion, or the line's count when none does. Kept out of line, so that the loop keeps its
// state in registers.
[[gnu::noinline]] std::size_t storeDirect(MemTable &table, Column *columns, std::size_t columnCount,
                                          const SplitLine &line, std::size_t from, std::byte *row) {
    // In locals: the row's bytes may alias anything, so members would be read again after every
    // store.
    const char *const *const ends = line.ends;
    const std::size_t count = line.count;
    const bool percent = line.percent;
    StoredFields stored;
    const char *next = line.fieldBegin(from);
    std::size_t i = from;
    for (; i < count; ++i) {
        Column &column = columns[i];
        const char *const text = next;
        const char *const end = ends[i];
        next = end + 1;
        if (end == text)
            continue; // no value
        bool done = false;
        switch (column.direct) {
        case Direct::Drop:
            continue;
        case Direct::None:
            break;
        case Direct::Text:
        case Direct::ShortText:
            done = storeText(column, row, text, end, percent);
            break;
        case Direct::Int32:
            done = storeInt32(column, row, text, end);
            break;
        case Direct::Code:
            done = storeCode(table, column, row, text, end, percent);
            break;
        case Direct::Int8:
            done = storeInt8(column, row, text, end);
            break;
        case Direct::Double:
            done = storeDouble(column, row, text, end);
            break;
        }
        if (!done)
            break;
        stored.mark(row, column);
    }
    // The row is null for a sparse table, whose columns are never direct.
    if (row)
        stored.flush(row, columnCount);
    return i;
}

// The field ends of a line whose record delimiter is not a line end, so that it also ends fields;
// a line never holds a "%" that the caller need not look for.
FieldBounds fieldBoundsByReader(std::string_view line, char fieldDelimiter, char recordDelimiter,
                                const char **ends, std::size_t most) {
    FieldReader fields(line, fieldDelimiter, recordDelimiter);
    std::size_t count = 0;
    while (count < most && !fields.atEnd()) {
        const std::string_view text = fields.next();
        ends[count++] = text.data() + text.size();
    }
    return {count, true};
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

    // The new record's row, as MemTable::insertedRow() gives it.
    std::byte *begin() {
        std::byte *const row = m_table.appendRow();
        m_open = true;
        m_filled = false;
        return row;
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
    case FieldFamily::DateTime:
        field.setFloat(parseDaysText(column.family, text, settings.dateSeparator,
                                     settings.shortDateFormat, settings.timeSeparator,
                                     settings.decimalSeparator));
        return;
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

std::string quotedName(const std::string &path) {
    return '"' + std::filesystem::path(path).filename().string() + '"';
}

// The start of every failure of a load that runs out of memory.
std::string notEnoughMemoryText(const std::string &path) {
    return "Not enough memory to read " + quotedName(path);
}

std::string lineText(std::size_t line) {
    return "line " + groupedInteger(line) + ". The lines after it were not read.";
}

// Fails before reading a file larger than the memory the process can still take.
void checkRoom(const InputFile &file, const std::string &path) {
    const std::uint64_t headroom = memoryHeadroom();
    const std::uint64_t room = headroom > loadMargin ? headroom - loadMargin : 0;
    if (file.size() <= room)
        return;
    throw Failure(notEnoughMemoryText(path) + ": the file holds " +
                  formatInteger(static_cast<std::int64_t>(file.size())) + " bytes and only " +
                  formatInteger(static_cast<std::int64_t>(room)) + " bytes of memory are free");
}

// Whether a load must stop for want of memory: an allocation ran short and was met from the
// reserve, or, at a look every 16384 lines, less than the load's margin is free.
bool memoryLow(std::size_t &sinceLook) {
    if (memoryRanShort())
        return true;
    if (++sinceLook < 16384)
        return false;
    sinceLook = 0;
    return memoryHeadroom() < loadMargin;
}

// The records a file of fileBytes holds when its lines are as long as the first one, so that the
// table takes its memory once; a short first line counts as 16 bytes.
std::size_t expectedRecords(std::size_t fileBytes, std::size_t firstLine) {
    return fileBytes / std::max<std::size_t>(firstLine + 1, 16) + 1;
}

// The lines a load takes before it reserves the rows of the rest: enough for the fields kept
// narrow at first to widen where the catalogue needs it (a text field kept as codes does at its
// 33rd different text), so that the rows are reserved once, in the layout the rest keeps, and
// the first lines' narrow rows touch no more than a few pages.
constexpr std::size_t settlingLines = 64;

// Room for records more rows, only where they leave the load's margin of memory free.
void reserveRows(MemTable &table, std::size_t records) {
    if (records * table.store().rowBytes() + loadMargin <= memoryHeadroom())
        table.reserve(table.recordCount() + records);
}

} // namespace

Failure outOfMemory(const std::string &path, std::size_t line) {
    const std::string text = notEnoughMemoryText(path);
    if (line == 0)
        return Failure(text);
    return Failure(text + ": stopped at " + lineText(line), {}, line);
}

Failure loadCancelled(const std::string &path, std::size_t line) {
    return Failure("Loading " + quotedName(path) + " was cancelled at " + lineText(line), {}, line);
}

void CsvFormat::loadFromFile(MemTable &table, const std::string &path,
                             LoadProgress *progress) const {
    renewMemoryReserve();
    try {
        InputFile file(path);
        checkRoom(file, path);
        LineReader lines(file, progress);
        try {
            loadLines(table, lines, file.size(), path);
        } catch (const LoadStopped &stop) {
            throw loadCancelled(path, stop.line);
        } catch (const std::bad_alloc &) {
            // Met where it happened, with the line it happened on.
            takeMemoryShortage();
            throw outOfMemory(path, lines.lineNumber());
        }
    } catch (const std::bad_alloc &) {
        takeMemoryShortage();
        throw outOfMemory(path, 0);
    }
}

void CsvFormat::loadLines(MemTable &table, LineReader &lines, std::size_t fileBytes,
                          const std::string &path) const {
    std::string_view line;
    bool haveLine = false;
    try {
        haveLine = readDefinitions(lines, line, table, csvFieldDelimiter, csvRecordDelimiter);
    } catch (const Failure &e) {
        throw Failure(e.what(), stopDetail(path, lines.lineNumber()), lines.lineNumber());
    }
    if (!table.isOpen())
        throw Failure(table.name() + ": Cannot perform this operation on a closed dataset");

    std::vector<Column> columns = columnMap(table);
    // The rows of the rest of the file are reserved after its first lines, in the layout those
    // have settled.
    const std::size_t records = haveLine ? expectedRecords(fileBytes, line.size()) : 0;
    // Counted here, as every line posts one record: asking the table costs a call a line.
    std::size_t untilReserve = records > settlingLines ? settlingLines : 0;

    // A record delimiter that is a line end never stands inside a line, so fields end at the
    // field delimiter only.
    const bool oneDelimiter = isLineEnd(csvRecordDelimiter);
    RecordGuard record(table);
    std::string scratch;
    std::vector<const char *> ends(columns.size() + fieldBoundsSpare);
    // Held in locals: the row's bytes may alias anything, so members would be read again after
    // every store.
    Column *columnData = columns.data();
    std::uint32_t layout = table.store().layoutVersion();
    const std::size_t columnCount = columns.size();
    const char **const endData = ends.data();
    std::size_t sinceLook = 0;
    while (haveLine) {
        std::byte *row = record.begin();
        const FieldBounds bounds =
            oneDelimiter ? fieldBounds(line, csvFieldDelimiter, endData, columnCount)
                         : fieldBoundsByReader(line, csvFieldDelimiter, csvRecordDelimiter, endData,
                                               columnCount);
        const SplitLine split{line.data(), endData, bounds.count, bounds.percent};
        std::size_t i = 0;
        try {
            while ((i = storeDirect(table, columnData, columnCount, split, i, row)) <
                   bounds.count) {
                const char *const text = split.fieldBegin(i);
                assign(*this, columnData[i], {text, static_cast<std::size_t>(endData[i] - text)},
                       scratch);
                if (table.store().layoutVersion() != layout) {
                    // The value widened its field's slot: the rows are laid out anew.
                    columns = columnMap(table);
                    columnData = columns.data();
                    row = table.insertedRow();
                    layout = table.store().layoutVersion();
                }
                ++i;
            }
        } catch (const Failure &e) {
            // The record stays when a column before the failing one took its value.
            if (std::any_of(columnData, columnData + i,
                            [](const Column &c) { return c.direct != Direct::Drop; }))
                record.filled();
            const std::string name = recordName(table);
            throw Failure(e.what(),
                          stopDetail(path, lines.lineNumber(),
                                     (name.empty() ? "" : ", ingredient \"" + name + "\"") +
                                         ", column " +
                                         formatInteger(static_cast<std::int64_t>(i + 1)) + " (" +
                                         columnName(columns[i].field.def()) + ")"),
                          lines.lineNumber());
        }
        record.end();
        if (untilReserve != 0 && --untilReserve == 0)
            reserveRows(table, records - settlingLines);
        if (memoryLow(sinceLook)) {
            takeMemoryShortage();
            throw outOfMemory(path, lines.lineNumber());
        }
        haveLine = lines.next(line);
    }
    // Ran short after the last record, at the end of the file.
    if (takeMemoryShortage())
        throw outOfMemory(path, lines.lineNumber());
}
