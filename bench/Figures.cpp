/*
 * Formats benchmark results as tab-separated lines on stdout and reads the process's memory use
 * from Linux's /proc.
 */
#include "Figures.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

std::string number(double value) {
    char text[32];
    // Six significant digits: 1234.5678 becomes 1234.57, and 1234567 becomes 1.23457e+06.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

void printRow(std::string_view figure, double value, std::string_view unit,
              std::string_view baseline, double baselineValue, std::string_view goal) {
    // The texts go in unescaped, so a tab or newline in one would shift the columns.
    const std::string line = "ROW\t" + std::string(figure) + '\t' + number(value) + '\t' +
                             std::string(unit) + '\t' + std::string(baseline) + '\t' +
                             number(baselineValue) + '\t' + std::string(goal) + '\n';
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    // The second number in statm is the resident page count; if it can't be read, the result is 0.
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}
