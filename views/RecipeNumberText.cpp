/*
 * Turns numbers into display text through the common formatters, with the default locale's
 * separators for two-decimal values only.
 */
#include "RecipeNumberText.h"

#include "common/NumberText.h"

#include <QLocale>

QString integerText(std::int64_t value) {
    return QString::fromStdString(formatInteger(value));
}

QString coordinateText(double value) {
    // The cast drops the fraction towards zero: 12.9 shows as 12.
    return integerText(static_cast<std::int64_t>(value));
}

QString twoDecimalText(double value) {
    const QLocale locale;
    return QString::fromStdString(formatTwoDecimals(value, locale.decimalPoint().toStdString(),
                                                    locale.groupSeparator().toStdString()));
}
