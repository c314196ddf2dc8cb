#pragma once
// The pattern every database definition program follows: replace the
// database with an empty one of the current structure, one status line per
// object in the store's language: "Creating database...", "Creating table
// X...", "Creating view X...", "Finished." (建立資料庫..., 建立資料表 X...,
// 建立檢視 X..., 完成.). The tables and views come from the database's
// DatabaseDef.

#include "store/databasedef.h"
#include "store/result.h"

#include <functional>

namespace vn::store {

class Store;

// Shows a passing status text; the GUI puts it in a small window, tests collect it.
using DisplayStatus = std::function<void(const QString& lcmessage)>;

// Builds `def` in `store`: drops everything the database holds, creates
// every table (fields in order, tags, keys) and registers every view after
// checking that its query runs against the new tables. One transaction: a
// failure leaves the database as it was.
Status runBuildProgram(Store& store, const DatabaseDef& def, const DisplayStatus& status);

// A build whose tables are filled right after it: the indexes are built
// once over the filled rows (`createIndexes`, in the same transaction),
// which is much cheaper than keeping them up row by row, and the caller
// gathers the statistics once the rows are in.
enum class IndexBuild { WithTables, AfterFill };
Status runBuildProgram(Store& store, const DatabaseDef& def, const DisplayStatus& status, IndexBuild indexes);
// Every index of the tables of `def`.
Status createIndexes(Store& store, const DatabaseDef& def);
// The indexes of one table, dropped before a bulk fill and built again
// after it, both inside the fill's transaction.
Status dropIndexes(Store& store, const TableDef& table);
// The indexes of one table, then its kept columns' triggers and values (keepColumns).
Status createIndexes(Store& store, const TableDef& table);

// The kept columns of `table` (TableDef::kept): the triggers that keep
// them made anew and every row's values set by one statement, inside the
// caller's transaction. Nothing for a table without any. A build makes
// them with the tables (after the fill, for a build filled at once).
Status keepColumns(Store& store, const TableDef& table);
// A table of a database an older program built: the kept columns it lacks
// added, and their triggers and values made as keepColumns makes them,
// inside the caller's transaction, when any column or trigger is missing.
// Answers whether it was. Its triggers are looked for without attaching
// an embedded file; only a table that lacks them is read further.
Result<bool> addKeptColumns(Store& store, const TableDef& table);

} // namespace vn::store
