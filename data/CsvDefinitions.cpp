/*
 * Turns the definition lines that can open a CSV file into the field and index definitions of a
 * table. A loop takes one line at a time and lets its first field decide: a marker switches the
 * section, and any other line is parsed by the section it stands in. Parsing goes through one
 * splitter, whose items are then read by position. Definitions gather in local vectors and reach
 * the table when their section ends, so the table is closed at the start of a table section and
 * opened again at its end. The first line that is neither a marker nor inside a table section ends
 * the work and stays with the caller as data.
 */
#include "data/CsvDefinitions.h"

#include "common/Failure.h"
#include "common/NumberText.h"
#include "data/CsvLineReader.h"
#include "data/MemTable.h"
#include "data/TextValue.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

struct TypeName {
    const char *name;
    FieldType type;
};

// Names are compared exactly, case included: "string" matches no entry and makes the field
// definition fail.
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

// Any text that is not one of the four names, an empty one included, gives Data.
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

    // Shifts a window of two over the items: after "a", "b", "c" beforeLast is "b" and last is
    // "c". The swap hands the older string's buffer to the new item for reuse.
    void add(std::string_view item) {
        if (count < 5)
            head.emplace_back(item);
        beforeLast.swap(last);
        last.assign(item);
        ++count;
    }
    // The check is against all items counted, while head holds five at most, so index must stay
    // below 5 whatever the line holds.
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
            // A quote left open takes the rest of the text, separators included.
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
        // Text that directly follows a closing quote belongs to the same item: "a b"c gives a bc.
        // At a comma nothing is appended, so a,,b gives three items with an empty one in the
        // middle.
        const std::size_t end = std::min(text.find_first_of(", \t", i), text.size());
        item.append(text.substr(i, end - i));
        i = end;
        items.add(item);
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            // A comma at the very end still announces an item, so "a," gives "a" and an empty one.
            if (i == text.size())
                items.add({});
        }
    }
    return items;
}

// Parsed in 64 bits and then checked against the range of int, so 2147483648 fails instead of
// wrapping in the cast.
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
    // Without a "=" the whole line becomes the name and there are no items, so the first at()
    // below fails.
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

// The index takes its name from the second item; the text before "=" is not used. Fewer than two
// items fail.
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

} // namespace

bool readDefinitions(LineReader &lines, std::string_view &line, MemTable &table,
                     char fieldDelimiter, char recordDelimiter) {
    bool inTable = false;
    bool inIndex = false;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    // Hands over the fields read so far when the function is left inside a table section, by an
    // exception or at the end of the file. It holds references, so it must be declared after the
    // variables it uses, to be destroyed before them.
    struct SectionGuard {
        MemTable &table;
        bool &inTable;
        std::vector<FieldDef> &fields;
        ~SectionGuard() {
            if (inTable)
                table.setFieldDefs(std::move(fields));
        }
    } sectionGuard{table, inTable, fields};

    while (lines.next(line)) {
        const std::string_view first = FieldReader(line, fieldDelimiter, recordDelimiter).next();
        if (first == "@@FILE VERSION@@") {
            continue; // the version number that follows is not needed
        } else if (first == "@@TABLEDEF START@@") {
            table.close();
            table.setFieldDefs({});
            fields.clear();
            inTable = true;
        } else if (first == "@@TABLEDEF END@@") {
            // An end marker without a start leaves the table's fields as they are and only opens
            // it.
            if (inTable)
                table.setFieldDefs(std::move(fields));
            fields.clear();
            // Cleared before open(), so that a failure there does not make the guard set the now
            // empty fields.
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
            return true;
        } else if (inIndex) {
            indexes.push_back(indexDefinition(line));
        } else {
            fields.push_back(fieldDefinition(line, first));
        }
    }
    return false;
}
