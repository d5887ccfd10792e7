#pragma once

// Text forms of field values: the number grammars of the catalogue file and the date and time
// texts, parsed and written without the C or Qt locale. Dates and times are held as days since
// 30 December 1899 (a whole number of days plus the fraction of the day).

#include "common/Failure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Optional leading and trailing blanks, an optional sign, digits with an optional decimal
// separator (a lone separator reads as 0) and an optional exponent. Nothing else is accepted.
// Both parsers return whether the text is valid and only then set the value.
bool parseFloatText(std::string_view text, double &value, char decimalSeparator = '.');

// Optional leading blanks, an optional sign, then decimal digits or a hexadecimal number after
// "$", "x", "X", "0x" or "0X". Nothing may follow. Values outside 64 bits are rejected.
bool parseIntegerText(std::string_view text, std::int64_t &value);

// A date in the order of the short date format ("dd/mm/yyyy": day, month, year).
std::optional<double> parseDateText(std::string_view text, char dateSeparator,
                                    std::string_view shortDateFormat);
// "h:m", "h:m:s" or "h:m:s.zzz".
std::optional<double> parseTimeText(std::string_view text, char timeSeparator,
                                    char decimalSeparator);
// A date, optionally followed by a blank and a time.
std::optional<double> parseDateTimeText(std::string_view text, char dateSeparator,
                                        std::string_view shortDateFormat, char timeSeparator,
                                        char decimalSeparator);

// Up to fifteen significant digits, "." as decimal separator.
std::string floatText(double value);
std::string dateText(double days);     // "dd/mm/yyyy"
std::string timeText(double days);     // "hh:nn:ss" of the day's fraction
std::string dateTimeText(double days); // the date, and the time when it is not midnight

// The failure of a text that does not convert: "'<text>' is not a valid <what>", and with a field
// " for field '<field>'" after it.
Failure invalidText(std::string_view text, std::string_view what);
Failure invalidText(std::string_view text, std::string_view what, std::string_view field);
