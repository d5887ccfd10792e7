// Loads generated catalogues through the real reader, each load the first one of a fresh process
// as a user meets it, against the floor of any load (reading the same file into freshly allocated
// memory, also in a fresh process) and against what a user might run instead on the same file: a
// Python csv loop and pandas read_csv (load_baselines.py, beside this program, on the interpreter
// TAVRIN_BENCH_PYTHON names). Every figure is the median of its fresh processes, run alternating
// with its baselines. Also how the cost per record grows with the catalogue's size, the table's
// memory per record, and the warm figure of loading again into the same table in one process.
// The first load is also taken on the plain byte kernels (load_plain, this program built on the
// data library with them, beside it), against the load on this build's own kernels, and watched
// as the main window watches its loads (a look at the clock at every block read), against the
// load that nothing watches.
//
// The program starts itself for each fresh process: "bench_load load FILE", "bench_load watched
// FILE" and "bench_load raw FILE" each time one load and print "ms", "faults" (the minor page
// faults of it) and, for a load, "bytes" (the table's memory) and "records".

#include "Catalogue.h"
#include "Figures.h"
#include "FreshRuns.h"

#include "data/LoadProgress.h"
#include "data/dSystemDB.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int freshRounds = 10;

long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times fn and prints its figures in the shape figureOf reads.
template <typename Fn> void timeOnce(Fn &&fn) {
    const long faults = minorFaults();
    const double took = milliseconds(fn);
    std::printf("ms %.3f\nfaults %ld\n", took, minorFaults() - faults);
}

// The whole file into memory allocated for it and never touched before.
std::size_t readRaw(const char *path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
    ::lseek(fd, 0, SEEK_SET);
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t got = 0;
    for (ssize_t n; got < size && (n = ::read(fd, bytes.get() + got, size - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fd);
    return got;
}

// What the main window's watch does at every block of a load shorter than half a second.
class ClockWatch : public LoadProgress {
public:
    bool goOn(std::uint64_t, std::uint64_t) override {
        return std::chrono::steady_clock::now() - m_start < std::chrono::hours(1);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

int childMode(const std::string &mode, const char *path) {
    if (mode == "raw") {
        std::size_t got = 0;
        timeOnce([&] { got = readRaw(path); });
        return got == std::filesystem::file_size(path) ? 0 : 1;
    }
    TSystemDB db;
    ClockWatch watch;
    LoadProgress *progress = mode == "watched" ? &watch : nullptr;
    timeOnce([&] { loadTable(db.tIngredients, db.sfCSV, path, progress); });
    std::printf("bytes %zu\nrecords %zu\n", db.tIngredients.memoryUsage(),
                db.tIngredients.recordCount());
    return 0;
}

std::string python() {
    const char *named = std::getenv("TAVRIN_BENCH_PYTHON");
    return named ? named : "python3";
}

struct Sized {
    double loadMs = 0;
    double rawMs = 0;
};

// The median first load of a catalogue of `records` and the median raw read of it, alternating.
bool measure(std::size_t records, int rounds, Sized &sized) {
    const ScratchCatalogue catalogue(records);
    const std::string file = catalogue.file().string();
    const std::string self = selfPath().string();
    Alternation runs;
    const std::size_t load = runs.add({self, "load", file}, "ms");
    const std::size_t raw = runs.add({self, "raw", file}, "ms");
    if (!runs.run(rounds))
        return false;
    sized = {runs.median(load), runs.median(raw)};
    std::printf("%zu records: first load %.1f ms (%.0f page faults), raw read %.1f ms (%.0f)\n",
                records, sized.loadMs, figureOf(runs.lastOutput(load), "faults").value_or(0),
                sized.rawMs, figureOf(runs.lastOutput(raw), "faults").value_or(0));
    return figureOf(runs.lastOutput(load), "records") == double(records);
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 3)
        return childMode(argv[1], argv[2]);

    constexpr std::size_t million = 1'000'000;
    const ScratchCatalogue catalogue(million);
    const std::string file = catalogue.file().string();
    const std::string script = (selfPath().parent_path() / "load_baselines.py").string();
    Alternation runs;
    const std::size_t load = runs.add({selfPath().string(), "load", file}, "ms");
    const std::size_t raw = runs.add({selfPath().string(), "raw", file}, "ms");
    const std::size_t csv = runs.add({python(), script, "csv", file}, "ms");
    const std::size_t pandas = runs.add({python(), script, "pandas", file}, "ms");
    const std::size_t plainLoad =
        runs.add({(selfPath().parent_path() / "load_plain").string(), "load", file}, "ms");
    const std::size_t watched = runs.add({selfPath().string(), "watched", file}, "ms");
    if (!runs.run(freshRounds))
        return 1;
    const std::string &loaded = runs.lastOutput(load);
    const double records = figureOf(loaded, "records").value_or(0);
    std::printf("catalogue: %.0f records loaded of %zu, %.1f MB; %.0f page faults in the load, "
                "%.0f in the raw read\n",
                records, million, double(std::filesystem::file_size(file)) / 1e6,
                figureOf(loaded, "faults").value_or(0),
                figureOf(runs.lastOutput(raw), "faults").value_or(0));
    if (records != double(million))
        return 1;

    const std::string fresh = " (median of " + std::to_string(freshRounds) + " fresh processes)";
    const double loadMs = runs.median(load);
    printRow("first load 1,000,000" + fresh, loadMs, "ms", "raw read into fresh memory",
             runs.median(raw), "ratio<=2.5");
    printRow("first load 1,000,000 against Python csv" + fresh, loadMs, "ms", "Python csv loop",
             runs.median(csv), "ratio<=0.05");
    printRow("first load 1,000,000 against pandas" + fresh, loadMs, "ms", "pandas read_csv",
             runs.median(pandas), "ratio<=0.2");
    printRow("first load 1,000,000 on the plain byte kernels" + fresh, runs.median(plainLoad), "ms",
             "the same on this build's kernels (SSE2 on x86-64)", loadMs, "ratio<=1.6");
    printRow("first load 1,000,000 watched as the window does" + fresh, runs.median(watched), "ms",
             "the same load unwatched", loadMs, "ratio<=1.02");
    printRow("table memory per record, 1,000,000", figureOf(loaded, "bytes").value_or(0) / records,
             "bytes", "none", 0, "value<=64");

    // The cost per record, in nanoseconds, at a tenth and at four times the size.
    Sized small, large;
    if (!measure(100'000, freshRounds, small) || !measure(4 * million, freshRounds, large))
        return 1;
    const double perMillion = loadMs * 1e6 / double(million);
    printRow("load cost per record, 4,000,000" + fresh, large.loadMs * 1e6 / 4e6, "ns",
             "the same at 1,000,000", perMillion, "ratio<=1.15");
    printRow("load cost per record, 4,000,000" + fresh, large.loadMs * 1e6 / 4e6, "ns",
             "the same at 100,000", small.loadMs * 1e6 / 1e5, "ratio<=1.15");

    // Warm: the best of five loads into the same table of one process, whose memory is mapped.
    const auto fileBytes = std::filesystem::file_size(file);
    const double rawWarmMs = bestMilliseconds(5, [&] {
        std::ifstream in(file, std::ios::binary);
        std::string all(fileBytes, '\0');
        in.read(all.data(), static_cast<std::streamsize>(all.size()));
    });
    TSystemDB db;
    const double loadWarmMs =
        bestMilliseconds(5, [&] { loadTable(db.tIngredients, db.sfCSV, file); });
    printRow("load 1,000,000 warm, best of 5 in one process", loadWarmMs, "ms",
             "raw read, best of 5 in one process", rawWarmMs, "ratio<=3");
    return 0;
}
