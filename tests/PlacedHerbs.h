#pragma once

// A catalogue of named ingredients at plane points, every other field empty, appended to a table
// in order: item n of the views' lists is rows[n - 1].

#include "data/MemTable.h"

#include <initializer_list>
#include <span>

struct PlacedHerb {
    const char *name;
    double x, y;
};

inline void fillPlaced(MemTable &table, std::span<const PlacedHerb> rows) {
    table.open();
    for (const PlacedHerb &h : rows) {
        table.append();
        table.fieldByName("HerbName").setString(h.name);
        table.fieldByName("HerbX").setFloat(h.x);
        table.fieldByName("HerbY").setFloat(h.y);
        table.post();
    }
}

inline void fillPlaced(MemTable &table, std::initializer_list<PlacedHerb> rows) {
    fillPlaced(table, std::span<const PlacedHerb>(rows.begin(), rows.size()));
}
