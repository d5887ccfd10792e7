#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// Every failure the program reports. A handler that throws one ends there; the failure handler
// shows its message (see FailureHandler.h). Nothing in the program catches it otherwise. A
// failure at a place in a file carries a detail that tells where, and the number of that line.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string &message, std::string detail = {}, std::size_t line = 0)
        : std::runtime_error(message)
        , m_detail(std::move(detail))
        , m_line(line) {}

    const std::string &detail() const { return m_detail; }
    // The file's line the failure stands at, from 1; 0 when it is at no line of a file.
    std::size_t line() const { return m_line; }

private:
    std::string m_detail;
    std::size_t m_line;
};
