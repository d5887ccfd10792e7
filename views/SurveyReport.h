#pragma once

// What the survey tool says of a fit, in words: the answer with its misfit, each warning, and the
// whole of it with the rows as tab-separated text for the clipboard. Numbers show in the
// calculator's two-decimal format; the copy holds them in full, with "." as decimal point.

#include "views/SurveyFit.h"
#include "views/SurveyRows.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// "X: 3.00   Y: 4.00   Misfit (RMS): 0.00"
QString surveyAnswerText(const SurveyFit &fit);
// One sentence per warning, rows counted from 1; none for a clean fit.
QStringList surveyWarnings(const SurveyFit &fit);
// The text shown in place of an answer while rows need mending.
QString surveyNoAnswerText(const SurveyRows &rows);

// The answer, its warnings and a table of the rows (with each row's misfit where there is a fit).
QString surveyCopyText(const std::vector<SurveyRowText> &texts, const SurveyRows &rows,
                       const std::optional<SurveyFit> &fit);
