#include "NameFold.h"

#include "common/AsciiCase.h"
#include "views/CatalogueText.h"

#include <vector>

namespace {

// The folded form of one UTF-16 unit; a null character where it folds to nothing.
QChar foldChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return QChar(asciiLower(static_cast<char>(u)));
    // Hangul syllables decompose by rule into letters of their own, not into a base and marks.
    const bool hangul = u >= 0xAC00 && u <= 0xD7A3;
    while (!hangul && c.decompositionTag() == QChar::Canonical)
        c = c.decomposition().front();
    if (c.category() == QChar::Mark_NonSpacing)
        return {};
    return c.toCaseFolded();
}

} // namespace

bool isAscii(std::string_view bytes) {
    unsigned char any = 0; // without a branch per byte
    for (const char b : bytes)
        any |= static_cast<unsigned char>(b);
    return any < 0x80;
}

bool containsAsciiFolded(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size())
        return false;
    const std::size_t last = text.size() - needle.size();
    for (std::size_t at = 0; at <= last; ++at) {
        std::size_t i = 0;
        while (i < needle.size() && asciiLower(text[at + i]) == needle[i])
            ++i;
        if (i == needle.size())
            return true;
    }
    return false;
}

std::string foldForSearch(QStringView text) {
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text)
        if (const QChar f = foldChar(c); !f.isNull())
            folded.append(f);
    return folded.toStdString();
}

std::string foldCatalogueName(std::string_view bytes, std::size_t cut) {
    return foldForSearch(catalogueText(bytes, cut));
}

TextSpan matchedSpan(QStringView shown, std::string_view foldedNeedle) {
    if (foldedNeedle.empty())
        return {};
    // The folded text, with the shown character each of its units comes from.
    QString folded;
    std::vector<qsizetype> origin;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (const QChar f = foldChar(shown[i]); !f.isNull()) {
            folded.append(f);
            origin.push_back(i);
        }
    }
    const QString needle = QString::fromUtf8(foldedNeedle.data(), qsizetype(foldedNeedle.size()));
    const qsizetype at = folded.indexOf(needle);
    if (at < 0 || needle.isEmpty())
        return {};
    const qsizetype first = origin[std::size_t(at)];
    qsizetype last = origin[std::size_t(at + needle.size() - 1)];
    // Marks after the last matched character belong to it.
    while (last + 1 < shown.size() && foldChar(shown[last + 1]).isNull())
        ++last;
    return {first, last - first + 1};
}
