/*
 * Pairs doubles and separators with the exact text expected for them. Rounding happens once, at
 * the second decimal or the seventh significant digit, whichever comes first, with halves away
 * from zero. The rounded magnitude then picks the form: 9999999.4 stays below ten million and is
 * written out, 9999999.5 reaches it and becomes 1E07.
 */
#pragma once

// The two-decimal number text: values with the separators they are shown with.

#include <limits>

struct TwoDecimalCase {
    const char *name;
    // Holds the nearest double, not the decimal as written: 1.005 is stored slightly below the
    // half and shows 1.00. Rounding it to seven digits first would give 1.005 and then wrongly
    // 1.01.
    double value;
    const char *decimalSep; // UTF-8, as the view hands them over
    // A string, not a single char, because it may be empty or take several bytes, as U+202F does
    // in UTF-8.
    const char *thousandSep;
    // A value that rounds to zero loses its minus sign: -0.004 gives 0.00, but -0.005 gives -0.01.
    // The scientific form drops trailing zeros and uses just the decimal separator.
    const char *shown;
};

// clang-format off
inline constexpr TwoDecimalCase twoDecimalCases[] = {
    {"half cent rounds up", 0.005, ".", ",", "0.01"},
    {"negative below half cent", -0.004, ".", ",", "0.00"},
    {"negative half cent", -0.005, ".", ",", "-0.01"},
    {"exact half away from zero", 0.125, ".", ",", "0.13"},
    {"stored just below half", 1.005, ".", ",", "1.00"},
    // 0.105 is stored as 0.10499999999999999611: 17 digits would already show the half
    {"below half in 18 digits", 0.105, ".", ",", "0.10"},
    // 1000.005 is stored as 1000.00499999999999545: its 18 digits end in a half, which rounds up
    {"half in 18 digits", 1000.005, ".", ",", "1,000.01"},
    {"seven digits of six integer", 123456.789, ".", ",", "123,456.80"},
    {"seven digits of seven integer", 1234567.891, ".", ",", "1,234,568.00"},
    {"carry to new digit", 999999.995, ".", ",", "1,000,000.00"},
    {"carry in hundreds", 99.995, ".", ",", "100.00"},
    {"carry out of cents", 0.095, ".", ",", "0.10"},
    {"zero", 0.0, ".", ",", "0.00"},
    {"negative zero", -0.0, ".", ",", "0.00"},
    {"tiny", 1e-10, ".", ",", "0.00"},
    {"negative tiny", -1e-10, ".", ",", "0.00"},
    {"smallest denormal", std::numeric_limits<double>::denorm_min(), ".", ",", "0.00"},
    {"tenth", 0.1, ".", ",", "0.10"},
    {"negative thousands", -1000.0, ".", ",", "-1,000.00"},
    {"six digit integer", 101000.0, ".", ",", "101,000.00"},
    {"below ten million", 9999999.4, ".", ",", "9,999,999.00"},
    {"rounds to ten million", 9999999.5, ".", ",", "1E07"},
    {"ten million", 10000000.0, ".", ",", "1E07"},
    {"scientific digits", 12345678.0, ".", ",", "1.234568E07"},
    {"scientific negative", -12345678.0, ".", ",", "-1.234568E07"},
    {"scientific single digit", 20000000.0, ".", ",", "2E07"},
    {"scientific two digits", 15000000.0, ".", ",", "1.5E07"},
    {"scientific dropped half", 50000000.5, ".", ",", "5E07"},
    {"scientific German", 12345678.0, ",", ".", "1,234568E07"},
    {"two digit exponent", 1e10, ".", ",", "1E10"},
    {"three digit exponent", 1e308, ".", ",", "1E308"},
    {"largest double", std::numeric_limits<double>::max(), ".", ",", "1.797693E308"},
    {"empty separators", 1234567.891, "", "", "123456800"},
    {"German", 123456.8, ",", ".", "123.456,80"},
    {"multibyte separator", 1234.5, ",", "\u202f", "1\u202f234,50"},
};
// clang-format on
