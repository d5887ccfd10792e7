/*
 * Turns recipe entries into text and reads them back from either of two layouts, the versioned
 * recipe text or the copied table. parseRecipeOrTable picks the reader by the heading;
 * parseRecipeText checks size and encoding before parseLines takes the lines apart. Both readers
 * pass each entry through a SlotCheck of their own and throw a RecipeTextError at the first fault,
 * so a caller gets all the entries or none. A recipe line yields a catalogue position but no
 * point; a table row yields no position, but a point where its coordinates can be read.
 */
#include "RecipeFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <array>

namespace {

// The space at the end matters: parseLines reads the version from the character right after it.
const QByteArray Magic = QByteArrayLiteral("Tavrin recipe ");
// Both headings must match the rows recipeTable writes. The second is only the start of its
// seven-column heading and is compared as a prefix.
const QString TableHeader = QStringLiteral("Slot\tBase\tX\tY");
const QString TableIngredients = QStringLiteral("Swatch\tIngredient\tX\tY");

// SlotCheck's offset of 7 and its 21 flags rest on these two counts.
int slotCount(RecipeList list) {
    return list == RecipeList::Base ? 7 : 14;
}

// The backslash is escaped too, so that a name holding a backslash followed by a t does not come
// back as a tab.
QString escaped(const QString &name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescaped(QStringView text, int line) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t')
            throw RecipeTextError(line,
                                  QStringLiteral("the name holds a tab, which is written \\t"));
        if (c.unicode() < 0x20)
            throw RecipeTextError(line, QStringLiteral("the name holds a control character"));
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash that ends the name leaves a null character here, which falls to the default
        // case and is refused.
        const QChar next = i + 1 < text.size() ? text[++i] : QChar();
        switch (next.unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'n':
            out += u'\n';
            break;
        default:
            throw RecipeTextError(
                line,
                QStringLiteral("the name holds a backslash that is not \\\\, \\t, \\r or \\n"));
        }
    }
    return out;
}

// The line as a message quotes it: short, and its tabs visible.
QString quoted(QStringView line) {
    // The line is cut before its tabs are replaced, so the cut cannot split a written \t.
    QString text = line.left(40).toString().replace(u'\t', QStringLiteral("\\t"));
    if (line.size() > 40)
        text += QStringLiteral("...");
    return u'"' + text + u'"';
}

// Slot numbers in range, each slot given once.
class SlotCheck {
public:
    void add(const RecipeEntry &entry, int line) {
        const int count = slotCount(entry.list);
        const QString kind = entry.list == RecipeList::Base ? QStringLiteral("bases")
                                                            : QStringLiteral("ingredients");
        // The range must be checked first, as the slot goes into the index below.
        if (entry.slot < 1 || entry.slot > count)
            throw RecipeTextError(line, QStringLiteral("there is no %1; %2 are 1 to %3")
                                            .arg(slotLabel(entry.list, entry.slot), kind)
                                            .arg(count));
        // Bases use flags 0 to 6 and ingredients 7 to 20: ingredient 3 has flag 7 + 3 - 1 = 9.
        bool &seen = m_seen[(entry.list == RecipeList::Base ? 0 : 7) + entry.slot - 1];
        if (seen)
            throw RecipeTextError(
                line, QStringLiteral("%1 is given twice").arg(slotLabel(entry.list, entry.slot)));
        seen = true;
    }

private:
    std::array<bool, 21> m_seen{};
};

// A whole number of at most nine digits, or -1.
int smallNumber(QStringView digits) {
    bool ok = false;
    // Nine digits always fit an int; longer input becomes -1 without being converted.
    const int value = digits.size() <= 9 ? digits.toInt(&ok) : -1;
    return ok ? value : -1;
}

// The views point into text, which must outlive them. Empty parts are kept, so there is at least
// one line, as parseLines relies on when it takes the front.
std::vector<QStringView> linesOf(const QString &text) {
    std::vector<QStringView> lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.push_back(line);
    }
    return lines;
}

std::vector<RecipeEntry> parseLines(const QString &text) {
    // The name may be left out: "base 2: 5" gives slot 2, position 5 and an empty name.
    static const QRegularExpression slotLine(
        QStringLiteral("^(base|ingredient) ([0-9]+): ([0-9]+)(?: (.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const std::vector<QStringView> lines = linesOf(text);
    const QString first = lines.front().toString();
    if (!first.startsWith(QLatin1String(Magic)))
        throw RecipeTextError(1, QStringLiteral("a recipe starts with \"Tavrin recipe %1\", not %2")
                                     .arg(RecipeVersion)
                                     .arg(quoted(first)));
    const int version = smallNumber(QStringView(first).mid(Magic.size()));
    if (version < 1)
        throw RecipeTextError(
            1, QStringLiteral("%1 names no version of the recipe format").arg(quoted(first)));
    if (version > RecipeVersion)
        throw RecipeTextError(1, QStringLiteral("the recipe is of format version %1, from a newer "
                                                "Tavrin; this one reads version %2")
                                     .arg(version)
                                     .arg(RecipeVersion));

    std::vector<RecipeEntry> entries;
    SlotCheck check;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        if (lines[i].isEmpty())
            continue;
        const QRegularExpressionMatch m = slotLine.match(lines[i]);
        const int slot = m.hasMatch() ? smallNumber(m.capturedView(2)) : -1;
        const int position = m.hasMatch() ? smallNumber(m.capturedView(3)) : -1;
        // Slot 0 gets past this test and is refused by SlotCheck with a message of its own;
        // position 0 is refused here.
        if (slot < 0 || position < 1)
            throw RecipeTextError(number, QStringLiteral("%1 is not understood; a slot's line "
                                                         "reads like \"base 1: 12 Ashen Sage\"")
                                              .arg(quoted(lines[i])));
        RecipeEntry entry;
        entry.list = m.capturedView(1) == u"base" ? RecipeList::Base : RecipeList::Ingredient;
        entry.slot = slot;
        entry.position = static_cast<std::size_t>(position);
        entry.name = unescaped(m.capturedView(4), number);
        check.add(entry, number);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<double> coordinate(QStringView text) {
    bool ok = false;
    // The C locale reads the digits alike whatever the user's region.
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The rows of the Copy table up to its totals.
std::vector<RecipeEntry> parseTable(const QString &text) {
    const std::vector<QStringView> lines = linesOf(text);
    std::vector<RecipeEntry> entries;
    SlotCheck check;
    RecipeList list = RecipeList::Base;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        if (lines[i].isEmpty()) {
            // The blank line before the ingredients' heading is passed over; the first one after
            // it ends the recipe.
            if (list == RecipeList::Ingredient)
                break; // the totals follow
            continue;
        }
        if (lines[i].startsWith(TableIngredients)) {
            list = RecipeList::Ingredient;
            continue;
        }
        const QList<QStringView> cells = lines[i].split(u'\t');
        // Fewer than four cells count as no slot and throw below, which keeps the cell reads in
        // range. Cells past the fourth, the old binding, are ignored.
        const int slot = cells.size() >= 4 ? smallNumber(cells[0]) : -1;
        if (slot < 0)
            throw RecipeTextError(
                number, QStringLiteral("%1 is not a row of a copied recipe").arg(quoted(lines[i])));
        RecipeEntry entry;
        entry.list = list;
        entry.slot = slot;
        entry.name = cells[1].toString();
        const std::optional<double> x = coordinate(cells[2]), y = coordinate(cells[3]);
        // Without both coordinates the entry is kept, with its name alone.
        if (x && y)
            entry.point = THerbStruc{*x, *y};
        check.add(entry, number);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

QString slotLabel(RecipeList list, int slot) {
    return (list == RecipeList::Base ? QStringLiteral("base %1") : QStringLiteral("ingredient %1"))
        .arg(slot);
}

QByteArray recipeText(std::span<const RecipeEntry> entries) {
    QString text = QString::fromLatin1(Magic) + QString::number(RecipeVersion) + u'\n';
    // The name is filled in last: a name holding "%3" put in earlier would be taken for a
    // placeholder by the next arg.
    for (const RecipeEntry &entry : entries)
        text += QStringLiteral("%1: %2 %3\n")
                    .arg(slotLabel(entry.list, entry.slot))
                    .arg(entry.position)
                    .arg(escaped(entry.name));
    return text.toUtf8();
}

std::vector<RecipeEntry> parseRecipeText(QByteArrayView bytes) {
    if (bytes.size() > RecipeSizeLimit)
        throw RecipeTextError(0, QStringLiteral("it is larger than 1 MiB"));
    // The mark goes before the test for emptiness, so that a text of only the mark and blanks
    // counts as empty.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.trimmed().isEmpty())
        throw RecipeTextError(0, QStringLiteral("it is empty"));
    // Decoded line by line, so that a fault names its line.
    QString text;
    int line = 1;
    // The bound includes the size, so the piece after the last line feed is read even when empty.
    // For "a\nb", at runs 0, 2 and then 4, which ends the loop.
    for (qsizetype at = 0; at <= bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        // A new decoder for each line keeps an unfinished character from carrying over into the
        // next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text += utf8.decode(bytes.sliced(at, end - at));
        if (utf8.hasError())
            throw RecipeTextError(line, QStringLiteral("it is not UTF-8 text"));
        if (end < bytes.size())
            text += u'\n';
        at = end + 1;
    }
    return parseLines(text);
}

// Only the start is compared, so a text accepted here can still be refused: "Tavrin recipe"
// without a version passes, then fails in parseLines.
bool looksLikeRecipe(const QString &text) {
    return text.startsWith(QLatin1String(Magic.trimmed())) || text.startsWith(TableHeader);
}

std::vector<RecipeEntry> parseRecipeOrTable(const QString &text) {
    if (text.startsWith(TableHeader))
        return parseTable(text);
    // Going back to bytes puts pasted text through the same size and emptiness checks as a file.
    return parseRecipeText(text.toUtf8());
}
