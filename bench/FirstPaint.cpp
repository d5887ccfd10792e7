/*
 * Watches the events of the whole application for the first paint of a widget, then reports it and
 * quits from the event loop. The watch removes itself as a filter on that paint, so the report is
 * made once.
 */
#include "FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(std::function<void()> then)
        : m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            // Queued, so that it runs once the whole frame, every child included, is painted.
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::fputs("painted\n", stdout);
                    std::fflush(stdout);
                    // The default argument is an empty function, and calling that would throw.
                    if (m_then)
                        m_then();
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        // The event is passed on, so the widget still paints itself.
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void quitAfterFirstPaint(std::function<void()> then) {
    // The application object must already exist here; it becomes the watch's owner and deletes it.
    QCoreApplication *app = QCoreApplication::instance();
    auto *watch = new FirstPaintWatch(std::move(then));
    watch->setParent(app);
    app->installEventFilter(watch);
}
