// Recipes through the real main window: saved, opened from a file (dialog, drop, command line),
// copied and pasted, kept across a reload of the catalogue; the questions about unsaved changes;
// bad files and failing saves that keep what is on screen.

#include "CatalogueFolder.h"
#include "FailureRecorder.h"

#include "app/CommandLine.h"
#include "app/fMain.h"
#include "data/dSystemDB.h"
#include "views/RecipeFormat.h"
#include "views/fRecipeStats.h"
#include "widgets/Controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Items 1 to 6; the two Twins are told apart by their positions.
const QByteArray Catalogue = "Origin,Herb,0,0,1,1,1,1,1,1,1,1\r\n"
                             "Near,Herb,10,0,1,1,1,1,1,1,1,1\r\n"
                             "East,Fish,50,0,1,1,1,1,1,1,1,1\r\n"
                             "Twin,Herb,100,50,1,1,1,1,1,1,1,1\r\n"
                             "Twin,Herb,-100,-50,1,1,1,1,1,1,1,1\r\n"
                             "Far,Other,5000,0,1,1,1,1,1,1,1,1\r\n";
// The same names in another order, without Near.
const QByteArray Reordered = "Far,Other,5000,0,1,1,1,1,1,1,1,1\r\n"
                             "Twin,Herb,100,50,1,1,1,1,1,1,1,1\r\n"
                             "East,Fish,50,0,1,1,1,1,1,1,1,1\r\n"
                             "Twin,Herb,-100,-50,1,1,1,1,1,1,1,1\r\n"
                             "Origin,Herb,0,0,1,1,1,1,1,1,1,1\r\n";

// The choices made by hand: bases in slots 1, 3 and 7, ingredients with gaps between them.
const QList<std::pair<int, int>> HandBases = {{1, 1}, {3, 5}, {7, 3}}; // slot, item
// The unused slots between these matter: a saved recipe must keep them, while the copied table
// closes them up. Slot 14 is the last one.
const QList<std::pair<int, int>> HandIngredients = {{1, 2}, {2, 4}, {5, 6}, {14, 1}};

// One running program with its own main window and catalogue. Both members exist before the
// constructor body joins them. The tests create the catalogue folder first, so the program starts
// with that catalogue.
struct Program {
    Program() {
        main.setSystemDB(db);
        main.show();
    }
    // Looks the view up at every call and keeps no pointer, because a reload replaces the view.
    // Gives null while there is no such view.
    TRecipeStats *recipe() const {
        return qobject_cast<TRecipeStats *>(main.view(QStringLiteral("RecipeStats")));
    }
    TRecipeStats *openRecipeView() {
        main.bRecipeStatsClick();
        return recipe();
    }
    TMain main;
    TSystemDB db;
};

// Slots count from 1 and the arrays from 0. Setting an index from code still emits
// currentIndexChanged, so the view can respond as it does to a choice in the list.
void chooseByHand(TRecipeStats &view) {
    for (const auto &[slot, item] : HandBases)
        view.cbBase[slot - 1]->setCurrentIndex(item);
    for (const auto &[slot, item] : HandIngredients)
        view.cbIngredient[slot - 1]->setCurrentIndex(item);
}

// What the recipe view shows: its 21 selections, the plot and the swatches.
struct Shown {
    // Takes values, not pointers, so the snapshot stays valid after its view is gone. Bases fill
    // indices 0 to 6 of the items and ingredients 7 to 20, so ingredient slot 4 is at index 10;
    // later checks cut the list by these indices.
    explicit Shown(const TRecipeStats &view) {
        for (const QComboBox *list : view.cbBase)
            items << list->currentIndex();
        for (const QComboBox *list : view.cbIngredient)
            items << list->currentIndex();
        plot = view.imgPlot->image();
        for (const Shape *swatch : view.imgBind)
            swatches << swatch->brushColor();
    }
    QList<int> items;
    QImage plot;
    QList<QColor> swatches;
    // Member by member, which for the plot means its picture contents, so two programs that draw
    // the same compare equal.
    bool operator==(const Shown &) const = default;
};

// The reference for recipes that come back by another way. Its program is gone by the time the
// caller goes on, so it shares no window with the one under test. The catalogue folder must exist
// before the call.
Shown byHand() {
    Program program;
    TRecipeStats *view = program.openRecipeView();
    chooseByHand(*view);
    return Shown(*view);
}

// Answers every modal dialog while it is armed: a file dialog with path (cancels when empty), a
// message box with the button; records what it saw.
struct Answer {
    explicit Answer(QString file = {})
        : path(std::move(file)) {}
    QString path;
    // To be set before a message box is expected, and to a button that box has, since the click
    // goes to whatever the box returns for it.
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    QStringList filters;
    QString question;
    bool asked = false;

    // Must be called before the action that asks: a modal dialog holds up the caller in its own
    // event loop, and the timer goes on ticking there. The timer is a member, so the polling ends
    // with the object.
    void arm() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(10);
    }

private:
    // Runs at every tick. With no modal window both casts give null and nothing happens, so an
    // armed object also serves to prove that no question came up.
    void answer() {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            asked = true;
            filters = dialog->nameFilters();
            if (path.isEmpty()) {
                static_cast<QDialog *>(dialog)->reject();
                return;
            }
            // Typed, as the file system model may not list a file saved a moment ago.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            // QFileDialog makes accept protected, so the call goes through QDialog, where it is
            // public; being virtual, it still runs the file dialog's own version. The name field
            // looked up above belongs to Qt's dialog, and a native one would not have it.
            static_cast<QDialog *>(dialog)->accept();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            asked = true;
            question = box->text();
            // The click closes the box, which ends its event loop and lets the action that asked
            // go on with this answer.
            box->button(button)->click();
        }
    }
    QTimer m_poll;
};

// Sends the enter event first, as a real drag does, and drops just when the window has accepted
// it. Both events are handled before sendEvent returns, so the data on the stack lives long
// enough. A failed QVERIFY leaves this helper, not the test that called it.
void drop(TMain &main, const QString &path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event({10, 10}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &event);
}

// A file that cannot be read gives no bytes. The callers compare with texts that are not empty, so
// that fails their checks.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestRecipeSession : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The clipboard is shared by all of them, so a
    // recipe copied in one row could otherwise be pasted in the next.
    void init() { QGuiApplication::clipboard()->clear(); }
    void roundTrip_data();
    void roundTrip();
    void pasteCopiedTable();
    void pasteOtherText();
    void badFileKeepsScreen_data();
    void badFileKeepsScreen();
    void missingSlotsAreTold();
    void failingSaveKeepsScreen();
    void unsavedChanges_data();
    void unsavedChanges();
    void reloadKeepsRecipe_data();
    void reloadKeepsRecipe();

public:
    // Several tests close the main window or let it quit. By default closing the last window would
    // ask the application to quit, which could end the event loops of the tests after it.
    TestRecipeSession() { QApplication::setQuitOnLastWindowClosed(false); }
};

void TestRecipeSession::roundTrip_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("start with the file") << "command line";
    QTest::newRow("Open Recipe dialog") << "dialog";
    QTest::newRow("dropped file") << "drop";
    QTest::newRow("Copy, then Paste by key") << "paste";
}

// Carries one recipe from a first program to a second by a file or the clipboard and compares all
// that is shown. The first program is destroyed before the second starts, so nothing can pass
// between them in memory.
void TestRecipeSession::roundTrip() {
    QFETCH(QString, how);
    CatalogueFolder folder(&Catalogue);
    const QString file = folder.path() + QStringLiteral("/plan.tavrin");
    const Shown expected = byHand();
    FailureRecorder failures;
    {
        Program first;
        chooseByHand(*first.openRecipeView());
        QVERIFY(first.main.recipeChanged());
        if (how == u"paste") {
            first.recipe()->findChild<QAction *>(QStringLiteral("actCopy"))->trigger();
        } else {
            Answer answer{file};
            answer.arm();
            first.main.actSaveRecipe->trigger(); // the first save asks for the file
            QVERIFY(answer.asked);
            // value(0) gives an empty text when there is no filter, so a dialog without filters
            // fails the comparison and does not read past the list.
            QCOMPARE(answer.filters.value(0), QStringLiteral("Tavrin recipes (*.tavrin)"));
            QCOMPARE(first.main.recipePath(), file);
            QVERIFY(fileBytes(file).startsWith("Tavrin recipe 1\nbase 1: 1 Origin\n"));
        }
        // Copying is no save, so the paste row is let through here whatever the state; the other
        // rows must have lost their changes by saving.
        QVERIFY(!first.main.recipeChanged() || how == u"paste");
        if (how != u"paste") {
            // The object that answers dialogs is gone by now, so a question here would wait with
            // nothing to click it.
            first.main.close(); // saved: nothing asks
            QVERIFY(!first.main.isVisible());
        }
    }

    Program second;
    if (how == u"command line") {
        // The argument is a bare file name and has to come back as the full path in the
        // catalogue's folder. By its ending it is taken for a recipe, and no catalogue is named.
        const CommandLine line = parseCommandLine({"tavrin", "plan.tavrin"});
        QCOMPARE(line.recipe, file);
        QVERIFY(line.catalogue.isEmpty());
        second.main.openRecipe(line.recipe);
    } else if (how == u"dialog") {
        Answer answer{file};
        answer.arm();
        second.main.actOpenRecipe->trigger();
        QCOMPARE(answer.filters.value(0), QStringLiteral("Tavrin recipes (*.tavrin)"));
    } else if (how == u"drop") {
        drop(second.main, file);
    } else {
        second.main.activateWindow();
        // A shortcut works in the active window, so the key must wait until the window system has
        // made this one active.
        QVERIFY(QTest::qWaitForWindowActive(&second.main));
        QTest::keyClick(&second.main, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(failures.messages, QStringList());
    // The second program never opened the recipe view by hand, so opening or pasting must have
    // brought it up.
    QVERIFY(second.recipe() && second.recipe()->isVisible());
    QCOMPARE(Shown(*second.recipe()), expected);
    // A pasted recipe belongs to no file yet and counts as changed, so it would be asked about
    // before it is lost. One read from a file keeps its path and counts as saved.
    QCOMPARE(second.main.recipePath(), how == u"paste" ? QString() : file);
    QCOMPARE(second.main.recipeChanged(), how == u"paste");
}

// Pasted from a chat, the Copy table alone: bases keep their slots and the ingredients come in
// swatch order, so plot and swatches are those of the recipe copied; the Twins are told apart by
// their plane points.
void TestRecipeSession::pasteCopiedTable() {
    CatalogueFolder folder(&Catalogue);
    const Shown expected = byHand();
    FailureRecorder failures;
    Program program;
    chooseByHand(*program.openRecipeView());
    program.recipe()->findChild<QAction *>(QStringLiteral("actCopy"))->trigger();
    const QString table = QGuiApplication::clipboard()->text();

    Program other;
    other.openRecipeView();
    // Setting the text again drops every other format the copy may have placed on the clipboard,
    // so what is pasted comes from the plain table alone.
    QGuiApplication::clipboard()->setText(table);
    // Paste is in the recipe view's context menu.
    QVERIFY(other.recipe()->actions().contains(other.main.actPasteRecipe));
    other.main.actPasteRecipe->trigger();
    QCOMPARE(failures.messages, QStringList());
    const Shown shown(*other.recipe());
    QCOMPARE(shown.plot, expected.plot);
    QCOMPARE(shown.swatches, expected.swatches);
    // Ingredient slots 1, 2, 5 and 14 become 1 to 4, so the items differ from those chosen by hand
    // while plot and swatches agree. Base slot 3 has Twin 5 and ingredient slot 2 has Twin 4,
    // which the name alone could not tell apart.
    QCOMPARE(shown.items,
             QList<int>({1, 0, 5, 0, 0, 0, 3, 2, 4, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

void TestRecipeSession::pasteOtherText() {
    CatalogueFolder folder(&Catalogue);
    FailureRecorder failures;
    Program program;
    chooseByHand(*program.openRecipeView());
    const Shown before(*program.recipe());
    QGuiApplication::clipboard()->setText(QStringLiteral("Ashen Sage, 3 parts"));
    // The text names a plausible ingredient but is neither a recipe nor a table. The paste must
    // fail before it touches any of the selections made above.
    program.main.actPasteRecipe->trigger();
    QCOMPARE(failures.messages,
             QStringList{"Cannot paste a recipe: the clipboard holds no recipe"});
    QVERIFY(failures.details.front().contains(u"whose first line is \"Tavrin recipe 1\""));
    QCOMPARE(Shown(*program.recipe()), before);
}

void TestRecipeSession::badFileKeepsScreen_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1 is the file's path

    QTest::newRow("newer version") << QByteArray("Tavrin recipe 7\n")
                                   << "Cannot open recipe \"%1\": line 1: the recipe is of format "
                                      "version 7, from a newer Tavrin; this one reads version 1";
    QTest::newRow("line not understood")
        << QByteArray("Tavrin recipe 1\nbase 1: 1 Origin\nOrigin\n")
        << "Cannot open recipe \"%1\": line 3: \"Origin\" is not understood; a slot's line reads "
           "like \"base 1: 12 Ashen Sage\"";
    // The byte FF occurs nowhere in UTF-8. The slot's line is otherwise well formed, so the
    // encoding is what gets it refused.
    QTest::newRow("not UTF-8") << QByteArray("Tavrin recipe 1\nbase 2: 1 \xff\n")
                               << "Cannot open recipe \"%1\": line 2: it is not UTF-8 text";
}

void TestRecipeSession::badFileKeepsScreen() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    CatalogueFolder folder(&Catalogue);
    const QString file = folder.path() + QStringLiteral("/bad.tavrin");
    QVERIFY(writeFile(file, bytes));
    FailureRecorder failures;
    Program program;
    chooseByHand(*program.openRecipeView());
    const Shown before(*program.recipe());
    // Leaves the recipe view before the drop, so that the check of the current view below can show
    // that a bad file does not bring the recipe view forward.
    program.main.bIngredientsClick();
    Answer answer; // nothing may ask
    answer.arm();
    drop(program.main, file);
    // Lets work that the drop may have queued run first, so that the checks see its final effect.
    QApplication::processEvents();
    QVERIFY(!answer.asked);
    QCOMPARE(failures.messages, QStringList{message.arg(file)});
    QCOMPARE(failures.details, QStringList{"The recipe on screen is unchanged."});
    QCOMPARE(Shown(*program.recipe()), before);
    QCOMPARE(program.main.CurrentView, QStringLiteral("HerbList"));
    QVERIFY(program.main.recipePath().isEmpty());
    // The six catalogue records are still there, so the dropped file was not loaded as a catalogue
    // after it failed as a recipe.
    QCOMPARE(int(program.db.tIngredients.recordCount()), 6);
}

void TestRecipeSession::missingSlotsAreTold() {
    CatalogueFolder folder(&Catalogue);
    const QString file = folder.path() + QStringLiteral("/plan.tavrin");
    QVERIFY(writeFile(file, "Tavrin recipe 1\nbase 1: 1 Origin\nbase 2: 2 Nettle\n"
                            "ingredient 1: 2 Near\ningredient 4: 9 Dock Leaf\n"));
    FailureRecorder failures;
    Program program;
    // Two of the four slots name ingredients the catalogue lacks, and position 9 lies past its six
    // items. Both are told in one message, while base 1 and ingredient 1 are restored.
    program.main.openRecipe(file);
    QCOMPARE(failures.messages,
             QStringList{"These slots of recipe \"" + file +
                         "\" could not be restored: the catalogue holds no ingredient of that "
                         "name.\nbase 2: Nettle\ningredient 4: Dock Leaf\nThe rest was restored."});
    const Shown shown(*program.recipe());
    QCOMPARE(shown.items.mid(0, 2), QList<int>({1, 0}));
    // Index 7 is ingredient slot 1, with Near as item 2. Index 10 is slot 4, which stays at 0
    // because its name is missing.
    QCOMPARE(shown.items.mid(7, 4), QList<int>({2, 0, 0, 0}));
}

// A save that cannot be written keeps the old file, the recipe on screen and where it is saved.
void TestRecipeSession::failingSaveKeepsScreen() {
    CatalogueFolder folder(&Catalogue);
    const QString file = folder.path() + QStringLiteral("/plan.tavrin");
    FailureRecorder failures;
    Program program;
    chooseByHand(*program.openRecipeView());
    Answer answer{file};
    answer.arm();
    program.main.actSaveRecipeAs->trigger();
    // The first save has fixed the path; now a folder takes the file's place, so the next save to
    // it must fail. This works for any user, root included, unlike taking permissions away.
    QVERIFY(QFile::remove(file) && QDir(folder.path()).mkdir(QStringLiteral("plan.tavrin")));
    // Puts Far in base slot 2, so there is a change since the good save that the failing one must
    // not count as saved.
    program.recipe()->cbBase[1]->setCurrentIndex(6);
    const Shown before(*program.recipe());
    program.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    QTest::keyClick(&program.main, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(failures.messages, QStringList{"Cannot save recipe \"" + file + "\": it is a folder"});
    QCOMPARE(Shown(*program.recipe()), before);
    // The path stays, so a later save goes to the same place, and the recipe still counts as
    // changed, so closing would ask about it.
    QCOMPARE(program.main.recipePath(), file);
    QVERIFY(program.main.recipeChanged());
    QVERIFY(QFileInfo(file).isDir());
}

void TestRecipeSession::unsavedChanges_data() {
    QTest::addColumn<QString>("action"); // "quit" or "open"
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("button");  // the answer, where a question is asked
    QTest::addColumn<bool>("goesOn"); // the window closes, the other recipe opens
    QTest::addColumn<bool>("saves");

    // Kept as plain int because the column is of that type, and a data row must give exactly the
    // type its column declares.
    const int save = QMessageBox::Save, discard = QMessageBox::Discard,
              cancel = QMessageBox::Cancel;
    // clang-format off
    QTest::newRow("quit, nothing changed") << "quit" << false << 0 << true << false;
    QTest::newRow("quit, changed, Cancel") << "quit" << true << cancel << false << false;
    QTest::newRow("quit, changed, Discard") << "quit" << true << discard << true << false;
    QTest::newRow("quit, changed, Save") << "quit" << true << save << true << true;
    QTest::newRow("open, nothing changed") << "open" << false << 0 << true << false;
    QTest::newRow("open, changed, Cancel") << "open" << true << cancel << false << false;
    QTest::newRow("open, changed, Discard") << "open" << true << discard << true << false;
    QTest::newRow("open, changed, Save") << "open" << true << save << true << true;
    // clang-format on
}

void TestRecipeSession::unsavedChanges() {
    QFETCH(QString, action);
    QFETCH(bool, change);
    QFETCH(int, button);
    QFETCH(bool, goesOn);
    QFETCH(bool, saves);
    CatalogueFolder folder(&Catalogue);
    const QString file = folder.path() + QStringLiteral("/plan.tavrin");
    const QString other = folder.path() + QStringLiteral("/other.tavrin");
    const QByteArray opened = "Tavrin recipe 1\nbase 1: 3 East\n";
    QVERIFY(writeFile(file, opened));
    QVERIFY(writeFile(other, "Tavrin recipe 1\nbase 2: 6 Far\n"));
    FailureRecorder failures;
    Program program;
    program.main.openRecipe(file);
    QVERIFY(!program.main.recipeChanged());
    // Puts Near, item 2, in ingredient slot 1. A save then adds one line after the base, which is
    // the text compared at the end.
    if (change)
        program.recipe()->cbIngredient[0]->setCurrentIndex(2);

    Answer answer;
    answer.button = QMessageBox::StandardButton(button);
    answer.arm();
    if (action == u"quit") {
        program.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program.main));
        QTest::keyClick(&program.main, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(program.main.isVisible(), !goesOn);
    } else {
        drop(program.main, other);
        // The other recipe has Far, item 6, in base slot 2. The one already open leaves that slot
        // unused, so 0 there means that the drop was called off.
        QCOMPARE(program.recipe()->cbBase[1]->currentIndex(), goesOn ? 6 : 0);
        QCOMPARE(program.main.recipePath(), goesOn ? other : file);
    }
    // A question must come exactly when there is a change, so a needless one fails the test just
    // as a missing one does.
    QCOMPARE(answer.asked, change);
    if (change)
        QCOMPARE(answer.question, QStringLiteral("The recipe \"plan.tavrin\" has changed since "
                                                 "it was last saved."));
    // Discard and Cancel must leave the file byte for byte. Save must write to the old recipe's
    // file, even when the action goes on to open the other.
    QCOMPARE(fileBytes(file), saves ? opened + "ingredient 1: 2 Near\n" : opened);
    QCOMPARE(failures.messages, QStringList());
}

void TestRecipeSession::reloadKeepsRecipe_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("shown"); // the recipe view is shown at the reload

    QTest::newRow("F5, shown") << "F5" << true;
    QTest::newRow("F5, hidden") << "F5" << false;
    QTest::newRow("another catalogue") << "open" << true;
}

void TestRecipeSession::reloadKeepsRecipe() {
    QFETCH(QString, how);
    QFETCH(bool, shown);
    CatalogueFolder folder(&Catalogue);
    FailureRecorder failures;
    Program program;
    chooseByHand(*program.openRecipeView());
    // Switches to another view, so the recipe view exists but is hidden when the catalogue is read
    // again.
    if (!shown)
        program.main.bCalculateClick();
    // A guarded pointer turns null when the old view is deleted. A plain one could by chance equal
    // the new view's address, if the memory were used again, and the check would fail wrongly.
    const QPointer<TRecipeStats> before = program.recipe();

    if (how == u"F5") {
        QVERIFY(folder.write(Reordered));
        program.main.reloadCatalogue();
    } else {
        const QString other = folder.path() + QStringLiteral("/other.csv");
        QVERIFY(writeFile(other, Reordered));
        program.main.openCatalogue(other);
    }
    // A new view, made from the new catalogue, with the names chosen before.
    TRecipeStats *after = program.recipe();
    QVERIFY(after && after != before);
    QCOMPARE(after->isVisible(), shown);
    // Far leads the new catalogue, so item 1 shows that the lists were filled from it and not kept
    // from the old one.
    QCOMPARE(after->cbBase[0]->itemText(1), QStringLiteral("Far"));
    const Shown now(*after);
    // Items follow their names to new places: Origin goes from 1 to 5, the Twin at (-100, -50)
    // from 5 to 4, and East stays at 3.
    QCOMPARE(now.items.mid(0, 7), QList<int>({5, 0, 4, 0, 0, 0, 3}));
    // Near is gone, so slot 1 is 0. The Twin at (100, 50) goes from 4 to 2, Far from 6 to 1, and
    // Origin in slot 14 becomes 5, each staying in its slot.
    QCOMPARE(now.items.mid(7), QList<int>({0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5}));
    QCOMPARE(failures.messages,
             QStringList{"These slots of the recipe shown could not be restored: the catalogue "
                         "holds no ingredient of that name.\ningredient 1: Near\nThe rest was "
                         "restored."});
}

// Makes a full QApplication before the test object, which the windows, dialogs and clipboard here
// need.
QTEST_MAIN(TestRecipeSession)
#include "tst_recipesession.moc"
