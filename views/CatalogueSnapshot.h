#pragma once

// What the recipe view and the calculator take from the shared table when they are created: every
// record's name and position. Where no read of their walk over the table could fail (the three
// fields exist, the name is a text and neither position is one), they read both in place from a
// snapshot of the table's rows instead of copying them, and the walk's end is where it leaves
// the cursor: past the last record. Otherwise the view walks the table itself.

#include "data/FieldType.h"
#include "views/HerbPositions.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class HerbNameModel;
class MemTable;
class RowStore;

struct CatalogueSnapshot {
    std::shared_ptr<const RowStore> rows;
    int nameField = 0;
    std::size_t nameLimit = 0; // the byte limit of the name field (textCapacity)
    HerbPositions positions;
};

// The records a view's names belong to, as the table held them when the view read it: a snapshot
// of its rows with the field definitions they were laid out for. Searches read their fields.
struct CatalogueRecords {
    std::shared_ptr<const RowStore> rows;
    std::vector<FieldDef> defs;
};

// The table must be open, its cursor on the first record.
std::optional<CatalogueSnapshot> readInPlace(MemTable &table);

// The order of a view's reads of one record in its walk: where a read fails, what the reads
// before it stored stays.
enum class ReadOrder { PositionFirst, NameFirst };

// Walks table from its first record: appends every name to names (after any lead item it has)
// and sets positions to every position, in place where readInPlace allows, otherwise read by
// read in order; names keep the table's records. A failing read reaches the caller, with the
// names and positions read before it kept.
void readCatalogue(MemTable &table, HerbNameModel &names, ReadOrder order,
                   HerbPositions &positions);
