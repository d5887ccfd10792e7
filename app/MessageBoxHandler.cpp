#include "MessageBoxHandler.h"

#include "common/FailureHandler.h"
#include "common/MemoryReserve.h"
#include "views/CatalogueText.h"

#include <QCoreApplication>
#include <QList>
#include <QMessageBox>
#include <QString>

#include <memory>
#include <utility>

namespace {

// The failures not shown yet, oldest first, each as its box's text and informative text, and
// whether their boxes are being shown or are due.
struct BoxQueue {
    QString title;
    QList<std::pair<QString, QString>> pending;
    bool busy = false;

    void showPending() {
        while (!pending.isEmpty()) {
            const auto [text, detail] = pending.takeFirst();
            QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
            box.setInformativeText(detail);
            box.exec();
            // The reserve a shortage gave back is taken again for the next one.
            renewMemoryReserve();
        }
        busy = false;
    }
};

} // namespace

void installMessageBoxHandler(const QString &title) {
    auto queue = std::make_shared<BoxQueue>();
    queue->title = title;
    setFailureHandler([queue](const FailureReport &report) {
        // Failure texts quote the catalogue's bytes, so they are decoded as its names are.
        queue->pending.append(
            {catalogueText(shownText(report.message)), catalogueText(report.detail)});
        if (queue->busy)
            return;
        queue->busy = true;
        // After the current event: a box's own event loop never runs inside a paint or a handler.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [queue] { queue->showPending(); }, Qt::QueuedConnection);
    });
}
