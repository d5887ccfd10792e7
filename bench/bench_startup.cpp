// Start-up as a user meets it: the shipped tavrin binary and a minimal Qt Widgets window of the
// same size (startup_window, built with the same flags, with one label) each started on an X
// server of its own (Xvfb, xcb platform) from a folder holding the sample catalogue, timed from
// outside to the first drawing into the window (XFirstFrame), alternating, medians of fresh
// processes. The first load of 1,000,000 ingredients as the user meets it: tavrin's first frame
// with them minus its first frame with an empty catalogue, against reading the file into fresh
// memory (bench_load raw). Then the peak memory of a session that opens every view
// (startup_tavrin: Tavrin's own main, which opens the views through the main window's buttons'
// handlers, on the offscreen platform with a screen of 1400 x 1000), with the sample catalogue
// against the minimal window, and with 1,000,000 ingredients.

#include "Catalogue.h"
#include "Figures.h"
#include "FreshRuns.h"
#include "XFirstFrame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int startRounds = 15;
constexpr int loadRounds = 10;
constexpr int sessionRounds = 3;

struct Run {
    bool painted = false;
    double paintedMs = 0; // from the start to the line "painted"
    double peakMiB = 0;   // the most resident memory the program had
};

// Runs program in folder with the environment variable `mode` set, if any; shows the program's
// other lines when echo is true.
Run runProgram(const fs::path &program, const fs::path &folder, const char *mode, bool echo) {
    Run run;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        if (mode)
            ::setenv(mode, "1", 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return run;
    }
    FILE *out = ::fdopen(pipeEnds[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        if (!run.painted && std::string(line) == "painted\n") {
            run.painted = true;
            run.paintedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        } else if (echo) {
            std::printf("  %s", line);
        }
    }
    std::fclose(out);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // reported in KiB
    run.painted = run.painted && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The least start-up time and peak memory of rounds runs; nothing when a run failed.
struct Best {
    bool ok = true;
    double paintedMs = 1e300;
    double peakMiB = 1e300;
};

Best best(int rounds, const fs::path &program, const fs::path &folder, const char *mode = nullptr,
          bool echo = false) {
    Best result;
    for (int r = 0; r < rounds; ++r) {
        const Run run = runProgram(program, folder, mode, echo);
        if (!run.painted) {
            std::printf("%s did not paint its first frame\n", program.filename().c_str());
            result.ok = false;
            return result;
        }
        result.paintedMs = std::min(result.paintedMs, run.paintedMs);
        result.peakMiB = std::min(result.peakMiB, run.peakMiB);
    }
    return result;
}

// The medians of first frames seen from outside, of each command run in turn, rounds times.
struct Frames {
    bool ok = true;
    std::vector<std::vector<double>> times;
};

Frames firstFrames(XFirstFrame &x, int rounds,
                   const std::vector<std::pair<std::vector<std::string>, fs::path>> &commands) {
    Frames frames;
    frames.times.resize(commands.size());
    for (int r = 0; r < rounds && frames.ok; ++r)
        for (std::size_t c = 0; c < commands.size() && frames.ok; ++c) {
            const std::optional<double> ms = x.time(commands[c].first, commands[c].second);
            if (!ms)
                std::printf("%s drew no first frame\n", commands[c].first[0].c_str());
            frames.ok = ms.has_value();
            frames.times[c].push_back(ms.value_or(0));
        }
    return frames;
}

} // namespace

int main() {
    const fs::path here = selfPath().parent_path();
    const std::string shipped = (here.parent_path() / "app" / "tavrin").string();
    const std::string window = (here / "startup_window").string();
    const fs::path sample = here / "sample"; // holds a copy of the sample Herbs.csv

    XFirstFrame x(1400, 1000);
    if (!x.ok()) {
        std::printf("no X server (Xvfb) with the Damage extension\n");
        return 1;
    }
    const std::string fresh =
        " (median of " + std::to_string(startRounds) + " fresh processes, Xvfb, from outside)";
    const Frames start = firstFrames(
        x, startRounds, {{{shipped}, sample}, {{window, "label"}, sample}, {{window}, sample}});
    if (!start.ok)
        return 1;
    // The goal is measured against the window with one label: any window that shows text loads
    // the font configuration and matches a font before its first frame. A bare window's first
    // frame draws no text, so its figure (printed beside) leaves that cost out.
    const double tavrinMs = median(start.times[0]);
    printRow("start-up to the first frame, sample catalogue" + fresh, tavrinMs, "ms",
             "minimal Qt window with one label", median(start.times[1]), "ratio<=1.15");
    std::printf("minimal Qt window without text: %.1f ms to its first frame (Tavrin %.2f times)\n",
                median(start.times[2]), tavrinMs / median(start.times[2]));

    const ScratchCatalogue huge(1'000'000);
    const ScratchCatalogue empty(0);
    {
        const std::string file = huge.file().string();
        const std::string raw = (here / "bench_load").string();
        std::vector<double> withMs, emptyMs, rawMs;
        for (int r = 0; r < loadRounds; ++r) {
            const std::optional<double> with = x.time({shipped}, huge.folder());
            const std::optional<double> none = x.time({shipped}, empty.folder());
            const std::optional<std::string> out = runFresh({raw, "raw", file});
            const double read = out ? figureOf(*out, "ms").value_or(-1) : -1;
            if (!with || !none || read < 0) {
                std::printf("the first load's runs failed\n");
                return 1;
            }
            withMs.push_back(*with);
            emptyMs.push_back(*none);
            rawMs.push_back(read);
        }
        std::printf("first frame: %.1f ms with 1,000,000 ingredients, %.1f ms with none\n",
                    median(withMs), median(emptyMs));
        printRow("first load 1,000,000: first frame with it minus with none (median of " +
                     std::to_string(loadRounds) + " pairs, Xvfb)",
                 median(withMs) - median(emptyMs), "ms", "raw read into fresh memory",
                 median(rawMs), "ratio<=2.5");
    }

    // The sessions on the offscreen platform, with a screen the main window fits on, as on a
    // user's desktop: the offscreen platform's own is 800 x 600, where the window would shrink
    // and scroll its content panel.
    const fs::path screen = here / "screen.json";
    std::ofstream(screen) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, )"
                          << R"("width": 1400, "height": 1000, "logicalDpi": 96}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    const fs::path session = here / "startup_tavrin";
    const Best sampleSession = best(sessionRounds, session, sample, "TAVRIN_BENCH_SESSION");
    const Best bare = best(sessionRounds, window, sample);
    if (!sampleSession.ok || !bare.ok)
        return 1;
    printRow("peak memory, every view, sample catalogue", sampleSession.peakMiB, "MiB",
             "minimal Qt window", bare.peakMiB, "diff<=15");

    std::printf("session with 1,000,000 ingredients:\n");
    const Best hugeSession = best(1, session, huge.folder(), "TAVRIN_BENCH_SESSION", true);
    if (!hugeSession.ok)
        return 1;
    // In MB, as the goal is given.
    printRow("peak memory, every view, 1,000,000", hugeSession.peakMiB * 1.048576, "MB", "none", 0,
             "value<=180");
    return 0;
}
