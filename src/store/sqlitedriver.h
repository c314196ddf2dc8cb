#pragma once
// The embedded engine's Qt SQL driver, straight over the SQLite C API. A
// statement is prepared once per connection: a query takes the prepared
// statement for its SQL text from the connection's cache (or prepares it)
// and gives it back, reset, when it is done, so a statement left half read
// never holds a lock and the next query with the same text skips the parse.
// Values come back as Qt's own SQLite driver gives them (integers as
// qlonglong, reals as double, texts as QString, NULL as a null QString).

#include "store/cancel.h"
#include "store/preparedcache.h"
#include "store/statementdriver.h"

#include <QElapsedTimer>
#include <QSet>

struct sqlite3;
struct sqlite3_stmt;

namespace vn::store {

class SqliteResult;

class SqliteDriver final : public StatementDriver {
public:
    explicit SqliteDriver(QObject* parent = nullptr);
    ~SqliteDriver() override;

    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& options) override;
    void close() override;
    QSqlResult* createResult() const override;

    sqlite3* connection() const { return m_db; }

    // A column that a statement's updates set, as the engine named it while
    // compiling the statement: its file ("main", "st" ...), table and column.
    struct SetColumn {
        QByteArray file, table, column;
    };
    // Every column a statement's updates set: those of its own UPDATE (or
    // an insert's DO UPDATE) and those of the triggers compiled into it.
    using SetColumns = QList<SetColumn>;

    // A prepared statement for `sql` that only the caller uses until it is
    // given back, with the columns it sets (`sets`, when asked); nullptr
    // and `error` set when the text does not prepare.
    sqlite3_stmt* takeStatement(const PreparedKey& sql, QString* error, SetColumns* sets = nullptr);
    void giveBack(const PreparedKey& sql, sqlite3_stmt* statement, SetColumns sets = {});

    // The columns the statement this driver is stepping now sets; nullptr
    // while none of its statements steps. A row hook reads it to tell
    // which columns the update passing it may change.
    const SetColumns* stepping() const { return m_stepping; }

    // Statements look at the watch's flag through the engine's progress
    // handler and stop (SQLITE_INTERRUPT) once it is set.
    void setCancelWatch(const CancelWatch& watch);
    bool cancelled() const { return m_watch.cancelled(); }

    // A data file attached when a statement first names it (`name.table`,
    // `"name".table`) instead of as the connection opens: an ATTACH reads
    // the file's whole structure, and a session uses few of its files.
    // `settings` run right after the file's ATTACH. A statement that does
    // not prepare while files are waiting is tried again with all of them
    // attached, and one that asks about every file (the file list, an
    // integrity check, a plain ANALYZE) finds them all attached.
    //
    // Files are attached in the order they were named here, whatever
    // statement first needs one: attaching a file attaches every file
    // named before it that still waits. The engine takes a commit's locks
    // and a reader's file by file in the order the files were attached, so
    // every station takes them in one order and none holds a file while it
    // waits for one that a station holding the other waits to lock.
    void attachOnFirstUse(const QString& name, const QString& path, const QStringList& settings);
    bool isWaiting(const QString& name) const;
    // Attaches `name` now if it is waiting, with the files waiting before
    // it (every waiting file when `name` is empty); false and `error` set
    // when an ATTACH or a setting fails.
    bool attachWaiting(const QString& name, QString* error = nullptr);

private:
    friend class SqliteResult;
    bool run(const char* sql) override;
    struct WaitingFile {
        QByteArray name;
        QByteArray path;
        QList<QByteArray> settings;
    };
    bool attachFile(const WaitingFile& file, QString* error);
    bool settingHolds(const QByteArray& setting);
    bool attachNamedIn(const QByteArray& sql, QString* error);
    bool attachUpTo(qsizetype last, QString* error);

    sqlite3* m_db = nullptr;
    QList<WaitingFile> m_waiting;
    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        SetColumns sets;
    };
    PreparedCache<Prepared> m_cache{256};
    SetColumns* m_compiling = nullptr;        // the statement being prepared collects here
    const SetColumns* m_stepping = nullptr;
    static int onCompile(void* driver, int action, const char* a, const char* b, const char* file, const char* trigger);
    QSet<SqliteResult*> m_results;
    CancelWatch m_watch;
    QElapsedTimer m_pumped;
    bool m_pumping = false;   // inside the watch's pump
    static int onProgress(void* driver);
};

} // namespace vn::store
