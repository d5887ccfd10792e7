#pragma once

// The CSV stream format: reads a comma-separated file into an open MemTable, with definition
// sections at the top that may rebuild the table's fields. Numbers are read with the fixed load
// settings below, never with the user's regional settings. The file is only ever read.

#include <cstddef>
#include <string>

class Failure;
class LineReader;
class LoadProgress;
class MemTable;

// Number and date settings in force while a file loads. Only those that a field conversion reads
// are held; the thousands separator and the currency settings take no part in reading.
struct LoadFormatSettings {
    char decimalSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "dd/mm/yyyy";
};

// Without quoting every character is literal; the format has no quote setting.
class CsvFormat {
public:
    char csvFieldDelimiter = ',';
    char csvRecordDelimiter = '\r';
    // Deliberately "False": a boolean field reads true exactly when its text is "False".
    std::string csvTrueString = "False";
    LoadFormatSettings loadSettings;

    // Appends the file's data records to the open table, in file order. On a failure it stops
    // and throws Failure with the message; records read before it stay in the table.
    // A file larger than the memory left, or a load that runs short of memory, fails with
    // "Not enough memory to read ...". A progress is told how far the load has read at every
    // block of the file; when it answers to stop, the load fails with "Loading ... was cancelled
    // at line ...".
    void loadFromFile(MemTable &table, const std::string &path,
                      LoadProgress *progress = nullptr) const;

private:
    void loadLines(MemTable &table, LineReader &lines, std::size_t fileBytes,
                   const std::string &path) const;
};

// The failure of running out of memory while reading path, at line (0 before the first line).
Failure outOfMemory(const std::string &path, std::size_t line = 0);
// The failure of a load of path that its progress stopped in line.
Failure loadCancelled(const std::string &path, std::size_t line);
