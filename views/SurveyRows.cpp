/*
 * Turns typed rows into numeric references in two passes. The first judges each row alone with
 * cellNote, which parses the cells through surveyNumber; the second gives the rows that passed to
 * referenceFaults and notes repeated points. refs and notes keep the length and order of the
 * input, so one index means one row in all three. An empty note is what marks a reference as
 * usable, and complete() goes by the notes alone.
 */
#include "SurveyRows.h"

#include <QLocale>

#include <cmath>

bool SurveyRows::complete() const {
    // Without this test a survey of no rows would pass the loop below and count as complete.
    if (notes.size() < SurveyMinRows)
        return false;
    for (const QString &note : notes)
        if (!note.isEmpty())
            return false;
    return true;
}

std::optional<double> surveyNumber(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // "." is a decimal point in every locale, and no text holds a thousands separator
    QString plain = trimmed;
    // In a comma locale "3,5" becomes "3.5", while "1.234,5" becomes "1.234.5" and is refused.
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        plain.replace(point, QStringLiteral("."));
    QLocale c = QLocale::c();
    // By default Qt accepts well-placed group separators, so "1,234" would read as 1234 in a point
    // locale.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(plain, &ok);
    // Qt parses "inf" and "nan" as numbers, and nan would slip through every range comparison in
    // cellNote.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

QString tooLarge(const char *column) {
    return QStringLiteral("%1 is beyond 1e12 in size").arg(QLatin1String(column));
}

// The first fault among a row's cells, in the order of the columns; empty when they read.
QString cellNote(const SurveyRowText &row, bool named, bool known) {
    // Tested first, or a blank row would be reported as "X is empty".
    if (!named && row.x.trimmed().isEmpty() && row.y.trimmed().isEmpty() &&
        row.distance.trimmed().isEmpty())
        return QStringLiteral("Empty row");
    if (named && !known)
        return QStringLiteral("No ingredient of that name");
    if (!named) {
        const struct {
            const QString &text;
            const char *column;
        } cells[] = {{row.x, "X"}, {row.y, "Y"}};
        for (const auto &cell : cells) {
            if (cell.text.trimmed().isEmpty())
                return QStringLiteral("%1 is empty").arg(QLatin1String(cell.column));
            const std::optional<double> v = surveyNumber(cell.text);
            if (!v)
                return QStringLiteral("%1 is not a number").arg(QLatin1String(cell.column));
            if (std::abs(*v) > SurveyLimit)
                return tooLarge(cell.column);
        }
    }
    if (row.distance.trimmed().isEmpty())
        return QStringLiteral("Distance is empty");
    const std::optional<double> r = surveyNumber(row.distance);
    if (!r)
        return QStringLiteral("Distance is not a number");
    if (*r < 0)
        return QStringLiteral("Distance is negative");
    if (*r > SurveyLimit)
        return tooLarge("Distance");
    return {};
}

} // namespace

SurveyRows readSurveyRows(const std::vector<SurveyRowText> &rows,
                          const IngredientPosition &position) {
    SurveyRows read;
    read.refs.resize(rows.size());
    read.notes.resize(rows.size());
    std::vector<std::size_t> good;
    std::vector<SurveyReference> goodRefs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SurveyRowText &row = rows[i];
        const bool named = !row.ingredient.trimmed().isEmpty();
        std::optional<PlanePoint> at;
        if (named)
            at = position(i);
        read.notes[i] = cellNote(row, named, at.has_value());
        if (!read.notes[i].isEmpty())
            continue;
        // cellNote has refused named rows without a position, so no point here means a typed row
        // whose cells are known to parse.
        if (!at)
            at = PlanePoint{*surveyNumber(row.x), *surveyNumber(row.y)};
        read.refs[i] = {at->X, at->Y, *surveyNumber(row.distance)};
        good.push_back(i);
        goodRefs.push_back(read.refs[i]);
    }
    // Rows that read are compared with each other only.
    const std::vector<ReferenceFault> faults = referenceFaults(goodRefs);
    // Faults count within the good rows: with row 2 empty, good is {0, 2, 3}, and a fault at k = 2
    // with sameAs 0 marks row 4 as "Same point as row 1".
    for (std::size_t k = 0; k < good.size(); ++k)
        if (faults[k].kind == ReferenceFault::SamePoint)
            read.notes[good[k]] =
                QStringLiteral("Same point as row %1").arg(good[faults[k].sameAs] + 1);
    return read;
}
