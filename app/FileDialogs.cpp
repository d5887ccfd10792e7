#include "FileDialogs.h"

#include <QFileDialog>
#include <QSettings>

QString chooseFile(QWidget *parent, FileDialogMode mode, const QString &title,
                   const QString &folder, const QStringList &filters, const QString &suffix) {
    // Qt's file dialog keeps its history in the user's QtProject.conf when it closes; the program
    // writes no file of its own, so those settings go to a folder that cannot be made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    QFileDialog dialog(parent, title, folder);
    if (mode == FileDialogMode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(suffix);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}
