/*
 * Drives the herb list window with synthetic mouse and key events and compares the rows it then
 * shows with orders worked out by hand. The tests load a small catalogue from bytes, click
 * headings, choose menu entries or type letters, and read the result back through the data source,
 * the grid and the table's cursor. Several tests share one five-record catalogue, so a change to a
 * record shifts expectations in more than one place. A new fixture in each test keeps sort state
 * from leaking between data rows, and recorded messages are checked after the test body.
 */
#include "FailureRecorder.h"
#include "HerbListFixture.h"

#include "views/HerbListModel.h"
#include "views/fHerbList.h"
#include "widgets/CtrlGrid.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

// Ties in every column, negative numbers, an empty potency, names that differ only in case. The
// attributes from DEX to FOC rotate one order and PER has one of its own, so that each heading
// must sort its own field.
const QByteArray Catalogue = "bravo,Herb,2.5,-1,10,-3,-20,20,10,0,-10,5\r\n"
                             "Alpha,Fish,-10.4,3,,7,-10,-20,20,10,0,-5\r\n"
                             "Charlie,Other,1.5,-1,-5,-3,0,-10,-20,20,10,15\r\n"
                             "ALPHA,herb,100,-20,10,0,10,0,-10,-20,20,-15\r\n"
                             "delta,Mushroom,-2,0,9,-12,20,10,0,-10,-20,0\r\n";
// Record numbers are positions in this list, from zero: bravo is 0, Charlie 2, delta 4. It must
// follow the lines of Catalogue, as the third click and File Order are checked against it.
const QStringList FileOrder = {"bravo", "Alpha", "Charlie", "ALPHA", "delta"};

QStringList shownNames(THerbList &view) {
    QStringList names;
    for (int row = 0; row < view.DataSource1->rowCount(); ++row)
        names.append(view.DataSource1->index(row, HerbListModel::Name).data().toString());
    return names;
}

// Each heading that shows a sort mark: its name, the arrow its menu entry shows too, and what a
// screen reader hears of it.
QStringList sortMarks(const THerbList &view) {
    QStringList marks;
    // Both arrays are read in step, so entry i must belong to heading i; the tests index both with
    // HerbListModel::Column values.
    for (std::size_t i = 0; i < view.headings.size(); ++i) {
        const QLabel *heading = view.headings[i];
        const QAction *entry = view.sortActions[i];
        // A heading without a mark has its text equal to its accessible name, so equality must go
        // with an unchecked entry. If the two disagree, the extra line makes the caller's
        // comparison fail with a readable text.
        if ((heading->text() == heading->accessibleName()) == entry->isChecked())
            marks.append(QStringLiteral("heading and entry differ: ") + entry->text());
        // A sorted column adds one line such as "Name ▲ sorted ascending"; an unsorted one adds
        // nothing, so a list in file order gives an empty result.
        if (entry->isChecked())
            marks.append(entry->text() + u' ' + heading->accessibleDescription());
        else if (entry->text() != heading->accessibleName())
            marks.append(QStringLiteral("unmarked entry ") + entry->text());
    }
    return marks;
}

QStringList reversed(QStringList list) {
    std::reverse(list.begin(), list.end());
    return list;
}

} // namespace

class TestHerbListSort : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void headingClicks_data();
    void headingClicks();
    void nameKeys_data();
    void nameKeys();
    void anotherHeadingStartsAscending();
    void cursorFollowsTheRecord();
    void sortFromTheContextMenu();
    void typingJumps_data();
    void typingJumps();
    void typingFoldsAsTheSearch_data();
    void typingFoldsAsTheSearch();

private:
    FailureRecorder m_failures;
};

void TestHerbListSort::init() {
    m_failures.messages.clear();
}

// A failed check in cleanup fails the data row that has just run, even if its body passed. init
// empties the recorder first, so one message does not fail later rows too.
void TestHerbListSort::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestHerbListSort::headingClicks_data() {
    QTest::addColumn<int>("heading");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");

    // Leaving out the descending list is right only for columns without equal values. With a tie,
    // reversing would also swap the tied records: RoundY has -1 for bravo and Charlie, and both
    // directions must show bravo first.
    const auto row = [](const char *name, HerbListModel::Column heading, QStringList ascending,
                        QStringList descending = {}) {
        if (descending.isEmpty())
            descending = reversed(ascending);
        QTest::newRow(name) << int(heading) << ascending << descending;
    };
    // Equal keys keep the file order in both directions.
    row("type by name, ignoring case", HerbListModel::Type,
        {"Alpha", "bravo", "ALPHA", "delta", "Charlie"},
        {"Charlie", "delta", "bravo", "ALPHA", "Alpha"});
    row("name ignoring case", HerbListModel::Name, {"Alpha", "ALPHA", "bravo", "Charlie", "delta"},
        {"delta", "Charlie", "bravo", "Alpha", "ALPHA"});
    // Rounding makes 2.5 and 1.5 equal, since halves go to the even neighbour 2, so bravo stays
    // ahead of Charlie in both directions. Unrounded values would put Charlie first when
    // ascending, and sorting as text would put 100 before 2.
    row("rounded x, as numbers", HerbListModel::RoundX,
        {"Alpha", "delta", "bravo", "Charlie", "ALPHA"},
        {"ALPHA", "bravo", "Charlie", "delta", "Alpha"});
    row("rounded y", HerbListModel::RoundY, {"ALPHA", "bravo", "Charlie", "delta", "Alpha"},
        {"Alpha", "delta", "bravo", "Charlie", "ALPHA"});
    // Alpha's empty potency sorts below -5. Taken as 0 it would stand between Charlie with -5 and
    // delta with 9.
    row("potency, empty first", HerbListModel::Potency,
        {"Alpha", "Charlie", "delta", "bravo", "ALPHA"},
        {"bravo", "ALPHA", "delta", "Charlie", "Alpha"});
    row("STR", HerbListModel::Str, {"delta", "bravo", "Charlie", "ALPHA", "Alpha"},
        {"Alpha", "ALPHA", "bravo", "Charlie", "delta"});
    // DEX rises in file order, so the first click moves no row here; the sort marks and the second
    // click tell a sorted list from an unsorted one.
    row("DEX", HerbListModel::Dex, {"bravo", "Alpha", "Charlie", "ALPHA", "delta"});
    row("END", HerbListModel::End, {"Alpha", "Charlie", "ALPHA", "delta", "bravo"});
    row("SPD", HerbListModel::Spd, {"Charlie", "ALPHA", "delta", "bravo", "Alpha"});
    row("CON", HerbListModel::Con, {"ALPHA", "delta", "bravo", "Alpha", "Charlie"});
    row("FOC", HerbListModel::Foc, {"delta", "bravo", "Alpha", "Charlie", "ALPHA"});
    row("PER", HerbListModel::Per, {"ALPHA", "Alpha", "delta", "bravo", "Charlie"});
}

// The first click sorts ascending, the second descending, the third brings back the file order.
void TestHerbListSort::headingClicks() {
    QFETCH(int, heading);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);

    HerbListFixture view(&Catalogue);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(shownNames(view), FileOrder);
    QLabel *label = view.headings[std::size_t(heading)];
    QCOMPARE(sortMarks(view), QStringList());
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(shownNames(view), ascending);
    QCOMPARE(sortMarks(view),
             QStringList{label->accessibleName() + QStringLiteral(" \u25B2 sorted ascending")});
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(shownNames(view), descending);
    QCOMPARE(sortMarks(view),
             QStringList{label->accessibleName() + QStringLiteral(" \u25BC sorted descending")});
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(shownNames(view), FileOrder);
    QCOMPARE(sortMarks(view), QStringList());
}

// Sorting from the keyboard: the menu key opens the list's context menu, whose Sort By entries
// sort as the headings do; File Order brings the file's order back.
void TestHerbListSort::sortFromTheContextMenu() {
    HerbListFixture view(&Catalogue);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;
    grid->setFocus();
    // Opens the menu and feeds it keys. Handling the event must run an event loop before it
    // returns, for the timer fires inside that loop, with the menu up. The timer is therefore set
    // before the event is sent, and opened can be read straight after.
    const auto choose = [&](QList<Qt::Key> keys) {
        bool opened = false;
        QTimer::singleShot(0, [keys, &opened] {
            QWidget *menu = QApplication::activePopupWidget();
            opened = menu;
            // The target is looked up again for each key, since Right opens a submenu that becomes
            // the active popup and Return closes the menus. Keys that find no popup are dropped.
            for (Qt::Key key : keys)
                if ((menu = QApplication::activePopupWidget()))
                    QTest::keyClick(menu, key);
        });
        // What the windowing system sends for the menu key.
        const QPoint at = grid->viewport()->rect().center();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &key);
        QVERIFY(opened);
    };
    // Copy, Sort By, into it: Type, Name.
    choose({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
    QCOMPARE(shownNames(view), (QStringList{"Alpha", "ALPHA", "bravo", "Charlie", "delta"}));
    QCOMPARE(sortMarks(view), QStringList{QStringLiteral("Name \u25B2 sorted ascending")});
    // Triggering the entry of the column already sorted flips its direction, as a second click on
    // the heading does.
    view.sortActions[HerbListModel::Name]->trigger();
    QCOMPARE(sortMarks(view), QStringList{QStringLiteral("Name \u25BC sorted descending")});
    // Past the twelve columns, the last entry.
    QList<Qt::Key> toFileOrder{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right};
    // Right lands on Type, the first of the twelve columns. Eleven Downs reach the twelfth, and
    // one more reaches File Order.
    toFileOrder += QList<Qt::Key>(12, Qt::Key_Down) + QList<Qt::Key>{Qt::Key_Return};
    choose(toFileOrder);
    QCOMPARE(shownNames(view), FileOrder);
    QCOMPARE(sortMarks(view), QStringList());
}

void TestHerbListSort::nameKeys_data() {
    QTest::addColumn<QList<QByteArray>>("names"); // in file order, as the file's bytes
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");

    QTest::newRow("a name before its longer forms")
        << QList<QByteArray>{"Oak Ash", "Oak", "oak"} << QStringList{"Oak", "oak", "Oak Ash"}
        << QStringList{"Oak Ash", "Oak", "oak"};
    // If Z were left out of the folding, Zed would keep 0x5A as its first byte, below the 0x61 of
    // a folded Aster, and would come out first.
    QTest::newRow("Z folds as A does")
        << QList<QByteArray>{"zeta", "Yew", "Zed", "Aster"}
        << QStringList{"Aster", "Yew", "Zed", "zeta"} << QStringList{"zeta", "Zed", "Yew", "Aster"};
    // Each variant differs from the alphabet in one letter, at the last byte of an eight-byte word.
    const auto variant = [](int at) {
        // Index 0 holds 'a' already, so variant(0) is the plain alphabet, while variant(7) turns
        // 'h' into 'a'.
        QByteArray name = "abcdefghijklmnopqrstuvwxyz";
        name[at] = 'a';
        return name;
    };
    // The earlier the changed letter, the lower the name: variant(7) has 'a' where the others have
    // 'h', and the plain alphabet comes last. A comparison that skipped the last byte of a word
    // would see ties and leave variant(0) on top.
    QTest::newRow("names that differ in one letter only")
        << QList<QByteArray>{variant(0), variant(7), variant(15), variant(23)}
        << QStringList{variant(7), variant(15), variant(23), variant(0)}
        << QStringList{variant(0), variant(23), variant(15), variant(7)};
    QTest::newRow("names of accented letters only")
        << QList<QByteArray>{"\xE9\xE9", "\xC9\xC9", "e"} << QStringList{"e", "éé", "ÉÉ"}
        << QStringList{"éé", "ÉÉ", "e"};
    // Sorting keeps the accent, unlike the jump by typing: Eclair comes first although it is third
    // in the file, and the three accented names tie. The literals are split after the escapes
    // because a following c or C would be read as another hex digit.
    QTest::newRow("accented capitals fold, in either encoding")
        << QList<QByteArray>{"\xC9"
                             "clair",
                             "\xC3\xA9"
                             "CLAIR",
                             "Eclair",
                             "\xC3\xA9"
                             "clair"}
        << QStringList{"Eclair", "Éclair", "éCLAIR", "éclair"}
        << QStringList{"Éclair", "éCLAIR", "éclair", "Eclair"};
    // Windows-1252 letters take two bytes each once folded: these differ after the 26th byte and
    // after the 32nd.
    const QByteArray e13(13, '\xE9'), e16(16, '\xE9');
    // At byte 27 the names with thirteen é have a or b, 0x61 or 0x62, against the 0xC3 that starts
    // the next é, so both sort below the names with sixteen.
    QTest::newRow("a difference deep in a long folded name")
        << QList<QByteArray>{e16 + 'b', e13 + 'b', e16 + 'a', e13 + 'a'}
        << QStringList{QString(13, u'é') + 'a', QString(13, u'é') + 'b', QString(16, u'é') + 'a',
                       QString(16, u'é') + 'b'}
        << QStringList{QString(16, u'é') + 'b', QString(16, u'é') + 'a', QString(13, u'é') + 'b',
                       QString(13, u'é') + 'a'};
}

void TestHerbListSort::nameKeys() {
    QFETCH(QList<QByteArray>, names);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);

    // The records differ in name alone, so no other field can account for the order.
    QByteArray text;
    for (const QByteArray &name : names)
        text += name + ",Herb,1,2,3,4,5,6,7,8,9,10\r\n";
    HerbListFixture view(&text);
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QCOMPARE(shownNames(view), ascending);
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QCOMPARE(shownNames(view), descending);
}

void TestHerbListSort::anotherHeadingStartsAscending() {
    HerbListFixture view(&Catalogue);
    // Two clicks leave Name descending; RoundX must then begin with its own first step and not
    // take over that direction.
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QTest::mouseClick(view.headings[HerbListModel::RoundX], Qt::LeftButton);
    QCOMPARE(shownNames(view), (QStringList{"Alpha", "delta", "bravo", "Charlie", "ALPHA"}));
    // A click outside the heading, or with another button, sorts nothing.
    QTest::mouseClick(view.headings[HerbListModel::RoundX], Qt::RightButton);
    // Press and release make a click only if both fall on the heading. The release point is in the
    // label's own coordinates, so (-5, -5) lies above and to the left of it.
    QTest::mousePress(view.headings[HerbListModel::Name], Qt::LeftButton);
    QTest::mouseRelease(view.headings[HerbListModel::Name], Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(shownNames(view), (QStringList{"Alpha", "delta", "bravo", "Charlie", "ALPHA"}));
}

// The current record stays current through a sort; moving on walks the shown order and takes
// the table's cursor with it.
void TestHerbListSort::cursorFollowsTheRecord() {
    HerbListFixture view(&Catalogue);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(2)); // Charlie

    // By name the rows are Alpha, ALPHA, bravo, Charlie, delta: Charlie moves from row 2 to row 3,
    // while its record number stays 2.
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(2));
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(4)); // delta
    QTest::keyClick(grid, Qt::Key_Home);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(1)); // Alpha

    // The current row is the one drawn in the selected colour.
    const QImage shown = grid->viewport()->grab().toImage();
    // Rows are 30 pixels high, so y = 15 is the middle of row 0 and 4 * 30 + 15 = 135 the middle
    // of row 4. That row, delta, was current until Home was pressed and must have lost the colour.
    QCOMPARE(shown.pixelColor(3, 15), QColor(166, 202, 240));
    QCOMPARE(shown.pixelColor(3, 4 * 30 + 15), QColor(Qt::white));
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(1));
}

void TestHerbListSort::typingJumps_data() {
    QTest::addColumn<int>("clicksOnName"); // 0 file order, 1 ascending, 2 descending
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");

    QTest::newRow("first letter") << 0 << "d"
                                  << "delta";
    // Alpha is at row 1, above the current Charlie at row 2, and ALPHA is at row 3 below it, so
    // the search has to start at the top and not at the current row.
    QTest::newRow("ignoring case, the first in file order, above the current row") << 0 << "AL"
                                                                                   << "Alpha";
    QTest::newRow("first in the shown order") << 2 << "alpha"
                                              << "Alpha";
    QTest::newRow("the letters add up") << 1 << "de"
                                        << "delta";
    QTest::newRow("no name starts so: no move") << 0 << "x"
                                                << "Charlie";
    // The final a alone would match Alpha, so staying on Charlie also shows that letters which
    // found nothing remain part of the typed text.
    QTest::newRow("starts with, not contains") << 0 << "lpha"
                                               << "Charlie";
}

void TestHerbListSort::typingJumps() {
    QFETCH(int, clicksOnName);
    QFETCH(QString, typed);
    QFETCH(QString, current);

    HerbListFixture view(&Catalogue);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < clicksOnName; ++i)
        QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    CtrlGrid *grid = view.DBCtrlGrid1;
    grid->setFocus();
    // row(2) turns record 2 into the row it has now: 2 in file order, 3 ascending, 1 descending.
    // Each data row thus starts on Charlie.
    grid->setCurrentIndex(grid->model()->index(view.DataSource1->row(2), 0)); // Charlie
    QTest::keyClicks(grid, typed);
    QCOMPARE(grid->currentIndex().siblingAtColumn(HerbListModel::Name).data().toString(), current);
    QCOMPARE(QString::fromStdString(view.tIngredients.fieldByName("HerbName").asString()), current);
}

void TestHerbListSort::typingFoldsAsTheSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");

    QTest::newRow("no accent typed") << "elan"
                                     << "Élan Root";
    QTest::newRow("accent and capitals typed") << "ÉL"
                                               << "Élan Root";
    QTest::newRow("an accent inside") << "creme"
                                      << "Crème Sage";
    QTest::newRow("starts with, not a letter matched loosely") << "cel"
                                                               << "Celery";
    QTest::newRow("Windows-1252 name") << "ca"
                                       << "Café";
}

// Typing jumps by the folding the lists' search uses: case and accents ignored on both sides.
void TestHerbListSort::typingFoldsAsTheSearch() {
    QFETCH(QString, typed);
    QFETCH(QString, current);

    // One file mixes both encodings: Café has the single Windows-1252 byte 0xE9, the other accents
    // are UTF-8 pairs.
    const QByteArray accented = "Cr\xC3\xA8me Sage,Herb,0,0,1,0,0,0,0,0,0,0\r\n"
                                "Caf\xE9,Herb,0,0,1,0,0,0,0,0,0,0\r\n"
                                "Celery,Herb,0,0,1,0,0,0,0,0,0,0\r\n"
                                "\xC3\x89lan Root,Herb,0,0,1,0,0,0,0,0,0,0\r\n";
    HerbListFixture view(&accented);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;
    grid->setFocus();
    // The key event is built by hand so that it carries the accented character as its text. For é
    // the key code comes from É, 0xC9, which is Qt::Key_Eacute; for e it is 0x45, Qt::Key_E.
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, grid, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    QCOMPARE(grid->currentIndex().siblingAtColumn(HerbListModel::Name).data().toString(), current);
}

// The widgets need the QApplication that QTEST_MAIN creates. The .moc include has to stay, as a
// class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestHerbListSort)
#include "tst_herblistsort.moc"
