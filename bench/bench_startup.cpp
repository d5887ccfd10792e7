// Starts Tavrin (startup_tavrin: its own main, quitting at its first painted frame) and a minimal
// Qt window program (startup_window, bare and with one label) the same way, from a folder holding
// the sample catalogue, and times each from its start to the first frame. Then the peak memory of
// a session that opens every view, with the sample catalogue against the minimal window, and
// with a generated catalogue of 1,000,000 ingredients. Both programs lie beside this one;
// environment variables choose their modes (startup_tavrin.cpp, startup_window.cpp). Both run on
// the offscreen platform with a screen of 1400 x 1000 unless QT_QPA_PLATFORM says otherwise.

#include "Catalogue.h"
#include "Figures.h"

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

constexpr int startRounds = 10;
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

} // namespace

int main() {
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    if (!std::getenv("QT_QPA_PLATFORM")) {
        // A screen the main window fits on, as on a user's desktop: the offscreen platform's own
        // is 800 x 600, where the window would shrink and scroll its content panel.
        const fs::path screen = here / "screen.json";
        std::ofstream(screen) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, )"
                              << R"("width": 1400, "height": 1000, "logicalDpi": 96}]})";
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    }
    const fs::path tavrin = here / "startup_tavrin";
    const fs::path window = here / "startup_window";
    const fs::path sample = here / "sample"; // holds a copy of the sample Herbs.csv

    // Alternated, so that the programs meet the same machine load.
    Best tavrinStart, windowStart, labelStart;
    for (int r = 0; r < startRounds; ++r) {
        const Best t = best(1, tavrin, sample);
        const Best w = best(1, window, sample);
        const Best l = best(1, window, sample, "TAVRIN_BENCH_LABEL");
        if (!t.ok || !w.ok || !l.ok)
            return 1;
        tavrinStart.paintedMs = std::min(tavrinStart.paintedMs, t.paintedMs);
        windowStart.paintedMs = std::min(windowStart.paintedMs, w.paintedMs);
        labelStart.paintedMs = std::min(labelStart.paintedMs, l.paintedMs);
    }
    // The goal is measured against the window with one label: any window that shows text loads
    // the font configuration and matches a font before its first frame. A bare window's first
    // frame draws no text, so its figure (printed beside) leaves that cost out.
    printRow("start-up to the first frame, sample catalogue", tavrinStart.paintedMs, "ms",
             "minimal Qt window with one label", labelStart.paintedMs, "ratio<1.3");
    std::printf("minimal Qt window without text: %.1f ms to its first frame (Tavrin %.2f times)\n",
                windowStart.paintedMs, tavrinStart.paintedMs / windowStart.paintedMs);

    const Best session = best(sessionRounds, tavrin, sample, "TAVRIN_BENCH_SESSION");
    const Best bare = best(sessionRounds, window, sample);
    if (!session.ok || !bare.ok)
        return 1;
    printRow("peak memory, every view, sample catalogue", session.peakMiB, "MiB",
             "minimal Qt window", bare.peakMiB, "diff<=15");

    const ScratchCatalogue huge(1'000'000);
    std::printf("session with 1,000,000 ingredients:\n");
    const Best hugeSession = best(1, tavrin, huge.folder(), "TAVRIN_BENCH_SESSION", true);
    if (!hugeSession.ok)
        return 1;
    // In MB, as the goal is given.
    printRow("peak memory, every view, 1,000,000", hugeSession.peakMiB * 1.048576, "MB", "none", 0,
             "value<=250");
    return 0;
}
