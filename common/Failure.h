#pragma once

#include <stdexcept>
#include <string>

// Every failure the program reports. A handler that throws one ends there; the failure handler
// shows its message (see FailureHandler.h). Nothing in the program catches it otherwise. A
// failure at a place in a file carries a detail that tells where.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string &message, std::string detail = {})
        : std::runtime_error(message)
        , m_detail(std::move(detail)) {}

    const std::string &detail() const { return m_detail; }

private:
    std::string m_detail;
};
