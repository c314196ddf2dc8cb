// Server mode end to end on the private test server: folders pointed at one
// server, stations seeing each other's saves, connection failures in the
// system's words without the password, and the console's server test.
#include "shell/programfolder.h"
#include "shell/serviceconsole.h"

#include "core/changelog.h"
#include "core/settingsfile.h"
#include "store/serverconnection.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <mutex>
#include <thread>

using namespace vn;

namespace {

constexpr auto kRole = "vn_password";
constexpr auto kPassword = "Pw-7f3kQ:x";

class ServerMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = test::testServerConfig();
        if (!server)
            GTEST_SKIP() << "VN_TEST_PG not set";
        temp = test::makeTempStore(store::Engine::PostgreSQL);
        ASSERT_TRUE(temp.store);
        temp.store.reset();   // the database stays, its schemas empty
    }
    QString writeFile(const char* name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return dir.filePath(name);
    }
    // The role that must give a password; false when the server trusts it anyway.
    bool passwordRole()
    {
        auto admin = temp.openAnother();
        if (!admin)
            return false;
        auto exists = admin->scalar("SELECT 1 FROM pg_roles WHERE rolname = :r", {{"r", kRole}});
        const QString verb = exists && exists->isValid() ? "ALTER" : "CREATE";
        // The password is the test's own constant, not outside input.
        if (!admin->run(QStringLiteral("%1 ROLE %2 LOGIN PASSWORD '%3'").arg(verb, kRole, kPassword)))
            return false;
        store::StoreConfig c = temp.config;
        c.user = kRole;
        c.passFile = writeFile("empty.pgpass", "");
        return !store::testServerConnection(c).isOk();
    }

    std::optional<store::StoreConfig> server;
    test::TempStore temp;
    QTemporaryDir dir;
};

TEST_F(ServerMode, TwoFoldersBuildOnceAndSeeEachOther)
{
    QTemporaryDir home1, home2;
    std::mutex lock;
    QStringList built1, built2;
    std::unique_ptr<store::Store> st1, st2;
    QString fail1, fail2;
    auto start = [&](const QString& home, QStringList& built, std::unique_ptr<store::Store>& out, QString& failed) {
        auto r = shell::openData(home, temp.config, [&](const QString& text) {
            std::lock_guard<std::mutex> held(lock);
            built.append(text);
        });
        if (r)
            out = std::move(r.value());
        else
            failed = r.message();
    };
    std::thread a([&] { start(home1.path(), built1, st1, fail1); });
    std::thread b([&] { start(home2.path(), built2, st2, fail2); });
    a.join();
    b.join();
    ASSERT_TRUE(st1 && st2) << fail1.toStdString() << fail2.toStdString();
    const int builds = int(built1.count("建立資料庫...") + built2.count("建立資料庫..."));
    EXPECT_EQ(builds, 7);
    EXPECT_TRUE(built1.count("建立資料庫...") == 0 || built2.count("建立資料庫...") == 0);

    // The stores live on in this thread: a save on one is seen on the other.
    ASSERT_TRUE(st1->run("INSERT INTO st.ctm (ctmno) VALUES ('S1')").isOk());
    auto seen = st2->scalar("SELECT count(*) FROM st.ctm WHERE ctmno = 'S1'");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->toInt(), 1);
    // Maintenance is refused while the other station is connected.
    EXPECT_FALSE(st1->acquireExclusive("st"));
    st2.reset();
    EXPECT_TRUE(st1->acquireExclusive("st"));
    st1->releaseExclusive("st");
}

TEST_F(ServerMode, ConnectionFailuresNameTheServerNeverThePassword)
{
    if (!passwordRole())
        GTEST_SKIP() << "the test server asks no password of " << kRole;
    store::StoreConfig role = temp.config;
    role.user = kRole;
    const struct {
        const char* what;
        store::StoreConfig config;
        store::ConnectCause cause;
    } cases[] = {
        {"wrong password", [&] { auto c = role; c.passFile = writeFile("wrong.pgpass", "*:*:*:vn_password:not-it\n"); return c; }(),
         store::ConnectCause::WrongPassword},
        {"no entry", [&] { auto c = role; c.passFile = writeFile("other.pgpass", "*:*:*:someone:else\n"); return c; }(),
         store::ConnectCause::NoPassword},
        {"no database", [&] { auto c = temp.config; c.database = "vn_no_such_database"; return c; }(), store::ConnectCause::NoDatabase},
        {"refused", [&] { auto c = temp.config; c.host = dir.filePath("no-server-here"); return c; }(), store::ConnectCause::Refused},
    };
    for (const auto& c : cases) {
        const auto tested = store::testServerConnection(c.config);
        auto opened = store::Store::open(c.config);
        ASSERT_FALSE(tested) << c.what;
        ASSERT_FALSE(opened) << c.what;
        for (const QString& m : {tested.message(), opened.message()}) {
            EXPECT_TRUE(m.contains(c.config.host) && m.contains(QString::number(c.config.port)) && m.contains(c.config.database)
                        && m.contains(c.config.user))
                << c.what << ": " << m.toStdString();
            EXPECT_FALSE(m.contains("not-it") || m.contains("else") || m.contains(kPassword)) << m.toStdString();
        }
        EXPECT_EQ(tested.message(), store::connectFailureText(false, c.config, [&] {
                      // the cause's own words, whatever libpq said
                      switch (c.cause) {
                      case store::ConnectCause::WrongPassword: return QStringLiteral("password authentication failed");
                      case store::ConnectCause::NoPassword: return QStringLiteral("fe_sendauth: no password supplied");
                      case store::ConnectCause::NoDatabase: return QStringLiteral("database \"x\" does not exist");
                      default: return QStringLiteral("Connection refused");
                      }
                  }()))
            << c.what;
    }
    EXPECT_EQ(store::connectCause("could not translate host name \"nohost.invalid\" to address"), store::ConnectCause::Unreachable);
    EXPECT_EQ(store::connectCause("timeout expired"), store::ConnectCause::Unreachable);
}

TEST_F(ServerMode, ConsoleTestWithAPasswordRoleKeepsItOutOfOurFiles)
{
    if (!passwordRole())
        GTEST_SKIP() << "the test server asks no password of " << kRole;
    test::MessageScript script;
    core::Globals g;
    g.home = dir.filePath("folder");
    QDir().mkpath(g.home);
    g.padMarks();
    ASSERT_TRUE(core::saveSettings(g).isOk());
    std::deque<QString> answers{temp.config.host, "5432", temp.config.database, kRole, kPassword};
    shell::ConsoleIo io;
    io.ask = [&](const QString&, const QString&, int, bool) -> std::optional<QString> {
        if (answers.empty())
            return std::nullopt;
        const QString a = answers.front();
        answers.pop_front();
        return a;
    };
    store::Catalog catalog;
    shell::ServiceConsole console(g, nullptr, catalog, io);
    console.passFile = dir.filePath("user.pgpass");
    for (int a : {0, 1, 6, 6})
        script.answer(a);
    EXPECT_TRUE(console.key("J"));
    ASSERT_TRUE(script.shown().contains("S通道測試成功")) << script.shown().join('\n').toStdString();

    // The folder now points at the server, and libpq finds the password.
    core::Globals r;
    r.home = g.home;
    ASSERT_TRUE(core::loadSettings(r).isOk());
    store::StoreConfig next = core::storeConfigFrom(r);
    EXPECT_EQ(next.engine, store::Engine::PostgreSQL);
    EXPECT_EQ(next.user, kRole);
    next.passFile = console.passFile;
    EXPECT_TRUE(store::testServerConnection(next).isOk());

    for (const QString& file : {core::settingsFilePath(g), core::changeLogPath(g)}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_FALSE(f.readAll().contains("Pw-7f3kQ")) << file.toStdString();
    }
    EXPECT_FALSE(core::changeLogRows(g)->isEmpty());
}

TEST_F(ServerMode, ConsoleCopiesTheFoldersDatabasesIntoAnEmptyServer)
{
    test::MessageScript script;
    QTemporaryDir home;
    auto local = shell::openData(home.path(), [&] { store::StoreConfig c; c.dataDir = home.filePath("data"); return c; }(), {});
    ASSERT_TRUE(local) << local.message().toStdString();
    ASSERT_TRUE((*local)->run("INSERT INTO st.ctm (ctmno) VALUES ('C1'), ('C2')").isOk());
    core::Globals g;
    g.home = home.path();
    g.dataDir = home.filePath("data");
    g.padMarks();
    g._xdbhost = temp.config.host;
    g._xdbport = temp.config.port;
    g._xdbname = temp.config.database;
    g._xdbuser = temp.config.user;
    shell::ConsoleIo io;
    shell::ServiceConsole console(g, local->get(), (*local)->catalog(), io);
    script.answer(6);
    const auto s = console.command("SERVER COPY");
    ASSERT_TRUE(s) << s.message().toStdString();
    auto server = temp.openAnother();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
    // Never over data already there.
    script.answer(6);
    EXPECT_FALSE(console.command("SERVER COPY"));
    EXPECT_EQ(server->scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
}

} // namespace
