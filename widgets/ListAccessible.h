#pragma once

// What assistive technology sees of a drop-down list named with setListName: a combo box whose
// name says what the list is for and whose value is the text it shows, that can be opened and
// given the focus. Qt's own interface for a combo box on Linux names it by its value and leaves
// its name to a label beside it, which the recipe view's lists do not have.

#include <QAccessibleWidget>

class QComboBox;

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QComboBox *list);

    QAccessible::Role role() const override { return QAccessible::ComboBox; }
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // The drop-down's items, and the entry where one can type.
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString &action) override;

private:
    QComboBox *list() const;
};

// Names the list for assistive technology.
void setListName(QComboBox *list, const QString &name);
