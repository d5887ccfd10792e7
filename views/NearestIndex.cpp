#include "NearestIndex.h"

#include "views/RecipeModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <queue>
#include <thread>

namespace {

// Records per cell on average, and the most cells along a side.
constexpr double PerCell = 8.0;
constexpr int MaxCells = 4096;

// Below this many records the index is made on the calling thread alone.
constexpr std::size_t ChunkSize = 1 << 16;

std::size_t chunkCount(std::size_t n) {
    const std::size_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return std::clamp<std::size_t>(n / ChunkSize, 1, threads);
}

// Runs fn(chunk, begin, end) over chunks equal parts of [0, n), the first on the calling thread
// and each other on a thread of its own, and waits for all of them; the first failure of a part
// reaches the caller.
template <typename Fn> void inChunks(std::size_t n, std::size_t chunks, const Fn &fn) {
    std::vector<std::exception_ptr> failures(chunks);
    const auto part = [&](std::size_t c) {
        try {
            fn(c, n * c / chunks, n * (c + 1) / chunks);
        } catch (...) {
            failures[c] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t c = 1; c < chunks; ++c)
        threads.emplace_back(part, c);
    part(0);
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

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
    m_start = {0, 0};
    if (n == 0)
        return;
    const std::size_t chunks = chunkCount(n);
    // Read, each chunk finding its own bounds.
    std::vector<std::array<double, 4>> bounds(chunks);
    inChunks(n, chunks, [&](std::size_t c, std::size_t begin, std::size_t end) {
        std::array<double, 4> b = {INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (std::size_t i = begin; i < end; ++i) {
            const THerbStruc p = positions[i];
            m_x[i] = p.X;
            m_y[i] = p.Y;
            b = {std::min(b[0], p.X), std::max(b[1], p.X), std::min(b[2], p.Y),
                 std::max(b[3], p.Y)};
        }
        bounds[c] = b;
    });
    double right = -INFINITY, top = -INFINITY;
    m_left = m_bottom = INFINITY;
    for (const std::array<double, 4> &b : bounds) {
        m_left = std::min(m_left, b[0]);
        right = std::max(right, b[1]);
        m_bottom = std::min(m_bottom, b[2]);
        top = std::max(top, b[3]);
    }
    m_width = right - m_left;
    m_height = top - m_bottom;
    const double w = std::max(m_width, 1.0), h = std::max(m_height, 1.0);
    const double side = std::sqrt(w * h * PerCell / static_cast<double>(n));
    m_columns = static_cast<int>(std::clamp(std::ceil(w / side), 1.0, double(MaxCells)));
    m_rows = static_cast<int>(std::clamp(std::ceil(h / side), 1.0, double(MaxCells)));
    m_cellWidth = w / m_columns;
    m_cellHeight = h / m_rows;

    // A counting sort of the records by cell: each chunk counts its records per cell, then
    // places them from where the chunks before it in that cell end.
    const std::size_t cells = std::size_t(m_columns) * std::size_t(m_rows);
    std::vector<std::uint32_t> cellOf(n);
    std::vector<std::vector<std::uint32_t>> counts(chunks);
    inChunks(n, chunks, [&](std::size_t c, std::size_t begin, std::size_t end) {
        std::vector<std::uint32_t> &count = counts[c];
        count.assign(cells, 0);
        for (std::size_t i = begin; i < end; ++i) {
            cellOf[i] = static_cast<std::uint32_t>(row(m_y[i]) * m_columns + column(m_x[i]));
            ++count[cellOf[i]];
        }
    });
    m_start.assign(cells + 1, 0);
    std::size_t placed = 0;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        m_start[cell] = placed;
        for (std::vector<std::uint32_t> &count : counts) {
            const std::uint32_t here = count[cell];
            count[cell] = static_cast<std::uint32_t>(placed);
            placed += here;
        }
    }
    m_start[cells] = placed;
    m_order.resize(n);
    inChunks(n, chunks, [&](std::size_t c, std::size_t begin, std::size_t end) {
        std::vector<std::uint32_t> &next = counts[c];
        for (std::size_t i = begin; i < end; ++i)
            m_order[next[cellOf[i]]++] = static_cast<int>(i);
    });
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
