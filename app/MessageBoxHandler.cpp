#include "MessageBoxHandler.h"

#include "common/FailureHandler.h"

#include <QList>
#include <QMessageBox>
#include <QString>

#include <utility>

void installMessageBoxHandler(const QString &title) {
    setFailureHandler([title](const FailureReport &report) {
        static QList<std::pair<QString, QString>> pending; // each box's text and informative text
        static bool showing = false;
        pending.append({QString::fromLocal8Bit(shownText(report.message)),
                        QString::fromLocal8Bit(report.detail)});
        if (showing)
            return;
        showing = true;
        while (!pending.isEmpty()) {
            const auto [text, detail] = pending.takeFirst();
            QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
            box.setInformativeText(detail);
            box.exec();
        }
        showing = false;
    });
}
