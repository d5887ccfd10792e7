/*
 * Turns field texts into numbers and day counts and back. The parsers move an index from left to
 * right and accept a text only when nothing unread is left. Those for floats and integers take the
 * sign themselves and leave the unsigned rest to from_chars. Dates and times share one digit
 * reader; a text with both is split at its first blank after the leading ones, and the two results
 * are joined into one double. The writers take such a double apart again, the date from its whole
 * part and the time from its fraction.
 */
#include "data/TextValue.h"

#include "common/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns text.size() when only blanks are left, which is how the callers test that nothing
// follows. A tab does not count as a blank.
std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

// Dates are days since 30 December 1899, the calendar being the proleptic Gregorian one.
constexpr std::chrono::sys_days dayZero{std::chrono::year{1899} / std::chrono::December / 30};

// The days of a valid calendar date, or nothing.
std::optional<double> daysOf(unsigned year, unsigned month, unsigned day) {
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                           std::chrono::month{month}, std::chrono::day{day}};
    // Must come before the conversion to sys_days, which would carry 31 April over into 1 May
    // instead of failing.
    if (!date.ok())
        return std::nullopt;
    // 1 January 1900 gives 2; dates before day zero give negative numbers.
    return static_cast<double>((std::chrono::sys_days{date} - dayZero).count());
}

// Reads 1 to maxDigits decimal digits at i.
std::optional<unsigned> readNumber(std::string_view text, std::size_t &i, std::size_t maxDigits) {
    unsigned value = 0;
    std::size_t n = 0;
    // Stops after maxDigits even if more digits follow; the caller then finds a digit where it
    // expects a separator or the end, and rejects the text. The callers ask for at most four
    // digits, so value cannot overflow.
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
    // The grammar first: [sign] digits [separator digits] [exponent], with at least one digit or
    // the separator in the mantissa.
    std::size_t i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t numberBegin = i;
    const auto skipDigits = [&] {
        while (i < text.size() && isDigit(text[i]))
            ++i;
    };
    skipDigits();
    const std::size_t intEnd = i;
    std::size_t fracBegin = i;
    bool separator = false;
    if (i < text.size() && text[i] == decimalSeparator) {
        separator = true;
        fracBegin = ++i;
        skipDigits();
    }
    const std::size_t fracEnd = i;
    // "5." and ".5" pass and so does "." alone, but an empty text or a bare sign ends here.
    if (numberBegin == intEnd && !separator)
        return false;
    // Without an exponent this stays at the end of the mantissa, so the out-of-range branch below
    // reads an exponent of 0.
    std::size_t exponentBegin = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        exponentBegin = i;
        // An "e" must have digits after it: "1e" and "1e+" are rejected rather than read as 1.
        if (i >= text.size() || !isDigit(text[i]))
            return false;
        skipDigits();
    }
    const std::size_t numberEnd = i;
    if (skipBlanks(text, i) != text.size())
        return false;

    const double zero = negative ? -0.0 : 0.0;
    if (numberBegin == intEnd && fracBegin == fracEnd) {
        result = zero; // a lone separator
        return true;
    }
    // The conversion: from_chars takes "." and no "+".
    std::string copy;
    // Sign and surrounding blanks are left out; the sign is put back at the end. For "-12,5" with
    // a comma as separator the number is "12,5", and the character at offset 2 becomes ".".
    std::string_view number = text.substr(numberBegin, numberEnd - numberBegin);
    if (decimalSeparator != '.' && separator) {
        copy.assign(number);
        copy[intEnd - numberBegin] = '.';
        number = copy;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Overflow or underflow, told apart by the decimal magnitude of the value.
        std::int64_t exponent = 0;
        const bool expNegative = text[exponentBegin - 1] == '-';
        // Stopping once the exponent has reached 1'000'000'000 keeps it below ten billion, so a
        // long run of digits cannot overflow the sum.
        for (std::size_t k = exponentBegin; k < numberEnd && exponent < 1'000'000'000; ++k)
            exponent = exponent * 10 + (text[k] - '0');
        if (expNegative)
            exponent = -exponent;
        std::size_t first = numberBegin;
        while (first < intEnd && text[first] == '0')
            ++first;
        // The position of the first significant digit relative to the decimal point, exponent
        // included. "1e400" gives 1 + 400 = 401, an overflow, and is rejected; "0.001e-400" has
        // two zeros after the separator, gives -400 - 2 = -402 and reads as zero with its sign
        // kept.
        std::int64_t magnitude = static_cast<std::int64_t>(intEnd - first) + exponent;
        if (first == intEnd) {
            std::size_t f = fracBegin;
            while (f < fracEnd && text[f] == '0')
                ++f;
            magnitude = exponent - static_cast<std::int64_t>(f - fracBegin);
        }
        if (magnitude > 0)
            return false;
        result = zero;
        return true;
    }
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return false;
    result = negative ? -value : value;
    return true;
}

bool parseIntegerText(std::string_view text, std::int64_t &result) {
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
    // The magnitude as unsigned, so that the most negative value fits; from_chars takes no sign
    // here, so a second sign fails.
    constexpr std::uint64_t limit = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    const char *end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data() + i, end, magnitude, base);
    // The index test rejects a text that ends after the sign or prefix, such as "-" or "$". A
    // magnitude of 2^63 passes only with a minus, so "$FFFFFFFFFFFFFFFF" fails rather than
    // becoming -1.
    if (i >= text.size() || ec != std::errc() || stop != end || magnitude > limit ||
        (!negative && magnitude == limit))
        return false;
    // The lowest value is given directly, because negating it as a signed number would overflow.
    result = !negative            ? static_cast<std::int64_t>(magnitude)
             : magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    return true;
}

std::optional<double> parseDateText(std::string_view text, char dateSeparator,
                                    std::string_view shortDateFormat) {
    // The order of day, month and year follows the first letter of each in the format.
    const auto pos = [&](char letter) {
        const auto p = shortDateFormat.find_first_of(letter == 'd'   ? "dD"
                                                     : letter == 'm' ? "mM"
                                                                     : "yY");
        // A letter missing from the format sorts behind those present. "mm/dd/yyyy" gives
        // positions 0, 3 and 6 for month, day and year.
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
    // Years below 100 belong to this century: "99" is 2099.
    if (year < 100)
        year += 2000;
    return daysOf(year, month, day);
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
        // The digits after the separator count milliseconds, so ".500" is half a second.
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
    // A fraction of a day: "18:00" is 64800 seconds of 86400, or 0.75.
    return ((*h * 60.0 + *m) * 60.0 + s + ms / 1000.0) / 86400.0;
}

std::optional<double> parseDateTimeText(std::string_view text, char dateSeparator,
                                        std::string_view shortDateFormat, char timeSeparator,
                                        char decimalSeparator) {
    // Leading blanks are skipped first, or the search below would split the text before the date.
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
    // The time moves away from zero on either side of day zero: day -1 at 6:00 is -1.25. timeText
    // drops the sign of the fraction and so gets 6:00 back.
    return *date < 0 ? *date - *time : *date + *time;
}

std::string floatText(double value) {
    std::array<char, 64> buffer{};
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 shows as "0.3". The longest such text is
    // well under 64 characters, so the error code is not looked at.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    return std::string(buffer.data(), result.ptr);
}

std::string dateText(double days) {
    // Beyond the years the calendar type holds (about 11.9 million days) the days show as a number.
    if (!std::isfinite(days) || std::fabs(days) > 11'000'000)
        return floatText(days);
    // Truncation goes toward zero, so -1.25 belongs to day -1, matching how parseDateTimeText
    // joins date and time.
    const std::chrono::year_month_day date{
        dayZero + std::chrono::days{static_cast<std::int64_t>(std::trunc(days))}};
    std::string out;
    appendTwoDigits(out, static_cast<unsigned>(date.day()));
    out += '/';
    appendTwoDigits(out, static_cast<unsigned>(date.month()));
    out += '/';
    out += formatInteger(static_cast<int>(date.year()));
    return out;
}

std::string timeText(double days) {
    if (!std::isfinite(days))
        return floatText(days);
    const double fraction = std::fabs(days - std::trunc(days));
    auto seconds = static_cast<unsigned>(std::llround(fraction * 86400.0));
    // The last half second of a day rounds up to 86400; it is held at 23:59:59, since the date is
    // written separately and would not move on with it.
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
    // An exact comparison: a fraction too small to show still adds "00:00:00".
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
    // The field becomes part of the description, so both forms share one wording.
    return invalidText(text, std::string(what) + " for field '" + std::string(field) + "'");
}
