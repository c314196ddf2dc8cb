// The course reports through their engine (`courses::courseReportRun`, what
// the report windows' output buttons run) on the ten-year course folder
// (courseorderfolder.h: 100,000 orders, 300,000 lines, 500,000 balance rows,
// 1,000,000 service lines), SQLite:
//   Balances  pcosalcctm for every customer and status, ten years;
//   Orders    pdaycosi, the order totals per course over ten years;
//   Bonuses   pbonusi, the staff bonus rows of one year.
// Each reads the report's rows whole through its source, next to its floor:
// the same statement (the run's own, whole, with its values) stepped
// through the sqlite3 C API with every column of every row read. The time
// to the first preview page (the layout over the stream, page 1 laid out)
// and the process's peak memory are counters of the measured side.
//
//   bench/pairs build/bench/bench_course_reports Balances BalancesFloor Orders OrdersFloor Bonuses BonusesFloor
//
// The folder is built once into the temporary folder ("vn-bench-course-reports-1").
#include "benchsupport.h"
#include "courseorderfolder.h"
#include "nodesktop.h"
#include "peakmemory.h"

#include "core/globals.h"
#include "core/resourcedir.h"
#include "courses/coursereports.h"
#include "reporting/document.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "schema/schema.h"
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

namespace {

struct Data {
    QTemporaryDir work;
    core::Globals g;
    bench::NoDesktop desktop;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<reporting::ReportSession> session;

    Data()
    {
        store::StoreConfig c;
        c.dataDir = bench::preparedFolder(QDir::temp().filePath(QStringLiteral("vn-bench-course-reports-1")), work, [](store::Store& st) {
            bench::coursefolder::fillOrders(st, true);
            bench::coursefolder::fillServices(st);
        });
        store = std::move(store::Store::open(c).value());
        schema::registerAll(store->catalog());
        g.home = work.path();
        QDir(work.path()).mkpath(QStringLiteral("rpt"));
        QDir(work.path()).mkpath(QStringLiteral("tmp"));
        g._xtemppath = work.filePath(QStringLiteral("tmp")) + u'/';
        for (const QString& f : QDir(core::resourceDir() + QStringLiteral("/rpt")).entryList({QStringLiteral("rp*.vnr")}, QDir::Files))
            QFile::copy(core::resourceDir() + QStringLiteral("/rpt/") + f, work.filePath(QStringLiteral("rpt/") + f));
        g._xtoday = bench::coursefolder::kToday;
        g._xglname = QStringLiteral("療程");
        g.padMarks();
        session = std::make_unique<reporting::ReportSession>(g, desktop);
    }
    sqlite3* connection() { return dynamic_cast<store::SqliteDriver*>(store->connection().driver())->connection(); }
};

Data& data()
{
    static Data d;
    return d;
}

courses::CourseReportSelection selectionOf(const char* report)
{
    courses::CourseReportSelection s;
    s.dateTo = QDate(2026, 12, 31);
    s.customersTo = QStringLiteral("ZZZZZZZZZZ");
    s.staffTo = QStringLiteral("ZZZZZZZZZZ");
    s.coursesTo = QStringLiteral("ZZZZZZZZZZZZZZZZZZZZ");
    s.status = 3;
    if (QByteArray(report) == "pbonusi") {
        s.dateFrom = QDate(2025, 1, 1);
        s.dateTo = QDate(2025, 12, 31);
    }
    return s;
}

courses::CourseReportRun runOf(const char* report)
{
    auto r = courses::courseReportRun(*data().store, data().g, *courses::courseReportKind(QString::fromLatin1(report)), selectionOf(report));
    if (!r) {
        std::fprintf(stderr, "%s: %s\n", report, qPrintable(r.message()));
        std::exit(1);
    }
    return *r;
}

void measured(benchmark::State& state, const char* report)
{
    int rows = 0;
    double firstPage = 0;
    for (auto _ : state) {
        courses::CourseReportRun run = runOf(report);
        auto reader = run.rows->read();
        QVariantList row;
        rows = 0;
        while (reader->next(row)) {
            benchmark::DoNotOptimize(row.data());
            ++rows;
        }
        if (!reader->status())
            std::abort();
    }
    // The first page of the preview: the layout over a fresh run's stream.
    {
        QElapsedTimer t;
        t.start();
        courses::CourseReportRun run = runOf(report);
        auto layout = reporting::openLayout(*data().session, run.layout);
        if (!layout)
            std::abort();
        reporting::ReportJob job;
        job.stream = run.rows;
        job.variables = run.variables;
        auto doc = reporting::runLayout(*data().session, job, *layout);
        benchmark::DoNotOptimize(doc->page(0));
        firstPage = t.nsecsElapsed() / 1e9;
    }
    state.counters["rows"] = rows;
    state.counters["first_page_s"] = firstPage;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

// The run's own statement, whole, through the C API: its values bound by name.
void floor(benchmark::State& state, const char* report)
{
    const courses::CourseReportRun run = runOf(report);
    sqlite3* db = data().connection();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, run.sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), qPrintable(run.sql));
            std::abort();
        }
        for (auto it = run.params.begin(); it != run.params.end(); ++it) {
            const QVariant v = data().store->dialect().paramToSql(it.value());
            const QByteArray name = ":" + it.key().toUtf8();
            const int at = sqlite3_bind_parameter_index(st, name.constData());
            if (at == 0)
                continue;
            if (v.metaType().id() == QMetaType::Double)
                sqlite3_bind_double(st, at, v.toDouble());
            else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
                sqlite3_bind_int64(st, at, v.toLongLong());
            else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        rows = 0;
        while (vn::bench::nextRow(st)) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

} // namespace

BENCHMARK_CAPTURE(measured, Balances, "pcosalcctm")->Name("Balances")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(floor, Balances, "pcosalcctm")->Name("BalancesFloor")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(measured, Orders, "pdaycosi")->Name("Orders")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(floor, Orders, "pdaycosi")->Name("OrdersFloor")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(measured, Bonuses, "pbonusi")->Name("Bonuses")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(floor, Bonuses, "pbonusi")->Name("BonusesFloor")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
