#pragma once

// The survey tool's arithmetic: the point whose distances to three or more reference points best
// match the measured ones, in the least-squares sense, with the checks on the result. The window
// (fSurvey.h) reads its rows, checks them with referenceFaults, calls fitSurvey and shows the
// result; nothing here keeps state.
//
// The fit works on a copy of the references moved to their centroid and scaled to unit size, so
// that coordinates up to 1e9 and tiny ones alike keep their precision. It starts from the linear
// solution (the circle equations less their mean) and refines it with Levenberg-Marquardt steps
// until the sum of squares no longer falls. Where the references lie on or near one line, it
// also starts from the reflection across that line, and keeps both minima.

#include "views/Calculator.h"

#include <cstddef>
#include <optional>
#include <vector>

struct SurveyReference {
    double x = 0;
    double y = 0;
    double r = 0; // the measured distance
};

// What keeps a row out of the fit.
struct ReferenceFault {
    enum Kind { None, NegativeDistance, SamePoint };
    Kind kind = None;
    std::size_t sameAs = 0; // for SamePoint: the earlier row at the same point
};

// One fault per reference, None for a good one.
std::vector<ReferenceFault> referenceFaults(const std::vector<SurveyReference> &refs);

// The rows needed for a fit, and the most the tool holds.
constexpr std::size_t SurveyMinRows = 3;
constexpr std::size_t SurveyMaxRows = 50;

// The references lie on or near one line when the spread across their best line is below this
// share of the spread along it.
constexpr double SurveyLineShare = 0.01;
// The misfit is large when its root mean square exceeds this share of the mean distance.
constexpr double SurveyMisfitShare = 0.01;
// A row is probably misread when leaving it out brings the others within the tolerance and
// lowers the misfit at least this many times, and no other row does so.
constexpr double SurveyOutlierFactor = 10;

struct SurveyOutlier {
    std::size_t row = 0;
    double rmsWithout = 0;   // the others' root-mean-square misfit without the row
    PlanePoint pointWithout; // the others' best-fit point
};

struct SurveyFit {
    PlanePoint point;
    double rms = 0;              // root-mean-square misfit at point
    std::vector<double> misfits; // per reference: its distance from point minus its distance
    double tolerance = 0;        // the largest rms that counts as a fit
    bool nearLine = false;
    // When nearLine: the other local minimum, across the references' line, if apart from point.
    std::optional<PlanePoint> mirror;
    double mirrorRms = 0;
    bool noCommonRegion = false; // the misfit is large and no single row explains it
    std::optional<SurveyOutlier> outlier;
};

// The best-fit point of at least SurveyMinRows finite references without faults; throws Failure
// otherwise.
SurveyFit fitSurvey(const std::vector<SurveyReference> &refs);

// The root-mean-square misfit of the references at point p.
double surveyRms(const std::vector<SurveyReference> &refs, PlanePoint p);
