// What the server's row log costs a document save: a new registration
// saved through the registration book (`clinic::RegistrationBook::save`,
// the registration form's save: the number and the day's sequence each
// taken in a commit of its own, then the save's transaction under the
// registrations' lock with its checks and the row's write) on a durable
// PostgreSQL server over 300,000 registrations of 100,000 patients and 50
// doctors.
//
// Measured (BM_SaveRegistration/1): the save after the registration list
// has been found in seven of its eight orders (all but the department's),
// so that each of those orders' samples stands and the registrations carry
// the row log's triggers those samples made (one for each of their own
// columns the orders rest on). Beside it, the same save where no sample was taken (/0: no
// trigger), and the floor (BM_Floor_SaveRegistration): the statements the
// engine sent for one save without the triggers, read from the server's
// log, each prepared once through libpq and sent again with its values.
// Each process works on a copy of a database built once.
//
//   export VN_PG_DIR=/tmp/vn-pg-bench; eval "$(VN_PG_DURABLE=1 tests/pgserver start)"
//   export VN_BENCH_PG="$VN_TEST_PG dbname=postgres"
//   bench/pairs --rounds 5 build/bench/bench_rowlog_saves BM_SaveRegistration/1 BM_SaveRegistration/0 \
//       BM_SaveRegistration/1 BM_Floor_SaveRegistration
//
// Without VN_BENCH_PG the bench fails: it measures the server only.
#include "benchstop.h"
#include "benchsupport.h"
#include "nodesktop.h"
#include "pgfloor.h"

#include "clinic/clinicscreens.h"
#include "clinic/registration.h"
#include "framework/browselist.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "schema/schema.h"
#include "store/rankindex.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>

using namespace vn;

namespace {

constexpr int kRegistrations = 300000;
constexpr int kPatients = 100000;
constexpr int kDoctors = 50;

void fill(store::Store& st)
{
    const QString series = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
    bench::must(st.run(QStringLiteral("INSERT INTO st.sales (salesno, salesname) ") + series.arg(kDoctors)
                       + QStringLiteral("SELECT 'E' || (100 + i), '醫師' || i FROM c")));
    bench::must(st.run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) ") + series.arg(kPatients)
                       + QStringLiteral("SELECT 'C' || (1000000 + i), '病人' || ((i * 7919) % %1) FROM c").arg(kPatients)));
    // Ten years of registrations, their numbers apart from those the counter gives.
    bench::must(st.run(QStringLiteral("INSERT INTO rg.ctmreg (tradeno, datadate, regdate, ctmno, salesno, cmtype) ") + series.arg(kRegistrations)
                       + QStringLiteral("SELECT 'H' || (1000000 + i), d, d, 'C' || (1000000 + 1 + (i * 31) % %1), 'E' || (100 + 1 + i % %2), '內科' "
                                        "FROM (SELECT i, to_char(date '2016-01-01' + ((i - 1) / 30000 * 365 + (i * 7) % 365), 'YYYY-MM-DD') AS d FROM c) c")
                             .arg(kPatients)
                             .arg(kDoctors)));
    bench::must(st.gatherStatistics());
}

struct Data {
    store::StoreConfig config;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    bench::NoDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
    std::unique_ptr<clinic::RegistrationBook> book;
    int saved = 0;

    Data()
    {
        if (!bench::benchServer()) {
            std::fprintf(stderr, "bench failed: VN_BENCH_PG names no server\n");
            std::exit(1);
        }
        config = bench::preparedServerDatabase(QStringLiteral("vn_bench_rowlog"), QStringLiteral("vn_bench_rowlog_run"), fill);
        store = std::move(store::Store::open(config).value());
        schema::registerAll(store->catalog());
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, *store, desktop);
        env->runModal = [](framework::StdForms&) {};
        env->registry = &registry;
        clinic::registerScreens(registry);
        book = std::make_unique<clinic::RegistrationBook>(*store, g);
    }

    // Every order of the registration list found, each until its sample
    // stands (a plain count first, then the sample read while the data is
    // quiet): each sample made its order's row log.
    void sampleEveryOrder(benchmark::State& state)
    {
        framework::BrowseCall call{framework::BrowseList::sortable(clinic::registrationBrowseSet()), {}};
        const QVariantList args{QVariant::fromValue(&call)};
        std::unique_ptr<framework::StdForms> form = registry.make(*env, QStringLiteral("lookctmregbrs"), args);
        auto* list = qobject_cast<framework::BrowseList*>(form.get());
        if (!list || !form->start(args))
            bench::stop(state, "the registration list did not start");
        // The department is left out: every registration here has the
        // same one, which its index does not hold in the order of entry.
        const std::pair<const char*, const char*> finds[] = {{"掛號單號", "H1150000"}, {"建檔日期", "2021"}, {"掛號日期", "2021"},
                                                             {"病歷編號", "C1050000"}, {"姓名", "病人5000"}, {"醫師代號", "E125"},
                                                             {"醫師名稱", "醫師25"}};
        for (const auto& [label, text] : finds) {
            const int before = store->ranks().samplesRead();
            bench::must(list->setSortText(QString::fromUtf8(label)));
            for (int i = 0; i < 3; ++i)
                if (auto found = list->quickFind(QString::fromUtf8(text)); !found || !*found)
                    bench::stop(state, found ? std::string("nothing found by ") + label : found.message().toStdString());
            if (store->ranks().samplesRead() == before)
                bench::stop(state, std::string("the registrations by ") + label + " were not sampled");
        }
        form->release();
    }

    qint64 triggers()
    {
        auto n = store->scalar(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgrelid = CAST('rg.ctmreg' AS regclass) AND NOT tgisinternal"));
        bench::must(n.status());
        return n->toLongLong();
    }

    qint64 registrations()
    {
        auto n = store->scalar(QStringLiteral("SELECT count(*) FROM rg.ctmreg"));
        bench::must(n.status());
        return n->toLongLong();
    }

    // A new registration as the form enters it: a patient with a doctor today.
    void save(benchmark::State& state)
    {
        clinic::Registration r;
        ++saved;
        r.ctmno = QStringLiteral("C%1").arg(1000001 + (saved * 37) % kPatients);
        r.salesno = QStringLiteral("E%1").arg(101 + saved % kDoctors);
        r.regdate = r.datadate = QDate(2026, 3, 2);
        r.cmtype = QStringLiteral("內科");
        r.regprice = store::Decimal(150, 0).rounded(4);
        if (store::Status s = book->save(r, true); !s)
            bench::stop(state, s.message().toStdString());
    }
};

void BM_SaveRegistration(benchmark::State& state)
{
    Data d;
    if (state.range(0) == 1)
        d.sampleEveryOrder(state);
    const qint64 triggers = d.triggers();
    if ((state.range(0) == 1) != (triggers > 0))
        bench::stop(state, "the registrations' row log triggers are not as the side asks");
    // The first save of the day starts its sequence; the timed ones go on with it.
    d.save(state);
    const qint64 before = d.registrations() - d.saved;
    for (auto _ : state)
        d.save(state);
    if (d.registrations() != before + d.saved)
        bench::stop(state, "a save did not store its registration");
    state.counters["triggers"] = double(triggers);
}

void BM_Floor_SaveRegistration(benchmark::State& state)
{
    Data d;
    if (d.triggers() != 0)
        bench::stop(state, "the floor's registrations carry triggers");
    // Two saves as the engine sends them after the day's first, sent again in turn.
    d.save(state);
    QList<QList<bench::PgStatement>> cycle;
    for (int i = 0; i < 2; ++i)
        cycle.append(bench::loggedStatements(*d.store, d.config, [&] { d.save(state); }));
    const store::StoreConfig c = d.config;
    d.book.reset();
    d.env.reset();
    d.store.reset();
    bench::replayPgCycle(state, c, cycle);
}

} // namespace

BENCHMARK(BM_SaveRegistration)->Arg(0)->Arg(1)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_SaveRegistration)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
