// The ingredients nearest a point: the index against a full sort of the distances, the tool
// window opened from the plot's and the base lists' menus, its predictions against the recipe
// after choosing, and the filter's conditions.

#include "ContextMenuChoice.h"
#include "FailureRecorder.h"
#include "LocaleScope.h"

#include "data/dSystemDB.h"
#include "views/NearestIndex.h"
#include "views/NearestModel.h"
#include "views/NearestPanel.h"
#include "views/fCalculate.h"
#include "views/fRecipeStats.h"
#include "views/search/FieldFilter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

// Checks an index of points and the list window built on it against answers worked out
// independently, over a small fixed catalogue. The init slot fills an in-memory table from herbs
// and opens a recipe view on it; the tests then drive that view through its menus, lists and keys,
// and read back what its models, labels and clipboard copy hold. Expected names, distances and
// totals follow from the coordinates and values in herbs, so changing a record there shifts the
// expectations of several tests. The index and filter grammar tests leave the view alone and call
// their code directly.
struct Herb {
    const char *name;
    const char *type;
    double x, y;
    std::optional<int> potency, str; // the other attributes are str + 1, str + 2, ...
};

// Item n of every list is herbs[n - 1].
const std::vector<Herb> herbs = {
    {"Origin Root", "Herb", 0, 0, 10, 1},     // 1
    {"Near Fin", "Fish", 30, 40, 20, 5},      // 2: 50 from the origin
    {"Twin Fin", "Fish", -30, -40, 30, 7},    // 3: also 50 from it
    {"Cap", "Mushroom", 100, 0, 45, -2},      // 4
    {"Pouch", "Other", -300, 0, {}, {}},      // 5: no values
    {"Far Root", "Herb", 5000, 0, 60, 9},     // 6
    {"Edge Moss", "herb", 2000, 1000, 49, 4}, // 7: a lower-case type
};
// Positions in the drop-down lists, where 0 is the lead "Not Used" item; Cap = 4 is herbs[3]. The
// names must stay in the order of herbs, and a record number is one less than its item.
enum Item { OriginRoot = 1, NearFin, TwinFin, Cap, Pouch, FarRoot, EdgeMoss };

using Hits = std::vector<NearestIndex::Hit>;

// Types text into a list's search key by key, as a user would; into an editable list's emptied
// text.
void type(QComboBox *list, const QString &text) {
    if (list->isEditable()) {
        list->lineEdit()->clear();
        QTest::keyClicks(list->lineEdit(), text);
        return;
    }
    // A list without an edit field gets the events itself. Qt's key codes for letters are the
    // upper-case characters, so 's' goes out as Key_S, while the event's text keeps the case
    // typed.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, list, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

// The names the list's search shows, past a lead item.
QStringList searchResults(const QComboBox *list) {
    // Found by object name. A list that has no such view gives an empty result rather than a
    // crash, which the callers then see as a mismatch with the names they expect.
    const auto *view = list->findChild<QListView *>(QStringLiteral("search"));
    QStringList texts;
    if (!view)
        return texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, 0).data().toString();
    // Removed only when it comes first, so the results compare the same whether or not the search
    // keeps the lead item.
    if (!texts.isEmpty() && texts.front() == QLatin1String("Not Used"))
        texts.removeFirst();
    return texts;
}

// Every record measured and sorted by distance, then table order.
Hits bruteForce(const std::vector<THerbStruc> &points, PlanePoint at, std::size_t count,
                const NearestIndex::Accept &accept) {
    // The reference answer for the index. An empty accept function takes all records, and record
    // numbers are positions in points.
    Hits all;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!accept || accept(int(i)))
            all.push_back({int(i), GetDistance(at.X, at.Y, points[i].X, points[i].Y)});
    // The stable sort keeps equal distances in record order, which fixes one right answer for ties
    // and duplicate points.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto &a, const auto &b) { return a.distance < b.distance; });
    // The smaller of the two sizes is needed because resize would otherwise pad the list with
    // made-up hits, as with 800 asked for out of 700 records.
    all.resize(std::min(count, all.size()));
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Hits)

class TestNearest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this pair around each test function and around each of its data rows, so a row
    // can change lists and records without affecting the next.
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the test of the same name, and runs that test once
    // for each row it adds.
    void indexAgainstAFullSort_data();
    void indexAgainstAFullSort();
    void filterGrammar_data();
    void filterGrammar();
    void listFromThePlot();
    void predictionsMatchTheRecipe_data();
    void predictionsMatchTheRecipe();
    void listFromABase();
    void everyListInUse();
    void filterNarrowsTheList_data();
    void filterNarrowsTheList();
    void listSearchConditions_data();
    void listSearchConditions();
    void listSearchReadsTheRecordsAsRead();

private:
    // Gives null when the menu entry could not be chosen, so callers check the result before using
    // it.
    NearestPanel *openAt(QPoint pixel);
    QStringList column(int column) const;

    // Lives as long as the test object, unlike the three members below, which are made anew for
    // each run.
    FailureRecorder m_failures;
    std::unique_ptr<LocaleScope> m_locale;
    std::unique_ptr<TSystemDB> m_db;
    // Built from *m_db, hence declared after it: members are destroyed in reverse order, so the
    // view goes before its database.
    std::unique_ptr<TRecipeStats> m_view;
};

// The locale comes first because expected texts such as "2,236.07" depend on it, and the view
// comes last because it needs the records already posted.
void TestNearest::init() {
    m_locale = std::make_unique<LocaleScope>(LocaleScope::english());
    m_db = std::make_unique<TSystemDB>();
    MemTable &table = m_db->tIngredients;
    table.open();
    for (const Herb &h : herbs) {
        table.append();
        table.fieldByName("HerbName").setString(h.name);
        table.fieldByName("HerbType").setString(h.type);
        table.fieldByName("HerbX").setFloat(h.x);
        table.fieldByName("HerbY").setFloat(h.y);
        // Pouch has no values, so its fields are never set. Later tests rely on the difference
        // between an empty field and a 0.
        if (h.potency)
            table.fieldByName("HerbPotency").setInteger(*h.potency);
        if (h.str) {
            // The seven attributes climb by one from str: Near Fin gets 5, 6, 7 and so on up to
            // 11. Every column then has its own expected value, so mixed-up columns show.
            int v = *h.str;
            for (const char *f :
                 {"HerbStr", "HerbDex", "HerbEnd", "HerbSpd", "HerbCon", "HerbFoc", "HerbPer"})
                table.fieldByName(f).setInteger(v++);
        }
        table.post();
    }
    m_view = std::make_unique<TRecipeStats>(*m_db);
    m_view->show();
    // Menus and key presses need a window that is really on screen. If this fails, Qt Test skips
    // the test function itself.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

// Takes down in the reverse order of init. The recorded failures are checked last, so that those
// raised while the view and the database close count too.
void TestNearest::cleanup() {
    m_view.reset();
    m_db.reset();
    m_locale.reset();
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestNearest::indexAgainstAFullSort_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("range");     // coordinates from -range to range
    QTest::addColumn<double>("aspect"); // y's range against x's
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("everyThird"); // only every third record may be listed
    // clang-format off
    QTest::newRow("empty") << 0 << 10 << 1.0 << 5 << false;
    QTest::newRow("one") << 1 << 10 << 1.0 << 5 << false;
    // Coordinates from -20 to 20 give 41 x 41 = 1,681 places for 3,000 records, so many must share
    // a point.
    QTest::newRow("dense: duplicates and ties") << 3000 << 20 << 1.0 << 50 << false;
    QTest::newRow("dense, filtered") << 3000 << 20 << 1.0 << 50 << true;
    QTest::newRow("spread") << 5000 << 100000 << 1.0 << 50 << false;
    // Asks for 800 of 700 records: the result must hold them all and stop there.
    QTest::newRow("spread, all of them") << 700 << 100000 << 1.0 << 800 << false;
    // An aspect of 0 puts every point at the same y, leaving the bounds with no height.
    QTest::newRow("on a line") << 2000 << 5000 << 0.0 << 60 << false;
    QTest::newRow("tall and thin") << 2000 << 5000 << 40.0 << 60 << true;
    // A range of 0 moves all 500 records to (7, 0), so the span is 0 and record order alone
    // decides which 30 are listed.
    QTest::newRow("all on one point") << 500 << 0 << 1.0 << 30 << false;
    QTest::newRow("large: made in parts on several threads") << 200000 << 3000 << 1.0 << 50 << true;
    // clang-format on
}

// Asks the index and bruteForce the same questions and wants identical lists, order included.
void TestNearest::indexAgainstAFullSort() {
    QFETCH(int, records);
    QFETCH(int, range);
    QFETCH(double, aspect);
    QFETCH(int, count);
    QFETCH(bool, everyThird);
    // The seed depends only on the row, for example 3000 * 31 + 20, so a failing row can be run
    // again with the same points.
    std::mt19937 random(static_cast<unsigned>(records * 31 + range));
    std::uniform_int_distribution<int> coordinate(-range, range);
    std::vector<THerbStruc> points;
    // For a repeat, the drawn coordinate plus range lies between 0 and 2 * range, never negative,
    // and the remainder keeps it within the records made so far. The first record has nothing to
    // repeat, hence i > 0.
    for (int i = 0; i < records; ++i) {
        // Every tenth record repeats an earlier one.
        if (i > 0 && i % 10 == 0)
            points.push_back(points[std::size_t(coordinate(random) + range) % points.size()]);
        else
            points.push_back({double(coordinate(random)), std::round(coordinate(random) * aspect)});
    }
    // Away from the origin, by half the span or more.
    for (THerbStruc &p : points)
        p = {p.X + 1.5 * range + 7, p.Y - 0.5 * range};
    // The braces matter: with round brackets this line would declare a function named index taking
    // a parameter called points.
    const NearestIndex index{HerbPositions(points)};
    // Starting from the infinities lets the first point replace all four bounds.
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const THerbStruc &p : points) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        bottom = std::min(bottom, p.Y);
        top = std::max(top, p.Y);
    }
    // The span is the longer side of the bounding box. With no points the bounds are still
    // infinite, so 0 is given separately.
    QCOMPARE(index.span(), points.empty() ? 0.0 : std::max(right - left, top - bottom));
    // Asking for no hits must give none, however many records there are.
    QVERIFY(index.nearest({0, 0}, 0).empty());
    // Stays empty unless the row filters, which both the index and bruteForce must take as "list
    // any record".
    NearestIndex::Accept accept;
    if (everyThird)
        accept = [](int record) { return record % 3 == 0; };
    // Far enough that the second query below lies beneath all the points and the third to their
    // left. Both limits of 1 keep it above zero when range or aspect is 0.
    const double wide = 3.0 * std::max(range, 1) * std::max(aspect, 1.0);
    std::vector<PlanePoint> queries = {{0, 0}, {wide, -wide}, {-wide, 0.5}, {0.5, 0.5}};
    // Drawn without the shift given to the points, so some fall among the points and others
    // outside them.
    for (int q = 0; q < 20; ++q)
        queries.push_back({double(coordinate(random)), double(coordinate(random)) * aspect});
    // A query exactly on a record, where the nearest distance is 0 and copies of that record tie
    // with it.
    if (!points.empty())
        queries.push_back({points[0].X, points[0].Y});
    // Compared as whole lists and failed by hand, so that the message can name the query point.
    for (const PlanePoint &at : queries) {
        const Hits expected = bruteForce(points, at, std::size_t(count), accept);
        const Hits found = index.nearest(at, std::size_t(count), accept);
        if (found != expected)
            QFAIL(qPrintable(QStringLiteral("at %1, %2").arg(at.X).arg(at.Y)));
    }
}

void TestNearest::filterGrammar_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nameText");
    // The comparison numbers, as the rows use them: 0 for : and =, 1 for !=, 2 for <, 3 for <=, 4
    // for > and 5 for >=.
    QTest::addColumn<QStringList>("conditions"); // field, comparison number, value
    QTest::addColumn<QString>("error");
    const QStringList none;
    // clang-format off
    QTest::newRow("plain text stays whole") << "  red  Root " << "  red  Root " << none << "";
    // The short name becomes the table's field name and a text value becomes lower case.
    QTest::newRow("type") << "type:Herb" << "" << QStringList{"HerbType 0 herb"} << "";
    QTest::newRow("at least") << "STR>=5" << "" << QStringList{"HerbStr 5 5"} << "";
    QTest::newRow("below") << "potency<50" << "" << QStringList{"HerbPotency 2 50"} << "";
    QTest::newRow("any case, equal sign") << "Dex=3" << "" << QStringList{"HerbDex 0 3"} << "";
    QTest::newRow("not equal") << "per!=-2" << "" << QStringList{"HerbPer 1 -2"} << "";
    QTest::newRow("at most, a fraction") << "x<=-12.5" << "" << QStringList{"HerbX 3 -12.5"} << "";
    QTest::newRow("greater") << "y>100" << "" << QStringList{"HerbY 4 100"} << "";
    // Once there is a condition, the remaining words are joined by single spaces, unlike the plain
    // text above, which keeps its spacing.
    QTest::newRow("name words around conditions") << "red STR>=5 root type!=Fish" << "red root"
        << QStringList{"HerbStr 5 5", "HerbType 1 fish"} << "";
    QTest::newRow("name contains") << "name:Fin" << "" << QStringList{"HerbName 0 fin"} << "";
    // A fault discards the whole filter: even the good word "root" is gone from the name text.
    QTest::newRow("unknown field") << "root colour:red" << "" << none
        << "Unknown field \"colour\" (fields: name, type, x, y, potency, str, dex, end, spd, con, "
           "foc, per)";
    QTest::newRow("no value") << "STR>=" << "" << none << "\"STR>=\" has no value";
    QTest::newRow("no field") << ">=5" << "" << none << "\">=5\" names no field";
    QTest::newRow("not a number") << "potency<fifty" << "" << none
        << "\"fifty\" is not a number in \"potency<fifty\"";
    QTest::newRow("reversed sign") << "STR=>5" << "" << none
        << "Unknown comparison \"=>\" in \"STR=>5\"";
    QTest::newRow("doubled sign") << "STR<<5" << "" << none
        << "Unknown comparison \"<<\" in \"STR<<5\"";
    QTest::newRow("a text compared by size") << "type>Fish" << "" << none
        << "\"type\" is a text: use :, = or != in \"type>Fish\"";
    // Text-to-number conversions commonly accept "inf", so the refusal needs a row of its own.
    QTest::newRow("infinite") << "x<inf" << "" << none << "\"inf\" is not a number in \"x<inf\"";
    // Both parts are faulty, "foo" being no known field; only the leftmost is reported.
    QTest::newRow("the first fault is told") << "STR>= foo:1" << "" << none
        << "\"STR>=\" has no value";
    // clang-format on
}

void TestNearest::filterGrammar() {
    QFETCH(QString, text);
    QFETCH(QStringList, conditions);
    const FieldFilter filter = parseFieldFilter(text);
    // QTEST fetches the expected value from the named column itself, which is why error and
    // nameText have no QFETCH above.
    QTEST(filter.error, "error");
    QTEST(filter.nameText, "nameText");
    // Each condition is flattened into one text, such as "HerbStr 5 5", so that a mismatch prints
    // readably. The number in the middle is the enumerator's value, so reordering that enum breaks
    // the rows.
    QStringList got;
    for (const FieldCondition &c : filter.conditions)
        got << QStringLiteral("%1 %2 %3")
                   .arg(QString::fromStdString(c.field))
                   .arg(int(c.comparison))
                   .arg(c.isText ? QString::fromStdString(c.text) : QString::number(c.number));
    QCOMPARE(got, conditions);
}

NearestPanel *TestNearest::openAt(QPoint pixel) {
    return chooseInContextMenu(m_view->imgPlot, pixel, QStringLiteral("Nearest ingredients here"))
               ? m_view->nearestPanel()
               : nullptr;
}

// The display texts of one column from top to bottom, in the order the window currently shows and
// after any filter.
QStringList TestNearest::column(int column) const {
    const QAbstractItemModel *model = m_view->nearestPanel()->tvNearest->model();
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

// At the origin's pixel: Origin Root, then the two fish 50 away in table order.
void TestNearest::listFromThePlot() {
    m_view->cbBase[2]->setCurrentIndex(Cap);
    NearestPanel *panel = openAt({275, 275});
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->lblAround->text(), QStringLiteral("Around 0, 0"));
    // Edge Moss comes before Far Root although it is later in the table: it is about 2,236 away
    // against 5,000.
    QCOMPARE(column(NearestModel::Name), (QStringList{"Origin Root", "Near Fin", "Twin Fin", "Cap",
                                                      "Pouch", "Edge Moss", "Far Root"}));
    QCOMPARE(column(NearestModel::Type),
             (QStringList{"Herb", "Fish", "Fish", "Mushroom", "Other", "herb", "Herb"}));
    QCOMPARE(column(NearestModel::Distance),
             (QStringList{"0.00", "50.00", "50.00", "100.00", "300.00", "2,236.07", "5,000.00"}));
    // Cap, chosen in slot 3, is the only base: all but Far Root (4,900 away) would bind to it.
    const QString cap = QStringLiteral("\"Cap\" (slot 3)");
    // Edge Moss, about 2,147 from Cap, still binds, so the limit is tested from both sides.
    QCOMPARE(column(NearestModel::Base), (QStringList{cap, cap, cap, cap, cap, cap, "none"}));
    // Potency is the first total. Pouch, having none, shows a plain 0 without a sign, and Far Root
    // shows its value even though it has no base.
    QCOMPARE(column(NearestModel::FirstTotal),
             (QStringList{"+10", "+20", "+30", "+45", "0", "+49", "+60"}));
    QCOMPARE(column(NearestModel::FirstTotal + 1),
             (QStringList{"+1", "+5", "+7", "-2", "0", "+4", "+9"}));
    // The last column is the seventh attribute, str + 6: Origin Root gives 1 + 6 = 7 and Cap -2 +
    // 6 = 4.
    QCOMPARE(column(NearestModel::ColumnCount - 1),
             (QStringList{"+7", "+11", "+13", "+4", "0", "+10", "+15"}));
    const QAbstractItemModel *model = panel->tvNearest->model();
    QCOMPARE(model->headerData(NearestModel::Base, Qt::Horizontal).toString(),
             QStringLiteral("Base"));
    QCOMPARE(model->index(1, NearestModel::Name).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Near Fin"));
    QCOMPARE(panel->tvNearest->currentIndex().row(), 0);
    // Closing the view closes the window.
    m_view->hide();
    QVERIFY(!panel->isVisible());
}

void TestNearest::predictionsMatchTheRecipe_data() {
    QTest::addColumn<QList<int>>("bases");
    // Item numbers by list position, where 0 leaves that list at "Not Used".
    QTest::addColumn<QList<int>>("ingredients");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("row"); // the row chosen
    // Near Fin and Twin Fin lie 50 from Origin Root: the lower slot wins the tie.
    QTest::newRow("a tie of two bases")
        << QList<int>{0, NearFin, 0, TwinFin} << QList<int>{} << QPoint(275, 275) << 0;
    QTest::newRow("the same tie, slots swapped")
        << QList<int>{0, TwinFin, 0, NearFin} << QList<int>{Cap} << QPoint(275, 275) << 0;
    // The only base is at the origin, and the first two ingredient lists are full, so the choice
    // goes to the third.
    QTest::newRow("no base near enough")
        << QList<int>{OriginRoot} << QList<int>{Cap, Cap} << QPoint(540, 275) << 0;
    QTest::newRow("no base at all") << QList<int>{} << QList<int>{} << QPoint(200, 275) << 1;
    // List 1 holds Pouch and list 3 Edge Moss; the choice must fill the gap at list 2 rather than
    // go after the last one.
    QTest::newRow("a filled list is skipped")
        << QList<int>{Cap} << QList<int>{Pouch, 0, EdgeMoss} << QPoint(260, 280) << 2;
}

// The row's predicted base and totals are what the recipe's copy shows after choosing it.
void TestNearest::predictionsMatchTheRecipe() {
    QFETCH(QList<int>, bases);
    QFETCH(QList<int>, ingredients);
    QFETCH(QPoint, pixel);
    QFETCH(int, row);
    for (int s = 0; s < bases.size(); ++s)
        m_view->cbBase[s]->setCurrentIndex(bases[s]);
    for (int k = 0; k < ingredients.size(); ++k)
        m_view->cbIngredient[k]->setCurrentIndex(ingredients[k]);
    // Reads the recipe as the user's Copy gives it: lines split at newlines, with tabs between
    // cells.
    auto copied = [this] {
        m_view->findChild<QAction *>(QStringLiteral("actCopy"))->trigger();
        return QGuiApplication::clipboard()->text().split(u'\n');
    };
    // Taken before anything is chosen, so that the totals can be compared as a difference.
    const QStringList before = copied();
    NearestPanel *panel = openAt(pixel);
    QVERIFY(panel);
    QTableView *list = panel->tvNearest;
    const auto &model = *static_cast<const NearestModel *>(list->model());
    // Copied by value, along with the name and base texts below, because choosing the row may
    // change what the model holds.
    const NearestModel::Row predicted = model.row(row);
    const QString name = model.index(row, NearestModel::Name).data().toString();
    const QString base = model.index(row, NearestModel::Base).data().toString();
    panel->activateWindow();
    list->setFocus();
    list->setCurrentIndex(model.index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);

    // The first list left at "Not Used" took it, as if chosen by hand.
    const int slot =
        int(std::find(ingredients.begin(), ingredients.end(), 0) - ingredients.begin());
    // When no 0 is found, slot equals the size of the list given: with two Caps it is 2, the first
    // list left untouched.
    QCOMPARE(m_view->cbIngredient[slot]->currentText(), name);
    QCOMPARE(m_view->cbIngredient[slot]->currentIndex(), predicted.hit.record + 1);
    const QStringList after = copied();
    // The ingredient's row (swatch, name, X, Y, base slot, base, distance) follows the bases' rows,
    // an empty line, the heading and the rows of the lists above it.
    const auto chosenIn = [](const QList<int> &items, qsizetype end) {
        // Lists left at "Not Used" have no row in the copy, so only items above 0 are counted.
        return int(std::count_if(items.begin(), items.begin() + end, [](int i) { return i > 0; }));
    };
    const int line = 1 + chosenIn(bases, bases.size()) + 2 + chosenIn(ingredients, slot);
    const QStringList cells = after[line].split(u'\t');
    QCOMPARE(cells[1], name);
    // Rebuilds the window's wording from the copy's slot and base cells; an empty slot cell means
    // no base.
    const QString shownBase = cells[4].isEmpty()
                                  ? QStringLiteral("none")
                                  : QStringLiteral("\"%1\" (slot %2)").arg(cells[5], cells[4]);
    QCOMPARE(shownBase, base);
    // Totals: the last line before the closing empty one.
    const QStringList was = before[before.size() - 2].split(u'\t');
    // The text ends in a newline, so splitting leaves an empty last entry and the totals are at
    // size - 2.
    const QStringList now = after[after.size() - 2].split(u'\t');
    // Potency and the seven attributes, after a leading cell that f + 1 skips. Subtracting the
    // earlier totals leaves only what the new ingredient added.
    for (int f = 0; f < 8; ++f)
        QCOMPARE(now[f + 1].toLongLong() - was[f + 1].toLongLong(),
                 predicted.values[std::size_t(f)]);
    QCOMPARE(panel->lblStatus->text(),
             QStringLiteral("\"%1\" chosen in Ingredient %2").arg(name).arg(slot + 1));
}

void TestNearest::listFromABase() {
    m_view->cbBase[4]->setCurrentIndex(Cap);
    QVERIFY(chooseInContextMenu(m_view->cbBase[4], {5, 5}, QStringLiteral("actNearestBase")));
    QCOMPARE(m_view->nearestPanel()->lblAround->text(),
             QStringLiteral("Around base \"Cap\" (slot 5)"));
    const QStringList names = column(NearestModel::Name);
    // From Cap, Near Fin is about 80.6 away and Origin Root 100, so their order is the reverse of
    // that seen from the origin. The base itself is listed too, at distance 0.
    QCOMPARE(names.mid(0, 3), (QStringList{"Cap", "Near Fin", "Origin Root"}));
    QCOMPARE(column(NearestModel::Distance).front(), QStringLiteral("0.00"));
}

// With no free list, choosing a row must only report it and leave the recipe as it was.
void TestNearest::everyListInUse() {
    for (QComboBox *list : m_view->cbIngredient)
        list->setCurrentIndex(Pouch);
    NearestPanel *panel = openAt({275, 275});
    QVERIFY(panel);
    emit panel->tvNearest->activated(panel->tvNearest->model()->index(0, 0));
    QCOMPARE(panel->lblStatus->text(), QStringLiteral("Every ingredient list is in use"));
    for (QComboBox *list : m_view->cbIngredient)
        QCOMPARE(list->currentIndex(), int(Pouch));
}

void TestNearest::filterNarrowsTheList_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("error");
    // In order of distance from the origin, as the window lists them.
    const QStringList all{"Origin Root", "Near Fin",  "Twin Fin", "Cap",
                          "Pouch",       "Edge Moss", "Far Root"};
    // clang-format off
    QTest::newRow("none") << "" << all << false;
    QTest::newRow("plain text") << "fin" << QStringList{"Near Fin", "Twin Fin"} << false;
    // The text is matched as one piece, space included: "Near Fin" contains "r f", while "Twin
    // Fin" does not.
    QTest::newRow("plain text with a space") << "r f" << QStringList{"Near Fin"} << false;
    QTest::newRow("type, any case") << "type:Herb" << QStringList{"Origin Root", "Edge Moss", "Far Root"} << false;
    QTest::newRow("type not") << "type!=herb" << QStringList{"Near Fin", "Twin Fin", "Cap", "Pouch"} << false;
    // Near Fin, at exactly 5, is in. Edge Moss with 4 is out, and so is Pouch, which has no value.
    QTest::newRow("at least; empty fields fail") << "STR>=5" << QStringList{"Near Fin", "Twin Fin", "Far Root"} << false;
    // Pouch is missing here too, so an empty potency is not treated as 0. Twin Fin, at exactly 30,
    // is out.
    QTest::newRow("below") << "potency<30" << QStringList{"Origin Root", "Near Fin"} << false;
    // Both parts must hold: Origin Root has the word, but its potency of 10 is not above 10.
    QTest::newRow("words and conditions") << "root potency>10" << QStringList{"Far Root"} << false;
    // Pouch passes x<0 but lies at y = 0, which leaves Twin Fin.
    QTest::newRow("position") << "x<0 y<0" << QStringList{"Twin Fin"} << false;
    QTest::newRow("nothing left") << "STR>100" << QStringList{} << false;
    QTest::newRow("a fault filters nothing") << "colour:red" << all << true;
    // clang-format on
}

void TestNearest::filterNarrowsTheList() {
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    QFETCH(bool, error);
    NearestPanel *panel = openAt({275, 275});
    QVERIFY(panel);
    panel->edFilter->setText(filter);
    QCOMPARE(column(NearestModel::Name), names);
    // isVisibleTo asks whether the label would show within the panel, whatever the state of the
    // panel's own window.
    QCOMPARE(panel->lblFilterError->isVisibleTo(panel), error);
    QCOMPARE(panel->lblFilterError->text().isEmpty(), !error);
    // Clearing it lists them all again.
    panel->edFilter->clear();
    QCOMPARE(column(NearestModel::Name).size(), int(herbs.size()));
    QVERIFY(!panel->lblFilterError->isVisibleTo(panel));
}

void TestNearest::listSearchConditions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("error");
    // In table order, not by distance, so Far Root comes before Edge Moss.
    const QStringList all{"Origin Root", "Near Fin", "Twin Fin", "Cap",
                          "Pouch",       "Far Root", "Edge Moss"};
    // clang-format off
    QTest::newRow("plain text as before") << "root" << QStringList{"Origin Root", "Far Root"} << "";
    QTest::newRow("type") << "type:fish" << QStringList{"Near Fin", "Twin Fin"} << "";
    QTest::newRow("condition and name word") << "STR>=5 root" << QStringList{"Far Root"} << "";
    // Two conditions on one field make a range: 20 is in and 50 would be out, leaving the
    // potencies 20, 30, 45 and 49.
    QTest::newRow("two conditions") << "potency>=20 potency<50" << QStringList{"Near Fin", "Twin Fin", "Cap", "Edge Moss"} << "";
    QTest::newRow("refused: filters nothing") << "potency<lots" << all
        << "\"lots\" is not a number in \"potency<lots\"";
    // clang-format on
}

// The conditions in the search of a recipe list and of a calculator list alike.
void TestNearest::listSearchConditions() {
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QString, error);
    TCalculate calculator(*m_db);
    for (QComboBox *list :
         {m_view->cbBase[0], m_view->cbIngredient[13], calculator.cbIngredient2}) {
        type(list, text);
        QCOMPARE(searchResults(list), names);
        // The lists report a fault through the search view's tool tip, which must be empty when
        // the text is accepted.
        QCOMPARE(list->findChild<QListView *>(QStringLiteral("search"))->toolTip(), error);
        // Ends this list's search before the loop moves on to the next list.
        QTest::keyClick(list, Qt::Key_Escape);
    }
}

// A later load of the shared table does not reach the lists: their search reads the records as
// the view read them.
void TestNearest::listSearchReadsTheRecordsAsRead() {
    // Refills the table with a single record behind the open view's back.
    MemTable &table = m_db->tIngredients;
    table.close();
    table.open();
    table.append();
    table.fieldByName("HerbName").setString("Stranger");
    table.fieldByName("HerbStr").setInteger(99);
    table.post();
    // Stranger's 99 would also pass this condition, so a search reading the live table would list
    // it. Of the records loaded by init, only Far Root's 9 is above 8.
    type(m_view->cbIngredient[0], QStringLiteral("str>8"));
    QCOMPARE(searchResults(m_view->cbIngredient[0]), QStringList{"Far Root"});
}

// Supplies main with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestNearest)
#include "tst_nearest.moc"
