/*
 * Drives the real main window with key, mouse and drag events and checks the catalogue table, the
 * three views, the menus and the failures reported. A typical test makes a CatalogueFolder, then a
 * Program, then shows the window. Showing is what opens the catalogue, so the file and
 * db.catalogue must be set before it. The failure handler is shared by the whole process: Program
 * replaces it with a recorder and puts the old one back, and the message box tests use
 * HandlerGuard and BoxWatcher instead. Expected counts and names come from two small catalogues
 * that differ in both, which shows which file was read.
 */
#include "CatalogueFolder.h"
#include "LocaleScope.h"

#include "app/CatalogueStatus.h"
#include "app/CommandLine.h"
#include "app/MessageBoxHandler.h"
#include "app/fMain.h"

#include "common/Failure.h"
#include "common/FailureHandler.h"
#include "data/dSystemDB.h"
#include "views/fCalculate.h"
#include "views/fHerbList.h"
#include "views/fRecipeStats.h"
#include "widgets/Controls.h"
#include "widgets/CtrlGrid.h"
#include "widgets/ImageButton.h"
#include "widgets/SpinEdits.h"

#include <QApplication>
#include <QByteArrayList>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <QToolButton>
#include <fstream>

namespace {

// The program's objects in start-up order, with failures recorded instead of shown.
struct Program {
    Program() {
        // The lambda keeps a pointer to this object, so a Program must stay where it was built for
        // as long as its handler is in force.
        previous = setFailureHandler([this](const std::string &m) {
            failures.append(QString::fromStdString(m));
            // One entry for each entry of failures, at the same index, so startUp can tell a
            // failure reported before the window shows from a later one.
            visibleAtFailure.append(main.isVisible());
        });
        // Done after the handler is set, so that a failure during the hand-over would be recorded
        // too.
        main.setSystemDB(db);
    }
    // The body runs before the members are destroyed, so the recording lambda is out of force by
    // the time the lists it writes to go away.
    ~Program() { setFailureHandler(previous); }

    // Declared before db and so built first; that is why the table reaches it through setSystemDB
    // in the constructor body, where both objects exist.
    TMain main;
    TSystemDB db;
    QStringList failures;
    QList<bool> visibleAtFailure;
    FailureHandler previous;
};

// Two records of twelve fields each, with no heading line. The count 2 and the first name Ashen
// Sage identify this catalogue in the checks.
const QByteArray GoodCatalogue = "Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\n"
                                 "Blue Gudgeon,Fish,-30.5,40,6,1,2,3,4,5,6,7\r\n";
// One record, so a reader that still holds GoodCatalogue shows up by its count, 2 against 1, and
// by its first name.
const QByteArray OtherCatalogue = "Cave Morel,Mushroom,1,2,3,4,5,6,7,8,9,10\r\n";

// The names under which TMain::view finds the views, and the values CurrentView takes.
const char *const ViewNames[] = {"RecipeStats", "HerbList", "Calculate"};

// Shows window and makes it the active one, as a user's click on it does; whether it became so.
bool showActive(QWidget &window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Presses the middle of the button with that object name. The name must exist, since the result of
// findChild goes on unchecked.
void click(const TMain &main, const char *button) {
    QTest::mouseClick(main.findChild<TOrvexImageButton *>(QLatin1String(button)), Qt::LeftButton);
}

// The view shown in the content panel, or an empty text.
QString shownView(const TMain &main) {
    // A view that has not been opened yet, or that went with a reloaded catalogue, is null here,
    // so it is tested before its visibility is asked.
    for (const char *name : ViewNames)
        if (const TForm *view = main.view(QLatin1String(name)); view && view->isVisible())
            return QLatin1String(name);
    return {};
}

// What each reader of the catalogue holds: the record counts of the shared table and of the list
// view's own, and the first name the recipe view and the calculator offer; opens every view.
struct CatalogueCopies {
    // Each click must come before the lookup that follows it, because a view exists only once it
    // has been opened. The calculator is opened last and stays the shown view, with the focus
    // inside it for the keys sent next.
    explicit CatalogueCopies(const TMain &main, const TSystemDB &db) {
        shared = int(db.tIngredients.recordCount());
        click(main, "bIngredients");
        list = int(static_cast<THerbList *>(main.view(QStringLiteral("HerbList")))
                       ->tIngredients.recordCount());
        click(main, "bRecipeStats");
        // The catalogue's first name is item 1 in the recipe view but item 0 in the calculator. An
        // index past the end gives an empty text, which openCatalogue expects when the file could
        // not be opened.
        recipe = static_cast<TRecipeStats *>(main.view(QStringLiteral("RecipeStats")))
                     ->cbIngredient[0]
                     ->itemText(1);
        click(main, "bCalculate");
        calculator = static_cast<TCalculate *>(main.view(QStringLiteral("Calculate")))
                         ->cbIngredient1->itemText(0);
    }
    int shared, list;
    QString recipe, calculator;
};

// Asks the main window, which has the focus, to read the catalogue again ("F5") or to open the
// file at path through the open dialog ("Ctrl+O") or as a drop on main ("drop"). Returns the
// dialog's name filters.
QStringList openBy(const QString &how, const QString &path, TMain *main = nullptr) {
    // For a drop the list carries complaints instead of filters, so an empty list means the drop
    // went as required. F5 leaves it empty.
    QStringList filters;
    if (how == u"F5") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    } else if (how == u"Ctrl+O") {
        // Queued before the key is sent, because Ctrl+O opens a modal dialog and keyClick does not
        // return until that closes. The timer then fires inside the dialog's own event loop.
        // Capturing locals by reference works since they outlive that loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stays empty when no dialog was found, which the callers notice when they check the
            // filters.
            filters = dialog->nameFilters();
            dialog->selectFile(path);
            // QFileDialog declares accept as protected while QDialog has it public, hence the
            // cast; the call is virtual and still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    } else {
        // As a file manager drags: every action offered, a move proposed (Shift held). The window
        // must take a copy, so that the source never deletes the file.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter({10, 10}, all, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(main, &enter);
        QDropEvent drop({10, 10}, all, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(main, &drop);
        // Checks the premise of the test: if Qt had not proposed a move from the Shift key,
        // finding a copy below would prove nothing about the window's choice.
        if (drop.proposedAction() != Qt::MoveAction)
            filters << QStringLiteral("no move proposed");
        if (!enter.isAccepted() || !drop.isAccepted())
            filters << QStringLiteral("drop refused");
        if (enter.dropAction() != Qt::CopyAction || drop.dropAction() != Qt::CopyAction)
            filters << QStringLiteral("not taken as a copy");
    }
    return filters;
}

// Restores the failure handler in force before it, also when a check fails.
struct HandlerGuard {
    // The handler in force can be read only by replacing it, so an empty one is set here until the
    // test installs its own.
    FailureHandler previous = setFailureHandler({});
    ~HandlerGuard() { setFailureHandler(previous); }
};

// Records every message box as it opens, with whether a paint was running then, and answers it.
class BoxWatcher : public QObject {
public:
    // Keeps a reference, not a copy, so that the flag is read at the moment a box opens. The bool
    // must therefore outlive the watcher.
    explicit BoxWatcher(const bool &painting)
        : m_painting(painting) {
        qApp->installEventFilter(this);
    }
    struct Box {
        QString title, text;
        QMessageBox::Icon icon;
        bool duringPaint;
        int othersOpen; // message boxes still shown when this one opened
    };
    QList<Box> boxes;
    std::function<void()> whenFirstOpens; // runs while the first box is open

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The filter sits on the application and sees the events of its widgets as they are
        // delivered, so a box needs no registration to be noticed.
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            int others = 0;
            for (const QWidget *w : QApplication::topLevelWidgets())
                others += w != box && qobject_cast<const QMessageBox *>(w) && w->isVisible();
            // Appended before whenFirstOpens runs, so a box opening from within that callback
            // would make the size 2 and could not start the callback again.
            boxes.append({box->windowTitle(), box->text(), box->icon(), m_painting, others});
            if (boxes.size() == 1 && whenFirstOpens)
                whenFirstOpens();
            // Queued, so the box is answered once control is back in an event loop and not while
            // its Show event is still being delivered.
            QMetaObject::invokeMethod(box, &QMessageBox::accept, Qt::QueuedConnection);
        }
        // Nothing is swallowed: the box shows itself as it would without a watcher.
        return false;
    }

private:
    const bool &m_painting;
};

// A widget whose paint handler fails once for each of its messages.
class FailingPaint : public QWidget {
public:
    QStringList messages;
    bool painting = false;

protected:
    // The flag is true exactly while the failures are raised. It falls back to false only because
    // runHandler lets none of the thrown failures out of the paint handler.
    void paintEvent(QPaintEvent *) override {
        painting = true;
        for (const QString &m : std::as_const(messages))
            runHandler([&] { throw Failure(m.toStdString()); });
        painting = false;
    }
};

} // namespace

// Lets a CatalogueLoad be a column of a test table, as catalogueStatus_data uses it. The macro
// must stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(CatalogueLoad)

class TestMain : public QObject {
    Q_OBJECT
private slots:
    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once for each row.
    void startUp_data();
    void startUp();
    void windowLayout();
    void firstFrameOnTheGuiThread();
    void viewsAreHostedOneAtATime();
    void closedViewKeepsCurrentView();
    void messageBoxesFollowTheEvent();
    void paintFailureBoxAfterPaint();
    void shownViewButtonShowsItAgain();
    void catalogueStatus_data();
    void catalogueStatus();
    void menus();
    void menuKeys_data();
    void menuKeys();
    void keyboard_data();
    void keyboard();
    void focusFollowsTheViews_data();
    void focusFollowsTheViews();
    void escapeClosesTheOpenListFirst_data();
    void escapeClosesTheOpenListFirst();
    void quitKey();
    void openCatalogue_data();
    void openCatalogue();
    void loadStartsFromDesignedFields_data();
    void loadStartsFromDesignedFields();
    void dropRefusesOtherFiles();
    void openDialogCancelled();
    void fittedGeometry_data();
    void fittedGeometry();
    void windowFitsTheScreen();
    void tabOrder();
    void commandLineCatalogue_data();
    void commandLineCatalogue();
    void pathsNotUtf8_data();
    void pathsNotUtf8();

public:
    TestMain() { QApplication::setQuitOnLastWindowClosed(false); } // tests close the window
};

void TestMain::startUp_data() {
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("catalogue"); // as named on the command line; empty for none
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("failure"); // %1 is the working folder
    QTest::addColumn<QString>("status");  // beside the menu button

    // clang-format off
    QTest::newRow("good") << true << GoodCatalogue << QString() << 2 << QString()
                          << "Herbs.csv, 2 ingredients";
    QTest::newRow("missing") << false << QByteArray() << QString() << 0
                             << "Cannot open file \"%1/Herbs.csv\". No such file or directory"
                             << "Herbs.csv, not opened";
    QTest::newRow("bad content keeps what was read")
        << true << GoodCatalogue + "Cave Morel,Mushroom,1,2,3,oops,0,0,0,0,0,0\r\nLast,Herb\r\n"
        << QString() << 3 << "'oops' is not a valid integer value for field 'HerbStr'"
        << "Herbs.csv, 3 ingredients, stopped at line 3";
    // Contents go to other.csv and Herbs.csv gets the two-record catalogue, so a count of 1 proves
    // the named file was read. The path through sub also tests how the name is shown.
    QTest::newRow("named file, not Herbs.csv")
        << true << OtherCatalogue << QStringLiteral("sub/../other.csv") << 1 << QString()
        << "other.csv, 1 ingredient";
    // Both Herbs.csv and other.csv exist here, so 0 records shows that a missing named file is not
    // replaced by another.
    QTest::newRow("named file missing")
        << true << GoodCatalogue << QStringLiteral("none.csv") << 0
        << "Cannot open file \"%1/none.csv\". No such file or directory"
        << "none.csv, not opened";
    // clang-format on
}

void TestMain::startUp() {
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, contents);
    QFETCH(QString, catalogue);
    QFETCH(int, records);
    QFETCH(QString, failure);
    QFETCH(QString, status);

    // Herbs.csv gets the row's contents only when no file is named. With a named file the folder
    // starts without one, and the block below writes both files.
    CatalogueFolder folder(hasFile && catalogue.isEmpty() ? &contents : nullptr);
    if (hasFile && !catalogue.isEmpty()) {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        QFile other(folder.path() + QStringLiteral("/other.csv"));
        QVERIFY(other.open(QIODevice::WriteOnly) && other.write(contents) == contents.size());
        QVERIFY(folder.write(GoodCatalogue)); // a Herbs.csv beside it, never read
    }
    Program program;
    if (!catalogue.isEmpty())
        program.db.catalogue = catalogue.toStdString();
    // Building the program must not open the table yet; this is what lets db.catalogue be set
    // between construction and show().
    QVERIFY(!program.db.tIngredients.isOpen());
    program.main.show();

    QVERIFY(program.main.isVisible());
    QCOMPARE(program.main.windowTitle(), QStringLiteral("Tavrin"));
    QVERIFY(program.db.tIngredients.isOpen());
    QCOMPARE(int(program.db.tIngredients.recordCount()), records);
    // arg() is applied only where %1 occurs, because Qt prints a warning when a text has no place
    // for the argument.
    const QStringList expected{failure.contains(u"%1") ? failure.arg(folder.path()) : failure};
    if (failure.isEmpty()) {
        QVERIFY(program.failures.isEmpty());
    } else {
        QCOMPARE(program.failures, expected);
        // A list of exactly one false: one failure was reported, and the window was still hidden
        // then.
        QCOMPARE(program.visibleAtFailure, QList<bool>{false}); // reported before the window shows
    }
    QCOMPARE(program.main.lblCatalogue->text(), status);
    // The tool tip has the path tidied, so sub/../other.csv is expected as other.csv directly in
    // the folder.
    QCOMPARE(program.main.lblCatalogue->toolTip(),
             QDir::cleanPath(folder.path() + u'/' +
                             (catalogue.isEmpty() ? QStringLiteral("Herbs.csv") : catalogue)));

    // The list view reads the same file into its own table, and names it when it holds none.
    click(program.main, "bIngredients");
    const auto *list = static_cast<THerbList *>(program.main.view(QStringLiteral("HerbList")));
    QCOMPARE(int(list->tIngredients.recordCount()), records);
    // Unlike the tool tip, this path is not tidied: absoluteFilePath only puts the folder in front
    // and leaves sub/.. in place, which is how the list view names the file.
    const QString read =
        QDir(folder.path())
            .absoluteFilePath(catalogue.isEmpty() ? QStringLiteral("Herbs.csv") : catalogue);
    QVERIFY2(list->DBCtrlGrid1->emptyText().endsWith(read), qPrintable(read));
    // The second copy comes from the list view, whose own table reads the file again when the view
    // opens and fails in the same way.
    if (!failure.isEmpty())
        QCOMPARE(program.failures, expected + expected);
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
    auto *page = program.main.findChild<QWidget *>(QStringLiteral("oSystemData"));
    // Rendered into an image, so that the gradient and the button corners can be compared pixel by
    // pixel.
    const QImage shown = page->grab().toImage();
    // The page: a light vertical gradient, lightest at the top.
    const QColor top = shown.pixelColor(4, 4), bottom = shown.pixelColor(4, shown.height() - 4);
    QVERIFY(top.lightness() > bottom.lightness());
    QVERIFY(bottom.lightness() > 200);
    for (const auto &b : buttons) {
        auto *button = program.main.findChild<TOrvexImageButton *>(QLatin1String(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->geometry(), b.geometry);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        // Transparent: the page's gradient shows through the artwork's rounded corner.
        const QPoint corner = b.geometry.topLeft() + QPoint(1, 1);
        // The gradient is vertical, so two points in one row share a colour where nothing is drawn
        // over it. For bIngredients the second point is x = 140, within the right end of
        // bRecipeStats (14 to 141), so that button's upper right corner has to match as well.
        QCOMPARE(shown.pixelColor(corner), shown.pixelColor(corner - QPoint(3, 0)));
    }

    // A window smaller than the content panel scrolls it; the panel keeps its size.
    program.main.resize(600, 400);
    // Lets the resize reach the scroll area's layout, without which the scroll bar's range could
    // still be the old one.
    QApplication::processEvents();
    auto *scroll = program.main.findChild<QScrollArea *>(QStringLiteral("oTest"));
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(panel->size(), QSize(876, 700));
}

// The main window's first frame is painted by the GUI thread alone: Qt's raster engine hands
// fills many rows long, such as a frame drawn around the page, to threads of its pool.
void TestMain::firstFrameOnTheGuiThread() {
    const auto poolThreads = [] {
        int count = 0;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(tasks.filePath(task + QStringLiteral("/comm")));
            // Adds 1 for each thread named by Qt's pool. The name is 15 characters long, just what
            // Linux keeps of a thread name, so it can be compared whole.
            count += name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)");
        }
        return count;
    };
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    program.main.show();
    program.main.resize(1163, 735); // as designed, where no scroll bar shows
    QApplication::processEvents();
    // Earlier tests' pool threads end, whose names outlive the pool's wait for them a little.
    QThreadPool::globalInstance()->waitForDone();
    // Zero threads is the starting point; without it, a thread left by an earlier test would be
    // blamed on the painting below.
    QTRY_COMPARE(poolThreads(), 0);
    // Paints the whole window again in this thread. A pool thread used for it would stay alive for
    // a while, waiting for more work, and so still be there to count afterwards.
    program.main.grab();
    QCOMPARE(poolThreads(), 0);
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
        // The new view is appended after this loop, so created holds just the views opened before
        // it, which must all be hidden by now.
        for (TForm *other : created)
            QVERIFY(!other->isVisible());
        created.append(view);
    }

    // Pressing them again shows the same instances, one at a time.
    for (int i = 0; i < 3; ++i) {
        click(order[i].button);
        QCOMPARE(program.main.view(QLatin1String(order[i].view)), created[i]);
        // Only the view whose button was pressed last may be visible: for i = 1 that is
        // created[1], the list, while 0 and 2 are hidden.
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
    // CurrentView names the view opened last, not the one visible, so hiding a view leaves it
    // unchanged. The next button press must cope with a current view that is already hidden.
    QCOMPARE(program.main.CurrentView, QStringLiteral("RecipeStats"));

    QTest::mouseClick(program.main.findChild<TOrvexImageButton *>(QStringLiteral("bCalculate")),
                      Qt::LeftButton);
    QVERIFY(!recipe->isVisible());
    QVERIFY(program.main.view(QStringLiteral("Calculate"))->isVisible());
    QCOMPARE(program.main.CurrentView, QStringLiteral("Calculate"));
}

void TestMain::messageBoxesFollowTheEvent() {
    const HandlerGuard guard;
    installMessageBoxHandler(QStringLiteral("Tavrin"));
    // No painting takes place in this test; the watcher needs a flag to refer to, and this one
    // outlives it.
    const bool painting = false;
    BoxWatcher watcher(painting);

    // A failure reported while a box is open waits for it to close.
    watcher.whenFirstOpens = [] { reportFailure("Floating point division by zero"); };

    reportFailure("Floating point overflow");
    reportFailure("Invalid floating point operation");
    QVERIFY(watcher.boxes.isEmpty()); // none opens inside the handler that failed
    // The macro runs the event loop while it waits, which is what lets the queued boxes open and
    // be answered one after another.
    QTRY_COMPARE(watcher.boxes.size(), 3);
    QCOMPARE(watcher.boxes[0].title, QStringLiteral("Tavrin"));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QStringList texts;
    for (const BoxWatcher::Box &box : std::as_const(watcher.boxes)) {
        texts.append(box.text);
        QCOMPARE(box.othersOpen, 0);
    }
    // Boxes come in the order of the reports. The division failure was reported while the first
    // box was open and still comes last, behind the one already waiting. Each text gains a full
    // stop.
    QCOMPARE(texts, (QStringList{QStringLiteral("Floating point overflow."),
                                 QStringLiteral("Invalid floating point operation."),
                                 QStringLiteral("Floating point division by zero.")}));
    // Gives a surplus box time to open, since the wait above ends as soon as the count reaches 3.
    QTest::qWait(20);
    QCOMPARE(watcher.boxes.size(), 3); // one box per failure
}

void TestMain::paintFailureBoxAfterPaint() {
    const HandlerGuard guard;
    installMessageBoxHandler(QStringLiteral("Tavrin"));
    FailingPaint widget;
    widget.resize(40, 40);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Finishes the paints that come with showing the widget while messages is still empty, so they
    // report nothing.
    QApplication::processEvents();
    // Bound to the widget's own flag, so each box records whether paintEvent was running at that
    // moment.
    BoxWatcher watcher(widget.painting);

    widget.messages = QStringList{QStringLiteral("First"), QStringLiteral("Second")};
    // repaint() paints before it returns, so both messages have been raised when the list is
    // cleared. Clearing it matters because a later paint, such as one after a box closes, would
    // raise them again.
    widget.repaint();
    widget.messages.clear();
    QTRY_COMPARE(watcher.boxes.size(), 2);
    QCOMPARE(watcher.boxes[0].text, QStringLiteral("First."));
    QCOMPARE(watcher.boxes[1].text, QStringLiteral("Second."));
    QVERIFY(!watcher.boxes[0].duringPaint);
    QVERIFY(!watcher.boxes[1].duringPaint);
    QVERIFY(widget.isVisible());
}

void TestMain::shownViewButtonShowsItAgain() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    program.main.show();
    click(program.main, "bCalculate");
    auto *calc = static_cast<TCalculate *>(program.main.view(QStringLiteral("Calculate")));
    calc->seDuration1->setValue(30);
    calc->seDuration2->setValue(60);
    QTest::mouseClick(calc->bCalculateDistPot, Qt::LeftButton);
    QVERIFY(!calc->Label3->text().isEmpty());
    QVERIFY(!calc->Label6->text().isEmpty());

    struct Recorder : QObject {
        QList<QEvent::Type> events;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
                events.append(e->type());
            return false;
        }
    } recorder;
    // Installed after the view was first shown, so the recorder sees only what the second press of
    // the button does.
    calc->installEventFilter(&recorder);
    click(program.main, "bCalculate");

    // The view has to be hidden and then shown: calling show on a visible widget would send no
    // Show event, and the results would not be cleared.
    QCOMPARE(recorder.events, (QList<QEvent::Type>{QEvent::Hide, QEvent::Show}));
    QCOMPARE(program.main.view(QStringLiteral("Calculate")), calc);
    QVERIFY(calc->isVisible());
    QCOMPARE(calc->Label3->text(), QString()); // its show handler ran again
    QCOMPARE(calc->Label6->text(), QString());
    QCOMPARE(calc->seDuration1->value(), 30); // inputs stay
    QVERIFY(program.failures.isEmpty());
}

void TestMain::catalogueStatus_data() {
    QTest::addColumn<CatalogueLoad>("load");
    QTest::addColumn<QString>("status");

    // clang-format off
    QTest::newRow("whole file") << CatalogueLoad{"/home/u/Herbs.csv", 60, 0, true} << "Herbs.csv, 60 ingredients";
    QTest::newRow("one") << CatalogueLoad{"one.csv", 1, 0, true} << "one.csv, 1 ingredient";
    QTest::newRow("empty") << CatalogueLoad{"/tmp/e.csv", 0, 0, true} << "e.csv, 0 ingredients";
    QTest::newRow("stopped part-way") << CatalogueLoad{"/data/big.csv", 1499, 1500, true} << "big.csv, 1,499 ingredients, stopped at line 1,500";
    QTest::newRow("stopped at the first line") << CatalogueLoad{"a.csv", 0, 1, true} << "a.csv, 0 ingredients, stopped at line 1";
    QTest::newRow("not opened") << CatalogueLoad{"/x/none.csv", 0, 0, false} << "none.csv, not opened";
    // clang-format on
}

void TestMain::catalogueStatus() {
    QFETCH(CatalogueLoad, load);
    QFETCH(QString, status);
    // German groups digits with a point, as in 1.499, while the table expects 1,499. The status
    // text must therefore not follow the user's locale.
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    // The leading colons pick the program's function; without them the name would mean this test
    // method.
    QCOMPARE(::catalogueStatus(load), status);
}

// The menu button's menus hold every command with its keys; the view buttons name theirs.
void TestMain::menus() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    // Joins text and shortcut with a tab, so a command without keys ends in a bare tab, as in the
    // entries for File and About. Shortcuts are written in Qt's portable form, which does not
    // change with the language of the system.
    const auto entries = [](const QMenu *menu) {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->isSeparator()
                             ? QStringLiteral("-")
                             : action->text() + u'\t' + action->shortcut().toString());
        return texts;
    };
    TMain &main = program.main;
    QCOMPARE(entries(main.mnuMain), (QStringList{"&File\t", "&View\t", "&Help\t"}));
    QCOMPARE(entries(main.mnuFile),
             (QStringList{"&Open Catalogue...\tCtrl+O", "&Reload\tF5", "-",
                          "Open R&ecipe...\tCtrl+Shift+O", "&Save Recipe\tCtrl+S",
                          "Save Recipe &As...\tCtrl+Shift+S", "&Paste Recipe\tCtrl+V", "-",
                          "&Quit\tCtrl+Q"}));
    QCOMPARE(entries(main.mnuView), (QStringList{"&Recipe Stats\tAlt+1", "&Ingredients\tAlt+2",
                                                 "&Calculate\tAlt+3", "-", "C&lose View\tEsc"}));
    QCOMPARE(entries(main.mnuHelp), (QStringList{"&Keyboard Shortcuts\tF1", "&About Tavrin\t"}));
    QCOMPARE(main.bMenu->menu(), main.mnuMain);
    QCOMPARE(main.findChild<QWidget *>(QStringLiteral("bIngredients"))->toolTip(),
             QStringLiteral("Ingredients (Alt+2)"));
    QCOMPARE(main.findChild<QWidget *>(QStringLiteral("bRecipeStats"))->toolTip(),
             QStringLiteral("Recipe Stats (Alt+1)"));
    QCOMPARE(main.findChild<QWidget *>(QStringLiteral("bCalculate"))->toolTip(),
             QStringLiteral("Calculate (Alt+3)"));

    // The Help boxes: the keys from the commands themselves, and what the program is.
    const bool painting = false;
    // Answers the boxes as they open; without it each trigger below would wait for a user.
    BoxWatcher boxes(painting);
    main.show();
    main.actShortcuts->trigger();
    main.actAbout->trigger();
    // Checked without waiting, since trigger() comes back only after its box was closed.
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(boxes.boxes[0].text.contains(u"<b>Alt+2</b></td><td>Ingredients"));
    QVERIFY(boxes.boxes[0].text.contains(u"<b>F5</b></td><td>Reload"));
    QVERIFY(boxes.boxes[1].text.contains(u"MIT"));
    QVERIFY(boxes.boxes[1].text.contains(QLatin1String(qVersion())));
    QVERIFY(boxes.boxes[1].text.contains(QStringLiteral(TAVRIN_VERSION)));
    QVERIFY(program.failures.isEmpty());
}

void TestMain::menuKeys_data() {
    QTest::addColumn<QKeyCombination>("key");

    QTest::newRow("F10") << QKeyCombination(Qt::Key_F10);
    QTest::newRow("Alt+F") << QKeyCombination(Qt::AltModifier, Qt::Key_F);
}

// The menu opens from the keyboard on its File menu; a command chosen there runs.
void TestMain::menuKeys() {
    QFETCH(QKeyCombination, key);

    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    TMain &main = program.main;
    QVERIFY(showActive(main));
    // A freshly shown window may have no focus widget, in which case the key goes to the window
    // itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, key.key(),
                    key.keyboardModifiers());
    QTRY_VERIFY(main.mnuMain->isVisible());
    QCOMPARE(main.mnuMain->activeAction(), main.mnuFile->menuAction());
    // File must be open before the next keys. Left closes it, Down moves to View, Right opens that
    // on its first entry, Down goes to Ingredients and Return runs it. The receiver is looked up
    // anew for each key because the active popup changes on the way.
    QTRY_VERIFY(main.mnuFile->isVisible());
    // Back out of File, down to View, into it, down to Ingredients.
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return})
        QTest::keyClick(QApplication::activePopupWidget(), k);
    QTRY_VERIFY(!main.mnuMain->isVisible());
    QCOMPARE(shownView(main), QStringLiteral("HerbList"));
    QVERIFY(program.failures.isEmpty());
}

void TestMain::keyboard_data() {
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("current");

    using K = QList<QKeyCombination>;
    const auto alt = [](Qt::Key key) { return QKeyCombination(Qt::AltModifier, key); };
    QTest::newRow("Alt+1 recipe") << K{alt(Qt::Key_1)} << "RecipeStats"
                                  << "RecipeStats";
    QTest::newRow("Alt+2 list") << K{alt(Qt::Key_2)} << "HerbList"
                                << "HerbList";
    QTest::newRow("Alt+3 calculator") << K{alt(Qt::Key_3)} << "Calculate"
                                      << "Calculate";
    QTest::newRow("Alt+3 then Alt+1") << K{alt(Qt::Key_3), alt(Qt::Key_1)} << "RecipeStats"
                                      << "RecipeStats";
    // Nothing is shown afterwards, yet CurrentView still names the list.
    QTest::newRow("Escape closes the shown view")
        << K{alt(Qt::Key_2), QKeyCombination(Qt::Key_Escape)} << ""
        << "HerbList";
    QTest::newRow("Escape with no view") << K{QKeyCombination(Qt::Key_Escape)} << ""
                                         << "";
}

void TestMain::keyboard() {
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, shown);
    QFETCH(QString, current);

    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    QVERIFY(showActive(program.main));
    for (QKeyCombination key : keys) {
        // Keys go where the focus is, as a user's do: into the view opened last.
        QWidget *focus = QApplication::focusWidget();
        // The focus is asked for again at each key, because the key before may have opened a view
        // and moved it.
        QTest::keyClick(focus ? focus : &program.main, key.key(), key.keyboardModifiers());
    }
    QCOMPARE(shownView(program.main), shown);
    QCOMPARE(program.main.CurrentView, current);
    QVERIFY(program.failures.isEmpty());
}

void TestMain::focusFollowsTheViews_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("first"); // the control that takes the focus
    QTest::addColumn<QString>("button");

    QTest::newRow("recipe") << Qt::Key_1 << "cbBase1"
                            << "bRecipeStats";
    QTest::newRow("list") << Qt::Key_2 << "DBCtrlGrid1"
                          << "bIngredients";
    QTest::newRow("calculator") << Qt::Key_3 << "seDuration1"
                                << "bCalculate";
}

// Opening a view puts the focus on its first control, closing it on the button that opened it;
// the page's tab never takes it.
void TestMain::focusFollowsTheViews() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, first);
    QFETCH(QString, button);

    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    QVERIFY(showActive(program.main));
    QCOMPARE(program.main.findChild<QTabBar *>()->focusPolicy(), Qt::NoFocus);
    // The first round creates the view and the second shows the existing one, which takes a
    // different path but must place the focus in the same way.
    for (int round = 0; round < 2; ++round) { // created, then shown again
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &program.main,
                        key, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), first);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(shownView(program.main), QString());
        QCOMPARE(QApplication::focusWidget()->objectName(), button);
    }
    // Its own close button does the same.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    // The view is open again here, so CurrentView names it and its close button can take the
    // click.
    QTest::mouseClick(
        program.main.view(program.main.CurrentView)->findChild<QWidget *>(QStringLiteral("bClose")),
        Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget()->objectName(), button);
}

void TestMain::escapeClosesTheOpenListFirst_data() {
    QTest::addColumn<Qt::Key>("view");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("opens"); // typed into the list, or "drop-down" for its own list
    QTest::addColumn<int>("results");   // of the search typed again

    // clang-format off
    QTest::newRow("recipe search") << Qt::Key_1 << "cbBase1" << "as" << 2; // Not Used, Ashen Sage
    QTest::newRow("recipe drop-down") << Qt::Key_1 << "cbIngredient2" << "drop-down" << 0;
    QTest::newRow("calculator drop-down") << Qt::Key_3 << "cbIngredient2" << "drop-down" << 0;
    // clang-format on
}

// The first Escape closes only the open list and ends its search; the next closes the view. A
// search typed again starts afresh.
void TestMain::escapeClosesTheOpenListFirst() {
    QFETCH(Qt::Key, view);
    QFETCH(QString, list);
    QFETCH(QString, opens);
    QFETCH(int, results);

    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    QVERIFY(showActive(program.main));
    QTest::keyClick(&program.main, view, Qt::AltModifier);
    const TForm *shown = program.main.view(program.main.CurrentView);
    auto *combo = shown->findChild<QComboBox *>(list);
    combo->setFocus();
    // Looked up at each use rather than once, so it finds the list that exists at that moment,
    // including one made by typing.
    const auto search = [combo] { return combo->findChild<QListView *>(QStringLiteral("search")); };
    // Sends one key press and release per letter, with both key code and text. Qt's codes for
    // letters are those of the capitals, so a is sent as Key_A with the text a.
    const auto typeIn = [combo](const QString &text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, combo, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    };
    if (opens == u"drop-down") {
        combo->showPopup();
        QVERIFY(QTest::qWaitForWindowExposed(combo->view()->window()));
        // Goes to the open list, which is where a user's key would arrive; the combo box gets the
        // second Escape further down.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
    } else {
        typeIn(opens);
        QVERIFY(search()->isVisible());
        QTest::keyClick(combo, Qt::Key_Escape);
        QVERIFY(!search()->isVisible());
        typeIn(opens);
        // If Escape had hidden the list but kept its text, typing again would search for asas and
        // the number of rows would differ.
        QCOMPARE(search()->model()->rowCount(), results); // not a search for it twice
        QTest::keyClick(combo, Qt::Key_Escape);
    }
    QVERIFY(shown->isVisible());
    // With no list open any more, the same key now reaches the view and closes it.
    QTest::keyClick(combo, Qt::Key_Escape);
    QVERIFY(!shown->isVisible());
    QVERIFY(program.failures.isEmpty());
}

void TestMain::quitKey() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    QVERIFY(showActive(program.main));
    // Closing the only window would normally end the application; the setting made in TestMain's
    // constructor keeps it running for the tests that follow.
    QTest::keyClick(&program.main, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!program.main.isVisible());
}

void TestMain::openCatalogue_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("otherExists");

    QTest::newRow("F5 reloads") << "F5" << true;
    QTest::newRow("Ctrl+O opens the chosen file") << "Ctrl+O" << true;
    QTest::newRow("a dropped file opens") << "drop" << true;
    QTest::newRow("a dropped file that has gone") << "drop" << false;
}

void TestMain::openCatalogue() {
    QFETCH(QString, how);
    QFETCH(bool, otherExists);

    CatalogueFolder folder(&GoodCatalogue);
    // Capital letters in the ending: the drop and the dialog must take the file although the
    // filter reads *.csv.
    const QString other = folder.path() + QStringLiteral("/other.CSV");
    if (otherExists) {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(OtherCatalogue));
    }
    Program program;
    QVERIFY(showActive(program.main));
    // Opens all three views, so that each has something to lose when the catalogue changes.
    const CatalogueCopies before(program.main, program.db);
    QCOMPARE(before.shared, 2);
    QCOMPARE(before.recipe, QStringLiteral("Ashen Sage"));
    // A QPointer turns null when its object is deleted, which proves that the old views are gone
    // and not merely forgotten by the window.
    QList<QPointer<TForm>> views;
    for (const char *name : ViewNames)
        views.append(program.main.view(QLatin1String(name)));

    QStringList filters;
    if (how == u"F5") {
        // F5 reads the same path again, so the new contents go into Herbs.csv itself; other.CSV
        // plays no part in this row.
        QVERIFY(folder.write(OtherCatalogue));
        openBy(how, other);
    } else if (how == u"Ctrl+O") {
        // Qt's dialog would keep its history in the user's settings: the program writes no file.
        const QString settings =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/QtProject.conf");
        // The file may or may not exist on the machine running the test, so what is compared is
        // that neither its existence nor its time changes.
        const bool existed = QFileInfo::exists(settings);
        const QDateTime modified = QFileInfo(settings).lastModified();
        filters = openBy(how, other);
        QCOMPARE(filters.value(0), QStringLiteral("CSV files (*.csv)"));
        QCOMPARE(QFileInfo::exists(settings), existed);
        QCOMPARE(QFileInfo(settings).lastModified(), modified);
    } else {
        QCOMPARE(openBy(how, other, &program.main), QStringList());
    }

    // The views go, and each opens afresh on the new table; the window stays.
    for (const char *name : ViewNames)
        QVERIFY(!program.main.view(QLatin1String(name)));
    // The window has let go of the views already, but their deletion is only posted. It is carried
    // out here, since no event loop has done it yet.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<TForm> &view : std::as_const(views))
        QVERIFY(!view);
    QVERIFY(program.main.isVisible());
    QCOMPARE(program.main.windowTitle(), QStringLiteral("Tavrin"));
    const CatalogueCopies after(program.main, program.db);
    QCOMPARE(after.shared, otherExists ? 1 : 0);
    QCOMPARE(after.list, after.shared);
    QCOMPARE(after.recipe, otherExists ? QStringLiteral("Cave Morel") : QString());
    QCOMPARE(after.calculator, after.recipe);
    const QString missing =
        QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(other);
    // Two reports for the missing file: one from the shared table on the drop, one from the list
    // view when CatalogueCopies opens it again.
    QCOMPARE(program.failures, (otherExists ? QStringList() : QStringList{missing, missing}));
}

void TestMain::loadStartsFromDesignedFields_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("F5") << "F5";
    QTest::newRow("Ctrl+O") << "Ctrl+O";
    QTest::newRow("drop") << "drop";
}

// A catalogue with a definition section gives the shared table its fields; the next catalogue
// read is loaded into the designed ingredient fields again, by the shared table and the list view.
void TestMain::loadStartsFromDesignedFields() {
    QFETCH(QString, how);
    // The section defines two fields, A and B, followed by one record. Had these fields been kept
    // for the next file, the twelve values of a GoodCatalogue line would not fit.
    const QByteArray defined = "@@TABLEDEF START@@\nA=String,10,,,10\nB=Integer,0,,,10\n"
                               "@@TABLEDEF END@@\nx,1\n";
    CatalogueFolder folder(&defined);
    const QString other = folder.path() + QStringLiteral("/other.csv");
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(GoodCatalogue));
    // Writes the buffered contents to disk before the program opens the file.
    file.close();
    Program program;
    QVERIFY(showActive(program.main));
    QCOMPARE(program.db.tIngredients.fieldCount(), 2);
    click(program.main, "bIngredients"); // the list view's own table takes the defined fields too
    // Drops whatever was reported while the two-field catalogue was loaded, so the later check
    // covers only the second load.
    program.failures.clear();

    if (how == u"F5")
        QVERIFY(folder.write(GoodCatalogue));
    const QStringList dialogFilters = openBy(how, other, &program.main);
    // Filters are expected for Ctrl+O alone. For the others the list must be empty, which in the
    // case of a drop also says it was taken as a copy.
    QCOMPARE(dialogFilters.isEmpty(), how != u"Ctrl+O");
    const CatalogueCopies after(program.main, program.db);
    QCOMPARE(program.failures, QStringList());
    // The designed fields, one for each value of a GoodCatalogue line, have replaced the two
    // defined ones.
    QCOMPARE(program.db.tIngredients.fieldCount(), 12);
    QCOMPARE(after.shared, 2);
    QCOMPARE(after.list, 2);
    QCOMPARE(after.recipe, QStringLiteral("Ashen Sage"));
}

void TestMain::dropRefusesOtherFiles() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    program.main.show();
    const QList<QUrl> csv{QUrl::fromLocalFile(folder.path() + "/a.csv")};
    // In turn: a wrong ending, a file that is not local, two files at once, and one good file
    // offered as a move only, which leaves no copy to take.
    const struct {
        QList<QUrl> urls;
        Qt::DropActions offered;
    } refused[] = {
        {{QUrl::fromLocalFile(folder.path() + "/notes.txt")}, Qt::CopyAction},
        {{QUrl(QStringLiteral("https://example.org/a.csv"))}, Qt::CopyAction},
        {csv + QList<QUrl>{QUrl::fromLocalFile(folder.path() + "/b.csv")}, Qt::CopyAction},
        {csv, Qt::MoveAction}};
    for (const auto &[urls, offered] : refused) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter({10, 10}, offered, &data, Qt::LeftButton, Qt::NoModifier);
        // Accepted beforehand, so a handler that merely left the event alone would fail the check;
        // the window has to turn it down itself.
        enter.accept();
        QApplication::sendEvent(&program.main, &enter);
        QVERIFY2(!enter.isAccepted(), qPrintable(urls.front().toString()));
        QDropEvent drop({10, 10}, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&program.main, &drop);
        QVERIFY2(!drop.isAccepted(), qPrintable(urls.front().toString()));
    }
    // Still the two records from the start, so no refused drop replaced the table.
    QCOMPARE(int(program.db.tIngredients.recordCount()), 2);
}

void TestMain::openDialogCancelled() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    QVERIFY(showActive(program.main));
    click(program.main, "bRecipeStats");
    const TForm *recipe = program.main.view(QStringLiteral("RecipeStats"));
    // Changes the file on disk after it was read, so any reload would show as 1 record instead of
    // 2.
    QVERIFY(folder.write(OtherCatalogue));

    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A failed check leaves only this lambda. answered then stays false, and the check after
        // the key press stops the test itself.
        QVERIFY(dialog);
        dialog->selectFile(folder.catalogue());
        static_cast<QDialog *>(dialog)->reject();
        answered = true;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(answered);
    // Nothing was read again and the view stays.
    QCOMPARE(int(program.db.tIngredients.recordCount()), 2);
    QCOMPARE(program.main.view(QStringLiteral("RecipeStats")), recipe);
    QVERIFY(recipe->isVisible());
}

void TestMain::fittedGeometry_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    // Half of the spare room goes on each side, rounded down: (1920 - 1179) / 2 gives 370 and
    // (1080 - 774) / 2 gives 153.
    QTest::newRow("fits: centred") << QRect(0, 0, 1920, 1080) << QRect(370, 153, 1179, 774);
    QTest::newRow("area below a top panel")
        << QRect(0, 32, 1400, 1000) << QRect(110, 145, 1179, 774);
    // The area's own corner is added to the margin: 101 spare pixels give 50, and -1280 + 50 is
    // -1230.
    QTest::newRow("second screen on the left")
        << QRect(-1280, 0, 1280, 1024) << QRect(-1230, 125, 1179, 774);
    QTest::newRow("exactly the size") << QRect(5, 6, 1179, 774) << QRect(5, 6, 1179, 774);
    // Qt counts in scaled pixels, so the screen offers 800 x 550. Both sides are too small and the
    // window takes the whole area.
    QTest::newRow("scale 2 on 1600 x 1100") << QRect(0, 0, 800, 550) << QRect(0, 0, 800, 550);
    // Each direction is fitted by itself: the width shrinks to 1000 while the height stays 774,
    // centred with 126 / 2 = 63 above.
    QTest::newRow("narrower only") << QRect(0, 0, 1000, 900) << QRect(0, 63, 1000, 774);
}

void TestMain::fittedGeometry() {
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(TMain::fittedGeometry({1179, 774}, available), expected);
}

// The offscreen screen (800 x 800) is narrower than the window: it opens fitted, and the content
// panel scrolls.
void TestMain::windowFitsTheScreen() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    program.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    const QRect available = program.main.screen()->availableGeometry();
    QVERIFY(available.width() < 1179);
    QVERIFY2(available.contains(program.main.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(program.main.frameGeometry().x())
                            .arg(program.main.frameGeometry().y())
                            .arg(program.main.frameGeometry().width())
                            .arg(program.main.frameGeometry().height())));
    // The same sum as in the table above, applied to the real screen: the full size goes in, and
    // the corner of the fitted rectangle is where the window must be.
    QCOMPARE(program.main.pos(), TMain::fittedGeometry({1179, 774}, available).topLeft());
    auto *scroll = program.main.findChild<QScrollArea *>(QStringLiteral("oTest"));
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(scroll->horizontalScrollBar()->value(), 0);

    // Placed only when first shown: shown again, it stays where the user moved it.
    program.main.move(available.topLeft() + QPoint(3, 4));
    const QPoint moved = program.main.pos();
    program.main.hide();
    program.main.show();
    QCOMPARE(program.main.pos(), moved);
}

// Tab goes through the three buttons in their order, then into the shown view.
void TestMain::tabOrder() {
    CatalogueFolder folder(&GoodCatalogue);
    Program program;
    QVERIFY(showActive(program.main));
    // The calculator has to be open, or there would be no view for the third Tab to enter. The
    // click also moves the focus, which is why it is set to the first button afterwards.
    click(program.main, "bCalculate");
    const TForm *calculator = program.main.view(QStringLiteral("Calculate"));
    auto *first = program.main.findChild<QWidget *>(QStringLiteral("bRecipeStats"));
    first->setFocus(Qt::TabFocusReason);

    QStringList order;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{"bIngredients", "bCalculate"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Any control of the view will do; Shift+Tab must then lead back to the last button, so the
    // order holds in both directions.
    QVERIFY(calculator->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bCalculate"));
}

// The catalogue argument; usage errors, help and version are checked on the real program.
void TestMain::commandLineCatalogue_data() {
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("catalogue"); // %1 is the working folder

    // clang-format off
    QTest::newRow("none") << QByteArrayList{"tavrin"} << QByteArray();
    QTest::newRow("relative") << QByteArrayList{"tavrin", "a.csv"} << QByteArray("%1/a.csv");
    // No folder named sub exists here, so the path is shortened as text, without asking the file
    // system.
    QTest::newRow("through a parent") << QByteArrayList{"tavrin", "sub/../b.csv"} << QByteArray("%1/b.csv");
    QTest::newRow("absolute") << QByteArrayList{"tavrin", "/srv/herbs/c.csv"} << QByteArray("/srv/herbs/c.csv");
    QTest::newRow("after --") << QByteArrayList{"tavrin", "--", "-d.csv"} << QByteArray("%1/-d.csv");
    // The first two options take the word after them as their value and -reverse takes none, which
    // leaves e.csv as the catalogue.
    QTest::newRow("Qt's options passed over") << QByteArrayList{"tavrin", "-platform", "offscreen", "-style", "Fusion", "-reverse", "e.csv"} << QByteArray("%1/e.csv");
    // The last x belongs to -qwindowtitle and must not be taken for a second catalogue.
    QTest::newRow("Qt's options with two dashes") << QByteArrayList{"tavrin", "--display", ":0", "f.csv", "-qwindowtitle", "x"} << QByteArray("%1/f.csv");
    // After the two dashes even a known option's name is a file name.
    QTest::newRow("a Qt option's name after --") << QByteArrayList{"tavrin", "--", "-style"} << QByteArray("%1/-style");
    QTest::newRow("bytes that are not UTF-8") << QByteArrayList{"tavrin", "bad\xff\xfe.csv"} << QByteArray("%1/bad\xff\xfe.csv");
    QTest::newRow("Latin-1") << QByteArrayList{"tavrin", "/srv/caf\xe9.csv"} << QByteArray("/srv/caf\xe9.csv");
    // clang-format on
}

void TestMain::commandLineCatalogue() {
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, catalogue);
    CatalogueFolder folder;
    const CommandLine line = parseCommandLine(arguments);
    QVERIFY2(!line.exitStatus, qPrintable(line.error));
    // Compared as bytes, with the folder encoded the way Qt encodes file names, because the rows
    // include names that are not valid text.
    QCOMPARE(line.catalogue, QByteArray(catalogue).replace("%1", QFile::encodeName(folder.path())));
}

void TestMain::pathsNotUtf8_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("name");
    for (const char *how : {"command line", "drop", "decoded name"}) {
        QTest::addRow("%s, not UTF-8", how) << how << QByteArray("bad\xff\xfe.csv");
        QTest::addRow("%s, Latin-1", how) << how << QByteArray("caf\xe9.csv");
    }
}

// A catalogue whose name is not UTF-8 opens from the command line, a drop and a name decoded as Qt
// decodes it (as a file dialog hands it over): its name's bytes reach the file system unchanged.
void TestMain::pathsNotUtf8() {
    QFETCH(QString, how);
    QFETCH(QByteArray, name);
    CatalogueFolder folder;
    // Built as bytes throughout. A detour through QString could change the ones that are not
    // UTF-8, and the file would get another name.
    const std::string path =
        QFile::encodeName(folder.path()).toStdString() + '/' + name.toStdString();
    {
        // The standard stream takes the bytes of the path as they are. The block around it closes
        // the file before the program reads it.
        std::ofstream file(path, std::ios::binary);
        file << OtherCatalogue.toStdString();
    }
    Program program;
    if (how == u"command line")
        program.db.catalogue = parseCommandLine({"tavrin", name}).catalogue.toStdString();
    QVERIFY(showActive(program.main));
    if (how != u"command line")
        program.failures.clear(); // the folder holds no Herbs.csv
    if (how == u"drop") {
        QMimeData data;
        // Each byte outside the plain characters becomes a percent code, so \xff is sent as %FF,
        // while the slashes are kept to separate the folders. This is how a file manager can name
        // such a file in a URL.
        data.setUrls({QUrl::fromEncoded("file://" +
                                        QByteArray::fromStdString(path).toPercentEncoding("/"))});
        QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&program.main, &enter);
        QDropEvent drop({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&program.main, &drop);
        QVERIFY(drop.isAccepted());
    } else if (how == u"decoded name") {
        // Where Qt decodes names as UTF-8, invalid bytes turn into replacement characters and the
        // string no longer spells the real name. The file must still be found, and the last check
        // wants its original bytes back.
        program.main.openCatalogue(QFile::decodeName(path.c_str()));
    }
    QCOMPARE(program.failures, QStringList());
    QCOMPARE(int(program.db.tIngredients.recordCount()), 1);
    QCOMPARE(program.db.catalogue, path);
}

// Supplies main() with a QApplication and runs the slots in the order they are declared. TestMain
// uses Q_OBJECT inside a source file, so the code moc generates for it has to be included after
// the class, as below.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
