// The income-and-expense book's reports on SQLite at real volumes: ten
// years of 20,000 book lines a year (500 items, 2,000 customers, four lines
// to a document). From each report's function (what the window's run
// calls, no widgets) to its filled rows: the journal `pcashlist2` and the
// daily list `pcashdd` of the last year with the opening balance over the
// nine before, the profit by item `pcashio` and the monthly expense
// analysis `pycasho` of one year; each beside its floor, the same
// statements through the sqlite3 C API on the same files, every column
// read and the running balance added up as it goes.
// Run measured and floor in alternating processes with bench/pairs:
//   bench/pairs --rounds 5 build/bench/bench_cashbook_reports BM_CashJournal BM_CashJournalFloor \
//       BM_CashDaily BM_CashDailyFloor BM_CashProfit BM_CashProfitFloor BM_MonthlyExpense BM_MonthlyExpenseFloor
#include "addons/cashbook/cashbook.h"
#include "benchstop.h"
#include "benchsupport.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/schema.h"
#include "store/catalog.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QRegularExpression>

using namespace vn;

namespace {

constexpr int kYears = 10;
constexpr int kLinesAYear = 20000;
constexpr int kItems = 500;
constexpr int kCustomers = 2000;
const QDate kFrom(2024, 1, 1), kTo(2024, 12, 31);

// The data folder is kept between processes so that alternating runs
// measure the same files; it is built once.
QString dataDir() { return QDir::tempPath() + QStringLiteral("/vn-bench-cashbook"); }

struct Data {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    Data()
    {
        g.padMarks();
        g._xtoday = kTo;
        g.setmark({}, trade::m252_amountdec, "2");
        const bool built = QDir(dataDir()).exists(QStringLiteral("oi.db"));
        store::StoreConfig c;
        c.dataDir = dataDir();
        store = std::move(store::Store::open(c).value());
        schema::registerAll(store->catalog());
        if (built)
            return;
        bench::must(schema::buildAll(*store, {}));
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        bench::must(store->run(n.arg(kItems - 1) + QStringLiteral("INSERT INTO oi.costi (itemno, itemname) "
                                                                "SELECT 'I' || substr('000' || i, -3), '科目' || i FROM c")));
        bench::must(store->run(n.arg(kCustomers - 1) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) "
                                                                    "SELECT 'C' || substr('0000' || i, -4), '客戶' || i FROM c")));
        const int lines = kYears * kLinesAYear;
        // Four lines to a document, the documents spread evenly over the ten years.
        const QString day = QStringLiteral("date('2015-01-01', '+' || ((i / 4) * 3652 / %1) || ' days')").arg(lines / 4);
        bench::must(store->run(n.arg(lines / 4 - 1) +
                               QStringLiteral("INSERT INTO oi.cash (tradeno, datadate) SELECT 'K' || substr('000000' || i, -6), "
                                              "date('2015-01-01', '+' || (i * 3652 / %1) || ' days') FROM c")
                                   .arg(lines / 4)));
        bench::must(store->run(n.arg(lines - 1) +
                               QStringLiteral("INSERT INTO oi.cashi (tradeno, line_no, itemno, rem, tpricea, tpriceb, datadate, ctmno) "
                                              "SELECT 'K' || substr('000000' || (i / 4), -6), i % 4 + 1, 'I' || substr('000' || ((i * 7) % %1), -3), "
                                              "'摘要' || (i % 97), CASE WHEN i % 3 = 0 THEN round(((i * 37) % 100000) / 100.0, 2) ELSE 0 END, "
                                              "CASE WHEN i % 3 <> 0 THEN round(((i * 53) % 80000) / 100.0, 2) ELSE 0 END, %2, "
                                              "'C' || substr('0000' || ((i * 13) % %3), -4) FROM c")
                                   .arg(kItems)
                                   .arg(day)
                                   .arg(kCustomers)));
        bench::must(store->run(QStringLiteral("UPDATE oi.cash SET tpricea = (SELECT sum(l.tpricea) FROM oi.cashi l WHERE l.tradeno = cash.tradeno), "
                                              "tpriceb = (SELECT sum(l.tpriceb) FROM oi.cashi l WHERE l.tradeno = cash.tradeno)")));
    }
};

Data& data()
{
    static Data d;
    return d;
}

sqlite3* raw()
{
    static sqlite3* db = bench::openRawFolder(dataDir());
    return db;
}

// A statement with its named values bound in the order the text names
// them (a name named twice bound twice), all read row by row; `row` sees
// each row.
template <class Row>
int runRaw(const QString& sql, const QVariantMap& params, Row&& row)
{
    sqlite3_stmt* s = bench::prepareRaw(raw(), sql);
    static const QRegularExpression names(QStringLiteral(":([a-z0-9_]+)"));
    int i = 1;
    for (auto it = names.globalMatch(sql); it.hasNext(); ++i) {
        const QVariant v = params.value(it.next().captured(1));
        const QByteArray text = v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate).toUtf8() : v.toString().toUtf8();
        sqlite3_bind_text(s, i, text.constData(), -1, SQLITE_TRANSIENT);
    }
    const int columns = sqlite3_column_count(s);
    int rows = 0;
    while (vn::bench::nextRow(s)) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        row(s);
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

// The balance before the period on the raw API, in cents.
long long rawOpening()
{
    long long cents = 0;
    runRaw(QStringLiteral("SELECT coalesce(sum(tpricea), 0), coalesce(sum(tpriceb), 0) FROM oi.cashi WHERE datadate < :d"), {{"d", kFrom}},
           [&](sqlite3_stmt* s) { cents = std::llround(sqlite3_column_double(s, 0) * 100) - std::llround(sqlite3_column_double(s, 1) * 100); });
    return cents;
}

template <class Build>
void measured(benchmark::State& state, Build&& build)
{
    for (auto _ : state) {
        auto r = build();
        if (!r)
            vn::bench::stop(state, qPrintable(r.message()));
        else
            state.counters["rows"] = r->rows.rowCount();
    }
}

// The floor of a report: its statement (as the function ran it once) on
// the raw API; `opening` adds the opening sum and a running balance.
void floor(benchmark::State& state, const addons::CashReport& sample, bool opening)
{
    for (auto _ : state) {
        long long balance = opening ? rawOpening() : 0;
        const int rows = runRaw(sample.sql, sample.params, [&](sqlite3_stmt* s) {
            balance += std::llround(sqlite3_column_double(s, 4) * 100) - std::llround(sqlite3_column_double(s, 5) * 100);
        });
        benchmark::DoNotOptimize(balance);
        state.counters["rows"] = rows;
    }
}

addons::CashReport sampleOf(const store::Result<addons::CashReport>& r)
{
    if (!r) {
        std::fprintf(stderr, "bench set-up failed: %s\n", qPrintable(r.message()));
        std::exit(1);
    }
    return *r;
}

const addons::CashPeriod kPeriod{kFrom, kTo, QString(), QStringLiteral("ZZZZ"), QString(), QString()};

void BM_CashJournal(benchmark::State& state) { measured(state, [] { return addons::cashJournal(*data().store, data().g, kFrom, kTo); }); }
void BM_CashJournalFloor(benchmark::State& state)
{
    floor(state, sampleOf(addons::cashJournal(*data().store, data().g, kFrom, kTo)), true);
}

void BM_CashDaily(benchmark::State& state) { measured(state, [] { return addons::cashDailyTotals(*data().store, data().g, kFrom, kTo); }); }
void BM_CashDailyFloor(benchmark::State& state)
{
    floor(state, sampleOf(addons::cashDailyTotals(*data().store, data().g, kFrom, kTo)), true);
}

void BM_CashProfit(benchmark::State& state) { measured(state, [] { return addons::cashProfit(*data().store, data().g, kPeriod); }); }
void BM_CashProfitFloor(benchmark::State& state) { floor(state, sampleOf(addons::cashProfit(*data().store, data().g, kPeriod)), false); }

const addons::MonthlyAnalysis kYear{2024, QString(), QStringLiteral("ZZZZ"), QString(), true};
void BM_MonthlyExpense(benchmark::State& state) { measured(state, [] { return addons::monthlyAnalysis(*data().store, data().g, kYear); }); }
void BM_MonthlyExpenseFloor(benchmark::State& state)
{
    floor(state, sampleOf(addons::monthlyAnalysis(*data().store, data().g, kYear)), false);
}

} // namespace

BENCHMARK(BM_CashJournal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashJournalFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashDailyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashProfit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashProfitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyExpense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyExpenseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
