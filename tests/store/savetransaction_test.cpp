// A save's transaction run again whole after a deadlock or serialization
// failure, and only then; on both engines.
#include "support/storefixture.h"

#include "store/savetransaction.h"

#include "store/dialect.h"

#include <QScopeGuard>
#include <QThread>

using namespace vn::store;
using vn::test::StoreTest;

namespace {

class SaveTransactionTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(store().run("CREATE TABLE st.t (n INTEGER)").isOk());
        store().setRetryNotifier([this](int attempt, const QString& text) { waits.append({attempt, text}); });
    }
    qint64 rows() { return store().scalar("SELECT count(*) FROM st.t").value().toLongLong(); }
    QList<std::pair<int, QString>> waits;
};

TEST_P(SaveTransactionTest, DeadlockRetriedToSuccessSavesOnce)
{
    int calls = 0;
    // The server's own deadlock on the first two attempts; the embedded
    // engine has none, so it is told how the attempt failed.
    const bool server = engine() == Engine::PostgreSQL;
    SaveRetry retry;
    if (!server)
        retry.failureOf = [&] { return calls <= 2 ? Store::FailureKind::Serialization : store().lastFailure(); };
    Status s = runSaveTransaction(store(), [&]() -> Status {
        ++calls;
        if (Status w = store().run("INSERT INTO st.t (n) VALUES (1)"); !w)
            return w;
        if (calls <= 2)
            return server ? store().run("DO $$ BEGIN RAISE EXCEPTION 'deadlock' USING ERRCODE = '40P01'; END $$")
                          : Status::fail("deadlock");
        return Status::ok();
    }, retry);
    ASSERT_TRUE(s) << s.message().toStdString();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(rows(), 1);
    ASSERT_EQ(waits.size(), 2);
    EXPECT_EQ(waits[0].first, 2);
    EXPECT_EQ(waits[0].second, "通道品質不良,請檢查通道<commimt error>...#    2");
    EXPECT_EQ(waits[1].second, "通道品質不良,請檢查通道<commimt error>...#    3");
}

TEST_P(SaveTransactionTest, AttemptsInAllThenTheFinalMessage)
{
    const struct {
        int configured;
        int attempts;
    } cases[] = {{5, 5}, {0, 20}};
    for (const auto& c : cases) {
        waits.clear();
        int calls = 0;
        SaveRetry retry;
        retry.attempts = c.configured;
        retry.failureOf = [] { return Store::FailureKind::Serialization; };
        Status s = runSaveTransaction(store(), [&] { ++calls; return Status::fail("busy"); }, retry);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.message(), "存檔通道連結不成功(Set Commit. Error),請重存");
        EXPECT_EQ(calls, c.attempts);
        ASSERT_EQ(waits.size(), c.attempts - 1);
        EXPECT_EQ(waits.first().first, 2);
        EXPECT_EQ(waits.last().first, c.attempts);
    }
}

TEST_P(SaveTransactionTest, OtherFailuresAndALostCommitAreNotRunAgain)
{
    int calls = 0;
    Status s = runSaveTransaction(store(), [&] { ++calls; return store().run("INSERT INTO st.nosuch (n) VALUES (1)"); });
    ASSERT_FALSE(s);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store().lastFailure(), Store::FailureKind::Other);

    // A commit that fails (a deferred key) while the connection is said to
    // be lost: the outcome is unknown and the save is not run again.
    const bool server = engine() == Engine::PostgreSQL;
    if (!server) {
        ASSERT_TRUE(store().run("PRAGMA foreign_keys = ON").isOk());
    }
    ASSERT_TRUE(store().run("CREATE TABLE st.p (id INTEGER PRIMARY KEY)").isOk());
    ASSERT_TRUE(store().run(server ? "CREATE TABLE st.c (pid INTEGER REFERENCES st.p (id) DEFERRABLE INITIALLY DEFERRED)"
                                   : "CREATE TABLE st.c (pid INTEGER REFERENCES p (id) DEFERRABLE INITIALLY DEFERRED)")
                    .isOk());
    calls = 0;
    SaveRetry retry;
    retry.failureOf = [] { return Store::FailureKind::ConnectionLost; };
    s = runSaveTransaction(store(), [&] { ++calls; return store().run("INSERT INTO st.c (pid) VALUES (99)"); }, retry);
    ASSERT_FALSE(s);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(s.message().contains("無法確定是否已存檔")) << s.message().toStdString();
    EXPECT_TRUE(waits.isEmpty());
}

// A transaction that cannot be begun for a lost connection (the server
// ended it and takes no new one) is tried again with the wait text counted
// from 2, and given up after the last attempt with nothing run.
TEST_P(SaveTransactionTest, ABeginThatFailsIsTriedAgainThenGivenUp)
{
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine has no connection to lose";
    auto station = Store::open(temp().config);
    ASSERT_TRUE(station);
    Store& other = **station;
    other.setRetryNotifier([this](int attempt, const QString& text) { waits.append({attempt, text}); });
    const QString db = Dialect::quoted(temp().config.database);
    auto pid = other.scalar("SELECT pg_backend_pid()");
    ASSERT_TRUE(pid);
    // The database is closed to new connections from another one of the server.
    StoreConfig serverWide = temp().config;
    serverWide.database = QStringLiteral("postgres");
    auto opened = Store::open(serverWide);
    ASSERT_TRUE(opened) << opened.message().toStdString();
    Store& admin = **opened;
    ASSERT_TRUE(admin.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(db)).isOk());
    const auto reopen = qScopeGuard([&] { EXPECT_TRUE(admin.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(db)).isOk()); });
    ASSERT_TRUE(store().scalar("SELECT pg_terminate_backend(:p)", {{"p", pid->toInt()}}));
    QThread::msleep(100);
    int calls = 0;
    SaveRetry retry;
    retry.attempts = 3;
    const Status s = runSaveTransaction(other, [&] { ++calls; return Status::ok(); }, retry);
    ASSERT_TRUE(admin.run(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(db)).isOk());
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message(), QStringLiteral("W通道連結不成功(Set Trans. Error),請重存"));
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(waits.size(), 2);
    EXPECT_EQ(waits[0].second, QStringLiteral("通道品質不良,請檢查通道<trans error>.....#    2"));
    EXPECT_EQ(waits[1].first, 3);
    // Taking connections again, the next save connects and goes on.
    EXPECT_TRUE(runSaveTransaction(other, [&] { ++calls; return Status::ok(); }, retry));
    EXPECT_EQ(calls, 1);
}

TEST_P(SaveTransactionTest, InsideAnOpenTransactionTheStepsRunOnce)
{
    ASSERT_TRUE(store().beginTransaction().isOk());
    int calls = 0;
    SaveRetry retry;
    retry.failureOf = [] { return Store::FailureKind::Serialization; };
    Status s = runSaveTransaction(store(), [&] { ++calls; return Status::fail("x"); }, retry);
    EXPECT_FALSE(s);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(store().rollbackTransaction().isOk());
}

VN_INSTANTIATE_ENGINES(SaveTransactionTest);

} // namespace
