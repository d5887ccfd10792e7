// The definition sections at the top of a file: fields, indexes, kinds, and their failures.

#include "CsvFixture.h"
#include "data/RowStore.h"
#include "data/dSystemDB.h"

#include <QTest>

namespace {

// Needs an open table and leaves it browsing, with the new record posted. Only two fields are set,
// so the other ten of the ingredients table stay empty and print as ~ in the expected rows.
void appendRecord(MemTable &table, const char *name, double x) {
    table.append();
    table.fieldByName("HerbName").setString(name);
    table.fieldByName("HerbX").setFloat(x);
    table.post();
}

} // namespace

// Qt Test calls a slot once for each row that the _data slot of the same name adds. Every call
// builds its own TSystemDB, so fields redefined by one section cannot reach the next case.
class TestCsvDefinitions : public QObject {
    Q_OBJECT
private slots:
    void definitions_data();
    void definitions();
    void definitionFailures_data();
    void definitionFailures();
    void indexDefinitions();
    void columnMapByDisplayName_data();
    void columnMapByDisplayName();
    void otherKindsDropTheirColumn_data();
    void otherKindsDropTheirColumn();
    void textOverLaterSlots();
    void fieldsPastTheFirst64();
};

// Types and kinds are compared by their enum numbers: in these rows String is 0, Integer 2 and
// Float 5, while data is kind 0 and calculated is kind 1.
void TestCsvDefinitions::definitions_data() {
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
    // Inside quotes a comma does not end the item and a doubled quote stands for one quote, so the
    // label is read as Name, "long" one. The mask is stored as written.
    QTest::newRow("quoted label") << start +
                                         "A=String,10,\"Name, \"\"long\"\" one\",\"!>\",15\r\n" +
                                         end + "x\r\n"
                                  << QStringList{"A:0:10:Name, \"long\" one:!>:15:0:0:0:1:"}
                                  << QStringList{"x"};
    // A run of blanks counts as one separator: the three blanks before Mask add no empty items,
    // and 7 is still the fifth item, the width.
    QTest::newRow("blanks separate items")
        << start + "A=Integer  4 Label   Mask 7\r\n" + end + "5\r\n"
        << QStringList{"A:2:4:Label:Mask:7:0:0:0:1:"} << QStringList{"5"};
    // Flags may take the sixth place, where a kind can also stand: B has INV there and stays a
    // data field. A is calculated, so its 7 is dropped, and abcdefg is cut to B's size of 5.
    QTest::newRow("flags kind and default")
        << start + "A=Integer,0,\"\",\"\",10,REQ,RO,Calculated,\"1+1\"\r\nB=String,5,,,5,INV\r\n" +
               end + "7,abcdefg\r\n"
        << QStringList{"A:2:0:::10:1:1:1:1:1+1", "B:0:5:::5:0:0:0:0:"} << QStringList{"~|abcde"};
    // INV as the last item does two things: it hides the field and is also kept as the default
    // expression, whether it is the eighth item (A) or the ninth (B). Hidden fields take their
    // column like visible ones.
    QTest::newRow("hidden field still loads")
        << start + "A=String,5,,,5,Data,x,INV\r\nB=String,5,,,5,Data,x,\"\",INV\r\n" + end +
               "p,q\r\n"
        << QStringList{"A:0:5:::5:0:0:0:0:INV", "B:0:5:::5:0:0:0:0:INV"} << QStringList{"p|q"};
    QTest::newRow("kind as the sixth item")
        << start + "A=Integer,0,,,5,Calculated\r\nB=String,5,,,5\r\n" + end + "7,x\r\n"
        << QStringList{"A:2:0:::5:1:0:0:1:", "B:0:5:::5:0:0:0:1:"} << QStringList{"~|x"};
    QTest::newRow("unknown kind counts as data")
        << start + "A=String,5,,,5,Sum\r\n" + end + "p\r\n"
        << QStringList{"A:0:5:::5:0:0:0:1:"} << QStringList{"p"};
    // Without a definition section the table is neither redefined nor emptied: the earlier record
    // stays first and the loaded one follows it. The empty field list tells the test to stop after
    // comparing the rows.
    QTest::newRow("section after version only")
        << QByteArray("@@FILE VERSION@@,251\r\n") + fullLine << QStringList{}
        << QStringList{"discarded by the section|~|1|~|~|~|~|~|~|~|~|~", fullRecord};
}

void TestCsvDefinitions::definitions() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    TSystemDB db;
    MemTable &t = db.tIngredients;
    // The table is open and holds a record before the load, so the rows expected after a section
    // also show that the section threw the old records away.
    t.open();
    appendRecord(t, "discarded by the section", 1);
    const LoadResult r = loadBytes(db, t, bytes);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, rows);
    if (fields.isEmpty())
        return; // the designed fields stay
    QStringList defined;
    // Each arg() call fills the lowest numbered markers still left, so the calls must follow the
    // order of the format, and the format that of the expected strings.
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

// The open column is the state the load leaves behind. A failure while the definitions are read
// leaves the table closed; one that comes after the end of the section finds it open again.
void TestCsvDefinitions::definitionFailures_data() {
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
    // The type ends at the blank, but the field quoted in the message runs to the first comma. So
    // this message shows A=Guid 10, while the size after a comma is left out in the cases above.
    QTest::newRow("first field ends at a comma")
        << start + "A=Guid 10,,,5\n"
        << "Unknown field type (Guid) in CSV file. (A=Guid 10)" << false;
    QTest::newRow("size not an integer") << start + "A=String,ten,,,5\n"
                                         << "'ten' is not a valid integer value" << false;
    QTest::newRow("width not an integer") << start + "A=String,10,,,wide\n"
                                          << "'wide' is not a valid integer value" << false;
    // The trailing comma makes a fourth, empty item, so indexes 0 to 3 exist and reading the width
    // at index 4 fails.
    QTest::newRow("four items") << start + "A=String,10,,\n"
                                << "List index out of bounds (4)" << false;
    // With no equals sign there is nothing to split, so the very first item, the type at index 0,
    // is already missing.
    QTest::newRow("no items") << start + "A\n"
                              << "List index out of bounds (0)" << false;
    // Both fields are valid here. The input ends while the table is still closed for its
    // definitions, so the message comes from the table and not from the parsing of a field.
    QTest::newRow("section without end")
        << start + "A=String,10,,,5\nB=Integer,0,,,5\n"
        << "tIngredients: Cannot perform this operation on a closed dataset" << false;
    // An empty section is accepted and the table opens with no fields; the load then fails because
    // it has no columns to match with x,y.
    QTest::newRow("no fields") << start + "@@TABLEDEF END@@\nx,y\n"
                               << "Couldnt determine field count for load." << true;
}

void TestCsvDefinitions::definitionFailures() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QFETCH(bool, open);
    TSystemDB db;
    // Opened first, so that a closed table afterwards is the work of the load and not the state it
    // started in.
    db.tIngredients.open();
    const LoadResult r = loadBytes(db, db.tIngredients, bytes);
    QCOMPARE(r.failure, failure);
    QCOMPARE(db.tIngredients.isOpen(), open);
    QCOMPARE(db.tIngredients.recordCount(), std::size_t{0});
}

// The stored name is the item after the field list, not the word before the equals sign:
// byName=A,ixName gives ixName. The list "A;B" is kept as text although the table defines no field
// B.
void TestCsvDefinitions::indexDefinitions() {
    TSystemDB db;
    const LoadResult r = loadBytes(db, db.tIngredients,
                                   "@@TABLEDEF START@@\nA=String,5,,,5\n@@INDEXDEF START@@\n"
                                   "byName=A,ixName,CASE,DESC,UNIQ\nbyA=\"A;B\" ixA\n"
                                   "@@INDEXDEF END@@\n@@TABLEDEF END@@\nv\n");
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList{"v"});
    const std::vector<IndexDef> &ix = db.tIngredients.indexDefs();
    QCOMPARE(ix.size(), std::size_t{2});
    QCOMPARE(ix[0].name, "ixName");
    QCOMPARE(ix[0].fields, "A");
    QVERIFY(ix[0].caseInsensitive && ix[0].descending && ix[0].unique && !ix[0].notMaintained);
    QCOMPARE(ix[1].name, "ixA");
    QCOMPARE(ix[1].fields, "A;B");
    QVERIFY(!ix[1].caseInsensitive && !ix[1].unique);
}

// The columns are Name, Other labelled NAME, and Third. The first two aim at Name, so Other stays
// empty in each case.
void TestCsvDefinitions::columnMapByDisplayName_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("record");
    QTest::newRow("later text longer") << QByteArray("first,second,third") << "second|~|third";
    // The second text is shorter than the one it replaces, so nothing of firstlong may be left
    // behind ab.
    QTest::newRow("later text shorter") << QByteArray("firstlong,ab,c") << "ab|~|c";
    // An empty column writes nothing, so it does not win over the earlier text: first stays.
    QTest::newRow("later text empty") << QByteArray("first,,c") << "first|~|c";
}

void TestCsvDefinitions::columnMapByDisplayName() {
    // The second field's display label equals the first field's name, ignoring case: both
    // columns go to the first field, the later one winning.
    QFETCH(QByteArray, line);
    QFETCH(QString, record);
    TSystemDB db;
    const LoadResult r = loadBytes(db, db.tIngredients,
                                   "@@TABLEDEF START@@\nName=String,9,,,5\nOther=String,9,NAME,,5\n"
                                   "Third=String,9,,,5\n@@TABLEDEF END@@\n" +
                                       line + "\n");
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList{record});
}

void TestCsvDefinitions::otherKindsDropTheirColumn_data() {
    QTest::addColumn<QByteArray>("definitions");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("rows");
    // clang-format off
    QTest::newRow("lookup labelled as an earlier integer") << QByteArray("A=Integer,0,\"\",,10\nB=String,10,\"A\",,10,Lookup\n") << QByteArray("5,text\n6,more\n") << QStringList{"5|~", "6|~"};
    QTest::newRow("calculated labelled as an earlier text") << QByteArray("A=String,10,\"\",,10\nB=String,10,\"A\",,10,Calculated\n") << QByteArray("x,y\n") << QStringList{"x|~"};
    QTest::newRow("internal calc named as an earlier text") << QByteArray("A=String,10,,,10\na=String,10,,,10,InternalCalc\nC=String,5,,,5\n") << QByteArray("x,y,z\n") << QStringList{"x|~|z"};
    // B's label sends its column to A, which is calculated and takes no value. B therefore stays
    // empty too, although it is a data field.
    QTest::newRow("other kind first") << QByteArray("A=String,10,\"\",,10,Calculated\nB=String,10,\"A\",,10\n") << QByteArray("x,y\n") << QStringList{"~|~"};
    QTest::newRow("aggregate first, data after it") << QByteArray("A=Integer,0,,,10,Aggregate\nB=Integer,0,,,10\n") << QByteArray("1,2\n") << QStringList{"~|2"};
    // clang-format on
}

void TestCsvDefinitions::otherKindsDropTheirColumn() {
    // Only data fields take values: the column of a field of another kind is read and dropped,
    // even where its name or label is that of an earlier data field.
    QFETCH(QByteArray, definitions);
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, rows);
    TSystemDB db;
    const LoadResult r = loadBytes(
        db, db.tIngredients, "@@TABLEDEF START@@\n" + definitions + "@@TABLEDEF END@@\n" + lines);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, rows);
}

// A short text is stored as 32 bytes, zero past its end, over the slots of the fields after it
// (here the first 32 bytes after the bitmap reach the end of the row exactly);
// those fields hold only what their own columns give, also when a field between is calculated.
void TestCsvDefinitions::textOverLaterSlots() {
    TSystemDB db;
    // The first line leaves C empty, the second B. The 9 under K is dropped on each line, abcdef
    // is cut to 3 characters and "longer text here" to the 13 of D.
    const LoadResult r = loadBytes(
        db, db.tIngredients,
        "@@TABLEDEF START@@\nA=String,3,,,5\nB=Integer,0,,,5\nK=Integer,0,,,5,Calculated\n"
        "C=Float,0,,,5\nD=String,13,,,5\n@@TABLEDEF END@@\n"
        "abc,5,9,,xyz\na,,9,2.5,longer text here\nabcdef,-1,9,1,d\n");
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList({"abc|5|~|~|xyz", "a|~|~|2.5|longer text h", "abc|-1|~|1|d"}));
}

// A dense row of 70 fields: the values stored straight into it are marked in its bitmap, those of
// the first 64 fields gathered and those of the later ones one by one.
void TestCsvDefinitions::fieldsPastTheFirst64() {
    QByteArray definitions;
    QByteArray lines[2];
    QStringList rows[2];
    for (int f = 0; f < 70; ++f) {
        definitions += "F" + QByteArray::number(f) + "=String,2,,,2\n";
        for (int l = 0; l < 2; ++l) {
            // Field 66 is empty on the first line.
            const QByteArray value =
                f == 66 && l == 0 ? QByteArray() : QByteArray::number(f % 10) + char('a' + l);
            // A value is the field number's last digit and a letter for the line, so field 13
            // holds 3a and then 3b. Field 66 is empty in one row and filled in the next, which
            // would show a mark set for the wrong row.
            lines[l] += (f ? "," : "") + value;
            rows[l] << (value.isEmpty() ? QStringLiteral("~") : QString::fromLatin1(value));
        }
    }
    TSystemDB db;
    const LoadResult r = loadBytes(db, db.tIngredients,
                                   "@@TABLEDEF START@@\n" + definitions + "@@TABLEDEF END@@\n" +
                                       lines[0] + "\n" + lines[1] + "\n");
    QCOMPARE(r.failure, QString());
    // Without this check the test could pass on a sparse row and never reach the bitmap it is
    // about.
    QVERIFY(db.tIngredients.store().dense());
    QCOMPARE(r.rows, QStringList({rows[0].join('|'), rows[1].join('|')}));
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCsvDefinitions)
#include "tst_data_definitions.moc"
