// Recipe texts and files: what is written, what reads back, every hostile text refused with its
// line and reason, failing saves that leave the old file, and restoring by name into a catalogue.

#include "common/Failure.h"
#include "views/HerbNameModel.h"
#include "views/RecipeFiles.h"
#include "views/RecipeFormat.h"
#include "views/RecipeRestore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

using Entries = std::vector<RecipeEntry>;

// The point is left empty, so comparing with such an entry also demands that the parser gave no
// plane point. Tests that need one set it afterwards.
RecipeEntry base(int slot, std::size_t position, const QString &name) {
    return {RecipeList::Base, slot, position, name, std::nullopt};
}
RecipeEntry ingredient(int slot, std::size_t position, const QString &name) {
    return {RecipeList::Ingredient, slot, position, name, std::nullopt};
}

// Gives false when the file cannot be opened or takes fewer bytes than given. The file closes on
// return, so whatever is called next reads the finished file.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be read gives a marker text, so a comparison with the expected bytes fails
// visibly and a missing file is not taken for an empty one.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Item n is names[n - 1]: the bytes as a catalogue holds them, positions at (n, 0).
struct Catalogue {
    // The lead item takes index 0, so the first name becomes item 1. An item's x equals its
    // number, for example (5, 0) for item 5, which lets the restore rows name a wanted item by its
    // plane point.
    explicit Catalogue(const std::vector<const char *> &names) {
        model.setLeadItem("Not Used");
        std::vector<THerbStruc> positions;
        for (const char *name : names) {
            model.append(name);
            // The size is read before the push, so the first position gets x = 1 and stays in step
            // with the item number.
            positions.push_back({double(positions.size() + 1), 0});
        }
        herbPos = HerbPositions(std::move(positions));
    }
    HerbNameModel model;
    HerbPositions herbPos;
};

} // namespace

// Needed so that the data tables can hold a list of entries in a column. The macro specialises a
// Qt template and therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Entries)

class TestRecipeFile : public QObject {
    Q_OBJECT
private slots:
    void writtenText();
    void roundTrip_data();
    void roundTrip();
    void readsLenientLineEnds();
    void hostile_data();
    void hostile();
    void readFile_data();
    void readFile();
    void failingSave_data();
    void failingSave();
    void saveReplaces();
    void copiedTable();
    void restore_data();
    void restore();
};

// Compares with fixed bytes, because a round trip alone would still pass if writer and parser
// changed the format together. Slots that are not used get no line, as the step from base 1 to
// base 3 shows.
void TestRecipeFile::writtenText() {
    const Entries entries = {base(1, 12, "Ashen Sage"), base(3, 2, "Blue Gudgeon"),
                             ingredient(14, 40, "Cave Morel")};
    QCOMPARE(recipeText(entries), QByteArray("Tavrin recipe 1\n"
                                             "base 1: 12 Ashen Sage\n"
                                             "base 3: 2 Blue Gudgeon\n"
                                             "ingredient 14: 40 Cave Morel\n"));
    // A recipe without entries still has its heading line; an empty text would be refused when
    // read back.
    QCOMPARE(recipeText({}), QByteArray("Tavrin recipe 1\n"));
}

void TestRecipeFile::roundTrip_data() {
    QTest::addColumn<Entries>("entries");
    // clang-format off
    QTest::newRow("none") << Entries{};
    // Seven bases and fourteen ingredients give 21 entries, so 22 lines with the heading. The
    // ingredients carry a seven-digit position, well above those of the bases.
    QTest::newRow("every slot") << [] {
        Entries all;
        for (int s = 1; s <= 7; ++s) all.push_back(base(s, std::size_t(s), QString("B%1").arg(s)));
        for (int k = 1; k <= 14; ++k) all.push_back(ingredient(k, 1000000, QString("I%1").arg(k)));
        return all;
    }();
    // In memory the name holds a real tab, then a backslash followed by the letter t, then CR, LF
    // and a final backslash. The writer has to escape backslashes too, or the backslash and t
    // would read back as a second tab.
    QTest::newRow("tab, backslash, line ends") << Entries{base(2, 3, "a\tb\\t\r\nc\\")};
    // The name starts after one separating space, so its own two leading spaces must survive, and
    // its colon must not be taken for the one after the slot.
    QTest::newRow("spaces and colons kept") << Entries{ingredient(5, 1, "  two: words  ")};
    // The last character lies outside the 16-bit range: two units in a QString, four bytes in
    // UTF-8.
    QTest::newRow("not ASCII") << Entries{base(1, 1, QStringLiteral("Cr\u00e8me \U0001F33F"))};
    QTest::newRow("empty name") << Entries{ingredient(1, 9, "")};
    // clang-format on
}

void TestRecipeFile::roundTrip() {
    QFETCH(Entries, entries);
    const QByteArray text = recipeText(entries);
    // A raw line feed left in a name would raise this count, so it also proves that the names with
    // line ends were escaped.
    QCOMPARE(text.count('\n'), qsizetype(entries.size() + 1)); // one line per slot
    QCOMPARE(parseRecipeText(text), entries);
}

// As a mail or a Windows editor may leave it.
void TestRecipeFile::readsLenientLineEnds() {
    // The text starts with a UTF-8 byte order mark, which must not count as part of the heading,
    // and each line ends in CR LF. The CR must not end up in the name, and blank lines are passed
    // over.
    const QByteArray text = "\xEF\xBB\xBFTavrin recipe 1\r\n\r\nbase 1: 3 Ashen Sage\r\n\r\n";
    QCOMPARE(parseRecipeText(text), Entries{base(1, 3, "Ashen Sage")});
    QCOMPARE(parseRecipeText("Tavrin recipe 1"), Entries{});
}

void TestRecipeFile::hostile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    const QByteArray head = "Tavrin recipe 1\n";
    QByteArray tenThousand = head;
    for (int i = 0; i < 10000; ++i)
        tenThousand += "base 1: 1 Ashen Sage\n";
    // The name alone has as many bytes as the limit, so with the heading and the start of the line
    // the text is over it.
    QByteArray large = head + "base 1: 1 " + QByteArray(RecipeSizeLimit, 'a') + '\n';

    // clang-format off
    QTest::newRow("empty file") << QByteArray() << 0 << "it is empty";
    // The third line holds two spaces and still counts as blank, so nothing is left to be a
    // heading.
    QTest::newRow("only blank lines") << QByteArray("\n\r\n  \n") << 0 << "it is empty";
    QTest::newRow("over 1 MiB") << large << 0 << "it is larger than 1 MiB";
    QTest::newRow("a catalogue") << QByteArray("Ashen Sage,Herb,1,2\n") << 1 << "a recipe starts with \"Tavrin recipe 1\", not \"Ashen Sage,Herb,1,2\"";
    QTest::newRow("first line without version") << QByteArray("Tavrin recipe one\n") << 1 << "\"Tavrin recipe one\" names no version";
    QTest::newRow("newer version") << QByteArray("Tavrin recipe 2\nbase 1: 1 A\n") << 1 << "format version 2, from a newer Tavrin; this one reads version 1";
    QTest::newRow("not UTF-8") << head + "base 1: 1 A\nbase 2: 2 Caf\xe9\n" << 3 << "it is not UTF-8 text";
    QTest::newRow("line not understood") << head + "base 1 = Ashen Sage\n" << 2 << "\"base 1 = Ashen Sage\" is not understood";
    QTest::newRow("no position") << head + "base 1: Ashen Sage\n" << 2 << "is not understood";
    QTest::newRow("position 0") << head + "base 1: 0 Ashen Sage\n" << 2 << "is not understood";
    // The number has eleven digits. It is refused as a line that does not fit the form, not cut or
    // wrapped to a smaller position.
    QTest::newRow("position too long") << head + "base 1: 12345678901 A\n" << 2 << "is not understood";
    // This is a raw tab byte. A tab that belongs to a name must arrive escaped, as the writer
    // leaves it in the round trip.
    QTest::newRow("a name with a tab") << head + "base 1: 1 Ashen\tSage\n" << 2 << "the name holds a tab";
    QTest::newRow("a control character") << head + "base 1: 1 Ashen\x01Sage\n" << 2 << "control character";
    // The text holds a single backslash before the h, which is no escape the format knows, so the
    // name is refused and not read with the backslash kept.
    QTest::newRow("unknown escape") << head + "base 1: 1 C:\\herbs\n" << 2 << "a backslash that is not";
    QTest::newRow("base 0") << head + "base 0: 1 A\n" << 2 << "there is no base 0; bases are 1 to 7";
    QTest::newRow("base 8") << head + "base 8: 1 A\n" << 2 << "there is no base 8; bases are 1 to 7";
    QTest::newRow("ingredient 99") << head + "\ningredient 99: 1 A\n" << 3 << "there is no ingredient 99; ingredients are 1 to 14";
    QTest::newRow("the same slot twice") << head + "ingredient 4: 1 A\nbase 4: 1 A\ningredient 4: 2 B\n" << 4 << "ingredient 4 is given twice";
    QTest::newRow("10,000 lines") << tenThousand << 3 << "base 1 is given twice";
    // clang-format on
}

// The line must match exactly, the reason in part. Reading without an error reaches QFAIL, and an
// exception of another type is not caught here, so it fails the row as well.
void TestRecipeFile::hostile() {
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, reason);
    try {
        parseRecipeText(text);
        QFAIL("read as a recipe");
    } catch (const RecipeTextError &e) {
        QCOMPARE(e.line(), line);
        QVERIFY2(e.reason().contains(reason), qPrintable(e.reason()));
    }
}

void TestRecipeFile::readFile_data() {
    QTest::addColumn<QString>("name"); // in the test's folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1 is the file's path; empty where it reads

    QTest::newRow("good") << "good.tavrin" << QByteArray("Tavrin recipe 1\nbase 1: 1 A\n")
                          << QString();
    // Empty bytes mean that the test writes no file, so this path does not exist when it is read.
    QTest::newRow("missing") << "gone.tavrin" << QByteArray()
                             << "Cannot open recipe \"%1\": No such file or directory";
    QTest::newRow("a folder") << "folder.tavrin" << QByteArray()
                              << "Cannot open recipe \"%1\": it is a folder";
    QTest::newRow("bad line") << "bad.tavrin" << QByteArray("Tavrin recipe 1\nbase 9: 1 A\n")
                              << "Cannot open recipe \"%1\": line 2: there is no base 9; bases "
                                 "are 1 to 7";
    // The file is nothing but line feeds, which within the limit would be reported as empty. The
    // size message therefore shows that the size is judged first.
    QTest::newRow("large") << "large.tavrin" << QByteArray(RecipeSizeLimit + 10, '\n')
                           << "Cannot open recipe \"%1\": it is larger than 1 MiB";
}

void TestRecipeFile::readFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.startsWith(u"folder"))
        QVERIFY(QDir().mkdir(path));
    else if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    try {
        const Entries entries = readRecipeFile(path);
        // Reached when the file was read, which is right just for the row without a message. That
        // row fails in the handler if reading throws, since no real message equals an empty one.
        QVERIFY2(message.isEmpty(), "read");
        QCOMPARE(entries, Entries{base(1, 1, "A")});
    } catch (const Failure &e) {
        QCOMPARE(QString::fromStdString(e.what()), message.arg(path));
        QCOMPARE(e.detail(), std::string("The recipe on screen is unchanged."));
    }
}

void TestRecipeFile::failingSave_data() {
    QTest::addColumn<QString>("name"); // in the test's folder; "locked/" is a read-only folder
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder") << "folder.tavrin"
                              << "it is a folder";
    QTest::newRow("no such folder") << "none/a.tavrin"
                                    << "No such file or directory";
    QTest::newRow("folder is a file") << "plain/a.tavrin"
                                      << "Not a directory";
    QTest::newRow("no permission") << "locked/a.tavrin"
                                   << "Permission denied";
}

// Each row runs against the same folder, with a subfolder, a plain file and a locked folder
// holding an old recipe. The path alone decides why saving fails, and the checks after it find
// everything as it was.
void TestRecipeFile::failingSave() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // Root may write into a read-only folder, so the save would succeed and the row would fail for
    // no fault of the saving code.
    if (name.startsWith(u"locked") && ::geteuid() == 0)
        QSKIP("permissions do not bind root");
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(dir.filePath("folder.tavrin")));
    QVERIFY(writeFile(dir.filePath("plain"), "x"));
    QVERIFY(QDir().mkdir(dir.filePath("locked")));
    const QByteArray old = "Tavrin recipe 1\nbase 1: 1 Old\n";
    QVERIFY(writeFile(dir.filePath("locked/a.tavrin"), old));
    // The folder loses its write permission while the file in it stays writable. A save that
    // overwrote the file in place would succeed here, so the expected refusal shows that saving
    // needs to create an entry in the folder.
    QVERIFY(QFile::setPermissions(dir.filePath("locked"),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser));
    const QString path = dir.filePath(name);
    try {
        saveRecipeFile(path, "Tavrin recipe 1\n");
        QFAIL("saved");
    } catch (const Failure &e) {
        const QString message = QString::fromStdString(e.what());
        QVERIFY2(message.startsWith("Cannot save recipe \"" + path + "\": "), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }
    QCOMPARE(fileBytes(dir.filePath("locked/a.tavrin")), old);
    // The listing is sorted by name and must hold just what the test made, so a temporary file
    // left behind by a failed save would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList({"folder.tavrin", "locked", "plain"}));
    // Without write permission the file inside could not be deleted, and the temporary folder
    // could not clear itself away at the end.
    QFile::setPermissions(dir.filePath("locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestRecipeFile::saveReplaces() {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.tavrin");
    // The old text has 38 bytes and the new one 16, so a save that failed to cut the file would
    // leave 22 old bytes at its end.
    QVERIFY(writeFile(path, "old contents, longer than the new ones"));
    saveRecipeFile(path, "Tavrin recipe 1\n");
    QCOMPARE(fileBytes(path), QByteArray("Tavrin recipe 1\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"r.tavrin"});
}

// The table Copy puts on the clipboard reads back: bases by slot, ingredients by swatch, each
// with its plane point.
void TestRecipeFile::copiedTable() {
    const QString table = QStringLiteral("Slot\tBase\tX\tY\n"
                                         "1\tOrigin\t0\t0\n"
                                         "3\tEast\t50\t0\n"
                                         "\n"
                                         "Swatch\tIngredient\tX\tY\tBase slot\tBase\tDistance\n"
                                         "1\tNear\t10\t0\t1\tOrigin\t10.00\n"
                                         "2\tFar\t5000\t-3\t\t\t\n"
                                         "\n"
                                         "\tPotency\tSTR\tDEX\tEND\tSPD\tCON\tFOC\tPER\n"
                                         "Total\t120\t-6\t4\t4\t4\t4\t4\t4\n");
    QVERIFY(looksLikeRecipe(table));
    // The table has no catalogue positions, so they are expected as 0 and the X and Y columns
    // supply the points. The base and distance columns of an ingredient are not kept, so Far reads
    // well with those fields empty.
    Entries expected = {base(1, 0, "Origin"), base(3, 0, "East"), ingredient(1, 0, "Near"),
                        ingredient(2, 0, "Far")};
    const THerbStruc points[] = {{0, 0}, {50, 0}, {10, 0}, {5000, -3}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i].point = points[i];
    QCOMPARE(parseRecipeOrTable(table), expected);

    // The saved form goes through the same two functions as the table, so a paste can take either.
    QVERIFY(looksLikeRecipe("Tavrin recipe 1\nbase 1: 1 A\n"));
    QCOMPARE(parseRecipeOrTable("Tavrin recipe 1\nbase 1: 1 A\n"), Entries{base(1, 1, "A")});
    QVERIFY(!looksLikeRecipe("Ashen Sage"));
    QVERIFY_THROWS_EXCEPTION(RecipeTextError, parseRecipeOrTable("Slot\tBase\tX\tY\n9\tA\t0\t0\n"));
}

void TestRecipeFile::restore_data() {
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QList<int>>("bases");       // items of base slots 1 to 3
    QTest::addColumn<QList<int>>("ingredients"); // items of ingredient slots 1 to 3
    QTest::addColumn<QString>("missing");

    // Items: 1 Sage, 2 Morel, 3 Sage, 4 Café (Windows-1252), 5 Sage, 6 Crème (UTF-8), 7 € Root
    // (Windows-1252, its lowest byte that is not ASCII).
    const QString cafe = QStringLiteral("Caf\u00e9"), creme = QStringLiteral("Cr\u00e8me");
    // Works on a copy of the entry. Since item n lies at (n, 0), an x of 5 points to item 5, and
    // an x of 9 to no item.
    auto at = [](RecipeEntry e, double x) {
        e.point = THerbStruc{x, 0};
        return e;
    };
    // clang-format off
    QTest::newRow("by name at its position") << Entries{base(1, 2, "Morel"), ingredient(2, 6, creme)} << QList<int>{2, 0, 0} << QList<int>{0, 6, 0} << QString();
    QTest::newRow("moved: found by name") << Entries{base(1, 1, "Morel")} << QList<int>{2, 0, 0} << QList<int>{0, 0, 0} << QString();
    QTest::newRow("position past the end") << Entries{base(2, 99, "Morel")} << QList<int>{0, 2, 0} << QList<int>{0, 0, 0} << QString();
    // Both saved positions hold a Sage, so each slot gets its own duplicate back: 5 and 3, not the
    // first Sage twice.
    QTest::newRow("duplicate at the saved position") << Entries{base(1, 5, "Sage"), base(2, 3, "Sage")} << QList<int>{5, 3, 0} << QList<int>{0, 0, 0} << QString();
    // Position 2 holds Morel, so it cannot tell the duplicates apart and the first Sage, item 1,
    // is taken.
    QTest::newRow("duplicate elsewhere: the first") << Entries{base(1, 2, "Sage")} << QList<int>{1, 0, 0} << QList<int>{0, 0, 0} << QString();
    // The point (5, 0) picks the Sage at item 5. No Sage lies at (9, 0), so the ingredient falls
    // back to the first one.
    QTest::newRow("duplicate at its plane point") << Entries{at(base(1, 0, "Sage"), 5), at(ingredient(1, 0, "Sage"), 9)} << QList<int>{5, 0, 0} << QList<int>{1, 0, 0} << QString();
    // Position 3 holds a Sage as well, yet the plane point decides and gives item 5.
    QTest::newRow("point over saved position") << Entries{at(base(1, 3, "Sage"), 5)} << QList<int>{5, 0, 0} << QList<int>{0, 0, 0} << QString();
    QTest::newRow("decoded as the lists show it") << Entries{ingredient(3, 1, cafe)} << QList<int>{0, 0, 0} << QList<int>{0, 0, 4} << QString();
    QTest::newRow("lowest byte not ASCII") << Entries{ingredient(1, 2, QStringLiteral("\u20ac Root"))} << QList<int>{0, 0, 0} << QList<int>{7, 0, 0} << QString();
    // The name with a small c is missing although position 6 holds it with a capital: case counts,
    // and a position alone never stands in for a name. Missing slots stay at 0 and the others are
    // still restored.
    QTest::newRow("missing names") << Entries{base(1, 1, "Sage"), base(2, 2, "Nettle"), ingredient(1, 6, "crème"), ingredient(3, 2, "Morel")} << QList<int>{1, 0, 0} << QList<int>{0, 0, 2} << QStringLiteral("base 2: Nettle\ningredient 1: cr\u00e8me");
    // clang-format on
}

void TestRecipeFile::restore() {
    QFETCH(Entries, entries);
    QFETCH(QList<int>, bases);
    QFETCH(QList<int>, ingredients);
    QFETCH(QString, missing);
    // The names are raw bytes in mixed encodings. E9 and 80 are not valid UTF-8 where they stand
    // and are read as Windows-1252, while C3 A8 is valid UTF-8 for one letter.
    const Catalogue catalogue(
        {"Sage", "Morel", "Sage", "Caf\xe9", "Sage", "Cr\xc3\xa8me", "\x80 Root"});
    const RestoredRecipe restored = restoreRecipe(entries, catalogue.model, catalogue.herbPos);
    // The rows use slots 1 to 3, so just these are compared; 0 is the lead item, a slot not in
    // use.
    QCOMPARE(QList<int>(restored.bases.begin(), restored.bases.begin() + 3), bases);
    QCOMPARE(QList<int>(restored.ingredients.begin(), restored.ingredients.begin() + 3),
             ingredients);
    QCOMPARE(missingSlotsText(restored.missing), missing);
}

// Runs without a window system, as nothing here makes a widget.
QTEST_GUILESS_MAIN(TestRecipeFile)
#include "tst_recipefile.moc"
