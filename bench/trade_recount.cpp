// The stock recount over 1,000,000 document lines (the four trade line
// tables and transfers), 20,000 goods and 10 warehouses on SQLite with
// synchronous FULL: the recount dialog's action (chkqtyRecount, no widgets)
// next to its floor, the same aggregate statements run through the store
// in one transaction. Three repetitions of each, interleaved; compare the
// medians.
#include "benchsupport.h"
#include "benchstop.h"
#include "schema/st.h"
#include "store/store.h"
#include "store/transaction.h"
#include "trade/stockrecount.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace vn;

namespace {

// Numbers run from 0, so codes go from G00000 to G19999; the generator keeps the last five digits,
// so more than 100,000 goods would repeat codes.
constexpr int kGoods = 20000;
constexpr int kWarehouses = 10;
// 4 * 237,500 + 50,000 = 1,000,000. Keep both line counts multiples of kLinesPerDocument: the
// header count is their quotient, and a remainder would leave the last lines without a header.
constexpr int kLinesPerKind = 237500;   // four kinds and the transfers: 1,000,000 lines
constexpr int kTransferLines = 50000;
constexpr int kLinesPerDocument = 10;

struct Data {
    // Declared before the store so that it is destroyed after it: the folder is removed only once
    // the store is gone.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        bench::must(schema::_indexst(*store, {}));
        // The series includes its upper bound, so callers pass the count less one.
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        // Every fiftieth goods has nonqty 1, which makes 400 of the 20,000.
        bench::must(store->run(n.arg(kGoods - 1) + QStringLiteral("INSERT INTO st.goods (goodno, goodname, nonqty) "
                                                                "SELECT ('G' || substr('00000' || (i), -5)), '貨品' || i, "
                                                                "CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM c")));
        const QString goods = QStringLiteral("('G' || substr('00000' || ((i * 7919) % %1), -5))").arg(kGoods);
        const QString warehouse = QStringLiteral("('W' || substr('00' || (i % %1), -2))").arg(kWarehouses);
        for (auto [header, lines] : {std::pair{"outp", "opitem"}, std::pair{"outback", "obitem"}, std::pair{"inp", "ipitem"},
                                     std::pair{"inpback", "ibitem"}}) {
            bench::must(store->run(n.arg(kLinesPerKind / kLinesPerDocument - 1) +
                                   QStringLiteral("INSERT INTO st.%1 (tradeno, tradedate, stno) SELECT ('T' || substr('0000000' || (i), -7)), "
                                                  "date('2017-01-01', '+' || (i % 3650) || ' days'), %2 FROM c")
                                       .arg(QLatin1String(header), warehouse)));
            bench::must(store->run(n.arg(kLinesPerKind - 1) +
                                   QStringLiteral("INSERT INTO st.%1 (tradeno, line_no, goodno, tradeqty) "
                                                  "SELECT ('T' || substr('0000000' || (i / %2), -7)), i % %2 + 1, %3, 1 + i % 7 FROM c")
                                       .arg(QLatin1String(lines))
                                       .arg(kLinesPerDocument)
                                       .arg(goods)));
        }
        bench::must(store->run(n.arg(kTransferLines / kLinesPerDocument - 1) +
                               QStringLiteral("INSERT INTO st.tran (tradeno, tradedate, stno) SELECT ('R' || substr('0000000' || (i), -7)), "
                                              "date('2017-01-01', '+' || (i % 3650) || ' days'), %1 FROM c")
                                   .arg(warehouse)));
        // The header's stno follows the document number and istno the line: i = 23 pairs W02 with
        // W06. One line in each document names the same warehouse twice, such as i = 29 with W02
        // and W02.
        bench::must(store->run(n.arg(kTransferLines - 1) +
                               QStringLiteral("INSERT INTO st.tritem (tradeno, line_no, goodno, tradeqty, istno) "
                                              "SELECT ('R' || substr('0000000' || (i / %1), -7)), i % %1 + 1, %2, 1, ('W' || substr('00' || ((i + 3) % %3), -2)) FROM c")
                                   .arg(kLinesPerDocument)
                                   .arg(goods)
                                   .arg(kWarehouses)));
    }
};

// Built on the first call and shared by both benchmarks, so each run recounts the same store.
Data& data()
{
    static Data d;
    return d;
}

void BM_RecountFloor(benchmark::State& state)
{
    for (auto _ : state) {
        store::Transaction t(*data().store);
        for (const QString& sql : trade::recountStatements())
            if (store::Status s = data().store->run(sql); !s)
                vn::bench::stop(state, qPrintable(s.message()));
        // The commit is inside the timed loop, so its cost counts in the floor.
        if (store::Status s = t.commit(); !s)
            vn::bench::stop(state, qPrintable(s.message()));
    }
}

void BM_Recount(benchmark::State& state)
{
    for (auto _ : state) {
        const QString message = trade::chkqtyRecount(*data().store);
        // Success is known only by this exact text; rewording the message in chkqtyRecount would
        // stop the benchmark here.
        if (message != QStringLiteral("S 更新完成"))
            vn::bench::stop(state, qPrintable(message));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Called before any benchmark runs; otherwise the first floor's time would include generating
    // the million lines.
    data();
    // Interleaved: floor, recount, floor, recount, floor, recount.
    for (int i = 0; i < 3; ++i) {
        // Registered anew on each pass because Repetitions(3) would by default finish all floors
        // before the first recount. The library therefore reports three separate results per name
        // and no median.
        benchmark::RegisterBenchmark("BM_RecountFloor", BM_RecountFloor)->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark("BM_Recount", BM_Recount)->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
