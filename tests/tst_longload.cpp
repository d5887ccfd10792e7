// Long loads of the catalogue through the main window, of the shared table and of the list view's
// own table when that view is first opened: the progress bar and the window shown while a
// start-up load reads, a cancel by Escape or the Cancel button that keeps the records read,
// reloads asked for meanwhile collapsing into one, the commands that wait for the load, and a
// short load that shows no bar. Whether a load is long is set through LoadWatch::timing, not
// left to the machine's speed.

#include "CatalogueFolder.h"
#include "FailureRecorder.h"

#include "app/CatalogueStatus.h"
#include "app/LoadBar.h"
#include "app/LoadWatch.h"
#include "app/fMain.h"

#include "data/dSystemDB.h"
#include "views/CountText.h"
#include "views/HerbListModel.h"
#include "views/fCalculate.h"
#include "views/fHerbList.h"
#include "views/fRecipeStats.h"
#include "widgets/ImageButton.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int BigCount = 60000;

// Ingredients "Herb 1" to "Herb <count>", one a line.
QByteArray catalogue(int count) {
    QByteArray bytes;
    for (int n = 1; n <= count; ++n)
        bytes += "Herb " + QByteArray::number(n) + ",Herb," + QByteArray::number(n % 997) +
                 ",-20.5,30,1,2,3,4,5,6,7\r\n";
    return bytes;
}

const QByteArray Big = catalogue(BigCount);

// The program's objects in start-up order, with failures recorded instead of shown.
struct Program {
    Program() { main.setSystemDB(db); }
    FailureRecorder failures;
    TMain main;
    TSystemDB db;
};

// Every load counts as long and takes events at every block it reads, for the fixture's life.
struct LongLoads {
    LongLoads()
        : previous(std::exchange(LoadWatch::timing, LoadTiming{0, 0})) {}
    ~LongLoads() { LoadWatch::timing = previous; }
    LongLoads(const LongLoads &) = delete;
    LongLoads &operator=(const LongLoads &) = delete;
    LoadTiming previous;
};

// Runs act once, when a long load has shown half the file read; notes what the window showed
// at every step of the bar.
struct HalfWay {
    HalfWay(TMain &main, std::function<void()> act)
        : m_act(std::move(act)) {
        QObject::connect(main.oLoadBar->pbLoad, &QProgressBar::valueChanged, [this, &main](int v) {
            steps++;
            viewsDuringLoad += main.view(QStringLiteral("RecipeStats")) ||
                               main.view(QStringLiteral("HerbList")) ||
                               main.view(QStringLiteral("Calculate"));
            if (v < 500 || acted)
                return;
            acted = true;
            windowShown = main.isVisible();
            barShown = main.oLoadBar->isVisible() && !main.lblCatalogue->isVisible();
            m_act();
        });
    }
    int steps = 0;
    int viewsDuringLoad = 0;
    bool acted = false, windowShown = false, barShown = false;

private:
    std::function<void()> m_act;
};

bool showActive(QWidget &window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A key pressed on the window, through the event loop as a user's key comes.
void postKey(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

QString cancelledText(int line) {
    return QStringLiteral("Loading \"Herbs.csv\" was cancelled at line %1. The lines after it were "
                          "not read.")
        .arg(groupedNumber(std::size_t(line)));
}

// Starts the load of that kind: the start-up load, a reload, or the list view's own load.
void startLoad(TMain &main, const QString &load) {
    if (load == u"start-up")
        main.show();
    else if (load == u"reload")
        QTest::keyClick(&main, Qt::Key_F5);
    else
        QTest::mouseClick(main.findChild<TOrvexImageButton *>(QStringLiteral("bIngredients")),
                          Qt::LeftButton);
}

// The list view's own table, or nullptr while there is no list view.
const MemTable *listTable(const TMain &main) {
    const auto *list = qobject_cast<const THerbList *>(main.view(QStringLiteral("HerbList")));
    return list ? &list->tIngredients : nullptr;
}

QString lastName(const MemTable &constTable) {
    MemTable &table = const_cast<MemTable &>(constTable);
    QString name;
    for (table.first(); !table.eof(); table.next())
        name = QString::fromStdString(table.fieldByName("HerbName").asString());
    return name;
}

} // namespace

class TestLongLoad : public QObject {
    Q_OBJECT
private slots:
    void cancel_data();
    void cancel();
    void collapsedReloads_data();
    void collapsedReloads();
    void commandsWaitForTheLoad_data();
    void commandsWaitForTheLoad();
    void commandsWaitForEveryLoadAskedFor();
    void shortLoadShowsNoBar_data();
    void shortLoadShowsNoBar();
    void barIsAccessible();
    void eventsAtABoundedRate();

public:
    TestLongLoad() { QApplication::setQuitOnLastWindowClosed(false); } // tests close the window
};

void TestLongLoad::cancel_data() {
    QTest::addColumn<QString>("load");  // "start-up", "reload" or "list"
    QTest::addColumn<bool>("byEscape"); // else by the Cancel button
    QTest::newRow("start-up, Escape") << "start-up" << true;
    QTest::newRow("start-up, Cancel button") << "start-up" << false;
    QTest::newRow("reload, Escape") << "reload" << true;
    QTest::newRow("reload, Cancel button") << "reload" << false;
    QTest::newRow("list, Escape") << "list" << true;
    QTest::newRow("list, Cancel button") << "list" << false;
}

// A cancelled load ends like a failing line: one box with the line, shown once the bar has gone,
// the records before it kept, the status naming them (the list's load leaves the shared table and
// its status as they were); the program goes on and the next load reads the whole file.
void TestLongLoad::cancel() {
    QFETCH(QString, load);
    QFETCH(bool, byEscape);
    CatalogueFolder folder(&Big);
    Program program;
    TMain &main = program.main;
    const bool atStartUp = load == u"start-up";
    if (!atStartUp)
        QVERIFY(showActive(main));
    QCOMPARE(int(program.db.tIngredients.recordCount()), atStartUp ? 0 : BigCount);
    const QString statusBefore = main.lblCatalogue->text();
    QStringList barsAtFailure;
    FailureHandler recording;
    recording = setFailureHandler([&](const FailureReport &report) {
        barsAtFailure.append(main.oLoadBar->isVisible() ? "bar" : "no bar");
        recording(report);
    });
    const auto restore = qScopeGuard([&] { setFailureHandler(recording); });

    const LongLoads longLoads;
    HalfWay halfWay(main, [&] {
        if (byEscape) {
            QVERIFY(QTest::qWaitForWindowActive(&main)); // the start-up window, shown meanwhile
            postKey(main, Qt::Key_Escape);
        } else {
            QTimer::singleShot(0, main.oLoadBar->bCancelLoad, [&main] {
                QTest::mouseClick(main.oLoadBar->bCancelLoad, Qt::LeftButton);
            });
        }
    });
    startLoad(main, load);
    QTest::qWait(50); // the commands held, if any: the Escape that cancelled closes no view

    QVERIFY(halfWay.acted);
    QVERIFY(halfWay.windowShown);
    QVERIFY(halfWay.barShown);
    const bool list = load == u"list";
    const MemTable *table = list ? listTable(main) : &program.db.tIngredients;
    QVERIFY(table);
    const int kept = int(table->recordCount());
    QVERIFY2(kept >= BigCount / 2 && kept < BigCount, qPrintable(QString::number(kept)));
    QCOMPARE(program.failures.messages, QStringList{cancelledText(kept + 1)});
    QCOMPARE(barsAtFailure, QStringList{"no bar"});
    QCOMPARE(lastName(*table), QStringLiteral("Herb %1").arg(kept));
    QCOMPARE(main.lblCatalogue->text(),
             list ? statusBefore
                  : catalogueStatus({QStringLiteral("Herbs.csv"), std::size_t(kept),
                                     std::size_t(kept + 1), true}));
    QVERIFY(main.lblCatalogue->isVisible());
    QVERIFY(!main.oLoadBar->isVisible());
    QVERIFY(main.isVisible());
    if (list) {
        const auto *view = qobject_cast<THerbList *>(main.view(QStringLiteral("HerbList")));
        QVERIFY(view->isVisible());
        QCOMPARE(view->DataSource1->rowCount(), kept);
        QCOMPARE(int(program.db.tIngredients.recordCount()), BigCount);
    }

    program.failures.messages.clear();
    LoadWatch::timing = {};
    QTest::keyClick(&main, Qt::Key_F5);
    if (list)
        startLoad(main, load);
    QCOMPARE(int((list ? listTable(main) : &program.db.tIngredients)->recordCount()), BigCount);
    QVERIFY(program.failures.messages.isEmpty());
}

void TestLongLoad::collapsedReloads_data() {
    QTest::addColumn<bool>("longLoad");
    QTest::newRow("short loads") << false;
    QTest::newRow("long loads") << true;
}

// F5 pressed 200 times, the presses queued as a user's keys are: the first reloads, and all the
// others, which come while it runs, collapse into one more.
void TestLongLoad::collapsedReloads() {
    QFETCH(bool, longLoad);
    const QByteArray small = catalogue(2000);
    CatalogueFolder folder(longLoad ? &Big : &small);
    Program program;
    QVERIFY(showActive(program.main));
    std::optional<LongLoads> longLoads;
    if (longLoad)
        longLoads.emplace();
    QSignalSpy loads(&program.main, &TMain::catalogueLoaded);
    for (int i = 0; i < 200; ++i)
        postKey(program.main, Qt::Key_F5);
    QTRY_COMPARE(loads.count(), 2);
    QTest::qWait(100);
    QCOMPARE(loads.count(), 2);
    QCOMPARE(int(program.db.tIngredients.recordCount()), longLoad ? BigCount : 2000);
    QVERIFY(program.failures.messages.isEmpty());
}

void TestLongLoad::commandsWaitForTheLoad_data() {
    QTest::addColumn<QString>("load"); // "reload" or "list"
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shownAfter");   // the view shown once the load has ended
    QTest::addColumn<int>("records");          // in the shared table at the end
    QTest::addColumn<QStringList>("statuses"); // beside the menu button after each load
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("visibleAfter");
    QTest::addColumn<QString>("list"); // the list view at the end: "none", "whole" or "part"
    const QStringList whole{"Herbs.csv, 60,000 ingredients"};
    const QStringList cancelled{"cancelled"}; // at the line the test finds
    // clang-format off
    QTest::newRow("view button") << "reload" << "click bCalculate" << "Calculate" << BigCount << whole << false << true << "none";
    QTest::newRow("view key") << "reload" << "Alt+3" << "Calculate" << BigCount << whole << false << true << "none";
    QTest::newRow("drop of another catalogue") << "reload" << "drop other.csv" << "" << 3 << whole + QStringList{"other.csv, 3 ingredients"} << false << true << "none";
    QTest::newRow("drop of a recipe") << "reload" << "drop pick.tavrin" << "RecipeStats" << BigCount << whole << false << true << "none";
    QTest::newRow("quit key") << "reload" << "Ctrl+Q" << "" << -1 << cancelled << true << false << "none";
    QTest::newRow("window closed") << "reload" << "close" << "" << -1 << cancelled << true << false << "none";
    // The reload asked for goes with the load cancelled after it.
    QTest::newRow("F5, then Escape") << "reload" << "F5 Escape" << "" << -1 << cancelled << true << true << "none";
    // The list's own load: the shared table and its status stay; a reload or an open waits and
    // drops the list made.
    QTest::newRow("list, view button") << "list" << "click bCalculate" << "Calculate" << BigCount << QStringList{} << false << true << "whole";
    QTest::newRow("list, F5") << "list" << "F5" << "HerbList" << BigCount << whole << false << true << "none";
    QTest::newRow("list, drop of another catalogue") << "list" << "drop other.csv" << "HerbList" << 3 << QStringList{"other.csv, 3 ingredients"} << false << true << "none";
    QTest::newRow("list, drop of a recipe") << "list" << "drop pick.tavrin" << "RecipeStats" << BigCount << QStringList{} << false << true << "whole";
    QTest::newRow("list, quit key") << "list" << "Ctrl+Q" << "HerbList" << BigCount << QStringList{} << true << false << "part";
    QTest::newRow("list, window closed") << "list" << "close" << "HerbList" << BigCount << QStringList{} << true << false << "part";
    QTest::newRow("list, F5, then Escape") << "list" << "F5 Escape" << "HerbList" << BigCount << QStringList{} << true << true << "part";
    // clang-format on
}

// While a long load runs, no view is made from the half-read table: a view asked for opens
// after it, from the whole table; a dropped catalogue loads after it; quitting cancels the load
// and closes the window once it has ended.
void TestLongLoad::commandsWaitForTheLoad() {
    QFETCH(QString, load);
    QFETCH(QString, command);
    QFETCH(QString, shownAfter);
    QFETCH(int, records);
    QFETCH(QStringList, statuses);
    QFETCH(bool, cancelled);
    QFETCH(bool, visibleAfter);
    QFETCH(QString, list);
    CatalogueFolder folder(&Big);
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.path() + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(QStringLiteral("other.csv"), catalogue(3)));
    // The last ingredient, which a table read half-way does not hold.
    const QByteArray lastHerb = "Herb " + QByteArray::number(BigCount);
    QVERIFY(
        write(QStringLiteral("pick.tavrin"),
              "Tavrin recipe 1\nbase 1: " + QByteArray::number(BigCount) + ' ' + lastHerb + '\n'));
    Program program;
    TMain &main = program.main;
    QVERIFY(showActive(main));

    const LongLoads longLoads;
    QMimeData dropped;
    if (command.startsWith(u"drop "))
        dropped.setUrls({QUrl::fromLocalFile(folder.path() + u'/' + command.mid(5))});
    HalfWay halfWay(main, [&] {
        if (command == u"click bCalculate") {
            QTimer::singleShot(0, &main, [&main] {
                QTest::mouseClick(main.findChild<TOrvexImageButton *>(QStringLiteral("bCalculate")),
                                  Qt::LeftButton);
            });
        } else if (command == u"Alt+3") {
            postKey(main, Qt::Key_3, Qt::AltModifier);
        } else if (command.startsWith(u"drop ")) {
            QTimer::singleShot(0, &main, [&] {
                QDragEnterEvent enter({10, 10}, Qt::CopyAction, &dropped, Qt::LeftButton, {});
                QApplication::sendEvent(&main, &enter);
                QDropEvent drop({10, 10}, Qt::CopyAction, &dropped, Qt::LeftButton, {});
                QApplication::sendEvent(&main, &drop);
            });
        } else if (command == u"F5") {
            postKey(main, Qt::Key_F5);
        } else if (command == u"F5 Escape") {
            postKey(main, Qt::Key_F5);
            postKey(main, Qt::Key_Escape);
        } else if (command == u"Ctrl+Q") {
            postKey(main, Qt::Key_Q, Qt::ControlModifier);
        } else {
            QTimer::singleShot(0, &main, [&main] { main.close(); });
        }
    });
    QStringList shown;
    connect(&main, &TMain::catalogueLoaded, [&] { shown.append(main.lblCatalogue->text()); });
    startLoad(main, load);
    QTRY_COMPARE(shown.size(), statuses.size());
    QTRY_COMPARE(main.isVisible(), visibleAfter);
    QTRY_COMPARE(main.CurrentView, shownAfter);
    QTest::qWait(50);

    QVERIFY(halfWay.acted);
    QVERIFY(halfWay.steps > 2);
    QCOMPARE(halfWay.viewsDuringLoad, 0);
    const MemTable *listed = listTable(main);
    QCOMPARE(listed ? (int(listed->recordCount()) == BigCount ? "whole" : "part") : "none", list);
    const int kept = int(program.db.tIngredients.recordCount());
    if (cancelled) {
        const int read = int((listed ? *listed : program.db.tIngredients).recordCount());
        QCOMPARE(program.failures.messages, QStringList{cancelledText(read + 1)});
        if (!listed)
            statuses.replace(0, catalogueStatus({QStringLiteral("Herbs.csv"), std::size_t(kept),
                                                 std::size_t(kept + 1), true}));
    } else {
        QVERIFY(program.failures.messages.isEmpty());
    }
    QCOMPARE(shown, statuses);
    if (records >= 0)
        QCOMPARE(kept, records);
    // Made from the whole table.
    if (const auto *calculator = qobject_cast<TCalculate *>(main.view(shownAfter))) {
        QVERIFY(calculator->isVisible());
        QCOMPARE(calculator->cbIngredient1->count(), BigCount);
    }
    if (const auto *recipe = qobject_cast<TRecipeStats *>(main.view(shownAfter))) {
        QVERIFY(recipe->isVisible());
        QCOMPARE(recipe->cbBase[0]->currentText(), QString::fromLatin1(lastHerb));
    }
}

// A view asked for in the first load, and a reload asked for in each of the first two: the view
// opens after the third load, not before a reload that would drop it.
void TestLongLoad::commandsWaitForEveryLoadAskedFor() {
    CatalogueFolder folder(&Big);
    Program program;
    TMain &main = program.main;
    QVERIFY(showActive(main));
    const LongLoads longLoads;
    int loads = 0;
    int asked = 0;
    connect(&main, &TMain::catalogueLoaded, [&] { ++loads; });
    connect(main.oLoadBar->pbLoad, &QProgressBar::valueChanged, [&](int v) {
        if (v < 500 || asked > loads)
            return;
        ++asked;
        if (loads == 0)
            postKey(main, Qt::Key_3, Qt::AltModifier);
        if (loads < 2)
            postKey(main, Qt::Key_F5);
    });
    QTest::keyClick(&main, Qt::Key_F5);
    QTRY_COMPARE(loads, 3);
    QTest::qWait(50);
    QCOMPARE(loads, 3);
    const TForm *calculator = main.view(QStringLiteral("Calculate"));
    QVERIFY(calculator && calculator->isVisible());
    QVERIFY(program.failures.messages.isEmpty());
}

void TestLongLoad::shortLoadShowsNoBar_data() {
    QTest::addColumn<QString>("load");
    QTest::newRow("start-up") << "start-up";
    QTest::newRow("reload") << "reload";
    QTest::newRow("list") << "list";
}

// A load under the threshold shows no bar and takes no events: the window shows only after the
// start-up load, as before.
void TestLongLoad::shortLoadShowsNoBar() {
    QFETCH(QString, load);
    const bool atStartUp = load == u"start-up";
    const QByteArray small = catalogue(50);
    CatalogueFolder folder(&small);
    Program program;
    TMain &main = program.main;
    if (!atStartUp)
        QVERIFY(showActive(main));
    int barShows = 0;
    bool shownDuringLoad = false;
    struct ShowCounter : QObject {
        explicit ShowCounter(int &count)
            : shows(count) {}
        bool eventFilter(QObject *, QEvent *event) override {
            shows += event->type() == QEvent::Show;
            return false;
        }
        int &shows;
    } counter(barShows);
    main.oLoadBar->installEventFilter(&counter);
    QObject::connect(&main, &TMain::catalogueLoaded,
                     [&] { shownDuringLoad = main.isVisible() && atStartUp; });
    startLoad(main, load);
    QCOMPARE(int(program.db.tIngredients.recordCount()), 50);
    if (load == u"list")
        QCOMPARE(int(listTable(main)->recordCount()), 50);
    QCOMPARE(barShows, 0);
    QVERIFY(!shownDuringLoad);
    QCOMPARE(main.lblCatalogue->text(), QStringLiteral("Herbs.csv, 50 ingredients"));
}

// A screen reader hears what loads and how far it is, and finds the button by its name.
void TestLongLoad::barIsAccessible() {
    CatalogueFolder folder(&Big);
    Program program;
    const LongLoads longLoads;
    QString bar, button;
    QAccessible::Role barRole = QAccessible::NoRole, buttonRole = QAccessible::NoRole;
    double value = -1;
    HalfWay halfWay(program.main, [&] {
        QAccessibleInterface *b =
            QAccessible::queryAccessibleInterface(program.main.oLoadBar->pbLoad);
        QAccessibleInterface *c =
            QAccessible::queryAccessibleInterface(program.main.oLoadBar->bCancelLoad);
        bar = b->text(QAccessible::Name);
        barRole = b->role();
        value = b->valueInterface()->currentValue().toDouble() /
                b->valueInterface()->maximumValue().toDouble();
        button = c->text(QAccessible::Name);
        buttonRole = c->role();
    });
    program.main.show();
    QVERIFY(halfWay.acted);
    QCOMPARE(bar, QStringLiteral("Loading Herbs.csv"));
    QCOMPARE(barRole, QAccessible::ProgressBar);
    QVERIFY2(value >= 0.5 && value < 0.6, qPrintable(QString::number(value)));
    QCOMPARE(button, QStringLiteral("Cancel loading Herbs.csv"));
    QCOMPARE(buttonRole, QAccessible::Button);
}

// A long load takes events, and moves its bar, at most once every eventsEvery: here once, at the
// moment it turns long.
void TestLongLoad::eventsAtABoundedRate() {
    CatalogueFolder folder(&Big);
    Program program;
    const LongLoads longLoads;
    LoadWatch::timing.eventsEveryMs = 60 * 60 * 1000;
    HalfWay halfWay(program.main, [] {});
    int posted = 0;
    QTimer::singleShot(0, &program.main, [&] { ++posted; });
    program.main.show();
    QCOMPARE(halfWay.steps, 2); // shown at nothing read, then at its first block
    QCOMPARE(posted, 1);        // taken in the load
    QCOMPARE(int(program.db.tIngredients.recordCount()), BigCount);
    QVERIFY(program.failures.messages.isEmpty());
}

QTEST_MAIN(TestLongLoad)
#include "tst_longload.moc"
