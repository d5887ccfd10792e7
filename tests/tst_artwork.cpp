// The compiled-in pictures: each one is present, parses, has the size the forms rely on, and
// draws what its place in the program needs (a framed face with a word, a transparent backdrop).
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QImage render(const QString &path, qreal scale) {
    QSvgRenderer renderer(path);
    QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Pixels clearly darker than the face behind them, within one band of rows.
int inkPixels(const QImage &image, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && c.lightness() < 110)
                ++count;
        }
    return count;
}

// Mean colour of the fully opaque pixels.
QColor meanOpaque(const QImage &image) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255) {
                r += c.redF();
                g += c.greenF();
                b += c.blueF();
                ++n;
            }
        }
    return n == 0 ? QColor() : QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
}

bool cornersTransparent(const QImage &image) {
    const int w = image.width() - 1, h = image.height() - 1;
    for (const QPoint p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        if (image.pixelColor(p).alpha() != 0)
            return false;
    return true;
}

struct Picture {
    const char *name;
    QSize size;
};

const Picture pictures[] = {
    {"recipe-over", {128, 128}},
    {"recipe-out", {128, 128}},
    {"ingredients-over", {128, 128}},
    {"ingredients-out", {128, 128}},
    {"calculate-over", {128, 128}},
    {"calculate-out", {128, 128}},
    {"herb", {24, 24}},
    {"fish", {24, 24}},
    {"mushroom", {24, 24}},
    {"other", {24, 24}},
    {"close", {128, 18}},
    {"calculate", {180, 20}},
    {"tavrin", {64, 64}},
};

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void picture_data();
    void picture();
    void everyResourceIsListed();
    void buttonFace_data();
    void buttonFace();
    void buttonCaption_data();
    void buttonCaption();
    void typePicture_data();
    void typePicture();
    void buttonWord_data();
    void buttonWord();
};

void TestArtwork::picture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const Picture &p : pictures)
        QTest::newRow(p.name) << QString::fromLatin1(p.name) << p.size;
}

void TestArtwork::picture() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), size);
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));
}

// A picture compiled in without a row in the table above would escape every check.
void TestArtwork::everyResourceIsListed() {
    QStringList expected;
    for (const Picture &p : pictures)
        expected << QString::fromLatin1(p.name) + QStringLiteral(".svg");
    expected.sort();
    QCOMPARE(QDir(QStringLiteral(":/images")).entryList(QDir::NoFilter, QDir::Name), expected);
}

void TestArtwork::buttonFace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("over");
    QTest::addColumn<qreal>("scale");
    for (const char *view : {"recipe", "ingredients", "calculate"})
        for (const qreal scale : {1.0, 2.0}) {
            for (const bool over : {true, false}) {
                const QString name = QStringLiteral("%1-%2").arg(view, over ? "over" : "out");
                QTest::newRow(qPrintable(QStringLiteral("%1 x%2").arg(name).arg(scale)))
                    << name << over << scale;
            }
        }
}

// The faces sit on the main window's gradient: transparent outside the rounded frame, opaque
// within it, light blue or grey behind the icon.
void TestArtwork::buttonFace() {
    QFETCH(QString, name);
    QFETCH(bool, over);
    QFETCH(qreal, scale);
    const QImage image = render(QStringLiteral(":/images/%1.svg").arg(name), scale);
    const auto at = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * scale); };

    QVERIFY(cornersTransparent(image));
    QCOMPARE(at(64, 64).alpha(), 255);

    const QColor face = at(12, 90);
    QCOMPARE(face.alpha(), 255);
    QVERIFY2(face.lightness() > 180, qPrintable(face.name()));
    if (over)
        QVERIFY2(face.blue() - face.red() > 20, qPrintable(face.name()));
    else
        QVERIFY2(qAbs(face.blue() - face.red()) < 8 && qAbs(face.green() - face.red()) < 8,
                 qPrintable(face.name()));
}

void TestArtwork::buttonCaption_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("same");
    const std::pair<const char *, const char *> captions[] = {
        {"recipe", "Recipe Stats"}, {"ingredients", "Ingredients"}, {"calculate", "Calculate"}};
    for (const auto &[view, word] : captions)
        for (const char *state : {"out", "over"})
            for (const qreal scale : {1.0, 2.0}) {
                const QString name = QStringLiteral("%1-%2").arg(view, state);
                QTest::newRow(qPrintable(QStringLiteral("%1 x%2").arg(name).arg(scale)))
                    << name << QString::fromLatin1(word) << scale << true;
            }
    // The comparison tells one changed letter.
    // clang-format off
    QTest::newRow("recipe-out, another word")     << QStringLiteral("recipe-out")     << QStringLiteral("Recipe Stars") << 1.0 << false;
    QTest::newRow("calculate-over, another word") << QStringLiteral("calculate-over") << QStringLiteral("Calculated")   << 2.0 << false;
    // clang-format on
}

// The caption below the icon is the word in DejaVu Sans Bold, 14 pixels, centred on the face
// with its baseline at 108: the face's ink, measured against the gradient in each row, covers
// the pixels that the same word drawn by Qt covers. Edges differ by less than half a pixel's
// coverage, as outlines and text rasterise a little apart; a changed letter differs by a whole.
void TestArtwork::buttonCaption() {
    QFETCH(QString, name);
    QFETCH(QString, word);
    QFETCH(qreal, scale);
    QFETCH(bool, same);
    const QImage image = render(QStringLiteral(":/images/%1.svg").arg(name), scale);
    const QRect band(QPoint(8, 92), QPoint(119, 113));
    const QRect pixels(band.topLeft() * scale, band.size() * scale);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(14 * scale));
    font.setHintingPreference(QFont::PreferNoHinting);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    QImage drawn(image.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const qreal advance = QFontMetricsF(font).horizontalAdvance(word);
    painter.drawText(QPointF(64 * scale - advance / 2, 108 * scale), word);
    painter.end();

    int darkest = 255;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    int differing = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const int ground = qGray(image.pixel(pixels.left(), y)); // left of every letter
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const double ink = double(ground - qGray(image.pixel(x, y))) / (ground - darkest);
            if (std::abs(ink - qAlpha(drawn.pixel(x, y)) / 255.0) > 0.5)
                ++differing;
        }
    }
    QVERIFY2((differing == 0) == same,
             qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

void TestArtwork::typePicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hue");
    QTest::newRow("herb green") << QStringLiteral("herb") << 100;
    QTest::newRow("fish blue") << QStringLiteral("fish") << 210;
    QTest::newRow("mushroom purple") << QStringLiteral("mushroom") << 280;
    QTest::newRow("other purple") << QStringLiteral("other") << 280;
}

// The list tells the types apart by colour at a glance.
void TestArtwork::typePicture() {
    QFETCH(QString, name);
    QFETCH(int, hue);
    const QImage image = render(QStringLiteral(":/images/%1.svg").arg(name), 1);
    QVERIFY(cornersTransparent(image));
    const QColor mean = meanOpaque(image);
    QVERIFY(mean.isValid());
    const int off = qAbs(mean.hslHue() - hue);
    QVERIFY2(qMin(off, 360 - off) < 30, qPrintable(QString::number(mean.hslHue())));
}

void TestArtwork::buttonWord_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("close") << QStringLiteral("close");
    QTest::newRow("calculate") << QStringLiteral("calculate");
}

// Dark letters on a transparent backdrop, so the teal or grey button shows around them.
void TestArtwork::buttonWord() {
    QFETCH(QString, name);
    const QImage image = render(QStringLiteral(":/images/%1.svg").arg(name), 1);
    QVERIFY(cornersTransparent(image));
    QVERIFY2(inkPixels(image, 0, image.height()) > 100, "the word is missing");
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
