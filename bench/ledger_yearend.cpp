// The year-end carry-forward on the real path: ten years of 30,000 journal
// vouchers a year with 2 to 5 lines each, a tenth of them cash vouchers with
// the journal vouchers they post, all in the live tables, about 300
// accounts, on the embedded engine with synchronous FULL. The first year is
// closed, then each following year in turn; every run includes the
// verified backup of `ga`, whose share of the run is reported. Goal: every
// carry-forward under 10 s.
//
//   ninja -C build -j3 bench_ledger_yearend && build/bench/bench_ledger_yearend
//
// The same on the server engine (no goal), in a database of its own that
// is dropped afterwards:
//
//   eval "$(VN_PG_DIR=/tmp/vn-pg-bench tests/pgserver start)"
//   VN_BENCH_PG=$VN_TEST_PG build/bench/bench_ledger_yearend
#include "benchsupport.h"
#include "accounting/yearend.h"
#include "core/globals.h"
#include "schema/ga.h"
#include "store/store.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

using namespace vn;

namespace {

constexpr int kYears = 10;
constexpr int kPerYear = 30000;
constexpr int kAccounts = 300;
constexpr int kFirstYear = 2011;

const char* kDatabase = "vn_bench_yearend";

// The server named by VN_BENCH_PG (libpq parameters); empty: the embedded engine.
QString server() { return qEnvironmentVariable("VN_BENCH_PG"); }

void adminRun(const QString& sql)
{
    PGconn* c = PQconnectdb((server() + QStringLiteral(" dbname=postgres")).toUtf8().constData());
    PQclear(PQexec(c, sql.toUtf8().constData()));
    PQfinish(c);
}

struct Ledger {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    ~Ledger()
    {
        store.reset();
        if (!server().isEmpty())
            adminRun(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(kDatabase)));
    }
};

store::StoreConfig configFor(const QString& dataDir)
{
    store::StoreConfig c;
    c.dataDir = dataDir;
    if (server().isEmpty())
        return c;
    adminRun(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(QLatin1String(kDatabase)));
    adminRun(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(QLatin1String(kDatabase)));
    c.engine = store::Engine::PostgreSQL;
    static const QRegularExpression kv(QStringLiteral(R"((\w+)=(\S+))"));
    for (auto it = kv.globalMatch(server()); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == u"host")
            c.host = m.captured(2);
        else if (m.captured(1) == u"user")
            c.user = m.captured(2);
        else if (m.captured(1) == u"port")
            c.port = m.captured(2).toInt();
    }
    c.database = QLatin1String(kDatabase);
    return c;
}

// Every year's vouchers at once, set-based: voucher i of the ten years is
// dated in year i / 30,000 and has 2 + i % 4 lines, the last one crediting
// cash with what the others debit; every tenth is also a cash voucher.
Ledger& ledger()
{
    static std::unique_ptr<Ledger> l = [] {
        auto x = std::make_unique<Ledger>();
        const bool pg = !server().isEmpty();
        auto opened = store::Store::open(configFor(x->dir.path()));
        bench::must(opened.status());
        x->store = std::move(*opened);
        store::Store& st = *x->store;
        bench::must(schema::_indexga(st, [](const QString&) {}));
        x->g.home = x->dir.path();
        x->g.padMarks();
        store::Transaction tx(st);
        bench::must(tx.status());
        // The same rows on either engine; only the generators and the text functions differ.
        const QString numbers = pg ? QStringLiteral("WITH n(i) AS (SELECT generate_series(0, %1)) ").arg(kYears * kPerYear - 1)
                                   : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kYears * kPerYear - 1);
        const QString day = pg ? QStringLiteral("to_char(make_date(%1 + i / %2, 1, 1) + ((i % %2) * 365 / %2), 'YYYY-MM-DD')").arg(kFirstYear).arg(kPerYear)
                               : QStringLiteral("date(printf('%04d-01-01', %1 + i / %2), '+' || ((i % %2) * 365 / %2) || ' days')").arg(kFirstYear).arg(kPerYear);
        const QString number = pg ? QStringLiteral("'V' || lpad(i::text, 7, '0')") : QStringLiteral("printf('V%07d', i)");
        auto code = [pg](const QString& n) -> QString {
            return pg ? QStringLiteral("lpad((%1)::text, 4, '0') || '-000'").arg(n) : QStringLiteral("printf('%04d-000', %1)").arg(n);
        };
        const QString accounts = pg ? QStringLiteral("WITH a(k) AS (SELECT generate_series(0, %1)) ").arg(kAccounts - 1)
                                    : QStringLiteral("WITH RECURSIVE a(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM a WHERE k < %1) ").arg(kAccounts - 1);
        const QString lines = pg ? QStringLiteral(", k(j) AS (SELECT generate_series(1, 5)) ")
                                 : QStringLiteral(", k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 5) ");
        bench::must(st.run(accounts + QStringLiteral("INSERT INTO ga.items (itemno, itemname, kindno) SELECT %1, 'account', '11' FROM a")
                                          .arg(code(QStringLiteral("1000 + k * 29")))));
        bench::must(st.run(numbers + QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, tpricea, tpriceb, memo) "
                                                    "SELECT %1, %2, %2, 100 * (1 + i % 4) * (2 + i % 4) / 2, 100 * (1 + i % 4) * (2 + i % 4) / 2, 'voucher' FROM n")
                                     .arg(number, day)));
        bench::must(st.run(numbers + lines + QStringLiteral(
                                                    "INSERT INTO ga.acitem (accno, accdate, indate, line_no, itemno, pricea, priceb, memo) "
                                                    "SELECT %1, %2, %2, j, CASE WHEN j = 2 + i % 4 THEN '1101-000' ELSE %3 END, "
                                                    "CASE WHEN j = 2 + i % 4 THEN 0 ELSE 100 * j END, "
                                                    "CASE WHEN j = 2 + i % 4 THEN 100 * (1 + i % 4) * (2 + i % 4) / 2 ELSE 0 END, 'line' "
                                                    "FROM n JOIN k ON j <= 2 + i % 4")
                                     .arg(number, day, code(QStringLiteral("1000 + ((i * 7 + j) % %1) * 29").arg(kAccounts)))));
        bench::must(st.run(QStringLiteral("INSERT INTO ga.cashacc (accno, caitemno, accdate, indate, tpricea, memo) "
                                          "SELECT accno, '1101-000', accdate, indate, tpricea, memo FROM ga.acc WHERE CAST(substr(accno, 2) AS INTEGER) % 10 = 0")));
        bench::must(st.run(QStringLiteral("INSERT INTO ga.cacitem (accno, accdate, line_no, itemno, pricea, priceb, memo) "
                                          "SELECT accno, accdate, line_no, itemno, pricea, 0, memo FROM ga.acitem "
                                          "WHERE CAST(substr(accno, 2) AS INTEGER) % 10 = 0 AND itemno <> '1101-000'")));
        bench::must(tx.commit());
        bench::must(st.gatherStatistics());
        return x;
    }();
    return *l;
}

void closeYear(benchmark::State& state, int year)
{
    Ledger& l = ledger();
    accounting::YearEndOptions o;
    for (auto _ : state) {
        auto plan = accounting::planYearEnd(*l.store, o, QDate(year, 12, 31));
        bench::must(plan.status());
        QElapsedTimer timer;
        timer.start();
        qint64 backupStart = 0, backupEnd = 0;
        auto progress = [&](int step, int, const QString&) {
            if (step == 1)
                backupStart = timer.nsecsElapsed();
            if (step == 2)
                backupEnd = timer.nsecsElapsed();
            return true;
        };
        bench::must(accounting::runYearEnd(l.g, *l.store, o, *plan, QDir(l.dir.path()).filePath("bak"), progress));
        const double total = double(timer.nsecsElapsed());
        state.SetIterationTime(total / 1e9);
        state.counters["backup_share"] = double(backupEnd - backupStart) / total;
        state.counters["vouchers"] = plan->vouchers;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> names;
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
        names.push_back(QStringLiteral("yearend/%1").arg(y).toStdString());
    for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
        benchmark::RegisterBenchmark(names[size_t(y - kFirstYear)].c_str(), [y](benchmark::State& s) { closeYear(s, y); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
