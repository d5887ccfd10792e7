#pragma once

// Connects a signal to an event handler that runs under the failure handler, so that a failure
// ends the handler, is reported, and never reaches Qt's event loop.

#include "common/FailureHandler.h"

#include <QObject>

#include <utility>

template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectHandler(const Sender *sender, Signal signal, const QObject *context,
                                       Handler handler) {
    return QObject::connect(sender, signal, context,
                            [handler = std::move(handler)] { runHandler(handler); });
}
