#pragma once

// What assistive technology sees of a drop-down list named with setListName: a combo box whose
// name says what the list is for and whose value is the text it shows, that can be opened and
// given the focus. Qt's own interface for a combo box on Linux names it by its value and leaves
// its name to a label beside it, which the recipe view's lists do not have.
//
// A list without an entry offers its shown text through the text interface, all of it selected as
// its item is, and tells of each new choice while it has the focus as a change of that text: a
// screen reader speaks an inserted text that is selected, and drops the name and selection
// changes Qt sends for a combo box.

#include <QAccessibleWidget>

class QComboBox;

class ListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ListAccessible(QComboBox *list);

    QAccessible::Role role() const override { return QAccessible::ComboBox; }
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // The drop-down's items, and the entry where one can type.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString &action) override;

    // The shown text, read only, all of it selected.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 1; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QComboBox *list() const;
    QString shown() const;
};

// Names the list for assistive technology.
void setListName(QComboBox *list, const QString &name);
