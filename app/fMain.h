#pragma once

// The main window: three view buttons on the left and the content panel on the right, which
// hosts one view at a time. Each view is created on first use and then only hidden and shown.
// Opening another catalogue (Ctrl+O or a dropped file) or reloading it (F5) loads the shared
// table as the show handler does and drops the views, so each is created afresh on its next
// opening from the new table; the recipe shown is then restored by name into the new recipe view.
//
// The window's commands are QActions of the main window, each with its shortcut, which works from
// anywhere in the window; the menu button in the corner of the tab row shows them in the File,
// View and Help menus, beside the name and record count of the catalogue loaded last. The recipe
// commands (MainRecipes.cpp) open recipe files (RecipeFiles.h) into the recipe view and save them
// from it.
//
// A load that runs long, of the shared table or of the list view's own table when that view is
// made, shows its progress in the tab row's corner (LoadBar) and takes the window's events while
// it reads (LoadWatch), so that Escape and the Cancel button stop it. While
// a load runs, and while the events that came during it are taken at its end, the commands that
// touch the table wait: the loads asked for collapse into one, run after it, and every other
// command runs once after that, in the order asked.

#include "views/RecipeFormat.h"
#include "widgets/Form.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolButton;
class LoadBar;
class LoadProgress;
class LoadWatch;
class TOrvexImageButton;
class TRecipeStats;
class TSystemDB;

class TMain : public TForm {
    Q_OBJECT
public:
    explicit TMain(QWidget *parent = nullptr);

    // The data module the show handler loads; it exists before the window is first shown.
    void setSystemDB(TSystemDB &db) { m_db = &db; }

    QString CurrentView;

    // The commands, in the menus' order. File: open, reload, the recipe's open, save, save as and
    // paste (also in the recipe view's context menu), quit; View: the three views and closing the
    // shown one; Help: the keys and what the program is.
    QAction *actOpenCatalogue, *actReload;
    QAction *actOpenRecipe, *actSaveRecipe, *actSaveRecipeAs, *actPasteRecipe;
    QAction *actQuit;
    QAction *actRecipeStats, *actIngredients, *actCalculate, *actCloseView;
    QAction *actShortcuts, *actAbout;
    QMenu *mnuMain; // the menu button's: the three below as its entries
    QMenu *mnuFile, *mnuView, *mnuHelp;
    QToolButton *bMenu;
    QLabel *lblCatalogue; // the catalogue's name and count; its full path as tooltip
    LoadBar *oLoadBar;    // in its place while a long load runs

    void bRecipeStatsClick();
    void bIngredientsClick();
    void bCalculateClick();

    // The view of that name ("RecipeStats", "HerbList", "Calculate"), or nullptr before its
    // first opening.
    TForm *view(const QString &name) const;

    // Makes path the catalogue and loads it.
    void openCatalogue(const QString &path);
    // Makes the file of that path, in its own bytes, the catalogue and loads it.
    void openCatalogueFile(const std::string &path);
    // Loads the catalogue again and drops the views.
    void reloadCatalogue();

    // Shows the recipe of the file at path in the recipe view, once the user has answered for a
    // shown recipe that changed since it was last saved or opened.
    void openRecipe(const QString &path);
    // The file the recipe was last saved to or opened from, or an empty text.
    const QString &recipePath() const { return m_recipePath; }
    // Whether the recipe shown differs from the one last saved or opened (none at start).
    bool recipeChanged() const;

    // The outer geometry of a window of the given outer size on a screen area: centred, and
    // shrunk to fit where it is larger, so its top-left is never outside the area.
    static QRect fittedGeometry(QSize outer, const QRect &available);

signals:
    // A load of the shared table ended: whole, stopped by a failure or cancelled.
    void catalogueLoaded();

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct ViewSlot {
        const char *name;
        std::function<TForm *(TSystemDB &, LoadProgress &)> create; // a load it runs tells it
        QPointer<TForm> view;
        QWidget *button = nullptr; // takes the focus back when the view closes
    };

    void LoadIngredients();
    void CloseCurrentView();
    void openView(ViewSlot &slot);
    void createView(ViewSlot &slot);
    void layoutPage();
    void addCommands();
    void addMenu();
    void showMenu();
    void showCatalogueStatus(bool opened, std::size_t stoppedAt);
    void openCatalogueDialog();
    void closeShownView();
    void dropViews();

    // Whether command must wait for the load that runs; then it is kept to run after the load,
    // once for each key.
    bool held(const void *key, std::function<void()> command);
    // The handler of a command that waits while a load runs.
    std::function<void()> whenIdle(const void *key, std::function<void()> command);
    // Runs load with a watch that shows its progress in the tab row's corner once it runs long,
    // and that Escape, the Cancel button and closing the window stop.
    void watchLoad(const std::function<void(LoadProgress &)> &load);
    void cancelLoad();
    // Runs the load asked for meanwhile, or else the commands held, from the event loop.
    void settleLater();
    void settleHeld();
    bool m_busy = false;
    LoadWatch *m_watch = nullptr; // of the load reading now
    std::optional<std::string> m_nextCatalogue;
    std::vector<std::pair<const void *, std::function<void()>>> m_held;

    TRecipeStats *recipeView() const;
    QByteArray shownRecipeText() const;
    void openRecipeDialog();
    // Each returns whether the recipe was saved; a failure to write is thrown.
    bool saveRecipe();
    bool saveRecipeAs();
    void pasteRecipe();
    // Asks about a changed recipe: whether to go on (saved or discarded) or not (cancelled).
    bool changesSettled();
    // Restores entries in the recipe view, shown or left hidden, and tells of the slots lost.
    void showRecipe(std::span<const RecipeEntry> entries, const QString &source, bool show);
    void keepRecipe(std::span<const RecipeEntry> entries, bool shown);
    QString m_recipePath;
    QByteArray m_savedRecipe; // the recipe text last saved or opened

    TSystemDB *m_db = nullptr;
    bool m_centred = false;
    std::array<ViewSlot, 3> m_views;

    QTabWidget *oPage;
    QWidget *oSystemData;
    QLabel *Image1;
    TOrvexImageButton *bRecipeStats;
    TOrvexImageButton *bIngredients;
    TOrvexImageButton *bCalculate;
    QScrollArea *oTest;
    QWidget *oSystemForms;
};
