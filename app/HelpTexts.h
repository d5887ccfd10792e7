#pragma once

// The texts of the Help menu's boxes: the keys of the window's commands and of the views, and
// what the program is.

#include <QList>
#include <QString>

class QAction;

// A table of every command's keys, from the commands themselves, then the keys the views take.
QString shortcutsText(const QList<QAction *> &commands);

// Name, version, licence and the Qt version the program runs on.
QString aboutText();
