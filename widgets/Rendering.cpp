/*
 * Packs an image into a short header followed by raw pixels, and unpacks it again. The encoder
 * first converts to the one pixel format the decoder rebuilds. Loading passes the resource's data
 * through the decoder, so a missing resource and a malformed one both end as a null image.
 */
#include "Rendering.h"

#include <QResource>

#include <cstdint>
#include <cstring>

namespace {

constexpr qsizetype HeaderBytes = 2 * sizeof(std::uint32_t);
// Larger than any picture here, and small enough that no byte count overflows.
constexpr std::uint32_t MostPixelsAcross = 1 << 14;

} // namespace

// Rows of 32-bit pixels need no padding, so the pixels are one block in both forms.
QByteArray encodeRendering(const QImage &image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t header[2] = {std::uint32_t(pixels.width()), std::uint32_t(pixels.height())};
    return QByteArray(reinterpret_cast<const char *>(header), HeaderBytes) +
           QByteArray(reinterpret_cast<const char *>(pixels.constBits()), pixels.sizeInBytes());
}

QImage decodeRendering(QByteArrayView bytes) {
    if (bytes.size() < HeaderBytes)
        return {};
    std::uint32_t header[2];
    // Copied out rather than read in place, since the bytes need not be aligned for 32-bit
    // integers.
    std::memcpy(header, bytes.data(), HeaderBytes);
    const auto [width, height] = header;
    // The length must match exactly: a 2 x 3 picture takes 8 + 2 * 3 * 4 = 32 bytes.
    if (width == 0 || height == 0 || width > MostPixelsAcross || height > MostPixelsAcross ||
        bytes.size() != HeaderBytes + qsizetype(width) * height * 4)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height),
                 QImage::Format_ARGB32_Premultiplied);
    std::memcpy(image.bits(), bytes.data() + HeaderBytes, image.sizeInBytes());
    return image;
}

QImage loadRendering(const QString &resourcePath) {
    const QResource resource(resourcePath);
    return resource.isValid() ? decodeRendering(resource.uncompressedData()) : QImage();
}

QString renderingPath(const QString &path) {
    if (!path.startsWith(QLatin1String(":/")))
        return {};
    // Dropping only the colon keeps the slash: ":/a.svg" becomes ":/rendered/a.svg".
    return QStringLiteral(":/rendered") + path.mid(1);
}
