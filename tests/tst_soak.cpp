// Switching views many times through the real buttons: the program's resident size levels off
// after the first showings instead of growing with every showing of the recipe view.

#include "CatalogueFolder.h"
#include "FailureRecorder.h"
#include "ProcessMemory.h"

#include "app/fMain.h"
#include "data/dSystemDB.h"

#include <QTest>

namespace {

const QByteArray Catalogue = "Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\n"
                             "Blue Gudgeon,Fish,-30.5,40,6,1,2,3,4,5,6,7\r\n"
                             "Cave Morel,Mushroom,0.5,-2.5,7,1,2,3,4,5,6,7\r\n";

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void viewSwitchesKeepMemoryLevel_data();
    void viewSwitchesKeepMemoryLevel();
};

void TestSoak::viewSwitchesKeepMemoryLevel_data() {
    QTest::addColumn<QByteArray>("other");
    QTest::newRow("recipe and list") << QByteArray("bIngredients");
    QTest::newRow("recipe and calculator") << QByteArray("bCalculate");
}

void TestSoak::viewSwitchesKeepMemoryLevel() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory back from the system");
#endif
    QFETCH(QByteArray, other);
    CatalogueFolder folder(&Catalogue);
    FailureRecorder failures;
    TSystemDB db;
    TMain main;
    main.setSystemDB(db);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *recipe = main.findChild<QWidget *>(QStringLiteral("bRecipeStats"));
    auto *second = main.findChild<QWidget *>(QLatin1String(other));
    QVERIFY(recipe && second);

    auto switchViews = [&](int times) {
        for (int i = 0; i < times; ++i) {
            QTest::mouseClick(i % 2 ? second : recipe, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
    };
    switchViews(100);
    const qint64 settled = processKiB() * 1024;
    QVERIFY(settled > 0);
    switchViews(3000);
    const qint64 grown = processKiB() * 1024 - settled;
    // Growing with every showing of the recipe view came to several megabytes over this run.
    QVERIFY2(grown < 1024 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown / 1024)));
    QVERIFY2(failures.messages.isEmpty(), qPrintable(failures.messages.join(u'\n')));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
