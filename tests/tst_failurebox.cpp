// A load failure as the user meets it: the main window's load reports it in the program's error
// box, whose text is the failure's message and whose informative text tells where the reader
// stopped, for a failure on a line only.

#include "CatalogueFolder.h"

#include "app/MessageBoxHandler.h"
#include "app/fMain.h"
#include "common/FailureHandler.h"
#include "data/dSystemDB.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// The program's failure box installed for the fixture's lifetime.
struct BoxHandler {
    BoxHandler()
        : previous(setFailureHandler({})) {
        installMessageBoxHandler(QStringLiteral("Tavrin"));
    }
    ~BoxHandler() { setFailureHandler(previous); }
    BoxHandler(const BoxHandler &) = delete;
    BoxHandler &operator=(const BoxHandler &) = delete;
    FailureHandler previous;
};

// Closes every failure box that opens, keeping its text and informative text.
struct BoxWatcher {
    BoxWatcher() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                informative.append(box->informativeText());
                box->accept();
            }
        });
        timer.start(10);
    }
    QTimer timer;
    QStringList texts;
    QStringList informative;
};

} // namespace

class TestFailureBox : public QObject {
    Q_OBJECT
private slots:
    void loadFailure_data();
    void loadFailure();
};

void TestFailureBox::loadFailure_data() {
    QTest::addColumn<bool>("catalogue"); // whether the folder holds Herbs.csv
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("text"); // "<path>" stands for the catalogue's absolute path
    QTest::addColumn<QString>("informative");
    QTest::newRow("bad coordinate on line 2")
        << true
        << QByteArray("Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\n"
                      "Letter Root,Herb,abc,20,5,1,2,3,4,5,6,7\r\n")
        << "'abc' is not a valid floating point value for field 'HerbX'"
        << "Herbs.csv, line 2, ingredient \"Letter Root\", column 3 (X). The lines after it were "
           "not read.";
    QTest::newRow("windows-1252 name and text")
        << true
        << QByteArray(
               "Caf\xE9,Herb,1,2,5,1,2,3,4,5,6,7\r\nTh\xE9,Herb,\xE9t\xE9,2,5,1,2,3,4,5,6,7\r\n")
        << "'\u00E9t\u00E9' is not a valid floating point value for field 'HerbX'"
        << "Herbs.csv, line 2, ingredient \"Th\u00E9\", column 3 (X). The lines after it were not "
           "read.";
    QTest::newRow("missing catalogue")
        << false << QByteArray() << "Cannot open file \"<path>\". No such file or directory."
        << QString();
}

void TestFailureBox::loadFailure() {
    QFETCH(bool, catalogue);
    QFETCH(QByteArray, contents);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    const CatalogueFolder folder(catalogue ? &contents : nullptr);
    const BoxHandler handler;
    BoxWatcher watcher;
    TMain main;
    TSystemDB db;
    main.setSystemDB(db);
    main.show();
    QTRY_COMPARE(watcher.texts.size(), 1);
    QCOMPARE(watcher.texts.first(),
             QString(text).replace(QLatin1String("<path>"), folder.catalogue()));
    QCOMPARE(watcher.informative.first(), informative);
}

QTEST_MAIN(TestFailureBox)
#include "tst_failurebox.moc"
