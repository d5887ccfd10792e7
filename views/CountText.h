#pragma once

// Counts as the window's texts show them: "," between thousands, whatever the regional settings,
// and the noun in the singular for one ("1 match", "1,499 ingredients").

#include <QString>

#include <cstddef>

QString groupedNumber(std::size_t n);
QString countText(std::size_t count, const QString &one, const QString &many);
