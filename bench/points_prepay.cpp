// Points and prepayments on SQLite at real volumes: 30,000 customers,
// 300,000 receipts, 100,000 prepayments and 500,000 sales documents. The
// two rechecks over every customer, the point movement report for a year
// over every customer (to the filled report rows) and a prepayment saved
// through its document set, each beside its floor: the same statements (the
// same writes for the save) through the sqlite3 C API on the same files.
// Run measured and floor in alternating processes with bench/pairs:
//   bench/pairs --rounds 5 build/bench/bench_points_prepay PointsRecheck PointsRecheckFloor \
//       CreditRecheck CreditRecheckFloor PointMovement PointMovementFloor PrepaymentSave PrepaymentSaveFloor
#include "addons/points/pointreports.h"
#include "addons/points/rechecks.h"
#include "addons/prepayments/prepayment.h"
#include "benchstop.h"
#include "benchsupport.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/st.h"
#include "store/catalog.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

using namespace vn;

namespace {

// The numbers run from C000000 to C029999, and the floors name C029999 as a literal upper bound,
// so a new count here needs that literal changed as well. A folder that is already built keeps its
// old sizes until it is removed.
constexpr int kCustomers = 30000;
constexpr int kReceipts = 300000;
constexpr int kPrepayments = 100000;
constexpr int kSales = 500000;

// The data folder is kept between processes so that alternating runs
// measure the same files; it is built once.
QString dataDir() { return QDir::tempPath() + QStringLiteral("/vn-bench-points-prepay"); }

struct Data {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    Data()
    {
        // The marks live in this process and not in the folder, so they are set on every start,
        // ahead of the early return below.
        g.padMarks();
        // A fixed day keeps runs independent of the clock. It is also the last day of the reported
        // year and the date the save's floor inserts.
        g._xtoday = QDate(2024, 12, 31);
        g.setmark({}, trade::m252_amountdec, "0");
        g.setmark("5", core::m5_149_preoutmode, "0");
        g.setmark("5", core::m5_150_preoutletter, "Q");
        g.setmark("5", trade::m5_159_points, "1");
        g.setmark("5", 161, "100     ");
        g.setmark("5", 169, "1       ");
        // Asked before the store opens, because opening may itself create files. Only the presence
        // of st.db counts; its contents are not compared with the sizes above.
        const bool built = QDir(dataDir()).exists(QStringLiteral("st.db"));
        store::StoreConfig c;
        c.dataDir = dataDir();
        store = std::move(store::Store::open(c).value());
        store->catalog().addDatabase(schema::stDefinition());
        if (built)
            return;
        bench::must(schema::_indexst(*store, {}));
        // The count includes its bound, so each fill passes its size less one: 29999 gives the
        // rows 0 to 29999, which is 30,000.
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        // 7919 shares no factor with 30000, so any 30,000 successive rows reach every customer
        // once, in scattered order: row 4 gives 31676 % 30000 = 1676, hence C001676. Receipts thus
        // come to exactly ten a customer. The space after the SQL % keeps arg() from taking the
        // modulo for a place marker.
        const QString ctm = QStringLiteral("('C' || substr('000000' || ((i * 7919) % %1), -6))").arg(kCustomers);
        // The offsets 0 to 1094 run from 2022-01-01 to 2024-12-30, one day short of the fixed
        // today. Offsets from 730 on fall in 2024, so a third of the days lie in the reported
        // year.
        const QString day = QStringLiteral("date('2022-01-01', '+' || (i % 1095) || ' days')");
        // Both balances start at zero and not at the sums of the rows inserted below.
        bench::must(store->run(n.arg(kCustomers - 1) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, prepay, pointqty) "
                                                                    "SELECT ('C' || substr('000000' || i, -6)), '客戶' || i, 0, 0 FROM c")));
        // Row 10, for example, pays 110 with prepay 1, rate 30, 1 point added and 2 used. Because
        // 10 divides the customer count, the receipts at rate 30 all fall on customers whose
        // number ends in 0, and such a customer has no others.
        bench::must(store->run(n.arg(kReceipts - 1) +
                               QStringLiteral("INSERT INTO st.cashin (cashino, ctmno, datadate, cashpay, totpay, prepay, exrate, addpoint, usepoint) "
                                              "SELECT ('R' || substr('0000000' || i, -7)), %1, %2, 100 + i % 900, 100 + i % 900, i % 3, "
                                              "CASE WHEN i % 10 = 0 THEN 30 ELSE 1 END, i % 9, i % 4 FROM c")
                                   .arg(ctm, day)));
        bench::must(store->run(n.arg(kPrepayments - 1) +
                               QStringLiteral("INSERT INTO st.preout (cashino, ctmno, datadate, cashpay, preamt, exrate, addpoint, adamt) "
                                              "SELECT ('P' || substr('0000000' || i, -7)), %1, %2, 1000, 1000, 1, 10, 1000 FROM c")
                                   .arg(ctm, day)));
        bench::must(store->run(n.arg(kSales - 1) +
                               QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, tradedate, tamount, exrate) "
                                              "SELECT ('S' || substr('0000000' || i, -7)), %1, %2, 100 + i % 5000, CASE WHEN i % 7 = 0 THEN 0 ELSE 1 END FROM c")
                                   .arg(ctm, day)));
        // Every even receipt is tied to one sale: i = 1 joins R0000002 to S0000001. The sale
        // numbers stay below kReceipts / 2, which must not exceed kSales. The 100 paid never
        // exceeds the receipt or the sale, as both start at 100.
        bench::must(store->run(n.arg(kReceipts / 2 - 1) +
                               QStringLiteral("INSERT INTO st.cashtra (cashino, tradeno, tpay) SELECT ('R' || substr('0000000' || (i * 2), -7)), "
                                              "('S' || substr('0000000' || i, -7)), 100 FROM c")));
    }
};

Data& data()
{
    // Built on the first call, which main makes before any benchmark runs, so the fill is never
    // timed.
    static Data d;
    return d;
}

// The raw connection of a floor, opened once per process.
sqlite3* raw()
{
    static sqlite3* db = bench::openRawFolder(dataDir());
    return db;
}

void rawExec(const char* sql) { vn::bench::execRaw(raw(), sql); }

// A recheck's floor: read the range's balances, run the update reading
// its rows, commit; as the recheck does, on the raw API.
void recheckFloor(benchmark::State& state, const QString& field, const QString& update)
{
    for (auto _ : state) {
        // Takes the write lock before the first read, so no other writer can change a balance
        // between the read and the update.
        rawExec("BEGIN IMMEDIATE");
        sqlite3_stmt* before = bench::prepareRaw(raw(), QStringLiteral("SELECT ctmno, %1 FROM st.ctm WHERE ctmno >= ? AND ctmno <= ? ORDER BY ctmno").arg(field));
        sqlite3_stmt* up = bench::prepareRaw(raw(), update);
        // The order matters: the old balances must be read before the update replaces them. Both
        // statements take the same two bounds and give the customer's number first and a figure
        // second. The empty lower bound sorts before every number.
        for (sqlite3_stmt* s : {before, up}) {
            sqlite3_bind_text(s, 1, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 2, "C029999", -1, SQLITE_STATIC);
            int rows = 0;
            while (vn::bench::nextRow(s)) {
                benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
                benchmark::DoNotOptimize(sqlite3_column_double(s, 1));
                ++rows;
            }
            // Finalized before the COMMIT, which SQLite refuses while a writing statement is still
            // unfinished.
            sqlite3_finalize(s);
            // The second pass overwrites the first, so the counter ends as the number of rows the
            // update returned.
            state.counters["rows"] = rows;
        }
        rawExec("COMMIT");
    }
}

void BM_PointsRecheck(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = addons::recheckPoints(*data().store, data().g, {});
        if (!r)
            vn::bench::stop(state, qPrintable(r.message()));
        else
            state.counters["rows"] = r->customers;
    }
}
void BM_PointsRecheckFloor(benchmark::State& state) { recheckFloor(state, QStringLiteral("pointqty"), addons::pointsRecheckSql()); }

void BM_CreditRecheck(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = addons::recheckCredit(*data().store, data().g, {});
        if (!r)
            vn::bench::stop(state, qPrintable(r.message()));
        else
            state.counters["rows"] = r->customers;
    }
}
void BM_CreditRecheckFloor(benchmark::State& state) { recheckFloor(state, QStringLiteral("usecredit"), addons::creditRecheckSql(0)); }

void BM_PointMovement(benchmark::State& state)
{
    for (auto _ : state) {
        auto r = addons::pointMovementReport(*data().store, data().g, {{}, QDate(2024, 1, 1), QDate(2024, 12, 31)});
        if (!r)
            vn::bench::stop(state, qPrintable(r.message()));
        else
            state.counters["rows"] = r->rows.rowCount();
    }
}

void BM_PointMovementFloor(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3_stmt* s = bench::prepareRaw(raw(), addons::pointMovementSql(true));
        // :lo, :hi, :dfrom, :dto in the order the statement names them.
        const QString sql = addons::pointMovementSql(true);
        // The position of a name in the text serves as its parameter number. That holds while each
        // name occurs once, since SQLite gives a repeated name a single number but this loop
        // counts every occurrence.
        static const QRegularExpression names(QStringLiteral(":([a-z0-9_]+)"));
        int i = 1;
        for (auto it = names.globalMatch(sql); it.hasNext(); ++i) {
            const QString n = it.next().captured(1);
            // Every name other than lo, hi and dfrom receives the end date, so a parameter added
            // to the statement needs its own case here.
            const QByteArray v = n == u"lo" ? "" : n == u"hi" ? "C029999" : n == u"dfrom" ? "2024-01-01" : "2024-12-31";
            // SQLite must take its own copy, because v is gone at the end of this pass, before the
            // statement is stepped.
            sqlite3_bind_text(s, i, v.constData(), -1, SQLITE_TRANSIENT);
        }
        const int columns = sqlite3_column_count(s);
        int rows = 0;
        while (vn::bench::nextRow(s)) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            ++rows;
        }
        sqlite3_finalize(s);
        state.counters["rows"] = rows;
    }
}

void BM_PrepaymentSave(benchmark::State& state)
{
    // The session is declared first so that it outlives the document that uses it. Both are made
    // once, and opening the document stays outside the timed loop.
    store::DataSession session(*data().store);
    addons::PrepaymentDocument doc(data().g, session);
    bench::must(doc.open());
    for (auto _ : state) {
        bench::must(doc.startNew(QStringLiteral("C000123")));
        bench::must(doc.header().setValue(QStringLiteral("cashpay"), QVariant::fromValue(store::Decimal(1000))));
        if (auto left = doc.amountsLeft(); !left)
            vn::bench::stop(state, qPrintable(left.message()));
        auto saved = doc.save();
        if (!saved)
            vn::bench::stop(state, qPrintable(saved.message()));
    }
}

// The same writes on the raw API: the counter taken, the number checked,
// the receipt inserted and the customer's two balances moved.
void BM_PrepaymentSaveFloor(benchmark::State& state)
{
    // Prepared once ahead of the loop, so an iteration pays for binding and stepping but not for
    // parsing.
    sqlite3_stmt* counter = bench::prepareRaw(raw(), QStringLiteral("SELECT preoutseqno FROM st.stseqno LIMIT 1"));
    sqlite3_stmt* setCounter = bench::prepareRaw(raw(), QStringLiteral("UPDATE st.stseqno SET preoutseqno = ?"));
    sqlite3_stmt* used = bench::prepareRaw(raw(), QStringLiteral("SELECT 1 FROM st.preout WHERE cashino = ?"));
    sqlite3_stmt* insert = bench::prepareRaw(raw(), QStringLiteral("INSERT INTO st.preout (cashino, ctmno, datadate, cashpay, preamt, exrate, addpoint, adamt) "
                                                                   "VALUES (?, 'C000123', '2024-12-31', 1000, 1000, 1, 10, 1000)"));
    sqlite3_stmt* moveBalances = bench::prepareRaw(raw(), QStringLiteral("UPDATE st.ctm SET prepay = round(prepay + 1000, 4), pointqty = round(pointqty + 10, 4) "
                                                                         "WHERE ctmno = 'C000123' RETURNING prepay, pointqty"));
    for (auto _ : state) {
        // A plain BEGIN as the store's saves begin: an IMMEDIATE one would
        // put every attached file in the commit.
        rawExec("BEGIN");
        QByteArray last;
        // The text is copied into last here, because SQLite's pointer is no longer valid after the
        // reset below.
        if (vn::bench::nextRow(counter))
            last = reinterpret_cast<const char*>(sqlite3_column_text(counter, 0));
        sqlite3_reset(counter);
        // The leading letter is dropped and the rest counted up: F00041 gives 41 + 1, hence
        // F00042. An empty counter reads as 0 and gives F00001. Above 99999 the number grows wider
        // and is not cut.
        const QByteArray number = "F" + QByteArray::number(last.mid(1).toInt() + 1).rightJustified(5, '0');
        sqlite3_bind_text(used, 1, number.constData(), -1, SQLITE_TRANSIENT);
        // Stepped for its cost alone; the answer is not looked at.
        bench::stepRaw(used);
        sqlite3_bind_text(setCounter, 1, number.constData(), -1, SQLITE_TRANSIENT);
        bench::stepRaw(setCounter);
        sqlite3_bind_text(insert, 1, number.constData(), -1, SQLITE_TRANSIENT);
        bench::stepRaw(insert);
        // Stepped to its end and then reset, so that no write is pending at the COMMIT and the
        // next iteration can run it again.
        while (vn::bench::nextRow(moveBalances))
            benchmark::DoNotOptimize(sqlite3_column_double(moveBalances, 0));
        sqlite3_reset(moveBalances);
        rawExec("COMMIT");
    }
    for (sqlite3_stmt* s : {counter, setCounter, used, insert, moveBalances})
        sqlite3_finalize(s);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the flags are parsed, so the first process builds the folder whichever
    // benchmarks it is asked for.
    data();
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> whole[] = {{"PointsRecheck", BM_PointsRecheck}, {"PointsRecheckFloor", BM_PointsRecheckFloor},
                                                {"CreditRecheck", BM_CreditRecheck}, {"CreditRecheckFloor", BM_CreditRecheckFloor},
                                                {"PointMovement", BM_PointMovement}, {"PointMovementFloor", BM_PointMovementFloor}};
    // A fixed count gives each path and its floor the same number of runs, whatever their speed.
    for (const auto& [name, fn] : whole)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("PrepaymentSave", BM_PrepaymentSave)->Unit(benchmark::kMicrosecond)->Iterations(200);
    // Each iteration leaves a new row in the kept folder, so the fixed count also bounds its
    // growth: one run of the floor adds 200 prepayments and 200,000 to the balance of C000123.
    benchmark::RegisterBenchmark("PrepaymentSaveFloor", BM_PrepaymentSaveFloor)->Unit(benchmark::kMicrosecond)->Iterations(200);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
