#pragma once

// The column map of a load: for each column position of a data line, the field its text goes to,
// and how: dropped (a field of another kind than Data), straight into the row of a dense table
// (a text without escapes into an inline text slot, a plain decimal into a 32-bit integer slot, a
// plain decimal fraction into a double slot), or through the field's general conversion. A map
// holds the offsets of one layout of the rows: it is built again when they are laid out anew.

#include "data/MemTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class Direct : std::uint8_t {
    Drop,      // only fields of the kind Data receive values
    None,      // the general conversion
    Text,      // an inline text slot
    ShortText, // an inline text slot of at most 32 bytes whose row has 32 bytes from its start on
    Int32,
    Int8, // a one-byte slot of a 32-bit integer field, for the values that fit it
    Code, // a text kept as a code, for the texts its field's list has room for
    Double
};

struct Column {
    Field field;
    FieldFamily family;
    bool decodesEscapes; // a text type that decodes "%" escapes
    Direct direct;
    bool shared; // an earlier column goes to the same field
    std::uint32_t offset;
    std::uint32_t width;
    std::uint32_t textLimit; // the characters a text field keeps
    int target;              // the index of the field, which the row marks as holding a value
    std::uint64_t storedBit; // the target's bit among the first 64 of the row's bitmap, or 0
    // The texts of up to 8 bytes a Code column has met, each as a number, with their codes.
    struct Seen {
        std::uint64_t key;
        std::size_t length;
        std::uint8_t code;
    };
    std::vector<Seen> seen = {};
};

// Position i goes to the first field with the display name of field i, ignoring the case of the
// letters; it is dropped when either field is not of the kind Data. Fails with "Couldnt determine
// field count for load." when the table has no fields.
std::vector<Column> columnMap(MemTable &table);
