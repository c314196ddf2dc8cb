#pragma once
// The server side of the store benchmarks, written once: a database built
// once as a template and copied for each process, and the floor of a save
// on the server: the statements the engine sent during it, read from the
// server's log (server.log in the socket folder, as tests/pgserver keeps
// it), each prepared once through libpq and sent again with its values.

#include "benchstop.h"
#include "benchsupport.h"

#include "schema/schema.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <vector>

namespace vn::bench {

inline QByteArray connInfo(const store::StoreConfig& c, const QString& database)
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(c.host).arg(c.port).arg(c.user, database).toUtf8();
}

inline void adminRun(const store::StoreConfig& c, const QString& sql)
{
    PGconn* admin = PQconnectdb(connInfo(c, QStringLiteral("postgres")).constData());
    PGresult* r = PQexec(admin, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        must(store::Status::fail(QString::fromUtf8(PQerrorMessage(admin)) + sql));
    PQclear(r);
    PQfinish(admin);
}

inline bool databaseExists(const store::StoreConfig& c, const QString& name)
{
    PGconn* admin = PQconnectdb(connInfo(c, QStringLiteral("postgres")).constData());
    PGresult* r = PQexec(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name).toUtf8().constData());
    const bool found = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    PQclear(r);
    PQfinish(admin);
    return found;
}

// The server's database `run` for a process: a copy of the template
// `templ`, built first (every table, then `fill`) when missing.
inline store::StoreConfig preparedServerDatabase(const QString& templ, const QString& run, const std::function<void(store::Store&)>& fill)
{
    store::StoreConfig c = *benchServer();
    if (!databaseExists(c, templ)) {
        const QString building = templ + QStringLiteral("_part");
        adminRun(c, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        adminRun(c, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(building));
        {
            store::StoreConfig b = c;
            b.database = building;
            auto st = std::move(store::Store::open(b).value());
            must(schema::buildAll(*st, {}));
            fill(*st);
        }
        adminRun(c, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, templ));
    }
    c.database = run;
    adminRun(c, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(c.database));
    adminRun(c, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(c.database, templ));
    return c;
}

// One statement the engine sent the server: its text ($n markers) and values.
struct PgStatement {
    QByteArray sql;
    QList<std::optional<QByteArray>> values;
};

// The statements the server logged while `work` ran, in order: the log
// (server.log in the socket folder) as it grows, with every statement of
// this session logged meanwhile.
inline QList<PgStatement> loggedStatements(store::Store& st, const store::StoreConfig& c, const std::function<void()>& work)
{
    QFile log(c.host + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly))
        must(store::Status::fail(QStringLiteral("cannot read ") + log.fileName()));
    must(st.run(QStringLiteral("SET log_statement = 'all'")));
    must(st.run(QStringLiteral("SET log_min_duration_statement = -1")));
    log.seek(log.size());
    work();
    must(st.run(QStringLiteral("SET log_statement = 'none'")));
    QList<PgStatement> out;
    static const QRegularExpression statement(QStringLiteral(R"(LOG:  (?:statement|execute [^:]+): (.*)$)"));
    static const QRegularExpression parameters(QStringLiteral(R"(DETAIL:  parameters: (.*)$)"));
    static const QRegularExpression value(QStringLiteral(R"(\$\d+ = (NULL|'((?:[^']|'')*)'))"));
    for (const QByteArray& raw : log.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (auto m = statement.match(line); m.hasMatch()) {
            if (m.captured(1).startsWith(u"SET log_statement"))
                continue;
            out.append({m.captured(1).toUtf8(), {}});
        } else if (auto p = parameters.match(line); p.hasMatch() && !out.isEmpty()) {
            for (auto it = value.globalMatch(p.captured(1)); it.hasNext();) {
                const auto v = it.next();
                if (v.captured(1) == u"NULL")
                    out.last().values.append(std::nullopt);
                else
                    out.last().values.append(v.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")).toUtf8());
            }
        }
    }
    return out;
}

// A value the logged statements hold that must be new in every round (a
// document's number, stored once only): each round sends `fresh(round)`
// wherever the recorded value was bound.
struct PgFreshValue {
    QByteArray recorded;
    std::function<QByteArray(int round)> fresh;
};

// Sends the logged saves of `cycle` in turn, one save an iteration (a
// change and the change back, so that every round finds the rows its
// statements expect), each statement prepared once. Every step must
// succeed, and every write change as many rows as it did the first time
// its save was sent: a floor whose writes stopped finding their rows would
// measure less work than the path it stands beside. Every value of every
// answer is read, as the save reads its answers. With `fresh`, each
// round's values are made before the timed loop, the recorded ones replaced.
inline void replayPgCycle(benchmark::State& state, const store::StoreConfig& c, const QList<QList<PgStatement>>& cycle,
                          const QList<PgFreshValue>& fresh = {})
{
    PGconn* conn = PQconnectdb(connInfo(c, c.database).constData());
    if (PQstatus(conn) != CONNECTION_OK)
        must(store::Status::fail(QString::fromUtf8(PQerrorMessage(conn))));
    QList<QList<QByteArray>> names;
    for (int k = 0; k < cycle.size(); ++k) {
        names.append(QList<QByteArray>());
        for (int i = 0; i < cycle[k].size(); ++i) {
            names[k].append("f" + QByteArray::number(k) + "_" + QByteArray::number(i));
            PGresult* r = PQprepare(conn, names[k].last().constData(), cycle[k][i].sql.constData(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                must(store::Status::fail(QString::fromUtf8(PQerrorMessage(conn)) + QString::fromUtf8(cycle[k][i].sql)));
            PQclear(r);
        }
    }
    // Each round's texts (one set per save of the cycle, or per round with
    // fresh values) and the pointers libpq is handed.
    const int sets = fresh.isEmpty() ? int(cycle.size()) : std::max(int(state.max_iterations), int(cycle.size()));
    std::vector<std::vector<std::vector<std::optional<QByteArray>>>> texts(static_cast<size_t>(sets));
    std::vector<std::vector<std::vector<const char*>>> values(static_cast<size_t>(sets));
    for (int round = 0; round < sets; ++round) {
        const auto& save = cycle[round % cycle.size()];
        for (const PgStatement& st : save) {
            std::vector<std::optional<QByteArray>> v;
            for (const auto& value : st.values) {
                std::optional<QByteArray> sent = value;
                for (const PgFreshValue& f : fresh)
                    if (value && *value == f.recorded)
                        sent = f.fresh(round);
                v.push_back(std::move(sent));
            }
            texts[size_t(round)].push_back(std::move(v));
        }
        for (const auto& v : texts[size_t(round)]) {
            std::vector<const char*> p;
            for (const auto& value : v)
                p.push_back(value ? value->constData() : nullptr);
            values[size_t(round)].push_back(std::move(p));
        }
    }
    QList<QList<qint64>> firstChanges(cycle.size());
    qsizetype count = 0;
    for (const auto& save : cycle)
        count += save.size();
    size_t read = 0;
    int round = 0;
    for (auto _ : state) {
        const int k = round % int(cycle.size());
        const auto& roundValues = values[size_t(round % sets)];
        const bool first = round < cycle.size();
        for (int i = 0; i < cycle[k].size(); ++i) {
            const auto& v = roundValues[size_t(i)];
            PGresult* r = PQexecPrepared(conn, names[k][i].constData(), int(v.size()), v.data(), nullptr, nullptr, 0);
            const ExecStatusType rc = PQresultStatus(r);
            const char* tuples = PQcmdTuples(r);
            const qint64 changed = tuples && *tuples ? std::strtoll(tuples, nullptr, 10) : -1;
            if (rc == PGRES_TUPLES_OK)
                for (int row = 0, rows = PQntuples(r), columns = PQnfields(r); row < rows; ++row)
                    for (int col = 0; col < columns; ++col)
                        read += size_t(PQgetlength(r, row, col)) + size_t(*PQgetvalue(r, row, col));
            PQclear(r);
            if (rc != PGRES_COMMAND_OK && rc != PGRES_TUPLES_OK)
                stop(state, std::string("floor, round ") + std::to_string(round + 1) + ": " + PQerrorMessage(conn) + cycle[k][i].sql.toStdString());
            if (first)
                firstChanges[k].append(changed);
            else if (changed != firstChanges[k][i])
                stop(state, std::string("floor, round ") + std::to_string(round + 1) + ": " + std::to_string(changed) + " rows changed where the first round changed "
                                + std::to_string(firstChanges[k][i]) + "\n" + cycle[k][i].sql.toStdString());
        }
        ++round;
    }
    benchmark::DoNotOptimize(read);
    state.counters["statements"] = double(count) / double(cycle.size());
    PQfinish(conn);
}

} // namespace vn::bench
