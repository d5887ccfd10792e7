#include "RecipeRestore.h"

#include "views/CatalogueText.h"
#include "views/HerbNameModel.h"
#include "views/HerbNames.h"
#include "views/search/NameFold.h"

#include <QStringList>

#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Whether item (from 1) shows the name: the same bytes, or, for a name that is not ASCII, the
// same text once decoded as the lists decode it.
bool shows(const HerbNameModel &names, int item, const std::string &utf8, const QString &name) {
    const std::string_view bytes = names.name(item);
    if (bytes == utf8)
        return true;
    return !isAscii(bytes) && catalogueText(bytes, names.textLimit()) == name;
}

int &target(RestoredRecipe &restored, const RecipeEntry &entry) {
    return entry.list == RecipeList::Base
               ? restored.bases[static_cast<std::size_t>(entry.slot - 1)]
               : restored.ingredients[static_cast<std::size_t>(entry.slot - 1)];
}

// A first test of a catalogue name against the names sought, on its length and its first and last
// bytes: most names fail it without being hashed.
class NameSieve {
public:
    void add(std::string_view name) { m_bits.set(key(name)); }
    bool mayHold(std::string_view name) const { return m_bits.test(key(name)); }

private:
    static std::size_t key(std::string_view name) {
        if (name.empty())
            return 0;
        const auto front = static_cast<unsigned char>(name.front());
        const auto back = static_cast<unsigned char>(name.back());
        return (name.size() * 7919 + front * 131 + back) % 4096;
    }
    std::bitset<4096> m_bits;
};

bool atPoint(const HerbPositions &herbPos, int item, const THerbStruc &point) {
    if (static_cast<std::size_t>(item) > herbPos.size())
        return false;
    const THerbStruc at = herbPos[static_cast<std::size_t>(item - 1)];
    return at.X == point.X && at.Y == point.Y;
}

} // namespace

RestoredRecipe restoreRecipe(std::span<const RecipeEntry> entries, const HerbNameModel &names,
                             const HerbPositions &herbPos) {
    // Item n is the store's name n - 1, after the lead item "Not Used".
    const HerbNames &store = names.names();
    const int items = static_cast<int>(names.nameCount());

    // Per entry: the first item with its name, the first at its plane point, the one at its
    // saved position; 0 for none.
    struct Found {
        int first = 0, atPoint = 0, atPosition = 0;
    };
    std::vector<Found> found(entries.size());
    const auto pointOf = [&](std::size_t e, int item) {
        return entries[e].point && atPoint(herbPos, item, *entries[e].point);
    };

    // The entries their saved position settles; the rest wait for the walk, by name.
    std::vector<std::string> utf8Names; // the keys of waiting
    utf8Names.reserve(entries.size());
    std::unordered_map<std::string_view, std::vector<std::size_t>> waiting;
    std::vector<std::pair<QString, std::vector<std::size_t> *>> unusual;
    NameSieve sieve;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const RecipeEntry &entry = entries[e];
        const std::string &utf8 = utf8Names.emplace_back(entry.name.toStdString());
        const auto position = static_cast<long long>(entry.position);
        if (position >= 1 && position <= items &&
            shows(names, static_cast<int>(position), utf8, entry.name)) {
            found[e].atPosition = static_cast<int>(position);
            if (!entry.point || pointOf(e, found[e].atPosition))
                continue;
        }
        sieve.add(utf8);
        auto [it, added] = waiting.try_emplace(utf8);
        it->second.push_back(e);
        if (added && !isAscii(utf8))
            unusual.emplace_back(entry.name, &it->second);
    }

    std::size_t open = waiting.size();
    for (int item = 1; item <= items && open > 0; ++item) {
        const std::string_view bytes = store.name(static_cast<std::size_t>(item - 1));
        std::vector<std::size_t> *named = nullptr;
        if (auto it = sieve.mayHold(bytes) ? waiting.find(bytes) : waiting.end();
            it != waiting.end())
            named = &it->second;
        else if (!unusual.empty() && !isAscii(bytes)) {
            const QString text = catalogueText(bytes, names.textLimit());
            for (auto &[name, list] : unusual)
                if (name == text)
                    named = list;
        }
        if (!named || named->empty())
            continue;
        bool settled = true;
        for (const std::size_t e : *named) {
            if (!found[e].first)
                found[e].first = item;
            if (!found[e].atPoint && pointOf(e, item))
                found[e].atPoint = item;
            settled = settled && (!entries[e].point || found[e].atPoint);
        }
        if (settled) {
            --open;
            named->clear(); // a later item with the name changes nothing
        }
    }

    RestoredRecipe restored;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Found &f = found[e];
        const int item = f.atPoint ? f.atPoint : f.atPosition ? f.atPosition : f.first;
        if (item > 0)
            target(restored, entries[e]) = item;
        else
            restored.missing.push_back(entries[e]);
    }
    return restored;
}

QString missingSlotsText(const std::vector<RecipeEntry> &missing) {
    QStringList lines;
    for (const RecipeEntry &entry : missing)
        lines << QStringLiteral("%1: %2").arg(slotLabel(entry.list, entry.slot), entry.name);
    return lines.join(u'\n');
}
