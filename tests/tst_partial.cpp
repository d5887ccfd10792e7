#include "CatalogueFolder.h"
#include "FailureRecorder.h"

#include "data/dSystemDB.h"
#include "views/fCalculate.h"
#include "views/fRecipeStats.h"

#include <QComboBox>
#include <QTest>

#include <memory>

namespace {

// A catalogue whose definitions make one position field text, so that it loads whole and the
// views fail where they read that field as an integer, at its third record.
QByteArray catalogue(const QByteArray &textField) {
    QByteArray text = "@@TABLEDEF START@@\r\n"
                      "HerbName=String,30,\"\",\"\",30,Data,\"\"\r\n"
                      "HerbType=String,10,\"\",\"\",10,Data,\"\"\r\n";
    for (const QByteArray field : {"HerbX", "HerbY"})
        text += field + (field == textField ? "=String,10" : "=Float,0") +
                ",\"\",\"\",10,Data,\"\"\r\n";
    text += "@@TABLEDEF END@@\r\n"
            "Alpha,Herb,10,20\r\n"
            "Beta,Herb,30,-40\r\n";
    text += QByteArray("Gamma,Herb,") + (textField == "HerbX" ? "abc,60" : "50,abc") + "\r\n";
    text += "Delta,Herb,70,80\r\n";
    return text;
}

QStringList items(const QComboBox &list) {
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.itemText(i));
    return result;
}

} // namespace

class TestPartial : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recipeView_data() { failingField_data(); }
    void recipeView();
    void calculator_data() { failingField_data(); }
    void calculator();

private:
    void failingField_data();
    void load(const QByteArray &textField);

    std::unique_ptr<FailureRecorder> m_failures;
    std::unique_ptr<TSystemDB> m_db;
};

void TestPartial::init() {
    m_failures = std::make_unique<FailureRecorder>();
    m_db = std::make_unique<TSystemDB>();
}

void TestPartial::cleanup() {
    m_db.reset();
    m_failures.reset();
}

void TestPartial::load(const QByteArray &textField) {
    const QByteArray text = catalogue(textField);
    CatalogueFolder folder(&text);
    loadTable(m_db->tIngredients, m_db->sfCSV, "Herbs.csv");
    QCOMPARE(m_db->tIngredients.recordCount(), std::size_t(4));
    QVERIFY(m_failures->messages.isEmpty());
}

void TestPartial::failingField_data() {
    QTest::addColumn<QByteArray>("field");
    // the position the walk had set for the failing record when the read failed
    QTest::addColumn<double>("failingX");
    QTest::newRow("HerbX") << QByteArray("HerbX") << 0.0;
    QTest::newRow("HerbY") << QByteArray("HerbY") << 50.0;
}

// The walk appends a record's position, then its name: the failing record adds its element only.
void TestPartial::recipeView() {
    QFETCH(QByteArray, field);
    QFETCH(double, failingX);
    load(field);
    TRecipeStats view(*m_db);
    QCOMPARE(m_failures->messages.size(), 1);
    QCOMPARE(m_failures->messages.front(), "'abc' is not a valid integer value");
    m_failures->messages.clear();

    const QStringList kept = {"Not Used", "Alpha", "Beta"};
    for (QComboBox *list : view.findChildren<QComboBox *>()) {
        QCOMPARE(items(*list), kept);
        QCOMPARE(list->currentIndex(), -1);
    }
    QCOMPARE(view.HerbPos.size(), std::size_t(3));
    QCOMPARE(view.HerbPos[0].X, 10.0);
    QCOMPARE(view.HerbPos[1].X, 30.0);
    QCOMPARE(view.HerbPos[1].Y, -40.0);
    QCOMPARE(view.HerbPos[2].X, failingX);
    QCOMPARE(view.HerbPos[2].Y, 0.0);
    // no selection was made, so no recompute drew the plot
    QVERIFY(view.imgPlot->image().isNull());

    // the lists still work: a choice draws
    view.cbBase[0]->setCurrentIndex(2);
    QCOMPARE(view.cbBase[0]->currentText(), "Beta");
    QVERIFY(!view.imgPlot->image().isNull());
    QVERIFY(m_failures->messages.isEmpty());
}

// The walk appends a record's position element and its name, then reads the position.
void TestPartial::calculator() {
    QFETCH(QByteArray, field);
    QFETCH(double, failingX);
    load(field);
    TCalculate view(*m_db);
    QCOMPARE(m_failures->messages.size(), 1);
    QCOMPARE(m_failures->messages.front(), "'abc' is not a valid integer value");
    m_failures->messages.clear();

    const QStringList kept = {"Alpha", "Beta", "Gamma"};
    for (QComboBox *list : {view.cbIngredient1, view.cbIngredient2}) {
        QCOMPARE(items(*list), kept);
        QCOMPARE(list->currentIndex(), -1);
        QCOMPARE(list->currentText(), QString());
    }
    QCOMPARE(view.HerbPos.size(), std::size_t(3));
    QCOMPARE(view.HerbPos[0].Y, 20.0);
    QCOMPARE(view.HerbPos[1].X, 30.0);
    QCOMPARE(view.HerbPos[2].X, failingX);
    QCOMPARE(view.HerbPos[2].Y, 0.0);
}

QTEST_MAIN(TestPartial)
#include "tst_partial.moc"
