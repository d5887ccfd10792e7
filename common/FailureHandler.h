#pragma once

// How failures reach the user. Every event handler runs through runHandler(), which catches
// whatever the handler throws and passes its message to the installed failure handler: the
// program installs a message box, tests install a recorder. No exception crosses the event loop.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

using FailureHandler = std::function<void(const std::string &message)>;

// Installs a handler and returns the previous one. An empty handler writes to stderr.
FailureHandler setFailureHandler(FailureHandler handler);

// Passes a message to the installed handler. Never throws.
void reportFailure(const std::string &message) noexcept;

// The text a failure box shows: the message, with a full stop appended when its last character
// comes after "." in character order.
std::string shownText(const std::string &message);

// The caption of a failure box: the executable's file name up to its first dot, every letter
// after the first in lower case.
std::string applicationTitle(std::string_view executablePath);

// Runs one event handler; a failure ends it and is reported. Returns whether it ran to its end.
template <typename Fn> bool runHandler(Fn &&fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception &e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("Unknown failure");
    }
    return false;
}
