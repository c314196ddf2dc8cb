// The clinic counter's refresh over five years of registrations (250,000,
// 30,000 patients, eight doctors, 200 of them today) in the real tables:
// the refresh the counter's timer runs (one query over rg.ctmreg joined to
// st.ctm, the grid's model taken in place) for one doctor and for all,
// next to its floor, the same SELECT through the sqlite3 C API reading the
// same columns. Then the refresh with the date cleared (one doctor's
// registrations of every date), and the process's peak memory.
//
// The peak memory is the process's high-water mark while the refreshes run
// (started again after the data are built).
//
// Run each benchmark in a process of its own, alternating:
//   bench/pairs build/bench/bench_clinic_counter Refresh/1 Raw/1 Refresh/0 Raw/0 RefreshUndated RawUndated
#include "benchsupport.h"
#include "nodesktop.h"
#include "peakmemory.h"

#include "clinic/cliniccounterform.h"
#include "framework/formenv.h"
#include "schema/schema.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace vn;

namespace {

constexpr int kRegistrations = 250000;
constexpr int kPatients = 30000;
constexpr int kToday = 200;
const QDate kDate(2026, 3, 2);

struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    sqlite3* raw = nullptr;
    core::Globals g;
    bench::NoDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    std::unique_ptr<clinic::CounterForm> counter;

    Data()
    {
        const QString data = dir.filePath(QStringLiteral("data"));
        store = bench::openBuiltFolder(data);
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.ctm (ctmno, ctmname, birthdate, sex) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'C' || (100000 + i), '病人' || i, date('1950-01-01', '+' || (i * 7 % 25000) || ' days'), 1 + i % 2 FROM c")
                                   .arg(kPatients)));
        bench::must(store->run(QStringLiteral(
            "INSERT INTO st.sales (salesno, salesname, domark, bkmark) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 8) SELECT 'D' || i, '醫師' || i, 1, 1 FROM c")));
        // Five years before today, spread evenly, then today's 200.
        const int past = kRegistrations - kToday;
        bench::must(store->run(QStringLiteral(
            "INSERT INTO rg.ctmreg (tradeno, ctmno, salesno, regdate, regtype, srno, hrno, trmark, firstmk, regpeople) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'R' || (1000000 + i), 'C' || (100001 + i % %2), 'D' || (1 + i % 8), "
            "date('%3', '-' || (1 + i % 1825) || ' days'), '健保', 1 + i % 50, 'AM', 1, i % 5 = 0, 1 FROM c")
                                   .arg(past)
                                   .arg(kPatients)
                                   .arg(kDate.toString(Qt::ISODate))));
        bench::must(store->run(QStringLiteral(
            "INSERT INTO rg.ctmreg (tradeno, ctmno, salesno, regdate, regtype, srno, hrno, trmark, firstmk, regpeople) "
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "SELECT 'T' || (1000 + i), 'C' || (100001 + i * 37 % %2), 'D' || (1 + i % 8), '%3', '健保', i, 'AM', 0, i % 3 = 0, 1 FROM c")
                                   .arg(kToday)
                                   .arg(kPatients)
                                   .arg(kDate.toString(Qt::ISODate))));
        bench::must(store->gatherStatistics());
        // The counter works on a store opened afresh, as at a station that
        // did not build five years of registrations itself; what building
        // them held is given back before memory is measured.
        store.reset();
        store = bench::openFolder(data);
        malloc_trim(0);
        raw = bench::openRawFolder(data);
        g.padMarks();
        g._xtoday = kDate;
        env = std::make_unique<framework::FormEnv>(g, *store, desktop);
        counter = std::make_unique<clinic::CounterForm>(*env);
        counter->resize(1366, 768);
        if (!counter->start({17, 3}))
            qFatal("the counter does not start");
        counter->timer()->stop();
    }
};

Data& data()
{
    static Data d;
    return d;
}

void setFilter(Data& d, bool dated, const QString& doctor)
{
    d.counter->dateField()->setText(dated ? d.g.dateText(kDate) : QString());
    d.counter->doctorField()->setText(doctor);
    d.counter->showSeenBox()->setChecked(!dated);   // past registrations are all seen
}

void BM_Refresh(benchmark::State& state)
{
    Data& d = data();
    const bool oneDoctor = state.range(0) == 1;
    setFilter(d, true, oneDoctor ? QStringLiteral("D3") : QString());
    bench::startPeakHere();
    for (auto _ : state)
        d.counter->refresh();
    state.counters["rows"] = d.counter->model()->rowCount();
    state.counters["peakMB"] = bench::statusMegabytes("VmHWM");
}

void BM_RefreshUndated(benchmark::State& state)
{
    Data& d = data();
    setFilter(d, false, QStringLiteral("D3"));
    bench::startPeakHere();
    for (auto _ : state)
        d.counter->refresh();
    state.counters["rows"] = d.counter->model()->rowCount();
    state.counters["peakMB"] = bench::statusMegabytes("VmHWM");
}

// The floor: the same SELECT through the C API, every column read.
void BM_Raw(benchmark::State& state)
{
    Data& d = data();
    const bool oneDoctor = state.range(0) == 1;
    const QString sql = QStringLiteral(
        "SELECT r._rid, r.tradeno, r.ctmno, c.ctmname, c.birthdate, c.sex, r.regtype, r.srno, r.hrno, r.trmark, r.firstmk, r.rptmk, r.regpeople"
        " FROM rg.ctmreg r LEFT JOIN st.ctm c ON c.ctmno = r.ctmno WHERE r.regdate = ?1%1 AND r.trmark <> 1 ORDER BY r._rid")
                            .arg(oneDoctor ? QStringLiteral(" AND substr(r.salesno, 1, length(?2)) = ?2") : QString());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(d.raw, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("raw: %s", sqlite3_errmsg(d.raw));
    const QByteArray date = kDate.toString(Qt::ISODate).toUtf8();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, date.constData(), int(date.size()), SQLITE_STATIC);
        if (oneDoctor)
            sqlite3_bind_text(st, 2, "D3", 2, SQLITE_STATIC);
        rows = 0;
        while (vn::bench::nextRow(st)) {
            for (int c = 0; c < 13; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = rows;
}

// The floor of the undated refresh: the identities of one doctor's
// registrations of every date, then the details of the rows in view (as
// many as the counter's grid shows), both through the C API.
void BM_RawUndated(benchmark::State& state)
{
    Data& d = data();
    setFilter(d, false, QStringLiteral("D3"));
    const int inView = d.counter->grid()->viewport()->height() / qMax(1, d.counter->grid()->verticalHeader()->defaultSectionSize()) + 2;
    sqlite3_stmt* ids = nullptr;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(d.raw, "SELECT r._rid FROM rg.ctmreg r WHERE substr(r.salesno, 1, length(?1)) = ?1 COLLATE BINARY AND r.salesno >= ?1 AND r.salesno < ?2 ORDER BY r._rid", -1, &ids, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(d.raw,
                              "SELECT r._rid, r.tradeno, r.ctmno, c.ctmname, c.birthdate, c.sex, r.regtype, r.srno, r.hrno, r.trmark, r.firstmk,"
                              " r.rptmk, r.regpeople FROM rg.ctmreg r LEFT JOIN st.ctm c ON c.ctmno = r.ctmno WHERE r._rid = ?1",
                              -1, &rows, nullptr)
            != SQLITE_OK)
        qFatal("raw: %s", sqlite3_errmsg(d.raw));
    std::vector<sqlite3_int64> list;
    bench::startPeakHere();
    for (auto _ : state) {
        list.clear();
        sqlite3_bind_text(ids, 1, "D3", 2, SQLITE_STATIC);
        sqlite3_bind_text(ids, 2, "D4", 2, SQLITE_STATIC);
        while (vn::bench::nextRow(ids))
            list.push_back(sqlite3_column_int64(ids, 0));
        sqlite3_reset(ids);
        for (int i = 0; i < inView && i < int(list.size()); ++i) {
            sqlite3_bind_int64(rows, 1, list[i]);
            while (vn::bench::nextRow(rows))
                for (int c = 0; c < 13; ++c)
                    benchmark::DoNotOptimize(sqlite3_column_text(rows, c));
            sqlite3_reset(rows);
        }
    }
    sqlite3_finalize(ids);
    sqlite3_finalize(rows);
    state.counters["rows"] = double(list.size());
    state.counters["peakMB"] = bench::statusMegabytes("VmHWM");
}

BENCHMARK(BM_Refresh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawUndated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshUndated)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
