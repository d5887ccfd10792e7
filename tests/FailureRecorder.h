#pragma once

// Records every reported failure instead of showing it, for the recorder's lifetime; then the
// handler installed before it is back.

#include "common/FailureHandler.h"

#include <QString>
#include <QStringList>

struct FailureRecorder {
    FailureRecorder()
        : previous(setFailureHandler(
              [this](const std::string &m) { messages.append(QString::fromStdString(m)); })) {}
    ~FailureRecorder() { setFailureHandler(previous); }
    FailureRecorder(const FailureRecorder &) = delete;
    FailureRecorder &operator=(const FailureRecorder &) = delete;

    QStringList messages;
    FailureHandler previous;
};
