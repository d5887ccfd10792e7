/*
 * Paints a TShader and compares the result with colours worked out by hand. The drawing tests
 * render the widget into an image without showing it and read single pixels. The repaint tests
 * show a real window, let its first paints pass, zero a counter and then wait for new ones. The
 * data functions supply rows of inputs and expected values, and a fresh shader is built for each
 * row, so no colours carry over. The one thing shared between tests is the failure recorder, read
 * after each of them.
 */
#include "FailureRecorder.h"

#include "widgets/Shader.h"

#include <QTest>

#include <vector>

namespace {

// Counts its own paints.
class CountingShader : public TShader {
public:
    using TShader::TShader;
    // Showing the window paints too, so a test has to zero this once the window is exposed and
    // before the step it measures.
    int paints = 0;

protected:
    // Counts first, then lets the base class draw, so the widget behaves as a plain TShader.
    void paintEvent(QPaintEvent *event) override {
        ++paints;
        TShader::paintEvent(event);
    }
};

// A child control that counts its paints.
class CountingChild : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    // Draws nothing of its own; the count alone tells whether a repaint of the parent reached the
    // child.
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Format_RGB32 makes each pixel opaque, so a value from pixel() can be compared directly with one
// from qRgb().
QImage grabbed(TShader &shader) {
    return shader.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestShader : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void paintedBands_data();
    void paintedBands();
    void uniformWhenColoursEqual();
    void overlappingBandsShowTheLast();
    void noneStartShowsBackgroundAndCaption();
    void captionAlignment_data();
    void captionAlignment();
    void setterRepaintsOnlyOnChange_data();
    void setterRepaintsOnlyOnChange();
    void applyStyle_data();
    void applyStyle();
    void defaultsAndVersion();

private:
    // Lives as long as the test object, across all test functions and rows.
    FailureRecorder m_failures;
};

// Qt Test calls this after each test function and each data row, so a recorded message fails the
// row that has just run.
void TestShader::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

// Pixels along the gradient's axis, read from the painted panel.
void TestShader::paintedBands_data() {
    // A value streamed into a row must have exactly its column's type, or Qt Test stops the run;
    // hence 0u and the casts on clNone below.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<uint>("from");
    QTest::addColumn<uint>("to");
    QTest::addColumn<uint>("fromMirror");
    QTest::addColumn<uint>("toMirror");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<QList<QRgb>>("expected");

    const auto grey = [](int v) { return qRgb(v, v, v); };
    // The gradient has 128 bands, so here each row is one band. Band i has the value i * 255 /
    // 128, rounded: 1.99 gives 2, 127.5 gives 128, and the last band gives 253. The end colour
    // itself is never reached.
    QTest::newRow("black to white, 128 rows")
        << QSize(20, 128) << 0u << 16777215u << uint(clNone) << uint(clNone) << false
        << QList<int>{0, 1, 64, 127} << QList<QRgb>{grey(0), grey(2), grey(128), grey(253)};
    QTest::newRow("black to white, 128 columns")
        << QSize(128, 20) << 0u << 16777215u << uint(clNone) << uint(clNone) << true
        << QList<int>{0, 1, 64, 127} << QList<QRgb>{grey(0), grey(2), grey(128), grey(253)};
    // Colours keep red in the low byte, so 64 is a dark red. Each band adds 0.5, which shows how
    // halves round: 0.5 goes to 0, 1.5 to 2, 2.5 to 2 and 3.5 to 4.
    QTest::newRow("red halves to even")
        << QSize(20, 128) << 0u << 64u << uint(clNone) << uint(clNone) << false
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7}
        << QList<QRgb>{qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(1, 0, 0), qRgb(2, 0, 0),
                       qRgb(2, 0, 0), qRgb(2, 0, 0), qRgb(3, 0, 0), qRgb(4, 0, 0)};
    // A band is 634 / 128 = 4.95 rows, drawn 5 high. Band 1 starts at 4.95, rounded to row 5, with
    // blue 255 - 1.99 = 253. Band 127 starts at 629.05, so row 629 already shows the last colour,
    // 255 - 253 = 2.
    QTest::newRow("blue over 634 rows, 5-pixel bands")
        << QSize(30, 634) << 16711680u << 0u << uint(clNone) << uint(clNone) << false
        << QList<int>{0, 4, 5, 9, 629, 633}
        << QList<QRgb>{qRgb(0, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 253),
                       qRgb(0, 0, 253), qRgb(0, 0, 2),   qRgb(0, 0, 2)};
    QTest::newRow("none end acts as white")
        << QSize(20, 128) << 0u << uint(clNone) << uint(clNone) << uint(clNone) << false
        << QList<int>{0, 127} << QList<QRgb>{grey(0), grey(253)};
    // Each half is 128 rows with its own full set of bands. Row 127 ends the first half at 255 -
    // 253 = 2, and row 128 starts again at the mirror's own first colour.
    QTest::newRow("mirror with none end runs to white")
        << QSize(20, 256) << 16777215u << 0u << 0u << uint(clNone) << false
        << QList<int>{0, 127, 128, 129, 255}
        << QList<QRgb>{grey(255), grey(2), grey(0), grey(2), grey(253)};
    // 257 / 2 is cut to 128: columns 0 to 127 are red and the second half takes the odd column,
    // 128 to 256. Column 256 would show a gap if that column were left out.
    QTest::newRow("mirror split at half, odd width")
        << QSize(257, 10) << 255u << 255u << 65280u << 65280u << true
        << QList<int>{0, 127, 128, 256}
        << QList<QRgb>{qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 255, 0)};
}

void TestShader::paintedBands() {
    QFETCH(QSize, size);
    QFETCH(uint, from);
    QFETCH(uint, to);
    QFETCH(uint, fromMirror);
    QFETCH(uint, toMirror);
    QFETCH(bool, horizontal);
    QFETCH(QList<int>, offsets);
    QFETCH(QList<QRgb>, expected);

    TShader shader;
    shader.resize(size);
    shader.setFromColor(from);
    shader.setToColor(to);
    shader.setFromColorMirror(fromMirror);
    shader.setToColorMirror(toMirror);
    shader.setDirection(horizontal);
    const QImage image = grabbed(shader);
    // Pixel positions below are widget positions, which holds only while the image has one pixel
    // for each widget pixel.
    QCOMPARE(image.size(), size);
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        const int o = offsets[i];
        // the whole band across the other axis has the colour
        for (int across : {0, (horizontal ? size.height() : size.width()) - 1}) {
            const QPoint p = horizontal ? QPoint(o, across) : QPoint(across, o);
            QCOMPARE(QColor(image.pixel(p)), QColor(expected[i]));
        }
    }
}

// 6960384 is 0x6A3500: blue 106, green 53, red 0. Checking every pixel finds gaps between bands or
// rounding drift that a few samples could miss.
void TestShader::uniformWhenColoursEqual() {
    TShader shader;
    shader.resize(814, 634);
    shader.setFromColor(6960384);
    shader.setToColor(6960384);
    const QImage image = grabbed(shader);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 53, 106))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
}

// Under 128 pixels several bands share a pixel; the band drawn last shows.
void TestShader::overlappingBandsShowTheLast() {
    // Band i starts at i * 10 / 128, rounded. Band 121 gives 9.45, so row 9; band 122 gives 9.53,
    // so row 10, outside the rectangle. That leaves bands 0 to 121.
    const auto bands = gradientBands(QRect(0, 0, 4, 10), {0, 0, 0}, {255, 255, 255}, false);
    // bands past row 9 are clipped away entirely
    QCOMPARE(bands.size(), std::size_t(122));
    for (const GradientBand &b : bands)
        QVERIFY(b.rect.top() >= 0 && b.rect.bottom() <= 9 && b.rect.height() == 1);

    TShader shader;
    shader.resize(4, 10);
    shader.setFromColor(0);
    shader.setToColor(16777215);
    const QImage image = grabbed(shader);
    // Bands 0 to 6 all start on row 0 (6 * 10 / 128 = 0.47) and band 7 on row 1, so band 6 is the
    // last one drawn here.
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(12, 12, 12));    // band 6, round(6 * 255 / 128)
    QCOMPARE(QColor(image.pixel(0, 9)), QColor(241, 241, 241)); // band 121
}

void TestShader::noneStartShowsBackgroundAndCaption() {
    TShader shader;
    shader.resize(200, 60);
    QPalette palette = shader.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    palette.setColor(QPalette::WindowText, QColor(250, 0, 250));
    shader.setPalette(palette);
    // With no start colour the gradient is left out altogether, even though the end colour still
    // has its default.
    shader.setFromColor(clNone);
    QFont font = shader.font();
    font.setPixelSize(30);
    shader.setFont(font);
    shader.setCaption(QStringLiteral("MMMM"));

    const QImage image = grabbed(shader);
    // Opposite corners lie clear of the centred caption, so they show the bare background.
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(10, 200, 30));
    QCOMPARE(QColor(image.pixel(199, 59)), QColor(10, 200, 30));
    int ink = 0;
    // Only pixels of the exact text colour count, not smoothed edges. Row 30 is mid-height, where
    // it crosses the upright strokes of the letters.
    for (int x = 0; x < 200; ++x)
        ink += image.pixel(x, 30) == qRgb(250, 0, 250);
    QVERIFY(ink > 0);
}

void TestShader::captionAlignment_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("inkLeft");
    QTest::addColumn<bool>("inkMiddle");
    QTest::addColumn<bool>("inkRight");
    QTest::newRow("left") << int(Qt::AlignLeft) << true << false << false;
    QTest::newRow("centre") << int(Qt::AlignHCenter) << false << true << false;
    QTest::newRow("right") << int(Qt::AlignRight) << false << false << true;
}

void TestShader::captionAlignment() {
    QFETCH(int, alignment);
    QFETCH(bool, inkLeft);
    QFETCH(bool, inkMiddle);
    QFETCH(bool, inkRight);

    TShader shader;
    shader.resize(300, 40);
    // Equal black ends give a flat dark ground, so any bright pixel must come from the caption.
    shader.setFromColor(0);
    shader.setToColor(0);
    QPalette palette = shader.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    shader.setPalette(palette);
    QFont font = shader.font();
    font.setPixelSize(20);
    shader.setFont(font);
    shader.setCaption(QStringLiteral("II\nII")); // one line: the break is not honoured
    shader.setAlignment(Qt::Alignment(alignment));

    const QImage image = grabbed(shader);
    // Start values that any ink replaces. With no ink they would pass both height checks (-41 and
    // 19), so the column checks before those are what catch a missing caption.
    int top = 40, bottom = -1;
    bool inLeft = false, inMiddle = false, inRight = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            if (qGray(image.pixel(x, y)) > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                (x < 100 ? inLeft : x < 200 ? inMiddle : inRight) = true;
            }
    QCOMPARE(inLeft, inkLeft);
    QCOMPARE(inMiddle, inkMiddle);
    QCOMPARE(inRight, inkRight);
    // vertically centred on a single line
    QVERIFY(bottom - top < 25);
    // Capital letters do not fill their line evenly above and below, hence the 3 pixels of play
    // around the middle row.
    QVERIFY(std::abs((top + bottom) / 2 - 20) <= 3);
}

// The "current" values must equal those of a new shader, since the test sets them first and
// expects no repaint.
void TestShader::setterRepaintsOnlyOnChange_data() {
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("current");
    QTest::addColumn<QVariant>("changed");
    QTest::newRow("FromColor") << QByteArray("FromColor") << QVariant(16711680u) << QVariant(5u);
    QTest::newRow("ToColor") << QByteArray("ToColor") << QVariant(0u) << QVariant(5u);
    QTest::newRow("FromColorMirror")
        << QByteArray("FromColorMirror") << QVariant(uint(clNone)) << QVariant(5u);
    QTest::newRow("ToColorMirror")
        << QByteArray("ToColorMirror") << QVariant(uint(clNone)) << QVariant(5u);
    QTest::newRow("Steps") << QByteArray("Steps") << QVariant::fromValue(ushort(20))
                           << QVariant::fromValue(ushort(21));
    QTest::newRow("Direction") << QByteArray("Direction") << QVariant(false) << QVariant(true);
    QTest::newRow("caption") << QByteArray("caption") << QVariant(QString())
                             << QVariant(QStringLiteral("Shader"));
    QTest::newRow("alignment") << QByteArray("alignment")
                               << QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter))
                               << QVariant::fromValue(Qt::Alignment(Qt::AlignRight));
}

void TestShader::setterRepaintsOnlyOnChange() {
    QFETCH(QByteArray, property);
    QFETCH(QVariant, current);
    QFETCH(QVariant, changed);

    CountingShader shader;
    shader.resize(100, 100);
    shader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shader));
    QCoreApplication::processEvents();
    shader.paints = 0;

    // setProperty returns false for a name the class does not declare, so a misspelt property
    // fails here instead of passing as unchanged.
    QVERIFY(shader.setProperty(property, current));
    // A repaint asked for with update() is only queued; without this the count would be 0 whether
    // or not the setter had asked for one.
    QCoreApplication::processEvents();
    QCOMPARE(shader.paints, 0);

    QVERIFY(shader.setProperty(property, changed));
    QCOMPARE(shader.property(property), changed);
    QTRY_VERIFY(shader.paints > 0);
}

void TestShader::applyStyle_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<uint>>("colours"); // empty: unchanged
    QTest::newRow("0") << 0 << QList<uint>{16640730, 14986888, clNone, clNone};
    QTest::newRow("1") << 1 << QList<uint>{15524577, 11769496, clNone, clNone};
    QTest::newRow("2") << 2 << QList<uint>{13627626, 9224369, clNone, clNone};
    QTest::newRow("3") << 3 << QList<uint>{16777215, 14938354, clNone, clNone};
    // In the mirrored styles the first half's end colour is also the second half's start, so the
    // two halves meet without a step.
    QTest::newRow("4 mirrored") << 4 << QList<uint>{16445929, 15587527, 15587527, 16773863};
    QTest::newRow("5 mirrored") << 5 << QList<uint>{13616833, 12958644, 12958644, 15527141};
    // 0x8000000F stands for a system colour and is stored as it is, not turned into a fixed
    // colour.
    QTest::newRow("6 button face") << 6 << QList<uint>{0x8000000F, 0x8000000F, clNone, clNone};
    QTest::newRow("7") << 7 << QList<uint>{16777215, 14938354, clNone, clNone};
    QTest::newRow("8 unchanged") << 8 << QList<uint>{};
    QTest::newRow("9 mirrored") << 9 << QList<uint>{16381427, 15195349, 15195349, 16513776};
    QTest::newRow("10") << 10 << QList<uint>{16644337, 16576469, clNone, clNone};
    QTest::newRow("11") << 11 << QList<uint>{16575452, 16571329, clNone, clNone};
    QTest::newRow("12 button face") << 12 << QList<uint>{0x8000000F, 0x8000000F, clNone, clNone};
    QTest::newRow("13 unchanged") << 13 << QList<uint>{};
    QTest::newRow("255 unchanged") << 255 << QList<uint>{};
}

void TestShader::applyStyle() {
    QFETCH(int, style);
    QFETCH(QList<uint>, colours);

    TShader shader;
    shader.resize(100, 100);
    // Four different values that no style uses, so a colour left alone or put in the wrong
    // property shows up.
    shader.setFromColor(1);
    shader.setToColor(2);
    shader.setFromColorMirror(3);
    shader.setToColorMirror(4);
    auto *child = new CountingChild(&shader);
    child->setGeometry(10, 10, 20, 20);
    shader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shader));
    QCoreApplication::processEvents();
    child->paints = 0;

    shader.ApplyStyle(static_cast<quint8>(style));
    if (colours.isEmpty())
        colours = {1, 2, 3, 4};
    QCOMPARE((QList<uint>{shader.FromColor(), shader.ToColor(), shader.FromColorMirror(),
                          shader.ToColorMirror()}),
             colours);
    // Holds for the unchanged styles as well: applying any number in the table repaints the child,
    // even when no colour differs.
    QTRY_VERIFY(child->paints > 0);
}

void TestShader::defaultsAndVersion() {
    TShader shader;
    QCOMPARE(shader.FromColor(), 16711680u);
    QCOMPARE(shader.ToColor(), 0u);
    QCOMPARE(shader.FromColorMirror(), clNone);
    QCOMPARE(shader.ToColorMirror(), clNone);
    QCOMPARE(shader.Steps(), std::uint16_t(20));
    QCOMPARE(shader.Direction(), false);
    // 16973824 is 0x01030000, one byte for each part of 1.3.0.0.
    QCOMPARE(shader.GetVersionNumber(), 16973824);
    QCOMPARE(shader.Version(), QStringLiteral("1.3.0.0"));
    // Writing the version has no effect; the next line reads back the old text.
    shader.setProperty("Version", QStringLiteral("2.0.0.0"));
    QCOMPARE(shader.property("Version").toString(), QStringLiteral("1.3.0.0"));

    // a system colour takes its palette role
    QPalette palette = shader.palette();
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    QCOMPARE(colorChannels(0x8000000F, palette), (Rgb{1, 2, 3}));
}

// Widgets need a QApplication, which this macro creates when Qt Widgets is in use.
QTEST_MAIN(TestShader)
#include "tst_shader.moc"
