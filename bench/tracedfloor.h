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
#include <QRegularExpression>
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

// The statements one save ran, with their values written in, and the rows
// each changed, its triggers' included.
struct TracedSave {
    QList<QByteArray> statements;
    QList<qint64> changes;
};

// A file attached on first use, with its settings, is the connection's own
// set-up, which a floor's folder has done already.
inline bool isFileSetUp(const QByteArray& sql)
{
    static const QRegularExpression setUp(QStringLiteral(R"(^\s*(ATTACH\b|PRAGMA\s+\w+\.(journal_mode|synchronous|cache_size)\b))"),
                                          QRegularExpression::CaseInsensitiveOption);
    return setUp.match(QString::fromUtf8(sql)).hasMatch();
}

// Every statement the connection runs while `work` runs, with its values,
// and the rows each changed: what the connection's count of changes moved
// by until the next statement began.
inline TracedSave tracedStatementsOf(sqlite3* db, const std::function<void()>& work)
{
    struct Trace {
        sqlite3* db;
        TracedSave out;
        qint64 mark = 0;
        bool counting = false;   // the last statement is one of the save's
        void close()
        {
            const qint64 now = sqlite3_total_changes64(db);
            if (counting)
                out.changes.last() = now - mark;
            mark = now;
        }
    } trace{db, {}, sqlite3_total_changes64(db), false};
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void* p, void* x) -> int {
            // A trigger's own statements run inside the statement that fired them.
            if (static_cast<const char*>(x)[0] == '-' && static_cast<const char*>(x)[1] == '-')
                return 0;
            auto* t = static_cast<Trace*>(ctx);
            t->close();
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
            const QByteArray text(sql ? sql : static_cast<const char*>(x));
            sqlite3_free(sql);
            t->counting = !isFileSetUp(text);
            if (t->counting) {
                t->out.statements.append(text);
                t->out.changes.append(0);
            }
            return 0;
        },
        &trace);
    work();
    trace.close();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return trace.out;
}

// The saves of `cycle` with their reads left out: the statements that
// change no row and that the engine calls read-only, on the folder the
// floor replays on. The transaction's own statements stay, so the writes
// commit as the save's did. Against it a save's figure shows what its
// look-ups cost on top of the rows it must write.
inline QList<TracedSave> writesOnly(const QString& folder, const QList<TracedSave>& cycle)
{
    static const QRegularExpression transaction(QStringLiteral(R"(^\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
    sqlite3* db = openRawFolder(folder);
    QList<TracedSave> out;
    for (const TracedSave& save : cycle) {
        TracedSave writes;
        for (qsizetype i = 0; i < save.statements.size(); ++i) {
            const QByteArray& sql = save.statements[i];
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
                floorFailed(db, sql.constData());
            const bool reads = sqlite3_stmt_readonly(s) && !transaction.match(QString::fromUtf8(sql)).hasMatch();
            sqlite3_finalize(s);
            if (reads && save.changes.value(i) == 0)
                continue;
            writes.statements.append(sql);
            writes.changes.append(save.changes.value(i));
        }
        out.append(writes);
    }
    sqlite3_close(db);
    return out;
}

// The statements' texts alone.
inline QList<QByteArray> statementsOf(sqlite3* db, const std::function<void()>& work)
{
    return tracedStatementsOf(db, work).statements;
}

// A value the recorded statements hold that must be new in every round (a
// document's number, stored once only): each round's statements carry
// `fresh(round)` in its place, quoted as the recorded text quotes it.
struct FreshValue {
    QByteArray recorded;
    std::function<QByteArray(int round)> fresh;
};

// Steps the recorded saves of `cycle` through the C API on `folder`, one
// save per iteration and the saves in turn (a change and the change back,
// so that every round finds the rows its statements expect), and counts
// the statements. Every step must succeed and every round change as many
// rows as its save did when recorded: otherwise the bench stops with the
// statement, for a floor that skipped a write would measure less work than
// the path it stands beside. With `fresh`, each round runs its own copy of
// the statements, prepared before the round is timed, with the values renewed.
inline void replayStatements(benchmark::State& state, const QString& folder, const QList<TracedSave>& cycle,
                             const QList<FreshValue>& fresh = {})
{
    sqlite3* db = openRawFolder(folder);
    auto prepareRound = [&](int round) {
        QList<sqlite3_stmt*> out;
        for (QByteArray sql : cycle[round % cycle.size()].statements) {
            for (const FreshValue& f : fresh)
                sql.replace(QByteArray("'" + f.recorded + "'"), QByteArray("'" + f.fresh(round) + "'"));
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "floor: %s\n%s\n", sqlite3_errmsg(db), sql.constData());
                std::exit(1);
            }
            out.append(s);
        }
        return out;
    };
    auto finalizeAll = [](QList<sqlite3_stmt*>& list) {
        for (sqlite3_stmt* s : list)
            sqlite3_finalize(s);
        list.clear();
    };
    // Each save of the cycle prepared once; with fresh values, each round anew.
    QList<QList<sqlite3_stmt*>> prepared;
    for (int i = 0; i < cycle.size(); ++i)
        prepared.append(prepareRound(i));
    qsizetype count = 0;
    for (const auto& save : cycle)
        count += save.statements.size();
    int round = 0;
    for (auto _ : state) {
        const int at = round % int(cycle.size());
        if (!fresh.isEmpty() && round >= cycle.size()) {
            state.PauseTiming();
            finalizeAll(prepared[at]);
            prepared[at] = prepareRound(round);
            state.ResumeTiming();
        }
        const TracedSave& recorded = cycle[at];
        for (qsizetype i = 0; i < prepared[at].size(); ++i) {
            sqlite3_stmt* s = prepared[at][i];
            const qint64 before = sqlite3_total_changes64(db);
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "floor, round %d: %s\n%s\n", round + 1, sqlite3_errmsg(db), sqlite3_sql(s));
                std::exit(1);
            }
            sqlite3_reset(s);
            // A write of the save that changed fewer rows (or more) than it did
            // when recorded would leave the floor doing other work than the path.
            const qint64 changed = sqlite3_total_changes64(db) - before;
            if (i < recorded.changes.size() && changed != recorded.changes[i]) {
                std::fprintf(stderr, "floor, round %d: %lld rows changed where the save changed %lld\n%s\n", round + 1,
                             static_cast<long long>(changed), static_cast<long long>(recorded.changes[i]), sqlite3_sql(s));
                std::exit(1);
            }
        }
        ++round;
    }
    state.counters["statements"] = double(count) / double(cycle.size());
    for (auto& list : prepared)
        finalizeAll(list);
    sqlite3_close(db);
}

// A read path's statements, replayed as they are.
inline void replayStatements(benchmark::State& state, const QString& folder, const QList<QByteArray>& statements)
{
    replayStatements(state, folder, QList<TracedSave>{{statements, {}}});
}

} // namespace vn::bench
