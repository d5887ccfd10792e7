#pragma once

// Loading small catalogues through the real reader, for the data tests: a file written to a fresh
// folder, loaded into a table, and the records shown as text ("value|value|...", an empty field
// as "~").

#include "common/Failure.h"
#include "data/LoadProgress.h"
#include "data/dSystemDB.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

inline QString recordText(MemTable &table) {
    QStringList values;
    for (int i = 0; i < table.fieldCount(); ++i) {
        Field f = table.field(i);
        values << (f.isNull() ? QStringLiteral("~") : QString::fromLatin1(f.asString()));
    }
    return values.join('|');
}

inline QStringList records(MemTable &table) {
    QStringList rows;
    if (!table.isOpen())
        return rows;
    for (table.first(); !table.eof(); table.next())
        rows << recordText(table);
    return rows;
}

struct LoadResult {
    QStringList rows;
    QString failure;
    QString detail;       // where the load stopped, for a failure at a place in the file
    std::size_t line = 0; // the failure's line
};

enum class Load { Append, Sequence };

// Writes the bytes to a file of a fresh folder and loads it into the table: appended to what the
// table holds, or through the program's load sequence, told to progress.
inline LoadResult loadBytes(TSystemDB &db, MemTable &table, const QByteArray &bytes,
                            Load load = Load::Append, LoadProgress *progress = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Herbs.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture");
    file.close();
    LoadResult result;
    try {
        if (load == Load::Sequence)
            loadTable(table, db.sfCSV, path.toStdString(), progress);
        else
            db.sfCSV.loadFromFile(table, path.toStdString(), progress);
    } catch (const Failure &e) {
        result.failure = QString::fromLatin1(e.what());
        result.detail = QString::fromLatin1(e.detail());
        result.line = e.line();
    }
    result.rows = records(table);
    return result;
}

// The shared table through the program's load sequence.
inline LoadResult loadIngredients(const QByteArray &bytes) {
    TSystemDB db;
    return loadBytes(db, db.tIngredients, bytes, Load::Sequence);
}

inline const QString fullRecord = "Oakmoss|Herb|-540|1242.75|30|6|-11|9|14|9|-9|22";
inline const QByteArray fullLine = "Oakmoss,Herb,-540,1242.75,30,6,-11,9,14,9,-9,22";

// The list view's table: the twelve ingredient fields and two rounded coordinates.
inline std::vector<FieldDef> listFields() {
    std::vector<FieldDef> fields = TSystemDB::ingredientFields();
    for (const char *name : {"RoundX", "RoundY"}) {
        FieldDef def;
        def.name = name;
        def.type = FieldType::Integer;
        fields.push_back(def);
    }
    return fields;
}
