// Exploring the plane on the plot: zoom, pan, fit and back to the plot's own view; the grid and
// the arrows at the edge; the axis lines under the pointer; the ruler; the copies of a plane point
// and of the plot as a picture.

#include "ContextMenuChoice.h"
#include "FailureRecorder.h"
#include "LocaleScope.h"
#include "PlacedHerbs.h"

#include "data/dSystemDB.h"
#include "views/PlotCanvas.h"
#include "views/PlotHover.h"
#include "views/PlotRuler.h"
#include "views/fRecipeStats.h"
#include "widgets/Controls.h"
#include "widgets/Shader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

// Item n of every list is herbs[n - 1].
const std::vector<PlacedHerb> herbs = {
    {"Origin", 0, 0},      // 1
    {"East", 50, 0},       // 2
    {"Far", 5000, 0},      // 3: off the plot's own view
    {"High", -200, 1200},  // 4
    {"Low", 300, -900},    // 5
    {"West", -4000, -100}, // 6: the catalogue spans 9000 units across
};
// Must follow the order of herbs, as the tests use these numbers both to choose from the lists
// and, less 1, to index herbs.
enum Item { Origin = 1, East, Far, High, Low, West };

// The colours of base slots 1 and 2. An ingredient bound to a base is drawn in that base's colour.
const QColor Navy(0, 0, 128);
const QColor Orange(255, 128, 64);

// A view given by the plane point at the centre pixel and the units a pixel spans; a smaller
// number of units means zoomed in. A default PlotMapping is the plot's own view, centred on 0, 0
// with 5 units a pixel.
PlotMapping mapping(double x, double y, double units) {
    return {x, y, units, PlotMapping::DefaultSize};
}

QColor at(const QImage &image, int x, int y) {
    return QColor(image.pixel(x, y));
}

} // namespace

// Each test starts with a new view at the plot's own mapping. Tests change the mapping either as a
// user does, by wheel, drag and keys, or directly with setPlotMapping when only its effect
// matters.
class TestPlotZoom : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void homeGivesBackEveryPixel();
    void zoomKeepsThePointUnderThePointer_data();
    void zoomKeepsThePointUnderThePointer();
    void zoomRange();
    void panFollowsTheDragAndMovesTheAxes();
    void fitContainsEveryMark_data();
    void fitContainsEveryMark();
    void hoverUsesTheZoomedMapping();
    void everyPixelAnswers_data();
    void everyPixelAnswers();
    void gridValues_data();
    void gridValues();
    void gridIsDrawn();
    void edgeArrows();
    void rulerEnds_data();
    void rulerEnds();
    void rulerByDragging();
    void coordinateCopy_data();
    void coordinateCopy();
    void pictureCopies_data();
    void pictureCopies();

private:
    void chooseMarks();
    void show();
    void wheel(QPoint pixel, int notches);
    bool chooseFromMenu(QPoint pixel, const QString &text);
    QImage shownPlot() const;

    FailureRecorder m_failures;
    std::unique_ptr<TSystemDB> m_db;
    std::unique_ptr<TRecipeStats> m_view;
};

void TestPlotZoom::init() {
    m_db = std::make_unique<TSystemDB>();
    fillPlaced(m_db->tIngredients, herbs);
    m_view = std::make_unique<TRecipeStats>(*m_db);
}

// The view refers to the database and is destroyed before it; the failures are checked last, so
// that teardown messages count too.
void TestPlotZoom::cleanup() {
    m_view.reset();
    m_db.reset();
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

// Bases Origin (slot 1) and Far (slot 2); East, High and Low each bound to Origin.
void TestPlotZoom::chooseMarks() {
    // The slots matter as well as the herbs: slot 1 makes Origin's marks Navy and slot 2 makes
    // Far's Orange, which the colour checks rely on.
    m_view->cbBase[0]->setCurrentIndex(Origin);
    m_view->cbBase[1]->setCurrentIndex(Far);
    m_view->cbIngredient[0]->setCurrentIndex(East);
    m_view->cbIngredient[1]->setCurrentIndex(High);
    m_view->cbIngredient[2]->setCurrentIndex(Low);
}

// Waits for an active window and not just a visible one, as the key presses and shortcuts in these
// tests need it.
void TestPlotZoom::show() {
    m_view->show();
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
}

// Sends the turn as a single event. Qt counts 120 for one notch of a wheel, and positive notches
// zoom in. The half pixel puts the pointer in the middle of the pixel, clear of its edges.
void TestPlotZoom::wheel(QPoint pixel, int notches) {
    QWheelEvent turn(QPointF(pixel) + QPointF(0.5, 0.5), m_view->imgPlot->mapToGlobal(pixel),
                     QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->imgPlot, &turn);
}

// The plot as it shows: the bitmap with the axis lines over it.
QImage TestPlotZoom::shownPlot() const {
    // Grabs from the plot's parent, because the axis lines are widgets of their own and a grab of
    // the plot alone would lack them. The plot's geometry is in the parent's coordinates, as grab
    // needs.
    return m_view->Shader17->grab(m_view->imgPlot->geometry())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Returns whether the entry was found and chosen, so callers wrap it in QVERIFY before they look
// at the clipboard.
bool TestPlotZoom::chooseFromMenu(QPoint pixel, const QString &text) {
    return chooseInContextMenu(m_view->imgPlot, pixel, text);
}

// Leaves the own view by wheel, drag and keys, then checks that Home restores the mapping, the
// bitmap, the axis lines and the picture as shown.
void TestPlotZoom::homeGivesBackEveryPixel() {
    chooseMarks();
    show();
    const QImage bitmap = m_view->imgPlot->image();
    const QImage shown = shownPlot();
    const QRect axis1 = m_view->Shape1->geometry(), axis2 = m_view->Shape2->geometry();

    wheel({400, 100}, 3);
    QTest::mousePress(m_view->imgPlot, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QTest::mouseMove(m_view->imgPlot, QPoint(200, 350));
    QTest::mouseRelease(m_view->imgPlot, Qt::LeftButton, Qt::NoModifier, QPoint(200, 350));
    // Makes sure that the view really changed; otherwise the comparisons after Home would pass
    // without proving anything.
    QVERIFY(!m_view->plotMapping().isDefault());
    QVERIFY(m_view->imgPlot->image() != bitmap);
    m_view->imgPlot->setFocus();
    // Ctrl+0 fits the view to the marks. The keys go to the focused widget, hence the setFocus
    // before them.
    QTest::keyClick(m_view->imgPlot, Qt::Key_0, Qt::ControlModifier);
    QTest::keyClick(m_view->imgPlot, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(m_view->imgPlot->image() != bitmap);

    QTest::keyClick(m_view->imgPlot, Qt::Key_Home);
    QVERIFY(m_view->plotMapping().isDefault());
    QCOMPARE(m_view->imgPlot->image(), bitmap);
    QCOMPARE(shownPlot(), shown);
    // The axis lines are separate widgets that move with the view, so the bitmap alone would not
    // show whether they came back.
    QCOMPARE(m_view->Shape1->geometry(), axis1);
    QCOMPARE(m_view->Shape2->geometry(), axis2);
}

// Both directions, from the own view and from one that is off centre and at another scale. Pixel
// (400, 100) in the own view is the plane point 625, 875, and must still be after the zoom.
void TestPlotZoom::zoomKeepsThePointUnderThePointer_data() {
    QTest::addColumn<PlotMapping>("from");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("notches");
    QTest::newRow("in from the own view") << PlotMapping{} << QPoint(400, 100) << 1;
    QTest::newRow("out from the own view") << PlotMapping{} << QPoint(10, 540) << -2;
    QTest::newRow("in at the centre") << PlotMapping{} << QPoint(275, 275) << 3;
    QTest::newRow("in, panned away") << mapping(-3210, 777, 2.5) << QPoint(37, 501) << 2;
}

void TestPlotZoom::zoomKeepsThePointUnderThePointer() {
    QFETCH(PlotMapping, from);
    QFETCH(QPoint, pixel);
    QFETCH(int, notches);
    m_view->setPlotMapping(from);
    const PlanePoint held = planePoint({pixel.x(), pixel.y()}, from);
    wheel(pixel, notches);
    const PlotMapping to = m_view->plotMapping();
    // Two comparisons, one for each argument: the new view has fewer units a pixel than the old
    // one exactly when the notches are positive.
    QCOMPARE(to.unitsPerPixel<from.unitsPerPixel, notches> 0);
    const PlanePoint now = planePoint({pixel.x(), pixel.y()}, to);
    // The centre is recalculated with the new scale, so the point may differ in its last digits;
    // 1e-9 units is far below a pixel.
    QVERIFY(std::abs(now.X - held.X) < 1e-9 && std::abs(now.Y - held.Y) < 1e-9);
}

// From 1 unit a pixel to the 9000 units the catalogue spans across the plot inside its margins.
void TestPlotZoom::zoomRange() {
    // More notches than the range holds, so the scale must stop at the limit and not run past it.
    // Outwards the limit is 9000 / 508, about 17.72 units a pixel, from West at -4000 to Far at
    // 5000; 508 of the plot's 550 pixels leave 42 for the margins.
    wheel({100, 100}, 40);
    QCOMPARE(m_view->plotMapping().unitsPerPixel, 1.0);
    wheel({100, 100}, -60);
    QCOMPARE(m_view->plotMapping().unitsPerPixel, 9000.0 / 508);
}

// Two moves in one drag check that the steps add up to the whole distance from the press. Dragging
// right and up by 40 and 50 pixels moves the centre left and down by 5 times as many units, to
// -200, -250.
void TestPlotZoom::panFollowsTheDragAndMovesTheAxes() {
    show();
    const QPoint axis = m_view->Shape1->pos();
    QTest::mousePress(m_view->imgPlot, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QTest::mouseMove(m_view->imgPlot, QPoint(320, 290));
    QTest::mouseMove(m_view->imgPlot, QPoint(340, 250));
    QTest::mouseRelease(m_view->imgPlot, Qt::LeftButton, Qt::NoModifier, QPoint(340, 250));
    // The plane moved 40 pixels right and 50 up with the pointer.
    QCOMPARE(m_view->plotMapping(), mapping(-200, -250, 5));
    // The vertical line follows the drag sideways only, the horizontal one up and down only.
    QCOMPARE(m_view->Shape1->pos(), axis + QPoint(40, 0));
    QCOMPARE(m_view->Shape2->y(), 319 - 50);
    QVERIFY(m_view->Shape1->isVisibleTo(m_view.get()));

    // The origin off to the left: no vertical axis.
    m_view->setPlotMapping(mapping(5000, 0, 5));
    // The origin would be at column 275 - 5000 / 5 = -725, so the vertical line is hidden, while
    // the horizontal one stays on the centre row.
    QVERIFY(!m_view->Shape1->isVisibleTo(m_view.get()));
    QVERIFY(m_view->Shape2->isVisibleTo(m_view.get()));
}

// Wide is governed by the 9000 units across from West to Far, tall by the 2100 units between High
// and Low. The last two would need a scale finer than 1 unit a pixel, and one point has no span to
// divide by at all.
void TestPlotZoom::fitContainsEveryMark_data() {
    QTest::addColumn<QList<int>>("bases");
    QTest::addColumn<QList<int>>("ingredients");
    QTest::addColumn<bool>("finest"); // the marks lie closer than the finest scale shows
    QTest::newRow("wide") << QList<int>{Origin, Far} << QList<int>{High, Low, West} << false;
    QTest::newRow("tall") << QList<int>{} << QList<int>{High, Low} << false;
    QTest::newRow("close") << QList<int>{Origin} << QList<int>{East} << true;
    QTest::newRow("one point") << QList<int>{Far} << QList<int>{Far} << true;
}

void TestPlotZoom::fitContainsEveryMark() {
    QFETCH(QList<int>, bases);
    QFETCH(QList<int>, ingredients);
    QFETCH(bool, finest);
    for (int s = 0; s < bases.size(); ++s)
        m_view->cbBase[s]->setCurrentIndex(bases[s]);
    for (int k = 0; k < ingredients.size(); ++k)
        m_view->cbIngredient[k]->setCurrentIndex(ingredients[k]);
    show();
    m_view->imgPlot->setFocus();
    QTest::keyClick(m_view->imgPlot, Qt::Key_0, Qt::ControlModifier);
    const PlotMapping fit = m_view->plotMapping();
    // The scale ends at the limit of 1 exactly in the rows marked finest; in the others the marks'
    // span sets it.
    QCOMPARE(fit.unitsPerPixel == 1.0, finest);
    // The starting values lie just outside the pixels 0 to 549, so the first mark replaces both.
    // Columns and rows go into the same pair, since the margin is the same on all four sides.
    int lowest = 550, highest = -1;
    for (int item : bases + ingredients) {
        const PlotPixel p = plotPixel(herbs[item - 1].x, herbs[item - 1].y, fit);
        lowest = std::min({lowest, p.x, p.y});
        highest = std::max({highest, p.x, p.y});
    }
    // At least 20 pixels stay free at each edge: 549 - 20 = 529.
    QVERIFY2(lowest >= 20 && highest <= 529,
             qPrintable(QStringLiteral("%1 %2").arg(lowest).arg(highest)));
    // The marks fill the plot: the wider span reaches from margin to margin.
    if (!finest)
        QVERIFY(lowest <= 22 && highest >= 527);
}

// At 1 unit a pixel Origin is at column 225, so column 226 is X 1 and still within Origin's
// square. Had the hover kept the own view's mapping, the same pixel would give X -245.
void TestPlotZoom::hoverUsesTheZoomedMapping() {
    chooseMarks();
    show();
    m_view->setPlotMapping(mapping(50, 0, 1)); // East at the centre pixel, Origin 50 pixels left
    QTest::mouseMove(m_view->imgPlot, QPoint(226, 275));
    const QString text = m_view->imgPlot->toolTip();
    QCOMPARE(text, QStringLiteral("X 1, Y 0\nBase \"Origin\" (slot 1) at 0, 0"));
    QCOMPARE(m_view->imgPlot->accessibleDescription(), text);
    QCOMPARE(plotPointText(
                 {275, 275},
                 [] {
                     Recipe r;
                     // Base 0 together with UnboundDistance marks an ingredient without a base.
                     r.adds.push_back({50, 0, "East", 0, UnboundDistance});
                     return r;
                 }(),
                 mapping(50, 0, 1)),
             QStringLiteral("X 50, Y 0\nIngredient \"East\" at 50, 0, no base"));
}

// The pointer over either axis line, or where they cross, is over the plot.
void TestPlotZoom::everyPixelAnswers_data() {
    // The expected texts follow from the own view: row 100 gives (275 - 100) * 5 = 875, column 20
    // gives -1275.
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("text");
    QTest::newRow("vertical axis") << QPoint(275, 100) << "X 0, Y 875";
    QTest::newRow("horizontal axis") << QPoint(20, 275) << "X -1275, Y 0";
    QTest::newRow("crossing") << QPoint(275, 275) << "X 0, Y 0";
    QTest::newRow("below the plot's last row") << QPoint(275, 549) << "X 0, Y -1370";
}

void TestPlotZoom::everyPixelAnswers() {
    QFETCH(QPoint, pixel);
    QFETCH(QString, text);
    show();
    const QPoint inView = m_view->imgPlot->mapTo(m_view.get(), pixel);
    // The axis lines lie over the plot, so they must let the pointer through; otherwise childAt
    // would find the line and the hover would stop there.
    QCOMPARE(m_view->childAt(inView), m_view->imgPlot);
    // Sent to the window and not to the plot, so that Qt picks the receiver. The text may arrive
    // after a turn of the event loop, hence the repeated comparison.
    QTest::mouseMove(m_view.get(), inView);
    QTRY_COMPARE(m_view->imgPlot->toolTip(), text);
}

// The columns give the number of vertical lines, then the first vertical and the first horizontal
// line by value and pixel. Vertical lines run from left to right and horizontal ones from the top
// down, so the first Y is the highest.
void TestPlotZoom::gridValues_data() {
    QTest::addColumn<PlotMapping>("view");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("firstX");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<double>("firstY");
    QTest::addColumn<int>("firstRow");
    QTest::newRow("own view: none") << PlotMapping{} << 1 << 0 << 0.0 << 0 << 0.0 << 0;
    // -275 to 274 across: every 50 from -250
    QTest::newRow("finest") << mapping(0, 0, 1) << 1 << 11 << -250.0 << 25 << 250.0 << 25;
    // The factor enlarges the picture, not the plane: the values stay the same and the pixels
    // double, from 25 to 50.
    QTest::newRow("finest, twice the size")
        << mapping(0, 0, 1) << 2 << 11 << -250.0 << 50 << 250.0 << 50;
    // 1,000 units from the centre: every 100 from 500 to 1,490 across
    QTest::newRow("every 100") << mapping(1000, -1000, 2) << 1 << 11 << 500.0 << 25 << -500.0 << 25;
    // Lines keep to multiples of the step, wherever the centre is. The view spans -695 to 952,
    // which holds -600 to 800. The first is at column 275 + (-600 - 130) / 3 = 31.67, rounded to
    // 32.
    QTest::newRow("every 200, off the grid")
        << mapping(130, 0, 3) << 1 << 8 << -600.0 << 32 << 800.0 << 8;
    // The scale of the own view but not its centre, so there is a grid, here every 500 from -1000
    // to 1000.
    QTest::newRow("own scale panned")
        << mapping(10, 0, 5) << 1 << 5 << -1000.0 << 73 << 1000.0 << 75;
}

void TestPlotZoom::gridValues() {
    QFETCH(PlotMapping, view);
    QFETCH(int, factor);
    QFETCH(int, columns);
    const std::vector<GridLine> lines = gridLines(view, factor);
    const auto vertical =
        std::count_if(lines.begin(), lines.end(), [](const GridLine &l) { return l.vertical; });
    QCOMPARE(int(vertical), columns);
    // The own view has no lines, and front would be undefined on an empty vector.
    if (lines.empty())
        return;
    QTEST(lines.front().value, "firstX");
    QTEST(lines.front().pixel, "firstColumn");
    // The vertical lines come first in the vector, so their count is the index of the first
    // horizontal one.
    QTEST(lines[std::size_t(vertical)].value, "firstY");
    QTEST(lines[std::size_t(vertical)].pixel, "firstRow");
    // A line must lie on the pixel where a mark with the same coordinate is drawn, or the grid
    // would be off by one against the marks.
    for (const GridLine &line : lines) {
        const PlotPixel p = line.vertical ? plotPixel(line.value, 0, view.scaled(factor))
                                          : plotPixel(0, line.value, view.scaled(factor));
        QCOMPARE(line.vertical ? p.x : p.y, line.pixel);
    }
}

void TestPlotZoom::gridIsDrawn() {
    m_view->setPlotMapping(mapping(0, 0, 1));
    const QImage &image = m_view->imgPlot->image();
    // Row 200 is Y 75, between two horizontal lines, so the colour comes from the vertical line
    // alone.
    const QColor grid = at(image, 25, 200); // the line at X -250
    QVERIFY(grid != Qt::white);
    // Visible but pale, so that the marks stand out from it.
    QVERIFY(grid.lightness() > 200);
    QCOMPARE(at(image, 24, 200), QColor(Qt::white));
    // Row 125 is Y 150 and column 300 is X 25, away from the vertical lines.
    QCOMPARE(at(image, 300, 125), grid); // the row at Y 150
    // Back home, no grid.
    m_view->setPlotMapping({});
    QCOMPARE(at(m_view->imgPlot->image(), 25, 200), QColor(Qt::white));
}

// Zoomed in, Far (5000, 0) lies off the plot to the right and High (-200, 1200) off its top.
void TestPlotZoom::edgeArrows() {
    chooseMarks();
    const QImage own = m_view->imgPlot->image();
    // Far is off the plot in the own view too, at column 1275, yet no arrow is drawn there.
    QCOMPARE(at(own, 546, 275), QColor(Qt::white)); // the own view only clips
    m_view->setPlotMapping(mapping(0, 0, 1));
    const QImage &image = m_view->imgPlot->image();
    // Far's arrow in its base colour, its tip at the right edge on the centre row.
    QCOMPARE(at(image, 546, 275), Orange);
    // The arrow spans columns 540 to 546 on this row, and has ended by 538.
    QCOMPARE(at(image, 540, 275), Orange);
    QVERIFY(at(image, 538, 275) != Orange);
    // High's, bound to Origin, at the top edge on the way from the centre towards it.
    const int column = 275 + int(std::lround(-200.0 / 1200 * 273));
    // High's direction from the centre is 200 left for 1200 up, so over the 273 rows to the edge
    // the arrow shifts about 45 columns to the left.
    QCOMPARE(at(image, column, 8), Navy);
    QCOMPARE(at(image, column, 20), QColor(Qt::white));
}

// An end snaps to a mark within 4 pixels and then takes the mark's exact position; otherwise it is
// the plane point of its pixel. The free ends here differ by 15 and 20 units, so the length is 25.
void TestPlotZoom::rulerEnds_data() {
    QTest::addColumn<PlotMapping>("view");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("text");
    const QString origin = QStringLiteral("0, 0 (base \"Origin\" (slot 1))");
    QTest::newRow("free ends") << PlotMapping{} << QPoint(200, 200) << QPoint(203, 196)
                               << "Length 25.00\nFrom -375, 375\nTo -360, 395";
    // The pointer is 2 and 3 pixels off Origin, then 3 and 1 off East. The length is 50.00 because
    // it is measured between the marks, not between the pointer's pixels.
    QTest::newRow("snapped to a base and an ingredient")
        << PlotMapping{} << QPoint(277, 272) << QPoint(288, 276)
        << "Length 50.00\nFrom " + origin + "\nTo 50, 0 (ingredient \"East\")";
    QTest::newRow("4 pixels off snaps") << PlotMapping{} << QPoint(275, 279) << QPoint(300, 300)
                                        << "Length 176.78\nFrom " + origin + "\nTo 125, -125";
    QTest::newRow("5 pixels off does not") << PlotMapping{} << QPoint(275, 280) << QPoint(275, 290)
                                           << "Length 50.00\nFrom 0, -25\nTo 0, -75";
    // The distance is taken in a straight line: 3 and 3 pixels make about 4.24, beyond 4, although
    // neither direction exceeds it. With both ends on one pixel the length is 0.
    QTest::newRow("3, 3 off does not") << PlotMapping{} << QPoint(278, 278) << QPoint(278, 278)
                                       << "Length 0.00\nFrom 15, -15\nTo 15, -15";
    // 1 unit a pixel: Origin and East 50 pixels apart, a free end in fractions of 1.25
    QTest::newRow("zoomed") << mapping(0, 0, 1) << QPoint(278, 273) << QPoint(323, 275)
                            << "Length 50.00\nFrom " + origin + "\nTo 50, 0 (ingredient \"East\")";
    // Column 270 is 5 pixels from Origin and stays free: -5 * 1.25 = -6.25. The other end is 125 *
    // 1.25 = 156.25.
    QTest::newRow("fractions") << mapping(0, 0, 1.25) << QPoint(270, 275) << QPoint(400, 275)
                               << "Length 162.50\nFrom -6.25, 0\nTo 156.25, 0";
}

void TestPlotZoom::rulerEnds() {
    QFETCH(PlotMapping, view);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, text);
    // The expected texts use a decimal point, so the locale must not depend on the machine.
    LocaleScope english(LocaleScope::english());
    Recipe recipe;
    recipe.bases.push_back({0, 0, rgbColor(0, 0, 128), "Origin"});
    // Slots run parallel to the bases: an entry here belongs to the base at the same index.
    recipe.baseSlots.push_back(1);
    recipe.adds.push_back({50, 0, "East", 1, 50});
    const Ruler ruler{rulerEnd({from.x(), from.y()}, recipe, view),
                      rulerEnd({to.x(), to.y()}, recipe, view)};
    QCOMPARE(rulerText(ruler), text);
}

// Follows the ruler through its life: drawn with Shift held, kept while zooming, removed by
// Escape, drawn again and removed by a plain click.
void TestPlotZoom::rulerByDragging() {
    LocaleScope english(LocaleScope::english());
    chooseMarks();
    show();
    PlotImage *plot = m_view->imgPlot;
    const QImage bitmap = plot->image();
    QTest::mousePress(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(276, 276));
    QTest::mouseMove(plot, QPoint(280, 280));
    QTest::mouseMove(plot, QPoint(284, 273));
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(284, 273));
    QVERIFY(m_view->plotMapping().isDefault()); // measuring does not pan
    QVERIFY(plot->ruler());
    // The ends show at the snapped pixels, not where the pointer was at (276, 276) and (284, 273).
    QCOMPARE(plot->ruler()->from, (PlotPixel{275, 275}));
    QCOMPARE(plot->ruler()->to, (PlotPixel{285, 275}));
    QCOMPARE(plot->ruler()->text, QStringLiteral("Length 50.00\nFrom 0, 0 (base \"Origin\" (slot "
                                                 "1))\nTo 50, 0 (ingredient \"East\")"));
    QCOMPARE(plot->accessibleDescription(), plot->ruler()->text);
    QCOMPARE(plot->image(), bitmap); // drawn over the bitmap, not into it
    QVERIFY(plot->grab().toImage().convertToFormat(QImage::Format_RGB32) != bitmap);

    // Zooming keeps the ruler on its plane points.
    m_view->setPlotMapping(mapping(0, 0, 1));
    // East is 50 pixels from the centre at 1 unit a pixel, so the end moves from column 285 to
    // 325.
    QCOMPARE(plot->ruler()->to, (PlotPixel{325, 275}));
    // Escape is the ruler's while it shows, then the window's again.
    QAction closeView(QStringLiteral("Close"), m_view.get());
    closeView.setShortcut(Qt::Key_Escape);
    m_view->addAction(&closeView);
    int closed = 0;
    connect(&closeView, &QAction::triggered, this, [&closed] { ++closed; });
    plot->setFocus();
    // The first Escape removes the ruler and must not trigger the window's action; the second
    // finds no ruler and does.
    QTest::keyClick(plot, Qt::Key_Escape);
    QVERIFY(!plot->ruler());
    QCOMPARE(closed, 0);
    QTest::keyClick(plot, Qt::Key_Escape);
    QCOMPARE(closed, 1);
    m_view->removeAction(&closeView);

    QTest::mousePress(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QTest::mouseMove(plot, QPoint(150, 100));
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(150, 100));
    QVERIFY(plot->ruler());
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(!plot->ruler());
}

// Pixel (300, 300) is 25 pixels right of and below the centre: 125, -125 in the own view, and 3000
// + 25 * 1.25 = 3031.25 in the zoomed one, which also shows the thousands separator. German swaps
// point and comma, but the two numbers are still joined by a comma and a space.
void TestPlotZoom::coordinateCopy_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<PlotMapping>("view");
    QTest::addColumn<QString>("text");
    const QLocale english = LocaleScope::english();
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("own view, English") << english << PlotMapping{} << "125.00, -125.00";
    QTest::newRow("own view, German") << german << PlotMapping{} << "125,00, -125,00";
    QTest::newRow("zoomed, English") << english << mapping(3000, 0, 1.25) << "3,031.25, -31.25";
    QTest::newRow("zoomed, German") << german << mapping(3000, 0, 1.25) << "3.031,25, -31,25";
}

void TestPlotZoom::coordinateCopy() {
    QFETCH(QLocale, locale);
    QFETCH(PlotMapping, view);
    LocaleScope scope(locale);
    show();
    m_view->setPlotMapping(view);
    // An older text left on the clipboard could otherwise pass for the copy.
    QGuiApplication::clipboard()->clear();
    QVERIFY(chooseFromMenu({300, 300}, QStringLiteral("Copy coordinates")));
    QTEST(QGuiApplication::clipboard()->text(), "text");
}

void TestPlotZoom::pictureCopies_data() {
    QTest::addColumn<PlotMapping>("view");
    QTest::newRow("own view") << PlotMapping{};
    QTest::newRow("zoomed and panned") << mapping(40, -30, 1.5);
}

// The picture at 1 time is the plot as it shows; at 2 and 4 times it is drawn anew at that size:
// each mark where and as large as that size puts it, no mark a blown-up copy of the small one.
void TestPlotZoom::pictureCopies() {
    QFETCH(PlotMapping, view);
    chooseMarks();
    show();
    m_view->setPlotMapping(view);
    QGuiApplication::clipboard()->clear();
    QVERIFY(chooseFromMenu({10, 10}, QStringLiteral("Copy picture")));
    const QImage single =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    // The single size includes the axis lines, so it is compared with the grab of the parent and
    // not with the bitmap.
    QCOMPARE(single, shownPlot());

    for (int factor : {2, 4}) {
        QGuiApplication::clipboard()->clear();
        QVERIFY(chooseFromMenu({10, 10}, QStringLiteral("Copy picture at %1 times").arg(factor)));
        const QImage picture =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(550, 550) * factor);
        QCOMPARE(picture, m_view->plotPicture(factor));
        // Origin's square: 6 times factor pixels across, around its pixel at that size.
        const PlotPixel p = plotPixel(0, 0, view.scaled(factor));
        // Half the square's width: at 2 times it covers 12 pixels, from 6 before its centre pixel
        // to 5 after it.
        const int half = 3 * factor;
        QCOMPARE(at(picture, p.x - half + 1, p.y - half), Navy);
        QCOMPARE(at(picture, p.x + half - 1, p.y - half), Navy);
        // One row above and, in the next check, one column to the right the square has ended, so
        // it is no larger than its size at this factor.
        QCOMPARE(at(picture, p.x - half + 1, p.y - half - 1), QColor(Qt::white));
        QCOMPARE(at(picture, p.x + half, p.y - half), QColor(Qt::white));
        // East's disc is round: the blown-up small one would fill its box's inner corners.
        const PlotPixel e = plotPixel(50, 0, view.scaled(factor));
        // Probed above the centre, because the horizontal axis may run through East's own row. The
        // disc is Navy as East is bound to Origin.
        QCOMPARE(at(picture, e.x, e.y - factor), Navy);
        QCOMPARE(at(picture, e.x - 2 * factor, e.y - 2 * factor), QColor(Qt::white));
        // Enlarging the small picture would give the right size too, so the copy must also differ
        // from that.
        const QImage blownUp = single.scaled(single.size() * factor);
        QVERIFY(picture != blownUp);
    }
}

QTEST_MAIN(TestPlotZoom)
#include "tst_plotzoom.moc"
