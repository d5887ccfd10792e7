/*
 * Announcing a text stores it and sends a show event; a screen reader that then looks at the
 * widget gets an interface from the factory, which reports the notification role and reads the
 * stored text back as its name.
 */
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<Announcer *>(widget())->text() : QString();
    }
};

QAccessibleInterface *announcerFactory(const QString &className, QObject *object) {
    auto *announcer = qobject_cast<Announcer *>(object);
    return className == QLatin1String("Announcer") && announcer ? new AnnouncerAccessible(announcer)
                                                                : nullptr;
}

} // namespace

Announcer::Announcer(QWidget *parent)
    : QWidget(parent) {
    QAccessible::installFactory(announcerFactory); // installed once, however often it is called
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void Announcer::announce(const QString &text) {
    m_text = text;
    // The text is stored before this check, so text() returns it even when nothing listens.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
