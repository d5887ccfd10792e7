#pragma once

// Opens a widget's context menu at a point, as a right click does, and chooses the first enabled
// entry whose text or object name is `entry`, with Return; tells whether there was one. A menu
// without it is closed.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

inline bool chooseInContextMenu(QWidget *widget, QPoint at, const QString &entry) {
    bool chosen = false;
    QTimer::singleShot(0, widget, [&chosen, entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            if ((action->text() == entry || action->objectName() == entry) && action->isEnabled()) {
                chosen = true;
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &click);
    return chosen;
}
