/*
 * Turns the outcome of a load into one line of text, naming the file without its folder and giving
 * no count when it was not opened.
 */
#include "CatalogueStatus.h"

#include "views/CountText.h"

#include <QFileInfo>

QString catalogueStatus(const CatalogueLoad &load) {
    const QString name = QFileInfo(load.path).fileName();
    if (!load.opened)
        return QStringLiteral("%1, not opened").arg(name);
    QString text =
        name + QStringLiteral(", ") +
        countText(load.records, QStringLiteral("ingredient"), QStringLiteral("ingredients"));
    if (load.stoppedAt > 0)
        text += QStringLiteral(", stopped at line %1").arg(groupedNumber(load.stoppedAt));
    return text;
}
