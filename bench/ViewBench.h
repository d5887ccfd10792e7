#pragma once

// What a benchmark of the views sets up first: the offscreen platform unless another one is
// chosen, the application, and the failures the code under test reports counted and printed
// instead of shown in a box.

#include "common/FailureHandler.h"

#include <QApplication>

namespace detail {
struct PreferOffscreen {
    PreferOffscreen();
};
} // namespace detail

class ViewBench : detail::PreferOffscreen {
public:
    ViewBench(int &argc, char **argv);
    ~ViewBench();
    ViewBench(const ViewBench &) = delete;
    ViewBench &operator=(const ViewBench &) = delete;

    // The program's exit status: 1 where anything failed.
    int exitCode() const { return m_failures == 0 ? 0 : 1; }

private:
    QApplication m_app;
    int m_failures = 0;
    FailureHandler m_previous;
};
