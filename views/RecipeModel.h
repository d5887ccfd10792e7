#pragma once

// The recipe model. HerbPos holds every ingredient's position (HerbPositions.h); each
// recompute gathers the chosen bases (in slot order, with their slot colours) and the chosen
// ingredients from the lists' selections, then binds every ingredient to its nearest base.
// Item n (n >= 1) of a list denotes HerbPos[n - 1]; item 0 ("Not Used") and -1 choose nothing.

#include "common/Colour.h"
#include "views/HerbPositions.h"
#include "views/PlotMapping.h"

#include <span>
#include <string>
#include <vector>

class MemTable;

// One chosen base.
struct TBaseStruc {
    double X = 0.0;
    double Y = 0.0;
    TColor Color = 0;
    std::string Name;
};

// The search starts from this distance; a base must be strictly nearer to bind.
inline constexpr double UnboundDistance = 4000.0;

// One chosen ingredient and its binding: Base is the position (from 1) in Bases, 0 for none.
struct TAddStruc {
    double X = 0.0;
    double Y = 0.0;
    std::string Name;
    int Base = 0;
    double Dist = UnboundDistance;
};

// One list's state: its selected item number and the text it shows.
struct ListChoice {
    int item = 0;
    std::string text;
};

inline constexpr int BaseSlotCount = 7;
inline constexpr int IngredientSlotCount = 14;

// The Euclidean distance of (X1, Y1) and (X2, Y2); exactly 0 when the sum of squares is not
// greater than 0.
double GetDistance(double X1, double Y1, double X2, double Y2);

// The colour a base chosen in slot (1 to 7) is drawn in, and the background of that slot's list
// (they differ only for slot 5).
TColor baseSlotColor(int slot);
TColor baseListColor(int slot);

// One entry per base list (slot 1 first) that chooses an ingredient.
std::vector<TBaseStruc> gatherBases(const HerbPositions &herbPos,
                                    std::span<const ListChoice> baseLists);

// One entry per ingredient list that chooses an ingredient, not yet bound.
std::vector<TAddStruc> gatherAdds(const HerbPositions &herbPos,
                                  std::span<const ListChoice> ingredientLists);

// Fills add.Base and add.Dist with the nearest base; of equally near bases the first wins.
void bindToBase(TAddStruc &add, const std::vector<TBaseStruc> &bases);

// What one recompute draws: the chosen bases with the slot (1 to 7) each was chosen in, and the
// chosen ingredients, each bound to its nearest base.
struct Recipe {
    std::vector<TBaseStruc> bases;
    std::vector<int> baseSlots;
    std::vector<TAddStruc> adds;
};
Recipe gatherRecipe(const HerbPositions &herbPos, std::span<const ListChoice> baseLists,
                    std::span<const ListChoice> ingredientLists);
