// Loads a generated catalogue of a million ingredients through the real reader and compares the
// time with reading the same file into memory in one go, the lower bound of any load. Prints both
// times, their ratio and the table's memory per record, beside the goals.

#include "data/dSystemDB.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t recordCount = 1'000'000;
constexpr double ratioGoal = 8.0;
constexpr double bytesPerRecordGoal = 120.0;

void writeCatalogue(const std::filesystem::path &path) {
    static const char *const types[] = {"Herb", "Fish", "Mushroom", "Other"};
    static const char *const words[] = {"Bleeding", "Cap",     "Silver", "Perch",   "Oak",
                                        "Moss",     "Spider",  "Silk",   "Weeping", "Milkcap",
                                        "Frost",    "Mirriam", "Root",   "Ash",     "Salt"};
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<int> word(0, 14);
    std::uniform_int_distribution<int> coordinate(-600000, 600000);
    std::uniform_int_distribution<int> attribute(-25, 25);
    std::uniform_int_distribution<int> potency(1, 100);

    std::string text;
    text.reserve(recordCount * 90);
    for (std::size_t i = 0; i < recordCount; ++i) {
        for (int w = 0; w < 4; ++w) {
            text += words[word(rng)];
            text += ' ';
        }
        text += std::to_string(i);
        text += ',';
        text += types[i % 4];
        for (int c = 0; c < 2; ++c) {
            const int v = coordinate(rng);
            text += ',';
            text += std::to_string(v / 400);
            text += '.';
            text += std::to_string(std::abs(v % 400) * 25 / 10 + 1000).substr(1);
        }
        text += ',';
        text += std::to_string(potency(rng));
        for (int a = 0; a < 7; ++a) {
            text += ',';
            text += std::to_string(attribute(rng));
        }
        text += "\r\n";
    }
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

template <typename Fn> double bestSeconds(int rounds, Fn &&fn) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench_load." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "Herbs.csv";
    writeCatalogue(file);
    const auto fileBytes = std::filesystem::file_size(file);

    std::size_t rawBytes = 0;
    const double rawSeconds = bestSeconds(3, [&] {
        std::ifstream in(file, std::ios::binary);
        std::string all(fileBytes, '\0');
        in.read(all.data(), static_cast<std::streamsize>(all.size()));
        rawBytes = static_cast<std::size_t>(in.gcount());
    });

    TSystemDB db;
    std::size_t loaded = 0;
    std::size_t memory = 0;
    const double loadSeconds = bestSeconds(3, [&] {
        MemTable &table = db.tIngredients;
        table.close();
        table.empty();
        table.open();
        db.sfCSV.loadFromFile(table, file.string());
        loaded = table.recordCount();
        memory = table.memoryUsage();
    });
    std::filesystem::remove_all(dir);

    const double ratio = loadSeconds / rawSeconds;
    const double perRecord = static_cast<double>(memory) / static_cast<double>(loaded);
    std::printf("catalogue: %zu records, %.1f MB (read %zu bytes)\n", loaded,
                static_cast<double>(fileBytes) / 1e6, rawBytes);
    std::printf("raw read:  %8.1f ms\n", rawSeconds * 1e3);
    std::printf("load:      %8.1f ms\n", loadSeconds * 1e3);
    std::printf("ratio:     %8.2f x   (goal: at most %.0f x)\n", ratio, ratioGoal);
    std::printf("memory:    %8.1f bytes per record   (goal: at most %.0f)\n", perRecord,
                bytesPerRecordGoal);
    return loaded == recordCount && ratio <= ratioGoal && perRecord <= bytesPerRecordGoal ? 0 : 1;
}
