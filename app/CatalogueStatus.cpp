#include "CatalogueStatus.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// With a comma between thousands, whatever the regional settings.
QString count(std::size_t n) {
    QLocale english = QLocale::c();
    english.setNumberOptions(QLocale::DefaultNumberOptions);
    return english.toString(qulonglong(n));
}

} // namespace

QString catalogueStatus(const CatalogueLoad &load) {
    const QString name = QFileInfo(load.path).fileName();
    if (!load.opened)
        return QStringLiteral("%1, not opened").arg(name);
    QString text =
        QStringLiteral("%1, %2 %3")
            .arg(name, count(load.records),
                 load.records == 1 ? QStringLiteral("ingredient") : QStringLiteral("ingredients"));
    if (load.stoppedAt > 0)
        text += QStringLiteral(", stopped at line %1").arg(count(load.stoppedAt));
    return text;
}
