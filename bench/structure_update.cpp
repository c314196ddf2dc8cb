// The structure update of the data maintenance console on the embedded
// engine: the seven databases built again and filled from a checked copy
// holding 50,000 customers, 5,000 goods and 100,000 sales documents with
// 400,000 lines, next to the floor of INSERT INTO … SELECT of the same four
// tables between attached files on the store's own connection.
#include "benchsupport.h"
#include "benchstop.h"
#include "framework/dbrebuild.h"
#include "schema/schema.h"
#include "settings/dataconsole.h"
#include "store/sqlitedriver.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QSqlDriver>
#include <QTemporaryDir>

using namespace vn;

namespace {

// The shared fixture, filled in its constructor. `dir` is declared before `store`, so it is
// destroyed after it: the store closes before its folder is removed. `raw` belongs to the store's
// driver and must not be closed here.
struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    QString copy;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        schema::registerAll(store->catalog());
        bench::must(schema::buildAll(*store, {}));
        // Yields i = 1 to %1, one row each. The count is put in before the SELECT text is
        // appended, so the modulo signs there never pass through `arg`.
        const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        bench::must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, addressc) ") + series.arg(50000)
                               + QStringLiteral("SELECT 'C' || (100000 + i), '客戶' || i, '02-' || (20000000 + i), '臺北市中正區' || i || '號' FROM n")));
        bench::must(store->run(QStringLiteral("INSERT INTO st.goods (goodno, goodname, listprice, unit) ") + series.arg(5000)
                               + QStringLiteral("SELECT 'G' || (10000 + i), '商品' || i, i % 900 + 100, '個' FROM n")));
        // The last two characters of the padded month are kept: i = 1 gives '02', i = 11 gives
        // '012' and so '12'.
        bench::must(store->run(QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, tradedate) ") + series.arg(100000)
                               + QStringLiteral("SELECT 'A' || (1000000 + i), 'C' || (100000 + i % 50000 + 1), "
                                                "'2026-' || substr('0' || (1 + i % 12), -2) || '-15' FROM n")));
        bench::must(store->run(QStringLiteral("INSERT INTO st.opitem (tradeno, ctmno, line_no, goodno, saleprice, tradeqty) ")
                               + series.arg(400000)
                               + QStringLiteral("SELECT 'A' || (1000000 + (i - 1) / 4 + 1), 'C' || (100000 + ((i - 1) / 4 + 1) % 50000 + 1), "
                                                "(i - 1) % 4 + 1, 'G' || (10000 + i % 5000 + 1), i % 900 + 100, 1 FROM n")));
        copy = dir.filePath(QStringLiteral("copy"));
        // Taken after the fills, so the copy holds all the rows both benchmarks carry over.
        bench::must(framework::backupDatabases(*store, {"st", "sg", "ga", "cr", "oi", "ck", "rg"}, copy));
        raw = static_cast<store::SqliteDriver*>(store->connection().driver())->connection();
    }
};

Data& data()
{
    static Data d;
    return d;
}

void BM_InsertSelectFloor(benchmark::State& state)
{
    sqlite3* db = data().raw;
    // Attached before the loop: this stays out of the timing, and SQLite refuses ATTACH inside a
    // transaction.
    const QString attach = QStringLiteral("ATTACH DATABASE '%1/st.db' AS src").arg(data().copy);
    vn::bench::execRaw(db, attach.toUtf8().constData());
    for (auto _ : state) {
        int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const char* t : {"ctm", "goods", "outp", "opitem"}) {
            // The delete empties the table so that each round inserts the full set again instead
            // of adding to it. `SELECT *` matches columns by position, so both files need the same
            // column order.
            const QByteArray sql = QStringLiteral("DELETE FROM st.%1; INSERT INTO st.%1 SELECT * FROM src.%1").arg(QLatin1String(t)).toUtf8();
            rc |= sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        rc |= sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            vn::bench::stop(state, sqlite3_errmsg(db));
    }
    vn::bench::execRaw(db, "DETACH DATABASE src");
}

void BM_StructureUpdateFromCopy(benchmark::State& state)
{
    for (auto _ : state) {
        if (store::Status s = settings::rebuildSevenDatabases(*data().store, data().copy, false, false, {}); !s)
            vn::bench::stop(state, qPrintable(s.message()));
    }
    // Checked once, after the timing: 100,000 documents of four lines must be back.
    if (data().store->scalar(QStringLiteral("SELECT count(*) FROM st.opitem"))->toInt() != 400000)
        vn::bench::stop(state, "the lines were not carried");
}

} // namespace

BENCHMARK(BM_InsertSelectFloor)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StructureUpdateFromCopy)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Fills the databases before any timing. The update benchmark calls `data()` inside its loop,
    // so run alone it would otherwise time the fill too.
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
