#pragma once

// A herb list over a catalogue of the test's own: the folder holding it, the database, then the
// view, made in that order and gone in the reverse.

#include "CatalogueFolder.h"

#include "data/dSystemDB.h"
#include "views/fHerbList.h"

namespace detail {
struct OwnSystemDB {
    TSystemDB db;
};
} // namespace detail

class HerbListFixture : public CatalogueFolder, private detail::OwnSystemDB, public THerbList {
public:
    // The catalogue holds the given contents; nullptr leaves the folder without one.
    explicit HerbListFixture(const QByteArray *contents)
        : CatalogueFolder(contents)
        , THerbList(OwnSystemDB::db) {}
};
