#pragma once

// Announcer: speaks a short text through assistive technology once, for results that appear in
// labels that take no focus. A screen reader drops the name changes of such labels but speaks a
// notification as it shows; the announcer is an invisible notification that shows anew with each
// text.

#include <QString>
#include <QWidget>

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent = nullptr);

    // The text last announced, which is the notification's name.
    QString text() const { return m_text; }
    void announce(const QString &text);

private:
    QString m_text;
};
