#include "MessageBoxHandler.h"

#include "common/FailureHandler.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>

#include <memory>

namespace {

// The failures not shown yet, oldest first, and whether their boxes are being shown or are due.
struct BoxQueue {
    QString title;
    QStringList pending;
    bool busy = false;

    void showPending() {
        while (!pending.isEmpty()) {
            QMessageBox box(QMessageBox::Critical, title, pending.takeFirst(), QMessageBox::Ok);
            box.exec();
        }
        busy = false;
    }
};

} // namespace

void installMessageBoxHandler(const QString &title) {
    auto queue = std::make_shared<BoxQueue>();
    queue->title = title;
    setFailureHandler([queue](const std::string &message) {
        queue->pending.append(QString::fromLocal8Bit(shownText(message)));
        if (queue->busy)
            return;
        queue->busy = true;
        // After the current event: a box's own event loop never runs inside a paint or a handler.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [queue] { queue->showPending(); }, Qt::QueuedConnection);
    });
}
