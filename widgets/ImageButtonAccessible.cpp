/*
 * Gives an image button an accessible interface whose press action clicks it. The factory answers
 * null for an object that is not such a button, which leaves the object to the other factories.
 */
#include "ImageButtonAccessible.h"

#include "ImageButton.h"

namespace {

QAccessibleInterface *imageButtonFactory(const QString &, QObject *object) {
    if (auto *button = qobject_cast<TOrvexImageButton *>(object))
        return new ImageButtonAccessible(button);
    return nullptr;
}

} // namespace

ImageButtonAccessible::ImageButtonAccessible(TOrvexImageButton *button)
    : QAccessibleWidget(button, QAccessible::Button) {}

QStringList ImageButtonAccessible::actionNames() const {
    // Press is listed ahead of the base's actions, which doAction passes back to the base.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ImageButtonAccessible::doAction(const QString &actionName) {
    if (actionName == pressAction())
        static_cast<TOrvexImageButton *>(widget())->click();
    else
        QAccessibleWidget::doAction(actionName);
}

void installImageButtonAccessibility() {
    QAccessible::installFactory(imageButtonFactory); // installed once, however often it is called
}
