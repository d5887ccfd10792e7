#pragma once

// The one output shape of every benchmark, which bench/run.py gathers into a table: a line
//   ROW <tab> figure <tab> value <tab> unit <tab> baseline <tab> baseline value <tab> goal
// where goal is ratio<=X, ratio<X, ratio>=X (value / baseline), diff<=X (value - baseline) or
// value<=X. Every other line is free text.

#include <chrono>
#include <string_view>

// This process's resident memory in bytes.
double residentBytes();

void printRow(std::string_view figure, double value, std::string_view unit,
              std::string_view baseline, double baselineValue, std::string_view goal);

// How long one run of fn takes, in milliseconds.
template <typename Fn> double milliseconds(Fn &&fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The shortest of `rounds` runs of fn, in milliseconds: on a shared machine the other runs
// measure the neighbours.
template <typename Fn> double bestMilliseconds(int rounds, Fn &&fn) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const double took = milliseconds(fn);
        if (took < best)
            best = took;
    }
    return best;
}
