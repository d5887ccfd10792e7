#pragma once

// The recipe as a plain tab-separated table, to paste elsewhere: the bases with their slots and
// positions, the ingredients with their positions, bases, distances and swatch numbers, and the
// totals of the chosen ingredients' potency and seven attributes.

#include "views/RecipeModel.h"

#include <QString>

#include <array>
#include <cstdint>

class MemTable;

// Potency, then STR, DEX, END, SPD, CON, FOC and PER.
using RecipeTotals = std::array<std::int64_t, 8>;

// The sums of those fields, read as integers (0 when empty), over the records the ingredient
// lists choose; an ingredient chosen twice counts twice.
RecipeTotals recipeTotals(MemTable &table, std::span<const ListChoice> ingredientLists);
// The same fields of one record (from 0): what choosing it adds to the totals.
RecipeTotals recordValues(MemTable &table, std::size_t record);

QString recipeTable(const Recipe &recipe, const RecipeTotals &totals);
