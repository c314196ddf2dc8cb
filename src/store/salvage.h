#pragma once
// Damaged embedded databases: the check, and the salvage of what can still
// be read into a file built anew.
//
// The salvage never writes the damaged file. A new file is built from the
// database's definition beside it; every table's rows are read from the
// damaged file by row identity in ranges (a range that fails is narrowed
// down to single rows, so only unreadable rows are lost) and inserted. A
// table whose b-tree cannot be walked (a damaged interior page hides whole
// leaf pages) is read from its leaf pages themselves instead (leafpages.h),
// and the rows its first readable index names beside them are sought one
// by one. The new file is checked and counted, and only then renamed over
// the damaged one, which is kept as "<name>.db.FIX" when asked. The rows
// lost are the rows the table held, by the largest count the table, its
// first readable index or its readable leaf pages give, less the rows kept.
//
// Both run under exclusive use of the database: the store's
// (`Store::acquireExclusive`, then `Store::reattach`) or, with no store
// open, the database's lock file taken here.

#include "store/databasedef.h"
#include "store/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace vn::store {

// What a check of one database file answers:
//   the negated error number when the file cannot be opened;
//   -11 shorter than a database header; -12 not a database header;
//   -13 an impossible page size or page count;
//   0 healthy; 1 damaged (an error while checking counts as damage).
enum : int { kCheckShort = -11, kCheckNotDatabase = -12, kCheckBadPages = -13, kCheckHealthy = 0, kCheckDamaged = 1 };
int checkDatabaseFile(const QString& path);
// The header alone, without reading the pages (-errno, -11, -12, -13 or 0):
// the file is a database and as long as its header says.
int checkDatabaseHeader(const QString& path);

struct TableSalvage {
    QString table;
    qint64 saved = 0;
    qint64 lost = 0;
};

struct SalvageReport {
    int answer = 0;                // 0 healthy (nothing written), 1 salvaged
    QList<TableSalvage> tables;    // per table of the definition, when salvaged
    QString keptAs;                // where the damaged file was kept, or empty
};

struct SalvageOptions {
    bool keepDamaged = false;      // keep the damaged file as <name>.db.FIX
    bool lockHeld = false;         // the caller's store holds the database exclusively
    bool english = false;
    // Told the new file's path after its rows are in and before it is
    // checked (tests damage it here to see the damaged file kept).
    std::function<void(const QString& newFile)> beforeCheck;
};

// Checks `path` (data/<def.name>.db) and salvages it when damaged. Fails,
// leaving the file as it was, when the file is no database, when exclusive
// use is refused, or when the new file does not pass its own check.
Result<SalvageReport> salvageDatabaseFile(const QString& path, const DatabaseDef& def, const SalvageOptions& options);

} // namespace vn::store
