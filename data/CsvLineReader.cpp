#include "data/CsvLineReader.h"

#include "data/InputFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t blockSize = 8192;

// Word-at-a-time byte search: (word - ones * n) & ~word & highs is nonzero when a byte of word is
// below n (n at most 128), and its lowest flagged byte is the first such byte.
constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highs = 0x8080808080808080ull;

constexpr std::uint64_t zeroBytes(std::uint64_t word) {
    return (word - ones) & ~word & highs;
}

// The first CR, LF or NUL in [p, end), or end. Eight bytes at a time: all three codes are below
// 14, so a word without a byte below 14 holds none of them.
const char *findLineEnd(const char *p, const char *end) {
    static_assert(std::endian::native == std::endian::little, "the lowest byte comes first");
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (((word - ones * 14) & ~word & highs) == 0)
            continue;
        if (const std::uint64_t found =
                zeroBytes(word) | zeroBytes(word ^ (ones * '\r')) | zeroBytes(word ^ (ones * '\n')))
            return p + std::countr_zero(found) / 8;
    }
    while (p < end && !isLineEnd(*p))
        ++p;
    return p;
}

} // namespace

LineReader::LineReader(InputFile &file)
    : m_file(file)
    , m_block(blockSize) {}

bool LineReader::next(std::string_view &line) {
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

bool LineReader::fill() {
    m_len = m_file.read(m_block.data(), m_block.size());
    m_pos = 0;
    return m_len > 0;
}

std::string_view FieldReader::next() {
    const char *begin = m_line.data() + m_pos;
    const char *end = m_line.data() + m_line.size();
    const char *p = begin;
    // A line never holds a line end, so only another record delimiter needs a look.
    if (isLineEnd(m_recordDelimiter)) {
        const void *found =
            p < end ? std::memchr(p, m_fieldDelimiter, static_cast<std::size_t>(end - p)) : nullptr;
        p = found ? static_cast<const char *>(found) : end;
    } else {
        while (p < end && *p != m_fieldDelimiter && *p != m_recordDelimiter)
            ++p;
    }
    const auto length = static_cast<std::size_t>(p - begin);
    m_pos += p < end ? length + 1 : length;
    return {begin, length};
}
