#include "SurveyFit.h"

#include "common/Failure.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Levenberg-Marquardt from p until a step no longer lowers the sum of squares.
Point refine(const std::vector<Unit> &refs, Point p) {
    double c = cost(refs, p);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 200 && c > 0; ++iteration) {
        double h11 = 0, h12 = 0, h22 = 0, g1 = 0, g2 = 0;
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

// The least-squares point of refs whose centroid is the origin, also with the second candidate
// across the references' line where they lie near one.
Solution solveCentred(const std::vector<Unit> &refs) {
    const Scatter s = scatterOf(refs);
    const Line line = lineOf(s);
    const std::vector<double> rhs = halfDeviations(refs);
    Solution best;
    best.nearLine = line.near;
    if (!line.near) {
        double bx = 0, by = 0;
        for (std::size_t i = 0; i < refs.size(); ++i) {
            bx += refs[i].x * rhs[i];
            by += refs[i].y * rhs[i];
        }
        const double det = s.xx * s.yy - s.xy * s.xy;
        const Point start{(s.yy * bx - s.xy * by) / det, (s.xx * by - s.xy * bx) / det};
        best.point = refine(refs, start);
        best.cost = cost(refs, best.point);
        return best;
    }
    // Along the line the equations fix the coordinate t; |p|² = mean w then gives the distance h
    // from the line, on either side.
    double aa = 0, ab = 0;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const double a = refs[i].x * line.along.x + refs[i].y * line.along.y;
        aa += a * a;
        ab += a * rhs[i];
    }
    const double t = ab / aa;
    const double h = std::sqrt(std::max(meanOfW(refs) - t * t, 0.0));
    Point candidates[2];
    double costs[2];
    for (int side = 0; side < 2; ++side) {
        const double k = side == 0 ? h : -h;
        candidates[side] = refine(
            refs, {t * line.along.x + k * line.across.x, t * line.along.y + k * line.across.y});
        costs[side] = cost(refs, candidates[side]);
    }
    const int first = costs[1] < costs[0] ? 1 : 0;
    best.point = candidates[first];
    best.cost = costs[first];
    const Point other = candidates[1 - first];
    if (std::hypot(other.x - best.point.x, other.y - best.point.y) > 1e-6)
        best.mirror = other;
    return best;
}

// The same for any refs in the unit frame: moved to their centroid and back.
Solution solveUnit(std::vector<Unit> refs) {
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
    Solution solution = solveCentred(refs);
    solution.point = {solution.point.x + mx, solution.point.y + my};
    if (solution.mirror)
        solution.mirror = Point{solution.mirror->x + mx, solution.mirror->y + my};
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
    const Solution solution = solveCentred(frame.refs);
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
            const Solution without = solveUnit(others);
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
