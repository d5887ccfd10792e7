/*
 * Sets the platform before QApplication is constructed, which works because the base class is
 * initialised first, and routes failures to a counter.
 */
#include "ViewBench.h"

#include <cstdio>
#include <cstdlib>
#include <string>

detail::PreferOffscreen::PreferOffscreen() {
    // The final 0 keeps a value that is already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

ViewBench::ViewBench(int &argc, char **argv)
    : m_app(argc, argv)
    , m_previous(setFailureHandler([this](const std::string &message) {
        ++m_failures;
        std::fprintf(stderr, "failure: %s\n", message.c_str());
    })) {}

ViewBench::~ViewBench() {
    // The installed handler captures this object, so it must not outlive it.
    setFailureHandler(m_previous);
}
