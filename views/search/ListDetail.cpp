/*
 * Returns a function that captures the table and the positions by reference and reads both on each
 * call, joining with commas the parts it could gather.
 */
#include "ListDetail.h"

#include "common/Rounding.h"
#include "data/MemTable.h"
#include "views/CatalogueText.h"
#include "views/FieldIndex.h"
#include "views/HerbPositions.h"

#include <QStringList>

namespace {

QString whole(double value) {
    const double rounded = roundHalfEven(value);
    // Below 1e15 the rounded value goes through an integer, so -0.3 shows as 0, not -0. A larger
    // value, an infinity or a NaN fails the comparison and prints as a double, since casting one
    // outside the range of long long is undefined.
    return std::fabs(rounded) < 1e15 ? QString::number(static_cast<long long>(rounded))
                                     : QString::number(value);
}

} // namespace

std::function<QString(std::size_t)> typeAndPosition(MemTable &table,
                                                    const HerbPositions &positions) {
    return [&table, &positions](std::size_t record) {
        // Declared outside the try, so a type already added survives a failure while reading the
        // position.
        QStringList parts;
        try {
            const std::optional<int> type = fieldIndex(table.fieldDefs(), "HerbType");
            if (type && record < table.recordCount()) {
                const FieldDef &def = table.fieldDefs()[static_cast<std::size_t>(*type)];
                const QString text =
                    catalogueText(table.field(*type).asString(record), textCapacity(def));
                if (!text.isEmpty())
                    parts.append(text);
            }
            if (record < positions.size()) {
                const THerbStruc at = positions[record];
                parts.append(whole(at.X) + QStringLiteral(", ") + whole(at.Y));
            }
        } catch (...) {
            // a detail is only a help: what could be read is shown
        }
        return parts.join(QStringLiteral(", "));
    };
}
