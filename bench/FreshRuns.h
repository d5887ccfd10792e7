#pragma once

// Figures as a user meets them: each taken in a fresh process, the programs compared alternating
// in one run (A, B, A, B ...) so that the machine's load reaches all of them alike, and reported
// as medians.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Runs argv[0] with its arguments in a new process and gives its standard output; nothing when it
// could not start or did not exit with status 0.
std::optional<std::string> runFresh(const std::vector<std::string> &argv);

// The number on the line "name VALUE" of a program's output.
std::optional<double> figureOf(const std::string &output, std::string_view name);

double median(std::vector<double> values);

// The medians of a figure of several commands, each run `rounds` times in turn.
class Alternation {
public:
    // Adds a command; its index is the one its median goes by.
    std::size_t add(std::vector<std::string> argv, std::string figure);
    // Runs every command rounds times in turn; false when a run failed (and says which).
    bool run(int rounds);
    double median(std::size_t command) const;
    // The output of the last run of a command.
    const std::string &lastOutput(std::size_t command) const;

private:
    struct Command {
        std::vector<std::string> argv;
        std::string figure;
        std::vector<double> values;
        std::string output;
    };
    std::vector<Command> m_commands;
};

// This program's own path, so that it can start itself in a mode of its own.
std::filesystem::path selfPath();
