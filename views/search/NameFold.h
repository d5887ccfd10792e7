#pragma once

// Folding for search: a text is matched ignoring case and accents by comparing folded forms. A
// character folds to its case-folded base letter (canonical decomposition, marks dropped); a
// combining mark folds to nothing. Keys are kept as UTF-8, where a byte search finds whole
// characters only.

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// The folded form of text, as UTF-8.
std::string foldForSearch(QStringView text);

// The folded form of a catalogue name given as the file's bytes (CatalogueText.h), its field's
// byte limit as cut.
std::string foldCatalogueName(std::string_view bytes, std::size_t cut);

bool isAscii(std::string_view bytes);
// Whether ASCII text holds the folded needle: the text's capitals compared as small letters.
bool containsAsciiFolded(std::string_view text, std::string_view needle);

// The characters of shown whose folded form holds the folded needle, first occurrence; length 0
// when there is none or the needle is empty.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
TextSpan matchedSpan(QStringView shown, std::string_view foldedNeedle);
