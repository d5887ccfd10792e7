#pragma once

// TRecipeStats: seven base lists and fourteen ingredient lists over one shared item model, and a
// 550 x 550 plot of the ingredient plane. FormCreate gives the model the catalogue's names and
// HerbPos its positions, once, as the shared table holds them then (CatalogueSnapshot.h). Every
// change of a list's selection runs RecalcRecipe: it reads the 21 selections, gathers the chosen
// bases and ingredients, binds each ingredient to its nearest base (RecipeModel.h), repaints the
// plot and colours the swatches. Moving the pointer over the plot gathers and binds the same way to
// tell what lies under it (PlotHover.h); Copy puts the recipe as a table (RecipeCopy.h), as a
// recipe text (RecipeFormat.h) and the plot's picture on the clipboard. A recipe is restored into
// the lists by name (RecipeRestore.h), as if the user chose each entry.

#include "views/HerbNameModel.h"
#include "views/RecipeFormat.h"
#include "views/RecipeModel.h"
#include "views/View.h"

#include <QImage>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class Shape;
class TSystemDB;

// The plot: shows the bitmap it owns, which exists from the first time it is drawn on, one
// bitmap pixel a logical pixel, enlarged on a scaled screen by whole pixels without smoothing.
// It tells which pixel the pointer moves over.
class PlotImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int Size = 550;

    explicit PlotImage(QWidget *parent = nullptr);
    const QImage &image() const { return m_image; }
    // The bitmap to draw on, created white on first use.
    QImage &canvas();
    QSize sizeHint() const override { return {Size, Size}; }
    // The pixel the pointer last moved over.
    PlotPixel hoveredPixel() const { return m_hovered; }

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    PlotPixel m_hovered;
};

class TRecipeStats : public TView {
    Q_OBJECT
public:
    explicit TRecipeStats(TSystemDB &db, QWidget *parent = nullptr);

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

private:
    void FormCreate();
    void cbBase1Click();
    void RecalcRecipe();
    void imgPlotMouseMove();
    void copyRecipe();
    void addCopyAction();
    // The bases and bound ingredients the lists choose now, as RecalcRecipe draws them.
    Recipe recipe() const;
    // The 21 lists in the order FormCreate fills them.
    std::vector<QComboBox *> lists() const;
    std::vector<ListChoice> choices(std::span<QComboBox *const> lists) const;

    TSystemDB &m_db;
    HerbNameModel *m_names;
};
