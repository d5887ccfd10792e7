#pragma once

// The second text a search result shows where its name is not the only one of the catalogue:
// the ingredient's type and position, rounded as the ingredient list shows it ("Herb, 12, -40").

#include <QString>

#include <cstddef>
#include <functional>

class HerbPositions;
class MemTable;

// The detail of the name-th record of table, its position from positions. Both must outlive the
// function; a record or field that is not there gives what there is, never a failure.
std::function<QString(std::size_t)> typeAndPosition(MemTable &table,
                                                    const HerbPositions &positions);
