/*
 * Loads the names and positions of a table's records by one of two paths. readCatalogue puts the
 * cursor on the first record, then asks readInPlace, which checks the three fields and hands back
 * a row snapshot together with the positions. Where that returns nothing, readCatalogue walks the
 * cursor itself, reading field by field in the requested order.
 */
#include "CatalogueSnapshot.h"

#include "data/MemTable.h"
#include "views/FieldIndex.h"
#include "views/FieldOnFirstRead.h"
#include "views/HerbNameModel.h"

#include <string>
#include <vector>

namespace {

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
    // Both refusals come before the cursor moves, so the caller's walk still starts on the first
    // record.
    if (!name || !x || !y)
        return std::nullopt;
    const FieldDef &nameDef = defs[std::size_t(*name)];
    const FieldDef &xDef = defs[std::size_t(*x)];
    const FieldDef &yDef = defs[std::size_t(*y)];
    if (!isText(nameDef) || isText(xDef) || isText(yDef))
        return std::nullopt;
    std::shared_ptr<const RowStore> rows = table.snapshot();
    const std::size_t count = table.recordCount();
    // Stepping off the last record leaves the cursor where a full walk would. An empty table is
    // skipped, since count - 1 would wrap around.
    if (count > 0) {
        table.moveTo(count - 1);
        table.next();
    }
    return CatalogueSnapshot{rows, *name, textCapacity(nameDef),
                             HerbPositions(rows, *x, xDef, *y, yDef)};
}

void readCatalogue(MemTable &table, HerbNameModel &names, ReadOrder order,
                   HerbPositions &positions) {
    table.first();
    names.setRecords({table.snapshot(), table.fieldDefs()});
    if (std::optional<CatalogueSnapshot> in = readInPlace(table)) {
        positions = std::move(in->positions);
        names.setTextLimit(in->nameLimit);
        names.showNames(std::move(in->rows), in->nameField);
        return;
    }
    FieldOnFirstRead herbName(table, "HerbName"), herbX(table, "HerbX"), herbY(table, "HerbY");
    std::vector<THerbStruc> walked;
    try {
        walked.reserve(table.recordCount());
        names.reserve(table.recordCount());
        std::string converted; // a name field that is not text is read into it
        // The limit is set beside the read because herbName looks its field up on first use; set
        // before the loop, it would fail on a missing field even with no records.
        const auto readName = [&] {
            names.setTextLimit(textCapacity(herbName->def()));
            names.append(herbName->asStringView(converted));
        };
        for (; !table.eof(); table.next()) {
            THerbStruc &pos = walked.emplace_back(); // kept, at 0, 0, if a read of it fails
            if (order == ReadOrder::NameFirst)
                readName();
            pos.X = herbX->asInteger();
            pos.Y = herbY->asInteger();
            if (order == ReadOrder::PositionFirst)
                readName();
        }
    } catch (...) {
        // If no record was reached, positions keeps what the caller passed in.
        if (!walked.empty())
            positions = HerbPositions(std::move(walked));
        throw;
    }
    positions = HerbPositions(std::move(walked));
}
