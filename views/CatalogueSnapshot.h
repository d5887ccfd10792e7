#pragma once

// What the recipe view and the calculator take from the shared table when they are created: every
// record's name and position. Where no read of their walk over the table could fail (the three
// fields exist, the name is a text and neither position is one), they read both in place from a
// snapshot of the table's rows instead of copying them, and the walk's end is where it leaves
// the cursor: past the last record. Otherwise the view walks the table itself.

#include "views/HerbPositions.h"

#include <cstddef>
#include <memory>
#include <optional>

class MemTable;
class RowStore;

struct CatalogueSnapshot {
    std::shared_ptr<const RowStore> rows;
    int nameField = 0;
    std::size_t nameLimit = 0; // the byte limit of the name field (textCapacity)
    HerbPositions positions;
};

// The table must be open, its cursor on the first record.
std::optional<CatalogueSnapshot> readInPlace(MemTable &table);
