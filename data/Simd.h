#pragma once

// The reader's byte kernels: each looks at a fixed number of bytes and answers with a bit mask,
// one bit for each byte, the first byte in the lowest bit. Two sets carry the same kernels with
// the same results: Sse2, on x86-64, and Plain, standard C++ that builds everywhere and works
// eight bytes at a time in a 64-bit word. The build picks one as Kernels (the CMake option
// TAVRIN_PLAIN_KERNELS forces Plain); the fuzz target compares the two on every input. Every
// kernel may read all the bytes it looks at, so the caller keeps them readable.

#include "data/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kernels {

// What a look at 64 bytes found: a mask of the bytes that equal one character, and whether any
// byte equals another.
struct Found64 {
    std::uint64_t equal;
    bool any;
};

// 32 bytes of 0xFF, then 32 zero bytes: the 32 from keepFirst + 32 - n on keep the first n bytes
// of 32 when and-ed with them.
alignas(64) inline constexpr unsigned char keepFirst[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct Plain {
    // 0x80 in each byte of the word that is zero, 0 in every other byte. Exact: the sum of the
    // low seven bits never carries into the next byte.
    static constexpr std::uint64_t zeroBytes(std::uint64_t word) {
        constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
        return ~(((word & low7) + low7) | word | low7);
    }
    // Not zero exactly when a byte of the word is below `limit` (at most 128); cheaper than
    // zeroBytes, but only the lowest such byte is marked for certain, as a borrow reaches the
    // bytes above it.
    static constexpr std::uint64_t bytesBelow(std::uint64_t word, unsigned char limit) {
        return (word - 0x0101010101010101u * limit) & ~word & 0x8080808080808080u;
    }
    static constexpr std::uint64_t repeated(char c) {
        return 0x0101010101010101u * static_cast<unsigned char>(c);
    }
    // The top bits of the eight bytes as eight bits: the multiplication moves byte i's bit to bit
    // 56 + i and no two products meet.
    static constexpr unsigned gathered(std::uint64_t tops) {
        return static_cast<unsigned>(((tops >> 7) * 0x0102040810204080u) >> 56);
    }
    static std::uint64_t word(const char *p) { return loadLittleEndian<std::uint64_t>(p); }

    // The bytes of the 16 at p that equal c.
    static unsigned equal16(const char *p, char c) {
        const std::uint64_t cs = repeated(c);
        return gathered(zeroBytes(word(p) ^ cs)) | gathered(zeroBytes(word(p + 8) ^ cs)) << 8;
    }
    // The bytes of the 16 at p that are CR, LF or NUL.
    static unsigned lineEnds16(const char *p) {
        const auto ends = [](std::uint64_t w) {
            if (bytesBelow(w, 14) == 0) // no CR (13), LF or NUL: text, mostly
                return 0u;
            return gathered(zeroBytes(w ^ repeated('\r')) | zeroBytes(w ^ repeated('\n')) |
                            zeroBytes(w));
        };
        return ends(word(p)) | ends(word(p + 8)) << 8;
    }
    // The bytes of the 64 at p that equal c, and whether one of them equals d: each word is
    // loaded once for both.
    static Found64 equalAny64(const char *p, char c, char d) {
        const std::uint64_t cs = repeated(c);
        const std::uint64_t ds = repeated(d);
        std::uint64_t bits = 0;
        std::uint64_t any = 0;
        for (int k = 0; k < 8; ++k) {
            const std::uint64_t w = word(p + 8 * k);
            bits |= std::uint64_t{gathered(zeroBytes(w ^ cs))} << (8 * k);
            any |= bytesBelow(w ^ ds, 1);
        }
        return {bits, any != 0};
    }
    // The first n bytes at p (n <= 32) as the 32 bytes at out, zero after them. Reads 32 bytes
    // at p whatever n is; and-ing bytes needs no byte order.
    static void keepFirst32(std::byte *out, const char *p, std::size_t n) {
        std::uint64_t text[4];
        std::uint64_t keep[4];
        std::memcpy(text, p, 32);
        std::memcpy(keep, keepFirst + 32 - n, 32);
        for (int k = 0; k < 4; ++k)
            text[k] &= keep[k];
        std::memcpy(out, text, 32);
    }
};

#if defined(__SSE2__)
struct Sse2 {
    static __m128i load(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
    static unsigned mask(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

    static unsigned equal16(const char *p, char c) {
        return mask(_mm_cmpeq_epi8(load(p), _mm_set1_epi8(c)));
    }
    static unsigned lineEnds16(const char *p) {
        const __m128i v = load(p);
        return mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                              _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                 _mm_cmpeq_epi8(v, _mm_setzero_si128())));
    }
    static Found64 equalAny64(const char *p, char c, char d) {
        const __m128i cs = _mm_set1_epi8(c);
        const __m128i ds = _mm_set1_epi8(d);
        std::uint64_t bits = 0;
        __m128i any = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
            const __m128i v = load(p + 16 * k);
            bits |= std::uint64_t{mask(_mm_cmpeq_epi8(v, cs))} << (16 * k);
            any = _mm_or_si128(any, _mm_cmpeq_epi8(v, ds));
        }
        return {bits, mask(any) != 0};
    }
    // Reads 32 bytes at p whatever n is.
    static void keepFirst32(std::byte *out, const char *p, std::size_t n) {
        const unsigned char *k = keepFirst + 32 - n;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_and_si128(load(p), load(k)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16),
                         _mm_and_si128(load(p + 16), load(k + 16)));
    }
};
#endif

#if defined(__SSE2__) && !defined(TAVRIN_PLAIN_KERNELS)
using Kernels = Sse2;
#else
using Kernels = Plain;
#endif

} // namespace kernels
