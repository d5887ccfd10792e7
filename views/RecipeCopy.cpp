/*
 * Sums the integer fields of the chosen records and lays a recipe out as tab-separated rows.
 * recipeTotals adds up what recordValues reads for each list, and recipeTable writes the sums it
 * is given below the bases and the ingredients. A blank line parts the three blocks. parseTable in
 * RecipeFormat.cpp reads the first two back, so their headings, column order and blank lines must
 * change together with it.
 */
#include "RecipeCopy.h"

#include "data/MemTable.h"
#include "views/RecipeNumberText.h"

#include <QStringList>

namespace {

// The order is that of RecipeTotals and of the totals' heading row in recipeTable.
constexpr std::array<const char *, 8> TotalFields = {
    "HerbPotency", "HerbStr", "HerbDex", "HerbEnd", "HerbSpd", "HerbCon", "HerbFoc", "HerbPer"};

QString row(const QStringList &cells) {
    return cells.join(u'\t') + u'\n';
}

} // namespace

RecipeTotals recipeTotals(MemTable &table, std::span<const ListChoice> ingredientLists) {
    RecipeTotals totals{};
    for (const ListChoice &list : ingredientLists) {
        if (list.item <= 0)
            continue;
        const RecipeTotals values = recordValues(table, static_cast<std::size_t>(list.item - 1));
        for (std::size_t f = 0; f < totals.size(); ++f)
            totals[f] += values[f];
    }
    return totals;
}

RecipeTotals recordValues(MemTable &table, std::size_t record) {
    RecipeTotals values{};
    for (std::size_t f = 0; f < TotalFields.size(); ++f)
        values[f] = table.fieldByName(TotalFields[f]).asInteger(record);
    return values;
}

QString recipeTable(const Recipe &recipe, const RecipeTotals &totals) {
    QString text = row({"Slot", "Base", "X", "Y"});
    for (std::size_t j = 0; j < recipe.bases.size(); ++j) {
        const TBaseStruc &base = recipe.bases[j];
        text += row({QString::number(recipe.baseSlots[j]), QString::fromStdString(base.Name),
                     coordinateText(base.X), coordinateText(base.Y)});
    }
    text += u'\n' + row({"Swatch", "Ingredient", "X", "Y", "Base slot", "Base", "Distance"});
    for (std::size_t i = 0; i < recipe.adds.size(); ++i) {
        const TAddStruc &add = recipe.adds[i];
        // The swatch number is the place among the chosen ingredients, not the list's slot:
        // choices in lists 2 and 5 get swatches 1 and 2.
        QStringList cells{QString::number(i + 1), QString::fromStdString(add.Name),
                          coordinateText(add.X), coordinateText(add.Y)};
        if (add.Base > 0) {
            // Base counts from 1 and indexes both bases and baseSlots: with bases in slots 2 and
            // 5, Base 2 gives index 1 and prints slot 5.
            const std::size_t j = static_cast<std::size_t>(add.Base - 1);
            cells << QString::number(recipe.baseSlots[j])
                  << QString::fromStdString(recipe.bases[j].Name) << twoDecimalText(add.Dist);
        } else {
            // Empty cells keep an unbound ingredient's row at seven columns.
            cells << QString() << QString() << QString();
        }
        text += row(cells);
    }
    text += u'\n' + row({"", "Potency", "STR", "DEX", "END", "SPD", "CON", "FOC", "PER"});
    QStringList sums{QStringLiteral("Total")};
    for (std::int64_t total : totals)
        sums << integerText(total);
    return text + row(sums);
}
