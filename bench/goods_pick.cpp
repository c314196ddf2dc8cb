// The transfer's bulk goods pick `ogoodadd`: one "資料代入" over 50,000
// goods, SQLite, offscreen, by two criteria: the goods name containing an
// entry (1,111 rows) and the first user field beginning with one (550 rows).
// Measured: the window's own fill (the criteria read, the query through the
// store, the rows put into its grid), each round on an emptied grid. Floor:
// the same query text with the same values bound, run through the SQLite C
// API on its own connection to the data folder, every value of every row
// read. Between the two, the same query through the store (Store), to tell
// the store's share from the window's. Counter: the rows a fill brings (rows).
//
//   bench/pairs --rounds 7 build/bench/bench_goods_pick BM_PickFillByName BM_FloorFillByName \
//       BM_PickFillByUserField BM_FloorFillByUserField
#include "benchsupport.h"
#include "benchstop.h"
#include "nodesktop.h"
#include "framework/registry.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/dialect.h"
#include "store/store.h"
#include "trade/goodsbatch.h"
#include "trade/tradescreens.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace vn::store;

namespace {

constexpr int kGoods = 50000;

using vn::bench::must;
using vn::bench::NoDesktop;

// One criterion of the fill: the entry the user types, where, and its test.
struct Criterion {
    const char* entry;       // the window's entry (object name)
    const char* param;       // the bound value's name
    QString text;            // what is typed
    QString test;            // its SQL condition, from the store's dialect
};

struct Data {
    QTemporaryDir dir;
    QString dataDir = dir.filePath(QStringLiteral("data"));
    std::unique_ptr<Store> store;
    vn::core::Globals g;
    NoDesktop desktop;
    std::unique_ptr<vn::framework::FormEnv> env;
    vn::framework::ScreenRegistry registry;
    Data()
    {
        StoreConfig c;
        c.dataDir = dataDir;
        store = std::move(Store::open(c).value());
        must(runBuildProgram(*store, vn::schema::stDefinition(), {}));
        // Names spread over every number below 50,000; user fields over 1,000 values.
        must(store->run(QStringLiteral("INSERT INTO st.goods (goodno, goodname, quantity, unit, listprice, kindno, udcname1) "
                                       "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                       "SELECT 'G' || (100000 + i), '貨品' || ((i * 7919) % %1), i % 50, 'PCS', i % 900, "
                                       "'K' || (i % 20), 'U' || ((i * 37) % 1000) FROM c")
                         .arg(kGoods)));
        g.padMarks();
        env = std::make_unique<vn::framework::FormEnv>(g, *store, desktop);
        env->runModal = [](vn::framework::StdForms&) {};
        env->registry = &registry;
        vn::trade::registerScreens(registry);
    }
    Criterion byName() const
    {
        return {"goodname", "n", QStringLiteral("品12"), store->dialect().containsSql(QStringLiteral("goodname"), QStringLiteral(":n"))};
    }
    Criterion byUserField() const
    {
        return {"udc1", "u1", QStringLiteral("U12"), store->dialect().beginsWithSql(QStringLiteral("udcname1"), QStringLiteral(":u1"))};
    }
};

Data& data()
{
    static Data d;
    return d;
}

// The fill's query text for one criterion over the whole code range.
QString fillSql(const Criterion& c)
{
    return QStringLiteral("SELECT goodno, goodname, quantity, unit, listprice, udcname1, udcname2, udcname3, udcname4, udcname5 "
                          "FROM st.goods WHERE goodno >= :f AND goodno <= :t AND %1 ORDER BY goodno")
        .arg(c.test);
}

const QString kFirst = QStringLiteral("G100001");
const QString kLast = QStringLiteral("G150000");

void pickFill(benchmark::State& state, const Criterion& c)
{
    auto made = data().registry.make(*data().env, QStringLiteral("ogoodadd"));
    auto* pick = dynamic_cast<vn::trade::GoodsBatchPickForm*>(made.get());
    if (!pick || !pick->start({}))
        qFatal("the pick did not start");
    QLineEdit* entry = QLatin1String(c.entry) == u"goodname" ? pick->nameEdit() : pick->criterionEdit(QLatin1String(c.entry));
    if (!entry)
        qFatal("the pick has no entry %s", c.entry);
    entry->setText(c.text);
    pick->criterionEdit(QStringLiteral("kindto"))->clear();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pick->list()->setRowCount(0);
        state.ResumeTiming();
        if (!pick->bringIn())
            vn::bench::stop(state, "the fill failed");
        rows = pick->list()->rowCount();
    }
    state.counters["rows"] = rows;
}

void storeFill(benchmark::State& state, const Criterion& c)
{
    Store& st = *data().store;
    const QString sql = fillSql(c);
    const QVariantMap values{{QStringLiteral("f"), kFirst}, {QStringLiteral("t"), kLast}, {QLatin1String(c.param), c.text}};
    int rows = 0;
    for (auto _ : state) {
        auto q = st.exec(sql, values);
        if (!q)
            vn::bench::stop(state, qPrintable(q.message()));
        rows = 0;
        while (q && q->next()) {
            for (int i = 0; i < 10; ++i)
                benchmark::DoNotOptimize(q->value(i));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}

void floorFill(benchmark::State& state, const Criterion& c)
{
    data();
    sqlite3* db = vn::bench::openRawFolder(data().dataDir);
    // SQLite takes the named parameters as they stand; a name used twice is one value.
    const QByteArray sql = fillSql(c).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("the floor's query did not prepare: %s", sqlite3_errmsg(db));
    auto bind = [&](const char* name, const QString& value) {
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, name), v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    int rows = 0;
    for (auto _ : state) {
        bind(":f", kFirst);
        bind(":t", kLast);
        bind(qPrintable(u':' + QLatin1String(c.param)), c.text);
        rows = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < 10; ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
            }
            ++rows;
        }
        if (rc != SQLITE_DONE)
            vn::bench::stop(state, sqlite3_errmsg(db));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["rows"] = rows;
}

void BM_PickFillByName(benchmark::State& state) { pickFill(state, data().byName()); }
void BM_StoreFillByName(benchmark::State& state) { storeFill(state, data().byName()); }
void BM_FloorFillByName(benchmark::State& state) { floorFill(state, data().byName()); }
void BM_PickFillByUserField(benchmark::State& state) { pickFill(state, data().byUserField()); }
void BM_StoreFillByUserField(benchmark::State& state) { storeFill(state, data().byUserField()); }
void BM_FloorFillByUserField(benchmark::State& state) { floorFill(state, data().byUserField()); }

} // namespace

BENCHMARK(BM_PickFillByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFillByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFillByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickFillByUserField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFillByUserField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFillByUserField)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
