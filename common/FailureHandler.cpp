/*
 * Keeps one process-wide handler and passes each failure to it, or prints to stderr when none is
 * set. If anything throws on the way, both reportFailure overloads fall back to a plain print of
 * the message, which keeps their noexcept promise without ending the program.
 */
#include "FailureHandler.h"

#include <cctype>
#include <cstdio>

namespace {
FailureHandler &installedHandler() {
    static FailureHandler handler;
    return handler;
}
} // namespace

FailureHandler setFailureHandler(FailureHandler handler) {
    return std::exchange(installedHandler(), std::move(handler));
}

void reportFailure(const FailureReport &report) noexcept {
    try {
        // A copy: the handler may install another one while it runs.
        if (const FailureHandler handler = installedHandler())
            handler(report);
        else if (report.detail.empty())
            std::fprintf(stderr, "%s\n", shownText(report.message).c_str());
        else
            std::fprintf(stderr, "%s\n%s\n", shownText(report.message).c_str(),
                         report.detail.c_str());
    } catch (...) {
        std::fprintf(stderr, "%s\n", report.message.c_str());
    }
}

void reportFailure(const std::string &message) noexcept {
    try {
        // Building the report copies the message and may itself throw, so this overload needs its
        // own try.
        reportFailure(FailureReport{message, {}});
    } catch (...) {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

std::string shownText(const std::string &message) {
    // The cast keeps bytes above 127 from comparing as negative: a message ending in a UTF-8
    // letter gets its stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string applicationTitle(std::string_view executablePath) {
    const auto slash = executablePath.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // Without a dot, find gives npos and the whole name stays; "/opt/TAVRIN.x.bin" ends as
    // "Tavrin".
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i)
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    return title;
}
