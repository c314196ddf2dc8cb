// The course service record and the front counter on ten years of a
// clinic (bench/coursefolder.h: 30,000 customers, 100,000 orders, 500,000
// balance rows, 1,000,000 service lines; one customer with 50 orders and
// 500 visits), SQLite, no widgets, through the functions the screens run:
//
//   Resave       the re-save of that customer's converted record (5 drawing
//                lines, 2 materials) with a quantity changed: balances given
//                back and drawn, lines replaced, the sales document rebuilt
//                in place with its stock and credit (CourseService::save)
//   ResaveWithoutSalesDate  the same on a copy without the service lines'
//                index by salesperson and date, against Resave for that
//                index's cost to a save:
//                bench/pairs build/bench/bench_course_services Resave/full:1 ResaveWithoutSalesDate/full:1
//   Import       the balance import's rows (CourseService::importableRows)
//   Balances     the counter's course-balance list (openBalanceLines)
//   Counter/…    the counter's lookups (FrontCounter::leave): by customer
//                number, name, phone, order and course (the course's 10,000
//                lines go to the picker, which reads them as it shows them),
//                each loading the customer with his unpaid amount
//   Unpaid       the unpaid amount alone (trade::getunpay)
//   Ledger       the course ledger check over the whole folder
//
// On a PostgreSQL server (VN_BENCH_PG, a durable one: VN_PG_DURABLE=1
// tests/pgserver start) the re-save runs as ResavePg; its floor
// ResavePgFloor sends the statements the engine sent for a change and its
// change back, read from the server's log, through libpq (bench/pgfloor.h).
// The databases are built once as templates ("vn_bench_cs_empty",
// "vn_bench_cs_full") and copied for each process:
//
//   VN_BENCH_PG="$VN_TEST_PG" bench/pairs build/bench/bench_course_services ResavePg/full:0 ResavePgFloor/full:0 \
//       ResavePg/full:1 ResavePgFloor/full:1
//
// Each has a floor "<name>Floor": the statements the real path ran once
// (taken from the engine's own connection with their values), prepared
// once and stepped through the sqlite3 C API in the same order, a save's in
// one transaction with the same commit. Only the measured step is timed.
// The re-save has a second one, ResaveWritesFloor: the same statements
// without its reads (those that change no row and are read-only), the
// writes alone:
//   bench/pairs build/bench/bench_course_services Resave/full:0 ResaveWritesFloor/full:0 Resave/full:1 ResaveWritesFloor/full:1
//
//   bench/pairs build/bench/bench_course_services Resave/full:0 ResaveFloor/full:0 Resave/full:1 ResaveFloor/full:1 \
//       Import ImportFloor Balances BalancesFloor Counter/customer CounterFloor/customer Counter/name CounterFloor/name \
//       Counter/phone CounterFloor/phone Counter/order CounterFloor/order Counter/course CounterFloor/course \
//       Unpaid UnpaidFloor Ledger LedgerFloor
#include "coursefolder.h"
#include "pgfloor.h"
#include "tracedfloor.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "courses/counter.h"
#include "courses/counterlists.h"
#include "courses/courseservice.h"
#include "courses/courseledger.h"
#include "framework/matchlist.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/sqlitedriver.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <functional>

using namespace vn;
using store::Decimal;

namespace {

const QDate kToday(2026, 12, 1);
const QString kCache = QStringLiteral("vn-bench-course-folder-1");

void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

struct Data {
    QTemporaryDir work;
    core::Globals g;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<courses::CourseService> service;
    QString number;

    // `withoutSalesDate`: the copy lacks the service lines' index by
    // salesperson and date, to weigh what that index costs a save.
    // `server`: on the server named by VN_BENCH_PG, a copy of its template.
    explicit Data(bool full, bool withoutSalesDate = false, bool server = false)
    {
        store::StoreConfig c;
        if (server)
            c = bench::preparedServerDatabase(full ? QStringLiteral("vn_bench_cs_full") : QStringLiteral("vn_bench_cs_empty"),
                                              QStringLiteral("vn_bench_cs_run"), [full](store::Store& st) { bench::fillCourseFolder(st, full); });
        else
            c.dataDir = bench::preparedCourseFolder(kCache, full, work);
        store = std::move(store::Store::open(c).value());
        if (withoutSalesDate)
            bench::must(store->run(QStringLiteral("DROP INDEX oi.coopitem_vx_salesdate")));
        schema::registerAll(store->catalog());
        g._xtoday = kToday;
        g.setmark({}, core::m241_outpmode, "0");
        g.setmark({}, core::m284_outpletter, "S");
        g.setmark("2", core::m2_363_cooutpmode, "0");
        g.setmark("2", core::m2_364_cooutpletter, "A");
        g.setmark("4", trade::m4_400_validity, "1");
        g.setmark("4", trade::m4_399_cardno, "1");
        session = std::make_unique<store::DataSession>(*store);
        service = std::make_unique<courses::CourseService>(g, *session);
        bench::must(service->open());
    }

    // The customer's record as the screen enters it: five drawing lines
    // from the import, one session each, two materials; saved and converted.
    void enterConverted()
    {
        bench::must(service->startNew());
        auto taken = service->customerLeft(QString::fromLatin1(bench::kBigCustomer));
        if (!taken)
            fail(taken.message());
        bench::must(service->header().setValue(QStringLiteral("stno"), QStringLiteral("W1")));
        auto rows = service->importableRows();
        if (!rows || rows->size() < 5)
            fail(QStringLiteral("the customer has too few open rows"));
        bench::must(service->importRows(rows->mid(0, 5)));
        for (int r = 1; r <= 5; ++r) {
            bench::must(service->lines().go(r));
            bench::must(service->lines().setValues({{QStringLiteral("tradeqty"), 1}, {QStringLiteral("saleprice"), 800}}));
        }
        for (const char* goodno : {"M101", "M102"}) {
            bench::must(service->materials().appendBlank());
            bench::must(service->materials().setValues({{QStringLiteral("goodno"), QLatin1String(goodno)}, {QStringLiteral("tradeqty"), 1}}));
            bench::must(service->materialEntered(service->materials().reccount()));
        }
        bench::must(service->recomputeTotals());
        save();
        auto made = service->convert();
        if (!made)
            fail(made.message());
    }
    // The first line's quantity changed on the stored record.
    void enterChange(int step)
    {
        bench::must(service->goTo(number));
        bench::must(service->lines().go(1));
        bench::must(service->lines().setValue(QStringLiteral("tradeqty"), 1 + step % 2));
        bench::must(service->quantityLeft(1));
    }
    void save()
    {
        auto saved = service->save();
        if (!saved)
            fail(QStringLiteral("save failed: ") + saved.message());
        number = *saved;
    }
    sqlite3* connection() { return dynamic_cast<store::SqliteDriver*>(store->connection().driver())->connection(); }
};

void resave(benchmark::State& state, bool withoutSalesDate)
{
    Data d(state.range(0) == 1, withoutSalesDate);
    d.enterConverted();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.enterChange(++step);
        state.ResumeTiming();
        d.save();
    }
}
void BM_Resave(benchmark::State& state) { resave(state, false); }

bool noServer(benchmark::State& state)
{
    if (bench::benchServer())
        return false;
    state.SkipWithError("VN_BENCH_PG is not set");
    return true;
}

void BM_ResavePg(benchmark::State& state)
{
    if (noServer(state))
        return;
    Data d(state.range(0) == 1, false, true);
    d.enterConverted();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.enterChange(++step);
        state.ResumeTiming();
        d.save();
    }
}

// The server's floor: the statements each save of a change and its change
// back sent, from the server's log, sent again in turn through libpq.
void BM_ResavePgFloor(benchmark::State& state)
{
    if (noServer(state))
        return;
    Data d(state.range(0) == 1, false, true);
    d.enterConverted();
    const store::StoreConfig c = d.store->config();
    QList<QList<bench::PgStatement>> cycle;
    for (int step : {1, 2}) {
        d.enterChange(step);
        cycle.append(bench::loggedStatements(*d.store, c, [&] { d.save(); }));
    }
    d.service.reset();
    d.session.reset();
    d.store.reset();
    bench::replayPgCycle(state, c, cycle);
}
void BM_ResaveWithoutSalesDate(benchmark::State& state) { resave(state, true); }

// The statements of a change and the change back, in turn as the measured
// path makes them, so that every round finds the rows its statements
// expect; then the store is closed, its folder (d's) left to the floor.
struct RecordedCycle {
    QString folder;
    QList<bench::TracedSave> saves;
};
RecordedCycle recordedCycle(Data& d)
{
    d.enterConverted();
    RecordedCycle out;
    for (int step : {1, 2}) {
        d.enterChange(step);
        out.saves.append(bench::tracedStatementsOf(d.connection(), [&] { d.save(); }));
    }
    out.folder = d.store->config().dataDir;
    d.service.reset();
    d.session.reset();
    d.store.reset();
    return out;
}

void BM_ResaveFloor(benchmark::State& state)
{
    Data d(state.range(0) == 1);
    const RecordedCycle cycle = recordedCycle(d);
    bench::replayStatements(state, cycle.folder, cycle.saves);
}

// The same saves' writes alone (their reads left out), replayed in turn
// with the same checks: the least a re-save can cost.
void BM_ResaveWritesFloor(benchmark::State& state)
{
    Data d(state.range(0) == 1);
    const RecordedCycle cycle = recordedCycle(d);
    bench::replayStatements(state, cycle.folder, bench::writesOnly(cycle.folder, cycle.saves));
    state.counters["all_statements"] = double(cycle.saves[0].statements.size() + cycle.saves[1].statements.size()) / 2.0;
}

// The read paths, each a function of the full folder.
using Read = std::function<void(Data&)>;

Read readOf(const std::string& name)
{
    const QString big = QString::fromLatin1(bench::kBigCustomer);
    if (name == "import")
        return [big](Data& d) {
            if (!d.service->hasPending()) {
                bench::must(d.service->startNew());
                bench::must(d.service->header().setValue(QStringLiteral("ctmno"), big));
            }
            auto rows = d.service->importableRows();
            if (!rows)
                fail(rows.message());
            benchmark::DoNotOptimize(rows->size());
        };
    if (name == "balances")
        return [big](Data& d) {
            auto rows = courses::openBalanceLines(*d.store, big, kToday);
            if (!rows)
                fail(rows.message());
            benchmark::DoNotOptimize(rows->size());
        };
    if (name == "unpaid")
        return [big](Data& d) {
            auto v = trade::getunpay(*d.store, d.g, big);
            if (!v)
                fail(v.message());
            benchmark::DoNotOptimize(*v);
        };
    if (name == "ledger")
        return [](Data& d) {
            auto faults = courses::checkCourseLedger(*d.store);
            if (!faults || !faults->isEmpty())
                fail(QStringLiteral("the ledger check found faults"));
        };
    struct Key {
        const char* name;
        courses::CounterField field;
        const char* text;
    };
    static const Key keys[] = {{"customer", courses::CounterField::Customer, "KBIG"},
                               {"name", courses::CounterField::Name, "常客"},
                               {"phone", courses::CounterField::Phone, "2345-6789"},
                               {"order", courses::CounterField::Order, "H100000007"},
                               {"course", courses::CounterField::Course, "C101"}};
    for (const Key& k : keys)
        if (name == k.name)
            return [k, big](Data& d) {
                courses::FrontCounter counter(*d.store, d.g);
                courses::CounterChoosers choose;
                choose.customer = [big](const framework::MatchSet&) { return big; };
                choose.courseLine = [big](const framework::MatchSet&) { return big; };
                auto a = counter.leave(k.field, QString::fromUtf8(k.text), choose);
                if (!a || counter.current() != big)
                    fail(QStringLiteral("the counter did not find the customer by ") + QLatin1String(k.name));
            };
    fail(QStringLiteral("no read named ") + QString::fromStdString(name));
    return {};
}

void BM_Read(benchmark::State& state, const std::string& name)
{
    Data d(true);
    const Read read = readOf(name);
    read(d);
    for (auto _ : state)
        read(d);
}

void BM_ReadFloor(benchmark::State& state, const std::string& name)
{
    Data d(true);
    const Read read = readOf(name);
    read(d);   // the session's own set-up stays out of the statements
    const QList<QByteArray> statements = bench::statementsOf(d.connection(), [&] { read(d); });
    const QString folder = d.store->config().dataDir;
    d.service.reset();
    d.session.reset();
    d.store.reset();
    bench::replayStatements(state, folder, statements);
}

} // namespace

BENCHMARK(BM_Resave)->Name("Resave")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResaveWithoutSalesDate)->Name("ResaveWithoutSalesDate")->ArgName("full")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResaveFloor)->Name("ResaveFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResaveWritesFloor)->Name("ResaveWritesFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResavePg)->Name("ResavePg")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResavePgFloor)->Name("ResavePgFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(BM_Read, import, std::string("import"))->Name("Import")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, import, std::string("import"))->Name("ImportFloor")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, balances, std::string("balances"))->Name("Balances")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, balances, std::string("balances"))->Name("BalancesFloor")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, unpaid, std::string("unpaid"))->Name("Unpaid")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, unpaid, std::string("unpaid"))->Name("UnpaidFloor")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, customer, std::string("customer"))->Name("Counter/customer")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, customer, std::string("customer"))->Name("CounterFloor/customer")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, name, std::string("name"))->Name("Counter/name")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, name, std::string("name"))->Name("CounterFloor/name")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, phone, std::string("phone"))->Name("Counter/phone")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, phone, std::string("phone"))->Name("CounterFloor/phone")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, order, std::string("order"))->Name("Counter/order")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, order, std::string("order"))->Name("CounterFloor/order")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, course, std::string("course"))->Name("Counter/course")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_ReadFloor, course, std::string("course"))->Name("CounterFloor/course")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_CAPTURE(BM_Read, ledger, std::string("ledger"))->Name("Ledger")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ReadFloor, ledger, std::string("ledger"))->Name("LedgerFloor")->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
