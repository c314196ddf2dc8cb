// The trade report engines over ten years of trade (SQLite, synchronous
// FULL, the real st and oi tables and indexes): 300,000 sales documents of
// 10 lines (3,000,000 lines), 20,000 customers, 5,000 goods, 50 staff, 10
// warehouses, 8 delivery persons, 5 % of the documents returned, receipts settling 90 %; 100,000
// purchases of 10 lines (1,000,000 lines) from 500 suppliers, 5 % returned,
// payments settling 90 %; 1,000,000 course service lines with bonuses for
// the 50 staff; 200,000 course balances. Each run goes from the engine to
// the last row handed over, next to its floor:
//   Lines    pdayoc over ten years by customer, against the same rows read by
//            one ordered statement through the SQLite C API;
//   Totals   pprofit over ten years, against a plain GROUP BY of the sums
//            over opitem;
//   Parties  pctmde for one month and every customer, against its grouped
//            figures and rows read raw; ptctmde's summary of one account
//            month, against its grouped statements read raw;
//   Rechecks chkcashin and chkcashout over every number, against the same
//            update statements run directly in one transaction;
//   Export   pdayoc by customer over one and three years through the export
//            script of the report output to CSV and spreadsheet files, its
//            peak memory above what the process held before (the files are
//            written as the rows stream, so it stays flat as years are added);
//   Named    the report kinds of the table `kNamedRuns`, each against its
//            floor, registered only while the program has the kind.
// The data folder is kept between runs (VN_BENCH_DATA, by default
// /tmp/vn-bench-trade-reports); VN_BENCH_SCALE divides the volumes (for a
// quick look; the figures are taken at 1). Pairs in alternating processes:
//   bench/pairs build/bench/bench_trade_reports BM_RecheckReceivables BM_RecheckReceivablesFloor \
//       BM_RecheckPayables BM_RecheckPayablesFloor
// and on a server (figures without a goal), the same with VN_BENCH_PG set and the Pg names:
//   VN_BENCH_PG="$VN_TEST_PG" bench/pairs build/bench/bench_trade_reports BM_RecheckReceivablesPg BM_RecheckReceivablesPgFloor ...
// (the Lines, Totals and Parties rows there: BM_LinesByCustomerPg, BM_ProfitPerGoodsPg,
// BM_StatementsOneMonthPg, each with its Floor; every named run as BM_<name>Pg
// and BM_<name>PgFloor). VN_BENCH_EXPLAIN=1 prints each statement a named
// run sends to SQLite with its query plan before the measurement.
#include "benchsupport.h"
#include "benchstop.h"
#include "nodesktop.h"
#include "peakmemory.h"
#include "tracedfloor.h"

#include "core/globals.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "courses/servicereports.h"
#include "schema/oi.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "schema/st.h"
#include "store/buildprogram.h"
#include "store/sqlitedriver.h"
#include "store/store.h"
#include "trade/settlementrecheck.h"
#include "trade/reports/engines.h"
#include "trade/reports/kinds.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vn;

namespace {

int scale()
{
    const int s = qEnvironmentVariableIntValue("VN_BENCH_SCALE");
    return s > 0 ? s : 1;
}
int documents() { return 300000 / scale(); }
int customers() { return 20000 / scale(); }
int purchases() { return 100000 / scale(); }
int serviceRecords() { return 100000 / scale(); }   // of 10 lines each
int balances() { return 200000 / scale(); }
constexpr int kSuppliers = 500;
constexpr int kCourses = 200;
constexpr int kLinesPerDocument = 10;
constexpr int kGoods = 5000;

QString dataFolder()
{
    const QString d = qEnvironmentVariable("VN_BENCH_DATA");
    return (d.isEmpty() ? QStringLiteral("/tmp/vn-bench-trade-reports") : d) + QStringLiteral("-%1").arg(scale());
}

struct Data {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    sqlite3* raw = nullptr;
    Data()
    {
        store::StoreConfig c;
        c.dataDir = dataFolder();
        const bool made = QFile::exists(c.dataDir + QStringLiteral("/done"));
        store = std::move(store::Store::open(c).value());
        g.padMarks();
        g.setmark(QString(), trade::m252_amountdec, QStringLiteral("0"));
        g.setmark(QString(), trade::m251_pricedec, QStringLiteral("2"));
        g.setmark(QString(), trade::m273_stmtpaid, QStringLiteral("0"));
        g.setmark(QString(), trade::m329_taxinstat, QStringLiteral("0"));
        store->catalog().addDatabase(schema::stDefinition());
        store->catalog().addDatabase(schema::oiDefinition());
        if (!made) {
            bench::must(schema::_indexst(*store, {}));
            generate();
            QFile f(c.dataDir + QStringLiteral("/done"));
            f.open(QIODevice::WriteOnly);
        }
        // The purchases, settlements and courses came later: a folder made
        // before them gets them added.
        if (!QFile::exists(c.dataDir + QStringLiteral("/done2"))) {
            bench::must(schema::_indexoi(*store, {}));
            generatePurchasesAndCourses();
            QFile f(c.dataDir + QStringLiteral("/done2"));
            f.open(QIODevice::WriteOnly);
        }
        // Delivery persons came later still: eight of them, one document
        // in nine without one.
        if (!QFile::exists(c.dataDir + QStringLiteral("/senders"))) {
            bench::must(store->run(QStringLiteral("UPDATE st.outp SET sender = CASE WHEN _rid % 9 = 0 THEN '' ELSE 'D' || (_rid % 9) END")));
            QFile f(c.dataDir + QStringLiteral("/senders"));
            f.open(QIODevice::WriteOnly);
        }
        addNewIndexes();
        raw = bench::openRawFolder(c.dataDir);
    }
    // The indexes of the sales tables that the schema gained after the
    // folder was made are built on it, so the runs use what a new store has;
    // an index whose columns the schema changed since is built again.
    void addNewIndexes()
    {
        for (const char* name : {"st.outp", "st.opitem", "st.outback", "st.obitem"}) {
            store::TableDef missing = *store->catalog().table(QLatin1String(name));
            missing.tags.removeIf([&](const store::TagDef& tag) {
                const QString index = missing.indexName(tag);
                auto there = store->scalar(QStringLiteral("SELECT count(*) FROM st.sqlite_master WHERE type = 'index' AND name = :n"),
                                           {{QStringLiteral("n"), index}});
                if (!there || there->toInt() == 0)
                    return false;
                auto columns = store->scalar(QStringLiteral("SELECT group_concat(name, ', ') FROM (SELECT name FROM pragma_index_info(:n, 'st') ORDER BY seqno)"),
                                             {{QStringLiteral("n"), index}});
                if (columns && columns->toString() == (tag.expressions + tag.covered).join(QStringLiteral(", ")))
                    return true;
                bench::must(store->run(QStringLiteral("DROP INDEX st.") + index));
                return false;
            });
            if (!missing.tags.isEmpty()) {
                bench::must(store::createIndexes(*store, missing));
                bench::must(store->run(QStringLiteral("ANALYZE st")));
            }
        }
    }
    void generate()
    {
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        auto run = [&](int count, const QString& sql) { bench::must(store->run(n.arg(count - 1) + sql)); };
        run(customers(), QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, ckindno) SELECT ('C' || substr('000000' || i, -6)), '客戶' || i, 'K' || (i % 5) FROM c"));
        run(kGoods, QStringLiteral("INSERT INTO st.goods (goodno, goodname, cost) SELECT ('G' || substr('00000' || i, -5)), '貨品' || i, 1 + i % 50 FROM c"));
        run(50, QStringLiteral("INSERT INTO st.sales (salesno, salesname) SELECT ('E' || substr('00' || i, -2)), '員工' || i FROM c"));
        run(10, QStringLiteral("INSERT INTO st.stock (stno, stname) SELECT ('W' || substr('00' || i, -2)), '倉' || i FROM c"));
        // A document a day spread over ten years; 90 % settled; tax added or included.
        const QString doc = QStringLiteral("('S' || substr('0000000' || i, -7))");
        const QString ctm = QStringLiteral("('C' || substr('000000' || ((i * 7919) % %1), -6))").arg(customers());
        const QString date = QStringLiteral("date('2017-01-01', '+' || ((i * 3650) / %1) || ' days')").arg(documents());
        const QString month = QStringLiteral("(CAST(strftime('%Y', %1) AS integer) - 1911) || strftime('%m', %1)").arg(date);
        run(documents(), QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, tradedate, monthsec, taxmark, amount, tax, tamount, moneypay, "
                                        "salesno, stno, exrate, sender) SELECT %1, %2, %3, %4, 1 + i % 2, 1000, 50, 1050, "
                                        "CASE WHEN i % 10 = 0 THEN 0 ELSE 1050 END, ('E' || substr('00' || (i % 50), -2)), "
                                        "('W' || substr('00' || (i % 10), -2)), CASE WHEN i % 97 = 0 THEN 30 ELSE 1 END, '' FROM c")
                                 .arg(doc, ctm, date, month));
        const QString ldoc = QStringLiteral("('S' || substr('0000000' || (i / %1), -7))").arg(kLinesPerDocument);
        const QString lctm = QStringLiteral("('C' || substr('000000' || (((i / %1) * 7919) % %2), -6))").arg(kLinesPerDocument).arg(customers());
        const QString ldate = QStringLiteral("date('2017-01-01', '+' || (((i / %1) * 3650) / %2) || ' days')").arg(kLinesPerDocument).arg(documents());
        run(documents() * kLinesPerDocument,
            QStringLiteral("INSERT INTO st.opitem (tradeno, ctmno, tradedate, line_no, goodno, tradeqty, saleprice, cost, exrate) "
                           "SELECT %1, %2, %3, i % %4 + 1, ('G' || substr('00000' || ((i * 31) % %5), -5)), 1 + i % 7, 10 + (i % 13) * 0.25, "
                           "5 + (i % 11) * 0.5, 1 FROM c")
                .arg(ldoc, lctm, ldate)
                .arg(kLinesPerDocument)
                .arg(kGoods));
        // One document in twenty gets a return of its first two lines.
        run(documents() / 20, QStringLiteral("INSERT INTO st.outback (tradeno, ctmno, tradedate, monthsec, taxmark, amount, tax, tamount, paymark, exrate) "
                                             "SELECT ('B' || substr('0000000' || i, -7)), o.ctmno, o.tradedate, o.monthsec, o.taxmark, 100, 5, 105, "
                                             "1 + i % 2, 1 FROM c JOIN st.outp o ON o.tradeno = ('S' || substr('0000000' || (i * 20), -7))"));
        run(documents() / 20 * 2, QStringLiteral("INSERT INTO st.obitem (tradeno, ctmno, tradedate, line_no, goodno, tradeqty, saleprice, cost, exrate) "
                                                 "SELECT ('B' || substr('0000000' || (i / 2), -7)), l.ctmno, l.tradedate, l.line_no, l.goodno, 1, "
                                                 "l.saleprice, CASE WHEN i % 3 = 0 THEN 0 ELSE l.cost END, 1 FROM c JOIN st.opitem l "
                                                 "ON l.tradeno = ('S' || substr('0000000' || ((i / 2) * 20), -7)) AND l.line_no = i % 2 + 1"));
        bench::must(store->run(QStringLiteral("ANALYZE st")));
    }
    void generatePurchasesAndCourses()
    {
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        auto run = [&](int count, const QString& sql) { bench::must(store->run(n.arg(count - 1) + sql)); };
        auto sql = [&](const QString& statement) { bench::must(store->run(statement)); };
        auto code = [](const char* letter, const QString& value, int digits) {
            return QStringLiteral("('%1' || substr('%2' || (%3), -%4))").arg(QLatin1String(letter), QString(digits, u'0'), value).arg(digits);
        };
        auto dayOf = [](const QString& i, int count) {
            return QStringLiteral("date('2017-01-01', '+' || (((%1) * 3650) / %2) || ' days')").arg(i).arg(count);
        };
        // Receipts settling the paid sales documents, one each, and the
        // offset half of the returns, each in a receipt of its own; the
        // documents' balances and marks as the settlements keep them.
        sql(QStringLiteral("INSERT INTO st.cashin (cashino, ctmno, datadate, cashpay, totpay, exrate) "
                           "SELECT 'R' || substr(tradeno, 2), ctmno, tradedate, moneypay, moneypay, 1 FROM st.outp WHERE moneypay > 0"));
        sql(QStringLiteral("INSERT INTO st.cashtra (cashino, tradeno, tpay, tdis) SELECT 'R' || substr(tradeno, 2), tradeno, moneypay, 0 "
                           "FROM st.outp WHERE moneypay > 0"));
        sql(QStringLiteral("INSERT INTO st.cashin (cashino, ctmno, datadate, backpay, exrate) "
                           "SELECT 'Q' || substr(tradeno, 2), ctmno, tradedate, tamount, 1 FROM st.outback WHERE paymark = 2"));
        sql(QStringLiteral("INSERT INTO st.cashtrb (cashino, tradeno, cashmark) SELECT 'Q' || substr(tradeno, 2), tradeno, 1 FROM st.outback WHERE paymark = 2"));
        // Suppliers, then a purchase every day or so over ten years, 90 % paid.
        run(kSuppliers, QStringLiteral("INSERT INTO st.sup (supno, supname) SELECT %1, '廠商' || i FROM c").arg(code("V", "i", 4)));
        const int p = purchases();
        const QString pdoc = code("P", "i", 7);
        const QString psup = code("V", QStringLiteral("(i * 7) % %1").arg(kSuppliers), 4);
        const QString pdate = dayOf("i", p);
        run(p, QStringLiteral("INSERT INTO st.inp (tradeno, supno, tradedate, monthsec, taxmark, amount, tax, tamount, moneypay, salesno, stno, exrate) "
                              "SELECT %1, %2, %3, (CAST(strftime('%Y', %3) AS integer) - 1911) || strftime('%m', %3), 1 + i % 2, 1000, 50, 1050, "
                              "CASE WHEN i % 10 = 0 THEN 0 ELSE 1050 END, %4, %5, 1 FROM c")
                   .arg(pdoc, psup, pdate, code("E", "i % 50", 2), code("W", "i % 10", 2)));
        run(p * kLinesPerDocument,
            QStringLiteral("INSERT INTO st.ipitem (tradeno, supno, line_no, tradedate, goodno, saleprice, tradeqty, exrate) "
                           "SELECT %1, %2, i % 10 + 1, %3, %4, 5 + (i % 11) * 0.5, 1 + i % 7, 1 FROM c")
                .arg(code("P", "i / 10", 7), code("V", QStringLiteral("((i / 10) * 7) % %1").arg(kSuppliers), 4), dayOf("i / 10", p),
                     code("G", QStringLiteral("(i * 37) % %1").arg(kGoods), 5)));
        // One purchase in twenty gets a return of its first two lines; half of them offset.
        run(p / 20, QStringLiteral("INSERT INTO st.inpback (tradeno, otradeno, supno, tradedate, monthsec, taxmark, amount, tax, tamount, paymark, exrate) "
                                   "SELECT %1, h.tradeno, h.supno, h.tradedate, h.monthsec, h.taxmark, 100, 5, 105, 1 + i % 2, 1 FROM c "
                                   "JOIN st.inp h ON h.tradeno = %2")
                        .arg(code("K", "i", 7), code("P", "i * 20", 7)));
        run(p / 20 * 2, QStringLiteral("INSERT INTO st.ibitem (tradeno, supno, line_no, tradedate, goodno, saleprice, tradeqty) "
                                       "SELECT %1, l.supno, l.line_no, l.tradedate, l.goodno, l.saleprice, 1 FROM c JOIN st.ipitem l "
                                       "ON l.tradeno = %2 AND l.line_no = i % 2 + 1")
                            .arg(code("K", "i / 2", 7), code("P", "(i / 2) * 20", 7)));
        sql(QStringLiteral("INSERT INTO st.cashout (cashino, supno, datadate, cashpay, totpay, exrate) "
                           "SELECT 'Y' || substr(tradeno, 2), supno, tradedate, moneypay, moneypay, 1 FROM st.inp WHERE moneypay > 0"));
        sql(QStringLiteral("INSERT INTO st.cashotra (cashino, tradeno, tpay, tdis) SELECT 'Y' || substr(tradeno, 2), tradeno, moneypay, 0 "
                           "FROM st.inp WHERE moneypay > 0"));
        sql(QStringLiteral("INSERT INTO st.cashout (cashino, supno, datadate, backpay, exrate) "
                           "SELECT 'Z' || substr(tradeno, 2), supno, tradedate, tamount, 1 FROM st.inpback WHERE paymark = 2"));
        sql(QStringLiteral("INSERT INTO st.cashotrb (cashino, tradeno, cashmark) SELECT 'Z' || substr(tradeno, 2), tradeno, 1 FROM st.inpback WHERE paymark = 2"));
        for (const char* documents : {"st.outp", "st.inp"})
            sql(QStringLiteral("UPDATE %1 SET unpay = round(tamount - moneypay - discount, 3), "
                               "clsmark = CASE WHEN round(amount + tax - moneypay - discount, 4) = 0 THEN 'Y' ELSE 'N' END")
                    .arg(QLatin1String(documents)));
        for (const char* returns : {"st.outback", "st.inpback"})
            sql(QStringLiteral("UPDATE %1 SET tpay = CASE WHEN paymark = 2 THEN tamount ELSE 0 END, moneypay = CASE WHEN paymark = 2 THEN tamount ELSE 0 END, "
                               "unpay = CASE WHEN paymark = 2 THEN 0 ELSE tamount END, clsmark = CASE WHEN paymark = 2 THEN 'Y' ELSE 'N' END")
                    .arg(QLatin1String(returns)));
        // Courses with their bonuses, orders of four balances each, and
        // service records of ten lines drawing on them, every line with its
        // salesperson's and two service staff's bonuses.
        run(kCourses, QStringLiteral("INSERT INTO oi.course (cono, coname, listprice, price, price2, bonusprice) "
                                     "SELECT %1, '療程' || i, 1000 + i, 50, 30, 20 FROM c")
                          .arg(code("CO", "i", 4)));
        const int orders = balances() / 4;
        const QString octm = code("C", QStringLiteral("(i * 7919) % %1").arg(customers()), 6);
        run(orders, QStringLiteral("INSERT INTO oi.cosalc (salcno, ctmno, datadate, salesno, amount, tamount) SELECT %1, %2, %3, %4, 4000, 4000 FROM c")
                        .arg(code("O", "i", 7), octm, dayOf("i", orders), code("E", "i % 50", 2)));
        run(balances(), QStringLiteral("INSERT INTO oi.cositem2 (cono, tradeqty, foday, nextdate, lastdate, shipqty, clsmark, salcno, ctmno, datadate, pkno, salesno) "
                                       "SELECT %1, 10, 30, date(%2, '+30 days'), %2, i % 11, CASE WHEN i % 11 = 10 THEN 1 ELSE 0 END, %3, %4, %2, i % 4 + 1, %5 FROM c")
                            .arg(code("CO", QStringLiteral("(i * 13) % %1").arg(kCourses), 4), dayOf("i / 4", orders), code("O", "i / 4", 7),
                                 code("C", QStringLiteral("((i / 4) * 7919) % %1").arg(customers()), 6), code("E", "(i / 4) % 50", 2)));
        const int records = serviceRecords();
        run(records, QStringLiteral("INSERT INTO oi.cooutp (tradeno, ctmno, datadate, salesno, ssalesno, ssalesno2, amount, tamount) "
                                    "SELECT %1, %2, %3, %4, %5, %6, 10000, 10000 FROM c")
                         .arg(code("U", "i", 7), code("C", QStringLiteral("(i * 7919) % %1").arg(customers()), 6), dayOf("i", records),
                              code("E", "i % 50", 2), code("E", "(i + 7) % 50", 2), code("E", "(i + 13) % 50", 2)));
        run(records * 10, QStringLiteral("INSERT INTO oi.coopitem (line_no, salcno, pkno, cono, tradeqty, saleprice2, discrate, saleprice, aprice, nextdate, "
                                         "tradeno, ctmno, datadate, salesno, ssalesno, scpkno, bonusprice, ssalesno2, aprice2) "
                                         "SELECT i % 10 + 1, %1, i % 10 + 1, %2, 1 + i % 3, 1000, 100, 1000, 50 + i % 7, date(%3, '+30 days'), %4, %5, %3, "
                                         "%6, %7, i % 4 + 1, CASE WHEN i % 29 = 0 THEN 0 ELSE 20 END, %8, 30 FROM c")
                              .arg(code("O", QStringLiteral("(i / 10) % %1").arg(orders), 7), code("CO", QStringLiteral("(i * 13) % %1").arg(kCourses), 4),
                                   dayOf("i / 10", records), code("U", "i / 10", 7),
                                   code("C", QStringLiteral("((i / 10) * 7919) % %1").arg(customers()), 6), code("E", "(i / 10) % 50", 2),
                                   code("E", "(i / 10 + 7) % 50", 2), code("E", "(i / 10 + 13) % 50", 2)));
        bench::must(store->run(QStringLiteral("ANALYZE st")));
        bench::must(store->run(QStringLiteral("ANALYZE oi")));
    }
};

Data& data()
{
    static Data d;
    return d;
}

// The row of a window: the trade table's, or a course-service report's.
const trade::reports::ReportKind* rowOf(const char* name)
{
    const QString n = QString::fromLatin1(name);
    if (const trade::reports::ReportKind* k = trade::reports::reportKind(n))
        return k;
    return courses::serviceReportKind(n);
}

const trade::reports::ReportKind& kind(const char* name) { return *rowOf(name); }

trade::reports::Selection tenYears()
{
    trade::reports::Selection s;
    s.dateFrom = QDate(2017, 1, 1);
    s.dateTo = QDate(2026, 12, 31);
    s.customers = {QStringLiteral("C000000"), QStringLiteral("C999999")};
    s.goods = {QStringLiteral("G00000"), QStringLiteral("G99999")};
    s.month = QStringLiteral("11012");
    return s;
}

// Every row of a run read through its source (only the columns `only`
// names, where it names any); the first row's time kept.
int readAll(const trade::reports::ReportRun& run, double* firstRowSeconds = nullptr, const QList<int>& only = {})
{
    QElapsedTimer t;
    t.start();
    auto reader = run.rows->read({}, only);
    QVariantList row;
    int rows = 0;
    while (reader->next(row)) {
        if (rows++ == 0 && firstRowSeconds)
            *firstRowSeconds = t.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(row.data());
    }
    if (!reader->status())
        std::abort();
    return rows;
}

// A floor's statement prepared through the C API; one that does not prepare
// stops the run with the engine's reason.
sqlite3_stmt* prepared(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql);
        std::abort();
    }
    return st;
}

// A statement through the C API, every column of every row read.
int rawRows(const QString& sql, const QList<std::pair<const char*, QString>>& params = {})
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(data().raw, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(data().raw), qPrintable(sql));
        std::abort();
    }
    for (const auto& [name, value] : params) {
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, name), v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    while (vn::bench::nextRow(st)) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

QString opitemColumns()
{
    QStringList cols;
    for (const auto& f : data().store->catalog().table(QStringLiteral("st.opitem"))->fields)
        cols << QStringLiteral("i.") + f.name;
    return cols.join(QStringLiteral(", "));
}

// A floor statement's rows with ?1, ?2, … bound to `values` in turn.
using FloorRows = std::function<int(const QString& sql, const QStringList& values)>;

int localRows(const QString& sql, const QStringList& values)
{
    QList<QByteArray> names;
    for (int i = 0; i < values.size(); ++i)
        names.append("?" + QByteArray::number(i + 1));
    QList<std::pair<const char*, QString>> params;
    for (int i = 0; i < values.size(); ++i)
        params.append({names[i].constData(), values[i]});
    return rawRows(sql, params);
}

// A floor statement's rows handed over one by one as texts (a NULL as
// ''), for the checks run after the timing.
using FloorRow = std::function<void(const QStringList& names, const QStringList& cells)>;
using FloorEach = std::function<void(const QString& sql, const QStringList& values, const FloorRow& row)>;

void localEach(const QString& sql, const QStringList& values, const FloorRow& row)
{
    sqlite3_stmt* st = prepared(data().raw, sql.toUtf8().constData());
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray v = values[i].toUtf8();
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    QStringList names, cells;
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(st, c)));
    while (vn::bench::nextRow(st)) {
        cells.clear();
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        row(names, cells);
    }
    sqlite3_finalize(st);
}

// A number's text at `scale` decimals, rounded half away from zero; "?"
// for a text that is no number.
QString numberAt(const QString& text, int scale)
{
    const auto d = store::Decimal::parse(QStringView(text).trimmed());
    return d ? d->rounded(scale).toString() : QStringLiteral("?");
}
QString numberOf(const QVariant& v, int scale)
{
    if (v.userType() == qMetaTypeId<store::Decimal>())
        return v.value<store::Decimal>().rounded(scale).toString();
    return numberAt(v.toString(), scale);
}

// What a floor's rows are checked by against the report's: their count
// and a hash of each row's key columns and amounts (texts trimmed,
// numbers at fixed decimals), in their order and regardless of it.
struct RowCheck {
    qint64 rows = 0;
    quint64 ordered = 0, unordered = 0;
    void add(const QStringList& parts)
    {
        quint64 h = 1469598103934665603ULL;
        for (const QString& part : parts) {
            for (const char ch : part.trimmed().toUtf8())
                h = (h ^ quint8(ch)) * 1099511628211ULL;
            h = (h ^ 0x1f) * 1099511628211ULL;
        }
        if (rows < 3 && !qEnvironmentVariableIsEmpty("VN_BENCH_CHECKDEBUG"))
            std::fprintf(stderr, "check row: %s\n", qPrintable(parts.join(u'|')));
        ++rows;
        ordered = ordered * 1099511628211ULL + h;
        unordered += h * (h | 1);
    }
    QString text() const { return QStringLiteral("%1 rows, %2 / %3").arg(rows).arg(ordered, 16, 16, QLatin1Char('0')).arg(unordered, 16, 16, QLatin1Char('0')); }
};

// Stops the bench when a floor's rows differ from the report's. Run once
// per process, after the timed runs: `floor` and `report` make each side's check.
void checkRows(benchmark::State& state, const char* name, bool inOrder, const std::function<RowCheck()>& floor, const std::function<std::optional<RowCheck>()>& report)
{
    static QSet<QString> done;
    if (done.contains(QLatin1String(name)))
        return;
    done.insert(QLatin1String(name));
    const RowCheck f = floor();
    const std::optional<RowCheck> r = report();
    if (!r) {
        vn::bench::stop(state, "the report did not run for the floor's check");
        return;
    }
    if (f.rows != r->rows || (inOrder ? f.ordered != r->ordered : f.unordered != r->unordered))
        vn::bench::stop(state, qPrintable(QStringLiteral("the floor's rows differ from the report's: %1 against %2").arg(f.text(), r->text())));
    state.counters["checked_rows"] = double(f.rows);
}

// The columns a print of the run reads: those its layout (from the
// program's resource folder) prints, as its pages read them.
QList<int> printedColumnsOf(const trade::reports::ReportRun& run)
{
    auto layout = reporting::loadLayout(reporting::findLayoutFile(core::resourceDir() + QStringLiteral("/rpt"), run.layout));
    bench::must(layout.status());
    return reporting::printedColumns(*layout, run.rows->fields());
}

// pdayoc by customer over ten years, every column read (as an export
// reads them) or, `printed`, the columns its layout prints.
void linesByCustomer(benchmark::State& state, store::Store& st, const core::Globals& g, bool printed = false)
{
    auto s = tenYears();
    s.option = 2;
    int rows = 0;
    double first = 0;
    for (auto _ : state) {
        auto run = trade::reports::linesRun(st, g, kind("pdayoc"), s);
        if (!run) {
            vn::bench::stop(state, qPrintable(run.message()));
            return;
        }
        rows = readAll(*run, &first, printed ? printedColumnsOf(*run) : QList<int>{});
    }
    state.counters["rows"] = rows;
    state.counters["first_row_s"] = first;
    state.counters["peak_MB"] = bench::peakMegabytes();
}
// pdayoc by customer as its check: each line's customer, number, line
// and amount, and the names of its customer's and goods' first records.
std::optional<RowCheck> linesByCustomerReport(store::Store& st, const core::Globals& g)
{
    auto s = tenYears();
    s.option = 2;
    auto run = trade::reports::linesRun(st, g, kind("pdayoc"), s);
    if (!run)
        return std::nullopt;
    const QList<store::FieldDef>& fields = run->rows->fields();
    auto at = [&](const char* name) {
        for (int c = 0; c < fields.size(); ++c)
            if (fields[c].name == QLatin1String(name))
                return c;
        return -1;
    };
    const int ctm = at("ctmno"), no = at("tradeno"), line = at("line_no"), amount = at("iamount"), ctmName = at("ctmname"), goodName = at("goodname");
    RowCheck check;
    auto reader = run->rows->read();
    QVariantList row;
    while (reader->next(row))
        check.add({row[ctm].toString(), row[no].toString(), numberOf(row[line], 1), numberOf(row[amount], 3), row[ctmName].toString(),
                   row[goodName].toString()});
    if (!reader->status())
        return std::nullopt;
    return check;
}

// The floor reads the lines with their documents and the first record of
// each customer and goods code, as the report joins them: on the server
// each master's first records by one sorted pass over it (DISTINCT ON),
// which the server may join by hashing. On SQLite the joins stay plain:
// the codes are unique in this data, which the check of the rows confirms,
// and the figures stay comparable with earlier ones.
// `printed`: the lines as a print reads them, the columns the layout
// prints (the line's date, number, customer and goods with their names,
// quantity, price, amount and the document's tax) and the order's keys.
void linesByCustomerFloor(benchmark::State& state, const FloorRows& read, const FloorEach& each, bool server, store::Store& st, const core::Globals& g,
                          bool printed = false)
{
    const QString masters = server ? QStringLiteral("LEFT JOIN (SELECT DISTINCT ON (ctmno) ctmno, ctmname%1 FROM st.ctm ORDER BY ctmno, _rid) c "
                                                    "ON c.ctmno = i.ctmno LEFT JOIN (SELECT DISTINCT ON (goodno) goodno, goodname FROM st.goods "
                                                    "ORDER BY goodno, _rid) g ON g.goodno = i.goodno")
                                         .arg(printed ? QString() : QStringLiteral(", ckindno"))
                                   : QStringLiteral("LEFT JOIN st.ctm c ON c.ctmno = i.ctmno LEFT JOIN st.goods g ON g.goodno = i.goodno");
    const QString columns = printed ? QStringLiteral("i.tradeno, i.ctmno, i.line_no, i.tradedate, i.goodno, i.saleprice, i.tradeqty, h.tax, "
                                                     "i.tradeqty * i.saleprice AS iamount, c.ctmname, g.goodname, i._rid")
                                    : opitemColumns() + QStringLiteral(", h.tax, h.salesno, i.tradeqty * i.saleprice AS iamount, h.remark, h.recpno, "
                                                                       "c.ctmname, c.ckindno, g.goodname");
    const QString sql = QStringLiteral("SELECT %1 FROM st.opitem i LEFT JOIN st.outp h ON h.tradeno = i.tradeno %2 WHERE i.tradedate BETWEEN ?1 AND ?2 "
                                       "AND i.ctmno BETWEEN ?3 AND ?4 ORDER BY i.ctmno, i.tradedate, i.tradeno, i.line_no")
                            .arg(columns, masters);
    const QStringList values{QStringLiteral("2017-01-01"), QStringLiteral("2026-12-31"), QStringLiteral("C000000"), QStringLiteral("C999999")};
    int rows = 0;
    for (auto _ : state)
        rows = read(sql, values);
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
    checkRows(state, printed ? (server ? "PrintedLinesByCustomerPg" : "PrintedLinesByCustomer") : (server ? "LinesByCustomerPg" : "LinesByCustomer"), true, [&] {
        RowCheck check;
        each(sql, values, [&](const QStringList& names, const QStringList& r) {
            auto at = [&](const char* name) { return r[names.indexOf(QLatin1String(name))]; };
            check.add({at("ctmno"), at("tradeno"), numberAt(at("line_no"), 1), numberAt(at("iamount"), 3), at("ctmname"), at("goodname")});
        });
        return check;
    }, [&] { return linesByCustomerReport(st, g); });
}
void BM_LinesByCustomer(benchmark::State& state) { linesByCustomer(state, *data().store, data().g); }
void BM_LinesByCustomerFloor(benchmark::State& state) { linesByCustomerFloor(state, localRows, localEach, false, *data().store, data().g); }
void BM_PrintedLinesByCustomer(benchmark::State& state) { linesByCustomer(state, *data().store, data().g, true); }
void BM_PrintedLinesByCustomerFloor(benchmark::State& state) { linesByCustomerFloor(state, localRows, localEach, false, *data().store, data().g, true); }

// A totals window's run over ten years to its table of rows.
void totalsRows(benchmark::State& state, const char* window, store::Store& st, const core::Globals& g)
{
    int rows = 0;
    for (auto _ : state) {
        auto run = trade::reports::totalsRun(st, g, kind(window), tenYears());
        if (!run) {
            vn::bench::stop(state, qPrintable(run.message()));
            return;
        }
        rows = run->table->rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}
void totalsRows(benchmark::State& state, const char* window) { totalsRows(state, window, *data().store, data().g); }

void profitPerGoodsFloor(benchmark::State& state, const FloorRows& read)
{
    const QString sql = QStringLiteral("SELECT goodno, SUM(tradeqty), SUM(tradeqty * saleprice), SUM(tradeqty * cost) FROM st.opitem "
                                       "WHERE goodno BETWEEN ?1 AND ?2 AND tradedate BETWEEN ?3 AND ?4 GROUP BY goodno ORDER BY goodno");
    int rows = 0;
    for (auto _ : state)
        rows = read(sql, {QStringLiteral("G00000"), QStringLiteral("G99999"), QStringLiteral("2017-01-01"), QStringLiteral("2026-12-31")});
    state.counters["rows"] = rows;
}
void BM_ProfitPerGoods(benchmark::State& state) { totalsRows(state, "pprofit"); }
void BM_ProfitPerGoodsFloor(benchmark::State& state) { profitPerGoodsFloor(state, localRows); }

void statementsOneMonth(benchmark::State& state, store::Store& st, const core::Globals& g)
{
    int statements = 0, rows = 0;
    for (auto _ : state) {
        rows = 0;
        auto n = trade::reports::partyRuns(st, g, kind("pctmde"), tenYears(), [&](trade::reports::ReportRun& r) {
            rows += r.table->rowCount();
            return store::Status::ok();
        });
        if (!n) {
            vn::bench::stop(state, qPrintable(n.message()));
            return;
        }
        statements = *n;
    }
    state.counters["statements"] = statements;
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}
// pctmde's rows as its check: each statement row's customer, number, line
// and amount (the previous balance's row aside), in any order.
std::optional<RowCheck> statementsOneMonthReport(store::Store& st, const core::Globals& g)
{
    RowCheck check;
    auto n = trade::reports::partyRuns(st, g, kind("pctmde"), tenYears(), [&](trade::reports::ReportRun& r) {
        const reporting::ReportTable& t = *r.table;
        const int ctm = t.column(u"ctmno"), no = t.column(u"tradeno"), line = t.column(u"line_no"), amount = t.column(u"iamount");
        for (int row = 0; row < t.rowCount(); ++row)
            if (t.value(row, no).toString() != QStringLiteral("上期未收"))
                check.add({t.value(row, ctm).toString(), t.value(row, no).toString(), numberOf(t.value(row, line), 1), numberOf(t.value(row, amount), 0)});
        return store::Status::ok();
    });
    if (!n)
        return std::nullopt;
    return check;
}

// pctmde's floor: the month's customers, each customer's figures from
// one grouped statement per table (each document's figures rounded at its
// rate, as the statements show them), the customers' records, and the
// month's open sales lines and unsettled return lines with their documents.
void statementsOneMonthFloor(benchmark::State& state, const FloorRows& read, const FloorEach& each, bool server, store::Store& st, const core::Globals& g)
{
    const QStringList p{QStringLiteral("C000000"), QStringLiteral("C999999"), QStringLiteral("11012")};
    const QString rate = QStringLiteral("(CASE WHEN exrate = 0 THEN 1 ELSE exrate END)");
    auto R = [&](const QString& v) { return QStringLiteral("ROUND(%1 * %2, 0)").arg(v, rate); };
    const QString open = QStringLiteral("(tamount - moneypay - discount)");
    const QString split = QStringLiteral("(CASE WHEN taxmark = 2 THEN ROUND(tamount / 1.05, 0) ELSE amount END)");
    const QString splitTax = QStringLiteral("(CASE WHEN taxmark = 2 THEN tamount - ROUND(tamount / 1.05, 0) ELSE tax END)");
    const QString documents =
        QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 AND %1 <> 0 THEN %2 ELSE 0 END), SUM(CASE WHEN monthsec < ?3 AND %1 <> 0 THEN %3 ELSE 0 END), "
                       "SUM(CASE WHEN monthsec = ?3 THEN %2 ELSE 0 END), SUM(CASE WHEN monthsec = ?3 AND %1 <> 0 THEN %3 ELSE 0 END), "
                       "SUM(CASE WHEN monthsec = ?3 THEN %4 ELSE 0 END), SUM(CASE WHEN monthsec = ?3 THEN %5 ELSE 0 END), "
                       "SUM(CASE WHEN monthsec = ?3 THEN %6 ELSE 0 END) FROM st.outp WHERE ctmno BETWEEN ?1 AND ?2 GROUP BY ctmno")
            .arg(open, R(open), R(QStringLiteral("(amount - moneypay - discount)")), R(split), R(splitTax), R(QStringLiteral("(moneypay + discount)")));
    const QString returns =
        QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 AND paymark = 1 THEN %1 ELSE 0 END), SUM(CASE WHEN monthsec < ?3 AND paymark = 1 THEN %2 ELSE 0 END), "
                       "SUM(CASE WHEN monthsec = ?3 AND paymark = 1 THEN %1 ELSE 0 END), SUM(CASE WHEN monthsec = ?3 AND paymark = 1 THEN %2 ELSE 0 END), "
                       "SUM(CASE WHEN monthsec = ?3 AND paymark <> 2 THEN %3 ELSE 0 END), SUM(CASE WHEN monthsec = ?3 AND paymark <> 2 THEN %4 ELSE 0 END), "
                       "SUM(CASE WHEN monthsec = ?3 AND paymark <> 2 THEN %5 ELSE 0 END) FROM st.outback WHERE ctmno BETWEEN ?1 AND ?2 GROUP BY ctmno")
            .arg(R(QStringLiteral("tamount")), R(QStringLiteral("amount")), R(split), R(splitTax), R(QStringLiteral("(moneypay + discount)")));
    const QString header = QStringLiteral("h.monthsec, h.tax, h.taxmark, h.tamount, %1, h.moneypay, h.discount, h.amount, i.tradeqty * i.saleprice");
    const QString salesLines = QStringLiteral("SELECT i.*, h.clsmark, %1 FROM st.opitem i JOIN st.outp h ON h.tradeno = i.tradeno "
                                              "WHERE h.ctmno BETWEEN ?1 AND ?2 AND h.monthsec = ?3 AND h.tamount - h.moneypay - h.discount <> 0 "
                                              "ORDER BY h.ctmno, h.tradedate, h.tradeno, i.line_no")
                                   .arg(header.arg(QStringLiteral("0")));
    const QString returnLines = QStringLiteral("SELECT i.*, 'a', %1 FROM st.obitem i JOIN st.outback h ON h.tradeno = i.tradeno "
                                               "WHERE h.ctmno BETWEEN ?1 AND ?2 AND h.monthsec = ?3 AND h.paymark = 1 ORDER BY h.ctmno, h.tradedate, h.tradeno")
                                    .arg(header.arg(QStringLiteral("h.paymark")));
    int rows = 0;
    for (auto _ : state) {
        read(QStringLiteral("SELECT DISTINCT ctmno FROM st.outp WHERE ctmno BETWEEN ?1 AND ?2 ORDER BY ctmno"), {p[0], p[1]});
        read(documents, p);
        read(returns, p);
        read(QStringLiteral("SELECT ctmno, ctmname, tel1, fax1, addresss, addressc, idno, rem, areano FROM st.ctm WHERE ctmno BETWEEN ?1 AND ?2 "
                            "ORDER BY ctmno, _rid"),
             {p[0], p[1]});
        rows = read(salesLines, p) + read(returnLines, p);
    }
    state.counters["rows"] = rows;
    checkRows(state, server ? "StatementsOneMonthPg" : "StatementsOneMonth", false, [&] {
        RowCheck check;
        for (const QString& lines : {salesLines, returnLines})
            each(lines, p, [&](const QStringList& names, const QStringList& r) {
                check.add({r[names.indexOf(u"ctmno")], r[names.indexOf(u"tradeno")], numberAt(r[names.indexOf(u"line_no")], 1), numberAt(r.back(), 0)});
            });
        return check;
    }, [&] { return statementsOneMonthReport(st, g); });
}
void BM_StatementsOneMonth(benchmark::State& state) { statementsOneMonth(state, *data().store, data().g); }
void BM_StatementsOneMonthFloor(benchmark::State& state) { statementsOneMonthFloor(state, localRows, localEach, false, *data().store, data().g); }

// ---- rechecks -------------------------------------------------------------------

// Every number of the two tables of a side, as the window offers them.
trade::RecheckNumbers everyNumber(const trade::RecheckKind& k)
{
    auto ends = [](const char* table) {
        const QString t = QStringLiteral("st.") + QLatin1String(table);
        auto lo = data().store->scalar(QStringLiteral("SELECT min(tradeno) FROM %1").arg(t));
        auto hi = data().store->scalar(QStringLiteral("SELECT max(tradeno) FROM %1").arg(t));
        return std::pair{lo ? lo->toString() : QString(), hi ? hi->toString() : QString()};
    };
    const auto [dlo, dhi] = ends(k.documents.table);
    const auto [rlo, rhi] = ends(k.returns.table);
    return {dlo, dhi, rlo, rhi};
}

void recheck(benchmark::State& state, const trade::RecheckKind& k)
{
    const trade::RecheckNumbers numbers = everyNumber(k);
    int documents = 0, returns = 0;
    for (auto _ : state) {
        const trade::RecheckOutcome out = trade::recheckSettlements(*data().store, data().g, k, numbers);
        if (!out.status) {
            vn::bench::stop(state, qPrintable(out.status.message()));
            return;
        }
        documents = out.documents;
        returns = out.returns;
    }
    state.counters["documents"] = documents;
    state.counters["returns"] = returns;
}

// The same statements with the same bound values, through the C API in one
// write transaction.
void recheckFloor(benchmark::State& state, const trade::RecheckKind& k)
{
    const trade::RecheckNumbers numbers = everyNumber(k);
    const QStringList statements = trade::settlementRecheckStatements(*data().store, k);
    sqlite3* db = data().raw;
    auto bind = [&](sqlite3_stmt* st) {
        const std::pair<const char*, const QString*> values[] = {
            {":dlo", &numbers.documentsFrom}, {":dhi", &numbers.documentsTo}, {":rlo", &numbers.returnsFrom}, {":rhi", &numbers.returnsTo}};
        for (const auto& [name, value] : values)
            if (const int at = sqlite3_bind_parameter_index(st, name); at > 0) {
                const QByteArray v = value->toUtf8();
                sqlite3_bind_text(st, at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
    };
    for (auto _ : state) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
        for (const QString& sql : statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), qPrintable(sql));
                std::abort();
            }
            bind(st);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::abort();
            sqlite3_finalize(st);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
}

void BM_RecheckReceivables(benchmark::State& state) { recheck(state, trade::receivablesRecheck()); }
void BM_RecheckReceivablesFloor(benchmark::State& state) { recheckFloor(state, trade::receivablesRecheck()); }
void BM_RecheckPayables(benchmark::State& state) { recheck(state, trade::payablesRecheck()); }
void BM_RecheckPayablesFloor(benchmark::State& state) { recheckFloor(state, trade::payablesRecheck()); }

// ---- rechecks on the server --------------------------------------------------------
// VN_BENCH_PG names a server: the receivables and payables of the volumes
// above (headers, settlements and their rows; the recheck reads no lines)
// in the database vn_bench_rechecks, made once and kept. Figures without a goal.

// A bench's database on the server, made the first time: its store,
// whether it already held the bench's volumes, and its libpq address.
struct ServerDatabase {
    std::unique_ptr<store::Store> store;
    bool made = false;
    QByteArray conninfo;
};

ServerDatabase openServerDatabase(const store::StoreConfig& server, const char* name)
{
    store::StoreConfig c = server;
    c.database = QString::fromLatin1(name);
    const QByteArray at = QStringLiteral("host=%1 port=%2 user=%3 dbname=").arg(c.host).arg(c.port).arg(c.user).toUtf8();
    ServerDatabase out;
    out.conninfo = at + name;
    PGconn* admin = PQconnectdb(QByteArray(at + "postgres").constData());
    PGresult* found = PQexec(admin, QByteArray("SELECT 1 FROM pg_database WHERE datname = '" + QByteArray(name) + "'").constData());
    out.made = PQntuples(found) == 1;
    PQclear(found);
    if (!out.made) {
        PGresult* r = PQexec(admin, QByteArray("CREATE DATABASE " + QByteArray(name) + " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(admin))));
        PQclear(r);
    }
    PQfinish(admin);
    auto opened = store::Store::open(c);
    bench::must(opened.status());
    out.store = std::move(*opened);
    return out;
}

struct ServerData {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    PGconn* raw = nullptr;
    explicit ServerData(const store::StoreConfig& server)
    {
        ServerDatabase db = openServerDatabase(server, "vn_bench_rechecks");
        const bool made = db.made;
        store = std::move(db.store);
        store->catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        if (!made) {
            bench::must(schema::_indexst(*store, {}));
            generate();
        }
        raw = PQconnectdb(db.conninfo.constData());
    }
    void generate()
    {
        const QString n = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
        auto run = [&](int count, const QString& sql) { bench::must(store->run(n.arg(count - 1) + sql)); };
        auto sql = [&](const QString& statement) { bench::must(store->run(statement)); };
        auto code = [](const char* letter, const QString& value, int digits) {
            const QString padded = QStringLiteral("('%1' || (%2))").arg(QString(digits, u'0'), value);
            return QStringLiteral("('%1' || substr(%2, length(%2) - %3))").arg(QLatin1String(letter), padded).arg(digits - 1);
        };
        struct Side { const char* doc; const char* ret; const char* party; int count; const char* docs; const char* rets; const char* settlements;
                      const char* rows; const char* offsets; const char* paid; const char* offset; };
        for (const Side& s : {Side{"S", "B", "ctmno", documents(), "st.outp", "st.outback", "st.cashin", "st.cashtra", "st.cashtrb", "R", "Q"},
                              Side{"P", "K", "supno", purchases(), "st.inp", "st.inpback", "st.cashout", "st.cashotra", "st.cashotrb", "Y", "Z"}}) {
            const QString party = QLatin1String(s.party);
            run(s.count, QStringLiteral("INSERT INTO %1 (tradeno, %2, amount, tax, tamount, moneypay, unpay, clsmark) SELECT %3, %4, 1000, 50, 1050, "
                                        "CASE WHEN i % 10 = 0 THEN 0 ELSE 1050 END, CASE WHEN i % 10 = 0 THEN 1050 ELSE 0 END, "
                                        "CASE WHEN i % 10 = 0 THEN 'N' ELSE 'Y' END FROM c")
                             .arg(QLatin1String(s.docs), party, code(s.doc, "i", 7), code("C", "i % 20000", 6)));
            run(s.count / 20, QStringLiteral("INSERT INTO %1 (tradeno, %2, amount, tax, tamount, paymark, tpay, moneypay, unpay, clsmark) "
                                             "SELECT %3, %4, 100, 5, 105, 1 + i % 2, CASE WHEN i % 2 = 1 THEN 105 ELSE 0 END, "
                                             "CASE WHEN i % 2 = 1 THEN 105 ELSE 0 END, CASE WHEN i % 2 = 1 THEN 0 ELSE 105 END, "
                                             "CASE WHEN i % 2 = 1 THEN 'Y' ELSE 'N' END FROM c")
                                  .arg(QLatin1String(s.rets), party, code(s.ret, "i", 7), code("C", "(i * 20) % 20000", 6)));
            sql(QStringLiteral("INSERT INTO %1 (cashino, %2, totpay, exrate) SELECT '%3' || substr(tradeno, 2), %2, moneypay, 1 FROM %4 WHERE moneypay > 0")
                    .arg(QLatin1String(s.settlements), party, QLatin1String(s.paid), QLatin1String(s.docs)));
            sql(QStringLiteral("INSERT INTO %1 (cashino, tradeno, tpay, tdis) SELECT '%2' || substr(tradeno, 2), tradeno, moneypay, 0 FROM %3 WHERE moneypay > 0")
                    .arg(QLatin1String(s.rows), QLatin1String(s.paid), QLatin1String(s.docs)));
            sql(QStringLiteral("INSERT INTO %1 (cashino, %2, backpay, exrate) SELECT '%3' || substr(tradeno, 2), %2, tamount, 1 FROM %4 WHERE paymark = 2")
                    .arg(QLatin1String(s.settlements), party, QLatin1String(s.offset), QLatin1String(s.rets)));
            sql(QStringLiteral("INSERT INTO %1 (cashino, tradeno, cashmark) SELECT '%2' || substr(tradeno, 2), tradeno, 1 FROM %3 WHERE paymark = 2")
                    .arg(QLatin1String(s.offsets), QLatin1String(s.offset), QLatin1String(s.rets)));
        }
        bench::must(store->gatherStatistics());
    }
};

ServerData* serverData()
{
    static std::unique_ptr<ServerData> d;
    if (!d)
        if (auto server = bench::benchServer())
            d = std::make_unique<ServerData>(*server);
    return d.get();
}

void recheckPg(benchmark::State& state, const trade::RecheckKind& k)
{
    ServerData* d = serverData();
    if (!d) {
        state.SkipWithError("VN_BENCH_PG is not set");
        return;
    }
    const trade::RecheckNumbers numbers{QString(), QStringLiteral("ZZZZZZZZZZ"), QString(), QStringLiteral("ZZZZZZZZZZ")};
    int documents = 0;
    for (auto _ : state) {
        const trade::RecheckOutcome out = trade::recheckSettlements(*d->store, d->g, k, numbers);
        if (!out.status) {
            vn::bench::stop(state, qPrintable(out.status.message()));
            return;
        }
        documents = out.documents;
    }
    state.counters["documents"] = documents;
}

// The same statements through libpq in one transaction, the named values
// bound as the server's positional ones.
void recheckPgFloor(benchmark::State& state, const trade::RecheckKind& k)
{
    ServerData* d = serverData();
    if (!d) {
        state.SkipWithError("VN_BENCH_PG is not set");
        return;
    }
    const QMap<QString, QByteArray> values{{QStringLiteral(":dlo"), QByteArray()}, {QStringLiteral(":dhi"), "ZZZZZZZZZZ"},
                                           {QStringLiteral(":rlo"), QByteArray()}, {QStringLiteral(":rhi"), "ZZZZZZZZZZ"}};
    struct Prepared { QByteArray sql; QList<QByteArray> params; };
    QList<Prepared> statements;
    static const QRegularExpression named(QStringLiteral(":[a-z]+"));
    for (QString sql : trade::settlementRecheckStatements(*d->store, k)) {
        Prepared p;
        QStringList order;
        for (auto it = named.globalMatch(sql); it.hasNext();) {
            const QString name = it.next().captured(0);
            if (!order.contains(name))
                order << name, p.params << values.value(name);
        }
        for (int i = 0; i < order.size(); ++i)
            sql.replace(order[i], QStringLiteral("$%1").arg(i + 1));
        p.sql = sql.toUtf8();
        statements << p;
    }
    auto exec = [&](const char* sql, const QList<QByteArray>& params = {}) {
        std::vector<const char*> v;
        for (const QByteArray& b : params)
            v.push_back(b.constData());
        PGresult* r = PQexecParams(d->raw, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "%s\n%s\n", PQerrorMessage(d->raw), sql);
            std::abort();
        }
        PQclear(r);
    };
    for (auto _ : state) {
        exec("BEGIN");
        for (const Prepared& p : statements)
            exec(p.sql.constData(), p.params);
        exec("COMMIT");
    }
}

void BM_RecheckReceivablesPg(benchmark::State& state) { recheckPg(state, trade::receivablesRecheck()); }
void BM_RecheckReceivablesPgFloor(benchmark::State& state) { recheckPgFloor(state, trade::receivablesRecheck()); }
void BM_RecheckPayablesPg(benchmark::State& state) { recheckPg(state, trade::payablesRecheck()); }
void BM_RecheckPayablesPgFloor(benchmark::State& state) { recheckPgFloor(state, trade::payablesRecheck()); }

// ---- the families on the server -----------------------------------------------------
// VN_BENCH_PG names a server: the sales of the volumes above (masters,
// documents, lines and returns, no settlements) in the database
// vn_bench_trade_reports, made once and kept. Lines, Totals and Parties
// run as on SQLite, each against a floor through libpq that does the
// report's work (the first records of doubled codes, each line rounded at
// its rate, the first lines of the groups) and, once after the timed runs,
// checks its rows against the report's.

struct TradeServerData {
    std::unique_ptr<store::Store> store;
    core::Globals g;
    PGconn* raw = nullptr;
    explicit TradeServerData(const store::StoreConfig& server)
    {
        ServerDatabase db = openServerDatabase(server, "vn_bench_trade_reports");
        const bool made = db.made;
        store = std::move(db.store);
        store->catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        g.setmark(QString(), trade::m252_amountdec, QStringLiteral("0"));
        g.setmark(QString(), trade::m251_pricedec, QStringLiteral("2"));
        g.setmark(QString(), trade::m273_stmtpaid, QStringLiteral("0"));
        g.setmark(QString(), trade::m329_taxinstat, QStringLiteral("0"));
        store->catalog().addDatabase(schema::oiDefinition());
        if (!made) {
            bench::must(schema::_indexst(*store, {}));
            generate();
        }
        // The purchases and the course service lines came later: a
        // database made before them gets them added.
        auto bought = store->scalar(QStringLiteral("SELECT count(*) FROM st.inp"));
        if (!bought || bought->toLongLong() == 0) {
            bench::must(schema::_indexoi(*store, {}));
            generatePurchasesAndCourses();
        }
        raw = PQconnectdb(db.conninfo.constData());
    }
    // The generators' helpers: a statement run over the numbers 0 … count - 1
    // (its %1 the series), a code of a letter and a zero-padded number, the
    // day and the account month of the i-th of `count` over ten years.
    void run(int count, const QString& sql)
    {
        bench::must(store->run(sql.arg(QStringLiteral("generate_series(0, %1) AS c(i)").arg(count - 1))));
    }
    static QString code(const char* letter, const QString& value, int digits)
    {
        return QStringLiteral("('%1' || lpad((%2)::text, %3, '0'))").arg(QLatin1String(letter), value).arg(digits);
    }
    static QString day(const QString& i, int count)
    {
        return QStringLiteral("to_char(date '2017-01-01' + ((%1)::bigint * 3650 / %2)::int, 'YYYY-MM-DD')").arg(i).arg(count);
    }
    static QString month(const QString& i, int count)
    {
        const QString d = QStringLiteral("(date '2017-01-01' + ((%1)::bigint * 3650 / %2)::int)").arg(i).arg(count);
        return QStringLiteral("((extract(year from %1)::int - 1911)::text || to_char(%1, 'MM'))").arg(d);
    }
    // The SQLite generator's purchases and course service lines (the named
    // runs read no settlements or balances) in the server's own functions.
    void generatePurchasesAndCourses()
    {
        const int p = purchases();
        run(kSuppliers, QStringLiteral("INSERT INTO st.sup (supno, supname) SELECT %1, '廠商' || i FROM %2").arg(code("V", "i", 4)));
        run(p, QStringLiteral("INSERT INTO st.inp (tradeno, supno, tradedate, monthsec, taxmark, amount, tax, tamount, moneypay, salesno, stno, exrate) "
                              "SELECT %1, %2, %3, %4, 1 + i % 2, 1000, 50, 1050, CASE WHEN i % 10 = 0 THEN 0 ELSE 1050 END, %5, %6, 1 FROM %7")
                   .arg(code("P", "i", 7), code("V", QStringLiteral("(i * 7) % %1").arg(kSuppliers), 4), day("i", p), month("i", p),
                        code("E", "i % 50", 2), code("W", "i % 10", 2), QStringLiteral("%1")));
        run(p * kLinesPerDocument,
            QStringLiteral("INSERT INTO st.ipitem (tradeno, supno, line_no, tradedate, goodno, saleprice, tradeqty, exrate) "
                           "SELECT %1, %2, i % 10 + 1, %3, %4, 5 + (i % 11) * 0.5, 1 + i % 7, 1 FROM %5")
                .arg(code("P", "i / 10", 7), code("V", QStringLiteral("((i / 10) * 7) % %1").arg(kSuppliers), 4), day("i / 10", p),
                     code("G", QStringLiteral("(i * 37) % %1").arg(kGoods), 5), QStringLiteral("%1")));
        run(p / 20, QStringLiteral("INSERT INTO st.inpback (tradeno, otradeno, supno, tradedate, monthsec, taxmark, amount, tax, tamount, paymark, exrate) "
                                   "SELECT %1, h.tradeno, h.supno, h.tradedate, h.monthsec, h.taxmark, 100, 5, 105, 1 + i % 2, 1 FROM %3 "
                                   "JOIN st.inp h ON h.tradeno = %2")
                        .arg(code("K", "i", 7), code("P", "i * 20", 7), QStringLiteral("%1")));
        run(p / 20 * 2, QStringLiteral("INSERT INTO st.ibitem (tradeno, supno, line_no, tradedate, goodno, saleprice, tradeqty) "
                                       "SELECT %1, l.supno, l.line_no, l.tradedate, l.goodno, l.saleprice, 1 FROM %3 JOIN st.ipitem l "
                                       "ON l.tradeno = %2 AND l.line_no = i % 2 + 1")
                            .arg(code("K", "i / 2", 7), code("P", "(i / 2) * 20", 7), QStringLiteral("%1")));
        run(kCourses, QStringLiteral("INSERT INTO oi.course (cono, coname, listprice, price, price2, bonusprice) SELECT %1, '療程' || i, 1000 + i, 50, 30, 20 FROM %2")
                          .arg(code("CO", "i", 4)));
        const int records = serviceRecords(), orders = balances() / 4;
        run(records * 10, QStringLiteral("INSERT INTO oi.coopitem (line_no, salcno, pkno, cono, tradeqty, saleprice2, discrate, saleprice, aprice, nextdate, "
                                         "tradeno, ctmno, datadate, salesno, ssalesno, scpkno, bonusprice, ssalesno2, aprice2) "
                                         "SELECT i % 10 + 1, %1, i % 10 + 1, %2, 1 + i % 3, 1000, 100, 1000, 50 + i % 7, "
                                         "to_char(%3::date + 30, 'YYYY-MM-DD'), %4, %5, %3, %6, %7, i % 4 + 1, CASE WHEN i % 29 = 0 THEN 0 ELSE 20 END, %8, 30 FROM %9")
                              .arg(code("O", QStringLiteral("(i / 10) % %1").arg(orders), 7), code("CO", QStringLiteral("(i * 13) % %1").arg(kCourses), 4),
                                   day("i / 10", records), code("U", "i / 10", 7),
                                   code("C", QStringLiteral("((i / 10)::bigint * 7919) % %1").arg(customers()), 6), code("E", "(i / 10) % 50", 2),
                                   code("E", "(i / 10 + 7) % 50", 2), code("E", "(i / 10 + 13) % 50", 2), QStringLiteral("%1")));
        bench::must(store->gatherStatistics());
    }
    // The SQLite generator's rows in the server's own functions.
    void generate()
    {
        const int n = documents(), lines = documents() * kLinesPerDocument;
        run(customers(), QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, ckindno) SELECT %1, '客戶' || i, 'K' || (i % 5) FROM %2")
                             .arg(code("C", "i", 6)));
        run(kGoods, QStringLiteral("INSERT INTO st.goods (goodno, goodname, cost) SELECT %1, '貨品' || i, 1 + i % 50 FROM %2").arg(code("G", "i", 5)));
        run(50, QStringLiteral("INSERT INTO st.sales (salesno, salesname) SELECT %1, '員工' || i FROM %2").arg(code("E", "i", 2)));
        run(10, QStringLiteral("INSERT INTO st.stock (stno, stname) SELECT %1, '倉' || i FROM %2").arg(code("W", "i", 2)));
        run(n, QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, tradedate, monthsec, taxmark, amount, tax, tamount, moneypay, unpay, clsmark, "
                              "salesno, stno, exrate, sender) SELECT %1, %2, %3, %4, 1 + i % 2, 1000, 50, 1050, "
                              "CASE WHEN i % 10 = 0 THEN 0 ELSE 1050 END, CASE WHEN i % 10 = 0 THEN 1050 ELSE 0 END, "
                              "CASE WHEN i % 10 = 0 THEN 'N' ELSE 'Y' END, %5, %6, CASE WHEN i % 97 = 0 THEN 30 ELSE 1 END, '' FROM %7")
                   .arg(code("S", "i", 7), code("C", QStringLiteral("(i::bigint * 7919) % %1").arg(customers()), 6), day("i", n), month("i", n),
                        code("E", "i % 50", 2), code("W", "i % 10", 2), QStringLiteral("%1")));
        const QString per = QStringLiteral("i / %1").arg(kLinesPerDocument);
        run(lines, QStringLiteral("INSERT INTO st.opitem (tradeno, ctmno, tradedate, line_no, goodno, tradeqty, saleprice, cost, exrate) "
                                  "SELECT %1, %2, %3, i % %4 + 1, %5, 1 + i % 7, 10 + (i % 13) * 0.25, 5 + (i % 11) * 0.5, 1 FROM %6")
                       .arg(code("S", per, 7), code("C", QStringLiteral("((%1)::bigint * 7919) % %2").arg(per).arg(customers()), 6), day(per, n))
                       .arg(kLinesPerDocument)
                       .arg(code("G", QStringLiteral("(i::bigint * 31) % %1").arg(kGoods), 5), QStringLiteral("%1")));
        run(n / 20, QStringLiteral("INSERT INTO st.outback (tradeno, ctmno, tradedate, monthsec, taxmark, amount, tax, tamount, paymark, exrate) "
                                   "SELECT %1, o.ctmno, o.tradedate, o.monthsec, o.taxmark, 100, 5, 105, 1 + i % 2, 1 FROM %3 "
                                   "JOIN st.outp o ON o.tradeno = %2")
                        .arg(code("B", "i", 7), code("S", "i * 20", 7), QStringLiteral("%1")));
        run(n / 20 * 2, QStringLiteral("INSERT INTO st.obitem (tradeno, ctmno, tradedate, line_no, goodno, tradeqty, saleprice, cost, exrate) "
                                       "SELECT %1, l.ctmno, l.tradedate, l.line_no, l.goodno, 1, l.saleprice, CASE WHEN i % 3 = 0 THEN 0 ELSE l.cost END, 1 "
                                       "FROM %3 JOIN st.opitem l ON l.tradeno = %2 AND l.line_no = i % 2 + 1")
                            .arg(code("B", "i / 2", 7), code("S", "(i / 2) * 20", 7), QStringLiteral("%1")));
        bench::must(store->gatherStatistics());
    }
    // A statement read row by row, every value touched; `params` bound as $1, $2, ….
    int rows(const QString& sql, const QList<QByteArray>& params)
    {
        std::vector<const char*> v;
        for (const QByteArray& b : params)
            v.push_back(b.constData());
        if (!PQsendQueryParams(raw, sql.toUtf8().constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0) || !PQsetSingleRowMode(raw))
            bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(raw))));
        int count = 0;
        while (PGresult* r = PQgetResult(raw)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                for (int c = 0; c < PQnfields(r); ++c)
                    benchmark::DoNotOptimize(PQgetvalue(r, 0, c));
                ++count;
            } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                std::fprintf(stderr, "%s\n%s\n", PQerrorMessage(raw), qPrintable(sql));
                std::abort();
            }
            PQclear(r);
        }
        return count;
    }
    // A statement read row by row through libpq, each row's result handed
    // to `row`; the count of rows.
    int stream(const QByteArray& sql, const std::vector<const char*>& params, const std::function<void(const PGresult*)>& row)
    {
        if (!PQsendQueryParams(raw, sql.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0) || !PQsetSingleRowMode(raw))
            bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(raw))));
        int count = 0;
        while (PGresult* r = PQgetResult(raw)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                row(r);
                ++count;
            } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                std::fprintf(stderr, "%s\n%s\n", PQerrorMessage(raw), sql.constData());
                std::abort();
            }
            PQclear(r);
        }
        return count;
    }
    // A statement's rows handed over as texts, for the checks after the timing.
    void each(const QString& sql, const QList<QByteArray>& params, const FloorRow& row)
    {
        std::vector<const char*> v;
        for (const QByteArray& b : params)
            v.push_back(b.constData());
        if (!PQsendQueryParams(raw, sql.toUtf8().constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0) || !PQsetSingleRowMode(raw))
            bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(raw))));
        QStringList names, cells;
        while (PGresult* r = PQgetResult(raw)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                names.clear();
                cells.clear();
                for (int c = 0; c < PQnfields(r); ++c) {
                    names.append(QString::fromUtf8(PQfname(r, c)));
                    cells.append(QString::fromUtf8(PQgetvalue(r, 0, c)));
                }
                row(names, cells);
            } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                std::fprintf(stderr, "%s\n%s\n", PQerrorMessage(raw), qPrintable(sql));
                std::abort();
            }
            PQclear(r);
        }
    }
};

TradeServerData* tradeServer(benchmark::State& state)
{
    static std::unique_ptr<TradeServerData> d;
    if (!d)
        if (auto server = bench::benchServer())
            d = std::make_unique<TradeServerData>(*server);
    if (!d)
        state.SkipWithError("VN_BENCH_PG is not set");
    return d.get();
}

// The floors' statements through libpq, ?N written as the server's $N.
FloorRows serverRows(TradeServerData* d)
{
    return [d](const QString& sql, const QStringList& values) {
        QList<QByteArray> v;
        for (const QString& x : values)
            v.append(x.toUtf8());
        return d->rows(QString(sql).replace(u'?', u'$'), v);
    };
}

FloorEach serverEach(TradeServerData* d)
{
    return [d](const QString& sql, const QStringList& values, const FloorRow& row) {
        QList<QByteArray> v;
        for (const QString& x : values)
            v.append(x.toUtf8());
        d->each(QString(sql).replace(u'?', u'$'), v, row);
    };
}

void profitPerGoodsServerFloor(benchmark::State& state, TradeServerData* d);

void BM_LinesByCustomerPg(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        linesByCustomer(state, *d->store, d->g);
}
void BM_LinesByCustomerPgFloor(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        linesByCustomerFloor(state, serverRows(d), serverEach(d), true, *d->store, d->g);
}
void BM_PrintedLinesByCustomerPg(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        linesByCustomer(state, *d->store, d->g, true);
}
void BM_PrintedLinesByCustomerPgFloor(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        linesByCustomerFloor(state, serverRows(d), serverEach(d), true, *d->store, d->g, true);
}
void BM_ProfitPerGoodsPg(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        totalsRows(state, "pprofit", *d->store, d->g);
}
void BM_ProfitPerGoodsPgFloor(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        profitPerGoodsServerFloor(state, d);
}
// pprofit over ten years as its check: each goods' quantity, amount and cost.
std::optional<RowCheck> profitPerGoodsReport(store::Store& st, const core::Globals& g)
{
    auto run = trade::reports::totalsRun(st, g, kind("pprofit"), tenYears());
    if (!run || !run->table)
        return std::nullopt;
    const reporting::ReportTable& t = *run->table;
    const int goods = t.column(u"goodno"), qty = t.column(u"tradeqty"), amount = t.column(u"saleprice"), cost = t.column(u"saleprice2");
    RowCheck check;
    for (int r = 0; r < t.rowCount(); ++r)
        check.add({t.value(r, goods).toString(), numberOf(t.value(r, qty), 3), numberOf(t.value(r, amount), 0), numberOf(t.value(r, cost), 0)});
    return check;
}

// pprofit's floor on the server by the plainest statements that do the
// report's work: the period's sales and return lines (each with its
// document, whose date and tax mark count), each line's amount and cost
// rounded at its rate on the tax basis of 329 "0" (a tax-included
// document's amount divided by 1.05; a return line without a cost at its
// goods' first record's cost, the first records taken by one sorted pass
// over the goods, which leaves the statement free to run in parallel),
// negated for returns, summed per goods by one GROUP BY with each goods'
// first sales and return line; then those first lines with their
// documents read by their identities.
void profitPerGoodsServerFloor(benchmark::State& state, TradeServerData* d)
{
    const QString rate = QStringLiteral("(CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END)");
    const QString basis = QStringLiteral("(CASE WHEN h.taxmark = 2 THEN 1.05 ELSE 1 END)");
    const QByteArray sums =
        QStringLiteral("SELECT goodno, SUM(q), SUM(a), SUM(c), MIN(sr), MIN(rr) FROM ("
                       "SELECT i.goodno, i.tradeqty q, ROUND(i.tradeqty * i.saleprice * %1 / %2, 0) a, ROUND(i.tradeqty * i.cost * %1, 0) c, "
                       "i._rid sr, NULL::bigint rr FROM st.outp h JOIN st.opitem i ON i.tradeno = h.tradeno "
                       "WHERE h.tradedate BETWEEN $3 AND $4 AND i.tradedate BETWEEN $3 AND $4 AND i.goodno BETWEEN $1 AND $2 "
                       "UNION ALL SELECT i.goodno, -i.tradeqty, ROUND(-i.tradeqty * i.saleprice * %1 / %2, 0), "
                       "ROUND(-i.tradeqty * (CASE WHEN i.cost = 0 THEN COALESCE(g.cost, 0) ELSE i.cost END) * %1, 0), NULL, i._rid "
                       "FROM st.outback h JOIN st.obitem i ON i.tradeno = h.tradeno "
                       "LEFT JOIN (SELECT DISTINCT ON (goodno) goodno, cost FROM st.goods ORDER BY goodno, _rid) g ON g.goodno = i.goodno "
                       "WHERE h.tradedate BETWEEN $3 AND $4 AND i.tradedate BETWEEN $3 AND $4 AND i.goodno BETWEEN $1 AND $2) u "
                       "GROUP BY goodno ORDER BY goodno")
            .arg(rate, basis)
            .toUtf8();
    const QByteArray firstSales = "SELECT i.*, h.salesno, h.sender, h.taxmark FROM st.opitem i LEFT JOIN st.outp h ON h.tradeno = i.tradeno "
                                  "WHERE i._rid = ANY($1::bigint[])";
    const QByteArray firstReturns = "SELECT i.*, h.salesno, '' AS sender, h.taxmark FROM st.obitem i LEFT JOIN st.outback h ON h.tradeno = i.tradeno "
                                    "WHERE i._rid = ANY($1::bigint[])";
    const std::vector<const char*> values{"G00000", "G99999", "2017-01-01", "2026-12-31"};
    auto touch = [](const PGresult* r) {
        for (int c = 0; c < PQnfields(r); ++c)
            benchmark::DoNotOptimize(PQgetvalue(r, 0, c));
    };
    int rows = 0;
    for (auto _ : state) {
        QByteArray sales = "{", returns = "{";
        rows = d->stream(sums, values, [&](const PGresult* r) {
            touch(r);
            QByteArray& list = PQgetisnull(r, 0, 4) ? returns : sales;
            if (list.size() > 1)
                list += ',';
            list += PQgetvalue(r, 0, PQgetisnull(r, 0, 4) ? 5 : 4);
        });
        sales += '}';
        returns += '}';
        const int firsts = d->stream(firstSales, {sales.constData()}, touch) + d->stream(firstReturns, {returns.constData()}, touch);
        if (firsts != rows) {
            vn::bench::stop(state, qPrintable(QStringLiteral("%1 goods, %2 first lines").arg(rows).arg(firsts)));
            return;
        }
    }
    state.counters["rows"] = rows;
    checkRows(state, "ProfitPerGoodsPg", false, [&] {
        RowCheck check;
        d->each(QString::fromUtf8(sums), {"G00000", "G99999", "2017-01-01", "2026-12-31"},
                [&](const QStringList&, const QStringList& r) { check.add({r[0], numberAt(r[1], 3), numberAt(r[2], 0), numberAt(r[3], 0)}); });
        return check;
    }, [&] { return profitPerGoodsReport(*d->store, d->g); });
}

void BM_StatementsOneMonthPg(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        statementsOneMonth(state, *d->store, d->g);
}
void BM_StatementsOneMonthPgFloor(benchmark::State& state)
{
    if (TradeServerData* d = tradeServer(state))
        statementsOneMonthFloor(state, serverRows(d), serverEach(d), true, *d->store, d->g);
}

// ---- named runs ------------------------------------------------------------------
// The report kinds of the other families, each run through its family's
// engine by its name and measured against its floor. A row whose kind the
// program does not have (yet) registers nothing; its selection and floor
// stand ready for it. Selections take every code; `year` narrows the dates
// to 2025.

// `top` ends every range: "~" sorts after the codes' letters and digits by
// their bytes; the server's collation puts symbols before them, and "Z" after.
trade::reports::Selection everything(bool year, QChar top = u'~')
{
    trade::reports::Selection s = tenYears();
    if (year) {
        s.dateFrom = QDate(2025, 1, 1);
        s.dateTo = QDate(2025, 12, 31);
    }
    const trade::reports::Bounds all{QString(), QString(10, top)};
    s.customers = s.goods = s.staff = s.projects = s.documents = s.suppliers = s.stocks = all;
    s.courses = {QString(), QString(20, top)};
    s.monthFrom = QStringLiteral("10601");
    s.monthTo = QStringLiteral("11512");
    return s;
}

// pdcgpro over 2025 as its check: each goods' quantity, amount and first customer.
std::optional<RowCheck> pdcgproReport(store::Store& st, const core::Globals& g, QChar top)
{
    trade::reports::Selection sel = everything(true, top);
    sel.option = 1;
    RowCheck check;
    auto n = trade::reports::partyRuns(st, g, kind("pdcgpro"), sel, [&](trade::reports::ReportRun& run) {
        const QList<store::FieldDef>& fields = run.rows->fields();
        int goods = -1, qty = -1, amount = -1, ctm = -1;
        for (int c = 0; c < fields.size(); ++c) {
            if (fields[c].name == u"goodno") goods = c;
            if (fields[c].name == u"tradeqty") qty = c;
            if (fields[c].name == u"gamount") amount = c;
            if (fields[c].name == u"ctmno") ctm = c;
        }
        auto reader = run.rows->read();
        QVariantList row;
        while (reader->next(row))
            check.add({row[goods].toString(), numberOf(row[qty], 3), numberOf(row[amount], 0), row[ctm].toString()});
        return reader->status();
    });
    if (!n)
        return std::nullopt;
    return check;
}

// A number's text from the server as whole units of 10^-scale, rounded
// half away from zero.
__extension__ __int128 scaledText(const char* s, int scale)
{
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    __int128 v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        v = v * 10 + (*s - '0');
    int decimals = 0;
    bool up = false;
    if (*s == '.')
        for (++s; *s >= '0' && *s <= '9'; ++s) {
            if (decimals < scale)
                v = v * 10 + (*s - '0'), ++decimals;
            else if (decimals++ == scale)
                up = *s >= '5';
        }
    for (; decimals < scale; ++decimals)
        v *= 10;
    if (up)
        ++v;
    return negative ? -v : v;
}

__extension__ typedef __int128 Units;

QString unitsText(Units v, int scale)
{
    const bool negative = v < 0;
    std::string digits;
    for (Units a = negative ? -v : v; a > 0 || int(digits.size()) <= scale; a /= 10)
        digits.insert(digits.begin(), char('0' + int(a % 10)));
    if (scale > 0)
        digits.insert(digits.end() - scale, '.');
    return QString::fromStdString((negative ? "-" : "") + digits);
}

struct GoodsGroup;

// pdcgpro's floor on the server by the plainest direct means, as on
// SQLite: the year's sales lines with their documents read by one
// statement through libpq, summed per goods in a hash (the quantities,
// each line's amount rounded in exact integers at the document's rate, 0
// counting as 1), each goods' first customer in code order and that
// customer's first line stored kept as the scan passes; then the first
// lines with their documents and the first records of their goods and
// customers read by their identities in one statement, the goods in code
// order. After the timed runs its rows are checked against the report's.
void pdcgproServerFloor(benchmark::State& state, TradeServerData* d);

struct NamedRun {
    const char* name;     // the benchmark: "Pdayig" and "PdayigFloor"
    const char* kind;     // the report kind run
    bool year;            // one year rather than ten
    int option;
    bool check;           // the kind's first check box ("含退貨", "總計表")
    bool check2;          // its second ("印成本")
    const char* floor;    // the floor statement (?1, ?2 the dates)
    const char* taxBasis = "0";   // main 329: "0" tax-included amounts divided by 1.05, "1" tax-added ones multiplied
    // The server's floor where a statement cannot do the report's work.
    void (*serverFloor)(benchmark::State&, TradeServerData*) = nullptr;
};

const NamedRun kNamedRuns[] = {
    // Lines: the same statement read raw, in the run's order.
    {"Pdayig", "pdayig", false, 1, false, false,
     "SELECT i.*, COALESCE(h.tax, 0), COALESCE(p.supname, ''), COALESCE(g.goodname, '') FROM st.ipitem i LEFT JOIN st.inp h ON h.tradeno = i.tradeno "
     "LEFT JOIN st.goods g ON g.goodno = i.goodno LEFT JOIN st.sup p ON p.supno = i.supno WHERE i.tradedate BETWEEN ?1 AND ?2 "
     "ORDER BY i.goodno, i.tradedate, i.supno, i._rid"},
    {"Psbonusi", "psbonusi", false, 1, false, false,
     "SELECT l.*, COALESCE(c.ctmname, ''), COALESCE(o.coname, ''), COALESCE(e.salesname, ''), l.tradeqty * l.bonusprice FROM oi.coopitem l "
     "LEFT JOIN st.ctm c ON c.ctmno = l.ctmno LEFT JOIN oi.course o ON o.cono = l.cono LEFT JOIN st.sales e ON e.salesno = l.salesno "
     "WHERE l.datadate BETWEEN ?1 AND ?2 ORDER BY l.salesno, l.datadate, l.tradeno, l.line_no, l._rid"},
    // Totals: a plain GROUP BY of the key's sums.
    {"Ptdayi", "ptdayi", true, 1, true, false,
     "SELECT goodno, sum(q), sum(a) FROM (SELECT goodno, tradeqty q, tradeqty * saleprice a FROM st.ipitem WHERE tradedate BETWEEN ?1 AND ?2 "
     "UNION ALL SELECT goodno, -tradeqty, -tradeqty * saleprice FROM st.ibitem WHERE tradedate BETWEEN ?1 AND ?2) u GROUP BY goodno ORDER BY goodno"},
    {"Pdcgpro", "pdcgpro", true, 1, false, false,
     "SELECT goodno, sum(tradeqty), sum(tradeqty * saleprice) FROM st.opitem WHERE tradedate BETWEEN ?1 AND ?2 GROUP BY goodno ORDER BY goodno", "0",
     pdcgproServerFloor},
    {"PdcgproCosts", "pdcgpro", true, 1, false, true,
     "SELECT h.stno, l.goodno, sum(l.tradeqty) FROM st.opitem l JOIN st.outp h ON h.tradeno = l.tradeno WHERE l.tradedate BETWEEN ?1 AND ?2 "
     "GROUP BY h.stno, l.goodno ORDER BY h.stno, l.goodno"},
    // The lines' sums per the document's salesperson, the year's documents
    // read by their date index (the lines have none by date) and each
    // document's lines from the covering index of their summed figures
    // (`opitem.vx_docsums`), as the report reads them.
    {"Psaltot1", "psaltot1", true, 1, false, false,
     "SELECT h.salesno, sum(l.tradeqty * l.saleprice), sum(l.tradeqty * l.cost) FROM st.outp h JOIN st.opitem l ON l.tradeno = h.tradeno "
     "WHERE h.tradedate BETWEEN ?1 AND ?2 AND l.tradedate BETWEEN ?1 AND ?2 GROUP BY h.salesno ORDER BY h.salesno"},
    {"Pinptot", "pinptot", true, 1, false, false,
     "SELECT supno, sum(a), sum(t) FROM (SELECT supno, amount a, tax t FROM st.inp WHERE tradedate BETWEEN ?1 AND ?2 "
     "UNION ALL SELECT supno, -amount, -tax FROM st.inpback WHERE tradedate BETWEEN ?1 AND ?2) u GROUP BY supno ORDER BY supno"},
    {"Poutptot", "poutptot", true, 1, false, false,
     "SELECT ctmno, sum(a), sum(t) FROM (SELECT ctmno, amount a, tax t FROM st.outp WHERE tradedate BETWEEN ?1 AND ?2 "
     "UNION ALL SELECT ctmno, -amount, -tax FROM st.outback WHERE tradedate BETWEEN ?1 AND ?2) u GROUP BY ctmno ORDER BY ctmno"},
    {"ProfitYear", "pprofit", true, 1, false, false,
     "SELECT goodno, SUM(tradeqty), SUM(tradeqty * saleprice), SUM(tradeqty * cost) FROM st.opitem WHERE tradedate BETWEEN ?1 AND ?2 "
     "GROUP BY goodno ORDER BY goodno"},
    // Gross profit per customer, returns always in, under both values of 329.
    // This floor reads less than the report must: the sales lines alone,
    // their plain products unrounded, no return lines, no header (the tax
    // mark of the tax basis), no goods (the average cost of a return line
    // without one). It is kept so the figures stay comparable with earlier
    // ones; the rows after it carry the floor that does the report's work.
    {"Pctmtotc", "pctmtotc", false, 1, false, false,
     "SELECT ctmno, SUM(tradeqty * saleprice), SUM(tradeqty * cost) FROM st.opitem WHERE tradedate BETWEEN ?1 AND ?2 GROUP BY ctmno ORDER BY ctmno"},
    {"Pctmtotc329", "pctmtotc", false, 1, false, false,
     "SELECT ctmno, SUM(tradeqty * saleprice), SUM(tradeqty * cost) FROM st.opitem WHERE tradedate BETWEEN ?1 AND ?2 GROUP BY ctmno ORDER BY ctmno", "1"},
    // The same run against a floor that reads what the report reads, by the
    // plainest statement: the sales and the return lines of the period (the
    // line's date and its document's, the documents found by their date
    // index, their lines by number on the covering index of the summed
    // figures) through UNION ALL, each line's amount and cost as plain
    // arithmetic rounded by ROUND (the rate, 0 counting as 1; the tax basis
    // from the document's tax mark: 329 "0" divides a tax-included
    // document's amount by 1.05, "1" multiplies a tax-added document's amount
    // and cost by it; a return's cost rounded to the price decimals, the
    // goods' average cost where it is 0), negated for returns, summed per
    // customer by one GROUP BY. The report's few further steps over the
    // groups (each group's first line, its customer's kind, the margins and
    // the ranking) are not in it.
    {"PctmtotcLines", "pctmtotc", false, 1, false, false,
     "SELECT ctmno, SUM(a), SUM(c) FROM ("
     "SELECT i.ctmno, ROUND(i.tradeqty * i.saleprice * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END) / (CASE WHEN h.taxmark = 2 THEN 1.05 ELSE 1 END), 0) a, "
     "ROUND(i.tradeqty * i.cost * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END), 0) c "
     "FROM st.outp h JOIN st.opitem i ON i.tradeno = h.tradeno WHERE h.tradedate BETWEEN ?1 AND ?2 AND i.tradedate BETWEEN ?1 AND ?2 "
     "UNION ALL SELECT i.ctmno, ROUND(-i.tradeqty * i.saleprice * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END) / (CASE WHEN h.taxmark = 2 THEN 1.05 ELSE 1 END), 0), "
     "ROUND(-i.tradeqty * (CASE WHEN ROUND(i.cost, 2) = 0 THEN COALESCE(g.cost, 0) ELSE ROUND(i.cost, 2) END) * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END), 0) "
     "FROM st.outback h JOIN st.obitem i ON i.tradeno = h.tradeno LEFT JOIN st.goods g ON g.goodno = i.goodno "
     "WHERE h.tradedate BETWEEN ?1 AND ?2 AND i.tradedate BETWEEN ?1 AND ?2) u GROUP BY ctmno ORDER BY ctmno"},
    {"PctmtotcLines329", "pctmtotc", false, 1, false, false,
     "SELECT ctmno, SUM(a), SUM(c) FROM ("
     "SELECT i.ctmno, ROUND(i.tradeqty * i.saleprice * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END) * (CASE WHEN h.taxmark = 1 THEN 1.05 ELSE 1 END), 0) a, "
     "ROUND(i.tradeqty * i.cost * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END) * (CASE WHEN h.taxmark = 1 THEN 1.05 ELSE 1 END), 0) c "
     "FROM st.outp h JOIN st.opitem i ON i.tradeno = h.tradeno WHERE h.tradedate BETWEEN ?1 AND ?2 AND i.tradedate BETWEEN ?1 AND ?2 "
     "UNION ALL SELECT i.ctmno, ROUND(-i.tradeqty * i.saleprice * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END) * (CASE WHEN h.taxmark = 1 THEN 1.05 ELSE 1 END), 0), "
     "ROUND(-i.tradeqty * (CASE WHEN ROUND(i.cost, 2) = 0 THEN COALESCE(g.cost, 0) ELSE ROUND(i.cost, 2) END) * (CASE WHEN i.exrate = 0 THEN 1 ELSE i.exrate END) "
     "* (CASE WHEN h.taxmark = 1 THEN 1.05 ELSE 1 END), 0) "
     "FROM st.outback h JOIN st.obitem i ON i.tradeno = h.tradeno LEFT JOIN st.goods g ON g.goodno = i.goodno "
     "WHERE h.tradedate BETWEEN ?1 AND ?2 AND i.tradedate BETWEEN ?1 AND ?2) u GROUP BY ctmno ORDER BY ctmno", "1"},
    {"Ptotsb", "ptotsb", true, 1, false, false,
     "SELECT salesno, sum(tradeqty), sum(tradeqty * bonusprice) FROM oi.coopitem WHERE datadate BETWEEN ?1 AND ?2 GROUP BY salesno ORDER BY salesno"},
    // Per group: the same rows read raw, grouped by person.
    {"Pdsender", "pdsender", true, 1, false, false,
     "SELECT i.*, COALESCE(h.tax, 0), COALESCE(h.salesno, ''), TRIM(h.sender), COALESCE(c.ctmname, ''), COALESCE(g.goodname, ''), COALESCE(e.salesname, '') "
     "FROM st.opitem i JOIN st.outp h ON h.tradeno = i.tradeno LEFT JOIN st.ctm c ON c.ctmno = i.ctmno LEFT JOIN st.goods g ON g.goodno = i.goodno "
     "LEFT JOIN st.sales e ON e.salesno = h.salesno WHERE h.tradedate BETWEEN ?1 AND ?2 ORDER BY TRIM(h.sender), h.tradedate, h.tradeno, i._rid"},
};

// With VN_BENCH_EXPLAIN set, each statement a run sends to SQLite is
// printed once before the measurement with its query plan, for profiling.
void explainStatements(const std::function<void()>& work)
{
    static bool explained = false;
    if (explained || qEnvironmentVariableIsEmpty("VN_BENCH_EXPLAIN"))
        return;
    explained = true;
    sqlite3* own = dynamic_cast<store::SqliteDriver*>(data().store->connection().driver())->connection();
    for (const QByteArray& sql : bench::statementsOf(own, work)) {
        std::fprintf(stderr, "---- %s\n", sql.constData());
        sqlite3_stmt* plan = nullptr;
        if (sqlite3_prepare_v2(own, QByteArray("EXPLAIN QUERY PLAN " + sql).constData(), -1, &plan, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "  (no plan: %s)\n", sqlite3_errmsg(own));
            continue;
        }
        while (vn::bench::nextRow(plan))
            std::fprintf(stderr, "  %d<%d %s\n", sqlite3_column_int(plan, 0), sqlite3_column_int(plan, 1),
                         reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        sqlite3_finalize(plan);
    }
}

void namedRun(benchmark::State& state, const NamedRun& r, store::Store& st, core::Globals& g)
{
    const trade::reports::ReportKind& k = kind(r.kind);
    trade::reports::Selection s = everything(r.year, st.engine() == store::Engine::SQLite ? u'~' : u'Z');
    s.option = r.option;
    s.check = r.check;
    s.check2 = r.check2;
    g.setmark(QString(), trade::m329_taxinstat, QLatin1String(r.taxBasis));
    if (&st == data().store.get())
        explainStatements([&] {
        switch (k.family) {
        case trade::reports::Family::Lines:
            if (auto run = trade::reports::linesRun(st, g, k, s))
                readAll(*run);
            break;
        case trade::reports::Family::Totals:
            (void)trade::reports::totalsRun(st, g, k, s);
            break;
        case trade::reports::Family::Parties:
            (void)trade::reports::partyRuns(st, g, k, s, [](trade::reports::ReportRun& run) {
                if (!run.table)
                    readAll(run);
                return store::Status::ok();
            });
            break;
        }
    });
    int rows = 0, reports = 0;
    double first = 0;
    for (auto _ : state) {
        rows = 0;
        QElapsedTimer started;
        started.start();
        store::Status failed = store::Status::ok();
        // Held rows are all there at once: the first page is the whole run.
        // Streamed rows hand their first page over as the lines do.
        auto held = [&](const trade::reports::ReportRun& run) {
            if (!run.table) {
                const double made = started.nsecsElapsed() / 1e9;
                double page = 0;
                const int n = readAll(run, &page);
                if (first == 0)
                    first = made + page;
                return n;
            }
            if (first == 0)
                first = started.nsecsElapsed() / 1e9;
            return int(run.table->rowCount());
        };
        first = 0;
        switch (k.family) {
        case trade::reports::Family::Lines:
            if (auto run = trade::reports::linesRun(st, g, k, s)) {
                const double made = started.nsecsElapsed() / 1e9;
                rows = readAll(*run, &first), reports = 1;
                first += made;
            } else {
                failed = run.status();
            }
            break;
        case trade::reports::Family::Totals:
            if (auto run = trade::reports::totalsRun(st, g, k, s)) {
                // Streamed totals hand their first page over as the lines do.
                const double made = started.nsecsElapsed() / 1e9;
                rows = run->table ? held(*run) : readAll(*run, &first), reports = 1;
                if (!run->table)
                    first += made;
            } else {
                failed = run.status();
            }
            break;
        case trade::reports::Family::Parties:
            if (auto n = trade::reports::partyRuns(st, g, k, s, [&](trade::reports::ReportRun& run) {
                    rows += held(run);
                    if (first == 0)
                        first = started.nsecsElapsed() / 1e9;
                    return store::Status::ok();
                }))
                reports = *n;
            else
                failed = n.status();
            break;
        }
        if (!failed) {
            vn::bench::stop(state, qPrintable(failed.message()));
            return;
        }
    }
    state.counters["rows"] = rows;
    state.counters["reports"] = reports;
    state.counters["first_page_s"] = first;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

void namedFloor(benchmark::State& state, const NamedRun& r, const FloorRows& read)
{
    const QString from = r.year ? QStringLiteral("2025-01-01") : QStringLiteral("2017-01-01");
    const QString to = r.year ? QStringLiteral("2025-12-31") : QStringLiteral("2026-12-31");
    int rows = 0;
    for (auto _ : state)
        rows = read(QLatin1String(r.floor), {from, to});
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

// Each row on SQLite as BM_<name> and on the server named by VN_BENCH_PG as
// BM_<name>Pg (figures without a goal), each beside its floor.
void registerNamedRuns()
{
    for (const NamedRun& r : kNamedRuns) {
        if (!rowOf(r.kind))
            continue;
        const std::string name = std::string("BM_") + r.name;
        benchmark::RegisterBenchmark(name.c_str(), [&r](benchmark::State& st) { namedRun(st, r, *data().store, data().g); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
        benchmark::RegisterBenchmark((name + "Floor").c_str(), [&r](benchmark::State& st) { namedFloor(st, r, localRows); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
        benchmark::RegisterBenchmark((name + "Pg").c_str(), [&r](benchmark::State& st) {
            if (TradeServerData* d = tradeServer(st))
                namedRun(st, r, *d->store, d->g);
        })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
        benchmark::RegisterBenchmark((name + "PgFloor").c_str(), [&r](benchmark::State& st) {
            if (TradeServerData* d = tradeServer(st))
                r.serverFloor ? r.serverFloor(st, d) : namedFloor(st, r, serverRows(d));
        })->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    }
}

// The receivable summary of one account month over every customer.
void BM_ReceivableSummary(benchmark::State& state) { totalsRows(state, "ptctmde"); }
void BM_ReceivableSummaryFloor(benchmark::State& state)
{
    const QList<std::pair<const char*, QString>> p{{"?1", QStringLiteral("C000000")}, {"?2", QStringLiteral("C999999")}, {"?3", QStringLiteral("11012")}};
    const QString open = QStringLiteral("(tamount - moneypay - discount)");
    int rows = 0;
    for (auto _ : state) {
        rawRows(QStringLiteral("SELECT ctmno, ctmname FROM st.ctm WHERE ctmno BETWEEN ?1 AND ?2 ORDER BY ctmno"), {p[0], p[1]});
        rows = rawRows(QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 AND %1 <> 0 THEN ROUND(%1 * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec = ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec = ?3 THEN ROUND(moneypay * exrate, 0) + ROUND(discount * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec > ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                                      "SUM(CASE WHEN monthsec > ?3 THEN ROUND(moneypay * exrate, 0) + ROUND(discount * exrate, 0) ELSE 0 END) "
                                      "FROM st.outp WHERE ctmno BETWEEN ?1 AND ?2 GROUP BY ctmno")
                           .arg(open),
                       p);
        rawRows(QStringLiteral("SELECT ctmno, SUM(CASE WHEN monthsec < ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                               "SUM(CASE WHEN monthsec = ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END), "
                               "SUM(CASE WHEN monthsec > ?3 THEN ROUND(tamount * exrate, 0) ELSE 0 END) "
                               "FROM st.outback WHERE ctmno BETWEEN ?1 AND ?2 AND paymark = 1 GROUP BY ctmno"),
                p);
    }
    state.counters["rows"] = rows;
}

// pctmtotc's floor by the plainest direct means: the period's sales and
// return lines read by two statements through the C API (the documents by
// their date index, their lines by number), each line's amount and cost
// rounded in exact integers as the report rounds them (the rate, 0
// counting as 1; 329 "0": a tax-included document's amount divided by
// 1.05; a return's cost at the price decimals, the goods' average cost
// where that is 0), summed per customer in a hash; then each customer's
// first line (the first sale line stored, else the first return line)
// with its customer's kind read by its row identity, the groups ordered by
// customer and ranked by profit. After the timed runs its sums are checked
// against the report's, customer by customer: a floor that differs stops
// the bench.
struct DirectGroup {
    __extension__ __int128 amount = 0, cost = 0;
    qint64 firstSale = 0, firstReturn = 0;
};

// A stored number as whole units of 10^-scale (the values hold at most
// four decimals).
__extension__ __int128 scaled(sqlite3_stmt* st, int column, int scale)
{
    double p = 1;
    for (int i = 0; i < scale; ++i)
        p *= 10;
    return __int128(std::llround(sqlite3_column_double(st, column) * p));
}

// Rounded half away from zero to whole units: value / divisor.
__extension__ __int128 roundedDiv(__int128 value, __int128 divisor)
{
    const __int128 q = value / divisor, r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

void BM_PctmtotcDirectFloor(benchmark::State& state)
{
    sqlite3* db = data().raw;
    auto prepare = [db](const char* sql) { return prepared(db, sql); };
    sqlite3_stmt* sales = prepare("SELECT i.ctmno, i.tradeqty, i.saleprice, i.cost, i.exrate, h.taxmark, i._rid FROM st.outp h "
                                  "JOIN st.opitem i ON i.tradeno = h.tradeno WHERE h.tradedate BETWEEN ?1 AND ?2 AND i.tradedate BETWEEN ?1 AND ?2");
    sqlite3_stmt* returns = prepare("SELECT i.ctmno, i.tradeqty, i.saleprice, i.cost, i.exrate, h.taxmark, i._rid, "
                                    "(SELECT g.cost FROM st.goods g WHERE g.goodno = i.goodno) FROM st.outback h "
                                    "JOIN st.obitem i ON i.tradeno = h.tradeno WHERE h.tradedate BETWEEN ?1 AND ?2 AND i.tradedate BETWEEN ?1 AND ?2");
    sqlite3_stmt* firstSale = prepare("SELECT i.*, h.taxmark, c.ckindno FROM st.opitem i LEFT JOIN st.outp h ON h.tradeno = i.tradeno "
                                      "LEFT JOIN st.ctm c ON c.ctmno = i.ctmno WHERE i._rid = ?1");
    sqlite3_stmt* firstReturn = prepare("SELECT i.*, h.taxmark, c.ckindno FROM st.obitem i LEFT JOIN st.outback h ON h.tradeno = i.tradeno "
                                        "LEFT JOIN st.ctm c ON c.ctmno = i.ctmno WHERE i._rid = ?1");
    const char* from = "2017-01-01";
    const char* to = "2026-12-31";
    std::unordered_map<std::string, DirectGroup> groups;
    std::vector<std::pair<std::string, DirectGroup*>> ranked;
    // Units: quantity 10^-3, price and cost 10^-4, rate 10^-4, the tax basis 100 / 105.
    const __int128 unit = __int128(1000) * 10000 * 10000;
    auto read = [&](sqlite3_stmt* st, bool isReturn) {
        sqlite3_bind_text(st, 1, from, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, to, -1, SQLITE_STATIC);
        while (vn::bench::nextRow(st)) {
            const char* ctm = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            DirectGroup& g = groups[ctm ? ctm : ""];
            const __int128 qty = (isReturn ? -1 : 1) * scaled(st, 1, 3);
            __int128 rate = scaled(st, 4, 4);
            if (rate == 0)
                rate = 10000;
            __int128 cost = scaled(st, 3, 4);
            if (isReturn) {
                cost = roundedDiv(cost, 100) * 100;
                if (cost == 0)
                    cost = scaled(st, 7, 4);
            }
            const __int128 amount = qty * scaled(st, 2, 4) * rate;
            g.amount += sqlite3_column_int(st, 5) == 2 ? roundedDiv(amount * 100, unit * 105) : roundedDiv(amount, unit);
            g.cost += roundedDiv(qty * cost * rate, unit);
            const qint64 rid = sqlite3_column_int64(st, 6);
            qint64& first = isReturn ? g.firstReturn : g.firstSale;
            if (first == 0 || rid < first)
                first = rid;
        }
        sqlite3_reset(st);
    };
    auto firstLine = [&](sqlite3_stmt* st, qint64 rid) {
        sqlite3_bind_int64(st, 1, rid);
        if (!vn::bench::nextRow(st))
            std::abort();
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    };
    for (auto _ : state) {
        groups.clear();
        ranked.clear();
        read(sales, false);
        read(returns, true);
        ranked.reserve(groups.size());
        for (auto& [ctm, g] : groups) {
            if (g.firstSale)
                firstLine(firstSale, g.firstSale);
            else
                firstLine(firstReturn, g.firstReturn);
            ranked.emplace_back(ctm, &g);
        }
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.second->amount - a.second->cost > b.second->amount - b.second->cost; });
    }
    for (sqlite3_stmt* st : {sales, returns, firstSale, firstReturn})
        sqlite3_finalize(st);
    // The same sums as the report's, customer by customer.
    core::Globals& g = data().g;
    g.setmark(QString(), trade::m329_taxinstat, QStringLiteral("0"));
    trade::reports::Selection sel = everything(false, u'~');
    auto run = trade::reports::totalsRun(*data().store, g, kind("pctmtotc"), sel);
    if (!run || !run->table) {
        vn::bench::stop(state, "the report did not run");
        return;
    }
    const reporting::ReportTable& t = *run->table;
    const int ctmCol = t.column(u"ctmno"), amountCol = t.column(u"saleprice"), costCol = t.column(u"saleprice2");
    if (t.rowCount() != int(groups.size())) {
        vn::bench::stop(state, qPrintable(QStringLiteral("the floor has %1 customers, the report %2").arg(groups.size()).arg(t.rowCount())));
        return;
    }
    for (int r = 0; r < t.rowCount(); ++r) {
        const auto it = groups.find(t.value(r, ctmCol).toString().trimmed().toStdString());
        const qint64 amount = std::llround(t.value(r, amountCol).toDouble()), cost = std::llround(t.value(r, costCol).toDouble());
        if (it == groups.end() || qint64(it->second.amount) != amount || qint64(it->second.cost) != cost) {
            vn::bench::stop(state, qPrintable(QStringLiteral("the floor's sums of %1 differ from the report's (%2, %3)")
                                                  .arg(t.value(r, ctmCol).toString()).arg(amount).arg(cost)));
            return;
        }
    }
    state.counters["rows"] = int(groups.size());
    state.counters["peak_MB"] = bench::peakMegabytes();
}

// pdcgpro's floor by the plainest direct means: the year's sales lines
// with their documents read by one statement through the C API (the
// documents by their date index, their lines by number), summed per goods
// in a hash (the quantities, each line's amount rounded in exact integers
// at the document's rate, 0 counting as 1), each goods' first customer
// in code order and that customer's first line stored kept as the scan
// passes; then each first line with its document, goods and customer read
// by its row identity, the goods in code order. After the timed runs its
// sums are checked against the report's, goods by goods.
struct GoodsGroup {
    __extension__ __int128 qty = 0, amount = 0, pqty1 = 0, pqty2 = 0, pqty4 = 0;
    std::string firstCtm;
    qint64 firstRid = 0;
};

// A floor's goods as the report's rows are checked: each goods' quantity,
// amount and first customer.
RowCheck goodsCheck(const std::unordered_map<std::string, GoodsGroup>& groups)
{
    RowCheck check;
    for (const auto& [goods, g] : groups)
        check.add({QString::fromStdString(goods), numberAt(unitsText(g.qty, 3), 3), numberAt(unitsText(g.amount, 0), 0), QString::fromStdString(g.firstCtm)});
    return check;
}

void BM_PdcgproDirectFloor(benchmark::State& state)
{
    sqlite3* db = data().raw;
    auto prepare = [db](const char* sql) { return prepared(db, sql); };
    sqlite3_stmt* lines = prepare("SELECT i.goodno, i.ctmno, i.tradeqty, i.saleprice, h.exrate, i.pqty1, i.pqty2, i.pqty4, i._rid FROM st.outp h "
                                  "JOIN st.opitem i ON i.tradeno = h.tradeno WHERE h.tradedate BETWEEN ?1 AND ?2 AND i.tradedate BETWEEN ?1 AND ?2");
    sqlite3_stmt* first = prepare("SELECT i.saleprice, i.cost, h.tax, h.taxmark, h.exrate, h.stno, g.goodname, g.unit, c.ctmname FROM st.opitem i "
                                  "LEFT JOIN st.outp h ON h.tradeno = i.tradeno LEFT JOIN st.goods g ON g.goodno = i.goodno "
                                  "LEFT JOIN st.ctm c ON c.ctmno = i.ctmno WHERE i._rid = ?1");
    std::unordered_map<std::string, GoodsGroup> groups;
    std::vector<std::pair<std::string, GoodsGroup*>> ordered;
    const __int128 unit = __int128(1000) * 10000 * 10000;
    for (auto _ : state) {
        groups.clear();
        ordered.clear();
        sqlite3_bind_text(lines, 1, "2025-01-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(lines, 2, "2025-12-31", -1, SQLITE_STATIC);
        while (vn::bench::nextRow(lines)) {
            const char* goods = reinterpret_cast<const char*>(sqlite3_column_text(lines, 0));
            const char* ctmText = reinterpret_cast<const char*>(sqlite3_column_text(lines, 1));
            GoodsGroup& g = groups[goods ? goods : ""];
            const __int128 qty = scaled(lines, 2, 3);
            __int128 rate = scaled(lines, 4, 4);
            if (rate == 0)
                rate = 10000;
            g.qty += qty;
            g.amount += roundedDiv(qty * scaled(lines, 3, 4) * rate, unit);
            g.pqty1 += scaled(lines, 5, 3);
            g.pqty2 += scaled(lines, 6, 3);
            g.pqty4 += scaled(lines, 7, 3);
            const std::string ctm = ctmText ? ctmText : "";
            const qint64 rid = sqlite3_column_int64(lines, 8);
            if (g.firstRid == 0 || ctm < g.firstCtm || (ctm == g.firstCtm && rid < g.firstRid)) {
                g.firstCtm = ctm;
                g.firstRid = rid;
            }
        }
        sqlite3_reset(lines);
        ordered.reserve(groups.size());
        for (auto& [goods, g] : groups) {
            sqlite3_bind_int64(first, 1, g.firstRid);
            if (!vn::bench::nextRow(first))
                std::abort();
            for (int c = 0; c < sqlite3_column_count(first); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(first, c));
            sqlite3_reset(first);
            ordered.emplace_back(goods, &g);
        }
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    for (sqlite3_stmt* st : {lines, first})
        sqlite3_finalize(st);
    state.counters["rows"] = int(groups.size());
    state.counters["peak_MB"] = bench::peakMegabytes();
    checkRows(state, "Pdcgpro", false, [&] { return goodsCheck(groups); }, [&] { return pdcgproReport(*data().store, data().g, u'~'); });
}

void pdcgproServerFloor(benchmark::State& state, TradeServerData* d)
{
    const QByteArray lines = "SELECT i.goodno, i.ctmno, i.tradeqty, i.saleprice, h.exrate, i.pqty1, i.pqty2, i.pqty4, i._rid FROM st.outp h "
                             "JOIN st.opitem i ON i.tradeno = h.tradeno WHERE h.tradedate BETWEEN $1 AND $2 AND i.tradedate BETWEEN $1 AND $2";
    const QByteArray first = "SELECT i._rid, i.saleprice, i.cost, h.tax, h.taxmark, h.exrate, h.stno, g.goodname, g.unit, c.ctmname FROM st.opitem i "
                             "LEFT JOIN st.outp h ON h.tradeno = i.tradeno "
                             "LEFT JOIN LATERAL (SELECT goodname, unit FROM st.goods WHERE goodno = i.goodno ORDER BY _rid LIMIT 1) g ON TRUE "
                             "LEFT JOIN LATERAL (SELECT ctmname FROM st.ctm WHERE ctmno = i.ctmno ORDER BY _rid LIMIT 1) c ON TRUE "
                             "WHERE i._rid = ANY($1::bigint[])";
    std::unordered_map<std::string, GoodsGroup> groups;
    std::vector<std::pair<std::string, GoodsGroup*>> ordered;
    const __int128 unit = __int128(1000) * 10000 * 10000;
    for (auto _ : state) {
        groups.clear();
        ordered.clear();
        d->stream(lines, {"2025-01-01", "2025-12-31"}, [&](const PGresult* r) {
            GoodsGroup& g = groups[PQgetvalue(r, 0, 0)];
            const __int128 qty = scaledText(PQgetvalue(r, 0, 2), 3);
            __int128 rate = scaledText(PQgetvalue(r, 0, 4), 4);
            if (rate == 0)
                rate = 10000;
            g.qty += qty;
            g.amount += roundedDiv(qty * scaledText(PQgetvalue(r, 0, 3), 4) * rate, unit);
            g.pqty1 += scaledText(PQgetvalue(r, 0, 5), 3);
            g.pqty2 += scaledText(PQgetvalue(r, 0, 6), 3);
            g.pqty4 += scaledText(PQgetvalue(r, 0, 7), 3);
            const char* ctm = PQgetvalue(r, 0, 1);
            const qint64 rid = std::strtoll(PQgetvalue(r, 0, 8), nullptr, 10);
            if (g.firstRid == 0 || g.firstCtm.compare(ctm) > 0 || (g.firstCtm == ctm && rid < g.firstRid)) {
                g.firstCtm = ctm;
                g.firstRid = rid;
            }
        });
        std::string rids = "{";
        ordered.reserve(groups.size());
        for (auto& [goods, g] : groups) {
            if (rids.size() > 1)
                rids += ',';
            rids += std::to_string(g.firstRid);
            ordered.emplace_back(goods, &g);
        }
        rids += '}';
        const int firsts = d->stream(first, {rids.c_str()}, [](const PGresult* r) {
            for (int c = 0; c < PQnfields(r); ++c)
                benchmark::DoNotOptimize(PQgetvalue(r, 0, c));
        });
        if (firsts != int(groups.size())) {
            vn::bench::stop(state, qPrintable(QStringLiteral("%1 goods, %2 first lines").arg(groups.size()).arg(firsts)));
            return;
        }
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    state.counters["rows"] = int(groups.size());
    checkRows(state, "PdcgproPg", false, [&] { return goodsCheck(groups); }, [&] { return pdcgproReport(*d->store, d->g, u'Z'); });
}

// The batch print of sales documents (pdayoutp) over one month's
// documents (about 2,500): each document's slip made whole (its header,
// customer, staff member and footer, its lines with their goods) and its
// rows read, as the print hands each to the report output; next to its
// floor by the plainest direct means, the month's numbers by one statement
// and each document by two through the C API: its header with its
// customer, staff member and footer lines joined, and its lines in stored
// order with their goods joined, every column read. The floor checks each
// document has its header and lines. The figure is per document.
trade::reports::Selection batchMonth()
{
    trade::reports::Selection s = everything(true, u'~');
    s.dateFrom = QDate(2025, 12, 1);
    s.dateTo = QDate(2025, 12, 31);
    return s;
}

void BM_BatchSlips(benchmark::State& state)
{
    const trade::reports::ReportKind& k = kind("pdayoutp");
    const trade::reports::Selection s = batchMonth();
    int documents = 0, rows = 0;
    for (auto _ : state) {
        rows = 0;
        auto n = trade::reports::partyRuns(*data().store, data().g, k, s, [&](trade::reports::ReportRun& run) {
            rows += readAll(run);
            return store::Status::ok();
        });
        if (!n) {
            vn::bench::stop(state, qPrintable(n.message()));
            return;
        }
        documents = *n;
    }
    state.counters["documents"] = documents;
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_BatchSlipsFloor(benchmark::State& state)
{
    sqlite3* db = data().raw;
    auto prepare = [db](const char* sql) { return prepared(db, sql); };
    sqlite3_stmt* numbers = prepare("SELECT tradeno FROM st.outp WHERE tradedate BETWEEN ?1 AND ?2 ORDER BY tradeno, _rid");
    sqlite3_stmt* header = prepare("SELECT h.*, e.salesname, c.idno, c.ctmname, c.tel1, c.fax1, c.placeno, c.addressr, c.attention, "
                                   "f.line_1, f.line_2, f.line_3, f.line_4, f.line_5, f.line_6, f.line_7, f.line_8 FROM st.outp h "
                                   "LEFT JOIN st.sales e ON e.salesno = h.salesno LEFT JOIN st.ctm c ON c.ctmno = h.ctmno "
                                   "LEFT JOIN st.sig f ON f.signo = h.signo WHERE h.tradeno = ?1");
    sqlite3_stmt* lines = prepare("SELECT i.*, g.* FROM st.opitem i LEFT JOIN st.goods g ON g.goodno = i.goodno WHERE i.tradeno = ?1 ORDER BY i._rid");
    auto readEvery = [](sqlite3_stmt* st) {
        int n = 0;
        while (vn::bench::nextRow(st)) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++n;
        }
        sqlite3_reset(st);
        return n;
    };
    int documents = 0, rows = 0;
    for (auto _ : state) {
        documents = rows = 0;
        sqlite3_bind_text(numbers, 1, "2025-12-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(numbers, 2, "2025-12-31", -1, SQLITE_STATIC);
        std::vector<QByteArray> docs;
        while (vn::bench::nextRow(numbers))
            docs.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(numbers, 0)));
        sqlite3_reset(numbers);
        for (const QByteArray& no : docs) {
            sqlite3_bind_text(header, 1, no.constData(), int(no.size()), SQLITE_STATIC);
            sqlite3_bind_text(lines, 1, no.constData(), int(no.size()), SQLITE_STATIC);
            const int heads = readEvery(header), n = readEvery(lines);
            if (heads != 1 || n == 0) {
                vn::bench::stop(state, qPrintable(QStringLiteral("document %1: %2 headers, %3 lines").arg(QString::fromLatin1(no)).arg(heads).arg(n)));
                return;
            }
            rows += n;
            ++documents;
        }
    }
    for (sqlite3_stmt* st : {numbers, header, lines})
        sqlite3_finalize(st);
    state.counters["documents"] = documents;
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

// pdayoc by customer over the last `years` years exported by the report
// output's export script, to a CSV and a spreadsheet file.
void BM_ExportLines(benchmark::State& state)
{
    QTemporaryDir home;
    core::Globals& g = data().g;
    g.home = home.path();
    for (const char* sub : {"rpt", "scripts", "tmp"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    g._xtemppath = home.filePath(QStringLiteral("tmp")) + u'/';
    QFile script(home.filePath(QStringLiteral("scripts/ex_pdayoc.js")));
    if (!script.open(QIODevice::WriteOnly) || script.write("report.writeCsv(); report.writeXlsx();\n") < 0) {
        vn::bench::stop(state, "no script");
        return;
    }
    script.close();
    bench::NoDesktop desktop;
    reporting::ReportSession session(g, desktop);
    auto s = tenYears();
    s.option = 2;
    s.dateFrom = QDate(2027 - int(state.range(0)), 1, 1);
    int rows = 0;
    double peak = 0;
    for (auto _ : state) {
        const double base = bench::startPeakHere();
        auto run = trade::reports::linesRun(*data().store, g, kind("pdayoc"), s);
        if (!run) {
            vn::bench::stop(state, qPrintable(run.message()));
            return;
        }
        reporting::ReportJob job;
        job.stream = run->rows;
        job.variables = run->variables;
        bench::must(reporting::xReport2(session, job, reporting::PrintExport, run->layout, 0, 0, QStringLiteral("ex_pdayoc")));
        peak = bench::peakSinceMegabytes(base);
        rows = readAll(*run);
    }
    state.counters["rows"] = rows;
    state.counters["export_peak_MB"] = peak;
    state.counters["process_peak_MB"] = bench::peakMegabytes();
}

} // namespace

BENCHMARK(BM_LinesByCustomer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LinesByCustomerFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintedLinesByCustomer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintedLinesByCustomerFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ProfitPerGoods)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ProfitPerGoodsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StatementsOneMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StatementsOneMonthFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckReceivables)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckReceivablesFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckPayables)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckPayablesFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckReceivablesPg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckReceivablesPgFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckPayablesPg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RecheckPayablesPgFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LinesByCustomerPg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_LinesByCustomerPgFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintedLinesByCustomerPg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintedLinesByCustomerPgFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ProfitPerGoodsPg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ProfitPerGoodsPgFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StatementsOneMonthPg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StatementsOneMonthPgFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReceivableSummary)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReceivableSummaryFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PctmtotcDirectFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PdcgproDirectFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BatchSlips)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BatchSlipsFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ExportLines)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    data();
    registerNamedRuns();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
