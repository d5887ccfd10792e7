#pragma once

// The table's names as one string list: the plain copy the views' name models are measured
// against.

#include "data/MemTable.h"

#include <QString>
#include <QStringList>

inline QStringList nameList(MemTable &table) {
    QStringList names;
    Field herbName = table.fieldByName("HerbName");
    for (std::size_t row = 0; row < table.recordCount(); ++row)
        names.append(QString::fromStdString(herbName.asString(row)));
    return names;
}
