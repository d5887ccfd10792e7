/*
 * Checks recipe planning on a map of herbs at two levels: the model functions that gather chosen
 * items, measure distances and bind ingredients to bases, and the widget that draws the outcome.
 * View tests pick rows in its combo boxes, mostly through choose, then read plot pixels, swatch
 * brushes or widget grabs. Qt Test gives each test function and data row a newly filled database
 * and a view built from it, and afterwards checks that no failure was left recorded. Item numbers
 * are list rows: 0 stands for "Not Used" and item n for the n-th herb.
 */
#include "FailureRecorder.h"
#include "PlacedHerbs.h"

#include "common/Failure.h"
#include "data/dSystemDB.h"
#include "views/CatalogueSnapshot.h"
#include "views/HerbNameModel.h"
#include "views/RecipeModel.h"
#include "views/fRecipeStats.h"
#include "widgets/Controls.h"
#include "widgets/Shader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The catalogue of the view tests; item n of every list is herbs[n - 1].
const std::vector<PlacedHerb> herbs = {
    {"Origin", 0, 0},        // 1
    {"Ridge", 100, 100},     // 2
    {"Nadir", -12, 13},      // 3
    {"Spur", 12, -13},       // 4
    {"East", 50, 0},         // 5
    {"Far", 5000, 0},        // 6
    {"West", -100, 0},       // 7
    {"NearRidge", 150, 100}, // 8
    {"Edge", 1380, 0},       // 9
    {"Huge", 2e9, -2e9},     // 10
};
// Must keep the order of herbs. Counting starts at 1 because row 0 of the lists is "Not Used", so
// a value can go straight to setCurrentIndex; the herb's own index is one less.
enum Item { Origin = 1, Ridge, Nadir, Spur, East, Far, West, NearRidge, Edge, Huge };

// Navy, Orange and Red are the marker colours expected for base slots 1, 2 and 5. Grey is the disc
// of an ingredient that is bound to no base, White the empty plot and an unused swatch.
const QColor White(255, 255, 255);
const QColor Navy(0, 0, 128);
const QColor Orange(255, 128, 64);
const QColor Red(255, 0, 0);
const QColor Grey(64, 64, 64);

// Building the colour from a QRgb drops the pixel's alpha, so comparisons look at red, green and
// blue alone.
QColor at(const QImage &image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Whether every pixel of the rectangle has the colour.
bool filled(const QImage &image, QRect r, const QColor &color) {
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=. A
    // rectangle 6 wide from 272 runs to 277.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(image, x, y) != color)
                return false;
    // An empty rectangle also ends here, as no pixel contradicts the colour.
    return true;
}

// An image without pixels passes as well, which is why afterCreation checks the plot's size before
// calling this.
bool allWhite(const QImage &image) {
    return filled(image, image.rect(), White);
}

// Item numbers of the base slots, from slot 1; slots not given are "Not Used".
std::vector<ListChoice> baseChoices(std::initializer_list<int> items) {
    // Values pass through unchanged, so 0 and -1 can both be given to stand for a slot without a
    // herb. The names, such as "item 3", let a test see which choice ended up in which entry.
    std::vector<ListChoice> result;
    for (int item : items)
        result.push_back({item, "item " + std::to_string(item)});
    return result;
}

} // namespace

// Qt Test runs the private slots: init and cleanup around each test function and each of its data
// rows, and a slot ending in _data beforehand to supply the rows for its namesake. A new test
// therefore has to be declared among the slots, while a helper such as choose stays outside them
// so that it isn't run as a test.
class TestRecipe : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // the model
    void herbPos_data();
    void herbPos();
    void distance_data();
    void distance();
    void binding_data();
    void binding();
    void gatheringFollowsSlots();
    void outOfRange();
    void plotPixels_data();
    void plotPixels();

    // the view
    void afterCreation();
    void emptyCatalogue();
    void creationFailureIsReported();
    void baseSquares_data();
    void baseSquares();
    void ingredientDiscAndLine_data();
    void ingredientDiscAndLine();
    void slotColors_data();
    void slotColors();
    void baseListFocusMark();
    void swatchFollowsChosenCount();
    void notUsedRemovesDisc();
    void clippedAtThePlotEdge();
    void unboundIngredient_data();
    void unboundIngredient();
    void axesLieOverThePlot();
    void closeAndReopenKeepState();
    void laterChangesOfTheTableDoNotReach_data();
    void laterChangesOfTheTableDoNotReach();

private:
    void choose(const char *list, int item);

    // Lives as long as the test object, so messages carry over from one test to the next. A test
    // that provokes a failure on purpose has to clear them itself before cleanup looks.
    FailureRecorder m_failures;
    // Declared before m_view, which is built from it, so that the view is also destroyed first
    // when the test object goes away.
    std::unique_ptr<TSystemDB> m_db;
    std::unique_ptr<TRecipeStats> m_view;
};

// The table is filled before the view is made because the view takes its names and positions
// during construction; records added afterwards would not show up in its lists.
void TestRecipe::init() {
    m_db = std::make_unique<TSystemDB>();
    fillPlaced(m_db->tIngredients, herbs);
    m_view = std::make_unique<TRecipeStats>(*m_db);
}

// The view goes first, as it was constructed on the database. The messages are checked last, so
// that a failure recorded while either object is torn down counts against the test too.
void TestRecipe::cleanup() {
    m_view.reset();
    m_db.reset();
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

// Selects a row as a user would, by the combo box's object name, and so sets off the view's own
// redrawing. Setting the index a list already has emits no change signal. Comparing the index
// afterwards catches an item beyond the list's end, for which the selection would not be the
// requested one.
void TestRecipe::choose(const char *list, int item) {
    auto *combo = m_view->findChild<QComboBox *>(QLatin1String(list));
    QVERIFY2(combo, list);
    combo->setCurrentIndex(item);
    QCOMPARE(combo->currentIndex(), item);
}

// Stored positions are whole numbers, with halves going to the even neighbour: 12.5 gives 12 but
// 13.5 gives 14, and -2.5 gives -2. Plain rounding away from zero would fail the first and third
// rows.
void TestRecipe::herbPos_data() {
    QTest::addColumn<double>("herbX");
    QTest::addColumn<double>("expected");
    QTest::newRow("half down to even") << 12.5 << 12.0;
    QTest::newRow("half up to even") << 13.5 << 14.0;
    QTest::newRow("negative half") << -2.5 << -2.0;
    QTest::newRow("below half") << 7.49 << 7.0;
    QTest::newRow("whole") << -40.0 << -40.0;
}

void TestRecipe::herbPos() {
    QFETCH(double, herbX);
    QFETCH(double, expected);
    TSystemDB db;
    // The probe stands between two other herbs so that a skipped or shifted record is noticed. Its
    // Y is the negated X, which tests both signs of each value with a single row.
    fillPlaced(db.tIngredients, {{"First", 1, 2}, {"Probe", herbX, -herbX}, {"Last", 3, 4}});
    HerbNameModel names;
    HerbPositions pos;
    readCatalogue(db.tIngredients, names, ReadOrder::PositionFirst, pos);
    QCOMPARE(pos.size(), std::size_t(3));
    QCOMPARE(pos[0].X, 1.0);
    QCOMPARE(pos[1].X, expected);
    QCOMPARE(pos[1].Y, -expected);
    QCOMPARE(pos[2].Y, 4.0);
    // Reading walks the table's own cursor and leaves it past the last record, so a caller cannot
    // count on the cursor staying where it was.
    QVERIFY(db.tIngredients.eof());

    // the view's, of a catalogue of one, leaves the cursor past it too
    TSystemDB one;
    fillPlaced(one.tIngredients, {{"Probe", herbX, -herbX}});
    const TRecipeStats view(one);
    QCOMPARE(view.HerbPos.size(), std::size_t(1));
    QCOMPARE(view.HerbPos[0].X, expected);
    QCOMPARE(view.HerbPos[0].Y, -expected);
    QVERIFY(one.tIngredients.eof());
}

void TestRecipe::distance_data() {
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<double>("expected");
    QTest::newRow("3-4-5") << QList<double>{0, 0, 3, 4} << 5.0;
    QTest::newRow("same point") << QList<double>{7, 7, 7, 7} << 0.0;
    QTest::newRow("negative side") << QList<double>{-3, -4, 0, 0} << 5.0;
    // This is 3-4-5 times 800, so the result is exact, and it is the very length at which
    // binding_data expects binding to stop.
    QTest::newRow("4000 on a diagonal") << QList<double>{0, 0, 2400, 3200} << 4000.0;
}

void TestRecipe::distance() {
    QFETCH(QList<double>, points);
    QFETCH(double, expected);
    QCOMPARE(GetDistance(points[0], points[1], points[2], points[3]), expected);
    // The member function gets the two points swapped, so this row checks both that it agrees with
    // the free function and that direction makes no difference.
    QCOMPARE(m_view->GetDistance(points[2], points[3], points[0], points[1]), expected);
}

// One ingredient at `ingredient` against bases chosen by slot (item 0: slot not used).
void TestRecipe::binding_data() {
    QTest::addColumn<QList<QPointF>>("positions"); // HerbPos, item n is element n - 1
    QTest::addColumn<QList<int>>("baseItems");     // per slot, from slot 1
    QTest::addColumn<int>("ingredientItem");
    QTest::addColumn<int>("base");
    QTest::addColumn<double>("dist");

    // All five lie on the x axis, so a distance is just a difference: item 5 at 80 is 20 from item
    // 2 at 100 and 80 from item 1 at 0.
    const QList<QPointF> line = {{0, 0}, {100, 0}, {-10, 0}, {10, 0}, {80, 0}};
    QTest::newRow("nearest of two") << line << QList<int>{1, 2} << 5 << 2 << 20.0;
    // Items 3 and 4 lie at -10 and 10, both 10 away from item 1 at 0. The earlier entry keeps the
    // ingredient, so a later base has to be strictly nearer to take over; the next row swaps the
    // two to show that position plays no part.
    QTest::newRow("tie: lower slot wins") << line << QList<int>{0, 3, 0, 4} << 1 << 1 << 10.0;
    QTest::newRow("tie: lower slot wins, reversed")
        << line << QList<int>{0, 4, 0, 3} << 1 << 1 << 10.0;
    // Slot 7 alone is in use, and its herb becomes the first gathered base, so the ingredient's
    // Base is 1 and not 7. Base counts from 1, leaving 0 for an ingredient without a base.
    QTest::newRow("position in Bases, not slot number")
        << line << QList<int>{0, 0, 0, 0, 0, 0, 2} << 5 << 1 << 20.0;
    QTest::newRow("at a base: distance 0") << line << QList<int>{2, 1} << 1 << 2 << 0.0;
    QTest::newRow("two bases at distance 0: first wins")
        << line << QList<int>{0, 1, 1} << 1 << 1 << 0.0;
    const QList<QPointF> far = {{0, 0}, {4000, 0}, {2400, 3200}, {3999, 0}, {-4001, 0}};
    // The limit is strict: 4000 stays unbound while 3999 binds. An unbound ingredient keeps a Dist
    // of 4000 whatever the real distance is, as the next row shows with a base 4001 away.
    QTest::newRow("exactly 4000 never binds") << far << QList<int>{2, 3} << 1 << 0 << 4000.0;
    QTest::newRow("beyond 4000 never binds") << far << QList<int>{5} << 1 << 0 << 4000.0;
    // The bases are 4000, 3999 and 4000 away, so the second entry is the one within reach.
    QTest::newRow("just under 4000 binds") << far << QList<int>{2, 4, 3} << 1 << 2 << 3999.0;
    QTest::newRow("no base chosen") << line << QList<int>{0, 0, 0, 0, 0, 0, 0} << 1 << 0 << 4000.0;
    // -1 is the index of a combo box without a selection, and it has to count as unused just like
    // 0.
    QTest::newRow("no selection at all") << line << QList<int>{-1, -1} << 1 << 0 << 4000.0;
}

void TestRecipe::binding() {
    QFETCH(QList<QPointF>, positions);
    QFETCH(QList<int>, baseItems);
    QFETCH(int, ingredientItem);
    QFETCH(int, base);
    QFETCH(double, dist);

    std::vector<THerbStruc> copy;
    for (const QPointF &p : positions)
        copy.push_back({p.x(), p.y()});
    const HerbPositions herbPos(std::move(copy));
    std::vector<ListChoice> baseLists;
    for (int item : baseItems)
        baseLists.push_back({item, "b"});
    const std::vector<TBaseStruc> bases = gatherBases(herbPos, baseLists);
    // the same ingredient in two lists: two entries, one binding
    const std::vector<ListChoice> ingredientLists = {
        {ingredientItem, "a"}, {0, ""}, {ingredientItem, "a"}};
    // Not const, because bindToBase writes Base and Dist into the entry it is given.
    std::vector<TAddStruc> adds = gatherAdds(herbPos, ingredientLists);
    // Three lists yield two entries: the unused one in the middle leaves no gap, and choosing the
    // same herb twice is not merged.
    QCOMPARE(adds.size(), std::size_t(2));
    for (TAddStruc &add : adds) {
        bindToBase(add, bases);
        QCOMPARE(add.Base, base);
        QCOMPARE(add.Dist, dist);
    }
}

void TestRecipe::gatheringFollowsSlots() {
    const HerbPositions herbPos(std::vector<THerbStruc>{{1, 2}, {3, 4}, {5, 6}});
    // Slots 1, 3 and 5 are in use, since 0 and -1 are both passed over. The entries close up but
    // keep slot order, and each takes its colour from its slot rather than from its place among
    // the entries.
    const std::vector<TBaseStruc> bases = gatherBases(herbPos, baseChoices({1, 0, 3, -1, 2, 0, 0}));
    QCOMPARE(bases.size(), std::size_t(3));
    // slot 3 is entry 2 and carries green; slot 5 carries red, not its list's maroon
    QCOMPARE(bases[0].Color, rgbColor(0, 0, 128));
    QCOMPARE(bases[1].Color, rgbColor(0, 128, 0));
    QCOMPARE(bases[2].Color, rgbColor(255, 0, 0));
    QCOMPARE(baseListColor(5), rgbColor(128, 0, 0));
    QCOMPARE(bases[1].X, 5.0);
    QCOMPARE(bases[1].Name, std::string("item 3"));
    QCOMPARE(bases[2].Y, 4.0);

    // gathered ingredients start bound to no base
    const std::vector<TAddStruc> adds = gatherAdds(herbPos, baseChoices({0, 2, -1, 3}));
    QCOMPARE(adds.size(), std::size_t(2));
    QCOMPARE(adds[0].Base, 0);
    QCOMPARE(adds[0].Dist, 4000.0);
    QCOMPARE(adds[1].X, 5.0);
    QCOMPARE(adds[1].Name, std::string("item 3"));
}

// Slot numbers and item numbers beyond what exists fail instead of reading past the tables.
void TestRecipe::outOfRange() {
    // Slots count from 1, so 0 and one past the count are the nearest invalid numbers on either
    // side.
    for (int slot : {0, BaseSlotCount + 1}) {
        QVERIFY_THROWS_EXCEPTION(Failure, baseSlotColor(slot));
        QVERIFY_THROWS_EXCEPTION(Failure, baseListColor(slot));
    }
    QCOMPARE(baseSlotColor(BaseSlotCount), rgbColor(0, 128, 128));
    const HerbPositions herbPos(std::vector<THerbStruc>{{1, 2}, {3, 4}});
    // With two positions, item 2 is the last valid one and item 3 the first beyond. A single bad
    // choice makes the whole gathering throw, even though a good one comes before it.
    const std::vector<ListChoice> lists = {{2, "last"}, {3, "beyond"}};
    QVERIFY_THROWS_EXCEPTION(Failure, gatherBases(herbPos, lists));
    QVERIFY_THROWS_EXCEPTION(Failure, gatherAdds(herbPos, lists));
    // Cutting the lists down to the valid choice shows that the last item itself is accepted: item
    // 2 is the second position, whose Y is 4.
    QCOMPARE(gatherAdds(herbPos, std::span(lists).first(1)).front().Y, 4.0);
}

// The expected pixels place the origin at (275, 275), with five plane units to a pixel and y
// growing upwards: (100, 100) gives 275 + 20 and 275 - 20. For (-12, 13) the offsets are -2.4 and
// 2.6, which become -2 and 3, hence (273, 272). An offset of 3.5 becomes 4.
void TestRecipe::plotPixels_data() {
    QTest::addColumn<QPointF>("plane");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("origin") << QPointF(0, 0) << QPoint(275, 275);
    QTest::newRow("upper right") << QPointF(100, 100) << QPoint(295, 255);
    QTest::newRow("halves to even, up") << QPointF(-12, 13) << QPoint(273, 272);
    QTest::newRow("halves to even, down") << QPointF(12, -13) << QPoint(277, 278);
    QTest::newRow("odd half rounds up") << QPointF(17.5, -17.5) << QPoint(279, 279);
    // 2e9 / 5 is 400000000, and with 275 added it still fits a 32-bit int. The Huge herb uses the
    // same position in the drawing tests.
    QTest::newRow("far outside") << QPointF(2e9, -2e9) << QPoint(275 + 400000000, 275 + 400000000);
}

void TestRecipe::plotPixels() {
    QFETCH(QPointF, plane);
    QFETCH(QPoint, pixel);
    const PlotPixel p = plotPixel(plane.x(), plane.y());
    QCOMPARE(QPoint(p.x, p.y), pixel);
}

void TestRecipe::afterCreation() {
    const HerbNameModel *shared = &m_view->names();
    // One row more than there are herbs, for "Not Used" at row 0. The lists share this single
    // model, so their rows cannot differ from each other.
    QCOMPARE(shared->rowCount(), int(herbs.size()) + 1);
    for (QComboBox *list : m_view->findChildren<QComboBox *>()) {
        QCOMPARE(list->model(), shared);
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->currentText(), QStringLiteral("Not Used"));
    }
    // Seven base lists and fourteen ingredient lists. The count also makes sure that the loop
    // above had something to check.
    QCOMPARE(m_view->findChildren<QComboBox *>().size(), 21);
    // item n is the table's n-th record
    QCOMPARE(m_view->cbIngredient[13]->itemText(1), QStringLiteral("Origin"));
    QCOMPARE(m_view->cbBase[0]->itemText(int(herbs.size())), QStringLiteral("Huge"));
    QCOMPARE(m_view->HerbPos.size(), herbs.size());
    QCOMPARE(m_view->imgPlot->image().size(), QSize(550, 550));
    QVERIFY(allWhite(m_view->imgPlot->image()));
    for (const Shape *swatch : m_view->imgBind) {
        QCOMPARE(swatch->brushColor(), White);
        QCOMPARE(swatch->penColor(), QColor(Qt::black));
    }
    // tab order: the base lists, then the ingredient lists
    QCOMPARE(m_view->cbBase[6]->nextInFocusChain(), m_view->cbIngredient[0]);
    QCOMPARE(m_view->cbIngredient[0]->nextInFocusChain(), m_view->cbIngredient[1]);
}

void TestRecipe::emptyCatalogue() {
    TSystemDB db;
    // The table is open but has no records, which is a valid catalogue and not a failure: the
    // lists offer "Not Used" alone, and cleanup still expects no message.
    db.tIngredients.open();
    TRecipeStats view(db);
    QCOMPARE(view.names().rowCount(), 1);
    QCOMPARE(view.cbBase[0]->count(), 1);
    QCOMPARE(view.cbIngredient[0]->currentText(), QStringLiteral("Not Used"));
    QVERIFY(view.HerbPos.empty());
    QVERIFY(allWhite(view.imgPlot->image()));
}

// A catalogue without positions: FormCreate fails, the failure is reported, the view exists.
void TestRecipe::creationFailureIsReported() {
    TSystemDB db;
    std::vector<FieldDef> fields = TSystemDB::ingredientFields();
    // Without this field a record can hold a name but no X position, so reading the positions
    // breaks at the first record.
    std::erase_if(fields, [](const FieldDef &f) { return f.name == "HerbX"; });
    db.tIngredients.setFieldDefs(fields);
    db.tIngredients.open();
    db.tIngredients.append();
    db.tIngredients.fieldByName("HerbName").setString("Lost");
    db.tIngredients.post();

    // The constructor must return normally even though reading fails; the problem arrives as one
    // recorded message that names the missing field.
    auto view = std::make_unique<TRecipeStats>(db);
    QCOMPARE(m_failures.messages.size(), 1);
    QVERIFY(m_failures.messages.front().contains(QLatin1String("HerbX")));
    // The failure was expected. Left in place, it would make the check at the end of this test and
    // the one in cleanup fail.
    m_failures.messages.clear();
    QCOMPARE(view->findChildren<QComboBox *>().size(), 21);
    for (QComboBox *list : view->findChildren<QComboBox *>()) {
        QCOMPARE(list->count(), 1); // "Not Used", appended before the walk failed
        QCOMPARE(list->currentIndex(), -1);
    }
    // Going from -1 to 0 is a real change of index, so the view reacts to it here while holding no
    // usable catalogue, and must do so without another failure.
    view->cbBase[0]->setCurrentIndex(0); // the lists still work
    QCOMPARE(view->cbBase[0]->currentText(), QStringLiteral("Not Used"));
    QVERIFY(m_failures.messages.isEmpty());
}

void TestRecipe::baseSquares_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("item");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("color");
    // The enum values are cast because Qt Test wants each value to have exactly the type its
    // column was declared with, here int.
    QTest::newRow("origin in slot 1")
        << QByteArray("cbBase1") << int(Origin) << QPoint(275, 275) << Navy;
    QTest::newRow("(100, 100) in slot 2")
        << QByteArray("cbBase2") << int(Ridge) << QPoint(295, 255) << Orange;
    QTest::newRow("(-12, 13) in slot 3")
        << QByteArray("cbBase3") << int(Nadir) << QPoint(273, 272) << QColor(0, 128, 0);
    QTest::newRow("(12, -13) in slot 4")
        << QByteArray("cbBase4") << int(Spur) << QPoint(277, 278) << QColor(128, 0, 128);
    QTest::newRow("slot 5 draws red")
        << QByteArray("cbBase5") << int(Origin) << QPoint(275, 275) << Red;
    QTest::newRow("slot 7 teal") << QByteArray("cbBase7") << int(West) << QPoint(255, 275)
                                 << QColor(0, 128, 128);
}

void TestRecipe::baseSquares() {
    QFETCH(QByteArray, list);
    QFETCH(int, item);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, color);

    choose(list.constData(), item);
    const QImage &image = m_view->imgPlot->image();
    // 6 x 6: columns and rows from pixel - 3 to pixel + 2, white around it
    const QRect square(pixel - QPoint(3, 3), QSize(6, 6));
    QVERIFY(filled(image, square, color));
    // These strips, one pixel wide, surround the square. The upper and lower ones are 8 long to
    // take in the corners, so a marker one pixel too large or shifted is caught.
    QVERIFY(filled(image, QRect(square.left() - 1, square.top() - 1, 8, 1), White));
    QVERIFY(filled(image, QRect(square.left() - 1, square.bottom() + 1, 8, 1), White));
    QVERIFY(filled(image, QRect(square.left() - 1, square.top(), 1, 6), White));
    QVERIFY(filled(image, QRect(square.right() + 1, square.top(), 1, 6), White));
    // the grabbed widget shows the same bitmap
    QCOMPARE(m_view->imgPlot->grab().toImage().convertToFormat(QImage::Format_RGB32), image);
}

void TestRecipe::ingredientDiscAndLine_data() {
    QTest::addColumn<QByteArray>("baseList");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("listColor");
    QTest::newRow("slot 1") << QByteArray("cbBase1") << Navy << Navy;
    QTest::newRow("slot 5: red, list maroon") << QByteArray("cbBase5") << Red << QColor(128, 0, 0);
}

void TestRecipe::ingredientDiscAndLine() {
    QFETCH(QByteArray, baseList);
    QFETCH(QColor, color);
    QFETCH(QColor, listColor);

    choose(baseList.constData(), Origin);
    choose("cbIngredient1", East);
    const QImage &image = m_view->imgPlot->image();
    // the disc around (285, 275): the box 283..286 x 273..276 without its corners
    QVERIFY(filled(image, QRect(283, 274, 4, 2), color));
    QVERIFY(filled(image, QRect(284, 273, 2, 4), color));
    for (QPoint corner : {QPoint(283, 273), QPoint(286, 273), QPoint(283, 276), QPoint(286, 276)})
        QCOMPARE(at(image, corner.x(), corner.y()), White);
    QCOMPARE(at(image, 287, 275), White);
    // the line to (275, 275), one pixel thick
    QVERIFY(filled(image, QRect(278, 275, 5, 1), color));
    QCOMPARE(at(image, 280, 274), White);
    QCOMPARE(at(image, 280, 276), White);
    QCOMPARE(m_view->imgBind[0]->brushColor(), color);
    QCOMPARE(m_view->imgBind[1]->brushColor(), White);

    // the list's face, beside its text
    QComboBox *list = m_view->findChild<QComboBox *>(QLatin1String(baseList));
    const QImage face = list->grab().toImage();
    QCOMPARE(at(face, 150, 10), listColor);
    QCOMPARE(list->currentText(), QStringLiteral("Origin"));
}

// Each slot's colour on its marker, its ingredients' discs, lines and swatches, and its list's
// own colour on the list's face and its drop-down list.
void TestRecipe::slotColors_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("listColor");
    QTest::newRow("1 navy") << 1 << Navy << Navy;
    QTest::newRow("2 orange") << 2 << Orange << Orange;
    QTest::newRow("3 green") << 3 << QColor(0, 128, 0) << QColor(0, 128, 0);
    QTest::newRow("4 purple") << 4 << QColor(128, 0, 128) << QColor(128, 0, 128);
    QTest::newRow("5 red, its list maroon") << 5 << Red << QColor(128, 0, 0);
    QTest::newRow("6 olive") << 6 << QColor(128, 128, 0) << QColor(128, 128, 0);
    QTest::newRow("7 teal") << 7 << QColor(0, 128, 128) << QColor(0, 128, 128);
}

void TestRecipe::slotColors() {
    QFETCH(int, slot);
    QFETCH(QColor, color);
    QFETCH(QColor, listColor);

    QComboBox *list = m_view->cbBase[slot - 1];
    // choose looks lists up by object name, so this also ties cbBase[slot - 1] to its name. The
    // temporary byte array lives until the full expression ends, which keeps the pointer valid
    // throughout the call.
    choose(list->objectName().toLatin1().constData(), West);
    choose("cbIngredient1", Nadir);
    const QImage &image = m_view->imgPlot->image();
    QVERIFY(filled(image, QRect(252, 272, 6, 6), color)); // West's square around (255, 275)
    QVERIFY(filled(image, QRect(272, 272, 2, 2), color)); // Nadir's disc around (273, 272)
    QCOMPARE(at(image, 270, 272), White);                 // Nadir's disc ends at 271
    // The line runs from (273, 272) to (255, 275), falling 3 rows over 18 columns. At column 262
    // it has fallen about 1.8 rows, which lands on row 274.
    QCOMPARE(at(image, 262, 274), color);                 // the line towards West
    QCOMPARE(m_view->imgBind[0]->brushColor(), color);

    // the face, right of its text and left of its arrow, in the list's colour, the text white
    // grabbed where it lies, over the dark blue panel
    const QImage face =
        m_view->Shader17->grab(list->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(filled(face, QRect(150, 2, 50, 17), listColor));
    QVERIFY(filled(face, QRect(0, 0, face.width(), 1), QColor(128, 128, 128)));
    // the arrow on a raised button shaded from the face: outer edges face and shadow, inner
    // ones lighter and darker; the arrow in white at part opacity
    QCOMPARE(at(face, 208, 5), listColor);
    // lighter() and darker() can return components finer than 8 bits, and QColor compares those
    // too. Going through rgb() cuts them to what a pixel can hold.
    QCOMPARE(at(face, 209, 5), QColor(listColor.lighter(115).rgb()));
    QCOMPARE(at(face, 222, 10), QColor(listColor.darker(150).rgb()));
    QCOMPARE(at(face, 215, 18), QColor(listColor.darker(150).rgb()));
    QCOMPARE(at(face, 223, 10), QColor(listColor.darker(300).rgb()));
    QCOMPARE(at(face, 215, 19), QColor(listColor.darker(300).rgb()));
    const QColor arrow = at(face, 215, 9);
    // White at 160/255 over the face: for navy, red goes from 0 to 160 and blue from 128 to 207.
    // The tolerance of 2 absorbs differences in rounding.
    for (auto [shown, under] : {std::pair{arrow.red(), listColor.red()},
                                {arrow.green(), listColor.green()},
                                {arrow.blue(), listColor.blue()}})
        QVERIFY(std::abs(shown - (under + (255 - under) * 160 / 255)) <= 2);
    QCOMPARE(at(face, 215, 14), listColor); // under the arrow
    int whiteText = 0;                      // smoothed text: nearly white at its strokes' cores
    for (int y = 2; y < 19; ++y)
        for (int x = 4; x < 40; ++x) {
            const QColor c = at(face, x, y);
            whiteText += std::min({c.red(), c.green(), c.blue()}) >= 224;
        }
    QVERIFY(whiteText > 5);
    // the text starts 3 pixels inside the grey line
    QVERIFY(filled(face, QRect(1, 1, 3, 19), listColor));
    QVERIFY(!filled(face, QRect(4, 1, 1, 19), listColor));
    list->showPopup();
    const QImage dropDown = list->view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Closed before the comparison, because a failing QCOMPARE returns at once and would leave the
    // popup open.
    list->hidePopup();
    QCOMPARE(at(dropDown, dropDown.width() - 5, 5), listColor);
}

// Moved onto by the keyboard, a base list frames its text in white; left, its face is plain.
void TestRecipe::baseListFocusMark() {
    // Focus is given only within an active window, so the view has to be shown and activated
    // before the keys are sent.
    m_view->show();
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    auto mark = [](QComboBox *list) {
        // Pixel (2, 10) lies in the gap between the grey outline and the start of the text, where
        // slotColors finds plain face colour on a list without focus.
        return at(list->grab().toImage().convertToFormat(QImage::Format_RGB32), 2, 10);
    };
    // Focus starts on the second list so that the first is reached with a key press, like the
    // others that follow.
    m_view->cbBase[1]->setFocus();
    QTest::keyClick(m_view->cbBase[1], Qt::Key_Backtab);
    // Each Tab takes the mark off the current list and moves on to the next, whose focus the next
    // round checks. After the last base list, focus has to arrive at the first ingredient list.
    for (int s = 0; s < BaseSlotCount; ++s) {
        QComboBox *list = m_view->cbBase[s];
        QVERIFY(list->hasFocus());
        QCOMPARE(mark(list), White);
        QTest::keyClick(list, Qt::Key_Tab);
        const Rgb face = rgbOf(baseListColor(s + 1));
        QCOMPARE(mark(list), QColor(face.red, face.green, face.blue));
    }
    QVERIFY(m_view->cbIngredient[0]->hasFocus());
}

// Swatches fill from the left by the number of chosen ingredients, not by list: with the second
// list alone in use, it is the first swatch that turns orange.
void TestRecipe::swatchFollowsChosenCount() {
    choose("cbBase2", Origin);
    choose("cbIngredient2", East);
    QCOMPARE(m_view->imgBind[0]->brushColor(), Orange);
    QCOMPARE(m_view->imgBind[1]->brushColor(), White);
    choose("cbIngredient1", West);
    QCOMPARE(m_view->imgBind[0]->brushColor(), Orange);
    QCOMPARE(m_view->imgBind[1]->brushColor(), Orange);
}

void TestRecipe::notUsedRemovesDisc() {
    choose("cbBase1", Origin);
    choose("cbBase2", Ridge);
    choose("cbIngredient1", East);
    choose("cbIngredient2", West);
    choose("cbIngredient3", NearRidge); // (305, 255), bound to Ridge
    const QImage &image = m_view->imgPlot->image();
    QCOMPARE(at(image, 305, 255), Orange);
    QCOMPARE(at(image, 300, 255), Orange); // its line towards (295, 255)
    QCOMPARE(m_view->imgBind[2]->brushColor(), Orange);

    choose("cbIngredient3", 0);
    QCOMPARE(at(image, 305, 255), White);
    QCOMPARE(at(image, 300, 255), White);
    QCOMPARE(at(image, 295, 255), Orange); // the base square stays
    QCOMPARE(at(image, 285, 275), Navy);   // and so do the other discs
    QCOMPARE(at(image, 255, 275), Navy);
    // Two ingredients remain, so the third swatch is no longer in use, and it is expected to keep
    // its last colour.
    QCOMPARE(m_view->imgBind[2]->brushColor(), Orange);
}

void TestRecipe::clippedAtThePlotEdge() {
    choose("cbBase1", Edge);         // plot pixel (551, 275)
    choose("cbIngredient1", Origin); // line from (275, 275) across the right edge
    // A reference to the plot's image, so the checks after later choices see the redrawn plot
    // without fetching it again.
    const QImage &image = m_view->imgPlot->image();
    // The square spans columns 548 to 553 and the image ends at 549, which leaves two columns
    // visible.
    QVERIFY(filled(image, QRect(548, 272, 2, 6), Navy));
    QVERIFY(filled(image, QRect(276, 275, 272, 1), Navy));
    QCOMPARE(at(image, 547, 272), White);
    QCOMPARE(m_view->imgBind[0]->brushColor(), Navy);

    // entirely outside, however far: nothing drawn, nothing fails
    choose("cbBase1", Huge);
    choose("cbIngredient1", Huge);
    QVERIFY(allWhite(image));
    // Binding depends on distance and not on visibility: base and ingredient share a position, so
    // they bind although neither can be seen.
    QCOMPARE(m_view->imgBind[0]->brushColor(), Navy);
    choose("cbBase1", Far);
    choose("cbIngredient1", Far);
    QVERIFY(allWhite(image));
}

void TestRecipe::unboundIngredient_data() {
    QTest::addColumn<int>("baseItem");
    QTest::newRow("no base chosen") << 0;
    // Far at 5000 and East at 50 are 4950 apart, beyond the limit of 4000, so a base is chosen but
    // out of reach.
    QTest::newRow("only base 4950 away") << int(Far);
}

void TestRecipe::unboundIngredient() {
    QFETCH(int, baseItem);
    // Starting from a bound ingredient proves that the line, the square and the navy swatch are
    // taken back, not merely never drawn.
    choose("cbBase1", Origin);
    choose("cbIngredient1", East);
    QCOMPARE(m_view->imgBind[0]->brushColor(), Navy);

    choose("cbBase1", baseItem);
    const QImage &image = m_view->imgPlot->image();
    QVERIFY(filled(image, QRect(283, 274, 4, 2), Grey));
    QVERIFY(filled(image, QRect(284, 273, 2, 4), Grey));
    QVERIFY(filled(image, QRect(0, 275, 283, 1), White)); // no line
    QCOMPARE(m_view->imgBind[0]->brushColor(), White);
}

void TestRecipe::axesLieOverThePlot() {
    choose("cbBase1", Origin);
    choose("cbIngredient1", East);
    const QImage view = m_view->Shader17->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The position is relative to the plot's parent and serves to turn plot pixels into pixels of
    // the panel's grab.
    const QPoint plot = m_view->imgPlot->pos();
    QCOMPARE(plot, QPoint(256, 44));
    const QColor black(Qt::black);
    QCOMPARE(at(view, plot.x() + 275, plot.y() + 275), black); // the base square's centre
    QCOMPARE(at(view, plot.x() + 280, plot.y() + 275), black); // the line under the axis
    QCOMPARE(at(view, plot.x() + 275, plot.y() + 1), black);   // the vertical axis from row 1
    // One pixel off both axes, the base square from 272 to 277 shows through again.
    QCOMPARE(at(view, plot.x() + 276, plot.y() + 274), Navy);
    QCOMPARE(at(view, plot.x() + 100, plot.y() + 100), White);
    // the dark blue panel around the plot
    QCOMPARE(at(view, 5, 600), QColor(0, 53, 106));
}

void TestRecipe::closeAndReopenKeepState() {
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    choose("cbBase1", Origin);
    choose("cbIngredient1", East);
    choose("cbIngredient2", West);
    // Choosing West and taking it back leaves a coloured second swatch, a state that the remaining
    // choices alone would not produce; it has to survive closing.
    choose("cbIngredient2", 0);
    // A copy, unlike the references elsewhere, so that it still holds the earlier picture if the
    // plot is redrawn on reopening.
    const QImage before = m_view->imgPlot->image();

    QTest::mouseClick(m_view->bClose, Qt::LeftButton);
    QVERIFY(m_view->isHidden());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QCOMPARE(m_view->cbBase[0]->currentIndex(), int(Origin));
    QCOMPARE(m_view->cbIngredient[0]->currentText(), QStringLiteral("East"));
    QCOMPARE(m_view->cbIngredient[1]->currentIndex(), 0);
    QCOMPARE(m_view->imgPlot->image(), before);
    QCOMPARE(m_view->imgBind[0]->brushColor(), Navy);
    QCOMPARE(m_view->imgBind[1]->brushColor(), Navy); // kept from when West was chosen
}

void TestRecipe::laterChangesOfTheTableDoNotReach_data() {
    QTest::addColumn<bool>("reload");
    QTest::newRow("table reloaded") << true;
    QTest::newRow("record edited") << false;
}

// The lists and the plot show the table as it was when the view was made.
void TestRecipe::laterChangesOfTheTableDoNotReach() {
    QFETCH(bool, reload);
    MemTable &table = m_db->tIngredients;
    if (reload) {
        table.close();
        table.empty();
        fillPlaced(table, {{"Moved", 400, -400}, {"Moved too", -400, 400}});
    } else {
        // Turns the item number into the record's place in the table, from 2 to 1.
        table.moveTo(Ridge - 1);
        table.edit();
        table.fieldByName("HerbName").setString("Moved");
        table.fieldByName("HerbX").setFloat(400);
        table.post();
    }

    // Still eleven rows, even when the table now holds just two records.
    QCOMPARE(m_view->names().rowCount(), int(herbs.size()) + 1);
    choose("cbBase1", Ridge);
    QCOMPARE(m_view->cbBase[0]->currentText(), QStringLiteral("Ridge"));
    // Ridge is drawn at its old place, (295, 255). With the new X of 400 the square would be
    // centred on column 355.
    QVERIFY(filled(m_view->imgPlot->image(), QRect(292, 252, 6, 6), Navy));
    QCOMPARE(m_view->cbIngredient[0]->itemText(int(herbs.size())), QStringLiteral("Huge"));
}

// The generated .moc file is included after this because the class with Q_OBJECT is defined in a
// source file, and the generated code needs its full definition.
QTEST_MAIN(TestRecipe)
#include "tst_recipe.moc"
