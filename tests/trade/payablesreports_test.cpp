// The supplier payables figures: per supplier the previous balance, this
// month's open purchases and returns, the month totals with tax-included
// documents split and each document counted once, and the summary rows,
// every document turned into local currency and rounded before it is added.

#include "trade/payablesreports.h"

#include "core/globals.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "reporting/layout.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "support/recordingdesktop.h"
#include "trade/payablesreportforms.h"
#include "trade/tradescreens.h"

#include <QLineEdit>
#include <ostream>

// GoogleTest looks for PrintTo by argument-dependent lookup, and QString lives in the global
// namespace, so the printers stand out here; inside vn::trade they would not be found and a failed
// comparison would not show readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Decimal;

// The fixture fills month 11512 and puts neighbours in 11511 and 11601, so a figure that takes in
// a wrong month shows up as a wrong sum as well as one that takes in a wrong supplier.
class PayablesReportsTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // An ASSERT or skip inside the base SetUp leaves only that function, so the state has to
        // be asked for here; otherwise the inserts below would run on a store that may not have
        // been built.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        // Amounts carry no decimals here, which is why P4 enters as 10 and not 10.4 in every sum
        // below.
        m_g.setmark("", m252_amountdec, "0");
        // The figures are held as text so that 10.4 and 1.5 do not pass through binary floating
        // point on their way to the store.
        struct P { const char* no; const char* sup; const char* month; int taxmark; const char* amount; const char* tax; const char* total;
                   const char* paid; const char* rate; };
        const P purchases[] = {
            {"P1", "S1", "11511", 1, "1000", "50", "1050", "50", "1"},     // earlier, 1000 open
            {"P2", "S1", "11512", 2, "100", "5", "105", "0", "1"},         // this month, tax included
            {"P3", "S1", "11512", 1, "100", "5", "105", "105", "1"},       // this month, settled: totals only
            {"P4", "S1", "11512", 3, "10.4", "0", "10.4", "0", "0"},       // rate 0 counts as 1; rounded before added
            {"P5", "S1", "11601", 1, "200", "10", "210", "10", "1"},       // later
            {"P6", "S2", "11512", 2, "95", "5", "100", "0", "1.5"},        // foreign
            {"P7", "S3", "11512", 1, "100", "5", "105", "105", "1"},       // owes nothing in all
        };
        // With the discount at 0, a purchase's open amount is its total less what was paid: P1 has
        // 1050 - 50 = 1000 open, P5 210 - 10 = 200, and P3 nothing.
        for (const P& p : purchases)
            add("st.inp", {{"tradeno", p.no}, {"supno", p.sup}, {"monthsec", p.month}, {"taxmark", p.taxmark}, {"amount", p.amount}, {"tax", p.tax},
                           {"tamount", p.total}, {"moneypay", p.paid}, {"discount", 0}, {"exrate", p.rate}});
        struct R { const char* no; const char* sup; const char* month; int paymark; const char* total; };
        // The paymark 1 returns are still open; B3 with 2 is already offset, and its 99 is large
        // enough to stand out if it slips into a sum. The tax is 0, so a return lowers only the
        // amount total.
        for (const R& r : {R{"B1", "S1", "11511", 1, "30"}, {"B2", "S1", "11512", 1, "20"}, {"B3", "S1", "11512", 2, "99"}, {"B4", "S1", "11601", 1, "7"}})
            add("st.inpback", {{"tradeno", r.no}, {"supno", r.sup}, {"monthsec", r.month}, {"paymark", r.paymark}, {"tamount", r.total},
                               {"amount", r.total}, {"tax", 0}, {"exrate", 1}});
    }
    core::Globals m_g;
};

TEST_P(PayablesReportsTest, SupplierFiguresAndMonthTotals)
{
    // S1's later documents, P5 and B4 of 11601, belong to neither the previous balance nor this
    // month's figures, so neither 200 nor 7 may appear in what follows.
    auto f = supplierFigures(store(), m_g, QStringLiteral("S1"), QStringLiteral("11512"));
    ASSERT_TRUE(f) << f.message().toStdString();
    EXPECT_EQ(f->predebt, Decimal(1000 - 30));
    EXPECT_EQ(f->predent, Decimal(105 + 10));   // P2 and P4 (10.4 rounds to 10); P3 is settled
    EXPECT_EQ(f->predent1, Decimal(20));          // B3 is offset
    // The totals count the month's purchases whether open or not: settled P3 adds 100 and 5 here
    // although it added nothing to predent. The offset return B3 stays out of both.
    auto t = supplierMonthTotals(store(), m_g, QStringLiteral("S1"), QStringLiteral("11512"));
    ASSERT_TRUE(t) << t.message().toStdString();
    // P2 105 tax included: 100 + 5; P3 as stored 100 + 5; P4 10; less the open return B2 20.
    EXPECT_EQ(t->amount, Decimal(100 + 100 + 10 - 20));
    EXPECT_EQ(t->tax, Decimal(5 + 5));
    // Only what was paid on this month's documents counts, here P3's 105; the 50 paid on P1 and
    // the 10 on P5 belong to other months.
    EXPECT_EQ(t->settled, Decimal(105));
    // A tax-included 100 counts 95 and 5; the foreign rate applies per document.
    auto s2 = supplierMonthTotals(store(), m_g, QStringLiteral("S2"), QStringLiteral("11512"));
    ASSERT_TRUE(s2);
    // 95 × 1.5 = 142.5 and 5 × 1.5 = 7.5. The expected side goes through the same rounding, so
    // this fixes that amount and tax are each rounded to whole units, not which way a half goes.
    EXPECT_EQ(s2->amount, Decimal("142.5").rounded(0));
    EXPECT_EQ(s2->tax, Decimal("7.5").rounded(0));
    // A supplier with nothing: all 0.
    auto none = supplierFigures(store(), m_g, QStringLiteral("S9"), QStringLiteral("11512"));
    // A supplier without documents is a success with zeros, not an error, so a caller need not
    // treat it apart.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->predebt.isZero() && none->predent.isZero() && none->predent1.isZero());
}

TEST_P(PayablesReportsTest, SummaryRowsPerSupplier)
{
    auto rows = payablesSummary(store(), m_g, QStringLiteral("S1"), QStringLiteral("S9"), QStringLiteral("11512"));
    ASSERT_TRUE(rows) << rows.message().toStdString();
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList cells{rows->value(r, 0).toString()};
        // Column 0 is the supplier number as text and the others hold Decimals. Joined into one
        // string per row, a single comparison checks every column and their order.
        for (int c = 1; c < rows->columnCount(); ++c)
            cells << rows->value(r, c).value<Decimal>().toString(0);
        // The last two columns follow from the others. S1: 970 + 220 - 20 - 105 = 1065, then 1065
        // + 210 - 7 - 10 = 1258. Settled P3 is inside both the 220 and the 105, so it cancels out.
        out << cells.join(u' ');
    }
    // S1: PUNPAY 1000 − 30; NOWAMO 105 + 105 + 10; NOWBACK 20; NOWPAY 105; NEXTAMO 210, NEXTBACK 7, NEXTPAY 10.
    // S2 at rate 1.5: 150 this month. S3 owes nothing and is left out.
    EXPECT_EQ(out, (QStringList{QStringLiteral("S1 970 220 20 105 210 7 10 1065 1258"), QStringLiteral("S2 0 150 0 0 0 0 0 150 150")}));
    auto empty = payablesSummary(store(), m_g, QStringLiteral("X1"), QStringLiteral("X9"), QStringLiteral("11512"));
    // A range that matches nobody gives a successful result without rows, whereas
    // statementSuppliers fails with a message for the same range.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rowCount(), 0);
}

TEST_P(PayablesReportsTest, StatementRowsAndThePreviousBalanceRow)
{
    // A day-first display format must not order the rows by their text.
    m_g.setmark("", core::m31_datetype, "3");
    // Q2 is stored first but dated later. Written day first, 05 December sorts ahead of 30
    // November, so both insertion order and text order would put Q2 before Q1; only the real dates
    // give Q1, Q2.
    add("st.inp", {{"tradeno", "Q2"}, {"supno", "S4"}, {"monthsec", "11512"}, {"tradedate", QDate(2026, 12, 5)}, {"tamount", 50}, {"amount", 50}});
    // Dated 30 November yet expected in the statement of 11512: the month a document belongs to is
    // its stored monthsec, not its trade date.
    add("st.inp", {{"tradeno", "Q1"}, {"supno", "S4"}, {"monthsec", "11512"}, {"tradedate", QDate(2026, 11, 30)}, {"tamount", 40}, {"amount", 40}});
    // The goods lines feed the per-line form of the statement; 4 × 10 = 40 and 5 × 10 = 50 agree
    // with the totals of Q1 and Q2.
    add("st.ipitem", {{"tradeno", "Q1"}, {"supno", "S4"}, {"line_no", 1}, {"goodno", "G"}, {"tradeqty", 4}, {"saleprice", 10}, {"tradedate", QDate(2026, 11, 30)}});
    add("st.ipitem", {{"tradeno", "Q2"}, {"supno", "S4"}, {"line_no", 1}, {"goodno", "G"}, {"tradeqty", 5}, {"saleprice", 10}, {"tradedate", QDate(2026, 12, 5)}});
    struct Case {
        const char* supplier;
        bool perDocument;
        QStringList numbers;
    } cases[] = {
        {"S4", true, {"上期未付", "Q1", "Q2"}},      // rows and no previous balance: a row of 0 all the same
        {"S4", false, {"Q1", "Q2"}},                 // the goods lines: only a balance that is not 0
        {"S1", true, {"上期未付", "B2", "P2", "P4"}},
        {"S9", true, {}},                            // nothing at all
    };
    // In the S1 case the settled P3 and the offset B3 are missing from the expected numbers, as
    // the per-document statement lists only what is still open.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.supplier) + (c.perDocument ? " per document" : " per line"));
        auto rows = statementRows(store(), m_g, QString::fromLatin1(c.supplier), QStringLiteral("11512"), c.perDocument);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        QStringList numbers;
        for (int r = 0; r < rows->rowCount(); ++r)
            numbers << rows->value(r, 0).toString().trimmed();
        EXPECT_EQ(numbers, c.numbers);
    }
    auto none = statementSuppliers(store(), QStringLiteral("X1"), QStringLiteral("X9"), true);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.message(), QStringLiteral("S無此查詢資料"));
    // Loading each layout here makes a missing or unreadable one fail in this test instead of when
    // a report is printed.
    for (const char* layout : {"rpsupde", "rpsupde3", "rptsupde"})
        EXPECT_TRUE(reporting::loadLayout(core::resourceDir() + QStringLiteral("/rpt/%1.vnr").arg(QLatin1String(layout)))) << layout;
}

TEST_P(PayablesReportsTest, TheSummaryWindowOpensFromItsFunction)
{
    // Declared before env, which keeps a plain pointer to it, so the registry is destroyed after
    // env and the forms made from it.
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    const auto* e = registry.entry(QStringLiteral("ptsupde"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->function);
    EXPECT_EQ(e->function->pad, 4);
    EXPECT_EQ(e->function->bar, 3);
    add("st.sup", {{"supno", "S1"}});
    add("st.sup", {{"supno", "S2"}});
    // A fixed today keeps the run independent of the day on which the tests are started.
    m_g._xtoday = QDate(2026, 12, 10);
    auto made = registry.make(env, QStringLiteral("ptsupde"));
    // The registry returns a general form, so the cast is needed to reach the month and range
    // fields; it yields null if the name were registered for another class. The pointer does not
    // own the form, made does.
    auto* form = dynamic_cast<PayablesSummaryForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({4, 3}));
    form->month->setText(QStringLiteral("11512"));
    form->range->xbeginno()->setText(QStringLiteral("S1"));
    form->range->xendno()->setText(QStringLiteral("S2"));
    auto built = form->build();
    ASSERT_TRUE(built) << built.message().toStdString();
    EXPECT_EQ(built->rows.rowCount(), 2);
    EXPECT_EQ(built->layout, QStringLiteral("rptsupde"));
    form->release();
    // The statements run supplier by supplier; a cancel stops between them.
    for (auto [name, pad, bar] : {std::tuple{"psupde", 4, 1}, {"psupde3", 4, 2}}) {
        SCOPED_TRACE(name);
        const auto* entry = registry.entry(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->function);
        EXPECT_EQ(entry->function->bar, bar);
        auto statementMade = registry.make(env, QString::fromLatin1(name));
        auto* statement = dynamic_cast<PayablesStatementForm*>(statementMade.get());
        ASSERT_NE(statement, nullptr);
        ASSERT_TRUE(statement->start({pad, bar}));
        statement->month->setText(QStringLiteral("11512"));
        statement->range->xbeginno()->setText(QStringLiteral("S1"));
        statement->range->xendno()->setText(QStringLiteral("S2"));
        auto done = statement->run(2, 0, 0, QString());
        ASSERT_TRUE(done) << done.message().toStdString();
        // The result of run is the number of suppliers done, here S1 and S2.
        EXPECT_EQ(*done, 2);
        statement->cancelled = [] { return true; };
        // With the hook answering true from the start the count is 0, so it is asked before the
        // first supplier too, and a cancelled run is still a success.
        EXPECT_EQ(*statement->run(2, 0, 0, QString()), 0);
        statement->release();
    }
}

// A TEST_P suite has no cases until it is instantiated, so without this line nothing above would
// run on any engine.
VN_INSTANTIATE_ENGINES(PayablesReportsTest);

} // namespace
} // namespace vn::trade
