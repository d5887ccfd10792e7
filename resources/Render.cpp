// Renders an SVG file when the program is built, as the program itself draws it on a device of
// pixel ratio 1: on a transparent ground, at the file's own size or SIZE x SIZE pixels. Writes
// the rendering in the format of widgets/Rendering.h.
// Usage: tavrin_render SVG OUTPUT [SIZE]

#include "widgets/Rendering.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: tavrin_render SVG OUTPUT [SIZE]\n", stderr);
        return 2;
    }
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();

    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tavrin_render: %s is no valid SVG\n", argv[1]);
        return 1;
    }
    QSize size = renderer.defaultSize();
    if (argc == 4) {
        bool ok = false;
        const int side = arguments[3].toInt(&ok);
        if (!ok || side <= 0) {
            std::fprintf(stderr, "tavrin_render: no size: %s\n", argv[3]);
            return 2;
        }
        size = QSize(side, side);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();

    QFile output(arguments[2]);
    const QByteArray bytes = encodeRendering(image);
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "tavrin_render: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
