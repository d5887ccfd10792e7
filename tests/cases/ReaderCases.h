#pragma once

// Catalogue lines and field texts with what the reader makes of them. A record shows as its
// values joined by "|", an empty field as "~".

#include <cstdint>

// A HerbX text: stored as the value, or refused with the floating-point message.
struct FloatTextCase {
    const char *name;
    const char *text;
    double value;
    bool valid;
};

// A HerbStr text: stored as the value, or refused with the integer message.
struct IntegerTextCase {
    const char *name;
    const char *text;
    std::int32_t value;
    bool valid;
};

struct LineCase {
    const char *name;
    const char *line;
    const char *record;
};

// clang-format off
inline constexpr FloatTextCase floatTextCases[] = {
    {"decimal", "12.5", 12.5, true},
    {"negative whole", "-3", -3.0, true},
    {"exponent", "1.25E1", 12.5, true},
    {"small exponent", "125e-1", 12.5, true},
    {"plus and leading dot", "+.5", 0.5, true},
    {"blanks around", "  12.5  ", 12.5, true},
    {"lone dot", ".", 0.0, true},
    {"trailing dot", "5.", 5.0, true},
    {"nearest double", "0.1", 0.1, true},
    {"many digits", "3.14159265358979323846264338327950288", 3.141592653589793, true},
    {"underflow to zero", "1e-400", 0.0, true},
    {"trailing letter", "12.5x", 0.0, false},
    {"colon after the point", "1.:", 0.0, false},
    {"nan", "nan", 0.0, false},
    {"inf", "inf", 0.0, false},
    {"thousands separator", "1 000", 0.0, false},
    {"exponent without digits", "1e", 0.0, false},
    {"double sign", "--1", 0.0, false},
    {"sign only", "-", 0.0, false},
    {"blanks only", "   ", 0.0, false},
    {"hexadecimal", "0x10", 0.0, false},
    {"overflow", "1e400", 0.0, false},
    // Plain decimals take a shorter path up to eight digits on either side of the point and
    // fifteen in all; the general conversion on either side of those limits must agree.
    {"catalogue coordinate", "-1234.56", -1234.56, true},
    {"negative zero", "-0.00", -0.0, true},
    {"eight and seven digits", "12345678.1234567", 12345678.1234567, true},
    {"eight and eight digits", "12345678.12345678", 12345678.12345678, true},
    {"nine whole digits", "123456789.5", 123456789.5, true},
    {"nine fraction digits", "0.123456789", 0.123456789, true},
    {"sign and point only", "-.", -0.0, true},
    {"two points", "1..5", 0.0, false},
    {"colon after a digit", "12:5", 0.0, false},
    {"slash before a digit", "/12.5", 0.0, false},
    {"byte above ASCII", "12.5\xB9", 0.0, false},
    {"sixteen characters, not a number", "1234567.1234567x", 0.0, false},
};

inline constexpr IntegerTextCase integerTextCases[] = {
    {"plain", "7", 7, true},
    {"leading blanks", "  7", 7, true},
    {"plus", "+7", 7, true},
    {"negative", "-12", -12, true},
    {"dollar hex", "$1F", 31, true},
    {"x hex", "x1f", 31, true},
    {"0X hex", "0X1F", 31, true},
    {"negative hex", "-$10", -16, true},
    {"leading zeros", "007", 7, true},
    {"largest", "2147483647", 2147483647, true},
    {"smallest", "-2147483648", -2147483647 - 1, true},
    {"smallest hex", "-$80000000", -2147483647 - 1, true},
    {"trailing blank", "7 ", 0, false},
    {"letters", "abc", 0, false},
    {"decimal point", "1.0", 0, false},
    {"too large", "2147483648", 0, false},
    {"too small", "-2147483649", 0, false},
    {"hex too large", "$FFFFFFFF", 0, false},
    {"beyond 64 bits", "99999999999999999999999", 0, false},
    {"prefix only", "$", 0, false},
    {"sign only", "-", 0, false},
    {"blank inside", "1 2", 0, false},
    // Up to ten decimal digits take a shorter path, eight digits at a time.
    {"negative zero", "-0", 0, true},
    {"eight digits", "12345678", 12345678, true},
    {"nine digits", "-123456789", -123456789, true},
    {"ten digits", "1234567890", 1234567890, true},
    {"eleven digits with leading zeros", "00000000042", 42, true},
    {"ten nines", "9999999999", 0, false},
    {"32-bit unsigned largest", "4294967295", 0, false},
    {"colon after a digit", "1:", 0, false},
    {"slash before a digit", "/1", 0, false},
    {"letter among eight", "1234a678", 0, false},
    {"letter among ten", "12345678a0", 0, false},
    {"byte above ASCII", "1\xB9", 0, false},
    {"minus after digits", "12-", 0, false},
};

inline constexpr LineCase lineCases[] = {
    {"eleven", "Oakmoss,Herb,-540,1242.75,30,6,-11,9,14,9,-9", "Oakmoss|Herb|-540|1242.75|30|6|-11|9|14|9|-9|~"},
    {"delimiters only", ",,,,,,,,,,,", "~|~|~|~|~|~|~|~|~|~|~|~"},
    {"one field", "Lone", "Lone|~|~|~|~|~|~|~|~|~|~|~"},
    {"empty middle", "A,,1,,2", "A|~|1|~|2|~|~|~|~|~|~|~"},
    {"quotes are ordinary", "\"Oak, moss\"", "\"Oak| moss\"|~|~|~|~|~|~|~|~|~|~"},
    {"blanks belong to the text", " Oak moss , Herb", " Oak moss | Herb|~|~|~|~|~|~|~|~|~|~"},
    {"type of ten characters", "A,Mushrooms!,1", "A|Mushrooms!|1|~|~|~|~|~|~|~|~|~"},
    {"type of eleven characters", "A,Mushrooms!!,1", "A|Mushrooms!|1|~|~|~|~|~|~|~|~|~"},
    {"file version after data is data", "A,Herb\n@@FILE VERSION@@,251", "@@FILE VERSION@@|251|~|~|~|~|~|~|~|~|~|~"},
};
// clang-format on
