#pragma once

// The views' numbers as the recipe's hover text, its copy and the calculator show them: whole
// numbers and plane coordinates in plain digits, distances and computed positions in the
// two-decimal form with the user's regional separators.

#include <QString>

#include <cstdint>

QString integerText(std::int64_t value);
QString coordinateText(double value);
QString twoDecimalText(double value);
