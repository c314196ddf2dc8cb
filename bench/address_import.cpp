// The national postal file: conversion of a 70,000-row file into the address
// tree and the import of the tree, next to the floor of reading the same CSV
// and inserting its rows with one prepared statement in one transaction on
// the store's own SQLite connection. Then one level list of the picker over
// the imported tree (goal: under 20 ms).
#include "benchsupport.h"
#include "benchstop.h"
#include "core/csvfile.h"
#include "schema/st.h"
#include "settings/addressfile.h"
#include "settings/addresstree.h"
#include "store/buildprogram.h"
#include "store/sqlitedriver.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>

using namespace vn;

namespace {

constexpr int kCities = 20;
constexpr int kDistricts = 20;   // per city
constexpr int kRoads = 175;      // per district: 70,000 rows

// The folder is declared first and so destroyed last, after the store on it has closed. The raw
// handle is borrowed from the store's driver and must not be closed here or used once the store is
// gone.
struct Data {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    QString postal, tree;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        store = std::move(store::Store::open(c).value());
        store::DatabaseDef def{QStringLiteral("st"), {schema::MakeTable_ADDR}, {}};
        bench::must(store::runBuildProgram(*store, def, {}));
        // A plain table without keys or indexes, so the floor pays for storing the six texts and
        // nothing more.
        bench::must(store->run(QStringLiteral("CREATE TABLE st.floor (serno TEXT, fatherno TEXT, name TEXT, areano TEXT, type TEXT, scoop TEXT)")));
        postal = dir.filePath(QStringLiteral("rall1.csv"));
        tree = dir.filePath(QStringLiteral("oaddr.csv"));
        QByteArray text("zipcode,zip3a,city,area,road,scoop\r\n");
        // Each district gets its own three digits, 100 + c * 20 + d: city 5, district 0 gives 200,
        // and the last district 499. The two digits after them are r % 100, so roads 0 and 100 of
        // a district share a zipcode and only the road text tells them apart.
        for (int c = 0; c < kCities; ++c)
            for (int d = 0; d < kDistricts; ++d)
                for (int r = 0; r < kRoads; ++r)
                    text += QStringLiteral("%1%2,%1,縣市%3,鄉鎮區%4,中山路%5段,\u3000單\u3000 %5號以上\r\n")
                                .arg(100 + c * kDistricts + d)
                                .arg(r % 100, 2, 10, QLatin1Char('0'))
                                .arg(c)
                                .arg(d)
                                .arg(r)
                                .toUtf8();
        QFile f(postal);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            qFatal("the postal file was not written");
        f.close();
        // The cast holds only while the store runs on SQLite, which this configuration with
        // nothing but a data folder relies on.
        raw = static_cast<store::SqliteDriver*>(store->connection().driver())->connection();
    }
};

// Built on the first call and shared by all the benchmarks, so tables and files left by one are
// found by the next.
Data& data()
{
    static Data d;
    return d;
}

void BM_ReadAndInsertFloor(benchmark::State& state)
{
    sqlite3* db = data().raw;
    for (auto _ : state) {
        auto csv = core::readCsvTextFile(false, data().postal, core::CsvHeading::Skip);
        if (!csv)
            vn::bench::stop(state, "read failed");
        // The delete lies inside the timed transaction and keeps the table at 70,000 rows: the
        // first pass finds it empty, later ones also pay for removing the previous pass's rows.
        vn::bench::execRaw(db, "BEGIN; DELETE FROM st.floor");
        sqlite3_stmt* st = bench::prepareRaw(db, QStringLiteral("INSERT INTO st.floor VALUES (:a, :b, :c, :d, :e, :f)"));
        if (!st) {
            vn::bench::stop(state, sqlite3_errmsg(db));
            break;
        }
        for (const auto& row : csv->rows) {
            QList<QByteArray> cells;
            for (int i = 0; i < 6; ++i) {
                // Cells go in by position, whatever the column names say. A row with fewer than
                // six gives empty texts.
                cells.append(row.cells.value(i).toUtf8());
                // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so they need not
                // outlive the list of cells.
                sqlite3_bind_text(st, i + 1, cells.last().constData(), int(cells.last().size()), SQLITE_TRANSIENT);
            }
            // The step also resets the statement, without which the next row's binds would be
            // refused.
            if (bench::stepRaw(st) != SQLITE_DONE)
                vn::bench::stop(state, sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
        vn::bench::execRaw(db, "COMMIT");
    }
}

void BM_ConvertAndImport(benchmark::State& state)
{
    for (auto _ : state) {
        if (!settings::convertPostalFile(false, data().postal, data().tree))
            vn::bench::stop(state, "conversion failed");
        auto n = settings::importAddressFile(*data().store, data().tree);
        if (!n)
            vn::bench::stop(state, qPrintable(n.message()));
    }
}

void BM_ConvertOnly(benchmark::State& state)
{
    for (auto _ : state)
        if (!settings::convertPostalFile(false, data().postal, data().tree))
            vn::bench::stop(state, "conversion failed");
}

// Reads the tree file a conversion has written, so a filter that picks this benchmark must also
// pick one of the conversions registered before it.
void BM_ImportOnly(benchmark::State& state)
{
    for (auto _ : state)
        if (!settings::importAddressFile(*data().store, data().tree))
            vn::bench::stop(state, "import failed");
}

void BM_PickerLevelList(benchmark::State& state)
{
    // Both steps are skipped when an earlier benchmark has filled the table; run alone, this one
    // converts and imports first, outside the timed loop.
    if (!data().store->scalar(QStringLiteral("SELECT count(*) FROM st.addr"))->toInt())
        bench::must(settings::convertPostalFile(false, data().postal, data().tree));
    if (!data().store->scalar(QStringLiteral("SELECT count(*) FROM st.addr"))->toInt())
        bench::must(settings::importAddressFile(*data().store, data().tree).status());
    for (auto _ : state) {
        auto rows = settings::addressLevel(*data().store, QStringLiteral("200200"));
        // One district's 175 roads are expected, so an empty or partial list stops the run instead
        // of passing for a fast one.
        if (!rows || rows->size() != kRoads)
            vn::bench::stop(state, "level list failed");
        benchmark::DoNotOptimize(rows);
    }
}

} // namespace

// Benchmarks run in the order registered here. The four that handle the whole file have fixed
// counts, while the library chooses how often the short picker query repeats.
BENCHMARK(BM_ReadAndInsertFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertAndImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConvertOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PickerLevelList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Builds the store and the postal file now, so that the first benchmark's time does not
    // include them.
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
