#pragma once

// How failures reach the user. Every event handler runs through runHandler(), which catches
// whatever the handler throws and passes its message to the installed failure handler: the
// program installs a message box, tests install a recorder. No exception crosses the event loop.

#include "common/Failure.h"

#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>

// A reported failure: the message, and the detail of a failure at a place in a file (else empty).
// A handler that needs the message only may take it as a string.
struct FailureReport {
    std::string message;
    std::string detail;
    operator const std::string &() const { return message; }
};

using FailureHandler = std::function<void(const FailureReport &report)>;

// Installs a handler and returns the previous one. An empty handler writes to stderr.
FailureHandler setFailureHandler(FailureHandler handler);

// Passes a failure to the installed handler. Never throws.
void reportFailure(const FailureReport &report) noexcept;
void reportFailure(const std::string &message) noexcept;

// The text a failure box shows: the message, with a full stop appended when its last character
// comes after "." in character order.
std::string shownText(const std::string &message);

// The caption of a failure box: the executable's file name up to its first dot, every letter
// after the first in lower case.
std::string applicationTitle(std::string_view executablePath);

// The failure of a command that ran out of memory where nothing more particular is known.
inline constexpr const char *OutOfMemoryText =
    "Not enough memory to finish this command. What it did before stays";

// Runs one event handler; a failure ends it and is reported. Returns whether it ran to its end.
template <typename Fn> bool runHandler(Fn &&fn) noexcept {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const Failure &e) {
        reportFailure(FailureReport{e.what(), e.detail()});
    } catch (const std::bad_alloc &) {
        reportFailure(OutOfMemoryText);
    } catch (const std::exception &e) {
        reportFailure(e.what());
    } catch (...) {
        reportFailure("Unknown failure");
    }
    return false;
}
