// The send record on both engines: stored before the first send, resumed
// after a process killed in the middle of a hand-over, cancelled and
// resumed, a refused recipient recorded, one run per job across processes.
// The killed and competing runs are this test program started again with
// the job to run in its environment.
#include "addons/messaging/sendqueue.h"
#include "core/globals.h"
#include "framework/dbrebuild.h"
#include "schema/schema.h"
#include "store/store.h"
#include "support/storefixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace vn;
using namespace vn::addons;

namespace {

const char* kChildVariable = "VN_SENDQUEUE_CHILD";

// The stand-in receiver: one line "seq address" a hand-over, on disk
// before the hand-over returns, so a killed sender loses none.
void receive(const QString& log, const RecipientRow& row)
{
    const QByteArray line = QByteArray::number(row.seq) + ' ' + row.address.toUtf8() + '\n';
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    (void)::write(fd, line.constData(), size_t(line.size()));
    ::fsync(fd);
    ::close(fd);
}

QStringList received(const QString& log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

// Where a child run is killed at its recipient `killAt`: while its session
// opens and its mark is being committed, once the mark is on disk before
// the message goes out, or after it went out with the outcome not written.
enum class KillPoint { WhileMarking = 0, Cleared = 1, HandedOver = 2 };

QString encode(const store::StoreConfig& c, const QString& jobno, const QString& station, int killAt, const QString& log,
               KillPoint point = KillPoint::HandedOver)
{
    return QStringList{QString::number(int(c.engine)), c.dataDir, c.host, QString::number(c.port), c.database, c.user,
                       jobno, station, QString::number(killAt), log, QString::number(int(point))}
        .join(QChar(0x1f));
}

class SendQueue : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::buildAll(store(), {}));
        g.padMarks();
        g._xnowuser = QStringLiteral("ADMIN");
        log = scratch.filePath(QStringLiteral("received.txt"));
    }
    QString job(const QList<SendRecipient>& recipients, SendChannel channel = SendChannel::Mail)
    {
        auto j = createSendJob(store(), g, {QStringLiteral("mailctm"), channel, QStringLiteral("ctm"), QStringLiteral("新品"), QStringLiteral("內容")},
                               recipients);
        EXPECT_TRUE(j) << j.message().toStdString();
        return j ? *j : QString();
    }
    QList<SendRecipient> people(int n)
    {
        QList<SendRecipient> out;
        for (int i = 1; i <= n; ++i)
            out.append({QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("客戶%1").arg(i), QStringLiteral("c%1@x.tw").arg(i)});
        return out;
    }
    QProcess* child(const QString& jobno, const QString& station, int killAt, KillPoint point = KillPoint::HandedOver)
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), encode(temp().config, jobno, station, killAt, log, point));
        p->setProcessEnvironment(env);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({QStringLiteral("--gtest_filter=SendQueueChild.RunsTheJobOfItsEnvironment")});
        p->start();
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    Deliver receiver()
    {
        return [this](const RecipientRow& r) -> std::optional<QString> {
            receive(log, r);
            return std::nullopt;
        };
    }
    int state(const QString& jobno, int seq)
    {
        auto v = store().scalar(QStringLiteral("SELECT state FROM cr.vxsendrcp WHERE jobno = :j AND seq = :q"),
                                {{QStringLiteral("j"), jobno}, {QStringLiteral("q"), seq}});
        return v ? v->toInt() : -1;
    }

    core::Globals g;
    QTemporaryDir scratch;
    QString log;
};

} // namespace

TEST(SendQueueChild, RunsTheJobOfItsEnvironment)
{
    const QString childArgs = qEnvironmentVariable(kChildVariable);
    if (childArgs.isEmpty())
        GTEST_SKIP() << "started by SendQueue tests only";
    const QStringList f = childArgs.split(QChar(0x1f));
    store::StoreConfig c;
    c.engine = store::Engine(f[0].toInt());
    c.dataDir = f[1];
    c.host = f[2];
    c.port = f[3].toInt();
    c.database = f[4];
    c.user = f[5];
    auto st = store::Store::open(c);
    ASSERT_TRUE(st) << st.message().toStdString();
    const QString jobno = f[6], station = f[7], log = f[9];
    const int killAt = f[8].toInt();
    const auto point = KillPoint(f[10].toInt());
    auto claimed = claimSendJob(**st, jobno, station);
    ASSERT_TRUE(claimed);
    if (!*claimed)
        return;
    auto counts = runSendJob(**st, jobno, station, [&](const RecipientRow& r, const std::function<bool()>& cleared) -> std::optional<QString> {
        const bool dies = r.seq == killAt;
        if (dies && point == KillPoint::WhileMarking)
            ::raise(SIGKILL);   // wherever the commit of its mark has got to
        if (!cleared())
            return QString();
        if (dies && point == KillPoint::Cleared)
            ::raise(SIGKILL);
        receive(log + QStringLiteral(".") + station, r);
        receive(log, r);
        if (dies)
            ::raise(SIGKILL);   // handed over, the outcome never written
        return std::nullopt;
    });
    ASSERT_TRUE(counts) << counts.message().toStdString();
}

TEST_P(SendQueue, AJobIsStoredWholeAndARepeatedAddressIsSkippedNamingTheFirstRow)
{
    QList<SendRecipient> list = people(3);
    list.append({QStringLiteral("C009"), QStringLiteral("重複"), QStringLiteral("  C1@X.tw ")});
    const QString j = job(list);
    auto c = sendCounts(store(), j);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pending, 3);
    EXPECT_EQ(c->skipped, 1);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT reason FROM cr.vxsendrcp WHERE jobno = :j AND seq = 4"), {{QStringLiteral("j"), j}})
                  ->toString()
                  .trimmed(),
              QStringLiteral("與第1列相同"));
    EXPECT_EQ(addressKey(SendChannel::Sms, QStringLiteral(" 0912-345 678 ")), QStringLiteral("0912345678"));
    EXPECT_EQ(addressKey(SendChannel::Mail, QStringLiteral(" A@B.tw ")), QStringLiteral("a@b.tw"));
}

TEST_P(SendQueue, TheTwoTablesReachTheDataOfAnOlderProgramThroughTheStructureUpdate)
{
    // A copy of an older program's data: the service desk without the send record.
    schema::registerAll(store().catalog());
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO cr.svevent (tradeno, askmemo) VALUES ('M1', '請回電')")));
    QTemporaryDir copies;
    auto copied = framework::backupDatabase(store(), QStringLiteral("cr"), copies.path());
    ASSERT_TRUE(copied) << copied.message().toStdString();
    {
        auto older = framework::openEmbeddedCopy(copies.path());
        ASSERT_TRUE(older) << older.message().toStdString();
        ASSERT_TRUE((*older)->run(QStringLiteral("DROP TABLE cr.vxsendrcp")));
        ASSERT_TRUE((*older)->run(QStringLiteral("DROP TABLE cr.vxsendjob")));
    }
    // The update builds the database from its definition and fills it
    // from the copy: the two tables come new and empty, the messages stay.
    auto rebuilt = framework::rebuildDatabase(store(), QStringLiteral("cr"), copies.path());
    ASSERT_TRUE(rebuilt) << rebuilt.message().toStdString();
    const auto missing = schema::missingTables(store());
    ASSERT_TRUE(missing) << missing.message().toStdString();
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT askmemo FROM cr.svevent WHERE tradeno = 'M1'"))->toString(), QString::fromUtf8("請回電"));
    const QString j = job(people(2));
    auto c = sendCounts(store(), j);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pending, 2);
}

TEST_P(SendQueue, AKilledRunResumesWithThePendingOnesAndLeavesTheOneInFlightUnknown)
{
    const QString j = job(people(6));
    std::unique_ptr<QProcess> p(child(j, QStringLiteral("station-a"), 3));
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(received(log), (QStringList{"1 c1@x.tw", "2 c2@x.tw", "3 c3@x.tw"}));
    EXPECT_EQ(state(j, 3), int(RecipientState::Sending));

    // The dead station's beat is fresh: nobody else may run the job yet;
    // once it is old the job is taken over.
    auto early = claimSendJob(store(), j, QStringLiteral("station-b"));
    ASSERT_TRUE(early);
    EXPECT_FALSE(*early);
    auto late = claimSendJob(store(), j, QStringLiteral("station-b"), QDateTime::currentDateTime().addSecs(600));
    ASSERT_TRUE(late);
    ASSERT_TRUE(*late);
    auto c = runSendJob(store(), j, QStringLiteral("station-b"), receiver());
    ASSERT_TRUE(c) << c.message().toStdString();
    EXPECT_EQ(c->sent, 5);
    EXPECT_EQ(c->unknown, 1);
    EXPECT_EQ(c->pending, 0);
    EXPECT_EQ(received(log), (QStringList{"1 c1@x.tw", "2 c2@x.tw", "3 c3@x.tw", "4 c4@x.tw", "5 c5@x.tw", "6 c6@x.tw"}));
    EXPECT_EQ(state(j, 3), int(RecipientState::Unknown));

    // Still offered, and sent again only when chosen.
    auto open = unfinishedSendJobs(store(), QStringLiteral("mailctm"));
    ASSERT_TRUE(open);
    ASSERT_EQ(open->size(), 1);
    EXPECT_EQ(open->value(0).counts.unknown, 1);
    ASSERT_TRUE(claimSendJob(store(), j, QStringLiteral("station-b")).valueOr(false) == false);   // done until a row is chosen
    ASSERT_TRUE(resendUnknown(store(), j, {3}));
    ASSERT_TRUE(claimSendJob(store(), j, QStringLiteral("station-b")).valueOr(false));
    c = runSendJob(store(), j, QStringLiteral("station-b"), receiver());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sent, 6);
    EXPECT_EQ(received(log).last(), QStringLiteral("3 c3@x.tw"));
    open = unfinishedSendJobs(store(), QStringLiteral("mailctm"));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isEmpty());
}

TEST_P(SendQueue, ARunKilledAtAnyPointLeavesEveryHandedOverRecipientSendingOrWithItsOutcome)
{
    const struct {
        KillPoint point;
        int killAt;
        bool reached;   // the killed one's message went out
    } cases[] = {
        {KillPoint::WhileMarking, 1, false}, {KillPoint::WhileMarking, 4, false}, {KillPoint::Cleared, 1, false},
        {KillPoint::Cleared, 4, false},      {KillPoint::HandedOver, 1, true},    {KillPoint::HandedOver, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kill point " << int(c.point) << " at " << c.killAt);
        QFile::remove(log);
        const QString j = job(people(6));
        std::unique_ptr<QProcess> p(child(j, QStringLiteral("station-a"), c.killAt, c.point));
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
        const QStringList arrived = received(log);
        EXPECT_EQ(arrived.size(), c.killAt - (c.reached ? 0 : 1));
        // Every message that went out is on record as at least "sending";
        // every one that did not is pending or "sending".
        for (int seq = 1; seq <= 6; ++seq) {
            const int s = state(j, seq);
            const bool out = arrived.contains(QStringLiteral("%1 c%1@x.tw").arg(seq));
            if (out) {
                EXPECT_TRUE(s == int(RecipientState::Sending) || s == int(RecipientState::Sent)) << seq << " is " << s;
            } else {
                EXPECT_TRUE(s == int(RecipientState::Pending) || s == int(RecipientState::Sending)) << seq << " is " << s;
            }
        }
        if (c.point != KillPoint::WhileMarking) {
            EXPECT_EQ(state(j, c.killAt), int(RecipientState::Sending));
        }

        // Taken over: a message that went out is never sent again by itself;
        // the rest go once each.
        auto taken = claimSendJob(store(), j, QStringLiteral("station-b"), QDateTime::currentDateTime().addSecs(600));
        ASSERT_TRUE(taken);
        ASSERT_TRUE(*taken);
        auto counts = runSendJob(store(), j, QStringLiteral("station-b"), receiver());
        ASSERT_TRUE(counts) << counts.message().toStdString();
        EXPECT_EQ(counts->sent + counts->unknown, 6);
        if (c.point == KillPoint::WhileMarking) {
            EXPECT_LE(counts->unknown, 1);   // the mark may or may not have reached the disk
        } else {
            EXPECT_EQ(counts->unknown, 1);
        }
        QStringList all = received(log);
        const qsizetype sends = all.size();
        all.removeDuplicates();
        EXPECT_EQ(all.size(), sends);
        // Each one arrived, or is told as one that may have.
        for (int seq = 1; seq <= 6; ++seq)
            EXPECT_TRUE(all.contains(QStringLiteral("%1 c%1@x.tw").arg(seq)) || state(j, seq) == int(RecipientState::Unknown)) << seq;
    }
}

TEST_P(SendQueue, CancelLeavesTheRestPendingAndARefusedRecipientDoesNotStopTheRun)
{
    const QString j = job(people(5));
    ASSERT_TRUE(claimSendJob(store(), j, QStringLiteral("me")).valueOr(false));
    int asked = 0;
    QList<int> progress;
    RunHooks hooks;
    hooks.cancelled = [&] { return ++asked > 2; };
    hooks.progress = [&](int done, int total) { progress.append(done * 10 + total); };
    auto c = runSendJob(store(), j, QStringLiteral("me"), [this](const RecipientRow& r) -> std::optional<QString> {
        if (r.seq == 2)
            return QStringLiteral("550 mailbox unavailable");
        receive(log, r);
        return std::nullopt;
    }, hooks);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sent, 1);
    EXPECT_EQ(c->failed, 1);
    EXPECT_EQ(c->pending, 3);
    EXPECT_EQ(progress, (QList<int>{5, 15, 25}));
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT reason FROM cr.vxsendrcp WHERE jobno = :j AND seq = 2"), {{QStringLiteral("j"), j}})
                  ->toString()
                  .trimmed(),
              QStringLiteral("550 mailbox unavailable"));
    ASSERT_TRUE(claimSendJob(store(), j, QStringLiteral("other")).valueOr(false));   // a paused job is anyone's
    c = runSendJob(store(), j, QStringLiteral("other"), receiver());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sent, 4);
    EXPECT_EQ(c->failed, 1);   // a failed one is not sent again by itself
    EXPECT_EQ(received(log), (QStringList{"1 c1@x.tw", "3 c3@x.tw", "4 c4@x.tw", "5 c5@x.tw"}));
}

TEST_P(SendQueue, TwoProcessesResumingOneJobSendEachAddressOnce)
{
    const QString j = job(people(20));
    std::unique_ptr<QProcess> a(child(j, QStringLiteral("a"), 0));
    std::unique_ptr<QProcess> b(child(j, QStringLiteral("b"), 0));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0) << a->readAllStandardOutput().toStdString();
    EXPECT_EQ(b->exitCode(), 0) << b->readAllStandardOutput().toStdString();
    QStringList all = received(log);
    EXPECT_EQ(all.size(), 20);
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 20);
    // One station did the whole run.
    EXPECT_TRUE(received(log + QStringLiteral(".a")).isEmpty() != received(log + QStringLiteral(".b")).isEmpty());
}

VN_INSTANTIATE_ENGINES(SendQueue);
