#include "MessageBoxHandler.h"

#include "common/FailureHandler.h"

#include <QMessageBox>
#include <QStringList>

void installMessageBoxHandler(const QString &title) {
    setFailureHandler([title](const std::string &message) {
        static QStringList pending;
        static bool showing = false;
        pending.append(QString::fromLocal8Bit(shownText(message)));
        if (showing)
            return;
        showing = true;
        while (!pending.isEmpty()) {
            QMessageBox box(QMessageBox::Critical, title, pending.takeFirst(), QMessageBox::Ok);
            box.exec();
        }
        showing = false;
    });
}
