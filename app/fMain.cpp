#include "fMain.h"

#include "CatalogueStatus.h"
#include "FileDialogs.h"
#include "HelpTexts.h"
#include "LoadBar.h"
#include "LoadWatch.h"
#include "PathBytes.h"

#include "common/Failure.h"
#include "common/MemoryReserve.h"
#include "data/dSystemDB.h"
#include "views/RecipeFiles.h"
#include "views/View.h"
#include "views/fCalculate.h"
#include "views/fHerbList.h"
#include "views/fRecipeStats.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/Handlers.h"
#include "widgets/ImageButton.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// The outer size of the window with a usual frame; Qt sizes the client area.
constexpr QSize OuterSize(1179, 774);
constexpr QSize ClientSize(1163, 735);

// The page behind the buttons: a light vertical gradient.
class GradientPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        runHandler([this] {
            QPainter p(this);
            QLinearGradient fade(0, 0, 0, height());
            fade.setColorAt(0, QColor(250, 252, 255));
            fade.setColorAt(1, QColor(214, 226, 242));
            p.fillRect(rect(), fade);
        });
    }
};

// A view that copies the shared table, and the list view, which reads the catalogue itself.
template <typename View> std::function<TForm *(TSystemDB &, LoadProgress &)> factory() {
    return [](TSystemDB &db, LoadProgress &) -> TForm * { return new View(db); };
}
TForm *herbList(TSystemDB &db, LoadProgress &progress) {
    return new THerbList(db, &progress);
}

TOrvexImageButton *viewButton(QWidget *parent, const char *name, QPoint at, const QString &picture,
                              const QString &caption, bool startsHighlighted) {
    auto *button = TForm::place<TOrvexImageButton>(parent, name, QRect(at, QSize(128, 128)));
    button->setAccessibleName(caption);
    button->setCursor(Qt::PointingHandCursor);
    button->setTransparent(true);
    const TPicture over = TPicture::fromFile(QStringLiteral(":/images/%1-over.svg").arg(picture));
    const TPicture out = TPicture::fromFile(QStringLiteral(":/images/%1-out.svg").arg(picture));
    button->setImageMouseEnter(over);
    button->setImageSelected(over);
    button->setImageMouseExit(out);
    button->setPicture(startsHighlighted ? over : out);
    return button;
}

// The first control of a view that Tab reaches.
QWidget *firstControl(QWidget &view) {
    for (QWidget *w = view.nextInFocusChain(); w != &view; w = w->nextInFocusChain())
        if (view.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&view) &&
            w->isEnabled())
            return w;
    return nullptr;
}

// The local catalogue (.csv) or recipe (.tavrin) file a drag carries, or an empty text.
QString droppedFile(const QMimeData *data) {
    if (!data)
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) || isRecipeFile(path)
               ? path
               : QString();
}

// Accepts a drag of a catalogue or a recipe as a copy or a link, never as a move: a source that
// honours a move would delete the file. Whether it was accepted.
bool acceptFileDrag(QDropEvent &event) {
    const Qt::DropActions offered = event.possibleActions();
    const Qt::DropAction action = offered & Qt::CopyAction   ? Qt::CopyAction
                                  : offered & Qt::LinkAction ? Qt::LinkAction
                                                             : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || droppedFile(event.mimeData()).isEmpty()) {
        event.ignore();
        return false;
    }
    event.setDropAction(action);
    event.accept();
    return true;
}

} // namespace

TMain::TMain(QWidget *parent)
    : TForm(parent)
    , m_views{{{"RecipeStats", factory<TRecipeStats>(), {}},
               {"HerbList", herbList, {}},
               {"Calculate", factory<TCalculate>(), {}}}} {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Tavrin"));
    setFont(uiFont(11));
    resize(ClientSize);

    oPage = new QTabWidget(this);
    oPage->setObjectName(QStringLiteral("oPage"));
    oPage->setMovable(false);
    // No frame around the page: the style draws it as lines the page's height long, which Qt's
    // raster engine fills on its thread pool, starting a dozen threads before the first frame.
    oPage->setDocumentMode(true);
    oSystemData = new GradientPage;
    oSystemData->setObjectName(QStringLiteral("oSystemData"));
    oPage->addTab(oSystemData, QStringLiteral("System Data"));

    Image1 = place<QLabel>(oSystemData, "Image1", QRect(2, 2, 279, 704));
    bRecipeStats = viewButton(oSystemData, "bRecipeStats", {14, 24}, QStringLiteral("recipe"),
                              QStringLiteral("Recipe Stats"), true);
    bIngredients = viewButton(oSystemData, "bIngredients", {142, 24}, QStringLiteral("ingredients"),
                              QStringLiteral("Ingredients"), true);
    bCalculate = viewButton(oSystemData, "bCalculate", {14, 152}, QStringLiteral("calculate"),
                            QStringLiteral("Calculate"), false);

    oTest = place<QScrollArea>(oSystemData, "oTest", QRect(281, 2, 878, 704));
    oTest->setFrameShape(QFrame::NoFrame);
    // Not a tab stop of its own: Tab goes from the buttons into the shown view, and the scroll box
    // scrolls to the control that takes the focus.
    oTest->setFocusPolicy(Qt::NoFocus);
    oTest->setWidgetResizable(false);
    oSystemForms = new QWidget;
    oSystemForms->setObjectName(QStringLiteral("oSystemForms"));
    oSystemForms->setFixedSize(876, 700);
    oSystemForms->setAutoFillBackground(true);
    QPalette white = oSystemForms->palette();
    white.setColor(QPalette::Window, Qt::white);
    oSystemForms->setPalette(white);
    oTest->setWidget(oSystemForms);

    connectHandler(bRecipeStats, &TOrvexImageButton::clicked, this,
                   whenIdle(bRecipeStats, [this] { bRecipeStatsClick(); }));
    connectHandler(bIngredients, &TOrvexImageButton::clicked, this,
                   whenIdle(bIngredients, [this] { bIngredientsClick(); }));
    connectHandler(bCalculate, &TOrvexImageButton::clicked, this,
                   whenIdle(bCalculate, [this] { bCalculateClick(); }));
    oSystemData->installEventFilter(this);
    oPage->setGeometry(rect());
    setAcceptDrops(true);
    // The single tab only names the page: Tab goes from the buttons into the views.
    oPage->tabBar()->setFocusPolicy(Qt::NoFocus);
    addCommands();
    addMenu();
    const std::array<QWidget *, 3> buttons{bRecipeStats, bIngredients, bCalculate};
    for (std::size_t i = 0; i < m_views.size(); ++i)
        m_views[i].button = buttons[i];
    m_savedRecipe = recipeText({});
}

void TMain::addCommands() {
    // Waits for a load that runs, but where it says otherwise.
    const auto command = [this](const QString &text, QKeySequence keys,
                                std::function<void()> handler, bool waits = true) {
        auto *action = new QAction(text, this);
        action->setShortcut(keys);
        addAction(action); // its shortcut works wherever the focus is in the window
        connectHandler(action, &QAction::triggered, this,
                       waits ? whenIdle(action, std::move(handler)) : std::move(handler));
        return action;
    };
    actOpenCatalogue = command(QStringLiteral("&Open Catalogue..."), Qt::CTRL | Qt::Key_O,
                               [this] { openCatalogueDialog(); });
    // A reload collapses with the load that runs; quitting and Escape cancel it.
    actReload = command(
        QStringLiteral("&Reload"), Qt::Key_F5, [this] { reloadCatalogue(); }, false);
    actQuit = command(
        QStringLiteral("&Quit"), Qt::CTRL | Qt::Key_Q, [this] { close(); }, false);
    actOpenRecipe = command(QStringLiteral("Open R&ecipe..."), Qt::CTRL | Qt::SHIFT | Qt::Key_O,
                            [this] { openRecipeDialog(); });
    actSaveRecipe =
        command(QStringLiteral("&Save Recipe"), QKeySequence::Save, [this] { saveRecipe(); });
    actSaveRecipeAs = command(QStringLiteral("Save Recipe &As..."),
                              Qt::CTRL | Qt::SHIFT | Qt::Key_S, [this] { saveRecipeAs(); });
    actPasteRecipe =
        command(QStringLiteral("&Paste Recipe"), QKeySequence::Paste, [this] { pasteRecipe(); });
    actRecipeStats = command(QStringLiteral("&Recipe Stats"), Qt::ALT | Qt::Key_1,
                             [this] { bRecipeStats->click(); });
    actIngredients = command(QStringLiteral("&Ingredients"), Qt::ALT | Qt::Key_2,
                             [this] { bIngredients->click(); });
    actCalculate =
        command(QStringLiteral("&Calculate"), Qt::ALT | Qt::Key_3, [this] { bCalculate->click(); });
    actCloseView = command(
        QStringLiteral("C&lose View"), Qt::Key_Escape, [this] { closeShownView(); }, false);
    actShortcuts = command(QStringLiteral("&Keyboard Shortcuts"), Qt::Key_F1, [this] {
        QMessageBox::information(
            this, QStringLiteral("Keyboard Shortcuts"),
            shortcutsText(mnuFile->actions() + mnuView->actions() + mnuHelp->actions()));
    });
    actAbout = command(QStringLiteral("&About Tavrin"), {}, [this] {
        QMessageBox::about(this, QStringLiteral("About Tavrin"), aboutText());
    });
    for (auto [button, action] : {std::pair{bRecipeStats, actRecipeStats},
                                  {bIngredients, actIngredients},
                                  {bCalculate, actCalculate}})
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            button->accessibleName(), action->shortcut().toString(QKeySequence::NativeText)));
}

void TMain::addMenu() {
    mnuMain = new QMenu(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuFile = mnuMain->addMenu(QStringLiteral("&File"));
    mnuFile->addActions({actOpenCatalogue, actReload});
    mnuFile->addSeparator();
    mnuFile->addActions({actOpenRecipe, actSaveRecipe, actSaveRecipeAs, actPasteRecipe});
    mnuFile->addSeparator();
    mnuFile->addAction(actQuit);
    mnuView = mnuMain->addMenu(QStringLiteral("&View"));
    mnuView->addActions({actRecipeStats, actIngredients, actCalculate});
    mnuView->addSeparator();
    mnuView->addAction(actCloseView);
    mnuHelp = mnuMain->addMenu(QStringLiteral("&Help"));
    mnuHelp->addActions({actShortcuts, actAbout});

    // In the corner of the tab row, which the page container sizes them to: the page keeps its
    // place and size.
    auto *corner = new QWidget;
    corner->setObjectName(QStringLiteral("oCorner"));
    auto *row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 2, 0);
    lblCatalogue = new QLabel;
    lblCatalogue->setObjectName(QStringLiteral("lblCatalogue"));
    row->addWidget(lblCatalogue);
    oLoadBar = new LoadBar;
    connectHandler(oLoadBar, &LoadBar::cancelClicked, this, [this] { cancelLoad(); });
    row->addWidget(oLoadBar);
    bMenu = new QToolButton;
    bMenu->setObjectName(QStringLiteral("bMenu"));
    bMenu->setText(QStringLiteral("Menu"));
    bMenu->setToolTip(QStringLiteral("Menu (F10)"));
    bMenu->setAutoRaise(true);
    bMenu->setPopupMode(QToolButton::InstantPopup);
    bMenu->setMenu(mnuMain);
    // Reached by F10 and Alt+F; Tab keeps going from the buttons into the shown view.
    bMenu->setFocusPolicy(Qt::NoFocus);
    row->addWidget(bMenu);
    oPage->setCornerWidget(corner, Qt::TopRightCorner);

    for (QKeySequence keys : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_F)})
        connectHandler(new QShortcut(keys, this), &QShortcut::activated, this,
                       [this] { showMenu(); });
}

// Under the button, with the File menu open: Left goes back to the menu's entries.
void TMain::showMenu() {
    mnuMain->popup(bMenu->mapToGlobal(QPoint(0, bMenu->height())));
    mnuMain->setActiveAction(mnuFile->menuAction());
}

QRect TMain::fittedGeometry(QSize outer, const QRect &available) {
    const QSize size = outer.boundedTo(available.size());
    const QSize spare = available.size() - size;
    return {available.topLeft() + QPoint(spare.width() / 2, spare.height() / 2), size};
}

void TMain::FormShow() {
    if (!m_centred) {
        m_centred = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // Where the screen is smaller than the window, the content panel's scroll box scrolls.
            const QRect outer = fittedGeometry(OuterSize, screen->availableGeometry());
            resize(ClientSize - (OuterSize - outer.size()));
            move(outer.topLeft());
        }
    }
    const auto settle = qScopeGuard([this] { settleLater(); });
    const QScopedValueRollback busy(m_busy, true);
    LoadIngredients();
}

void TMain::LoadIngredients() {
    const auto ended = qScopeGuard([this] {
        runHandler([this] { emit catalogueLoaded(); }); // also while a failure unwinds
    });
    watchLoad([this](LoadProgress &progress) {
        try {
            loadTable(m_db->tIngredients, m_db->sfCSV, m_db->catalogue, &progress);
        } catch (const Failure &e) {
            // A failure at no line of the file, with no record read, is one to open it.
            showCatalogueStatus(e.line() > 0 || m_db->tIngredients.recordCount() > 0, e.line());
            throw;
        }
    });
    showCatalogueStatus(true, 0);
}

void TMain::watchLoad(const std::function<void(LoadProgress &)> &load) {
    LoadWatch watch;
    const QString name = QFileInfo(QFile::decodeName(m_db->catalogue.c_str())).fileName();
    watch.becameLong = [this, name] {
        // At start-up the window is about to show: it shows now, while the load goes on.
        if (!isVisible())
            QWidget::setVisible(true);
        lblCatalogue->hide();
        oLoadBar->start(name);
    };
    watch.progressed = [this](double part) { oLoadBar->setPart(part); };
    // Before a failure of the load is shown.
    watch.finished = [this] {
        oLoadBar->finish();
        lblCatalogue->show();
    };
    const QScopedValueRollback watching(m_watch, &watch);
    load(watch);
}

void TMain::showCatalogueStatus(bool opened, std::size_t stoppedAt) {
    const QString path = QDir::cleanPath(
        QDir::current().absoluteFilePath(QFile::decodeName(m_db->catalogue.c_str())));
    lblCatalogue->setText(
        catalogueStatus({path, m_db->tIngredients.recordCount(), stoppedAt, opened}));
    lblCatalogue->setToolTip(path);
}

void TMain::openCatalogue(const QString &path) {
    openCatalogueFile(pathBytes(path));
}

void TMain::openCatalogueFile(const std::string &path) {
    if (m_busy) {
        m_nextCatalogue = path;
        return;
    }
    m_db->catalogue = path;
    reloadCatalogue();
}

void TMain::reloadCatalogue() {
    if (m_busy) {
        if (!m_nextCatalogue)
            m_nextCatalogue = m_db->catalogue;
        return;
    }
    const auto settle = qScopeGuard([this] { settleLater(); });
    const QScopedValueRollback busy(m_busy, true);
    const TRecipeStats *recipe = recipeView();
    const std::vector<RecipeEntry> kept =
        recipe ? recipe->recipeEntries() : std::vector<RecipeEntry>();
    const bool shown = recipe && recipe->isVisible();
    // The views go first, so that none shows the catalogue loaded before and the memory of their
    // copies is free for the new one; a failed load is reported as at start-up.
    dropViews();
    runHandler([this] { LoadIngredients(); });
    if (!kept.empty())
        keepRecipe(kept, shown);
    // The keys and clicks that came while it loaded, now that the window shows the new catalogue:
    // another reload or open collapses into one, the other commands are held.
    QCoreApplication::processEvents();
}

bool TMain::held(const void *key, std::function<void()> command) {
    if (!m_busy)
        return false;
    const auto same =
        std::find_if(m_held.begin(), m_held.end(), [key](const auto &h) { return h.first == key; });
    if (same == m_held.end())
        m_held.emplace_back(key, std::move(command));
    else
        same->second = std::move(command); // asked again: the latest counts, in the first's place
    return true;
}

std::function<void()> TMain::whenIdle(const void *key, std::function<void()> command) {
    return [this, key, command = std::move(command)] {
        if (!held(key, command))
            command();
    };
}

void TMain::cancelLoad() {
    if (!m_watch)
        return;
    m_watch->cancel();
    m_nextCatalogue.reset(); // the loads asked for meanwhile go with it
}

void TMain::settleLater() {
    if (m_nextCatalogue || !m_held.empty())
        QMetaObject::invokeMethod(
            this, [this] { runHandler([this] { settleHeld(); }); }, Qt::QueuedConnection);
}

void TMain::settleHeld() {
    if (m_busy)
        return; // the load that runs settles them when it ends
    // The commands wait for every load asked for, also those asked for while this one runs.
    if (m_nextCatalogue) {
        const std::string path = *std::exchange(m_nextCatalogue, std::nullopt);
        openCatalogueFile(path);
        return;
    }
    for (const auto &[key, command] : std::exchange(m_held, {}))
        runHandler(command);
}

void TMain::dropViews() {
    for (ViewSlot &slot : m_views) {
        if (slot.view) {
            slot.view->hide();
            slot.view->deleteLater();
            slot.view = nullptr;
        }
    }
    // Now rather than after the load; no view is in the middle of one of its own handlers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TMain::openCatalogueDialog() {
    const QString current = QFile::decodeName(m_db->catalogue.c_str());
    const QString path =
        chooseFile(this, FileDialogMode::Open, QStringLiteral("Open Catalogue"),
                   QFileInfo(current).absolutePath(),
                   {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    if (!path.isEmpty())
        openCatalogue(path);
}

void TMain::closeShownView() {
    if (m_watch) {
        cancelLoad();
        return;
    }
    if (held(actCloseView, [this] { closeShownView(); }))
        return;
    // As the view's own close button does.
    const auto *shown = qobject_cast<const TView *>(view(CurrentView));
    if (shown && shown->isVisible() && shown->bClose)
        shown->bClose->click();
}

void TMain::dragEnterEvent(QDragEnterEvent *event) {
    acceptFileDrag(*event);
}

void TMain::dragMoveEvent(QDragMoveEvent *event) {
    acceptFileDrag(*event);
}

void TMain::dropEvent(QDropEvent *event) {
    if (!acceptFileDrag(*event))
        return;
    const QString path = droppedFile(event->mimeData());
    // The catalogue by its URL's own bytes, which need not be UTF-8.
    const QUrl url = event->mimeData()->urls().front();
    runHandler(
        [&] { isRecipeFile(path) ? openRecipe(path) : openCatalogueFile(localFileBytes(url)); });
}

void TMain::CloseCurrentView() {
    for (ViewSlot &slot : m_views) {
        if (CurrentView == QLatin1String(slot.name)) {
            if (slot.view)
                slot.view->hide();
            return;
        }
    }
}

void TMain::openView(ViewSlot &slot) {
    CloseCurrentView();
    CurrentView = QLatin1String(slot.name);
    createView(slot);
    slot.view->show();
    slot.view->raise();
    if (QWidget *first = firstControl(*slot.view))
        first->setFocus(Qt::OtherFocusReason);
    // An allocation met from the memory reserve while the view was made or shown.
    if (const auto *view = qobject_cast<const TView *>(slot.view.data());
        view && takeMemoryShortage())
        throw view->outOfMemory();
}

void TMain::createView(ViewSlot &slot) {
    if (slot.view)
        return;
    // The view's creation handler runs inside its constructor and reports its own failures. The
    // list view's loads the catalogue into the view's own table: the commands wait for it as for
    // a load of the shared table.
    {
        const auto settle = qScopeGuard([this] { settleLater(); });
        const QScopedValueRollback busy(m_busy, true);
        watchLoad([&](LoadProgress &progress) { slot.view = slot.create(*m_db, progress); });
    }
    slot.view->setParent(oSystemForms, Qt::Widget); // docked: no caption bar, no frame
    slot.view->setGeometry(oSystemForms->rect());
    slot.view->installEventFilter(this); // its closing gives the focus back to the button
    if (qobject_cast<TRecipeStats *>(slot.view))
        slot.view->addAction(actPasteRecipe); // beside Copy in its context menu
}

void TMain::bRecipeStatsClick() {
    openView(m_views[0]);
}
void TMain::bIngredientsClick() {
    openView(m_views[1]);
}
void TMain::bCalculateClick() {
    openView(m_views[2]);
}

TForm *TMain::view(const QString &name) const {
    for (const ViewSlot &slot : m_views)
        if (name == QLatin1String(slot.name))
            return slot.view;
    return nullptr;
}

void TMain::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    oPage->setGeometry(rect());
}

bool TMain::eventFilter(QObject *watched, QEvent *event) {
    if (watched == oSystemData && event->type() == QEvent::Resize)
        layoutPage();
    if (event->type() == QEvent::Hide && isVisible()) {
        for (const ViewSlot &slot : m_views)
            if (slot.view == watched && slot.view->isHidden())
                slot.button->setFocus(Qt::OtherFocusReason);
    }
    return TForm::eventFilter(watched, event);
}

void TMain::layoutPage() {
    // Image1 and the scroll box take the page's full height; the scroll box its remaining width.
    const QSize page = oSystemData->size();
    Image1->setGeometry(2, 2, 279, std::max(0, page.height() - 4));
    oTest->setGeometry(281, 2, std::max(0, page.width() - 283), std::max(0, page.height() - 4));
}
