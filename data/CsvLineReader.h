#pragma once

// The line and field readers of the CSV format. Lines come from the file in 8192-byte blocks;
// each line is handed out as a view into the block, and only a line that crosses a block boundary
// is copied. Fields are taken without quoting: every character is literal.

#include <cstddef>
#include <cstring>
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
    // The number of the line last handed out as an editor counts lines: LF, CR LF and a lone CR
    // each end one line.
    std::size_t lineNumber() const { return m_lineNumber; }

private:
    bool fill();

    InputFile &m_file;
    std::vector<char> m_block;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    std::string m_carry;
    std::size_t m_breaks = 0; // line breaks passed over
    bool m_afterCr = false;   // the last byte passed over was a CR
    std::size_t m_lineNumber = 0;
};

// Reads the fields of one line from left to right. A field ends at the field delimiter, at the
// record delimiter or at the end of the line; an empty field means no value.
class FieldReader {
public:
    FieldReader(std::string_view line, char fieldDelimiter, char recordDelimiter)
        : m_pos(line.data())
        , m_end(line.data() + line.size())
        , m_fieldDelimiter(fieldDelimiter)
        , m_recordDelimiter(recordDelimiter) {}

    bool atEnd() const { return m_pos >= m_end; }
    // The next field; the read position moves past its delimiter, or stays at the line's end.
    std::string_view next();

    // The read position and the line's end, and a move past a field that ends at stop (its
    // delimiter or the line's end), for a field read by other means.
    const char *position() const { return m_pos; }
    const char *end() const { return m_end; }
    void skipTo(const char *stop) { m_pos = stop < m_end ? stop + 1 : stop; }
    bool endsField(const char *p) const {
        return p == m_end || *p == m_fieldDelimiter || *p == m_recordDelimiter;
    }

private:
    const char *m_pos;
    const char *m_end;
    char m_fieldDelimiter;
    char m_recordDelimiter;
};

// Inline, so that the reader stays in registers inside the loader's column loop.
inline std::string_view FieldReader::next() {
    const char *begin = m_pos;
    const char *p = begin;
    // A line never holds a line end, so only another record delimiter needs a look.
    if (isLineEnd(m_recordDelimiter)) {
        const void *found =
            p < m_end ? std::memchr(p, m_fieldDelimiter, static_cast<std::size_t>(m_end - p))
                      : nullptr;
        p = found ? static_cast<const char *>(found) : m_end;
    } else {
        while (p < m_end && *p != m_fieldDelimiter && *p != m_recordDelimiter)
            ++p;
    }
    skipTo(p);
    return {begin, static_cast<std::size_t>(p - begin)};
}
