#pragma once

// The plain number texts of the catalogue converted with their end known: "[-]digits" as a 32-bit
// integer and "[-]digits[.digits]" as the nearest double. Digits are checked and combined eight
// at a time in one 64-bit word. Each conversion reads up to 32 bytes from the text's start,
// whatever its length, so the text must be followed by readable bytes (a line's slack). A text of
// any other form is declined, and the caller takes the general conversion, which accepts it or
// reports it.

#include "data/ByteOrder.h"
#include "data/Simd.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace plain {

// Takes '0' from every byte of the word, which holds digits in reading order (the first in the
// lowest byte); false when a byte is not a digit. A byte below '0' borrows, one above '9' passes
// 0x7F once 0x46 is added, and one of 0x80 or more is so already: each sets the top bit of its own
// byte in one of the three words, and a borrow or carry into another byte comes only from such a
// byte.
template <typename Word> constexpr bool toDigitValues(Word &word) {
    constexpr Word zeros = static_cast<Word>(0x3030303030303030u);
    constexpr Word over = static_cast<Word>(0x4646464646464646u);
    constexpr Word tops = static_cast<Word>(0x8080808080808080u);
    const Word values = word - zeros;
    if ((word | (word + over) | values) & tops)
        return false;
    word = values;
    return true;
}

// For n digits in a word of four bytes: the factor that moves them to its top, and the zero
// digits that then fill the bytes before them.
constexpr std::uint32_t raise4[5] = {0, 1u << 24, 1u << 16, 1u << 8, 1};
constexpr std::uint32_t zeros4[5] = {0, 0x303030u, 0x3030u, 0x30u, 0};

// The value of the n decimal digits at p (1 <= n <= 4), or false when one is not a digit.
inline bool digits4(const char *p, std::size_t n, std::uint32_t &value) {
    std::uint32_t word = loadLittleEndian<std::uint32_t>(p);
    // The n digits moved to the top of the word, with zero digits before them.
    word = word * raise4[n] | zeros4[n];
    if (!toDigitValues(word))
        return false;
    word = word * 10 + (word >> 8); // two-digit values in the first and third bytes
    value = (word & 0xFFu) * 100 + ((word >> 16) & 0xFFu);
    return true;
}

// The value of the n decimal digits at p (1 <= n <= 8), or false when one is not a digit.
inline bool digits(const char *p, std::size_t n, std::uint32_t &value) {
    if (n <= 4)
        return digits4(p, n, value);
    std::uint64_t word = loadLittleEndian<std::uint64_t>(p);
    word = (word << (64 - 8 * n)) | (0x3030303030303030u >> (8 * n - 8) >> 8);
    if (!toDigitValues(word))
        return false;
    word = word * 10 + (word >> 8); // two-digit values in every other byte
    word = (((word & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
            (((word >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
           32;
    value = static_cast<std::uint32_t>(word);
    return true;
}

// "[-]digits", up to ten digits, within the signed 32-bit range.
inline bool int32(const char *begin, const char *end, std::int32_t &value) {
    const bool negative = *begin == '-';
    const char *p = begin + negative;
    const auto n = static_cast<std::size_t>(end - p);
    std::uint64_t magnitude = 0;
    std::uint32_t low = 0;
    if (n - 1 < 8) { // 1 to 8 digits
        if (!digits(p, n, low))
            return false;
        magnitude = low;
    } else if (n - 9 < 2) { // 9 or 10 digits
        std::uint32_t high = 0;
        if (!digits(p, n - 8, high) || !digits(p + n - 8, 8, low))
            return false;
        magnitude = std::uint64_t{high} * 100'000'000 + low;
        if (magnitude > std::uint64_t{0x7FFFFFFF} + negative)
            return false;
    } else {
        return false;
    }
    // Negated without a branch: signs come as they will, and a wrong guess costs more than this.
    const std::uint64_t sign = 0 - std::uint64_t{negative};
    value = static_cast<std::int32_t>((magnitude ^ sign) - sign);
    return true;
}

// Exact powers of ten: a mantissa of at most fifteen digits over one of them is one correctly
// rounded division, so the quotient is the nearest double to the decimal. The same as integers,
// which scale the whole digits without a conversion.
constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr std::uint32_t integerPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                                100000, 1000000, 10000000, 100000000};

// "[-]digits[.digits]" with at most eight digits on either side of the point, fifteen in all,
// and at least one.
inline bool decimal(const char *begin, const char *end, double &value) {
    const bool negative = *begin == '-';
    const char *p = begin + negative;
    const auto length = static_cast<std::size_t>(end - p);
    if (length - 1 >= 16) // empty, or longer than any accepted text
        return false;
    const unsigned points = kernels::Kernels::equal16(p, '.') & ((1u << length) - 1);
    const std::size_t whole = points ? static_cast<std::size_t>(std::countr_zero(points)) : length;
    const std::size_t fraction = points ? length - whole - 1 : 0;
    if (whole > 8 || fraction > 8 || whole + fraction == 0 || whole + fraction > 15)
        return false;
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    if ((whole && !digits(p, whole, high)) || (fraction && !digits(p + whole + 1, fraction, low)))
        return false;
    const std::uint64_t mantissa = std::uint64_t{high} * integerPowersOfTen[fraction] + low;
    // Below 10^15, so the signed conversion, the one without a check, is exact.
    const double magnitude =
        static_cast<double>(static_cast<std::int64_t>(mantissa)) / powersOfTen[fraction];
    value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | std::uint64_t{negative}
                                                                                << 63);
    return true;
}

} // namespace plain
