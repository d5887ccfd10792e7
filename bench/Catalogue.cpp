/*
 * Builds a CSV text of pseudo-random records in memory and writes it to a folder that belongs to
 * one object. The constructor picks the folder, creates it, then fills the file; the destructor
 * deletes the whole tree, so a path taken from the object is good only while the object lives.
 */
#include "Catalogue.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace {

// Four words and a number make names up to 40 characters: longer ones are cut at 30 on load.
std::string catalogueText(std::size_t records) {
    static const char *const types[] = {"Herb", "Fish", "Mushroom", "Other"};
    static const char *const words[] = {"Bleeding", "Cap",     "Silver", "Perch",   "Oak",
                                        "Moss",     "Spider",  "Silk",   "Weeping", "Milkcap",
                                        "Frost",    "Mirriam", "Root",   "Ash",     "Salt"};
    // The fixed seed makes the records repeat. Each draw advances this one generator, so adding or
    // reordering draws changes all values after it.
    std::mt19937 rng(20261221);
    // Both bounds are inclusive: 0 to 14 covers the 15 words and must follow the array's length.
    std::uniform_int_distribution<int> word(0, 14);
    std::uniform_int_distribution<int> coordinate(-600000, 600000);
    std::uniform_int_distribution<int> attribute(-25, 25);
    std::uniform_int_distribution<int> potency(1, 100);

    std::string text;
    text.reserve(records * 90);
    for (std::size_t i = 0; i < records; ++i) {
        for (int w = 0; w < 4; ++w) {
            text += words[word(rng)];
            text += ' ';
        }
        text += std::to_string(i);
        text += ',';
        text += types[i % 4];
        for (int c = 0; c < 2; ++c) {
            // Quarter units with two decimals, within the plane the plot shows and far beyond.
            const int v = coordinate(rng);
            text += ',';
            // Division truncates towards zero and would lose the sign between -399 and -1: v =
            // -100 gives "-0.250".
            if (v < 0 && v / 400 == 0)
                text += '-';
            text += std::to_string(v / 400);
            text += '.';
            // Adding 1000 and dropping the first digit keeps leading zeros: v = 410 leaves 10,
            // then 25, 1025 and "025", so "1.025".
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
    return text;
}

} // namespace

ScratchCatalogue::ScratchCatalogue(std::size_t records) {
    static std::atomic<int> serial = 0;
    // The process id separates programs running at once, the serial number separates objects
    // within one.
    m_folder = std::filesystem::temp_directory_path() /
               ("tavrin-bench." + std::to_string(::getpid()) + '.' + std::to_string(serial++));
    std::filesystem::create_directories(m_folder);
    const std::string text = catalogueText(records);
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the constructor returns.
    std::ofstream(file(), std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

ScratchCatalogue::~ScratchCatalogue() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}
