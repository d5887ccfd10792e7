#pragma once

// The command line: `tavrin [CATALOGUE] [RECIPE.tavrin]`, with --help and --version. It is read
// before any window exists, so that asking for help or making a usage error never opens one.

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    // The catalogue named on the command line, as an absolute path; empty to read Herbs.csv from
    // the working folder.
    QString catalogue;
    // The recipe file to open once the catalogue is read, as an absolute path; empty for none.
    QString recipe;
    // Set when the program ends at once: its exit status, and the text for stdout or stderr.
    std::optional<int> exitStatus;
    QString output;
    QString error;
};

// Reads the arguments, the program's name first. Needs a QCoreApplication for the help text.
CommandLine parseCommandLine(const QStringList &arguments);
