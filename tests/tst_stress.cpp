// The failure handler under stress: handlers of every kind (creation, show, click, redraw) fail,
// each failure is reported exactly once, the program goes on processing events with its window
// shown, and the shared ingredient table keeps every record.

#include "CatalogueFolder.h"
#include "FailureRecorder.h"

#include "app/MessageBoxHandler.h"
#include "app/fMain.h"
#include "common/Failure.h"
#include "common/FailureHandler.h"
#include "data/MemTable.h"
#include "data/dSystemDB.h"
#include "widgets/Controls.h"
#include "widgets/ImageButton.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray GoodCatalogue = "Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\n"
                                 "Blue Gudgeon,Fish,-30.5,40,6,1,2,3,4,5,6,7\r\n"
                                 "Cave Morel,Mushroom,0.5,-2.5,7,1,2,3,4,5,6,7\r\n";
const QByteArray BadCatalogue = "Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\n"
                                "Cave Morel,Mushroom,1,2,3,7x,0,0,0,0,0,0\r\n";
const QByteArray NameOnlyCatalogue = "@@TABLEDEF START@@\r\n"
                                     "HerbName=String,30,\"\",\"\",30,Data\r\n"
                                     "@@TABLEDEF END@@\r\n"
                                     "Ashen Sage\r\n";
const QString InvalidOperation = QStringLiteral("Invalid floating point operation");
const QString PaintFailure = QStringLiteral("Canvas does not allow drawing");

// A real button whose redraw fails after it has drawn itself, as a paint handler may.
class FailingButton : public SmoothButton {
public:
    using SmoothButton::SmoothButton;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override {
        runHandler([&] {
            SmoothButton::paintEvent(event);
            ++paints;
            throw Failure(PaintFailure.toStdString());
        });
    }
};

// The program's objects in start-up order, in a working folder of their own (empty until a
// catalogue is written), with failures recorded instead of shown.
class Program {
public:
    Program() { main.setSystemDB(db); }

    template <typename T> T *find(const char *name) const {
        T *child = main.findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    void click(const char *name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    // A button on the content panel whose every redraw fails; not yet shown.
    FailingButton *addFailingButton() const {
        auto *button = new FailingButton(find<QWidget>("oSystemForms"));
        button->setGeometry(10, 10, 130, 23);
        return button;
    }

    // Every record of the shared table as text, one line per record.
    QStringList sharedTable() {
        QStringList rows;
        MemTable &t = db.tIngredients;
        if (!t.isOpen())
            return rows;
        for (std::size_t r = 0; r < t.recordCount(); ++r) {
            QStringList fields;
            for (int f = 0; f < t.fieldCount(); ++f)
                fields.append(QString::fromStdString(t.field(f).asString(r)));
            rows.append(fields.join(QLatin1Char(',')));
        }
        return rows;
    }

    // Whether the event loop still delivers a queued event.
    bool processesEvents() {
        bool delivered = false;
        QTimer::singleShot(0, &main, [&delivered] { delivered = true; });
        return QTest::qWaitFor([&delivered] { return delivered; }, 5000);
    }

    CatalogueFolder folder;
    TMain main;
    TSystemDB db;
    FailureRecorder failures;
};

QStringList catalogueRows(const QByteArray &catalogue) {
    QStringList rows;
    for (const QByteArray &line : catalogue.split('\n'))
        if (!line.trimmed().isEmpty())
            rows.append(QString::fromLatin1(line.trimmed()));
    return rows;
}

} // namespace

class TestStress : public QObject {
    Q_OBJECT
private slots:
    void showFailure();
    void creationFailure_data();
    void creationFailure();
    void clickFailure();
    void redrawFailure();
    void failuresOfEveryKindRepeated();
    void failureWhileBoxIsOpen();
};

// The show handler's load fails: reported once per showing, and the window still shows.
void TestStress::showFailure() {
    Program program;
    const QString missing = QStringLiteral("Cannot open file \"%1\". No such file or directory")
                                .arg(program.folder.catalogue());
    program.main.show();
    QCOMPARE(program.failures.messages, QStringList{missing});
    QVERIFY(program.main.isVisible());
    QVERIFY(program.processesEvents());
    QVERIFY(program.db.tIngredients.isOpen());
    QCOMPARE(program.db.tIngredients.recordCount(), std::size_t(0));

    program.main.hide();
    program.main.show();
    QCOMPARE(program.failures.messages, (QStringList{missing, missing}));
    QVERIFY(program.main.isVisible());
}

void TestStress::creationFailure_data() {
    QTest::addColumn<bool>("removeFile");
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<QString>("failure"); // %1 is the catalogue's path
    QTest::newRow("catalogue gone")
        << true << QByteArray() << "Cannot open file \"%1\". No such file or directory";
    QTest::newRow("bad integer") << false << BadCatalogue
                                 << "'7x' is not a valid integer value for field 'HerbStr'";
    QTest::newRow("fields defined without positions")
        << false << NameOnlyCatalogue << "tIngredients: Field 'HerbX' not found";
}

// The list view loads the catalogue itself when it is created; after the shared table loaded
// well, the file changes. The failure is reported once, the view is still shown, and the shared
// table keeps what it had.
void TestStress::creationFailure() {
    QFETCH(bool, removeFile);
    QFETCH(QByteArray, catalogue);
    QFETCH(QString, failure);

    Program program;
    QVERIFY(program.folder.write(GoodCatalogue));
    program.main.show();
    QVERIFY(program.failures.messages.isEmpty());
    const QStringList shared = program.sharedTable();
    QCOMPARE(shared, catalogueRows(GoodCatalogue));

    if (removeFile)
        QVERIFY(QFile::remove(program.folder.catalogue()));
    else
        QVERIFY(program.folder.write(catalogue));
    program.click("bIngredients");

    QCOMPARE(
        program.failures.messages,
        QStringList{failure.contains(u"%1") ? failure.arg(program.folder.catalogue()) : failure});
    TForm *view = program.main.view(QStringLiteral("HerbList"));
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QVERIFY(program.main.isVisible());
    QVERIFY(program.processesEvents());
    QCOMPARE(program.sharedTable(), shared);

    // Opened again, the view is not created again: nothing more is reported.
    program.click("bCalculate");
    program.click("bIngredients");
    QCOMPARE(program.failures.messages.size(), 1);
}

// The position tool with all nine inputs 0 divides 0 by 0: each click reports once and leaves
// the result label as it was.
void TestStress::clickFailure() {
    Program program;
    QVERIFY(program.folder.write(GoodCatalogue));
    program.main.show();
    const QStringList shared = program.sharedTable();
    program.click("bCalculate");
    auto *result = program.find<QLabel>("Label21");
    const QString before = result->text();

    program.click("bCalculatePos");
    QCOMPARE(program.failures.messages, QStringList{InvalidOperation});
    program.click("bCalculatePos");
    QCOMPARE(program.failures.messages, (QStringList{InvalidOperation, InvalidOperation}));
    QCOMPARE(result->text(), before);
    QVERIFY(program.main.view(QStringLiteral("Calculate"))->isVisible());
    QVERIFY(program.processesEvents());
    QCOMPARE(program.sharedTable(), shared);
}

// A redraw that fails is reported once per redraw; the control and the window stay usable.
void TestStress::redrawFailure() {
    Program program;
    QVERIFY(program.folder.write(GoodCatalogue));
    program.main.show();
    const QStringList shared = program.sharedTable();
    FailingButton *button = program.addFailingButton();
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    QApplication::processEvents();
    program.failures.messages.clear();
    button->paints = 0;

    for (int i = 0; i < 3; ++i)
        button->repaint();
    QCOMPARE(button->paints, 3);
    QCOMPARE(program.failures.messages, QStringList(3, PaintFailure));
    QVERIFY(program.processesEvents());
    QVERIFY(program.main.isVisible());
    QCOMPARE(program.sharedTable(), shared);
}

// Hundreds of failures of every kind in one run, interleaved with view changes: each reported
// once, in order, and the program still runs with its table whole.
void TestStress::failuresOfEveryKindRepeated() {
    Program program;
    QVERIFY(program.folder.write(GoodCatalogue));
    program.main.show();
    const QStringList shared = program.sharedTable();
    FailingButton *button = program.addFailingButton();
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    QVERIFY(program.folder.write(BadCatalogue));
    program.click("bIngredients"); // creation fails once
    QApplication::processEvents();
    program.failures.messages.clear();
    button->paints = 0;

    constexpr int rounds = 200;
    QStringList expected;
    for (int i = 0; i < rounds; ++i) {
        program.click("bCalculate");
        program.click("bCalculatePos");
        expected.append(InvalidOperation);
        button->raise();
        button->repaint();
        expected.append(PaintFailure);
        program.click(i % 2 ? "bRecipeStats" : "bIngredients");
        QApplication::processEvents();
    }
    // Paints the window system asked for on its own count as well, each once.
    QCOMPARE(program.failures.messages.count(PaintFailure), button->paints);
    program.failures.messages.removeAll(PaintFailure);
    expected.removeAll(PaintFailure);
    QCOMPARE(program.failures.messages, expected);
    QVERIFY(button->paints >= rounds);
    QVERIFY(program.main.isVisible());
    QVERIFY(program.processesEvents());
    QCOMPARE(program.sharedTable(), shared);
}

// With the program's message boxes: a redraw that fails while the box of a click failure is open
// is shown next, after that box, and then the program goes on.
void TestStress::failureWhileBoxIsOpen() {
    Program program;
    QVERIFY(program.folder.write(GoodCatalogue));
    program.main.show();
    const QStringList shared = program.sharedTable();
    FailingButton *button = program.addFailingButton();
    program.click("bCalculate");
    button->show();
    button->raise();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    QApplication::processEvents();
    installMessageBoxHandler(QStringLiteral("Tavrin"));

    QStringList shown;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown.append(box->text());
        if (shown.size() == 1)
            button->repaint();
        box->accept();
    });
    closer.start();
    program.click("bCalculatePos");
    QTRY_COMPARE(shown.size(), 2); // the boxes open after the click
    closer.stop();

    QCOMPARE(shown, (QStringList{InvalidOperation + u'.', PaintFailure + u'.'}));
    QVERIFY(program.main.isVisible());
    QVERIFY(program.processesEvents());
    QCOMPARE(program.sharedTable(), shared);
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
