#pragma once

// The line and field readers of the CSV format. Lines come from the file in 8192-byte blocks;
// each line is handed out as a view into the block, and only a line that crosses a block boundary
// is copied. Every line is followed by at least lineSlack readable bytes, so that its fields can
// be scanned and converted many bytes at a time without a bounds check per byte. Fields are taken
// without quoting: every character is literal.

#include "data/Simd.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class InputFile;
class LoadProgress;

// Readable bytes after the end of every line a LineReader hands out; what they hold is not part
// of the line.
constexpr std::size_t lineSlack = 64;

constexpr bool isLineEnd(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

// The first CR, LF or NUL from p on, 32 bytes at a time, through the kernel set K; the caller
// makes sure there is one within the readable bytes.
template <typename K> const char *findLineEnd(const char *p) {
    for (;; p += 32) {
        if (const unsigned mask = K::lineEnds16(p) | K::lineEnds16(p + 16) << 16)
            return p + std::countr_zero(mask);
    }
}

class LineReader {
public:
    // With a progress, it is asked at every block read and may stop the reader (LoadStopped).
    explicit LineReader(InputFile &file, LoadProgress *progress = nullptr);

    // The next line, never empty; false at the end of the file. A line ends at the first CR, LF
    // or NUL, and the whole run of them that follows is passed over. The view, and the lineSlack
    // bytes after it, stay valid until the next call.
    bool next(std::string_view &line);
    // The number of the line last handed out as an editor counts lines: LF, CR LF and a lone CR
    // each end one line.
    std::size_t lineNumber() const { return m_lineNumber; }

private:
    bool fill();
    // Hands out the carried line with its slack; false when it is empty.
    bool carried(std::string_view &line);

    InputFile &m_file;
    LoadProgress *m_progress;
    std::uint64_t m_bytesRead = 0;
    std::vector<char> m_block;
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    std::string m_carry;      // a line that crosses a block boundary, and its slack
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

private:
    const char *m_pos;
    const char *m_end;
    char m_fieldDelimiter;
    char m_recordDelimiter;
};
