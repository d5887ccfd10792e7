#pragma once

// Catalogue texts are kept as the file's bytes. They are shown as UTF-8 where the bytes are valid
// UTF-8 and as Windows-1252 otherwise, the single-byte code page such catalogues are written in.
// A valid UTF-8 text that the table cut at its field's limit inside its last character loses that
// partial character instead of showing a replacement mark.

#include <QString>

#include <cstddef>
#include <string_view>

// cut: the byte limit of the text's field (textCapacity); only a text that long can end in a cut
// character.
QString catalogueText(std::string_view bytes, std::size_t cut = std::string_view::npos);
