#include "fMain.h"

#include "common/MemoryReserve.h"
#include "data/dSystemDB.h"
#include "views/View.h"
#include "views/fCalculate.h"
#include "views/fHerbList.h"
#include "views/fRecipeStats.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/Handlers.h"
#include "widgets/ImageButton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>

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

template <typename View> std::function<TForm *(TSystemDB &)> factory() {
    return [](TSystemDB &db) -> TForm * { return new View(db); };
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

// The local .csv file a drag carries, or an empty text.
QString droppedCatalogue(const QMimeData *data) {
    if (!data)
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? path : QString();
}

} // namespace

TMain::TMain(QWidget *parent)
    : TForm(parent)
    , m_views{{{"RecipeStats", factory<TRecipeStats>(), {}},
               {"HerbList", factory<THerbList>(), {}},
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
                   [this] { bRecipeStatsClick(); });
    connectHandler(bIngredients, &TOrvexImageButton::clicked, this,
                   [this] { bIngredientsClick(); });
    connectHandler(bCalculate, &TOrvexImageButton::clicked, this, [this] { bCalculateClick(); });
    oSystemData->installEventFilter(this);
    oPage->setGeometry(rect());
    setAcceptDrops(true);
    addShortcuts();
}

void TMain::addShortcuts() {
    const auto add = [this](QKeySequence keys, auto handler) {
        connectHandler(new QShortcut(keys, this), &QShortcut::activated, this, handler);
    };
    add(Qt::ALT | Qt::Key_1, [this] { bRecipeStats->click(); });
    add(Qt::ALT | Qt::Key_2, [this] { bIngredients->click(); });
    add(Qt::ALT | Qt::Key_3, [this] { bCalculate->click(); });
    add(Qt::Key_Escape, [this] { closeShownView(); });
    add(Qt::CTRL | Qt::Key_O, [this] { openCatalogueDialog(); });
    add(Qt::Key_F5, [this] { reloadCatalogue(); });
    add(Qt::CTRL | Qt::Key_Q, [this] { close(); });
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
    LoadIngredients();
}

void TMain::LoadIngredients() {
    loadTable(m_db->tIngredients, m_db->sfCSV, m_db->catalogue);
}

void TMain::openCatalogue(const QString &path) {
    m_db->catalogue = QFile::encodeName(path).toStdString();
    reloadCatalogue();
}

void TMain::reloadCatalogue() {
    // The views go first, so that none shows the catalogue loaded before and the memory of their
    // copies is free for the new one; a failed load is reported as at start-up.
    dropViews();
    runHandler([this] { LoadIngredients(); });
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
    // Qt's file dialog keeps its history in the user's QtProject.conf when it closes; the program
    // writes no file, so those settings go to a folder that cannot be made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    const QString current = QFile::decodeName(m_db->catalogue.c_str());
    QFileDialog dialog(this, QStringLiteral("Open Catalogue"), QFileInfo(current).absolutePath());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        openCatalogue(dialog.selectedFiles().front());
}

void TMain::closeShownView() {
    // As the view's own close button does.
    const auto *shown = qobject_cast<const TView *>(view(CurrentView));
    if (shown && shown->isVisible() && shown->bClose)
        shown->bClose->click();
}

void TMain::dragEnterEvent(QDragEnterEvent *event) {
    if (!droppedCatalogue(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMain::dropEvent(QDropEvent *event) {
    const QString path = droppedCatalogue(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    runHandler([&] { openCatalogue(path); });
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
    if (!slot.view) {
        // The view's creation handler runs inside its constructor and reports its own failures.
        slot.view = slot.create(*m_db);
        slot.view->setParent(oSystemForms, Qt::Widget); // docked: no caption bar, no frame
        slot.view->setGeometry(oSystemForms->rect());
    }
    slot.view->show();
    slot.view->raise();
    // An allocation met from the memory reserve while the view was made or shown.
    if (const auto *view = qobject_cast<const TView *>(slot.view.data());
        view && takeMemoryShortage())
        throw view->outOfMemory();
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
    return TForm::eventFilter(watched, event);
}

void TMain::layoutPage() {
    // Image1 and the scroll box take the page's full height; the scroll box its remaining width.
    const QSize page = oSystemData->size();
    Image1->setGeometry(2, 2, 279, std::max(0, page.height() - 4));
    oTest->setGeometry(281, 2, std::max(0, page.width() - 283), std::max(0, page.height() - 4));
}
