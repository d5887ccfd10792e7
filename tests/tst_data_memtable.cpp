// The table: its cursor, open and closed states, edit states, field lookup, text limits and row
// storage.

#include "CsvFixture.h"
#include "ProcessMemory.h"
#include "common/Failure.h"
#include "data/RowStore.h"
#include "data/dSystemDB.h"

#include <QTest>

#include <string>

namespace {

// A line whose HerbX column holds the given text (other columns fixed).
QByteArray lineWithX(const QByteArray &x) {
    // Twelve columns, as many as the ingredients table has; x lands in the third, HerbX. The text
    // goes in unquoted, so it must hold no comma or line end.
    return "N,Herb," + x + ",1,2,3,4,5,6,7,8,9\n";
}

// The message of the failure fn throws, or "no failure".
template <typename Fn> std::string failureOf(Fn &&fn) {
    // Only a Failure is turned into text. Any other exception passes through and fails the test,
    // so it cannot be taken for an expected message.
    try {
        fn();
    } catch (const Failure &e) {
        return e.what();
    }
    return "no failure";
}

// The table must be open. The cursor is left on the new record, so tests that read from the start
// call first() afterwards.
void appendRecord(MemTable &table, const char *name, double x) {
    table.append();
    table.fieldByName("HerbName").setString(name);
    table.fieldByName("HerbX").setFloat(x);
    table.post();
}

// Fills every field of count new records: the texts thirty characters long, the numbers i.
void fillRecords(MemTable &t, std::size_t count) {
    // Fields are filled by position: the first two must be texts, and the rest must accept an
    // integer, as the float fields of the ingredients table do.
    for (std::size_t i = 0; i < count; ++i) {
        t.append();
        for (int f = 0; f < t.fieldCount(); ++f) {
            Field field = t.field(f);
            if (f < 2)
                field.setString("A name of thirty characters..");
            else
                field.setInteger(static_cast<std::int64_t>(i));
        }
        t.post();
    }
}

// The size matters for text fields; the number fields in this file leave it at 0.
FieldDef fieldDef(const char *name, FieldType type, int size = 0) {
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    return def;
}

// Two positions and the integer fields for their rounded values, then a field of each other
// kind the rounding may be pointed at.
std::vector<FieldDef> roundingFields() {
    // The rounding tests address these fields by number: X 0, Y 1, RX 2, RY 3, S 4, F 5, T 6. A
    // change of order here must be carried into their rows, where 7 also stands for a field that
    // does not exist.
    return {fieldDef("X", FieldType::Float),     fieldDef("Y", FieldType::Float),
            fieldDef("RX", FieldType::Integer),  fieldDef("RY", FieldType::Integer),
            fieldDef("S", FieldType::SmallInt),  fieldDef("F", FieldType::Float),
            fieldDef("T", FieldType::String, 10)};
}

// Appends a record with the given positions; "" leaves one empty.
void appendPosition(MemTable &t, const QString &x, const QString &y) {
    // The positions are texts so that a row can tell an empty position from 0 and can also pass
    // nan. A record with both left empty gets a text in T, which shows later that the rounding
    // left its other fields alone.
    t.append();
    if (!x.isEmpty())
        t.fieldByName("X").setFloat(x.toDouble());
    if (!y.isEmpty())
        t.fieldByName("Y").setFloat(y.toDouble());
    if (x.isEmpty() && y.isEmpty())
        t.fieldByName("T").setString("kept");
    t.post();
}

// Reads by row number and leaves the cursor where it is. An empty field gives ~, so it cannot be
// confused with a stored 0 or an empty text.
QString storedText(MemTable &t, std::size_t row, const char *name) {
    const Field f = t.fieldByName(name);
    return f.isNull(row) ? QStringLiteral("~") : QString::fromStdString(f.asString(row));
}

} // namespace

// Each call builds a table of its own, so no state passes between tests. Most of them follow the
// same path: open, then append or edit, then post or cancel, and last a comparison of what is
// stored.
class TestMemTable : public QObject {
    Q_OBJECT
private slots:
    void cursor();
    void closedTable();
    void fieldByName();
    void readRounding_data();
    void readRounding();
    void textFieldLimits_data();
    void textFieldLimits();
    void editAndPost();
    void cancelRestoresEdit_data();
    void cancelRestoresEdit();
    void closeEmptyOpen();
    void compactStorage();
    void rowsStartEmpty_data();
    void rowsStartEmpty();
    void widenDuringEdit_data();
    void widenDuringEdit();
    void closeReleasesMemory();
    void writesNeedEditOrInsert();
    void setStringConverts_data();
    void setStringConverts();
    void stringView_data();
    void stringView();
    void storeRounded_data();
    void storeRounded();
    void storeRoundedDeclines_data();
    void storeRoundedDeclines();
    void snapshotKeepsRows_data();
    void snapshotKeepsRows();
    void loadAfterSnapshot();
};

// eof() does not turn true on reaching the last record, but on a next() made from there. A loop of
// first(), eof() and next() thus visits the last record too.
void TestMemTable::cursor() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    t.first();
    QVERIFY(t.eof()); // an empty table: the readers' loops do not run
    // With no record under the cursor a read gives the empty value of its type and does not fail;
    // failing is kept for a closed table.
    QCOMPARE(t.fieldByName("HerbName").asString(), std::string());
    QCOMPARE(t.fieldByName("HerbX").asInteger(), 0);

    appendRecord(t, "A", 1);
    appendRecord(t, "B", 2);
    t.first();
    QVERIFY(!t.eof());
    QCOMPARE(t.fieldByName("HerbName").asString(), "A");
    t.next();
    QVERIFY(!t.eof());
    QCOMPARE(t.fieldByName("HerbName").asString(), "B");
    t.next();
    QVERIFY(t.eof());
    // Record numbers start at 0, so this is the second record.
    QCOMPARE(t.recNo(), std::size_t{1});
    QCOMPARE(t.fieldByName("HerbName").asString(), "B"); // the cursor stays on the last record
    t.first();
    QVERIFY(!t.eof());
    QCOMPARE(t.fieldByName("HerbName").asString(), "A");

    // The first next() goes to B, the second finds no further record and sets eof(). Moving to a
    // valid record must clear that again.
    t.next();
    t.next(); // past the end
    t.moveTo(0);
    QVERIFY(!t.eof());
    QCOMPARE(t.fieldByName("HerbName").asString(), "A");
    t.moveTo(7); // out of range: stays
    QCOMPARE(t.recNo(), std::size_t{0});
}

void TestMemTable::closedTable() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    QVERIFY(!t.isOpen()); // closed when the data module is created
    const std::string closed = "tIngredients: Cannot perform this operation on a closed dataset";
    QCOMPARE(failureOf([&] { t.first(); }), closed);
    QCOMPARE(failureOf([&] { t.next(); }), closed);
    QCOMPARE(failureOf([&] { t.moveTo(0); }), closed);
    // Reads through the cursor, reads by row number and reads as another type have to give the
    // same message, with the table's name in front.
    QCOMPARE(failureOf([&] { t.fieldByName("HerbName").asString(); }), closed);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbX").asInteger(0); }), closed);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbX").asInteger(); }), closed);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbX").asFloat(); }), closed);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbStr").asInteger(); }), closed);
    QCOMPARE(failureOf([&] { t.append(); }), closed);
    // The count can be asked of a closed table without a failure, and the refused append has added
    // nothing.
    QCOMPARE(t.recordCount(), std::size_t{0});
}

void TestMemTable::fieldByName() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    appendRecord(t, "Frost Salt", 3);
    t.first();
    // Names are matched without regard to case, while a failed search quotes the name just as it
    // was asked for.
    QCOMPARE(t.fieldByName("herbname").asString(), "Frost Salt");
    QCOMPARE(t.fieldByName("HERBX").index(), 2);
    try {
        t.fieldByName("HerbColour");
        // Reached only if the lookup throws nothing; otherwise control is already in the handler.
        QFAIL("no failure");
    } catch (const Failure &e) {
        QCOMPARE(std::string(e.what()), "tIngredients: Field 'HerbColour' not found");
    }
}

void TestMemTable::readRounding_data() {
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<int>("asInteger");
    QTest::addColumn<double>("asFloat");
    QTest::newRow("half down to even") << QByteArray("12.5") << 12 << 12.5;
    QTest::newRow("half up to even") << QByteArray("13.5") << 14 << 13.5;
    QTest::newRow("minus half") << QByteArray("-0.5") << 0 << -0.5;
    QTest::newRow("negative half to even") << QByteArray("-2.5") << -2 << -2.5;
    QTest::newRow("negative half away") << QByteArray("-3.5") << -4 << -3.5;
    // Only an exact half goes to the even neighbour; the smallest excess already decides for 3.
    QTest::newRow("just above half") << QByteArray("2.5000000001") << 3 << 2.5000000001;
    // 0.49999999999999994 is the largest double below one half: a rounding through +0.5 and
    // floor would give 1.
    QTest::newRow("largest below half")
        << QByteArray("0.49999999999999994") << 0 << 0.49999999999999994;
    QTest::newRow("empty") << QByteArray("") << 0 << 0.0;
    QTest::newRow("half below the limit")
        << QByteArray("2147483646.5") << 2147483646 << 2147483646.5;
    // A value outside 32 bits is held at the nearest limit when read as an integer, while
    // asFloat() still returns 3e9.
    QTest::newRow("past the limit clamps") << QByteArray("3e9") << 2147483647 << 3e9;
    // The lower limit is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type than the column.
    QTest::newRow("past the negative limit clamps")
        << QByteArray("-3e9") << -2147483647 - 1 << -3e9;
}

void TestMemTable::readRounding() {
    QFETCH(QByteArray, x);
    QFETCH(int, asInteger);
    QFETCH(double, asFloat);
    TSystemDB db;
    db.tIngredients.open();
    loadBytes(db, db.tIngredients, lineWithX(x));
    MemTable &t = db.tIngredients;
    t.first();
    // Reads through the cursor here and by row number below; with one record loaded both must give
    // the same rounding.
    QCOMPARE(t.fieldByName("HerbX").asInteger(), asInteger);
    QCOMPARE(t.fieldByName("HerbX").asFloat(), asFloat);
    QCOMPARE(t.fieldByName("HerbX").asInteger(0), asInteger);

    // a value cleared in place reads as empty, whatever its slot still holds
    t.edit();
    t.fieldByName("HerbX").clear();
    QCOMPARE(t.fieldByName("HerbX").asInteger(), 0);
}

// One text is assigned to two fields of different size, 30 bytes for HerbName and 10 for HerbType,
// so each row shows both limits at once.
void TestMemTable::textFieldLimits_data() {
    QTest::addColumn<QByteArray>("assigned");
    QTest::addColumn<QByteArray>("nameStored");
    QTest::addColumn<QByteArray>("typeStored");
    const QByteArray thirtyFive = "Abcdefghij Klmnopqrst Uvwxyzabcd Efg";
    QTest::newRow("long text cut") << thirtyFive << thirtyFive.left(30) << thirtyFive.left(10);
    QTest::newRow("exact size kept")
        << QByteArray("Mushroom10") << QByteArray("Mushroom10") << QByteArray("Mushroom10");
    // The length is given because the literal would otherwise end at its nul. The field keeps what
    // stands before the nul and drops cd.
    QTest::newRow("cut at nul") << QByteArray("Ab\0cd", 5) << QByteArray("Ab") << QByteArray("Ab");
    // Neither leading nor trailing blanks are trimmed, and the byte above 0x7F is stored as it is,
    // with no change of encoding.
    QTest::newRow("blanks and bytes kept")
        << QByteArray(" a  \xe9 ") << QByteArray(" a  \xe9 ") << QByteArray(" a  \xe9 ");
}

void TestMemTable::textFieldLimits() {
    QFETCH(QByteArray, assigned);
    QFETCH(QByteArray, nameStored);
    QFETCH(QByteArray, typeStored);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    t.append();
    // Built with an explicit length: from a bare pointer the view would stop at the nul and the
    // table would never be given the bytes after it.
    const std::string_view text(assigned.constData(), static_cast<std::size_t>(assigned.size()));
    t.fieldByName("HerbName").setString(text);
    t.fieldByName("HerbType").setString(text);
    t.post();
    t.first();
    QCOMPARE(QByteArray::fromStdString(t.fieldByName("HerbName").asString()), nameStored);
    QCOMPARE(QByteArray::fromStdString(t.fieldByName("HerbType").asString(0)), typeStored);
}

void TestMemTable::editAndPost() {
    MemTable t("tIngredients", listFields());
    t.open();
    appendRecord(t, "A", 1.5);
    appendRecord(t, "B", 2.5);
    appendRecord(t, "C", -2.5);
    // A post leaves the cursor on its record, so next() goes on to the following one and each
    // record is edited once. The rounded values are 1.5 to 2, 2.5 to 2 and -2.5 to -2.
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.fieldByName("RoundX").setInteger(t.fieldByName("HerbX").asInteger());
        t.post();
    }
    QCOMPARE(records(t),
             QStringList({"A|~|1.5|~|~|~|~|~|~|~|~|~|2|~", "B|~|2.5|~|~|~|~|~|~|~|~|~|2|~",
                          "C|~|-2.5|~|~|~|~|~|~|~|~|~|-2|~"}));

    t.first();
    t.edit();
    t.fieldByName("HerbName").setString("Changed");
    t.fieldByName("RoundY").setInteger(9);
    // The cancel has to restore both kinds of change: the replaced name, and RoundY, which was
    // empty before the edit and must be empty again and not 0.
    t.cancel();
    QCOMPARE(recordText(t), "A|~|1.5|~|~|~|~|~|~|~|~|~|2|~");
    // Cancelling an insert removes the whole record, so the count stays at 3.
    t.append();
    t.fieldByName("HerbName").setString("Dropped");
    t.cancel();
    QCOMPARE(t.recordCount(), std::size_t{3});
}

// The three layouts keep a record's bytes in different places, so each undoes an edit in its own
// way: texts inside the row, texts held beside it, and a wide record of 43 fields that stores few
// of them.
void TestMemTable::cancelRestoresEdit_data() {
    QTest::addColumn<int>("textSize");
    QTest::addColumn<int>("extraFields");
    QTest::newRow("inline texts") << 20 << 0;
    QTest::newRow("texts in the side store") << 1000 << 0;
    QTest::newRow("wide record kept sparse") << 20 << 40;
}

// An edit is undone whole, however the record is stored: a changed text, a text set on an empty
// field, a cleared number. A later edit of another record undoes that record alone.
void TestMemTable::cancelRestoresEdit() {
    QFETCH(int, textSize);
    QFETCH(int, extraFields);
    const auto def = [](std::string name, FieldType type, int size) {
        FieldDef d;
        d.name = std::move(name);
        d.type = type;
        d.size = size;
        return d;
    };
    std::vector<FieldDef> defs = {def("A", FieldType::String, textSize),
                                  def("B", FieldType::String, textSize),
                                  def("N", FieldType::Integer, 0)};
    for (int i = 0; i < extraFields; ++i)
        defs.push_back(def(std::string("X").append(std::to_string(i)), FieldType::String, 20));
    MemTable t("tTest", defs);
    t.open();
    const std::string longText(40, 'o');
    // The forty letters are cut to the field's size: 20 of them remain with inline texts, all 40
    // when the size is 1000.
    const auto cut = [&](const std::string &text) { return text.substr(0, std::size_t(textSize)); };
    t.append();
    t.field(0).setString(longText);
    t.field(2).setInteger(7);
    t.post();
    t.append(); // a second record with no texts
    t.post();
    // Taken before any edit, as the mark to which the usage must come back once the edit's texts
    // are given up.
    const std::size_t memory = t.memoryUsage();

    t.first();
    t.edit();
    t.field(0).setString("changed");
    t.field(1).setString(std::string(40, 'n'));
    t.field(2).clear();
    t.cancel();
    QCOMPARE(t.field(0).asString(), cut(longText));
    QVERIFY(t.field(1).isNull());
    // The cleared number is read in both forms, since either would come out as 0 if its empty mark
    // had stayed.
    QCOMPARE(t.field(2).asInteger(), 7);
    QCOMPARE(t.field(2).asFloat(), 7.0);
    // The texts set in the edit are released, the restored one is counted again; the side store
    // may have grown by a slot.
    QVERIFY(t.memoryUsage() >= memory);
    QVERIFY(t.memoryUsage() <= memory + 64);

    // This post ends the first record's edit. The cancel that follows on the second record must
    // not bring back anything saved for the first, so "posted" has to survive it.
    t.edit();
    t.field(0).setString("posted");
    t.post();
    t.next();
    QCOMPARE(t.field(2).asInteger(), 0); // empty
    QCOMPARE(t.field(2).asFloat(), 0.0);
    t.edit();
    t.field(0).setString("a");
    t.cancel();
    QVERIFY(t.field(0).isNull());
    QCOMPARE(t.field(0).asString(0), std::string("posted"));
    // After a cancelled edit the same record is edited again and posted: the new text must stay,
    // and the first record's own field must remain empty.
    t.edit();
    t.field(1).setString("b");
    t.post();
    t.first();
    QVERIFY(t.field(1).isNull());
    QCOMPARE(t.field(1).asString(1), std::string("b"));
}

void TestMemTable::closeEmptyOpen() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.empty(); // no effect while closed
    QVERIFY(!t.isOpen());
    t.open();
    t.append();
    t.cancel(); // the only record dropped: the table is empty again
    QVERIFY(t.eof());
    QCOMPARE(t.recordCount(), std::size_t{0});
    appendRecord(t, "A", 1);
    appendRecord(t, "B", 1);
    // empty() drops the records and leaves the table open, whereas close() below needs an open()
    // before the table can be used again.
    t.empty();
    QVERIFY(t.isOpen());
    QCOMPARE(t.recordCount(), std::size_t{0});
    appendRecord(t, "C", 1);
    t.close();
    t.open();
    QCOMPARE(t.recordCount(), std::size_t{0}); // closing discarded the records
    // Closing throws away the records but not the field definitions, so the table opens again with
    // its twelve fields.
    QCOMPARE(t.fieldCount(), 12);
}

// A catalogue's records: distinct names of up to thirty characters, four types, small numbers.
void TestMemTable::compactStorage() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    // Enough records for the fixed costs to vanish in the average: the limit of 64 bytes each
    // allows 12,800,000 bytes in all.
    constexpr std::size_t count = 200'000;
    const char *const types[] = {"Herb", "Fish", "Mushroom", "Other"};
    for (std::size_t i = 0; i < count; ++i) {
        t.append();
        t.field(0).setString("Weeping Silver Milkcap " + std::to_string(i));
        t.field(1).setString(types[i % 4]);
        t.field(2).setFloat(double(i) * 0.25);
        t.field(3).setFloat(-double(i));
        // The remainder runs from 0 to 50, so the integers run from -25 to 25.
        for (int f = 4; f < t.fieldCount(); ++f)
            t.field(f).setInteger(static_cast<std::int64_t>(i % 51) - 25);
        t.post();
    }
    QVERIFY2(t.memoryUsage() <= count * 64, QByteArray::number(t.memoryUsage() / count));
    // Worked out for the last records: 199998 % 4 is 2, which picks Mushroom, and 199999 % 51 is
    // 28, which gives HerbPer 3. The checks make sure the small size was not bought with lost
    // values.
    QCOMPARE(t.fieldByName("HerbName").asString(count - 1), "Weeping Silver Milkcap 199999");
    QCOMPARE(t.fieldByName("HerbType").asString(count - 2), "Mushroom");
    QCOMPARE(t.fieldByName("HerbPer").asInteger(count - 1),
             static_cast<int>((count - 1) % 51) - 25);
}

// With 1000 records appended, a reservation of 1000 is never exceeded, while one of 300 forces the
// store to grow part of the way through.
void TestMemTable::rowsStartEmpty_data() {
    QTest::addColumn<int>("reserved");
    QTest::addColumn<bool>("dropFirst");
    QTest::newRow("fresh memory") << 0 << false;
    QTest::newRow("the place of a dropped row") << 0 << true;
    QTest::newRow("within a reservation") << 1000 << false;
    QTest::newRow("past a reservation, dropped rows") << 300 << true;
}

// A new record is empty wherever its row lies: memory the store has just taken, room reserved
// before, and the place of a filled record that was dropped.
void TestMemTable::rowsStartEmpty() {
    QFETCH(int, reserved);
    QFETCH(bool, dropFirst);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    if (reserved > 0)
        t.reserve(std::size_t(reserved));
    constexpr std::size_t count = 1000;
    for (std::size_t i = 0; i < count; ++i) {
        // The record is filled in every field before it is dropped, so anything left in its place
        // would show up in the record appended next.
        if (dropFirst) {
            t.append();
            for (int f = 0; f < t.fieldCount(); ++f)
                f < 2 ? t.field(f).setString("dropped") : t.field(f).setInteger(7);
            t.cancel();
        }
        t.append();
        t.post();
    }
    QCOMPARE(t.recordCount(), count);
    // Checked after the last append, so rows that were moved while the store grew are covered as
    // well as rows that stayed in place.
    for (std::size_t r = 0; r < count; ++r)
        for (int f = 0; f < t.fieldCount(); ++f)
            QVERIFY2(t.field(f).isNull(r),
                     qPrintable(QStringLiteral("row %1, field %2").arg(r).arg(f)));
}

// An empty value selects the text cases. There the widening comes from many different names, not
// from one large number.
void TestMemTable::widenDuringEdit_data() {
    QTest::addColumn<QString>("value"); // set on the edited record, too large for its slot
    QTest::addColumn<bool>("posted");
    QTest::newRow("integer, cancelled") << "1000" << false;
    QTest::newRow("integer, posted") << "1000" << true;
    QTest::newRow("text, cancelled") << "" << false;
    QTest::newRow("text, posted") << "" << true;
}

// A value that widens its field while a record is edited: the rows are laid out anew, a cancel
// still gives the record back as it was, and a snapshot taken before keeps what it saw.
void TestMemTable::widenDuringEdit() {
    QFETCH(QString, value);
    QFETCH(bool, posted);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    constexpr int count = 100;
    for (int i = 0; i < count; ++i) {
        t.append();
        // Three different names and the integers 0 to 6 keep both fields narrow at first. Later
        // 1000 is too large for the integer's slot and forty further names are too many for the
        // text's codes.
        t.field(0).setString("Name " + std::to_string(i % 3));
        t.field(4).setInteger(i % 7);
        t.post();
    }
    const std::shared_ptr<const RowStore> before = t.snapshot();
    // The version number is kept so that the test can prove the rows were really laid out again.
    const std::uint32_t layout = t.store().layoutVersion();
    t.moveTo(50);
    t.edit();
    // In the text cases this field stays cleared, so a post must store it empty and a cancel must
    // bring the number back. In the integer cases the 1000 set below replaces it.
    t.field(4).clear();
    if (value.isEmpty()) {
        for (int i = 0; i < 40; ++i) // more texts than a field keeps as codes
            t.field(0).setString("Other name " + std::to_string(i));
    } else {
        t.field(4).setString(value.toStdString());
    }
    // If the values no longer widened a field, the checks below would still pass but prove
    // nothing; this one fails instead.
    QVERIFY(t.store().layoutVersion() != layout);
    posted ? t.post() : t.cancel();
    for (int i = 0; i < count; ++i) {
        // Only record 50 may differ, and only after a post. Cancelled, it must read again as "Name
        // 2", from 50 % 3, and 1, from 50 % 7.
        const bool edited = posted && i == 50;
        QCOMPARE(t.field(0).asString(std::size_t(i)),
                 edited && value.isEmpty() ? "Other name 39" : "Name " + std::to_string(i % 3));
        QCOMPARE(t.field(4).isNull(std::size_t(i)), edited && value.isEmpty());
        if (!t.field(4).isNull(std::size_t(i)))
            QCOMPARE(t.field(4).asInteger(std::size_t(i)), edited ? value.toInt() : i % 7);
        QCOMPARE(before->raw(std::size_t(i), 0),
                 std::optional<std::string_view>("Name " + std::to_string(i % 3)));
        // The old snapshot is read with the field's definition but from its own rows, which must
        // still hold the narrow form of before the edit.
        QCOMPARE(storedInteger(t.fieldDefs()[4], before->raw(std::size_t(i), 4)), i % 7);
    }
}

void TestMemTable::closeReleasesMemory() {
    // The list view fills a table of its own each time it opens: a close gives the rows back.
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer holds freed memory back from the system");
#endif
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    // A first fill and close comes before the measurement, so memory the process takes once and
    // keeps is not counted as growth.
    fillRecords(t, 200'000);
    t.close();
    const qint64 before = processKiB();
    for (int round = 0; round < 10; ++round) {
        t.open();
        fillRecords(t, 200'000);
        t.close();
    }
    // Spread over ten rounds the limit is 4 MiB each, about 21 bytes per record. Rows kept from
    // round to round would soon go past it.
    QVERIFY2(processKiB() - before < 40 * 1024, QByteArray::number(processKiB() - before));
}

// Each setter checks the state by itself, so each kind of write is tried while browsing. The last
// comparison shows that no refused write left a trace in the record.
void TestMemTable::writesNeedEditOrInsert() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    appendRecord(t, "A", 1);
    t.first();
    const std::string browsing = "tIngredients: Dataset not in edit or insert mode";
    QCOMPARE(failureOf([&] { t.fieldByName("HerbName").setString("B"); }), browsing);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbName").clear(); }), browsing);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbType").setBytes("Fish"); }), browsing);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbX").setFloat(2); }), browsing);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbStr").setInteger(3); }), browsing);
    QCOMPARE(failureOf([&] { t.post(); }), browsing);
    QCOMPARE(recordText(t), "A|~|1|~|~|~|~|~|~|~|~|~");
}

void TestMemTable::setStringConverts_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("stored"); // "~" for an empty field
    QTest::addColumn<QString>("failure");
    QTest::newRow("float") << "HerbX" << QByteArray("12.5") << "12.5" << QString();
    // The field holds 7 beforehand, so the empty text must remove a value and not merely leave one
    // unset.
    QTest::newRow("empty text empties a number") << "HerbX" << QByteArray() << "~" << QString();
    QTest::newRow("hexadecimal integer") << "HerbStr" << QByteArray("$1F") << "31" << QString();
    // The text is converted before anything is stored: the failure leaves the 7 in place and the
    // record still open for the post.
    QTest::newRow("bad integer keeps the value")
        << "HerbStr" << QByteArray("x") << "7"
        << "'x' is not a valid integer value for field 'HerbStr'";
}

// Text assigned to a number field is converted by the number grammars.
void TestMemTable::setStringConverts() {
    QFETCH(QString, field);
    QFETCH(QByteArray, text);
    QFETCH(QString, stored);
    QFETCH(QString, failure);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    t.append();
    Field f = t.fieldByName(field.toStdString());
    f.setInteger(7);
    QString failed;
    try {
        f.setString(text.toStdString());
    } catch (const Failure &e) {
        failed = QString::fromStdString(e.what());
    }
    t.post();
    QCOMPARE(failed, failure);
    QCOMPARE(f.isNull() ? QStringLiteral("~") : QString::fromStdString(f.asString()), stored);
}

// The float and the integer have to be written out as text, which needs the buffer. An empty
// number has no characters to write, so it leaves the buffer alone just as a text does.
void TestMemTable::stringView_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("inPlace"); // viewed in the table, the buffer left alone
    QTest::newRow("text") << "HerbName" << QByteArray("Fern") << true;
    QTest::newRow("empty text") << "HerbName" << QByteArray() << true;
    QTest::newRow("float") << "HerbX" << QByteArray("12.5") << false;
    QTest::newRow("integer") << "HerbStr" << QByteArray("$1F") << false;
    QTest::newRow("empty number") << "HerbX" << QByteArray() << true;
}

// The view reads what asString() returns, copying only a value that is not text.
void TestMemTable::stringView() {
    QFETCH(QString, field);
    QFETCH(QByteArray, text);
    QFETCH(bool, inPlace);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    t.append();
    Field f = t.fieldByName(field.toStdString());
    f.setString(text.toStdString());
    t.post();
    // A known content shows whether the call wrote to the buffer.
    std::string buffer = "untouched";
    const std::string_view view = f.asStringView(buffer);
    QCOMPARE(std::string(view), f.asString());
    QCOMPARE(buffer == "untouched", inPlace);
    if (!inPlace)
        QCOMPARE(static_cast<const void *>(view.data()), static_cast<const void *>(buffer.data()));
}

// done counts the records finished from the start: 3 when all of them fit, 1 when the pass stops
// at the tested record, the second. Unlike asInteger(), the pass does not hold a large value at
// the limit but stops before it.
void TestMemTable::storeRounded_data() {
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<int>("done");
    QTest::addColumn<QString>("rx");
    QTest::addColumn<QString>("ry");

    QTest::newRow("halves to the even neighbour") << "12.5"
                                                  << "-6.5" << 3 << "12"
                                                  << "-6";
    QTest::newRow("halves away from zero") << "13.5"
                                           << "-7.5" << 3 << "14"
                                           << "-8";
    QTest::newRow("nearest") << "2.49"
                             << "-2.51" << 3 << "2"
                             << "-3";
    QTest::newRow("halves next to zero") << "0.5"
                                         << "-0.5" << 3 << "0"
                                         << "0";
    QTest::newRow("largest below half") << "0.49999999999999994"
                                        << "-1.4999999999999998" << 3 << "0"
                                        << "-1";
    // Empty positions store a real 0, not an empty field, so RX and RY read 0 here and not ~.
    QTest::newRow("empty rounds to 0") << ""
                                       << "" << 3 << "0"
                                       << "0";
    // The second value lies halfway between -2147483647 and -2147483648. The even one is the
    // lowest 32-bit integer, so it still fits.
    QTest::newRow("next to the limits") << "2147483646.5"
                                        << "-2147483647.5" << 3 << "2147483646"
                                        << "-2147483648";
    // It is the rounded value that has to fit, not the position: -2147483648.5 is below the lowest
    // integer, yet its half goes to the even -2147483648.
    QTest::newRow("at the limits") << "2147483647.4999998"
                                   << "-2147483648.5" << 3 << "2147483647"
                                   << "-2147483648";
    // The position is less than one above the limit, but its half goes to the even 2147483648,
    // which does not fit.
    QTest::newRow("x rounds past the upper limit") << "2147483647.5"
                                                   << "1" << 1 << "~"
                                                   << "~";
    QTest::newRow("y rounds past the lower limit") << "1"
                                                   << "-2147483648.5000005" << 1 << "~"
                                                   << "~";
    // The record whose value does not fit is left whole, its first value too, for the caller.
    QTest::newRow("x beyond 32 bits") << "3e9"
                                      << "1" << 1 << "~"
                                      << "~";
    QTest::newRow("y beyond 32 bits") << "1"
                                      << "-3e9" << 1 << "~"
                                      << "~";
    QTest::newRow("beyond any integer") << "1e300"
                                        << "1" << 1 << "~"
                                        << "~";
    // No integer stands for nan, so the pass stops at it just as at a value that is too large.
    QTest::newRow("not a number") << "nan"
                                  << "1" << 1 << "~"
                                  << "~";
}

// The tested record between two plain ones; the cursor stays, the records stay browsable.
void TestMemTable::storeRounded() {
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(int, done);
    QFETCH(QString, rx);
    QFETCH(QString, ry);

    MemTable t("t", roundingFields());
    t.open();
    appendPosition(t, "1.5", "-2.5");
    appendPosition(t, x, y);
    appendPosition(t, "7.5", "0.4");
    // The cursor is put on the tested record, away from both ends, so that a pass which moved it
    // would be noticed.
    t.moveTo(1);

    // Each pair names a source and its target by field number: X goes to RX and Y to RY.
    QCOMPARE(t.storeRounded({0, 2}, {1, 3}), std::size_t(done));
    QCOMPARE(storedText(t, 0, "RX") + ' ' + storedText(t, 0, "RY"), QStringLiteral("2 -2"));
    QCOMPARE(storedText(t, 1, "RX"), rx);
    QCOMPARE(storedText(t, 1, "RY"), ry);
    // A pass that stopped leaves the record after the tested one untouched, although its 7.5 and
    // 0.4 would round to 8 and 0.
    QCOMPARE(storedText(t, 2, "RX") + ' ' + storedText(t, 2, "RY"),
             done == 3 ? QStringLiteral("8 0") : QStringLiteral("~ ~"));
    // the other fields as they were
    QCOMPARE(storedText(t, 1, "T"), x.isEmpty() ? QStringLiteral("kept") : QStringLiteral("~"));
    QCOMPARE(storedText(t, 2, "S"), QStringLiteral("~"));
    QCOMPARE(t.recNo(), std::size_t(1));
    t.edit(); // still browsing: a record can be edited and posted
    t.post();
}

// Each row supplies one pair to go with the valid pair from Y to RY. In the last three rows both
// pairs are valid and the table's state alone is the reason to decline.
void TestMemTable::storeRoundedDeclines_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("state");

    QTest::newRow("into a small integer") << 0 << 4 << "browse";
    QTest::newRow("into a float") << 0 << 5 << "browse";
    QTest::newRow("into a text") << 0 << 6 << "browse";
    QTest::newRow("from an integer") << 2 << 3 << "browse";
    QTest::newRow("from a text") << 6 << 3 << "browse";
    // The fields are numbered 0 to 6, so 7 is the first number past the end; the next row tries
    // the other side with -1.
    QTest::newRow("no such field") << 0 << 7 << "browse";
    QTest::newRow("no field") << -1 << 3 << "browse";
    QTest::newRow("a record being edited") << 0 << 2 << "edit";
    QTest::newRow("a record being inserted") << 0 << 2 << "insert";
    QTest::newRow("closed") << 0 << 2 << "closed";
}

// Any rounding the pass cannot store as the field's own setter would is left to the caller whole.
void TestMemTable::storeRoundedDeclines() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, state);

    MemTable t("t", roundingFields());
    t.open();
    for (int i = 0; i < 3; ++i) {
        appendPosition(t, "1.5", "2.5");
        // The cursor is still on the record just posted, so each pass fills the S and T of its own
        // record.
        t.edit();
        t.fieldByName("S").setInteger(5);
        t.fieldByName("T").setString("text");
        t.post();
    }
    if (state == "edit")
        t.edit();
    else if (state == "insert")
        t.append();
    else if (state == "closed")
        t.close();

    // The valid pair stands first on purpose: all pairs must be checked before anything is stored,
    // otherwise RY would already be filled when the second one is declined.
    QCOMPARE(t.storeRounded({1, 3}, {from, to}), std::size_t(0));
    // Closing has discarded the records, so there is nothing left to compare.
    if (state == "closed")
        return;
    // Drops the fourth, unfinished record; the three compared below were posted before.
    if (state == "insert")
        t.cancel();
    for (std::size_t r = 0; r < 3; ++r) {
        QCOMPARE(storedText(t, r, "RX") + ' ' + storedText(t, r, "RY"), QStringLiteral("~ ~"));
        QCOMPARE(storedText(t, r, "S") + ' ' + storedText(t, r, "F") + ' ' + storedText(t, r, "T"),
                 QStringLiteral("5 ~ text"));
    }
}

namespace {

// What the table does around the snapshot. The first seven writes begin after it is taken; the
// cancelled ones among them must leave the table's values unchanged too.
enum class Write {
    Reload,
    Empty,
    EditText,
    ClearNumber,
    Append,
    CancelledInsert,
    CancelledEdit,
    // begun before the snapshot, cancelled after it
    InsertInSnapshotCancelled,
    EditInSnapshotCancelled
};

// Takes names put together at run time. A literal name goes to the overload above, which needs no
// conversion to std::string.
FieldDef fieldDef(std::string name, FieldType type, int size) {
    FieldDef d;
    d.name = std::move(name);
    d.type = type;
    d.size = size;
    return d;
}

// A different text for every record, so a row copied to the wrong place would be noticed.
std::string snapshotName(std::size_t i) {
    return "name " + std::to_string(i);
}

} // namespace

// Lets QVariant carry the enum, which addColumn and QFETCH need. It has to stand outside the
// unnamed namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(Write)

void TestMemTable::snapshotKeepsRows_data() {
    QTest::addColumn<int>("textSize");
    QTest::addColumn<int>("extraFields");
    QTest::addColumn<Write>("write");
    const struct {
        const char *name;
        int textSize, extraFields;
    } layouts[] = {{"inline texts", 20, 0},
                   {"texts in the side store", 1000, 0},
                   {"wide record kept sparse", 20, 40}};
    const struct {
        const char *name;
        Write write;
    } writes[] = {{"reload", Write::Reload},
                  {"empty", Write::Empty},
                  {"edit a text", Write::EditText},
                  {"clear a number", Write::ClearNumber},
                  {"append", Write::Append},
                  {"cancelled insert", Write::CancelledInsert},
                  {"cancelled edit", Write::CancelledEdit},
                  {"insert in the snapshot cancelled", Write::InsertInSnapshotCancelled},
                  {"edit in the snapshot cancelled", Write::EditInSnapshotCancelled}};
    // Three layouts times nine writes give 27 cases, each named after both, such as "inline texts:
    // append".
    for (const auto &layout : layouts)
        for (const auto &w : writes)
            QTest::addRow("%s: %s", layout.name, w.name)
                << layout.textSize << layout.extraFields << w.write;
}

// A snapshot keeps the rows it was taken of, whatever the table does next; the table reads what
// it did. Enough records for pages in several regions, which a copy must take over too.
void TestMemTable::snapshotKeepsRows() {
    QFETCH(int, textSize);
    QFETCH(int, extraFields);
    QFETCH(Write, write);
    std::vector<FieldDef> defs = {fieldDef("A", FieldType::String, textSize),
                                  fieldDef("N", FieldType::Integer, 0)};
    for (int i = 0; i < extraFields; ++i)
        defs.push_back(fieldDef(std::string("X").append(std::to_string(i)), FieldType::String, 20));
    MemTable t("tTest", defs);
    t.open();
    constexpr std::size_t count = 20'000;
    // The record written to is the last but one, so an untouched record follows it and a write
    // that ran on would be seen there.
    constexpr std::size_t written = count - 2;
    for (std::size_t i = 0; i < count; ++i) {
        t.append();
        t.field(0).setString(snapshotName(i));
        t.field(1).setInteger(static_cast<std::int64_t>(i));
        t.post();
    }
    const auto appendNew = [&t] {
        t.append();
        t.field(0).setString("new");
        t.post();
    };
    const std::size_t memory = t.memoryUsage();
    t.moveTo(written);
    const bool inserted = write == Write::InsertInSnapshotCancelled;
    const bool edited = write == Write::EditInSnapshotCancelled;
    // An insert or edit begun here is still open when the snapshot is taken, which therefore holds
    // "new" although it was never posted.
    if (inserted)
        t.append();
    if (edited)
        t.edit();
    if (inserted || edited)
        t.field(0).setString("new");
    const std::shared_ptr<const RowStore> snapshot = t.snapshot();
    // As long as nothing is written, asking again gives the same object and no second copy.
    QCOMPARE(t.snapshot(), snapshot); // the table has not changed

    switch (write) {
    case Write::InsertInSnapshotCancelled:
    case Write::EditInSnapshotCancelled:
        // The table gives up the insert or edit in its own rows; the snapshot has to go on showing
        // it.
        t.cancel();
        break;
    case Write::Reload:
        t.close();
        t.open();
        appendNew();
        break;
    case Write::Empty:
        t.empty();
        appendNew();
        break;
    case Write::EditText:
        t.edit();
        t.field(0).setString("new");
        t.post();
        break;
    case Write::ClearNumber:
        t.edit();
        t.field(1).clear();
        t.post();
        break;
    case Write::Append:
        appendNew();
        break;
    case Write::CancelledInsert:
        t.append();
        t.field(0).setString("new");
        t.cancel();
        break;
    case Write::CancelledEdit:
        t.edit();
        t.field(0).setString("new");
        t.field(1).clear();
        t.cancel();
        break;
    }

    // A snapshot taken during an insert counts the unposted record as well: 20,001 instead of
    // 20,000.
    QCOMPARE(snapshot->count(), inserted ? count + 1 : count);
    for (const std::size_t r : {std::size_t(0), written, count - 1}) {
        const std::string name = edited && r == written ? "new" : snapshotName(r);
        QCOMPARE(snapshot->raw(r, 0), std::optional<std::string_view>(name));
        QCOMPARE(storedInteger(defs[1], snapshot->raw(r, 1)), static_cast<std::int32_t>(r));
    }
    if (inserted)
        QCOMPARE(snapshot->raw(count, 0), std::optional<std::string_view>("new"));
    const std::shared_ptr<const RowStore> now = t.snapshot();
    const bool reloaded = write == Write::Reload || write == Write::Empty;
    // Holds for cancelled writes too: the first change already makes the table part from the rows
    // it shares with the snapshot, even if the values end up the same.
    QVERIFY(now != snapshot);
    QCOMPARE(now->count(), reloaded ? 1 : write == Write::Append ? count + 1 : count);
    QCOMPARE(t.recordCount(), now->count());
    if (reloaded) {
        QCOMPARE(t.field(0).asString(0), std::string("new"));
        // One record is left of 20,000. The old rows live on in the snapshot, but the table must
        // no longer count them as its own.
        QVERIFY2(t.memoryUsage() < memory / 10, QByteArray::number(qulonglong(t.memoryUsage())));
        return;
    }
    // The table's own copy holds every row, the written one as written.
    const bool textWritten = write == Write::EditText;
    const bool numberCleared = write == Write::ClearNumber;
    QCOMPARE(t.field(0).asString(0), snapshotName(0));
    QCOMPARE(t.field(1).asInteger(count - 1), static_cast<std::int32_t>(count - 1));
    QCOMPARE(t.field(0).asString(written), textWritten ? "new" : snapshotName(written));
    // Compared both ways: the number must be empty after a posted clear and present again after a
    // cancelled one.
    QCOMPARE(t.field(1).isNull(written), numberCleared);
    if (write == Write::Append)
        QCOMPARE(t.field(0).asString(count), std::string("new"));
    // The copy is counted as the table's, about as large as the rows it copied.
    QVERIFY2(t.memoryUsage() >= memory / 2 && t.memoryUsage() <= memory * 3 / 2,
             QByteArray::number(qulonglong(t.memoryUsage())));
}

// The reader stores most values straight into the row it inserts and some through the fields: both
// reach the table's own rows, not the snapshot's.
void TestMemTable::loadAfterSnapshot() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    // Loaded without a definition section, so the twelve designed fields stay and the later load
    // appends to this record instead of replacing it.
    QVERIFY(loadBytes(db, t, fullLine + "\n").failure.isEmpty());
    const std::shared_ptr<const RowStore> snapshot = t.snapshot();
    // a name with "%" takes the field's path, the numbers after it the direct one
    const LoadResult appended = loadBytes(db, t, "Moss 100%,Herb,5,6,7,8,9,10,11,12,13,14\n");
    QCOMPARE(appended.failure, QString());
    QCOMPARE(appended.rows, QStringList({fullRecord, "Moss 100%|Herb|5|6|7|8|9|10|11|12|13|14"}));
    // The table now has two records, while the snapshot must still count the one it was taken of.
    QCOMPARE(snapshot->count(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_data_memtable.moc"
