#pragma once
// What the benchmarks share: setting up data that must be there, and the
// raw SQLite C API on a store's data folder, set up as the store sets up its
// own connection (the main file with the seven databases attached, rollback
// journal, synchronous FULL, a busy timeout and the Big5 order the tables'
// texts are declared with): the floor the store's saves are measured against.

#include "schema/schema.h"
#include "store/big5.h"
#include "store/sqlfunctions.h"
#include "store/result.h"
#include "store/store.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vn::bench {

// The server named by VN_BENCH_PG ("host=… port=… user=… dbname=…", as
// libpq reads it), or nothing when the variable is unset.
inline std::optional<store::StoreConfig> benchServer()
{
    const QString conn = qEnvironmentVariable("VN_BENCH_PG");
    if (conn.isEmpty())
        return std::nullopt;
    store::StoreConfig c;
    c.engine = store::Engine::PostgreSQL;
    c.user = QStringLiteral("postgres");
    static const QRegularExpression kv(QStringLiteral(R"((\w+)=(\S+))"));
    for (auto it = kv.globalMatch(conn); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == u"host")
            c.host = m.captured(2);
        else if (m.captured(1) == u"port")
            c.port = m.captured(2).toInt();
        else if (m.captured(1) == u"user")
            c.user = m.captured(2);
        else if (m.captured(1) == u"dbname")
            c.database = m.captured(2);
    }
    return c;
}

// Set-up a measurement cannot go without: stops the run with the reason.
inline void must(const store::Status& s)
{
    if (!s) {
        std::fprintf(stderr, "bench set-up failed: %s\n", qPrintable(s.message()));
        std::exit(1);
    }
}

// The store on the SQLite data folder `dataDir`.
inline std::unique_ptr<store::Store> openFolder(const QString& dataDir)
{
    store::StoreConfig c;
    c.dataDir = dataDir;
    return std::move(store::Store::open(c).value());
}

// A new store in `dataDir` with every table built: the folder a benchmark fills.
inline std::unique_ptr<store::Store> openBuiltFolder(const QString& dataDir)
{
    std::unique_ptr<store::Store> st = openFolder(dataDir);
    must(schema::buildAll(*st, {}));
    return st;
}

inline sqlite3* openRawFolder(const QString& dataDir)
{
    sqlite3* db = nullptr;
    // Opened as the store opens its own connection (one thread, no engine lock).
    sqlite3_open_v2((dataDir + QStringLiteral("/vornalt.db")).toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 10000);
    auto execSql = [&](const QString& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "raw folder: %s\n%s\n", error ? error : "?", qPrintable(sql));
            std::exit(1);
        }
    };
    execSql(QStringLiteral("PRAGMA main.journal_mode = DELETE; PRAGMA main.synchronous = FULL"));
    for (const char* name : {"st", "oi", "rg", "sg", "ga", "ck", "cr"}) {
        execSql(QStringLiteral("ATTACH DATABASE '%1/%2.db' AS %2").arg(dataDir, QString::fromLatin1(name)));
        execSql(QStringLiteral("PRAGMA %1.journal_mode = DELETE; PRAGMA %1.synchronous = FULL").arg(QString::fromLatin1(name)));
    }
    // The store's collation and functions: the floor runs the same
    // statements, whose triggers and checks call them.
    store::registerSqlFunctions(db);
    // The change marker a connection's held rows are checked against is the
    // store's per connection; a replayed statement that asks for it gets the
    // connection's own count of changes, which costs the floor less than the
    // real marker costs the path.
    sqlite3_create_function_v2(
        db, "vn_change_marker", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, sqlite3_total_changes64(sqlite3_context_db_handle(ctx))); },
        nullptr, nullptr, nullptr);
    return db;
}

// A floor's step that failed: the bench stops with the engine's message and
// the statement, for a floor that skipped a step would measure less work
// than the path it stands beside.
[[noreturn]] inline void floorFailed(sqlite3* db, const char* sql)
{
    std::fprintf(stderr, "floor: %s\n%s\n", db ? sqlite3_errmsg(db) : "?", sql ? sql : "");
    std::exit(1);
}

// Prepares `sql`, its named parameters (":name") turned into positional ones.
inline sqlite3_stmt* prepareRaw(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    QString positional = sql;
    positional.replace(QRegularExpression(QStringLiteral(":[a-z0-9_]+")), QStringLiteral("?"));
    const QByteArray text = positional.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK || !st)
        floorFailed(db, text.constData());
    return st;
}

// Runs a prepared statement through and makes it ready again: SQLITE_DONE,
// or SQLITE_ROW for one that returns rows. Any other answer stops the bench.
inline int stepRaw(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        floorFailed(sqlite3_db_handle(st), sqlite3_sql(st));
    sqlite3_reset(st);
    return rc;
}

// The next row of a read: true on a row, false past the last one (the
// statement is not reset). A failed step stops the bench.
inline bool nextRow(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        floorFailed(sqlite3_db_handle(st), sqlite3_sql(st));
    return false;
}

// A read that must give a row (a counter, a count): its first row, or the bench stops.
inline void oneRow(sqlite3_stmt* st)
{
    if (!nextRow(st)) {
        std::fprintf(stderr, "floor: no row\n%s\n", sqlite3_sql(st));
        std::exit(1);
    }
}

// Runs statements that return no rows (BEGIN, COMMIT, a set-up); a failure stops the bench.
inline void execRaw(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s\n%s\n", error ? error : sqlite3_errmsg(db), sql);
        std::exit(1);
    }
}

} // namespace vn::bench
