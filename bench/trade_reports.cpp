// The trade report engines over ten years of sales (SQLite, synchronous
// FULL, the real st tables and indexes): 300,000 sales documents of 10
// lines (3,000,000 lines), 20,000 customers, 5,000 goods, 50 staff, 10
// warehouses, 5 % of the documents returned, receipts settling 90 %. Each
// run goes from the engine to the last row handed over, next to its floor:
//   Lines   pdayoc over ten years by customer, against the same rows read by
//           one ordered statement through the SQLite C API;
//   Totals  pprofit over ten years, against a plain GROUP BY of the sums
//           over opitem;
//   Parties pctmde for one month and every customer, against its grouped
//           figures and rows read raw; ptctmde's summary of one account
//           month, against its grouped statements read raw;
//   Export  pdayoc by customer over one and three years through the export
//           script of the report output to CSV and spreadsheet files, its
//           peak memory above what the process held before (the files are
//           written as the rows stream, so it stays flat as years are added).
// The data folder is kept between runs (VN_BENCH_DATA, by default
// /tmp/vn-bench-trade-reports); VN_BENCH_SCALE divides the volumes (for a
// quick look; the figures are taken at 1).
#include "benchsupport.h"
#include "nodesktop.h"
#include "peakmemory.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "schema/st.h"
#include "store/store.h"
#include "trade/reports/engines.h"
#include "trade/reports/kinds.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace vn;

namespace {

int scale()
{
    const int s = qEnvironmentVariableIntValue("VN_BENCH_SCALE");
    return s > 0 ? s : 1;
}
int documents() { return 300000 / scale(); }
int customers() { return 20000 / scale(); }
constexpr int kLinesPerDocument = 10;
constexpr int kGoods = 5000;

QString dataFolder()
{
    const QString d = qEnvironmentVariable("VN_BENCH_DATA");
    return (d.isEmpty() ? QStringLiteral("/tmp/vn-bench-trade-reports") : d) + QStringLiteral("-%1").arg(scale());
}

struct Data {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dataFolder();
        const bool made = QFile::exists(c.dataDir + QStringLiteral("/done"));
        store = std::move(store::Store::open(c).value());
        g.padMarks();
        g.setmark(QString(), trade::m252_amountdec, QStringLiteral("0"));
        g.setmark(QString(), trade::m251_pricedec, QStringLiteral("2"));
        g.setmark(QString(), trade::m273_stmtpaid, QStringLiteral("0"));
        g.setmark(QString(), trade::m329_taxinstat, QStringLiteral("0"));
        store->catalog().addDatabase(schema::stDefinition());
        if (!made) {
            bench::must(schema::_indexst(*store, {}));
            generate();
            QFile f(c.dataDir + QStringLiteral("/done"));
            f.open(QIODevice::WriteOnly);
        }
        raw = bench::openRawFolder(c.dataDir);
    }
    void generate()
    {
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        auto run = [&](int count, const QString& sql) { bench::must(store->run(n.arg(count - 1) + sql)); };
        run(customers(), QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, ckindno) SELECT ('C' || substr('000000' || i, -6)), '客戶' || i, 'K' || (i % 5) FROM c"));
        run(kGoods, QStringLiteral("INSERT INTO st.goods (goodno, goodname, cost) SELECT ('G' || substr('00000' || i, -5)), '貨品' || i, 1 + i % 50 FROM c"));
        run(50, QStringLiteral("INSERT INTO st.sales (salesno, salesname) SELECT ('E' || substr('00' || i, -2)), '員工' || i FROM c"));
        run(10, QStringLiteral("INSERT INTO st.stock (stno, stname) SELECT ('W' || substr('00' || i, -2)), '倉' || i FROM c"));
        // A document a day spread over ten years; 90 % settled; tax added or included.
        const QString doc = QStringLiteral("('S' || substr('0000000' || i, -7))");
        const QString ctm = QStringLiteral("('C' || substr('000000' || ((i * 7919) % %1), -6))").arg(customers());
        const QString date = QStringLiteral("date('2017-01-01', '+' || ((i * 3650) / %1) || ' days')").arg(documents());
        const QString month = QStringLiteral("(CAST(strftime('%Y', %1) AS integer) - 1911) || strftime('%m', %1)").arg(date);
        run(documents(), QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, tradedate, monthsec, taxmark, amount, tax, tamount, moneypay, "
                                        "salesno, stno, exrate, sender) SELECT %1, %2, %3, %4, 1 + i % 2, 1000, 50, 1050, "
                                        "CASE WHEN i % 10 = 0 THEN 0 ELSE 1050 END, ('E' || substr('00' || (i % 50), -2)), "
                                        "('W' || substr('00' || (i % 10), -2)), CASE WHEN i % 97 = 0 THEN 30 ELSE 1 END, '' FROM c")
                                 .arg(doc, ctm, date, month));
        const QString ldoc = QStringLiteral("('S' || substr('0000000' || (i / %1), -7))").arg(kLinesPerDocument);
        const QString lctm = QStringLiteral("('C' || substr('000000' || (((i / %1) * 7919) % %2), -6))").arg(kLinesPerDocument).arg(customers());
        const QString ldate = QStringLiteral("date('2017-01-01', '+' || (((i / %1) * 3650) / %2) || ' days')").arg(kLinesPerDocument).arg(documents());
        run(documents() * kLinesPerDocument,
            QStringLiteral("INSERT INTO st.opitem (tradeno, ctmno, tradedate, line_no, goodno, tradeqty, saleprice, cost, exrate) "
                           "SELECT %1, %2, %3, i % %4 + 1, ('G' || substr('00000' || ((i * 31) % %5), -5)), 1 + i % 7, 10 + (i % 13) * 0.25, "
                           "5 + (i % 11) * 0.5, 1 FROM c")
                .arg(ldoc, lctm, ldate)
                .arg(kLinesPerDocument)
                .arg(kGoods));
        // One document in twenty gets a return of its first two lines.
        run(documents() / 20, QStringLiteral("INSERT INTO st.outback (tradeno, ctmno, tradedate, monthsec, taxmark, amount, tax, tamount, paymark, exrate) "
                                             "SELECT ('B' || substr('0000000' || i, -7)), o.ctmno, o.tradedate, o.monthsec, o.taxmark, 100, 5, 105, "
                                             "1 + i % 2, 1 FROM c JOIN st.outp o ON o.tradeno = ('S' || substr('0000000' || (i * 20), -7))"));
        run(documents() / 20 * 2, QStringLiteral("INSERT INTO st.obitem (tradeno, ctmno, tradedate, line_no, goodno, tradeqty, saleprice, cost, exrate) "
                                                 "SELECT ('B' || substr('0000000' || (i / 2), -7)), l.ctmno, l.tradedate, l.line_no, l.goodno, 1, "
                                                 "l.saleprice, CASE WHEN i % 3 = 0 THEN 0 ELSE l.cost END, 1 FROM c JOIN st.opitem l "
                                                 "ON l.tradeno = ('S' || substr('0000000' || ((i / 2) * 20), -7)) AND l.line_no = i % 2 + 1"));
        bench::must(store->run(QStringLiteral("ANALYZE st")));
    }
};

Data& data()
{
    static Data d;
    return d;
}

const trade::reports::ReportKind& kind(const char* name) { return *trade::reports::reportKind(QString::fromLatin1(name)); }

trade::reports::Selection tenYears()
{
    trade::reports::Selection s;
    s.dateFrom = QDate(2017, 1, 1);
    s.dateTo = QDate(2026, 12, 31);
    s.customers = {QStringLiteral("C000000"), QStringLiteral("C999999")};
    s.goods = {QStringLiteral("G00000"), QStringLiteral("G99999")};
    s.month = QStringLiteral("11012");
    return s;
}

// Every row of a run read through its source; the first row's time kept.
int readAll(const trade::reports::ReportRun& run, double* firstRowSeconds = nullptr)
{
    QElapsedTimer t;
    t.start();
    auto reader = run.rows->read();
    QVariantList row;
    int rows = 0;
    while (reader->next(row)) {
        if (rows++ == 0 && firstRowSeconds)
            *firstRowSeconds = t.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(row.data());
    }
    if (!reader->status())
        std::abort();
    return rows;
}

// A statement through the C API, every column of every row read.
int rawRows(const QString& sql, const QList<std::pair<const char*, QString>>& params = {})
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(data().raw, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(data().raw), qPrintable(sql));
        std::abort();
    }
    for (const auto& [name, value] : params) {
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, name), v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

QString opitemColumns()
{
    QStringList cols;
    for (const auto& f : data().store->catalog().table(QStringLiteral("st.opitem"))->fields)
        cols << QStringLiteral("i.") + f.name;
    return cols.join(QStringLiteral(", "));
}

void BM_LinesByCustomer(benchmark::State& state)
{
    auto s = tenYears();
    s.option = 2;
    int rows = 0;
    double first = 0;
    for (auto _ : state) {
        auto run = trade::reports::linesRun(*data().store, data().g, kind("pdayoc"), s);
        if (!run) {
            state.SkipWithError(qPrintable(run.message()));
            return;
        }
        rows = readAll(*run, &first);
    }
    state.counters["rows"] = rows;
    state.counters["first_row_s"] = first;
    state.counters["peak_MB"] = bench::peakMegabytes();
}
void BM_LinesByCustomerFloor(benchmark::State& state)
{
    const QString sql = QStringLiteral("SELECT %1, h.tax, h.salesno, i.tradeqty * i.saleprice, h.remark, h.recpno, c.ctmname, c.ckindno, g.goodname "
                                       "FROM st.opitem i LEFT JOIN st.outp h ON h.tradeno = i.tradeno LEFT JOIN st.ctm c ON c.ctmno = i.ctmno "
                                       "LEFT JOIN st.goods g ON g.goodno = i.goodno WHERE i.tradedate BETWEEN ?1 AND ?2 AND i.ctmno BETWEEN ?3 AND ?4 "
                                       "ORDER BY i.ctmno, i.tradedate, i.tradeno, i.line_no")
                            .arg(opitemColumns());
    int rows = 0;
    for (auto _ : state)
        rows = rawRows(sql, {{"?1", QStringLiteral("2017-01-01")}, {"?2", QStringLiteral("2026-12-31")}, {"?3", QStringLiteral("C000000")},
                             {"?4", QStringLiteral("C999999")}});
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

// A totals window's run over ten years to its table of rows.
void totalsRows(benchmark::State& state, const char* window)
{
    int rows = 0;
    for (auto _ : state) {
        auto run = trade::reports::totalsRun(*data().store, data().g, kind(window), tenYears());
        if (!run) {
            state.SkipWithError(qPrintable(run.message()));
            return;
        }
        rows = run->table->rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_ProfitPerGoods(benchmark::State& state) { totalsRows(state, "pprofit"); }
void BM_ProfitPerGoodsFloor(benchmark::State& state)
{
    const QString sql = QStringLiteral("SELECT goodno, SUM(tradeqty), SUM(tradeqty * saleprice), SUM(tradeqty * cost) FROM st.opitem "
                                       "WHERE goodno BETWEEN ?1 AND ?2 AND tradedate BETWEEN ?3 AND ?4 GROUP BY goodno ORDER BY goodno");
    int rows = 0;
    for (auto _ : state)
        rows = rawRows(sql, {{"?1", QStringLiteral("G00000")}, {"?2", QStringLiteral("G99999")}, {"?3", QStringLiteral("2017-01-01")},
                             {"?4", QStringLiteral("2026-12-31")}});
    state.counters["rows"] = rows;
}

void BM_StatementsOneMonth(benchmark::State& state)
{
    int statements = 0, rows = 0;
    for (auto _ : state) {
        rows = 0;
        auto n = trade::reports::partyRuns(*data().store, data().g, kind("pctmde"), tenYears(), [&](trade::reports::ReportRun& r) {
            rows += r.table->rowCount();
            return store::Status::ok();
        });
        if (!n) {
            state.SkipWithError(qPrintable(n.message()));
            return;
        }
        statements = *n;
    }
    state.counters["statements"] = statements;
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}
void BM_StatementsOneMonthFloor(benchmark::State& state)
{
    const QList<std::pair<const char*, QString>> p{{"?1", QStringLiteral("C000000")}, {"?2", QStringLiteral("C999999")}, {"?3", QStringLiteral("11012")}};
    int rows = 0;
    for (auto _ : state) {
        rows = rawRows(QStringLiteral("SELECT DISTINCT ctmno FROM st.outp WHERE ctmno BETWEEN ?1 AND ?2 ORDER BY ctmno"), {p[0], p[1]});
        rawRows(QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 THEN tamount - moneypay - discount ELSE 0 END), "
                               "SUM(CASE WHEN monthsec = ?3 THEN amount ELSE 0 END), SUM(CASE WHEN monthsec = ?3 THEN tax ELSE 0 END) "
                               "FROM st.outp WHERE ctmno BETWEEN ?1 AND ?2 GROUP BY ctmno"),
                p);
        rawRows(QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 AND paymark = 1 THEN tamount ELSE 0 END) FROM st.outback "
                               "WHERE ctmno BETWEEN ?1 AND ?2 GROUP BY ctmno"),
                p);
        rows += rawRows(QStringLiteral("SELECT i.*, h.tax, h.tamount, h.moneypay, h.discount FROM st.opitem i JOIN st.outp h ON h.tradeno = i.tradeno "
                                       "WHERE h.ctmno BETWEEN ?1 AND ?2 AND h.monthsec = ?3 AND h.tamount - h.moneypay - h.discount <> 0 "
                                       "ORDER BY h.ctmno, h.tradedate, h.tradeno, i.line_no"),
                        p);
        rows += rawRows(QStringLiteral("SELECT i.*, h.tax, h.tamount FROM st.obitem i JOIN st.outback h ON h.tradeno = i.tradeno "
                                       "WHERE h.ctmno BETWEEN ?1 AND ?2 AND h.monthsec = ?3 AND h.paymark = 1 ORDER BY h.ctmno, h.tradedate, h.tradeno"),
                        p);
    }
    state.counters["rows"] = rows;
}

// The receivable summary of one account month over every customer.
void BM_ReceivableSummary(benchmark::State& state) { totalsRows(state, "ptctmde"); }
void BM_ReceivableSummaryFloor(benchmark::State& state)
{
    const QList<std::pair<const char*, QString>> p{{"?1", QStringLiteral("C000000")}, {"?2", QStringLiteral("C999999")}, {"?3", QStringLiteral("11012")}};
    const QString open = QStringLiteral("(tamount - moneypay - discount)");
    int rows = 0;
    for (auto _ : state) {
        rawRows(QStringLiteral("SELECT ctmno, ctmname FROM st.ctm WHERE ctmno BETWEEN ?1 AND ?2 ORDER BY ctmno"), {p[0], p[1]});
        rows = rawRows(QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 AND %1 <> 0 THEN ROUND(%1 * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec = ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec = ?3 THEN ROUND(moneypay * exrate, 0) + ROUND(discount * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec > ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec > ?3 THEN ROUND(moneypay * exrate, 0) + ROUND(discount * exrate, 0) ELSE 0 END) "
                                      "FROM st.outp WHERE ctmno BETWEEN ?1 AND ?2 GROUP BY ctmno")
                           .arg(open),
                       p);
        rawRows(QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                               "SUM(CASE WHEN monthsec = ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                               "SUM(CASE WHEN monthsec > ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END) "
                               "FROM st.outback WHERE ctmno BETWEEN ?1 AND ?2 AND paymark = 1 GROUP BY ctmno"),
                p);
    }
    state.counters["rows"] = rows;
}

// pdayoc by customer over the last `years` years exported by the report
// output's export script, to a CSV and a spreadsheet file.
void BM_ExportLines(benchmark::State& state)
{
    QTemporaryDir home;
    core::Globals& g = data().g;
    g.home = home.path();
    for (const char* sub : {"rpt", "scripts", "tmp"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    g._xtemppath = home.filePath(QStringLiteral("tmp")) + u'/';
    QFile script(home.filePath(QStringLiteral("scripts/ex_pdayoc.js")));
    if (!script.open(QIODevice::WriteOnly) || script.write("report.writeCsv(); report.writeXlsx();\n") < 0) {
        state.SkipWithError("no script");
        return;
    }
    script.close();
    bench::NoDesktop desktop;
    reporting::ReportSession session(g, desktop);
    auto s = tenYears();
    s.option = 2;
    s.dateFrom = QDate(2027 - int(state.range(0)), 1, 1);
    int rows = 0;
    double peak = 0;
    for (auto _ : state) {
        const double base = bench::startPeakHere();
        auto run = trade::reports::linesRun(*data().store, g, kind("pdayoc"), s);
        if (!run) {
            state.SkipWithError(qPrintable(run.message()));
            return;
        }
        reporting::ReportJob job;
        job.stream = run->rows;
        job.variables = run->variables;
        bench::must(reporting::xReport2(session, job, reporting::PrintExport, run->layout, 0, 0, QStringLiteral("ex_pdayoc")));
        peak = bench::peakSinceMegabytes(base);
        rows = readAll(*run);
    }
    state.counters["rows"] = rows;
    state.counters["export_peak_MB"] = peak;
    state.counters["process_peak_MB"] = bench::peakMegabytes();
}

} // namespace

BENCHMARK(BM_LinesByCustomer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LinesByCustomerFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ProfitPerGoods)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ProfitPerGoodsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StatementsOneMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StatementsOneMonthFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReceivableSummary)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReceivableSummaryFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ExportLines)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
