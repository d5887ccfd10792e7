// The spin edits as a user meets them: the integer edit's limits, 0 and 100000, when typing and
// stepping; its whole text selected however it is entered; the float edit's first text and the
// signs and exponents it takes.
#include "FailureRecorder.h"
#include "LocaleScope.h"

#include "widgets/SpinEdits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Each check is a pair of slots: the one ending in _data fills a table, and Qt Test then runs its
// partner once per row. The partner builds new widgets for every row, so no row depends on what an
// earlier one left in an edit.
class TestSpinEdits : public QObject {
    Q_OBJECT
private slots:
    void integerLimits_data();
    void integerLimits();
    void integerSelectsOnEntry_data();
    void integerSelectsOnEntry();
    void floatEntry_data();
    void floatEntry();
    void refusedKeysAreNoted_data();
    void refusedKeysAreNoted();
};

// A null text and an empty one mean different things here: null leaves the new edit as it is,
// while "" clears it and types nothing.
void TestSpinEdits::integerLimits_data() {
    QTest::addColumn<QString>("typed");   // replaces the whole entry
    QTest::addColumn<QList<int>>("keys"); // then these keys, one after the other
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");

    const QList<int> none;
    QTest::newRow("untouched") << QString() << none << "0" << 0;
    QTest::newRow("the upper limit is taken") << "100000" << none << "100000" << 100000;
    // The first five digits give 10000; the last 1 would make 100001, so that key alone is dropped
    // and the text before it stays.
    QTest::newRow("a digit past the upper limit is refused")
        << "100001" << none << "10000" << 10000;
    // After 12345 the 6 would make 123456 and the 7 would make 123457. Both pass the limit, so
    // both are dropped.
    QTest::newRow("a longer number is cut where it passes the limit")
        << "1234567" << none << "12345" << 12345;
    // Only the sign is dropped; the 5 typed after it still counts.
    QTest::newRow("a minus sign is refused") << "-5" << none << "5" << 5;
    QTest::newRow("an empty entry reads as 0") << "" << none << "" << 0;
    QTest::newRow("up to the upper limit")
        << "99999" << QList<int>{Qt::Key_Up} << "100000" << 100000;
    QTest::newRow("up at the upper limit stays")
        << "100000" << QList<int>{Qt::Key_Up, Qt::Key_Up} << "100000" << 100000;
    // A page is ten steps: 99995 + 10 would be 100005, which is held at the limit instead of the
    // step being refused.
    QTest::newRow("page up stops at the upper limit")
        << "99995" << QList<int>{Qt::Key_PageUp} << "100000" << 100000;
    QTest::newRow("down to the lower limit") << "1" << QList<int>{Qt::Key_Down} << "0" << 0;
    QTest::newRow("down at the lower limit stays")
        << "0" << QList<int>{Qt::Key_Down, Qt::Key_Down} << "0" << 0;
    // 5 - 10 would be -5, held at 0.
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
    // Tells the null text from the empty one. The old entry is deleted first so that the typed
    // digits are not added to the starting 0.
    if (!typed.isNull()) {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, typed);
    }
    for (int key : keys)
        QTest::keyClick(&edit, Qt::Key(key));
    // The inner line edit is read for what the user sees, and Value() for the number behind it.
    // They can differ: a cleared entry shows nothing and still reads as 0.
    QTEST(edit.findChild<QLineEdit *>()->text(), "shown");
    QTEST(edit.Value(), "value");
    // A refused key is ordinary input and must not reach the failure handler.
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

// Gives the edit the focus in the way the row names and expects the same result each time, the
// whole number selected.
void TestSpinEdits::integerSelectsOnEntry() {
    QFETCH(int, reason);

    QWidget window;
    auto *edit = new IntegerSpinEdit(&window);
    edit->setGeometry(0, 0, 81, 21);
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 30, 81, 21);
    window.show();
    // A widget only gets the keyboard focus in the active window, so the wait below has to succeed
    // before any focus is moved.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setValue(4321);
    // Takes the focus away from the edit first. If the edit already held it, setFocus() would
    // change nothing and no entry would be tested.
    other->setFocus();
    auto *line = edit->findChild<QLineEdit *>();
    // The mouse row makes a real click near the left end of the text. Such a click by itself only
    // places the cursor, so a full selection afterwards has to come from the edit.
    if (reason == Qt::MouseFocusReason)
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, line->height() / 2));
    else
        edit->setFocus(Qt::FocusReason(reason));
    QVERIFY(edit->hasFocus());
    // Retries while events run, so a selection made shortly after the focus change counts too.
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
    // The e is dropped because no digit precedes it, and the 5 then starts a number of its own.
    QTest::newRow("an exponent without digits before it is refused") << "e5" << 0 << "5" << 5.0;
    QTest::newRow("leaving completes an unfinished exponent")
        << "2e" << int(Qt::Key_Tab) << "2" << 2.0;
    // A sign alone is no number, so nothing is left of it, and the empty entry reads as 0.
    QTest::newRow("leaving clears a lone sign") << "-" << int(Qt::Key_Tab) << "" << 0.0;
    QTest::newRow("Up steps and selects the text") << "0.5" << int(Qt::Key_Up) << "1.5" << 1.5;
    // 0.5 - 1 is -0.5: unlike the integer edit, this one goes below 0.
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
        // Removes the starting 0 so that the text is built from the typed keys alone.
        line->clear();
        QTest::keyClicks(edit, typed);
    }
    // The key goes to whichever widget has the focus, as a user's would. Tab then moves on to the
    // second line edit, and losing the focus is what tidies an unfinished number.
    if (key != 0)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTEST(edit->text(), "shown");
    QTEST(edit->Value(), "value");
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        QCOMPARE(line->selectedText(), line->text());
}

// Keys are judged one at a time, so the expected note depends on the last key: a refusal in the
// middle of the text has lost its note by the end.
void TestSpinEdits::refusedKeysAreNoted_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("integer"); // the integer edit, else the float edit
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("note"); // after the last key, empty when none shows

    const QString whole = QStringLiteral("Whole seconds only: 0 to 100000");
    const QString most = QStringLiteral("At most 100000");
    const QString comma = QStringLiteral("The decimal point is \",\"");
    const QString number = QStringLiteral("A number only");
    // clang-format off
    QTest::newRow("integer taken") << "en_US" << true << "42" << "42" << 42.0 << "";
    QTest::newRow("integer: a point is refused") << "en_US" << true << "12." << "12" << 12.0 << whole;
    // The point is dropped and raises the note, then the 5 is taken and ends it. The digits close
    // up to 125.
    QTest::newRow("integer: the note goes with the next key taken") << "en_US" << true << "12.5" << "125" << 125.0 << "";
    QTest::newRow("integer: a sixth digit is refused") << "en_US" << true << "150000" << "15000" << 15000.0 << most;
    QTest::newRow("integer under German") << "de_DE" << true << "2," << "2" << 2.0 << whole;
    QTest::newRow("float: point") << "en_US" << false << "2.5" << "2.5" << 2.5 << "";
    QTest::newRow("float: a letter is refused") << "en_US" << false << "2x" << "2" << 2.0 << number;
    QTest::newRow("float under German: comma") << "de_DE" << false << "2,5" << "2,5" << 2.5 << "";
    QTest::newRow("float under German: point is refused") << "de_DE" << false << "1." << "1" << 1.0 << comma;
    // The point is dropped as in the row above, and the zeros after it close up to 1000. They are
    // taken, so no note is left.
    QTest::newRow("float under German: 1.000 is a thousand") << "de_DE" << false << "1.000" << "1000" << 1000.0 << "";
    QTest::newRow("float under German: 2.500,5") << "de_DE" << false << "2.500,5" << "2500,5" << 2500.5 << "";
    // clang-format on
}

// A key an edit refuses shows a note under it, which is also its accessible description, until
// the next key it takes or until it loses the focus; what the edit holds is what it took.
void TestSpinEdits::refusedKeysAreNoted() {
    QFETCH(QString, locale);
    QFETCH(bool, integer);
    QFETCH(QString, typed);
    QFETCH(QString, note);

    // In place before any widget is built, because a widget takes its locale at construction.
    const LocaleScope scope{QLocale(locale)};
    QWidget window;
    QAbstractSpinBox *edit = integer ? static_cast<QAbstractSpinBox *>(new IntegerSpinEdit(&window))
                                     : new FloatSpinEdit(&window);
    // The note's label is looked up further down as "editNote", this name with "Note" added, so
    // the two must change together.
    edit->setObjectName(QStringLiteral("edit"));
    edit->setGeometry(0, 0, 81, 21);
    // A description of the edit's own, to show that a note is added after it and that it comes
    // back unchanged.
    edit->setAccessibleDescription(QStringLiteral("(Seconds)"));
    auto *other = new QLineEdit(&window);
    // Leaves the space under the edit free, since that is where the note appears.
    other->setGeometry(0, 60, 81, 21);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->findChild<QLineEdit *>()->clear();
    QTest::keyClicks(edit, typed);

    // refusal() and Value() are reached through the concrete classes, so the row's flag has to
    // pick the same class here as it did at creation.
    const auto refusal = [&] {
        return integer ? static_cast<IntegerSpinEdit *>(edit)->refusal()
                       : static_cast<FloatSpinEdit *>(edit)->refusal();
    };
    QTEST(edit->text(), "shown");
    const double value = integer ? static_cast<IntegerSpinEdit *>(edit)->Value()
                                 : static_cast<FloatSpinEdit *>(edit)->Value();
    QTEST(value, "value");
    QCOMPARE(refusal(), note);
    auto *label = window.findChild<QLabel *>(QStringLiteral("editNote"));
    // Without a note the label may be missing or merely hidden; both are accepted.
    if (note.isEmpty()) {
        QVERIFY(!label || !label->isVisible());
        QCOMPARE(edit->accessibleDescription(), "(Seconds)");
    } else {
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), note);
        // Qt's bottom() is top + height - 1, here 0 + 21 - 1 = 20, so the note begins at 21,
        // directly below the edit without overlap.
        QCOMPARE(label->geometry().top(), edit->geometry().bottom() + 1);
        QCOMPARE(edit->accessibleDescription(), "(Seconds) " + note);
    }
    // Leaving the edit must end a note that is still showing and restore the description. In rows
    // without a note this checks that leaving adds none.
    other->setFocus();
    QCOMPARE(refusal(), QString());
    QCOMPARE(edit->accessibleDescription(), "(Seconds)");
}

QTEST_MAIN(TestSpinEdits)
#include "tst_spinedits.moc"
