// The plot explains itself and the recipe is shared: the plane point and the marks under the
// pointer, and the recipe copied to the clipboard as a table and as the plot's picture.

#include "FailureRecorder.h"

#include "data/dSystemDB.h"
#include "views/PlotHover.h"
#include "views/fRecipeStats.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace {

// One catalogue record. Its place in herbs decides its item number in the lists, so a herb
// inserted in the middle shifts those after it and Item has to follow.
struct Herb {
    const char *name;
    double x, y;
    int potency;
    std::optional<int> str; // the other attributes are empty when str is
};

// Item n of every list is herbs[n - 1].
const std::vector<Herb> herbs = {
    {"Origin", 0, 0, 10, 1}, // 1
    {"Near", 10, 0, 20, -5}, // 2
    {"East", 50, 0, 30, 2},  // 3
    {"Far", 5000, 0, 40, 1}, // 4
    {"Twin", 10, 0, 50, {}}, // 5: where Near is
};
// Item 0 is "Not Used" in the lists, so the numbering starts at 1 and herbs is indexed with item -
// 1.
enum Item { Origin = 1, Near, East, Far, Twin };

// Stores herbs in order, which keeps list items and herbs in step. A record begins with append and
// is stored by post, so its fields are set between the two.
void fill(MemTable &table) {
    table.open();
    for (const Herb &h : herbs) {
        table.append();
        table.fieldByName("HerbName").setString(h.name);
        table.fieldByName("HerbX").setFloat(h.x);
        table.fieldByName("HerbY").setFloat(h.y);
        table.fieldByName("HerbPotency").setInteger(h.potency);
        // Without str the attribute fields stay unset, rather than holding 0. The six others take
        // str when it is positive and 0 otherwise: Near stores STR -5 but DEX 0, East stores 2 in
        // both.
        if (h.str) {
            table.fieldByName("HerbStr").setInteger(*h.str);
            for (const char *f : {"HerbDex", "HerbEnd", "HerbSpd", "HerbCon", "HerbFoc", "HerbPer"})
                table.fieldByName(f).setInteger(*h.str > 0 ? *h.str : 0);
        }
        table.post();
    }
}

// The place in the list stands for the slot, so unused slots must be passed as 0 and not left out.
// Item 0 gets its own name because herbs[item - 1] would reach before the first herb.
std::vector<ListChoice> choicesOf(const QList<int> &items) {
    std::vector<ListChoice> result;
    for (int item : items)
        result.push_back({item, item > 0 ? herbs[item - 1].name : "Not Used"});
    return result;
}

// Gathers a recipe without a view, so the hover text can be tested on its own. The positions go in
// herbs order, as the choices refer to them by item number.
Recipe recipeOf(const QList<int> &baseItems, const QList<int> &ingredientItems) {
    std::vector<THerbStruc> herbPos;
    for (const Herb &h : herbs)
        herbPos.push_back({h.x, h.y});
    return gatherRecipe(HerbPositions(std::move(herbPos)), choicesOf(baseItems),
                        choicesOf(ingredientItems));
}

// The slot is 2 because the tests put Origin second in the bases, after an unused slot: slots
// count from 1 and include the unused ones.
const QString OriginBase = QStringLiteral("Base \"Origin\" (slot 2) at 0, 0");
const QString NearBound =
    QStringLiteral("Ingredient \"Near\" at 10, 0, base \"Origin\" (slot 2), distance 10.00");
const QString TwinBound =
    QStringLiteral("Ingredient \"Twin\" at 10, 0, base \"Origin\" (slot 2), distance 10.00");

QString lines(const QStringList &list) {
    return list.join(u'\n');
}

} // namespace

// Each test gets a fresh catalogue and view from init; the locale is set once for the whole run.
// The hover text is tested both directly and through mouse events, the copy both by key and by
// menu with the same clipboard check.
class TestPlot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void planePointInvertsPlotPixel_data();
    void planePointInvertsPlotPixel();
    void pointText_data();
    void pointText();
    void hoverShowsTheText();
    void copyByKey();
    void copyByContextMenu();
    void namesAsTheListsShowThem();

private:
    void choose(QComboBox *list, int item);
    void chooseCopyRecipe();
    void checkClipboard();

    // A default-constructed QLocale takes the default of that moment. This member is built before
    // initTestCase runs, so it holds the locale that cleanupTestCase puts back.
    QLocale m_locale;
    FailureRecorder m_failures;
    std::unique_ptr<TSystemDB> m_db;
    std::unique_ptr<TRecipeStats> m_view;
};

void TestPlot::initTestCase() {
    // Distances show the user's decimal point: fix it for the expected texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPlot::cleanupTestCase() {
    QLocale::setDefault(m_locale);
}

// The view reads the catalogue while it is constructed, so the table must be filled first; records
// added later would be missing from its lists.
void TestPlot::init() {
    m_db = std::make_unique<TSystemDB>();
    fill(m_db->tIngredients);
    m_view = std::make_unique<TRecipeStats>(*m_db);
}

// The view was built on a reference to the database, so it goes first. The failure check comes
// last so that it also covers messages reported during the teardown.
void TestPlot::cleanup() {
    m_view.reset();
    m_db.reset();
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestPlot::choose(QComboBox *list, int item) {
    list->setCurrentIndex(item);
    QCOMPARE(list->currentIndex(), item);
}

// The plane's origin is at pixel 275 and a pixel spans 5 units, with Y growing upwards. Column 0
// gives (0 - 275) * 5 = -1375 but column 549 gives 1370: with 550 pixels there is one more to the
// left of the centre than to the right.
void TestPlot::planePointInvertsPlotPixel_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPointF>("plane");
    QTest::newRow("centre") << QPoint(275, 275) << QPointF(0, 0);
    QTest::newRow("top left") << QPoint(0, 0) << QPointF(-1375, 1375);
    QTest::newRow("top right") << QPoint(549, 0) << QPointF(1370, 1375);
    QTest::newRow("bottom left") << QPoint(0, 549) << QPointF(-1375, -1370);
    QTest::newRow("bottom right") << QPoint(549, 549) << QPointF(1370, -1370);
    QTest::newRow("one pixel up and right") << QPoint(276, 274) << QPointF(5, 5);
}

// Checks both directions: the pixel gives the plane point, and that point must lead back to the
// same pixel.
void TestPlot::planePointInvertsPlotPixel() {
    QFETCH(QPoint, pixel);
    QFETCH(QPointF, plane);
    const PlanePoint p = planePoint({pixel.x(), pixel.y()});
    QCOMPARE(QPointF(p.X, p.Y), plane);
    QCOMPARE(plotPixel(p.X, p.Y), (PlotPixel{pixel.x(), pixel.y()}));
}

// Origin is the base of slot 2, its square over columns and rows 272 to 277; Near and Twin lie
// on one pixel (277, 275), their discs over columns 275 to 278 and rows 273 to 276.
void TestPlot::pointText_data() {
    QTest::addColumn<QList<int>>("baseItems");
    QTest::addColumn<QList<int>>("ingredientItems");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");

    // Far is chosen but sits at column 275 + 5000 / 5 = 1275, off the plot, so it must not turn up
    // in any of the texts below.
    const QList<int> bases = {0, Origin};
    const QList<int> ingredients = {Near, 0, Twin, Far};
    QTest::newRow("centre: the base and both discs")
        << bases << ingredients << QPoint(275, 275)
        << lines({"X 0, Y 0", OriginBase, NearBound, TwinBound});
    QTest::newRow("corner: nothing")
        << bases << ingredients << QPoint(0, 0) << QStringLiteral("X -1375, Y 1375");
    // Column 277 is the square's last and row 272 its first. The discs start at row 273, so the
    // base stands alone here.
    QTest::newRow("square's last pixel")
        << bases << ingredients << QPoint(277, 272) << lines({"X 10, Y 15", OriginBase});
    QTest::newRow("square's first pixel")
        << bases << ingredients << QPoint(272, 277) << lines({"X -15, Y -10", OriginBase});
    QTest::newRow("left of the square")
        << bases << ingredients << QPoint(271, 277) << QStringLiteral("X -20, Y -10");
    QTest::newRow("below the square")
        << bases << ingredients << QPoint(272, 278) << QStringLiteral("X -15, Y -15");
    // Column 278 is just past the square but still within the discs' columns; row 272 is what
    // keeps the pixel out of the discs.
    QTest::newRow("beside the square")
        << bases << ingredients << QPoint(278, 272) << QStringLiteral("X 15, Y 15");
    QTest::newRow("above the square")
        << bases << ingredients << QPoint(274, 271) << QStringLiteral("X -5, Y 20");
    QTest::newRow("discs beside the square")
        << bases << ingredients << QPoint(278, 275) << lines({"X 15, Y 0", NearBound, TwinBound});
    // Pixel (278, 276) is the bottom right corner of the discs' 4 by 4 box. The discs are round,
    // so the box's corners do not answer.
    QTest::newRow("a disc's corner is not in it")
        << bases << ingredients << QPoint(278, 276) << QStringLiteral("X 15, Y -5");
    QTest::newRow("a disc's top row") << bases << ingredients << QPoint(277, 273)
                                      << lines({"X 10, Y 10", OriginBase, NearBound, TwinBound});
    // East alone, its disc over columns 283 to 286 and rows 273 to 276
    const QString eastUnbound = QStringLiteral("Ingredient \"East\" at 50, 0, no base");
    // An empty list of bases leaves East bound to nothing, and the text says so in place of a
    // distance.
    QTest::newRow("no base: the disc is bound to none")
        << QList<int>{} << QList<int>{0, East} << QPoint(285, 275)
        << lines({"X 50, Y 0", eastUnbound});
    QTest::newRow("a disc's first column") << QList<int>{} << QList<int>{East} << QPoint(283, 274)
                                           << lines({"X 40, Y 5", eastUnbound});
    QTest::newRow("a disc's last row") << QList<int>{} << QList<int>{East} << QPoint(284, 276)
                                       << lines({"X 45, Y -5", eastUnbound});
    QTest::newRow("a disc's top left corner")
        << QList<int>{} << QList<int>{East} << QPoint(283, 273) << QStringLiteral("X 40, Y 10");
    // One pixel outside East's disc on each side: left, right, above and below.
    const QList<std::pair<QPoint, const char *>> beside = {{{282, 275}, "X 35, Y 0"},
                                                           {{287, 275}, "X 60, Y 0"},
                                                           {{285, 272}, "X 50, Y 15"},
                                                           {{285, 277}, "X 50, Y -10"}};
    // The text becomes part of the row's name, so the four rows can be told apart in the output.
    for (const auto &[pixel, text] : beside)
        QTest::addRow("beside a disc: %s", text)
            << QList<int>{} << QList<int>{East} << pixel << QString::fromLatin1(text);
    // East is the second base in use but sits in the seventh slot, and the text must give the
    // slot. The ingredient East is bound to the base at its own position, distance 0, and not to
    // Origin 50 units away.
    QTest::newRow("entry 2 of Bases, slot 7")
        << QList<int>{Origin, 0, 0, 0, 0, 0, East} << QList<int>{East} << QPoint(284, 276)
        << lines({"X 45, Y -5", "Base \"East\" (slot 7) at 50, 0",
                  "Ingredient \"East\" at 50, 0, base \"East\" (slot 7), distance 0.00"});
}

void TestPlot::pointText() {
    QFETCH(QList<int>, baseItems);
    QFETCH(QList<int>, ingredientItems);
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);
    QCOMPARE(plotPointText({pixel.x(), pixel.y()}, recipeOf(baseItems, ingredientItems)), text);
}

// The same texts as above, now through the widget. Base list 1 is slot 2, which is what NearBound
// and TwinBound expect.
void TestPlot::hoverShowsTheText() {
    choose(m_view->cbBase[1], Origin);
    choose(m_view->cbIngredient[0], Near);
    choose(m_view->cbIngredient[5], Twin);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The fractions check that a position counts for the pixel it lies in and is not rounded:
    // 278.5 is column 278, so X is 15, and 509.75 is row 509, so Y is -1170.
    const QList<QPointF> path = {{278.5, 275.5}, {40.25, 509.75}};
    const QStringList texts = {lines({"X 15, Y 0", NearBound, TwinBound}), "X -1175, Y -1170"};
    for (int i = 0; i < path.size(); ++i) {
        const QPointF at = path[i];
        QMouseEvent move(QEvent::MouseMove, at, m_view->imgPlot->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_view->imgPlot, &move);
        QCOMPARE(m_view->imgPlot->toolTip(), texts[i]);
        QCOMPARE(m_view->imgPlot->accessibleDescription(), texts[i]);
    }
}

// Bases in slots 1 and 3; Near bound to Origin, Far to none, Near again, East and Origin each
// to itself.
void TestPlot::chooseCopyRecipe() {
    choose(m_view->cbBase[0], Origin);
    choose(m_view->cbBase[2], East);
    choose(m_view->cbIngredient[0], Near);
    choose(m_view->cbIngredient[2], Far);
    choose(m_view->cbIngredient[3], Near);
    choose(m_view->cbIngredient[9], East);
    choose(m_view->cbIngredient[13], Origin);
    // Emptied so that contents left by an earlier test cannot pass the check.
    QGuiApplication::clipboard()->clear();
}

// One clipboard entry carries both forms, the table as text and the plot as an image. Slots keep
// their own numbers, 1 and 3, while swatches count the chosen ingredients without gaps, so the
// fourteenth list gives swatch 5.
void TestPlot::checkClipboard() {
    const QMimeData *contents = QGuiApplication::clipboard()->mimeData();
    QVERIFY(contents);
    // The totals count Near twice. Potency is 20 + 40 + 20 + 30 + 10 = 120; STR is -5 + 1 - 5 + 2
    // + 1 = -6; the others are 0 + 1 + 0 + 2 + 1 = 4.
    QCOMPARE(contents->text(),
             QStringLiteral("Slot\tBase\tX\tY\n"
                            "1\tOrigin\t0\t0\n"
                            "3\tEast\t50\t0\n"
                            "\n"
                            "Swatch\tIngredient\tX\tY\tBase slot\tBase\tDistance\n"
                            "1\tNear\t10\t0\t1\tOrigin\t10.00\n"
                            "2\tFar\t5000\t0\t\t\t\n"
                            "3\tNear\t10\t0\t1\tOrigin\t10.00\n"
                            "4\tEast\t50\t0\t3\tEast\t0.00\n"
                            "5\tOrigin\t0\t0\t1\tOrigin\t0.00\n"
                            "\n"
                            "\tPotency\tSTR\tDEX\tEND\tSPD\tCON\tFOC\tPER\n"
                            "Total\t120\t-6\t4\t4\t4\t4\t4\t4\n"));
    // The plot as it shows: its bitmap under the black axes.
    const QImage plot =
        qvariant_cast<QImage>(contents->imageData()).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(plot.size(), QSize(550, 550));
    // Squares are probed at row 273 and off column 275, as the black axes cover row and column
    // 275.
    QCOMPARE(QColor(plot.pixel(273, 273)), QColor(0, 0, 128)); // Origin's square
    QCOMPARE(QColor(plot.pixel(284, 273)), QColor(0, 128, 0)); // East's square
    QCOMPARE(QColor(plot.pixel(275, 275)), QColor(Qt::black));
    QCOMPARE(QColor(plot.pixel(275, 1)), QColor(Qt::black));
    QCOMPARE(QColor(plot.pixel(100, 100)), QColor(Qt::white));
}

// A key press reaches the shortcut only in an active window, hence the activation and the wait.
// The focus is on a list, which handles typed letters itself, so the last check makes sure that
// its choice did not change.
void TestPlot::copyByKey() {
    chooseCopyRecipe();
    m_view->show();
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->cbIngredient[3]->setFocus();
    QTest::keyClick(m_view->cbIngredient[3], Qt::Key_C, Qt::ControlModifier);
    checkClipboard();
    QCOMPARE(m_view->cbIngredient[3]->currentIndex(), int(Near));
}

void TestPlot::copyByContextMenu() {
    chooseCopyRecipe();
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    bool chosen = false;
    // Queued before the event is sent: the menu runs its own event loop inside sendEvent, and the
    // timer fires there. Started afterwards, it would come too late to choose anything.
    QTimer::singleShot(0, this, [&chosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("Copy")) {
                chosen = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        // Ends the menu's loop even when no "Copy" was found, so that the test fails at chosen and
        // does not hang.
        menu->close();
    });
    const QPoint at(300, 300);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, m_view->imgPlot->mapToGlobal(at));
    QApplication::sendEvent(m_view->imgPlot, &click);
    QVERIFY(chosen);
    checkClipboard();
}

// A Windows-1252 name and a UTF-8 one, copied and hovered as the lists show them.
void TestPlot::namesAsTheListsShowThem() {
    // Uses its own catalogue and view, as the fixture's names are plain ASCII. The positions are
    // left unset and read as 0, so both herbs lie at the centre pixel. Byte E9 followed by a space
    // is not valid UTF-8, while C3 A8 is the UTF-8 form of U+00E8.
    TSystemDB db;
    MemTable &table = db.tIngredients;
    table.open();
    for (const char *name : {"Caf\xe9 Root", "Cr\xc3\xa8me Cap"}) {
        table.append();
        table.fieldByName("HerbName").setString(name);
        table.post();
    }
    TRecipeStats view(db);
    view.cbBase[0]->setCurrentIndex(1);
    view.cbIngredient[0]->setCurrentIndex(2);
    const QString base = QStringLiteral("Caf\u00e9 Root");
    const QString ingredient = QStringLiteral("Cr\u00e8me Cap");
    QCOMPARE(view.cbBase[0]->currentText(), base);

    QMouseEvent move(QEvent::MouseMove, QPointF(275, 275), QPointF(275, 275), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.imgPlot, &move);
    QCOMPARE(view.imgPlot->toolTip(), lines({"X 0, Y 0", "Base \"" + base + "\" (slot 1) at 0, 0",
                                             "Ingredient \"" + ingredient + "\" at 0, 0, base \"" +
                                                 base + "\" (slot 1), distance 0.00"}));

    QGuiApplication::clipboard()->clear();
    view.findChild<QAction *>(QStringLiteral("actCopy"))->trigger();
    const QStringList copied = QGuiApplication::clipboard()->text().split(u'\n');
    QVERIFY(copied.size() > 4);
    QCOMPARE(copied[1], "1\t" + base + "\t0\t0");
    QCOMPARE(copied[4], "1\t" + ingredient + "\t0\t0\t1\t" + base + "\t0.00");
}

QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
