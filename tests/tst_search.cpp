#include "FailureRecorder.h"
#include "ProcessMemory.h"

#include "data/dSystemDB.h"
#include "views/HerbNameModel.h"
#include "views/fCalculate.h"
#include "views/fRecipeStats.h"
#include "views/search/NameFilterModel.h"
#include "views/search/NameFold.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Herb {
    std::string name; // the file's bytes
    double x, y;
    std::string type = {};
};

// Item n of a recipe list is herbs[n - 1]; item n of a calculator list is herbs[n].
const std::vector<Herb> herbs = {
    {"Origin Moss", 0, 0},          // 1
    {"Caf\xC3\xA9 Root", 100, 100}, // 2: UTF-8
    {"CAFE Noir", -12, 13},         // 3
    {"Ridge", 50, 0, "Herb"},       // 4
    {"Ridge", 150.5, 99.5, "Fish"}, // 5: the same name again
    {"Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9"
     "e",
     12, -13},                        // 6
    {"Silver Oak", -100, 0},          // 7
    {"Caf\xE9 Blanc", 200, 0},        // 8: Windows-1252
    {"Cafe\xCC\x81 Mark", -200, -50}, // 9: a combining accent
};

const QString NotUsed = QStringLiteral("Not Used");
const QString CafeRoot = QStringLiteral("Café Root");
const QString CafeNoir = QStringLiteral("CAFE Noir");
const QString Creme = QStringLiteral("Crème Brûlée");
const QString CafeBlanc = QStringLiteral("Café Blanc");
const QString CafeMark = QStringLiteral("Cafe\u0301 Mark");

void fill(MemTable &table) {
    table.open();
    for (const Herb &h : herbs) {
        table.append();
        table.fieldByName("HerbName").setString(h.name);
        table.fieldByName("HerbX").setFloat(h.x);
        table.fieldByName("HerbY").setFloat(h.y);
        if (!h.type.empty())
            table.fieldByName("HerbType").setString(h.type);
        table.post();
    }
}

QListView *results(const QComboBox *list) {
    return list->findChild<QListView *>(QStringLiteral("search"));
}

bool resultsShown(const QComboBox *list) {
    const QListView *view = results(list);
    return view && view->isVisible();
}

QStringList shownResults(const QComboBox *list) {
    QStringList texts;
    const QAbstractItemModel *model = results(list)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data().toString());
    return texts;
}

// Types keys, then presses Backspace the given number of times, in the list as a user would.
void type(QComboBox *list, const QString &keys, int backspaces = 0) {
    // Qt's key codes for Latin-1 letters are their capitals' codes; a character outside the
    // basic plane is one key with a text of two UTF-16 units.
    for (const char32_t c : keys.toUcs4())
        QTest::sendKeyEvent(QTest::Click, list, Qt::Key(QChar::toUpper(c)),
                            QString::fromUcs4(&c, 1), Qt::NoModifier);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(list, Qt::Key_Backspace);
}

// Moves the current result by the given rows (Up when negative) and chooses it with Return, or
// with a click.
void choose(QComboBox *list, int moves, bool click) {
    for (int i = 0; i < std::abs(moves); ++i)
        QTest::keyClick(list, moves < 0 ? Qt::Key_Up : Qt::Key_Down);
    if (!click) {
        QTest::keyClick(list, Qt::Key_Return);
        return;
    }
    QListView *view = results(list);
    const QRect row = view->visualRect(view->currentIndex());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
}

struct Views {
    Views() {
        fill(db.tIngredients);
        recipe = std::make_unique<TRecipeStats>(db);
    }
    TSystemDB db;
    std::unique_ptr<TRecipeStats> recipe;
};

// The first base list of the recipe view or the calculator's first list, its text selected as
// when the user enters it, so that typing replaces it.
QComboBox *firstList(Views &v, TCalculate &calc, bool calculator) {
    QComboBox *list = calculator ? calc.cbIngredient1 : v.recipe->cbBase[0];
    if (calculator)
        list->lineEdit()->selectAll();
    return list;
}

// The line above the results that tells the search and its matches.
const QLabel *resultsHeader(const QComboBox *list) {
    return results(list)->findChild<QLabel *>(QStringLiteral("searchHeader"));
}

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void recipeFilter_data();
    void recipeFilter();
    void fold_data();
    void fold();
    void matchedPart_data();
    void matchedPart();
    void matchedPartIsBold();
    void choosingEqualsScrolling_data();
    void choosingEqualsScrolling();
    void header_data();
    void header();
    void escapeEndsSearch();
    void leavingTheListHidesResults();
    void typingWhileDropDownOpen();
    void calculator();
    void manyMatches();
    void resultsInBatches();
    void narrowingAndWidening_data();
    void narrowingAndWidening();
    void longSearchMemory_data();
    void longSearchMemory();
    void manyMatchesMemory_data();
    void manyMatchesMemory();

private:
    FailureRecorder m_failures;
};

void TestSearch::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
    m_failures.messages.clear();
}

void TestSearch::recipeFilter_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QStringList>("shown");
    const QStringList cafes = {NotUsed, CafeRoot, CafeNoir, CafeBlanc, CafeMark};
    QTest::newRow("part of a name, other case")
        << QByteArray("cbBase1") << "RIDG" << 0 << QStringList{NotUsed, "Ridge", "Ridge"};
    QTest::newRow("accented names, none typed") << QByteArray("cbBase1") << "cafe" << 0 << cafes;
    QTest::newRow("accent typed") << QByteArray("cbIngredient14") << "CAFÉ" << 0 << cafes;
    QTest::newRow("inside a word, accents on both sides")
        << QByteArray("cbIngredient1") << "brûl" << 0 << QStringList{NotUsed, Creme};
    QTest::newRow("space continues a search")
        << QByteArray("cbBase7") << "silver o" << 0 << QStringList{NotUsed, "Silver Oak"};
    QTest::newRow("no match keeps Not Used")
        << QByteArray("cbBase1") << "xyz" << 0 << QStringList{NotUsed};
    QTest::newRow("an emoji starts a search")
        << QByteArray("cbBase2") << "🌿" << 0 << QStringList{NotUsed};
    QTest::newRow("not matched against Not Used")
        << QByteArray("cbBase1") << "used" << 0 << QStringList{NotUsed};
    QTest::newRow("backspace widens") << QByteArray("cbBase1") << "cafe r" << 2 << cafes;
    QTest::newRow("backspace past a failed search")
        << QByteArray("cbBase1") << "ridgex" << 1 << QStringList{NotUsed, "Ridge", "Ridge"};
    const QStringList all = {NotUsed, "Origin Moss", CafeRoot,     CafeNoir,  "Ridge",
                             "Ridge", Creme,         "Silver Oak", CafeBlanc, CafeMark};
    QTest::newRow("backspace to nothing shows every name")
        << QByteArray("cbBase1") << "r" << 1 << all;
}

// Typing filters without choosing: the selection, and so the plot, stay.
void TestSearch::recipeFilter() {
    QFETCH(QByteArray, list);
    QFETCH(QString, keys);
    QFETCH(int, backspaces);
    QFETCH(QStringList, shown);
    Views v;
    auto *combo = v.recipe->findChild<QComboBox *>(QLatin1String(list));
    const QImage plot = v.recipe->imgPlot->image();
    type(combo, keys, backspaces);
    QVERIFY(resultsShown(combo));
    QCOMPARE(shownResults(combo), shown);
    QCOMPARE(results(combo)->geometry().topLeft(), combo->mapToGlobal(QPoint(0, combo->height())));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), NotUsed);
    QCOMPARE(v.recipe->imgPlot->image(), plot);
}

void TestSearch::fold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("ASCII capitals, A to Z") << "AZaz09 -"
                                            << "azaz09 -";
    QTest::newRow("accented capitals") << "ÀÉÎÕÜÇÑ"
                                       << "aeioucn";
    QTest::newRow("two accents on one letter") << "Ǖ"
                                               << "u"; // U with diaeresis and macron
    QTest::newRow("combining marks dropped") << "Cafẹ́"
                                             << "cafe";
    QTest::newRow("letters without a decomposition") << "ØßŁ"
                                                     << "øßł";
    QTest::newRow("Greek and Cyrillic capitals") << "ΆΣЙ"
                                                 << "ασи";
    QTest::newRow("Hangul syllables kept whole") << "가힣"
                                                 << "가힣";
    QTest::newRow("outside the plane kept") << "🌿"
                                            << "🌿";
}

// Case and accents folded away, as both the names and the typed text are.
void TestSearch::fold() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(QString::fromStdString(foldForSearch(text)), folded);
}

void TestSearch::matchedPart_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("whole name") << "ridge"
                                << "Ridge" << 0 << 5;
    QTest::newRow("after accents") << "brulee" << Creme << 6 << 6;
    QTest::newRow("across a space") << "E R" << CafeRoot << 3 << 3;
    QTest::newRow("combining accent kept with its letter") << "e" << CafeMark << 3 << 2;
    QTest::newRow("Not Used shows no match") << "cafe" << NotUsed << 0 << 0;
}

// The part of each result that matched, as the delegate paints it in bold.
void TestSearch::matchedPart() {
    QFETCH(QString, keys);
    QFETCH(QString, name);
    QFETCH(int, start);
    QFETCH(int, length);
    Views v;
    QComboBox *combo = v.recipe->cbBase[0];
    type(combo, keys);
    const QAbstractItemModel *model = results(combo)->model();
    const QStringList shown = shownResults(combo);
    QVERIFY(shown.contains(name));
    const QModelIndex row = model->index(int(shown.indexOf(name)), 0);
    QCOMPARE(row.data(NameFilterModel::MatchStartRole).toInt(), start);
    QCOMPARE(row.data(NameFilterModel::MatchLengthRole).toInt(), length);
}

// The same result drawn for two searches that match different parts of it differs.
void TestSearch::matchedPartIsBold() {
    Views v;
    QComboBox *combo = v.recipe->cbBase[0];
    const auto drawn = [&](const QString &keys) {
        QTest::keyClick(combo, Qt::Key_Escape);
        type(combo, keys);
        QListView *view = results(combo);
        return view->viewport()->grab(view->visualRect(view->model()->index(1, 0))).toImage();
    };
    const QImage front = drawn(QStringLiteral("silv"));
    QCOMPARE(drawn(QStringLiteral("silv")), front);
    QVERIFY(drawn(QStringLiteral(" oak")) != front);
}

void TestSearch::choosingEqualsScrolling_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("item");
    QTest::newRow("base, first match") << QByteArray("cbBase1") << "ridge" << 0 << false << 4;
    QTest::newRow("base, second of two equal names")
        << QByteArray("cbBase2") << "ridge" << 1 << false << 5;
    QTest::newRow("slot 5 base by a click") << QByteArray("cbBase5") << "oak" << 0 << true << 7;
    QTest::newRow("ingredient bound to a chosen base")
        << QByteArray("cbIngredient1") << "BLANC" << 0 << false << 8;
    QTest::newRow("ingredient, last match by a click")
        << QByteArray("cbIngredient3") << "caf" << 3 << true << 9;
    QTest::newRow("Not Used over a choice")
        << QByteArray("cbIngredient2") << "cafe" << -1 << false << 0;
}

// Choosing a result selects that very item: the list, the plot and the swatches then equal those
// of a view where the item was chosen by scrolling to it.
void TestSearch::choosingEqualsScrolling() {
    QFETCH(QByteArray, list);
    QFETCH(QString, keys);
    QFETCH(int, moves);
    QFETCH(bool, click);
    QFETCH(int, item);
    Views searched, scrolled;
    for (Views *v : {&searched, &scrolled}) {
        v->recipe->cbBase[2]->setCurrentIndex(1);       // a base at the origin
        v->recipe->cbIngredient[1]->setCurrentIndex(6); // bound to it
    }
    auto *combo = searched.recipe->findChild<QComboBox *>(QLatin1String(list));
    auto *other = scrolled.recipe->findChild<QComboBox *>(QLatin1String(list));
    type(combo, keys);
    choose(combo, moves, click);
    other->setCurrentIndex(item);

    QVERIFY(!resultsShown(combo));
    QCOMPARE(combo->currentIndex(), item);
    QCOMPARE(combo->currentText(), other->currentText());
    QCOMPARE(searched.recipe->imgPlot->image(), scrolled.recipe->imgPlot->image());
    for (int k = 0; k < IngredientSlotCount; ++k)
        QCOMPARE(searched.recipe->imgBind[k]->brushColor(),
                 scrolled.recipe->imgBind[k]->brushColor());
}

// Escape ends the search without choosing; the next keys start a new one.
void TestSearch::header_data() {
    QTest::addColumn<bool>("calculator");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("details"); // of the rows shown

    // clang-format off
    QTest::newRow("recipe, two of one name") << false << "ridg" << "ridg: 2 matches" << QStringList{"", "Herb, 50, 0", "Fish, 150, 100"};
    QTest::newRow("recipe, one name") << false << "silver" << "silver: 1 match" << QStringList{"", ""};
    QTest::newRow("recipe, no match keeps Not Used") << false << "xyz" << "xyz: No match" << QStringList{""};
    QTest::newRow("calculator, two of one name") << true << "ridg" << "ridg: 2 matches" << QStringList{"Herb, 50, 0", "Fish, 150, 100"};
    QTest::newRow("calculator, no match: no rows") << true << "xyz" << "xyz: No match" << QStringList{};
    QTest::newRow("calculator, accents folded") << true << "CAFE" << "CAFE: 4 matches" << QStringList{"", "", "", ""};
    // clang-format on
}

// The results show what was typed and how many names match; a name the catalogue holds more than
// once carries the ingredient's type and position, rounded as the list rounds them.
void TestSearch::header() {
    QFETCH(bool, calculator);
    QFETCH(QString, keys);
    QFETCH(QString, header);
    QFETCH(QStringList, details);

    Views v;
    TCalculate calc(v.db);
    QComboBox *combo = firstList(v, calc, calculator);
    type(combo, keys);
    QVERIFY(resultsShown(combo));
    const auto *shown = results(combo);
    const QLabel *line = resultsHeader(combo);
    QCOMPARE(line->text(), header);
    QVERIFY(line->isVisible());
    QStringList got;
    for (int row = 0; row < shown->model()->rowCount(); ++row)
        got.append(shown->model()->index(row, 0).data(NameFilterModel::DetailRole).toString());
    QCOMPARE(got, details);
    // Room for the header and the rows, no empty row under a search without a match.
    const int rowHeight = shown->fontMetrics().height() + 4;
    QCOMPARE(shown->height(),
             line->height() + int(details.size()) * rowHeight + 2 * shown->frameWidth());
}

void TestSearch::escapeEndsSearch() {
    Views v;
    QComboBox *combo = v.recipe->cbIngredient[0];
    combo->setCurrentIndex(3);
    type(combo, QStringLiteral("xyz"));
    QTest::keyClick(combo, Qt::Key_Escape);
    QVERIFY(!resultsShown(combo));
    QCOMPARE(combo->currentIndex(), 3);
    type(combo, QStringLiteral("oak"));
    QCOMPARE(shownResults(combo), (QStringList{NotUsed, "Silver Oak"}));
    QTest::keyClick(combo, Qt::Key_Up); // moves in the results only
    QTest::keyClick(combo, Qt::Key_PageDown);
    QCOMPARE(combo->currentIndex(), 3);
    QTest::keyClick(combo, Qt::Key_Escape);
    QTest::keyClick(combo, Qt::Key_Escape); // nothing left to end
    // with no search the keys are the list's own
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 4);
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), 3);
    // a search taken back to nothing still shows every name until Escape
    type(combo, QStringLiteral("o"), 1);
    QVERIFY(resultsShown(combo));
    QTest::keyClick(combo, Qt::Key_Escape);
    QVERIFY(!resultsShown(combo));
    QCOMPARE(combo->currentIndex(), 3);
}

// The results go when the focus leaves the list, and the list keeps its item.
void TestSearch::leavingTheListHidesResults() {
    Views v;
    v.recipe->show();
    QApplication::setActiveWindow(v.recipe.get());
    QVERIFY(QTest::qWaitForWindowActive(v.recipe.get()));
    QComboBox *combo = v.recipe->cbIngredient[2];
    combo->setFocus();
    type(combo, QStringLiteral("oak"));
    QVERIFY(resultsShown(combo));
    v.recipe->cbIngredient[3]->setFocus();
    QVERIFY(!resultsShown(combo));
    QCOMPARE(combo->currentIndex(), 0);
}

// Keys typed into the list's own open drop-down move into a search.
void TestSearch::typingWhileDropDownOpen() {
    Views v;
    QComboBox *combo = v.recipe->cbBase[3];
    combo->show();
    QTest::keyClick(combo, Qt::Key_Space); // opens the list's own drop-down
    QVERIFY(combo->view()->isVisible());
    QVERIFY(!resultsShown(combo));
    QTest::keyClicks(combo->view(), QStringLiteral("oak"));
    QVERIFY(!combo->view()->isVisible());
    QCOMPARE(shownResults(combo), (QStringList{NotUsed, "Silver Oak"}));
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentIndex(), 7);
}

// The calculator's lists search their typed text; a typed text that names no item still selects
// nothing when the tool runs.
void TestSearch::calculator() {
    TSystemDB db;
    fill(db.tIngredients);
    TCalculate view(db);
    view.show();
    QComboBox *first = view.cbIngredient1;
    QComboBox *second = view.cbIngredient2;

    // each list shows its first item, its text selected as when the user enters it
    first->lineEdit()->selectAll();
    type(first, QStringLiteral("ridg"));
    QCOMPARE(shownResults(first), (QStringList{"Ridge", "Ridge"}));
    QCOMPARE(first->lineEdit()->text(), QStringLiteral("ridg"));
    choose(first, 1, false);
    QCOMPARE(first->currentIndex(), 4);
    QCOMPARE(first->currentText(), QStringLiteral("Ridge"));
    QTest::keyClick(first, Qt::Key_Backspace); // the list's text, searched anew
    QCOMPARE(first->currentText(), QStringLiteral("Ridg"));
    QCOMPARE(shownResults(first), (QStringList{"Ridge", "Ridge"}));
    choose(first, 1, false);
    QCOMPARE(first->currentText(), QStringLiteral("Ridge"));

    second->lineEdit()->selectAll();
    type(second, QStringLiteral("x"));
    QCOMPARE(shownResults(second), QStringList());
    QTest::keyClick(second, Qt::Key_Return); // nothing to choose
    QCOMPARE(second->currentIndex(), 0);
    QCOMPARE(second->currentText(), QStringLiteral("x"));
    QTest::keyClick(second, Qt::Key_Backspace);
    QVERIFY(!resultsShown(second)); // no text, no search
    type(second, QStringLiteral("moss"));
    choose(second, 0, true);
    QCOMPARE(second->currentIndex(), 0);
    QTest::mouseClick(view.bCalcDistance, Qt::LeftButton);
    QCOMPARE(view.Label27->text(), QStringLiteral("Distance: 180")); // (150, 100) to (0, 0)

    // Escape gives the list back the selected item's text
    second->lineEdit()->selectAll();
    type(second, QStringLiteral("noir"));
    QTest::keyClick(second, Qt::Key_Escape);
    QVERIFY(!resultsShown(second));
    QCOMPARE(second->currentText(), QStringLiteral("Origin Moss"));

    // a typed text left in the list is matched as before
    type(second, QStringLiteral(" x"));
    QCOMPARE(second->currentText(), QStringLiteral("Origin Moss x"));
    QTest::mouseClick(view.bCalcDistance, Qt::LeftButton);
    QCOMPARE(view.Label27->text(), QStringLiteral("Distance: 180"));
    QCOMPARE(first->count(), int(herbs.size()));
}

// More matches than the results hand out at once: moving down reaches every one of them.
void TestSearch::manyMatches() {
    TSystemDB db;
    db.tIngredients.open();
    for (int i = 0; i < 600; ++i) {
        db.tIngredients.append();
        db.tIngredients.fieldByName("HerbName").setString("Herb " + std::to_string(i));
        db.tIngredients.post();
    }
    TRecipeStats view(db);
    QComboBox *combo = view.cbIngredient[4];
    type(combo, QStringLiteral("herb"));
    for (int i = 0; i < 60; ++i) // ten rows at a time, the last time past the end
        QTest::keyClick(combo, Qt::Key_PageDown);
    QTest::keyClick(combo, Qt::Key_Down); // past the last: stays
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentIndex(), 600);
    QCOMPARE(combo->currentText(), QStringLiteral("Herb 599"));

    type(combo, QStringLiteral("herb 3"));
    QTest::keyClick(combo, Qt::Key_PageDown);
    QTest::keyClick(combo, Qt::Key_PageUp);
    QTest::keyClick(combo, Qt::Key_Up); // to Not Used
    QTest::keyClick(combo, Qt::Key_Up); // before the first: stays
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("Herb 3"));
}

// The results model hands out its rows a batch at a time.
void TestSearch::resultsInBatches() {
    HerbNameModel names;
    names.clear();
    names.setLeadItem("Not Used");
    for (int i = 0; i < 600; ++i)
        names.append("Herb " + std::to_string(i));
    NameFilterModel filter(names);
    QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
    filter.setSearch(QStringLiteral("HERB"));
    QCOMPARE(filter.matchCount(), 601);
    QCOMPARE(filter.rowCount(), 256);
    filter.fetchMore(QModelIndex());
    QCOMPARE(filter.rowCount(), 512);
    filter.fetchMore(QModelIndex());
    QCOMPARE(filter.rowCount(), 601);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[0][1].toInt(), 256);
    QCOMPARE(inserted[0][2].toInt(), 511);
    QCOMPARE(inserted[1][1].toInt(), 512);
    QCOMPARE(inserted[1][2].toInt(), 600);
    filter.fetchMore(QModelIndex()); // nothing left
    QCOMPARE(inserted.size(), 2);
    QVERIFY(!filter.canFetchMore(QModelIndex()));
    QCOMPARE(filter.sourceRow(600), 600);
    QCOMPARE(filter.sourceRow(601), -1);
    QCOMPARE(filter.index(600).data().toString(), QStringLiteral("Herb 599"));

    filter.setSearch(QStringLiteral("herb 59"));
    QCOMPARE(filter.rowCount(), 12); // Not Used, Herb 59 and Herb 590 to 599
    QCOMPARE(filter.sourceRow(1), 60);
    QCOMPARE(filter.sourceRow(11), 600);
    QVERIFY(!filter.canFetchMore(QModelIndex()));
    filter.setSearch(QString());
    QCOMPARE(filter.matchCount(), 601);
    QCOMPARE(filter.sourceRow(300), 300);
}

void TestSearch::narrowingAndWidening_data() {
    QTest::addColumn<QStringList>("searches");
    // clang-format off
    QTest::newRow("typed and taken back") << QStringList{"h", "he", "her", "herb", "herb 1", "herb 12", "herb 1", "herb", "her", "he", "h", ""};
    QTest::newRow("widened past kept searches, narrowed again") << QStringList{"her", "herb", "he", "hea", "heat", "he", "her", "herb 2"};
    QTest::newRow("a key that keeps every match, taken back") << QStringList{"he", "hea", "heat", "heath", "heat", "hea", "heath"};
    QTest::newRow("text replaced, not extended") << QStringList{"herb 12", "heather 1", "hedge", "herb", "x", ""};
    QTest::newRow("a character sharing the last one's first bytes") << QStringList{"가힣", "가한", "가", "가한 잎", "가힣"};
    QTest::newRow("accents") << QStringList{"café", "cafe", "caf", "cafe r", "CAFÉ N"};
    QTest::newRow("conditions on narrowed searches") << QStringList{"herb", "herb str>5", "herb 1 str>5", "herb str>5", "str>5", "herb 1 str>", "herb 1"};
    // clang-format on
}

// However the searches follow one another, each filters as that search alone would.
void TestSearch::narrowingAndWidening() {
    QFETCH(QStringList, searches);
    TSystemDB db;
    db.tIngredients.open();
    const auto add = [&](const std::string &name, int str) {
        db.tIngredients.append();
        db.tIngredients.fieldByName("HerbName").setString(name);
        db.tIngredients.fieldByName("HerbStr").setInteger(str);
        db.tIngredients.post();
    };
    const char *kinds[] = {"Herb ", "Hedge ", "Heather "};
    for (int i = 0; i < 300; ++i)
        add(kinds[i % 3] + std::to_string(i), i % 10);
    for (const char *name : {"Caf\xC3\xA9 Noir", "Cafe Root", "\xEA\xB0\x80\xED\x9E\xA3",
                             "\xEA\xB0\x80\xED\x95\x9C \xEC\x9E\x8E"}) // 가힣, 가한 잎
        add(name, 7);
    TRecipeStats view(db);
    const auto rows = [](const NameFilterModel &filter) {
        QList<int> shown;
        for (int row = 0; row < filter.matchCount(); ++row)
            shown.append(filter.sourceRow(row));
        return shown;
    };
    NameFilterModel stepped(view.names());
    for (const QString &search : searches) {
        stepped.setSearch(search);
        NameFilterModel alone(view.names());
        alone.setSearch(search);
        QVERIFY2(rows(stepped) == rows(alone), qPrintable(search));
        QCOMPARE(stepped.error(), alone.error());
    }
}

void TestSearch::longSearchMemory_data() {
    QTest::addColumn<bool>("calculator");
    QTest::newRow("recipe list") << false;
    QTest::newRow("calculator's typed text") << true;
}

// A search typed key by key holds the text and the catalogue's matches, not a copy of them per
// key: that came to some 200 MB over these 20,000 keys.
void TestSearch::longSearchMemory() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory back from the system");
#endif
    QFETCH(bool, calculator);
    Views v;
    TCalculate calc(v.db);
    QComboBox *combo = firstList(v, calc, calculator);
    QString keys = QStringLiteral("Ridge");
    while (keys.size() < 20'000)
        keys += QChar(char16_t(u'a' + keys.size() % 26));
    // Measured once the results and the first searches are made.
    const qsizetype warm = 20;
    type(combo, keys.left(warm));
    const qint64 base = trimmedProcessKiB();
    QVERIFY(base > 0);
    type(combo, keys.mid(warm));
    const qint64 grown = trimmedProcessKiB() - base;
    QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
    QCOMPARE(resultsHeader(combo)->text(), keys + QStringLiteral(": No match"));
    QTest::keyClick(combo, Qt::Key_Escape);
    QVERIFY(!resultsShown(combo));
    type(firstList(v, calc, calculator), QStringLiteral("ridge"));
    QCOMPARE(shownResults(combo).size(), calculator ? 2 : 3);
}

void TestSearch::manyMatchesMemory_data() {
    QTest::addColumn<bool>("dwindling");
    QTest::addColumn<double>("lists"); // the growth allowed, in lists of every name
    // A key that narrows nothing keeps nothing; keys that narrow keep a few lists at most.
    QTest::newRow("every name matches every key") << false << 0.5;
    QTest::newRow("each key drops a few names") << true << 4.0;
}

// Keys that many names of a large catalogue match keep at most a few lists of them, not one per
// key: each list of every name is 1.6 MB, and keeping one per key came to 22 and 11 of them.
void TestSearch::manyMatchesMemory() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory back from the system");
#endif
    QFETCH(bool, dwindling);
    QFETCH(double, lists);
    constexpr int count = 400'000;
    const int most = 23; // letters a, then a space and six digits: the field's 30 bytes
    TSystemDB db;
    db.tIngredients.open();
    int mostMatch = 0; // the names with the most letters a
    for (int i = 0; i < count; ++i) {
        const int letters = dwindling ? 1 + i % most : most;
        mostMatch += letters == most;
        std::string number = std::to_string(1'000'000 + i);
        number[0] = ' ';
        db.tIngredients.append();
        db.tIngredients.fieldByName("HerbName").setString(std::string(letters, 'a') + number);
        db.tIngredients.post();
    }
    TRecipeStats view(db);
    QComboBox *combo = view.cbIngredient[0];
    type(combo, QStringLiteral("a"));
    const qint64 base = trimmedProcessKiB();
    type(combo, QString(most - 1, u'a'));
    const qint64 grown = trimmedProcessKiB() - base;
    const double list = double(count) * sizeof(int) / 1024;
    QVERIFY2(double(grown) < lists * list, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
    const auto *filter = qobject_cast<const NameFilterModel *>(results(combo)->model());
    QCOMPARE(filter->search(), QString(most, u'a'));
    QCOMPARE(filter->nameMatchCount(), mostMatch);
    type(combo, QStringLiteral(" 1"), 2);
    QCOMPARE(filter->nameMatchCount(), mostMatch);
    QTest::keyClick(combo, Qt::Key_Backspace);
    QCOMPARE(filter->nameMatchCount(), dwindling ? 2 * mostMatch : count);
    type(combo, QStringLiteral("ab"));
    QCOMPARE(filter->nameMatchCount(), 0);
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
