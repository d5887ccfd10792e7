/*
 * Checks half-even rounding, the full stop added to messages, the title made from a program's
 * path, and the way exceptions thrown in a handler reach the installed failure handler. The first
 * three are driven by tables: Qt Test runs each slot once per row of the _data slot of the same
 * name. The last two work on the shared failure handler, so each keeps a FailureRecorder alive for
 * its whole length.
 */
#include "FailureRecorder.h"
#include "cases/RoundingCases.h"

#include "common/FailureHandler.h"
#include "common/Rounding.h"

#include <QTest>

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void shownText_data();
    void shownText();
    void applicationTitle_data();
    void applicationTitle();
    void runHandlerReportsAndContinues();
    void handlerReplacedWhileReporting();
};

void TestCommon::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    for (const RoundingCase &c : roundingCases)
        QTest::newRow(c.name) << c.value << c.rounded;
}

void TestCommon::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(double, expected);
    // The leading :: is needed because the plain name would find this class's own slot, which
    // takes no arguments.
    QCOMPARE(::roundHalfEven(value), expected);
}

void TestCommon::shownText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets stop") << "Floating point overflow"
                                      << "Floating point overflow.";
    // Only the last character counts: the open bracket does not matter, and the digit 5 gets its
    // stop.
    QTest::newRow("digit gets stop") << "List index out of bounds (5"
                                     << "List index out of bounds (5.";
    QTest::newRow("full stop kept") << "Couldnt determine field count for load."
                                    << "Couldnt determine field count for load.";
    QTest::newRow("bracket none") << "Unknown field type (X) in CSV file. (A)"
                                  << "Unknown field type (X) in CSV file. (A)";
    QTest::newRow("bang none") << "Stop!"
                               << "Stop!";
    QTest::newRow("slash gets stop") << "a/"
                                     << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCommon::shownText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(::shownText(message.toStdString())), shown);
}

void TestCommon::applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/tavrin"
                           << "tavrin";
    // The first letter keeps its case and the rest become lower case, so TAVRIN gives Tavrin while
    // tavrin above stays as it is.
    QTest::newRow("upper case") << "/opt/TAVRIN"
                                << "Tavrin";
    // A backslash also ends a folder, and the name stops at its first dot, not its last:
    // TaVRin.Main.exe gives Tavrin.
    QTest::newRow("first dot") << "C:\\Prog\\TaVRin.Main.exe"
                               << "Tavrin";
    QTest::newRow("no folder") << "Tavrin.exe"
                               << "Tavrin";
}

void TestCommon::applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(::applicationTitle(path.toStdString())), title);
}

void TestCommon::runHandlerReportsAndContinues() {
    const FailureRecorder recorder;
    int steps = 0;
    // The step is counted before the throw, so this handler and the next one together make 2.
    QVERIFY(!runHandler([&] {
        ++steps;
        throw std::runtime_error("first");
    }));
    QVERIFY(runHandler([&] { ++steps; }));
    QVERIFY(!runHandler([] { throw Failure("second", "where it stopped"); }));
    // An int carries no message, so a fixed text is reported in its place.
    QVERIFY(!runHandler([] { throw 42; }));
    QCOMPARE(steps, 2);
    QCOMPARE(recorder.messages, QStringList({"first", "second", "Unknown failure"}));
    QCOMPARE(recorder.details, QStringList({"", "where it stopped", ""}));
}

void TestCommon::handlerReplacedWhileReporting() {
    // The first handler installs the second and then still reads what it captured.
    std::vector<std::string> seen;
    // Declared after seen and so destroyed before it, while the vector that the handlers refer to
    // still exists.
    const FailureRecorder restoresTheHandler;
    // The running handler must outlive its own replacement, or prefix would be read after its
    // destruction. Its 64 characters are too many for the usual in-place string storage, so they
    // lie on the heap, where such a read is more likely to show.
    setFailureHandler([&seen, prefix = std::string(64, 'p')](const std::string &m) {
        setFailureHandler([&seen](const std::string &m2) { seen.push_back("second " + m2); });
        seen.push_back(prefix.substr(0, 5) + " " + m);
    });
    reportFailure("one");
    reportFailure("two");
    QCOMPARE(seen, (std::vector<std::string>{"ppppp one", "second two"}));
}

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
