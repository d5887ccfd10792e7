#pragma once

// The CSV stream format: reads a comma-separated file into an open MemTable, with definition
// sections at the top that may rebuild the table's fields. Numbers are read with the fixed load
// settings below, never with the user's regional settings. The file is only ever read.

#include <string>

class MemTable;

// Number and date settings in force while a file loads.
struct LoadFormatSettings {
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string currencyString;
    int currencyFormat = 0;
    int negCurrencyFormat = 1;
};

class CsvFormat {
public:
    char csvQuote = '\0';
    char csvFieldDelimiter = ',';
    char csvRecordDelimiter = '\r';
    std::string csvTrueString = "False";
    std::string csvFalseString = "True";
    std::string version = "3.00";
    LoadFormatSettings loadSettings;

    // Appends the file's data records to the open table, in file order. On a failure it stops
    // and throws Failure with the message; records read before it stay in the table.
    void loadFromFile(MemTable &table, const std::string &path) const;
};
