#include "data/CsvFormat.h"

#include "common/Failure.h"
#include "common/NumberText.h"
#include "data/MemTable.h"
#include "data/TextValue.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A load runs in three passes over one read of the file: the definition lines at the top (which
// may replace the table's fields), the column map from column positions to fields, and the data
// lines, each appended and posted as one record. Lines come from LineReader, which reads 8192-byte
// blocks and hands out each line as a view into the block, copying only lines that cross a block
// boundary. Fields are taken without quoting: every character is literal.

namespace {

constexpr std::size_t blockSize = 8192;

// Word-at-a-time byte search: (word - ones * n) & ~word & highs is nonzero exactly when a byte of
// word is below n (n at most 128), and its lowest flagged byte is the first such byte.
constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highs = 0x8080808080808080ull;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

// The first CR, LF or NUL in [p, end), or end. Eight bytes at a time: all three codes are below
// 14, so a word without a byte below 14 holds none of them.
const char *findLineEnd(const char *p, const char *end) {
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (((word - ones * 14) & ~word & highs) == 0) {
                p += 8;
                continue;
            }
        }
        for (const char *stop = std::min(p + 8, end); p < stop; ++p)
            if (isLineEnd(*p))
                return p;
    }
    return end;
}

// The first c in [p, end), or end; eight bytes at a time.
const char *findByte(const char *p, const char *end, char c) {
    static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
    const std::uint64_t pattern = ones * static_cast<unsigned char>(c);
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        word ^= pattern;
        // The lowest flagged byte is the first zero byte, that is the first c.
        if (const std::uint64_t zeros = (word - ones) & ~word & highs)
            return p + __builtin_ctzll(zeros) / 8;
        p += 8;
    }
    while (p < end && *p != c)
        ++p;
    return p;
}

std::string osReason(int error) {
    std::string reason = std::strerror(error);
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::string absolutePath(const std::string &path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

// The open file, read-only, under a shared lock that keeps writers with an exclusive lock out.
class InputFile {
public:
    explicit InputFile(const std::string &path) {
        // Non-blocking, so that a FIFO without a writer cannot hang the load.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        int error = m_fd < 0 ? errno : 0;
        struct stat st {};
        if (error == 0 && ::fstat(m_fd, &st) != 0)
            error = errno;
        if (error == 0 && S_ISDIR(st.st_mode))
            error = EISDIR;
        else if (error == 0 && !S_ISREG(st.st_mode))
            error = EINVAL; // a device or FIFO could deliver data without end

        if (error == 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0)
            error = errno;
        if (error != 0) {
            if (m_fd >= 0)
                ::close(m_fd);
            throw Failure("Cannot open file \"" + absolutePath(path) + "\". " + osReason(error));
        }
    }
    ~InputFile() {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    std::size_t read(char *buffer, std::size_t size) {
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, size);
            if (n >= 0)
                return static_cast<std::size_t>(n);
            if (errno != EINTR)
                throw Failure(osReason(errno));
        }
    }

private:
    int m_fd = -1;
};

class LineReader {
public:
    explicit LineReader(InputFile &file)
        : m_file(file)
        , m_block(blockSize) {}

    // The next line, never empty; false at the end of the file. The view stays valid until the
    // next call.
    bool next(std::string_view &line) {
        // Pass over the run of line ends that closed the previous line.
        for (;;) {
            while (m_pos < m_len && isLineEnd(m_block[m_pos]))
                ++m_pos;
            if (m_pos < m_len)
                break;
            if (!fill())
                return false;
        }
        m_carry.clear();
        for (;;) {
            const char *begin = m_block.data() + m_pos;
            const char *end = findLineEnd(begin, m_block.data() + m_len);
            m_pos = static_cast<std::size_t>(end - m_block.data());
            if (m_pos < m_len) {
                if (m_carry.empty()) {
                    line = std::string_view(begin, static_cast<std::size_t>(end - begin));
                } else {
                    m_carry.append(begin, end);
                    line = m_carry;
                }
                return true;
            }
            m_carry.append(begin, end);
            if (!fill()) {
                line = m_carry;
                return !m_carry.empty();
            }
        }
    }

private:
    bool fill() {
        m_len = m_file.read(m_block.data(), m_block.size());
        m_pos = 0;
        return m_len > 0;
    }

    InputFile &m_file;
    std::vector<char> m_block;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    std::string m_carry;
};

// Reads the fields of one line from left to right.
class FieldReader {
public:
    FieldReader(std::string_view line, char fieldDelimiter, char recordDelimiter)
        : m_line(line)
        , m_fieldDelimiter(fieldDelimiter)
        , m_recordDelimiter(recordDelimiter) {}

    bool atEnd() const { return m_pos >= m_line.size(); }

    std::string_view next() {
        const char *begin = m_line.data() + m_pos;
        const char *end = m_line.data() + m_line.size();
        const char *p = begin;
        // A line never holds a line end, so only another record delimiter needs a look.
        if (isLineEnd(m_recordDelimiter)) {
            p = findByte(p, end, m_fieldDelimiter);
        } else {
            while (p < end && *p != m_fieldDelimiter && *p != m_recordDelimiter)
                ++p;
        }
        const auto length = static_cast<std::size_t>(p - begin);
        m_pos += p < end ? length + 1 : length;
        return {begin, length};
    }

private:
    std::string_view m_line;
    char m_fieldDelimiter;
    char m_recordDelimiter;
    std::size_t m_pos = 0;
};

struct TypeName {
    const char *name;
    FieldType type;
};

constexpr TypeName supportedTypes[] = {
    {"String", FieldType::String},
    {"SmallInt", FieldType::SmallInt},
    {"Integer", FieldType::Integer},
    {"Word", FieldType::Word},
    {"Boolean", FieldType::Boolean},
    {"Float", FieldType::Float},
    {"Currency", FieldType::Currency},
    {"BCD", FieldType::BCD},
    {"Date", FieldType::Date},
    {"Time", FieldType::Time},
    {"DateTime", FieldType::DateTime},
    {"Bytes", FieldType::Bytes},
    {"VarBytes", FieldType::VarBytes},
    {"AutoInc", FieldType::AutoInc},
    {"Blob", FieldType::Blob},
    {"Memo", FieldType::Memo},
    {"Graphic", FieldType::Graphic},
    {"FmtMemo", FieldType::FmtMemo},
    {"ParadoxOle", FieldType::ParadoxOle},
    {"dBaseOle", FieldType::DBaseOle},
    {"TypedBinary", FieldType::TypedBinary},
    {"FixedChar", FieldType::FixedChar},
    {"LargeInt", FieldType::LargeInt},
    {"ADT", FieldType::ADT},
    {"Array", FieldType::Array},
    {"SQLTimeStamp", FieldType::SQLTimeStamp},
    {"FMTBcdField", FieldType::FMTBcd},
};

FieldKind kindNamed(std::string_view name) {
    if (name == "Calculated")
        return FieldKind::Calculated;
    if (name == "Lookup")
        return FieldKind::Lookup;
    if (name == "InternalCalc")
        return FieldKind::InternalCalc;
    if (name == "Aggregate")
        return FieldKind::Aggregate;
    return FieldKind::Data;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The items of a definition line. Only the first five and the last two are ever used, so only
// they are kept, however long the line.
struct Items {
    std::size_t count = 0;
    std::vector<std::string> head;
    std::string beforeLast;
    std::string last;

    void add(std::string_view item) {
        if (count < 5)
            head.emplace_back(item);
        beforeLast.swap(last);
        last.assign(item);
        ++count;
    }
    const std::string &at(std::size_t index) const {
        if (index >= count)
            throw Failure("List index out of bounds (" +
                          formatInteger(static_cast<std::int64_t>(index)) + ")");
        return head[index];
    }
};

// Items are separated by commas and by runs of blanks; an item in double quotes may hold both,
// and two double quotes inside it stand for one.
Items splitItems(std::string_view text) {
    Items items;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    std::string item;
    while (i < text.size()) {
        item.clear();
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] != '"') {
                    item += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    item += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        const std::size_t end = std::min(text.find_first_of(", \t", i), text.size());
        item.append(text.substr(i, end - i));
        i = end;
        items.add(item);
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            if (i == text.size())
                items.add({});
        }
    }
    return items;
}

int definitionInteger(const std::string &text) {
    std::int64_t v = 0;
    const bool ok = parseIntegerText(text, v);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw invalidText(text, "integer value");
    return static_cast<int>(v);
}

bool contains(std::string_view line, std::string_view flag) {
    return line.find(flag) != std::string_view::npos;
}

FieldDef fieldDefinition(std::string_view line, std::string_view firstField) {
    const std::size_t eq = line.find('=');
    FieldDef def;
    def.name = std::string(line.substr(0, eq));
    const Items items =
        splitItems(eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1));

    def.required = contains(line, ",REQ");
    def.readOnly = contains(line, ",RO");
    def.visible = !contains(line, ",INV");
    // Past six items the last is the default expression; past five the last remaining one is
    // the kind.
    if (items.count > 6) {
        def.defaultExpression = items.last;
        def.kind = kindNamed(items.beforeLast);
    } else if (items.count == 6) {
        def.kind = kindNamed(items.last);
    }

    const std::string &typeName = items.at(0);
    bool supported = false;
    for (const TypeName &t : supportedTypes) {
        if (typeName == t.name) {
            def.type = t.type;
            supported = true;
            break;
        }
    }
    if (!supported)
        throw Failure("Unknown field type (" + typeName + ") in CSV file. (" +
                      std::string(firstField) + ")");
    def.size = definitionInteger(items.at(1));
    def.displayLabel = items.at(2);
    def.editMask = items.at(3);
    def.displayWidth = definitionInteger(items.at(4));
    return def;
}

IndexDef indexDefinition(std::string_view line) {
    const std::size_t eq = line.find('=');
    const Items items =
        splitItems(eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1));
    IndexDef def;
    def.fields = items.at(0);
    def.name = items.at(1);
    def.caseInsensitive = contains(line, ",CASE");
    def.descending = contains(line, ",DESC");
    def.unique = contains(line, ",UNIQ");
    def.notMaintained = contains(line, ",NONMT");
    return def;
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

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

// Only these text types decode the escapes; the others take their text as it is.
bool decodesEscapes(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::FmtMemo ||
           type == FieldType::FixedChar;
}

struct Column {
    Field field;
    FieldFamily family;
    bool decodesEscapes;
    bool takesValues;
};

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

} // namespace

void CsvFormat::loadFromFile(MemTable &table, const std::string &path) const {
    InputFile file(path);
    LineReader lines(file);
    std::string_view line;
    bool haveLine = false;

    // Definition lines. A table section that a failure or the end of the file leaves open keeps
    // the table closed, with the fields read so far.
    {
        bool inTable = false;
        bool inIndex = false;
        std::vector<FieldDef> fields;
        std::vector<IndexDef> indexes;
        struct SectionGuard {
            MemTable &table;
            bool &inTable;
            std::vector<FieldDef> &fields;
            ~SectionGuard() {
                if (inTable)
                    table.setFieldDefs(std::move(fields));
            }
        } sectionGuard{table, inTable, fields};

        while ((haveLine = lines.next(line))) {
            const std::string_view first =
                FieldReader(line, csvFieldDelimiter, csvRecordDelimiter).next();
            if (first == "@@FILE VERSION@@") {
                continue; // the version number that follows is not needed
            } else if (first == "@@TABLEDEF START@@") {
                table.close();
                table.setFieldDefs({});
                fields.clear();
                inTable = true;
            } else if (first == "@@TABLEDEF END@@") {
                if (inTable)
                    table.setFieldDefs(std::move(fields));
                fields.clear();
                inTable = false;
                table.open();
            } else if (first == "@@INDEXDEF START@@") {
                indexes.clear();
                table.setIndexDefs({});
                inIndex = true;
            } else if (first == "@@INDEXDEF END@@") {
                table.setIndexDefs(std::move(indexes));
                indexes.clear();
                inIndex = false;
            } else if (!inTable) {
                break;
            } else if (inIndex) {
                indexes.push_back(indexDefinition(line));
            } else {
                fields.push_back(fieldDefinition(line, first));
            }
        }
    }
    if (!table.isOpen())
        throw Failure(table.name() + ": Cannot perform this operation on a closed dataset");

    // Column map: position i goes to the first field with the display name of field i.
    const int fieldCount = table.fieldCount();
    if (fieldCount == 0)
        throw Failure("Couldnt determine field count for load.");
    std::vector<Column> columns;
    columns.reserve(static_cast<std::size_t>(fieldCount));
    {
        std::unordered_map<std::string, int> firstByName;
        const std::vector<FieldDef> &defs = table.fieldDefs();
        for (int i = 0; i < fieldCount; ++i) {
            const int target =
                firstByName
                    .try_emplace(asciiLower(defs[static_cast<std::size_t>(i)].displayName()), i)
                    .first->second;
            const FieldDef &def = defs[static_cast<std::size_t>(target)];
            columns.push_back({table.field(target), fieldFamily(def.type), decodesEscapes(def.type),
                               def.kind == FieldKind::Data});
        }
    }

    // Data lines.
    RecordGuard record(table);
    std::string scratch;
    while (haveLine) {
        record.begin();
        FieldReader fields(line, csvFieldDelimiter, csvRecordDelimiter);
        for (std::size_t i = 0; i < columns.size() && !fields.atEnd(); ++i) {
            const std::string_view text = fields.next();
            Column &column = columns[i];
            if (!column.takesValues)
                continue;
            if (!text.empty())
                assign(*this, column, text, scratch);
            record.filled();
        }
        record.end();
        haveLine = lines.next(line);
    }
}
