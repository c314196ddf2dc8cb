// The books on the real path over 1,000,000 voucher lines: balanced
// vouchers of 2 to 5 lines over three years (2011 to 2013), about 300
// accounts of every kind class, a few closing vouchers, the chart with its
// openings and the stock values, on the embedded engine with synchronous
// FULL and statistics gathered. Each figure is the computation up to the
// filled print table (no rendering), five repetitions interleaved at
// random, medians reported.
//
// Floors, measured in the same run through the store:
//   floor/groupby         a plain GROUP BY account of the debit and credit
//                         sums over all lines, on the covering index
//   floor/ledger_rows     the busiest account's lines of 2013, every column
//                         the ledger prints, read in date order through the
//                         covering index
// Goals: the trial balance (both forms), the income statement and both
// balance sheets at most 1.5 times floor/groupby; the busiest account's
// 2013 ledger at most 1.5 times floor/ledger_rows. The 2013 journal is read
// whole through its page-by-page stream; its peak memory is reported.
//   floor/all_ledger_rows the lines of 2013 of every account, read in account
//                         and date order through the covering index
// Goal: the continuous ledger of every account for 2013, up to each
// account's filled ledger table, at most 1.5 times floor/all_ledger_rows;
// its peak memory is reported.
//
//   ninja -C build -j3 bench_ledger_books && build/bench/bench_ledger_books
//   VN_BENCH_PG="host=/socket/dir user=postgres dbname=books" build/bench/bench_ledger_books
//   measures the same on an empty server database (no goal there)
#include "benchsupport.h"
#include "peakmemory.h"
#include "accounting/books.h"
#include "accounting/continuousledger.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/ga.h"
#include "store/store.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

using namespace vn;

namespace {

constexpr int kVouchers = 285715;   // 3.5 lines on average: 1,000,000 lines
constexpr int kAccounts = 300;
constexpr int kFirstYear = 2011;
constexpr int kYears = 3;

struct Ledger {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    qint64 lines = 0;
};

// Voucher i is dated in year i * 3 / n and has 2 + i % 4 lines; the last
// credits cash 1101-000 with what the others debit. Accounts run 1000-000 ..
// 9671-000 in steps of 29, each of the kind of its first digit.
void fill(store::Store& st)
{
    store::Transaction tx(st);
    bench::must(tx.status());
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kVouchers - 1);
    const QString day = QStringLiteral("date(printf('%04d-01-01', %1 + (i * %3) / %2), '+' || (((i * %3) % %2) * 365 / %2) || ' days')")
                            .arg(kFirstYear)
                            .arg(kVouchers)
                            .arg(kYears);
    const QString number = QStringLiteral("printf('V%07d', i)");
    const QString kinds = QStringLiteral("CASE substr(no, 1, 1) WHEN '1' THEN '11' WHEN '2' THEN '21' WHEN '3' THEN '31' WHEN '4' THEN '41' "
                                         "WHEN '5' THEN '51' WHEN '6' THEN '61' WHEN '7' THEN '71' ELSE '81' END");
    bench::must(st.run(QStringLiteral("WITH RECURSIVE a(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM a WHERE k < %1), "
                                      "c(no) AS (SELECT printf('%04d-000', 1000 + k * 29) FROM a UNION ALL SELECT '1101-000') "
                                      "INSERT INTO ga.items (itemno, itemname, kindno, short, remaina, remainb) "
                                      "SELECT no, 'account ' || no, %2, CASE WHEN substr(no, 1, 1) IN ('2', '3', '4', '7') THEN '-' ELSE '' END, "
                                      "CASE WHEN no = '1101-000' THEN 50000 ELSE 0 END, CASE WHEN no = '3001-000' THEN 50000 ELSE 0 END FROM c")
                           .arg(kAccounts - 2)
                           .arg(kinds)));
    // The capital and the revenue the closing vouchers post to.
    bench::must(st.run(QStringLiteral("INSERT INTO ga.items (itemno, itemname, kindno, short, remainb) VALUES ('3001-000', 'capital', '31', '-', 50000), "
                                      "('4001-000', 'revenue', '41', '-', 0)")));
    bench::must(st.run(QStringLiteral("INSERT INTO ga.kind (kindno, kindname) VALUES ('11','流動資產'),('21','流動負債'),('31','股本'),"
                                      "('41','營業收入'),('51','營業成本'),('56','營業費用'),('61','管理費用'),('71','營業外收入'),('73','營業外支出'),('81','所得稅')")));
    bench::must(st.run(numbers + QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, tpricea, tpriceb, memo) "
                                                "SELECT %1, %2, %2, 100 * (1 + i % 4) * (2 + i % 4) / 2, 100 * (1 + i % 4) * (2 + i % 4) / 2, 'voucher' FROM n")
                                 .arg(number, day)));
    bench::must(st.run(numbers + QStringLiteral(", k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 5) "
                                                "INSERT INTO ga.acitem (accno, accdate, indate, line_no, itemno, pricea, priceb, memo) "
                                                "SELECT %1, %2, %2, j, CASE WHEN j = 2 + i % 4 THEN '1101-000' ELSE printf('%04d-000', 1000 + ((i * 7 + j) % %3) * 29) END, "
                                                "CASE WHEN j = 2 + i % 4 THEN 0 ELSE 100 * j END, "
                                                "CASE WHEN j = 2 + i % 4 THEN 100 * (1 + i % 4) * (2 + i % 4) / 2 ELSE 0 END, 'line ' || (i % 97) "
                                                "FROM n JOIN k ON j <= 2 + i % 4")
                                 .arg(number, day)
                                 .arg(kAccounts - 1)));
    // A few closing vouchers at each year's end.
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
        const QVariantMap p{{QStringLiteral("a"), QStringLiteral("Z99999999%1").arg(y % 10)}, {QStringLiteral("d"), QStringLiteral("%1-12-31").arg(y)}};
        bench::must(st.run(QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate) VALUES (:a, :d, :d)"), p));
        bench::must(st.run(QStringLiteral("INSERT INTO ga.acitem (accno, accdate, line_no, itemno, pricea, priceb) VALUES "
                                          "(:a, :d, 1, '4001-000', 1000, 0), (:a, :d, 2, '3001-000', 0, 1000)"),
                           p));
    }
    bench::must(st.run(QStringLiteral("WITH RECURSIVE d(x) AS (SELECT date('2010-12-31') UNION ALL SELECT date(x, '+1 day') FROM d WHERE x < '2013-12-31') "
                                      "INSERT INTO ga.totst (datadate, stvalue) SELECT x, 100000 FROM d")));
    bench::must(tx.commit());
    bench::must(st.gatherStatistics());
}

// The same ledger on the server: generate_series in place of the
// recursive numbers, to_char and make_date in place of printf and date().
void fillServer(store::Store& st)
{
    const QString n = QString::number(kVouchers);
    const QString day = QStringLiteral("to_char(make_date(%1 + (i * %2) / %3, 1, 1) + (((i * %2) % %3) * 365 / %3)::int, 'YYYY-MM-DD')")
                            .arg(kFirstYear)
                            .arg(kYears)
                            .arg(n);
    const QString kinds = QStringLiteral("CASE substr(no, 1, 1) WHEN '1' THEN '11' WHEN '2' THEN '21' WHEN '3' THEN '31' WHEN '4' THEN '41' "
                                         "WHEN '5' THEN '51' WHEN '6' THEN '61' WHEN '7' THEN '71' ELSE '81' END");
    store::Transaction tx(st);
    bench::must(tx.status());
    bench::must(st.run(QStringLiteral("INSERT INTO ga.items (itemno, itemname, kindno, short, remaina, remainb) "
                                      "SELECT no, 'account ' || no, %2, CASE WHEN substr(no, 1, 1) IN ('2', '3', '4', '7') THEN '-' ELSE '' END, "
                                      "CASE WHEN no = '1101-000' THEN 50000 ELSE 0 END, 0 FROM "
                                      "(SELECT to_char(1000 + k * 29, 'FM0000') || '-000' AS no FROM generate_series(0, %1) k "
                                      "UNION ALL SELECT '1101-000') c")
                           .arg(kAccounts - 2)
                           .arg(kinds)));
    // The capital and the revenue the closing vouchers post to.
    bench::must(st.run(QStringLiteral("INSERT INTO ga.items (itemno, itemname, kindno, short, remainb) VALUES ('3001-000', 'capital', '31', '-', 50000), "
                                      "('4001-000', 'revenue', '41', '-', 0)")));
    bench::must(st.run(QStringLiteral("INSERT INTO ga.kind (kindno, kindname) VALUES ('11','流動資產'),('21','流動負債'),('31','股本'),"
                                      "('41','營業收入'),('51','營業成本'),('56','營業費用'),('61','管理費用'),('71','營業外收入'),('73','營業外支出'),('81','所得稅')")));
    bench::must(st.run(QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, tpricea, tpriceb, memo) "
                                      "SELECT 'V' || to_char(i, 'FM0000000'), %1, %1, 100 * (1 + i % 4) * (2 + i % 4) / 2, "
                                      "100 * (1 + i % 4) * (2 + i % 4) / 2, 'voucher' FROM generate_series(0, %2) i")
                           .arg(day)
                           .arg(kVouchers - 1)));
    bench::must(st.run(QStringLiteral("INSERT INTO ga.acitem (accno, accdate, indate, line_no, itemno, pricea, priceb, memo) "
                                      "SELECT 'V' || to_char(i, 'FM0000000'), %1, %1, j, "
                                      "CASE WHEN j = 2 + i % 4 THEN '1101-000' ELSE to_char(1000 + ((i * 7 + j) % %3) * 29, 'FM0000') || '-000' END, "
                                      "CASE WHEN j = 2 + i % 4 THEN 0 ELSE 100 * j END, "
                                      "CASE WHEN j = 2 + i % 4 THEN 100 * (1 + i % 4) * (2 + i % 4) / 2 ELSE 0 END, 'line ' || (i % 97) "
                                      "FROM generate_series(0, %2) i JOIN generate_series(1, 5) j ON j <= 2 + i % 4")
                           .arg(day)
                           .arg(kVouchers - 1)
                           .arg(kAccounts - 1)));
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y) {
        const QVariantMap p{{QStringLiteral("a"), QStringLiteral("Z99999999%1").arg(y % 10)}, {QStringLiteral("d"), QStringLiteral("%1-12-31").arg(y)}};
        bench::must(st.run(QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate) VALUES (:a, :d, :d)"), p));
        bench::must(st.run(QStringLiteral("INSERT INTO ga.acitem (accno, accdate, line_no, itemno, pricea, priceb) VALUES "
                                          "(:a, :d, 1, '4001-000', 1000, 0), (:a, :d, 2, '3001-000', 0, 1000)"),
                           p));
    }
    bench::must(st.run(QStringLiteral("INSERT INTO ga.totst (datadate, stvalue) SELECT to_char(d, 'YYYY-MM-DD'), 100000 "
                                      "FROM generate_series(date '2010-12-31', date '2013-12-31', interval '1 day') d")));
    bench::must(tx.commit());
    // Index-only reads need the visibility map as well as the statistics.
    bench::must(st.run(QStringLiteral("VACUUM ANALYZE")));
}

Ledger& ledger()
{
    static std::unique_ptr<Ledger> l = [] {
        auto x = std::make_unique<Ledger>();
        store::StoreConfig c;
        // VN_BENCH_PG="host=/socket/dir user=postgres dbname=<empty database>" measures on the server.
        const QString pg = qEnvironmentVariable("VN_BENCH_PG");
        if (!pg.isEmpty()) {
            c.engine = store::Engine::PostgreSQL;
            for (const QString& kv : pg.split(u' ', Qt::SkipEmptyParts)) {
                const QString k = kv.section(u'=', 0, 0), v = kv.section(u'=', 1);
                if (k == u"host")
                    c.host = v;
                else if (k == u"user")
                    c.user = v;
                else if (k == u"dbname")
                    c.database = v;
                else if (k == u"port")
                    c.port = v.toInt();
            }
        } else {
            c.dataDir = x->dir.path();
        }
        auto opened = store::Store::open(c);
        bench::must(opened.status());
        x->store = std::move(*opened);
        store::Store& st = *x->store;
        bench::must(schema::_indexga(st, [](const QString&) {}));
        x->g.home = x->dir.path();
        x->g.padMarks();
        x->g.setmark(QStringLiteral("3"), core::m3_242_acamtdec, QStringLiteral("2"));
        if (st.engine() == store::Engine::PostgreSQL)
            fillServer(st);
        else
            fill(st);
        auto n = st.scalar(QStringLiteral("SELECT count(*) FROM ga.acitem"));
        bench::must(n.status());
        x->lines = n->toLongLong();
        return x;
    }();
    return *l;
}

const QDate kFrom(2013, 1, 1), kTo(2013, 12, 31);

template <class F>
void measure(benchmark::State& state, F&& f)
{
    Ledger& l = ledger();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int rows = f(l);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.counters["rows"] = rows;
    }
    state.counters["lines"] = double(l.lines);
}

int floorGroupBy(Ledger& l)
{
    auto q = l.store->exec(QStringLiteral("SELECT itemno, sum(pricea), sum(priceb) FROM ga.acitem GROUP BY itemno"));
    bench::must(q.status());
    int n = 0;
    while (q->next())
        n += q->value(1).isValid() ? 1 : 0;
    return n;
}

int floorLedgerRows(Ledger& l)
{
    auto q = l.store->exec(QStringLiteral("SELECT accdate, accno, itemno, memo, pricea, priceb, line_no FROM ga.acitem WHERE itemno = :i "
                                          "AND accdate >= :b AND accdate <= :e ORDER BY itemno, accdate"),
                           {{QStringLiteral("i"), QStringLiteral("1101-000")}, {QStringLiteral("b"), kFrom.toString(Qt::ISODate)},
                            {QStringLiteral("e"), kTo.toString(Qt::ISODate)}});
    bench::must(q.status());
    // Every column the ledger prints is read, as the ledger reads it.
    int n = 0;
    while (q->next()) {
        bool all = true;
        for (int c = 0; c < 7; ++c)
            all = q->value(c).isValid() && all;
        n += all ? 1 : 0;
    }
    return n;
}

int floorAllLedgerRows(Ledger& l)
{
    auto q = l.store->exec(QStringLiteral("SELECT accdate, accno, itemno, memo, pricea, priceb, line_no FROM ga.acitem WHERE itemno >= '' "
                                          "AND accdate >= :b AND accdate <= :e ORDER BY itemno, accdate"),
                           {{QStringLiteral("b"), kFrom.toString(Qt::ISODate)}, {QStringLiteral("e"), kTo.toString(Qt::ISODate)}});
    bench::must(q.status());
    int n = 0;
    while (q->next()) {
        bool all = true;
        for (int c = 0; c < 7; ++c)
            all = q->value(c).isValid() && all;
        n += all ? 1 : 0;
    }
    return n;
}

int rowsOf(store::Result<accounting::Book> b)
{
    bench::must(b.status());
    return b->rowCount;
}

void trial(benchmark::State& s, bool summary)
{
    measure(s, [&](Ledger& l) { return rowsOf(accounting::trialBalance(*l.store, l.g, {summary, kFrom, kTo})); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5", interleave = "--benchmark_enable_random_interleaving=true",
                aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {reps.data(), interleave.data(), aggregates.data()});
    int n = int(args.size());
    auto reg = [](const char* name, auto f) {
        benchmark::RegisterBenchmark(name, f)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    reg("floor/groupby", [](benchmark::State& s) { measure(s, floorGroupBy); });
    reg("floor/ledger_rows", [](benchmark::State& s) { measure(s, floorLedgerRows); });
    reg("trial/detail", [](benchmark::State& s) { trial(s, false); });
    reg("trial/summary", [](benchmark::State& s) { trial(s, true); });
    reg("income", [](benchmark::State& s) {
        measure(s, [](Ledger& l) { return rowsOf(accounting::incomeStatement(*l.store, l.g, {false, kFrom, kTo})); });
    });
    reg("sheet/report", [](benchmark::State& s) {
        measure(s, [](Ledger& l) { return rowsOf(accounting::balanceSheet(*l.store, l.g, {accounting::SheetForm::Report, false, kTo})); });
    });
    reg("sheet/account", [](benchmark::State& s) {
        measure(s, [](Ledger& l) { return rowsOf(accounting::balanceSheet(*l.store, l.g, {accounting::SheetForm::Account, false, kTo})); });
    });
    reg("ledger/busiest_2013", [](benchmark::State& s) {
        measure(s, [](Ledger& l) { return rowsOf(accounting::accountLedger(*l.store, l.g, {QStringLiteral("1101-000"), false, kFrom, kTo})); });
    });
    reg("floor/all_ledger_rows", [](benchmark::State& s) { measure(s, floorAllLedgerRows); });
    reg("ledger/continuous_all_2013", [](benchmark::State& s) {
        measure(s, [&s](Ledger& l) {
            accounting::ContinuousLedgerOptions o;
            o.from = kFrom;
            o.to = kTo;
            // The walk the print runs, each account's filled ledger handed on and dropped.
            int rows = 0;
            bench::must(accounting::continuousLedgerBooks(*l.store, l.g, o, {}, [&rows](int, int, accounting::Book& b) {
                rows += b.rowCount;
                return store::Status::ok();
            }));
            s.counters["peak_MB"] = bench::peakMegabytes();
            return rows;
        });
    });
    reg("journal/2013_read_whole", [](benchmark::State& s) {
        measure(s, [&s](Ledger& l) {
            auto b = accounting::journal(*l.store, l.g, {false, kFrom, kTo, QString()});
            bench::must(b.status());
            auto reader = b->stream->read();
            QVariantList row;
            int rows = 0;
            while (reader->next(row))
                ++rows;
            bench::must(reader->status());
            s.counters["peak_MB"] = bench::peakMegabytes();
            return rows;
        });
    });
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
