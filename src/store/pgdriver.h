#pragma once
// The server engine's Qt SQL driver, over libpq. Values travel apart from
// the SQL text (the extended protocol with text-format parameters whose
// types the server infers from the statement, as it did for the SQL-level
// PREPARE of Qt's own driver). Each statement that reads or changes rows is
// prepared once per connection and kept by its text; a structure change
// (CREATE, ALTER, DROP) forgets them all, since their result types may have
// changed. Values come back as Qt's PostgreSQL driver gave them: integers as
// int or qlonglong, numeric as its text under the high-precision policy,
// texts as QString, NULL as a null value of the column's type.
//
// Statements whose only answer is success and that belong to an open
// transaction (BEGIN, SAVEPOINT, RELEASE, SET LOCAL), and those the store
// runs with Store::runAhead, are not waited for: they go out at once in
// the connection's pipeline and their answers are read with those of the
// next statement that needs its own, in the same round trip. A failure
// among them is that statement's failure (and the transaction's, which the
// server has then ended), so a COMMIT never succeeds over one; a rollback
// runs whatever failed before it.
//
// A query read forwards (Store::readForwards) comes row by row, one result
// each, as the caller asks; another statement meanwhile first has the rest
// of its rows read and kept, and a read given up is read to its end (or,
// outside a transaction and with much left, cancelled) so the connection
// is free again.

#include "store/cancel.h"
#include "store/preparedcache.h"
#include "store/statementdriver.h"

#include <QHash>
#include <QSqlError>
#include <QList>
#include <optional>
#include <utility>


struct pg_conn;
struct pg_result;

namespace vn::store {

class PgResult;

// A failure when there was one: an error value is made only then, as each
// costs an allocation and the driver's steps ask for one on every statement.
using SqlFailure = std::optional<QSqlError>;

class PgDriver final : public StatementDriver {
public:
    explicit PgDriver(QObject* parent = nullptr);
    ~PgDriver() override;

    bool hasFeature(DriverFeature feature) const override
    {
        return feature == QuerySize || StatementDriver::hasFeature(feature);   // a result read whole holds all its rows
    }
    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& options) override;
    void close() override;
    QSqlResult* createResult() const override;

    pg_conn* connection() const { return m_conn; }

    // The server-side name of the prepared statement for `sql` (with $n
    // markers), preparing it on first use; empty with `error` set when the
    // server refuses it.
    QByteArray preparedName(const PreparedKey& sql, SqlFailure* error);
    // Every prepared statement is dropped (after a structure change).
    void forgetPrepared();

    // While a watch is set, a statement is sent and waited for in steps:
    // the flag is looked at and the pump called between them, and a set
    // flag asks the server to cancel the statement (it fails with 57014).
    void setCancelWatch(const CancelWatch& watch) { m_watch = watch; }
    bool watching() const { return m_watch.active(); }
    bool cancelled() const { return m_watch.cancelled(); }
    bool pumping() const { return m_pumping; }
    // The result of the statement just sent (PQsend...), waited for under
    // the watch; nullptr when the connection failed.
    pg_result* awaitResult();

    // Sends a statement whose answer can wait (see above), prepared by
    // `name` or, when `name` is empty, as the text `sql`; false with `error`
    // set when it could not be sent.
    bool defer(const QByteArray& name, const QByteArray& sql, int count, const char* const* values, SqlFailure* error);
    bool hasDeferred() const { return m_deferred > 0; }
    // The rows that INSERTs sent ahead have answered, less those DELETEs
    // sent ahead have answered, per statement text, since the last call.
    QHash<QByteArray, qint64> takeAddedAhead() { return std::exchange(m_addedAhead, {}); }
    // Reads the answers of the statements sent ahead; false with `error`
    // set to the first failure among them.
    bool settleDeferred(SqlFailure* error);
    // Sends one statement behind those sent ahead (prepared by `name`, or
    // the text `sql` when `name` is empty) and reads every answer in one
    // round trip: the statement's result, or nullptr with `error` set to
    // the first failure.
    pg_result* execBehindDeferred(const QByteArray& name, const QByteArray& sql, int count, const char* const* values,
                                  SqlFailure* error);
    // The next result of the statement being read, waited for under the
    // watch; nullptr after its last.
    pg_result* nextResult();
    // A query read forwards holds the connection until its last row; any
    // other statement first has the rest of its rows read and kept.
    void streamFrom(PgResult* result) { m_streaming = result; }
    // Whether the idle connection still stands, read from the socket
    // without waiting: a server that ended it has said so there.
    bool stillConnected();
    void streamEnded(PgResult* result);
    void settleStream();

    // What a statement's text comes to: the text with $n markers (and its
    // hash, for the prepared statements it is looked up among) and what
    // kind of statement it is. Kept per text, since the same few texts run
    // again and again and each would otherwise be scanned every time.
    struct Shape {
        PreparedKey sql;
        int markers = 0;
        bool keep = false;               // prepared once and kept
        bool reads = false;              // a query that gives rows
        bool changesStructure = false;
        bool answerCanWait = false;
        bool commits = false;
        bool undoes = false;             // a rollback, to a savepoint or whole
        bool rollsBack = false;          // the whole transaction, not to a savepoint
    };
    // Valid until the next call.
    const Shape& shapeOf(const PreparedKey& query);

    // Whether `sql` is prepared on this connection already.
    bool isPrepared(const PreparedKey& sql) const { return m_cache.contains(sql); }
    // The prepared statement for a read of many rows, or empty to plan it
    // for its values as it is sent. Once per text, outside a transaction,
    // the server's plan for any values (the one a prepared statement comes
    // to after a few runs) is compared with its plan for these values: only
    // where its steps and their indexes are the same is the text kept
    // prepared, so that it is no longer planned at every read; a text whose
    // plan for any values takes another way (a page after a key read by
    // sorting every row past it) is planned for its values as before.
    QByteArray preparedForwards(const PreparedKey& sql, int count, const char* const* values);

private:
    bool run(const char* sql) override;

    pg_conn* m_conn = nullptr;
    PreparedCache<QByteArray> m_cache{512};
    int m_nextName = 0;
    CancelWatch m_watch;
    bool m_pumping = false;   // inside the watch's pump
    QHash<PreparedKey, Shape> m_shapes;
    QHash<PreparedKey, bool> m_forwardsKept;   // of each read's text checked: whether kept prepared
    int m_deferred = 0;       // statements sent ahead whose answers are unread
    QList<QByteArray> m_deferredSql;   // their texts, in the order sent
    QHash<QByteArray, qint64> m_addedAhead;
    PgResult* m_streaming = nullptr;   // the query whose rows are still coming
    // Waits under the watch while the server's answer is incomplete.
    void waitWhileBusy();
    // Ends the pipeline: reads the answers of `m_deferred` statements and,
    // with `statement`, of one more, which it answers.
    pg_result* finishPipeline(bool statement, SqlFailure* error);
};

} // namespace vn::store
