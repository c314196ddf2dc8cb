// The server engine's statement path against raw libpq with the same
// statements on a durable server (fsync and synchronous commit on): a
// customer inserted in its own transaction, and a keyed SELECT of one whole
// 193-field customer row out of 100,000, each next to its floor. And every
// customer row read forwards in key order, and read whole, with the
// process's peak memory: run each alone (--benchmark_filter=ForwardsRead,
// then WholeRead), since the peak is the whole process's.
//
//   eval "$(VN_PG_DURABLE=1 VN_PG_DIR=/tmp/vn-pg-bench tests/pgserver start)"
//   VN_BENCH_PG=$VN_TEST_PG build/bench/bench_pg_statements \
//       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//   VN_PG_DIR=/tmp/vn-pg-bench tests/pgserver stop
#include "peakmemory.h"
#include "benchstop.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/decimal.h"
#include "store/store.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QRegularExpression>

using namespace vn::store;

namespace {

constexpr int kCustomers = 100000;
// Dropped and created anew at set-up and dropped again at exit, so nothing under this name on the
// server outlives a run.
const QString kDatabase = QStringLiteral("vn_bench_statements");

// The %1 takes the placeholder list, named ones for the store and $1 to $6 for libpq, so both
// sides of a pair run the same statement.
const char* kInsert = "INSERT INTO st.ctm (ctmno, ctmname, tel1, addressc, credit, usecredit) VALUES (%1)";
const char* kSelect = "SELECT * FROM st.ctm WHERE ctmno = %1";

QString server() { return qEnvironmentVariable("VN_BENCH_PG"); }

// Uses a connection of its own to the postgres database, because a database cannot be dropped or
// created from a session inside it. A failed connection also ends up as false: PQexec then gives a
// null result, whose status counts as a fatal error.
bool adminRun(const QString& sql)
{
    PGconn* c = PQconnectdb((server() + QStringLiteral(" dbname=postgres")).toUtf8().constData());
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        fprintf(stderr, "%s\n", PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
    return ok;
}

// The table and the two sessions on it that the benchmarks share, one through the store and one
// raw. Each early return in the constructor leaves ok false, and the benchmarks check ok before
// they touch store or raw.
struct Data {
    std::unique_ptr<Store> store;
    PGconn* raw = nullptr;
    bool ok = false;
    Data()
    {
        if (server().isEmpty())
            return;
        // Clears what an interrupted run may have left; FORCE ends sessions still connected to it,
        // which would otherwise block the drop.
        adminRun(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase));
        // template0 is the template that allows an encoding and locale other than the server's
        // default. The C collation orders ctmno by its bytes.
        if (!adminRun(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(kDatabase)))
            return;
        StoreConfig c;
        c.engine = Engine::PostgreSQL;
        static const QRegularExpression kv(QStringLiteral(R"((\w+)=(\S+))"));
        for (auto it = kv.globalMatch(server()); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == u"host") c.host = m.captured(2);
            else if (m.captured(1) == u"user") c.user = m.captured(2);
        }
        c.database = kDatabase;
        auto opened = Store::open(c);
        if (!opened) {
            fprintf(stderr, "%s\n", qPrintable(opened.message()));
            return;
        }
        store = std::move(*opened);
        DatabaseDef def{QStringLiteral("st"), {vn::schema::MakeTable_CTM}, {}};
        if (!runBuildProgram(*store, def, {}))
            return;
        // Keys run from C1000001 to C1100000, all with seven digits, so their text order is also
        // their number order.
        if (!store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, addressc) "
                                       "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                       "SELECT 'C' || (1000000 + i), '客戶' || i, '02-' || (20000000 + i), '台北市中正區' || i || '號' FROM c")
                            .arg(kCustomers)))
            return;
        // The planner gets its figures after the bulk load, before any statement is timed.
        if (!store->gatherStatistics({QStringLiteral("st.ctm")}))
            return;
        // Opened only now because PQprepare parses against st.ctm, which has to exist by then.
        // Prepared statements belong to their session, so "ins" and "sel" can be run on raw alone.
        // With no parameter types given, the server infers them from the columns.
        raw = PQconnectdb((server() + QStringLiteral(" dbname=") + kDatabase).toUtf8().constData());
        PQclear(PQprepare(raw, "ins", QString::fromLatin1(kInsert).arg("$1, $2, $3, $4, $5, $6").toUtf8().constData(), 0, nullptr));
        PQclear(PQprepare(raw, "sel", QString::fromLatin1(kSelect).arg("$1").toUtf8().constData(), 0, nullptr));
        ok = PQstatus(raw) == CONNECTION_OK;
    }
    // Both sessions are closed before the drop. The store needs the explicit reset because members
    // are destroyed only after this body has run. It also runs after a set-up that stopped early,
    // when raw or store may still be null.
    ~Data()
    {
        if (raw)
            PQfinish(raw);
        store.reset();
        if (!server().isEmpty())
            adminRun(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(kDatabase));
    }
};

// Built on the first call, which each benchmark makes ahead of its timing loop, so loading the
// customers is not timed.
Data& data()
{
    static Data d;
    return d;
}

// Shared by both insert benchmarks and never reset, since the library may call a benchmark
// function several times in one process. A local counter would start again at N1 and insert the
// same customer numbers twice.
int g_inserted = 0;

// Spreads the reads over the table instead of walking it in key order: i = 0 gives C1000001, i = 1
// gives C1007920, and i = 13 gives 102947 % 100000 = 2947, so C1002948. 7919 shares no factor with
// 100,000, so the first 100,000 values of i reach each customer once.
QString keyToRead(int i) { return QStringLiteral("C%1").arg(1000000 + 1 + (i * 7919) % kCustomers); }

void BM_InsertThroughStore(benchmark::State& state)
{
    if (!data().ok) {
        state.SkipWithError("VN_BENCH_PG names no durable server");
        return;
    }
    Store& s = *data().store;
    const QString sql = QString::fromLatin1(kInsert).arg(":no, :name, :tel, :addr, :credit, :used");
    for (auto _ : state) {
        const int i = ++g_inserted;
        // Begun and committed inside the loop, so the time of each iteration includes making the
        // commit durable. After a failed insert the commit is not tried.
        Transaction tx(s);
        const Status written = s.run(sql, {{"no", QStringLiteral("N%1").arg(i)},
                                            {"name", QStringLiteral("新客戶%1").arg(i)},
                                            {"tel", QStringLiteral("02-%1").arg(30000000 + i)},
                                            {"addr", QStringLiteral("台北市大安區%1號").arg(i)},
                                            {"credit", QVariant::fromValue(Decimal(500000, 3))},
                                            {"used", QVariant::fromValue(Decimal(i, 3))}});
        if (!written || !tx.commit())
            vn::bench::stop(state, "insert failed");
    }
}

void BM_InsertRawLibpq(benchmark::State& state)
{
    if (!data().ok) {
        state.SkipWithError("VN_BENCH_PG names no durable server");
        return;
    }
    PGconn* c = data().raw;
    for (auto _ : state) {
        const int i = ++g_inserted;
        const QByteArray v[6] = {QStringLiteral("N%1").arg(i).toUtf8(), QStringLiteral("新客戶%1").arg(i).toUtf8(),
                                 QStringLiteral("02-%1").arg(30000000 + i).toUtf8(), QStringLiteral("台北市大安區%1號").arg(i).toUtf8(),
                                 QByteArray("500.000"), Decimal(i, 3).toString().toUtf8()};
        // These pointers reach into the byte arrays of v, which must therefore live until
        // PQexecPrepared returns.
        const char* p[6] = {v[0].constData(), v[1].constData(), v[2].constData(), v[3].constData(), v[4].constData(), v[5].constData()};
        PGresult* begun = PQexec(c, "BEGIN");
        const bool open = PQresultStatus(begun) == PGRES_COMMAND_OK;
        PQclear(begun);
        PGresult* r = PQexecPrepared(c, "ins", 6, p, nullptr, nullptr, 0);
        // The insert's status is kept apart because the COMMIT cannot stand for it: the server
        // answers a COMMIT in a failed transaction with a rollback that still reports
        // PGRES_COMMAND_OK.
        const bool ok = open && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PGresult* done = PQexec(c, "COMMIT");
        if (!ok || PQresultStatus(done) != PGRES_COMMAND_OK)
            vn::bench::stop(state, "insert failed");
        PQclear(done);
    }
}

void BM_KeyedSelectThroughStore(benchmark::State& state)
{
    if (!data().ok) {
        state.SkipWithError("VN_BENCH_PG names no durable server");
        return;
    }
    Store& s = *data().store;
    const QString sql = QString::fromLatin1(kSelect).arg(":k");
    const int n = int(vn::schema::MakeTable_CTM().fields.size()) + 1;   // and the row identity
    int i = 0;
    for (auto _ : state) {
        // i starts at 0 on each call here and in the raw counterpart, so both read the same
        // sequence of keys.
        auto q = s.exec(sql, {{"k", keyToRead(i++)}});
        if (!q || !q->next()) {
            vn::bench::stop(state, "select failed");
            break;
        }
        // Every field is fetched, so the cost of handing out the values is part of the time, as it
        // is in the raw loop.
        for (int f = 0; f < n; ++f)
            benchmark::DoNotOptimize(q->value(f));
    }
}

void BM_KeyedSelectRawLibpq(benchmark::State& state)
{
    if (!data().ok) {
        state.SkipWithError("VN_BENCH_PG names no durable server");
        return;
    }
    PGconn* c = data().raw;
    int i = 0;
    for (auto _ : state) {
        const QByteArray k = keyToRead(i++).toUtf8();
        const char* p[1] = {k.constData()};
        PGresult* r = PQexecPrepared(c, "sel", 1, p, nullptr, nullptr, 0);
        // The row count is checked too, because PQgetvalue below reads row 0, which an unknown key
        // would not have.
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) {
            PQclear(r);
            vn::bench::stop(state, "select failed");
            break;
        }
        const int n = PQnfields(r);
        // Each field becomes a QString so that the floor includes decoding the text. The pointers
        // from PQgetvalue hold only until PQclear.
        for (int f = 0; f < n; ++f)
            benchmark::DoNotOptimize(QString::fromUtf8(PQgetvalue(r, 0, f), PQgetlength(r, 0, f)));
        PQclear(r);
    }
}

} // namespace

// The 100,000 customers of 193 fields, as a report or an export reads them:
// forwards, and beside it read whole (each alone for its peak memory).
void readEveryCustomer(benchmark::State& state, bool forwards)
{
    if (!data().ok) {
        state.SkipWithError("VN_BENCH_PG names no durable server");
        return;
    }
    Store& s = *data().store;
    const int n = int(vn::schema::MakeTable_CTM().fields.size()) + 1;
    qint64 rows = 0;
    const QString sql = QStringLiteral("SELECT * FROM st.ctm ORDER BY ctmno");
    for (auto _ : state) {
        auto q = forwards ? s.readForwards(sql) : s.exec(sql);
        if (!q) {
            vn::bench::stop(state, "read failed");
            break;
        }
        while (q->next()) {
            for (int f = 0; f < n; ++f)
                benchmark::DoNotOptimize(q->value(f));
            ++rows;
        }
        // The loop above ends when next() is false, whether the rows ran out or the read broke
        // off; this tells the two apart, so a partial read is not reported as a result.
        if (!s.readStatus(*q)) {
            vn::bench::stop(state, "read failed midway");
            break;
        }
    }
    // rows adds up over the iterations: three passes over 100,000 customers give 300,000 / 3 =
    // 100,000. Customers added by insert benchmarks earlier in the same process are read and
    // counted as well.
    state.counters["rows"] = double(rows) / double(state.iterations());
    // Measured from the start of the process with no baseline taken off, so the set-up counts too,
    // and a later read cannot show less than an earlier one.
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
}

void BM_ForwardsReadOfEveryCustomer(benchmark::State& state) { readEveryCustomer(state, true); }
void BM_WholeReadOfEveryCustomer(benchmark::State& state) { readEveryCustomer(state, false); }

// Most of the wait is for the server, which uses no processor time in this process, so the wall
// clock has to be the measure.
BENCHMARK(BM_InsertThroughStore)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InsertRawLibpq)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KeyedSelectThroughStore)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KeyedSelectRawLibpq)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ForwardsReadOfEveryCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WholeReadOfEveryCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
