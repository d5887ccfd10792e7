/*
 * Opens the herb list on small catalogues written for each test and compares what it shows with
 * what the text should give. A test builds CSV text with catalogueLine or catalogue, hands it to
 * HerbListFixture, which loads it while being constructed, and reads the outcome from the model,
 * the table's record number or the pixels of the grabbed viewport. Reported failures gather in
 * m_failures; cleanup demands that none are left, so a test that expects one must check it and
 * clear it. The row arithmetic rests on panels 30 pixels high, sixteen of them in a viewport of
 * 480, and holds once the window is exposed.
 */
#include "FailureRecorder.h"

#include "CatalogueFolder.h"
#include "HerbListFixture.h"

#include "app/fMain.h"
#include "data/dSystemDB.h"
#include "views/HerbListModel.h"
#include "views/fHerbList.h"
#include "widgets/Controls.h"
#include "widgets/CtrlGrid.h"
#include "widgets/ImageButton.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <map>

namespace {

// Writes twelve of the table's fourteen fields: catalogueLine("Leaf", "Herb") gives
// Leaf,Herb,1,2,50,1,2,3,4,5,6,7 and a line end. The two rounded fields are left out, so whatever
// they show later comes from the rounding pass. Nothing is quoted, so a comma within an argument
// would shift the fields after it.
QByteArray catalogueLine(const QByteArray &name, const QByteArray &type, const QByteArray &x = "1",
                         const QByteArray &y = "2") {
    return name + ',' + type + ',' + x + ',' + y + ",50,1,2,3,4,5,6,7\r\n";
}

// A catalogue of count ingredients named Herb0, Herb1, ...
QByteArray catalogue(int count) {
    QByteArray text;
    // The index goes into the name, x and, negated, y, so a record can be recognised from any of
    // them: Herb3 stands at 3, -3. A count of 0 gives an empty text.
    for (int i = 0; i < count; ++i)
        text += catalogueLine("Herb" + QByteArray::number(i), "Herb", QByteArray::number(i),
                              QByteArray::number(-i));
    return text;
}

// Reads the display text rather than the stored number, which lets a test tell a rounded value of
// 0, shown as "0", from one that was never set, shown as an empty string.
QString cell(THerbList &view, int row, HerbListModel::Column column) {
    return view.DataSource1->index(row, column).data().toString();
}

// Comparing this whole list checks the number of records and their order at once, so later checks
// by row number are known to look at the intended record.
QStringList names(THerbList &view) {
    QStringList list;
    for (int row = 0; row < view.DataSource1->rowCount(); ++row)
        list.append(cell(view, row, HerbListModel::Name));
    return list;
}

// A single colour lets one pixel tell which picture was drawn. The size is that of the legend's
// pictures and of the picture in a panel.
QPixmap solidPixmap(QColor color) {
    QPixmap pixmap(24, 24);
    pixmap.fill(color);
    return pixmap;
}

// Inside row panel row of the grid, clear of texts and separators.
QPoint panelPoint(int row) {
    // The row counts from the top of the viewport, not from the first record: with the scroll bar
    // at 24, panelPoint(0) lies on record 24. Half of the panel's 30 pixels gives the 15, and x =
    // 3 stays left of the type picture, which starts at 7.
    return {3, row * 30 + 15};
}

// The fill of the current record's panel; the other panels are white.
const QColor SkyBlue(166, 202, 240);

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each data row, and a slot
// ending in _data supplies the rows for the slot it is named after. One object serves the whole
// run, so m_failures is shared by the tests.
class TestHerbList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout();
    void headingsShowWhole();
    void rounding_data();
    void rounding();
    void roundingBeyondIntegers_data();
    void roundingBeyondIntegers();
    void failureOpensOnItsRecord();
    void typePicture_data();
    void typePicture();
    void legendPictures();
    void noRecords_data();
    void noRecords();
    void missingFile();
    void badContentKeepsRecords();
    void rowTexts();
    void sixteenRowsFirstCurrent();
    void focusMark();
    void keyboardMovesTheRecord();
    void scrolling_data();
    void scrolling();
    void scrollRange_data();
    void scrollRange();
    void reopeningReadsNothing();

private:
    // Lives as long as the test object and so exists before a fixture is built. That matters
    // because loading and rounding failures are reported during the fixture's construction.
    FailureRecorder m_failures;
};

void TestHerbList::init() {
    // A failed check returns from its test at once, perhaps before the test's own clear, so
    // leftovers are dropped here to keep them from failing the next test too.
    m_failures.messages.clear();
}

void TestHerbList::cleanup() {
    // Turns an unexpected failure report into a test failure, even in tests that never look at the
    // recorder. The messages are joined so that the output shows them all.
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestHerbList::layout() {
    // Three records fill only the top 90 pixels of the grid, which leaves bare space for the check
    // at the end.
    const QByteArray text = catalogue(3);
    HerbListFixture view(&text);
    QCOMPARE(view.tIngredients.name(), std::string("tIngredients"));
    // The twelve fields that catalogueLine writes come first, then the rounded position at indexes
    // 12 and 13. Being integer fields, those two set the limits tested in roundingBeyondIntegers.
    QCOMPARE(view.tIngredients.fieldCount(), 14);
    QCOMPARE(view.tIngredients.fieldDefs()[12].name, std::string("RoundX"));
    QCOMPARE(view.tIngredients.fieldDefs()[13].type, FieldType::Integer);

    // Each rectangle is relative to the control's own parent. That of imgType is therefore its
    // place within a panel, the same 7, 3 from which typePicture works out where to look in each
    // row.
    const struct {
        const char *name;
        QRect geometry;
    } controls[] = {{"Shader17", {23, 10, 814, 634}}, {"lblHeader", {16, 5, 785, 34}},
                    {"Shape6", {8, 41, 798, 2}},      {"imgHerb", {15, 48, 24, 24}},
                    {"imgFish", {15, 80, 24, 24}},    {"imgMushroom", {95, 48, 24, 24}},
                    {"imgOther", {95, 80, 24, 24}},   {"DBCtrlGrid1", {34, 152, 791, 480}},
                    {"imgType", {7, 3, 24, 24}},      {"bClose", {25, 652, 170, 32}}};
    for (const auto &c : controls) {
        auto *control = view.findChild<QWidget *>(QLatin1String(c.name));
        // Stops the test with the control's name before a null pointer could be used on the next
        // line.
        QVERIFY2(control, c.name);
        QCOMPARE(control->geometry(), c.geometry);
    }
    QCOMPARE(view.lblHeader->text(), QStringLiteral("Ingredient List"));
    QCOMPARE(view.headings[2]->text(), QStringLiteral("X Pos"));
    // One index serves both sides, so headings must keep the order of the model's columns.
    for (int column = 0; column < HerbListModel::Count; ++column) // the model names them alike
        QCOMPARE(view.DataSource1->headerData(column, Qt::Horizontal).toString(),
                 view.headings[std::size_t(column)]->text());
    QCOMPARE(view.headings[2]->pos(), QPoint(248, 124));
    QCOMPARE(view.legendLabels[2]->text(), QStringLiteral("Mushroom"));
    QCOMPARE(view.bClose->caption(), QStringLiteral("Load"));
    QCOMPARE(view.bClose->cursor().shape(), Qt::PointingHandCursor);
    // The panels take the grid's width but for the scroll bar.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The grid is 791 wide, so the scroll bar takes 17 and leaves 774. The height stays at the
    // full 480, which gives exactly sixteen panels of 30.
    QCOMPARE(view.DBCtrlGrid1->viewport()->size(), QSize(774, 480));
    // Below the last record the grid is its plain colour: no panel, and no empty-list text.
    const QImage grid = view.DBCtrlGrid1->viewport()->grab().toImage();
    for (int y = 3 * 30; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            QCOMPARE(grid.pixelColor(x, y), QColor(Qt::white));
}

namespace {

// The summed coverage of a label's text as drawn.
qint64 ink(const QImage &image) {
    // Adds up alpha instead of counting pixels, so the soft edges of letters weigh in by their
    // strength and a clipped letter lowers the sum. The position of the text makes no difference,
    // but the image must start out transparent, since a filled background would count as ink.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

} // namespace

// Every heading stays at its place above the grid, in the design's size, with all of its letters
// drawn: as much ink as the same text drawn with room to spare.
void TestHerbList::headingsShowWhole() {
    const QByteArray text = catalogue(1);
    HerbListFixture view(&text);
    const int gridTop = view.DBCtrlGrid1->geometry().top();
    for (QLabel *heading : view.headings) {
        QCOMPARE(heading->y(), 124);
        QCOMPARE(heading->font().pixelSize(), 16);
        QVERIFY(heading->mapTo(view.LMDPanelFill6, QPoint(0, heading->height())).y() <= gridTop);

        QImage shown(heading->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        // DrawChildren alone leaves out the widget's window background, which would otherwise
        // cover the image and drown the letters in the sum.
        heading->render(&shown, {}, {}, QWidget::DrawChildren);
        // Twenty spare pixels in width, and a baseline at 40 in a height of 80, keep this
        // reference text from being cut.
        QImage free(heading->width() + 20, 80, QImage::Format_ARGB32_Premultiplied);
        free.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before ink reads it.
            QPainter painter(&free);
            painter.setFont(heading->font());
            painter.setPen(Qt::black);
            painter.drawText(0, 40, heading->text());
        }
        // Without this, a heading that drew nothing could pass against a reference that drew
        // nothing either.
        QVERIFY2(ink(shown) > 0, qPrintable(heading->text()));
        QCOMPARE(ink(shown), ink(free));
    }
}

void TestHerbList::rounding_data() {
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<QByteArray>("y");
    QTest::addColumn<QString>("xPos");
    QTest::addColumn<QString>("yPos");

    // Both kinds of half are needed to pin the rule down: 13.5 gives 14 under rounding away from
    // zero as well, but 12.5 would then give 13 instead of the even 12. The negative values do the
    // same below zero.
    QTest::newRow("half to even, down") << QByteArray("12.5") << QByteArray("-6.5") << "12"
                                        << "-6";
    QTest::newRow("half to even, up") << QByteArray("13.5") << QByteArray("-7.5") << "14"
                                      << "-8";
    QTest::newRow("nearest") << QByteArray("2.49") << QByteArray("2.51") << "2"
                             << "3";
    // An empty y still takes part in the rounding and comes out as 0, unlike a record the pass
    // never reached, whose rounded cells stay empty.
    QTest::newRow("empty position shows 0") << QByteArray("5") << QByteArray("") << "5"
                                            << "0";
    // The result is an integer, so -0.5 shows as 0 without a minus sign.
    QTest::newRow("halves next to zero") << QByteArray("-0.5") << QByteArray("1.5") << "0"
                                         << "2";
    // Both values lie just outside the 32-bit range and round to its ends: .4 goes down to
    // 2147483647, and the half goes to the even -2147483648. They pass only if the range is judged
    // after rounding.
    QTest::newRow("the integer limits")
        << QByteArray("2147483647.4") << QByteArray("-2147483648.5") << "2147483647"
        << "-2147483648";
}

void TestHerbList::rounding() {
    QFETCH(QByteArray, x);
    QFETCH(QByteArray, y);
    QFETCH(QString, xPos);
    QFETCH(QString, yPos);

    // The tested line carries rounded values of its own, which the rounding pass replaces.
    const QByteArray text = catalogueLine("First", "Herb") + "Tested,Fish," + x + ',' + y +
                            ",50,1,2,3,4,5,6,7,99,98\r\n" + catalogueLine("Last", "Other");
    HerbListFixture view(&text);
    QCOMPARE(names(view), (QStringList{"First", "Tested", "Last"}));
    QCOMPARE(cell(view, 1, HerbListModel::RoundX), xPos);
    QCOMPARE(cell(view, 1, HerbListModel::RoundY), yPos);
    // The neighbours show that the pass covers the records on both sides of the tested one and
    // that the tested values do not spill over into them.
    QCOMPARE(cell(view, 0, HerbListModel::RoundX), QStringLiteral("1"));
    QCOMPARE(cell(view, 2, HerbListModel::RoundX), QStringLiteral("1"));
    QCOMPARE(cell(view, 2, HerbListModel::Per), QStringLiteral("7"));
    QCOMPARE(view.tIngredients.recNo(), std::size_t(0)); // the list opens at its top
}

// The failure column holds just the beginning of the message. xPos is empty where x itself fails,
// and filled where x was already stored when y failed.
void TestHerbList::roundingBeyondIntegers_data() {
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<QByteArray>("y");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("xPos");

    // 3e9 is past 2147483647 but still fits a 64-bit integer, and its message quotes the number;
    // 1e300 fits neither, and its message is a different one.
    QTest::newRow("beyond 32 bits")
        << QByteArray("3e9") << QByteArray("2") << "3000000000 is not a valid value"
        << "";
    QTest::newRow("beyond any integer")
        << QByteArray("1e300") << QByteArray("2") << "Invalid floating point"
        << "";
    // The pass takes x before y, so 4.5 is already stored as 4, the even neighbour, when -3e9
    // stops it.
    QTest::newRow("y beyond 32 bits, x kept")
        << QByteArray("4.5") << QByteArray("-3e9") << "-3000000000 is not a valid value"
        << "4";
}

// A position no integer field can hold is reported; the records before it keep their values, and
// so does the position rounded before it.
void TestHerbList::roundingBeyondIntegers() {
    QFETCH(QByteArray, x);
    QFETCH(QByteArray, y);
    QFETCH(QString, failure);
    QFETCH(QString, xPos);

    const QByteArray text = catalogueLine("First", "Herb", "7.5") +
                            catalogueLine("Far", "Fish", x, y) + catalogueLine("Last", "Other");
    HerbListFixture view(&text);
    QCOMPARE(m_failures.messages.size(), 1);
    // Compares the start alone, as the message may go on after the expected words.
    QVERIFY2(m_failures.messages[0].startsWith(failure), qPrintable(m_failures.messages[0]));
    m_failures.messages.clear();
    QCOMPARE(names(view), (QStringList{"First", "Far", "Last"}));
    // First is rounded before the pass stops at Far: 7.5 goes to the even 8. Last holds an
    // ordinary position, yet its cell is empty because the pass does not go on after a failure.
    QCOMPARE(cell(view, 0, HerbListModel::RoundX), QStringLiteral("8"));
    QCOMPARE(cell(view, 1, HerbListModel::RoundX), xPos);
    QCOMPARE(cell(view, 1, HerbListModel::RoundY), QString());
    QCOMPARE(cell(view, 2, HerbListModel::RoundX), QString());
}

// The list opens on the record the rounding stopped at, in sight, though it is not on the first
// page.
void TestHerbList::failureOpensOnItsRecord() {
    // Thirty records before Far put it at index 30, and nine after it make 40 rows. That is enough
    // for the scroll bar to bring row 30 to the bottom panel without being held back at its end.
    QByteArray text = catalogue(30) + catalogueLine("Far", "Fish", "3e9") + catalogue(9);
    HerbListFixture view(&text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(m_failures.messages.size(), 1);
    m_failures.messages.clear();
    CtrlGrid *grid = view.DBCtrlGrid1;
    QCOMPARE(grid->currentIndex().row(), 30);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(30));
    // With sixteen rows in sight, row 30 is in the bottom panel when the top row is 30 - 15 = 15.
    QCOMPARE(grid->verticalScrollBar()->value(), 15); // at the bottom of the rows in sight
    QCOMPARE(cell(view, 29, HerbListModel::RoundX), QStringLiteral("29"));
    QCOMPARE(cell(view, 31, HerbListModel::RoundX), QString());
}

// The colours are those of the pixmaps that typePicture installs for the four types. The remaining
// rows show that a type has to match exactly, in case and in blanks, to get a picture.
void TestHerbList::typePicture_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QColor>("picture");

    const QColor none = Qt::white; // the panel shows through
    QTest::newRow("Herb") << QByteArray("Herb") << QColor(Qt::red);
    QTest::newRow("Fish") << QByteArray("Fish") << QColor(Qt::green);
    QTest::newRow("Mushroom") << QByteArray("Mushroom") << QColor(Qt::blue);
    QTest::newRow("Other") << QByteArray("Other") << QColor(Qt::magenta);
    QTest::newRow("lower case") << QByteArray("herb") << none;
    QTest::newRow("upper case") << QByteArray("HERB") << none;
    QTest::newRow("trailing blank") << QByteArray("Herb ") << none;
    QTest::newRow("leading blank") << QByteArray(" Herb") << none;
    QTest::newRow("longer word") << QByteArray("Herbs") << none;
    QTest::newRow("empty") << QByteArray("") << none;
}

// The row above the tested one is a fish and the row below a herb: each panel gets its own
// picture, never the one left from the panel before.
void TestHerbList::typePicture() {
    QFETCH(QByteArray, type);
    QFETCH(QColor, picture);

    // The tested record is the second because the first is current and has a sky blue panel; on a
    // white one, a missing picture shows as white.
    const QByteArray text = catalogueLine("Above", "Fish") + catalogueLine("Tested", type) +
                            catalogueLine("Below", "Herb");
    HerbListFixture view(&text);
    // The order is herb, fish, mushroom, other, as in the legend. The flat colours go in before
    // the view is shown, so the grabbed image already has them.
    view.DataSource1->setTypePictures({solidPixmap(Qt::red), solidPixmap(Qt::green),
                                       solidPixmap(Qt::blue), solidPixmap(Qt::magenta)});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QImage grid = view.DBCtrlGrid1->viewport()->grab().toImage();
    // A picture of 24 pixels placed at 7, 3 has its centre at 19, 15; the panels below have theirs
    // 30 and 60 pixels further down.
    const QPoint pictureCentre(7 + 12, 3 + 12);
    QCOMPARE(grid.pixelColor(pictureCentre), QColor(Qt::green));
    QCOMPARE(grid.pixelColor(pictureCentre + QPoint(0, 30)), picture);
    QCOMPARE(grid.pixelColor(pictureCentre + QPoint(0, 60)), QColor(Qt::red));
    // The picture is the type column's decoration; its text is the type.
    const QModelIndex tested = view.DataSource1->index(1, HerbListModel::Type);
    // For an unknown type the model gives no decoration at all, rather than a blank picture.
    QCOMPARE(tested.data(Qt::DecorationRole).isValid(), picture != QColor(Qt::white));
    QCOMPARE(tested.data().toString(), QString::fromLatin1(type));
}

// The legend's own pictures are the rows' pictures.
void TestHerbList::legendPictures() {
    const QByteArray text = catalogueLine("Leaf", "Herb") + catalogueLine("Perch", "Fish") +
                            catalogueLine("Cap", "Mushroom") + catalogueLine("Pouch", "Other");
    HerbListFixture view(&text);
    // The legend labels are in the order of the catalogue's records, so one row number finds both
    // the record and its label.
    const QLabel *legend[] = {view.imgHerb, view.imgFish, view.imgMushroom, view.imgOther};
    for (int row = 0; row < 4; ++row) {
        const QImage shown = view.DataSource1->index(row, HerbListModel::Type)
                                 .data(Qt::DecorationRole)
                                 .value<QPixmap>()
                                 .toImage();
        QCOMPARE(shown, legend[row]->pixmap().toImage());
        QCOMPARE(legend[row]->accessibleName(),
                 view.DataSource1->index(row, HerbListModel::Type).data().toString());
    }
}

void TestHerbList::noRecords_data() {
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("empty file") << QByteArray();
    // Mixes the line ends CR LF, a lone LF, a lone CR and CR LF again; none of the blank lines
    // between them may become a record.
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n");
}

void TestHerbList::noRecords() {
    QFETCH(QByteArray, contents);

    HerbListFixture view(&contents);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.DataSource1->rowCount(), 0);
    QVERIFY(!view.DBCtrlGrid1->currentIndex().isValid());
    // The text ends with the catalogue's path, so an empty list tells which file it was loaded
    // from.
    QCOMPARE(view.DBCtrlGrid1->emptyText(),
             QStringLiteral("No ingredients loaded\n") + view.catalogue());
    // No panel at all: the grid is its plain colour, but for the reason in the list's text colour.
    const QImage grid = view.DBCtrlGrid1->viewport()->grab().toImage();
    const QColor ink = view.DBCtrlGrid1->palette().color(QPalette::WindowText);
    int dark = 0;
    QColor darkest = Qt::white;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            const QColor pixel = grid.pixelColor(x, y);
            // Black text on white, smoothed edges included, has equal red, green and blue. A pixel
            // with a tint would mean that something else was drawn, such as the sky blue panel of
            // a current record.
            QVERIFY2(pixel.red() == pixel.green() && pixel.green() == pixel.blue(),
                     qPrintable(pixel.name()));
            dark += pixel.red() < 128;
            darkest = pixel.red() < darkest.red() ? pixel : darkest;
        }
    QCOMPARE(darkest, ink);
    // The darkest pixel proves the text's colour, and this count proves that there is a text and
    // not just a speck.
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
}

void TestHerbList::missingFile() {
    // The null pointer stands for a folder without a catalogue, as opposed to the empty file in
    // noRecords.
    HerbListFixture view(nullptr);
    QCOMPARE(m_failures.messages.size(), 1);
    QVERIFY2(m_failures.messages[0].startsWith(QStringLiteral("Cannot open file \"")),
             qPrintable(m_failures.messages[0]));
    m_failures.messages.clear();
    QCOMPARE(view.DataSource1->rowCount(), 0);
    QCOMPARE(view.DBCtrlGrid1->emptyText(),
             QStringLiteral("No ingredients loaded\n") + view.catalogue());
    view.show(); // the view still opens
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Showing the view must not try the file again: a second attempt would report the failure a
    // second time.
    QVERIFY(m_failures.messages.isEmpty());
}

// The reader stops at a bad value; the records it kept show, with empty rounded cells.
void TestHerbList::badContentKeepsRecords() {
    // The bad value is the sixth field of the third line, so that record keeps the five before it,
    // potency 10 among them, and has no strength.
    const QByteArray text =
        catalogueLine("First", "Herb", "1.5") + catalogueLine("Second", "Fish", "2.5") +
        "Third,Other,3.5,4,10,abc,1,1,1,1,1,1\r\n" + catalogueLine("Never read", "Herb");
    HerbListFixture view(&text);
    QCOMPARE(m_failures.messages,
             QStringList{QStringLiteral("'abc' is not a valid integer value for field 'HerbStr'")});
    m_failures.messages.clear();
    QCOMPARE(names(view), (QStringList{"First", "Second", "Third"}));
    for (int row = 0; row < 3; ++row) {
        // Even First, whose 1.5 could be rounded, stays empty: after a failed read the rounding
        // pass does not fill in any record.
        QCOMPARE(cell(view, row, HerbListModel::RoundX), QString());
        QCOMPARE(cell(view, row, HerbListModel::RoundY), QString());
    }
    QCOMPARE(cell(view, 2, HerbListModel::Potency), QStringLiteral("10"));
    QCOMPARE(cell(view, 2, HerbListModel::Str), QString());
    // The grid shows the record the table's cursor stands on.
    QCOMPARE(std::size_t(view.DBCtrlGrid1->currentIndex().row()), view.tIngredients.recNo());
}

// The hover text holds every field, the unrounded position too; a screen reader hears the name
// first; Copy puts the row's shown texts on the clipboard.
void TestHerbList::rowTexts() {
    // The byte E9 is é in Windows-1252, so the expected texts check the decoding too. The line
    // also ends with rounded values of its own, 99 and 98, which must appear nowhere: 12.5 and
    // -3.25 give 12 and -3.
    const QByteArray text = catalogueLine("First", "Herb") +
                            "Caf\xE9 Root,Fish,12.5,-3.25,40,1,-2,3,4,5,6,-7,99,98\r\n";
    HerbListFixture view(&text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;

    const QPoint second = panelPoint(1) + QPoint(100, 0);
    // The event goes straight to the viewport, so the test does not have to wait for the hover
    // delay. It needs the point in the viewport's coordinates and on the screen.
    QHelpEvent hover(QEvent::ToolTip, second, grid->viewport()->mapToGlobal(second));
    QApplication::sendEvent(grid->viewport(), &hover);
    QCOMPARE(QToolTip::text(), QStringLiteral("Name: Café Root\nType: Fish\nX: 12.5\nY: -3.25\n"
                                              "X Pos: 12\nY Pos: -3\nPotency: 40\nSTR: 1\n"
                                              "DEX: -2\nEND: 3\nSPD: 4\nCON: 5\nFOC: 6\nPER: -7"));
    // Takes the tool tip away so that its text is not still there for a later check.
    QToolTip::hideText();

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(list && list->tableInterface());
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Ingredient List"));
    QAccessibleInterface *cell = list->tableInterface()->cellAt(1, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name),
             QStringLiteral("Café Root, Fish, position 12, -3, potency 40"));

    // Emptied first, so that text left from an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    // The click makes the second row current, and that is the row the shortcut copies. The fields
    // are parted by tabs in the order of the columns, type first, with the rounded position and
    // not the exact one.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Fish\tCafé Root\t12\t-3\t40\t1\t-2\t3\t4\t5\t6\t-7"));
    QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(grid->actions(), (QList<QAction *>{view.copyAction, view.sortMenu->menuAction()}));
    QCOMPARE(view.copyAction->text(), QStringLiteral("Copy"));
}

// With the focus, the current panel carries a dotted frame inside its edge; without, none.
void TestHerbList::focusMark() {
    const QByteArray text = catalogue(3);
    HerbListFixture view(&text);
    view.show();
    view.activateWindow();
    // Waits for the window to be active, not merely exposed, since a widget gets the keyboard
    // focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;
    const QColor ink = grid->palette().color(QPalette::WindowText);
    // Grabs a new image at each call, so the same lambda can be used before and after the focus or
    // the current row changes.
    const auto marks = [grid, ink] {
        const QImage shown = grid->viewport()->grab().toImage();
        // pixels in the text colour along the frame's top line, on the first and second panel
        int first = 0, second = 0;
        // The line runs over 768 pixels, so one dot in three gives 256, well above the 200 asked
        // for below.
        for (int x = 2; x < 770; ++x) {
            first += shown.pixelColor(x, 2) == ink;
            second += shown.pixelColor(x, 30 + 2) == ink;
        }
        return std::pair{first, second};
    };
    grid->clearFocus();
    QCOMPARE(marks(), std::pair(0, 0));
    grid->setFocus();
    QVERIFY(marks().first > 200); // dotted: one pixel in three
    QCOMPARE(marks().second, 0);
    QTest::keyClick(grid, Qt::Key_Down); // the mark follows the current row
    QCOMPARE(marks().first, 0);
    QVERIFY(marks().second > 200);
}

void TestHerbList::sixteenRowsFirstCurrent() {
    const QByteArray text = catalogue(40);
    HerbListFixture view(&text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;

    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(grid->indexAt(QPoint(5, 0)).row(), 0);
    // The last pixel line of the viewport, 479, belongs to panel 15 because 479 / 30 is 15 and a
    // rest.
    QCOMPARE(grid->indexAt(QPoint(5, 479)).row(), 15);
    QCOMPARE(grid->verticalScrollBar()->maximum(), 40 - 16);
    const QImage shown = grid->viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(panelPoint(0)), SkyBlue);
    for (int row = 1; row < 16; ++row)
        QCOMPARE(shown.pixelColor(panelPoint(row)), QColor(Qt::white));
    // Each panel has a thin raised edge: light above and to the left, dark below and to the right.
    const QColor light = grid->palette().color(QPalette::Light);
    const QColor dark = grid->palette().color(QPalette::Dark);
    QCOMPARE(shown.pixelColor(100, 30).rgb(), light.rgb());
    QCOMPARE(shown.pixelColor(0, 45).rgb(), light.rgb());
    QCOMPARE(shown.pixelColor(100, 58).rgb(), dark.rgb());
    QCOMPARE(shown.pixelColor(772, 45).rgb(), dark.rgb());
    QCOMPARE(shown.pixelColor(100, 57), QColor(Qt::white));

    // The type pictures of the rows take the hand cursor of the template's picture.
    QTest::mouseMove(grid->viewport(), QPoint(7 + 12, 30 + 3 + 12));
    QCOMPARE(grid->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(grid->viewport(), QPoint(100, 30 + 15));
    QCOMPARE(grid->viewport()->cursor().shape(), Qt::ArrowCursor);

    grid->verticalScrollBar()->setValue(24); // the scroll bar reaches the last record
    QCOMPARE(grid->indexAt(QPoint(5, 479)).row(), 39);
    QCOMPARE(grid->currentIndex().row(), 0); // scrolling moves no record
    // A click on a panel, the top one too, makes its record current: sent, as the pointer's
    // would be, to whatever widget lies under it.
    const QPoint top = grid->viewport()->mapTo(&view, QPoint(100, 15));
    QWidget *under = view.childAt(top);
    QVERIFY(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, top));
    QCOMPARE(grid->currentIndex().row(), 24);
    QCOMPARE(view.tIngredients.recNo(), std::size_t(24));
}

void TestHerbList::keyboardMovesTheRecord() {
    const QByteArray text = catalogue(40);
    HerbListFixture view(&text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;
    grid->setFocus();

    // Each move starts from where the one before it ended. The last target is worked out while the
    // list still stands at its top, which gives row 15: a page down from the first row goes to the
    // last row in sight.
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 1},
                 {Qt::Key_Down, 2},
                 {Qt::Key_Up, 1},
                 {Qt::Key_End, 39},
                 {Qt::Key_Up, 38},
                 {Qt::Key_Home, 0},
                 {Qt::Key_PageDown, grid->indexAt(QPoint(5, 479)).row()}};
    for (const auto &move : moves) {
        QTest::keyClick(grid, move.key);
        QCOMPARE(grid->currentIndex().row(), move.row);
        QCOMPARE(view.tIngredients.recNo(), std::size_t(move.row));
        // After End the table's cursor must stand on the last record and not beyond it, or the
        // field read below would not be that record's.
        QVERIFY(!view.tIngredients.eof());
        QCOMPARE(QString::fromStdString(view.tIngredients.fieldByName("HerbName").asString()),
                 QStringLiteral("Herb%1").arg(move.row));
    }
    QTest::keyClick(grid, Qt::Key_End);
    const QImage shown = grid->viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(panelPoint(15)), SkyBlue); // the last record, at the bottom
    QCOMPARE(shown.pixelColor(panelPoint(14)), QColor(Qt::white));
}

// A hundred records with sixteen in sight put the last possible top row at 84. A page moves by
// fifteen, so one row of the old page stays in sight.
void TestHerbList::scrolling_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("action"); // a key, or where scrollTo puts the row
    QTest::addColumn<int>("newRow");
    QTest::addColumn<int>("newTop");

    QTest::newRow("down from the bottom row scrolls one") << 15 << 0 << "Down" << 16 << 1;
    QTest::newRow("up from the top row scrolls one") << 20 << 20 << "Up" << 19 << 19;
    QTest::newRow("page down: fifteen on, at the bottom") << 5 << 0 << "PageDown" << 20 << 5;
    QTest::newRow("page down stops at the last") << 90 << 84 << "PageDown" << 99 << 84;
    QTest::newRow("page up: fifteen back, at the top") << 50 << 40 << "PageUp" << 35 << 35;
    // Fifteen back from 39 is 24, which lies below the rows 0 to 15 in sight. It comes in at the
    // bottom, making the top row 24 - 15 = 9.
    QTest::newRow("page up from out of sight below") << 39 << 0 << "PageUp" << 24 << 9;
    QTest::newRow("page up stops at the first") << 10 << 0 << "PageUp" << 0 << 0;
    QTest::newRow("end") << 0 << 0 << "End" << 99 << 84;
    QTest::newRow("home") << 50 << 40 << "Home" << 0 << 0;
    QTest::newRow("left keeps the row") << 7 << 3 << "Left" << 7 << 3;
    QTest::newRow("in sight stays") << 30 << 20 << "EnsureVisible" << 30 << 20;
    QTest::newRow("above comes in at the top") << 30 << 40 << "EnsureVisible" << 30 << 30;
    QTest::newRow("below comes in at the bottom") << 30 << 0 << "EnsureVisible" << 30 << 15;
    // With sixteen panels the centre has eight rows above it: 50 - 8 = 42.
    QTest::newRow("at the centre") << 50 << 0 << "PositionAtCenter" << 50 << 42;
    QTest::newRow("at the bottom") << 50 << 0 << "PositionAtBottom" << 50 << 35;
    QTest::newRow("at the top, as far as it goes") << 95 << 0 << "PositionAtTop" << 95 << 84;
    // Row 3 in the bottom panel would need a top row of -12, so the scroll stops at 0.
    QTest::newRow("near the top, at the bottom") << 3 << 20 << "PositionAtBottom" << 3 << 0;
}

// The current row and the top row of a list of 100 after a key or a scroll to the current row.
void TestHerbList::scrolling() {
    QFETCH(int, row);
    QFETCH(int, top);
    QFETCH(QString, action);
    QFETCH(int, newRow);
    QFETCH(int, newTop);

    const QByteArray text = catalogue(100);
    HerbListFixture view(&text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    CtrlGrid *grid = view.DBCtrlGrid1;
    grid->setFocus();
    // The current row is set first because doing so may scroll it into sight; setting the scroll
    // bar afterwards makes the top row the one asked for, even with the current row out of sight.
    grid->setCurrentIndex(grid->model()->index(row, 0));
    grid->verticalScrollBar()->setValue(top);

    const std::map<QString, Qt::Key> keys{
        {"Down", Qt::Key_Down},     {"Up", Qt::Key_Up},   {"PageDown", Qt::Key_PageDown},
        {"PageUp", Qt::Key_PageUp}, {"End", Qt::Key_End}, {"Home", Qt::Key_Home},
        {"Left", Qt::Key_Left}};
    const std::map<QString, QAbstractItemView::ScrollHint> hints{
        {"EnsureVisible", QAbstractItemView::EnsureVisible},
        {"PositionAtCenter", QAbstractItemView::PositionAtCenter},
        {"PositionAtBottom", QAbstractItemView::PositionAtBottom},
        {"PositionAtTop", QAbstractItemView::PositionAtTop}};
    // An action found in neither map makes at() throw, so a misspelt name in the data cannot pass
    // unnoticed.
    if (keys.count(action))
        QTest::keyClick(grid, keys.at(action));
    else
        grid->scrollTo(grid->currentIndex(), hints.at(action));
    QCOMPARE(grid->currentIndex().row(), newRow);
    QCOMPARE(grid->verticalScrollBar()->value(), newTop);
    // the top panel shows the top row
    QCOMPARE(grid->indexAt(QPoint(5, 0)).row(), newTop);
    // The rectangle follows from the row's distance to the top row: row 7 under top row 3 starts
    // at (7 - 3) * 30 = 120.
    QCOMPARE(grid->visualRect(grid->currentIndex()), QRect(0, (newRow - newTop) * 30, 774, 30));
    const QImage shown = grid->viewport()->grab().toImage();
    // Keeps the sampled point inside the image, as a row out of sight has no panel to look at.
    if (newRow >= newTop && newRow < newTop + 16)
        QCOMPARE(shown.pixelColor(panelPoint(newRow - newTop)), SkyBlue);
}

// The maximum is the number of records less the sixteen in sight, and never below 0: 17 records
// give 1, and 1000 give 984.
void TestHerbList::scrollRange_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("pageStep");

    // While every row fits, the page holds one more than there are rows.
    QTest::newRow("one") << 1 << 0 << 2;
    QTest::newRow("all fit") << 16 << 0 << 17;
    QTest::newRow("one more than fit") << 17 << 1 << 16;
    QTest::newRow("a thousand") << 1000 << 984 << 16;
}

// The scroll bar steps a row at a time and reaches the last record; the wheel scrolls three rows.
void TestHerbList::scrollRange() {
    QFETCH(int, records);
    QFETCH(int, maximum);
    QFETCH(int, pageStep);

    const QByteArray text = catalogue(records);
    HerbListFixture view(&text);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = view.DBCtrlGrid1->verticalScrollBar();
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->pageStep(), pageStep);
    QCOMPARE(bar->singleStep(), 1);

    const QPoint at(100, 100);
    // A turn of -120 is one notch of the wheel towards the user.
    QWheelEvent wheel(at, view.DBCtrlGrid1->viewport()->mapToGlobal(at), {}, {0, -120},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.DBCtrlGrid1->viewport(), &wheel);
    // A short list ends the scroll early: with 17 records the wheel gets to 1, and with 16 or
    // fewer it stays at 0.
    QCOMPARE(bar->value(), std::min(3, maximum));
    bar->setValue(maximum);
    // For 1000 records this is 999 - 984 = 15, the bottom panel; for a single record it is 0, the
    // top one.
    const int bottom = records - 1 - maximum; // where the last record shows
    QCOMPARE(view.DBCtrlGrid1->indexAt(panelPoint(bottom)).row(), records - 1);
    // its panel is drawn, down to its lower edge
    const QImage shown = view.DBCtrlGrid1->viewport()->grab().toImage();
    QCOMPARE(shown.pixelColor(100, bottom * 30 + 28).rgb(),
             view.DBCtrlGrid1->palette().color(QPalette::Dark).rgb());
}

// Closing hides the view; opening it again shows the same rows without reading the file.
void TestHerbList::reopeningReadsNothing() {
    const QByteArray text = catalogue(40);
    CatalogueFolder folder(&text);
    TSystemDB db;
    TMain main;
    // The main window loads the shared table when it is shown, so it is given its database first.
    main.setSystemDB(db);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *button = main.findChild<TOrvexImageButton *>(QStringLiteral("bIngredients"));
    QTest::mouseClick(button, Qt::LeftButton);
    auto *view = qobject_cast<THerbList *>(main.view(QStringLiteral("HerbList")));
    QVERIFY(view);
    QVERIFY(view->isVisible());
    // Moves away from the first row, where a newly opened list would stand, so the row and scroll
    // checks at the end can tell a kept view from a new one.
    QTest::keyClick(view->DBCtrlGrid1, Qt::Key_End);
    const int top = view->DBCtrlGrid1->verticalScrollBar()->value();

    QVERIFY(folder.write(catalogueLine("Changed", "Fish")));
    // Showing the main window again reloads the shared table, never the view's own.
    main.hide();
    main.show();
    // The count of 1 proves that the changed file was in place and has been read by the main
    // window. The 40 rows found below are therefore the view's own, kept from its first opening.
    QCOMPARE(db.tIngredients.recordCount(), std::size_t(1));
    QTest::mouseClick(view->bClose, Qt::LeftButton);
    QVERIFY(!view->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // The same pointer as before: closing has hidden the view and not replaced it.
    QCOMPARE(main.view(QStringLiteral("HerbList")), view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->DataSource1->rowCount(), 40);
    QCOMPARE(cell(*view, 0, HerbListModel::Name), QStringLiteral("Herb0"));
    QCOMPARE(view->DBCtrlGrid1->currentIndex().row(), 39);
    QCOMPARE(view->tIngredients.recNo(), std::size_t(39));
    QCOMPARE(view->DBCtrlGrid1->verticalScrollBar()->value(), top);
}

// Supplies a main function with the application object that widgets need. The moc output is
// included after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestHerbList)
#include "tst_herblist.moc"
