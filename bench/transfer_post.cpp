// The journal transfer on the real path: 10,000 sales documents of 500
// customers with their party account items, the shipped sales model, and
// a general ledger already holding 1,000,000 voucher lines; SQLite with
// synchronous FULL. Each run loads the range, ticks everything, generates
// and posts through the engine (no widgets), in grouping modes 1 and 3.
// The floor, measured in the same run and through the same store, writes
// the same rows in one transaction by plain INSERT…SELECT statements and
// one UPDATE of the documents: the batch header, the document lines, the
// journal lines, the voucher headers, the voucher lines and the stamps.
// Runs are interleaved (floor, engine, floor, engine …), three of each;
// the summary gives the medians and engine ÷ floor. Goal: at most 2 in
// both modes. The receipt member (10,000 receipts, model 05) is measured
// the same way; with VN_BENCH_PG the PostgreSQL figures follow (no goal).
//
//   ninja -C build -j3 bench_transfer_post && build/bench/bench_transfer_post
//   export VN_PG_DIR=/tmp/vn-pg-bench; eval "$(VN_PG_DURABLE=1 tests/pgserver start)"
//   VN_BENCH_PG="$VN_TEST_PG" build/bench/bench_transfer_post
#include "benchsupport.h"

#include "accounting/transfer.h"
#include "core/globals.h"
#include "schema/ga.h"
#include "schema/sg.h"
#include "schema/st.h"
#include "store/store.h"
#include "store/transaction.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

using namespace vn;

namespace {

// Builds a filled set of books once for each database engine, then times pairs of runs against it,
// a floor run in plain SQL and a run through the transfer engine, with a reset before each so that
// both start from the same rows. The timings collect in one map under names made of engine, form,
// mode and side. Only after all the measuring is done are the medians handed to Google Benchmark,
// which merely reports them. The floor and the engine run use the same date range and model, so a
// change to one of them must be made in the other too.
constexpr int kDocuments = 10000;
constexpr int kCustomers = 500;
constexpr int kLedgerVouchers = 250000;   // 4 lines each: 1,000,000 lines
constexpr int kRepetitions = 3;

// The zeros go in front and the last width characters are kept: for width 4 and i = 37, '0000' ||
// 37 is '000037', and substr from position 6 - 3 = 3 gives '0037'. A longer number loses its
// leading digits. The parentheses around the expression matter because SQLite binds || tighter
// than + or %. An expression must not hold a % directly followed by a digit, as the second arg()
// would take it for a place marker; hence "i % 500" with a space.
QString digits(const QString& expr, int width)
{
    // Zero-padded text of an integer expression, the same on both engines.
    const QString padded = QStringLiteral("('%1' || (%2))").arg(QString(width, u'0'), expr);
    return QStringLiteral("substr(%1, length(%1) - %2)").arg(padded).arg(width - 1);
}

// Gives i = 0 to count - 1, as the condition tests the row before the new one. The first row comes
// without a test, so a count of 0 would still give one row. The text ends in a space, ready for
// the INSERT or for a further table expression.
QString series(int count) { return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count - 1); }

std::optional<store::StoreConfig> benchServer()
{
    auto server = bench::benchServer();
    if (!server)
        return std::nullopt;
    store::StoreConfig c = *server;
    c.database = QStringLiteral("vn_bench_transfer");
    // A database cannot be dropped over a connection to itself, so this goes through the postgres
    // database. A failed connection shows up below: PQexec then returns null, for which
    // PQresultStatus reports a fatal error.
    PGconn* admin = PQconnectdb(QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres").arg(c.host).arg(c.port).arg(c.user).toUtf8().constData());
    // Both statements are refused inside a transaction block, so each is sent on its own. FORCE
    // ends sessions left from an earlier run, which would otherwise block the drop. template0
    // allows an encoding and locale that differ from the server's default, and the C collation
    // compares text by bytes, as SQLite does by default.
    for (const char* sql : {"DROP DATABASE IF EXISTS vn_bench_transfer WITH (FORCE)",
                            "CREATE DATABASE vn_bench_transfer TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'"}) {
        PGresult* r = PQexec(admin, sql);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            bench::must(store::Status::fail(QString::fromUtf8(PQerrorMessage(admin))));
        PQclear(r);
    }
    PQfinish(admin);
    return c;
}

// One database with its globals, shared by all runs on one engine. Members are destroyed in
// reverse order, so the store is closed before the temporary directory that may hold its files is
// removed; keep dir declared first.
struct Books {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    core::Globals g;

    explicit Books(std::optional<store::StoreConfig> server)
    {
        store::StoreConfig c;
        if (server)
            c = *server;
        else
            c.dataDir = dir.path();
        auto opened = store::Store::open(c);
        bench::must(opened.status());
        store = std::move(*opened);
        store::Store& st = *store;
        for (auto build : {schema::_indexst, schema::_indexsg, schema::_indexga})
            bench::must(build(st, [](const QString&) {}));
        bench::must(schema::seedga(st));
        bench::must(schema::seedsg(st));
        g.home = dir.path();
        g.padMarks();
        // A fixed day keeps the runs independent of the calendar. It equals the last day of the
        // range and the date the floor writes.
        g._xtoday = QDate(2025, 3, 31);
        g.setmark(" ", 252, "2");
        g.setmark("4", 241, "1");   // one-document vouchers dated by their document
        // One transaction for all the filling, so that the data is synced to disk at one commit
        // and not after each statement.
        store::Transaction tx(st);
        bench::must(tx.status());
        // Customers count from 0000 and their items from 001, so i = 36 pairs C0036 with item
        // 1122-037. The same i must drive both texts in the statements below.
        const QString i4 = digits(QStringLiteral("i"), 4), i3 = digits(QStringLiteral("i + 1"), 3), i7 = digits(QStringLiteral("i"), 7);
        // Two months, as a month holds at most 9,999 voucher numbers.
        const QString day = QStringLiteral("'2025-0' || (2 + i % 2) || '-' || ") + digits(QStringLiteral("1 + (i / 2) % 28"), 2);
        // The 500 must agree with kCustomers, or documents would name customers without an account
        // item. Each customer gets 10,000 / 500 = 20 documents. As 500 is even, i and i % 500 are
        // both odd or both even, so a customer's documents all fall in one month: those of C0037
        // in March.
        const QString party = QStringLiteral("'C' || ") + digits(QStringLiteral("i % 500"), 4);
        bench::must(st.run(series(kCustomers) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) SELECT 'C' || %1, 'Customer ' || %1 FROM n").arg(i4)));
        bench::must(st.run(series(kCustomers) + QStringLiteral("INSERT INTO ga.items (itemno, itemname) SELECT '1122-' || %1, 'receivable' FROM n").arg(i3)));
        bench::must(st.run(series(kCustomers) + QStringLiteral("INSERT INTO sg.ctmitem (ctmno, itemno1, itemno2) SELECT 'C' || %1, '1122-' || %2, '' FROM n").arg(i4, i3)));
        // The total is the amount plus the tax: i = 10 gives 1003 + 50 = 1053.
        bench::must(st.run(series(kDocuments) + QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, tradedate, taxmark, amount, tax, tamount) "
                                                               "SELECT 'S' || %1, %2, %3, 1, 1000 + i % 7, 50, 1050 + i % 7 FROM n")
                                                    .arg(i7, party, day)));
        // Cash and cheque add up to the total: i = 10 gives 300 + 703 = 1003.
        bench::must(st.run(series(kDocuments) + QStringLiteral("INSERT INTO st.cashin (cashino, ctmno, datadate, monthsec, cashpay, checkpay, totpay) "
                                                               "SELECT 'R' || %1, %2, %3, '2503', 300, 700 + i % 7, 1000 + i % 7 FROM n")
                                                    .arg(i7, party, day)));
        // The leading H marks the history. reset() spares vouchers by this letter alone, so no
        // voucher written by a run may begin with it.
        const QString h8 = QStringLiteral("'H' || ") + digits(QStringLiteral("i"), 8);
        bench::must(st.run(series(kLedgerVouchers) + QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, tpricea, tpriceb, memo) "
                                                                    "SELECT %1, '2024-06-01', '2024-06-01', 400, 400, 'history' FROM n").arg(h8)));
        bench::must(st.run(series(kLedgerVouchers) + QStringLiteral(", k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 4) "
                                                                    "INSERT INTO ga.acitem (accno, accdate, indate, line_no, itemno, pricea, priceb, memo) "
                                                                    "SELECT %1, '2024-06-01', '2024-06-01', j, CASE WHEN j < 3 THEN '1101-000' ELSE '4101-000' END, "
                                                                    "CASE WHEN j < 3 THEN 200 ELSE 0 END, CASE WHEN j < 3 THEN 0 ELSE 200 END, 'history' FROM n CROSS JOIN k")
                                                         .arg(h8)));
        bench::must(tx.commit());
        // Comes after the filling, so that the query planner knows the real table sizes before the
        // first timed run.
        bench::must(st.gatherStatistics());
    }

    // Everything a run wrote goes; the documents are untransferred again.
    void reset(const accounting::TransferKind& kind)
    {
        store::Transaction tx(*store);
        bench::must(tx.status());
        // The work tables and stamps cleared are those of the given kind only, while the ledger
        // loses every voucher outside the history. After a change of kind the earlier kind's
        // documents therefore stay stamped, though their vouchers are gone.
        for (const QString& sql : QStringList
             {QStringLiteral("DELETE FROM ga.acitem WHERE accno NOT LIKE 'H%'"), QStringLiteral("DELETE FROM ga.acc WHERE accno NOT LIKE 'H%'"),
              QStringLiteral("DELETE FROM ga.seqno"), QStringLiteral("DELETE FROM ") + kind.header(),
              QStringLiteral("DELETE FROM ") + kind.documents(), QStringLiteral("DELETE FROM ") + kind.lines(),
              QStringLiteral("UPDATE %1 SET %2 = '' WHERE %2 <> ''").arg(kind.sourceTable, kind.stampField)})
            bench::must(store->run(sql));
        bench::must(tx.commit());
    }
};

// The floor: the rows the engine writes, by plain statements in one transaction.
double floorRun(Books& b, const accounting::TransferKind& kind, int mode)
{
    store::Store& st = *b.store;
    // A fixed number can serve every run because reset() empties the kind's tables first.
    const QString t = QStringLiteral("Z00001");
    // The same list names the columns read and the columns written in the INSERT below, so each
    // name must exist in both the source table and the kind's document table.
    QStringList docCols{kind.numberField, kind.partyField, kind.dateField, QStringLiteral("curtype"), QStringLiteral("exrate")};
    if (!kind.monthField.isEmpty())
        docCols.append(kind.monthField);
    if (kind.taxResplit)
        docCols.append(QStringLiteral("taxmark"));
    for (const auto& f : kind.loaded)
        if (!f.source.isEmpty())
            docCols.append(f.field);
    // The first letter is replaced by F: S0000012 becomes F0000012 in mode 1, giving a voucher per
    // document, and C0037 becomes F0037 otherwise, giving a voucher per party.
    const QString voucher = mode == 1 ? QStringLiteral("'F' || substr(%1, 2)").arg(kind.numberField)
                                      : QStringLiteral("'F' || substr(%1, 2)").arg(kind.partyField);
    // Turns the code in a model line into the document amount it stands for. A code with field a
    // and minus b gives "WHEN code THEN d.a - d.b". A code not in the list yields 0, and a line
    // with 0 on both sides is dropped later. kind.codes must not be empty, as a CASE without WHEN
    // is not valid SQL.
    auto side = [&](const char* code) {
        QStringList whens;
        for (const auto& c : kind.codes)
            whens.append(QStringLiteral("WHEN %1 THEN d.%2%3").arg(c.code).arg(c.field, c.minus.isEmpty() ? QString() : QStringLiteral(" - d.") + c.minus));
        return QStringLiteral("CASE m.%1 %2 ELSE 0 END").arg(QLatin1String(code), whens.join(u' '));
    };
    const QString debit = side("dbno1"), credit = side("dbno2");
    // The party's own item replaces the model's when the line asks for it and the first four
    // characters agree, as with 1122-037 for a 1122 item. For a party without an item the LEFT
    // JOIN gives null, the test is not true, and the model's item stays.
    const QString account = QStringLiteral("CASE WHEN m.smark = 1 AND substr(ci.itemno1, 1, 4) = substr(m.itemno, 1, 4) THEN ci.itemno1 ELSE m.itemno END");
    QElapsedTimer timer;
    timer.start();
    store::Transaction tx(st);
    bench::must(tx.status());
    bench::must(st.run(QStringLiteral("INSERT INTO %1 (tranno, datadate, bdate, edate, modelno, trantype) VALUES (:t, '2025-03-31', '2025-02-01', '2025-03-31', :m, :y)")
                           .arg(kind.header()),
                       {{"t", t}, {"m", kind.defaultModel}, {"y", mode}}));
    // Takes the documents in the range that bear no stamp yet. The dates are ISO text, so
    // comparing them as text keeps calendar order, and both bounds are included.
    bench::must(st.run(QStringLiteral("INSERT INTO %1 (tranno, tranmark, accno, %2) SELECT :t, 1, %3, %2 FROM %4 "
                                      "WHERE %5 >= '2025-02-01' AND %5 <= '2025-03-31' AND %6 = ''")
                           .arg(kind.documents(), docCols.join(u','), voucher, kind.sourceTable, kind.dateField, kind.stampField),
                       {{"t", t}}));
    // Mode 1 writes a row per document and model line, dated by the document. The other branch
    // adds up a party's documents per model line, under the lowest document number and the last
    // day of the range; min() around the account only satisfies GROUP BY. The party item table
    // must hold at most one row per party, since a second would double the amounts.
    if (mode == 1)
        bench::must(st.run(QStringLiteral("INSERT INTO %1 (tranno, %2, accno, accdate, line_no, itemno, memo, pricea, priceb, %3, titleno) "
                                          "SELECT :t, d.%2, d.accno, d.%9, m.line_no, %4, 'memo', %5, %6, d.%3, '00' "
                                          "FROM %7 d JOIN sg.modeli m ON m.modelno = :m LEFT JOIN %8 ci ON ci.%3 = d.%3 "
                                          "WHERE d.tranno = :t AND (%5 <> 0 OR %6 <> 0)")
                               .arg(kind.lines(), kind.numberField, kind.partyField, account, debit, credit, kind.documents(), kind.partyItems,
                                    kind.dateField),
                           {{"t", t}, {"m", kind.defaultModel}}));
    else
        bench::must(st.run(QStringLiteral("INSERT INTO %1 (tranno, %2, accno, accdate, line_no, itemno, memo, pricea, priceb, %3, titleno) "
                                          "SELECT :t, min(d.%2), d.accno, '2025-03-31', m.line_no, min(%4), 'memo', sum(%5), sum(%6), d.%3, '00' "
                                          "FROM %7 d JOIN sg.modeli m ON m.modelno = :m LEFT JOIN %8 ci ON ci.%3 = d.%3 "
                                          "WHERE d.tranno = :t GROUP BY d.accno, d.%3, m.line_no HAVING sum(%5) <> 0 OR sum(%6) <> 0")
                               .arg(kind.lines(), kind.numberField, kind.partyField, account, debit, credit, kind.documents(), kind.partyItems),
                           {{"t", t}, {"m", kind.defaultModel}}));
    // The header totals are summed from the journal lines just written, so this must follow them.
    // min() picks one value per voucher for the columns outside the grouping.
    bench::must(st.run(QStringLiteral("INSERT INTO ga.acc (accno, accdate, indate, tpricea, tpriceb, memo, tradeno, %1, acsource) "
                                      "SELECT accno, min(accdate), '2025-03-31', sum(pricea), sum(priceb), min(memo), min(%2), min(%1), :s "
                                      "FROM %3 WHERE tranno = :t GROUP BY accno")
                           .arg(kind.partyField, kind.numberField, kind.lines()),
                       {{"t", t}, {"s", kind.acsource}}));
    bench::must(st.run(QStringLiteral("INSERT INTO ga.acitem (accno, accdate, indate, line_no, itemno, pricea, priceb, memo, tradeno, %1) "
                                      "SELECT accno, accdate, '2025-03-31', line_no, itemno, pricea, priceb, memo, %2, %1 FROM %3 WHERE tranno = :t")
                           .arg(kind.partyField, kind.numberField, kind.lines()),
                       {{"t", t}}));
    // Both tables in the UPDATE have the number column, so it must be qualified; the part after
    // the dot, outp for st.outp, serves for that.
    const QString src = kind.sourceTable.section(u'.', 1);
    bench::must(st.run(QStringLiteral("UPDATE %1 SET %2 = d.accno FROM %3 d WHERE d.tranno = :t AND d.%4 = %5.%4 AND %5.%2 = ''")
                           .arg(kind.sourceTable, kind.stampField, kind.documents(), kind.numberField, src),
                       {{"t", t}}));
    // The commit belongs in the timed span, because that is where the wait for the disk falls.
    bench::must(tx.commit());
    return double(timer.nsecsElapsed()) / 1e9;
}

// Returns seconds, like floorRun(), and puts the number of vouchers posted into *vouchers. The
// range and mode must be set before loading, and documents must be loaded before selectAll() can
// tick them.
double engineRun(Books& b, const accounting::TransferKind& kind, int mode, int* vouchers)
{
    QElapsedTimer timer;
    timer.start();
    const auto s = accounting::TransferSettings::fromSettings(b.g);
    auto batch = accounting::newBatch(*b.store, kind, s);
    bench::must(batch.status());
    batch->bdate = QDate(2025, 2, 1);
    batch->edate = QDate(2025, 3, 31);
    batch->trantype = mode;
    bench::must(accounting::loadDocuments(*b.store, kind, s, *batch));
    // Readings count from the start of the run, so the step times printed below are differences
    // between them.
    const qint64 loaded = timer.nsecsElapsed();
    batch->selectAll();
    bench::must(accounting::generate(*b.store, kind, s, *batch));
    const qint64 generated = timer.nsecsElapsed();
    auto r = accounting::postBatch(*b.store, b.g, kind, s, *batch);
    bench::must(r.status());
    if (qEnvironmentVariableIsSet("VN_BENCH_STEPS"))
        std::fprintf(stderr, "%s mode %d: load %.0f ms, generate %.0f ms, post %.0f ms\n", qPrintable(kind.form), mode, loaded / 1e6,
                     (generated - loaded) / 1e6, (timer.nsecsElapsed() - generated) / 1e6);
    *vouchers = int(r->vouchers.size());
    return double(timer.nsecsElapsed()) / 1e9;
}

// Times are kept per side, under keys such as sqlite/outpacc/mode1/floor; voucher counts are kept
// under the same key without the last part.
struct Figures {
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, int> vouchers;
};

void measure(Books& b, const char* engine, Figures& f)
{
    for (const char* form : {"outpacc", "cashiacc"}) {
        const auto& kind = *accounting::transferKind(QLatin1String(form));
        for (int rep = 0; rep < kRepetitions; ++rep)
            for (int mode : {1, 3}) {
                const std::string key = std::string(engine) + "/" + form + "/mode" + std::to_string(mode);
                // Needed before each of the two runs: the one before has stamped the documents,
                // and the next would find none left to transfer.
                b.reset(kind);
                f.times[key + "/floor"].push_back(floorRun(b, kind, mode));
                b.reset(kind);
                int n = 0;
                f.times[key + "/engine"].push_back(engineRun(b, kind, mode, &n));
                f.vouchers[key] = n;
            }
    }
}

// Takes a copy, so sorting leaves the recorded order alone. Three values give index 1, the middle
// one; an even count would give the upper of the two middle values. The list must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Figures figures;
    {
        // The inner scope closes the SQLite books and removes their directory before the
        // PostgreSQL runs begin.
        Books sqlite(std::nullopt);
        measure(sqlite, "sqlite", figures);
    }
    if (auto server = benchServer()) {
        Books pg(server);
        measure(pg, "postgresql", figures);
    }
    // Each median as a benchmark of its own, so the figures come out in
    // the usual report, with the ratio to the floor beside the engine's.
    static std::vector<std::string> names;
    // All names are collected before the first c_str() below, since a growing vector may move its
    // strings.
    for (const auto& [key, times] : figures.times)
        names.push_back(key);
    for (const std::string& key : names) {
        const double m = median(figures.times[key]);
        // "/engine" has 7 characters; the length test keeps the subtraction from wrapping round on
        // a shorter key.
        const bool engine = key.size() > 7 && key.substr(key.size() - 7) == "/engine";
        const std::string base = key.substr(0, key.rfind('/'));
        // An engine median of 0.9 s over a floor of 0.5 s gives 1.8. A floor entry shows 1.
        const double ratio = engine ? m / median(figures.times[base + "/floor"]) : 1.0;
        const int vouchers = figures.vouchers[base];
        // The values are captured by copy, as the lambda runs after this loop has ended. With one
        // iteration and manual time the report shows the stored median, not the time of the empty
        // loop.
        benchmark::RegisterBenchmark(key.c_str(), [m, ratio, vouchers](benchmark::State& s) {
            for (auto _ : s)
                s.SetIterationTime(m);
            s.counters["ratio_to_floor"] = ratio;
            s.counters["vouchers"] = vouchers;
        })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
