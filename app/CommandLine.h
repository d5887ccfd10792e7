#pragma once

// The command line: `tavrin [CATALOGUE] [RECIPE.tavrin]`, with --help and --version. It is read
// before any window exists, so that asking for help or making a usage error never opens one.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    // The catalogue named on the command line, as an absolute path of the argument's own bytes
    // (which need not be UTF-8); empty to read Herbs.csv from the working folder.
    QByteArray catalogue;
    // The recipe file to open once the catalogue is read, as an absolute path; empty for none.
    QString recipe;
    // Set when the program ends at once: its exit status, and the text for stdout or stderr.
    std::optional<int> exitStatus;
    QString output;
    QString error;
};

// Reads the arguments as the program was given them, its name first. Qt's own options (-platform,
// -style, -display, ...) are passed over: QApplication takes them. Needs a QCoreApplication for
// the help text.
CommandLine parseCommandLine(const QByteArrayList &arguments);
