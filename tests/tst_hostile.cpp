// Hostile catalogues through the real reader: huge, broken and unreadable files must load or
// fail with their message within bounded time and memory, and leave no open file or lock behind.

#include "CatalogueFolder.h"
#include "ProcessMemory.h"
#include "common/Failure.h"
#include "data/MemTable.h"
#include "data/dSystemDB.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 timeLimitMs = 10'000;
// 512 MiB, eight times the 64 MiB of the biggest files built here. Reaching either limit already
// counts as going over it.
constexpr qint64 memoryLimitKiB = 512 * 1024;

// Counts the links in /proc/self/fd. QDir::System is needed for descriptors of pipes and sockets,
// whose links lead to no real path. What the listing itself holds open is the same in two calls
// and drops out of their difference.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The shared table prepared as the main window prepares it, loaded from one file; the failure
// message, if any, is kept, with what the load cost: its time, how far the peak resident memory
// rose above what the process held before it (an upper bound of what the load took), and the
// file descriptors it left open.
struct Load {
    explicit Load(const QString &path) {
        const int descriptors = openDescriptors();
        // The reset comes before the load, or VmHWM could still carry the high of an earlier data
        // row and charge it to this one.
        resetPeakMemory();
        const qint64 residentBefore = processKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        try {
            loadTable(db.tIngredients, db.sfCSV, path.toStdString());
        } catch (const Failure &e) {
            // A Failure is part of the result and kept as text; another kind of exception passes
            // through. Converting the message counts towards the budget too: 64 Mi digits become a
            // QString of 128 MiB, at two bytes a character.
            failure = QString::fromStdString(e.what());
        }
        elapsedMs = timer.elapsed();
        peakGrowthKiB = processKiB("VmHWM:") - residentBefore;
        descriptorsLeft = openDescriptors() - descriptors;
    }

    // What went over the budget, or nothing.
    QString overBudget() const {
        QStringList over;
        if (elapsedMs >= timeLimitMs)
            over.append(QStringLiteral("took %1 ms").arg(elapsedMs));
        if (peakGrowthKiB >= memoryLimitKiB)
            over.append(QStringLiteral("peak memory grew by %1 KiB").arg(peakGrowthKiB));
        if (descriptorsLeft != 0)
            over.append(QStringLiteral("left %1 file descriptor(s) open").arg(descriptorsLeft));
        return over.join(QStringLiteral(", "));
    }

    // HerbName, or the first field of a table the file defined, of the last record.
    QString lastFirstField() {
        MemTable &t = db.tIngredients;
        // Returning early keeps recordCount() - 1 from wrapping to a huge index on an empty table.
        // The null string equals the QString() that data rows give when no record is expected.
        if (!t.isOpen() || t.recordCount() == 0)
            return {};
        return QString::fromStdString(t.field(0).asString(t.recordCount() - 1));
    }

    TSystemDB db;
    QString failure;
    qint64 elapsedMs = 0;
    qint64 peakGrowthKiB = 0;
    int descriptorsLeft = 0;
};

bool writeFile(const QString &path, const QByteArray &contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Writes head, unit repeated, tail, a block at a time, so that the test itself never holds a big
// file in memory.
bool writeRepeated(const QString &path, const QByteArray &head, const QByteArray &unit, int repeat,
                   const QByteArray &tail) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    // How many units fit in 1 MiB, but at least one, so that the loop moves on even for a longer
    // unit. An empty unit would divide by zero and takes the whole repeat instead. The 25-byte
    // field definition gives 1048576 / 25 = 41943, so 100,000 repeats go out as 41943, 41943 and
    // 16114 units.
    const int perBlock = unit.isEmpty() ? repeat : std::max(1, (1 << 20) / int(unit.size()));
    const QByteArray block = unit.repeated(std::min(perBlock, repeat));
    for (int left = repeat; left > 0; left -= perBlock) {
        const QByteArray part = left >= perBlock ? block : unit.repeated(left);
        if (file.write(part) != part.size())
            return false;
    }
    return file.write(tail) == tail.size();
}

// The reader holds a shared lock while it reads; afterwards anyone may lock the file again.
bool lockable(const QString &path) {
    // flock locks belong to the open file description, so a fresh open conflicts with a lock still
    // held elsewhere in this same process. LOCK_NB turns that conflict into an error at once in
    // place of a wait.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ok;
}

const QByteArray definitionHead = "@@TABLEDEF START@@\r\n"
                                  "HerbName=String,30,\"\",\"\",30,Data\r\n";
const QByteArray record = "Ash,Herb,1,2,3,4,5,6,7,8,9,10";

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    void contents_data();
    void contents();
    void binaryNoise_data();
    void binaryNoise();
    void openFailure_data();
    void openFailure();
};

// Each file is head + unit repeated + tail, built at test time.
void TestHostile::contents_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QByteArray>("tail");
    // The record count and the last first field are compared after a failure as well: a value that
    // does not convert stops the load but leaves its record in the table.
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("lastFirstField");
    QTest::addColumn<QString>("failure");

    const QString closed =
        QStringLiteral("tIngredients: Cannot perform this operation on a closed dataset");
    const auto integerFailure = [](const char *text, const char *field) {
        return QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field);
    };
    const auto floatFailure = [](const char *text, const char *field) {
        return QStringLiteral("'%1' is not a valid floating point value for field '%2'")
            .arg(text, field);
    };

    QTest::newRow("64 MiB line without line end")
        << QByteArray() << QByteArray("x") << (64 << 20) << QByteArray() << 1
        << QString(30, QLatin1Char('x')) << QString();
    QTest::newRow("million blank lines before a record")
        << QByteArray() << QByteArray("\r\n") << 1'000'000 << record << 1 << "Ash" << QString();
    // NUL bytes end a line here: the run parts Ash from Bee without adding records of its own. Bee
    // lacks the other eleven columns and still counts.
    QTest::newRow("million NUL bytes between records")
        << record << QByteArray(1, '\0') << 1'000'000 << QByteArray("Bee") << 2 << "Bee"
        << QString();
    QTest::newRow("64 MiB name before its columns")
        << QByteArray() << QByteArray("n") << (64 << 20) << QByteArray(",Herb,1") << 1
        << QString(30, QLatin1Char('n')) << QString();
    QTest::newRow("million CRs after the last record")
        << record << QByteArray("\r") << 1'000'000 << QByteArray() << 1 << "Ash" << QString();
    QTest::newRow("100000 columns on one line")
        << QByteArray("Ash,Herb") << QByteArray(",7") << 100'000 << QByteArray() << 1 << "Ash"
        << QString();
    QTest::newRow("100000 empty columns") << QByteArray("Ash") << QByteArray(",") << 100'000
                                          << QByteArray() << 1 << "Ash" << QString();
    // The 100,000 repeated lines end in a bare LF and the last one has no line end, which makes
    // 100,001 records.
    QTest::newRow("100000 short lines") << QByteArray() << QByteArray("Ash\n") << 100'000
                                        << QByteArray("Bee") << 100'001 << "Bee" << QString();
    // A one, 8388608 zeros and E-8388608 come to exactly 1, so the number is valid. A conversion
    // that overflowed on the digits before applying the exponent would refuse it.
    QTest::newRow("8 MiB mantissa") << QByteArray("Ash,Herb,1") << QByteArray("0") << (8 << 20)
                                    << QByteArray("E-8388608,2") << 1 << "Ash" << QString();
    // Fields of one name all map to the first: every column lands there, the last one stays.
    QTest::newRow("100000 field definitions, then a record")
        << QByteArray("@@TABLEDEF START@@\r\n") << QByteArray("F=String,5,\"\",\"\",5,Data\r\n")
        << 100'000 << QByteArray("@@TABLEDEF END@@\r\nabcdefg,hij\r\n") << 1 << "hij" << QString();

    // A definition needs its first five items, as the four-item row below shows by failing at
    // index 4. The 4194304 surplus items must not change field A.
    QTest::newRow("4 million items on a definition line")
        << QByteArray("@@TABLEDEF START@@\nA=String,5,,,5") << QByteArray(" x") << (4 << 20)
        << QByteArray("\n@@TABLEDEF END@@\nabc") << 1 << "abc" << QString();
    QByteArray distinctFields = "@@TABLEDEF START@@\n";
    for (int i = 0; i < 100'000; ++i)
        distinctFields += "F" + QByteArray::number(i) + "=Integer,0,,,5\n";
    // 100,000 fields times 1,000 records make 100 million cells, and 512 MiB leave about five
    // bytes for each. Storage has to follow the three values present in a record rather than the
    // full grid.
    QTest::newRow("100000 distinct fields, then 1000 records")
        << distinctFields + "@@TABLEDEF END@@\n"
        << QByteArray("1,2,3\n") << 1000 << QByteArray() << 1000 << "1" << QString();

    // With no end line the table is not opened, and the load reports it as closed.
    QTest::newRow("definition section ends with the file")
        << definitionHead << QByteArray() << 0 << QByteArray() << 0 << QString() << closed;
    QTest::newRow("100000 field definitions without end")
        << QByteArray("@@TABLEDEF START@@\r\n") << QByteArray("F=String,5,\"\",\"\",5,Data\r\n")
        << 100'000 << QByteArray() << 0 << QString() << closed;
    // Within the section the record is taken for a definition. It has no items after an equals
    // sign, so it fails at index 0, as "HerbName=" does below.
    QTest::newRow("record inside an unended definition section")
        << definitionHead << QByteArray() << 0 << record << 0 << QString()
        << "List index out of bounds (0)";
    // The message gives the first item not found, counted from zero. String is item 0, so item 1
    // is lacking; the four-item row has 0 to 3 and fails at 4.
    QTest::newRow("definition with one item")
        << QByteArray("@@TABLEDEF START@@\r\nHerbName=String\r\n@@TABLEDEF END@@\r\n")
        << QByteArray() << 0 << record << 0 << QString() << "List index out of bounds (1)";
    QTest::newRow("definition with four items")
        << QByteArray("@@TABLEDEF START@@\r\nHerbName=String,30,\"\",\"\"\r\n@@TABLEDEF END@@\r\n")
        << QByteArray() << 0 << record << 0 << QString() << "List index out of bounds (4)";
    QTest::newRow("definition without items")
        << QByteArray("@@TABLEDEF START@@\r\nHerbName=\r\n") << QByteArray() << 0 << QByteArray()
        << 0 << QString() << "List index out of bounds (0)";

    QTest::newRow("huge integer") << QByteArray("Ash,Herb,1,2,99999999999999999999,1,1,1,1,1,1,1")
                                  << QByteArray() << 0 << QByteArray() << 1 << "Ash"
                                  << integerFailure("99999999999999999999", "HerbPotency");
    QTest::newRow("integer one above 32 bits")
        << QByteArray("Ash,Herb,1,2,3,2147483648,1,1,1,1,1,1") << QByteArray() << 0 << QByteArray()
        << 1 << "Ash" << integerFailure("2147483648", "HerbStr");
    // $100000000 is 2^32, whose low 32 bits are zero, so a conversion that cut it down would store
    // 0 without a message.
    QTest::newRow("hexadecimal above 32 bits")
        << QByteArray("Ash,Herb,1,2,3,4,$100000000,1,1,1,1,1") << QByteArray() << 0 << QByteArray()
        << 1 << "Ash" << integerFailure("$100000000", "HerbDex");
    // The message repeats the field's text in full, however long, so the expected string is built
    // from the same 100,000 digits.
    QTest::newRow("100000 digit integer")
        << QByteArray("Ash,Herb,1,2,3,4,5,6,7,8,9,") << QByteArray("9") << 100'000 << QByteArray()
        << 1 << "Ash" << integerFailure(QByteArray(100'000, '9').constData(), "HerbPer");
    // The nearest double of a 64 MiB number is beyond the double range.
    QTest::newRow("64 MiB number")
        << QByteArray("Ash,Herb,") << QByteArray("7") << (64 << 20) << QByteArray() << 1 << "Ash"
        << floatFailure(QByteArray(64 << 20, '7').constData(), "HerbX");
    // The C library's conversions accept nan and inf as numbers; the reader has to refuse them
    // like other text.
    QTest::newRow("nan") << QByteArray("Ash,Herb,nan,1,1,1,1,1,1,1,1,1") << QByteArray() << 0
                         << QByteArray() << 1 << "Ash" << floatFailure("nan", "HerbX");
    QTest::newRow("inf") << QByteArray("Ash,Herb,1,inf,1,1,1,1,1,1,1,1") << QByteArray() << 0
                         << QByteArray() << 1 << "Ash" << floatFailure("inf", "HerbY");
    QTest::newRow("negative infinity")
        << QByteArray("Ash,Herb,-Infinity,1,1,1,1,1,1,1,1,1") << QByteArray() << 0 << QByteArray()
        << 1 << "Ash" << floatFailure("-Infinity", "HerbX");
    QTest::newRow("float beyond double range")
        << QByteArray("Ash,Herb,1E400,1,1,1,1,1,1,1,1,1") << QByteArray() << 0 << QByteArray() << 1
        << "Ash" << floatFailure("1E400", "HerbX");
}

void TestHostile::contents() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, unit);
    QFETCH(int, repeat);
    QFETCH(QByteArray, tail);
    QFETCH(int, records);
    QFETCH(QString, lastFirstField);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Herbs.csv"));
    QVERIFY(writeRepeated(path, head, unit, repeat, tail));

    Load load(path);
    QVERIFY2(load.overBudget().isEmpty(), qPrintable(load.overBudget()));
    QCOMPARE(load.failure, failure);
    QCOMPARE(load.db.tIngredients.recordCount(), std::size_t(records));
    QCOMPARE(load.lastFirstField(), lastFirstField);
    // Checked while load still exists, so a lock kept by the table or the reader inside it would
    // show.
    QVERIFY(lockable(path));
}

void TestHostile::binaryNoise_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("size");
    QTest::newRow("1 MiB, seed 1") << 1u << (1 << 20);
    QTest::newRow("1 MiB, seed 2") << 2u << (1 << 20);
    QTest::newRow("8 MiB, seed 3") << 3u << (8 << 20);
}

// Noise either loads or stops at a field that does not convert; it never fails otherwise.
void TestHostile::binaryNoise() {
    QFETCH(quint32, seed);
    QFETCH(int, size);

    QByteArray noise(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    // fillRange writes whole 32-bit words, 262144 of them for 1 MiB. The size must be a multiple
    // of 4, or the last bytes of the uninitialized buffer would stay unset.
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), size / 4);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Herbs.csv"));
    QVERIFY(writeFile(path, noise));

    Load load(path);
    QVERIFY2(load.overBudget().isEmpty(), qPrintable(load.overBudget()));
    // Without the option a dot stops at a newline character, and quoted noise that holds one would
    // not match. The listed fields are the numeric ones; the name and the type take text and
    // cannot fail to convert.
    static const QRegularExpression conversion(
        QStringLiteral("^'.*' is not a valid (integer|floating point) value for field 'Herb"
                       "(X|Y|Potency|Str|Dex|End|Spd|Con|Foc|Per)'$"),
        QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(load.failure.isEmpty() || conversion.match(load.failure).hasMatch(),
             qPrintable(load.failure.left(200)));
    QVERIFY(load.db.tIngredients.isOpen());
    QVERIFY(load.db.tIngredients.recordCount() >= 1);
    QVERIFY(lockable(path));
}

void TestHostile::openFailure_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("failure"); // "<path>" stands for the file's absolute path
    QTest::addColumn<int>("records");
    const auto cannotOpen = [](const char *reason) {
        // The reason goes in here, while <path> stays in the text until openFailure knows the
        // folder and replaces it.
        return QStringLiteral("Cannot open file \"<path>\". %1").arg(QLatin1String(reason));
    };
    QTest::newRow("folder") << "folder" << cannotOpen("Is a directory") << 0;
    // This is the system's text for EAGAIN. The reader must ask for its lock without waiting, as
    // the test itself holds the other lock and releases it after the load.
    QTest::newRow("under an exclusive lock")
        << "locked" << cannotOpen("Resource temporarily unavailable") << 0;
    QTest::newRow("missing") << "missing" << cannotOpen("No such file or directory") << 0;
    // Neither may hold the load up: a FIFO without a writer blocks, a device never ends.
    QTest::newRow("FIFO without writer") << "fifo" << cannotOpen("Invalid argument") << 0;
    QTest::newRow("link to an endless device") << "device" << cannotOpen("Invalid argument") << 0;
    // Another reader's shared lock does not keep the reader out.
    QTest::newRow("under a shared lock") << "shared" << QString() << 1;
}

// The open failure names the absolute path and the system's reason; the table stays open and
// empty.
void TestHostile::openFailure() {
    QFETCH(QString, shape);
    QFETCH(QString, failure);
    QFETCH(int, records);

    const CatalogueFolder folder; // the working folder while the test runs
    const QString path = folder.catalogue();
    int lockFd = -1;
    if (shape == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (shape == QLatin1String("locked") || shape == QLatin1String("shared")) {
        QVERIFY(writeFile(path, record));
        // The test's own descriptor can play the other program, as flock sets separate opens
        // against each other even within one process.
        lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(lockFd >= 0);
        QCOMPARE(::flock(lockFd,
                         shape == QLatin1String("locked") ? LOCK_EX | LOCK_NB : LOCK_SH | LOCK_NB),
                 0);
    } else if (shape == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (shape == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    }

    // The relative name is found through the working folder that CatalogueFolder sets, while the
    // message has to show the absolute path.
    const Load load(QStringLiteral("Herbs.csv"));
    // The lock is held until the load is over and closed ahead of the checks, since a failing
    // check returns at once and would leak it. Being open both before and after the load, it does
    // not enter descriptorsLeft.
    if (lockFd >= 0)
        ::close(lockFd);

    QVERIFY2(load.overBudget().isEmpty(), qPrintable(load.overBudget()));
    QCOMPARE(load.failure, QString(failure).replace(QLatin1String("<path>"), path));
    QVERIFY(load.db.tIngredients.isOpen());
    QCOMPARE(load.db.tIngredients.recordCount(), std::size_t(records));
}

// No window is used, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
