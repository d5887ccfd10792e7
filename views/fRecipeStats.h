#pragma once

// TRecipeStats: seven base lists and fourteen ingredient lists over one shared item model, and a
// 550 x 550 plot of the ingredient plane. FormCreate gives the model the catalogue's names and
// HerbPos its positions, once, as the shared table holds them then (CatalogueSnapshot.h). Every
// change of a list's selection runs RecalcRecipe: it reads the 21 selections, gathers the chosen
// bases and ingredients, binds each ingredient to its nearest base (RecipeModel.h), repaints the
// plot and colours the swatches. Moving the pointer over the plot gathers and binds the same way to
// tell what lies under it (PlotHover.h); Copy puts the recipe as a table (RecipeCopy.h), as a
// recipe text (RecipeFormat.h) and the plot's picture on the clipboard. The plot shows the plane
// under a mapping (PlotMapping.h) that the wheel, drags and the plot's keys and menu zoom and pan;
// every redraw, hover text and ruler (PlotRuler.h) goes through it, and the axis lines move to
// where the plane's origin shows. A recipe is restored into the lists by name (RecipeRestore.h),
// as if the user chose each entry.

#include "views/HerbNameModel.h"
#include "views/PlotImage.h"
#include "views/PlotRuler.h"
#include "views/RecipeFormat.h"
#include "views/RecipeModel.h"
#include "views/View.h"

#include <array>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class NearestIndex;
class NearestModel;
class NearestPanel;
class QComboBox;
class QLabel;
class Shape;
class TSystemDB;

class TRecipeStats : public TView {
    Q_OBJECT
public:
    explicit TRecipeStats(TSystemDB &db, QWidget *parent = nullptr);
    ~TRecipeStats() override;

    double GetDistance(double X1, double Y1, double X2, double Y2) const {
        return ::GetDistance(X1, Y1, X2, Y2);
    }
    const HerbNameModel &names() const { return *m_names; }

    // The used slots as the lists choose them now, bases first, each in slot order, with the
    // plane points of their entries.
    std::vector<RecipeEntry> recipeEntries() const;
    // Selects what entries choose in every list, "Not Used" in the others; returns the entries
    // whose names the catalogue does not hold.
    std::vector<RecipeEntry> restoreRecipe(std::span<const RecipeEntry> entries);

    QLabel *Label22;
    QLabel *Label21;
    std::array<QComboBox *, BaseSlotCount> cbBase;             // cbBase1 to cbBase7
    std::array<QComboBox *, IngredientSlotCount> cbIngredient; // cbIngredient1 to 14
    std::array<Shape *, IngredientSlotCount> imgBind;          // imgBind1 to 14
    Shape *Shape3;
    PlotImage *imgPlot;
    Shape *Shape1;
    Shape *Shape2;

    HerbPositions HerbPos;

    const PlotMapping &plotMapping() const { return m_mapping; }
    void setPlotMapping(const PlotMapping &mapping);
    // The plot as a picture at factor times its size, drawn afresh at that size.
    QImage plotPicture(int factor) const;
    // The catalogue's ingredients nearest a plane point, in their tool window; null before it
    // first opens.
    NearestPanel *nearestPanel() const { return m_nearestPanel; }
    void showNearest(PlanePoint at, const QString &around);

protected:
    // The nearest-ingredients window goes with the view.
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    void cbBase1Click();
    void RecalcRecipe();
    // Names each swatch for assistive technology by the ingredient it stands for.
    void nameSwatches();
    void imgPlotMouseMove();
    void copyRecipe();
    void addCopyAction();
    void addPlotActions();
    void imgPlotContextPopup(QPoint at);
    void imgPlotWheel(double steps);
    void imgPlotDrag(int dx, int dy);
    void imgPlotMeasure(PlotPixel from);
    void zoomBy(PlotPixel about, double factor);
    void fitAll();
    void copyCoordinates(PlotPixel pixel);
    void copyPicture(int factor);
    // Puts the axis lines where the plane's origin shows, hidden when it lies off the plot.
    void placeAxes();
    void showRuler();
    ZoomRange zoomRange();
    const NearestIndex &nearestIndex();
    // Starts making the index on a thread of its own, where it is not made or being made.
    void prepareNearestIndex();
    void addNearestActions();
    void baseListContextPopup(int slot, QPoint at);
    // Lists the records the filter text allows by distance from at.
    void queryNearest(PlanePoint at, const QString &text);
    void nearestChosen(int record);
    // The bases and bound ingredients the lists choose now, as RecalcRecipe draws them.
    Recipe recipe() const;
    // The 21 lists in the order FormCreate fills them.
    std::vector<QComboBox *> lists() const;
    std::vector<ListChoice> choices(std::span<QComboBox *const> lists) const;

    TSystemDB &m_db;
    HerbNameModel *m_names;
    PlotMapping m_mapping;
    std::optional<ZoomRange> m_zoomRange; // over HerbPos, worked out on the first zoom
    std::optional<Ruler> m_ruler;
    PlotPixel m_menuPixel;                        // where the plot's menu opened
    std::unique_ptr<NearestIndex> m_nearestIndex; // over HerbPos, made on first use
    // The index being made, from the first hover over the plot or menu on; HerbPos does not
    // change after FormCreate, and this member goes, waiting for the thread, before it.
    std::future<std::unique_ptr<NearestIndex>> m_indexMaking;
    NearestModel *m_nearest = nullptr;
    NearestPanel *m_nearestPanel = nullptr;
};
