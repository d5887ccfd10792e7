// The survey fit as a user meets it: one fit over 50 references, the first in a fresh process
// (the window refits on every edit, and the first edit finds cold caches), beside the position
// tool's three-point trilateration measured the same way; the runs alternate and the figures are
// medians. Also the fit with one misread row among the 50, which refits without each row in turn,
// and a warm in-process figure of the plain fit.

#include "Figures.h"
#include "FreshRuns.h"

#include "views/Calculator.h"
#include "views/SurveyFit.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int freshRounds = 21;

// 50 references spread about the answer, each at its measured distance, all within 0.1 %.
std::vector<SurveyReference> references(bool misread) {
    const PlanePoint truth{1234.5, -678.25};
    std::vector<SurveyReference> refs;
    for (int i = 0; i < 50; ++i) {
        const double angle = 2.399963 * i;
        const double reach = 400 + 37 * (i % 13);
        const double x = truth.X + reach * std::cos(angle), y = truth.Y + reach * std::sin(angle);
        const double noise = 1 + 0.001 * ((i * 7) % 5 - 2) / 2;
        refs.push_back({x, y, std::hypot(x - truth.X, y - truth.Y) * noise});
    }
    if (misread)
        refs[17].r += 250;
    return refs;
}

TrilaterationInput threePoints() {
    return {0, 0, 1700, 1200, -600, 1500, -300, 900, 1500};
}

template <typename Fn> double nanoseconds(Fn &&fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

volatile double sink = 0;

// One measured call in this fresh process: "ms VALUE".
int childMode(const char *mode) {
    double ns = 0;
    if (std::strcmp(mode, "fit") == 0 || std::strcmp(mode, "misread") == 0) {
        const std::vector<SurveyReference> refs = references(std::strcmp(mode, "misread") == 0);
        ns = nanoseconds([&] { sink = fitSurvey(refs).point.X; });
    } else if (std::strcmp(mode, "three") == 0) {
        const TrilaterationInput in = threePoints();
        ns = nanoseconds([&] { sink = trilaterate(in).X; });
    } else {
        return 2;
    }
    std::printf("ms %.6f\n", ns / 1e6);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 2)
        return childMode(argv[1]);

    const std::string self = selfPath().string();
    Alternation runs;
    const std::size_t fit = runs.add({self, "fit"}, "ms");
    const std::size_t three = runs.add({self, "three"}, "ms");
    const std::size_t misread = runs.add({self, "misread"}, "ms");
    if (!runs.run(freshRounds))
        return 1;

    const std::vector<SurveyReference> refs = references(false);
    const SurveyFit check = fitSurvey(refs);
    const SurveyFit checkMisread = fitSurvey(references(true));
    std::printf("50 references: answer %.4f, %.4f, misfit %.4f; with row 18 misread: %s\n",
                check.point.X, check.point.Y, check.rms,
                checkMisread.outlier && checkMisread.outlier->row == 17 ? "found" : "NOT FOUND");

    const std::string fresh = " (median of " + std::to_string(freshRounds) + " fresh processes)";
    printRow("survey fit, 50 references" + fresh, runs.median(fit), "ms", "position tool, 3 points",
             runs.median(three), "value<=1");
    printRow("survey fit, 50 references, one misread" + fresh, runs.median(misread), "ms",
             "position tool, 3 points", runs.median(three), "value<=1");

    // Warm: the same fit again and again in this process, against the same for the tool.
    const TrilaterationInput in = threePoints();
    std::vector<double> warmFit, warmThree;
    for (int round = 0; round < 201; ++round) {
        warmFit.push_back(nanoseconds([&] { sink = fitSurvey(refs).point.X; }) / 1e6);
        warmThree.push_back(nanoseconds([&] { sink = trilaterate(in).X; }) / 1e6);
    }
    printRow("survey fit, 50 references, warm in-process (median of 201)", median(warmFit), "ms",
             "position tool, 3 points, warm", median(warmThree), "value<=1");
    return 0;
}
