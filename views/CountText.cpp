/*
 * Joins a grouped number and the fitting noun with a space; 0 takes the plural.
 */
#include "CountText.h"

#include "common/NumberText.h"

QString groupedNumber(std::size_t n) {
    return QString::fromStdString(groupedInteger(n));
}

QString countText(std::size_t count, const QString &one, const QString &many) {
    return groupedNumber(count) + u' ' + (count == 1 ? one : many);
}
