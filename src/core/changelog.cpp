/*
 * Records who did what and when in an SQLite file of its own, apart from the data store, and moves
 * the records to a CSV file when they become too many. Each operation opens a short-lived LogDb,
 * works through it and closes it again. One column table supplies the names and order for
 * creating, inserting, reading and exporting, so these stay in step. The ordinary insert obeys a
 * setting, while the unconditional one first makes sure the table exists when that setting is off.
 * Failed inserts give a warning and false; the other writing and reading operations return a
 * status with a message.
 */
#include "core/changelog.h"
#include "core/messages.h"

#include "core/cp950.h"
#include "core/csvfile.h"
#include "core/names.h"
#include "core/settingpositions.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QtGlobal>

#include <pwd.h>
#include <unistd.h>

namespace vn::core {

namespace {

// `width` is the limit passed to leftCp950 on insert, and 0 leaves the text uncut. The date column
// also has 0, as its ISO text has a fixed form.
struct Column { const char* name; int width; bool date; };
// Width 0: a memo. The order is the table's.
constexpr Column kColumns[] = {
    {"datadate", 0, true}, {"sysname", 20, false}, {"tradeno", 20, false}, {"starttime", 15, false},
    {"cmdname", 15, false}, {"hostid", 20, false}, {"osuser", 20, false}, {"dbuser", 20, false},
    {"okmark", 15, false}, {"rem", 0, false}, {"transnote", 20, false},
};

// One short-lived connection to the log database.
class LogDb {
public:
    // Qt registers connections by name, and adding one under a name in use replaces the earlier
    // one. The unique suffix lets several LogDb objects exist at once.
    explicit LogDb(const Globals& g, int busyMs = 5000)
        : m_name(QStringLiteral("sysvnlog") + uniqueName()), m_english(g.english())
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(changeLogPath(g));
            // SQLite waits up to this many milliseconds for another station's lock before a
            // statement fails. Qt applies connect options only when opening, so this must come
            // before open().
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
            if (db.open()) {
                QSqlQuery q(db);
                // A rollback journal and full syncs, like the data files: the
                // program folder may be a network share.
                m_ok = q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
            }
            if (!m_ok)
                m_error = db.lastError().text();
        }
    }
    // The inner block destroys the local handle before removeDatabase, which otherwise warns that
    // the connection is still in use. For the same reason callers declare their queries after the
    // LogDb, so that the queries are destroyed first.
    ~LogDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // Two copies would share one connection name, and the first to be destroyed would remove the
    // connection under the other.
    LogDb(const LogDb&) = delete;
    LogDb& operator=(const LogDb&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    store::Status fail(const QSqlQuery& q) const
    {
        return store::Status::fail(store::uiText(m_english, "異動記錄檔錯誤:%1", "Change log error: %1").arg(q.lastError().text()));
    }
    store::Status failOpen() const
    {
        return store::Status::fail(store::uiText(m_english, "異動記錄檔無法開啟:%1", "The change log cannot be opened: %1").arg(m_error));
    }

    bool hasTable()
    {
        QSqlQuery q(db());
        return q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sysvnlog'")) && q.next();
    }
    bool hasColumn(const QString& column)
    {
        // A missing table yields an empty record and so false as well; ensureChangeLog therefore
        // asks hasTable first.
        return db().record(QStringLiteral("sysvnlog")).indexOf(column) >= 0;
    }

private:
    QString m_name;
    bool m_english;
    bool m_ok = false;
    QString m_error;
};

// The default fills only columns that an insert leaves out. An explicit NULL is still rejected,
// which is why insertlogAlways turns null strings into empty ones.
QString createSql()
{
    QStringList cols;
    for (const auto& c : kColumns)
        cols.append(QStringLiteral("%1 TEXT NOT NULL DEFAULT ''").arg(QLatin1String(c.name)));
    return QStringLiteral("CREATE TABLE sysvnlog (") + cols.join(QStringLiteral(", ")) + u')';
}

// Looks up the process's real user id in the account database and uses the environment only when
// there is no entry.
QString osUserName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString changeLogPath(const Globals& g)
{
    return QDir(g.home).absoluteFilePath(QStringLiteral("sysvnlog.db"));
}

const QStringList& changeLogFields()
{
    // Built once on the first call, so the returned reference stays valid while the program runs.
    static const QStringList fields = [] {
        QStringList f;
        for (const auto& c : kColumns)
            f.append(QLatin1String(c.name));
        return f;
    }();
    return fields;
}

// Discards all entries of an existing table. To keep them, use ensureChangeLog.
store::Status crtvnlog(const Globals& g)
{
    LogDb log(g);
    if (!log.ok())
        return log.failOpen();
    QSqlQuery q(log.db());
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS sysvnlog")) || !q.exec(createSql()))
        return log.fail(q);
    return store::Status::ok();
}

bool changeLogExists(const Globals& g)
{
    // The file is tested first because opening a missing SQLite database would create it, and a
    // mere question should leave no file behind.
    if (!QFileInfo::exists(changeLogPath(g)))
        return false;
    LogDb log(g);
    return log.ok() && log.hasTable();
}

// Can be called repeatedly: it creates a missing table or adds a missing `rem` column, and
// otherwise changes nothing.
store::Status ensureChangeLog(const Globals& g)
{
    LogDb log(g);
    if (!log.ok())
        return log.failOpen();
    QSqlQuery q(log.db());
    if (!log.hasTable())
        return q.exec(createSql()) ? store::Status::ok() : log.fail(q);
    // SQLite adds a NOT NULL column only with a non-null default; existing rows then read as an
    // empty text.
    if (!log.hasColumn(QStringLiteral("rem")) &&
        !q.exec(QStringLiteral("ALTER TABLE sysvnlog ADD COLUMN rem TEXT NOT NULL DEFAULT ''")))
        return log.fail(q);
    return store::Status::ok();
}

QString buttonWord(const QString& cmdname, bool english)
{
    struct Word { const char* button; const char* chinese; const char* english; };
    static const Word words[] = {
        {"NEWBTN", "新增", "New"},       {"SEABTN", "查詢", "Inquiry"},
        {"EDITBTN", "修改", "Modify"},   {"DELBTN", "刪除", "Delete"},
        {"SAVEBTN", "存檔", "Save"},     {"ABORTBTN", "放棄", "Abort"},
        {"PRNBTN", "列印", "Print"},     {"SHOWBTN", "調整", "Adjustment"},
    };
    // " savebtn " matches SAVEBTN and gives "Save" in English. A name not in the table is returned
    // exactly as passed, blanks included.
    const QString key = cmdname.trimmed().toUpper();
    for (const auto& w : words)
        if (key == QLatin1String(w.button))
            return QString::fromUtf8(english ? w.english : w.chinese);
    return cmdname;
}

bool insertlog(const Globals& g, const QString& sysname, const QString& tradeno, const QString& cmdname,
               const QString& okmark, const QString& note, const QString& table, const QString& dbver,
               const QString& rem)
{
    Q_UNUSED(table);
    Q_UNUSED(dbver);
    // A switched-off log counts as success, so true does not prove that an entry was written.
    if (g.getmark(m104_changelog, 1) != u"1")
        return true;
    return insertlogAlways(g, sysname, tradeno, cmdname, okmark, note, rem);
}

bool insertlogAlways(const Globals& g, const QString& sysname, const QString& tradeno, const QString& cmdname,
                     const QString& okmark, const QString& note, const QString& rem)
{
    // With the setting at "1" the table is taken to exist. Otherwise nothing may have created it
    // yet, so it is ensured before the insert.
    if (g.getmark(m104_changelog, 1) != u"1")
        if (store::Status made = ensureChangeLog(g); !made) {
            qWarning("change log entry not written: %s", qPrintable(made.message()));
            return false;
        }
    // Read once, so that an entry made at midnight cannot combine one day's date with the next
    // day's time.
    const QDateTime now = QDateTime::currentDateTime();
    // The values match kColumns by position, so a new or moved column must be changed in both
    // places. The first value is the computer's date, while the last starts with the program's
    // `_xtoday`, and the two can differ. For 5 March 2024, note "A1" and run id "77" the last
    // value is "20240305/A177"; the date and slash take 9 of its 20 places, leaving 11 for note
    // and run id.
    const QString values[] = {
        now.date().toString(Qt::ISODate),
        sysname,
        tradeno,
        now.time().toString(QStringLiteral("HH:mm:ss")),
        buttonWord(cmdname, g.english()),
        QSysInfo::machineHostName().trimmed(),
        osUserName().trimmed(),
        g._xnowuser,
        okmark,
        rem,
        g._xtoday.toString(QStringLiteral("yyyyMMdd")) + u'/' + note + g._xsysrunid.trimmed(),
    };
    QStringList names;
    QStringList marks;
    // Each column gives a name and a placeholder such as ":tradeno", so the values are bound and
    // never become part of the SQL text.
    for (const auto& c : kColumns) {
        names.append(QLatin1String(c.name));
        marks.append(u':' + QLatin1String(c.name));
    }

    LogDb log(g);
    bool written = false;
    QString why;
    if (log.ok()) {
        QSqlQuery q(log.db());
        q.prepare(QStringLiteral("INSERT INTO sysvnlog (") + names.join(u',') + QStringLiteral(") VALUES (") +
                  marks.join(u',') + u')');
        for (size_t i = 0; i < std::size(kColumns); ++i) {
            const auto& c = kColumns[i];
            QString v = c.width ? leftCp950(values[i], c.width) : values[i];
            if (v.isNull())
                v = QStringLiteral("");   // a null would bind as NULL
            q.bindValue(u':' + QLatin1String(c.name), v);
        }
        written = q.exec();
        if (!written)
            why = q.lastError().text();
    } else {
        why = log.error();
    }
    if (!written)
        qWarning("change log entry not written: %s", qPrintable(why));
    return written;
}

// A missing table is reported as a failure, not as 0. An empty table still returns one row,
// holding 0.
store::Result<int> changeLogCount(const Globals& g)
{
    LogDb log(g);
    if (!log.ok())
        return log.failOpen();
    QSqlQuery q(log.db());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sysvnlog")) || !q.next())
        return log.fail(q);
    return q.value(0).toInt();
}

namespace {

// Works on the caller's connection, so that archiving reads inside its own transaction. As rows
// come in rising rowid order, `maxRowId` ends with the highest one; without rows it keeps the
// caller's value.
store::Result<QList<QStringList>> readRows(const LogDb& log, qint64* maxRowId)
{
    QSqlQuery q(log.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, ") + changeLogFields().join(u',') + QStringLiteral(" FROM sysvnlog ORDER BY rowid")))
        return log.fail(q);
    QList<QStringList> rows;
    while (q.next()) {
        if (maxRowId)
            *maxRowId = q.value(0).toLongLong();
        QStringList r;
        // Offset by one because the rowid is selected ahead of the fields.
        for (int i = 0; i < changeLogFields().size(); ++i)
            r.append(q.value(i + 1).toString());
        rows.append(r);
    }
    return rows;
}

} // namespace

store::Result<QList<QStringList>> changeLogRows(const Globals& g)
{
    LogDb log(g);
    if (!log.ok())
        return log.failOpen();
    return readRows(log, nullptr);
}

// With `_xtoday` 5 March 2024 and a clock time of 09:42 the name is "upd/vnlog20240305_09.csv".
// Two archives within the same hour get the same name, which archiveChangeLog resolves.
QString changeLogArchiveName(const Globals& g, const QDateTime& now)
{
    return QDir(g.home).absoluteFilePath(QStringLiteral("upd/vnlog%1_%2.csv")
                                             .arg(g._xtoday.toString(QStringLiteral("yyyyMMdd")))
                                             .arg(now.time().hour(), 2, 10, QLatin1Char('0')));
}

// Moves all entries, not just the excess, once the count is above the threshold: with 1000, a
// count of 1000 stays and 1001 is archived. Reading, writing the file and deleting happen under
// one write lock, so no station can add an entry in between.
store::Result<ArchiveOutcome> archiveChangeLog(Globals& g, const QDateTime& now, int threshold)
{
    if (!changeLogExists(g))
        if (auto s = crtvnlog(g); !s)
            return s;
    auto count = changeLogCount(g);
    if (!count)
        return count.status();
    if (*count <= threshold)
        return ArchiveOutcome::NotNeeded;

    msgbox(g, store::uiText(g.english(), "C封存異動記錄檔中,請稍後.........", "CArchiving the change log, please wait........."));
    // A short busy wait: when another station is writing, the user decides.
    LogDb log(g, 2000);
    if (!log.ok())
        return log.failOpen();
    QSqlQuery q(log.db());
    // IMMEDIATE takes the write lock at once instead of at the delete. Each attempt waits up to
    // two seconds before the question appears, and No tries again. Postponing needs no rollback,
    // as no transaction has begun.
    while (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        g.nchoice = 0;
        msgbox(g, store::uiText(g.english(), "Y異動記錄檔使用中無法封存,下次封存(是)或要等待(否)",
                                "YThe change log is in use and cannot be archived: archive next time (Yes) or wait (No)"));
        if (g.nchoice == Answer::Yes)
            return ArchiveOutcome::Postponed;
    }
    qint64 maxRowId = 0;
    auto rows = readRows(log, &maxRowId);
    if (!rows) {
        q.exec(QStringLiteral("ROLLBACK"));
        return rows.status();
    }

    QDir().mkpath(QDir(g.home).absoluteFilePath(QStringLiteral("upd")));
    const QString base = changeLogArchiveName(g, now);
    QString path = base;
    // An earlier archive is never overwritten: the ".csv" is cut off and a number added, so the
    // second file of that hour ends in "_09_2.csv".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base.left(base.size() - 4) + QStringLiteral("_%1.csv").arg(n);
    // The file is written before anything is deleted, so a failure here leaves every entry in the
    // table.
    if (auto s = writeNewCsvFile(g.english(), path, changeLogFields(), *rows); !s) {
        q.exec(QStringLiteral("ROLLBACK"));
        return s;
    }
    QSqlQuery del(log.db());
    // The bound limits the deletion to the rows that went into the file.
    del.prepare(QStringLiteral("DELETE FROM sysvnlog WHERE rowid <= :last"));
    del.bindValue(QStringLiteral(":last"), maxRowId);
    if (!del.exec() || !q.exec(QStringLiteral("COMMIT"))) {
        // A valid error on `del` means the delete failed; otherwise it was the COMMIT, run through
        // `q`. The message is taken before the ROLLBACK, which would replace the error held by
        // `q`.
        const auto failure = log.fail(del.lastError().isValid() ? del : q);
        q.exec(QStringLiteral("ROLLBACK"));
        // The records stay in the table; an archive that holds them too
        // would give them twice.
        QFile::remove(path);
        return failure;
    }
    return ArchiveOutcome::Archived;
}

} // namespace vn::core
