// The stock reports over 20,000 goods, 10 warehouses, 1,000,000 lines of
// the four trade line tables and 50,000 transfer lines (SQLite): the stock
// per warehouse recomputed over all goods, one busy goods item's movements
// over ten years and one month's movements over all goods, each from the
// window's print step to the filled report table, next to its floor: the
// same statement with the same values run through the SQLite C API on a
// connection of its own, every column of every row read.
#include "benchsupport.h"
#include "benchstop.h"
#include "peakmemory.h"
#include "core/globals.h"
#include "masters/stockreports.h"
#include "schema/st.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace vn;

namespace {

// The goods insert pads numbers to five digits, so more than 100,000 goods would yield repeated
// goodno values.
constexpr int kGoods = 20000;
constexpr int kWarehouses = 10;
// Keep this and kTransferLines exact multiples of kLinesPerDocument: the header counts come from
// that division, here 25,000 documents per kind, and a remainder would leave the last lines
// without a header.
constexpr int kLinesPerKind = 250000;   // four kinds: 1,000,000 lines
constexpr int kTransferLines = 50000;
constexpr int kLinesPerDocument = 10;

// Members are destroyed in reverse order, so the store goes before the temporary folder its files
// lie in; keep dir declared first.
struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    core::Globals g;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        bench::must(schema::_indexst(*store, {}));
        g.padMarks();
        g.setmark(QStringLiteral("5"), 99, QStringLiteral("1"));
        // The counter starts at 0 and includes its limit, so callers pass the count less one:
        // 19999 gives 20,000 rows. In the calls below, arg on n fills this limit alone, and the
        // text added after it numbers its own markers from %1 again.
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        // A negative start makes substr count from the end, which pads with zeros: i = 42 gives
        // '0000042', then '00042', so G00042.
        bench::must(store->run(n.arg(kGoods - 1) + QStringLiteral("INSERT INTO st.goods (goodno, goodname, unit, pquan1, listprice) "
                                                                "SELECT ('G' || substr('00000' || (i), -5)), '貨品' || i, 'PCS', 12, 10 FROM c")));
        bench::must(store->run(n.arg(kWarehouses - 1) + QStringLiteral("INSERT INTO st.stock (stno, stname) SELECT ('W' || substr('00' || (i), -2)), '倉' || i FROM c")));
        // One goods item in a hundred lines is the busy one; dates spread over ten years.
        const QString goods = QStringLiteral("CASE WHEN i % 100 = 0 THEN 'G00000' ELSE ('G' || substr('00000' || ((i * 7919) % %1), -5)) END").arg(kGoods);
        // A line carries its document's date.
    const QString date = QStringLiteral("date('2017-01-01', '+' || ((i / %1) % 3650) || ' days')").arg(kLinesPerDocument);
        // Each tuple holds a header table, its line table and the line column that takes the party
        // 'P1'.
        for (auto [header, lines, party] : {std::tuple{"outp", "opitem", "ctmno"}, std::tuple{"outback", "obitem", "ctmno"},
                                            std::tuple{"inp", "ipitem", "supno"}, std::tuple{"inpback", "ibitem", "supno"}}) {
            // Document i falls on day i % 3650 and in warehouse i % 10. The line insert below must
            // derive the same number and date from its own counter. Lines set no warehouse, so it
            // can be reached only through the header.
            bench::must(store->run(n.arg(kLinesPerKind / kLinesPerDocument - 1) +
                                   QStringLiteral("INSERT INTO st.%1 (tradeno, tradedate, stno) SELECT ('T' || substr('0000000' || (i), -7)), "
                                                  "date('2017-01-01', '+' || (i % 3650) || ' days'), ('W' || substr('00' || (i % %2), -2)) FROM c")
                                       .arg(QLatin1String(header))
                                       .arg(kWarehouses)));
            bench::must(store->run(n.arg(kLinesPerKind - 1) +
                                   QStringLiteral("INSERT INTO st.%1 (tradeno, line_no, tradedate, goodno, tradeqty, %2) "
                                                  "SELECT ('T' || substr('0000000' || (i / %3), -7)), i % %3 + 1, %4, %5, 1 + i % 7, 'P1' FROM c")
                                       .arg(QLatin1String(lines), QLatin1String(party))
                                       .arg(kLinesPerDocument)
                                       .arg(date, goods)));
        }
        bench::must(store->run(n.arg(kTransferLines / kLinesPerDocument - 1) +
                               QStringLiteral("INSERT INTO st.tran (tradeno, tradedate, stno) SELECT ('R' || substr('0000000' || (i), -7)), "
                                              "date('2017-01-01', '+' || (i % 3650) || ' days'), ('W' || substr('00' || (i % %1), -2)) FROM c")
                                   .arg(kWarehouses)));
        // The target warehouse follows the line counter and not the document, so the ten lines of
        // one transfer name ten different istno values.
        bench::must(store->run(n.arg(kTransferLines - 1) +
                               QStringLiteral("INSERT INTO st.tritem (tradeno, line_no, tradedate, goodno, tradeqty, istno) "
                                              "SELECT ('R' || substr('0000000' || (i / %1), -7)), i % %1 + 1, %2, %3, 1, ('W' || substr('00' || ((i + 3) % %4), -2)) FROM c")
                                   .arg(kLinesPerDocument)
                                   .arg(date, goods)
                                   .arg(kWarehouses)));
        // Opened last, when every row is already in place.
        raw = bench::openRawFolder(c.dataDir);
    }
};

Data& data()
{
    static Data d;
    return d;
}

// The statement through the C API: bound by name, every column read.
void runRaw(const reporting::PreparedReport& r)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(data().raw, r.sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    // The keys carry no colon, but SQLite looks a parameter up with its prefix. It answers 0 for a
    // name the statement does not use, and such values are passed over.
    for (auto it = r.params.cbegin(); it != r.params.cend(); ++it) {
        const int at = sqlite3_bind_parameter_index(st, (u':' + it.key()).toUtf8().constData());
        const QByteArray v = it.value().typeId() == QMetaType::QDate ? it.value().toDate().toString(Qt::ISODate).toUtf8()
                                                                     : it.value().toString().toUtf8();
        // The bytes of v die at the end of this pass, before the statement is stepped, so SQLite
        // must take its own copy.
        if (at > 0)
            sqlite3_bind_text(st, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    while (vn::bench::nextRow(st)) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows);
}

// The generated dates end 3,649 days after 2017-01-01, on 2026-12-29, so this limit cuts off no
// line.
masters::WarehouseStockOptions recomputed()
{
    masters::WarehouseStockOptions o;
    o.recompute = true;
    o.until = QDate(2026, 12, 31);
    return o;
}
// G00000 has 2,500 lines in each of the four line tables and 500 transfer lines. The multiplier
// 7919 shares no factor with 20,000, so no line outside the every-hundredth ones lands on it.
masters::GoodsMovementOptions busyItem() { return {QStringLiteral("G00000"), QDate(2017, 1, 1), QDate(2026, 12, 31), {}}; }
// The 31 days are day offsets 1885 to 1915, each with seven documents per kind: 217 documents and
// 2,170 lines in each trade line table, plus 310 transfer lines.
masters::PeriodStockOptions oneMonth() { return {{}, QDate(2022, 3, 1), QDate(2022, 3, 31), 1}; }

template <class Make>
void throughReport(benchmark::State& state, Make make)
{
    int rows = 0;
    for (auto _ : state) {
        // The report is made anew in each pass, so all of its work is timed.
        auto r = make();
        if (!r)
            vn::bench::stop(state, qPrintable(r.message()));
        else
            rows = r->rows.rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

template <class Make>
void floor(benchmark::State& state, Make make)
{
    // Made once outside the timed loop, only to get the statement and its values. Each pass of
    // runRaw then prepares, binds, reads and finalizes afresh, so preparing counts towards the
    // floor.
    auto r = make();
    if (!r) {
        vn::bench::stop(state, qPrintable(r.message()));
        return;
    }
    for (auto _ : state)
        runRaw(*r);
}

void BM_RecomputedStock(benchmark::State& s)
{
    throughReport(s, [] { return masters::warehouseStockReport(*data().store, data().g, recomputed()); });
}
void BM_RecomputedStockFloor(benchmark::State& s)
{
    floor(s, [] { return masters::warehouseStockReport(*data().store, data().g, recomputed()); });
}
void BM_GoodsInOutTenYears(benchmark::State& s)
{
    throughReport(s, [] { return masters::goodsMovementReport(*data().store, data().g, busyItem()); });
}
void BM_GoodsInOutTenYearsFloor(benchmark::State& s)
{
    floor(s, [] { return masters::goodsMovementReport(*data().store, data().g, busyItem()); });
}
void BM_PeriodStockOneMonth(benchmark::State& s)
{
    throughReport(s, [] { return masters::periodStockReport(*data().store, data().g, oneMonth()); });
}
void BM_PeriodStockOneMonthFloor(benchmark::State& s)
{
    floor(s, [] { return masters::periodStockReport(*data().store, data().g, oneMonth()); });
}

} // namespace

// Each report and its floor have the same fixed number of iterations, so the library does not
// choose a count by running time.
BENCHMARK(BM_RecomputedStockFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecomputedStock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoodsInOutTenYearsFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GoodsInOutTenYears)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PeriodStockOneMonthFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeriodStockOneMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Loads the tables before any benchmark starts; otherwise the first call could come inside a
    // timed loop, as throughReport calls make there.
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
