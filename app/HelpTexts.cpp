/*
 * Builds the rich text of two help boxes. The key table starts with rows read from the actions
 * passed in, in their order, so they follow changes to shortcuts and menu texts; the rows after
 * them are fixed text that must be edited by hand when those keys change.
 */
#include "HelpTexts.h"

#include <QAction>
#include <QKeySequence>

namespace {

// Escapes both texts, so callers pass plain text; a key such as < would otherwise be read as
// markup.
QString row(const QString &keys, const QString &does) {
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
        .arg(keys.toHtmlEscaped(), does.toHtmlEscaped());
}

// The menu entry's text without its mnemonic mark.
QString commandName(const QAction &command) {
    QString text = command.text();
    return text.remove(QLatin1Char('&'));
}

} // namespace

QString shortcutsText(const QList<QAction *> &commands) {
    QString rows;
    // An action without a shortcut gets no row; one with several shows only its primary shortcut.
    for (const QAction *command : commands)
        if (!command->shortcut().isEmpty())
            rows +=
                row(command->shortcut().toString(QKeySequence::NativeText), commandName(*command));
    rows += row(QStringLiteral("F10, Alt+F"), QStringLiteral("Open the menu"));
    rows += row(QStringLiteral("Esc while a catalogue loads"), QStringLiteral("Cancel the load"));
    rows += row(QStringLiteral("Tab, Shift+Tab"),
                QStringLiteral("Move between the buttons and the controls of the view"));
    rows += row(QStringLiteral("Typing in a list"),
                QStringLiteral("Search the names; Escape ends the search"));
    rows += row(QStringLiteral("Ctrl+C"), QStringLiteral("Copy the current row or the recipe"));
    rows += row(QStringLiteral("On the plot: wheel, Ctrl++, Ctrl+-"), QStringLiteral("Zoom"));
    rows += row(QStringLiteral("On the plot: drag, Shift+drag"),
                QStringLiteral("Pan; measure with the ruler"));
    rows += row(QStringLiteral("On the plot: Ctrl+0, Home"),
                QStringLiteral("Fit the recipe; the plot's own view"));
    rows += row(QStringLiteral("Menu key"),
                QStringLiteral("The ingredient list's commands: copy and sort"));
    return QStringLiteral("<table cellspacing=\"4\">%1</table>").arg(rows);
}

QString aboutText() {
    // TAVRIN_VERSION must expand to a string literal, since QStringLiteral joins a prefix to it.
    return QStringLiteral("<p><b>Tavrin %1</b></p>"
                          "<p>Plans recipes from an ingredient catalogue.</p>"
                          "<p>Released under the MIT licence.</p>"
                          "<p>Runs on Qt %2.</p>")
        .arg(QStringLiteral(TAVRIN_VERSION), QString::fromLatin1(qVersion()));
}
