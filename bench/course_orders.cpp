// The course order's save through its engine (`courses::CourseOrder`, the
// path the order screen's 存檔 runs) on the real oi and st tables, with main
// setting 340 "0" so each save keeps the order's sales document in step in
// the same transaction: a new order (3 lines, one a package of 3 courses,
// 6 instalments) and the re-save of a converted order whose line quantity
// changed (the document rebuilt in place). Each on an empty folder and on
// one holding ten years (100,000 orders, 300,000 lines, 500,000 balance
// rows, their 100,000 documents and 300,000 document lines).
//
// The floor makes the same statements through the sqlite3 C API on the
// same folder: they are taken from the engine's own connection during one
// save (every statement the engine ran, with its values), prepared once and
// then run in the same order, in one transaction with the same commit, for
// each iteration. Only the save is timed; the entry of the order is not.
// Opening the order engine on the full folder and moving to its last order
// are timed on their own, and so are opening the order screen on it and
// moving the screen's navigator to the last order (goal: under 20 ms each).
//
//   bench/pairs build/bench/bench_course_orders NewOrder/full:0 NewOrderFloor/full:0 NewOrder/full:1 NewOrderFloor/full:1 \
//       Resave/full:0 ResaveFloor/full:0 Resave/full:1 ResaveFloor/full:1
//   QT_QPA_PLATFORM=offscreen build/bench/bench_course_orders --benchmark_filter='Open|Last'
//
// The full folder is built once into the temporary folder
// ("vn-bench-course-orders-1") and copied for each process.
//
// On a PostgreSQL server (VN_BENCH_PG, a durable one: VN_PG_DURABLE=1
// tests/pgserver start) the same saves run as NewOrderPg and ResavePg; the
// floor (NewOrderPgFloor, ResavePgFloor) sends the statements the engine
// sent during one save, read from the server's log (server.log in the
// server's socket folder, as tests/pgserver keeps it), through libpq, each
// prepared once, in one transaction. Each database is built once as a
// template ("vn_bench_co_empty", "vn_bench_co_full") and copied for each
// process:
//   VN_BENCH_PG="$VN_TEST_PG" bench/pairs build/bench/bench_course_orders NewOrderPg/full:0 NewOrderPgFloor/full:0 ...
#include "benchsupport.h"
#include "nodesktop.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "courses/cosalcform.h"
#include "courses/courseorder.h"
#include "framework/formenv.h"
#include "framework/fpointer.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/sqlitedriver.h"
#include "store/store.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

using namespace vn;
using store::Decimal;

namespace {

constexpr int kOrders = 100000;
const QDate kToday(2026, 12, 1);

void fill(store::Store& st, bool full)
{
    const bool pg = st.engine() == store::Engine::PostgreSQL;
    const QString day = pg ? QStringLiteral("to_char(date '2016-12-01' + (i * 3652 / %1), 'YYYY-MM-DD')")
                           : QStringLiteral("date('2016-12-01', '+' || (i * 3652 / %1) || ' days')");
    const QString loop = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
    auto run = [&](const QString& sql) { bench::must(st.run(sql)); };
    run(loop.arg(500) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) SELECT 'K' || (1000 + i), '客戶' || i FROM c"));
    run(loop.arg(30) + QStringLiteral("INSERT INTO st.goods (goodno, goodname, quantity, cost, scost) SELECT 'G' || (100 + i), '療程貨品' || i, 1000, 10, 10 FROM c"));
    run(loop.arg(30) + QStringLiteral("INSERT INTO oi.course (cono, coname, unit, goodno, listprice, bommk) "
                                      "SELECT 'C' || (100 + i), '療程' || i, '次', 'G' || (100 + i), 1000 + i, 0 FROM c"));
    run(QStringLiteral("INSERT INTO oi.course (cono, coname, unit, goodno, listprice, bommk) VALUES ('P1', '套裝', '套', 'G101', 5000, 1)"));
    run(QStringLiteral("INSERT INTO oi.cobom (bcono, imaxno) VALUES ('P1', 3)"));
    run(QStringLiteral("INSERT INTO oi.cobitem (bcono, line_no, cono, bomqty, pkno) VALUES ('P1', 1, 'C102', 2, 1), ('P1', 2, 'C103', 3, 2), ('P1', 3, 'C104', 1, 3)"));
    if (!full)
        return;
    // Ten years of orders: three lines each, five balance rows (the second
    // line a package of three), each order's document with its lines.
    run(loop.arg(kOrders) + QStringLiteral(
        "INSERT INTO oi.cosalc (salcno, ctmno, datadate, tradeno, amount, tax, tamount, taxmark, imaxno, exrate, curtype) "
        "SELECT 'H' || (100000000 + i), 'K' || (1001 + i % 500), %2, "
        "'HT' || (10000000 + i), 3000, 150, 3150, 1, 3, 1, 'NTD' FROM c").arg(kOrders).arg(day.arg(kOrders)));
    run(QStringLiteral(
        "INSERT INTO oi.cositem (salcno, line_no, pkno, cono, rem, tradeqty, saleprice, saleprice2, discrate, ctmno, datadate, exrate, curtype) "
        "SELECT h.salcno, n.k, n.k, CASE n.k WHEN 2 THEN 'P1' ELSE 'C' || (101 + (h._rid + n.k) % 30) END, '內容', 1, 1000, 1000, 100, "
        "h.ctmno, h.datadate, 1, 'NTD' FROM oi.cosalc h, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) n"));
    run(QStringLiteral(
        "INSERT INTO oi.cositem2 (salcno, pkno, cono, bomrem, tradeqty, shipqty, ctmno, datadate) "
        "SELECT i.salcno, i.pkno, i.cono, '', 1, 0, i.ctmno, i.datadate FROM oi.cositem i WHERE i.cono <> 'P1' "
        "UNION ALL SELECT i.salcno, i.pkno, b.cono, '', b.bomqty, 0, i.ctmno, i.datadate FROM oi.cositem i JOIN oi.cobitem b ON b.bcono = i.cono"));
    run(QStringLiteral(
        "INSERT INTO st.outp (tradeno, salcno, tradenosc, ctmno, tradedate, taxmark, amount, tax, tamount, unpay, exrate, curtype) "
        "SELECT tradeno, salcno, salcno, ctmno, datadate, 1, 3000, 150, 3150, 3150, 1, 'NTD' FROM oi.cosalc"));
    run(QStringLiteral(
        "INSERT INTO st.opitem (tradeno, salcno, ctmno, line_no, tradedate, goodno, saleprice, tradeqty, rem, exrate, curtype) "
        "SELECT h.tradeno, i.salcno, i.ctmno, i.line_no, i.datadate, COALESCE(NULLIF(c.goodno, ''), i.cono), i.saleprice, i.tradeqty, i.rem, 1, 'NTD' "
        "FROM oi.cositem i JOIN oi.cosalc h ON h.salcno = i.salcno LEFT JOIN oi.course c ON c.cono = i.cono"));
    bench::must(st.gatherStatistics());
}

// The folder a process works on: a copy of the built one, so every process
// starts from the same data.
QString preparedFolder(bool full, QTemporaryDir& work)
{
    const QString cache = QDir::temp().filePath(full ? QStringLiteral("vn-bench-course-orders-1/full") : QStringLiteral("vn-bench-course-orders-1/empty"));
    if (!QFile::exists(cache + QStringLiteral("/vornalt.db"))) {
        const QString building = cache + QStringLiteral(".part");
        QDir(building).removeRecursively();
        store::StoreConfig c;
        c.dataDir = building;
        {
            auto st = std::move(store::Store::open(c).value());
            bench::must(schema::buildAll(*st, {}));
            fill(*st, full);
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

QByteArray connInfo(const store::StoreConfig& c, const QString& database)
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(c.host).arg(c.port).arg(c.user, database).toUtf8();
}

void adminRun(const store::StoreConfig& c, const QString& sql)
{
    PGconn* admin = PQconnectdb(connInfo(c, QStringLiteral("postgres")).constData());
    PGresult* r = PQexec(admin, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(admin)) + sql));
    PQclear(r);
    PQfinish(admin);
}

bool databaseExists(const store::StoreConfig& c, const QString& name)
{
    PGconn* admin = PQconnectdb(connInfo(c, QStringLiteral("postgres")).constData());
    PGresult* r = PQexec(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name).toUtf8().constData());
    const bool found = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    PQclear(r);
    PQfinish(admin);
    return found;
}

// The server's database for a process: a copy of the built template.
store::StoreConfig preparedDatabase(bool full)
{
    store::StoreConfig c = *bench::benchServer();
    const QString templ = full ? QStringLiteral("vn_bench_co_full") : QStringLiteral("vn_bench_co_empty");
    if (!databaseExists(c, templ)) {
        const QString building = templ + QStringLiteral("_part");
        adminRun(c, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        adminRun(c, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(building));
        {
            store::StoreConfig b = c;
            b.database = building;
            auto st = std::move(store::Store::open(b).value());
            bench::must(schema::buildAll(*st, {}));
            fill(*st, full);
        }
        adminRun(c, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, templ));
    }
    c.database = QStringLiteral("vn_bench_co_run");
    adminRun(c, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(c.database));
    adminRun(c, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(c.database, templ));
    return c;
}

struct Data {
    QTemporaryDir work;
    core::Globals g;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<courses::CourseOrder> order;

    explicit Data(bool full, bool server = false)
    {
        store::StoreConfig c;
        if (server)
            c = preparedDatabase(full);
        else
            c.dataDir = preparedFolder(full, work);
        store = std::move(store::Store::open(c).value());
        schema::registerAll(store->catalog());
        g._xtoday = kToday;
        g.setmark({}, courses::m340_cosalcsale, "0");
        g.setmark({}, core::m241_outpmode, "0");
        g.setmark({}, core::m284_outpletter, "S");
        g.setmark("2", core::m2_367_cosalcmode, "0");
        g.setmark("2", core::m2_368_cosalcletter, "A");
        session = std::make_unique<store::DataSession>(*store);
        order = std::make_unique<courses::CourseOrder>(g, *session);
        bench::must(order->open());
    }

    // A new order as the screen enters it: three lines, one a package, six instalments.
    void enterNew()
    {
        bench::must(order->startNew());
        bench::must(order->header().setValue(QStringLiteral("ctmno"), QStringLiteral("K1001")));
        bench::must(order->addLine(QStringLiteral("C101"), Decimal(3), Decimal(1000)));
        bench::must(order->addLine(QStringLiteral("P1"), Decimal(1), Decimal(5000)));
        bench::must(order->addLine(QStringLiteral("C105"), Decimal(2), Decimal(800)));
        for (int i = 1; i <= 6; ++i)
            bench::must(order->addInstalment(Decimal(1500), kToday.addMonths(i)));
    }
    // The first line's quantity changed on the stored order shown.
    void enterChange(int step)
    {
        bench::must(order->lines().go(1));
        bench::must(order->lines().setValue(QStringLiteral("tradeqty"), QVariant::fromValue(Decimal(3 + step % 2))));
        bench::must(order->lineChanged(1));
    }
    // The entry whose save a floor records: a new order, or the change of
    // a stored one.
    void enterForFloor(bool resave)
    {
        if (resave) {
            enterNew();
            save();
            enterChange(1);
        } else {
            enterNew();
        }
    }
    void save()
    {
        auto saved = order->save();
        if (!saved) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.message()));
            std::exit(1);
        }
    }
    sqlite3* connection() { return dynamic_cast<store::SqliteDriver*>(store->connection().driver())->connection(); }
};

// Every statement the connection runs while `work` runs, with its values.
QList<QByteArray> statementsOf(sqlite3* db, const std::function<void()>& work)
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

bool noServer(benchmark::State& state)
{
    if (bench::benchServer())
        return false;
    state.SkipWithError("VN_BENCH_PG is not set");
    return true;
}

void measured(benchmark::State& state, bool resave, bool server = false)
{
    if (server && noServer(state))
        return;
    Data d(state.range(0) == 1, server);
    if (resave) {
        d.enterNew();
        d.save();
    }
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (resave)
            d.enterChange(++step);
        else
            d.enterNew();
        state.ResumeTiming();
        d.save();
    }
}

void floor(benchmark::State& state, bool resave)
{
    Data d(state.range(0) == 1);
    d.enterForFloor(resave);
    const QList<QByteArray> statements = statementsOf(d.connection(), [&] { d.save(); });
    const QString folder = d.store->config().dataDir;
    d.order.reset();
    d.session.reset();
    d.store.reset();
    sqlite3* db = bench::openRawFolder(folder);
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

// One statement the engine sent the server: its text ($n markers) and values.
struct PgStatement {
    QByteArray sql;
    QList<std::optional<QByteArray>> values;
};

// The statements the server logged while `work` ran, in order: the log
// (server.log in the socket folder) as it grows, with every statement of
// this session logged meanwhile.
QList<PgStatement> loggedStatements(store::Store& st, const store::StoreConfig& c, const std::function<void()>& work)
{
    QFile log(c.host + QStringLiteral("/server.log"));
    if (!log.open(QIODevice::ReadOnly))
        bench::must(store::Status::fail(QStringLiteral("cannot read ") + log.fileName()));
    bench::must(st.run(QStringLiteral("SET log_statement = 'all'")));
    bench::must(st.run(QStringLiteral("SET log_min_duration_statement = -1")));
    log.seek(log.size());
    work();
    bench::must(st.run(QStringLiteral("SET log_statement = 'none'")));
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

void pgFloor(benchmark::State& state, bool resave)
{
    if (noServer(state))
        return;
    Data d(state.range(0) == 1, true);
    d.enterForFloor(resave);
    const store::StoreConfig c = d.store->config();
    const QList<PgStatement> statements = loggedStatements(*d.store, c, [&] { d.save(); });
    // A new order's numbers are taken anew in each round (the server
    // refuses a number stored twice); every value equal to one is replaced.
    QByteArray orderNo, documentNo;
    if (!resave) {
        orderNo = d.order->header().value(QStringLiteral("salcno")).toString().trimmed().toUtf8();
        documentNo = d.order->header().value(QStringLiteral("tradeno")).toString().trimmed().toUtf8();
    }
    const int rounds = int(state.max_iterations);
    using Values = std::vector<std::optional<QByteArray>>;
    std::vector<std::vector<Values>> byRound(static_cast<size_t>(rounds));
    for (int k = 0; k < rounds; ++k)
        for (const PgStatement& st : statements) {
            std::vector<std::optional<QByteArray>> v;
            for (const auto& value : st.values) {
                if (value && !orderNo.isEmpty() && *value == orderNo)
                    v.push_back("Z" + QByteArray::number(10000 + k));
                else if (value && !documentNo.isEmpty() && *value == documentNo)
                    v.push_back("Y" + QByteArray::number(10000 + k));
                else
                    v.push_back(value);
            }
            byRound[size_t(k)].push_back(std::move(v));
        }
    d.order.reset();
    d.session.reset();
    d.store.reset();
    PGconn* conn = PQconnectdb(connInfo(c, c.database).constData());
    if (PQstatus(conn) != CONNECTION_OK)
        bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(conn))));
    QList<QByteArray> names;
    for (int i = 0; i < statements.size(); ++i) {
        names.append("f" + QByteArray::number(i));
        PGresult* r = PQprepare(conn, names.last().constData(), statements[i].sql.constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(conn)) + QString::fromUtf8(statements[i].sql)));
        PQclear(r);
    }
    int round = 0;
    for (auto _ : state) {
        const auto& values_ = byRound[size_t(round++ % rounds)];
        for (int i = 0; i < statements.size(); ++i) {
            std::vector<const char*> values;
            for (const auto& v : values_[size_t(i)])
                values.push_back(v ? v->constData() : nullptr);
            PGresult* r = PQexecPrepared(conn, names[i].constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
            const ExecStatusType rc = PQresultStatus(r);
            PQclear(r);
            // A failed statement would leave the rest of the round undone.
            if (rc != PGRES_COMMAND_OK && rc != PGRES_TUPLES_OK) {
                state.SkipWithError(PQerrorMessage(conn));
                PQfinish(conn);
                return;
            }
        }
    }
    state.counters["statements"] = double(statements.size());
    PQfinish(conn);
}

void BM_NewOrder(benchmark::State& state) { measured(state, false); }
void BM_NewOrderPg(benchmark::State& state) { measured(state, false, true); }
void BM_ResavePg(benchmark::State& state) { measured(state, true, true); }
void BM_NewOrderPgFloor(benchmark::State& state) { pgFloor(state, false); }
void BM_ResavePgFloor(benchmark::State& state) { pgFloor(state, true); }
void BM_NewOrderFloor(benchmark::State& state) { floor(state, false); }
void BM_Resave(benchmark::State& state) { measured(state, true); }
void BM_ResaveFloor(benchmark::State& state) { floor(state, true); }

void BM_OpenFull(benchmark::State& state)
{
    Data d(true);
    for (auto _ : state) {
        store::DataSession session(*d.store);
        courses::CourseOrder order(d.g, session);
        bench::must(order.open());
        benchmark::DoNotOptimize(order.header().reccount());
    }
}

void BM_LastFull(benchmark::State& state)
{
    Data d(true);
    for (auto _ : state) {
        state.PauseTiming();
        bench::must(d.order->header().first());
        state.ResumeTiming();
        bench::must(d.order->header().last());
        benchmark::DoNotOptimize(d.order->rows().reccount());
    }
}

// The order screen itself, 1366×768, on the full folder: opened from its
// function, and moved from its first order to its last by the navigator.
void BM_OpenScreenFull(benchmark::State& state)
{
    Data d(true);
    d.g.padMarks();
    bench::NoDesktop desktop;
    framework::FormEnv env(d.g, *d.store, desktop);
    for (auto _ : state) {
        courses::CosalcForm form(env);
        form.resize(1366, 768);
        if (!form.start({1, 3}))
            qFatal("the order screen does not start");
        benchmark::DoNotOptimize(form.order().header().reccount());
        state.PauseTiming();
        form.release();
        state.ResumeTiming();
    }
}

void BM_LastScreenFull(benchmark::State& state)
{
    Data d(true);
    d.g.padMarks();
    bench::NoDesktop desktop;
    framework::FormEnv env(d.g, *d.store, desktop);
    courses::CosalcForm form(env);
    form.resize(1366, 768);
    if (!form.start({1, 3}))
        qFatal("the order screen does not start");
    for (auto _ : state) {
        state.PauseTiming();
        form.fpointer()->topClick();
        state.ResumeTiming();
        form.fpointer()->endClick();
    }
    form.release();
}

} // namespace

BENCHMARK(BM_OpenScreenFull)->Name("OpenScreenFull")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LastScreenFull)->Name("LastScreenFull")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NewOrder)->Name("NewOrder")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_NewOrderFloor)->Name("NewOrderFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Resave)->Name("Resave")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResaveFloor)->Name("ResaveFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_NewOrderPg)->Name("NewOrderPg")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_NewOrderPgFloor)->Name("NewOrderPgFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResavePg)->Name("ResavePg")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ResavePgFloor)->Name("ResavePgFloor")->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_OpenFull)->Name("OpenFull")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LastFull)->Name("LastFull")->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
