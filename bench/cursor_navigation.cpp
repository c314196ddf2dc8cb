// Interactive steps over 100,000 customers of 193 fields: open the editing
// set and show the first row, go to the last row, locate a key, and requery
// the picker list from a typed prefix; next to the plain SQL floor of a keyed
// one-row SELECT. The process's peak memory is reported as a counter.
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/datasession.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace vn::store;

namespace {

constexpr int kCustomers = 100000;

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    Data()
    {
        StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(Store::open(c).value());
        DatabaseDef def{QStringLiteral("st"), {vn::schema::MakeTable_CTM}, {vn::schema::MakeView_CTM_V, vn::schema::MakeView_CTM_SV}};
        if (!runBuildProgram(*store, def, {}))
            qFatal("the customer table cannot be built");
        const auto filled = store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, addressc) "
                                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                  "SELECT 'C' || (1000000 + i), '客戶' || i, '02-' || (20000000 + i), '台北市中正區' || i || '號' FROM c")
                       .arg(kCustomers));
        if (!filled)
            qFatal("%s", qPrintable(filled.message()));
    }
};

Data& data()
{
    static Data d;
    return d;
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_KeyedSelectFloor(benchmark::State& state)
{
    Store& s = *data().store;
    int i = 0;
    for (auto _ : state) {
        auto q = s.exec(QStringLiteral("SELECT * FROM st.ctm WHERE ctmno = :k"), {{"k", QStringLiteral("C%1").arg(1000000 + 1 + (i++ * 7919) % kCustomers)}});
        benchmark::DoNotOptimize(q->next());
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_OpenEditingSetShowFirstRow(benchmark::State& state)
{
    Store& s = *data().store;
    for (auto _ : state) {
        DataSession session(s);
        Cursor* c = *session.openView(QStringLiteral("ctm_v"), Buffering::Row);
        benchmark::DoNotOptimize(c->value(QStringLiteral("ctmname")));
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_GoToLastRow(benchmark::State& state)
{
    for (auto _ : state) {
        // A freshly opened cursor: the last page is not in memory yet.
        state.PauseTiming();
        auto session = std::make_unique<DataSession>(*data().store);
        Cursor* c = *session->openView(QStringLiteral("ctm_v"), Buffering::Row);
        state.ResumeTiming();
        if (!c->last())
            state.SkipWithError("last failed");
        benchmark::DoNotOptimize(c->value(QStringLiteral("ctmname")));
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_LocateKey(benchmark::State& state)
{
    DataSession session(*data().store);
    Cursor* c = *session.openView(QStringLiteral("ctm_v"), Buffering::Row);
    int i = 0;
    for (auto _ : state) {
        auto found = c->locate(QStringLiteral("ctmno"), QStringLiteral("C%1").arg(1000000 + 1 + (i++ * 7919) % kCustomers));
        benchmark::DoNotOptimize(found);
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_RequeryPickerFromPrefix(benchmark::State& state)
{
    DataSession session(*data().store);
    Cursor* c = *session.openView(QStringLiteral("ctm_sv"), Buffering::None, true);
    int i = 0;
    for (auto _ : state) {
        session.pkeyvalue = QStringLiteral("C10%1").arg((i++ * 37) % 100, 2, 10, QChar(u'0'));
        if (!c->requery())
            state.SkipWithError("requery failed");
        benchmark::DoNotOptimize(c->value(QStringLiteral("ctmname")));
    }
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

BENCHMARK(BM_KeyedSelectFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEditingSetShowFirstRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoToLastRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequeryPickerFromPrefix)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
