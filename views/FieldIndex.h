#pragma once

// The field of a table's definitions that fieldByName finds, looked up without failing.

#include "common/AsciiCase.h"
#include "data/MemTable.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

inline std::optional<int> fieldIndex(const std::vector<FieldDef> &defs, std::string_view name) {
    const auto found = std::find_if(defs.begin(), defs.end(), [name](const FieldDef &def) {
        return equalsIgnoringAsciiCase(def.name, name);
    });
    if (found == defs.end())
        return std::nullopt;
    return static_cast<int>(found - defs.begin());
}
