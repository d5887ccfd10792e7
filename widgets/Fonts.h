#pragma once

#include <QFont>

// The forms' fonts by their design names, sized in pixels. Names missing on this system are
// mapped once to a close match of the same width class.
QFont uiFont(int pixelSize, bool bold = false,
             const QString &family = QStringLiteral("MS Sans Serif"));
