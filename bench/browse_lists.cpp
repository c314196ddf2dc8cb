// The browse lists `lookinpbrs` (purchases) and `lookctmbrs` (customers) on
// SQLite, offscreen and without painting, over 300,000 purchases (ten years
// of 30,000) from 2,000 suppliers and 50 staff, half of them with a voucher
// in ga.acc, 100,000 customers and 300,000 goods.
//
// Measured (BM_List_*), through the list as its caller opens it: the open
// with its first page; a sort choice of each kind (a number, a date, an own
// column without an index, the supplier's name, the voucher's date) and the
// quick find in each; the quick find of each kind right after this station
// wrote a purchase (an amount edited, which moves no order, and a new
// purchase, which moves them all, the samples mended); the place of a
// purchase without a voucher in the voucher-date order; ten page moves
// down and the last page; the customer list's open, its sort by name and
// a quick find; the goods list's quick find in three orders; the quick
// find in orders of other lists that a partner's name or a key computed
// from the row's own columns gives (300,000 to-dos, registrations and
// prepayments: a staff name, a date and its number, a customer's name, a
// date's eight digits), and their staff orders by name and by code; each
// of those also right after another station (a connection of its own)
// committed a purchase's edit, or a row of the list's own table, or in a
// partner's name order a partner's telephone or its name; and in
// the course packages' orders by their smallest course's name (cut to 99
// characters) and unit and the case templates' four orders (300,000
// packages of as many courses, 300,000 templates).
// Floor (BM_Floor_*): the same first page (the same columns, order and page
// size of 100) by plain SQL through the sqlite3 C API on the same files.
//
// Measured and floor run in alternating processes, one side each:
//   bench_browse_lists --benchmark_filter=List
//   bench_browse_lists --benchmark_filter=Floor
// Counters: the process's peak memory (peak_MB), the peak over what the
// data set-up left (list_MB) and the C heap in use at the end (heap_MB:
// SQLite's page caches and statements with everything else the process
// allocated; the store keeps no SQLite memory statistics).
//
// VN_BENCH_DATA=/folder keeps the embedded data there for later processes.
// VN_BENCH_PG="host=/socket/dir user=postgres dbname=<database>" measures the
// same on the server (no goal there): the data is written once into that
// database and kept for the later processes; the floor reads through libpq.
#include "benchsupport.h"
#include "benchstop.h"
#include "nodesktop.h"
#include "peakmemory.h"
#include "addons/addonsscreens.h"
#include "clinic/clinicscreens.h"
#include "clinic/templateform.h"
#include "courses/catalogue.h"
#include "courses/coursewindows.h"
#include "core/largeblocks.h"
#include "framework/browselist.h"
#include "framework/registry.h"
#include "masters/customers.h"
#include "masters/goodsmaster.h"
#include "masters/masterbrowse.h"
#include "schema/cr.h"
#include "schema/ga.h"
#include "schema/oi.h"
#include "schema/rg.h"
#include "schema/schema.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/cursor.h"
#include "store/rankindex.h"
#include "store/store.h"
#include "store/transaction.h"
#include "trade/tradebrowse.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>

using namespace vn::store;

namespace {

constexpr int kPurchases = 300000;
constexpr int kSuppliers = 2000;
constexpr int kStaff = 50;
constexpr int kCustomers = 100000;
// VN_BENCH_GOODS changes it, to see that a find does not grow with the rows.
const int kGoods = qEnvironmentVariableIntValue("VN_BENCH_GOODS") > 0 ? qEnvironmentVariableIntValue("VN_BENCH_GOODS") : 300000;
constexpr int kPage = 100;
// VN_BENCH_TODOS changes it (the to-dos, registrations and prepayments, the
// packages, their courses and the templates), to see that a find in their
// orders does not grow with the rows.
const int kDerived = qEnvironmentVariableIntValue("VN_BENCH_TODOS") > 0 ? qEnvironmentVariableIntValue("VN_BENCH_TODOS") : 300000;

using vn::bench::must;
using vn::bench::NoDesktop;

struct Data {
    QTemporaryDir dir;
    StoreConfig config;
    std::unique_ptr<Store> store;
    vn::core::Globals g;
    NoDesktop desktop;
    std::unique_ptr<vn::framework::FormEnv> env;
    vn::framework::ScreenRegistry registry;
    bool server = false;
    // VN_BENCH_DATA: an embedded data folder kept for the later processes,
    // as the server's database is (a new temporary one by default).
    const QString kept = qEnvironmentVariable("VN_BENCH_DATA");
    Data()
    {
        if (auto c = vn::bench::benchServer()) {
            config = *c;
            server = true;
        } else {
            config.dataDir = kept.isEmpty() ? dir.filePath(QStringLiteral("data")) : kept;
        }
        store = std::move(Store::open(config).value());
        auto stored = server || !kept.isEmpty() ? store->scalar(QStringLiteral("SELECT count(*) FROM st.inp")) : Result<QVariant>::fail(QString());
        if (!stored || stored->toInt() != kPurchases)
            fill();
        // The goods list's set is made from the catalog's tables, which a
        // server's data kept from an earlier process has not built here.
        vn::schema::registerAll(store->catalog());
        auto goods = store->scalar(QStringLiteral("SELECT count(*) FROM st.goods"));
        if (!goods || goods->toInt() != kGoods)
            fillGoods();
        auto todos = store->scalar(QStringLiteral("SELECT count(*) FROM cr.wkmsg"));
        const bool derived = !todos || todos->toInt() != kDerived;
        if (derived)
            fillDerived();
        // The registrations' file holds the templates too, made anew with it.
        auto packages = store->scalar(QStringLiteral("SELECT count(*) FROM oi.cobom"));
        if (derived || !packages || packages->toInt() != kDerived)
            fillPackagesAndTemplates();
        g.padMarks();
        env = std::make_unique<vn::framework::FormEnv>(g, *store, desktop);
        env->runModal = [](vn::framework::StdForms&) {};
        env->registry = &registry;
        vn::trade::registerTradeBrowseLists(registry);
        vn::masters::registerMasterBrowseLists(registry);
        vn::clinic::registerScreens(registry);
        vn::addons::registerScreens(registry);
        vn::courses::registerCourseWindows(registry);
    }
    void fill()
    {
        must(runBuildProgram(*store, vn::schema::stDefinition(), {}));
        if (!vn::schema::_indexga(*store, {}))
            qFatal("ga was not built");
        // The numbers 1 … n, the date of purchase i and its month's text, on either engine.
        auto series = [](int n) { return QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(n); };
        const QString days = QStringLiteral("((i - 1) / 30000 * 365 + (i * 7) %% 365)");
        const QString date = server ? QStringLiteral("to_char(date '2016-01-01' + %1, 'YYYY-MM-DD')").arg(days).replace(QStringLiteral("%%"), QStringLiteral("%"))
                                    : QStringLiteral("date('2016-01-01', '+' || %1 || ' days')").arg(days).replace(QStringLiteral("%%"), QStringLiteral("%"));
        const QString month = server ? QStringLiteral("'20' || lpad(CAST(16 + (i - 1) / 30000 AS text), 2, '0') || lpad(CAST(1 + i % 12 AS text), 2, '0')")
                                     : QStringLiteral("'20' || substr('0' || (16 + (i - 1) / 30000), -2) || substr('0' || (1 + i % 12), -2)");
        const QString afterThree = server ? QStringLiteral("to_char(CAST(tradedate AS date) + 3, 'YYYY-MM-DD')") : QStringLiteral("date(tradedate, '+3 days')");
        must(store->run(QStringLiteral("INSERT INTO st.sup (supno, supname) ") + series(kSuppliers)
                        + QStringLiteral("SELECT 'S' || (10000 + i), '廠商' || ((i * 7919) % %1) FROM c").arg(kSuppliers)));
        must(store->run(QStringLiteral("INSERT INTO st.sales (salesno, salesname) ") + series(kStaff)
                        + QStringLiteral("SELECT 'E' || (100 + i), '員工' || i FROM c")));
        must(store->run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, paytype, payday) ") + series(kCustomers)
                        + QStringLiteral("SELECT 'C' || (1000000 + i), '客戶' || ((i * 7919) % %1), '02-' || (i * 13 % 100000), 1 + i % 2, 30 FROM c")
                              .arg(kCustomers)));
        // Ten years of 30,000 purchases; every other one posted to a voucher.
        must(store->run(QStringLiteral("INSERT INTO st.inp (tradeno, supno, tradedate, monthsec, recpno, salesno, taxmark, amount, tax, tamount, "
                                       "accno) ")
                        + series(kPurchases)
                        + QStringLiteral("SELECT 'P' || (1000000 + i), 'S' || (10000 + 1 + (i * 31) % %1), %3, %4, "
                                         "'R' || ((CAST(i AS BIGINT) * 104729) % 1000003), 'E' || (100 + 1 + i % %2), 1 + i % 3, i % 1000, 0, i % 1000, "
                                         "CASE WHEN i % 2 = 0 THEN 'A' || (1000000 + i) ELSE '' END FROM c")
                              .arg(kSuppliers)
                              .arg(kStaff)
                              .arg(date, month)));
        must(store->run(QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, memo) SELECT accno, %1, "
                                       "tradedate, '進貨' || tradeno FROM st.inp WHERE accno <> ''")
                            .arg(afterThree)));
        must(store->gatherStatistics());
    }
    // 300,000 goods from the 2,000 suppliers, sizes, makers' numbers and
    // suppliers spread over the rows in no order of their numbers.
    void fillGoods()
    {
        must(store->run(QStringLiteral("DELETE FROM st.goods")));
        must(store->run(QStringLiteral("INSERT INTO st.goods (goodno, goodname, gsize, supno, sgoodno, unit) "
                                       "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                       "SELECT 'G' || (1000000 + i), '貨品' || i, 'M' || ((CAST(i AS BIGINT) * 7919) %% 100003), "
                                       "'S' || (10000 + 1 + (i * 31) %% %2), 'K' || ((CAST(i AS BIGINT) * 104729) %% 1000003), '個' FROM c")
                            .arg(kGoods)
                            .arg(kSuppliers)
                            .replace(QStringLiteral("%%"), QStringLiteral("%"))));
        must(store->gatherStatistics());
    }
    // 300,000 to-dos of the 50 staff, registrations of the 100,000
    // customers seen by the staff, and prepayments of the customers, over
    // ten years; the to-dos' numbers in no order of their dates.
    void fillDerived()
    {
        must(runBuildProgram(*store, {QStringLiteral("cr"), {vn::schema::MakeTable_WKMSG}, {}}, {}));
        // A build drops everything its file holds: the templates are made with the registrations.
        must(runBuildProgram(*store, {QStringLiteral("rg"), {vn::schema::MakeTable_CTMREG, vn::schema::MakeTable_ILLSAMPLE}, {}}, {}));
        for (const char* table : {"cr.wkmsg", "rg.ctmreg", "st.preout"})
            must(store->run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        const QString series = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(kDerived);
        const QString days = QStringLiteral("((i - 1) / 30000 * 365 + (i * 7) % 365)");
        const QString date = server ? QStringLiteral("to_char(date '2016-01-01' + %1, 'YYYY-MM-DD')").arg(days)
                                    : QStringLiteral("date('2016-01-01', '+' || %1 || ' days')").arg(days);
        const QString scattered = QStringLiteral("(CAST(i AS BIGINT) * 104729) % 1000003");
        must(store->run(QStringLiteral("INSERT INTO cr.wkmsg (tradeno, tradedate, salesno, wksub, okdate) ") + series
                        + QStringLiteral("SELECT 'W' || (1000000 + %1), %2, 'E' || (100 + 1 + i % %3), '待辦' || i, "
                                         "CASE WHEN i % 3 = 0 THEN %2 ELSE '' END FROM c")
                              .arg(scattered, date)
                              .arg(kStaff)));
        must(store->run(QStringLiteral("INSERT INTO rg.ctmreg (tradeno, datadate, regdate, ctmno, salesno, cmtype) ") + series
                        + QStringLiteral("SELECT 'R' || (1000000 + i), %1, %1, 'C' || (1000000 + 1 + (i * 31) % %2), "
                                         "'E' || (100 + 1 + i % %3), '內科' FROM c")
                              .arg(date)
                              .arg(kCustomers)
                              .arg(kStaff)));
        must(store->run(QStringLiteral("INSERT INTO st.preout (cashino, datadate, ctmno, preamt) ") + series
                        + QStringLiteral("SELECT 'Q' || (1000000 + i), %1, 'C' || (1000000 + 1 + (i * 31) % %2), i % 1000 FROM c")
                              .arg(date)
                              .arg(kCustomers)));
        must(store->gatherStatistics());
    }
    // The course packages, each of its own course (one in fifty without
    // one), the courses' names in no order of the packages' and of eight
    // units; and the case templates of the 50 staff over ten years, their
    // numbers in no order of their dates.
    void fillPackagesAndTemplates()
    {
        must(runBuildProgram(*store, {QStringLiteral("oi"), {vn::schema::MakeTable_COURSE, vn::schema::MakeTable_COBOM}, {}}, {},
                             IndexBuild::AfterFill));
        const QString series = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ").arg(kDerived);
        const QString days = QStringLiteral("((i - 1) / 30000 * 365 + (i * 7) % 365)");
        const QString date = server ? QStringLiteral("to_char(date '2016-01-01' + %1, 'YYYY-MM-DD')").arg(days)
                                    : QStringLiteral("date('2016-01-01', '+' || %1 || ' days')").arg(days);
        const QString scattered = QStringLiteral("(CAST(i AS BIGINT) * 104729) % 1000003");
        Transaction tx(*store);
        must(tx.status());
        must(store->run(QStringLiteral("DELETE FROM rg.illsample")));
        must(store->run(QStringLiteral("INSERT INTO oi.course (cono, coname, unit) ") + series
                        + QStringLiteral("SELECT 'K' || (1000000 + i), '療程' || (%1), 'U' || (i % 8) FROM c WHERE i % 50 <> 0").arg(scattered)));
        must(store->run(QStringLiteral("INSERT INTO oi.cobom (bcono, rem) ") + series
                        + QStringLiteral("SELECT 'K' || (1000000 + i), '套裝' || i FROM c")));
        must(store->run(QStringLiteral("INSERT INTO rg.illsample (tradeno, spname, datadate, salesno) ") + series
                        + QStringLiteral("SELECT 'T' || (1000000 + %1), '範本' || ((CAST(i AS BIGINT) * 7919) % %2), %3, 'E' || (100 + 1 + i % %4) FROM c")
                              .arg(scattered)
                              .arg(kDerived)
                              .arg(date)
                              .arg(kStaff)));
        for (auto make : {vn::schema::MakeTable_COURSE, vn::schema::MakeTable_COBOM})
            must(createIndexes(*store, make()));
        must(tx.commit());
        must(store->gatherStatistics({QStringLiteral("oi.course"), QStringLiteral("oi.cobom"), QStringLiteral("rg.illsample")}));
    }
};

Data& data()
{
    static Data d;
    return d;
}

double g_baseline = -1;     // resident memory after the set-up

void countMemory(benchmark::State& state)
{
    state.counters["peak_MB"] = vn::bench::peakMegabytes();
    state.counters["list_MB"] = vn::bench::peakSinceMegabytes(g_baseline);
    state.counters["heap_MB"] = vn::bench::heapMegabytes();
}

// ---- the floor ------------------------------------------------------------------

// The purchases' columns as the list shows them, by plain joins.
const char* kPurchaseColumns =
    "inp._rid, inp.tradeno, inp.tradedate, inp.supno, sup.supname, inp.monthsec, inp.recpno, inp.stno, inp.taxmark, inp.curtype, "
    "inp.exrate, inp.amount, inp.tax, inp.tamount, inp.salesno, sales.salesname, inp.accno, acc.accdate, acc.indate, acc.memo";
const char* kPurchaseFrom = "st.inp inp LEFT JOIN st.sup sup ON sup.supno = inp.supno LEFT JOIN st.sales sales ON sales.salesno = inp.salesno "
                            "LEFT JOIN ga.acc acc ON acc.accno = inp.accno";

// The same on the server, through libpq: the statement prepared once, each
// iteration's page read whole as text, as a grid shows it.
void floorServerPage(benchmark::State& state, const QString& sql)
{
    const StoreConfig& c = data().config;
    QString conn = QStringLiteral("host=%1 user=%2 dbname=%3").arg(c.host, c.user, c.database);
    if (c.port > 0)
        conn += QStringLiteral(" port=%1").arg(c.port);
    PGconn* db = PQconnectdb(conn.toUtf8().constData());
    PGresult* prepared = PQprepare(db, "page", sql.toUtf8().constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        vn::bench::stop(state, PQerrorMessage(db));
    PQclear(prepared);
    for (auto _ : state) {
        PGresult* r = PQexecPrepared(db, "page", 0, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            vn::bench::stop(state, PQerrorMessage(db));
        int n = 0;
        for (int row = 0; row < PQntuples(r); ++row, ++n)
            for (int i = 0; i < PQnfields(r); ++i)
                benchmark::DoNotOptimize(PQgetvalue(r, row, i));
        PQclear(r);
        if (n != kPage)
            vn::bench::stop(state, "the floor read another number of rows than a page");
        benchmark::DoNotOptimize(n);
    }
    PQfinish(db);
    countMemory(state);
}

void floorPage(benchmark::State& state, const QString& columns, const QString& from, const QString& order)
{
    data();
    if (data().server)
        return floorServerPage(state, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT %4").arg(columns, from, order).arg(kPage));
    sqlite3* db = vn::bench::openRawFolder(data().config.dataDir);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT %4").arg(columns, from, order).arg(kPage);
    sqlite3_stmt* st = vn::bench::prepareRaw(db, sql);
    if (!st)
        vn::bench::stop(state, sqlite3_errmsg(db));
    for (auto _ : state) {
        // Every value of the page is read, as a list must to show it.
        int n = 0;
        while (st && vn::bench::nextRow(st)) {
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            ++n;
        }
        sqlite3_reset(st);
        if (n != kPage)
            vn::bench::stop(state, "the floor read another number of rows than a page");
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    countMemory(state);
}

void BM_Floor_Purchases(benchmark::State& state)
{
    static const char* orders[] = {"inp.tradeno, inp._rid", "inp.tradedate, inp._rid", "inp.recpno, inp._rid",
                                   "sup.supname COLLATE big5, inp._rid", "acc.accdate, inp._rid", "inp.monthsec, inp._rid",
                                   "acc.indate, inp._rid", "acc.memo COLLATE big5, inp._rid"};
    floorPage(state, QLatin1String(kPurchaseColumns), QLatin1String(kPurchaseFrom), QLatin1String(orders[state.range(0)]));
}

// The goods list's page from a found key, by plain SQL: the rows whose size,
// maker's number or supplier (arg 0, 1, 2) is at or after the text found.
const char* const kGoodsFinds[][3] = {{"gsize", "規格", "M5000"}, {"sgoodno", "原廠貨號", "K5000"}, {"supno", "主供應商", "S10500"}};

void BM_Floor_Goods(benchmark::State& state)
{
    const char* const* c = kGoodsFinds[state.range(0)];
    floorPage(state,
              QStringLiteral("goods._rid, goods.goodno, goods.goodname, goods.gsize, goods.unit, goods.listprice, goods.quantity, "
                             "goods.safeqty, goods.supno, sup.supname, goods.model, goods.size1, goods.gbarcode, goods.sgoodno, "
                             "goods.lastin, goods.lastout, goods.kindno"),
              QStringLiteral("st.goods goods LEFT JOIN st.sup sup ON sup.supno = goods.supno WHERE goods.%1 >= '%2'")
                  .arg(QLatin1String(c[0]), QLatin1String(c[2])),
              QStringLiteral("goods.%1, goods._rid").arg(QLatin1String(c[0])));
}

void BM_Floor_Customers(benchmark::State& state)
{
    floorPage(state,
              QStringLiteral("_rid, ctmno, ctmname, tel1, mobtel, idno, addressc, addressr, addresss, addresss2, addresss3, attention, fax1, "
                             "CASE WHEN paytype = 1 THEN '貨到' ELSE '月結' END || CAST(CAST(payday AS INTEGER) AS TEXT) || '期票', debtday, email"),
              QStringLiteral("st.ctm"), state.range(0) == 0 ? QStringLiteral("ctmno, _rid") : QStringLiteral("ctmname, _rid"));
}

// ---- the lists ------------------------------------------------------------------

std::unique_ptr<vn::framework::BrowseList> openList(const vn::framework::BrowseListDesign& design, vn::framework::BrowseCall& call)
{
    auto list = std::make_unique<vn::framework::BrowseList>(*data().env, design, &call);
    if (!list->start())
        qFatal("the browse list did not start");
    return list;
}

// The open, as the purchase form's browse button opens it: through the
// registry, from the click to the modal window up with its first page read,
// the window kept from the form's earlier open (a user's second and later
// opens). The customer list (arg 1) likewise.
void BM_List_Open(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool customers = state.range(0) == 1;
    vn::framework::StdForms caller(*data().env, customers ? QStringLiteral("ctm") : QStringLiteral("input"));
    if (!caller.start())
        qFatal("the calling form did not start");
    std::unique_ptr<vn::framework::BrowseList> window;
    Clock::time_point clicked;
    double seconds = 0;
    bool shown = false;
    data().env->runModal = [&](vn::framework::StdForms& f) {
        auto& list = static_cast<vn::framework::BrowseList&>(f);
        benchmark::DoNotOptimize(list.list()->value(customers ? QStringLiteral("ctmname") : QStringLiteral("supname")));
        seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        shown = true;
        list.cancel();
    };
    auto open = [&] {
        shown = false;
        clicked = Clock::now();
        if (customers)
            vn::framework::openBrowseList(caller, QStringLiteral("lookctmbrs"), vn::masters::customerBrowseSet(), window);
        else
            vn::framework::openBrowseList(caller, QStringLiteral("lookinpbrs"), vn::trade::purchaseBrowseSet(), window);
        return shown;
    };
    if (!open())
        qFatal("the browse list did not open");
    for (auto _ : state) {
        if (!open())
            vn::bench::stop(state, "the browse list did not open");
        state.SetIterationTime(seconds);
    }
    data().env->runModal = [](vn::framework::StdForms&) {};
    window.reset();
    caller.release();
    countMemory(state);
}

// The purchase list's sort choices by kind, as the floor's orders: the
// number, the date, the invoice number, the supplier's name, the voucher's
// date, and the own and partner columns no other list orders by (the
// account month, the voucher's entry date and memo); arg 1 the quick find
// in that order instead.
struct Choice {
    const char* label;
    const char* find;
};
const Choice kChoices[] = {{"進貨單號", "P1150000"}, {"進貨日期", "2021.06.01"}, {"發票號碼", "R5"},   {"廠商名稱", "廠商1500"},
                           {"傳票日期", "2022.01"},  {"帳款月份", "202106"},     {"登入日期", "2021.06"}, {"主要摘要", "進貨P1150000"}};

void BM_List_SortPurchases(benchmark::State& state)
{
    vn::framework::BrowseCall call{vn::trade::purchaseBrowseSet(), {}};
    auto list = openList(vn::trade::purchaseBrowseDesign(false), call);
    const Choice& c = kChoices[state.range(0)];
    const bool finding = state.range(1) == 1;
    // An indexed sort choice other than this one, to change from.
    const QString other = QString::fromUtf8(state.range(0) == 0 ? "進貨日期" : "進貨單號");
    // The first finds in an order count plainly, then its sample is read
    // once (the data standing still; BM_List_FindAfterAChange measures a
    // find right after a write): measured are the finds after it.
    if (finding) {
        must(list->setSortText(QString::fromUtf8(c.label)));
        for (int warm = 0; warm < 3; ++warm)
            if (auto found = list->quickFind(QString::fromUtf8(c.find)); !found)
                qFatal("the quick find failed");
    }
    for (auto _ : state) {
        state.PauseTiming();
        must(list->setSortText(finding ? QString::fromUtf8(c.label) : other));
        state.ResumeTiming();
        if (finding) {
            auto found = list->quickFind(QString::fromUtf8(c.find));
            if (!found)
                vn::bench::stop(state, qPrintable(found.message()));
        } else {
            must(list->setSortText(QString::fromUtf8(c.label)));
        }
        benchmark::DoNotOptimize(list->list()->value(QStringLiteral("tradeno")));
    }
    list->release();
    countMemory(state);
}

// The quick find of each kind right after this station wrote a purchase
// (paused): the first find after a change. Arg 1 0: a purchase's amount
// edited, which moves no row of any order, so the order's sample stands;
// 1: a new purchase with a new voucher, which moves every order's places
// after it: the sample is mended from the two rows added.
void BM_List_FindAfterAChange(benchmark::State& state)
{
    vn::framework::BrowseCall call{vn::trade::purchaseBrowseSet(), {}};
    auto list = openList(vn::trade::purchaseBrowseDesign(false), call);
    const Choice& c = kChoices[state.range(0)];
    const bool adding = state.range(1) == 1;
    must(list->setSortText(QString::fromUtf8(c.label)));
    // As BM_List_SortPurchases: the order's sample read once before.
    for (int warm = 0; warm < 3; ++warm)
        if (auto found = list->quickFind(QString::fromUtf8(c.find)); !found)
            qFatal("the quick find failed");
    static int added = 0;     // over every run of this benchmark in the process
    for (auto _ : state) {
        state.PauseTiming();
        if (adding) {
            const QString no = QStringLiteral("N%1").arg(++added, 7, 10, QLatin1Char('0'));
            must(data().store->run(QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate) VALUES (:n, '2021-06-01', '2021-06-01')"),
                                   {{QStringLiteral("n"), no}}));
            must(data().store->run(QStringLiteral("INSERT INTO st.inp (tradeno, supno, tradedate, accno) VALUES (:n, 'S10001', '2021-05-29', :n)"),
                                   {{QStringLiteral("n"), no}}));
        } else {
            must(data().store->run(QStringLiteral("UPDATE st.inp SET amount = amount + 1 WHERE tradeno = 'P1000001'")));
        }
        state.ResumeTiming();
        auto found = list->quickFind(QString::fromUtf8(c.find));
        if (!found)
            vn::bench::stop(state, qPrintable(found.message()));
        benchmark::DoNotOptimize(list->list()->value(QStringLiteral("tradeno")));
    }
    list->release();
    countMemory(state);
}

// Ordered by the voucher's date, a purchase without a voucher stood on by
// its identity (as a caller hands its current record) and its place in the
// list: the rows of that run before it, up to 150,000 of them.
void BM_List_PlaceWithoutAVoucher(benchmark::State& state)
{
    vn::framework::BrowseCall call{vn::trade::purchaseBrowseSet(), {}};
    auto list = openList(vn::trade::purchaseBrowseDesign(false), call);
    must(list->setSortText(QStringLiteral("傳票日期")));
    // Purchases 200,001, 200,003, …: the odd ones have no voucher.
    auto rids = data().store->exec(QStringLiteral("SELECT _rid FROM st.inp WHERE tradeno >= 'P1200000' AND accno = '' ORDER BY tradeno LIMIT 64"));
    QVector<qint64> wanted;
    while (rids && rids->next())
        wanted.append(rids->value(0).toLongLong());
    if (wanted.isEmpty())
        qFatal("no purchase without a voucher");
    Cursor* c = list->list();
    // The first asks count plainly, then the run is sampled once (the data
    // standing still): measured are the asks after it.
    for (int warm = 0; warm < 3; ++warm)
        if (auto found = c->requeryRow(wanted.back()); found && *found)
            benchmark::DoNotOptimize(c->recno());
    int i = 0;
    for (auto _ : state) {
        auto found = c->requeryRow(wanted[i++ % wanted.size()]);
        if (!found || !*found)
            vn::bench::stop(state, "the purchase was not found");
        benchmark::DoNotOptimize(c->recno());
    }
    list->release();
    countMemory(state);
}

// Ten page moves down from the top (arg 0), or the last page (arg 1).
void BM_List_PagePurchases(benchmark::State& state)
{
    vn::framework::BrowseCall call{vn::trade::purchaseBrowseSet(), {}};
    auto list = openList(vn::trade::purchaseBrowseDesign(false), call);
    must(list->setSortText(QStringLiteral("進貨日期")));
    Cursor* c = list->list();
    for (auto _ : state) {
        state.PauseTiming();
        must(list->setSort(1));
        c = list->list();
        state.ResumeTiming();
        if (state.range(0) == 0) {
            for (int page = 1; page <= 10; ++page)
                must(c->go(page * kPage + 1));
        } else {
            must(c->last());
        }
        benchmark::DoNotOptimize(c->value(QStringLiteral("supname")));
    }
    list->release();
    countMemory(state);
}

// The customer list: the sort by name (1), a quick find by name (2).
void BM_List_Customers(benchmark::State& state)
{
    const auto design = vn::masters::customerBrowseDesign();
    for (auto _ : state) {
        state.PauseTiming();
        vn::framework::BrowseCall call{vn::masters::customerBrowseSet(), {}};
        std::unique_ptr<vn::framework::BrowseList> list = openList(design, call);
        if (state.range(0) == 2)
            must(list->setSortText(QStringLiteral("客戶名稱")));
        state.ResumeTiming();
        if (state.range(0) == 1)
            must(list->setSortText(QStringLiteral("客戶名稱")));
        else if (auto found = list->quickFind(QStringLiteral("客戶5000")); !found)
            vn::bench::stop(state, qPrintable(found.message()));
        benchmark::DoNotOptimize(list->list()->value(QStringLiteral("ctmname")));
        state.PauseTiming();
        list->release();
        list.reset();
        state.ResumeTiming();
    }
    countMemory(state);
}

// The goods list: the quick find in its size, maker's number and supplier
// orders (arg 0, 1, 2), the sort chosen before.
void BM_List_FindGoods(benchmark::State& state)
{
    const char* const* c = kGoodsFinds[state.range(0)];
    const auto design = vn::masters::goodsBrowseDesign();
    vn::framework::BrowseCall call{vn::framework::BrowseList::sortable(vn::masters::goodsBrowseSet(*data().store, true)), {}};
    std::unique_ptr<vn::framework::BrowseList> list = openList(design, call);
    must(list->setSortText(QString::fromUtf8(c[1])));
    for (auto _ : state) {
        auto found = list->quickFind(QString::fromUtf8(c[2]));
        if (!found || !*found)
            vn::bench::stop(state, found ? "no row found" : qPrintable(found.message()));
        benchmark::DoNotOptimize(list->list()->value(QStringLiteral("goodno")));
    }
    list->release();
    countMemory(state);
}

// The orders of other lists that a partner's name or a key computed from the
// row's own columns gives: the list, the choice, the text found, and for
// the floor the page's columns, its FROM and its key (each on both engines).
struct DerivedFind {
    const char* list;
    const char* label;
    const char* find;
    const char* columns;
    const char* from;
    const char* key;
    const char* bound;
    const char* added;     // a row of the list's own table that another station adds (:n a new number)
    const char* addedTo;   // that table and its number's column
    const char* number;
};
const DerivedFind kDerivedFinds[] = {
    {"lookwkmsgbrs", "建檔日期", "2021.06.01",
     "wkmsg._rid, wkmsg.tradeno, wkmsg.tradedate, wkmsg.salesno, COALESCE(sales.salesname, ''), wkmsg.wksub, substr(wkmsg.wkmemo, 1, 100), "
     "wkmsg.okdate",
     "cr.wkmsg wkmsg LEFT JOIN st.sales sales ON sales.salesno = wkmsg.salesno", "(wkmsg.tradedate || wkmsg.tradeno) COLLATE big5", "2021-06-01",
     "INSERT INTO cr.wkmsg (tradeno, tradedate, salesno, wksub) VALUES (:n, '2021-06-01', 'E125', '待辦')", "cr.wkmsg", "tradeno"},
    {"lookwkmsgbrs", "人員名稱", "員工25",
     "wkmsg._rid, wkmsg.tradeno, wkmsg.tradedate, wkmsg.salesno, sales.salesname, wkmsg.wksub, substr(wkmsg.wkmemo, 1, 100), wkmsg.okdate",
     "cr.wkmsg wkmsg JOIN st.sales sales ON sales.salesno = wkmsg.salesno", "(sales.salesname) COLLATE big5", "員工25",
     "INSERT INTO cr.wkmsg (tradeno, tradedate, salesno, wksub) VALUES (:n, '2021-06-01', 'E125', '待辦')", "cr.wkmsg", "tradeno"},
    {"lookctmregbrs", "姓名", "客戶5000",
     "ctmreg._rid, ctmreg.tradeno, ctmreg.datadate, ctmreg.regdate, ctmreg.ctmno, ctm.ctmname, ctmreg.cmtype, ctmreg.salesno, "
     "COALESCE(sales.salesname, '')",
     "rg.ctmreg ctmreg JOIN st.ctm ctm ON ctm.ctmno = ctmreg.ctmno LEFT JOIN st.sales sales ON sales.salesno = ctmreg.salesno", "(ctm.ctmname) COLLATE big5",
     "客戶5000", "INSERT INTO rg.ctmreg (tradeno, datadate, regdate, ctmno, salesno, cmtype) VALUES (:n, '2021-06-01', '2021-06-01', 'C1005000', 'E125', '內科')", "rg.ctmreg",
     "tradeno"},
    {"lookpreoutbrs", "建檔日期", "20210601",
     "preout._rid, preout.cashino, preout.datadate, preout.ctmno, ctm.ctmname, preout.curtype, preout.exrate, preout.preamt",
     "st.preout preout LEFT JOIN st.ctm ctm ON ctm.ctmno = preout.ctmno", "(replace(preout.datadate, '-', '')) COLLATE big5", "20210601",
     "INSERT INTO st.preout (cashino, datadate, ctmno, preamt) VALUES (:n, '2021-06-01', 'C1005000', 5)", "st.preout", "cashino"},
    // The staff orders of the registrations (their staff key is the
    // doctor's code and the visit mark) and the to-dos' code order.
    {"lookctmregbrs", "醫師名稱", "員工25",
     "ctmreg._rid, ctmreg.tradeno, ctmreg.datadate, ctmreg.regdate, ctmreg.ctmno, COALESCE(ctm.ctmname, ''), ctmreg.cmtype, ctmreg.salesno, "
     "sales.salesname",
     "rg.ctmreg ctmreg LEFT JOIN st.ctm ctm ON ctm.ctmno = ctmreg.ctmno JOIN st.sales sales ON sales.salesno = ctmreg.salesno", "(sales.salesname) COLLATE big5",
     "員工25", "INSERT INTO rg.ctmreg (tradeno, datadate, regdate, ctmno, salesno, cmtype) VALUES (:n, '2021-06-01', '2021-06-01', 'C1005000', 'E125', '內科')",
     "rg.ctmreg", "tradeno"},
    {"lookctmregbrs", "醫師代號", "E125",
     "ctmreg._rid, ctmreg.tradeno, ctmreg.datadate, ctmreg.regdate, ctmreg.ctmno, COALESCE(ctm.ctmname, ''), ctmreg.cmtype, ctmreg.salesno, "
     "COALESCE(sales.salesname, '')",
     "rg.ctmreg ctmreg LEFT JOIN st.ctm ctm ON ctm.ctmno = ctmreg.ctmno LEFT JOIN st.sales sales ON sales.salesno = ctmreg.salesno",
     "(ctmreg.salesno) COLLATE big5", "E125",
     "INSERT INTO rg.ctmreg (tradeno, datadate, regdate, ctmno, salesno, cmtype) VALUES (:n, '2021-06-01', '2021-06-01', 'C1005000', 'E125', '內科')",
     "rg.ctmreg", "tradeno"},
    {"lookwkmsgbrs", "處理人員", "E125",
     "wkmsg._rid, wkmsg.tradeno, wkmsg.tradedate, wkmsg.salesno, COALESCE(sales.salesname, ''), wkmsg.wksub, substr(wkmsg.wkmemo, 1, 100), "
     "wkmsg.okdate",
     "cr.wkmsg wkmsg LEFT JOIN st.sales sales ON sales.salesno = wkmsg.salesno", "(wkmsg.salesno) COLLATE big5", "E125",
     "INSERT INTO cr.wkmsg (tradeno, tradedate, salesno, wksub) VALUES (:n, '2021-06-01', 'E125', '待辦')", "cr.wkmsg", "tradeno"},
    // The packages by their course's name as shown and by its unit: the
    // floor reads the page of packages along their index on the name or
    // the unit each keeps.
    {"lookcobombrs", "套裝名稱", "療程500000",
     "cobom._rid, cobom.bcono, cobom._coname99, cobom._unit, substr(cobom.rem, 1, 100)",
     "oi.cobom cobom", "cobom._coname99", "療程500000",
     "INSERT INTO oi.cobom (bcono, rem) VALUES (:n, '套裝')", "oi.cobom", "bcono"},
    {"lookcobombrs", "單位", "U5",
     "cobom._rid, cobom.bcono, cobom._coname99, cobom._unit, substr(cobom.rem, 1, 100)",
     "oi.cobom cobom", "cobom._unit", "U5",
     "INSERT INTO oi.cobom (bcono, rem) VALUES (:n, '套裝')", "oi.cobom", "bcono"},
    // The templates' four orders, their own columns.
    {"lookillsampbrs", "範例單號", "T1500000",
     "illsample._rid, illsample.tradeno, illsample.datadate, illsample.spname, illsample.salesno, COALESCE(sales.salesname, '')",
     "rg.illsample illsample LEFT JOIN st.sales sales ON sales.salesno = illsample.salesno", "illsample.tradeno", "T1500000", nullptr, nullptr, nullptr},
    {"lookillsampbrs", "建立日期", "2018.06.01",
     "illsample._rid, illsample.tradeno, illsample.datadate, illsample.spname, illsample.salesno, COALESCE(sales.salesname, '')",
     "rg.illsample illsample LEFT JOIN st.sales sales ON sales.salesno = illsample.salesno", "illsample.datadate", "2018-06-01", nullptr, nullptr, nullptr},
    {"lookillsampbrs", "範例名稱", "範本150000",
     "illsample._rid, illsample.tradeno, illsample.datadate, illsample.spname, illsample.salesno, COALESCE(sales.salesname, '')",
     "rg.illsample illsample LEFT JOIN st.sales sales ON sales.salesno = illsample.salesno", "illsample.spname", "範本150000", nullptr, nullptr, nullptr},
    {"lookillsampbrs", "醫師代號", "E125",
     "illsample._rid, illsample.tradeno, illsample.datadate, illsample.spname, illsample.salesno, COALESCE(sales.salesname, '')",
     "rg.illsample illsample LEFT JOIN st.sales sales ON sales.salesno = illsample.salesno", "illsample.salesno", "E125", nullptr, nullptr, nullptr},
};

// The dates found above lie in 2021, the middle of ten years of rows; with
// fewer rows (VN_BENCH_TODOS), in the middle of the years they cover.
QString midData(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("2021"), QString::number(2016 + kDerived / 60000));
}

void BM_Floor_Derived(benchmark::State& state)
{
    const DerivedFind& c = kDerivedFinds[state.range(0)];
    // Texts in the store's Big5 order, as the list orders and its indexes hold them.
    const QString key = QString::fromUtf8(c.key);
    floorPage(state, QString::fromUtf8(c.columns),
              QStringLiteral("%1 WHERE %2 >= '%3'").arg(QString::fromUtf8(c.from), key, midData(c.bound)),
              QStringLiteral("%1, %2._rid").arg(key, QString::fromUtf8(c.columns).section(u'.', 0, 0)));
}

// The quick find in those orders, the list opened as its caller opens it
// (the registrations with the set their form hands over) and the sort
// chosen before; as in the purchase list's finds, the first finds count
// plainly and read the order's sample once: measured are the finds after.
// Arg 1 (BM_List_FindDerivedAfterAnotherStation) is what another station,
// a connection of its own, commits before each find (paused): 1 a
// purchase's amount edited (another table), 2 a row of the list's own
// table added; in a partner's name order (kPartnerWrites) 3 the partner's
// telephone changed, which moves no row, and 4 the partner renamed, in turn
// to a name before every other and back, which moves its rows (thousands
// of registrations or to-dos for a staff member).
struct PartnerWrite {
    int find;    // of kDerivedFinds
    const char *table, *key, *name, *other, *row;
};
const PartnerWrite kPartnerWrites[] = {{1, "st.sales", "salesno", "salesname", "tel", "E126"},
                                       {2, "st.ctm", "ctmno", "ctmname", "tel1", "C1005001"},
                                       {4, "st.sales", "salesno", "salesname", "tel", "E126"}};

void findDerived(benchmark::State& state, int written)
{
    const DerivedFind& c = kDerivedFinds[state.range(0)];
    const PartnerWrite* partner = nullptr;
    for (const PartnerWrite& p : kPartnerWrites)
        if (p.find == state.range(0))
            partner = &p;
    if (written >= 3 && !partner)
        return vn::bench::stop(state, "no partner's write for this order");
    const QString name = QString::fromUtf8(c.list);
    // The lists their caller hands a set, with the set it hands.
    const vn::store::ViewDef set = name == u"lookctmregbrs"   ? vn::clinic::registrationBrowseSet()
                                   : name == u"lookcobombrs"  ? vn::courses::packageBrowseSet(*data().store)
                                   : name == u"lookillsampbrs" ? vn::clinic::templateBrowseSet()
                                                               : vn::store::ViewDef{};
    vn::framework::BrowseCall call{set.name.isEmpty() ? set : vn::framework::BrowseList::sortable(set), {}};
    const QVariantList args = set.name.isEmpty() ? QVariantList{} : QVariantList{QVariant::fromValue(&call)};
    std::unique_ptr<vn::framework::StdForms> form = data().registry.make(*data().env, name, args);
    auto* list = qobject_cast<vn::framework::BrowseList*>(form.get());
    if (!list || !form->start(args))
        qFatal("the browse list did not start");
    std::unique_ptr<Store> other;
    if (written > 0)
        other = std::move(Store::open(data().config).value());
    static int added = 0;     // over every run in the process
    // The partner's name as stored, given back at the end.
    QString partnerName;
    auto partnerSql = [&](const char* column) {
        return QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = '%4'")
            .arg(QLatin1String(partner->table), QLatin1String(column), QLatin1String(partner->key), QLatin1String(partner->row));
    };
    if (partner && written >= 3) {
        auto name = other->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                                      .arg(QLatin1String(partner->name), QLatin1String(partner->table), QLatin1String(partner->key),
                                           QLatin1String(partner->row)));
        if (!name || name->toString().isEmpty())
            return vn::bench::stop(state, "the partner's row is missing");
        partnerName = name->toString().trimmed().remove(QRegularExpression(QStringLiteral("^A")));
    }
    int writes = 0;
    auto write = [&] {
        ++writes;
        if (written == 1)
            must(other->run(QStringLiteral("UPDATE st.inp SET amount = amount + 1 WHERE tradeno = 'P1000001'")));
        else if (written == 2)
            must(other->run(midData(c.added), {{QStringLiteral("n"), QStringLiteral("X%1").arg(++added, 7, 10, QLatin1Char('0'))}}));
        else if (written == 3)
            must(other->run(partnerSql(partner->other), {{QStringLiteral("v"), QStringLiteral("02-%1").arg(writes)}}));
        else if (written == 4)
            must(other->run(partnerSql(partner->name), {{QStringLiteral("v"), writes % 2 ? u'A' + partnerName : partnerName}}));
    };
    must(list->setSortText(QString::fromUtf8(c.label)));
    for (int warm = 0; warm < 3; ++warm)
        if (auto found = list->quickFind(midData(c.find)); !found || !*found)
            qFatal("the quick find failed");
    const RankIndex& ranks = data().store->ranks();
    const int read = ranks.samplesRead(), mended = ranks.samplesMended(), served = ranks.placesFromSamples();
    for (auto _ : state) {
        if (written > 0) {
            state.PauseTiming();
            write();
            state.ResumeTiming();
        }
        auto found = list->quickFind(midData(c.find));
        if (!found || !*found)
            vn::bench::stop(state, found ? "no row found" : qPrintable(found.message()));
        benchmark::DoNotOptimize(list->list()->value(QStringLiteral("tradeno")));
    }
    // How the finds were answered: from a sample (mended or standing), and
    // how often one was read or mended, per find.
    const double finds = double(state.iterations());
    state.counters["samples_read"] = (ranks.samplesRead() - read) / finds;
    state.counters["samples_mended"] = (ranks.samplesMended() - mended) / finds;
    state.counters["places_from_samples"] = (ranks.placesFromSamples() - served) / finds;
    form->release();
    // The rows added are taken away again, and the partner's name given
    // back, so that the next process finds the data it expects.
    if (written == 2)
        must(other->run(QStringLiteral("DELETE FROM %1 WHERE %2 LIKE 'X%'").arg(QLatin1String(c.addedTo), QLatin1String(c.number))));
    if (written == 4)
        must(other->run(partnerSql(partner->name), {{QStringLiteral("v"), partnerName}}));
    countMemory(state);
}

void BM_List_FindDerived(benchmark::State& state) { findDerived(state, 0); }
void BM_List_FindDerivedAfterAnotherStation(benchmark::State& state) { findDerived(state, int(state.range(1))); }

} // namespace

BENCHMARK(BM_Floor_Purchases)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Customers)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Open)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_SortPurchases)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_FindAfterAChange)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_PlaceWithoutAVoucher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_PagePurchases)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_Customers)->DenseRange(1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Goods)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_FindGoods)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Derived)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_FindDerived)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_FindDerivedAfterAnotherStation)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2}})
    ->ArgsProduct({{1, 2, 4}, {3, 4}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // As the program starts.
    vn::core::returnLargeBlocks();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    data();
    g_baseline = vn::bench::startPeakHere();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
