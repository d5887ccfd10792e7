/*
 * Defines the layout of the ingredient table and the load that fills a table from a file. A load
 * prepares the table first and then hands it to the reader, with the end of the load reported to
 * progress whether it succeeds or fails.
 */
#include "data/dSystemDB.h"

#include "common/Failure.h"
#include "common/MemoryReserve.h"
#include "data/LoadProgress.h"

#include <new>

TSystemDB::TSystemDB()
    : tIngredients("tIngredients", ingredientFields()) {}

std::vector<FieldDef> TSystemDB::ingredientFields() {
    const auto field = [](const char *name, FieldType type, int size = 0) {
        FieldDef def;
        def.name = name;
        def.type = type;
        def.size = size;
        return def;
    };
    return {field("HerbName", FieldType::String, 30), field("HerbType", FieldType::String, 10),
            field("HerbX", FieldType::Float),         field("HerbY", FieldType::Float),
            field("HerbPotency", FieldType::Integer), field("HerbStr", FieldType::Integer),
            field("HerbDex", FieldType::Integer),     field("HerbEnd", FieldType::Integer),
            field("HerbSpd", FieldType::Integer),     field("HerbCon", FieldType::Integer),
            field("HerbFoc", FieldType::Integer),     field("HerbPer", FieldType::Integer)};
}

void loadTable(MemTable &table, const CsvFormat &reader, const std::string &path,
               LoadProgress *progress) {
    try {
        try {
            table.close();
            table.restoreDesignedFields();
            table.empty();
            table.open();
        } catch (const std::bad_alloc &) {
            // Only the preparation is covered here; a bad_alloc out of loadFromFile passes through
            // unchanged.
            takeMemoryShortage();
            throw outOfMemory(path);
        }
        reader.loadFromFile(table, path, progress);
    } catch (...) {
        // Reported before the exception goes on to the caller. The call after the block serves the
        // successful path, so each load makes one of the two.
        if (progress)
            progress->ended();
        throw;
    }
    if (progress)
        progress->ended();
}
