// The line and field readers, through the real reader: line ends, blank lines, block boundaries and
// field counts.

#include "CsvFixture.h"
#include "cases/ReaderCases.h"

#include <QTest>

class TestCsvLines : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void fieldCounts_data();
    void fieldCounts();
    void fieldsAroundScanWindows_data();
    void fieldsAroundScanWindows();
    void linesAtTheFileEnd_data();
    void linesAtTheFileEnd();
    void otherRecordDelimiter();
};

void TestCsvLines::lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("oakmossAt"); // the row of fullRecord, -1 for none
    const QByteArray a = fullLine, b = "Ash,Other,1,2,3,4,5,6,7,8,9,10";
    QTest::newRow("crlf") << a + "\r\n" + b + "\r\n" << 2 << 0;
    QTest::newRow("lf") << a + "\n" + b + "\n" << 2 << 0;
    QTest::newRow("cr") << a + "\r" + b + "\r" << 2 << 0;
    QTest::newRow("mixed") << a + "\n\r" + b + "\r\n" << 2 << 0;
    QTest::newRow("nul ends a line") << a + QByteArray("\0", 1) + b << 2 << 0;
    QTest::newRow("blank lines first and between") << "\r\n\n\r\n" + a + "\r\n\r\n\n\n" + b + "\n\n"
                                                   << 2 << 0;
    QTest::newRow("no final line end") << a + "\r\n" + b << 2 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << -1;
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n\0\n", 8) << 0 << -1;

    // The first line's CR is the last byte of the first 8192-byte block and its LF the first of
    // the next; then a line that starts 2 bytes before the end of the first block.
    const QByteArray tail = ",Herb,1,2,3,4,5,6,7,8,9,10";
    QTest::newRow("line end across block boundary")
        << QByteArray(8191 - tail.size(), 'x') + tail + "\r\n" + b << 2 << -1;
    QTest::newRow("line across block boundary")
        << QByteArray(8189, ' ') + "\n" + a + "\n" + b << 3 << 1;
}

void TestCsvLines::lineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(int, oakmossAt);
    const LoadResult r = loadIngredients(bytes);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows.size(), count);
    if (count >= 2)
        QCOMPARE(r.rows.last(), "Ash|Other|1|2|3|4|5|6|7|8|9|10");
    if (oakmossAt >= 0)
        QCOMPARE(r.rows.at(oakmossAt), fullRecord);
}

void TestCsvLines::fieldCounts_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("record");
    for (const LineCase &c : lineCases)
        QTest::newRow(c.name) << QByteArray(c.line) << QString::fromLatin1(c.record);
    QTest::newRow("twelve") << fullLine << fullRecord;
    // The second 8192-byte block holds one byte only.
    QTest::newRow("one byte in the last block") << QByteArray(8191, 'x') + "\nZ"
                                                << "Z|~|~|~|~|~|~|~|~|~|~|~";
    QTest::newRow("thirteen ignores the last") << fullLine + ",not a number" << fullRecord;
    QTest::newRow("long name, empty type and coordinates")
        << QByteArray(40, 'n') + ",,,,5" << QString(30, 'n') + "|~|~|~|5|~|~|~|~|~|~|~";
    QTest::newRow("empty name, long type") << QByteArray(",") + QByteArray(20, 't') + ",,2.5"
                                           << "~|" + QString(10, 't') + "|~|2.5|~|~|~|~|~|~|~|~";
}

void TestCsvLines::fieldCounts() {
    QFETCH(QByteArray, line);
    QFETCH(QString, record);
    const LoadResult r = loadIngredients(line);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows.last(), record);
}

// Lines are split into fields 64 bytes at a time: with names of every length around that width,
// each later field starts and ends on both sides of a window's edge, the line ends around the
// next one, and the name is read over the end of its 30 characters.
void TestCsvLines::fieldsAroundScanWindows_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("record");
    const QByteArray rest = ",Herb,-1234.56,0.5,30,-6,11,2147483647,-2147483648,0,-0,99999999";
    const QString values = "|Herb|-1234.56|0.5|30|-6|11|2147483647|-2147483648|0|0|99999999";
    for (int length = 26; length <= 72; ++length) {
        QByteArray name;
        for (int k = 0; k < length; ++k)
            name += static_cast<char>('a' + k % 26);
        QTest::addRow("name of %d", length)
            << name + rest << QString::fromLatin1(name.left(30)) + values;
    }
    // A line of delimiters whose last field lands on each side of the 64th byte.
    for (int commas = 62; commas <= 66; ++commas)
        QTest::addRow("%d delimiters then a value", commas) << QByteArray(commas, ',') + "7"
                                                            << "~|~|~|~|~|~|~|~|~|~|~|~";
}

void TestCsvLines::fieldsAroundScanWindows() {
    QFETCH(QByteArray, line);
    QFETCH(QString, record);
    // Behind a first line, so that the line under test also starts inside the block.
    const LoadResult r = loadIngredients(fullLine + "\r\n" + line + "\r\n" + fullLine);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList({fullRecord, record, fullRecord}));
}

// A last line that ends at the end of the file, with no line end, converted up to its last byte:
// inside the one block, at the exact end of the first block, and carried across into the next.
void TestCsvLines::linesAtTheFileEnd_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("last");
    const QByteArray line = "Ash,Other,1.25,-2,3,4,5,6,7,8,9,-2147483648";
    const QString record = "Ash|Other|1.25|-2|3|4|5|6|7|8|9|-2147483648";
    QTest::newRow("small file") << line << record;
    for (const int overhang : {0, 1, 2, 8, 16, 31, 32, 33, 63, 64}) {
        const qsizetype padding = 8192 - line.size() + overhang - 1;
        QTest::addRow("%d bytes into the second block", overhang)
            << QByteArray(padding, 'x') + "\n" + line << record;
    }
    QTest::newRow("number ends the first block")
        << QByteArray(8192 - line.size() - 1, 'x') + "\n" + line + "\n"
        << record;
}

void TestCsvLines::linesAtTheFileEnd() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, last);
    const LoadResult r = loadIngredients(bytes);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows.last(), last);
}

// A record delimiter that is not a line end also ends a field, and the read goes on past it;
// fields past the table's are ignored as with the field delimiter.
void TestCsvLines::otherRecordDelimiter() {
    TSystemDB db;
    db.sfCSV.csvRecordDelimiter = ';';
    const LoadResult r =
        loadBytes(db, db.tIngredients, "Ash;Herb,1;2\nA;T;1;2;3;4;5;6;7;8;9;10;not a number\n",
                  Load::Sequence);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList({"Ash|Herb|1|2|~|~|~|~|~|~|~|~", "A|T|1|2|3|4|5|6|7|8|9|10"}));
}

QTEST_GUILESS_MAIN(TestCsvLines)
#include "tst_data_csvlines.moc"
