// Running out of memory: one allocation fails, at a point of a load or of a view's creation that
// the test picks by its number, and the program reports one failure with a clear text, keeps what
// was read before it and goes on.

#include "CatalogueFolder.h"
#include "CsvFixture.h"
#include "FailingAllocator.h"
#include "FailureRecorder.h"

#include "app/fMain.h"
#include "common/MemoryReserve.h"
#include "data/InputFile.h"
#include "data/dSystemDB.h"
#include "views/View.h"
#include "widgets/ImageButton.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <fstream>
#include <string>

#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int CatalogueLines = 3000;

QByteArray catalogue() {
    QByteArray bytes;
    for (int i = 0; i < CatalogueLines; ++i)
        bytes += "Herb " + QByteArray::number(i) + ",Herb," + QByteArray::number(i) + ".5,-" +
                 QByteArray::number(i) + ",1,2,3,4,5,6,7,8\n";
    return bytes;
}

// The allocation at that fraction of count, the first one for 0.
long allocationAt(double fraction, long count) {
    return std::max(1L, std::lround(fraction * double(count)));
}

// Without the reserve: an allocation that fails throws std::bad_alloc where it happens.
struct NoReserve {
    std::new_handler previous = std::set_new_handler(nullptr);
    ~NoReserve() { std::set_new_handler(previous); }
};

void click(const TMain &main, const char *button) {
    QTest::mouseClick(main.findChild<TOrvexImageButton *>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

class TestMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadRunsShort_data();
    void loadRunsShort();
    void fileLargerThanMemory();
    void fileGrowingWhileRead();
    void viewCreationRunsShort_data();
    void viewCreationRunsShort();
};

void TestMemory::initTestCase() {
    installMemoryReserve();
}

void TestMemory::loadRunsShort_data() {
    QTest::addColumn<double>("at"); // the failing allocation, as a fraction of the load's
    QTest::addColumn<bool>("reserve");
    QTest::newRow("first allocation") << 0.0 << true;
    QTest::newRow("a tenth in") << 0.1 << true;
    QTest::newRow("half way") << 0.5 << true;
    QTest::newRow("last allocation") << 1.0 << true;
    QTest::newRow("first allocation, no reserve") << 0.0 << false;
    QTest::newRow("a tenth in, no reserve") << 0.1 << false;
    QTest::newRow("half way, no reserve") << 0.5 << false;
    QTest::newRow("last allocation, no reserve") << 1.0 << false;
}

void TestMemory::loadRunsShort() {
    QFETCH(double, at);
    QFETCH(bool, reserve);
    TSystemDB db;
    QTemporaryDir dir;
    const std::string path = dir.filePath("Herbs.csv").toStdString();
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(catalogue()));
    file.close();

    // Counted on a load over a loaded table, as the one that runs short is.
    loadTable(db.tIngredients, db.sfCSV, path);
    failAllocation(0);
    loadTable(db.tIngredients, db.sfCSV, path);
    const long count = allocationsMade();
    QCOMPARE(int(db.tIngredients.recordCount()), CatalogueLines);

    QString failure;
    std::size_t failedAt = 0;
    {
        const std::optional<NoReserve> without =
            reserve ? std::nullopt : std::make_optional<NoReserve>();
        failAllocation(allocationAt(at, count));
        try {
            loadTable(db.tIngredients, db.sfCSV, path);
        } catch (const Failure &e) {
            failure = QString::fromStdString(e.what());
            failedAt = e.line();
        }
        failAllocation(0);
    }
    const QRegularExpression stopped(QStringLiteral(
        R"(^Not enough memory to read "Herbs\.csv"(: stopped at line ([\d,]+)\. The lines after it were not read\.)?$)"));
    const QRegularExpressionMatch match = stopped.match(failure);
    QVERIFY2(match.hasMatch(),
             qPrintable(failure +
                        QStringLiteral(" at %1 of %2").arg(allocationAt(at, count)).arg(count)));
    // The records of the lines before the failing one stay; so does the failing line's record
    // when the reserve met the allocation.
    // Where the table could not even be emptied, it keeps what it held.
    const int line = match.captured(2).remove(u',').toInt();
    QCOMPARE(int(failedAt), line); // the status beside the menu names the records read
    const int records = int(db.tIngredients.recordCount());
    QVERIFY2(records == line || (!reserve && records == line - 1) ||
                 (line == 0 && records == CatalogueLines),
             qPrintable(QStringLiteral("%1 records, stopped at %2").arg(records).arg(line)));
    QVERIFY(!memoryRanShort());

    // The table goes on: the next load reads the whole file.
    loadTable(db.tIngredients, db.sfCSV, path);
    QCOMPARE(int(db.tIngredients.recordCount()), CatalogueLines);
}

// The address space this process uses now, in bytes.
std::uint64_t addressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Under an address-space limit 200 MB above what the process uses, a file of 1 GB (sparse, so
// it costs no disk) is refused before a line of it is read.
void TestMemory::fileLargerThanMemory() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's shadow memory needs an unlimited address space");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Herbs.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(fullLine + "\n") && file.resize(1 << 30));
    file.close();
    TSystemDB db;
    QString failure;
    rlimit previous{};
    QVERIFY(::getrlimit(RLIMIT_AS, &previous) == 0);
    rlimit limited = previous;
    limited.rlim_cur = addressSpace() + (std::uint64_t{200} << 20);
    QVERIFY(::setrlimit(RLIMIT_AS, &limited) == 0);
    try {
        loadTable(db.tIngredients, db.sfCSV, path.toStdString());
    } catch (const Failure &e) {
        failure = QString::fromStdString(e.what());
    }
    QVERIFY(::setrlimit(RLIMIT_AS, &previous) == 0);
    QVERIFY2(failure.startsWith(QStringLiteral(
                 "Not enough memory to read \"Herbs.csv\": the file holds 1073741824 bytes and "
                 "only ")),
             qPrintable(failure));
    QVERIFY(failure.endsWith(QStringLiteral(" bytes of memory are free")));
    QVERIFY(db.tIngredients.isOpen());
    QCOMPARE(db.tIngredients.recordCount(), std::size_t{0});
}

// A file that grows while it is read ends where it ended when it was opened.
void TestMemory::fileGrowingWhileRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Herbs.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(10000, 'a')) == 10000);
    file.flush();
    InputFile input(path.toStdString());
    QCOMPARE(input.size(), std::uint64_t{10000});
    QVERIFY(file.write(QByteArray(50000, 'b')) == 50000);
    file.flush();
    std::string read;
    char buffer[4096];
    while (const std::size_t n = input.read(buffer, sizeof buffer))
        read.append(buffer, n);
    QCOMPARE(read, std::string(10000, 'a'));
}

void TestMemory::viewCreationRunsShort_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("header");
    QTest::addColumn<double>("at");
    const struct {
        const char *button, *header;
    } views[] = {{"bRecipeStats", "Recipe View"},
                 {"bIngredients", "Ingredient List"},
                 {"bCalculate", "Calculate"}};
    for (const auto &view : views)
        for (const double at : {0.0, 0.3, 0.6, 0.9})
            QTest::addRow("%s, %d%% in", view.button, int(at * 100))
                << QByteArray(view.button) << QString::fromLatin1(view.header) << at;
}

// The button's click creates the view; the allocation that fails is met from the reserve, and the
// creation ends with one failure naming the view, which is shown and works.
void TestMemory::viewCreationRunsShort() {
    QFETCH(QByteArray, button);
    QFETCH(QString, header);
    QFETCH(double, at);
    const QByteArray bytes = catalogue();
    CatalogueFolder folder(&bytes);

    const auto run = [&](long failing, QStringList &failures) {
        FailureRecorder recorder;
        TSystemDB db;
        TMain main;
        main.setSystemDB(db);
        main.show();
        QCoreApplication::processEvents();
        failAllocation(failing);
        click(main, button.constData());
        const long made = allocationsMade();
        failAllocation(0);
        const auto *view = qobject_cast<const TView *>(main.view(main.CurrentView));
        if (!view || !view->isVisible())
            failures << QStringLiteral("no view shown");
        // The program goes on: the other views open, and the catalogue reads again in full.
        click(main, "bCalculate");
        click(main, "bRecipeStats");
        main.reloadCatalogue();
        if (int(db.tIngredients.recordCount()) != CatalogueLines)
            failures << QStringLiteral("reload read %1").arg(db.tIngredients.recordCount());
        failures = recorder.messages + failures;
        return made;
    };
    QStringList failures;
    const long count = run(0, failures);
    QCOMPARE(failures, QStringList());

    run(allocationAt(at, count), failures);
    const QString outOfMemory =
        QStringLiteral("Not enough memory to open %1. It shows what was read before the memory "
                       "ran out")
            .arg(header);
    const QString loadOutOfMemory = QStringLiteral("Not enough memory to read \"Herbs.csv\"");
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.front() == outOfMemory || failures.front().startsWith(loadOutOfMemory),
             qPrintable(failures.front()));
    QVERIFY(!memoryRanShort());
}

QTEST_MAIN(TestMemory)
#include "tst_memory.moc"
