#pragma once

// Start-up as a user sees it: a program started on an X server of its own (Xvfb) with the xcb
// platform, timed from outside from its start to the first drawing into its window, which the X
// server reports through the Damage extension.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class XFirstFrame {
public:
    // Starts Xvfb with a screen of width x height; ok() tells whether it runs.
    XFirstFrame(int width, int height);
    ~XFirstFrame();
    XFirstFrame(const XFirstFrame &) = delete;
    XFirstFrame &operator=(const XFirstFrame &) = delete;

    bool ok() const;

    // Runs argv in folder on the server, waits for the first drawing into a window it mapped and
    // ends it; the milliseconds from its start to that drawing, or nothing when none came within
    // a minute.
    std::optional<double> time(const std::vector<std::string> &argv,
                               const std::filesystem::path &folder);

private:
    struct Server;
    std::unique_ptr<Server> d;
};
