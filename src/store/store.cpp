#include "store/store.h"

#include "store/big5.h"
#include "store/sqltext.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace vn::store {

namespace {

std::atomic<int> g_connectionCounter{0};

// ---- SQLite functions registered on every connection --------------------

int big5Collation(void*, int aLen, const void* a, int bLen, const void* b)
{
    return big5Compare(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

// sum()/total() with compensated (Neumaier) summation, so a million amounts
// with two decimals add up exact to the cent. Integers stay exact integers.
struct SumState {
    bool any;
    bool real;
    sqlite3_int64 isum;
    double sum;
    double comp;
};

void addReal(SumState* s, double x)
{
    const double t = s->sum + x;
    if (std::fabs(s->sum) >= std::fabs(x))
        s->comp += (s->sum - t) + x;
    else
        s->comp += (x - t) + s->sum;
    s->sum = t;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return;
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    s->any = true;
    if (type == SQLITE_INTEGER && !s->real) {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        sqlite3_int64 r;
        if (!__builtin_add_overflow(s->isum, v, &r)) {
            s->isum = r;
            return;
        }
        s->real = true;
        addReal(s, double(s->isum));
        addReal(s, double(v));
        return;
    }
    if (!s->real) {
        s->real = true;
        addReal(s, double(s->isum));
    }
    addReal(s, sqlite3_value_double(argv[0]));
}

void sumFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->real)
        sqlite3_result_int64(ctx, s->isum);
    else
        sqlite3_result_double(ctx, s->sum + s->comp);
}

void totalFinal(sqlite3_context* ctx)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_double(ctx, 0.0);
        return;
    }
    sqlite3_result_double(ctx, s->real ? s->sum + s->comp : double(s->isum));
}

// Width of a text in code-page-950 bytes, for checks written in SQL.
void cp950WidthFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* p = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    sqlite3_result_int(ctx, p ? cp950Width(QString::fromUtf8(reinterpret_cast<const char*>(p), n)) : 0);
}

sqlite3* sqliteHandle(QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

QString pgLockKey() { return QStringLiteral("22094"); }   // first key of the advisory locks that mark a database open

} // namespace

// ---- private state ---------------------------------------------------------

struct Store::Private {
    Store* self = nullptr;
    // Embedded: one lock file per database, held with a shared open-file-
    // description lock while the store is open; exclusive use converts it.
    QHash<QString, int> lockFds;
    QSet<QString> exclusive;
    // Busy-wait bookkeeping for the SQLite busy handler.
    QElapsedTimer waitTimer;
    bool waitNotified = false;
    // Statements without a result set, prepared once per connection.
    struct Prepared {
        QSqlQuery query;
        QStringList names;
    };
    QHash<QString, std::shared_ptr<Prepared>> runCache;

    static int busyHandler(void* p, int count)
    {
        auto* d = static_cast<Private*>(p);
        if (count == 0)
            d->waitTimer.start();
        const qint64 waited = d->waitTimer.elapsed();
        if (waited >= d->self->m_config.busyTimeoutMs)
            return 0;
        if (!d->waitNotified && waited >= d->self->m_config.busyNoticeMs && d->self->m_waitNotifier) {
            d->waitNotified = true;
            d->self->m_waitNotifier(true);
        }
        QThread::usleep(count < 10 ? 500 : count < 50 ? 2000 : 10000);
        return 1;
    }

    void endWait()
    {
        if (waitNotified) {
            waitNotified = false;
            if (self->m_waitNotifier)
                self->m_waitNotifier(false);
        }
    }

    static bool setLock(int fd, short type)
    {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 0;
        return fcntl(fd, F_OFD_SETLK, &fl) == 0;
    }
};

// ---- opening ---------------------------------------------------------------

Store::~Store()
{
    if (d) {
        d->runCache.clear();
        for (int fd : std::as_const(d->lockFds))
            ::close(fd);
    }
    if (m_db.isValid()) {
        if (m_depth > 0) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        m_db.close();
    }
    m_db = QSqlDatabase();
    if (!m_connName.isEmpty())
        QSqlDatabase::removeDatabase(m_connName);
}

Result<std::unique_ptr<Store>> Store::open(const StoreConfig& config)
{
    std::unique_ptr<Store> s(new Store);
    s->m_config = config;
    s->m_dialect = Dialect::make(config.engine);
    s->d = std::make_unique<Private>();
    s->d->self = s.get();
    s->m_connName = QStringLiteral("vn-store-%1").arg(++g_connectionCounter);
    Status st = config.engine == Engine::SQLite ? s->openSqlite() : s->openPostgres();
    if (!st)
        return st;
    st = s->holdDatabasesOpen();
    if (!st)
        return st;
    return s;
}

Status Store::openSqlite()
{
    QDir dir(m_config.dataDir);
    if (m_config.dataDir.isEmpty() || !QDir().mkpath(dir.absolutePath()))
        return Status::fail(uiText(m_config.english, "無法建立資料夾 %1", "Cannot create the folder %1").arg(m_config.dataDir));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connName);
    m_db.setDatabaseName(dir.absoluteFilePath(QStringLiteral("vornalt.db")));
    if (!m_db.open())
        return Status::fail(uiText(m_config.english, "無法開啟資料庫: %1", "Cannot open the database: %1").arg(m_db.lastError().text()));
    sqlite3* h = sqliteHandle(m_db);
    if (!h)
        return Status::fail(QStringLiteral("SQLite handle unavailable"));
    sqlite3_create_collation_v2(h, "big5", SQLITE_UTF8, nullptr, big5Collation, nullptr);
    sqlite3_create_function_v2(h, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, sumStep, sumFinal, nullptr);
    sqlite3_create_function_v2(h, "total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, sumStep, totalFinal, nullptr);
    sqlite3_create_function_v2(h, "cp950width", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, cp950WidthFn, nullptr, nullptr, nullptr);
    sqlite3_busy_handler(h, &Private::busyHandler, d.get());

    const QStringList pragmas{QStringLiteral("PRAGMA main.journal_mode = DELETE"), QStringLiteral("PRAGMA main.synchronous = FULL")};
    for (const auto& p : pragmas)
        if (auto r = exec(p); !r)
            return r.status();
    for (const auto& name : Catalog::databaseNames()) {
        if (auto r = exec(QStringLiteral("ATTACH DATABASE :path AS ") + name, {{QStringLiteral("path"), dir.absoluteFilePath(name + QStringLiteral(".db"))}}); !r)
            return r.status();
        for (const auto& p : {QStringLiteral("PRAGMA %1.journal_mode = DELETE"), QStringLiteral("PRAGMA %1.synchronous = FULL")})
            if (auto r = exec(p.arg(name)); !r)
                return r.status();
    }
    return Status::ok();
}

Status Store::openPostgres()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connName);
    m_db.setHostName(m_config.host);
    m_db.setPort(m_config.port);
    m_db.setDatabaseName(m_config.database);
    m_db.setUserName(m_config.user);
    if (!m_config.passFile.isEmpty()) {
        // libpq reads the password from this file; it never passes through us.
        QString path = m_config.passFile;
        path.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        m_db.setConnectOptions(QStringLiteral("passfile='%1'").arg(path));
    }
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!m_db.open())
        return Status::fail(uiText(m_config.english, "無法連線資料庫伺服器: %1", "Cannot connect to the database server: %1").arg(m_db.lastError().text()));
    QStringList setup{QStringLiteral("SET client_min_messages = warning")};
    // The Big5 order of the text keys; made once per server database.
    if (auto r = scalar(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = 'big5' AND collnamespace = 'public'::regnamespace")); r && !r->isValid())
        setup.append(QStringLiteral("CREATE COLLATION IF NOT EXISTS public.big5 (provider = icu, locale = 'zh-u-co-big5han')"));
    for (const auto& name : Catalog::databaseNames())
        setup.append(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + name);
    for (const auto& sql : setup)
        if (auto r = exec(sql); !r)
            return r.status();
    return Status::ok();
}

Status Store::holdDatabasesOpen()
{
    const auto& names = Catalog::databaseNames();
    if (engine() == Engine::SQLite) {
        QDir dir(m_config.dataDir);
        for (const auto& name : names) {
            const QByteArray path = QFile::encodeName(dir.absoluteFilePath(name + QStringLiteral(".lock")));
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return Status::fail(uiText(m_config.english, "無法開啟 %1", "Cannot open %1").arg(QString::fromLocal8Bit(path)));
            d->lockFds.insert(name, fd);
            // Someone holding the database exclusively (a rebuild) keeps us out.
            QElapsedTimer t;
            t.start();
            while (!Private::setLock(fd, F_RDLCK)) {
                if (t.elapsed() > m_config.busyTimeoutMs)
                    return Status::fail(uiText(m_config.english, "資料庫 %1 正在維護中,請稍後再試", "The database %1 is under maintenance, please try later").arg(name));
                QThread::msleep(50);
            }
        }
        return Status::ok();
    }
    for (int i = 0; i < names.size(); ++i)
        if (auto r = exec(QStringLiteral("SELECT pg_advisory_lock_shared(%1, %2)").arg(pgLockKey()).arg(i + 1)); !r)
            return r.status();
    return Status::ok();
}

Status Store::acquireExclusive(const QString& db)
{
    const int index = Catalog::databaseNames().indexOf(db.toLower());
    if (index < 0)
        return Status::fail(QStringLiteral("unknown database %1").arg(db));
    const QString refused = uiText(m_config.english, "資料庫 %1 正由其他使用者使用中,請所有使用者離開系統後再試",
                                   "The database %1 is in use by other users; ask everyone to leave the system and try again")
                                .arg(db);
    if (engine() == Engine::SQLite) {
        const int fd = d->lockFds.value(db.toLower(), -1);
        if (fd < 0 || !Private::setLock(fd, F_WRLCK))
            return Status::fail(refused);
    } else {
        auto r = scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(pgLockKey()).arg(index + 1));
        if (!r)
            return r.status();
        if (!r->toBool())
            return Status::fail(refused);
    }
    d->exclusive.insert(db.toLower());
    return Status::ok();
}

void Store::releaseExclusive(const QString& db)
{
    const QString key = db.toLower();
    if (!d->exclusive.remove(key))
        return;
    if (engine() == Engine::SQLite) {
        if (const int fd = d->lockFds.value(key, -1); fd >= 0)
            Private::setLock(fd, F_RDLCK);
    } else {
        const int index = Catalog::databaseNames().indexOf(key);
        exec(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(pgLockKey()).arg(index + 1));
    }
}

// ---- statements ------------------------------------------------------------

QString sqlErrorText(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    return text.trimmed();
}

namespace {

Status bindAll(QSqlQuery& q, const SqlText& text, const QVariantMap& params, const Dialect& dialect)
{
    for (int i = 0; i < text.names.size(); ++i) {
        const QString& name = text.names[i];
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            // Names are matched case-insensitively.
            for (auto p = params.constBegin(); p != params.constEnd(); ++p)
                if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
        }
        if (it == params.constEnd())
            return Status::fail(QStringLiteral("missing parameter :%1").arg(name));
        q.bindValue(i, dialect.paramToSql(*it));
    }
    return Status::ok();
}

} // namespace

Result<QSqlQuery> Store::exec(const QString& sql, const QVariantMap& params)
{
    const SqlText text = SqlText::parse(sql);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (text.names.isEmpty()) {
        // Statements without values run directly: PostgreSQL cannot prepare
        // utility statements (SET, LOCK, CREATE …).
        const bool ok = q.exec(text.sql);
        d->endWait();
        if (!ok)
            return Result<QSqlQuery>::fail(sqlErrorText(q));
        return Result<QSqlQuery>(std::move(q));
    }
    if (!q.prepare(text.sql)) {
        d->endWait();
        return Result<QSqlQuery>::fail(sqlErrorText(q));
    }
    if (Status b = bindAll(q, text, params, *m_dialect); !b)
        return b;
    const bool ok = q.exec();
    d->endWait();
    if (!ok)
        return Result<QSqlQuery>::fail(sqlErrorText(q));
    return Result<QSqlQuery>(std::move(q));
}

Result<QSqlQuery> Store::execPositional(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return Result<QSqlQuery>::fail(sqlErrorText(q));
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, m_dialect->paramToSql(params[i]));
    const bool ok = q.exec();
    d->endWait();
    if (!ok)
        return Result<QSqlQuery>::fail(sqlErrorText(q));
    return Result<QSqlQuery>(std::move(q));
}

Status Store::run(const QString& sql, const QVariantMap& params)
{
    auto r = runCounted(sql, params);
    return r ? Status::ok() : r.status();
}

Result<int> Store::runCounted(const QString& sql, const QVariantMap& params)
{
    if (params.isEmpty() && !sql.contains(u':')) {
        auto r = exec(sql);
        if (!r)
            return r.status();
        return r->numRowsAffected();
    }
    auto it = d->runCache.find(sql);
    if (it == d->runCache.end()) {
        const SqlText text = SqlText::parse(sql);
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(text.sql))
            return Status::fail(sqlErrorText(q));
        if (d->runCache.size() > 256)
            d->runCache.clear();
        it = d->runCache.insert(sql, std::make_shared<Private::Prepared>(Private::Prepared{std::move(q), text.names}));
    }
    QSqlQuery& q = (*it)->query;
    const SqlText text{QString(), (*it)->names};
    if (Status b = bindAll(q, text, params, *m_dialect); !b)
        return b;
    const bool ok = q.exec();
    d->endWait();
    if (!ok) {
        const QString msg = sqlErrorText(q);
        q.finish();
        return Status::fail(msg);
    }
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

Result<QVector<qint64>> Store::rowIds(const QString& sql, const QVariantMap& params)
{
    QVector<qint64> ids;
    if (engine() == Engine::SQLite) {
        // Straight from the engine: a large table's keys arrive at once.
        sqlite3* h = sqliteHandle(m_db);
        const SqlText text = SqlText::parse(sql);
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = text.sql.toUtf8();
        if (!h || sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
            const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("no connection");
            sqlite3_finalize(st);
            return Result<QVector<qint64>>::fail(msg);
        }
        for (int i = 0; i < text.names.size(); ++i) {
            QVariant v;
            for (auto p = params.constBegin(); p != params.constEnd(); ++p)
                if (p.key().compare(text.names[i], Qt::CaseInsensitive) == 0)
                    v = m_dialect->paramToSql(*p);
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong: sqlite3_bind_int64(st, i + 1, v.toLongLong()); break;
            case QMetaType::Double: sqlite3_bind_double(st, i + 1, v.toDouble()); break;
            default: {
                const QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            }
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            ids.append(sqlite3_column_int64(st, 0));
        d->endWait();
        const QString msg = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        if (!msg.isEmpty())
            return Result<QVector<qint64>>::fail(msg);
        return ids;
    }
    auto q = exec(sql, params);
    if (!q)
        return q.status();
    while (q->next())
        ids.append(q->value(0).toLongLong());
    return ids;
}

Result<QVariant> Store::scalar(const QString& sql, const QVariantMap& params)
{
    auto r = exec(sql, params);
    if (!r)
        return r.status();
    if (!r->next())
        return QVariant();
    return r->value(0);
}

// ---- transactions ----------------------------------------------------------

Status Store::beginTransaction()
{
    const QString sql = m_depth == 0 ? m_dialect->beginWrite() : QStringLiteral("SAVEPOINT vn_sp%1").arg(m_depth);
    QSqlQuery q(m_db);
    const bool ok = q.exec(sql);
    d->endWait();
    if (!ok)
        return Status::fail(uiText(m_config.english, "資料被其他使用者鎖定,請稍後再試 (%1)", "The data is locked by another user, please try again (%1)").arg(sqlErrorText(q)));
    ++m_depth;
    return Status::ok();
}

Status Store::commitTransaction()
{
    Q_ASSERT(m_depth > 0);
    if (m_depth <= 0)
        return Status::fail(QStringLiteral("commit without a transaction"));
    QSqlQuery q(m_db);
    const QString sql = m_depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT vn_sp%1").arg(m_depth - 1);
    const bool ok = q.exec(sql);
    d->endWait();
    if (!ok) {
        const QString msg = sqlErrorText(q);
        rollbackTransaction();
        return Status::fail(msg);
    }
    --m_depth;
    if (m_depth == 0)
        finishTransaction(true);
    return Status::ok();
}

void Store::onTransactionEnd(std::function<void(bool)> callback)
{
    if (m_depth == 0) {
        callback(true);
        return;
    }
    m_endCallbacks.append({m_depth, std::move(callback)});
}

void Store::finishTransaction(bool committed)
{
    const auto callbacks = std::exchange(m_endCallbacks, {});
    for (const auto& cb : callbacks)
        cb.second(committed);
}

Status Store::rollbackTransaction()
{
    if (m_depth <= 0)
        return Status::ok();
    QSqlQuery q(m_db);
    bool ok;
    if (m_depth == 1) {
        ok = q.exec(QStringLiteral("ROLLBACK"));
    } else {
        ok = q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT vn_sp%1").arg(m_depth - 1));
        if (ok)
            ok = q.exec(QStringLiteral("RELEASE SAVEPOINT vn_sp%1").arg(m_depth - 1));
    }
    --m_depth;
    if (m_depth == 0) {
        finishTransaction(false);
    } else {
        // Work done inside the savepoint just undone did not happen.
        QList<std::function<void(bool)>> undone;
        for (auto it = m_endCallbacks.begin(); it != m_endCallbacks.end();) {
            if (it->first > m_depth) {
                undone.append(std::move(it->second));
                it = m_endCallbacks.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& cb : undone)
            cb(false);
    }
    return ok ? Status::ok() : Status::fail(sqlErrorText(q));
}

// ---- introspection -----------------------------------------------------------

bool Store::tableExists(const QString& db, const QString& table)
{
    auto r = scalar(m_dialect->tableExistsSql(), {{QStringLiteral("db"), db.toLower()}, {QStringLiteral("table"), table.toLower()}});
    return r && r->isValid();
}

namespace {
QStringList column0(Result<QSqlQuery> r)
{
    QStringList out;
    if (r)
        while (r->next())
            out.append(r->value(0).toString());
    return out;
}
} // namespace

QStringList Store::tableNames(const QString& db)
{
    return column0(exec(m_dialect->listTablesSql(), {{QStringLiteral("db"), db.toLower()}}));
}

QStringList Store::columnNames(const QString& db, const QString& table)
{
    return column0(exec(m_dialect->listColumnsSql(), {{QStringLiteral("db"), db.toLower()}, {QStringLiteral("table"), table.toLower()}}));
}

QStringList Store::indexNames(const QString& db, const QString& table)
{
    return column0(exec(m_dialect->listIndexesSql(), {{QStringLiteral("db"), db.toLower()}, {QStringLiteral("table"), table.toLower()}}));
}

} // namespace vn::store
