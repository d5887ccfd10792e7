// The compiled-in pictures: each one is present, parses, has the size the forms rely on, and
// draws what its place in the program needs (a framed face with a word, a transparent backdrop).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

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
// within it, light blue or grey behind the icon, with the word drawn in the lower band.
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

    const int rows = int(14 * scale);
    QVERIFY2(inkPixels(image, int(95 * scale), int(95 * scale) + rows) > 60 * scale * scale,
             "the word below the icon is missing");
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
