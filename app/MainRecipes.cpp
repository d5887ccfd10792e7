// The main window's recipe commands: opening a recipe file (dialog, drop, command line), saving
// the shown recipe, pasting one, and keeping the shown recipe across a reload of the catalogue.
// The window remembers the recipe text it last saved or opened; a recipe that differs from it
// has changed, and quitting or opening another recipe asks about it first.

#include "fMain.h"

#include "FileDialogs.h"

#include "views/RecipeFiles.h"
#include "views/RecipeRestore.h"
#include "views/fRecipeStats.h"
#include "widgets/Handlers.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>

namespace {

const QStringList RecipeFilters = {QStringLiteral("Tavrin recipes (*.tavrin)"),
                                   QStringLiteral("All files (*)")};

QString absolute(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

// Where the recipe dialogs start: the folder of the recipe last saved or opened, else the
// working folder.
QString dialogFolder(const QString &recipePath) {
    return recipePath.isEmpty() ? QDir::currentPath() : QFileInfo(recipePath).absolutePath();
}

} // namespace

TRecipeStats *TMain::recipeView() const {
    return qobject_cast<TRecipeStats *>(view(QStringLiteral("RecipeStats")));
}

QByteArray TMain::shownRecipeText() const {
    const TRecipeStats *recipe = recipeView();
    return recipeText(recipe ? recipe->recipeEntries() : std::vector<RecipeEntry>());
}

bool TMain::recipeChanged() const {
    return shownRecipeText() != m_savedRecipe;
}

void TMain::openRecipeDialog() {
    const QString path = chooseFile(this, FileDialogMode::Open, QStringLiteral("Open Recipe"),
                                    dialogFolder(m_recipePath), RecipeFilters);
    if (!path.isEmpty())
        openRecipe(path);
}

void TMain::openRecipe(const QString &path) {
    // A drop while a load runs: the recipe view is made from the whole table, after it.
    if (held(&m_recipePath, [this, path] { openRecipe(path); }))
        return;
    // Read first: a file that is no recipe changes nothing and asks nothing.
    const std::vector<RecipeEntry> entries = readRecipeFile(path);
    if (!changesSettled())
        return;
    m_recipePath = absolute(path);
    showRecipe(entries, QStringLiteral("recipe \"%1\"").arg(m_recipePath), true);
    m_savedRecipe = shownRecipeText();
}

bool TMain::saveRecipe() {
    if (m_recipePath.isEmpty())
        return saveRecipeAs();
    const QByteArray text = shownRecipeText();
    saveRecipeFile(m_recipePath, text);
    m_savedRecipe = text;
    return true;
}

bool TMain::saveRecipeAs() {
    const QString path =
        chooseFile(this, FileDialogMode::Save, QStringLiteral("Save Recipe"),
                   dialogFolder(m_recipePath), RecipeFilters, QStringLiteral("tavrin"));
    if (path.isEmpty())
        return false;
    const QByteArray text = shownRecipeText();
    saveRecipeFile(path, text);
    m_recipePath = absolute(path);
    m_savedRecipe = text;
    return true;
}

void TMain::pasteRecipe() {
    const QMimeData *contents = QGuiApplication::clipboard()->mimeData();
    const QString what = QStringLiteral("Cannot paste a recipe");
    std::vector<RecipeEntry> entries;
    try {
        if (contents && contents->hasFormat(QLatin1String(RecipeMimeType)))
            entries = parseRecipeText(contents->data(QLatin1String(RecipeMimeType)));
        else if (const QString text = contents ? contents->text() : QString();
                 looksLikeRecipe(text))
            entries = parseRecipeOrTable(text);
        else
            throw Failure(
                (what + QStringLiteral(": the clipboard holds no recipe")).toStdString(),
                "Paste takes the recipe that Copy in the recipe view puts on the clipboard, or "
                "the text of a recipe file, whose first line is \"Tavrin recipe 1\".");
    } catch (const RecipeTextError &e) {
        throw recipeTextFailure(what, e);
    }
    showRecipe(entries, QStringLiteral("the pasted recipe"), true);
}

void TMain::showRecipe(std::span<const RecipeEntry> entries, const QString &source, bool show) {
    if (show)
        bRecipeStatsClick();
    else
        createView(m_views[0]);
    const std::vector<RecipeEntry> missing = recipeView()->restoreRecipe(entries);
    if (!missing.empty())
        reportFailure(QStringLiteral("These slots of %1 could not be restored: the catalogue holds "
                                     "no ingredient of that name.\n%2\nThe rest was restored.")
                          .arg(source, missingSlotsText(missing))
                          .toStdString());
}

void TMain::keepRecipe(std::span<const RecipeEntry> entries, bool shown) {
    if (shown)
        CurrentView = QStringLiteral("RecipeStats");
    showRecipe(entries, QStringLiteral("the recipe shown"), shown);
}

bool TMain::changesSettled() {
    if (!recipeChanged())
        return true;
    const QString name =
        m_recipePath.isEmpty()
            ? QStringLiteral("The recipe")
            : QStringLiteral("The recipe \"%1\"").arg(QFileInfo(m_recipePath).fileName());
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    name + QStringLiteral(" has changed since it was last saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("recipeChangedBox"));
    box.setInformativeText(QStringLiteral("Save it first?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save: {
        bool saved = false;
        return runHandler([&] { saved = saveRecipe(); }) && saved;
    }
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TMain::closeEvent(QCloseEvent *event) {
    // A load that runs stops first; the window closes once it has ended.
    if (m_busy) {
        cancelLoad();
        held(this, [this] { close(); });
        event->ignore();
        return;
    }
    bool settled = true;
    runHandler([&] { settled = changesSettled(); });
    if (settled)
        TForm::closeEvent(event);
    else
        event->ignore();
}
