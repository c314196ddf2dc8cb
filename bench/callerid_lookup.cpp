// The caller lookup of the desktops' call display over 100,000 customers and
// 10,000 suppliers with realistic telephone texts in the real tables: one
// lookup of a waiting number (the last customer's, so every row is tested),
// next to its floor, a raw SQLite scan of one telephone column of st.ctm for
// the same number, and its like-for-like floor, the same four telephone
// columns searched without their dashes by plain SQL through the C API:
// and the lookup's own statements replayed through the C API:
//   bench/pairs build/bench/bench_callerid_lookup BM_CallerLookup BM_RawScanSameColumns \
//       BM_CallerLookup BM_CallerLookupStatements
// Then a poll tick of a call already looked up, which runs
// no query.
#include "benchsupport.h"
#include "tracedfloor.h"
#include "nodesktop.h"
#include "schema/st.h"
#include "shell/callerid.h"
#include "shell/callerpoll.h"
#include "store/buildprogram.h"
#include "store/sqlitedriver.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace vn;

namespace {

constexpr int kCustomers = 100000;
constexpr int kSuppliers = 10000;
const QString kWaiting = QStringLiteral("0228100000");   // the last customer's tel1 without dashes

// A device with the same call waiting on every poll.
struct Ringing : shell::CallerIdDevice {
    int initDevice(quintptr) override { return 1; }
    void getDevice() override {}
    int getCallerId(int, QString& number, QString&, QString&) override
    {
        number = kWaiting.leftJustified(250, u' ');
        return 1;
    }
    void clearCallerId(int) override {}
    void freeDevice() override {}
};

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        store::DatabaseDef def{QStringLiteral("st"), {schema::MakeTable_CTM, schema::MakeTable_SUP}, {}};
        bench::must(store::runBuildProgram(*store, def, {}));
        // Customers C1000001 …: an office number with dashes, a mobile, sometimes a second line and a list.
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.ctm (ctmno, ctmname, tel1, tel2, mobtel, tellist) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'C' || (1000000 + i), '客戶' || i, '02-2' || (8000000 + i), "
            "CASE WHEN i % 3 = 0 THEN '03-' || (5000000 + i) ELSE '' END, '09' || (10000000 + i * 7 % 90000000), "
            "CASE WHEN i % 10 = 0 THEN '公司 04-2' || (3000000 + i) || char(10) || '住家 07-' || (6000000 + i) ELSE '' END FROM c")
                                   .arg(kCustomers)));
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.sup (supno, supname, tel1, tel2, mobtel) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'S' || (100000 + i), '廠商' || i, '04-' || (22000000 + i), '', '0937-' || (100000 + i) FROM c")
                                   .arg(kSuppliers)));
        bench::must(store->gatherStatistics());
        raw = bench::openRawFolder(c.dataDir);
        auto found = shell::findCaller(*store, kWaiting);
        if (!found || !*found || (*found)->number != u"C1100000")
            qFatal("the waiting number does not find the last customer");
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_CallerLookup(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        auto found = shell::findCaller(*d.store, kWaiting);
        benchmark::DoNotOptimize(found);
    }
}

// The floor: one telephone column of the customers scanned for the number.
void BM_RawScanOneColumn(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d.raw, "SELECT ctmno FROM st.ctm WHERE tel1 LIKE ?1", -1, &st, nullptr) != SQLITE_OK)
        qFatal("raw scan: %s", sqlite3_errmsg(d.raw));
    const QByteArray pattern = ("%" + kWaiting + "%").toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
        int rows = 0;
        while (vn::bench::nextRow(st))
            ++rows;
        sqlite3_reset(st);
        if (rows != 0)
            qFatal("the raw scan found a row");   // tel1 holds dashes: the scan reads every row and finds none
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
}

// The like-for-like floor: the lookup's own work by the plainest SQL
// through the C API, the customers' four telephone columns each read
// without its dashes and searched for the number, the first match in
// number order; it must find the same last customer.
void BM_RawScanSameColumns(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT ctmno, ctmname FROM st.ctm WHERE instr(replace(tel1, '-', ''), ?1) > 0 OR instr(replace(tel2, '-', ''), ?1) > 0 "
                      "OR instr(replace(tellist, '-', ''), ?1) > 0 OR instr(replace(mobtel, '-', ''), ?1) > 0 ORDER BY ctmno LIMIT 1";
    if (sqlite3_prepare_v2(d.raw, sql, -1, &st, nullptr) != SQLITE_OK)
        vn::bench::floorFailed(d.raw, sql);
    const QByteArray number = kWaiting.toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, number.constData(), int(number.size()), SQLITE_STATIC);
        if (!vn::bench::nextRow(st) || QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).trimmed() != "C1100000")
            qFatal("the raw scan did not find the last customer");
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The lookup's own statements, taken from the store's connection with
// their values and replayed through the C API on the same files (the
// store's functions registered as the store registers them): what the
// lookup costs above the engine's own work.
void BM_CallerLookupStatements(benchmark::State& state)
{
    Data& d = data();
    auto* driver = dynamic_cast<store::SqliteDriver*>(d.store->connection().driver());
    if (!driver)
        qFatal("the store has no embedded connection");
    const QList<QByteArray> statements = bench::statementsOf(driver->connection(), [&] {
        auto found = shell::findCaller(*d.store, kWaiting);
        if (!found || !*found)
            qFatal("the lookup found nobody");
    });
    bench::replayStatements(state, d.store->config().dataDir, statements);
}

void BM_TickOfACallAlreadyLookedUp(benchmark::State& state)
{
    Data& d = data();
    core::Globals g;
    g.padMarks();
    g.setmark(QStringLiteral("5"), 1, QStringLiteral("2"));
    g.setmark(QStringLiteral("5"), 48, QStringLiteral("0"));
    bench::NoDesktop desktop;
    framework::FormEnv env(g, *d.store, desktop);
    shell::CallerIdLine line(std::make_unique<Ringing>());
    shell::CallerPoll poll(env, QStringLiteral("funkx8x6"), &line, [](const QString&) { return QStringLiteral("1111111111"); });
    poll.start();
    poll.tick();   // the first tick looks the number up
    for (auto _ : state)
        poll.tick();
    state.counters["lookups"] = poll.lookups();
}

BENCHMARK(BM_CallerLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawScanOneColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawScanSameColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallerLookupStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickOfACallAlreadyLookedUp)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
