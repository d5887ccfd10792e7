#pragma once

// The data module: the shared ingredient table and the CSV reader every load goes through.

#include "data/CsvFormat.h"
#include "data/MemTable.h"

#include <string>
#include <vector>

// The catalogue file read when none is named, relative to the working folder.
inline constexpr const char *HerbsFile = "Herbs.csv";

class TSystemDB {
public:
    TSystemDB();

    // The twelve ingredient fields, in file column order.
    static std::vector<FieldDef> ingredientFields();

    // The file every load of the catalogue reads, shared table and list view alike.
    std::string catalogue = HerbsFile;

    CsvFormat sfCSV;
    MemTable tIngredients; // closed until the main window opens it
};

// The load sequence of every table the program fills: close (which discards the records), back to
// its designed fields (a definition section of the file loaded before may have replaced them),
// empty, open, then load the file through the reader, which tells progress how far it has read
// and, at the end, that the load ended. A failure of the load reaches the caller.
void loadTable(MemTable &table, const CsvFormat &reader, const std::string &path,
               LoadProgress *progress = nullptr);
