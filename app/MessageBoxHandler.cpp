#include "MessageBoxHandler.h"

#include "common/FailureHandler.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>

namespace {

// The failures not shown yet, oldest first, and whether a box is being shown or is due.
QStringList pending;
bool busy = false;

void showPending(const QString &title) {
    while (!pending.isEmpty()) {
        QMessageBox box(QMessageBox::Critical, title, pending.takeFirst(), QMessageBox::Ok);
        box.exec();
    }
    busy = false;
}

} // namespace

void installMessageBoxHandler(const QString &title) {
    setFailureHandler([title](const std::string &message) {
        pending.append(QString::fromLocal8Bit(shownText(message)));
        if (busy)
            return;
        busy = true;
        // After the current event: a box's own event loop never runs inside a paint or a handler.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [title] { showPending(title); }, Qt::QueuedConnection);
    });
}
