// The integer edit's limits, 0 and 100000, as a user meets them: typing and stepping.
#include "FailureRecorder.h"

#include "widgets/SpinEdits.h"

#include <QLineEdit>
#include <QTest>

class TestSpinEdits : public QObject {
    Q_OBJECT
private slots:
    void integerLimits_data();
    void integerLimits();
};

void TestSpinEdits::integerLimits_data() {
    QTest::addColumn<QString>("typed");   // replaces the whole entry
    QTest::addColumn<QList<int>>("keys"); // then these keys, one after the other
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");

    const QList<int> none;
    QTest::newRow("untouched") << QString() << none << "0" << 0;
    QTest::newRow("the upper limit is taken") << "100000" << none << "100000" << 100000;
    QTest::newRow("a digit past the upper limit is refused")
        << "100001" << none << "10000" << 10000;
    QTest::newRow("a longer number is cut where it passes the limit")
        << "1234567" << none << "12345" << 12345;
    QTest::newRow("a minus sign is refused") << "-5" << none << "5" << 5;
    QTest::newRow("an empty entry reads as 0") << "" << none << "" << 0;
    QTest::newRow("up to the upper limit")
        << "99999" << QList<int>{Qt::Key_Up} << "100000" << 100000;
    QTest::newRow("up at the upper limit stays")
        << "100000" << QList<int>{Qt::Key_Up, Qt::Key_Up} << "100000" << 100000;
    QTest::newRow("page up stops at the upper limit")
        << "99995" << QList<int>{Qt::Key_PageUp} << "100000" << 100000;
    QTest::newRow("down to the lower limit") << "1" << QList<int>{Qt::Key_Down} << "0" << 0;
    QTest::newRow("down at the lower limit stays")
        << "0" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "0" << 0;
    QTest::newRow("page down stops at the lower limit")
        << "5" << QList<int>{Qt::Key_PageDown} << "0" << 0;
    QTest::newRow("steps of one") << "7" << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Down} << "8"
                                  << 8;
}

void TestSpinEdits::integerLimits() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);

    FailureRecorder failures;
    IntegerSpinEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    if (!typed.isNull()) {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, typed);
    }
    for (int key : keys)
        QTest::keyClick(&edit, Qt::Key(key));
    QTEST(edit.findChild<QLineEdit *>()->text(), "shown");
    QTEST(edit.Value(), "value");
    QCOMPARE(failures.messages, QStringList());
}

QTEST_MAIN(TestSpinEdits)
#include "tst_spinedits.moc"
