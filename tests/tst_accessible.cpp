#include "CatalogueFolder.h"
#include "FailureRecorder.h"
#include "LocaleScope.h"
#include "PlacedHerbs.h"

#include "data/dSystemDB.h"
#include "views/fCalculate.h"
#include "views/fHerbList.h"
#include "views/fRecipeStats.h"
#include "widgets/Announcer.h"
#include "widgets/Controls.h"
#include "widgets/CtrlGrid.h"
#include "widgets/ListAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The calculator over two ingredients five units apart, shown and active.
struct Calculator {
    Calculator() {
        fillPlaced(db.tIngredients, {{"Origin Moss", 0, 0}, {"Far Root", 3, 4}});
        view = std::make_unique<TCalculate>(db);
        view->show();
        view->activateWindow();
    }

    template <typename T = QWidget> T *find(const QString &name) const {
        T *control = view->findChild<T *>(name);
        if (!control)
            qFatal("no control %s", qPrintable(name));
        return control;
    }
    QString text(const char *label) const { return find<QLabel>(label)->text(); }
    // Replaces the input's whole text by typing, as a user would.
    void type(const char *input, const QString &keys) const {
        auto *line = find(input)->findChild<QLineEdit *>();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, keys);
    }
    // Inputs for which every tool has a result.
    void typeAll() const {
        const char *const inputs[][2] = {
            {"seDuration1", "300"}, {"seDuration2", "250"},       {"sePDuration", "300"},
            {"sePDistance", "800"}, {"seXCoord1", "0"},           {"seYCoord1", "0"},
            {"seDistance1", "5"},   {"seXCoord2", "6"},           {"seYCoord2", "0"},
            {"seDistance2", "5"},   {"seXCoord3", "0"},           {"seYCoord3", "8"},
            {"seDistance3", "5"},   {"cbIngredient2", "Far Root"}};
        for (const auto &input : inputs)
            type(input[0], QString::fromLatin1(input[1]));
    }

    LocaleScope locale{LocaleScope::english()};
    FailureRecorder failures;
    TSystemDB db;
    std::unique_ptr<TCalculate> view;
};

const char *const ResultLabels[] = {"Label3", "Label6", "Label21", "Label23", "Label27"};

// Records the accessibility events sent for the scope's lifetime, instead of passing them to the
// platform; then the handler from before is back.
class AccessibleEvents {
public:
    struct Event {
        QObject *object;
        QAccessible::Event type;
        QString name; // the object's accessible name when the event was sent
        int child;
        QString text; // an inserted text
    };

    AccessibleEvents()
        : m_previous(QAccessible::installUpdateHandler(&record)) {
        s_events.clear();
    }
    ~AccessibleEvents() { QAccessible::installUpdateHandler(m_previous); }
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    // The children an object told the focus moved to.
    QList<int> focusMoves(const QObject *object) const {
        QList<int> children;
        for (const Event &e : s_events)
            if (e.object == object && e.type == QAccessible::Focus)
                children.append(e.child);
        return children;
    }

    // The texts an object told were inserted.
    QStringList inserted(const QObject *object) const {
        QStringList texts;
        for (const Event &e : s_events)
            if (e.object == object && e.type == QAccessible::TextInserted)
                texts.append(e.text);
        return texts;
    }

    // How often an object told it showed.
    qsizetype shown(const QObject *object) const {
        return std::count_if(s_events.cbegin(), s_events.cend(), [object](const Event &e) {
            return e.object == object && e.type == QAccessible::ObjectShow;
        });
    }

    // The names an object had as it told of a change of its name.
    QStringList namesChanged(const QObject *object) const {
        QStringList names;
        for (const Event &e : s_events)
            if (e.object == object && e.type == QAccessible::NameChanged)
                names.append(e.name);
        return names;
    }

private:
    static void record(QAccessibleEvent *event) {
        QAccessibleInterface *iface = event->accessibleInterface();
        const QString inserted =
            event->type() == QAccessible::TextInserted
                ? static_cast<QAccessibleTextInsertEvent *>(event)->textInserted()
                : QString();
        s_events.append({event->object(), event->type(),
                         iface ? iface->text(QAccessible::Name) : QString(), event->child(),
                         inserted});
    }

    static inline QList<Event> s_events;
    QAccessible::UpdateHandler m_previous;
};

QAccessibleInterface *accessible(QObject *object) {
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void calculatorInputs_data();
    void calculatorInputs();
    void toolButtonsNameTheirBox();
    void recipeLists();
    void editableList();
    void ingredientListFocus();
    void recipeListChoice();
    void swatchesNamed();
    void resultAnnounced_data();
    void resultAnnounced();
    void returnRunsTool_data();
    void returnRunsTool();
};

void TestAccessible::calculatorInputs_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    const QString seconds = QStringLiteral("(Seconds)");
    QTest::newRow("6:1 duration of the first tool")
        << "seDuration1"
        << "6:1 Duration, Potency and Distance Calculator" << seconds;
    QTest::newRow("13:1 duration") << "seDuration2"
                                   << "13:1 Duration, Potency and Distance Calculator" << seconds;
    QTest::newRow("6:1 duration of the alternative tool")
        << "sePDuration"
        << "6:1 Duration, Calculate Potency (Alternative Method)" << seconds;
    QTest::newRow("label without colon") << "sePDistance"
                                         << "6:1 Distance, Calculate Potency (Alternative Method)"
                                         << "";
    QTest::newRow("first list") << "cbIngredient1"
                                << "Ingredient 1"
                                << "";
    QTest::newRow("second list") << "cbIngredient2"
                                 << "Ingredient 2"
                                 << "";
    const char *const edits[] = {"seXCoord1", "seYCoord1", "seDistance1",
                                 "seXCoord2", "seYCoord2", "seDistance2",
                                 "seXCoord3", "seYCoord3", "seDistance3"};
    const char *const fields[] = {"X-Coordinate", "Y-Coordinate", "Distance"};
    for (int i = 0; i < 9; ++i) {
        const QString name = QStringLiteral("%1, Herb %2").arg(fields[i % 3]).arg(i / 3 + 1);
        QTest::newRow(qPrintable(name)) << edits[i] << name << "";
    }
}

// Each input is named after its label; a screen reader reads the same name while the input has
// the focus.
void TestAccessible::calculatorInputs() {
    QFETCH(QString, input);
    QFETCH(QString, name);
    QFETCH(QString, description);
    Calculator c;
    QWidget *widget = c.find(input);
    QAccessibleInterface *iface = accessible(widget);
    QVERIFY(iface && iface->isValid());
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    const QAccessible::Role role =
        qobject_cast<QComboBox *>(widget) ? QAccessible::ComboBox : QAccessible::SpinBox;
    QCOMPARE(iface->role(), role);

    QVERIFY(QTest::qWaitForWindowActive(c.view.get()));
    widget->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *focused = accessible(QApplication::focusWidget());
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), name);
}

// The four buttons show the same picture; each is named after its box.
void TestAccessible::toolButtonsNameTheirBox() {
    Calculator c;
    const char *const tools[][2] = {{"bCalculateDistPot", "Potency and Distance Calculator"},
                                    {"bCalcPotency", "Calculate Potency (Alternative Method)"},
                                    {"bCalcDistance", "Calculate Distance between 2 Ingredients"},
                                    {"bCalculatePos", "Position Calculator"}};
    for (const auto &tool : tools) {
        QAccessibleInterface *iface = accessible(c.find(tool[0]));
        QCOMPARE(iface->text(QAccessible::Name), tool[1]);
        QCOMPARE(iface->role(), QAccessible::Button);
    }
}

// The 21 lists are named by their slot, read their shown text as their value, and can be given
// the focus and opened by assistive technology.
void TestAccessible::recipeLists() {
    FailureRecorder failures;
    TSystemDB db;
    db.tIngredients.open();
    TRecipeStats view(db);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QStringList names;
    for (QComboBox *list : view.findChildren<QComboBox *>()) {
        QAccessibleInterface *iface = accessible(list);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Value), "Not Used");
        names.append(list->objectName() + QLatin1Char('=') + iface->text(QAccessible::Name));
    }
    names.sort();
    QStringList expected;
    for (int s = 1; s <= 7; ++s)
        expected.append(QStringLiteral("cbBase%1=Base %1").arg(s));
    for (int k = 1; k <= 14; ++k)
        expected.append(QStringLiteral("cbIngredient%1=Ingredient %1").arg(k));
    expected.sort();
    QCOMPARE(names, expected);

    auto *list = view.findChild<QComboBox *>(QStringLiteral("cbIngredient3"));
    QAccessibleActionInterface *actions = accessible(list)->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY(accessible(list)->state().expandable);
    QVERIFY(!accessible(list)->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(list->view()->isVisible());
    QVERIFY(accessible(list)->state().expanded);
    // its one child is the drop-down, found at its own index, as a screen reader walks the tree
    QCOMPARE(accessible(list)->childCount(), 1);
    QCOMPARE(accessible(list)->child(0)->object(), list->view());
    QCOMPARE(accessible(list)->indexOfChild(accessible(list->view())), 0);
    QCOMPARE(accessible(list)->indexOfChild(accessible(&view)), -1);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!list->view()->isVisible());
    QVERIFY(failures.messages.isEmpty());

    // a list nobody named keeps Qt's own interface, which names it by its value
    QComboBox unnamed;
    unnamed.addItem(QStringLiteral("Only item"));
    QCOMPARE(accessible(&unnamed)->text(QAccessible::Name), "Only item");
    // named after assistive technology has seen it, it takes the name all the same
    setListName(&unnamed, QStringLiteral("Late name"));
    QCOMPARE(accessible(&unnamed)->text(QAccessible::Name), "Late name");
    QCOMPARE(accessible(&unnamed)->text(QAccessible::Value), "Only item");
}

// A list one can type in has the typed text as its value and its entry as its focus child.
// Moving the current row of the ingredient list moves a screen reader's focus to that row.
void TestAccessible::ingredientListFocus() {
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QSKIP("accessibility events need the accessibility bus: run through a11y_session.sh");
    QTRY_VERIFY(QAccessible::isActive());
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "Herb" + QByteArray::number(i) + ",Herb,1,2,3,4,5,6,7,8,9,10\r\n";
    CatalogueFolder folder(&text);
    FailureRecorder failures;
    TSystemDB db;
    THerbList view(db);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QApplication::setActiveWindow(&view);
    view.DBCtrlGrid1->setFocus();
    QTRY_VERIFY(view.DBCtrlGrid1->hasFocus());
    const AccessibleEvents events;
    QTest::keyClick(view.DBCtrlGrid1, Qt::Key_Down);
    QTest::keyClick(view.DBCtrlGrid1, Qt::Key_End);
    // the focus is on the first of the row's twelve cells
    QCOMPARE(events.focusMoves(view.DBCtrlGrid1), (QList<int>{12, 39 * 12}));

    QAccessibleInterface *grid = accessible(view.DBCtrlGrid1);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 40);
    QCOMPARE(table->columnCount(), 12);
    QCOMPARE(table->selectedRows(), QList<int>{39});
    QAccessibleInterface *focused = grid->focusChild();
    QVERIFY(focused && focused->state().focused);
    QCOMPARE(grid->indexOfChild(focused), 39 * 12);
    QCOMPARE(focused->tableCellInterface()->rowIndex(), 39);
    QVERIFY(focused->text(QAccessible::Name).startsWith("Herb39, Herb"));
    // every cell of the row is reachable, under its column's heading
    const QAbstractItemModel *model = view.DBCtrlGrid1->model();
    for (int column = 0; column < 12; ++column) {
        QAccessibleInterface *cell = table->cellAt(39, column);
        QCOMPARE(cell, grid->child(39 * 12 + column));
        QCOMPARE(cell->text(QAccessible::Name),
                 model->index(39, column).data(Qt::AccessibleTextRole).toString());
        const QList<QAccessibleInterface *> headers =
            cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers[0]->text(QAccessible::Name),
                 model->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(table->columnDescription(column), headers[0]->text(QAccessible::Name));
    }
    QCOMPARE(table->cellAt(40, 0), nullptr);
    QCOMPARE(table->cellAt(0, 12), nullptr);
    QVERIFY(failures.messages.isEmpty());
}

// A list without an entry offers its shown text as text, and tells a screen reader of each new
// choice made while it has the focus, as a text inserted and selected.
void TestAccessible::recipeListChoice() {
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QSKIP("accessibility events need the accessibility bus: run through a11y_session.sh");
    QTRY_VERIFY(QAccessible::isActive());
    QByteArray text =
        "Ashen Sage,Herb,1,2,3,4,5,6,7,8,9,10\r\nBlue Gudgeon,Fish,1,2,3,4,5,6,7,8,9,10\r\n";
    CatalogueFolder folder(&text);
    FailureRecorder failures;
    TSystemDB db;
    loadTable(db.tIngredients, db.sfCSV, db.catalogue);
    TRecipeStats view(db);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QApplication::setActiveWindow(&view);
    auto *list = view.findChild<QComboBox *>(QStringLiteral("cbBase2"));
    auto *other = view.findChild<QComboBox *>(QStringLiteral("cbIngredient1"));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    QAccessibleTextInterface *shown = accessible(list)->textInterface();
    QVERIFY(shown);
    QCOMPARE(shown->text(0, shown->characterCount()), "Not Used");

    const AccessibleEvents events;
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    other->setCurrentIndex(2); // not focused: nothing to hear
    QCOMPARE(events.inserted(list), (QStringList{"Ashen Sage", "Blue Gudgeon", "Ashen Sage"}));
    QCOMPARE(events.inserted(other), QStringList());
    QCOMPARE(shown->text(0, shown->characterCount()), "Ashen Sage");
    QCOMPARE(shown->selectionCount(), 1);
    int start = -1, end = -1;
    shown->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 10);
    QVERIFY(failures.messages.isEmpty());
}

// Each swatch is named by the chosen ingredient it stands for and the base it is bound to; the
// plot has a name.
void TestAccessible::swatchesNamed() {
    QByteArray text = "Alpha,Herb,0,0,1,0,0,0,0,0,0,0\r\nBeta,Herb,100,0,1,0,0,0,0,0,0,0\r\n"
                      "Gamma,Herb,10,0,1,0,0,0,0,0,0,0\r\nDelta,Herb,90,0,1,0,0,0,0,0,0,0\r\n"
                      "Far Epsilon,Herb,9000,0,1,0,0,0,0,0,0,0\r\n";
    CatalogueFolder folder(&text);
    FailureRecorder failures;
    TSystemDB db;
    loadTable(db.tIngredients, db.sfCSV, db.catalogue);
    TRecipeStats view(db);
    const auto choose = [&view](const char *list, const char *name) {
        auto *box = view.findChild<QComboBox *>(QLatin1String(list));
        box->setCurrentIndex(box->findText(QLatin1String(name)));
    };
    choose("cbBase1", "Alpha");
    choose("cbBase3", "Beta");
    choose("cbIngredient2", "Gamma");
    choose("cbIngredient5", "Delta");
    choose("cbIngredient7", "Far Epsilon");
    const auto name = [&view](const char *swatch) {
        return accessible(view.findChild<QWidget *>(QLatin1String(swatch)))
            ->text(QAccessible::Name);
    };
    QCOMPARE(name("imgBind1"), "Ingredient 1: Gamma, bound to base 1, Alpha");
    QCOMPARE(name("imgBind2"), "Ingredient 2: Delta, bound to base 3, Beta");
    QCOMPARE(name("imgBind3"), "Ingredient 3: Far Epsilon, bound to no base");
    QCOMPARE(name("imgBind4"), "Ingredient 4: not used");
    QCOMPARE(name("imgBind14"), "Ingredient 14: not used");
    choose("cbIngredient2", "Not Used");
    QCOMPARE(name("imgBind1"), "Ingredient 1: Delta, bound to base 3, Beta");
    QCOMPARE(name("imgBind3"), "Ingredient 3: not used");
    QCOMPARE(name("imgPlot"), "Recipe plot");
    QVERIFY(failures.messages.isEmpty());
}

void TestAccessible::editableList() {
    Calculator c;
    c.type("cbIngredient2", QStringLiteral("Far"));
    auto *list = c.find<QComboBox>("cbIngredient2");
    QAccessibleInterface *iface = accessible(list);
    QCOMPARE(iface->text(QAccessible::Name), "Ingredient 2");
    QCOMPARE(iface->text(QAccessible::Value), list->lineEdit()->text());
    QVERIFY(iface->text(QAccessible::Value).startsWith("Far"));
    QVERIFY(iface->state().editable);
    QCOMPARE(iface->childCount(), 2);
    QCOMPARE(iface->child(2), nullptr);
    QCOMPARE(iface->focusChild()->object(), list->lineEdit());
    QCOMPARE(iface->indexOfChild(iface->focusChild()), 1);
}

void TestAccessible::resultAnnounced_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("spoken"); // what the tool's announcement says
    const QString both = QStringLiteral("Potency = 700, Distance = 800.00");
    // clang-format off
    QTest::newRow("potency") << "bCalculateDistPot" << "Label3" << "Potency = 700" << both;
    QTest::newRow("distance") << "bCalculateDistPot" << "Label6" << "Distance = 800.00" << both;
    QTest::newRow("alternative potency") << "bCalcPotency" << "Label23" << "Potency: 700" << "Potency: 700";
    QTest::newRow("ingredient distance") << "bCalcDistance" << "Label27" << "Distance: 5" << "Distance: 5";
    QTest::newRow("position") << "bCalculatePos" << "Label21" << "X: 3.00   Y: 4.00" << "Position: X 3.00, Y 4.00";
    // clang-format on
}

// A result label reads its result, and tells of it each time its tool completes, also when the
// result is the one it already showed; the tool's announcement, which a screen reader speaks,
// shows each time with the whole result.
void TestAccessible::resultAnnounced() {
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(QString, result);
    QFETCH(QString, spoken);
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QSKIP("accessibility events need the accessibility bus: run through a11y_session.sh");
    QTRY_VERIFY(QAccessible::isActive());
    Calculator c;
    c.typeAll();
    auto *shown = c.find<QLabel>(label);
    const AccessibleEvents events;
    QTest::mouseClick(c.find(button), Qt::LeftButton);
    QCOMPARE(shown->text(), result);
    QAccessibleInterface *iface = accessible(shown);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), result);
    QCOMPARE(events.namesChanged(shown), QStringList{result});
    auto *announcer = c.view->findChild<Announcer *>();
    QVERIFY(announcer);
    QCOMPARE(accessible(announcer)->role(), QAccessible::Notification);
    QCOMPARE(accessible(announcer)->text(QAccessible::Name), spoken);
    QCOMPARE(events.shown(announcer), 1);

    QTest::mouseClick(c.find(button), Qt::LeftButton);
    QCOMPARE(events.namesChanged(shown), QStringList(2, result));
    QCOMPARE(events.shown(announcer), 2);
    QVERIFY(c.failures.messages.isEmpty());
}

void TestAccessible::returnRunsTool_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("keys"); // typed into the input first, when not empty
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("results"); // label=text of each label the key fills

    const QStringList potency{"Label3=Potency = 700", "Label6=Distance = 800.00"};
    const QStringList alternative{"Label23=Potency: 700"};
    const QStringList distance{"Label27=Distance: 5"};
    const QStringList position{"Label21=X: 3.00   Y: 4.00"};
    const int ret = Qt::Key_Return;
    QTest::newRow("6:1 duration") << "seDuration1"
                                  << "" << ret << potency;
    QTest::newRow("13:1 duration") << "seDuration2"
                                   << "" << ret << potency;
    QTest::newRow("keypad enter") << "seDuration2"
                                  << "" << int(Qt::Key_Enter) << potency;
    QTest::newRow("alternative duration") << "sePDuration"
                                          << "" << ret << alternative;
    QTest::newRow("alternative distance") << "sePDistance"
                                          << "" << ret << alternative;
    QTest::newRow("first list") << "cbIngredient1"
                                << "" << ret << distance;
    QTest::newRow("second list") << "cbIngredient2"
                                 << "" << ret << distance;
    for (const char *edit : {"seXCoord1", "seYCoord1", "seDistance1", "seXCoord2", "seYCoord2",
                             "seDistance2", "seXCoord3", "seYCoord3", "seDistance3"})
        QTest::newRow(edit) << edit << "" << ret << position;
    // the list completes the typed start of a name before the tool reads it
    QTest::newRow("completed name") << "cbIngredient2"
                                    << "Far" << ret << distance;
    QTest::newRow("typed duration")
        << "seDuration1"
        << "400" << ret << QStringList{"Label3=Potency = 2100", "Label6=Distance = 900.00"};
    QTest::newRow("other key") << "seDuration1"
                               << "" << int(Qt::Key_Space) << QStringList();
}

// Return in an input runs the tool of its box, as its button does, and no other tool.
void TestAccessible::returnRunsTool() {
    QFETCH(QString, input);
    QFETCH(QString, keys);
    QFETCH(int, key);
    QFETCH(QStringList, results);
    Calculator c;
    QVERIFY(QTest::qWaitForWindowActive(c.view.get()));
    c.typeAll();
    c.find(input)->setFocus(Qt::TabFocusReason);
    if (!keys.isEmpty())
        c.type(qPrintable(input), keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QStringList shown;
    for (const char *label : ResultLabels)
        if (!c.text(label).isEmpty())
            shown.append(QLatin1String(label) + QLatin1Char('=') + c.text(label));
    shown.sort();
    results.sort();
    QCOMPARE(shown, results);
    QVERIFY(c.view->isVisible());
    QVERIFY(c.failures.messages.isEmpty());
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
