#include "fRecipeStats.h"

#include "data/dSystemDB.h"
#include "views/CatalogueSnapshot.h"
#include "views/CatalogueText.h"
#include "views/NearestIndex.h"
#include "views/PlotCanvas.h"
#include "views/PlotHover.h"
#include "views/RecipeCopy.h"
#include "views/RecipeRestore.h"
#include "views/search/CatalogueList.h"
#include "views/search/ListDetail.h"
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
#include <QMimeData>
#include <QSignalBlocker>

#include <memory>
#include <optional>
#include <string>

namespace {

const QColor White(255, 255, 255);

// A white bold caption centred in a fixed box.
QLabel *caption(QWidget *parent, const char *name, QRect box, const QString &text) {
    QLabel *label = TForm::placeLabel(parent, name, box.topLeft(), text, uiFont(16, true), White);
    label->setGeometry(box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QComboBox *dropDown(QWidget *parent, const char *name, QRect box) {
    QComboBox *list = catalogueList(parent, name, box, ListEntry::Choose);
    list->setFont(uiFont(11));
    return list;
}

} // namespace

TRecipeStats::TRecipeStats(TSystemDB &db, QWidget *parent)
    : TView({"RecipeStats", 23, QStringLiteral("Recipe View"), 2, 36}, parent)
    , m_db(db)
    , m_names(new HerbNameModel(this)) {
    // Results of a search tell names the catalogue holds more than once apart.
    m_names->setDetail(typeAndPosition(m_db.tIngredients, HerbPos));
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
    // The pointer on an axis line is over the plot beneath it.
    for (Shape *axis : {Shape1, Shape2})
        axis->setAttribute(Qt::WA_TransparentForMouseEvents);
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
        setSolidFace(cbBase[s], slotQColor(baseListColor(s + 1)));
    }

    connectHandler(imgPlot, &PlotImage::hovered, this, [this] { imgPlotMouseMove(); });
    connect(imgPlot, &PlotImage::wheelTurned, this,
            [this](double steps) { runHandler([&] { imgPlotWheel(steps); }); });
    connect(imgPlot, &PlotImage::dragged, this,
            [this](int dx, int dy) { runHandler([&] { imgPlotDrag(dx, dy); }); });
    connect(imgPlot, &PlotImage::measured, this,
            [this](PlotPixel from) { runHandler([&] { imgPlotMeasure(from); }); });
    imgPlot->setFocusPolicy(Qt::StrongFocus);
    addCloseButton();
    // The plot after the lists, before the close button. Set once the close button exists: with the
    // last list at the end of the chain, Qt 6.4's setTabOrder left the plot before the lists.
    setTabOrder(cbIngredient.back(), imgPlot);
    addCopyAction();
    addPlotActions();
    addNearestActions();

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
    PlotCanvas plot(imgPlot->canvas(), m_mapping);
    plot.clear();
    imgPlot->update();

    const std::vector<TBaseStruc> bases = gatherBases(HerbPos, choices(cbBase));
    for (const TBaseStruc &base : bases)
        plot.drawBase(base);

    std::vector<TAddStruc> adds = gatherAdds(HerbPos, choices(cbIngredient));
    for (std::size_t i = 0; i < adds.size(); ++i) {
        TAddStruc &add = adds[i];
        bindToBase(add, bases);
        if (add.Base == 0) {
            // Bound to no base: there is no colour or position to draw towards.
            plot.drawIngredient(add, nullptr);
            imgBind[i]->setBrushColor(White);
            continue;
        }
        const TBaseStruc &base = bases[static_cast<std::size_t>(add.Base - 1)];
        plot.drawIngredient(add, &base);
        // Swatch i is the i-th chosen ingredient's, not list i's: the skip is deliberate.
        imgBind[i]->setBrushColor(slotQColor(base.Color));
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
    // Zooming and the nearest ingredients will want the index: it is made meanwhile.
    prepareNearestIndex();
    const QString text = plotPointText(imgPlot->hoveredPixel(), recipe(), m_mapping);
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
    contents->setData(QLatin1String(RecipeMimeType), recipeText(recipeEntries()));
    // The plot as it shows, with the axes over it.
    contents->setImageData(Shader17->grab(imgPlot->geometry()).toImage());
    QGuiApplication::clipboard()->setMimeData(contents.release());
}

std::vector<RecipeEntry> TRecipeStats::recipeEntries() const {
    std::vector<RecipeEntry> entries;
    const auto add = [&](RecipeList kind, std::span<QComboBox *const> lists) {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const QComboBox *list = lists[i];
            const int item = list->model() == m_names ? list->currentIndex() : -1;
            if (item <= 0)
                continue;
            const auto position = static_cast<std::size_t>(item);
            entries.push_back(
                {kind, static_cast<int>(i + 1), position, list->currentText(),
                 position <= HerbPos.size() ? std::optional(HerbPos[position - 1]) : std::nullopt});
        }
    };
    add(RecipeList::Base, cbBase);
    add(RecipeList::Ingredient, cbIngredient);
    return entries;
}

std::vector<RecipeEntry> TRecipeStats::restoreRecipe(std::span<const RecipeEntry> entries) {
    RestoredRecipe restored = ::restoreRecipe(entries, *m_names, HerbPos);
    // Each selection raises the lists' click handler, as a choice by hand does.
    const auto select = [this](std::span<QComboBox *const> lists, std::span<const int> items) {
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (lists[i]->model() == m_names)
                lists[i]->setCurrentIndex(items[i]);
    };
    select(cbBase, restored.bases);
    select(cbIngredient, restored.ingredients);
    return std::move(restored.missing);
}
