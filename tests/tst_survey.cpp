/*
 * Works the survey window as a user would and checks the position it finds from distances to known
 * points. Fixture sets up a small catalogue, a calculator and the survey window opened from it;
 * its helpers then type or choose values in the table, and the tests read back the answer, notes,
 * warnings, clipboard text or plot. The survey window must be active before keys are sent, because
 * the helpers find a cell's editor through the application's focus widget. Several tests share one
 * figure: the point (3, 4) is exactly 5 away from (0, 0), (6, 0) and (0, 8).
 */
#include "FailureRecorder.h"
#include "LocaleScope.h"
#include "PlacedHerbs.h"

#include "data/dSystemDB.h"
#include "views/SurveyOpening.h"
#include "views/SurveyPlot.h"
#include "views/SurveyRows.h"
#include "views/fCalculate.h"
#include "views/fSurvey.h"
#include "widgets/Controls.h"
#include "widgets/SpinEdits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// A calculator over a small catalogue, and its survey window.
struct Fixture {
    Fixture()
        : locale(LocaleScope::english()) {
        // The three places are the reference points of the shared figure, so choosing them by name
        // with distances of 5 must give the same answer as typing their coordinates.
        fillPlaced(db.tIngredients,
                   {{"Origin Moss", 0, 0}, {"East Root", 6, 0}, {"North Leaf", 0, 8}});
        calculator = std::make_unique<TCalculate>(db);
        calculator->show();
        opening = calculator->findChild<SurveyOpening *>();
        QVERIFY(opening);
        opening->open();
        survey = opening->survey();
        // The application's focus widget belongs to the active window. Without this, type() and
        // choose() would not find the cell editor they opened.
        QApplication::setActiveWindow(survey);
        QVERIFY(QTest::qWaitForWindowActive(survey));
    }

    QTableWidget *table() const { return survey->tblRows; }
    QString cell(int row, int column) const { return table()->item(row, column)->text(); }
    // Types into a cell as a user would: the current cell, the keys, Return.
    void type(int row, int column, const QString &keys) const {
        // F2 opens the editor of the current cell and gives it the focus, which is how the editor
        // is found. Return then commits the text.
        table()->setCurrentCell(row, column);
        QTest::keyClick(table(), Qt::Key_F2);
        QLineEdit *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // The ingredient column is edited in a combo box, so the keys go to the line edit inside
        // it.
        if (auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget()))
            edit = list->lineEdit();
        QVERIFY(edit);
        edit->selectAll();
        // With no keys, keyClicks() would send nothing and the selected old text would be
        // committed again; Backspace deletes it.
        if (keys.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits on a queued call
    }
    // Fills the point and the distance but leaves the ingredient cell alone. Each cell is
    // committed before the next is opened, so the window sees the row half filled in between.
    void typeRow(int row, const QString &x, const QString &y, const QString &r) const {
        type(row, TSurvey::ColX, x);
        type(row, TSurvey::ColY, y);
        type(row, TSurvey::ColDistance, r);
    }
    // Chooses a catalogue ingredient in a row's list, as a click in its drop-down does.
    void choose(int row, int item) const {
        table()->setCurrentCell(row, TSurvey::ColIngredient);
        QTest::keyClick(table(), Qt::Key_F2);
        // The focus may be on the combo box itself or on the line edit inside it, whose parent is
        // the combo box; both lead to the list.
        QWidget *focus = QApplication::focusWidget();
        auto *list = qobject_cast<QComboBox *>(focus);
        if (!list && focus)
            list = qobject_cast<QComboBox *>(focus->parentWidget());
        QVERIFY(list);
        list->setCurrentIndex(item);
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Sends the key to the table, not to a cell editor, as needed for the row and copy shortcuts.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(table(), Qt::Key(key), modifiers);
    }

    // Members are built in this order and destroyed in reverse. The locale therefore covers the
    // whole life of the windows, and the calculator goes before the database it was given.
    LocaleScope locale;
    FailureRecorder failures;
    TSystemDB db;
    std::unique_ptr<TCalculate> calculator;
    // Neither pointer owns anything: both objects are children of the calculator and go with it.
    SurveyOpening *opening = nullptr;
    TSurvey *survey = nullptr;
};

} // namespace

// Every test builds its own Fixture except numbers(), which calls surveyNumber() directly and
// needs only a locale.
class TestSurvey : public QObject {
    Q_OBJECT
private slots:
    void typedRowsGiveAnswer();
    void badInput_data();
    void badInput();
    void numbers_data();
    void numbers();
    void catalogueRows();
    void rowsByKeyboard();
    void rowsByMouse();
    void takesOverPositionTool();
    void warnsOfMisreadRow();
    void warnsOfLine();
    void copiesTabSeparated();
    void plotShowsAnswer();
    void openings();
};

void TestSurvey::typedRowsGiveAnswer() {
    Fixture f;
    f.typeRow(0, "0", "0", "5");
    f.typeRow(1, "6", "0", "5");
    // The third row is still empty, and two circles alone give no answer.
    QVERIFY(!f.survey->fit());
    f.typeRow(2, "0", "8", "5");
    QVERIFY(f.survey->fit());
    QCOMPARE(f.survey->lblAnswer->text(), "X: 3.00   Y: 4.00   Misfit (RMS): 0.00");
    // A screen reader is given the answer itself as the label's name.
    QCOMPARE(f.survey->lblAnswer->accessibleName(), f.survey->lblAnswer->text());
    QCOMPARE(f.survey->lblWarnings->text(), QString());
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(f.cell(row, TSurvey::ColMisfit), "0.00");
        QCOMPARE(f.cell(row, TSurvey::ColNote), QString());
    }
    QVERIFY(f.failures.messages.isEmpty());
}

// Each row spoils one cell of the third table row in a survey that already has an answer, so the
// note can only come from that cell.
void TestSurvey::badInput_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note");
    // clang-format off
    QTest::newRow("empty distance") << int(TSurvey::ColDistance) << "" << "Distance is empty";
    // The second character is a capital letter O, not a zero.
    QTest::newRow("letters for X") << int(TSurvey::ColX) << "1O" << "X is not a number";
    QTest::newRow("empty Y") << int(TSurvey::ColY) << "" << "Y is empty";
    QTest::newRow("negative distance") << int(TSurvey::ColDistance) << "-5" << "Distance is negative";
    // The bound is on the size of the number, so a large negative coordinate is refused as well.
    QTest::newRow("X too large") << int(TSurvey::ColX) << "-2e12" << "X is beyond 1e12 in size";
    // 1e300 still fits in a double. It is read as a number and then refused for its size, unlike
    // letters, which are not numbers at all.
    QTest::newRow("distance too large") << int(TSurvey::ColDistance) << "1e300" << "Distance is beyond 1e12 in size";
    // With Y changed from 8 to 0 the third row becomes (0, 0), the point of the first.
    QTest::newRow("same point as row 1") << int(TSurvey::ColY) << "0" << "Same point as row 1";
    QTest::newRow("unknown ingredient") << int(TSurvey::ColIngredient) << "Nowhere Weed" << "No ingredient of that name";
    // clang-format on
}

void TestSurvey::badInput() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, note);
    Fixture f;
    f.typeRow(0, "0", "0", "5");
    f.typeRow(1, "6", "0", "5");
    f.typeRow(2, "0", "8", "5");
    QVERIFY(f.survey->fit());

    f.type(2, column, typed);
    QCOMPARE(f.cell(2, TSurvey::ColNote), note);
    // One bad row withholds the whole answer. The misfits of the two good rows must go too, since
    // they belonged to the earlier answer.
    QVERIFY(!f.survey->fit());
    QCOMPARE(f.survey->lblAnswer->text(), "No answer until the rows with a note are mended.");
    for (int row = 0; row < 3; ++row)
        QCOMPARE(f.cell(row, TSurvey::ColMisfit), QString());
    // nothing typed is lost, and no message box
    QCOMPARE(f.cell(0, TSurvey::ColDistance), "5");
    QCOMPARE(f.cell(2, column), typed);
    QVERIFY(f.failures.messages.isEmpty());

    // mended, the answer is back
    f.type(2, TSurvey::ColIngredient, QString());
    // Types all three values again whichever column was spoilt, so the same ending serves every
    // case.
    f.typeRow(2, "0", "8", "5");
    QCOMPARE(f.survey->lblAnswer->text(), "X: 3.00   Y: 4.00   Misfit (RMS): 0.00");
}

void TestSurvey::numbers_data() {
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // NaN: not a number
    // Marks the texts that must be refused. NaN equals nothing, itself included, so the test asks
    // std::isnan() instead of comparing.
    const double no = std::numeric_limits<double>::quiet_NaN();
    // clang-format off
    QTest::newRow("point") << false << "1.5" << 1.5;
    QTest::newRow("spaces around") << false << "  -2e3 " << -2000.0;
    // Refused outright, because the text could be meant as 1500 or as 1.5.
    QTest::newRow("thousands separator") << false << "1,500" << no;
    QTest::newRow("German comma") << true << "1,5" << 1.5;
    // A point is a decimal point under German too: the result is 1.5, not 15 with the point taken
    // as a thousands separator.
    QTest::newRow("point in German") << true << "1.5" << 1.5;
    QTest::newRow("two points") << false << "1.2.3" << no;
    QTest::newRow("infinity") << false << "inf" << no;
    // Beyond the largest double, about 1.8e308, so it is refused instead of becoming infinity.
    QTest::newRow("overflow") << false << "1e999" << no;
    QTest::newRow("empty") << false << " " << no;
    // clang-format on
}

void TestSurvey::numbers() {
    QFETCH(bool, german);
    QFETCH(QString, text);
    QFETCH(double, value);
    const LocaleScope locale(german ? QLocale(QLocale::German, QLocale::Germany)
                                    : LocaleScope::english());
    const std::optional<double> read = surveyNumber(text);
    if (std::isnan(value))
        QVERIFY(!read);
    else
        QCOMPARE(read, std::optional(value));
}

// Covers a row's change from typed to named and back: choosing a name fills in the point and locks
// it, and clearing the name unlocks it.
void TestSurvey::catalogueRows() {
    Fixture f;
    f.choose(0, 0);
    f.choose(1, 1);
    f.choose(2, 2);
    QCOMPARE(f.cell(1, TSurvey::ColIngredient), "East Root");
    QCOMPARE(f.cell(1, TSurvey::ColX), "6");
    QCOMPARE(f.cell(2, TSurvey::ColY), "8");
    // a named row's point is the ingredient's
    QVERIFY(!(f.table()->item(1, TSurvey::ColX)->flags() & Qt::ItemIsEditable));
    for (int row = 0; row < 3; ++row)
        f.type(row, TSurvey::ColDistance, "5");
    QCOMPARE(f.survey->lblAnswer->text(), "X: 3.00   Y: 4.00   Misfit (RMS): 0.00");
    // unnamed again, the point is typed
    f.type(1, TSurvey::ColIngredient, QString());
    QVERIFY(f.table()->item(1, TSurvey::ColX)->flags() & Qt::ItemIsEditable);
    f.type(1, TSurvey::ColX, "7");
    QVERIFY(f.survey->fit());
    // With X at 7 the only point equally far from all three references is (3.5, 4), and it is
    // about 5.32 away, not 5. No exact answer exists, so a misfit must remain.
    QVERIFY(f.survey->fit()->rms > 0.1);
}

void TestSurvey::rowsByKeyboard() {
    Fixture f;
    // Each row carries its own number in every cell, so X alone tells which row has ended up
    // where.
    f.typeRow(0, "1", "1", "1");
    f.typeRow(1, "2", "2", "2");
    f.typeRow(2, "3", "3", "3");
    f.table()->setCurrentCell(0, TSurvey::ColX);
    // The new row goes below the current one and becomes current itself, so the Ctrl+Delete that
    // follows removes it and the row holding 2 moves back up.
    f.key(Qt::Key_Insert);
    QCOMPARE(f.table()->rowCount(), 4);
    QCOMPARE(f.table()->currentRow(), 1);
    QCOMPARE(f.cell(1, TSurvey::ColNote), "Empty row");
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.table()->rowCount(), 3);
    QCOMPARE(f.cell(1, TSurvey::ColX), "2");
    // never fewer than three
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.table()->rowCount(), 3);

    // Starts from the distance column to show that the current cell follows the moved row and
    // keeps its column.
    f.table()->setCurrentCell(2, TSurvey::ColDistance);
    f.key(Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.cell(1, TSurvey::ColX), "3");
    QCOMPARE(f.cell(2, TSurvey::ColX), "2");
    QCOMPARE(f.table()->currentRow(), 1);
    QCOMPARE(f.table()->currentColumn(), int(TSurvey::ColDistance));
    f.key(Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.cell(2, TSurvey::ColX), "3");

    // never more than fifty
    for (int i = 0; i < 60; ++i)
        f.key(Qt::Key_Insert);
    // Three rows and 60 insertions would make 63; the table stops at 50 and the button for adding
    // is disabled.
    QCOMPARE(f.table()->rowCount(), 50);
    QVERIFY(!f.survey->bAddRow->isEnabled());
}

void TestSurvey::rowsByMouse() {
    Fixture f;
    f.typeRow(0, "1", "1", "1");
    f.table()->setCurrentCell(0, TSurvey::ColX);
    QTest::mouseClick(f.survey->bAddRow, Qt::LeftButton);
    QCOMPARE(f.table()->rowCount(), 4);
    // Adding a row moved the current cell to the new one, so the filled row is made current again
    // before it is moved.
    f.table()->setCurrentCell(0, TSurvey::ColX);
    QTest::mouseClick(f.survey->bMoveDown, Qt::LeftButton);
    QCOMPARE(f.cell(1, TSurvey::ColX), "1");
    // No cell is chosen again here: the current cell went down with the row, so the same row comes
    // back up. The removal below then takes that row, leaving an empty one at the top.
    QTest::mouseClick(f.survey->bMoveUp, Qt::LeftButton);
    QCOMPARE(f.cell(0, TSurvey::ColX), "1");
    QTest::mouseClick(f.survey->bRemoveRow, Qt::LeftButton);
    QCOMPARE(f.table()->rowCount(), 3);
    QCOMPARE(f.cell(0, TSurvey::ColX), QString());
}

void TestSurvey::takesOverPositionTool() {
    Fixture f;
    // X, Y and distance for each of the three points, in the order of the edits below. The last
    // distance is 5.5 where 5 would fit exactly, so the rows taken over must show a misfit.
    const double values[] = {0, 0, 5, 6, 0, 5, 0, 8, 5.5};
    FloatSpinEdit *const edits[] = {
        f.calculator->seXCoord1, f.calculator->seYCoord1, f.calculator->seDistance1,
        f.calculator->seXCoord2, f.calculator->seYCoord2, f.calculator->seDistance2,
        f.calculator->seXCoord3, f.calculator->seYCoord3, f.calculator->seDistance3};
    for (int i = 0; i < 9; ++i)
        edits[i]->setValue(values[i]);
    // Ctrl+T copies the calculator's nine inputs into the survey's rows.
    f.key(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.cell(2, TSurvey::ColY), "8");
    QCOMPARE(f.cell(2, TSurvey::ColDistance), "5.5");
    QVERIFY(f.survey->fit());
    QVERIFY(f.survey->fit()->rms > 0);
}

void TestSurvey::warnsOfMisreadRow() {
    Fixture f;
    // All five points are 5 away from (3, 4), but the fourth row says 25, as if a digit had
    // slipped in. Without it the other four agree exactly, hence the 0.00 in the warning.
    const char *const rows[][3] = {
        {"0", "0", "5"}, {"6", "0", "5"}, {"0", "8", "5"}, {"6", "8", "25"}, {"3", "-1", "5"}};
    // A new survey has three rows, so two more are inserted before the five are typed.
    for (int i = 3; i < 5; ++i)
        f.key(Qt::Key_Insert);
    for (int i = 0; i < 5; ++i)
        f.typeRow(i, rows[i][0], rows[i][1], rows[i][2]);
    const QString warning = f.survey->lblWarnings->text();
    // Only the start and the end of the sentence are compared; the misfit with the bad row
    // included is left open. Row 4 in the text is index 3 in the table.
    QVERIFY2(warning.startsWith("Row 4's distance is probably misread: without it the misfit falls "
                                "from "),
             qPrintable(warning));
    QVERIFY(warning.endsWith(" to 0.00, at X: 3.00   Y: 4.00."));
    QCOMPARE(f.survey->lblAnswer->accessibleDescription(), warning);
    QCOMPARE(f.cell(3, TSurvey::ColNote), "Probably misread");
    QCOMPARE(f.cell(0, TSurvey::ColNote), QString());
}

void TestSurvey::warnsOfLine() {
    Fixture f;
    // The distances are measured from (12, 7) to three points on the line Y = 0, so (12, -7) fits
    // them equally well. Seventeen significant digits carry a double through text unchanged, so no
    // rounding disturbs the fit.
    f.typeRow(0, "0", "0", QString::number(std::hypot(12, 7), 'g', 17));
    f.typeRow(1, "10", "0", QString::number(std::hypot(2, 7), 'g', 17));
    f.typeRow(2, "30", "0", QString::number(std::hypot(18, 7), 'g', 17));
    const QString warning = f.survey->lblWarnings->text();
    QVERIFY2(warning.startsWith("The references lie on or near one line, so the answer is "
                                "ambiguous: the other candidate is X: 12.00   Y: "),
             qPrintable(warning));
    // The texts are compared only up to Y, because either of the two mirrored points may be given
    // as the answer.
    QVERIFY(f.survey->lblAnswer->text().startsWith("X: 12.00   Y: "));
    QVERIFY(f.survey->fit()->mirror);
}

void TestSurvey::copiesTabSeparated() {
    Fixture f;
    f.choose(0, 1);
    f.type(0, TSurvey::ColDistance, "5");
    f.typeRow(1, "0", "0", "5");
    f.typeRow(2, "0", "8", "5");
    // Emptied first so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    f.key(Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n');
    // The copied numbers are plain, "3" where the label shows "3.00".
    QCOMPARE(lines.mid(0, 3), (QStringList{"X\t3", "Y\t4", "Misfit (RMS)\t0"}));
    QCOMPARE(lines[4], "Row\tIngredient\tX\tY\tDistance\tMisfit\tNote");
    // The tab at the end stands before an empty note. In the third row, two tabs together mark the
    // missing ingredient name.
    QCOMPARE(lines[5], "1\tEast Root\t6\t0\t5\t0\t");
    QCOMPARE(lines[7], "3\t\t0\t8\t5\t0\t");

    // without an answer, the rows and their notes
    f.type(2, TSurvey::ColDistance, "far");
    QTest::mouseClick(f.survey->bCopy, Qt::LeftButton);
    const QStringList bad = QApplication::clipboard()->text().split(u'\n');
    QCOMPARE(bad[0], "No answer until the rows with a note are mended.");
    // Without an answer there are fewer lines above the table, so the third row is at index 5 here
    // and was at 7 before. Its misfit is empty, and the typed "far" is kept.
    QCOMPARE(bad[5], "3\t\t0\t8\tfar\t\tDistance is not a number");
}

void TestSurvey::plotShowsAnswer() {
    Fixture f;
    f.typeRow(0, "0", "0", "5");
    f.typeRow(1, "6", "0", "5");
    f.typeRow(2, "0", "8", "5");
    SurveyPlot *plot = f.survey->plotSurvey;
    const QImage image = plot->grab().toImage();
    const PlotMapping &m = plot->mapping();
    // The mapping covers a square of m.size pixels centred in the widget; this is its top left
    // corner.
    const QPoint origin((plot->width() - m.size) / 2, (plot->height() - m.size) / 2);
    // Turns survey coordinates into widget pixels. Y is subtracted because it grows upwards in the
    // survey and downwards on the screen.
    const auto pixel = [&](double x, double y) {
        return origin + QPoint(int(m.size / 2.0 + (x - m.centreX) / m.unitsPerPixel),
                               int(m.size / 2.0 - (y - m.centreY) / m.unitsPerPixel));
    };
    // The grabbed image is in device pixels, so the position is scaled by its pixel ratio; at a
    // ratio of 2, widget pixel 50 is image pixel 100.
    const QColor answer = image.pixelColor(pixel(3, 4) * image.devicePixelRatio());
    QVERIFY2(answer.red() > 150 && answer.green() < 80, qPrintable(answer.name()));
    const QColor reference = image.pixelColor(pixel(6, 0) * image.devicePixelRatio());
    QCOMPARE(reference, QColor(0, 53, 106));
    // the whole of every circle is in view
    QVERIFY(m.unitsPerPixel * (m.size - 1) >= 18);

    // Keeps the number from before the zoom: Plus must show fewer units per pixel, and Home must
    // return to exactly this value.
    const double before = m.unitsPerPixel;
    QTest::keyClick(plot, Qt::Key_Plus);
    QVERIFY(plot->mapping().unitsPerPixel < before);
    QTest::keyClick(plot, Qt::Key_Home);
    QCOMPARE(plot->mapping().unitsPerPixel, before);
}

// Tries the button, the shortcut and the menu action in turn. The window is hidden before each, so
// its being visible afterwards is the work of that one way.
void TestSurvey::openings() {
    Fixture f;
    f.survey->hide();
    QTest::mouseClick(f.opening->bSurvey, Qt::LeftButton);
    QVERIFY(f.survey->isVisible());
    QCOMPARE(f.opening->survey(), f.survey);
    f.survey->hide();
    // The shortcut belongs to the calculator, which must be the active window to receive it. The
    // keys go to the line edit of an input, to show that it works while a value is being entered.
    QApplication::setActiveWindow(f.calculator.get());
    QVERIFY(QTest::qWaitForWindowActive(f.calculator.get()));
    QTest::keyClick(f.calculator->seXCoord1->findChild<QLineEdit *>(), Qt::Key_P,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(f.survey->isVisible());
    f.survey->hide();
    const QList<QAction *> menu = f.calculator->Bevel2->actions();
    QCOMPARE(menu.size(), 1);
    menu[0]->trigger();
    QVERIFY(f.survey->isVisible());
    // After four openings, counting the one in Fixture, there is still a single survey window: it
    // is shown again, not built anew.
    QCOMPARE(f.calculator->findChildren<TSurvey *>().size(), 1);
    QCOMPARE(f.survey->windowTitle(), "Position from several points");
}

QTEST_MAIN(TestSurvey)
#include "tst_survey.moc"
