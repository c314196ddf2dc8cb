// A station starting while others write the data: a file another station
// holds is waited for, and if it stays held the start says the data could
// not be read; it is never taken for a database that lacks its tables
// (which tells the user to restore a backup).
#include "shell/programfolder.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <thread>

using namespace vn;

namespace {

const QString kMissing = QStringLiteral("缺少資料表");

store::StoreConfig configOf(const QString& home, int busyTimeoutMs)
{
    store::StoreConfig c;
    c.dataDir = QDir(home).filePath(QStringLiteral("data"));
    c.busyTimeoutMs = busyTimeoutMs;
    return c;
}

// A program folder built, with one customer.
void buildFolder(const QString& home)
{
    ASSERT_TRUE(QDir().mkpath(home));
    auto built = shell::openData(home, configOf(home, 10000), {});
    ASSERT_TRUE(built) << built.message().toStdString();
    ASSERT_TRUE((*built)->run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C001')")));
}

// Another connection to one database file, as another station's would be,
// holding it in a write transaction that has changed a page (so the file
// has its journal beside it) until released.
class Holder {
public:
    Holder(const QString& path, const char* begin)
    {
        const QByteArray name = QFile::encodeName(path);
        m_ok = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_exec(m_db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Holder() { release(); }
    bool ok() const { return m_ok; }
    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
};

// The file's change counter: one more for every commit written to it.
quint32 commitsOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(28);
    if (h.size() < 28)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(h.constData()) + 24;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

} // namespace

TEST(BusyStart, AFileAnotherStationHoldsIsWaitedForOrUnreadableNeverMissing)
{
    struct Case {
        const char* what;
        const char* begin;    // how the other station holds st.db
        int releaseAfterMs;   // negative: held through the start
        bool starts;
    };
    const Case cases[] = {
        {"a transaction writing, its journal beside the file", "BEGIN IMMEDIATE", -1, true},
        {"a commit that ends while the start waits", "BEGIN EXCLUSIVE", 300, true},
        {"a commit holding the file past the start's wait", "BEGIN EXCLUSIVE", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const QString home = tmp.filePath(QStringLiteral("home"));
        buildFolder(home);
        if (testing::Test::HasFatalFailure())
            return;
        const QString path = QDir(home).filePath(QStringLiteral("data/st.db"));
        auto holder = std::make_unique<Holder>(path, c.begin);
        ASSERT_TRUE(holder->ok());
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
        std::thread releaser;
        if (c.releaseAfterMs >= 0)
            releaser = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
                holder->release();
            });
        {
            auto started = shell::openData(home, configOf(home, 1500), {});
            if (releaser.joinable())
                releaser.join();
            const std::string message = started ? std::string() : started.message().toStdString();
            EXPECT_EQ(bool(started), c.starts) << message;
            if (!started) {
                EXPECT_FALSE(started.message().contains(kMissing)) << message;
                EXPECT_TRUE(started.message().contains(QStringLiteral("資料庫 st 的資料表無法讀取"))) << message;
            }
        }
        holder.reset();
        // Nothing was built over the data: the next start finds it as it was.
        auto again = shell::openData(home, configOf(home, 10000), {});
        ASSERT_TRUE(again) << again.message().toStdString();
        EXPECT_EQ((*again)->scalar(QStringLiteral("SELECT count(*) FROM st.ctm"))->toInt(), 1);
    }
}

TEST(BusyStart, StationsStartingWhileOthersSaveFindEveryTable)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("home"));
    buildFolder(home);
    if (HasFatalFailure())
        return;
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(VN_SAVING_STATION), {home});
        ASSERT_TRUE(p->waitForStarted(10000));
        savers.push_back(std::move(p));
    }
    auto stopSavers = [&] {
        for (auto& p : savers) {
            p->kill();
            p->waitForFinished(10000);
        }
    };
    for (auto& p : savers) {
        const bool ready = p->waitForReadyRead(60000) && p->readLine().trimmed() == "ready";
        if (!ready)
            stopSavers();
        ASSERT_TRUE(ready);
    }
    const QString stFile = QDir(home).filePath(QStringLiteral("data/st.db"));
    const quint32 before = commitsOf(stFile);
    QStringList refused;
    for (int i = 0; i < 60; ++i) {
        auto started = shell::openData(home, configOf(home, 10000), {});
        if (!started) {
            refused.append(started.message());
            continue;
        }
        // The first use of a file beside them finds its rows too.
        if (auto r = (*started)->scalar(QStringLiteral("SELECT count(*) FROM st.ctm")); !r)
            refused.append(r.message());
    }
    bool saving = true;
    for (auto& p : savers)
        saving = saving && p->state() == QProcess::Running;
    stopSavers();
    EXPECT_TRUE(saving) << "a saving station ended early";
    // The starts met stations committing all along.
    EXPECT_GT(commitsOf(stFile), before + 60);
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
}
