#pragma once

#include <QFont>

// The forms' fonts by their design names, sized in pixels. A design name missing on this system
// stands for the first installed family of a close match of the same widths, chosen once, and the
// font asks for that family directly: a request for a missing family would first make the font
// system list and sort every fallback for it.
QFont uiFont(int pixelSize, bool bold = false,
             const QString &family = QStringLiteral("MS Sans Serif"));
