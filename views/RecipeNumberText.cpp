#include "RecipeNumberText.h"

#include "common/NumberText.h"

#include <QLocale>

QString coordinateText(double value) {
    return QString::fromStdString(formatInteger(static_cast<std::int64_t>(value)));
}

QString twoDecimalText(double value) {
    const QLocale locale;
    return QString::fromStdString(formatTwoDecimals(value, locale.decimalPoint().toStdString(),
                                                    locale.groupSeparator().toStdString()));
}
