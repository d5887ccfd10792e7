#pragma once

// The line and field readers of the CSV format. Lines come from the file in 8192-byte blocks;
// each line is handed out as a view into the block, and only a line that crosses a block boundary
// is copied. Fields are taken without quoting: every character is literal.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class InputFile;

constexpr bool isLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

class LineReader {
public:
    explicit LineReader(InputFile &file);

    // The next line, never empty; false at the end of the file. A line ends at the first CR, LF
    // or NUL, and the whole run of them that follows is passed over. The view stays valid until
    // the next call.
    bool next(std::string_view &line);

private:
    bool fill();

    InputFile &m_file;
    std::vector<char> m_block;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    std::string m_carry;
};

// Reads the fields of one line from left to right. A field ends at the field delimiter, at the
// record delimiter or at the end of the line; an empty field means no value.
class FieldReader {
public:
    FieldReader(std::string_view line, char fieldDelimiter, char recordDelimiter)
        : m_line(line)
        , m_fieldDelimiter(fieldDelimiter)
        , m_recordDelimiter(recordDelimiter) {}

    bool atEnd() const { return m_pos >= m_line.size(); }
    // The next field; the read position moves past its delimiter, or stays at the line's end.
    std::string_view next();

private:
    std::string_view m_line;
    char m_fieldDelimiter;
    char m_recordDelimiter;
    std::size_t m_pos = 0;
};
