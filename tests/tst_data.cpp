/*
 * Checks an in-memory table and the CSV loader that fills it, by comparing records, failure
 * messages and counts with expected text. Most loader checks write bytes to a temporary file, load
 * it through the data module's sfCSV into a table, catch any Failure and turn what the table then
 * holds into strings. Slots ending in _data supply the rows that Qt Test feeds to the slot of the
 * same name without that ending. Each test builds its own table or data module, so no records pass
 * from one test to the next. A table has to be open before it can be walked or appended to, and
 * values set after append or edit are kept by post and dropped by cancel.
 */
#include "common/Failure.h"
#include "data/TextValue.h"
#include "data/dSystemDB.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <charconv>
#include <clocale>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One record as "value|value|...", an empty field shown as "~".
QString recordText(MemTable &table) {
    // Null is tested apart from the text, so a null field and an empty string give different
    // results. Latin-1 maps each byte to one character, which keeps bytes above 127 comparable.
    QStringList values;
    for (int i = 0; i < table.fieldCount(); ++i) {
        Field f = table.field(i);
        values << (f.isNull() ? QStringLiteral("~") : QString::fromLatin1(f.asString()));
    }
    return values.join('|');
}

// Walks the table with its own cursor and leaves it past the end, so tests call first() again
// before reading single fields. A closed table gives an empty list, because first() would throw on
// it.
QStringList records(MemTable &table) {
    QStringList rows;
    if (!table.isOpen())
        return rows;
    for (table.first(); !table.eof(); table.next())
        rows << recordText(table);
    return rows;
}

// What a load leaves behind, copied out of the table so that it outlives the data module. The
// count is held apart from the rows because large inputs are loaded without building row text.
struct LoadResult {
    QStringList rows;
    QString failure;
    std::size_t count = 0;
};

// Writes the bytes to a file of a fresh folder and loads it into the table.
LoadResult loadBytes(TSystemDB &db, MemTable &table, const QByteArray &bytes,
                     bool withRows = true) {
    // The folder and its file are deleted when this object goes out of scope, which is after the
    // load has finished.
    QTemporaryDir dir;
    const QString path = dir.filePath("Herbs.csv");
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the whole run, since a half-written input
    // would make the later comparisons meaningless.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    // Closing flushes the buffered bytes. Without it the loader, which opens the path itself,
    // could find a shorter file.
    file.close();
    LoadResult result;
    try {
        // A Failure is turned into text and not passed on, so the code below still runs and shows
        // which records were stored before the load stopped.
        db.sfCSV.loadFromFile(table, path.toStdString());
    } catch (const Failure &e) {
        result.failure = QString::fromLatin1(e.what());
    }
    if (withRows)
        result.rows = records(table);
    result.count = table.recordCount();
    return result;
}

// Loads into a fresh data module whose ingredient table is closed, emptied and opened again. The
// module is destroyed on return, so callers that need the table itself use loadBytes with their
// own module.
LoadResult loadIngredients(const QByteArray &bytes, bool withRows = true) {
    TSystemDB db;
    db.tIngredients.close();
    db.tIngredients.empty();
    db.tIngredients.open();
    return loadBytes(db, db.tIngredients, bytes, withRows);
}

// The expected text of fullLine after loading. The two must be changed together, since many rows
// below pair them.
const QString fullRecord = "Oakmoss|Herb|-540|1242.75|30|6|-11|9|14|9|-9|22";
const QByteArray fullLine = "Oakmoss,Herb,-540,1242.75,30,6,-11,9,14,9,-9,22";

// The record of a line whose HerbX column holds the given text (other columns fixed).
QByteArray lineWithX(const QByteArray &x) {
    // The text goes in unescaped as the third of twelve columns, so a comma in it would shift the
    // columns after it.
    return "N,Herb," + x + ",1,2,3,4,5,6,7,8,9\n";
}
QByteArray lineWithStr(const QByteArray &s) {
    // The text becomes the sixth column. A failure there leaves the five columns before it stored
    // and the rest null, which integerConversion relies on.
    return "N,Herb,1,1,2," + s + ",4,5,6,7,8,9\n";
}

// The list view's table: the twelve ingredient fields and two rounded coordinates.
std::vector<FieldDef> listFields() {
    // The additions go to the end of a local copy, so the twelve ingredient fields keep their
    // positions and the new ones get indexes 12 and 13.
    std::vector<FieldDef> fields = TSystemDB::ingredientFields();
    for (const char *name : {"RoundX", "RoundY"}) {
        FieldDef def;
        def.name = name;
        def.type = FieldType::Integer;
        fields.push_back(def);
    }
    return fields;
}

// Sets only the name and HerbX and leaves the other fields null. The table must be open, and
// post() is what keeps the record.
void appendRecord(MemTable &table, const char *name, double x) {
    table.append();
    table.fieldByName("HerbName").setString(name);
    table.fieldByName("HerbX").setFloat(x);
    table.post();
}

} // namespace

// Qt Test runs the private slots as tests. A data slot is matched by name alone, so renaming a
// test means renaming its _data slot as well.
class TestData : public QObject {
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
    void closeEmptyOpen();
    void compactStorage();

    void lineEnds_data();
    void lineEnds();
    void fieldCounts_data();
    void fieldCounts();
    void floatConversion_data();
    void floatConversion();
    void floatTextIsNearestDouble();
    void integerConversion_data();
    void integerConversion();
    void textConversion_data();
    void textConversion();
    void failureKeepsEarlierRecords_data();
    void failureKeepsEarlierRecords();
    void definitions_data();
    void definitions();
    void definitionFailures_data();
    void definitionFailures();
    void otherTypes_data();
    void otherTypes();
    void indexDefinitions();
    void columnMapByDisplayName();
    void listViewTable();

    void openFailures();
    void lockedFile();
    void regionalSettings();
    void hostileInputs_data();
    void hostileInputs();
};

// Follows the cursor over zero and then two records. Passing the last record sets eof but does not
// move the position, so eof and recNo have to be checked separately.
void TestData::cursor() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    t.first();
    QVERIFY(t.eof()); // an empty table: the readers' loops do not run
    // Reading a field of an open but empty table gives empty text and does not throw, unlike the
    // closed table in the next test.
    QCOMPARE(t.fieldByName("HerbName").asString(), std::string());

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
    // Record numbers start at 0, so the second of two records is number 1 even when eof is set.
    QCOMPARE(t.recNo(), std::size_t{1});
    QCOMPARE(t.fieldByName("HerbName").asString(), "B"); // the cursor stays on the last record
    t.first();
    QVERIFY(!t.eof());
    QCOMPARE(t.fieldByName("HerbName").asString(), "A");

    // From A, the first step reaches B and the second sets eof. moveTo(0) then has to clear eof as
    // well as change the position.
    t.next();
    t.next(); // past the end
    t.moveTo(0);
    QVERIFY(!t.eof());
    QCOMPARE(t.fieldByName("HerbName").asString(), "A");
    t.moveTo(7); // out of range: stays
    QCOMPARE(t.recNo(), std::size_t{0});
}

void TestData::closedTable() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    QVERIFY(!t.isOpen()); // closed when the data module is created
    const std::string closed = "tIngredients: Cannot perform this operation on a closed dataset";
    // Returns the message of the Failure thrown by the given call. A call that does not throw
    // yields "no failure", which shows up as a mismatch in the comparison.
    const auto failureOf = [](auto &&fn) -> std::string {
        try {
            fn();
        } catch (const Failure &e) {
            return e.what();
        }
        return "no failure";
    };
    // Moving, reading by cursor, reading by record number and appending all have to fail with the
    // same message, which names the table.
    QCOMPARE(failureOf([&] { t.first(); }), closed);
    QCOMPARE(failureOf([&] { t.next(); }), closed);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbName").asString(); }), closed);
    QCOMPARE(failureOf([&] { t.fieldByName("HerbX").asInteger(0); }), closed);
    QCOMPARE(failureOf([&] { t.append(); }), closed);
    // Asking for the count is allowed on a closed table and gives 0.
    QCOMPARE(t.recordCount(), std::size_t{0});
}

void TestData::fieldByName() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    appendRecord(t, "Frost Salt", 3);
    t.first();
    // Field names are matched without regard to case. Indexes start at 0, so HerbX, the third
    // field, has index 2.
    QCOMPARE(t.fieldByName("herbname").asString(), "Frost Salt");
    QCOMPARE(t.fieldByName("HERBX").index(), 2);
    try {
        t.fieldByName("HerbColour");
        // Reached only if the lookup did not throw. QFAIL records the failure and returns from the
        // test.
        QFAIL("no failure");
    } catch (const Failure &e) {
        // The message repeats the name as the caller spelled it.
        QCOMPARE(std::string(e.what()), "tIngredients: Field 'HerbColour' not found");
    }
}

// Reading a float field as an integer rounds to the nearest whole number, and an exact half goes
// to the even neighbour: 12.5 gives 12, while 13.5 gives 14.
void TestData::readRounding_data() {
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<int>("asInteger");
    QTest::addColumn<double>("asFloat");
    QTest::newRow("half down to even") << QByteArray("12.5") << 12 << 12.5;
    QTest::newRow("half up to even") << QByteArray("13.5") << 14 << 13.5;
    QTest::newRow("minus half") << QByteArray("-0.5") << 0 << -0.5;
    QTest::newRow("negative half to even") << QByteArray("-2.5") << -2 << -2.5;
    // The even neighbour of -3.5 is -4, so this tie moves away from zero, while -2.5 moves towards
    // it to -2.
    QTest::newRow("negative half away") << QByteArray("-3.5") << -4 << -3.5;
    // This is no tie, so the even rule does not apply and the nearest integer 3 is expected, where
    // exactly 2.5 would give 2.
    QTest::newRow("just above half") << QByteArray("2.5000000001") << 3 << 2.5000000001;
    // 0.49999999999999994 is the largest double below one half: a rounding through +0.5 and
    // floor would give 1.
    QTest::newRow("largest below half")
        << QByteArray("0.49999999999999994") << 0 << 0.49999999999999994;
    // An empty column leaves the field null, and a null field reads as zero in both number forms.
    QTest::newRow("empty") << QByteArray("") << 0 << 0.0;
}

void TestData::readRounding() {
    QFETCH(QByteArray, x);
    QFETCH(int, asInteger);
    QFETCH(double, asFloat);
    TSystemDB db;
    db.tIngredients.open();
    loadBytes(db, db.tIngredients, lineWithX(x));
    MemTable &t = db.tIngredients;
    t.first();
    // Without an argument the value comes from the record under the cursor. The call with 0 reads
    // record 0 by number, and both ways must round alike.
    QCOMPARE(t.fieldByName("HerbX").asInteger(), asInteger);
    QCOMPARE(t.fieldByName("HerbX").asFloat(), asFloat);
    QCOMPARE(t.fieldByName("HerbX").asInteger(0), asInteger);
}

// HerbName holds 30 bytes and HerbType 10. The same text is assigned to both, so each row shows
// both limits.
void TestData::textFieldLimits_data() {
    QTest::addColumn<QByteArray>("assigned");
    QTest::addColumn<QByteArray>("nameStored");
    QTest::addColumn<QByteArray>("typeStored");
    const QByteArray thirtyFive = "Abcdefghij Klmnopqrst Uvwxyzabcd Efg";
    QTest::newRow("long text cut") << thirtyFive << thirtyFive.left(30) << thirtyFive.left(10);
    QTest::newRow("exact size kept")
        << QByteArray("Mushroom10") << QByteArray("Mushroom10") << QByteArray("Mushroom10");
    // The explicit length 5 keeps the nul inside the array. Built from the literal alone, the
    // array would already end after "Ab" and the cut would not be exercised.
    QTest::newRow("cut at nul") << QByteArray("Ab\0cd", 5) << QByteArray("Ab") << QByteArray("Ab");
    QTest::newRow("blanks and bytes kept")
        << QByteArray(" a  \xe9 ") << QByteArray(" a  \xe9 ") << QByteArray(" a  \xe9 ");
}

void TestData::textFieldLimits() {
    QFETCH(QByteArray, assigned);
    QFETCH(QByteArray, nameStored);
    QFETCH(QByteArray, typeStored);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    t.append();
    // The view carries its own length, so an embedded nul and the bytes after it reach setString.
    const std::string_view text(assigned.constData(), static_cast<std::size_t>(assigned.size()));
    t.fieldByName("HerbName").setString(text);
    t.fieldByName("HerbType").setString(text);
    t.post();
    t.first();
    QCOMPARE(QByteArray::fromStdString(t.fieldByName("HerbName").asString()), nameStored);
    // The name is read through the cursor and the type by record number, so both read paths must
    // apply the stored length.
    QCOMPARE(QByteArray::fromStdString(t.fieldByName("HerbType").asString(0)), typeStored);
}

void TestData::editAndPost() {
    MemTable t("tIngredients", listFields());
    t.open();
    appendRecord(t, "A", 1.5);
    appendRecord(t, "B", 2.5);
    appendRecord(t, "C", -2.5);
    // Edits each record while walking. This works only if post() leaves the cursor on the edited
    // record, as otherwise next() would skip or repeat one.
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        // The rounding to even shows here: 1.5 and 2.5 both store 2, and -2.5 stores -2.
        t.fieldByName("RoundX").setInteger(t.fieldByName("HerbX").asInteger());
        t.post();
    }
    QCOMPARE(records(t),
             QStringList({"A|~|1.5|~|~|~|~|~|~|~|~|~|2|~", "B|~|2.5|~|~|~|~|~|~|~|~|~|2|~",
                          "C|~|-2.5|~|~|~|~|~|~|~|~|~|-2|~"}));

    // Two fields of record A are changed and then cancelled. The values posted earlier, including
    // the 2 in RoundX and the null in RoundY, must come back.
    t.first();
    t.edit();
    t.fieldByName("HerbName").setString("Changed");
    t.fieldByName("RoundY").setInteger(9);
    t.cancel();
    QCOMPARE(recordText(t), "A|~|1.5|~|~|~|~|~|~|~|~|~|2|~");
    // Cancelling an append removes the whole new record, so the count stays at 3.
    t.append();
    t.fieldByName("HerbName").setString("Dropped");
    t.cancel();
    QCOMPARE(t.recordCount(), std::size_t{3});
}

void TestData::closeEmptyOpen() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.empty(); // no effect while closed
    QVERIFY(!t.isOpen());
    t.open();
    appendRecord(t, "A", 1);
    appendRecord(t, "B", 1);
    // On an open table, empty() drops the records and leaves the table open, so the next append
    // works without another open().
    t.empty();
    QVERIFY(t.isOpen());
    QCOMPARE(t.recordCount(), std::size_t{0});
    appendRecord(t, "C", 1);
    t.close();
    t.open();
    QCOMPARE(t.recordCount(), std::size_t{0}); // closing discarded the records
    // Closing discards records but not field definitions, so all twelve fields are there after
    // reopening.
    QCOMPARE(t.fieldCount(), 12);
}

void TestData::compactStorage() {
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    // Bounds the memory per record: 200,000 records may use 24,000,000 bytes at most. On failure
    // the message gives the average bytes per record, rounded down.
    constexpr std::size_t count = 200'000;
    for (std::size_t i = 0; i < count; ++i) {
        t.append();
        for (int f = 0; f < t.fieldCount(); ++f) {
            Field field = t.field(f);
            // The first two fields are text and the other ten are numbers. Every field is filled,
            // so the measured size is not lowered by nulls.
            if (f < 2)
                field.setString("A name of thirty characters..");
            else
                field.setInteger(static_cast<std::int64_t>(i));
        }
        t.post();
    }
    QVERIFY2(t.memoryUsage() <= count * 120, QByteArray::number(t.memoryUsage() / count));
    // Reads record 199,999 by its number. The value equals the record number, so records
    // overwriting each other or landing in the wrong place would show here.
    QCOMPARE(t.fieldByName("HerbPer").asInteger(count - 1), static_cast<int>(count - 1));
}

void TestData::lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("oakmossAt"); // the row of fullRecord, -1 for none
    // Two lines of known content, joined in the rows below by different line ends. Where two
    // records are expected, the second line comes last.
    const QByteArray a = fullLine, b = "Ash,Other,1,2,3,4,5,6,7,8,9,10";
    QTest::newRow("crlf") << a + "\r\n" + b + "\r\n" << 2 << 0;
    QTest::newRow("lf") << a + "\n" + b + "\n" << 2 << 0;
    QTest::newRow("cr") << a + "\r" + b + "\r" << 2 << 0;
    // LF followed by CR is not the usual pair. If it is taken as two line ends, the empty line
    // between them must still add no record.
    QTest::newRow("mixed") << a + "\n\r" + b + "\r\n" << 2 << 0;
    // A nul byte ends a line just as CR or LF does. The explicit length is needed because the
    // literal alone would give an empty array.
    QTest::newRow("nul ends a line") << a + QByteArray("\0", 1) + b << 2 << 0;
    QTest::newRow("blank lines first and between") << "\r\n\n\r\n" + a + "\r\n\r\n\n\n" + b + "\n\n"
                                                   << 2 << 0;
    QTest::newRow("no final line end") << a + "\r\n" + b << 2 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << -1;
    // The length 8 covers all the bytes, including the nul before the last LF. No record may come
    // from line ends alone.
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n\0\n", 8) << 0 << -1;

    // The first line's CR is the last byte of the first 8192-byte block and its LF the first of
    // the next; then a line that starts 2 bytes before the end of the first block.
    const QByteArray tail = ",Herb,1,2,3,4,5,6,7,8,9,10";
    // The tail is 26 bytes, so 8165 letters bring the line to 8191 bytes. Its CR then sits at
    // offset 8191 and the LF at 8192. A reader that forgets the CR between blocks could see an
    // extra line end.
    QTest::newRow("line end across block boundary")
        << QByteArray(8191 - tail.size(), 'x') + tail + "\r\n" + b << 2 << -1;
    // The 8189 blanks and their LF fill offsets 0 to 8189, so the next line starts at 8190. A line
    // of blanks is not an empty line: it becomes a record, which makes three and puts fullRecord
    // at row 1.
    QTest::newRow("line across block boundary")
        << QByteArray(8189, ' ') + "\n" + a + "\n" + b << 3 << 1;
}

void TestData::lineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(int, oakmossAt);
    const LoadResult r = loadIngredients(bytes);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows.size(), count);
    // The last row is checked as well as the count, so a line end that left stray bytes on the
    // following line would be noticed.
    if (count >= 2)
        QCOMPARE(r.rows.last(), "Ash|Other|1|2|3|4|5|6|7|8|9|10");
    if (oakmossAt >= 0)
        QCOMPARE(r.rows.at(oakmossAt), fullRecord);
}

// Rows with too few, too many or empty columns. Missing and empty columns both leave the field
// null, and columns beyond the twelfth are ignored.
void TestData::fieldCounts_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("record");
    QTest::newRow("twelve") << fullLine << fullRecord;
    QTest::newRow("eleven") << QByteArray("Oakmoss,Herb,-540,1242.75,30,6,-11,9,14,9,-9")
                            << "Oakmoss|Herb|-540|1242.75|30|6|-11|9|14|9|-9|~";
    // The surplus text would fail in a number column, so loading without a failure shows that it
    // is never converted.
    QTest::newRow("thirteen ignores the last") << fullLine + ",not a number" << fullRecord;
    QTest::newRow("delimiters only") << QByteArray(",,,,,,,,,,,") << "~|~|~|~|~|~|~|~|~|~|~|~";
    QTest::newRow("one field") << QByteArray("Lone") << "Lone|~|~|~|~|~|~|~|~|~|~|~";
    QTest::newRow("empty middle") << QByteArray("A,,1,,2") << "A|~|1|~|2|~|~|~|~|~|~|~";
    // In data lines a quote has no special meaning, so the comma inside the quotes still splits
    // the text. Items in a definition section behave differently, as the quoted label in
    // definitions_data shows.
    QTest::newRow("quotes are ordinary")
        << QByteArray("\"Oak, moss\"") << "\"Oak| moss\"|~|~|~|~|~|~|~|~|~|~";
    QTest::newRow("blanks belong to the text")
        << QByteArray(" Oak moss , Herb") << " Oak moss | Herb|~|~|~|~|~|~|~|~|~|~";
    // The marker counts as a file version only ahead of the data. Here an ordinary line comes
    // before it, so it is stored as a name.
    QTest::newRow("file version after data is data")
        << QByteArray("A,Herb\n@@FILE VERSION@@,251") << "@@FILE VERSION@@|251|~|~|~|~|~|~|~|~|~|~";
}

void TestData::fieldCounts() {
    QFETCH(QByteArray, line);
    QFETCH(QString, record);
    const LoadResult r = loadIngredients(line);
    QCOMPARE(r.failure, QString());
    // Only the last record is compared, because the input may hold more than one line.
    QCOMPARE(r.rows.last(), record);
}

// When valid is false, the value column is not used and the row expects the conversion message.
void TestData::floatConversion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("decimal") << QByteArray("12.5") << 12.5 << true;
    QTest::newRow("negative whole") << QByteArray("-3") << -3.0 << true;
    QTest::newRow("exponent") << QByteArray("1.25E1") << 12.5 << true;
    QTest::newRow("small exponent") << QByteArray("125e-1") << 12.5 << true;
    QTest::newRow("plus and leading dot") << QByteArray("+.5") << 0.5 << true;
    QTest::newRow("blanks around") << QByteArray("  12.5  ") << 12.5 << true;
    // A dot without digits is accepted as zero, while a sign without digits is refused further
    // down.
    QTest::newRow("lone dot") << QByteArray(".") << 0.0 << true;
    QTest::newRow("trailing dot") << QByteArray("5.") << 5.0 << true;
    QTest::newRow("nearest double") << QByteArray("0.1") << 0.1 << true;
    QTest::newRow("many digits") << QByteArray("3.14159265358979323846264338327950288")
                                 << 3.141592653589793 << true;
    // The two ends of the range are treated differently: a number too small to represent becomes
    // 0, but one too large is an error.
    QTest::newRow("underflow to zero") << QByteArray("1e-400") << 0.0 << true;
    QTest::newRow("trailing letter") << QByteArray("12.5x") << 0.0 << false;
    QTest::newRow("nan") << QByteArray("nan") << 0.0 << false;
    QTest::newRow("inf") << QByteArray("inf") << 0.0 << false;
    QTest::newRow("thousands separator") << QByteArray("1 000") << 0.0 << false;
    QTest::newRow("exponent without digits") << QByteArray("1e") << 0.0 << false;
    QTest::newRow("double sign") << QByteArray("--1") << 0.0 << false;
    QTest::newRow("sign only") << QByteArray("-") << 0.0 << false;
    // Blanks are not the same as an empty column. An empty column gives null, while blanks reach
    // the conversion and fail there.
    QTest::newRow("blanks only") << QByteArray("   ") << 0.0 << false;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << 0.0 << false;
    QTest::newRow("overflow") << QByteArray("1e400") << 0.0 << false;
}

void TestData::floatConversion() {
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QFETCH(bool, valid);
    TSystemDB db;
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, lineWithX(text));
    if (!valid) {
        // The message quotes the text as it stands in the file, with its blanks, and names the
        // field.
        QCOMPARE(r.failure, "'" + QString::fromLatin1(text) +
                                "' is not a valid floating point value for field 'HerbX'");
        // The record being filled is kept with the columns before the bad one. The bad column and
        // those after it stay null.
        QCOMPARE(r.rows, QStringList{"N|Herb|~|~|~|~|~|~|~|~|~|~"});
        return;
    }
    QCOMPARE(r.failure, QString());
    db.tIngredients.first();
    QCOMPARE(db.tIngredients.fieldByName("HerbX").asFloat(), value);
}

void TestData::floatTextIsNearestDouble() {
    // Random decimal texts of every length and exponent against the standard library's
    // correctly rounded conversion.
    std::mt19937 rng(7);
    // Both bounds are included. The generator starts from a fixed seed, so repeated runs with the
    // same standard library try the same texts.
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    for (int n = 0; n < 200'000; ++n) {
        std::string text = pick(0, 1) ? "-" : "";
        for (int k = pick(0, 12); k > 0; --k)
            text += static_cast<char>('0' + pick(0, 9));
        text += '.';
        // Ensures at least one digit. "." and "-." are shorter than 3 characters, so a fraction
        // digit is forced. "5." is also that short and gets one too, while "-5." has 3 characters
        // and may end at the dot.
        for (int k = pick(text.size() < 3 ? 1 : 0, 12); k > 0; --k)
            text += static_cast<char>('0' + pick(0, 9));
        // About one text in three gets an exponent. With at most 12 digits before the dot and an
        // exponent between -30 and 30, no value comes near the limits of a double, so every text
        // must be accepted.
        if (pick(0, 2) == 0) {
            // appended in two steps: g++ 12 warns falsely on "e" + std::string in release builds
            text += 'e';
            text += std::to_string(pick(-30, 30));
        }
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        // Starts at a value other than expected's 0, so a parser that reports success for a zero
        // without writing the result is caught.
        double actual = 1;
        QVERIFY2(parseFloatText(text, actual), text.c_str());
        // Compared exactly, because QCOMPARE allows a small tolerance for doubles. The sign bit is
        // compared too, since -0.0 and 0.0 are equal under ==.
        QVERIFY2(actual == expected && std::signbit(actual) == std::signbit(expected),
                 text.c_str());
    }
}

// Integers follow other blank rules than floats: leading blanks are accepted but a trailing one is
// an error.
void TestData::integerConversion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QByteArray("7") << 7 << true;
    QTest::newRow("leading blanks") << QByteArray("  7") << 7 << true;
    QTest::newRow("plus") << QByteArray("+7") << 7 << true;
    QTest::newRow("negative") << QByteArray("-12") << -12 << true;
    // The prefixes $, x and 0X introduce hexadecimal digits in either case, and a sign may stand
    // in front of them: -$10 is -16.
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31 << true;
    QTest::newRow("x hex") << QByteArray("x1f") << 31 << true;
    QTest::newRow("0X hex") << QByteArray("0X1F") << 31 << true;
    QTest::newRow("negative hex") << QByteArray("-$10") << -16 << true;
    QTest::newRow("leading zeros") << QByteArray("007") << 7 << true;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647 << true;
    // Written as a subtraction because 2147483648 does not fit in an int, so negating that literal
    // would give a wider type.
    QTest::newRow("smallest") << QByteArray("-2147483648") << -2147483647 - 1 << true;
    // The sign has to be applied before the range check: 80000000 in hexadecimal is one above the
    // largest int, but its negative is the smallest.
    QTest::newRow("smallest hex") << QByteArray("-$80000000") << -2147483647 - 1 << true;
    QTest::newRow("trailing blank") << QByteArray("7 ") << 0 << false;
    QTest::newRow("letters") << QByteArray("abc") << 0 << false;
    QTest::newRow("decimal point") << QByteArray("1.0") << 0 << false;
    QTest::newRow("too large") << QByteArray("2147483648") << 0 << false;
    QTest::newRow("too small") << QByteArray("-2147483649") << 0 << false;
    // 4294967295 is out of range and refused. It does not wrap round to -1.
    QTest::newRow("hex too large") << QByteArray("$FFFFFFFF") << 0 << false;
    QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999999") << 0 << false;
    QTest::newRow("prefix only") << QByteArray("$") << 0 << false;
    QTest::newRow("sign only") << QByteArray("-") << 0 << false;
    QTest::newRow("blank inside") << QByteArray("1 2") << 0 << false;
}

void TestData::integerConversion() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QFETCH(bool, valid);
    TSystemDB db;
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, lineWithStr(text));
    if (!valid) {
        QCOMPARE(r.failure, "'" + QString::fromLatin1(text) +
                                "' is not a valid integer value for field 'HerbStr'");
        // Five columns were stored before the bad one, and the record stays in the table with
        // them.
        QCOMPARE(r.rows, QStringList{"N|Herb|1|1|2|~|~|~|~|~|~|~"});
        return;
    }
    QCOMPARE(r.failure, QString());
    db.tIngredients.first();
    QCOMPARE(db.tIngredients.fieldByName("HerbStr").asInteger(), value);
    // The field keeps the number and not its spelling, so "$1F" reads back as "31" and "007" as
    // "7".
    QCOMPARE(db.tIngredients.fieldByName("HerbStr").asString(), std::to_string(value));
}

// A percent sign starts a two-character escape in text columns: %% is a percent sign, %c a CR, %n
// an LF, and %0 ends the text. Before any other character the percent sign is dropped, and at the
// very end it is kept.
void TestData::textConversion_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("percent") << QByteArray("50%%") << QByteArray("50%");
    QTest::newRow("cr and lf") << QByteArray("a%cb%nc") << QByteArray("a\rb\nc");
    QTest::newRow("code 0 ends the text") << QByteArray("ab%0cd") << QByteArray("ab");
    QTest::newRow("other character kept") << QByteArray("a%xb") << QByteArray("axb");
    QTest::newRow("percent last") << QByteArray("ab%") << QByteArray("ab%");
    // The 68 signs decode to 34 and are then cut to the field's 30. Cutting before decoding would
    // leave only 15.
    QTest::newRow("cut after decoding") << QByteArray(68, '%') << QByteArray(30, '%');
    QTest::newRow("leading blank kept") << QByteArray(" Herb") << QByteArray(" Herb");
}

void TestData::textConversion() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored);
    TSystemDB db;
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, text + ",Herb");
    QCOMPARE(r.failure, QString());
    db.tIngredients.first();
    QCOMPARE(QByteArray::fromStdString(db.tIngredients.fieldByName("HerbName").asString()), stored);
}

void TestData::failureKeepsEarlierRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("rows");
    // The load stops at the bad value. The first record is complete, the second keeps its five
    // good columns, and the third line is never read into the table.
    QTest::newRow("letters in the sixth column")
        << fullLine + "\nBad,Fish,1.5,2.5,40,strong,1,2,3,4,5,6\nNever,Herb,1,1,1,1,1,1,1,1,1,1"
        << "'strong' is not a valid integer value for field 'HerbStr'"
        << QStringList{fullRecord, "Bad|Fish|1.5|2.5|40|~|~|~|~|~|~|~"};
    // With the failure on the first line, the good line after it is not loaded.
    QTest::newRow("bad coordinate on the first line")
        << QByteArray("Bad,Fish,east,2.5\n") + fullLine
        << "'east' is not a valid floating point value for field 'HerbX'"
        << QStringList{"Bad|Fish|~|~|~|~|~|~|~|~|~|~"};
}

void TestData::failureKeepsEarlierRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QFETCH(QStringList, rows);
    const LoadResult r = loadIngredients(bytes);
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.rows, rows);
}

// A definition section replaces the table's fields. Each definition gives type, size, label, mask
// and width in that order, followed by optional flags, a kind and a default.
void TestData::definitions_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");
    const QByteArray start = "@@FILE VERSION@@,251\r\n@@TABLEDEF START@@\r\n";
    const QByteArray end = "@@TABLEDEF END@@\r\n";
    // Each field as name:type:size:label:mask:width:kind:required:readOnly:visible:default.
    QTest::newRow("designed ingredient fields")
        << start + "HerbName=String,30,\"\",\"\",20\r\nHerbX=Float,0,\"\",\"\",10\r\n" + end +
               "Oak,12.5\r\n"
        << QStringList{"HerbName:0:30:::20:0:0:0:1:", "HerbX:5:0:::10:0:0:0:1:"}
        << QStringList{"Oak|12.5"};
    // Inside quotes a comma belongs to the item and a doubled quote stands for one, so the label
    // becomes: Name, "long" one.
    QTest::newRow("quoted label") << start +
                                         "A=String,10,\"Name, \"\"long\"\" one\",\"!>\",15\r\n" +
                                         end + "x\r\n"
                                  << QStringList{"A:0:10:Name, \"long\" one:!>:15:0:0:0:1:"}
                                  << QStringList{"x"};
    // A run of blanks separates items once, so three blanks before Mask add no empty item. Two
    // commas in a row do enclose an empty item, as in the rows below.
    QTest::newRow("blanks separate items")
        << start + "A=Integer  4 Label   Mask 7\r\n" + end + "5\r\n"
        << QStringList{"A:2:4:Label:Mask:7:0:0:0:1:"} << QStringList{"5"};
    // A calculated field takes nothing from the file: the 7 in its column is dropped and the field
    // stays null. The second column is cut to its defined size of 5.
    QTest::newRow("flags kind and default")
        << start + "A=Integer,0,\"\",\"\",10,REQ,RO,Calculated,\"1+1\"\r\nB=String,5,,,5,INV\r\n" +
               end + "7,abcdefg\r\n"
        << QStringList{"A:2:0:::10:1:1:1:1:1+1", "B:0:5:::5:0:0:0:0:"} << QStringList{"~|abcde"};
    // INV hides the field but its column still loads. As the last item here it also becomes the
    // default text, which the lone INV directly after the width in the row above does not.
    QTest::newRow("hidden field still loads")
        << start + "A=String,5,,,5,Data,x,INV\r\nB=String,5,,,5,Data,x,\"\",INV\r\n" + end +
               "p,q\r\n"
        << QStringList{"A:0:5:::5:0:0:0:0:INV", "B:0:5:::5:0:0:0:0:INV"} << QStringList{"p|q"};
    QTest::newRow("unknown kind counts as data")
        << start + "A=String,5,,,5,Sum\r\n" + end + "p\r\n"
        << QStringList{"A:0:5:::5:0:0:0:1:"} << QStringList{"p"};
    // A version line without a definition section changes neither fields nor records, so the
    // record added beforehand survives and the new one follows it. The empty field list tells the
    // test to skip the definition check.
    QTest::newRow("section after version only")
        << QByteArray("@@FILE VERSION@@,251\r\n") + fullLine << QStringList{}
        << QStringList{"discarded by the section|~|1|~|~|~|~|~|~|~|~|~", fullRecord};
}

void TestData::definitions() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    t.open();
    // Added before the load to show whether the old records go. Rows whose input has a definition
    // section expect it to be gone.
    appendRecord(t, "discarded by the section", 1);
    const LoadResult r = loadBytes(db, t, bytes);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, rows);
    if (fields.isEmpty())
        return; // the designed fields stay
    QStringList defined;
    // Type and kind are printed as their enum numbers, so reordering those enums changes the
    // expected strings. Each arg() call fills the lowest placeholders left, so the calls must stay
    // in the order of the numbers.
    for (const FieldDef &f : t.fieldDefs())
        defined << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:%9:%10:%11")
                       .arg(QString::fromStdString(f.name))
                       .arg(static_cast<int>(f.type))
                       .arg(f.size)
                       .arg(QString::fromStdString(f.displayLabel),
                            QString::fromStdString(f.editMask))
                       .arg(f.displayWidth)
                       .arg(static_cast<int>(f.kind))
                       .arg(int(f.required))
                       .arg(int(f.readOnly))
                       .arg(int(f.visible))
                       .arg(QString::fromStdString(f.defaultExpression));
    QCOMPARE(defined, fields);
}

// Errors inside the definition section. The flag says whether the table is open afterwards: it
// ends up closed unless the section reached its end marker.
void TestData::definitionFailures_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("open");
    const QByteArray start = "@@TABLEDEF START@@\n";
    QTest::newRow("unsupported type")
        << start + "A=WideString,10,,,5\n@@TABLEDEF END@@\n"
        << "Unknown field type (WideString) in CSV file. (A=WideString)" << false;
    QTest::newRow("type names are case sensitive")
        << start + "A=string,10,,,5\n"
        << "Unknown field type (string) in CSV file. (A=string)" << false;
    // The message shows the definition only up to its first comma. The type ends at the blank
    // before that, so it is read as Guid.
    QTest::newRow("first field ends at a comma")
        << start + "A=Guid 10,,,5\n"
        << "Unknown field type (Guid) in CSV file. (A=Guid 10)" << false;
    // A bad number in a definition is reported without a field name, unlike a bad number in a data
    // column.
    QTest::newRow("size not an integer") << start + "A=String,ten,,,5\n"
                                         << "'ten' is not a valid integer value" << false;
    QTest::newRow("width not an integer") << start + "A=String,10,,,wide\n"
                                          << "'wide' is not a valid integer value" << false;
    // Type, size, label and mask are items 0 to 3, so the required width at index 4 is missing. A
    // line with no items already fails at index 0.
    QTest::newRow("four items") << start + "A=String,10,,\n"
                                << "List index out of bounds (4)" << false;
    QTest::newRow("no items") << start + "A\n"
                              << "List index out of bounds (0)" << false;
    // Both definitions are valid, but without the end marker the table is not opened again, and
    // the load fails on the closed table.
    QTest::newRow("section without end")
        << start + "A=String,10,,,5\nB=Integer,0,,,5\n"
        << "tIngredients: Cannot perform this operation on a closed dataset" << false;
    // The end marker opens the table even with no fields defined. The failure comes afterwards,
    // when there is no column to load into.
    QTest::newRow("no fields") << start + "@@TABLEDEF END@@\nx,y\n"
                               << "Couldnt determine field count for load." << true;
}

void TestData::definitionFailures() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QFETCH(bool, open);
    TSystemDB db;
    // The table starts out open, so finding it closed afterwards shows that the load closed it.
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, bytes);
    QCOMPARE(r.failure, failure);
    QCOMPARE(db.tIngredients.isOpen(), open);
    QCOMPARE(db.tIngredients.recordCount(), std::size_t{0});
}

// Each row defines a single field F by type and size and loads one line into it.
void TestData::otherTypes_data() {
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("failure");
    QTest::newRow("boolean true string")
        << QByteArray("Boolean,0") << QByteArray("False") << "True" << QString();
    QTest::newRow("boolean other text")
        << QByteArray("Boolean,0") << QByteArray("True") << "False" << QString();
    QTest::newRow("boolean case") << QByteArray("Boolean,0") << QByteArray("false") << "False"
                                  << QString();
    // Each character carries six bits, so four make the three bytes "ABC". In the next row three
    // characters carry 18 bits: two whole bytes, with the remaining two bits dropped.
    QTest::newRow("bytes six-bit")
        << QByteArray("Bytes,3") << QByteArray("!)T0") << "ABC" << QString();
    QTest::newRow("blob six-bit partial")
        << QByteArray("Blob,0") << QByteArray("!)T") << "AB" << QString();
    QTest::newRow("memo escapes") << QByteArray("Memo,0") << QByteArray("a%nb%%") << "a\nb%"
                                  << QString();
    QTest::newRow("fixed char cut")
        << QByteArray("FixedChar,3") << QByteArray("abcdef") << "abc" << QString();
    // Nine thousand million does not fit in 32 bits, so this type needs its own wider path.
    QTest::newRow("large integer")
        << QByteArray("LargeInt,0") << QByteArray("9000000000") << "9000000000" << QString();
    // 40000 is a valid integer but exceeds the 16-bit limit, so it gets the range message and not
    // the conversion message.
    QTest::newRow("small integer out of range")
        << QByteArray("SmallInt,0") << QByteArray("40000") << "~"
        << "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767";
    // FFFF is 65535, the largest unsigned 16-bit value, so this type must not share the signed
    // limit of 32767.
    QTest::newRow("word") << QByteArray("Word,0") << QByteArray("$FFFF") << "65535" << QString();
    QTest::newRow("auto increment bad") << QByteArray("AutoInc,0") << QByteArray("1x") << "~"
                                        << "'1x' is not a valid integer value for field 'F'";
    QTest::newRow("currency") << QByteArray("Currency,0") << QByteArray("12.5") << "12.5"
                              << QString();
    // The comma is a column separator even for a decimal type. The field gets 1, and the 5 is a
    // surplus column that is ignored.
    QTest::newRow("bcd comma splits the column")
        << QByteArray("BCD,0") << QByteArray("1,5") << "1" << QString();
    // Dates are read as day, month, year. The 31st of February is refused and not carried over
    // into March.
    QTest::newRow("date") << QByteArray("Date,0") << QByteArray("21/12/2026") << "21/12/2026"
                          << QString();
    QTest::newRow("date invalid") << QByteArray("Date,0") << QByteArray("31/02/2026") << "~"
                                  << "'31/02/2026' is not a valid date";
    QTest::newRow("time") << QByteArray("Time,0") << QByteArray("13:45:10") << "13:45:10"
                          << QString();
    // The seconds may be left out of the input and come back as 00.
    QTest::newRow("date and time") << QByteArray("DateTime,0") << QByteArray("01/03/1900 06:00")
                                   << "01/03/1900 06:00:00" << QString();
}

void TestData::otherTypes() {
    QFETCH(QByteArray, definition);
    QFETCH(QByteArray, text);
    QFETCH(QString, stored);
    QFETCH(QString, failure);
    TSystemDB db;
    const LoadResult r =
        loadBytes(db, db.tIngredients,
                  "@@TABLEDEF START@@\nF=" + definition + ",,,5\n@@TABLEDEF END@@\n" + text + "\n");
    QCOMPARE(r.failure, failure);
    // A failure in the only column leaves no record at all, so "~" in those rows means an empty
    // list. In a wider table, columns stored before the failure do keep the record.
    QCOMPARE(r.rows, failure.isEmpty() || stored != "~" ? QStringList{stored} : QStringList{});
}

void TestData::indexDefinitions() {
    TSystemDB db;
    // The index block stands inside the table definition. An index takes its name from the second
    // item, so the word before the equals sign is not kept: byName=A,ixName gives ixName.
    const LoadResult r = loadBytes(db, db.tIngredients,
                                   "@@TABLEDEF START@@\nA=String,5,,,5\n@@INDEXDEF START@@\n"
                                   "byName=A,ixName,CASE,DESC,UNIQ\nbyA=\"A;B\" ixA\n"
                                   "@@INDEXDEF END@@\n@@TABLEDEF END@@\nv\n");
    QCOMPARE(r.failure, QString());
    // Neither index line may turn into a field or a record.
    QCOMPARE(r.rows, QStringList{"v"});
    const std::vector<IndexDef> &ix = db.tIngredients.indexDefs();
    QCOMPARE(ix.size(), std::size_t{2});
    QCOMPARE(ix[0].name, "ixName");
    QCOMPARE(ix[0].fields, "A");
    QVERIFY(ix[0].caseInsensitive && ix[0].descending && ix[0].unique && !ix[0].notMaintained);
    // The second index uses a quoted field list and a blank as separator, and names no flags, so
    // its options stay off.
    QCOMPARE(ix[1].name, "ixA");
    QCOMPARE(ix[1].fields, "A;B");
    QVERIFY(!ix[1].caseInsensitive && !ix[1].unique);
}

void TestData::columnMapByDisplayName() {
    // The second field's display label equals the first field's name, ignoring case: both
    // columns go to the first field, the later one winning.
    TSystemDB db;
    // "first" is stored in Name and then overwritten by "second", which leaves Other null. The
    // third column is not shifted by this.
    const LoadResult r = loadBytes(db, db.tIngredients,
                                   "@@TABLEDEF START@@\nName=String,9,,,5\nOther=String,9,NAME,,5\n"
                                   "Third=String,9,,,5\n@@TABLEDEF END@@\nfirst,second,third\n");
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList{"second|~|third"});
}

void TestData::listViewTable() {
    MemTable t("tIngredients", listFields());
    t.open();
    TSystemDB db;
    // The table here stands alone and is not the module's own. The loader fills whichever table it
    // is given, and its two extra fields stay null because the line has no columns for them.
    const LoadResult r = loadBytes(db, t, fullLine + "\n");
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList{fullRecord + "|~|~"});
}

void TestData::openFailures() {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The loader is given a relative path, so the current folder decides which file it finds. The
    // messages must still show the absolute path.
    QVERIFY(QDir::setCurrent(dir.path()));
    TSystemDB db;
    db.tIngredients.open();
    // Returns the failure text, or an empty string when the load succeeds. The local encoding is
    // used because the message contains a file system path.
    const auto failureOf = [&](const std::string &path) {
        try {
            db.sfCSV.loadFromFile(db.tIngredients, path);
        } catch (const Failure &e) {
            return QString::fromLocal8Bit(e.what());
        }
        return QString();
    };
    const QString absolute = QDir(dir.path()).absoluteFilePath("Herbs.csv");
    QCOMPARE(failureOf(HerbsFile),
             "Cannot open file \"" + absolute + "\". No such file or directory");
    // A folder with the file's name exists but cannot be loaded. It is removed afterwards so that
    // the FIFO can take the name.
    QVERIFY(QDir().mkdir("Herbs.csv"));
    QCOMPARE(failureOf(HerbsFile), "Cannot open file \"" + absolute + "\". Is a directory");
    // A FIFO without a writer neither blocks the open nor loads anything.
    QVERIFY(QDir().rmdir("Herbs.csv"));
    QCOMPARE(::mkfifo("Herbs.csv", 0600), 0);
    QCOMPARE(failureOf(HerbsFile), "Cannot open file \"" + absolute + "\". Invalid argument");
    QVERIFY(QDir::setCurrent(previous));
    // A file that cannot be opened must leave the table as it was, still open and without new
    // records.
    QVERIFY(db.tIngredients.isOpen());
    QCOMPARE(db.tIngredients.recordCount(), std::size_t{0});
}

void TestData::lockedFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Herbs.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fullLine);
    file.close();

    TSystemDB db;
    db.tIngredients.open();
    // flock ties the lock to this open of the file and not to the process, so it conflicts with
    // the loader's own open even though both are in one process.
    const int writer = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QCOMPARE(::flock(writer, LOCK_EX | LOCK_NB), 0);
    QString failure;
    try {
        db.sfCSV.loadFromFile(db.tIngredients, path.toStdString());
    } catch (const Failure &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // The loader does not wait for the lock but fails at once with the system's message. Closing
    // the descriptor below releases the lock for the second half of the test.
    QCOMPARE(failure, "Cannot open file \"" + path + "\". Resource temporarily unavailable");
    ::close(writer);

    // A reader's shared lock does not keep another reader out.
    const int reader = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    QCOMPARE(::flock(reader, LOCK_SH | LOCK_NB), 0);
    db.sfCSV.loadFromFile(db.tIngredients, path.toStdString());
    ::close(reader);
    // A single record also shows that the refused load added nothing to the table.
    QCOMPARE(records(db.tIngredients), QStringList{fullRecord});
}

void TestData::regionalSettings() {
    const QLocale previousLocale;
    // Copied into a string because setlocale returns a pointer to storage that a later call may
    // overwrite.
    const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
    QLocale::setDefault(QLocale(QLocale::German));
    // setlocale returns null and changes nothing if the system lacks this locale, so the name
    // actually in force is read back next.
    const bool cGerman = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string numericInForce = std::setlocale(LC_NUMERIC, nullptr);

    // With a comma as the decimal sign in force, "12.5" must still load as twelve and a half, not
    // stop at the dot.
    const LoadResult r = loadIngredients(lineWithX("12.5"));

    // Checked before the settings are restored, to show that the load did not switch the locale
    // and leave it switched.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().toString(12.5, 'f', 1), QStringLiteral("12,5"));
    QCOMPARE(std::string(std::setlocale(LC_NUMERIC, nullptr)), numericInForce);
    // Restored before the results are compared, because a failed QCOMPARE returns at once and
    // would leave later tests in German.
    QLocale::setDefault(previousLocale);
    std::setlocale(LC_NUMERIC, previousNumeric.c_str());

    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList{"N|Herb|12.5|1|2|3|4|5|6|7|8|9"});
    // Without the C locale only the Qt half of the check had an effect, so the log says so.
    if (!cGerman)
        qInfo("no German C locale here: only the Qt default locale was German");
}

void TestData::hostileInputs_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("failure");
    // The line holds 67,108,864 letters before its first comma. It must still give one record,
    // with the name cut to its field size.
    QTest::newRow("64 MiB line") << QByteArray(64 << 20, 'n') + ",Herb,1" << 1 << QString();
    QTest::newRow("64 MiB number") << "A,Herb," + QByteArray(64 << 20, '7') << 1
                                   << QString(); // the nearest double is +inf: out of range
    // Each line has 100,012 columns, of which only the first twelve have a field. The rest must be
    // skipped without failing.
    QByteArray wide = fullLine;
    for (int i = 0; i < 100'000; ++i)
        wide += ",x";
    QTest::newRow("100000 columns") << wide + "\n" + wide << 2 << QString();
    QTest::newRow("1000000 blank lines")
        << QByteArray(1'000'000, '\n') + fullLine + QByteArray(1'000'000, '\r') << 1 << QString();
    // The definition is valid up to its width, and then 4,194,304 further items follow that mean
    // nothing. They must be split and passed over in reasonable time.
    QByteArray manyItems = "@@TABLEDEF START@@\nA=String,5,,,5";
    manyItems += QByteArray(" x").repeated(4 << 20) + "\n@@TABLEDEF END@@\nabc";
    QTest::newRow("4 million definition items") << manyItems << 1 << QString();
    QByteArray defs = "@@TABLEDEF START@@\n";
    for (int i = 0; i < 100'000; ++i)
        defs += "F" + QByteArray::number(i) + "=Integer,0,,,5\n";
    defs += "@@TABLEDEF END@@\n";
    // 100,000 fields over 1,000 records make 100 million values, though each line supplies only
    // three of them.
    for (int i = 0; i < 1000; ++i)
        defs += "1,2,3\n";
    QTest::newRow("100000 defined fields") << defs << 1000 << QString();
}

void TestData::hostileInputs() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QString, failure);
    QElapsedTimer timer;
    timer.start();
    // Row text is not requested, since building it for very wide tables would dominate the
    // measured time. The record count is still returned.
    const LoadResult r = loadIngredients(bytes, false);
    // The limit of 20 seconds includes writing the input file. A failure reports the time taken in
    // milliseconds.
    QVERIFY2(timer.elapsed() < 20'000, QByteArray::number(timer.elapsed()));
    // The message repeats the whole number, so only its ends are compared. The first 11 characters
    // are the quote and ten digits.
    if (QTest::currentDataTag() == QByteArray("64 MiB number")) {
        QCOMPARE(r.failure.left(11), QStringLiteral("'7777777777"));
        QVERIFY(r.failure.endsWith("' is not a valid floating point value for field 'HerbX'"));
    } else {
        QCOMPARE(r.failure, failure);
    }
    // The failed number row expects one record as well, because the columns before the bad value
    // keep it in the table.
    QCOMPARE(r.count, static_cast<std::size_t>(count));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
