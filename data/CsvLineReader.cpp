#include "data/CsvLineReader.h"

#include "data/InputFile.h"
#include "data/LoadProgress.h"

#include <cstring>

namespace {

constexpr std::size_t blockSize = 8192;

} // namespace

// The block keeps a NUL after its bytes, so that the search for a line end stops at the block's
// end at the latest; the slack behind it covers the search's last 32 bytes and the slack of every
// line.
LineReader::LineReader(InputFile &file, LoadProgress *progress)
    : m_file(file)
    , m_progress(progress)
    , m_block(blockSize + 1 + lineSlack, '\0') {}

bool LineReader::next(std::string_view &line) {
    // Pass over the run of line ends that closed the previous line; the usual one, a CR LF with
    // the next line's first byte behind it, in one look.
    if (const char *p = m_block.data() + m_pos;
        m_pos + 2 < m_len && p[0] == '\r' && p[1] == '\n' && !isLineEnd(p[2])) {
        m_pos += 2;
        ++m_breaks;
    }
    for (;;) {
        for (; m_pos < m_len && isLineEnd(m_block[m_pos]); ++m_pos) {
            const char c = m_block[m_pos];
            m_breaks += c == '\r' || (c == '\n' && !m_afterCr);
            m_afterCr = c == '\r';
        }
        if (m_pos < m_len)
            break;
        if (!fill())
            return false;
    }
    m_afterCr = false;
    m_lineNumber = m_breaks + 1;
    m_carry.clear();
    for (;;) {
        const char *begin = m_block.data() + m_pos;
        const char *end = findLineEnd<kernels::Kernels>(begin);
        m_pos = static_cast<std::size_t>(end - m_block.data());
        if (m_pos < m_len && m_carry.empty()) {
            line = std::string_view(begin, static_cast<std::size_t>(end - begin));
            return true;
        }
        m_carry.append(begin, end);
        if (m_pos < m_len || !fill())
            return carried(line);
    }
}

bool LineReader::carried(std::string_view &line) {
    const std::size_t size = m_carry.size();
    m_carry.append(lineSlack, '\0');
    line = std::string_view(m_carry.data(), size);
    return size > 0;
}

bool LineReader::fill() {
    m_len = m_file.read(m_block.data(), blockSize);
    m_block[m_len] = '\0';
    m_pos = 0;
    m_bytesRead += m_len;
    // Stopped in the line the read position stands in: the breaks passed, and one.
    if (m_len > 0 && m_progress && !m_progress->goOn(m_bytesRead, m_file.size()))
        throw LoadStopped{m_breaks + 1};
    return m_len > 0;
}

std::string_view FieldReader::next() {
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
    m_pos = p < m_end ? p + 1 : p;
    return {begin, static_cast<std::size_t>(p - begin)};
}
