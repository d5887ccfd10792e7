#pragma once

// How assistive technology sees an image button: a push button named by the button's accessible
// name, with a press action that clicks it.

#include <QAccessibleWidget>

class TOrvexImageButton;

class ImageButtonAccessible : public QAccessibleWidget {
public:
    explicit ImageButtonAccessible(TOrvexImageButton *button);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};

// Registers the interface for every image button; later calls do nothing.
void installImageButtonAccessibility();
