#include "data/TextValue.h"

#include "common/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

// Days from 30 December 1899 to the given civil date (proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t unixDays = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return unixDays + 25569; // 1970-01-01 is day 25569
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civilFromDays(std::int64_t days) {
    const std::int64_t z = days - 25569 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool isLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr std::array<unsigned, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Reads 1 to maxDigits decimal digits at i.
std::optional<unsigned> readNumber(std::string_view text, std::size_t &i, std::size_t maxDigits) {
    unsigned value = 0;
    std::size_t n = 0;
    while (i < text.size() && isDigit(text[i]) && n < maxDigits) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        ++i;
        ++n;
    }
    if (n == 0)
        return std::nullopt;
    return value;
}

void appendTwoDigits(std::string &out, unsigned v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

} // namespace

bool parseFloatText(std::string_view text, double &result, char decimalSeparator) {
    std::size_t i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // The digits are gathered into an integer on the way, for the common short texts.
    std::uint64_t mantissa = 0;
    std::size_t digitCount = 0;
    const auto readDigits = [&] {
        for (; i < text.size(); ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            if (digit > 9)
                break;
            if (++digitCount <= 19)
                mantissa = mantissa * 10 + digit;
        }
    };
    const std::size_t intBegin = i;
    readDigits();
    const std::size_t intEnd = i;
    std::size_t fracBegin = i;
    std::size_t fracEnd = i;
    bool separator = false;
    if (i < text.size() && text[i] == decimalSeparator) {
        separator = true;
        fracBegin = ++i;
        readDigits();
        fracEnd = i;
    }
    if (intBegin == intEnd && !separator)
        return false;

    // The exponent saturates: beyond a billion the value is out of any double's range anyway.
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            expNegative = text[i++] == '-';
        if (i >= text.size() || !isDigit(text[i]))
            return false;
        while (i < text.size() && isDigit(text[i])) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (expNegative)
            exponent = -exponent;
    }
    if (skipBlanks(text, i) != text.size())
        return false;

    // Up to fifteen digits and a power of ten up to 1e22 are both exact doubles, so one division
    // or multiplication gives the correctly rounded value.
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const std::int64_t scale = exponent - static_cast<std::int64_t>(fracEnd - fracBegin);
    if (digitCount <= 15 && scale >= -22 && scale <= 15) {
        std::uint64_t power = 1;
        for (std::int64_t k = 0; k < scale; ++k)
            power *= 10;
        if (scale <= 0 || mantissa <= (std::uint64_t{1} << 53) / power) {
            const double m = static_cast<double>(mantissa);
            const double value = scale < 0 ? m / powers[static_cast<std::size_t>(-scale)]
                                           : m * static_cast<double>(power);
            result = negative ? -value : value;
            return true;
        }
    }

    // Leading zeros of the whole part and trailing zeros of the fraction carry no value.
    std::size_t intFirst = intBegin;
    while (intFirst < intEnd && text[intFirst] == '0')
        ++intFirst;
    std::size_t fracLast = fracEnd;
    while (fracLast > fracBegin && text[fracLast - 1] == '0')
        --fracLast;
    const double zero = negative ? -0.0 : 0.0;
    if (intFirst == intEnd && fracLast == fracBegin) {
        result = zero;
        return true;
    }

    std::string clean;
    clean.reserve((intEnd - intFirst) + (fracLast - fracBegin) + 16);
    if (negative)
        clean += '-';
    if (intFirst == intEnd)
        clean += '0';
    clean.append(text.substr(intFirst, intEnd - intFirst));
    if (fracLast > fracBegin) {
        clean += '.';
        clean.append(text.substr(fracBegin, fracLast - fracBegin));
    }
    if (exponent != 0) {
        clean += 'e';
        clean += formatInteger(exponent);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow by the decimal magnitude of the value.
        std::int64_t magnitude = static_cast<std::int64_t>(intEnd - intFirst) + exponent;
        if (intFirst == intEnd) {
            std::size_t f = fracBegin;
            while (f < fracLast && text[f] == '0')
                ++f;
            magnitude = exponent - static_cast<std::int64_t>(f - fracBegin);
        }
        if (magnitude > 0)
            return false;
        result = zero;
        return true;
    }
    if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

bool parseIntegerText(std::string_view text, std::int64_t &result) {
    // Most texts are short plain decimals: read them without the general path's checks.
    if (!text.empty() && text.size() <= 16) {
        const bool minus = text[0] == '-';
        std::size_t k = minus ? 1 : 0;
        std::int64_t value = 0;
        for (; k < text.size(); ++k) {
            const unsigned digit = static_cast<unsigned char>(text[k]) - unsigned{'0'};
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        if (k == text.size() && k > (minus ? 1u : 0u)) {
            result = minus ? -value : value;
            return true;
        }
    }
    std::size_t i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;

    // Accumulate the magnitude as unsigned so that the most negative value fits. Up to fifteen
    // digits cannot overflow, so only longer texts pay for the checks.
    constexpr std::uint64_t limit = std::uint64_t{1} << 63;
    const auto radix = static_cast<std::uint64_t>(base);
    const bool mayOverflow = text.size() - i > 15;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = static_cast<unsigned char>(text[i]) - '0';
        if (base == 16)
            digit = hexValue(text[i]);
        else if (digit > 9)
            digit = -1;
        if (digit < 0)
            return false;
        if (!mayOverflow) {
            magnitude = magnitude * radix + static_cast<std::uint64_t>(digit);
        } else if (__builtin_mul_overflow(magnitude, radix, &magnitude) ||
                   __builtin_add_overflow(magnitude, static_cast<std::uint64_t>(digit),
                                          &magnitude) ||
                   magnitude > limit) {
            return false;
        }
    }
    if (negative) {
        result = magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(magnitude);
        return true;
    }
    if (magnitude == limit)
        return false;
    result = static_cast<std::int64_t>(magnitude);
    return true;
}

std::optional<double> parseDateText(std::string_view text, char dateSeparator,
                                    std::string_view shortDateFormat) {
    // The order of day, month and year follows the first letter of each in the format.
    const auto pos = [&](char letter) {
        const auto p = shortDateFormat.find_first_of(letter == 'd'   ? "dD"
                                                     : letter == 'm' ? "mM"
                                                                     : "yY");
        return p == std::string_view::npos ? shortDateFormat.size() : p;
    };
    std::array<char, 3> order{'d', 'm', 'y'};
    std::sort(order.begin(), order.end(), [&](char a, char b) { return pos(a) < pos(b); });

    std::size_t i = skipBlanks(text, 0);
    unsigned day = 0, month = 0, year = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0) {
            if (i >= text.size() || text[i] != dateSeparator)
                return std::nullopt;
            ++i;
        }
        const auto n = readNumber(text, i, order[k] == 'y' ? 4 : 2);
        if (!n)
            return std::nullopt;
        (order[k] == 'd' ? day : order[k] == 'm' ? month : year) = *n;
    }
    if (skipBlanks(text, i) != text.size())
        return std::nullopt;
    if (year < 100)
        year += 2000;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return static_cast<double>(daysFromCivil(year, month, day));
}

std::optional<double> parseTimeText(std::string_view text, char timeSeparator,
                                    char decimalSeparator) {
    std::size_t i = skipBlanks(text, 0);
    const auto h = readNumber(text, i, 2);
    if (!h || i >= text.size() || text[i] != timeSeparator)
        return std::nullopt;
    ++i;
    const auto m = readNumber(text, i, 2);
    if (!m)
        return std::nullopt;
    unsigned s = 0, ms = 0;
    if (i < text.size() && text[i] == timeSeparator) {
        ++i;
        const auto sec = readNumber(text, i, 2);
        if (!sec)
            return std::nullopt;
        s = *sec;
        if (i < text.size() && text[i] == decimalSeparator) {
            ++i;
            const auto milli = readNumber(text, i, 3);
            if (!milli)
                return std::nullopt;
            ms = *milli;
        }
    }
    if (skipBlanks(text, i) != text.size() || *h > 23 || *m > 59 || s > 59)
        return std::nullopt;
    return ((*h * 60.0 + *m) * 60.0 + s + ms / 1000.0) / 86400.0;
}

std::optional<double> parseDateTimeText(std::string_view text, char dateSeparator,
                                        std::string_view shortDateFormat, char timeSeparator,
                                        char decimalSeparator) {
    const std::size_t begin = skipBlanks(text, 0);
    const std::size_t blank = text.find(' ', begin);
    const auto date =
        parseDateText(text.substr(0, blank == std::string_view::npos ? text.size() : blank),
                      dateSeparator, shortDateFormat);
    if (!date)
        return std::nullopt;
    if (blank == std::string_view::npos || skipBlanks(text, blank) == text.size())
        return date;
    const auto time = parseTimeText(text.substr(blank), timeSeparator, decimalSeparator);
    if (!time)
        return std::nullopt;
    return *date < 0 ? *date - *time : *date + *time;
}

std::string floatText(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

std::string dateText(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 1e9)
        return floatText(days);
    const Civil c = civilFromDays(static_cast<std::int64_t>(std::trunc(days)));
    std::string out;
    appendTwoDigits(out, c.day);
    out += '/';
    appendTwoDigits(out, c.month);
    out += '/';
    out += formatInteger(c.year);
    return out;
}

std::string timeText(double days) {
    if (!std::isfinite(days))
        return floatText(days);
    const double fraction = std::fabs(days - std::trunc(days));
    auto seconds = static_cast<unsigned>(std::llround(fraction * 86400.0));
    if (seconds >= 86400)
        seconds = 86399;
    std::string out;
    appendTwoDigits(out, seconds / 3600);
    out += ':';
    appendTwoDigits(out, seconds / 60 % 60);
    out += ':';
    appendTwoDigits(out, seconds % 60);
    return out;
}

std::string dateTimeText(double days) {
    if (std::isfinite(days) && days == std::trunc(days))
        return dateText(days);
    return dateText(days) + ' ' + timeText(days);
}

Failure invalidText(std::string_view text, std::string_view what) {
    std::string message = "'";
    message.append(text).append("' is not a valid ").append(what);
    return Failure(message);
}

Failure invalidText(std::string_view text, std::string_view what, std::string_view field) {
    return invalidText(text, std::string(what) + " for field '" + std::string(field) + "'");
}
