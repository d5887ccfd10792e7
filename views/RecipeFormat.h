#pragma once

// A recipe as text, short enough to mail or paste into a chat. UTF-8; the first line names the
// format and its version, then one line per used slot gives its list and slot number, the
// chosen entry's position in the catalogue it was chosen from (from 1) and its name as the list
// shows it:
//
//     Tavrin recipe 1
//     base 1: 12 Ashen Sage
//     ingredient 3: 40 Blue Gudgeon
//
// Unused slots are left out. A backslash, tab, CR or LF in a name is written \\, \t, \r or \n, so
// that every line holds one slot. Lines end in LF; CRLF line ends, blank lines and a leading
// byte order mark are read too. Tavrin's own Copy table (RecipeCopy.h) reads back as a recipe
// as well: its base rows by slot, its ingredient rows by swatch, with the plane point of each.

#include "views/HerbPositions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

enum class RecipeList { Base, Ingredient };

struct RecipeEntry {
    RecipeList list = RecipeList::Base;
    int slot = 1;             // 1 to 7 for a base, 1 to 14 for an ingredient
    std::size_t position = 0; // in the catalogue, from 1; 0 where the text does not tell
    QString name;
    std::optional<THerbStruc> point; // the plane point, where the text tells it
    friend bool operator==(const RecipeEntry &, const RecipeEntry &) = default;
};

inline constexpr int RecipeVersion = 1;
// The recipe files' type, registered with the desktop for *.tavrin; also the clipboard format
// that Copy puts the recipe text in.
inline constexpr char RecipeMimeType[] = "application/x-tavrin-recipe";
// Larger texts are refused unread.
inline constexpr qsizetype RecipeSizeLimit = 1024 * 1024;

// A text that is not a recipe: the reason, and the line (from 1) it is about, 0 for the whole.
class RecipeTextError : public std::runtime_error {
public:
    RecipeTextError(int line, const QString &reason)
        : std::runtime_error(reason.toStdString())
        , m_line(line)
        , m_reason(reason) {}
    int line() const { return m_line; }
    const QString &reason() const { return m_reason; }

private:
    int m_line;
    QString m_reason;
};

// "base 2" or "ingredient 14".
QString slotLabel(RecipeList list, int slot);

QByteArray recipeText(std::span<const RecipeEntry> entries);

// The entries of a recipe text, in its order; throws RecipeTextError.
std::vector<RecipeEntry> parseRecipeText(QByteArrayView text);

// Whether text starts as a recipe text or as Tavrin's Copy table does, so that it is meant as a
// recipe; the entries of either, throwing RecipeTextError where they are wrong.
bool looksLikeRecipe(const QString &text);
std::vector<RecipeEntry> parseRecipeOrTable(const QString &text);
