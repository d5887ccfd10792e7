#include "FailureRecorder.h"

#include "data/dSystemDB.h"
#include "views/HerbNameModel.h"
#include "views/HerbNames.h"
#include "views/fCalculate.h"
#include "views/fRecipeStats.h"
#include "views/search/NameFilterModel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

void fill(MemTable &table, const QStringList &names) {
    table.close();
    table.empty();
    table.open();
    for (const QString &name : names) {
        table.append();
        table.fieldByName("HerbName").setString(name.toStdString());
        table.post();
    }
}

QStringList items(const QComboBox &list, int from = 0) {
    QStringList result;
    for (int i = from; i < list.count(); ++i)
        result.append(list.itemText(i));
    return result;
}

const HerbNameModel &calculatorNames(const TCalculate &view) {
    return *qobject_cast<const HerbNameModel *>(view.cbIngredient1->model());
}

} // namespace

class TestNames : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void clearAndFill();
    void heldOnceForBothViews_data();
    void heldOnceForBothViews();
    void namesAddedAfterASearchAreSearched();
    void appendingAfterNamesInPlace();
    void eachViewKeepsItsCatalogue_data();
    void eachViewKeepsItsCatalogue();

private:
    FailureRecorder m_failures;
};

void TestNames::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

// Clearing takes the lead item with the names, and the next names start afresh; a filling tells
// the views once.
void TestNames::clearAndFill() {
    HerbNameModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.clear();
    model.setLeadItem("Not Used");
    model.append("Ash");
    model.append("Moss");
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2).data().toString(), QStringLiteral("Moss"));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.hasLead());
    QCOMPARE(model.name(0), std::string_view());
    model.append("Oak");
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("Oak"));
    QCOMPARE(model.index(1).data(), QVariant());
    QCOMPARE(model.index(0).data(Qt::ToolTipRole), QVariant());

    // filled at once, the views hear of it once
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    try {
        const HerbNameModel::Filling filling(model);
        model.clear();
        model.setLeadItem("Not Used");
        model.append("Fern");
        throw 1; // a failure part-way still ends the filling
    } catch (int) {
    }
    QCOMPARE(resets.size(), 1);
    QCOMPARE(inserts.size(), 0);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("Fern"));
    model.append("Moss");
    QCOMPARE(inserts.size(), 1);
}

// Views made from the same catalogue show the same names from one store.
void TestNames::heldOnceForBothViews_data() {
    QTest::addColumn<bool>("textPositions");
    QTest::newRow("read in place") << false;
    // a read of the positions could fail, so the views walk the table and pack the names
    QTest::newRow("walked, positions as text") << true;
}

void TestNames::heldOnceForBothViews() {
    QFETCH(bool, textPositions);
    TSystemDB db;
    if (textPositions) {
        std::vector<FieldDef> fields = TSystemDB::ingredientFields();
        for (FieldDef &field : fields)
            if (field.name == "HerbX" || field.name == "HerbY")
                field.type = FieldType::String;
        db.tIngredients.setFieldDefs(fields);
    }
    fill(db.tIngredients, {"Ash", "Moss", "Oak"});
    TRecipeStats recipe(db);
    TCalculate calculator(db);
    QCOMPARE(recipe.names().names().inPlace(), !textPositions);
    QCOMPARE(&calculatorNames(calculator).names(), &recipe.names().names());
    QCOMPARE(items(*recipe.cbIngredient[13], 1), items(*calculator.cbIngredient2));
    QCOMPARE(recipe.cbBase[0]->itemText(0), QStringLiteral("Not Used"));
    QCOMPARE(calculator.cbIngredient1->itemText(0), QStringLiteral("Ash"));
}

// The names that are not ASCII are found on a search, also those appended after the last one.
void TestNames::namesAddedAfterASearchAreSearched() {
    HerbNameModel model;
    model.clear();
    model.append("Ash");
    model.append("\xc3\x89pine"); // Épine
    NameFilterModel search(model);
    search.setSearch(QStringLiteral("epine"));
    QCOMPARE(search.matchCount(), 1);
    model.append("Moss");
    model.append("\xc3\xa9pine noire"); // épine noire
    search.setSearch(QString());
    search.setSearch(QStringLiteral("\u00c9PINE N"));
    QCOMPARE(search.matchCount(), 1);
}

// A model showing a table's names in place takes a copy of its own to append to.
void TestNames::appendingAfterNamesInPlace() {
    TSystemDB db;
    fill(db.tIngredients, {"Ash", "Moss"});
    TRecipeStats recipe(db);
    HerbNameModel model;
    model.showNames(db.tIngredients.snapshot(), 0);
    QCOMPARE(&model.names(), &recipe.names().names());
    model.append("Oak");
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.name(0), std::string_view("Ash"));
    QCOMPARE(model.name(2), std::string_view("Oak"));
    QVERIFY(!model.names().inPlace());
    QCOMPARE(recipe.names().rowCount(), 3); // "Not Used", Ash, Moss
}

void TestNames::eachViewKeepsItsCatalogue_data() {
    QTest::addColumn<bool>("recipeFirst");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QStringList three = {"Ash", "Moss", "Oak"};
    for (const bool recipeFirst : {true, false}) {
        const char *first = recipeFirst ? "recipe view first: " : "calculator first: ";
        const auto row = [&](const char *name, const QStringList &before,
                             const QStringList &after) {
            QTest::newRow((QByteArray(first) + name).constData()) << recipeFirst << before << after;
        };
        row("the same names", three, three);
        row("a name changed", three, {"Ash", "Fern", "Oak"});
        row("names added", three, {"Ash", "Moss", "Oak", "Silk"});
        row("names taken away", three, {"Ash"});
        row("from none", {}, three);
    }
}

// A view shows the catalogue as it was when the view was made, whatever the other view was made
// from.
void TestNames::eachViewKeepsItsCatalogue() {
    QFETCH(bool, recipeFirst);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    TSystemDB db;
    fill(db.tIngredients, before);
    std::unique_ptr<TRecipeStats> recipe;
    std::unique_ptr<TCalculate> calculator;
    if (recipeFirst)
        recipe = std::make_unique<TRecipeStats>(db);
    else
        calculator = std::make_unique<TCalculate>(db);
    fill(db.tIngredients, after);
    if (recipeFirst)
        calculator = std::make_unique<TCalculate>(db);
    else
        recipe = std::make_unique<TRecipeStats>(db);

    const QStringList recipeNames = recipeFirst ? before : after;
    const QStringList calculatorNames = recipeFirst ? after : before;
    for (QComboBox *list : recipe->findChildren<QComboBox *>())
        QCOMPARE(items(*list, 1), recipeNames);
    QCOMPARE(items(*calculator->cbIngredient1), calculatorNames);
    QCOMPARE(items(*calculator->cbIngredient2), calculatorNames);

    // each view searches its own names only, though they may share their store
    NameFilterModel recipeSearch(recipe->names());
    NameFilterModel calculatorSearch(::calculatorNames(*calculator));
    for (const QString &name : before + after) {
        recipeSearch.setSearch(name);
        calculatorSearch.setSearch(name);
        QCOMPARE(recipeSearch.matchCount() - 1, int(recipeNames.count(name)));
        QCOMPARE(calculatorSearch.matchCount(), int(calculatorNames.count(name)));
    }
}

QTEST_MAIN(TestNames)
#include "tst_names.moc"
