// Loads a generated catalogue of a million ingredients through the real reader, against the
// floor of any load (reading the same file into memory in one go) and against what a user might
// run instead on the same file: a Python csv loop and pandas read_csv (load_baselines.py, beside
// this program, on the interpreter TAVRIN_BENCH_PYTHON names). Also the table's memory per
// record.

#include "Catalogue.h"
#include "Figures.h"

#include "data/dSystemDB.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t recordCount = 1'000'000;

// The baselines' times in milliseconds by name ("csv", "pandas"); absent when not measured.
struct PythonTimes {
    double csv = 0;
    double pandas = 0;
};

PythonTimes pythonTimes(const std::filesystem::path &catalogue) {
    const std::filesystem::path script =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "load_baselines.py";
    // The runner names its own interpreter; run alone, the one on the path.
    const char *python = std::getenv("TAVRIN_BENCH_PYTHON");
    const std::string command = std::string(python ? python : "python3") + " '" + script.string() +
                                "' '" + catalogue.string() + "'";
    PythonTimes times;
    FILE *out = ::popen(command.c_str(), "r");
    if (!out)
        return times;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        std::fputs(line, stdout);
        char name[32] = {};
        double seconds = 0;
        if (std::sscanf(line, "%31s %lf", name, &seconds) != 2)
            continue;
        if (std::string(name) == "csv")
            times.csv = seconds * 1e3;
        else if (std::string(name) == "pandas")
            times.pandas = seconds * 1e3;
    }
    ::pclose(out);
    return times;
}

} // namespace

int main() {
    const ScratchCatalogue catalogue(recordCount);
    const std::filesystem::path file = catalogue.file();
    const auto fileBytes = std::filesystem::file_size(file);

    std::size_t rawBytes = 0;
    const double rawMs = bestMilliseconds(5, [&] {
        std::ifstream in(file, std::ios::binary);
        std::string all(fileBytes, '\0');
        in.read(all.data(), static_cast<std::streamsize>(all.size()));
        rawBytes = static_cast<std::size_t>(in.gcount());
    });

    TSystemDB db;
    std::size_t loaded = 0;
    std::size_t memory = 0;
    const double loadMs = bestMilliseconds(5, [&] {
        loadTable(db.tIngredients, db.sfCSV, file.string());
        loaded = db.tIngredients.recordCount();
        memory = db.tIngredients.memoryUsage();
    });
    std::printf("catalogue: %zu records loaded of %zu, %.1f MB (raw read %zu bytes)\n", loaded,
                recordCount, static_cast<double>(fileBytes) / 1e6, rawBytes);
    if (loaded != recordCount || rawBytes != fileBytes)
        return 1;

    printRow("load 1,000,000 against a raw read", loadMs, "ms", "raw read of the file", rawMs,
             "ratio<=3");
    const PythonTimes python = pythonTimes(file);
    if (python.csv > 0)
        printRow("load 1,000,000 against Python csv (20x slower)", loadMs, "ms", "Python csv loop",
                 python.csv, "ratio<=0.05");
    if (python.pandas > 0)
        printRow("load 1,000,000 against pandas (5x slower)", loadMs, "ms", "pandas read_csv",
                 python.pandas, "ratio<=0.2");
    printRow("table memory per record, 1,000,000", double(memory) / double(loaded), "bytes", "none",
             0, "value<=100");
    return 0;
}
