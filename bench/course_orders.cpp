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
// The instalments on their own ten-year folder (600,000 instalments of
// 20,000 customers' 100,000 orders, 200,000 receipts collecting them; one
// customer holds 50 orders): the period totals `pcoscpayt` and the detail
// list `pcoscpayl` over the whole range, each against the same statement run
// directly through the sqlite3 C API (goal: within 1.5×), and their first
// preview page from the window's build (goal: under 0.3 s); the receipt's
// instalment fill for the customer with 50 orders (goal: under 20 ms); and a
// confirmed on-the-spot payment against the same statements replayed
// through the C API (goal: the floor's rate at least 80 % of the payment's).
//
//   bench/pairs build/bench/bench_course_orders Totals TotalsFloor Detail DetailFloor Payment PaymentFloor
//   QT_QPA_PLATFORM=offscreen build/bench/bench_course_orders --benchmark_filter='FirstPage|InstalmentFill'
//
// The folders are built once into the temporary folder
// ("vn-bench-course-orders-1") and copied for each process.
//
// On a PostgreSQL server (VN_BENCH_PG, a durable one: VN_PG_DURABLE=1
// tests/pgserver start) the same saves run as NewOrderPg and ResavePg; the
// floor (NewOrderPgFloor, ResavePgFloor) sends the statements the engine
// sent during the saves, read from the server's log (server.log in the
// server's socket folder, as tests/pgserver keeps it), through libpq, each
// prepared once, every step checked and every answer read (bench/pgfloor.h). Each database is built once as a
// template ("vn_bench_co_empty", "vn_bench_co_full") and copied for each
// process:
//   VN_BENCH_PG="$VN_TEST_PG" bench/pairs build/bench/bench_course_orders NewOrderPg/full:0 NewOrderPgFloor/full:0 ...
#include "courseorderfolder.h"
#include "benchstop.h"
#include "pgfloor.h"
#include "tracedfloor.h"
#include "nodesktop.h"

#include "core/globals.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "courses/cosalcform.h"
#include "courses/courseorder.h"
#include "courses/coursepayment.h"
#include "courses/instalmentreports.h"
#include "courses/instalments.h"
#include "reporting/document.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "trade/receipt.h"
#include "trade/traderules.h"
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

using bench::coursefolder::kToday;

// The folder a process works on: a copy of the built one, so every process
// starts from the same data.
void fillInstalments(store::Store& st);

QString preparedFolder(bool full, QTemporaryDir& work, bool instalments = false)
{
    const QString cache = QDir::temp().filePath(instalments ? QStringLiteral("vn-bench-course-orders-1/instalments")
                                                : full      ? QStringLiteral("vn-bench-course-orders-1/full")
                                                            : QStringLiteral("vn-bench-course-orders-1/empty"));
    return bench::preparedFolder(cache, work, [full, instalments](store::Store& st) {
        if (instalments)
            fillInstalments(st);
        else
            bench::coursefolder::fillOrders(st, full);
    });
}

// The server's database for a process: a copy of the built template.
store::StoreConfig preparedDatabase(bool full)
{
    return bench::preparedServerDatabase(full ? QStringLiteral("vn_bench_co_full") : QStringLiteral("vn_bench_co_empty"),
                                         QStringLiteral("vn_bench_co_run"), [full](store::Store& st) { bench::coursefolder::fillOrders(st, full); });
}

struct Data {
    QTemporaryDir work;
    core::Globals g;
    std::unique_ptr<store::Store> store;
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<courses::CourseOrder> order;

    explicit Data(bool full, bool instalments = false, bool server = false)
    {
        store::StoreConfig c;
        if (server)
            c = preparedDatabase(full);
        else
            c.dataDir = preparedFolder(full, work, instalments);
        store = std::move(store::Store::open(c).value());
        schema::registerAll(store->catalog());
        g._xtoday = kToday;
        g.setmark({}, courses::m340_cosalcsale, "0");
        g.setmark({}, core::m241_outpmode, "0");
        g.setmark({}, core::m284_outpletter, "S");
        g.setmark("2", core::m2_367_cosalcmode, "0");
        g.setmark("2", core::m2_368_cosalcletter, "A");
        g.setmark({}, core::m243_cashinmode, "0");
        g.setmark({}, core::m285_cashinletter, "K");
        g.setmark("5", courses::m5_147_prepay, "1");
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
    Data d(state.range(0) == 1, false, server);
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

// The floor of a write: the statements each save of `saves` made on the
// engine's own connection (after its entry, which is not traced), prepared
// through the C API on the same folder and run again in turn, one save an
// iteration, each step checked.
struct FloorSave {
    std::function<void()> enter;
    std::function<void()> save;
};
void replayFloor(benchmark::State& state, Data& d, const QList<FloorSave>& saves, const std::function<QList<bench::FreshValue>()>& fresh = {})
{
    QList<bench::TracedSave> cycle;
    for (const FloorSave& s : saves) {
        if (s.enter)
            s.enter();
        cycle.append(bench::tracedStatementsOf(d.connection(), s.save));
    }
    const QList<bench::FreshValue> values = fresh ? fresh() : QList<bench::FreshValue>{};
    const QString folder = d.store->config().dataDir;
    d.order.reset();
    d.session.reset();
    d.store.reset();
    bench::replayStatements(state, folder, cycle, values);
}

// A value renewed each round: the letter and the round, as the server floor does.
bench::FreshValue freshNumber(const QString& recorded, char letter)
{
    return {recorded.trimmed().toUtf8(), [letter](int round) -> QByteArray { return QByteArray(1, letter) + QByteArray::number(10000 + round); }};
}

void floor(benchmark::State& state, bool resave)
{
    Data d(state.range(0) == 1);
    if (resave) {
        // The measured path changes the quantity back and forth; so does the floor.
        d.enterNew();
        d.save();
        replayFloor(state, d, {{[&] { d.enterChange(1); }, [&] { d.save(); }}, {[&] { d.enterChange(2); }, [&] { d.save(); }}});
        return;
    }
    // A new order's numbers are new in every round. One order saved first
    // makes the rows a first save in a folder makes once (the warehouse rows
    // of its goods), as the measured path's first round does.
    QString orderNo, documentNo;
    d.enterNew();
    d.save();
    replayFloor(state, d, {{[&] { d.enterNew(); }, [&] {
                                d.save();
                                orderNo = d.order->header().value(QStringLiteral("salcno")).toString();
                                documentNo = d.order->header().value(QStringLiteral("tradeno")).toString();
                            }}},
                [&] {
                    QList<bench::FreshValue> v{freshNumber(orderNo, 'Z')};
                    if (!documentNo.trimmed().isEmpty())
                        v.append(freshNumber(documentNo, 'Y'));
                    return v;
                });
}

// The server's floor: the statements the saves sent, from the server's
// log, sent again through libpq with every step checked (bench/pgfloor.h).
// A re-save's floor sends a change and its change back in turn, as the
// measured path saves them; a new order's takes its numbers anew in each
// round (the server refuses a number stored twice).
void pgFloor(benchmark::State& state, bool resave)
{
    if (noServer(state))
        return;
    Data d(state.range(0) == 1, false, true);
    const store::StoreConfig c = d.store->config();
    QList<QList<bench::PgStatement>> cycle;
    QList<bench::PgFreshValue> fresh;
    if (resave) {
        d.enterNew();
        d.save();
        for (int step : {1, 2}) {
            d.enterChange(step);
            cycle.append(bench::loggedStatements(*d.store, c, [&] { d.save(); }));
        }
    } else {
        d.enterNew();
        cycle.append(bench::loggedStatements(*d.store, c, [&] { d.save(); }));
        const QByteArray orderNo = d.order->header().value(QStringLiteral("salcno")).toString().trimmed().toUtf8();
        const QByteArray documentNo = d.order->header().value(QStringLiteral("tradeno")).toString().trimmed().toUtf8();
        auto renewed = [&fresh](const QByteArray& recorded, char letter) {
            if (!recorded.isEmpty())
                fresh.append({recorded, [letter](int round) -> QByteArray { return QByteArray(1, letter) + QByteArray::number(10000 + round); }});
        };
        renewed(orderNo, 'Z');
        renewed(documentNo, 'Y');
    }
    d.order.reset();
    d.session.reset();
    d.store.reset();
    bench::replayPgCycle(state, c, cycle, fresh);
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

// ---- instalments --------------------------------------------------------------------------

constexpr int kInstalmentOrders = 100000, kInstalmentCustomers = 20000;

// 100,000 orders of 20,000 customers (the first 50 of customer KBIG), each
// with its sales document of one line and six instalments of 1,000 due
// monthly; the first two of every order are collected by a receipt each.
void fillInstalments(store::Store& st)
{
    const QString loop = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
    auto run = [&](const QString& sql) { bench::must(st.run(sql)); };
    run(loop.arg(kInstalmentCustomers) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) SELECT 'C' || (100000 + i), '分期客戶' || i FROM c"));
    run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('KBIG', '五十訂單客戶')"));
    run(loop.arg(kInstalmentOrders) + QStringLiteral(
        "INSERT INTO oi.cosalc (salcno, ctmno, datadate, tradeno, amount, tax, tamount, taxmark, imaxno, imaxno2, exrate, curtype) "
        "SELECT 'I' || (100000000 + i), CASE WHEN i <= 50 THEN 'KBIG' ELSE 'C' || (100001 + i % %2) END, "
        "date('2016-12-01', '+' || (i * 3652 / %1) || ' days'), 'IT' || (10000000 + i), 6000, 0, 6000, 2, 1, 6, 1, 'NTD' FROM c")
            .arg(kInstalmentOrders).arg(kInstalmentCustomers));
    run(QStringLiteral(
        "INSERT INTO st.outp (tradeno, salcno, tradenosc, ctmno, tradedate, taxmark, amount, tax, tamount, moneypay, unpay, exrate, curtype, monthsec) "
        "SELECT tradeno, salcno, salcno, ctmno, datadate, 2, 6000, 0, 6000, 2000, 4000, 1, 'NTD', '' FROM oi.cosalc"));
    run(QStringLiteral(
        "INSERT INTO st.opitem (tradeno, salcno, ctmno, line_no, tradedate, goodno, saleprice, tradeqty, rem, exrate, curtype) "
        "SELECT tradeno, salcno, ctmno, 1, datadate, 'G101', 6000, 1, '療程', 1, 'NTD' FROM oi.cosalc"));
    run(QStringLiteral(
        "INSERT INTO oi.coscpay (line_no, paynum, pamount, ppaydate, prem, pkno, moneypay, salcno, datadate, ctmno, exrate, curtype, salesno) "
        "SELECT n.k, CAST(n.k AS TEXT), 1000, date(h.datadate, '+' || n.k || ' months'), '', n.k, CASE WHEN n.k <= 2 THEN 1000 ELSE 0 END, "
        "h.salcno, h.datadate, h.ctmno, 1, 'NTD', '' FROM oi.cosalc h, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
        "SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6) n"));
    run(QStringLiteral(
        "INSERT INTO st.cashin (cashino, datadate, ctmno, cashpay, totpay, exrate, curtype, monthsec) "
        "SELECT 'R' || (1000000 + p._rid), p.ppaydate, p.ctmno, 1000, 1000, 1, 'NTD', '' FROM oi.coscpay p WHERE p.pkno <= 2"));
    run(QStringLiteral(
        "INSERT INTO st.cashtra (cashino, tradeno, tpay, tdis) "
        "SELECT 'R' || (1000000 + p._rid), h.tradeno, 1000, 0 FROM oi.coscpay p JOIN oi.cosalc h ON h.salcno = p.salcno WHERE p.pkno <= 2"));
    run(QStringLiteral(
        "INSERT INTO st.cashtrd (line_no, salcno, pkno, tpay, recpno, cashino) "
        "SELECT 1, p.salcno, p.pkno, 1000, 'V' || (10000000 + p._rid), 'R' || (1000000 + p._rid) FROM oi.coscpay p WHERE p.pkno <= 2"));
    bench::must(st.gatherStatistics());
}

// The statement with its values written in: our own dates, codes and flags.
QString withValues(QString sql, const QVariantMap& params)
{
    static const QRegularExpression name(QStringLiteral(":([a-z][a-z0-9_]*)"));
    QString out;
    qsizetype at = 0;
    for (auto it = name.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(at, m.capturedStart() - at);
        const QVariant v = params.value(m.captured(1));
        out += v.userType() == QMetaType::Int ? v.toString() : u'\'' + v.toString() + u'\'';
        at = m.capturedEnd();
    }
    return out + sql.mid(at);
}

// Every row of the statement read column by column, as a report reads them.
int readAllRaw(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s\n%s\n", sqlite3_errmsg(db), text.constData());
        std::exit(1);
    }
    int rows = 0;
    const int columns = sqlite3_column_count(s);
    while (vn::bench::nextRow(s)) {
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(s, c));
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

const courses::InstalmentRange kWholeRange{QString(), QString(), QDate(), QDate(2099, 12, 31)};

store::Result<courses::InstalmentReport> report(Data& d, bool totals)
{
    return totals ? courses::instalmentTotals(*d.store, d.g, kWholeRange)
                  : courses::instalmentDetail(*d.store, d.g, kWholeRange, courses::InstalmentState::All);
}

int rowsOf(const courses::InstalmentReport& r)
{
    if (!r.stream)
        return r.rows.rowCount();
    auto reader = r.stream->read();
    QVariantList row;
    int n = 0;
    while (reader->next(row))
        ++n;
    bench::must(reader->status());
    return n;
}

void reportRows(benchmark::State& state, bool totals)
{
    Data d(false, true);
    int rows = 0;
    for (auto _ : state) {
        auto r = report(d, totals);
        bench::must(r.status());
        rows = rowsOf(*r);
    }
    state.counters["rows"] = rows;
}

void reportRowsFloor(benchmark::State& state, bool totals)
{
    Data d(false, true);
    auto r = report(d, totals);
    bench::must(r.status());
    const QString sql = withValues(r->sql, r->params);
    const QString folder = d.store->config().dataDir;
    d.order.reset();
    d.session.reset();
    d.store.reset();
    sqlite3* db = bench::openRawFolder(folder);
    int rows = 0;
    for (auto _ : state)
        rows = readAllRaw(db, sql);
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

void BM_Totals(benchmark::State& state) { reportRows(state, true); }
void BM_TotalsFloor(benchmark::State& state) { reportRowsFloor(state, true); }
void BM_Detail(benchmark::State& state) { reportRows(state, false); }
void BM_DetailFloor(benchmark::State& state) { reportRowsFloor(state, false); }

// From the window's build to the first preview page laid out.
void BM_FirstPage(benchmark::State& state)
{
    Data d(false, true);
    d.g.padMarks();
    // The installed layouts, as a new program folder gets them.
    d.g.home = d.work.path();
    QDir().mkpath(d.g.layoutsDir());
    for (const char* name : {"rpcoscpayt.vnr", "rpcoscpayl.vnr"})
        QFile::copy(core::resourceDir() + QStringLiteral("/rpt/") + QLatin1String(name), d.g.layoutsDir() + u'/' + QLatin1String(name));
    bench::NoDesktop desktop;
    reporting::ReportSession session(d.g, desktop);
    const bool totals = state.range(0) == 1;
    for (auto _ : state) {
        auto r = report(d, totals);
        bench::must(r.status());
        auto layout = reporting::openLayout(session, r->layout);
        bench::must(layout.status());
        reporting::ReportJob job;
        job.rows = &r->rows;
        job.stream = r->stream;
        job.variables = trade::layoutDecimals(d.g);
        auto doc = reporting::runLayout(session, job, *layout);
        benchmark::DoNotOptimize(doc->page(0));
    }
}

// "未沖分期帶入" on a new receipt of KBIG over his 50 documents.
void BM_InstalmentFill(benchmark::State& state)
{
    Data d(false, true);
    trade::ReceiptDocument receipt(d.g, *d.session);
    bench::must(receipt.open());
    bench::must(receipt.set().appendNew());
    bench::must(receipt.header().setValue(QStringLiteral("ctmno"), QStringLiteral("KBIG")));
    for (int i = 1; i <= 50; ++i) {
        bench::must(receipt.documents().appendBlank());
        bench::must(receipt.documents().setValue(QStringLiteral("tradeno"), QStringLiteral("IT%1").arg(10000000 + i)));
    }
    for (auto _ : state)
        bench::must(courses::fillInstalmentLines(*d.store, receipt.instalments(), receipt.documents(), [] { return true; }));
    state.counters["lines"] = receipt.instalments().reccount();
}

// A confirmed payment of 10 on the next order's document each time.
void BM_Payment(benchmark::State& state)
{
    Data d(false, true);
    int next = 100;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = courses::openCoursePayment(*d.store, d.g, 3, QStringLiteral("IT%1").arg(10000000 + ++next), QString());
        bench::must(p.status());
        p->prepay = Decimal(0);
        p->cash = Decimal(10);
        bench::must(courses::coursePaymentAmountLeft(*p, d.g));
        state.ResumeTiming();
        auto done = courses::confirmCoursePayment(d.g, *d.store, *p, [] { return true; });
        bench::must(done.status());
    }
}

void BM_PaymentFloor(benchmark::State& state)
{
    Data d(false, true);
    auto p = courses::openCoursePayment(*d.store, d.g, 3, QStringLiteral("IT10000100"), QString());
    bench::must(p.status());
    p->prepay = Decimal(0);
    p->cash = Decimal(10);
    bench::must(courses::coursePaymentAmountLeft(*p, d.g));
    // Each round's receipt takes a number of its own; one receipt is made
    // first, as the measured path's first round makes it.
    {
        auto first = courses::openCoursePayment(*d.store, d.g, 3, QStringLiteral("IT10000099"), QString());
        bench::must(first.status());
        first->prepay = Decimal(0);
        first->cash = Decimal(10);
        bench::must(courses::coursePaymentAmountLeft(*first, d.g));
        bench::must(courses::confirmCoursePayment(d.g, *d.store, *first, [] { return true; }).status());
    }
    replayFloor(state, d, {{{}, [&] { bench::must(courses::confirmCoursePayment(d.g, *d.store, *p, [] { return true; }).status()); }}},
                [&] { return QList<bench::FreshValue>{freshNumber(p->cashino, 'R')}; });
}

} // namespace

BENCHMARK(BM_Totals)->Name("Totals")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TotalsFloor)->Name("TotalsFloor")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Detail)->Name("Detail")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DetailFloor)->Name("DetailFloor")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstPage)->Name("FirstPage")->ArgName("totals")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InstalmentFill)->Name("InstalmentFill")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Payment)->Name("Payment")->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PaymentFloor)->Name("PaymentFloor")->Unit(benchmark::kMillisecond)->Iterations(50);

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
