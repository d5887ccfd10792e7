#pragma once

// The survey tool's rows as the user typed them, and what they say: the reference of each row,
// or the note that tells what keeps the row out of the fit. A row names a catalogue ingredient,
// whose position it takes, or holds a typed X and Y; every row has a distance.

#include "views/SurveyFit.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The largest coordinate or distance a row takes, as the plots' plane reaches.
constexpr double SurveyLimit = 1e12; // the notes name it as "1e12"

struct SurveyRowText {
    QString ingredient; // empty for a typed point
    QString x, y, distance;
};

struct SurveyRows {
    std::vector<SurveyReference> refs; // one per row; meaningful where the note is empty
    std::vector<QString> notes;        // one per row, empty for a good row
    bool complete() const;             // every row good, and at least three of them
};

// A number as typed: "." or the locale's decimal point, surrounding spaces ignored; nothing for
// an empty, non-numeric or infinite text.
std::optional<double> surveyNumber(const QString &text);

// Reads the rows; position(i) is the point of row i's ingredient, nothing when its text names no
// ingredient of the catalogue.
using IngredientPosition = std::function<std::optional<PlanePoint>(std::size_t row)>;
SurveyRows readSurveyRows(const std::vector<SurveyRowText> &rows,
                          const IngredientPosition &position);
