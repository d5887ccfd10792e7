#pragma once

// HerbPos, the position array of the recipe view and the calculator: one element per record of
// the shared table in table order, X and Y the record's HerbX and HerbY read as integers (rounded
// half to even) and held as doubles. Where the view reads the positions in place, the elements
// are worked out on each read from a snapshot of the table's rows (MemTable::snapshot), which
// later loads of the table do not reach; otherwise the array holds its own copy.

#include "data/FieldType.h"

#include <cstddef>
#include <memory>
#include <vector>

class RowStore;

// One ingredient's position, rounded to whole numbers.
struct THerbStruc {
    double X = 0.0;
    double Y = 0.0;
    friend bool operator==(const THerbStruc &, const THerbStruc &) = default;
};

class HerbPositions {
public:
    HerbPositions() = default;
    explicit HerbPositions(std::vector<THerbStruc> copy);
    // The fields x and y (with their definitions) of every row; neither may be a text, whose
    // read as an integer could fail.
    HerbPositions(std::shared_ptr<const RowStore> rows, int x, FieldDef xDef, int y, FieldDef yDef);

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    THerbStruc operator[](std::size_t i) const;

private:
    std::vector<THerbStruc> m_copy;
    std::shared_ptr<const RowStore> m_rows;
    int m_x = 0;
    int m_y = 0;
    FieldDef m_xDef;
    FieldDef m_yDef;
};
