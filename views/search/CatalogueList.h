#pragma once

// The drop-down list over the whole catalogue that the recipe view and the calculator place: a
// fixed box that never measures its items, searched by typing (ListSearch). An editable list
// searches for its own typed text in place of completing it, and the text never becomes an item.

#include <QRect>

class QComboBox;
class QWidget;

enum class ListEntry { Choose, Type };

// Creates the list, named name, as a child of parent at box.
QComboBox *catalogueList(QWidget *parent, const char *name, QRect box, ListEntry entry);
