// The batch cashing of received cheques on SQLite (synchronous FULL):
// 100,000 cheques of 2,000 customers and 20 bank accounts, of which 5,000
// are uncashed and due by the cut-off. From the window's actions (no
// widgets) — the query (dueCheques) and the save of every listed cheque
// (cashCheques) — to the commit, next to its floor: the same selection,
// re-read and updates through the sqlite3 C API in one transaction. Between
// iterations (untimed) the 5,000 go back to uncashed.
//
//   bench/pairs build/bench/bench_cheque_cashing CashDue CashDueFloor
#include "addons/cheques/cheques.h"
#include "benchstop.h"
#include "benchsupport.h"
#include "schema/ck.h"
#include "schema/st.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

using namespace vn;

namespace {

// The constants must agree with the arithmetic in the SQL below. Cheques are numbered 0 to 99,999
// and the multiples of 20 are due, so 100,000 / 20 gives the 5,000 of kDue. A change to the count
// or to the step of 20 needs kDue changed too, or both benchmarks stop.
constexpr int kCheques = 100000;
constexpr int kDue = 5000;
constexpr int kCustomers = 2000;
constexpr int kAccounts = 20;
// The insert writes this date and the day after it as literals, so moving the cut-off means moving
// them as well. Cheque 200 gets 2026-06-30 less 200 % 180 = 20 days, 2026-06-10, and is selected;
// cheque 3 is uncashed too, but its date, 2026-07-04, keeps it out.
const QDate kCutoff(2026, 6, 30);

// The folder is declared before the store so that it is destroyed after it: the store lets go of
// its files before they are deleted.
struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        bench::must(schema::_indexst(*store, {}));
        bench::must(schema::_indexck(*store, {}));
        // Counts from 0 up to and including %1, hence the "- 1" at each use. The number is filled
        // in before the second literal is joined on, because that literal may have a %1 of its
        // own.
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        bench::must(store->run(n.arg(kCustomers - 1) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) "
                                                                    "SELECT 'C' || substr('00000' || i, -5), '客戶' || i FROM c")));
        bench::must(store->run(n.arg(kAccounts - 1) + QStringLiteral("INSERT INTO ck.account (accno, accname) "
                                                                   "SELECT 'B' || substr('00' || i, -2), '銀行' || i FROM c")));
        // Every 20th cheque is due by the cut-off and uncashed; the rest are
        // due later, or cashed.
        bench::must(store->run(
            n.arg(kCheques - 1)
            + QStringLiteral("INSERT INTO ck.checkin (cashino, checkno, amount, cashdate, ctmno, accno, outchk, datadate, wdatadate) "
                             "SELECT '0000', 'Q' || substr('0000000' || i, -7), 1000 + i % 977, "
                             "CASE WHEN i % 20 = 0 THEN date('2026-06-30', '-' || (i % 180) || ' days') "
                             "ELSE date('2026-07-01', '+' || (i % 365) || ' days') END, "
                             "'C' || substr('00000' || (i % %1), -5), 'B' || substr('00' || (i % %2), -2), "
                             "CASE WHEN i % 20 = 0 OR i % 3 = 0 THEN 1 ELSE 2 END, '2026-01-01', '2026-01-02' FROM c")
                  .arg(kCustomers)
                  .arg(kAccounts)));
        // Run after the rows are in, so that the query planner's statistics describe the full
        // tables.
        bench::must(store->run(QStringLiteral("ANALYZE")));
    }
    void reset()
    {
        // The number after the letter is read as an integer: Q0000040 gives 40, and 40 % 20 = 0
        // selects it. These are the rows a run cashes; the other uncashed cheques are dated after
        // the cut-off and keep their mark.
        bench::must(store->run(QStringLiteral("UPDATE ck.checkin SET outchk = 1 WHERE substr(checkno, 2) % 20 = 0")));
    }
};

Data& data()
{
    static Data d;
    return d;
}

void CashDue(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, a second iteration would find nothing left to cash.
        d.reset();
        state.ResumeTiming();
        auto due = addons::dueCheques(*d.store, addons::receivedCheques(), kCutoff);
        bench::must(due.status());
        auto cashed = addons::cashCheques(*d.store, addons::receivedCheques(), *due);
        bench::must(cashed.status());
        if (*cashed != kDue)
            vn::bench::stop(state, "not every due cheque was cashed");
    }
    state.counters["cheques"] = kDue;
}

// Values are kept as the text SQLite returns, so the re-read can be compared byte for byte. The
// two names are for the list alone and stay empty in re-read rows.
struct Row {
    qint64 rid;
    QByteArray cashino, checkno, ctmno, amount, cashdate, wdatadate, accno, ctmname, accname;
};

// Copies the bytes, since SQLite's pointer is good only until the next step or reset. A NULL
// column becomes an empty array.
QByteArray text(sqlite3_stmt* s, int i) { return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i)); }

void CashDueFloor(benchmark::State& state)
{
    Data& d = data();
    sqlite3* db = bench::openRawFolder(d.dir.filePath(QStringLiteral("data")));
    const QByteArray cut = kCutoff.toString(Qt::ISODate).toUtf8();
    // The left joins keep a cheque whose customer or account is not on file, with an empty name.
    sqlite3_stmt* list = bench::prepareRaw(db, QStringLiteral(
        "SELECT h._rid, h.cashino, h.checkno, h.ctmno, h.amount, h.cashdate, h.wdatadate, h.accno, COALESCE(p.ctmname, ''), "
        "COALESCE(a.accname, '') FROM ck.checkin h LEFT JOIN st.ctm p ON p.ctmno = h.ctmno LEFT JOIN ck.account a ON a.accno = h.accno "
        "WHERE h.outchk = 1 AND h.cashdate <= :cut ORDER BY h.cashdate, h.checkno"));
    sqlite3_stmt* reread = bench::prepareRaw(db, QStringLiteral(
        "SELECT _rid, cashino, checkno, ctmno, amount, cashdate, wdatadate, accno FROM ck.checkin WHERE outchk = 1 AND cashdate <= :cut"));
    sqlite3_stmt* cash = bench::prepareRaw(db, QStringLiteral("UPDATE ck.checkin SET outchk = 2 WHERE outchk = 1 AND _rid = :r"));
    for (auto _ : state) {
        state.PauseTiming();
        // This writes through the store's connection, not db, so db must hold no write transaction
        // here; the COMMIT at the end of each round sees to that.
        d.reset();
        state.ResumeTiming();
        std::vector<Row> rows;
        sqlite3_bind_text(list, 1, cut.constData(), int(cut.size()), SQLITE_STATIC);
        while (vn::bench::nextRow(list))
            rows.push_back({sqlite3_column_int64(list, 0), text(list, 1), text(list, 2), text(list, 3), text(list, 4), text(list, 5),
                            text(list, 6), text(list, 7), text(list, 8), text(list, 9)});
        sqlite3_reset(list);
        // Takes the write lock before the re-read, so no other connection can alter a cheque
        // between its comparison and its update.
        vn::bench::execRaw(db, "BEGIN IMMEDIATE");
        QHash<qint64, Row> now;
        sqlite3_bind_text(reread, 1, cut.constData(), int(cut.size()), SQLITE_STATIC);
        while (vn::bench::nextRow(reread))
            now.insert(sqlite3_column_int64(reread, 0), {sqlite3_column_int64(reread, 0), text(reread, 1), text(reread, 2), text(reread, 3),
                                                         text(reread, 4), text(reread, 5), text(reread, 6), text(reread, 7), {}, {}});
        sqlite3_reset(reread);
        int changed = 0;
        for (const Row& r : rows) {
            // A cheque missing from the re-read yields an empty Row here, whose number differs
            // from the listed one, so it is reported as changed.
            const Row& n = now[r.rid];
            if (n.checkno != r.checkno || n.cashino != r.cashino || n.amount != r.amount || n.cashdate != r.cashdate || n.ctmno != r.ctmno
                || n.accno != r.accno || n.wdatadate != r.wdatadate)
                vn::bench::stop(state, "changed");
            sqlite3_bind_int64(cash, 1, r.rid);
            bench::stepRaw(cash);
            // Counts the last update only, 1 or 0 rows, so it is added up cheque by cheque.
            changed += sqlite3_changes(db);
        }
        vn::bench::execRaw(db, "COMMIT");
        if (changed != kDue)
            vn::bench::stop(state, "not every due cheque was cashed");
    }
    // Statements go before the connection: sqlite3_close refuses to close while any is left.
    sqlite3_finalize(list);
    sqlite3_finalize(reread);
    sqlite3_finalize(cash);
    sqlite3_close(db);
    state.counters["cheques"] = kDue;
}

BENCHMARK(CashDue)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(CashDueFloor)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before the data are built, which happens on the first call of
    // data() inside a benchmark.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
