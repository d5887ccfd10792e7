#include "data/CsvColumns.h"

#include "common/AsciiCase.h"
#include "common/Failure.h"
#include "data/RowStore.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// Only these text types decode the escapes; the others take their text as it is.
bool decodesEscapes(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::FmtMemo ||
           type == FieldType::FixedChar;
}

Direct directOf(const FieldDef &def, const Slot &slot) {
    const FieldFamily family = fieldFamily(def.type);
    if (slot.storage == Storage::Text && decodesEscapes(def.type))
        return Direct::Text;
    if (slot.storage == Storage::Int32 && slot.fullInt32)
        return Direct::Int32;
    if (slot.storage == Storage::Double && family == FieldFamily::Float)
        return Direct::Double;
    return Direct::None;
}

} // namespace

std::vector<Column> columnMap(MemTable &table) {
    const int fieldCount = table.fieldCount();
    if (fieldCount == 0)
        throw Failure("Couldnt determine field count for load.");
    std::vector<Column> columns;
    columns.reserve(static_cast<std::size_t>(fieldCount));
    std::unordered_map<std::string, int> firstByName;
    const std::vector<FieldDef> &defs = table.fieldDefs();
    for (int i = 0; i < fieldCount; ++i) {
        const int target =
            firstByName
                .try_emplace(asciiLowered(defs[static_cast<std::size_t>(i)].displayName()), i)
                .first->second;
        const FieldDef &def = defs[static_cast<std::size_t>(target)];
        const Slot &slot = table.store().slot(target);
        const auto bit = static_cast<std::size_t>(target);
        columns.push_back({table.field(target), fieldFamily(def.type), decodesEscapes(def.type),
                           def.kind == FieldKind::Data, directOf(def, slot), target != i,
                           slot.offset, slot.width, bit / 8,
                           static_cast<std::byte>(1u << (bit % 8))});
    }
    return columns;
}
