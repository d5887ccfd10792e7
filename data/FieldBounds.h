#pragma once

// Splits a line into fields at one delimiter character, 64 bytes at a time, so that the end
// of every field is known before its text is converted.

#include "data/Simd.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t fieldBoundsSpare = 64;

struct FieldBounds {
    std::size_t count; // fields found, at most as many as asked for
    bool percent;      // a "%" may stand in those fields; false when none does
};

// Sets ends[i] to where field i ends: at its delimiter or at the end of the line. As in the field
// reader, a delimiter that is the last character of the line starts no further field. ends has
// room for most + fieldBoundsSpare entries (those past the count are scratch); the line must be
// followed by lineSlack readable bytes (LineReader's lines are).
FieldBounds fieldBounds(std::string_view line, char delimiter, const char **ends, std::size_t most);

// fieldBounds through the kernel set K.
template <typename K>
FieldBounds fieldBoundsWith(std::string_view line, char delimiter, const char **ends,
                            std::size_t most) {
    bool percent = false;
    const char *const end = line.data() + line.size();
    std::size_t count = 0;
    for (const char *p = line.data(); p < end; p += 64) {
        // One look at each byte for both the delimiters and a "%".
        const kernels::Found64 found = K::equalAny64(p, delimiter, '%');
        percent = percent || found.any;
        // Only the bits of the line's own bytes count.
        const auto left = static_cast<std::size_t>(end - p);
        std::uint64_t delimiters = found.equal;
        if (left < 64)
            delimiters &= (std::uint64_t{1} << left) - 1;
        for (; delimiters != 0; delimiters &= delimiters - 1)
            ends[count++] = p + std::countr_zero(delimiters);
        if (count >= most)
            return {most, percent};
    }
    if (count < most && (count == 0 || ends[count - 1] + 1 < end))
        ends[count++] = end;
    return {count, percent};
}
