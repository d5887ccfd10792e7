// Renders an SVG file when the program is built, as the program itself draws it on a device of
// pixel ratio 1: on a transparent ground, at the file's own size or SIZE x SIZE pixels, or, for
// WxH, as an SVG icon asked for W x H pixels renders it: at the file's own size scaled to fit,
// keeping its aspect ratio. Writes the rendering in the format of widgets/Rendering.h.
// Usage: tavrin_render SVG OUTPUT [SIZE | WxH]

#include "widgets/Rendering.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: tavrin_render SVG OUTPUT [SIZE | WxH]\n", stderr);
        return 2;
    }
    // Text in the artwork needs the font database, which needs a GUI application; no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();

    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tavrin_render: %s is no valid SVG\n", argv[1]);
        return 1;
    }
    QSize size = renderer.defaultSize();
    if (argc == 4) {
        const QStringList sides = arguments[3].split(QLatin1Char('x'));
        bool ok = sides.size() <= 2;
        const int width = ok ? sides.front().toInt(&ok) : 0;
        const int height = ok ? sides.back().toInt(&ok) : 0;
        if (!ok || width <= 0 || height <= 0) {
            std::fprintf(stderr, "tavrin_render: no size: %s\n", argv[3]);
            return 2;
        }
        size = sides.size() == 1 ? QSize(width, width)
                                 : size.scaled(width, height, Qt::KeepAspectRatio);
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
