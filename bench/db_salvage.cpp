// The check and salvage of an `st` database of 100,000 customers and
// 400,000 sales lines with one damaged page of the sales lines, next to its
// floor in the same run: `VACUUM INTO` of the same database while healthy.
#include "schema/st.h"
#include "benchstop.h"
#include "benchsupport.h"
#include "store/big5.h"
#include "store/buildprogram.h"
#include "store/salvage.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vn::store;

namespace {

// Each customer ends up on four sales lines, and the lines make 100,000 sales of four.
constexpr int kCustomers = 100000;
constexpr int kLines = 400000;

// A failed setup step ends the process, so nothing is timed on a half-built database. The "%s"
// keeps a percent sign in the message from being read as a format.
void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.message()));
}

struct Data {
    QTemporaryDir dir;
    QString healthy, damaged;
    Data()
    {
        StoreConfig c;
        c.dataDir = dir.filePath(QStringLiteral("data"));
        {
            // The store lives only in this block, so it is closed before st.db is copied below.
            auto store = std::move(Store::open(c).value());
            must(runBuildProgram(*store, vn::schema::stDefinition(), {}));
            must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, addressc) "
                                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                           "SELECT 'C' || (1000000 + i), '客戶' || i, '02-' || (20000000 + i), '台北市中正區' || i || '號' FROM c")
                                .arg(kCustomers)));
            must(store->run(QStringLiteral("INSERT INTO st.opitem (tradeno, ctmno, line_no, tradedate, goodno, saleprice, tradeqty) "
                                           "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                           "SELECT 'S' || (1000000 + i / 4), 'C' || (1000001 + i % %2), i % 4 + 1, '2024-06-15', "
                                           "'G' || (i % 5000), 100 + i % 900, 1 + i % 7 FROM c")
                                .arg(kLines - 1)
                                .arg(kCustomers)));
        }
        healthy = QDir(c.dataDir).absoluteFilePath(QStringLiteral("st.db"));
        damaged = dir.filePath(QStringLiteral("damaged.db"));
        QFile::copy(healthy, damaged);
        // Garbage over one leaf page of the sales lines.
        sqlite3* db = nullptr;
        sqlite3_open_v2(damaged.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        // dbstat lists the pages of each b-tree; the name keeps to the table itself, not its
        // indexes. OFFSET 500 takes the 501st leaf in page order, and a table with fewer leaves
        // gives no row, so page stays 0.
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'opitem' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 500", -1, &st, nullptr);
        const int page = vn::bench::nextRow(st) ? sqlite3_column_int(st, 0) : 0;
        const int pageSize = [&] {
            sqlite3_stmt* p = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &p, nullptr);
            const int n = vn::bench::nextRow(p) ? sqlite3_column_int(p, 0) : 4096;
            sqlite3_finalize(p);
            return n;
        }();
        sqlite3_finalize(st);
        sqlite3_close(db);
        // 0 means no leaf was found, and page 1 holds the file header and the schema, so neither
        // may be overwritten.
        if (page < 2)
            qFatal("no page to damage");
        QFile f(damaged);
        f.open(QIODevice::ReadWrite);
        // SQLite numbers pages from 1: with 4096-byte pages, page 700 starts at byte 699 * 4096 =
        // 2863104. Writing exactly one page leaves its neighbours and the file's length as they
        // were.
        f.seek(qint64(page - 1) * pageSize);
        f.write(QByteArray(pageSize, '\xA5'));
    }
};

Data& data()
{
    // Built on the first call and shared by both benchmarks; they call it before their loops, so
    // the building is not timed.
    static Data d;
    return d;
}

void BM_CheckAndSalvage(benchmark::State& state)
{
    Data& d = data();
    const QString work = d.dir.filePath(QStringLiteral("work/st.db"));
    QDir().mkpath(QFileInfo(work).absolutePath());
    qint64 lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite, so the previous iteration's file has to go first for
        // each salvage to start from the same damage.
        QFile::remove(work);
        QFile::copy(d.damaged, work);
        state.ResumeTiming();
        auto r = salvageDatabaseFile(work, vn::schema::stDefinition(), {});
        if (!r || r->answer != 1)
            vn::bench::stop(state, "salvage failed");
        else
            for (const auto& t : r->tables)
                lost += t.lost;
    }
    // The sum covers all iterations, so it is divided back to the loss of one salvage: 120 rows
    // over 3 iterations report 40.
    state.counters["rows_lost"] = double(lost) / double(state.iterations());
}
BENCHMARK(BM_CheckAndSalvage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Floor: VACUUM INTO of the healthy file.
void BM_VacuumIntoFloor(benchmark::State& state)
{
    Data& d = data();
    const QString out = d.dir.filePath(QStringLiteral("vacuumed.db"));
    for (auto _ : state) {
        state.PauseTiming();
        // VACUUM INTO refuses a target that already has content.
        QFile::remove(out);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(d.healthy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // The indexes' order, as every connection of the store has it.
        sqlite3_create_collation_v2(db, "big5", SQLITE_UTF8, nullptr,
                                    [](void*, int an, const void* a, int bn, const void* b) {
                                        // SQLite passes lengths in bytes and does not promise a
                                        // terminating zero, so both lengths go along.
                                        return big5Compare(static_cast<const char*>(a), an, static_cast<const char*>(b), bn);
                                    },
                                    nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr) != SQLITE_OK)
            vn::bench::stop(state, sqlite3_errmsg(db));
        const QByteArray path = out.toUtf8();
        sqlite3_bind_text(st, 1, path.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            vn::bench::stop(state, sqlite3_errmsg(db));
        // The statement goes first, since sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_VacuumIntoFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
