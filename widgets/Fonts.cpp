#include "Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {

// The installed family a design name stands for. Both design names have the widths of Arial, as
// Liberation Sans and Nimbus Sans do; DejaVu Sans, which is wider, is the last resort.
QString installedFamily(const QString &design) {
    static QHash<QString, QString> chosen;
    const auto known = chosen.constFind(design);
    if (known != chosen.constEnd())
        return *known;
    QString family = design;
    const QStringList installed = QFontDatabase::families();
    const bool designName =
        design == QLatin1String("MS Sans Serif") || design == QLatin1String("Arial");
    if (designName && !installed.contains(design, Qt::CaseInsensitive)) {
        for (const char *candidate : {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}) {
            const QString name = QString::fromLatin1(candidate);
            if (installed.contains(name, Qt::CaseInsensitive)) {
                family = name;
                break;
            }
        }
    }
    chosen.insert(design, family);
    return family;
}

} // namespace

QFont uiFont(int pixelSize, bool bold, const QString &family) {
    QFont font(installedFamily(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
