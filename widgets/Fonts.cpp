#include "Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {

// The installed family a font name stands for: a design name's stand-in, any other name itself.
// Both design names have the widths of Arial, as Liberation Sans and Nimbus Sans do; DejaVu Sans,
// which is wider, is the last resort.
QString installedFamily(const QString &family) {
    if (family != QLatin1String("MS Sans Serif") && family != QLatin1String("Arial"))
        return family;
    static QHash<QString, QString> chosen;
    const auto known = chosen.constFind(family);
    if (known != chosen.constEnd())
        return *known;
    QString standIn = family;
    const QStringList installed = QFontDatabase::families();
    if (!installed.contains(family, Qt::CaseInsensitive)) {
        for (const char *candidate : {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}) {
            const QString name = QString::fromLatin1(candidate);
            if (installed.contains(name, Qt::CaseInsensitive)) {
                standIn = name;
                break;
            }
        }
    }
    chosen.insert(family, standIn);
    return standIn;
}

} // namespace

QFont uiFont(int pixelSize, bool bold, const QString &family) {
    QFont font(installedFamily(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
