// The family-tree report's selection over 100,000 customers in referral
// chains of ten, every customer a root, limit 3: the rows handed to the
// report, next to the floor of the same recursive query stepped through the
// SQLite C API on the same data folder, in the same run.
#include "benchsupport.h"
#include "benchstop.h"
#include "masters/customerreports.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace vn;

namespace {

constexpr int kCustomers = 100000;
// The chain length divides the customer count, giving 10,000 whole chains. Position i % 10 sets
// datingno to 1 through 10, and position 0 has no parent, so C1000010 starts the second chain.
constexpr int kChain = 10;

// The first SELECT pairs each root with its direct children at level 1, and the recursive one goes
// a generation deeper while the parent row's level is within the limit. Limit 3 therefore reaches
// level 4: a root at position 0 yields four rows, one at position 8 yields one, and a chain yields
// 30 in all. The level bound also ends the recursion if the parent links form a loop, and min(lvl)
// then keeps the shortest path.
const char* const kTreeSql =
    "WITH RECURSIVE tree(root, ctmno, lvl) AS ("
    " SELECT r.ctmno, d.ctmno, 1 FROM st.ctm r JOIN st.ctm d ON d.parentno = r.ctmno"
    "  WHERE r.ctmno BETWEEN ? AND ? AND r.datingno BETWEEN ? AND ? AND d.parentno <> ''"
    " UNION"
    " SELECT t.root, d.ctmno, t.lvl + 1 FROM tree t JOIN st.ctm d ON d.parentno = t.ctmno"
    "  WHERE t.lvl <= ? AND d.parentno <> '')"
    " SELECT d.ctmno, d.ctmname, d.datingno, r.ctmno, r.ctmname, r.datingno, '', lv.lvl, '', ''"
    " FROM (SELECT root, ctmno, min(lvl) AS lvl FROM tree GROUP BY root, ctmno) lv"
    " JOIN st.ctm r ON r.ctmno = lv.root JOIN st.ctm d ON d.ctmno = lv.ctmno"
    " ORDER BY r.ctmno, d.datingno, d.ctmno";

// Members are destroyed in reverse order, so the store goes before the folder that holds its data.
struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        bench::must(store::runBuildProgram(*store, {QStringLiteral("st"), {schema::MakeTable_CTM}, {}}, {}));
        // Customer i refers customer i + 1 within each chain of ten.
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.ctm (ctmno, ctmname, parentno, datingno) "
            "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'C' || (1000000 + i), '客戶' || i, CASE WHEN i % %2 = 0 THEN '' ELSE 'C' || (1000000 + i - 1) END, "
            "i % %2 + 1 FROM c").arg(kCustomers - 1).arg(kChain)));
        // Statistics are gathered once the rows are in, so that they describe the full table.
        bench::must(store->gatherStatistics({QStringLiteral("st.ctm")}));
        raw = bench::openRawFolder(c.dataDir);
    }
};

Data& data()
{
    // Built on the first call, which both benchmarks make ahead of their timed loops.
    static Data d;
    return d;
}

// The raw query repeats the two text bounds by hand, so a change here must be made there too.
const masters::FamilyTreeRange kAllRoots{QString(), QStringLiteral("ZZZZZZZZZZ"), 0, 999, 3};

void BM_FamilyTreeRows(benchmark::State& state)
{
    Data& d = data();
    int rows = 0;
    for (auto _ : state) {
        auto t = masters::familyTreeRows(*d.store, kAllRoots);
        if (!t)
            vn::bench::stop(state, qPrintable(t.message()));
        else
            rows = t->rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_RawRecursiveQuery(benchmark::State& state)
{
    Data& d = data();
    sqlite3_stmt* q = nullptr;
    // Prepared once outside the loop, so compiling the SQL is not timed.
    sqlite3_prepare_v2(d.raw, kTreeSql, -1, &q, nullptr);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_text(q, 1, "", 0, SQLITE_STATIC);
        sqlite3_bind_text(q, 2, "ZZZZZZZZZZ", 10, SQLITE_STATIC);
        sqlite3_bind_int(q, 3, kAllRoots.generationFrom);
        sqlite3_bind_int(q, 4, kAllRoots.generationTo);
        sqlite3_bind_int(q, 5, kAllRoots.limit);
        // Cleared on each pass, so the counter shows one pass and not the sum of three.
        rows = 0;
        while (vn::bench::nextRow(q)) {
            // Read every column, as the report's rows are read.
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(q, c));
            ++rows;
        }
        // SQLite refuses new bindings on a stepped statement until it is reset, and the next pass
        // binds again.
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_RawRecursiveQuery)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FamilyTreeRows)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
