// The sales browse list `lookoutpbrs` over 100,000 sales documents of 5,000
// customers, half of them with a voucher, SQLite, offscreen and without
// painting: open and show the first page, sort by 客戶名稱, sort by 傳票日期,
// and the quick find in each order. The open is the sales form's: through
// the registry, from the button's click to the modal window up with its
// first page, the window kept from the form's earlier open (a user's second
// and later opens); the first open, which builds the window, beside it. Floor: the same first page (the same
// columns, order and page size of 100) read by plain SQL on the store's
// connection in the same run. Counters: the process's peak memory
// (peak_MB), which holds the data set-up's own (the 100,000 documents
// written, before any list opens), and the peak over the memory held once
// the set-up is done (list_MB), which is what the steps themselves add.
#include "benchsupport.h"
#include "benchstop.h"
#include "nodesktop.h"
#include "peakmemory.h"
#include "framework/browselist.h"
#include "framework/registry.h"
#include "schema/ga.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/cursor.h"
#include "store/store.h"
#include "trade/salesbrowse.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>

using namespace vn::store;

namespace {

constexpr int kDocuments = 100000;
constexpr int kCustomers = 5000;
constexpr int kPage = 100;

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
        if (!vn::schema::_indexga(*store, {}))
            qFatal("ga was not built");
        must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                       "WHERE i < %1) SELECT 'C' || (100000 + i), '客戶' || ((i * 7919) % %1) FROM c")
                         .arg(kCustomers)));
        must(store->run(QStringLiteral("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '李業務')")));
        must(store->run(QStringLiteral(
                            "INSERT INTO st.outp (tradeno, ctmno, tradedate, monthsec, recpno, salesno, taxmark, amount, tax, tamount, accno) "
                            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                            "SELECT 'T' || (1000000 + i), 'C' || (100000 + 1 + (i * 31) % %2), "
                            "date('2020-01-01', '+' || (i * 13 % 2000) || ' days'), '2024' || substr('0' || (1 + i % 12), -2), "
                            "'R' || i, 'S1', 1 + i % 3, i % 1000, 0, i % 1000, CASE WHEN i % 2 = 0 THEN 'A' || (1000000 + i) ELSE '' END FROM c")
                         .arg(kDocuments)
                         .arg(kCustomers)));
        must(store->run(QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, memo) SELECT accno, date(tradedate, '+3 days'), "
                                       "tradedate, '銷貨' || tradeno FROM st.outp WHERE accno <> ''")));
        g.padMarks();
        env = std::make_unique<vn::framework::FormEnv>(g, *store, desktop);
        env->runModal = [](vn::framework::StdForms&) {};
        env->registry = &registry;
        vn::trade::registerSalesBrowse(registry);
    }
};

Data& data()
{
    static Data d;
    return d;
}

double g_baseline = -1;     // resident memory after the set-up

void countMemory(benchmark::State& state)
{
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
    state.counters["list_MB"] = vn::bench::peakSinceMegabytes(g_baseline);
}

std::unique_ptr<vn::framework::BrowseList> openList(vn::framework::BrowseCall& call)
{
    auto list = std::make_unique<vn::framework::BrowseList>(*data().env, vn::trade::salesBrowseDesign(), &call);
    if (!list->start())
        qFatal("the browse list did not start");
    return list;
}

// The floor: the first page of the set in an order, by plain SQL.
void floorPage(benchmark::State& state, const char* order)
{
    const ViewDef set = vn::framework::BrowseList::sortable(vn::trade::salesBrowseSet());
    QStringList columns;
    for (const auto& c : vn::trade::salesBrowseDesign().columns)
        columns.append(c.field);
    const QString sql = QStringLiteral("SELECT _rid, %1 FROM %2 ORDER BY %3, _rid LIMIT %4")
                            .arg(columns.join(QStringLiteral(", ")), set.from, QLatin1String(order))
                            .arg(kPage);
    for (auto _ : state) {
        auto q = data().store->exec(sql);
        if (!q)
            vn::bench::stop(state, qPrintable(q.message()));
        // Every value of the page is read, as a list must to show it.
        int n = 0;
        while (q && q->next()) {
            for (int i = 0; i <= columns.size(); ++i)
                benchmark::DoNotOptimize(q->value(i));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    countMemory(state);
}

void BM_FloorFirstPageByNumber(benchmark::State& state) { floorPage(state, "tradeno"); }
void BM_FloorFirstPageByCustomerName(benchmark::State& state) { floorPage(state, "ctmname"); }
void BM_FloorFirstPageByVoucherDate(benchmark::State& state) { floorPage(state, "accdate"); }

// The sales form's browse button (arg 1: a window kept from an earlier
// open; 0: the first open, which builds it), timed from the click to the
// window running with its first page read; the user's cancel after that
// is not timed.
void BM_OpenAndShowFirstPage(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool kept = state.range(0) == 1;
    vn::framework::StdForms caller(*data().env, QStringLiteral("output"));
    if (!caller.start())
        qFatal("the calling form did not start");
    std::unique_ptr<vn::framework::BrowseList> window;
    Clock::time_point clicked;
    double seconds = 0;
    bool shown = false;
    data().env->runModal = [&](vn::framework::StdForms& f) {
        auto& list = static_cast<vn::framework::BrowseList&>(f);
        benchmark::DoNotOptimize(list.list()->value(QStringLiteral("ctmname")));
        seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        shown = true;
        list.cancel();
    };
    auto open = [&] {
        shown = false;
        clicked = Clock::now();
        vn::framework::openBrowseList(caller, QStringLiteral("lookoutpbrs"),
                                      vn::framework::BrowseList::sortable(vn::trade::salesBrowseSet()), window);
        return shown;
    };
    if (kept && !open())
        qFatal("the browse list did not open");
    for (auto _ : state) {
        if (!kept)
            window.reset();
        if (!open())
            vn::bench::stop(state, "the browse list did not open");
        state.SetIterationTime(seconds);
    }
    data().env->runModal = [](vn::framework::StdForms&) {};
    window.reset();
    caller.release();
    countMemory(state);
}

// A sort, then (arg 1) the quick find in that order.
void sortStep(benchmark::State& state, const char* label, const QString& find)
{
    vn::framework::BrowseCall call{vn::framework::BrowseList::sortable(vn::trade::salesBrowseSet()), {}};
    auto list = openList(call);
    const bool finding = state.range(0) == 1;
    for (auto _ : state) {
        if (!finding) {
            state.PauseTiming();
            must(list->setSort(0));
            state.ResumeTiming();
            must(list->setSortText(QString::fromUtf8(label)));
        } else {
            state.PauseTiming();
            must(list->setSortText(QString::fromUtf8(label)));
            state.ResumeTiming();
            auto found = list->quickFind(find);
            if (!found)
                vn::bench::stop(state, qPrintable(found.message()));
        }
        benchmark::DoNotOptimize(list->list()->value(QStringLiteral("tradeno")));
    }
    list->release();
    countMemory(state);
}

void BM_SortByCustomerName(benchmark::State& state) { sortStep(state, "客戶名稱", QStringLiteral("客戶2500")); }
void BM_SortByVoucherDate(benchmark::State& state) { sortStep(state, "傳票日期", QStringLiteral("2023/01/01")); }

} // namespace

BENCHMARK(BM_FloorFirstPageByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndShowFirstPage)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFirstPageByCustomerName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByCustomerName)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorFirstPageByVoucherDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByVoucherDate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    data();
    g_baseline = vn::bench::startPeakHere();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
