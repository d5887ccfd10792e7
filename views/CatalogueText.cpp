#include "CatalogueText.h"

#include <array>
#include <cstddef>

namespace {

// Length of the UTF-8 sequence starting at text[at], or 0 where it is not a whole, valid one.
// A sequence cut by the end of the text reports -1.
int sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return -1;
        const unsigned char next = byte(at + i);
        if (i == 1 ? (next < low || next > high) : (next < 0x80 || next > 0xBF))
            return 0;
    }
    return length;
}

// The bytes of text that are valid UTF-8, less a character cut by the end where the text was cut;
// npos where the text is not UTF-8.
std::size_t utf8Length(std::string_view text, bool wasCut) {
    std::size_t at = 0;
    while (at < text.size()) {
        const int length = sequenceLength(text, at);
        if (length == 0)
            return std::string_view::npos;
        if (length < 0)
            return wasCut ? at : std::string_view::npos;
        at += static_cast<std::size_t>(length);
    }
    return at;
}

// Windows-1252 from 0x80 to 0x9F; the rest of the page is Latin-1. The five unassigned bytes map
// to the C1 controls of the same value, as Windows does.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString catalogueText(std::string_view bytes, std::size_t cut) {
    const std::size_t utf8 = utf8Length(bytes, bytes.size() >= cut);
    if (utf8 != std::string_view::npos)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(utf8));
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte <= 0x9F ? Cp1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}
