/*
 * Presents a named combo box to assistive technology through its shown text, its drop-down view
 * and, when it is editable, its line edit. setListName installs the factory, names the list and
 * discards an interface made too early, so that the factory can supply a ListAccessible in its
 * place. Whether the list is editable is asked on each call, so the children, the focus child and
 * the text interface follow a change.
 */
#include "ListAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace {

QAccessibleInterface *listFactory(const QString &className, QObject *object) {
    // Qt asks with the object's own class name and then with those of its base classes, so a class
    // derived from QComboBox can match here too.
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto *list = qobject_cast<QComboBox *>(object);
    return list && !list->accessibleName().isEmpty() ? new ListAccessible(list) : nullptr;
}

} // namespace

ListAccessible::ListAccessible(QComboBox *list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox *ListAccessible::list() const {
    return static_cast<QComboBox *>(widget());
}

QString ListAccessible::shown() const {
    return list()->isEditable() ? list()->lineEdit()->text() : list()->currentText();
}

QString ListAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return shown();
    return QAccessibleWidget::text(t);
}

void *ListAccessible::interface_cast(QAccessible::InterfaceType type) {
    // A list with an entry has its text there.
    if (type == QAccessible::TextInterface && !list()->isEditable())
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ListAccessible::text(int startOffset, int endOffset) const {
    // endOffset is one past the last character wanted: of "Litres", offsets 1 to 4 give mid(1, 3),
    // which is "itr".
    return shown().mid(startOffset, endOffset - startOffset);
}

int ListAccessible::characterCount() const {
    return int(shown().size());
}

void ListAccessible::selection(int, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
}

QString ListAccessible::attributes(int offset, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

QAccessible::State ListAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = list()->view()->isVisible();
    s.editable = list()->isEditable();
    return s;
}

int ListAccessible::childCount() const {
    return list()->isEditable() ? 2 : 1;
}

QAccessibleInterface *ListAccessible::child(int index) const {
    // childCount and indexOfChild rely on the same numbering: the view is 0 and the entry, when
    // there is one, is 1.
    if (index == 0)
        return QAccessible::queryAccessibleInterface(list()->view());
    if (index == 1 && list()->isEditable())
        return QAccessible::queryAccessibleInterface(list()->lineEdit());
    return nullptr;
}

int ListAccessible::indexOfChild(const QAccessibleInterface *child) const {
    const QObject *object = child ? child->object() : nullptr;
    if (object && object == list()->view())
        return 0;
    if (object && list()->isEditable() && object == list()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface *ListAccessible::focusChild() const {
    // the list is the focus proxy of its entry, which has the caret
    return list()->isEditable() ? child(1) : nullptr;
}

QStringList ListAccessible::actionNames() const {
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

void ListAccessible::doAction(const QString &action) {
    // Both actions toggle, so pressing an open list closes it.
    if (action == showMenuAction() || action == pressAction()) {
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(action);
}

void setListName(QComboBox *list, const QString &name) {
    QAccessible::installFactory(listFactory); // installed once, however often it is called
    // This test has to come before the name is set below: a list that already has a name is not
    // connected again, so renaming it does not announce each choice twice.
    if (list->accessibleName().isEmpty() && !list->isEditable())
        QObject::connect(list, &QComboBox::currentTextChanged, list, [list](const QString &text) {
            if (QAccessible::isActive() && list->hasFocus()) {
                QAccessibleTextInsertEvent chosen(list, 0, text);
                QAccessible::updateAccessibility(&chosen);
            }
        });
    // The name goes in before the query below, because the factory declines a list without one.
    list->setAccessibleName(name);
    // An interface made before the list had its name is Qt's own: drop it, and the next query
    // makes ours.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    if (iface && !dynamic_cast<ListAccessible *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}
