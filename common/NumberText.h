#pragma once

// The two number texts the calculators show; the integer one is also the text of an integer
// field value. The separators come from the caller (the view takes them from the user's regional
// settings); an empty separator is left out.

#include <cstdint>
#include <string>
#include <string_view>

// Plain decimal digits with a leading "-" for a negative value; no separators.
std::string formatInteger(std::int64_t value);

// Decimal digits with "," between thousands, as the window's counts and line numbers show them
// whatever the regional settings: "1,234,567".
std::string groupedInteger(std::uint64_t value);

// At most seven significant digits, thousands separators, exactly two decimals; from
// 10,000,000 on the scientific form ("1.234568E07", "2E07"). Zero never shows a sign.
std::string formatTwoDecimals(double value, std::string_view decimalSep,
                              std::string_view thousandSep);
