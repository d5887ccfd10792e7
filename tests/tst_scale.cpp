// At a screen scale factor of 2 the artwork is drawn from its vectors at the doubled pixel size,
// not drawn at its own size and enlarged. The factor is set before the application is made.
#include "FailureRecorder.h"

#include "app/fMain.h"
#include "widgets/Controls.h"
#include "widgets/ImageButton.h"

#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage grabbed(QWidget &widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The SVG drawn straight at twice its size, as the screen shows it at factor 2.
QImage renderedAtTwice(const QString &path, QSize size) {
    QImage image(size * 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(path).render(&painter);
    return image;
}

} // namespace

class TestScale : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void halfPixelEdgeIsSharp();
    void mainWindowButtonArtwork_data();
    void mainWindowButtonArtwork();
    void smoothButtonFace();

private:
    FailureRecorder m_failures;
};

void TestScale::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

// A black bar half a pixel wide fills one whole device pixel column; drawn at its own size and
// enlarged it would be a grey column two device pixels wide.
void TestScale::halfPixelEdgeIsSharp() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edge.svg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
               R"(<rect width="40" height="20" fill="#ffffff"/>)"
               R"(<rect x="10" width="0.5" height="20" fill="#000000"/></svg>)");
    file.close();

    TOrvexImageButton button;
    button.resize(40, 20);
    button.setPicture(TPicture::fromFile(path));
    QCOMPARE(button.devicePixelRatio(), 2.0);
    const QImage image = grabbed(button);
    QCOMPARE(image.size(), QSize(80, 40));
    for (int y : {0, 39}) {
        QCOMPARE(image.pixel(19, y), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(20, y), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(21, y), qRgb(255, 255, 255));
    }
}

void TestScale::mainWindowButtonArtwork_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("artwork");
    QTest::newRow("recipe") << "bRecipeStats"
                            << "recipe-over";
    QTest::newRow("ingredients") << "bIngredients"
                                 << "ingredients-over";
    QTest::newRow("calculator") << "bCalculate"
                                << "calculate-out";
}

// Each of the main window's buttons shows its picture rendered at 256 x 256 device pixels.
void TestScale::mainWindowButtonArtwork() {
    QFETCH(QString, name);
    QFETCH(QString, artwork);

    TMain main;
    auto *button = main.findChild<TOrvexImageButton *>(name);
    QVERIFY(button);
    const QString path = QStringLiteral(":/images/%1.svg").arg(artwork);
    const QImage expected = renderedAtTwice(path, button->size());
    QImage drawn(expected.size(), QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(button->devicePixelRatio());
    drawn.fill(Qt::transparent);
    button->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    drawn.setDevicePixelRatio(1);
    QCOMPARE(drawn, expected);
}

// The close button's face picture is drawn at the doubled size too.
void TestScale::smoothButtonFace() {
    SmoothButton button;
    button.resize(128, 18);
    button.setColors(Qt::white, Qt::white);
    const QString path = QStringLiteral(":/images/close.svg");
    button.setPicture(QIcon(path), button.size());
    const QImage image = grabbed(button);
    QCOMPARE(image.size(), QSize(256, 36));
    QImage expected(image.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.drawImage(0, 0, renderedAtTwice(path, button.size()));
    painter.end();
    // Inside the face's rounded outline only the picture shows, give or take the rounding of a
    // picture drawn through a pixmap.
    int worst = 0;
    for (int y = 4; y < 32; ++y)
        for (int x = 8; x < 248; ++x) {
            const QRgb a = image.pixel(x, y), b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
}

int main(int argc, char **argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scale.moc"
