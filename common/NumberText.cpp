/*
 * Turns numbers into display text, working on decimal digits rather than scaled binary values. For
 * a double, toDecimal yields 18 digits, keepDigits cuts them at the second decimal place or the
 * seventh significant digit, whichever comes first, and formatTwoDecimals lays out what is left in
 * fixed or E notation. The sign stays apart from the digits, so grouping sees digits alone.
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::string formatInteger(std::int64_t value) {
    return std::to_string(value);
}

namespace {

// A value as significant digits 0.d1d2d3... x 10^exponent; no digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// 18 significant digits, correctly rounded (a tie to the even digit), independent of the C
// locale.
Decimal toDecimal(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // text is "[-]d.ddddddddddddddddde[+-]xx"
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    int power = 0;
    const char *first = text.data() + e + 1;
    // from_chars accepts a minus sign but no plus.
    if (*first == '+')
        ++first;
    std::from_chars(first, text.data() + text.size(), power);
    // The point moves before the first digit: 12.5 arrives as 1.25e+01 and becomes 0.125 x 10^2.
    d.exponent = power + 1;
    return d;
}

// Keeps at most count significant digits, rounding the rest half up in magnitude, and drops
// trailing zeros. A count below 0, or nothing left, leaves zero.
void keepDigits(Decimal &d, int count) {
    if (count < 0) {
        d.digits.clear();
        return;
    }
    const auto kept = static_cast<std::size_t>(count);
    if (d.digits.size() > kept) {
        const bool roundUp = d.digits[kept] >= '5';
        d.digits.resize(kept);
        if (roundUp) {
            std::size_t i = kept;
            while (i > 0 && d.digits[i - 1] == '9')
                d.digits[--i] = '0';
            // The carry ran past the first digit, or no digit was kept: 0.006 with count 0 becomes
            // 0.1 x 10^-1, which is 0.01.
            if (i == 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.exponent;
            } else {
                ++d.digits[i - 1];
            }
        }
    }
    const std::size_t last = d.digits.find_last_not_of('0');
    d.digits.resize(last == std::string::npos ? 0 : last + 1);
}

std::string groupThousands(const std::string &integer, std::string_view separator) {
    std::string out;
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += integer[i];
    }
    return out;
}

} // namespace

std::string groupedInteger(std::uint64_t value) {
    return groupThousands(std::to_string(value), ",");
}

std::string formatTwoDecimals(double value, std::string_view decimalSep,
                              std::string_view thousandSep) {
    // NaN and infinities must leave before toDecimal, which relies on an 'e' in the text.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    Decimal d;
    if (value != 0.0) {
        d = toDecimal(value);
        // 123456.78 has exponent 6, so 7 digits stay, not 8, and it shows as 123,456.80 with the
        // usual separators. For 0.0004 the count is -1, which gives zero.
        keepDigits(d, std::min(d.exponent + 2, 7));
    }
    if (d.digits.empty()) {
        // A value rounded away loses its sign: -0.004 shows as 0.00.
        d.negative = false;
        d.exponent = 0;
    }

    std::string text = d.negative ? "-" : "";
    // Tested after rounding, which can raise the exponent: 9999999.5 becomes 1E07. The power here
    // is at least 7, so it needs no minus sign.
    if (d.exponent > 7) {
        text += d.digits[0];
        if (d.digits.size() > 1) {
            text += decimalSep;
            text.append(d.digits, 1);
        }
        const std::string power = std::to_string(d.exponent - 1);
        text += 'E';
        if (power.size() < 2)
            text += '0';
        return text + power;
    }

    std::string integer = "0";
    std::string fraction;
    if (d.exponent > 0) {
        const auto e = static_cast<std::size_t>(d.exponent);
        integer = d.digits.substr(0, e);
        // Puts back the zeros keepDigits dropped: 1200 arrives as "12" with exponent 4.
        integer.resize(e, '0');
        if (d.digits.size() > e)
            fraction = d.digits.substr(e);
    } else {
        fraction = std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
    }
    // Only ever pads, since the digit count left at most two decimals.
    fraction.resize(2, '0');
    text += groupThousands(integer, thousandSep);
    text += decimalSep;
    return text + fraction;
}
