#include "CatalogueFolder.h"

#include "app/MessageBoxHandler.h"
#include "app/fMain.h"

#include "common/FailureHandler.h"
#include "data/dSystemDB.h"
#include "widgets/ImageButton.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// The program's objects in start-up order, with failures recorded instead of shown.
struct Program {
    Program() {
        previous = setFailureHandler([this](const std::string &m) {
            failures.append(QString::fromStdString(m));
            visibleAtFailure.append(main.isVisible());
        });
        main.setSystemDB(db);
    }
    ~Program() { setFailureHandler(previous); }

    TMain main;
    TSystemDB db;
    QStringList failures;
    QList<bool> visibleAtFailure;
    FailureHandler previous;
};

const QByteArray GoodCatalogue = "Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\n"
                                 "Blue Gudgeon,Fish,-30.5,40,6,1,2,3,4,5,6,7\r\n";

} // namespace

class TestMain : public QObject {
    Q_OBJECT
private slots:
    void startUp_data();
    void startUp();
    void windowLayout();
    void viewsAreHostedOneAtATime();
    void closedViewKeepsCurrentView();
    void messageBoxShowsFailure();
};

void TestMain::startUp_data() {
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("failure"); // %1 is the working folder

    QTest::newRow("good") << true << GoodCatalogue << 2 << QString();
    QTest::newRow("missing") << false << QByteArray() << 0
                             << "Cannot open file \"%1/Herbs.csv\". No such file or directory";
    QTest::newRow("bad content keeps what was read")
        << true << GoodCatalogue + "Cave Morel,Mushroom,1,2,3,oops,0,0,0,0,0,0\r\nLast,Herb\r\n"
        << 3 << "'oops' is not a valid integer value for field 'HerbStr'";
}

void TestMain::startUp() {
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, contents);
    QFETCH(int, records);
    QFETCH(QString, failure);

    CatalogueFolder folder(hasFile ? &contents : nullptr);
    Program program;
    QVERIFY(!program.db.tIngredients.isOpen());
    program.main.show();

    QVERIFY(program.main.isVisible());
    QVERIFY(program.db.tIngredients.isOpen());
    QCOMPARE(int(program.db.tIngredients.recordCount()), records);
    if (failure.isEmpty()) {
        QVERIFY(program.failures.isEmpty());
    } else {
        QCOMPARE(program.failures,
                 QStringList{failure.contains(u"%1") ? failure.arg(folder.path()) : failure});
        QCOMPARE(program.visibleAtFailure, QList<bool>{false}); // reported before the window shows
    }
}

void TestMain::windowLayout() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    program.main.show();
    QCOMPARE(program.main.windowTitle(), QStringLiteral("Tavrin"));

    auto *panel = program.main.findChild<QWidget *>(QStringLiteral("oSystemForms"));
    QVERIFY(panel);
    QCOMPARE(panel->size(), QSize(876, 700));
    const struct {
        const char *name;
        QRect geometry;
    } buttons[] = {{"bRecipeStats", {14, 24, 128, 128}},
                   {"bIngredients", {142, 24, 128, 128}},
                   {"bCalculate", {14, 152, 128, 128}}};
    for (const auto &b : buttons) {
        auto *button = program.main.findChild<TOrvexImageButton *>(QLatin1String(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->geometry(), b.geometry);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }

    // A window smaller than the content panel scrolls it; the panel keeps its size.
    program.main.resize(600, 400);
    QApplication::processEvents();
    auto *scroll = program.main.findChild<QScrollArea *>(QStringLiteral("oTest"));
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(panel->size(), QSize(876, 700));
}

void TestMain::viewsAreHostedOneAtATime() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    program.main.show();
    auto *panel = program.main.findChild<QWidget *>(QStringLiteral("oSystemForms"));
    auto click = [&](const char *button) {
        QTest::mouseClick(program.main.findChild<TOrvexImageButton *>(QLatin1String(button)),
                          Qt::LeftButton);
    };

    const struct {
        const char *button;
        const char *view;
    } order[] = {
        {"bRecipeStats", "RecipeStats"}, {"bIngredients", "HerbList"}, {"bCalculate", "Calculate"}};
    QList<TForm *> created;
    for (const auto &step : order) {
        click(step.button);
        QCOMPARE(program.main.CurrentView, QLatin1String(step.view));
        TForm *view = program.main.view(QLatin1String(step.view));
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), panel);
        QCOMPARE(view->geometry(), QRect(0, 0, 876, 700));
        QVERIFY(view->isVisible());
        QVERIFY(!view->isWindow());
        for (TForm *other : created)
            QVERIFY(!other->isVisible());
        created.append(view);
    }

    // Pressing them again shows the same instances, one at a time.
    for (int i = 0; i < 3; ++i) {
        click(order[i].button);
        QCOMPARE(program.main.view(QLatin1String(order[i].view)), created[i]);
        for (int j = 0; j < 3; ++j)
            QCOMPARE(created[j]->isVisible(), i == j);
    }
    // Pressing the shown view's own button keeps it shown.
    click("bCalculate");
    QVERIFY(created[2]->isVisible());
    QVERIFY(program.failures.isEmpty());
}

void TestMain::closedViewKeepsCurrentView() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    program.main.show();
    QTest::mouseClick(program.main.findChild<TOrvexImageButton *>(QStringLiteral("bRecipeStats")),
                      Qt::LeftButton);
    TForm *recipe = program.main.view(QStringLiteral("RecipeStats"));
    recipe->hide(); // what its close button does
    QCOMPARE(program.main.CurrentView, QStringLiteral("RecipeStats"));

    QTest::mouseClick(program.main.findChild<TOrvexImageButton *>(QStringLiteral("bCalculate")),
                      Qt::LeftButton);
    QVERIFY(!recipe->isVisible());
    QVERIFY(program.main.view(QStringLiteral("Calculate"))->isVisible());
    QCOMPARE(program.main.CurrentView, QStringLiteral("Calculate"));
}

void TestMain::messageBoxShowsFailure() {
    const FailureHandler previous = setFailureHandler({});
    installMessageBoxHandler(QStringLiteral("Tavrin"));
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    reportFailure("Floating point overflow");
    setFailureHandler(previous);
    QCOMPARE(title, QStringLiteral("Tavrin"));
    QCOMPARE(text, QStringLiteral("Floating point overflow."));
    QCOMPARE(icon, QMessageBox::Critical);
}

QTEST_MAIN(TestMain)
#include "tst_main.moc"
