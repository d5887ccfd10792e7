#pragma once

// The file dialogs of the main window: one file to open or to save, chosen by the user.

#include <QString>
#include <QStringList>

class QWidget;

enum class FileDialogMode { Open, Save };

// The path chosen, or an empty text when the dialog was cancelled. filters: name filters, the
// first one shown first; a saved file without an extension gets suffix.
QString chooseFile(QWidget *parent, FileDialogMode mode, const QString &title,
                   const QString &folder, const QStringList &filters,
                   const QString &suffix = QString());
