#include "data/CsvLineReader.h"

#include "data/InputFile.h"

#include <cstring>

namespace {

constexpr std::size_t blockSize = 8192;

} // namespace

// The block keeps a NUL after its bytes, so that strcspn, which stops at a NUL, finds the first
// CR, LF or NUL of a line within the block, or the block's end.
LineReader::LineReader(InputFile &file)
    : m_file(file)
    , m_block(blockSize + 1, '\0') {}

bool LineReader::next(std::string_view &line) {
    // Pass over the run of line ends that closed the previous line.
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
        const char *end = begin + std::strcspn(begin, "\r\n");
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

bool LineReader::fill() {
    m_len = m_file.read(m_block.data(), blockSize);
    m_block[m_len] = '\0';
    m_pos = 0;
    return m_len > 0;
}
