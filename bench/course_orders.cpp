// The course order's save through its engine (`courses::CourseOrder`, the
// path the order screen's 存檔 runs) on the real oi and st tables, with main
// setting 340 "0" so each save keeps the order's sales document in step in
// the same transaction: a new order (3 lines, one a package of 3 courses,
// 6 instalments) and the re-save of a converted order whose line quantity
// changed (the document rebuilt in place). Each on an empty folder and on
// one holding ten years (100,000 orders, 300,000 lines, 500,000 balance
// rows, their 100,000 documents and 300,000 document lines).
//
// The floor makes the same statements through the sqlite3 C API on the
// same folder: they are taken from the engine's own connection during one
// save (every statement the engine ran, with its values), prepared once and
// then run in the same order, in one transaction with the same commit, for
// each iteration. Only the save is timed; the entry of the order is not.
// Opening the order engine on the full folder and moving to its last order
// are timed on their own, and so are opening the order screen on it and
// moving the screen's navigator to the last order (goal: under 20 ms each).
//
//   bench/pairs build/bench/bench_course_orders NewOrder/full:0 NewOrderFloor/full:0 NewOrder/full:1 NewOrderFloor/full:1 \
//       Resave/full:0 ResaveFloor/full:0 Resave/full:1 ResaveFloor/full:1
//   QT_QPA_PLATFORM=offscreen build/bench/bench_course_orders --benchmark_filter='Open|Last'
//
// The full folder is built once into the temporary folder
// ("vn-bench-course-orders-1") and copied for each process.
#include "courseorderfolder.h"
#include "tracedfloor.h"
#include "nodesktop.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "courses/cosalcform.h"
#include "courses/courseorder.h"
#include "framework/formenv.h"
#include "framework/fpointer.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/sqlitedriver.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace vn;
using store::Decimal;

namespace {

using bench::coursefolder::kToday;

QString preparedFolder(bool full, QTemporaryDir& work)
{
    return bench::preparedFolder(QDir::temp().filePath(full ? QStringLiteral("vn-bench-course-orders-1/full") : QStringLiteral("vn-bench-course-orders-1/empty")),
                                 work, [full](store::Store& st) { bench::coursefolder::fillOrders(st, full); });
}

struct Data {
    QTemporaryDir work;
    core::Globals g;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<courses::CourseOrder> order;

    explicit Data(bool full)
    {
        store::StoreConfig c;
        c.dataDir = preparedFolder(full, work);
        store = std::move(store::Store::open(c).value());
        schema::registerAll(store->catalog());
        g._xtoday = kToday;
        g.setmark({}, courses::m340_cosalcsale, "0");
        g.setmark({}, core::m241_outpmode, "0");
        g.setmark({}, core::m284_outpletter, "S");
        g.setmark("2", core::m2_367_cosalcmode, "0");
        g.setmark("2", core::m2_368_cosalcletter, "A");
        session = std::make_unique<store::DataSession>(*store);
        order = std::make_unique<courses::CourseOrder>(g, *session);
        bench::must(order->open());
    }

    // A new order as the screen enters it: three lines, one a package, six instalments.
    void enterNew()
    {
        bench::must(order->startNew());
        bench::must(order->header().setValue(QStringLiteral("ctmno"), QStringLiteral("K1001")));
        bench::must(order->addLine(QStringLiteral("C101"), Decimal(3), Decimal(1000)));
        bench::must(order->addLine(QStringLiteral("P1"), Decimal(1), Decimal(5000)));
        bench::must(order->addLine(QStringLiteral("C105"), Decimal(2), Decimal(800)));
        for (int i = 1; i <= 6; ++i)
            bench::must(order->addInstalment(Decimal(1500), kToday.addMonths(i)));
    }
    // The first line's quantity changed on the stored order shown.
    void enterChange(int step)
    {
        bench::must(order->lines().go(1));
        bench::must(order->lines().setValue(QStringLiteral("tradeqty"), QVariant::fromValue(Decimal(3 + step % 2))));
        bench::must(order->lineChanged(1));
    }
    void save()
    {
        auto saved = order->save();
        if (!saved) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.message()));
            std::exit(1);
        }
    }
    sqlite3* connection() { return dynamic_cast<store::SqliteDriver*>(store->connection().driver())->connection(); }
};

void measured(benchmark::State& state, bool resave)
{
    Data d(state.range(0) == 1);
    if (resave) {
        d.enterNew();
        d.save();
    }
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (resave)
            d.enterChange(++step);
        else
            d.enterNew();
        state.ResumeTiming();
        d.save();
    }
}

void floor(benchmark::State& state, bool resave)
{
    Data d(state.range(0) == 1);
    if (resave) {
        d.enterNew();
        d.save();
        d.enterChange(1);
    } else {
        d.enterNew();
    }
    const QList<QByteArray> statements = bench::statementsOf(d.connection(), [&] { d.save(); });
    const QString folder = d.store->config().dataDir;
    d.order.reset();
    d.session.reset();
    d.store.reset();
    bench::replayStatements(state, folder, statements);
}

void BM_NewOrder(benchmark::State& state) { measured(state, false); }
void BM_NewOrderFloor(benchmark::State& state) { floor(state, false); }
void BM_Resave(benchmark::State& state) { measured(state, true); }
void BM_ResaveFloor(benchmark::State& state) { floor(state, true); }

void BM_OpenFull(benchmark::State& state)
{
    Data d(true);
    for (auto _ : state) {
        store::DataSession session(*d.store);
        courses::CourseOrder order(d.g, session);
        bench::must(order.open());
        benchmark::DoNotOptimize(order.header().reccount());
    }
}

void BM_LastFull(benchmark::State& state)
{
    Data d(true);
    for (auto _ : state) {
        state.PauseTiming();
        bench::must(d.order->header().first());
        state.ResumeTiming();
        bench::must(d.order->header().last());
        benchmark::DoNotOptimize(d.order->rows().reccount());
    }
}

// The order screen itself, 1366×768, on the full folder: opened from its
// function, and moved from its first order to its last by the navigator.
void BM_OpenScreenFull(benchmark::State& state)
{
    Data d(true);
    d.g.padMarks();
    bench::NoDesktop desktop;
    framework::FormEnv env(d.g, *d.store, desktop);
    for (auto _ : state) {
        courses::CosalcForm form(env);
        form.resize(1366, 768);
        if (!form.start({1, 3}))
            qFatal("the order screen does not start");
        benchmark::DoNotOptimize(form.order().header().reccount());
        state.PauseTiming();
        form.release();
        state.ResumeTiming();
    }
}

void BM_LastScreenFull(benchmark::State& state)
{
    Data d(true);
    d.g.padMarks();
    bench::NoDesktop desktop;
    framework::FormEnv env(d.g, *d.store, desktop);
    courses::CosalcForm form(env);
    form.resize(1366, 768);
    if (!form.start({1, 3}))
        qFatal("the order screen does not start");
    for (auto _ : state) {
        state.PauseTiming();
        form.fpointer()->topClick();
        state.ResumeTiming();
        form.fpointer()->endClick();
    }
    form.release();
}

} // namespace

BENCHMARK(BM_OpenScreenFull)->Name("OpenScreenFull")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LastScreenFull)->Name("LastScreenFull")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NewOrder)->Name("NewOrder")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_NewOrderFloor)->Name("NewOrderFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Resave)->Name("Resave")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResaveFloor)->Name("ResaveFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_OpenFull)->Name("OpenFull")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LastFull)->Name("LastFull")->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
