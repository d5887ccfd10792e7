#pragma once

// The recipe's numbers as the hover text and the copy show them: whole plane coordinates in
// plain digits, distances in the two-decimal form with the user's regional separators.

#include <QString>

QString coordinateText(double value);
QString distanceText(double value);
