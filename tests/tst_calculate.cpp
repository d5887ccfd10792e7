/*
 * Runs the calculator view as a user would: keys are typed into its edits, buttons are clicked,
 * and the result labels are read back by object name. Each test of the view builds its own
 * Fixture, which fills the ingredient table first and then creates the view, because the view
 * copies the table once at creation. Reported failures collect in the fixture, so a test can
 * demand none or an exact message. Two tests call trilaterate and circleMisfits directly, for
 * floating-point flags and values that the labels cannot show. The data slots take many of their
 * rows from the shared case tables.
 */
#include "FailureRecorder.h"
#include "LocaleScope.h"
#include "cases/CalculatorCases.h"

#include "common/Failure.h"
#include "views/Calculator.h"
#include "views/fCalculate.h"

#include "data/dSystemDB.h"
#include "widgets/Controls.h"
#include "widgets/SpinEdits.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>

namespace {

// One row for the ingredient table. The coordinates may have fractions here, although the view
// keeps them rounded to whole numbers.
struct Herb {
    const char *name;
    double x;
    double y;
};

// A data module whose shared table holds the given ingredients, and the view created from it, in
// the English number format unless a locale is given.
struct Fixture {
    // The steps must stay in this order: rows are posted before the view is made, since later rows
    // would not reach its lists. With openTable false the table stays closed, so that the view's
    // creation itself meets the failure.
    explicit Fixture(std::initializer_list<Herb> herbs, bool openTable = true,
                     const QLocale &numbers = LocaleScope::english())
        : locale(numbers) {
        MemTable &table = db.tIngredients;
        if (openTable)
            table.open();
        for (const Herb &h : herbs) {
            table.append();
            table.fieldByName("HerbName").setString(h.name);
            table.fieldByName("HerbType").setString("Herb");
            table.fieldByName("HerbX").setFloat(h.x);
            table.fieldByName("HerbY").setFloat(h.y);
            table.post();
        }
        view = std::make_unique<TCalculate>(db);
        view->show();
    }

    // Looks the control up by object name and type anywhere below the view. A wrong name ends the
    // whole test program through qFatal, so callers can use the result without a null check.
    template <typename T> T *find(const char *name) const {
        T *control = view->findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }
    QString text(const char *label) const { return find<QLabel>(label)->text(); }
    void click(const char *button) const {
        QTest::mouseClick(find<SmoothButton>(button), Qt::LeftButton);
    }
    // Replaces the edit's whole text by typing, as a user would.
    void type(const char *edit, const QString &keys) const {
        // Spin edits and editable combo boxes both hold an inner QLineEdit, so one search serves
        // either kind of control.
        auto *line = find<QWidget>(edit)->findChild<QLineEdit *>();
        line->selectAll();
        // Backspace removes the selected text, so empty keys leave the edit empty rather than
        // unchanged.
        if (!line->text().isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        // The keys arrive one at a time, so the edit can refuse a single character and still take
        // the ones after it.
        QTest::keyClicks(line, keys);
    }

    // The order of these members matters. The locale and the failure recorder exist before the
    // view, so they cover its creation, and the view is destroyed before the data module it was
    // created from.
    LocaleScope locale;
    FailureRecorder failures;
    TSystemDB db;
    std::unique_ptr<TCalculate> view;
};

// Tests refer to these rows by index, so new ones belong at the end, and the tests that expect
// nine entries must follow. The halves test rounding to even: 12.5 becomes 12, 13.5 becomes 14 and
// -2.5 becomes -2. Origin Moss and Twin Moss share a position, and Far Away lies exactly 1500 from
// the origin.
const std::initializer_list<Herb> Catalogue = {
    {"Origin Moss", 0, 0}, {"Far Root", 3, 4},      {"Bitter Leaf", 2, 3},
    {"Dew Cap", 1, 1},     {"Half Low", 12.5, 0},   {"Half High", 13.5, 0},
    {"Twin Moss", 0, 0},   {"Minus Half", -2.5, 0}, {"Far Away", -1200, 900},
};

// Grouped by point as x, y, distance, the same order as the case inputs and the fields of
// TrilaterationInput. It is not the tab order.
const char *const PositionEdits[] = {"seXCoord1", "seYCoord1", "seDistance1",
                                     "seXCoord2", "seYCoord2", "seDistance2",
                                     "seXCoord3", "seYCoord3", "seDistance3"};

QStringList inputList(const PositionCase &c) {
    return QStringList(std::begin(c.inputs), std::end(c.inputs));
}

// Needs nine values in the order of PositionEdits, as the loop indexes the list without checking
// its length. All nine edits are overwritten, so nothing remains from an earlier position.
void typePosition(const Fixture &f, const QStringList &values) {
    for (int i = 0; i < 9; ++i)
        f.type(PositionEdits[i], values[i]);
}

} // namespace

// Lets the struct travel through a test data column. It has to stand outside the anonymous
// namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(TrilaterationInput)

class TestCalculate : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared and calls each slot ending in _data to supply
    // the rows for the slot of the same name.
    void creationCopiesCatalogue();
    void potencyAndDistance_data();
    void potencyAndDistance();
    void alternativePotency_data();
    void alternativePotency();
    void ingredientDistance_data();
    void ingredientDistance();
    void ingredientDistanceWithoutTwoPositions();
    void laterChangesOfTheTableDoNotReach_data();
    void laterChangesOfTheTableDoNotReach();
    void emptyCatalogue();
    void closedTableStillCreatesView();
    void showClearsResultsKeepsInputs();
    void position_data();
    void position();
    void positionFaults_data();
    void positionFaults();
    void trilaterationKeepsCallersFlags();
    void circleMisfits_data();
    void circleMisfits();
    void positionTooltip();
    void floatEdit_data();
    void floatEdit();
    void integerEditSelectsOnEntry();
    void tabOrder();
    void germanSeparators();
};

void TestCalculate::creationCopiesCatalogue() {
    Fixture f(Catalogue);
    auto *list1 = f.find<QComboBox>("cbIngredient1");
    auto *list2 = f.find<QComboBox>("cbIngredient2");
    // Both lists show one shared model, while each keeps its own current entry.
    QCOMPARE(list1->model(), list2->model());
    QCOMPARE(list1->count(), 9);
    QCOMPARE(list1->itemText(0), "Origin Moss");
    QCOMPARE(list1->itemText(8), "Far Away");
    QCOMPARE(list1->currentIndex(), 0);
    QCOMPARE(list2->currentIndex(), 0);
    QCOMPARE(list1->currentText(), "Origin Moss");
    QCOMPARE(f.view->HerbPos.size(), std::size_t(9));
    // The stored positions are already rounded, half to even: 12.5 to 12, 13.5 to 14 and -2.5 to
    // -2.
    QCOMPARE(f.view->HerbPos[4].X, 12.0);
    QCOMPARE(f.view->HerbPos[5].X, 14.0);
    QCOMPARE(f.view->HerbPos[7].X, -2.0);
    QCOMPARE(f.view->HerbPos[8].Y, 900.0);
    QCOMPARE(f.view->GetDistance(0, 0, 3, 4), 5.0);
    QCOMPARE(f.view->GetDistance(7, 7, 7, 7), 0.0);
    // The table's cursor is expected at the end once the view has been created.
    QVERIFY(f.db.tIngredients.eof());
    QVERIFY(f.failures.messages.isEmpty());
}

void TestCalculate::potencyAndDistance_data() {
    QTest::addColumn<QString>("duration6");
    QTest::addColumn<QString>("duration13");
    QTest::addColumn<QString>("potency");
    QTest::addColumn<QString>("distance");
    for (const PotencyCase &c : potencyCases)
        QTest::newRow(c.name) << c.duration6 << c.duration13 << c.potency << c.distance;
}

void TestCalculate::potencyAndDistance() {
    QFETCH(QString, duration6);
    QFETCH(QString, duration13);
    Fixture f(Catalogue);
    f.type("seDuration1", duration6);
    f.type("seDuration2", duration13);
    f.click("bCalculateDistPot");
    // QTEST compares with the column named in its second argument, which is why the expected texts
    // are not fetched above. One click fills both labels.
    QTEST(f.text("Label3"), "potency");
    QTEST(f.text("Label6"), "distance");
    QVERIFY(f.failures.messages.isEmpty());
}

void TestCalculate::alternativePotency_data() {
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("potency");
    for (const AlternativePotencyCase &c : alternativePotencyCases)
        QTest::newRow(c.name) << c.duration << c.distance << c.potency;
}

void TestCalculate::alternativePotency() {
    QFETCH(QString, duration);
    QFETCH(QString, distance);
    Fixture f(Catalogue);
    f.type("sePDuration", duration);
    f.type("sePDistance", distance);
    f.click("bCalcPotency");
    QTEST(f.text("Label23"), "potency");
}

// Distances are taken between the rounded positions and then rounded themselves. From the origin,
// (2, 3) is 3.61 away and shows 4, while (1, 1) is 1.41 away and shows 1.
void TestCalculate::ingredientDistance_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("distance");
    QTest::newRow("whole distance") << 0 << 1 << "Distance: 5";
    QTest::newRow("rounds up") << 0 << 2 << "Distance: 4";
    QTest::newRow("rounds down") << 0 << 3 << "Distance: 1";
    QTest::newRow("half x to even below") << 0 << 4 << "Distance: 12";
    QTest::newRow("half x to even above") << 5 << 0 << "Distance: 14";
    QTest::newRow("negative half x") << 7 << 0 << "Distance: 2";
    // Two different entries at one position still give a result; only choosing the same entry
    // twice gives none.
    QTest::newRow("same position") << 0 << 6 << "Distance: 0";
    QTest::newRow("last entry") << 0 << 8 << "Distance: 1500";
}

void TestCalculate::ingredientDistance() {
    QFETCH(int, first);
    QFETCH(int, second);
    Fixture f(Catalogue);
    f.find<QComboBox>("cbIngredient1")->setCurrentIndex(first);
    f.find<QComboBox>("cbIngredient2")->setCurrentIndex(second);
    f.click("bCalcDistance");
    QTEST(f.text("Label27"), "distance");
}

void TestCalculate::ingredientDistanceWithoutTwoPositions() {
    Fixture f(Catalogue);
    auto *list1 = f.find<QComboBox>("cbIngredient1");
    auto *list2 = f.find<QComboBox>("cbIngredient2");

    // both lists start on the first entry: nothing changes
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), QString());

    // This result now serves as a marker: each refused click below must leave "Distance: 5"
    // standing, neither cleared nor replaced.
    list2->setCurrentIndex(1);
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), "Distance: 5");

    // The same entry twice is refused beyond the first index too.
    list1->setCurrentIndex(2);
    list2->setCurrentIndex(2);
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), "Distance: 5");

    // a typed text that names no ingredient selects nothing
    f.type("cbIngredient1", QStringLiteral("xyz"));
    QCOMPARE(list1->currentText(), "xyz");
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), "Distance: 5");

    // both lists naming nothing
    f.type("cbIngredient2", QStringLiteral("xyz"));
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), "Distance: 5");

    // a typed name selects its ingredient
    f.type("cbIngredient1", QStringLiteral("Dew Cap"));
    f.type("cbIngredient2", QStringLiteral("Origin Moss"));
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), "Distance: 1");
    QCOMPARE(list1->count(), 9); // typing never adds an item
    QVERIFY(f.failures.messages.isEmpty());
}

void TestCalculate::laterChangesOfTheTableDoNotReach_data() {
    QTest::addColumn<bool>("reload");
    QTest::newRow("table reloaded") << true;
    QTest::newRow("record edited") << false;
}

// The lists and HerbPos are the table as it was when the view was made.
void TestCalculate::laterChangesOfTheTableDoNotReach() {
    QFETCH(bool, reload);
    Fixture f(Catalogue);
    MemTable &table = f.db.tIngredients;
    // One branch replaces the whole table by a single row, the other moves to index 1, Far Root,
    // and edits it in place. Both then write the same new values.
    if (reload) {
        table.close();
        table.empty();
        table.open();
        table.append();
    } else {
        table.first();
        table.next();
        table.edit();
    }
    table.fieldByName("HerbName").setString("Moved");
    table.fieldByName("HerbX").setFloat(300);
    table.fieldByName("HerbY").setFloat(400);
    table.post();

    auto *list2 = f.find<QComboBox>("cbIngredient2");
    QCOMPARE(list2->count(), 9);
    QCOMPARE(list2->itemText(1), "Far Root");
    // Far Root was copied at (3, 4), 5 from the origin. The changed record at (300, 400) would
    // give 500, so the result tells which data was used.
    list2->setCurrentIndex(1);
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), "Distance: 5");
    QCOMPARE(f.view->HerbPos[1].Y, 4.0);
}

void TestCalculate::emptyCatalogue() {
    // The table is open but has no rows, which is no failure: the lists are empty and a click on
    // the distance button does nothing, with or without typed text.
    Fixture f({});
    QCOMPARE(f.find<QComboBox>("cbIngredient1")->count(), 0);
    QVERIFY(f.view->HerbPos.empty());
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), QString());
    f.type("cbIngredient1", QStringLiteral("Moss"));
    f.click("bCalcDistance");
    QCOMPARE(f.text("Label27"), QString());
    QVERIFY(f.failures.messages.isEmpty());
}

void TestCalculate::closedTableStillCreatesView() {
    Fixture f({}, false);
    // Creation reports the closed table once and still yields a usable view. The count is compared
    // again at the end, since the clicks must add no further failure.
    QCOMPARE(f.failures.messages.size(), 1);
    QVERIFY(f.view->isVisible());
    QCOMPARE(f.find<QComboBox>("cbIngredient1")->count(), 0);
    f.click("bCalcDistance");
    f.click("bCalcPotency");
    // The potency calculation does not depend on the table; with the fields untouched it gives
    // -7000.
    QCOMPARE(f.text("Label23"), "Potency: -7000");
    QCOMPARE(f.failures.messages.size(), 1);
}

void TestCalculate::showClearsResultsKeepsInputs() {
    Fixture f(Catalogue);
    f.type("seDuration1", QStringLiteral("300"));
    f.type("seDuration2", QStringLiteral("250"));
    f.type("sePDuration", QStringLiteral("300"));
    f.type("sePDistance", QStringLiteral("800"));
    typePosition(f, {"0", "0", "5", "6", "0", "5", "0", "8", "5"});
    f.find<QComboBox>("cbIngredient2")->setCurrentIndex(1);
    for (const char *button :
         {"bCalculateDistPot", "bCalcPotency", "bCalcDistance", "bCalculatePos"})
        f.click(button);
    // Four buttons fill five labels, as bCalculateDistPot writes two. All are checked for text
    // first, otherwise finding them empty later would prove nothing.
    const char *const results[] = {"Label3", "Label6", "Label21", "Label23", "Label27"};
    for (const char *label : results)
        QVERIFY2(!f.text(label).isEmpty(), label);

    // Closing only hides the view, and the same object is shown again; that is why the inputs can
    // survive while the results are cleared.
    f.click("bClose");
    QVERIFY(f.view->isHidden());
    f.view->show();
    for (const char *label : results)
        QVERIFY2(f.text(label).isEmpty(), label);
    QCOMPARE(f.find<IntegerSpinEdit>("seDuration1")->Value(), 300);
    QCOMPARE(f.find<IntegerSpinEdit>("sePDistance")->Value(), 800);
    QCOMPARE(f.find<FloatSpinEdit>("seYCoord3")->Value(), 8.0);
    QCOMPARE(f.find<QComboBox>("cbIngredient2")->currentIndex(), 1);

    // the kept inputs give the same results again
    f.click("bCalculatePos");
    // The circles of radius 5 around (0, 0), (6, 0) and (0, 8) meet at (3, 4), since 9 + 16 = 25.
    QCOMPARE(f.text("Label21"), "X: 3.00   Y: 4.00");
}

void TestCalculate::position_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("expected");
    for (const PositionCase &c : positionCases)
        QTest::newRow(c.name) << inputList(c) << c.shown;
}

void TestCalculate::position() {
    QFETCH(QStringList, inputs);
    Fixture f(Catalogue);
    typePosition(f, inputs);
    f.click("bCalculatePos");
    QTEST(f.text("Label21"), "expected");
    QVERIFY(f.failures.messages.isEmpty());
}

// These cases share the struct of the good positions, but here shown holds the expected failure
// message instead of the label's text.
void TestCalculate::positionFaults_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("message");
    for (const PositionCase &c : positionFaultCases)
        QTest::newRow(c.name) << inputList(c) << c.shown;
}

void TestCalculate::positionFaults() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, message);
    Fixture f(Catalogue);
    // A good position comes first, so that a label left alone by the fault can be told from one
    // that was never filled.
    const QStringList good{"0", "0", "5", "6", "0", "5", "0", "8", "5"};
    typePosition(f, good);
    f.click("bCalculatePos");
    QCOMPARE(f.text("Label21"), "X: 3.00   Y: 4.00");

    typePosition(f, inputs);
    f.click("bCalculatePos");
    // Comparing the whole list demands exactly one report, with exactly this text.
    QCOMPARE(f.failures.messages, QStringList{message});
    QCOMPARE(f.text("Label21"), "X: 3.00   Y: 4.00");

    // the view stays usable and no fault lingers
    typePosition(f, {"0", "0", "0", "1", "0", "0", "0", "1", "0"});
    f.click("bCalculatePos");
    QCOMPARE(f.text("Label21"), "X: 0.50   Y: 0.50");
    QCOMPARE(f.failures.messages.size(), 1);
}

// Exception flags raised before the tool runs neither end it nor get lost; those its own faults
// raise do not outlive it.
void TestCalculate::trilaterationKeepsCallersFlags() {
    const TrilaterationInput fit{0, 0, 5, 6, 0, 5, 0, 8, 5};
    // The centres (0, 0), (1, 0) and (2, 0) lie on one line, so they determine no single point.
    const TrilaterationInput onALine{0, 0, 1, 1, 0, 1, 2, 0, 1};
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INVALID | FE_DIVBYZERO);
    const PlanePoint p = trilaterate(fit);
    QCOMPARE(p.X, 3.0);
    QCOMPARE(p.Y, 4.0);
    // All flags are compared, so a flag the calculation adds, such as FE_INEXACT, fails the test
    // just as a lost one does.
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), FE_INVALID | FE_DIVBYZERO);

    std::feclearexcept(FE_ALL_EXCEPT);
    // The flags must also be restored when the function is left by an exception.
    QVERIFY_THROWS_EXCEPTION(Failure, trilaterate(onALine));
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

// A misfit is the distance from the point to a circle's centre minus the given distance: positive
// outside the circle, negative inside, zero on it.
void TestCalculate::circleMisfits_data() {
    QTest::addColumn<TrilaterationInput>("in");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QList<double>>("misfits");
    //                            x1  y1  r1  x2  y2  r2  x3  y3  r3
    const TrilaterationInput fit{0, 0, 5, 6, 0, 5, 0, 8, 5};
    QTest::newRow("distances fit") << fit << 3.0 << 4.0 << QList<double>{0, 0, 0};
    QTest::newRow("distances fit, far points")
        << TrilaterationInput{0, 0, 1500, 1200, -600, 1500, -300, 900, 1500} << 1200.0 << 900.0
        << QList<double>{0, 0, 0};
    // Only the size of a given distance counts: (3, 4) is 5 from the first centre, and -5 is taken
    // as 5, which leaves 0.
    QTest::newRow("negative distances fit")
        << TrilaterationInput{0, 0, -5, 6, 0, 5, 0, 8, -5} << 3.0 << 4.0 << QList<double>{0, 0, 0};
    // The point (3, 4) is 5 from each centre, and 5 - 1 = 4.
    QTest::newRow("distances too short")
        << TrilaterationInput{0, 0, 1, 6, 0, 1, 0, 8, 1} << 3.0 << 4.0 << QList<double>{4, 4, 4};
    // the point the tool finds when circle 3 is too small to meet the others
    QTest::newRow("one circle off")
        << TrilaterationInput{0, 0, 5, 6, 0, 5, 0, 8, 3} << 3.0 << 5.0
        << QList<double>{std::sqrt(34.0) - 5, std::sqrt(34.0) - 5, std::sqrt(18.0) - 3};
    QTest::newRow("inside two circles")
        << fit << 3.0 << 0.0 << QList<double>{-2, -2, std::sqrt(73.0) - 5};
    // the squares of these differences are beyond the double range
    QTest::newRow("far beyond squares")
        << TrilaterationInput{0, 0, 0, -1e200, 0, 0, 0, 1e200, 1e199} << 1e200 << 0.0
        << QList<double>{1e200, 2e200, std::sqrt(2.0) * 1e200 - 1e199};
}

void TestCalculate::circleMisfits() {
    QFETCH(TrilaterationInput, in);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QList<double>, misfits);
    // The leading :: is needed because this slot has the same name as the free function and hides
    // it.
    const std::array<double, 3> got = ::circleMisfits(in, {x, y});
    for (std::size_t i = 0; i < got.size(); ++i) {
        const double expected = misfits[qsizetype(i)];
        // The tolerance is relative for large values and absolute below 1: 1e-12 for an expected
        // 0, but 1e188 for 1e200.
        QVERIFY2(std::abs(got[i] - expected) <= 1e-12 * std::max(1.0, std::abs(expected)),
                 qPrintable(QStringLiteral("circle %1: %2, not %3")
                                .arg(i + 1)
                                .arg(got[i], 0, 'g', 17)
                                .arg(expected, 0, 'g', 17)));
    }
}

// The position's tooltip, which is also its accessible description, tells how far the point is
// off each given distance; it goes with the position it belongs to.
void TestCalculate::positionTooltip() {
    Fixture f(Catalogue);
    auto *position = f.find<QLabel>("Label21");
    QCOMPARE(position->toolTip(), QString());
    // Radius 1 is too short for the circles to meet. The point found is still (3, 4), 5 from each
    // centre, so each line reads 4.00.
    typePosition(f, {"0", "0", "1", "6", "0", "1", "0", "8", "1"});
    f.click("bCalculatePos");
    const QString tooShort = QStringLiteral("Distance to each point minus the given distance:\n"
                                            "Herb 1: 4.00\nHerb 2: 4.00\nHerb 3: 4.00");
    QCOMPARE(position->toolTip(), tooShort);
    QCOMPARE(QAccessible::queryAccessibleInterface(position)->text(QAccessible::Description),
             tooShort);

    // a fault keeps the position and its tooltip
    typePosition(f, {"0", "0", "1", "1", "0", "1", "2", "0", "1"});
    f.click("bCalculatePos");
    QCOMPARE(f.failures.messages.size(), 1);
    QCOMPARE(position->toolTip(), tooShort);

    // The point (3, 5) is 5.83 from the first two centres and 4.24 from the third, leaving 0.83,
    // 0.83 and 1.24.
    typePosition(f, {"0", "0", "5", "6", "0", "5", "0", "8", "3"});
    f.click("bCalculatePos");
    QCOMPARE(f.text("Label21"), "X: 3.00   Y: 5.00");
    QCOMPARE(position->toolTip(),
             QStringLiteral("Distance to each point minus the given distance:\n"
                            "Herb 1: 0.83\nHerb 2: 0.83\nHerb 3: 1.24"));
    typePosition(f, {"0", "0", "1500", "1200", "-600", "1500", "-300", "900", "1500"});
    f.click("bCalculatePos");
    QCOMPARE(position->toolTip(),
             QStringLiteral("Distance to each point minus the given distance:\n"
                            "Herb 1: 0.00\nHerb 2: 0.00\nHerb 3: 0.00"));

    f.click("bClose");
    f.view->show();
    // Showing the view again clears the tooltip together with the position.
    QCOMPARE(position->toolTip(), QString());
}

void TestCalculate::floatEdit_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("steps"); // arrow key presses after typing, up when positive
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    QTest::newRow("eighth") << "0.125" << 0 << "0.125" << 0.125;
    QTest::newRow("tenth") << "0.1" << 0 << "0.1" << 0.1;
    QTest::newRow("many decimals")
        << "1.0000000000000002" << 0 << "1.0000000000000002" << 1.0000000000000002;
    QTest::newRow("negative") << "-2.5" << 0 << "-2.5" << -2.5;
    QTest::newRow("exponent") << "1.5e154" << 0 << "1.5e154" << 1.5e154;
    // Unfinished input stays in the edit as typed: an empty text or a lone sign counts as 0, and
    // "2e" as 2.
    QTest::newRow("empty") << "" << 0 << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0 << "-" << 0.0;
    QTest::newRow("unfinished exponent") << "2e" << 0 << "2e" << 2.0;
    QTest::newRow("letters refused") << "1a2" << 0 << "12" << 12.0;
    QTest::newRow("second point refused") << "1.2.3" << 0 << "1.23" << 1.23;
    // Only the key that would leave the double range is refused: 1e40 is accepted, the last 0
    // would make 1e400 and is dropped.
    QTest::newRow("out of range refused") << "1e400" << 0 << "1e40" << 1e40;
    QTest::newRow("step up keeps decimals") << "0.1" << 1 << "1.1" << 1.1;
    QTest::newRow("step down") << "-0.5" << -2 << "-2.5" << -2.5;
    QTest::newRow("step from empty") << "" << 1 << "1" << 1.0;
}

void TestCalculate::floatEdit() {
    QFETCH(QString, keys);
    QFETCH(int, steps);
    Fixture f({});
    auto *edit = f.find<FloatSpinEdit>("seXCoord1");
    f.type("seXCoord1", keys);
    // The sign of steps picks the arrow key and its size the number of presses; each press changes
    // the value by 1.
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(edit, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    // Text and value are both compared, since the edit must neither reformat what was typed nor
    // lose digits.
    QTEST(edit->text(), "shown");
    QTEST(edit->Value(), "value");
}

void TestCalculate::integerEditSelectsOnEntry() {
    Fixture f({});
    // Focus moves properly only in an active window, so the test waits for that before it goes on.
    f.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
    auto *edit = f.find<IntegerSpinEdit>("seDuration2");
    f.type("seDuration2", QStringLiteral("1234"));
    // The focus has to leave the edit first, otherwise the click below would not count as entering
    // it.
    f.find<SmoothButton>("bCalculateDistPot")->setFocus();
    auto *line = edit->findChild<QLineEdit *>();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(5, line->height() / 2));
    // A click normally places the cursor and drops a selection, so the comparison is retried until
    // the whole text is selected.
    QTRY_COMPARE(line->selectedText(), "1234");

    // typing out of range is refused
    f.type("seDuration2", QStringLiteral("200000"));
    // The first five digits are taken and the sixth, which would make 200000, is dropped.
    QCOMPARE(edit->Value(), 20000);
}

void TestCalculate::tabOrder() {
    Fixture f({});
    f.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
    const QStringList expected{
        "seDuration1",  "seDuration2",   "bCalculateDistPot", "seXCoord1",     "seYCoord1",
        "seXCoord2",    "seYCoord2",     "seXCoord3",         "seYCoord3",     "seDistance1",
        "seDistance2",  "seDistance3",   "bCalculatePos",     "sePDuration",   "sePDistance",
        "bCalcPotency", "bCalcDistance", "cbIngredient1",     "cbIngredient2", "bClose"};
    f.find<QWidget>("seDuration1")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget *w = QApplication::focusWidget();
        // The focus may sit on an inner line edit, so the loop climbs to the nearest parent with
        // an expected name. If there is none, an empty name is recorded and the comparison fails.
        while (w && !expected.contains(w->objectName()))
            w = w->parentWidget();
        visited.append(w ? w->objectName() : QString());
        // Tab goes to the widget that really has the focus, not to the named parent found above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
}

void TestCalculate::germanSeparators() {
    Fixture f(Catalogue, true, QLocale(QLocale::German, QLocale::Germany));
    f.type("seDuration1", QStringLiteral("100000"));
    f.type("seDuration2", QStringLiteral("0"));
    f.click("bCalculateDistPot");
    QCOMPARE(f.text("Label6"), "Distance = 101.000,00");
    // The comma is typed as the decimal separator. The point equally far from (0, 0), (0.25, 0)
    // and (0, 0.25) is (0.125, 0.125), and this exact half is shown rounded up, as 0,13.
    typePosition(f, {"0", "0", "0", "0,25", "0", "0", "0", "0,25", "0"});
    f.click("bCalculatePos");
    QCOMPARE(f.text("Label21"), "X: 0,13   Y: 0,13");
    // A result above a thousand shows the dot as group separator beside the decimal comma.
    typePosition(f, {"0", "0", "1500", "1200", "-600", "1500", "-300", "900", "1500"});
    f.click("bCalculatePos");
    QCOMPARE(f.text("Label21"), "X: 1.200,00   Y: 900,00");
}

QTEST_MAIN(TestCalculate)
#include "tst_calculate.moc"
