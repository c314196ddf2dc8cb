// The carry-forward on SQLite with synchronous FULL: ten years of sales (4
// lines each) and purchases (5 lines each), 2 % returns of each, quotations
// and requisitions, customers, suppliers, goods in 10 warehouses and two
// currencies; the cut-off at the end of the ninth year.
//
//   Carry       the wizard's action (runCarry, no widgets), the backup left out
//   CarryFloor  the same grouped INSERT … SELECTs and the twelve DELETEs run
//               through the store in one transaction, nothing else
//   Backup      the verified backup of every database on its own
//
// Each iteration works on a fresh copy of a folder built once (by set-based
// SQL) and kept in the temporary folder for later processes. VN_BENCH_SCALE
// divides the yearly volumes (default 10: 4,000 sales and 800 purchases a
// year, 1,000 customers, 100 suppliers, 2,000 goods; 1 is the full size).
// Run the pairs in alternating processes:
//   bench/pairs build/bench/bench_carry_forward Carry CarryFloor
#include "benchstop.h"
#include "benchsupport.h"

#include "addons/carryforward/carryforward.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/transaction.h"
#include "trade/stockrecount.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vn;

namespace {

// Scales the workload by one divisor, which sets both the row counts and the name of the template
// folder, so data of different sizes stays apart. main builds that template before any benchmark
// runs; each iteration then opens its own Copy, because a carry deletes and rewrites the rows it
// works on. Copying and clean-up happen with the timer paused, which leaves the carry, the floor's
// SQL or the backup as the measured part. The cut-off is spelled out separately in kCutoff, in the
// floor's SQL and in the backup's stamp, so these must change together.
int scale()
{
    // Qt returns 0 for an unset or non-numeric variable, so those cases, like zero and negative
    // values, end in the default of 10.
    const int s = qEnvironmentVariableIntValue("VN_BENCH_SCALE");
    return s > 0 ? s : 10;
}

struct Volumes {
    int salesPerYear, purchasesPerYear, customers, suppliers, goods;
};
Volumes volumes()
{
    const int s = scale();
    // Integer division: up to a scale of 1000 at least one supplier is left, which the modulus
    // over the parties in buildTemplate needs.
    return {40000 / s, 8000 / s, 10000 / s, 1000 / s, 20000 / s};
}
// The generated dates run from 2016 to the end of 2025, so about a tenth of the documents lie
// after this day and must survive the deletes.
const QDate kCutoff(2024, 12, 31);

// Only the scale is part of the name. After a change to the data that buildTemplate writes, an
// existing folder has to be removed by hand, or it is reused as it is.
QString templateFolder() { return QDir::temp().absoluteFilePath(QStringLiteral("vn-bench-carry-s%1").arg(scale())); }

void run(store::Store& st, const QString& sql) { bench::must(st.run(sql)); }

// The folder every iteration copies, built once by set-based statements.
void buildTemplate()
{
    const QString folder = templateFolder();
    if (QFile::exists(folder + QStringLiteral("/ready")))
        return;
    // A folder without the ready file is left from a build that did not finish, so it is cleared
    // and built again from nothing.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/data"));
    auto st = bench::openBuiltFolder(folder + QStringLiteral("/data"));
    const Volumes v = volumes();
    const QString c = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
    // Gives the rows 0 to n - 1: upTo(3) yields 0, 1 and 2. The first row comes before the limit
    // is tested, so even upTo(0) yields one row.
    auto upTo = [&](int n) { return c.arg(n - 1); };
    store::Transaction tx(*st);
    // Codes as a letter and zero-padded digits.
    auto code = [](const char* letter, const QString& n, int width) {
        // With letter G, n = i and width 5, row 42 becomes 'G00042'. n is an SQL expression, hence
        // the parentheses. A modulus inside it must keep the blank after its percent sign, since
        // "%1000" would be taken as a placeholder by the last arg().
        return QStringLiteral("('%1' || substr('0000000000' || (%2), -%3))").arg(QLatin1String(letter), n).arg(width);
    };
    auto dateOf = [](const QString& n, int count) {
        // Spreads count rows evenly over 3652 days by integer division. With 40,000 documents, row
        // 36000 gives 36000 * 3652 / 40000 = 3286 days, which is 2024-12-30 and so still within
        // the cut-off.
        return QStringLiteral("date('2016-01-01', '+' || ((%1) * 3652 / %2) || ' days')").arg(n).arg(count);
    };
    run(*st, upTo(v.goods) + QStringLiteral("INSERT INTO st.goods (goodno, goodname, nonqty) SELECT %1, '貨品' || i, "
                                            "CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END FROM c").arg(code("G", "i", 5)));
    run(*st, upTo(v.customers) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) SELECT %1, '客戶' || i FROM c").arg(code("C", "i", 5)));
    run(*st, upTo(v.suppliers) + QStringLiteral("INSERT INTO st.sup (supno, supname) SELECT %1, '廠商' || i FROM c").arg(code("V", "i", 4)));
    // The same code that Copy puts into m8_11_opengoods and that the floor writes on its opening
    // lines.
    run(*st, QStringLiteral("INSERT INTO st.goods (goodno, goodname, nonqty) VALUES ('OPEN', '前期餘額', 1)"));
    // Documents spread over 2016-2025; every tenth in US dollars; a third open.
    struct Kind {
        const char* header;
        const char* lines;
        const char* party;
        const char* letter;
        int count;
        int linesEach;
        int parties;
        // Letter and width must repeat those used for st.ctm (C, 5) and st.sup (V, 4) above;
        // otherwise the documents would name parties that have no row.
        const char* partyLetter;
        int partyWidth;
    };
    const int years = 10;
    const Kind kinds[] = {{"outp", "opitem", "ctmno", "S", years * v.salesPerYear, 4, v.customers, "C", 5},
                          {"outback", "obitem", "ctmno", "R", years * v.salesPerYear / 50, 2, v.customers, "C", 5},
                          {"inp", "ipitem", "supno", "P", years * v.purchasesPerYear, 5, v.suppliers, "V", 4},
                          {"inpback", "ibitem", "supno", "Q", years * v.purchasesPerYear / 50, 2, v.suppliers, "V", 4}};
    for (const Kind& k : kinds) {
        const bool isReturn = QByteArray(k.header).endsWith("back");
        const QString doc = QStringLiteral("(i / %1)").arg(k.linesEach);
        // The list index is the number of the @ marker. Only the return tables get paymark: 2 on
        // even rows and 1 on odd ones, so the floor, which leaves out paymark 2, counts half of
        // the returns. For the other tables @5 and @6 become empty.
        const QStringList header{QLatin1String(k.header), QLatin1String(k.party), code(k.letter, "i", 7),
                                 code(k.partyLetter, QStringLiteral("(i * 7) % %1").arg(k.parties), k.partyWidth), dateOf("i", k.count),
                                 isReturn ? QStringLiteral(", paymark") : QString(),
                                 isReturn ? QStringLiteral(", CASE WHEN i % 2 = 0 THEN 2 ELSE 1 END") : QString()};
        // Markers are written with @ because the SQL itself is full of percent signs. Row 9 is an
        // open NTD document of 109 with nothing paid; row 10 is a paid one of 110 in USD at rate
        // 30. Currency and warehouse both hang on i % 10, so the USD documents are exactly those
        // of W00.
        QString sql = QStringLiteral("INSERT INTO st.@0 (tradeno, @1, tradedate, stno, curtype, exrate, amount, tamount, moneypay, unpay@5) "
                                     "SELECT @2, @3, @4, 'W' || substr('00' || (i % 10), -2), "
                                     "CASE WHEN i % 10 = 0 THEN 'USD' ELSE 'NTD' END, CASE WHEN i % 10 = 0 THEN 30 ELSE 1 END, "
                                     "100 + i % 900, 100 + i % 900, CASE WHEN i % 3 = 0 THEN 0 ELSE 100 + i % 900 END, "
                                     "CASE WHEN i % 3 = 0 THEN 100 + i % 900 ELSE 0 END@6 FROM c");
        // Plain text replacement in rising order, which works for the single digits 0 to 9 only:
        // replacing @1 would also hit the start of an @10.
        for (int i = 0; i < header.size(); ++i)
            sql.replace(QStringLiteral("@%1").arg(i), header[i]);
        run(*st, upTo(k.count) + sql);
        // 7919 shares no factor with the 2,000 goods of the default scale, so consecutive lines
        // pass through all goods before one repeats, instead of clustering on a few.
        const QStringList line{QLatin1String(k.lines), QLatin1String(k.party), code(k.letter, doc, 7),
                               code(k.partyLetter, QStringLiteral("(%1 * 7) % %2").arg(doc).arg(k.parties), k.partyWidth),
                               QStringLiteral("i % %1 + 1").arg(k.linesEach), code("G", QStringLiteral("(i * 7919) % %1").arg(v.goods), 5),
                               dateOf(doc, k.count)};
        sql = QStringLiteral("INSERT INTO st.@0 (tradeno, @1, line_no, goodno, tradeqty, saleprice, tradedate) "
                             "SELECT @2, @3, @4, @5, 1 + i % 7, 10, @6 FROM c");
        for (int i = 0; i < line.size(); ++i)
            sql.replace(QStringLiteral("@%1").arg(i), line[i]);
        run(*st, upTo(k.count * k.linesEach) + sql);
    }
    // Quotations and requisitions: a tenth as many, three lines each.
    for (auto [header, lines, key, count] : {std::tuple{"quot", "qitem", "quotno", years * v.salesPerYear / 10},
                                             std::tuple{"prepo", "poitem", "prepono", years * v.purchasesPerYear / 10}}) {
        run(*st, upTo(count) + QStringLiteral("INSERT INTO st.%1 (%2, datadate) SELECT %3, %4 FROM c")
                                   .arg(QLatin1String(header), QLatin1String(key), code("Q", "i", 7), dateOf("i", count)));
        // Three rows share each i / 3, and the date uses the same expression, so the lines fall on
        // the same side of the cut-off as their header.
        run(*st, upTo(count * 3) + QStringLiteral("INSERT INTO st.%1 (%2, goodno, tradeqty, datadate) SELECT %3, %4, 1, %5 FROM c")
                                       .arg(QLatin1String(lines), QLatin1String(key), code("Q", "(i / 3)", 7),
                                            code("G", QStringLiteral("i % %1").arg(v.goods), 5), dateOf("(i / 3)", count)));
    }
    bench::must(tx.commit());
    bench::must(st->gatherStatistics());
    // The store is closed before the marker is written, because Copy takes only the *.db files and
    // needs them complete on disk.
    st.reset();
    // Opening for writing creates the empty file, and its existence alone marks the folder as
    // finished. It therefore has to stay the last step.
    QFile ready(folder + QStringLiteral("/ready"));
    ready.open(QIODevice::WriteOnly);
}

// A fresh copy of the folder for one iteration.
struct Copy {
    // Declared before the store so that it is destroyed after it: the databases are closed before
    // their folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<store::Store> st;
    core::Globals g;
    Copy()
    {
        const QString from = templateFolder() + QStringLiteral("/data");
        const QString to = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList({QStringLiteral("*.db")}, QDir::Files))
            QFile::copy(from + u'/' + f, to + u'/' + f);
        st = bench::openFolder(to);
        schema::registerAll(st->catalog());
        g.padMarks();
        g.home = dir.path();
        g.setmark("", core::m31_datetype, "1");
        g.setmark("", core::m241_outpmode, "0");
        g.setmark("", core::m284_outpletter, "A");
        g.setmark("", core::m242_inpmode, "0");
        g.setmark("", core::m287_inpletter, "B");
        g.setmark("", trade::m335_currency, "NTD");
        g.setmark("", trade::m252_amountdec, "2");
        // Both codes are padded with blanks, to 10 and 20 characters. The floor writes the same
        // two codes without padding in its own SQL.
        g.setmark("8", addons::m8_1_opensup, QStringLiteral("OPSUP").leftJustified(10));
        g.setmark("8", addons::m8_11_opengoods, QStringLiteral("OPEN").leftJustified(20));
    }
};

void BM_Carry(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>();
        addons::CarryOptions o;
        // The backup is timed by BM_Backup, and CarryFloor has no counterpart for it, so it would
        // distort the pair.
        o.backup = false;
        state.ResumeTiming();
        const addons::CarryOutcome out = addons::runCarry(copy->g, *copy->st, addons::CarryRun::CarryForward, kCutoff, o);
        state.PauseTiming();
        if (!out.done)
            vn::bench::stop(state, qPrintable(out.message));
        state.counters["sales_made"] = out.salesMade;
        state.counters["purchases_made"] = out.purchasesMade;
        // Released while the timer is paused. Left to the end of the loop body, closing the store
        // and deleting the folder would count as carry time.
        copy.reset();
        state.ResumeTiming();
    }
}

// The plainest direct means: the stock, receivables and payables grouped
// straight into the new rows (numbers made in the statement), then the
// deletes, in one transaction.
void BM_CarryFloor(benchmark::State& state)
{
    const QString t = QStringLiteral("'2024-12-31'");
    // One row per warehouse and goods code. The window functions run over the grouped rows:
    // line_no restarts at 1 in each warehouse, and w numbers the warehouses 1, 2, 3 and so on, to
    // become the document numbers F1, F2, F3. Groups whose quantity sums to zero are kept.
    const QString stock = QStringLiteral("SELECT stno, goodno, sum(q) AS qty, row_number() OVER (PARTITION BY stno ORDER BY goodno) AS line_no, "
                                         "dense_rank() OVER (ORDER BY stno) AS w FROM (%1) m GROUP BY stno, goodno")
                              .arg(trade::stockMovementsSql(QStringLiteral("l.tradedate <= ") + t, false));
    auto groups = [&](const char* docs, const char* returns, const char* party) {
        // Nets the open documents of a party and currency against its returns: an open 150 and a
        // return of 120 with paymark 1 leave 30. Settled documents drop out through the <> 0 test,
        // which is why the difference is rounded before it is compared. rn later forms the
        // document numbers, such as A1 or G1.
        return QStringLiteral("SELECT row_number() OVER (ORDER BY %3, curtype) AS rn, %3 AS party, curtype, max(exrate) AS exrate, "
                              "round(sum(amt), 2) AS amt FROM (SELECT %3, curtype, exrate, round(tamount - moneypay - discount, 2) AS amt "
                              "FROM %1 WHERE tradedate <= %4 AND round(tamount - moneypay - discount, 2) <> 0 UNION ALL "
                              "SELECT %3, curtype, exrate, -tamount FROM %2 WHERE tradedate <= %4 AND paymark <> 2) o GROUP BY %3, curtype")
            .arg(QLatin1String(docs), QLatin1String(returns), QLatin1String(party), t);
    };
    // The order matters. The three temporary tables must be filled before the deletes remove the
    // rows they read. Each DELETE must also come before the INSERTs into its table, since the new
    // rows carry the cut-off date itself and would match tradedate <= the cut-off.
    const QStringList statements{
        QStringLiteral("CREATE TEMP TABLE f_recv AS ") + groups("st.outp", "st.outback", "ctmno"),
        QStringLiteral("CREATE TEMP TABLE f_pay AS ") + groups("st.inp", "st.inpback", "supno"),
        QStringLiteral("CREATE TEMP TABLE f_stock AS ") + stock,
        QStringLiteral("DELETE FROM st.inp WHERE tradedate <= %1").arg(t),
        QStringLiteral("INSERT INTO st.inp (tradeno, stno, tradedate, supno, curtype, exrate) SELECT DISTINCT 'F' || w, stno, %1, "
                       "'OPSUP', 'NTD', 1 FROM f_stock").arg(t),
        QStringLiteral("INSERT INTO st.inp (tradeno, supno, curtype, exrate, amount, tamount, unpay, taxmark, tradedate, monthsec) "
                       "SELECT 'G' || rn, party, curtype, exrate, amt, amt, amt, 3, %1, '2412' FROM f_pay").arg(t),
        QStringLiteral("DELETE FROM st.ipitem WHERE tradedate <= %1").arg(t),
        QStringLiteral("INSERT INTO st.ipitem (tradeno, goodno, tradeqty, line_no, tradedate, supno, curtype, exrate) "
                       "SELECT 'F' || w, goodno, qty, line_no, %1, 'OPSUP', 'NTD', 1 FROM f_stock").arg(t),
        QStringLiteral("INSERT INTO st.ipitem (tradeno, supno, curtype, exrate, line_no, goodno, tradeqty, saleprice, tradedate) "
                       "SELECT 'G' || rn, party, curtype, exrate, 1, 'OPEN', 1, amt, %1 FROM f_pay").arg(t),
        QStringLiteral("DELETE FROM st.outp WHERE tradedate <= %1").arg(t),
        QStringLiteral("INSERT INTO st.outp (tradeno, ctmno, curtype, exrate, amount, tamount, unpay, taxmark, tradedate, monthsec) "
                       "SELECT 'A' || rn, party, curtype, exrate, amt, amt, amt, 3, %1, '2412' FROM f_recv").arg(t),
        QStringLiteral("DELETE FROM st.opitem WHERE tradedate <= %1").arg(t),
        QStringLiteral("INSERT INTO st.opitem (tradeno, ctmno, curtype, exrate, line_no, goodno, tradeqty, saleprice, tradedate) "
                       "SELECT 'A' || rn, party, curtype, exrate, 1, 'OPEN', 1, amt, %1 FROM f_recv").arg(t),
    };
    // The remaining eight of the twelve deletes, for tables that get no new rows. They run after
    // the statements above, as f_recv and f_pay still read the returns in outback and inpback.
    QStringList deletes;
    for (auto [table, field] : {std::pair{"outback", "tradedate"}, {"obitem", "tradedate"}, {"inpback", "tradedate"}, {"ibitem", "tradedate"},
                                {"prepo", "datadate"}, {"poitem", "datadate"}, {"quot", "datadate"}, {"qitem", "datadate"}})
        deletes << QStringLiteral("DELETE FROM st.%1 WHERE %2 <= %3").arg(QLatin1String(table), QLatin1String(field), t);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>();
        state.ResumeTiming();
        {
            // The inner block ends the transaction object before copy.reset() destroys the store
            // it refers to. The commit lies inside the timed part, so its writes to disk are
            // counted.
            store::Transaction tx(*copy->st);
            for (const QString& sql : statements + deletes)
                if (store::Status s = copy->st->run(sql); !s)
                    vn::bench::stop(state, qPrintable(s.message()));
            if (store::Status s = tx.commit(); !s)
                vn::bench::stop(state, qPrintable(s.message()));
        }
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_Backup(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>();
        state.ResumeTiming();
        // The target lies inside the copy's temporary folder, so the backup disappears with it and
        // the next repetition starts without one.
        auto made = addons::backupForCarry(*copy->st, copy->dir.filePath(QStringLiteral("bak")), QStringLiteral("20241231_235959"));
        state.PauseTiming();
        if (!made)
            vn::bench::stop(state, qPrintable(made.message()));
        copy.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Runs before the benchmarks are registered or filtered, so the first start at a given scale
    // takes the whole build time, whichever benchmark is asked for.
    buildTemplate();
    // One iteration per repetition, three repetitions, each on a fresh copy. The registered names
    // are the ones handed to bench/pairs.
    benchmark::RegisterBenchmark("Carry", BM_Carry)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    benchmark::RegisterBenchmark("CarryFloor", BM_CarryFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    benchmark::RegisterBenchmark("Backup", BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
