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

// How a column's text reaches its field. A short text is stored as 32 bytes with those past the
// text zero, which clears the start of the slots after it: those belong to later fields, which
// only later columns fill.
Direct directOf(const FieldDef &def, const Slot &slot, bool dense, bool shared,
                std::size_t rowEnd) {
    const FieldFamily family = fieldFamily(def.type);
    if (def.kind != FieldKind::Data)
        return Direct::Drop;
    if (!dense)
        return Direct::None;
    if (slot.storage == Storage::Text && decodesEscapes(def.type))
        return slot.width <= 32 && !shared && slot.offset + std::size_t{32} <= rowEnd
                   ? Direct::ShortText
                   : Direct::Text;
    if (slot.storage == Storage::Int32 && slot.fullInt32)
        return Direct::Int32;
    if (slot.storage == Storage::Int8 && slot.fullInt32)
        return Direct::Int8;
    if (slot.storage == Storage::Code && decodesEscapes(def.type))
        return Direct::Code;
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
    const RowStore &store = table.store();
    std::size_t rowEnd = 0;
    for (int f = 0; f < fieldCount; ++f)
        rowEnd =
            std::max<std::size_t>(rowEnd, store.slot(f).offset + std::size_t{store.slot(f).width});
    for (int i = 0; i < fieldCount; ++i) {
        const int target =
            firstByName
                .try_emplace(asciiLowered(defs[static_cast<std::size_t>(i)].displayName()), i)
                .first->second;
        const FieldDef &def = defs[static_cast<std::size_t>(target)];
        const Slot &slot = store.slot(target);
        const bool shared = target != i;
        // The column of a field of another kind is dropped, also where its name leads to an
        // earlier data field.
        const bool data = defs[static_cast<std::size_t>(i)].kind == FieldKind::Data;
        columns.push_back({table.field(target), fieldFamily(def.type), decodesEscapes(def.type),
                           data ? directOf(def, slot, store.dense(), shared, rowEnd) : Direct::Drop,
                           shared, slot.offset, slot.width,
                           static_cast<std::uint32_t>(textCapacity(def)), target,
                           target < 64 ? std::uint64_t{1} << target : 0});
    }
    return columns;
}
