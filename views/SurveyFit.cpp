#include "SurveyFit.h"

#include "common/Failure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A reference in the unit frame: its point relative to the centroid, over the scale.
struct Unit {
    double x, y, r;
};

struct Frame {
    double cx = 0, cy = 0, scale = 1;
    std::vector<Unit> refs;
};

Frame unitFrame(const std::vector<SurveyReference> &refs) {
    Frame f;
    for (const SurveyReference &ref : refs) {
        f.cx += ref.x;
        f.cy += ref.y;
    }
    f.cx /= double(refs.size());
    f.cy /= double(refs.size());
    double size = 0;
    for (const SurveyReference &ref : refs)
        size = std::max({size, std::abs(ref.x - f.cx), std::abs(ref.y - f.cy), ref.r});
    f.scale = size > 0 ? size : 1;
    f.refs.reserve(refs.size());
    for (const SurveyReference &ref : refs)
        f.refs.push_back({(ref.x - f.cx) / f.scale, (ref.y - f.cy) / f.scale, ref.r / f.scale});
    return f;
}

struct Point {
    double x, y;
};

double cost(const std::vector<Unit> &refs, Point p) {
    double sum = 0;
    for (const Unit &u : refs) {
        const double f = std::sqrt((p.x - u.x) * (p.x - u.x) + (p.y - u.y) * (p.y - u.y)) - u.r;
        sum += f * f;
    }
    return sum;
}

// Levenberg-Marquardt from p until a step no longer lowers the sum of squares. Where the misfits
// are large, the Gauss-Newton matrix alone converges slowly; its second-order term is added
// wherever the sum stays positive definite with it.
Point refine(const std::vector<Unit> &refs, Point p) {
    double c = cost(refs, p);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 200 && c > 0; ++iteration) {
        double h11 = 0, h12 = 0, h22 = 0, g1 = 0, g2 = 0;
        double s11 = 0, s12 = 0, s22 = 0; // the second-order term
        for (const Unit &u : refs) {
            const double dx = p.x - u.x, dy = p.y - u.y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d == 0)
                continue; // no direction at the reference itself
            const double jx = dx / d, jy = dy / d, f = d - u.r;
            h11 += jx * jx;
            h12 += jx * jy;
            h22 += jy * jy;
            g1 += jx * f;
            g2 += jy * f;
            const double k = f / d;
            s11 += k * (1 - jx * jx);
            s12 -= k * jx * jy;
            s22 += k * (1 - jy * jy);
        }
        const double n11 = h11 + s11, n12 = h12 + s12, n22 = h22 + s22;
        if (n11 > 0 && n11 * n22 - n12 * n12 > 0) {
            h11 = n11;
            h12 = n12;
            h22 = n22;
        }
        bool improved = false;
        while (lambda < 1e12) {
            const double a = h11 * (1 + lambda) + 1e-300, b = h12, e = h22 * (1 + lambda) + 1e-300;
            const double det = a * e - b * b;
            if (!(det > 0)) {
                lambda *= 10;
                continue;
            }
            const Point next{p.x - (e * g1 - b * g2) / det, p.y - (a * g2 - b * g1) / det};
            const double nextCost = cost(refs, next);
            if (nextCost < c) {
                const bool moved = next.x != p.x || next.y != p.y;
                p = next;
                c = nextCost;
                lambda = std::max(lambda / 10, 1e-12);
                improved = moved;
                break;
            }
            lambda *= 10;
        }
        if (!improved)
            break;
    }
    return p;
}

// The symmetric 2 x 2 scatter of the references about their centroid, the origin.
struct Scatter {
    double xx = 0, xy = 0, yy = 0;
};

Scatter scatterOf(const std::vector<Unit> &refs) {
    Scatter s;
    for (const Unit &u : refs) {
        s.xx += u.x * u.x;
        s.xy += u.x * u.y;
        s.yy += u.y * u.y;
    }
    return s;
}

// w_i = r_i² - |u_i|²; the circle equations less their mean read u_i · p = (mean w - w_i) / 2.
std::vector<double> halfDeviations(const std::vector<Unit> &refs) {
    std::vector<double> w;
    w.reserve(refs.size());
    double mean = 0;
    for (const Unit &u : refs) {
        w.push_back(u.r * u.r - u.x * u.x - u.y * u.y);
        mean += w.back();
    }
    mean /= double(refs.size());
    for (double &v : w)
        v = (mean - v) / 2;
    return w;
}

double meanOfW(const std::vector<Unit> &refs) {
    double mean = 0;
    for (const Unit &u : refs)
        mean += u.r * u.r - u.x * u.x - u.y * u.y;
    return mean / double(refs.size());
}

struct Line {
    bool near = false;
    Point along{1, 0}, across{0, 1};
};

// The principal axes of the scatter; near when the spread across is a small share of the spread
// along.
Line lineOf(const Scatter &s) {
    const double mid = (s.xx + s.yy) / 2;
    const double half = std::hypot((s.xx - s.yy) / 2, s.xy);
    const double big = mid + half, small = std::max(mid - half, 0.0);
    Line line;
    line.near = small <= SurveyLineShare * SurveyLineShare * big;
    const double angle = std::atan2(2 * s.xy, s.xx - s.yy) / 2;
    line.along = {std::cos(angle), std::sin(angle)};
    line.across = {-line.along.y, line.along.x};
    return line;
}

struct Solution {
    Point point{0, 0};
    double cost = 0;
    bool nearLine = false;
    std::optional<Point> mirror;
};

// The most pairs of circles whose meeting points are tried as starts: all pairs of up to 25
// references; of more, each with its nearest neighbours in row order, so that the search stays
// well within a millisecond at 50.
constexpr std::size_t PairLimit = 300;

// Where pairs of circles meet, or come closest along the line of their centres: starting points
// near every local minimum of the sum of squares.
std::vector<Point> pairPoints(const std::vector<Unit> &refs) {
    std::vector<Point> points;
    const std::size_t n = refs.size();
    const auto add = [&](const Unit &a, const Unit &b) {
        const double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
        if (d == 0)
            return;
        const double ex = dx / d, ey = dy / d;
        const double along = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
        const double across2 = a.r * a.r - along * along;
        const Point base{a.x + along * ex, a.y + along * ey};
        if (across2 <= 0) {
            points.push_back(base);
            return;
        }
        const double across = std::sqrt(across2);
        points.push_back({base.x - across * ey, base.y + across * ex});
        points.push_back({base.x + across * ey, base.y - across * ex});
    };
    std::size_t pairs = 0;
    for (std::size_t offset = 1; offset <= n / 2 && pairs < PairLimit; ++offset)
        for (std::size_t i = 0; i < n && pairs < PairLimit; ++i) {
            // with an even count the last offset reaches each pair from both ends
            if (2 * offset == n && i >= offset)
                break;
            add(refs[i], refs[(i + offset) % n]);
            ++pairs;
        }
    return points;
}

// The largest sum of squares that counts as a fit, in the unit frame.
double fitCost(const std::vector<Unit> &refs) {
    double mean = 0;
    for (const Unit &u : refs)
        mean += u.r;
    mean /= double(refs.size());
    const double tolerance = SurveyMisfitShare * mean + 1e-9;
    return tolerance * tolerance * double(refs.size());
}

// How many of the best pair points are refined when the first start does not fit.
constexpr std::size_t RefinedStarts = 4;

// The least-squares point of refs whose centroid is the origin, also with the second candidate
// across the references' line where they lie near one. The linear solution (or, near a line, the
// two points it allows on either side) is the start; where that ends in no fit and `thorough`,
// the best pair points are refined too, as the sum of squares may have other minima then.
Solution solveCentred(const std::vector<Unit> &refs, bool thorough) {
    const Scatter s = scatterOf(refs);
    const Line line = lineOf(s);
    const std::vector<double> rhs = halfDeviations(refs);
    std::vector<Point> found;
    if (!line.near) {
        double bx = 0, by = 0;
        for (std::size_t i = 0; i < refs.size(); ++i) {
            bx += refs[i].x * rhs[i];
            by += refs[i].y * rhs[i];
        }
        const double det = s.xx * s.yy - s.xy * s.xy;
        found.push_back(
            refine(refs, {(s.yy * bx - s.xy * by) / det, (s.xx * by - s.xy * bx) / det}));
    } else {
        // Along the line the equations fix the coordinate t; |p|² = mean w then gives the
        // distance h from the line, on either side.
        double aa = 0, ab = 0;
        for (std::size_t i = 0; i < refs.size(); ++i) {
            const double a = refs[i].x * line.along.x + refs[i].y * line.along.y;
            aa += a * a;
            ab += a * rhs[i];
        }
        const double t = ab / aa;
        const double h = std::sqrt(std::max(meanOfW(refs) - t * t, 0.0));
        for (const double k : {h, -h})
            found.push_back(refine(refs, {t * line.along.x + k * line.across.x,
                                          t * line.along.y + k * line.across.y}));
    }
    const auto lowest = [&refs](const std::vector<Point> &points) {
        return *std::min_element(points.begin(), points.end(), [&refs](Point a, Point b) {
            return cost(refs, a) < cost(refs, b);
        });
    };
    if (thorough && cost(refs, lowest(found)) > fitCost(refs)) {
        std::vector<std::pair<double, Point>> starts;
        for (const Point &p : pairPoints(refs))
            starts.push_back({cost(refs, p), p});
        const std::size_t kept = std::min(RefinedStarts, starts.size());
        std::partial_sort(starts.begin(), starts.begin() + std::ptrdiff_t(kept), starts.end(),
                          [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < kept; ++i)
            found.push_back(refine(refs, starts[i].second));
    }

    Solution best;
    best.nearLine = line.near;
    best.point = lowest(found);
    best.cost = cost(refs, best.point);
    if (!line.near)
        return best;
    // The other candidate: the best minimum on the other side of the line.
    const auto side = [&line](Point p) { return p.x * line.across.x + p.y * line.across.y; };
    std::vector<Point> across;
    for (const Point &p : found)
        if ((side(p) < 0) != (side(best.point) < 0) &&
            std::hypot(p.x - best.point.x, p.y - best.point.y) > 1e-6)
            across.push_back(p);
    if (!across.empty())
        best.mirror = lowest(across);
    return best;
}

// The same for any refs in the unit frame: moved to their centroid and back.
Solution solveUnit(std::vector<Unit> refs, bool thorough) {
    double mx = 0, my = 0;
    for (const Unit &u : refs) {
        mx += u.x;
        my += u.y;
    }
    mx /= double(refs.size());
    my /= double(refs.size());
    for (Unit &u : refs) {
        u.x -= mx;
        u.y -= my;
    }
    Solution solution = solveCentred(refs, thorough);
    solution.point = {solution.point.x + mx, solution.point.y + my};
    solution.mirror.reset(); // the rows left out in turn need only the best point
    return solution;
}

PlanePoint toPlane(const Frame &f, Point p) {
    return {f.cx + p.x * f.scale, f.cy + p.y * f.scale};
}

} // namespace

std::vector<ReferenceFault> referenceFaults(const std::vector<SurveyReference> &refs) {
    std::vector<ReferenceFault> faults(refs.size());
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (refs[i].r < 0) {
            faults[i].kind = ReferenceFault::NegativeDistance;
            continue;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (refs[j].x == refs[i].x && refs[j].y == refs[i].y) {
                faults[i] = {ReferenceFault::SamePoint, j};
                break;
            }
    }
    return faults;
}

double surveyRms(const std::vector<SurveyReference> &refs, PlanePoint p) {
    double sum = 0;
    for (const SurveyReference &ref : refs) {
        const double f = std::hypot(p.X - ref.x, p.Y - ref.y) - ref.r;
        sum += f * f;
    }
    return refs.empty() ? 0 : std::sqrt(sum / double(refs.size()));
}

SurveyFit fitSurvey(const std::vector<SurveyReference> &refs) {
    if (refs.size() < SurveyMinRows)
        throw Failure("A position needs at least three reference points");
    for (const SurveyReference &ref : refs)
        if (!std::isfinite(ref.x) || !std::isfinite(ref.y) || !std::isfinite(ref.r))
            throw Failure("A reference point is not a finite number");
    for (const ReferenceFault &fault : referenceFaults(refs))
        if (fault.kind != ReferenceFault::None)
            throw Failure("A reference point has a negative distance or repeats another");

    const Frame frame = unitFrame(refs);
    const Solution solution = solveCentred(frame.refs, true);
    SurveyFit fit;
    fit.point = toPlane(frame, solution.point);
    fit.misfits.reserve(refs.size());
    double meanDistance = 0;
    for (const SurveyReference &ref : refs) {
        fit.misfits.push_back(std::hypot(fit.point.X - ref.x, fit.point.Y - ref.y) - ref.r);
        meanDistance += ref.r;
    }
    meanDistance /= double(refs.size());
    fit.rms = surveyRms(refs, fit.point);
    fit.tolerance = SurveyMisfitShare * meanDistance + 1e-9 * frame.scale;
    fit.nearLine = solution.nearLine;
    if (solution.mirror) {
        fit.mirror = toPlane(frame, *solution.mirror);
        fit.mirrorRms = surveyRms(refs, *fit.mirror);
    }
    if (fit.rms <= fit.tolerance)
        return fit;

    // Leave each row out in turn; one row whose absence alone leaves a fit is the misread one.
    if (refs.size() > SurveyMinRows) {
        std::optional<SurveyOutlier> found;
        bool several = false;
        for (std::size_t k = 0; k < refs.size(); ++k) {
            std::vector<Unit> others = frame.refs;
            others.erase(others.begin() + std::ptrdiff_t(k));
            // a row whose absence leaves a fit leaves consistent references, whose linear
            // solution is their point: no further starts are needed to find it
            const Solution without = solveUnit(others, false);
            const double rmsWithout = std::sqrt(without.cost / double(others.size())) * frame.scale;
            if (rmsWithout <= fit.tolerance && rmsWithout * SurveyOutlierFactor <= fit.rms) {
                several = found.has_value();
                found = SurveyOutlier{k, rmsWithout, toPlane(frame, without.point)};
                if (several)
                    break;
            }
        }
        if (found && !several) {
            fit.outlier = found;
            return fit;
        }
    }
    fit.noCommonRegion = true;
    return fit;
}
