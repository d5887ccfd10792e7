#pragma once

// Generated catalogues for the benchmarks: a Herbs.csv of any size in a scratch folder of its
// own, removed with the folder.

#include <cstddef>
#include <filesystem>

class ScratchCatalogue {
public:
    // Writes `records` ingredients, the same ones on every run.
    explicit ScratchCatalogue(std::size_t records);
    ~ScratchCatalogue();
    ScratchCatalogue(const ScratchCatalogue &) = delete;
    ScratchCatalogue &operator=(const ScratchCatalogue &) = delete;

    const std::filesystem::path &folder() const { return m_folder; }
    std::filesystem::path file() const { return m_folder / "Herbs.csv"; }

private:
    std::filesystem::path m_folder;
};
