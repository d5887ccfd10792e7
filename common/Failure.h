#pragma once

#include <stdexcept>
#include <string>

// Every failure the program reports. A handler that throws one ends there; the failure handler
// shows its message (see FailureHandler.h). Nothing in the program catches it otherwise.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string &message)
        : std::runtime_error(message) {}
};
