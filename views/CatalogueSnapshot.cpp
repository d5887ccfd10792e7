#include "CatalogueSnapshot.h"

#include "common/AsciiCase.h"
#include "data/MemTable.h"

#include <string_view>

namespace {

// The field fieldByName finds, or -1 when there is none.
int fieldIndex(const MemTable &table, std::string_view name) {
    const std::vector<FieldDef> &defs = table.fieldDefs();
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (equalsIgnoringAsciiCase(defs[i].name, name))
            return static_cast<int>(i);
    return -1;
}

bool isText(const FieldDef &def) {
    const FieldFamily family = fieldFamily(def.type);
    return family == FieldFamily::Text || family == FieldFamily::Binary;
}

} // namespace

std::optional<CatalogueSnapshot> readInPlace(MemTable &table) {
    const int name = fieldIndex(table, "HerbName");
    const int x = fieldIndex(table, "HerbX");
    const int y = fieldIndex(table, "HerbY");
    if (name < 0 || x < 0 || y < 0)
        return std::nullopt;
    const std::vector<FieldDef> &defs = table.fieldDefs();
    const FieldDef &nameDef = defs[std::size_t(name)];
    const FieldDef &xDef = defs[std::size_t(x)];
    const FieldDef &yDef = defs[std::size_t(y)];
    if (!isText(nameDef) || isText(xDef) || isText(yDef))
        return std::nullopt;
    std::shared_ptr<const RowStore> rows = table.snapshot();
    const std::size_t count = table.recordCount();
    if (count > 0) {
        table.moveTo(count - 1);
        table.next();
    }
    return CatalogueSnapshot{rows, name, textCapacity(nameDef),
                             HerbPositions(rows, x, xDef, y, yDef)};
}
