#include "Fonts.h"

#include <QStringList>

QFont uiFont(int pixelSize, bool bold, const QString &family) {
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   QStringList{QStringLiteral("Nimbus Sans"),
                                               QStringLiteral("Liberation Sans"),
                                               QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   QStringList{QStringLiteral("Liberation Sans"),
                                               QStringLiteral("Nimbus Sans"),
                                               QStringLiteral("DejaVu Sans")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
