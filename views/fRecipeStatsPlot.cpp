// TRecipeStats's handlers of the plot itself: zoom and pan, the ruler, and the plot's menu with
// its copies of a plane point and of the plot as a picture.

#include "fRecipeStats.h"

#include "common/Rounding.h"
#include "views/NearestIndex.h"
#include "views/PlotCanvas.h"
#include "views/RecipeNumberText.h"
#include "widgets/Controls.h"
#include "widgets/Handlers.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Zoom steps: a wheel notch, and the zoom keys and menu entries.
constexpr double WheelZoom = 1.25;
constexpr double KeyZoom = 1.5;
// The fixed point of a zoom by key or menu entry; the wheel zooms about the hovered pixel instead.
constexpr PlotPixel Centre{PlotMapping::DefaultSize / 2, PlotMapping::DefaultSize / 2};

// The action becomes a child of the plot and is also added to it, which its shortcut needs to work
// and which puts it in imgPlot->actions() for the context menu. Qt::WidgetShortcut limits the key
// to times when the plot has the focus. The popup recognises some entries by their object name, so
// a rename here must be made there too.
QAction *plotAction(QWidget *plot, const char *name, const QString &text,
                    const QKeySequence &key = {}) {
    auto *action = new QAction(text, plot);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    plot->addAction(action);
    return action;
}

} // namespace

// The order of the plotAction calls is the order of the entries in the context menu.
void TRecipeStats::addPlotActions() {
    imgPlot->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgPlot, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { runHandler([&] { imgPlotContextPopup(at); }); });
    const auto on = [this](QAction *action, auto handler) {
        connectHandler(action, &QAction::triggered, this, std::move(handler));
    };
    on(plotAction(imgPlot, "actZoomIn", QStringLiteral("Zoom in"), QKeySequence::ZoomIn),
       [this] { zoomBy(Centre, KeyZoom); });
    // The reciprocal factor makes one step out cancel one step in: 1.5 * (1 / 1.5) = 1.
    on(plotAction(imgPlot, "actZoomOut", QStringLiteral("Zoom out"), QKeySequence::ZoomOut),
       [this] { zoomBy(Centre, 1 / KeyZoom); });
    on(plotAction(imgPlot, "actFit", QStringLiteral("Fit all"), Qt::CTRL | Qt::Key_0),
       [this] { fitAll(); });
    on(plotAction(imgPlot, "actHome", QStringLiteral("Original view"), Qt::Key_Home),
       [this] { setPlotMapping({}); });
    const auto endRuler = [this] {
        m_ruler.reset();
        showRuler();
    };
    on(plotAction(imgPlot, "actEndRuler", QStringLiteral("Remove ruler")), endRuler);
    connectHandler(imgPlot, &PlotImage::rulerDismissed, this, endRuler);
    connectHandler(imgPlot, &PlotImage::clicked, this, endRuler);
    on(plotAction(imgPlot, "actCopyPoint", QStringLiteral("Copy coordinates")),
       [this] { copyCoordinates(m_menuPixel); });
    // The handler captures factor by value, because the loop variable is gone when the entry is
    // chosen.
    for (int factor : {1, 2, 4}) {
        const QByteArray name = "actCopyPicture" + QByteArray::number(factor);
        const QString text = factor == 1 ? QStringLiteral("Copy picture")
                                         : QStringLiteral("Copy picture at %1 times").arg(factor);
        on(plotAction(imgPlot, name.constData(), text), [this, factor] { copyPicture(factor); });
    }
    // Only the heading is rounded; the search itself gets the exact plane point.
    on(plotAction(imgPlot, "actNearestHere", QStringLiteral("Nearest ingredients here")), [this] {
        const PlanePoint at = planePoint(m_menuPixel, m_mapping);
        showNearest(
            at, QStringLiteral("Around %1, %2")
                    .arg(planeValueText(roundHalfEven(at.X)), planeValueText(roundHalfEven(at.Y))));
    });
}

void TRecipeStats::imgPlotContextPopup(QPoint at) {
    // Kept as a member because the pointer has moved on to the menu by the time "Copy coordinates"
    // or "Nearest ingredients here" runs.
    m_menuPixel = {at.x(), at.y()};
    prepareNearestIndex();
    QMenu menu(this);
    // The view's own entries first, then the plot's.
    menu.addActions(actions());
    menu.addSeparator();
    const QList<QAction *> plot = imgPlot->actions();
    for (QAction *action : plot) {
        const QString name = action->objectName();
        if (name == QLatin1String("actEndRuler") && !m_ruler)
            continue;
        if (name == QLatin1String("actCopyPoint") || name == QLatin1String("actNearestHere"))
            menu.addSeparator();
        menu.addAction(action);
    }
    // Blocks until the menu closes, so the local QMenu lives long enough. The actions belong to
    // the view and the plot, and outlive it.
    menu.exec(imgPlot->mapToGlobal(at));
}

// Worked out from the index's span on first use and then kept. The :: is needed, as the bare name
// would find this member.
ZoomRange TRecipeStats::zoomRange() {
    if (!m_zoomRange)
        m_zoomRange = ::zoomRange(nearestIndex().span());
    return *m_zoomRange;
}

// Zooming, panning, fitting and the original view all end here. An unchanged mapping returns early
// and saves the recalculation. m_mapping must be set first, since the steps after it read it.
void TRecipeStats::setPlotMapping(const PlotMapping &mapping) {
    if (mapping == m_mapping)
        return;
    m_mapping = mapping;
    placeAxes();
    RecalcRecipe();
    showRuler();
    imgPlotMouseMove();
}

// Shape1 is the line X = 0 and Shape2 the line Y = 0, both placed relative to imgPlot's own
// position. An axis whose pixel falls outside 0 to size - 1 is hidden, or it would be drawn beside
// the plot.
void TRecipeStats::placeAxes() {
    const PlotPixel origin = plotPixel(0, 0, m_mapping);
    const QPoint plot = imgPlot->pos();
    const int size = PlotMapping::DefaultSize;
    Shape1->setGeometry(plot.x() + origin.x, plot.y() + 1, 1, size);
    Shape1->setVisible(origin.x >= 0 && origin.x < size);
    Shape2->setGeometry(plot.x(), plot.y() + origin.y, size, 1);
    Shape2->setVisible(origin.y >= 0 && origin.y < size);
}

void TRecipeStats::zoomBy(PlotPixel about, double factor) {
    setPlotMapping(zoomedAbout(m_mapping, about, factor, zoomRange()));
}

// Steps multiply: two notches give 1.25 * 1.25 = 1.5625, one notch back gives 0.8, and a fraction
// of a notch gives a matching fraction of the zoom.
void TRecipeStats::imgPlotWheel(double steps) {
    zoomBy(imgPlot->hoveredPixel(), std::pow(WheelZoom, steps));
}

void TRecipeStats::imgPlotDrag(int dx, int dy) {
    setPlotMapping(pannedBy(m_mapping, dx, dy));
}

void TRecipeStats::fitAll() {
    const Recipe shown = recipe();
    std::vector<PlanePoint> points;
    for (const TBaseStruc &base : shown.bases)
        points.push_back({base.X, base.Y});
    for (const TAddStruc &add : shown.adds)
        points.push_back({add.X, add.Y});
    setPlotMapping(fitted(points, zoomRange()));
}

// Both ends are looked up under the present mapping but kept as plane points, so showRuler can
// place them again after a zoom or pan.
void TRecipeStats::imgPlotMeasure(PlotPixel from) {
    const Recipe shown = recipe();
    m_ruler = Ruler{rulerEnd(from, shown, m_mapping),
                    rulerEnd(imgPlot->hoveredPixel(), shown, m_mapping)};
    showRuler();
}

// Must run after each change of m_ruler or m_mapping, because the plot is handed pixels. The
// accessible description carries the same text as the drawn ruler and is cleared with it.
void TRecipeStats::showRuler() {
    if (!m_ruler) {
        imgPlot->setRuler(std::nullopt);
        imgPlot->setAccessibleDescription(QString());
        return;
    }
    const QString text = rulerText(*m_ruler);
    imgPlot->setRuler(
        PlotImage::RulerLine{plotPixel(m_ruler->from.at.X, m_ruler->from.at.Y, m_mapping),
                             plotPixel(m_ruler->to.at.X, m_ruler->to.at.Y, m_mapping), text});
    imgPlot->setAccessibleDescription(text);
}

void TRecipeStats::copyCoordinates(PlotPixel pixel) {
    const PlanePoint at = planePoint(pixel, m_mapping);
    QGuiApplication::clipboard()->setText(
        QStringLiteral("%1, %2").arg(twoDecimalText(at.X), twoDecimalText(at.Y)));
}

QImage TRecipeStats::plotPicture(int factor) const {
    return ::plotPicture(recipe(), m_mapping, factor);
}

void TRecipeStats::copyPicture(int factor) {
    QGuiApplication::clipboard()->setImage(plotPicture(factor));
}
