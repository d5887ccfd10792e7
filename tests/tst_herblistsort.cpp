#include "FailureRecorder.h"
#include "HerbListFixture.h"

#include "views/HerbListModel.h"
#include "views/fHerbList.h"
#include "widgets/CtrlGrid.h"

#include <QLabel>
#include <QTest>

namespace {

// Ties in every column, negative numbers, an empty potency, names that differ only in case. The
// attributes from DEX to FOC rotate one order and PER has one of its own, so that each heading
// must sort its own field.
const QByteArray Catalogue = "bravo,Herb,2.5,-1,10,-3,-20,20,10,0,-10,5\r\n"
                             "Alpha,Fish,-10.4,3,,7,-10,-20,20,10,0,-5\r\n"
                             "Charlie,Other,1.5,-1,-5,-3,0,-10,-20,20,10,15\r\n"
                             "ALPHA,herb,100,-20,10,0,10,0,-10,-20,20,-15\r\n"
                             "delta,Mushroom,-2,0,9,-12,20,10,0,-10,-20,0\r\n";
const QStringList FileOrder = {"bravo", "Alpha", "Charlie", "ALPHA", "delta"};

QStringList shownNames(THerbList &view) {
    QStringList names;
    for (int row = 0; row < view.DataSource1->rowCount(); ++row)
        names.append(view.DataSource1->index(row, HerbListModel::Name).data().toString());
    return names;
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
    void typingJumps_data();
    void typingJumps();

private:
    FailureRecorder m_failures;
};

void TestHerbListSort::init() {
    m_failures.messages.clear();
}

void TestHerbListSort::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestHerbListSort::headingClicks_data() {
    QTest::addColumn<int>("heading");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");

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
    row("rounded x, as numbers", HerbListModel::RoundX,
        {"Alpha", "delta", "bravo", "Charlie", "ALPHA"},
        {"ALPHA", "bravo", "Charlie", "delta", "Alpha"});
    row("rounded y", HerbListModel::RoundY, {"ALPHA", "bravo", "Charlie", "delta", "Alpha"},
        {"Alpha", "delta", "bravo", "Charlie", "ALPHA"});
    row("potency, empty first", HerbListModel::Potency,
        {"Alpha", "Charlie", "delta", "bravo", "ALPHA"},
        {"bravo", "ALPHA", "delta", "Charlie", "Alpha"});
    row("STR", HerbListModel::Str, {"delta", "bravo", "Charlie", "ALPHA", "Alpha"},
        {"Alpha", "ALPHA", "bravo", "Charlie", "delta"});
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
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(shownNames(view), ascending);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(shownNames(view), descending);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(shownNames(view), FileOrder);
}

void TestHerbListSort::nameKeys_data() {
    QTest::addColumn<QList<QByteArray>>("names"); // in file order, as the file's bytes
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");

    QTest::newRow("a name before its longer forms")
        << QList<QByteArray>{"Oak Ash", "Oak", "oak"} << QStringList{"Oak", "oak", "Oak Ash"}
        << QStringList{"Oak Ash", "Oak", "oak"};
    QTest::newRow("Z folds as A does")
        << QList<QByteArray>{"zeta", "Yew", "Zed", "Aster"}
        << QStringList{"Aster", "Yew", "Zed", "zeta"} << QStringList{"zeta", "Zed", "Yew", "Aster"};
    // Each variant differs from the alphabet in one letter, at the last byte of an eight-byte word.
    const auto variant = [](int at) {
        QByteArray name = "abcdefghijklmnopqrstuvwxyz";
        name[at] = 'a';
        return name;
    };
    QTest::newRow("names that differ in one letter only")
        << QList<QByteArray>{variant(0), variant(7), variant(15), variant(23)}
        << QStringList{variant(7), variant(15), variant(23), variant(0)}
        << QStringList{variant(0), variant(23), variant(15), variant(7)};
    QTest::newRow("names of accented letters only")
        << QList<QByteArray>{"\xE9\xE9", "\xC9\xC9", "e"} << QStringList{"e", "éé", "ÉÉ"}
        << QStringList{"éé", "ÉÉ", "e"};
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
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QTest::mouseClick(view.headings[HerbListModel::RoundX], Qt::LeftButton);
    QCOMPARE(shownNames(view), (QStringList{"Alpha", "delta", "bravo", "Charlie", "ALPHA"}));
    // A click outside the heading, or with another button, sorts nothing.
    QTest::mouseClick(view.headings[HerbListModel::RoundX], Qt::RightButton);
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

    QTest::mouseClick(view.headings[HerbListModel::Name], Qt::LeftButton);
    QCOMPARE(grid->currentIndex().row(), 3);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(2));
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(4)); // delta
    QTest::keyClick(grid, Qt::Key_Home);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(1)); // Alpha

    // The current row is the one drawn in the selected colour.
    const QImage shown = grid->viewport()->grab().toImage();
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
    QTest::newRow("ignoring case, the first in file order, above the current row") << 0 << "AL"
                                                                                   << "Alpha";
    QTest::newRow("first in the shown order") << 2 << "alpha"
                                              << "Alpha";
    QTest::newRow("the letters add up") << 1 << "de"
                                        << "delta";
    QTest::newRow("no name starts so: no move") << 0 << "x"
                                                << "Charlie";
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
    grid->setCurrentIndex(grid->model()->index(view.DataSource1->row(2), 0)); // Charlie
    QTest::keyClicks(grid, typed);
    QCOMPARE(grid->currentIndex().siblingAtColumn(HerbListModel::Name).data().toString(), current);
    QCOMPARE(QString::fromStdString(view.tIngredients.fieldByName("HerbName").asString()), current);
}

QTEST_MAIN(TestHerbListSort)
#include "tst_herblistsort.moc"
