#pragma once

// Restoring a recipe by name into the catalogue a view shows: each entry chooses the item with its
// name (as the lists show it). Of several with that name it takes the first at the entry's plane
// point where the entry tells one (a reload keeps each entry's point, so a duplicate that moved is
// still told apart), else the one at the entry's saved position, else the first. One walk over
// the names finds all entries, so a restore costs one pass over the catalogue at most.

#include "views/RecipeFormat.h"
#include "views/RecipeModel.h"

#include <array>
#include <vector>

class HerbNameModel;

struct RestoredRecipe {
    // The item each list is to select; 0 ("Not Used") for a slot the recipe leaves unused or
    // whose name the catalogue does not hold.
    std::array<int, BaseSlotCount> bases{};
    std::array<int, IngredientSlotCount> ingredients{};
    // The entries not found, in the recipe's order.
    std::vector<RecipeEntry> missing;
};

// names: the lists' items, "Not Used" first; herbPos: the items' positions, item n at n - 1.
RestoredRecipe restoreRecipe(std::span<const RecipeEntry> entries, const HerbNameModel &names,
                             const HerbPositions &herbPos);

// The text that tells which slots could not be restored, one per line ("base 2: Ashen Sage").
QString missingSlotsText(const std::vector<RecipeEntry> &missing);
