#pragma once
// The structure update of one database: a verified copy first, then the
// database built again from its definition and filled from a copy, in one
// transaction, so a failure at any step leaves the database as it was.
//
// Copies are embedded stores (a folder with the databases' files) whatever
// engine the live store runs on, so the same copy serves both and can be
// carried to another station.

#include "store/result.h"

#include <QString>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::framework {

using TableProgress = std::function<void(int done, int total)>;

// Copies every table of database `db` into an embedded store in `folder`.
// The copy is made in `folder` + ".new", checked (every table holds as many
// rows as the live one), and only then put in place of the previous copy,
// which is kept when anything fails.
store::Status backupDatabase(store::Store& live, const QString& db, const QString& folder);

// Builds database `db` again from the definition the catalog holds and
// fills every table from the copy in the embedded store folder `copies`
// (fields of the same name; a table the copy lacks stays empty). One
// transaction: on failure nothing has changed.
store::Status rebuildDatabase(store::Store& live, const QString& db, const QString& copies,
                              const TableProgress& progress = {});

} // namespace vn::framework
