/*
 * Caret moves of widgets without the focus are dropped; other events, and caret moves of objects
 * that are not widgets, go on to the platform.
 */
#include "CaretMoveFilter.h"

#include <QAccessible>
#include <QWidget>

namespace {

void passOnFocusedCaretMoves(QAccessibleEvent *event) {
    if (event->type() == QAccessible::TextCaretMoved) {
        const auto *field = qobject_cast<const QWidget *>(event->object());
        if (field && !field->hasFocus())
            return;
    }
    // Without a handler, the event goes to the platform's bridge.
    QAccessible::installUpdateHandler(nullptr);
    // With the filter still installed, this call would re-enter it without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOnFocusedCaretMoves);
}

} // namespace

void installCaretMoveFilter() {
    QAccessible::installUpdateHandler(passOnFocusedCaretMoves);
}
