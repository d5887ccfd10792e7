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
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ImageButtonAccessible::doAction(const QString &actionName) {
    if (actionName == pressAction())
        static_cast<TOrvexImageButton *>(widget())->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList ImageButtonAccessible::keyBindingsForAction(const QString &actionName) const {
    if (actionName == pressAction())
        return {QStringLiteral("Space"), QStringLiteral("Return")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

void installImageButtonAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(imageButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
