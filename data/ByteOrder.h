#pragma once

// Words read from bytes in a fixed order, whatever the machine's own: the first byte in memory
// lands in the lowest byte of the word.

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "words are either little-endian or big-endian");

template <typename Word> constexpr Word reverseBytes(Word word) {
    static_assert(std::is_unsigned_v<Word>);
    Word reversed = 0;
    for (std::size_t i = 0; i < sizeof(Word); ++i) {
        reversed = static_cast<Word>(reversed << 8 | (word & 0xFFu));
        word = static_cast<Word>(word >> 8);
    }
    return reversed;
}

// The sizeof(Word) bytes at p as a word, the first byte in its lowest byte.
template <typename Word> inline Word loadLittleEndian(const void *p) {
    Word word = 0;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = reverseBytes(word);
    return word;
}
