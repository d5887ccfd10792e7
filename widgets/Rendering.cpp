#include "Rendering.h"

#include <QResource>

#include <cstdint>
#include <cstring>

namespace {

constexpr qsizetype HeaderBytes = 2 * sizeof(std::uint32_t);

} // namespace

QByteArray encodeRendering(const QImage &image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t header[2] = {std::uint32_t(pixels.width()), std::uint32_t(pixels.height())};
    QByteArray bytes(reinterpret_cast<const char *>(header), HeaderBytes);
    for (int y = 0; y < pixels.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(pixels.constScanLine(y)),
                     qsizetype(pixels.width()) * 4);
    return bytes;
}

QImage decodeRendering(QByteArrayView bytes) {
    if (bytes.size() < HeaderBytes)
        return {};
    std::uint32_t header[2];
    std::memcpy(header, bytes.data(), HeaderBytes);
    const qsizetype rowBytes = qsizetype(header[0]) * 4;
    if (header[0] == 0 || header[1] == 0 || header[0] > 0x4000 || header[1] > 0x4000 ||
        bytes.size() != HeaderBytes + rowBytes * header[1])
        return {};
    QImage image(static_cast<int>(header[0]), static_cast<int>(header[1]),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), bytes.data() + HeaderBytes + rowBytes * y, rowBytes);
    return image;
}

QImage loadRendering(const QString &resourcePath) {
    const QResource resource(resourcePath);
    if (!resource.isValid())
        return {};
    return decodeRendering(resource.uncompressedData());
}

QString renderingPath(const QString &path) {
    if (!path.startsWith(QLatin1String(":/")))
        return {};
    return QStringLiteral(":/rendered") + path.mid(1);
}
