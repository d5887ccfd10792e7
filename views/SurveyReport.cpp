/*
 * Turns a fit, or the lack of one, into the survey tool's texts: an answer line, a list of
 * warnings, a reason for no answer, and a tab-separated copy of everything. The copy reuses the
 * warnings and the reason, so their wording is the same there, but it writes its own numbers in
 * full instead of with two decimals.
 */
#include "SurveyReport.h"

#include "common/NumberText.h"
#include "views/RecipeNumberText.h"

namespace {

QString pointText(PlanePoint p) {
    return QStringLiteral("X: ") + twoDecimalText(p.X) + QStringLiteral("   Y: ") +
           twoDecimalText(p.Y);
}

// Fifteen significant digits keep a typed decimal of up to that length intact and hide binary
// rounding: 0.1 + 0.2 reads 0.3.
QString full(double v) {
    return QString::number(v, 'g', 15);
}

} // namespace

QString surveyAnswerText(const SurveyFit &fit) {
    return pointText(fit.point) + QStringLiteral("   Misfit (RMS): ") + twoDecimalText(fit.rms);
}

// Empty for a good fit without a second candidate. fitSurvey sets either outlier or
// noCommonRegion, not both, but the ambiguity warning can join either.
QStringList surveyWarnings(const SurveyFit &fit) {
    QStringList warnings;
    // Near a line the mirror may still be absent, when no separate minimum was found on the other
    // side; the answer is then not called ambiguous.
    if (fit.nearLine && fit.mirror)
        warnings << QStringLiteral("The references lie on or near one line, so the answer is "
                                   "ambiguous: the other candidate is %1 (misfit %2).")
                        .arg(pointText(*fit.mirror), twoDecimalText(fit.mirrorRms));
    if (fit.outlier)
        warnings << QStringLiteral("Row %1's distance is probably misread: without it the misfit "
                                   "falls from %2 to %3, at %4.")
                        .arg(fit.outlier->row + 1)
                        .arg(twoDecimalText(fit.rms), twoDecimalText(fit.outlier->rmsWithout),
                             pointText(fit.outlier->pointWithout));
    if (fit.noCommonRegion)
        warnings << QStringLiteral("The circles have no common region: the answer misses them by "
                                   "%1 (RMS).")
                        .arg(twoDecimalText(fit.rms));
    return warnings;
}

// For use when there is no fit. The count includes rows with a note: two rows give the first text,
// five rows with one note the second.
QString surveyNoAnswerText(const SurveyRows &rows) {
    if (rows.notes.size() < SurveyMinRows)
        return QStringLiteral("No answer: at least three rows are needed.");
    return QStringLiteral("No answer until the rows with a note are mended.");
}

// Entry i of texts, rows.notes, rows.refs and, with a fit, its misfits must belong to the same
// row, so the fit has to come from all of rows.refs in order.
QString surveyCopyText(const std::vector<SurveyRowText> &texts, const SurveyRows &rows,
                       const std::optional<SurveyFit> &fit) {
    QStringList lines;
    if (fit) {
        lines << QStringLiteral("X\t") + full(fit->point.X)
              << QStringLiteral("Y\t") + full(fit->point.Y)
              << QStringLiteral("Misfit (RMS)\t") + full(fit->rms);
        for (const QString &warning : surveyWarnings(*fit))
            lines << QStringLiteral("Warning\t") + warning;
    } else {
        lines << surveyNoAnswerText(rows);
    }
    // The empty string leaves a blank line between the answer and the table.
    lines << QString() << QStringLiteral("Row\tIngredient\tX\tY\tDistance\tMisfit\tNote");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A row with a note is copied as its trimmed text, not as numbers from its reference.
        const bool good = rows.notes[i].isEmpty();
        const SurveyReference &ref = rows.refs[i];
        QStringList cells{QString::number(i + 1),
                          texts[i].ingredient.trimmed(),
                          good ? full(ref.x) : texts[i].x.trimmed(),
                          good ? full(ref.y) : texts[i].y.trimmed(),
                          good ? full(ref.r) : texts[i].distance.trimmed(),
                          fit ? full(fit->misfits[i]) : QString(),
                          rows.notes[i]};
        lines << cells.join(u'\t');
    }
    // join() puts breaks between lines only, so the last one is ended here.
    return lines.join(u'\n') + u'\n';
}
