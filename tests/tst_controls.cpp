// The frames the forms are drawn with, read pixel by pixel, and the fonts they write with.
#include "FailureRecorder.h"

#include "widgets/Controls.h"
#include "widgets/Fonts.h"

#include <QFontInfo>

#include <QTest>

namespace {

// The dark and the light colour given to the panel's bevel.
const QColor Border(90, 115, 148);
const QColor Light(198, 206, 222);
// These three stand for palette roles in the bevel test. They differ from each other, so a pixel's
// colour tells which role drew it.
const QColor Behind(0, 53, 106);
const QColor Shadow(10, 20, 30);
const QColor Highlight(240, 230, 220);

// RGB32 has no transparency, so pixel() gives opaque values that compare equal to plain colours
// and to QColor::rgb().
QImage grabbed(QWidget &widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void panelFillBevel_data();
    void panelFillBevel();
    void bevelBoxIsOneLoweredLine();
    void smoothButtonFocusRing();
    void shapeOutlineAndFill();
    void smoothLabelFades_data();
    void smoothLabelFades();
    void formFont_data();
    void formFont();

private:
    // Lives as long as the test object, so cleanup() can look at what was reported while a test
    // function ran.
    FailureRecorder m_failures;
};

// Qt Test calls this after every test function and every data row, so an unexpected failure report
// fails the row that caused it.
void TestControls::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestControls::panelFillBevel_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("three rings, as the views have it") << 3;
    QTest::newRow("one ring") << 1;
    QTest::newRow("no bevel") << 0;
}

// Both edges start at the outermost pixel: the first `width` rings from each side carry the
// bevel, and the fill is white inside them.
void TestControls::panelFillBevel() {
    QFETCH(int, width);

    PanelFill panel;
    panel.resize(60, 40);
    panel.setBevel(width, Border, Light);
    const QImage image = grabbed(panel);
    const int w = panel.width(), h = panel.height();
    // The loop goes one ring past the bevel. With width 3, rings 0 to 2 must be coloured and ring
    // 3 white; with width 0 the outermost pixel itself must be white.
    for (int i = 0; i <= width; ++i) {
        const QColor dark = i < width ? Border : QColor(Qt::white);
        const QColor light = i < width ? Light : QColor(Qt::white);
        // The samples lie at the middle of each side, away from the corners where the two colours
        // meet.
        QCOMPARE(QColor(image.pixel(w / 2, i)), dark);          // top
        QCOMPARE(QColor(image.pixel(i, h / 2)), dark);          // left
        QCOMPARE(QColor(image.pixel(w / 2, h - 1 - i)), light); // bottom
        QCOMPARE(QColor(image.pixel(w - 1 - i, h / 2)), light); // right
    }
    QCOMPARE(QColor(image.pixel(w / 2, h / 2)), QColor(Qt::white));
}

// One pixel all round, shadow on the top and left, highlight on the bottom and right, and the
// parent showing everywhere inside.
void TestControls::bevelBoxIsOneLoweredLine() {
    QWidget parent;
    parent.resize(100, 80);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Behind);
    palette.setColor(QPalette::Dark, Shadow);
    palette.setColor(QPalette::Light, Highlight);
    palette.setColor(QPalette::Mid, Qt::red); // an etched or styled frame would show these
    palette.setColor(QPalette::Midlight, Qt::red);
    palette.setColor(QPalette::Shadow, Qt::red);
    parent.setPalette(palette);
    // The parent owns the bevel and deletes it.
    auto *bevel = new Bevel(&parent);
    bevel->setGeometry(10, 10, 60, 40);

    // The parent is grabbed, not the bevel, so that what shows through the bevel is in the
    // picture. The copy then makes the coordinates start at the bevel's own corner.
    const QImage image = grabbed(parent).copy(bevel->geometry());
    const int w = bevel->width(), h = bevel->height();
    // The corners are left out here and checked on their own below.
    for (int x = 1; x < w - 1; ++x) {
        QCOMPARE(QColor(image.pixel(x, 0)), Shadow);
        QCOMPARE(QColor(image.pixel(x, h - 1)), Highlight);
    }
    for (int y = 1; y < h - 1; ++y) {
        QCOMPARE(QColor(image.pixel(0, y)), Shadow);
        QCOMPARE(QColor(image.pixel(w - 1, y)), Highlight);
    }
    // The side lines own the corners: the left one keeps its shadow down to the bottom, and the
    // right one its highlight up to the top.
    QCOMPARE(QColor(image.pixel(0, 0)), Shadow);
    QCOMPARE(QColor(image.pixel(w - 1, 0)), Highlight);
    QCOMPARE(QColor(image.pixel(0, h - 1)), Shadow);
    QCOMPARE(QColor(image.pixel(w - 1, h - 1)), Highlight);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if (image.pixel(x, y) != Behind.rgb())
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not the parent's").arg(x).arg(y)));
    // Clicks have to pass through to whatever lies under the frame.
    QVERIFY(bevel->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The focused button carries a ring in the highlighted-text colour just inside its bevel.
void TestControls::smoothButtonFocusRing() {
    QWidget window;
    auto *button = new SmoothButton(&window);
    button->setGeometry(0, 0, 130, 23);
    button->setColors(QColor(48, 101, 90), Qt::gray);
    // Takes the focus first, so that the button under test can be drawn without it.
    auto *other = new SmoothButton(&window);
    other->setGeometry(0, 30, 130, 23);
    QPalette palette = button->palette();
    palette.setColor(QPalette::HighlightedText, Qt::yellow);
    button->setPalette(palette);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so without this wait the
    // ring might not be drawn.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    const QImage plain = grabbed(*button);
    button->setFocus();
    const QImage focused = grabbed(*button);
    // Each point lies two pixels in from one side of the 130 by 23 button: 2 and 127 across, 2 and
    // 20 down.
    for (const QPoint p : {QPoint(65, 2), QPoint(65, 20), QPoint(2, 11), QPoint(127, 11)}) {
        QCOMPARE(QColor(focused.pixel(p)), QColor(Qt::yellow));
        // The pixel must also change with the focus, or a permanent yellow frame would pass.
        QVERIFY(plain.pixel(p) != focused.pixel(p));
    }
    // The centre stays the same: the focus draws a ring and does not recolour the face.
    QCOMPARE(focused.pixel(65, 11), plain.pixel(65, 11));
}

// A one-pixel outline in the pen colour around a fill in the brush colour.
void TestControls::shapeOutlineAndFill() {
    Shape shape;
    shape.resize(10, 8);
    // Before any colour is set, the outline is black and the fill white.
    QCOMPARE(QColor(grabbed(shape).pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(grabbed(shape).pixel(5, 4)), QColor(Qt::white));
    shape.setPenColor(Qt::red);
    shape.setBrushColor(Qt::blue);
    const QImage image = grabbed(shape);
    // The four corners and one point on each side of the 10 by 8 shape. The loops below then cover
    // the whole 8 by 6 inside.
    for (const QPoint p : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 7), QPoint(9, 7), QPoint(5, 0),
                           QPoint(5, 7), QPoint(0, 4), QPoint(9, 4)})
        QCOMPARE(QColor(image.pixel(p)), QColor(Qt::red));
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 9; ++x)
            QCOMPARE(QColor(image.pixel(x, y)), QColor(Qt::blue));
}

void TestControls::smoothLabelFades_data() {
    QTest::addColumn<bool>("shadow");
    QTest::newRow("without a shadow") << false;
    QTest::newRow("over a shadow") << true;
}

// The text runs from the first colour at the top to the second at the bottom, over its shadow
// copy when one is set.
void TestControls::smoothLabelFades() {
    QFETCH(bool, shadow);

    QWidget parent;
    parent.resize(200, 40);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    // Black adds nothing to any channel, so the channels counted below come from the text or its
    // shadow.
    palette.setColor(QPalette::Window, Qt::black);
    parent.setPalette(palette);
    auto *label = new SmoothLabel(QStringLiteral("MMMM"), &parent);
    label->setGeometry(parent.rect());
    QFont font = label->font();
    // Large bold letters give solid strokes, with enough fully coloured pixels in a row to judge
    // the fade.
    font.setPixelSize(32);
    font.setBold(true);
    label->setFont(font);
    label->setColors(Qt::red, Qt::blue);
    // Pure green separates the shadow from the text, whose colours run from red to blue without
    // any green.
    if (shadow)
        label->setShadowColors(Qt::green, Qt::green, QPoint(3, 3));
    QCOMPARE(label->accessibleName(), QStringLiteral("MMMM"));

    const QImage image = grabbed(parent);
    int top = -1, bottom = -1, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Red and blue are added because halfway down the fade each is only about 128, while
            // their sum stays near 255. Faint edge pixels stay below the threshold and count as
            // neither text nor shadow.
            if (qGreen(c) > 128)
                ++green;
            else if (qRed(c) + qBlue(c) > 128) {
                // Rows are visited from the top, so the first hit stays in top and the latest one
                // overwrites bottom.
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    // Also guards the calls below: with no text found, top would still be -1.
    QVERIFY(top >= 0 && bottom - top > 10);
    // The most strongly coloured text pixel of a row, or 0 when there is none. Shadow pixels are
    // skipped, and smoothed edges lose to solid strokes.
    const auto strongest = [&](int y) {
        QRgb best = 0;
        for (int x = 0; x < image.width(); ++x)
            if (qGreen(image.pixel(x, y)) <= 128 &&
                qRed(image.pixel(x, y)) + qBlue(image.pixel(x, y)) > qRed(best) + qBlue(best))
                best = image.pixel(x, y);
        return best;
    };
    // One row in from each end, since the outermost rows may hold only faint edges.
    QVERIFY(qRed(strongest(top + 1)) > qBlue(strongest(top + 1)));
    QVERIFY(qBlue(strongest(bottom - 1)) > qRed(strongest(bottom - 1)));
    QCOMPARE(green > 0, shadow);
}

void TestControls::formFont_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family"); // asked for
    QTest::addColumn<bool>("installed");
    // Two design names lead to the same family, while others pass through unchanged. The last
    // column needs both Liberation Sans and DejaVu Sans Mono on the machine, and Tahoma absent.
    QTest::newRow("the forms' own font")
        << "MS Sans Serif" << 11 << false << "Liberation Sans" << true;
    QTest::newRow("the headers' bold Arial") << "Arial" << 24 << true << "Liberation Sans" << true;
    QTest::newRow("another family is asked as it is")
        << "DejaVu Sans Mono" << 13 << false << "DejaVu Sans Mono" << true;
    QTest::newRow("another family is asked as it is, even when missing")
        << "Tahoma" << 13 << false << "Tahoma" << false;
}

// A design name is asked for as its installed stand-in of the same widths, so the font system
// never searches fallbacks for a family it does not have.
void TestControls::formFont() {
    QFETCH(QString, design);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    QFETCH(bool, installed);
    const QFont font = uiFont(pixels, bold, design);
    QCOMPARE(font.family(), family);
    // QFont gives back the family that was asked for; QFontInfo gives the one the system really
    // matched.
    const QFontInfo used(font);
    QCOMPARE(used.family() == family, installed);
    // Size and weight must hold even when a missing family was replaced by another.
    QCOMPARE(used.pixelSize(), pixels);
    QCOMPARE(used.bold(), bold);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
