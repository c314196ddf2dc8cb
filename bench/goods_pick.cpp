// The transfer's bulk goods pick `ogoodadd`: one "資料代入" with a goods
// name filter over 50,000 goods, SQLite, offscreen. Measured: the window's
// own fill (the criteria read, the query through the store, the rows put
// into its grid), each round on an emptied grid. Floor: the same query
// text with the same bound values run directly on the store's connection,
// every value of every row read. Counter: the rows a fill brings (rows).
#include "benchsupport.h"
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
const QString kName = QStringLiteral("品12");

using vn::bench::must;
using vn::bench::NoDesktop;

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    vn::core::Globals g;
    NoDesktop desktop;
    std::unique_ptr<vn::framework::FormEnv> env;
    vn::framework::ScreenRegistry registry;
    Data()
    {
        StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(Store::open(c).value());
        must(runBuildProgram(*store, vn::schema::stDefinition(), {}));
        must(store->run(QStringLiteral("INSERT INTO st.goods (goodno, goodname, quantity, unit, listprice, kindno, udcname1) "
                                       "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                       "SELECT 'G' || (100000 + i), '貨品' || ((i * 7919) % %1), i % 50, 'PCS', i % 900, "
                                       "'K' || (i % 20), 'U' || (i % 7) FROM c")
                         .arg(kGoods)));
        g.padMarks();
        env = std::make_unique<vn::framework::FormEnv>(g, *store, desktop);
        env->runModal = [](vn::framework::StdForms&) {};
        env->registry = &registry;
        vn::trade::registerScreens(registry);
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_PickFillByName(benchmark::State& state)
{
    auto made = data().registry.make(*data().env, QStringLiteral("ogoodadd"));
    auto* pick = dynamic_cast<vn::trade::GoodsBatchPickForm*>(made.get());
    if (!pick || !pick->start({}))
        qFatal("the pick did not start");
    pick->nameEdit()->setText(kName);
    pick->criterionEdit(QStringLiteral("kindto"))->clear();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pick->list()->setRowCount(0);
        state.ResumeTiming();
        if (!pick->bringIn())
            state.SkipWithError("the fill failed");
        rows = pick->list()->rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_FloorFillByName(benchmark::State& state)
{
    Store& st = *data().store;
    const QString sql = QStringLiteral("SELECT goodno, goodname, quantity, unit, listprice, udcname1, udcname2, udcname3, udcname4, udcname5 "
                                       "FROM st.goods WHERE goodno >= :f AND goodno <= :t AND %1 ORDER BY goodno")
                            .arg(st.dialect().containsSql(QStringLiteral("goodname"), QStringLiteral(":n")));
    const QVariantMap values{{QStringLiteral("f"), QStringLiteral("G100001")}, {QStringLiteral("t"), QStringLiteral("G150000")},
                             {QStringLiteral("n"), kName}};
    int rows = 0;
    for (auto _ : state) {
        auto q = st.exec(sql, values);
        if (!q)
            state.SkipWithError(qPrintable(q.message()));
        rows = 0;
        while (q && q->next()) {
            for (int i = 0; i < 10; ++i)
                benchmark::DoNotOptimize(q->value(i));
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_PickFillByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFillByName)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
