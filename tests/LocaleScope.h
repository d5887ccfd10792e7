#pragma once

// Makes a locale the default, the one the views take their number separators from, for the
// scope's lifetime; then the default from before is back, also when a check fails.

#include <QLocale>

class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

    // "," between thousands, "." before the decimals.
    static QLocale english() { return QLocale(QLocale::English, QLocale::UnitedStates); }

private:
    QLocale m_previous;
};
