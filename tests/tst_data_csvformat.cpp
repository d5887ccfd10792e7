// The loader: a failing record stops the load, other field types, the list view's table.

#include "CsvFixture.h"
#include "data/RowStore.h"
#include "data/dSystemDB.h"

#include <QRegularExpression>
#include <QTest>

class TestCsvFormat : public QObject {
    Q_OBJECT
private slots:
    void failureKeepsEarlierRecords_data();
    void failureKeepsEarlierRecords();
    void otherTypes_data();
    void otherTypes();
    void wideTable();
    void listViewTable();
    void valuesWidenSlots_data();
    void valuesWidenSlots();
    void failureDetail_data();
    void failureDetail();
    void progressStopsTheLoad_data();
    void progressStopsTheLoad();
};

namespace {

// Stops the load at its stopAt-th look (from 1; 0 never), noting every look.
struct StoppingProgress : LoadProgress {
    explicit StoppingProgress(int stopAfter)
        : stopAt(stopAfter) {}
    bool goOn(std::uint64_t bytesRead, std::uint64_t fileBytes) override {
        looks.append(bytesRead);
        total = fileBytes;
        return looks.size() != stopAt;
    }
    int stopAt;
    QList<std::uint64_t> looks;
    std::uint64_t total = 0;
};

// Lines "Herb <n>,Herb,<n>,1" from 1 to count, each padded with blanks in the type to width
// bytes with its LF; without a width, as short as they come.
QByteArray numberedLines(int count, int width = 0) {
    QByteArray bytes;
    for (int n = 1; n <= count; ++n) {
        QByteArray line = "Herb " + QByteArray::number(n) + ",Herb";
        const QByteArray rest = "," + QByteArray::number(n) + ",1\n";
        if (width > 0)
            line += QByteArray(width - line.size() - rest.size(), ' ');
        bytes += line + rest;
    }
    return bytes;
}

} // namespace

void TestCsvFormat::failureKeepsEarlierRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("letters in the sixth column")
        << fullLine + "\nBad,Fish,1.5,2.5,40,strong,1,2,3,4,5,6\nNever,Herb,1,1,1,1,1,1,1,1,1,1"
        << "'strong' is not a valid integer value for field 'HerbStr'"
        << QStringList{fullRecord, "Bad|Fish|1.5|2.5|40|~|~|~|~|~|~|~"};
    QTest::newRow("bad coordinate on the first line")
        << QByteArray("Bad,Fish,east,2.5\n") + fullLine
        << "'east' is not a valid floating point value for field 'HerbX'"
        << QStringList{"Bad|Fish|~|~|~|~|~|~|~|~|~|~"};
}

void TestCsvFormat::failureKeepsEarlierRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QFETCH(QStringList, rows);
    const LoadResult r = loadIngredients(bytes);
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.rows, rows);

    // The record the load stopped in was posted: a cancel right after the load keeps it.
    QTemporaryDir dir;
    const QString path = dir.filePath("Herbs.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    TSystemDB db;
    QVERIFY_THROWS_EXCEPTION(Failure, loadTable(db.tIngredients, db.sfCSV, path.toStdString()));
    db.tIngredients.cancel();
    QCOMPARE(records(db.tIngredients), rows);
}

void TestCsvFormat::otherTypes_data() {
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
    QTest::newRow("bytes six-bit")
        << QByteArray("Bytes,3") << QByteArray("!)T0") << "ABC" << QString();
    QTest::newRow("blob six-bit partial")
        << QByteArray("Blob,0") << QByteArray("!)T") << "AB" << QString();
    QTest::newRow("memo escapes") << QByteArray("Memo,0") << QByteArray("a%nb%%") << "a\nb%"
                                  << QString();
    QTest::newRow("memo without escapes") << QByteArray("Memo,0") << QByteArray("a plain memo text")
                                          << "a plain memo text" << QString();
    QTest::newRow("bytes cut at their size")
        << QByteArray("Bytes,2") << QByteArray("!)T0") << "AB" << QString();
    QTest::newRow("string without a size keeps 20 characters")
        << QByteArray("String,0") << QByteArray(25, 's') << QString(20, 's') << QString();
    QTest::newRow("bytes six-bit even first byte")
        << QByteArray("Bytes,3") << QByteArray("\")T0") << "BBC" << QString();
    QTest::newRow("fixed char escapes")
        << QByteArray("FixedChar,5") << QByteArray("a%%b") << "a%b" << QString();
    QTest::newRow("fixed char cut")
        << QByteArray("FixedChar,3") << QByteArray("abcdef") << "abc" << QString();
    QTest::newRow("large integer")
        << QByteArray("LargeInt,0") << QByteArray("9000000000") << "9000000000" << QString();
    QTest::newRow("small integer out of range")
        << QByteArray("SmallInt,0") << QByteArray("40000") << "~"
        << "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767";
    QTest::newRow("word") << QByteArray("Word,0") << QByteArray("$FFFF") << "65535" << QString();
    QTest::newRow("auto increment bad") << QByteArray("AutoInc,0") << QByteArray("1x") << "~"
                                        << "'1x' is not a valid integer value for field 'F'";
    QTest::newRow("currency") << QByteArray("Currency,0") << QByteArray("12.5") << "12.5"
                              << QString();
    QTest::newRow("bcd comma splits the column")
        << QByteArray("BCD,0") << QByteArray("1,5") << "1" << QString();
    QTest::newRow("date") << QByteArray("Date,0") << QByteArray("21/12/2026") << "21/12/2026"
                          << QString();
    QTest::newRow("date as a plain number") << QByteArray("Date,0") << QByteArray("45000") << "~"
                                            << "'45000' is not a valid date";
    QTest::newRow("date invalid") << QByteArray("Date,0") << QByteArray("31/02/2026") << "~"
                                  << "'31/02/2026' is not a valid date";
    QTest::newRow("time") << QByteArray("Time,0") << QByteArray("13:45:10") << "13:45:10"
                          << QString();
    QTest::newRow("date and time") << QByteArray("DateTime,0") << QByteArray("01/03/1900 06:00")
                                   << "01/03/1900 06:00:00" << QString();
}

void TestCsvFormat::otherTypes() {
    QFETCH(QByteArray, definition);
    QFETCH(QByteArray, text);
    QFETCH(QString, stored);
    QFETCH(QString, failure);
    TSystemDB db;
    const LoadResult r =
        loadBytes(db, db.tIngredients,
                  "@@TABLEDEF START@@\nF=" + definition + ",,,5\n@@TABLEDEF END@@\n" + text + "\n");
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.rows, failure.isEmpty() || stored != "~" ? QStringList{stored} : QStringList{});
}

// A table too wide for fixed rows keeps each record's values apart; its columns all take the
// general conversion.
void TestCsvFormat::wideTable() {
    TSystemDB db;
    const LoadResult r = loadBytes(db, db.tIngredients,
                                   "@@TABLEDEF START@@\nA=String,200,,,5\nB=String,200,,,5\n"
                                   "C=Integer,0,,,5\nD=Float,0,,,5\n@@TABLEDEF END@@\n"
                                   "Oak,Moss,-12,2.5\n,x,7\n");
    QCOMPARE(r.failure, QString());
    QVERIFY(!db.tIngredients.store().dense());
    QCOMPARE(r.rows, QStringList({"Oak|Moss|-12|2.5", "~|x|7|~"}));
}

void TestCsvFormat::listViewTable() {
    MemTable t("tIngredients", listFields());
    t.open();
    TSystemDB db;
    const LoadResult r = loadBytes(db, t, fullLine + "\n");
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, QStringList{fullRecord + "|~|~"});
}

namespace {

// count lines of small values, line `at` holding `special` in place of its potency and type.
struct Lines {
    QByteArray bytes;
    QStringList rows;
};
Lines linesWith(int count, int at, const QByteArray &potency, const QByteArray &type,
                const QString &storedType) {
    Lines lines;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray p = i == at ? potency : QByteArray::number(i % 100 - 50);
        const QByteArray t = i == at ? type : i % 2 ? "Herb" : "Fish";
        lines.bytes += "Herb " + n + ',' + t + ",1.5," + n + ',' + p + ",1,2,3,4,5,6," + n + '\n';
        lines.rows << QStringLiteral("Herb %1|%2|1.5|%1|%3|1|2|3|4|5|6|%1")
                          .arg(QString::number(i), i == at ? storedType : QString::fromLatin1(t),
                               QString::fromLatin1(p));
    }
    return lines;
}

} // namespace

void TestCsvFormat::valuesWidenSlots_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    // clang-format off
    const Lines limits = linesWith(300, 200, "127", "Mushroom", "Mushroom");
    QTest::newRow("values at a byte's limits") << limits.bytes << limits.rows;
    const Lines above = linesWith(300, 280, "128", "Herb", "Herb");
    QTest::newRow("an integer past a byte, late") << above.bytes << above.rows;
    const Lines below = linesWith(300, 3, "-129", "Herb", "Herb");
    QTest::newRow("a negative integer past a byte") << below.bytes << below.rows;
    const Lines large = linesWith(300, 150, "2147483647", "Fish", "Fish");
    QTest::newRow("the largest integer") << large.bytes << large.rows;
    const Lines cut = linesWith(40, 20, "1", "Mushroomses", "Mushroomse");
    QTest::newRow("a type cut at its size") << cut.bytes << cut.rows;
    const Lines escaped = linesWith(40, 20, "1", "50%% Herb", "50% Herb");
    QTest::newRow("a type with an escape") << escaped.bytes << escaped.rows;
    // clang-format on
    Lines types = linesWith(300, -1, "", "", "");
    for (int i = 0; i < 300; i += 7) {
        const QString type = QStringLiteral("Type %1").arg(i);
        types.bytes.replace("Herb " + QByteArray::number(i) + (i % 2 ? ",Herb," : ",Fish,"),
                            "Herb " + QByteArray::number(i) + ',' + type.toLatin1() + ',');
        types.rows[i].replace(QRegularExpression("^([^|]*)\\|[^|]*\\|"), "\\1|" + type + '|');
    }
    QTest::newRow("more types than codes") << types.bytes << types.rows;
}

// Numbers start in one byte and texts as codes; a value that does not fit widens its field for
// every record, those before it included, and the rest of its line still loads.
void TestCsvFormat::valuesWidenSlots() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    const LoadResult r = loadIngredients(bytes);
    QCOMPARE(r.failure, QString());
    QCOMPARE(r.rows, rows);
}

void TestCsvFormat::failureDetail_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("detail");
    const QString notRead = ". The lines after it were not read.";
    const QByteArray good = "Ash,Herb,1,2,3,4,5,6,7,8,9,10\r\n";
    QTest::newRow("bad float") << good.repeated(5) + "Letter Root,Herb,abc,2,3,4,5,6,7,8,9,10\r\n" +
                                      good
                               << "'abc' is not a valid floating point value for field 'HerbX'"
                               << "Herbs.csv, line 6, ingredient \"Letter Root\", column 3 (X)" +
                                      notRead;
    QTest::newRow("bad integer") << good + "Oakmoss,Herb,1,2,3,strong,5\r\n"
                                 << "'strong' is not a valid integer value for field 'HerbStr'"
                                 << "Herbs.csv, line 2, ingredient \"Oakmoss\", column 6 (STR)" +
                                        notRead;
    QTest::newRow("record without a name")
        << QByteArray(",Herb,1,2,3.5")
        << "'3.5' is not a valid integer value for field 'HerbPotency'"
        << "Herbs.csv, line 1, column 5 (Potency)" + notRead;
    // Blank lines count as an editor counts them: CR LF once, a lone CR or LF once each.
    QTest::newRow("blank lines and mixed line ends")
        << QByteArray("\r\n\nAsh,Herb\r\rBee,Herb,1,y")
        << "'y' is not a valid floating point value for field 'HerbY'"
        << "Herbs.csv, line 5, ingredient \"Bee\", column 4 (Y)" + notRead;
    // A CR LF closing the first 8192-byte block, and one that crosses into the next block.
    QTest::newRow("CR LF ends the first block")
        << QByteArray(8190, 'x') + "\r\n" + good + "Bee,Herb,1,y"
        << "'y' is not a valid floating point value for field 'HerbY'"
        << "Herbs.csv, line 3, ingredient \"Bee\", column 4 (Y)" + notRead;
    QTest::newRow("CR LF across the block boundary")
        << QByteArray(8191, 'x') + "\r\n" + good + "Bee,Herb,1,y"
        << "'y' is not a valid floating point value for field 'HerbY'"
        << "Herbs.csv, line 3, ingredient \"Bee\", column 4 (Y)" + notRead;
    QTest::newRow("last line without line end")
        << good + "Sage,Herb,1,2,3,4,5,6,7,8,9,1x"
        << "'1x' is not a valid integer value for field 'HerbPer'"
        << "Herbs.csv, line 2, ingredient \"Sage\", column 12 (PER)" + notRead;
    QTest::newRow("definition section shifts the lines")
        << QByteArray("@@FILE VERSION@@,251\n@@TABLEDEF START@@\nHerbName=String,30,,,30\n"
                      "Weight=Integer,0,,,5\n@@TABLEDEF END@@\nOak,7\nElm,heavy\n")
        << "'heavy' is not a valid integer value for field 'Weight'"
        << "Herbs.csv, line 7, ingredient \"Elm\", column 2 (Weight)" + notRead;
    QTest::newRow("definition line")
        << QByteArray("@@TABLEDEF START@@\nA=String,10,,,5\nB=Guid,1,,,5\n@@TABLEDEF END@@\n")
        << "Unknown field type (Guid) in CSV file. (B=Guid)"
        << "Herbs.csv, line 3" + notRead;
    // Failures that are not about a line carry no detail.
    QTest::newRow("section without end")
        << QByteArray("@@TABLEDEF START@@\nA=String,10,,,5\n")
        << "tIngredients: Cannot perform this operation on a closed dataset" << QString();
    QTest::newRow("no fields") << QByteArray("@@TABLEDEF START@@\n@@TABLEDEF END@@\nx\n")
                               << "Couldnt determine field count for load." << QString();
}

// The failure keeps its message; its detail tells where the reader stopped.
void TestCsvFormat::failureDetail() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QFETCH(QString, detail);
    const LoadResult r = loadIngredients(bytes);
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.detail, detail);
}

void TestCsvFormat::progressStopsTheLoad_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<int>("records"); // kept
    QTest::addColumn<int>("line");    // the failure's, 0 for none
    QTest::addColumn<QString>("failure");
    const QString notRead = ". The lines after it were not read.";
    const QString cancelled = "Loading \"Herbs.csv\" was cancelled at line ";
    // Blocks are 8192 bytes: 128 lines of 64 bytes each, so the second block ends at line 256.
    // clang-format off
    QTest::newRow("never stopped") << numberedLines(2000) << 0 << 2000 << 0 << QString();
    // The last line's LF alone in a block of its own.
    QTest::newRow("a last block of one byte") << numberedLines(128, 64).insert(8150, ' ') << 0 << 128 << 0 << QString();
    QTest::newRow("at the first block") << numberedLines(2000) << 1 << 0 << 1 << cancelled + "1" + notRead;
    QTest::newRow("at a block that starts a line") << numberedLines(1000, 64) << 3 << 256 << 257 << cancelled + "257" + notRead;
    // 16384 bytes hold 830 whole short lines and part of the next.
    QTest::newRow("inside a line") << numberedLines(3000) << 3 << 830 << 831 << cancelled + "831" + notRead;
    // A file of line ends is read to its end without a line ever being handed out.
    QTest::newRow("inside a run of NUL bytes") << QByteArray(100000, '\0') << 2 << 0 << 1 << cancelled + "1" + notRead;
    // Stopped after the first block's 8,192 blank lines, grouped as the window's counts are.
    QTest::newRow("blank lines count") << QByteArray(9000, '\n') + numberedLines(10) << 2 << 0 << 8193 << cancelled + "8,193" + notRead;
    // clang-format on
}

// The load asks at every block; told to stop, it fails like a failing line at the line it
// stood in, keeping every record before it.
void TestCsvFormat::progressStopsTheLoad() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, stopAt);
    QFETCH(int, records);
    QFETCH(int, line);
    QFETCH(QString, failure);
    TSystemDB db;
    StoppingProgress progress(stopAt);
    const LoadResult r = loadBytes(db, db.tIngredients, bytes, Load::Sequence, &progress);
    QCOMPARE(r.failure, failure);
    QCOMPARE(r.line, std::size_t(line));
    QCOMPARE(r.rows.size(), records);
    if (records > 0)
        QCOMPARE(r.rows.last().section(u'|', 0, 0), QStringLiteral("Herb %1").arg(records));

    // One look at every block, in order, the last at the end of the file when not stopped.
    const qsizetype blocks = (bytes.size() + 8191) / 8192;
    QCOMPARE(progress.looks.size(), stopAt > 0 ? qsizetype(stopAt) : blocks);
    QCOMPARE(progress.total, std::uint64_t(bytes.size()));
    for (qsizetype i = 0; i < progress.looks.size(); ++i)
        QCOMPARE(progress.looks[i], std::min<std::uint64_t>((i + 1) * 8192, bytes.size()));
}

QTEST_GUILESS_MAIN(TestCsvFormat)
#include "tst_data_csvformat.moc"
