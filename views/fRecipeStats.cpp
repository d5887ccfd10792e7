#include "fRecipeStats.h"

#include "data/dSystemDB.h"
#include "views/CatalogueSnapshot.h"
#include "views/CatalogueText.h"
#include "views/ListSearch.h"
#include "views/PlotHover.h"
#include "views/RecipeCopy.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/Handlers.h"
#include "widgets/ListAccessible.h"
#include "widgets/Shader.h"
#include "widgets/SolidListStyle.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

const QColor White(255, 255, 255);
// Drawn for an ingredient that no base binds.
const QColor Unbound(64, 64, 64);

QColor qColor(TColor color) {
    const Rgb c = rgbOf(color);
    return {c.red, c.green, c.blue};
}

// Fills the pixels from (left, top) up to, not including, (right, bottom), clipped to the image.
void fillRect(QImage &image, int left, int top, int right, int bottom, const QColor &color) {
    const QRect area = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & image.rect();
    if (area.isEmpty())
        return;
    QPainter(&image).fillRect(area, color);
}

// The disc an ellipse in the 4 x 4 box (x - 2, y - 2) to (x + 2, y + 2) covers, outline and
// inside in one colour, right and bottom edges excluded: the box without its corners.
void drawDisc(QImage &image, PlotPixel at, const QColor &color) {
    fillRect(image, at.x - 1, at.y - 2, at.x + 1, at.y + 2, color);
    fillRect(image, at.x - 2, at.y - 1, at.x + 2, at.y + 1, color);
}

// A one-pixel line from `from` towards `to`, the end point itself not drawn, clipped to the
// image. Lines are short: a base binds only within 4000 units, 800 pixels.
void drawLine(QImage &image, PlotPixel from, PlotPixel to, const QColor &color) {
    const QRgb rgb = color.rgb();
    const std::int64_t dx = std::abs(std::int64_t(to.x) - from.x);
    const std::int64_t dy = -std::abs(std::int64_t(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    std::int64_t err = dx + dy;
    int x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        if (image.rect().contains(x, y))
            image.setPixel(x, y, rgb);
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A white bold caption centred in a fixed box.
QLabel *caption(QWidget *parent, const char *name, QRect box, const QString &text) {
    QLabel *label = TForm::placeLabel(parent, name, box.topLeft(), text, uiFont(16, true), White);
    label->setGeometry(box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QComboBox *dropDown(QWidget *parent, const char *name, QRect box) {
    auto *list = TForm::place<QComboBox>(parent, name, box);
    list->setFont(uiFont(11));
    // The box is fixed: never measure every item for a size.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto *view = qobject_cast<QListView *>(list->view()))
        view->setUniformItemSizes(true);
    new ListSearch(list);
    return list;
}

} // namespace

PlotImage::PlotImage(QWidget *parent)
    : QWidget(parent) {
    setMouseTracking(true);
}

QImage &PlotImage::canvas() {
    if (m_image.isNull()) {
        m_image = QImage(Size, Size, QImage::Format_RGB32);
        m_image.fill(White);
    }
    return m_image;
}

void PlotImage::paintEvent(QPaintEvent *) {
    runHandler([this] {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(0, 0, m_image);
    });
}

void PlotImage::mouseMoveEvent(QMouseEvent *event) {
    // The pixel that holds the point, also at a fractional position on a scaled screen.
    const QPointF at = event->position();
    m_hovered = {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
    emit hovered();
}

TRecipeStats::TRecipeStats(TSystemDB &db, QWidget *parent)
    : TView({"RecipeStats", 23, QStringLiteral("Recipe View"), 2, 36}, parent)
    , m_db(db)
    , m_names(new HerbNameModel(this)) {
    // Made bottom to top: each control lies over the ones made before it; the frame under the
    // plot lies lowest.
    Shape3 = place<Shape>(Shader17, "Shape3", QRect(256, 44, 550, 550));
    Shape3->lower();
    // The caption is spelt "Ingerdients" on purpose.
    Label21 = caption(Shader17, "Label21", QRect(16, 238, 225, 20), QStringLiteral("Ingerdients"));
    Label22 = caption(Shader17, "Label22", QRect(16, 46, 225, 20), QStringLiteral("Bases"));
    imgPlot = place<PlotImage>(Shader17, "imgPlot", QRect(256, 44, 550, 550));
    Shape1 = place<Shape>(Shader17, "Shape1", QRect(531, 45, 1, 550));
    Shape2 = place<Shape>(Shader17, "Shape2", QRect(256, 319, 550, 1));
    for (int k = 0; k < IngredientSlotCount; ++k) {
        const QByteArray name = "imgBind" + QByteArray::number(k + 1);
        imgBind[k] = place<Shape>(Shader17, name.constData(), QRect(224, 261 + 24 * k, 18, 19));
    }

    for (int s = 0; s < BaseSlotCount; ++s) {
        const QByteArray name = "cbBase" + QByteArray::number(s + 1);
        cbBase[s] = dropDown(Shader17, name.constData(), QRect(16, 68 + 24 * s, 225, 21));
        setListName(cbBase[s], QStringLiteral("Base %1").arg(s + 1));
    }
    for (int k = 0; k < IngredientSlotCount; ++k) {
        const QByteArray name = "cbIngredient" + QByteArray::number(k + 1);
        cbIngredient[k] = dropDown(Shader17, name.constData(), QRect(16, 260 + 24 * k, 205, 21));
        setListName(cbIngredient[k], QStringLiteral("Ingredient %1").arg(k + 1));
    }
    // Made after the lists, so that they outlive them.
    auto *listStyle = new DropDownStyle;
    listStyle->setParent(this);
    auto *baseStyle = new SolidListStyle;
    baseStyle->setParent(this);
    const std::vector<QComboBox *> all = lists();
    for (std::size_t i = 1; i < all.size(); ++i)
        setTabOrder(all[i - 1], all[i]);
    for (QComboBox *list : all) {
        list->setStyle(listStyle);
        connectHandler(list, &QComboBox::currentIndexChanged, this, [this] { cbBase1Click(); });
    }
    // A solid face in the slot's colour, its drop-down list too, white text on both.
    for (int s = 0; s < BaseSlotCount; ++s) {
        cbBase[s]->setStyle(baseStyle);
        setSolidFace(cbBase[s], qColor(baseListColor(s + 1)));
    }

    connectHandler(imgPlot, &PlotImage::hovered, this, [this] { imgPlotMouseMove(); });
    addCloseButton();
    addCopyAction();

    runFormCreate([this] { FormCreate(); });
}

std::vector<QComboBox *> TRecipeStats::lists() const {
    std::vector<QComboBox *> all(cbBase.begin(), cbBase.end());
    all.insert(all.end(), cbIngredient.begin(), cbIngredient.end());
    return all;
}

void TRecipeStats::FormCreate() {
    MemTable &table = m_db.tIngredients;
    HerbPos = HerbPositions();
    try {
        // All 21 lists show the one shared model, so each step fills it once for all of them.
        const HerbNameModel::Filling filling(*m_names);
        m_names->clear();
        m_names->setLeadItem("Not Used");
        readCatalogue(table, *m_names, ReadOrder::PositionFirst, HerbPos);
    } catch (...) {
        // The lists keep what was read with nothing selected; the selections that would have run
        // the recompute are never made.
        for (QComboBox *list : lists()) {
            const QSignalBlocker quiet(list);
            list->setModel(m_names);
            list->setCurrentIndex(-1);
        }
        throw;
    }
    // Each list shows the items from now on; its selection becoming 0 raises its click handler.
    for (QComboBox *list : lists()) {
        list->setModel(m_names);
        list->setCurrentIndex(0);
    }
}

void TRecipeStats::cbBase1Click() {
    RecalcRecipe();
}

std::vector<ListChoice> TRecipeStats::choices(std::span<QComboBox *const> lists) const {
    std::vector<ListChoice> result;
    result.reserve(lists.size());
    for (const QComboBox *list : lists) {
        const int item = list->model() == m_names ? list->currentIndex() : -1;
        result.push_back({item, std::string(m_names->name(item))});
    }
    return result;
}

void TRecipeStats::RecalcRecipe() {
    QImage &plot = imgPlot->canvas();
    plot.fill(White);
    imgPlot->update();

    const std::vector<TBaseStruc> bases = gatherBases(HerbPos, choices(cbBase));
    for (const TBaseStruc &base : bases) {
        const PlotPixel p = plotPixel(base.X, base.Y);
        fillRect(plot, p.x - 3, p.y - 3, p.x + 3, p.y + 3, qColor(base.Color));
    }

    std::vector<TAddStruc> adds = gatherAdds(HerbPos, choices(cbIngredient));
    for (std::size_t i = 0; i < adds.size(); ++i) {
        TAddStruc &add = adds[i];
        bindToBase(add, bases);
        const PlotPixel p = plotPixel(add.X, add.Y);
        if (add.Base == 0) {
            // Bound to no base: there is no colour or position to draw towards.
            drawDisc(plot, p, Unbound);
            imgBind[i]->setBrushColor(White);
            continue;
        }
        const TBaseStruc &base = bases[static_cast<std::size_t>(add.Base - 1)];
        const QColor color = qColor(base.Color);
        drawDisc(plot, p, color);
        drawLine(plot, p, plotPixel(base.X, base.Y), color);
        // Swatch i is the i-th chosen ingredient's, not list i's: the skip is deliberate.
        imgBind[i]->setBrushColor(color);
    }
}

Recipe TRecipeStats::recipe() const {
    // Named as the lists show them, decoded from the catalogue's bytes.
    auto shown = [this](std::span<QComboBox *const> lists) {
        std::vector<ListChoice> result = choices(lists);
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i].text = lists[i]->currentText().toStdString();
        return result;
    };
    return gatherRecipe(HerbPos, shown(cbBase), shown(cbIngredient));
}

void TRecipeStats::imgPlotMouseMove() {
    const QString text = plotPointText(imgPlot->hoveredPixel(), recipe());
    imgPlot->setToolTip(text);
    imgPlot->setAccessibleDescription(text);
}

void TRecipeStats::addCopyAction() {
    auto *copy = new QAction(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("actCopy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connectHandler(copy, &QAction::triggered, this, [this] { copyRecipe(); });
}

void TRecipeStats::copyRecipe() {
    auto contents = std::make_unique<QMimeData>();
    contents->setText(
        recipeTable(recipe(), recipeTotals(m_db.tIngredients, choices(cbIngredient))));
    // The plot as it shows, with the axes over it.
    contents->setImageData(Shader17->grab(imgPlot->geometry()).toImage());
    QGuiApplication::clipboard()->setMimeData(contents.release());
}
