#pragma once
// The change log `sysvnlog`: who did what on which screen. It is a database
// of its own, `sysvnlog.db` in the program folder beside the settings file,
// kept when main setting 104 is "1". Each call opens it, writes and closes,
// so every station appends to the shared file through SQLite's own locking.
//
// Fields (texts cut to their code-page-950 width): datadate D, sysname C(20),
// tradeno C(20), starttime C(15), cmdname C(15), hostid C(20), osuser C(20),
// dbuser C(20), okmark C(15), rem M, transnote C(20).

#include "core/globals.h"
#include "store/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vn::core {

QString changeLogPath(const Globals& g);            // home + "/sysvnlog.db"
const QStringList& changeLogFields();                // in table order

// Creates the table anew, replacing an existing one and its records.
store::Status crtvnlog(const Globals& g);
// The start-up check: creates the table when missing; a table of the older
// form (without `rem`) gains the field and keeps its records.
store::Status ensureChangeLog(const Globals& g);
bool changeLogExists(const Globals& g);

// Writes one entry when main setting 104 is "1". A failure to write the log
// never fails the caller's operation: it returns false and warns on the
// program's diagnostic output (never with the entry's values). `table` and
// `dbver` belong to the server mode, which this system does not use.
bool insertlog(const Globals& g, const QString& sysname, const QString& tradeno, const QString& cmdname,
               const QString& okmark, const QString& note = {}, const QString& table = {},
               const QString& dbver = QStringLiteral("DBF"), const QString& rem = {});
// The same entry whatever main 104 says (the service console logs every action).
bool insertlogAlways(const Globals& g, const QString& sysname, const QString& tradeno, const QString& cmdname,
                     const QString& okmark, const QString& note = {}, const QString& rem = {});
// The stored word for a command-bar button name ("SAVEBTN" -> "存檔" / "Save");
// any other name comes back as passed.
QString buttonWord(const QString& cmdname, bool english);

store::Result<int> changeLogCount(const Globals& g);
// One row of the log, the values as stored (date as YYYY-MM-DD).
store::Result<QList<QStringList>> changeLogRows(const Globals& g);

// upd/vnlogYYYYMMDD_HH.csv for the working date and the hour of `now`.
QString changeLogArchiveName(const Globals& g, const QDateTime& now);

enum class ArchiveOutcome { NotNeeded, Archived, Postponed };
// The start's archive: when the log holds more than `threshold` records,
// copies them to the archive file (a new file; an archive of the same day
// and hour gets "_2", "_3", …) and removes them, in one transaction, so a
// record is either in the table or in a complete archive file. While
// another station writes to the log the user chooses between archiving at
// the next start (Yes) and waiting (No).
store::Result<ArchiveOutcome> archiveChangeLog(Globals& g, const QDateTime& now = QDateTime::currentDateTime(),
                                              int threshold = 10000);

} // namespace vn::core
