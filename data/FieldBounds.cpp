#include "data/FieldBounds.h"

#include <cstdint>

#include <emmintrin.h>

namespace {

// One bit for each byte of the 64 at p that equals c, the first byte in the lowest bit.
std::uint64_t matches(const char *p, __m128i c, __m128i &percents) {
    const __m128i percent = _mm_set1_epi8('%');
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        percents = _mm_or_si128(percents, _mm_cmpeq_epi8(v, percent));
        bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)))}
                << (16 * k);
    }
    return bits;
}

} // namespace

FieldBounds fieldBounds(std::string_view line, char delimiter, const char **ends,
                        std::size_t most) {
    const __m128i delimiters = _mm_set1_epi8(delimiter);
    __m128i percents = _mm_setzero_si128();
    const char *const end = line.data() + line.size();
    std::size_t count = 0;
    for (const char *p = line.data(); p < end; p += 64) {
        // Only the bits of the line's own bytes count.
        const auto left = static_cast<std::size_t>(end - p);
        std::uint64_t found = matches(p, delimiters, percents);
        if (left < 64)
            found &= (std::uint64_t{1} << left) - 1;
        for (; found != 0; found &= found - 1)
            ends[count++] = p + __builtin_ctzll(found);
        if (count >= most)
            return {most, _mm_movemask_epi8(percents) != 0};
    }
    if (count < most && (count == 0 || ends[count - 1] + 1 < end))
        ends[count++] = end;
    return {count, _mm_movemask_epi8(percents) != 0};
}
