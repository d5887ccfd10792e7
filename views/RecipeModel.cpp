/*
 * Builds the recipe from the lists' selections and the plane positions. gatherRecipe collects the
 * bases and their slots, then the ingredients, and last binds each ingredient to its nearest base.
 * Base numbers are places in the gathered bases, not slots, so they hold only while that vector
 * keeps its order.
 */
#include "RecipeModel.h"

#include "common/Extended.h"
#include "common/Failure.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr std::array<TColor, BaseSlotCount> slotColors = {
    rgbColor(0, 0, 128), rgbColor(255, 128, 64), rgbColor(0, 128, 0),  rgbColor(128, 0, 128),
    rgbColor(255, 0, 0), rgbColor(128, 128, 0),  rgbColor(0, 128, 128)};

constexpr std::array<TColor, BaseSlotCount> listColors = {
    rgbColor(0, 0, 128), rgbColor(255, 128, 64), rgbColor(0, 128, 0),  rgbColor(128, 0, 128),
    rgbColor(128, 0, 0), rgbColor(128, 128, 0),  rgbColor(0, 128, 128)};

TColor slotEntry(const std::array<TColor, BaseSlotCount> &colors, int slot) {
    if (slot < 1 || slot > BaseSlotCount)
        throw Failure("Base slot " + std::to_string(slot) + " out of range");
    return colors[static_cast<std::size_t>(slot - 1)];
}

// The position a list's item number chooses, or nothing when it chooses nothing.
std::optional<THerbStruc> chosen(const HerbPositions &herbPos, int item) {
    // Tested before the cast below, which would turn -1 into a huge index.
    if (item <= 0)
        return std::nullopt;
    // The item may equal the size: with 5 positions, item 5 reads index 4 and item 6 throws.
    if (static_cast<std::size_t>(item) > herbPos.size())
        throw Failure("List index out of bounds (" + std::to_string(item) + ")");
    return herbPos[static_cast<std::size_t>(item - 1)];
}

} // namespace

double GetDistance(double X1, double Y1, double X2, double Y2) {
    // The sum is formed in extended precision and rounded once, as it is stored.
    const Extended dx = Extended(X1) - Extended(X2);
    const Extended dy = Extended(Y1) - Extended(Y2);
    const double s = (dx * dx + dy * dy).toDouble();
    return s > 0.0 ? std::sqrt(s) : 0.0;
}

TColor baseSlotColor(int slot) {
    return slotEntry(slotColors, slot);
}

TColor baseListColor(int slot) {
    return slotEntry(listColors, slot);
}

std::vector<TBaseStruc> gatherBases(const HerbPositions &herbPos,
                                    std::span<const ListChoice> baseLists) {
    std::vector<TBaseStruc> bases;
    int slot = 0;
    for (const ListChoice &list : baseLists) {
        // Unused lists are counted too, so a base keeps its slot's colour: choices in lists 2 and
        // 5 get colours 2 and 5.
        ++slot;
        if (const std::optional<THerbStruc> pos = chosen(herbPos, list.item))
            bases.push_back({pos->X, pos->Y, baseSlotColor(slot), list.text});
    }
    return bases;
}

std::vector<TAddStruc> gatherAdds(const HerbPositions &herbPos,
                                  std::span<const ListChoice> ingredientLists) {
    std::vector<TAddStruc> adds;
    for (const ListChoice &list : ingredientLists) {
        if (const std::optional<THerbStruc> pos = chosen(herbPos, list.item))
            adds.push_back({pos->X, pos->Y, list.text, 0, UnboundDistance});
    }
    return adds;
}

void bindToBase(TAddStruc &add, const std::vector<TBaseStruc> &bases) {
    double best = UnboundDistance;
    int bestBase = 0;
    for (std::size_t j = 0; j < bases.size(); ++j) {
        const double d = GetDistance(bases[j].X, bases[j].Y, add.X, add.Y);
        // Strictly nearer, so distances 50, 30 and 30 bind to base 2, and a base at exactly 4000
        // does not bind. Without bases the result is Base 0 and UnboundDistance.
        if (d < best) {
            best = d;
            bestBase = static_cast<int>(j) + 1;
        }
    }
    add.Base = bestBase;
    add.Dist = best;
}

Recipe gatherRecipe(const HerbPositions &herbPos, std::span<const ListChoice> baseLists,
                    std::span<const ListChoice> ingredientLists) {
    Recipe recipe{gatherBases(herbPos, baseLists), {}, gatherAdds(herbPos, ingredientLists)};
    // The same test in the same order as in gatherBases keeps baseSlots parallel to bases: choices
    // in lists 2 and 5 give {2, 5}.
    for (std::size_t slot = 0; slot < baseLists.size(); ++slot)
        if (chosen(herbPos, baseLists[slot].item))
            recipe.baseSlots.push_back(static_cast<int>(slot) + 1);
    for (TAddStruc &add : recipe.adds)
        bindToBase(add, recipe.bases);
    return recipe;
}
