// The spin edits as a user meets them: the integer edit's limits, 0 and 100000, when typing and
// stepping; its whole text selected however it is entered; the float edit's first text and the
// signs and exponents it takes.
#include "FailureRecorder.h"

#include "widgets/SpinEdits.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

class TestSpinEdits : public QObject {
    Q_OBJECT
private slots:
    void integerLimits_data();
    void integerLimits();
    void integerSelectsOnEntry_data();
    void integerSelectsOnEntry();
    void floatEntry_data();
    void floatEntry();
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

void TestSpinEdits::integerSelectsOnEntry_data() {
    QTest::addColumn<int>("reason");
    QTest::newRow("Tab") << int(Qt::TabFocusReason);
    QTest::newRow("Backtab") << int(Qt::BacktabFocusReason);
    QTest::newRow("a label's shortcut") << int(Qt::ShortcutFocusReason);
    QTest::newRow("the program") << int(Qt::OtherFocusReason);
    QTest::newRow("a mouse click") << int(Qt::MouseFocusReason);
}

void TestSpinEdits::integerSelectsOnEntry() {
    QFETCH(int, reason);

    QWidget window;
    auto *edit = new IntegerSpinEdit(&window);
    edit->setGeometry(0, 0, 81, 21);
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 30, 81, 21);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setValue(4321);
    other->setFocus();
    auto *line = edit->findChild<QLineEdit *>();
    if (reason == Qt::MouseFocusReason)
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, line->height() / 2));
    else
        edit->setFocus(Qt::FocusReason(reason));
    QVERIFY(edit->hasFocus());
    QTRY_COMPARE(line->selectedText(), QStringLiteral("4321"));
}

void TestSpinEdits::floatEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // pressed after typing, 0 for none
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");

    QTest::newRow("untouched") << QString() << 0 << "0" << 0.0;
    QTest::newRow("plus sign") << "+2.5" << 0 << "+2.5" << 2.5;
    QTest::newRow("signed exponent") << "+1e+3" << 0 << "+1e+3" << 1000.0;
    QTest::newRow("an exponent without digits before it is refused") << "e5" << 0 << "5" << 5.0;
    QTest::newRow("leaving completes an unfinished exponent")
        << "2e" << int(Qt::Key_Tab) << "2" << 2.0;
    QTest::newRow("leaving clears a lone sign") << "-" << int(Qt::Key_Tab) << "" << 0.0;
    QTest::newRow("Up steps and selects the text") << "0.5" << int(Qt::Key_Up) << "1.5" << 1.5;
    QTest::newRow("Down steps and selects the text")
        << "0.5" << int(Qt::Key_Down) << "-0.5" << -0.5;
}

void TestSpinEdits::floatEntry() {
    QFETCH(QString, typed);
    QFETCH(int, key);

    QWidget window;
    auto *edit = new FloatSpinEdit(&window);
    edit->setGeometry(0, 0, 81, 21);
    (new QLineEdit(&window))->setGeometry(0, 30, 81, 21); // where Tab leaves to
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    auto *line = edit->findChild<QLineEdit *>();
    if (!typed.isNull()) {
        line->clear();
        QTest::keyClicks(edit, typed);
    }
    if (key != 0)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTEST(edit->text(), "shown");
    QTEST(edit->Value(), "value");
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        QCOMPARE(line->selectedText(), line->text());
}

QTEST_MAIN(TestSpinEdits)
#include "tst_spinedits.moc"
