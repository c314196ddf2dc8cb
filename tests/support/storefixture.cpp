/*
 * Gives each store test a fresh database on either engine and removes it afterwards. SetUp asks
 * makeTempStore for a store: SQLite gets a folder of its own, PostgreSQL a newly created database
 * on the server named by VN_TEST_PG. The TempStore carries the config, so further connections can
 * reach the same data, and its destructor closes the store before dropping the server database.
 */
#include "support/storefixture.h"

#include "store/cursor.h"
#include "store/pgdriver.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace vn::test {

using store::Engine;
using store::StoreConfig;

// Copies out each row as its identity followed by its field values, so value f sits at index f +
// 1. Row numbers start at 1. The cursor is moved and left on the first row, if there is one.
QList<QVariantList> heldRows(store::Cursor& c)
{
    QList<QVariantList> out;
    for (int r = 1; r <= c.reccount(); ++r) {
        EXPECT_TRUE(c.go(r));
        QVariantList row{c.rowIdentity()};
        for (int f = 0; f < c.view().fields.size(); ++f)
            row.append(c.value(f));
        out.append(row);
    }
    EXPECT_TRUE(c.first() || c.reccount() == 0);
    return out;
}

std::optional<StoreConfig> testServerConfig()
{
    const QString conn = qEnvironmentVariable("VN_TEST_PG");
    if (conn.isEmpty())
        return std::nullopt;
    StoreConfig c;
    c.engine = Engine::PostgreSQL;
    c.user = QStringLiteral("postgres");
    // Reads key=value pairs parted by spaces: "host=db port=5433" sets those two and leaves the
    // user as postgres. Keys other than host, port and user are ignored.
    static const QRegularExpression kv(QStringLiteral(R"((\w+)=(\S+))"));
    for (auto it = kv.globalMatch(conn); it.hasNext();) {
        const auto m = it.next();
        const QString k = m.captured(1), v = m.captured(2);
        if (k == u"host") c.host = v;
        else if (k == u"port") c.port = v.toInt();
        else if (k == u"user") c.user = v;
    }
    return c;
}

std::vector<Engine> engines()
{
    // PostgreSQL is listed even without a server, so its tests show up as skipped rather than
    // vanish.
    return {Engine::SQLite, Engine::PostgreSQL};
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

namespace {

// Shared by connection names and database names; each use takes a new number, so neither repeats
// within the process.
std::atomic<int> g_dbCounter{0};

// Runs one statement on the server's maintenance database.
bool adminExec(const StoreConfig& server, const QString& sql, QString* error = nullptr)
{
    const QString name = QStringLiteral("vn-test-admin-%1").arg(++g_dbCounter);
    bool ok = false;
    {
        // The inner block destroys the query and the handle before removeDatabase, which Qt
        // requires to run with no handle to the connection left.
        QSqlDatabase db = QSqlDatabase::addDatabase(new store::PgDriver, name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

TempStore::~TempStore()
{
    // Closes this store's connection before its database is dropped; FORCE ends other sessions
    // still connected, such as those from openAnother.
    store.reset();
    if (!pgDatabase.isEmpty()) {
        if (auto server = testServerConfig())
            adminExec(*server, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(pgDatabase));
    }
}

std::unique_ptr<store::Store> TempStore::openAnother() const
{
    auto r = store::Store::open(config);
    if (!r) {
        ADD_FAILURE() << "second connection: " << r.message().toStdString();
        return nullptr;
    }
    return std::move(r.value());
}

TempStore makeTempStore(Engine engine)
{
    TempStore t;
    t.dir = std::make_shared<QTemporaryDir>();
    if (engine == Engine::SQLite) {
        t.config.engine = Engine::SQLite;
        t.config.dataDir = t.dir->filePath(QStringLiteral("data"));
    } else {
        auto server = testServerConfig();
        if (!server)
            return t;
        t.config = *server;
        // The process id keeps test programs running side by side on one server apart, as in
        // vn_t_4711_1.
        t.pgDatabase = QStringLiteral("vn_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_dbCounter);
        QString error;
        // PostgreSQL accepts an encoding and locale differing from the template's just with
        // template0. The C collation orders text by bytes, whatever the server's locale.
        if (!adminExec(*server, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(t.pgDatabase), &error)) {
            ADD_FAILURE() << "CREATE DATABASE: " << error.toStdString();
            // Cleared so the destructor doesn't try to drop a database that wasn't created. If
            // opening the store fails later, the name stays and the database is dropped.
            t.pgDatabase.clear();
            return t;
        }
        t.config.database = t.pgDatabase;
    }
    auto r = store::Store::open(t.config);
    if (!r) {
        ADD_FAILURE() << "open store: " << r.message().toStdString();
        return t;
    }
    t.store = std::move(r.value());
    return t;
}

void StoreTest::SetUp()
{
    // Must come before makeTempStore, which returns a null store without a message when no server
    // is set; the assertion below would then fail instead of skipping.
    if (GetParam() == Engine::PostgreSQL && !testServerConfig())
        GTEST_SKIP() << "VN_TEST_PG not set: no PostgreSQL test server";
    m_temp = makeTempStore(GetParam());
    ASSERT_NE(m_temp.store, nullptr);
}

void StoreTest::TearDown()
{
    m_temp = TempStore();
}

} // namespace vn::test
