/*
 * Checks how raw catalogue bytes become shown text, first through catalogueText() alone and then
 * from a CSV file, through a loaded table, to three views. The rows of decode_data() pair bytes
 * and a byte limit with the expected text: valid UTF-8 is read as such, other bytes as
 * Windows-1252, and a last character cut by the limit is dropped. throughViews() sets up the
 * folder and the recorder first, loads the table, and only then builds the views on it.
 */
#include "CatalogueFolder.h"
#include "FailureRecorder.h"

#include "data/dSystemDB.h"
#include "views/CatalogueText.h"
#include "views/HerbListModel.h"
#include "views/fCalculate.h"
#include "views/fHerbList.h"
#include "views/fRecipeStats.h"

#include <QComboBox>
#include <QTest>

#include <string>

class TestCatalogueText : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void throughViews();
};

void TestCatalogueText::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("cut"); // the field's byte limit; 0 for none
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("Ashen Sage") << 0 << QStringLiteral("Ashen Sage");
    QTest::newRow("empty") << QByteArray() << 0 << QString();
    QTest::newRow("utf-8") << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xBF") << 0
                           << QStringLiteral("Café € \U0001F33F");
    QTest::newRow("windows-1252") << QByteArray("Caf\xE9") << 0 << QStringLiteral("Café");
    QTest::newRow("windows-1252 high page")
        << QByteArray("\x80\x93quote\x94\x9F") << 0 << QStringLiteral("€“quote”Ÿ");
    // E9 could open a 3-byte UTF-8 character, but 4 bytes are fewer than the limit of 30, so
    // nothing was cut and the byte reads as é.
    QTest::newRow("windows-1252 ending like a cut, shorter than the limit")
        << QByteArray("Caf\xE9") << 30 << QStringLiteral("Café");
    QTest::newRow("utf-8 cut in a 2-byte character at the limit")
        << QByteArray("Caf\xC3") << 4 << QStringLiteral("Caf");
    // Five letters and blanks plus three bytes make exactly 8, so all three bytes of the
    // unfinished character go.
    QTest::newRow("utf-8 cut in a 4-byte character at the limit")
        << QByteArray("Leaf \xF0\x9F\x8C") << 8 << QStringLiteral("Leaf ");
    // The same bytes without a limit: F0, 9F and 8C each become a Windows-1252 character.
    QTest::newRow("partial character without a cut")
        << QByteArray("Leaf \xF0\x9F\x8C") << 0 << QStringLiteral("Leaf ðŸŒ");
    QTest::newRow("lone lead byte inside is not utf-8")
        << QByteArray("Caf\xC3 x") << 0 << QStringLiteral("CafÃ x");
    QTest::newRow("overlong form is not utf-8")
        << QByteArray("\xC0\xAF") << 0 << QStringLiteral("À¯");
    QTest::newRow("surrogate is not utf-8")
        << QByteArray("\xED\xA0\x80") << 0 << QStringLiteral("í\u00A0€");
}

void TestCatalogueText::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, cut);
    QFETCH(QString, shown);
    // A cut of 0 becomes npos, which means no limit.
    QCOMPARE(catalogueText(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                           cut > 0 ? std::size_t(cut) : std::string_view::npos),
             shown);
}

// Names reach every view from the file: a Windows-1252 one and a UTF-8 one that the table's 30-byte
// limit cuts inside its last character.
void TestCatalogueText::throughViews() {
    // 29 letters and C3 fill the 30 bytes and A9 falls outside, so the dangling C3 has to vanish
    // and leave 29 letters.
    const QByteArray text = "Caf\xE9,Herb,1,2,3,0,0,0,0,0,0,0\r\n" + QByteArray(29, 'a') +
                            "\xC3\xA9,Herb,1,2,3,0,0,0,0,0,0,0\r\n";
    CatalogueFolder folder(&text);
    FailureRecorder failures;
    TSystemDB db;
    loadTable(db.tIngredients, db.sfCSV, "Herbs.csv");
    QCOMPARE(db.tIngredients.recordCount(), std::size_t(2));
    const QStringList shown = {QStringLiteral("Café"), QString(29, u'a')};

    TRecipeStats recipe(db);
    TCalculate calculate(db);
    THerbList list(db);
    // The recipe's box has one entry ahead of the herbs, hence row + 1 there and plain row
    // elsewhere.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(recipe.cbBase[0]->itemText(row + 1), shown[row]);
        QCOMPARE(calculate.cbIngredient1->itemText(row), shown[row]);
        QCOMPARE(list.DataSource1->index(row, HerbListModel::Name).data().toString(), shown[row]);
    }
    QVERIFY2(failures.messages.isEmpty(), qPrintable(failures.messages.join(u'\n')));
}

QTEST_MAIN(TestCatalogueText)
#include "tst_cataloguetext.moc"
