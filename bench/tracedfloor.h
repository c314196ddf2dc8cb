#pragma once
// Two habits of the store benchmarks, written once:
//
//   - a data folder built once into the temporary folder (under `cache`,
//     by `fill` on a freshly built schema) and copied for each process, so
//     every process starts from the same data;
//   - the floor of a path: the statements the engine's own connection ran
//     for it once, with their values, prepared once and stepped through the
//     sqlite3 C API in the same order on each iteration.

#include "benchsupport.h"

#include "schema/schema.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <functional>

namespace vn::bench {

// A copy of the folder `cache` (built by `fill` when missing) in `work`.
inline QString preparedFolder(const QString& cache, QTemporaryDir& work, const std::function<void(store::Store&)>& fill)
{
    if (!QFile::exists(cache + QStringLiteral("/vornalt.db"))) {
        const QString building = cache + QStringLiteral(".part");
        QDir(building).removeRecursively();
        store::StoreConfig c;
        c.dataDir = building;
        {
            auto st = std::move(store::Store::open(c).value());
            must(schema::buildAll(*st, {}));
            fill(*st);
        }
        QDir(cache).removeRecursively();
        QDir().rename(building, cache);
    }
    const QString folder = work.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    for (const QString& f : QDir(cache).entryList(QDir::Files))
        QFile::copy(cache + u'/' + f, folder + u'/' + f);
    return folder;
}

// Every statement the connection runs while `work` runs, with its values.
inline QList<QByteArray> statementsOf(sqlite3* db, const std::function<void()>& work)
{
    QList<QByteArray> out;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void* p, void* x) -> int {
            // A trigger's own statements run inside the statement that fired them.
            if (static_cast<const char*>(x)[0] == '-' && static_cast<const char*>(x)[1] == '-')
                return 0;
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
            static_cast<QList<QByteArray>*>(ctx)->append(QByteArray(sql ? sql : static_cast<const char*>(x)));
            sqlite3_free(sql);
            return 0;
        },
        &out);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return out;
}

// Steps `statements` through the C API on `folder` once per iteration and
// counts them.
inline void replayStatements(benchmark::State& state, const QString& folder, const QList<QByteArray>& statements)
{
    sqlite3* db = openRawFolder(folder);
    QList<sqlite3_stmt*> prepared;
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor: %s\n%s\n", sqlite3_errmsg(db), sql.constData());
            std::exit(1);
        }
        prepared.append(s);
    }
    for (auto _ : state)
        for (sqlite3_stmt* s : prepared) {
            while (sqlite3_step(s) == SQLITE_ROW) {
            }
            sqlite3_reset(s);
        }
    state.counters["statements"] = double(prepared.size());
    for (sqlite3_stmt* s : prepared)
        sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace vn::bench
