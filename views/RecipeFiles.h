#pragma once

// Recipe files on disk. Reading takes at most RecipeSizeLimit bytes; saving goes through
// QSaveFile, so that a save that fails leaves the old file as it was. Saving a recipe the user
// asked for is the one write the program makes.

#include "common/Failure.h"
#include "views/RecipeFormat.h"

#include <QString>

#include <vector>

// Whether path names a recipe file, by its extension.
bool isRecipeFile(const QString &path);

// The entries of the recipe file at path; a Failure naming the file, and the line where one is
// at fault, when it cannot be read or is not a recipe.
std::vector<RecipeEntry> readRecipeFile(const QString &path);

// Replaces the file at path with text; a Failure naming the file and the reason when it cannot.
void saveRecipeFile(const QString &path, const QByteArray &text);

// The Failure for a text that is not a recipe: what (e.g. "Cannot open recipe \"a.tavrin\""),
// then the line and the reason.
Failure recipeTextFailure(const QString &what, const RecipeTextError &error);
