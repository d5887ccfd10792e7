#pragma once

// The progress of a long load in the corner of the main window's tab row: a bar with the part of
// the file read and a Cancel button. Hidden but while a long load runs.

#include <QWidget>

class QProgressBar;
class QToolButton;

class LoadBar : public QWidget {
    Q_OBJECT
public:
    explicit LoadBar(QWidget *parent = nullptr);

    QProgressBar *pbLoad;
    QToolButton *bCancelLoad;

    // Shows the bar for the file of that name, at nothing read.
    void start(const QString &name);
    // The part of the file read, 0 to 1.
    void setPart(double part);
    void finish();

signals:
    void cancelClicked();
};
