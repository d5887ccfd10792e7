#include "CommandLine.h"

#include "views/RecipeFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <filesystem>

namespace {

// The exit status of a usage error, as command-line tools have it.
constexpr int UsageError = 2;

// The options QGuiApplication and QApplication take from every Qt program's command line, with
// one dash or two; those in the first list take the next argument as their value.
bool isQtOption(QByteArray argument, bool &takesValue) {
    static const QByteArrayList withValue = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
        "style",       "stylesheet",         "name",          "title",   "visual"};
    static const QByteArrayList alone = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    if (argument.startsWith("--"))
        argument.remove(0, 1);
    if (!argument.startsWith('-'))
        return false;
    argument.remove(0, 1);
    if (argument.startsWith("qmljsdebugger=") || argument.startsWith("style=") ||
        argument.startsWith("stylesheet=")) {
        takesValue = false;
        return true;
    }
    takesValue = withValue.contains(argument);
    return takesValue || alone.contains(argument);
}

// The arguments without Qt's own options and their values; from "--" on, all are kept.
QByteArrayList withoutQtOptions(const QByteArrayList &arguments) {
    QByteArrayList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool takesValue = false;
        if (arguments[i] == "--") {
            kept << arguments.mid(i);
            break;
        }
        if (i > 0 && isQtOption(arguments[i], takesValue))
            i += takesValue ? 1 : 0;
        else
            kept << arguments[i];
    }
    return kept;
}

// The positional arguments as they were given: after "--" all of them, before it those that do
// not start with "-" (this program's options take no values).
QByteArrayList positionalBytes(const QByteArrayList &arguments) {
    QByteArrayList positional;
    bool afterDashes = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!afterDashes && arguments[i] == "--")
            afterDashes = true;
        else if (afterDashes || !arguments[i].startsWith('-') || arguments[i] == "-")
            positional << arguments[i];
    }
    return positional;
}

// The path made absolute against the working folder and cleaned of "." and "..", byte for byte.
QByteArray absolutePath(const QByteArray &path) {
    std::filesystem::path p(path.toStdString());
    if (p.is_relative())
        p = std::filesystem::current_path() / p;
    std::string clean = p.lexically_normal().string();
    if (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return QByteArray::fromStdString(clean);
}

CommandLine usageError(const QString &message) {
    CommandLine line;
    line.exitStatus = UsageError;
    line.error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                     .arg(QCoreApplication::applicationName(), message);
    return line;
}

} // namespace

CommandLine parseCommandLine(const QByteArrayList &given) {
    const QByteArrayList arguments = withoutQtOptions(given);
    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded << QFile::decodeName(argument);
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

    if (!parser.parse(decoded))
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
    QByteArrayList catalogues = positionalBytes(arguments);
    if (catalogues.contains(QByteArray()))
        return usageError(QStringLiteral("an empty argument names no file"));
    const auto isRecipe = [](const QByteArray &path) {
        return isRecipeFile(QFile::decodeName(path));
    };
    // Made absolute once, as the failure texts name them; the working folder never changes.
    if (!catalogues.isEmpty() && isRecipe(catalogues.back()))
        line.recipe = QFile::decodeName(absolutePath(catalogues.takeLast()));
    if (std::any_of(catalogues.begin(), catalogues.end(), isRecipe))
        return usageError(QStringLiteral("only one recipe can be opened, after the catalogue"));
    if (catalogues.size() > 1)
        return usageError(QStringLiteral("only one catalogue can be opened, %1 were given")
                              .arg(catalogues.size()));
    if (!catalogues.isEmpty())
        line.catalogue = absolutePath(catalogues.front());
    return line;
}
