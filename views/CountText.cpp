#include "CountText.h"

#include <QLocale>

QString groupedNumber(std::size_t n) {
    QLocale english = QLocale::c();
    english.setNumberOptions(QLocale::DefaultNumberOptions);
    return english.toString(qulonglong(n));
}

QString countText(std::size_t count, const QString &one, const QString &many) {
    return groupedNumber(count) + u' ' + (count == 1 ? one : many);
}
