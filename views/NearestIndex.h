#pragma once

// NearestIndex: the catalogue's positions (HerbPos) sorted once into a grid of cells, so that the
// ingredients nearest a plane point are found by looking at the cells around it, ring by ring,
// until no unseen cell can hold a nearer one, instead of measuring and sorting every ingredient.
// Distances are GetDistance's; of equally distant ingredients the one first in the table comes
// first, so the ranking is that of a full sort by distance and then table order.

#include "views/HerbPositions.h"
#include "views/PlotMapping.h"

#include <cstddef>
#include <functional>
#include <vector>

class NearestIndex {
public:
    explicit NearestIndex(const HerbPositions &positions);

    struct Hit {
        int record = 0; // from 0, in table order
        double distance = 0.0;
        friend bool operator==(const Hit &, const Hit &) = default;
    };
    // Tells whether a record may be listed; none: every record may.
    using Accept = std::function<bool(int record)>;

    // The count nearest records to at that accept allows, nearest first.
    std::vector<Hit> nearest(PlanePoint at, std::size_t count, const Accept &accept = {}) const;

    std::size_t size() const { return m_x.size(); }
    double x(int record) const { return m_x[std::size_t(record)]; }
    double y(int record) const { return m_y[std::size_t(record)]; }
    // The larger of the positions' spans across and down; 0 without positions.
    double span() const;

private:
    int column(double x) const;
    int row(double y) const;

    std::vector<double> m_x, m_y;     // by record
    std::vector<int> m_order;         // records, cell by cell
    std::vector<std::size_t> m_start; // per cell, its first place in m_order; one more at the end
    double m_left = 0, m_bottom = 0, m_cellWidth = 1, m_cellHeight = 1;
    double m_width = 0, m_height = 0;
    int m_columns = 1, m_rows = 1;
};
