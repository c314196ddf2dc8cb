#pragma once
// The one connection a station holds to the seven databases.
//
// Embedded: each database is data/<name>.db, all ATTACHed to one SQLite
// connection whose main file is data/vornalt.db, so `st.ctm` names a table of
// st and a commit that spans several files stays atomic (rollback journal,
// synchronous FULL). Server: each database is a schema of one PostgreSQL
// database and the same SQL text runs.
//
// While a Store is open it holds each database "open" (a shared lock on a
// lock file beside each database file, or a shared advisory lock), so
// maintenance can refuse exclusive use while another station works.

#include "store/cancel.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vn::store {

class RankIndex;

struct StoreConfig {
    Engine engine = Engine::SQLite;
    QString dataDir;                 // embedded: the data folder
    // Server mode (libpq parameters). The password is never part of the
    // settings: libpq takes it from the user's password file or environment.
    QString host;                    // host name or unix socket folder
    int port = 5432;
    QString database;
    QString user;
    QString passFile;                // optional path to a libpq password file
    // Busy waits: how long one statement keeps retrying a locked database
    // before it fails; after `busyNoticeMs` the wait notifier is told.
    int busyTimeoutMs = 10000;
    int busyNoticeMs = 1000;
    // How many times a save's transaction is run in all when the server
    // ends it for a deadlock or a serialization failure (see savetransaction.h).
    int saveAttempts = 20;
    // The language of the store's messages (the session's interface language).
    bool english = false;
};

class Store {
public:
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    static Result<std::unique_ptr<Store>> open(const StoreConfig& config);

    const StoreConfig& config() const { return m_config; }
    // Whether the store's messages are in English.
    bool english() const { return m_config.english; }
    const Dialect& dialect() const { return *m_dialect; }
    Engine engine() const { return m_dialect->engine(); }
    Catalog& catalog() { return m_catalog; }
    const Catalog& catalog() const { return m_catalog; }
    QSqlDatabase& connection() { return m_db; }

    // Runs one statement with named (`:name`) or positional (`?`) bound
    // values. The SQL text is always the program's own; outside values go
    // in `params` only.
    Result<QSqlQuery> exec(const QString& sql, const QVariantMap& params = {});
    Result<QSqlQuery> execPositional(const QString& sql, const QVariantList& params = {});
    // The same with values already in the form the engine binds
    // (Dialect::toSql of each field's value): they go to the driver as they
    // are, not converted a second time.
    Result<QSqlQuery> execBound(const QString& sql, QVariantList boundValues);
    // A query whose rows may be many, read forwards: the engine hands them
    // over as next() asks for them, so they are never all held at once. A
    // read can then fail after some rows came: once next() answers false,
    // readStatus tells whether the rows ended or the read failed.
    Result<QSqlQuery> readForwards(const QString& sql, const QVariantMap& params = {});
    // The same, for a read that another statement on the connection may end
    // (StatementResult::setGivesWay): next() then answers false early and
    // wasInterrupted tells so; the caller goes on by a statement of its own.
    Result<QSqlQuery> readForwardsGivingWay(const QString& sql, const QVariantMap& params = {});
    static bool wasInterrupted(QSqlQuery& query);
    Status readStatus(const QSqlQuery& query);
    Status run(const QString& sql, const QVariantMap& params = {});
    // Runs a statement whose answer the caller does not act on before its
    // next statement (a lock before the writes it guards, a delete before
    // the inserts that replace its rows): the server engine sends it with
    // that next statement, in one round trip, and its failure is then that
    // statement's. Embedded, it runs at once, as run() does.
    Status runAhead(const QString& sql, const QVariantMap& params = {});
    // Runs a data-changing statement and answers how many rows it changed.
    Result<int> runCounted(const QString& sql, const QVariantMap& params = {});
    // First column of the first row, or an invalid QVariant when no row.
    Result<QVariant> scalar(const QString& sql, const QVariantMap& params = {});

    // The statements that lock one table inside the open transaction,
    // waiting at most the busy timeout of this connection.
    QStringList lockTableSql(const QString& qualifiedTable) const { return m_dialect->lockTableSql(qualifiedTable, m_config.busyTimeoutMs); }
    // Holds `qualifiedTables` against other stations' writes until the open
    // transaction ends, through their lock statements (one the locks share
    // is sent once). Embedded, a transaction holds a file whole from its
    // first write state on (see enterWriteState), so a table whose file is
    // held already needs no statement. `ahead`: the answer comes with the
    // next statement, as runAhead's does.
    //
    // The tables are locked in the store's one lock order (see
    // inLockOrder): a save that holds everything it writes from its start
    // (runSaveTransaction's `holds`) then never waits for a table while
    // holding one that the station it waits for needs.
    Status lockTables(const QStringList& qualifiedTables, bool ahead = false);
    // The lock order: by database in the catalogue's order (st, oi, rg, sg,
    // ga, ck, cr; the order the embedded files are attached and locked in
    // as well), then by table name; each table once.
    static QStringList inLockOrder(const QStringList& qualifiedTables);

    // Transaction depth (see Transaction); 0 outside any transaction.
    int transactionDepth() const { return m_depth; }

    // Statistics for the planner, after bulk work (a build, a structure
    // update, imports, transfers, year-end): the tables it touched, as
    // "db.table" names, or every table when none are named. Runs inside an
    // open transaction as well.
    Status gatherStatistics(const QStringList& qualifiedTables = {});
    // When a program closes: the embedded engine brings up to date the
    // statistics the day's work made stale (the server keeps its own).
    Status refreshStatistics();
    // The server keeps the plan it made for a prepared statement while a
    // table was nearly empty (a pass over every row) until that table's
    // statistics change, and its own autovacuum looks only now and then.
    // So on the server a table that the inserts this connection committed
    // have grown to at least twice the rows the planner last counted gets
    // its statistics right after the commit, while the table is small
    // enough for that to be cheap. A table held by another station then is
    // not waited for but tried again a few rows later; a failure there is
    // logged, the commit stands. This is the rule: whether `added` rows
    // inserted since the planner counted `plannerRows` (negative: never
    // counted) call for them.
    static bool statisticsOutgrown(qint64 added, double plannerRows);

    // What the database holds now (not just what the catalog declares).
    bool tableExists(const QString& db, const QString& table);
    // The tables a database holds; a failure when they could not be read.
    Result<QStringList> tableNames(const QString& db);
    // The indexes a database holds on all its tables (the engine's own and
    // the primary keys' left out), read as tableNames reads the tables.
    Result<QStringList> heldIndexNames(const QString& db);
    // The triggers a database holds on all its tables, read the same way.
    Result<QStringList> heldTriggerNames(const QString& db);
    QStringList columnNames(const QString& db, const QString& table);
    QStringList indexNames(const QString& db, const QString& table);

    // Exclusive use of one database (rebuilds, archive): refused while any
    // other connection, of this or another station, has it open.
    Status acquireExclusive(const QString& db);
    void releaseExclusive(const QString& db);
    // Embedded: attaches a database's file anew after it was replaced on
    // disk (a repair), under exclusive use; nothing to do on the server.
    Status reattach(const QString& db);
    // Embedded: each database's file is attached on its first use (see
    // SqliteDriver::attachOnFirstUse); this attaches `db`'s now, for a
    // caller that hands the engine the file by a value (a table-list
    // function's argument, the backup interface). Nothing to do on the
    // server.
    Status attachDatabase(const QString& db);

    // Told when a statement has waited `busyNoticeMs` for a lock held by
    // another station (true) and when the wait is over (false).
    void setWaitNotifier(std::function<void(bool waiting)> notifier) { m_waitNotifier = std::move(notifier); }

    // How the last failed statement, begin or commit failed, for the save's
    // re-run: only a transaction the server ended for a deadlock or a
    // serialization failure is run again; a connection lost is not.
    enum class FailureKind { None, Serialization, ConnectionLost, Other };
    FailureKind lastFailure() const { return m_lastFailure; }
    void clearLastFailure() { m_lastFailure = FailureKind::None; }
    // Told the attempt number (from 2) and the wait text before a save's
    // transaction is run again.
    void setRetryNotifier(std::function<void(int attempt, const QString& text)> notifier) { m_retryNotifier = std::move(notifier); }
    const std::function<void(int, const QString&)>& retryNotifier() const { return m_retryNotifier; }
    // The watch the store's statements look at (see cancel.h); an empty
    // watch ends it. CancelScope sets and clears it.
    void setCancelWatch(const CancelWatch& watch);

    // Called once when the outermost open transaction ends (true: committed).
    // Outside a transaction it is called at once with true.
    void onTransactionEnd(std::function<void(bool committed)> callback);

    // Internal: used by Transaction.
    Status beginTransaction();
    Status commitTransaction();
    Status rollbackTransaction();

    // Where rows lie in this store's long ordered views (see rankindex.h).
    RankIndex& ranks();

    // Unique per store, for naming savepoints and scratch objects.
    QString connectionName() const { return m_connName; }

    struct Private;
private:
    Store() = default;
    enum class Answer { Whole, Forwards, GivingWay, Later };
    Result<QSqlQuery> execNamed(const QString& sql, const QVariantMap& params, Answer answer);
    // The store's own runs whose answer no caller is handed (run, runAhead,
    // runCounted, scalar) go on the text's kept result (see
    // StatementResult::prepareKept): no query object is made for them. The
    // rows changed; `first`, when given, gets the first column of the first row.
    Result<int> runKept(const QString& sql, const QVariantMap& params, Answer answer, QVariant* first = nullptr);
    Status openSqlite();
    Status openPostgres();
    Status holdDatabasesOpen();
    // The tables, indexes or triggers a database holds, for tableNames,
    // heldIndexNames and heldTriggerNames.
    enum class SchemaObject { Table, Index, Trigger };
    Result<QStringList> schemaNames(const QString& db, SchemaObject kind);
    // After a lost server connection outside a transaction: one new
    // connection with what opening set up on it; false when none.
    bool reconnectAfterLoss();
    // Before a statement: a server connection that could not be made again
    // is tried once more; a failure when there is still none.
    Status connectAgainIfLost();
    bool m_reconnecting = false;
    // Embedded: puts the databases `sql` names in write state, inside a transaction.
    Status enterWriteState(const QString& sql);
    // Server: counts the rows an INSERT or a DELETE answered (a table made
    // anew or emptied from nothing), and gathers the statistics of the
    // tables that committed writes have grown past their count: rows
    // replaced (deleted and inserted again) leave a table's size, and so
    // its plans, as they were.
    // `inserts`, `deletes`, `remakes`: the tables a statement text inserts
    // into, deletes from and makes anew (see Private::Writes); `rows`: the
    // rows it inserted or deleted.
    void noteWrites(const QString& inserts, const QString& deletes, const QString& remakes, int rows);
    void gatherOutgrownStatistics();
    void removeStaleSuperJournals();

    StoreConfig m_config;
    std::unique_ptr<Dialect> m_dialect;
    Catalog m_catalog;
    QSqlDatabase m_db;
    QString m_connName;
    int m_depth = 0;
    std::function<void(bool)> m_waitNotifier;
    std::function<void(int, const QString&)> m_retryNotifier;
    FailureKind m_lastFailure = FailureKind::None;
    QString noteFailure(const QSqlError& error, const QString& text);
    QList<std::pair<int, std::function<void(bool)>>> m_endCallbacks;   // depth at registration
    void finishTransaction(bool committed);
    std::unique_ptr<Private> d;
    std::unique_ptr<RankIndex> m_ranks;
    friend struct Private;
};

// Error text for messages, never with the bound values: a busy wait that
// ran out, a value too wide for its field and a lost connection in the
// system's own words (the engine's text goes to the log), anything else in
// the driver's words.
QString sqlErrorText(bool english, const QSqlQuery& q);
QString errorText(bool english, const QSqlError& error);
// The same for a failure of the SQLite C interface (its result code).
QString engineText(bool english, const QString& engineMessage, int sqliteCode);

} // namespace vn::store
