#pragma once

// An SVG picture as an icon that hands out the renderings made when the program was built
// (Rendering.h) for the sizes they were made for, and renders the vectors for every other size,
// mode and pixel ratio. The rendering for a request of W x H pixels is the resource
// ":/rendered/P@WxH": the file's own size scaled to fit W x H, as an SVG icon renders it.

#include <QIcon>
#include <QSize>
#include <QString>

// The icon's name() is svgPath.
QIcon renderedIcon(const QString &svgPath);
// Where the rendering for a request of size pixels would be.
QString renderingPath(const QString &svgPath, QSize size);
