#pragma once

// The text beside the menu button that tells which catalogue is open and how much of it was read:
// "Herbs.csv, 60 ingredients", "big.csv, 1,499 ingredients, stopped at line 1,500".

#include <QString>

#include <cstddef>

struct CatalogueLoad {
    QString path;            // as the load named it
    std::size_t records = 0; // in the shared table after the load
    // The line the load stopped at, from 1; 0 when it read the whole file or none of it.
    std::size_t stoppedAt = 0;
    bool opened = true; // false when the file could not be opened
};

QString catalogueStatus(const CatalogueLoad &load);
