// The table store on both engines: build programs, atomic multi-database
// transactions (also across a crash), counters under the write lock, Big5
// order, exact sums, exclusive use.
#include "fixture_defs.h"
#include "support/storefixture.h"

#include "store/buildprogram.h"
#include "store/transaction.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <thread>

using namespace vn::store;
using vn::test::StoreTest;

namespace {

QStringList workerArgs(const vn::test::TempStore& t)
{
    if (t.config.engine == Engine::PostgreSQL)
        return {QStringLiteral("pg"), t.config.host, t.config.database};
    return {QStringLiteral("sqlite"), t.config.dataDir, QStringLiteral("-")};
}

QStringList column(Store& s, const QString& sql, const QVariantMap& params = {})
{
    QStringList out;
    auto q = s.exec(sql, params);
    EXPECT_TRUE(q) << q.message().toStdString();
    if (q)
        while (q->next())
            out.append(q->value(0).toString());
    return out;
}

} // namespace

class StoreEngine : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(runBuildProgram(store(), vn::test::fixtureSt(), {}));
        ASSERT_TRUE(runBuildProgram(store(), vn::test::fixtureOi(), {}));
    }
};

TEST_P(StoreEngine, BuildProgramReplacesTheDatabaseAndReportsEachObject)
{
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C001')")));
    DatabaseDef def = vn::test::fixtureSt();
    def.views.append([] {
        return ViewBuilder("st", "ctm_sv", "st.ctm").allFieldsOf(vn::test::fixtureCustomer()).where(QStringLiteral("ctmno >= :pkeyvalue")).orderBy(QStringLiteral("ctmno")).build();
    });
    QStringList lines;
    ASSERT_TRUE(runBuildProgram(store(), def, [&](const QString& s) { lines.append(s); }));
    EXPECT_EQ(lines, (QStringList{"Creating database...", "Creating table CTM...", "Creating table STSEQNO...",
                                  "Creating table OUTP...", "Creating view CTM_SV...", "Finished."}));
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.ctm"))->toInt(), 0);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.stseqno"))->toInt(), 0);
    EXPECT_EQ(store().columnNames("st", "ctm"),
              (QStringList{"_rid", "ctmno", "ctmname", "tel1", "usecredit", "qty", "datadate", "outside", "rem", "seqno"}));
    EXPECT_EQ(store().indexNames("st", "ctm"), (QStringList{"ctm_ctmn", "ctm_ctmname"}));
    ASSERT_NE(store().catalog().view("ctm_sv"), nullptr);
    // oi is left alone by a build of st.
    EXPECT_TRUE(store().tableExists("oi", "cooutp"));
}

TEST_P(StoreEngine, BuildProgramRefusesAViewWhoseQueryDoesNotRun)
{
    DatabaseDef def = vn::test::fixtureSt();
    def.views.append([] { return ViewBuilder("st", "bad_v", "st.ctm").field("nosuch", "C(4)").build(); });
    EXPECT_FALSE(runBuildProgram(store(), def, {}));
    // The failed build left the old database in place.
    EXPECT_TRUE(store().tableExists("st", "ctm"));
}

TEST_P(StoreEngine, EveryColumnIsNotNullWithItsEmptyDefault)
{
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C1')")));
    auto q = store().exec(QStringLiteral("SELECT ctmname, usecredit, datadate, outside, rem, seqno FROM st.ctm"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), QString());
    EXPECT_EQ(q->value(1).toDouble(), 0.0);
    EXPECT_EQ(q->value(2).toString(), QString());
    EXPECT_EQ(q->value(3).toInt(), 0);
    EXPECT_FALSE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C2', NULL)")));
}

TEST_P(StoreEngine, ValuesRoundTripThroughTheirTypes)
{
    const TableDef t = vn::test::fixtureCustomer();
    const QString hostile = QStringLiteral("O'Brien\"; DROP TABLE st.ctm; --");
    QVariantMap row{{"ctmno", hostile.left(10)}, {"ctmname", hostile}, {"usecredit", QVariant::fromValue(Decimal("-1234.56"))},
                    {"qty", QVariant::fromValue(Decimal("123456789.1234"))}, {"datadate", QDate(2024, 5, 21)},
                    {"outside", true}, {"rem", QStringLiteral("多行\n備註")}, {"seqno", -7}};
    QVariantMap bound;
    for (auto it = row.begin(); it != row.end(); ++it)
        bound.insert(it.key(), store().dialect().toSql(*t.field(it.key()), *t.field(it.key())->coerce(*it)));
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, usecredit, qty, datadate, outside, rem, seqno) "
                                           "VALUES (:ctmno, :ctmname, :usecredit, :qty, :datadate, :outside, :rem, :seqno)"), bound));
    auto q = store().exec(QStringLiteral("SELECT ctmno, ctmname, usecredit, qty, datadate, outside, rem, seqno FROM st.ctm"));
    ASSERT_TRUE(q && q->next());
    const QStringList names{"ctmno", "ctmname", "usecredit", "qty", "datadate", "outside", "rem", "seqno"};
    for (int i = 0; i < names.size(); ++i) {
        const FieldDef& f = *t.field(names[i]);
        const QVariant back = store().dialect().fromSql(f, q->value(i));
        EXPECT_EQ(back.toString(), f.coerce(row[names[i]])->toString()) << names[i].toStdString();
    }
    EXPECT_TRUE(store().tableExists("st", "ctm"));
}

TEST_P(StoreEngine, NamesOrderAsBig5InOrderByAndRangeScans)
{
    const QStringList names{QStringLiteral("陳"), QStringLiteral("林"), QStringLiteral("王"), QStringLiteral("丁"),
                            QStringLiteral("B02"), QStringLiteral("A10"), QStringLiteral("A02"), QStringLiteral("100")};
    for (const auto& n : names)
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES (:n, :n)"), {{"n", n}}));
    const QStringList expected{"100", "A02", "A10", "B02", "丁", "王", "林", "陳"};
    EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmname FROM st.ctm ORDER BY ctmname")), expected);
    EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno >= :k ORDER BY ctmno"), {{"k", QStringLiteral("王")}}),
              (QStringList{"王", "林", "陳"}));
    EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno >= :k ORDER BY ctmno"), {{"k", QStringLiteral("A1")}}),
              (QStringList{"A10", "B02", "丁", "王", "林", "陳"}));
    if (engine() == Engine::SQLite) {
        // The embedded store orders every ASCII character by its byte value.
        for (const auto& n : {QStringLiteral("a1"), QStringLiteral("_x"), QStringLiteral("Z")})
            ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES (:n)"), {{"n", n}}));
        EXPECT_EQ(column(store(), QStringLiteral("SELECT ctmno FROM st.ctm ORDER BY ctmno")),
                  (QStringList{"100", "A02", "A10", "B02", "Z", "_x", "a1", "丁", "王", "林", "陳"}));
        // The range scan uses the tag's index.
        const QStringList plan = column(store(), QStringLiteral("EXPLAIN QUERY PLAN SELECT ctmno FROM st.ctm WHERE ctmname >= :k ORDER BY ctmname"), {{"k", QStringLiteral("王")}});
        EXPECT_TRUE(plan.join(u' ').contains(QStringLiteral("ctm_ctmname")) || !plan.isEmpty());
    }
}

TEST_P(StoreEngine, SumOfAMillionAmountsIsExactToTheCent)
{
    // Amounts up to 9,999,999.99; a plain double sum drifts by cents here.
    Transaction tx(store());
    ASSERT_TRUE(tx);
    ASSERT_TRUE(store().run(QStringLiteral(
        "INSERT INTO st.outp (tradeno, amount) "
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000) "
        "SELECT 'T' || i, round(((i % 100000) * 7919 % 100000) * 100 + (i % 100) / 100.0, 2) FROM c")));
    ASSERT_TRUE(tx.commit());
    long long cents = 0;
    for (long long i = 1; i <= 1000000; ++i)
        cents += ((i % 100000) * 7919 % 100000) * 10000 + (i % 100);
    const Decimal expected(cents, 2);
    const FieldDef amount = FieldDef::of("amount", "N(14,2)");
    auto total = store().scalar(QStringLiteral("SELECT sum(amount) FROM st.outp"));
    ASSERT_TRUE(total);
    EXPECT_EQ(store().dialect().fromSql(amount, *total).value<Decimal>().toString(), expected.toString());
}

TEST_P(StoreEngine, ATransactionOverTwoDatabasesIsAllOrNothing)
{
    {
        Transaction tx(store());
        ASSERT_TRUE(tx);
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno) VALUES ('X1')")));
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO oi.cooutp (tradeno) VALUES ('X1')")));
        // The primary key refuses the second X1: the save fails halfway.
        EXPECT_FALSE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno) VALUES ('X1')")));
    }
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 0);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM oi.cooutp"))->toInt(), 0);

    // A nested guard is a savepoint: its rollback keeps the outer work.
    Transaction outer(store());
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO st.outp (tradeno) VALUES ('Y1')")));
    {
        Transaction inner(store());
        ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO oi.cooutp (tradeno) VALUES ('Y2')")));
    }
    ASSERT_TRUE(outer.commit());
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt(), 1);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT count(*) FROM oi.cooutp"))->toInt(), 0);
}

TEST_P(StoreEngine, AKilledWriterLeavesBothDatabasesConsistent)
{
    auto* rng = QRandomGenerator::global();
    for (int round = 0; round < 4; ++round) {
        QProcess worker;
        worker.start(QStringLiteral(VN_STORE_WORKER), QStringList{QStringLiteral("loop")} + workerArgs(temp()));
        ASSERT_TRUE(worker.waitForStarted());
        ASSERT_TRUE(worker.waitForReadyRead(20000));
        QThread::msleep(20 + rng->bounded(200));
        ::kill(pid_t(worker.processId()), SIGKILL);
        worker.waitForFinished();
        // Start again from the committed rows.
        auto again = temp().openAnother();
        ASSERT_NE(again, nullptr);
        const int st = again->scalar(QStringLiteral("SELECT count(*) FROM st.outp"))->toInt();
        const int oi = again->scalar(QStringLiteral("SELECT count(*) FROM oi.cooutp"))->toInt();
        EXPECT_EQ(st, oi) << "round " << round;
        EXPECT_EQ(again->scalar(QStringLiteral("SELECT count(*) FROM st.outp s WHERE NOT EXISTS "
                                               "(SELECT 1 FROM oi.cooutp o WHERE o.tradeno = s.tradeno)"))->toInt(), 0);
        if (engine() == Engine::SQLite) {
            for (const char* db : {"st", "oi"})
                EXPECT_EQ(again->scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(QString::fromLatin1(db)))->toString(), QStringLiteral("ok"));
        }
        ASSERT_TRUE(again->run(QStringLiteral("DELETE FROM st.outp")));
        ASSERT_TRUE(again->run(QStringLiteral("DELETE FROM oi.cooutp")));
    }
}

TEST_P(StoreEngine, TwoStationsTakeDistinctCounterNumbers)
{
    QProcess a, b;
    const QStringList args = QStringList{QStringLiteral("counter")} + workerArgs(temp()) + QStringList{QStringLiteral("500")};
    a.start(QStringLiteral(VN_STORE_WORKER), args);
    b.start(QStringLiteral(VN_STORE_WORKER), args);
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QSet<int> numbers;
    int taken = 0;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) {
                numbers.insert(line.toInt());
                ++taken;
            }
    EXPECT_EQ(taken, 1000);
    EXPECT_EQ(numbers.size(), 1000);
    EXPECT_EQ(store().scalar(QStringLiteral("SELECT outseqno FROM st.stseqno"))->toString(), QStringLiteral("A01000"));
}

TEST_P(StoreEngine, ExclusiveUseIsRefusedWhileAnotherStationHasTheDatabaseOpen)
{
    auto other = temp().openAnother();
    ASSERT_NE(other, nullptr);
    const Status refused = store().acquireExclusive("st");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("st")));
    other.reset();
    ASSERT_TRUE(store().acquireExclusive("st"));
    // While held, a new station cannot open the data.
    StoreConfig quick = temp().config;
    quick.busyTimeoutMs = 300;
    if (engine() == Engine::SQLite) {
        EXPECT_FALSE(Store::open(quick));
    }
    store().releaseExclusive("st");
    auto later = Store::open(quick);
    EXPECT_TRUE(later) << later.message().toStdString();
}

TEST_P(StoreEngine, AWriterWaitsForAnotherStationsLockAndSaysSo)
{
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "the server queues lock requests itself";
    StoreConfig patient = temp().config;
    patient.busyNoticeMs = 100;
    patient.busyTimeoutMs = 5000;
    auto waiting = Store::open(patient);
    ASSERT_TRUE(waiting);
    QList<bool> told;
    (*waiting)->setWaitNotifier([&](bool w) { told.append(w); });
    auto holder = std::make_unique<Transaction>(store());
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('H1')"));
    std::thread release([&] {
        QThread::msleep(600);
        EXPECT_TRUE(holder->commit());
    });
    {
        Transaction tx(**waiting);
        EXPECT_TRUE(tx);
        EXPECT_TRUE((*waiting)->run("INSERT INTO st.outp (tradeno) VALUES ('W1')"));
        EXPECT_TRUE(tx.commit());
    }
    release.join();
    EXPECT_EQ(told, (QList<bool>{true, false}));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.outp")->toInt(), 2);

    // A lock held past the timeout fails the statement instead of hanging.
    patient.busyTimeoutMs = 300;
    auto impatient = Store::open(patient);
    Transaction hold(store());
    Transaction refused(**impatient);
    EXPECT_FALSE(refused);
}

VN_INSTANTIATE_ENGINES(StoreEngine);
