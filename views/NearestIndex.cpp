#include "NearestIndex.h"

#include "views/RecipeModel.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace {

// Records per cell on average, and the most cells along a side.
constexpr double PerCell = 2.0;
constexpr int MaxCells = 4096;

struct Farther {
    bool operator()(const NearestIndex::Hit &a, const NearestIndex::Hit &b) const {
        return a.distance != b.distance ? a.distance < b.distance : a.record < b.record;
    }
};

} // namespace

NearestIndex::NearestIndex(const HerbPositions &positions) {
    const std::size_t n = positions.size();
    m_x.resize(n);
    m_y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const THerbStruc p = positions[i];
        m_x[i] = p.X;
        m_y[i] = p.Y;
    }
    if (n == 0) {
        m_start = {0, 0};
        return;
    }
    const auto [left, right] = std::minmax_element(m_x.begin(), m_x.end());
    const auto [bottom, top] = std::minmax_element(m_y.begin(), m_y.end());
    m_left = *left;
    m_bottom = *bottom;
    m_width = *right - *left;
    m_height = *top - *bottom;
    const double w = std::max(m_width, 1.0), h = std::max(m_height, 1.0);
    const double side = std::sqrt(w * h * PerCell / static_cast<double>(n));
    m_columns = static_cast<int>(std::clamp(std::ceil(w / side), 1.0, double(MaxCells)));
    m_rows = static_cast<int>(std::clamp(std::ceil(h / side), 1.0, double(MaxCells)));
    m_cellWidth = w / m_columns;
    m_cellHeight = h / m_rows;

    // A counting sort of the records by cell.
    const std::size_t cells = std::size_t(m_columns) * std::size_t(m_rows);
    std::vector<int> cellOf(n);
    m_start.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        cellOf[i] = row(m_y[i]) * m_columns + column(m_x[i]);
        ++m_start[std::size_t(cellOf[i]) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c)
        m_start[c + 1] += m_start[c];
    std::vector<std::size_t> next(m_start.begin(), m_start.end() - 1);
    m_order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_order[next[std::size_t(cellOf[i])]++] = static_cast<int>(i);
}

double NearestIndex::span() const {
    return std::max(m_width, m_height);
}

int NearestIndex::column(double x) const {
    const double c = std::floor((x - m_left) / m_cellWidth);
    return c >= m_columns ? m_columns - 1 : c > 0 ? static_cast<int>(c) : 0;
}

int NearestIndex::row(double y) const {
    const double r = std::floor((y - m_bottom) / m_cellHeight);
    return r >= m_rows ? m_rows - 1 : r > 0 ? static_cast<int>(r) : 0;
}

std::vector<NearestIndex::Hit> NearestIndex::nearest(PlanePoint at, std::size_t count,
                                                     const Accept &accept) const {
    std::priority_queue<Hit, std::vector<Hit>, Farther> best; // the farthest kept on top
    if (count == 0 || m_x.empty())
        return {};
    const auto visit = [&](int c, int r) {
        const std::size_t cell = std::size_t(r) * std::size_t(m_columns) + std::size_t(c);
        for (std::size_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
            const int record = m_order[k];
            const Hit hit{record, GetDistance(at.X, at.Y, m_x[std::size_t(record)],
                                              m_y[std::size_t(record)])};
            if (best.size() == count && !Farther()(hit, best.top()))
                continue;
            if (accept && !accept(record))
                continue;
            best.push(hit);
            if (best.size() > count)
                best.pop();
        }
    };
    const int c0 = column(at.X), r0 = row(at.Y);
    for (int ring = 0;; ++ring) {
        const int left = c0 - ring, right = c0 + ring, low = r0 - ring, high = r0 + ring;
        for (int c = std::max(left, 0); c <= std::min(right, m_columns - 1); ++c) {
            if (low >= 0)
                visit(c, low);
            if (high < m_rows && high != low)
                visit(c, high);
        }
        for (int r = std::max(low + 1, 0); r <= std::min(high - 1, m_rows - 1); ++r) {
            if (left >= 0)
                visit(left, r);
            if (right < m_columns && right != left)
                visit(right, r);
        }
        // The nearest an unseen record can be: the way out of the ring's block on a side that
        // has cells beyond it.
        double unseen = INFINITY;
        if (left > 0)
            unseen = std::min(unseen, at.X - (m_left + left * m_cellWidth));
        if (right < m_columns - 1)
            unseen = std::min(unseen, m_left + (right + 1) * m_cellWidth - at.X);
        if (low > 0)
            unseen = std::min(unseen, at.Y - (m_bottom + low * m_cellHeight));
        if (high < m_rows - 1)
            unseen = std::min(unseen, m_bottom + (high + 1) * m_cellHeight - at.Y);
        if (unseen == INFINITY)
            break; // every cell seen
        // A little less, for a record on a cell's edge that rounding put in the next cell.
        unseen -= 1e-9 * (1 + std::abs(unseen));
        if (best.size() == count && best.top().distance < unseen)
            break;
    }
    std::vector<Hit> result(best.size());
    for (std::size_t i = result.size(); i-- > 0; best.pop())
        result[i] = best.top();
    return result;
}
