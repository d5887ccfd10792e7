// The plot on a screen scaled by 2: each bitmap pixel shows as a whole 2 x 2 block of its colour,
// never smoothed into its neighbours.

#include "FailureRecorder.h"

#include "data/dSystemDB.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

class TestPlotScale : public QObject {
    Q_OBJECT
private slots:
    void plotPixelsBecomeWholeBlocks();
};

void TestPlotScale::plotPixelsBecomeWholeBlocks() {
    FailureRecorder failures;
    TSystemDB db;
    MemTable &table = db.tIngredients;
    table.open();
    for (auto [name, x, y] : {std::tuple{"Origin", 0.0, 0.0}, std::tuple{"Slant", 303.0, 118.0},
                              std::tuple{"Low", -41.0, -222.0}}) {
        table.append();
        table.fieldByName("HerbName").setString(name);
        table.fieldByName("HerbX").setFloat(x);
        table.fieldByName("HerbY").setFloat(y);
        table.post();
    }
    TRecipeStats view(db);
    view.cbBase[0]->setCurrentIndex(1);
    view.cbBase[5]->setCurrentIndex(3);
    view.cbIngredient[0]->setCurrentIndex(2);
    view.cbIngredient[1]->setCurrentIndex(3);

    const QImage plot = view.imgPlot->image();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    const QPoint origin = view.imgPlot->mapTo(&view, QPoint(0, 0)) * 2;
    int checked = 0;
    for (int y = 0; y < plot.height(); ++y) {
        for (int x = 0; x < plot.width(); ++x) {
            if (x == 275 || y == 275) // under the axes
                continue;
            const QRgb pixel = plot.pixel(x, y);
            const QPoint block = origin + QPoint(2 * x, 2 * y);
            for (QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                if (shown.pixel(block + d) != pixel)
                    QFAIL(qPrintable(QStringLiteral("plot pixel (%1, %2)").arg(x).arg(y)));
            checked += pixel != qRgb(255, 255, 255);
        }
    }
    QVERIFY(checked > 100); // the marks and lines were among them
    QVERIFY2(failures.messages.isEmpty(), qPrintable(failures.messages.join(u'\n')));
}

int main(int argc, char **argv) {
    // Before the application exists, as a user's environment sets it.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPlotScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plot_scale.moc"
