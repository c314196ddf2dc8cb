#pragma once
// The seven databases together: their definitions for a connection's
// catalog, the driver that rebuilds five of them, and the build of a new
// program folder's data.

#include "store/buildprogram.h"
#include "store/catalog.h"
#include "store/store.h"

#include <QMap>
#include <QStringList>

namespace vn::schema {

// Every table and view of the seven databases, for opening by name.
void registerAll(store::Catalog& catalog);

// The driver: rebuilds st, ga, sg, cr and ck in that order (oi and rg are
// left as they are).
store::Status _index(store::Store& store, const store::DisplayStatus& status);

// The seven databases of a new program folder built empty, plus the rows a
// new installation needs, in the order of the structure update: st, sg, ga,
// cr, oi, ck, rg. A database that already holds all its tables is left as
// it is; one that lacks a table but holds rows is refused, never dropped.
store::Status buildAll(store::Store& store, const store::DisplayStatus& status);

// Every index the program declares that the seven databases do not hold
// (a folder made by an older program), made in one transaction under the
// caller's hold of the folder, each told on the status line; nothing when
// none is missing. A failure leaves the databases as they were.
store::Status addMissingIndexes(store::Store& store, const store::DisplayStatus& status);

// The kept columns (store::TableDef::kept) of every table that a folder
// made by an older program lacks, with their triggers and values, in one
// transaction under the caller's hold of the folder, each table told on
// the status line; before addMissingIndexes, whose indexes may read them.
// A failure leaves the databases as they were.
store::Status addKeptColumns(store::Store& store, const store::DisplayStatus& status);

// The tables of each database that the data does not hold (all of them for
// a database never built), by database; databases that hold every table are
// not listed. A failure when a database's tables could not be read.
store::Result<QMap<QString, QStringList>> missingTables(store::Store& store);

} // namespace vn::schema
