#include "CatalogueSnapshot.h"

#include "common/AsciiCase.h"
#include "data/MemTable.h"

#include <algorithm>
#include <string_view>

namespace {

// The field fieldByName finds, if any.
std::optional<int> fieldIndex(const std::vector<FieldDef> &defs, std::string_view name) {
    const auto found = std::find_if(defs.begin(), defs.end(), [name](const FieldDef &def) {
        return equalsIgnoringAsciiCase(def.name, name);
    });
    if (found == defs.end())
        return std::nullopt;
    return static_cast<int>(found - defs.begin());
}

bool isText(const FieldDef &def) {
    const FieldFamily family = fieldFamily(def.type);
    return family == FieldFamily::Text || family == FieldFamily::Binary;
}

} // namespace

std::optional<CatalogueSnapshot> readInPlace(MemTable &table) {
    const std::vector<FieldDef> &defs = table.fieldDefs();
    const std::optional<int> name = fieldIndex(defs, "HerbName");
    const std::optional<int> x = fieldIndex(defs, "HerbX");
    const std::optional<int> y = fieldIndex(defs, "HerbY");
    if (!name || !x || !y)
        return std::nullopt;
    const FieldDef &nameDef = defs[std::size_t(*name)];
    const FieldDef &xDef = defs[std::size_t(*x)];
    const FieldDef &yDef = defs[std::size_t(*y)];
    if (!isText(nameDef) || isText(xDef) || isText(yDef))
        return std::nullopt;
    std::shared_ptr<const RowStore> rows = table.snapshot();
    const std::size_t count = table.recordCount();
    if (count > 0) {
        table.moveTo(count - 1);
        table.next();
    }
    return CatalogueSnapshot{rows, *name, textCapacity(nameDef),
                             HerbPositions(rows, *x, xDef, *y, yDef)};
}
