/*
 * Reads and saves recipe files, turning disk and format errors alike into a Failure that gives the
 * absolute path and says what became of the recipe on screen. readRecipeFile hands the bytes to
 * parseRecipeText and passes a RecipeTextError on through recipeTextFailure. saveRecipeFile writes
 * the text as given, without parsing it.
 */
#include "RecipeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const char *const Unchanged = "The recipe on screen is unchanged.";

QString openWhat(const QString &path) {
    return QStringLiteral("Cannot open recipe \"%1\"").arg(QFileInfo(path).absoluteFilePath());
}

// The Failure to open the recipe at path, for the reason.
Failure openFailure(const QString &path, const QString &reason) {
    return Failure((openWhat(path) + QStringLiteral(": ") + reason).toStdString(), Unchanged);
}

} // namespace

bool isRecipeFile(const QString &path) {
    return path.endsWith(QLatin1String(".tavrin"), Qt::CaseInsensitive);
}

Failure recipeTextFailure(const QString &what, const RecipeTextError &error) {
    const QString where =
        error.line() > 0 ? QStringLiteral("line %1: ").arg(error.line()) : QString();
    return Failure((what + QStringLiteral(": ") + where + error.reason()).toStdString(), Unchanged);
}

std::vector<RecipeEntry> readRecipeFile(const QString &path) {
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw openFailure(path, QStringLiteral("it is a folder"));
    if (!file.open(QIODevice::ReadOnly))
        throw openFailure(path, file.errorString());
    // One byte past the limit tells a file that is too large, however large it is.
    const QByteArray bytes = file.read(RecipeSizeLimit + 1);
    // A failed read can return an empty array just as an empty file does; only the error state
    // tells them apart.
    if (file.error() != QFileDevice::NoError)
        throw openFailure(path, file.errorString());
    try {
        return parseRecipeText(bytes);
    } catch (const RecipeTextError &e) {
        throw recipeTextFailure(openWhat(path), e);
    }
}

void saveRecipeFile(const QString &path, const QByteArray &text) {
    const QString what =
        QStringLiteral("Cannot save recipe \"%1\"").arg(QFileInfo(path).absoluteFilePath());
    const char *const kept = "The recipe stays on screen; no file was changed.";
    if (QFileInfo(path).isDir())
        throw Failure((what + QStringLiteral(": it is a folder")).toStdString(), kept);
    QSaveFile file(path);
    // The chain stops at the first step that fails, so commit, which puts the new file in the old
    // one's place, is reached only after a full write.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Failure((what + QStringLiteral(": ") + file.errorString()).toStdString(), kept);
}
