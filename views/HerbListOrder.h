#pragma once

// The order of the ingredient list when sorted by one field: texts ignoring case, numbers as
// numbers, an empty value before every other one. Ties keep the file order in both directions.

#include <cstddef>
#include <cstdint>
#include <vector>

class MemTable;

// The records of table in the order of field (ascending, or descending when descending is set).
std::vector<std::uint32_t> sortedRecords(MemTable &table, int field, bool descending);
