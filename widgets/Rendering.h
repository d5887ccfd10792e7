#pragma once

// Pictures rendered when the program is built, so that a first frame copies pixels instead of
// parsing and drawing vectors. A rendering is stored uncompressed in the resources: two 32-bit
// unsigned integers in the machine's byte order, width and height, then the rows of
// premultiplied ARGB32 pixels without padding. The rendering of the resource ":/P" at its own
// size is the resource ":/rendered/P".

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

QByteArray encodeRendering(const QImage &image);
// A null image when bytes are no rendering.
QImage decodeRendering(QByteArrayView bytes);

// The rendering stored at the resource path, or a null image when there is none.
QImage loadRendering(const QString &resourcePath);
// Where the rendering of the file at path would be: empty for a file outside the resources.
QString renderingPath(const QString &path);
