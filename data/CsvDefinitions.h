#pragma once

// The definition lines at the top of a CSV file: "@@FILE VERSION@@", a table-definition section
// that replaces the table's fields ("@@TABLEDEF START@@" to "@@TABLEDEF END@@"), and inside it an
// index-definition part ("@@INDEXDEF START@@" to "@@INDEXDEF END@@").

#include <string_view>

class LineReader;
class MemTable;

// Reads lines while they are definition lines and applies them to the table. Returns whether a
// line that is not one follows; it is left in line, as the first data line. A table section that
// a failure or the end of the file leaves open keeps the table closed, with the fields read so
// far.
bool readDefinitions(LineReader &lines, std::string_view &line, MemTable &table,
                     char fieldDelimiter, char recordDelimiter);
