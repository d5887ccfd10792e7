#pragma once

// Records every reported failure instead of showing it, for the recorder's lifetime; then the
// handler installed before it is back.

#include "common/FailureHandler.h"

#include <QString>
#include <QStringList>

struct FailureRecorder {
    FailureRecorder()
        : previous(setFailureHandler([this](const FailureReport &report) {
            messages.append(QString::fromStdString(report.message));
            details.append(QString::fromStdString(report.detail));
        })) {}
    ~FailureRecorder() { setFailureHandler(previous); }
    FailureRecorder(const FailureRecorder &) = delete;
    FailureRecorder &operator=(const FailureRecorder &) = delete;

    QStringList messages;
    QStringList details; // beside each message, its detail or ""
    FailureHandler previous;
};
