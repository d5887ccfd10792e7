#include "CommandLine.h"

#include "views/RecipeFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {

// The exit status of a usage error, as command-line tools have it.
constexpr int UsageError = 2;

CommandLine usageError(const QString &message) {
    CommandLine line;
    line.exitStatus = UsageError;
    line.error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                     .arg(QCoreApplication::applicationName(), message);
    return line;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plans recipes from an ingredient catalogue. Without CATALOGUE, reads "
                       "Herbs.csv from the working folder."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("CATALOGUE"),
                                 QStringLiteral("The catalogue file to open."),
                                 QStringLiteral("[CATALOGUE]"));
    parser.addPositionalArgument(QStringLiteral("RECIPE"),
                                 QStringLiteral("A recipe file (.tavrin) to open in it."),
                                 QStringLiteral("[RECIPE.tavrin]"));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    CommandLine line;
    if (parser.isSet(help)) {
        line.exitStatus = 0;
        line.output = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.exitStatus = 0;
        line.output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion());
        return line;
    }
    QStringList catalogues = parser.positionalArguments();
    // Made absolute once, as the failure texts name them; the working folder never changes.
    const auto absolute = [](const QString &path) {
        return QDir::cleanPath(QDir::current().absoluteFilePath(path));
    };
    if (!catalogues.isEmpty() && isRecipeFile(catalogues.back()))
        line.recipe = absolute(catalogues.takeLast());
    if (std::any_of(catalogues.begin(), catalogues.end(), isRecipeFile))
        return usageError(QStringLiteral("only one recipe can be opened, after the catalogue"));
    if (catalogues.size() > 1)
        return usageError(QStringLiteral("only one catalogue can be opened, %1 were given")
                              .arg(catalogues.size()));
    if (!catalogues.isEmpty())
        line.catalogue = absolute(catalogues.front());
    return line;
}
