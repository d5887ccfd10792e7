#pragma once

// Splits a line into fields at one delimiter character, 64 bytes at a time, so that the end
// of every field is known before its text is converted.

#include <cstddef>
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
