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
#include <QStringList>
#include <functional>
#include <memory>

namespace vn::store {
class Store;
struct TableDef;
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

// The same for several databases into one embedded store in `folder`: the
// copy is made beside, checked (row counts; on SQLite also the integrity
// check of each copied file) and only then swapped in.
store::Status backupDatabases(store::Store& live, const QStringList& dbs, const QString& folder);

// An embedded store over the copies in `folder`.
store::Result<std::unique_ptr<store::Store>> openEmbeddedCopy(const QString& folder);

// The rows of one table from `from` into the same table of `to`, in stored
// order, for the fields both have (by name, converted to the target's
// types); a table `from` lacks copies nothing.
store::Status copyTableRows(store::Store& from, store::Store& to, const store::TableDef& target, int* copied = nullptr);

} // namespace vn::framework
