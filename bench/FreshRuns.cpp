/*
 * Measures programs by starting them as child processes and picking a named number out of what
 * they print. Alternation keeps the commands with their collected values: add the commands first,
 * then run them, then ask for medians by index. A run passes each command through runFresh and
 * figureOf, and stops at the first one that gives no value.
 */
#include "FreshRuns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

std::optional<std::string> runFresh(const std::vector<std::string> &argv) {
    int ends[2];
    if (argv.empty() || ::pipe(ends) != 0)
        return std::nullopt;
    // These pointers refer to the strings in argv, which stay alive until the exec; execvp needs
    // the null at the end.
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    // Read to the end before waiting: a child that fills the pipe would otherwise block forever.
    // The end is seen only because the parent closed its own writing end above.
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A failed exec ends here too, through status 127, as does a child killed by a signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::optional<double> figureOf(const std::string &output, std::string_view name) {
    std::size_t at = 0;
    while (at < output.size()) {
        // A last line without a newline ends at the end of the output.
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string_view line(output.data() + at, end - at);
        // The space must follow the name directly: "ms" matches "ms 3.125" but not "msec 3". The
        // first matching line wins.
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ' ')
            return std::strtod(std::string(line.substr(name.size() + 1)).c_str(), nullptr);
        at = end + 1;
    }
    return std::nullopt;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t Alternation::add(std::vector<std::string> argv, std::string figure) {
    m_commands.push_back({std::move(argv), std::move(figure), {}, {}});
    return m_commands.size() - 1;
}

bool Alternation::run(int rounds) {
    for (int r = 0; r < rounds; ++r) {
        for (Command &c : m_commands) {
            const std::optional<std::string> out = runFresh(c.argv);
            const std::optional<double> value = out ? figureOf(*out, c.figure) : std::nullopt;
            if (!value) {
                std::printf("failed: %s %s\n", c.argv[0].c_str(),
                            c.argv.size() > 1 ? c.argv[1].c_str() : "");
                return false;
            }
            // Values add up over repeated calls of run, while only the latest output is kept.
            c.values.push_back(*value);
            c.output = *out;
        }
    }
    return true;
}

double Alternation::median(std::size_t command) const {
    // The qualified name reaches the free function, which the member of the same name hides.
    // Without any values the median is 0.
    return ::median(m_commands[command].values);
}

const std::string &Alternation::lastOutput(std::size_t command) const {
    return m_commands[command].output;
}

std::filesystem::path selfPath() {
    return std::filesystem::read_symlink("/proc/self/exe");
}
