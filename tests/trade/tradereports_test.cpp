// The trade report engines on both engines: the exact per-line rounding in
// SQL against Decimal, the lines family (ranges, filters, orders, the tax
// once per document, format 6, cost columns), the totals family (returns
// netted, the tax basis, first-line values, margins and rankings) and the
// statements (previous balances, month values, listed rows, export mode),
// and the window that runs them from its function.

#include "trade/reports/engines.h"
#include "trade/reports/kinds.h"
#include "trade/reports/reportwindow.h"

#include "core/globals.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/adjust.h"
#include "reporting/adjustform.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "reporting/reportfixture.h"
#include "reporting/xreport.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/big5.h"
#include "store/roundedproduct.h"
#include "store/transaction.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/reportrows.h"
#include "trade/tradescreens.h"
#include "trade/traderules.h"
#include "trade/salesprint.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QCheckBox>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QTableWidget>
#include <map>
#include <tuple>
#include <ostream>


namespace vn::trade::reports {
namespace {

using store::Decimal;
using test::col;
using test::rowsOf;

QStringList texts(const ReportRun& run, const char* name) { return test::columnTexts(run, name); }

// Figures are shown at the given decimals, 0 by default, so a comparison without that argument
// sees whole units: a price of 1.5 reads "2". Where the fraction matters the caller passes the
// decimals, as the iamount checks do with 3.
QStringList numbers(const ReportRun& run, const char* name, int decimals = 0) { return test::columnNumbers(run, name, decimals); }

// The factors are multiplied exactly, then divided, and rounded once at the end. For 0.333 ×
// 0.3333 × 29.8765 the exact product is 3.31595987, which gives 3.3160; rounding the first product
// to 0.1110 on the way would give 3.3163.
TEST(RoundedProduct, HalfAwayFromZeroOverTheExactProduct)
{
    struct Case { const char* a; const char* b; const char* c; const char* divisor; int decimals; const char* expected; };
    for (const Case& k : std::initializer_list<Case>{
             {"3", "10.005", "1", "1", 2, "30.02"},        // 30.015 up
             {"-3", "10.005", "1", "1", 2, "-30.02"},      // and down, away from zero
             {"2", "10", "30", "1", 0, "600"},
             {"1", "1050", "1", "1.05", 0, "1000"},
             {"1", "105", "1", "1.05", 0, "100"},
             {"1", "100", "1.05", "1", 0, "105"},
             {"1", "10.5", "1", "1.05", 0, "10"},
             {"0.333", "0.3333", "29.8765", "1", 4, "3.3160"},
             {"7", "0.0005", "1", "1", 3, "0.004"},        // 0.0035 up
             {"1", "1", "1", "3", 4, "0.3333"},
         }) {
        SCOPED_TRACE(std::string(k.a) + " " + k.b + " " + k.c);
        const Decimal r = store::roundedProduct({Decimal(k.a), Decimal(k.b), Decimal(k.c)}, Decimal(k.divisor), k.decimals);
        // The result is compared as text at the wanted decimals, so "0.004" and "100" are checked
        // digit by digit, with no tolerance that could hide a half rounded the wrong way.
        EXPECT_EQ(r.toString(k.decimals), QString::fromLatin1(k.expected));
    }
    // Figures read back at six decimals round as their shortest forms do.
    EXPECT_EQ(store::roundedProduct({Decimal(3000000, 6), Decimal(10005000, 6), Decimal(1000000, 6)}, Decimal(1050000, 6), 2).toString(2),
              QStringLiteral("28.59"));
    // A zero divisor gives an invalid Decimal, neither a crash nor a plain zero, so a caller has
    // to ask isValid before it uses the result.
    EXPECT_FALSE(store::roundedProduct({Decimal(1)}, Decimal(0), 2).isValid());
    // The product is near 10 to the power 39, too large for the result. It comes back invalid as
    // well, and not as a wrapped or cut figure that would look like an amount.
    EXPECT_FALSE(store::roundedProduct({Decimal("99999999999999"), Decimal("99999999999999"), Decimal("99999999999")}, Decimal(1), 0).isValid());
}

// Base fixture of the report tests: a built store, the settings in m_g that the expected figures
// rest on, and helpers that write documents straight into the tables. sale and giveBack write no
// amount or total on the header, so a test that needs these adds the header itself.
class TradeReportsTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // GoogleTest leaves only the function in which a skip or fatal failure was raised, so the
        // derived set-up has to stop by itself; the catalog entry below needs the built store.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        // Baseline for the expected figures: amounts round to whole units, the average cost to two
        // decimals, prices that include tax are divided by 1.05, and statements list open
        // documents only. A test that needs another value sets it itself, which is safe for the
        // others as each test has its own m_g.
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m251_pricedec, "2");
        m_g.setmark("", m250_qtydec, "0");
        m_g.setmark("", m329_taxinstat, "0");
        m_g.setmark("", m273_stmtpaid, "0");
    }
    void customer(const char* no, const char* kind, const char* name = "")
    {
        // Nothing stops a second record with the same ctmno. Some tests call this twice for one
        // code to see that the first record answers and that the lines are not doubled by the
        // join.
        add("st.ctm", {{"ctmno", no}, {"ckindno", kind}, {"ctmname", name}});
    }
    void goods(const char* no, const char* cost, const char* name = "")
    {
        add("st.goods", {{"goodno", no}, {"cost", Decimal(cost).toDouble()}, {"goodname", name}});
    }
    // Figures are text so that Decimal reads them exactly. The cost defaults to "0", which matters
    // for returns: the profit reports read a returned line's stored 0 as no cost and take the cost
    // of the goods record.
    struct Line { const char* goodno; const char* qty; const char* price; const char* cost = "0"; };
    // Writes a sales header and its lines. Customer and date are repeated on the lines, where some
    // tests change them later so that line and header differ. pqty1 is twice the quantity and
    // saleprice2 half the price, so both pairs give the same product: 2 × 10.5 = 4 × 5.25.
    void sale(const char* no, const char* ctm, QDate date, const std::vector<Line>& lines, int tax = 0, int taxmark = 1,
              const char* rate = "1", const char* salesno = "")
    {
        add("st.outp", {{"tradeno", no}, {"ctmno", ctm}, {"tradedate", date}, {"tax", tax}, {"taxmark", taxmark}, {"salesno", salesno},
                        {"exrate", Decimal(rate).toDouble()}});
        // Line numbers start again at 1 for each document and follow the order of the list, so a
        // test can find a line later by its document number and its place in the list.
        int n = 0;
        for (const Line& l : lines)
            add("st.opitem", {{"tradeno", no}, {"ctmno", ctm}, {"tradedate", date}, {"line_no", ++n}, {"goodno", l.goodno},
                              {"tradeqty", Decimal(l.qty).toDouble()}, {"saleprice", Decimal(l.price).toDouble()},
                              {"cost", Decimal(l.cost).toDouble()}, {"exrate", Decimal(rate).toDouble()},
                              {"pqty1", Decimal(l.qty).toDouble() * 2}, {"saleprice2", Decimal(l.price).toDouble() / 2}});
    }
    // Return quantities are stored positive, like those of sales; the profit reports are what
    // takes them off. The tax mark goes on the header alone, as in sale, so a report finds a
    // line's mark through its document.
    void giveBack(const char* no, const char* ctm, QDate date, const std::vector<Line>& lines, int taxmark = 1, const char* rate = "1")
    {
        add("st.outback", {{"tradeno", no}, {"ctmno", ctm}, {"tradedate", date}, {"taxmark", taxmark}, {"exrate", Decimal(rate).toDouble()}});
        int n = 0;
        for (const Line& l : lines)
            add("st.obitem", {{"tradeno", no}, {"ctmno", ctm}, {"tradedate", date}, {"line_no", ++n}, {"goodno", l.goodno},
                              {"tradeqty", Decimal(l.qty).toDouble()}, {"saleprice", Decimal(l.price).toDouble()},
                              {"cost", Decimal(l.cost).toDouble()}, {"exrate", Decimal(rate).toDouble()}});
    }
    // The default customer range runs from a blank code to ZZZZ and takes in the plain letter and
    // digit codes used here. An invalid start date leaves the period open at its beginning;
    // several tests pass QDate() for that.
    Selection period(QDate from, QDate to, const char* c1 = "", const char* c2 = "ZZZZ")
    {
        Selection s;
        s.dateFrom = from;
        s.dateTo = to;
        s.customers = {QLatin1String(c1), QLatin1String(c2)};
        s.goods = {QString(), QStringLiteral("ZZZZ")};
        return s;
    }
    core::Globals m_g;
};

// Figures the same product twice, once as SQL in the engine and once in Decimal. The reports round
// in the store while the expectations are worked out here, so the two must agree to the last
// digit, whatever the sign, the divisor or the size of the numbers.
TEST_P(TradeReportsTest, TheStoreRoundsEachLineAsDecimalDoes)
{
    struct Case { const char* qty; const char* price; const char* rate; const char* divisor; int decimals; };
    // Some of them worked out: -1 × 1.575 / 1.05 = -1.5 gives -2, away from zero; 3 × 0.1 × 1.05 =
    // 0.315 gives 0.32 at two decimals; 1.5 × 2.5 with a rate of 0 counts the rate as 1, so 3.75
    // gives 4.
    const Case cases[] = {{"3", "10.005", "1", "1", 2},       {"-3", "10.005", "1", "1", 2}, {"2", "10", "30", "1", 0},
                          {"1", "1050", "1", "1.05", 0},      {"1", "10.5", "1", "1.05", 0}, {"0.333", "0.3333", "29.8765", "1", 4},
                          {"7", "0.0005", "1", "1", 3},       {"1.5", "2.5", "0", "1", 0},
                          // a negative half under the divisor, and tax added as a factor
                          {"-1", "1.575", "1", "1.05", 0},    {"3", "0.1", "1.05", "1", 2},  {"-3", "0.1", "1.05", "1", 2},
                          // past eight integer digits; a product of units past 64 bits
                          {"99999", "99999.99", "30", "1", 0}, {"123456.789", "98765.4321", "29.8765", "1.05", 0},
                          {"-123456.789", "98765.4321", "29.8765", "1", 0}};
    int n = 0;
    for (const Case& c : cases)
        add("st.opitem", {{"tradeno", QStringLiteral("R%1").arg(++n)}, {"tradeqty", Decimal(c.qty).toDouble()},
                          {"saleprice", Decimal(c.price).toDouble()}, {"exrate", Decimal(c.rate).toDouble()}});
    // The count starts over so that the first case reads back R1, the row it wrote. Both loops
    // must walk the cases in the same order, since the number is the only link between a case and
    // its row.
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " x " + c.price + " x " + c.rate);
        // The third factor turns a stored rate of 0 into 1 inside the SQL. The Decimal side below
        // does the same by hand; without it the case with rate 0 would compare 4 with 0.
        const QString sql = QStringLiteral("SELECT %1 FROM st.opitem WHERE tradeno = :t")
                                .arg(store::roundedProductSql(store().dialect(), c.decimals, QLatin1String(c.divisor),
                                                                         {QStringLiteral("tradeqty"), QStringLiteral("saleprice"),
                                                                          QStringLiteral("(CASE WHEN exrate = 0 THEN 1 ELSE exrate END)")}));
        auto v = store().scalar(sql, {{QStringLiteral("t"), QStringLiteral("R%1").arg(++n)}});
        ASSERT_TRUE(v) << v.message().toStdString();
        const Decimal rate = Decimal(c.rate).isZero() ? Decimal(1) : Decimal(c.rate);
        const Decimal expected = store::roundedProduct({Decimal(c.qty), Decimal(c.price), rate}, Decimal(c.divisor), c.decimals);
        // The engine answers with a double. It is brought to the wanted decimals before the texts
        // are compared, so that a tail such as 30.019999 is no difference, while a half rounded to
        // the wrong side still is.
        EXPECT_EQ(Decimal::fromDouble(v->toDouble(), c.decimals).toString(c.decimals), expected.toString(c.decimals));
    }
}

// Each document's tax stands on its last listed line, so the tax column can be added up. S1 with a
// tax of 15 and three lines reads 0, 0, 15. S3 lies after the period, and S4 belongs to C3, a
// customer without a record, which is listed all the same when the range allows.
TEST_P(TradeReportsTest, SalesLinesByRangeFilterAndOrderWithTheTaxOnce)
{
    customer("C1", "K1", "甲");
    customer("C1", "K9", "甲二");   // a doubled code: its first record answers
    customer("C2", "K2", "乙");
    goods("G1", "5", "貨一");
    sale("S1", "C1", QDate(2026, 12, 3), {{"G1", "1", "10"}, {"G1", "2", "10.5"}, {"G1", "3", "1.0006"}}, 15, 1, "1", "E1");
    sale("S2", "C2", QDate(2026, 11, 30), {{"G1", "4", "2"}}, 5);
    sale("S3", "C1", QDate(2027, 1, 2), {{"G1", "1", "1"}}, 7);
    sale("S4", "C3", QDate(2026, 12, 3), {{"G1", "1", "1"}}, 1);
    const ReportKind& kind = *reportKind(u"pdayoc");
    struct Case { const char* what; Selection s; QStringList docs; QStringList tax; };
    Selection byCustomer = period(QDate(2026, 11, 1), QDate(2026, 12, 31), "C1", "C2");
    // Option 2 sorts by customer first: S1 of C1, dated 3 December, then comes before S2 of C2,
    // dated 30 November, which is the reverse of the date order.
    byCustomer.option = 2;
    Selection kindK2 = period(QDate(2026, 11, 1), QDate(2026, 12, 31));
    kindK2.ckind = QStringLiteral("K2");
    // Bounds padded to ten characters, as a code field holds them, must compare like the bare code
    // C1 and still find its three lines.
    Selection padded = period(QDate(2026, 11, 1), QDate(2026, 12, 31), "C1        ", "C1        ");
    Selection reversed = period(QDate(2026, 11, 1), QDate(2026, 12, 31), "C2", "C1");
    Selection oneDay = period(QDate(2026, 12, 3), QDate(2026, 12, 3));
    // Two blank bounds are a range of their own here and no open range: they match a blank
    // customer code, and none of the four documents has one.
    Selection blankEnd = period(QDate(2026, 11, 1), QDate(2026, 12, 31), "", "");
    const Case cases[] = {
        {"by date", period(QDate(2026, 11, 1), QDate(2026, 12, 31), "C1", "C2"), {"S2", "S1", "S1", "S1"}, {"5", "0", "0", "15"}},
        {"by customer", byCustomer, {"S1", "S1", "S1", "S2"}, {"0", "0", "15", "5"}},
        {"a customer kind", kindK2, {"S2"}, {"5"}},
        {"padded bounds are whole codes", padded, {"S1", "S1", "S1"}, {"0", "0", "15"}},
        {"reversed range", reversed, {}, {}},
        {"both ends included", oneDay, {"S1", "S1", "S1", "S4"}, {"0", "0", "15", "1"}},
        {"blank bounds select blank codes", blankEnd, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = linesRun(store(), m_g, kind, c.s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(texts(*run, "tradeno"), c.docs);
        EXPECT_EQ(numbers(*run, "tax"), c.tax);
        EXPECT_EQ(run->layout, QStringLiteral("rpdayoc"));
    }
    // One customer and three days leave S1 alone, so the checks that follow read its three lines
    // in line order.
    auto run = linesRun(store(), m_g, kind, period(QDate(2026, 12, 1), QDate(2026, 12, 3), "C1", "C1"));
    ASSERT_TRUE(run);
    EXPECT_EQ(numbers(*run, "iamount", 3), (QStringList{"10.000", "21.000", "3.002"}));   // 3.0018 at three decimals, not rounded to the amount's
    // The name is joined from the first of the two C1 records. That three rows come back and not
    // six also shows that the doubled code does not multiply the lines.
    EXPECT_EQ(texts(*run, "ctmname"), (QStringList{"甲", "甲", "甲"}));
    EXPECT_EQ(texts(*run, "salesno"), (QStringList{"E1", "E1", "E1"}));
    EXPECT_EQ(texts(*run, "goodname"), (QStringList{"貨一", "貨一", "貨一"}));
    // Format 6: the sales unit's quantity and price and their product.
    m_g.setmark("", core::m282_slipfmt, "6");
    run = linesRun(store(), m_g, kind, period(QDate(2026, 12, 1), QDate(2026, 12, 3), "C1", "C1"));
    ASSERT_TRUE(run);
    // Format 6 takes pqty1 and saleprice2 in place of quantity and price: 2, 4, 6 at 5, 5.25 and
    // 0.5003. The amounts stay as they were because sale doubles the one and halves the other: 6 ×
    // 0.5003 = 3.0018, the same as 3 × 1.0006.
    EXPECT_EQ(numbers(*run, "tradeqty"), (QStringList{"2", "4", "6"}));
    EXPECT_EQ(numbers(*run, "iamount", 3), (QStringList{"10.000", "21.000", "3.002"}));
    EXPECT_EQ(numbers(*run, "saleprice", 4), (QStringList{"5.0000", "5.2500", "0.5003"}));
}

TEST_P(TradeReportsTest, CostColumnsReachAUserWithoutTheRightAsZero)
{
    sale("S1", "C1", QDate(2026, 12, 3), {{"G1", "1", "10", "6.5"}});
    const ReportKind& kind = *reportKind(u"pdayoc");
    auto run = linesRun(store(), m_g, kind, period(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    ASSERT_TRUE(run);
    EXPECT_EQ(numbers(*run, "cost", 2), QStringList{"6.50"});
    // The cost turns to 0 once the rights come from the user table and _xcostmark is 0; under the
    // fixture's starting rights the same line showed 6.50. The column itself stays in the result,
    // so a layout still finds its field.
    m_g.rightsMode = core::Globals::RightsMode::UserTable;
    m_g._xcostmark = 0;
    run = linesRun(store(), m_g, kind, period(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    ASSERT_TRUE(run);
    EXPECT_EQ(numbers(*run, "cost", 2), QStringList{"0.00"});
}

// Whether a row carries the tax depends on the row after it. 333 documents fill 999 rows, so the
// first page of 1,000 ends on the first line of the 334th document, and the look-ahead has to
// cross into the next page. A reader that judged each page by itself would put a tax on that first
// line as well.
TEST_P(TradeReportsTest, AStreamedRunLongerThanAPageKeepsEachTaxOnce)
{
    // 1,200 documents of 3 lines: pages of 1,000 rows end inside documents.
    const int documents = 1200;
    {
        // One transaction holds the 1,200 headers and 3,600 lines, so they are committed together
        // and not one by one.
        store::Transaction tx(store());
        for (int d = 0; d < documents; ++d) {
            const QString no = QStringLiteral("D%1").arg(d, 5, 10, QLatin1Char('0'));
            // The dates run through 28 days and start again, so the date order of the report is
            // not the order of storing: D00028 falls on 1 December, the same day as D00000.
            add("st.outp", {{"tradeno", no}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1 + d % 28)}, {"tax", 3}});
            for (int l = 1; l <= 3; ++l)
                add("st.opitem", {{"tradeno", no}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1 + d % 28)}, {"line_no", l},
                                  {"tradeqty", 1}, {"saleprice", 1}});
        }
        ASSERT_TRUE(tx.commit());
    }
    auto run = linesRun(store(), m_g, *reportKind(u"pdayoc"), period(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    ASSERT_TRUE(run);
    const auto rows = rowsOf(*run);
    ASSERT_EQ(int(rows.size()), documents * 3);
    const int tax = col(*run, "tax"), no = col(*run, "tradeno");
    Decimal sum;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        sum += rows[r][tax].value<Decimal>();
        // A row is the last of its document when the next one has another number or when there is
        // no next one. This needs the lines of a document to stand together in the result, also
        // where many documents share a date.
        const bool last = r + 1 == rows.size() || rows[r + 1][no] != rows[r][no];
        EXPECT_EQ(rows[r][tax].value<Decimal>(), last ? Decimal(3) : Decimal(0)) << r;
    }
    // 3 × 1,200 = 3,600: the column adds up to the tax of the documents, and not to three times as
    // much as it would with the tax on each line.
    EXPECT_EQ(sum, Decimal(3 * documents));
    // A pass from a mark goes on with the next row, the look-ahead included.
    auto reader = run->rows->read();
    QVariantList row;
    // 1,001 rows are read, one past the first page, and the mark is taken there. The second reader
    // must deliver index 1001 next, with the same tax as in the full pass, although that tax is
    // known only from the row behind it.
    for (int i = 0; i < 1001; ++i)
        ASSERT_TRUE(reader->next(row));
    auto again = run->rows->read(reader->mark());
    ASSERT_TRUE(again->next(row));
    EXPECT_EQ(row[no], rows[1001][no]);
    EXPECT_EQ(row[tax], rows[1001][tax]);
}

// Return lines keep the sign they are stored with, so the quantities are 2 and 1 and not negative.
// The goods range drops the G2 line of B1. The header B1x, which has neither date nor lines, adds
// no row although its number begins with B1.
TEST_P(TradeReportsTest, ReturnLinesListedPositiveWithTheirGoodsRange)
{
    giveBack("B1", "C1", QDate(2026, 12, 31), {{"G1", "2", "10"}, {"G2", "1", "5"}});
    giveBack("B2", "C1", QDate(2027, 1, 1), {{"G1", "1", "10"}});
    add("st.outback", {{"tradeno", "B1x"}});
    Selection s = period(QDate(2026, 12, 1), QDate(2027, 1, 31));
    s.goods = {QStringLiteral("G1"), QStringLiteral("G1")};
    auto run = linesRun(store(), m_g, *reportKind(u"pdayob"), s);
    ASSERT_TRUE(run) << run.message().toStdString();
    // December before January whatever the date display.
    EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"B1", "B2"}));
    EXPECT_EQ(numbers(*run, "tradeqty"), (QStringList{"2", "1"}));
}

// pdayqc and pdayci go through linesRun like the sales lines, but pdayqc repeats the header's
// figures on each line, so its tax column is not one to add up: Q1 with a tax of 6 shows it twice.
// pdayci has one row per receipt and no goods at all.
TEST_P(TradeReportsTest, QuotationLinesAndReceipts)
{
    customer("C1", "K1", "甲");
    add("st.quot", {{"quotno", "Q1"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 12, 2)}, {"tax", 6}, {"tamount", 126}});
    for (int l = 1; l <= 3; ++l)
        add("st.qitem", {{"quotno", "Q1"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 12, 2)}, {"line_no", l}, {"goodno", l == 3 ? "G9" : "G1"},
                         {"tradeqty", l}, {"saleprice", 20}, {"cost", 7}, {"profit", 13}});
    Selection s = period(QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The third quotation line carries G9, which is outside G1 to G5, so two of the three lines
    // remain.
    s.goods = {QStringLiteral("G1"), QStringLiteral("G5")};
    auto run = linesRun(store(), m_g, *reportKind(u"pdayqc"), s);
    ASSERT_TRUE(run) << run.message().toStdString();
    // The quotation's tax and total on every line; the goods range applies.
    EXPECT_EQ(numbers(*run, "tax"), (QStringList{"6", "6"}));
    EXPECT_EQ(numbers(*run, "tamount"), (QStringList{"126", "126"}));
    EXPECT_EQ(texts(*run, "ctmname"), (QStringList{"甲", "甲"}));
    // A user without the right to costs must not see the profit either: price less profit, 20 -
    // 13, would give away the cost of 7. Both columns are therefore expected as 0.
    m_g.rightsMode = core::Globals::RightsMode::UserTable;
    m_g._xcostmark = 0;
    run = linesRun(store(), m_g, *reportKind(u"pdayqc"), s);
    ASSERT_TRUE(run);
    EXPECT_EQ(numbers(*run, "profit"), (QStringList{"0", "0"}));
    EXPECT_EQ(numbers(*run, "cost"), (QStringList{"0", "0"}));

    // K2 is stored before K1 under the same date, K0 falls a day before the period, and K3 belongs
    // to C2. The expected order K2, K1 shows that the receipt number does not break a tie.
    add("st.cashin", {{"cashino", "K2"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 12, 9)}, {"totpay", 50}});
    add("st.cashin", {{"cashino", "K1"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 12, 9)}, {"totpay", 40}});
    add("st.cashin", {{"cashino", "K0"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 11, 30)}, {"totpay", 30}});
    add("st.cashin", {{"cashino", "K3"}, {"ctmno", "C2"}, {"datadate", QDate(2026, 12, 1)}, {"totpay", 1}});
    s = period(QDate(2026, 12, 1), QDate(2026, 12, 31), "C1", "C1");
    // The option picks the layout alone: both runs must deliver the same receipts, once for
    // rpdayci and once for rpdaycck.
    for (int option : {1, 2}) {
        s.option = option;
        run = linesRun(store(), m_g, *reportKind(u"pdayci"), s);
        ASSERT_TRUE(run) << run.message().toStdString();
        // By date; receipts of one date in the order stored.
        EXPECT_EQ(texts(*run, "cashino"), (QStringList{"K2", "K1"}));
        EXPECT_EQ(run->layout, option == 1 ? QStringLiteral("rpdayci") : QStringLiteral("rpdaycck"));
    }
}

// The staff range and the first-purchase rule work at different points. For B the document of X9
// is passed over, as X9 is outside E1 to E9, and S04 becomes its first. For C the purchase before
// the period rules the customer out, even though it was X9 who made that sale.
TEST_P(TradeReportsTest, FirstPurchaseCustomersBySalesperson)
{
    customer("A", "K1", "甲");
    struct D { const char* no; const char* ctm; QDate date; const char* salesno; };
    for (const D& d : std::initializer_list<D>{
             {"S01", "A", QDate(2026, 12, 5), "E1"},
             {"S02", "A", QDate(2026, 12, 9), "E2"},     // a second document: listed once, with the earlier date
             {"S03", "B", QDate(2026, 12, 2), "X9"},     // outside the staff range
             {"S04", "B", QDate(2026, 12, 6), "E2"},     // so the later one counts
             {"S05", "C", QDate(2026, 11, 30), "X9"},    // bought before the period: left out for everyone
             {"S06", "C", QDate(2026, 12, 3), "E1"},
             {"S08", "D", QDate(2026, 12, 4), "E1"},     // a tie on the date: the lower number
             {"S07", "D", QDate(2026, 12, 4), "E2"},
         })
        add("st.outp", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"tradedate", d.date}, {"salesno", d.salesno}});
    Selection s = period(QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The begin bound is padded to ten characters and still has to admit the salesperson E1, whose
    // stored code has no such blanks.
    s.staff = {QStringLiteral("E1        "), QStringLiteral("E9")};
    auto run = totalsRun(store(), m_g, *reportKind(u"pdfsales"), s);
    ASSERT_TRUE(run) << run.message().toStdString();
    EXPECT_EQ(texts(*run, "ctmno"), (QStringList{"A", "B", "D"}));
    // D bought twice on 4 December. S07 is lower than S08, so its salesperson E2 gets the
    // customer, although S08 was stored first.
    EXPECT_EQ(texts(*run, "salesno"), (QStringList{"E1", "E2", "E2"}));
    EXPECT_EQ(texts(*run, "ctmname"), (QStringList{"甲", "", ""}));   // no customer record: an empty name
    EXPECT_EQ(rowsOf(*run)[0][0].toDate(), QDate(2026, 12, 5));
    // A blank end bound keeps only documents without a salesperson.
    s.staff = {QString(), QString()};
    run = totalsRun(store(), m_g, *reportKind(u"pdfsales"), s);
    ASSERT_TRUE(run);
    // Each of the documents names a salesperson, so a range from blank to blank leaves none of
    // them. The table is there all the same, with no rows.
    EXPECT_EQ(run->table->rowCount(), 0);
}

// One row per customer and goods, from the line with the latest date up to the end date. On equal
// dates the higher document number wins, then the higher line: on 12 March G2 went out at 6 and 7
// in S4 and at 8 in S3, and the 7 of S4 is kept although S3 was stored later.
TEST_P(TradeReportsTest, LatestSaleOfEachCustomerAndGoods)
{
    sale("S1", "C1", QDate(2026, 3, 3), {{"G1", "1", "100"}, {"G2", "1", "5"}});
    sale("S2", "C1", QDate(2026, 3, 10), {{"G1", "2", "90"}});
    sale("S4", "C1", QDate(2026, 3, 12), {{"G2", "1", "6"}, {"G2", "1", "7"}});   // a tie on the date: the higher line
    sale("S3", "C1", QDate(2026, 3, 12), {{"G2", "1", "8"}});
    sale("S9", "C1", QDate(2026, 4, 1), {{"G1", "1", "1"}});                      // after the end date
    // A line without a date and without a header still counts. C2 has no other line for G1, so
    // this one is its latest sale; the open begin date of the selection below lets it through.
    add("st.opitem", {{"tradeno", "S0"}, {"ctmno", "C2"}, {"goodno", "G1"}, {"tradeqty", 1}, {"saleprice", 3}});   // no date
    Selection s = period(QDate(), QDate(2026, 3, 31));
    auto run = totalsRun(store(), m_g, *reportKind(u"pdayoc3"), s);
    ASSERT_TRUE(run) << run.message().toStdString();
    EXPECT_EQ(texts(*run, "ctmno"), (QStringList{"C1", "C1", "C2"}));
    EXPECT_EQ(texts(*run, "goodno"), (QStringList{"G1", "G2", "G1"}));
    EXPECT_EQ(numbers(*run, "saleprice"), (QStringList{"90", "7", "3"}));
    EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"S2", "S4", "S0"}));
}

// The same documents serve the detail list and the totals. A begin bound is compared with the
// whole code, an end bound over the length of the shorter text. P1 as the end therefore also
// admits P10 and P1A, while P10 as the begin leaves P1 out.
TEST_P(TradeReportsTest, ProjectSalesByCodeOverTheShorterText)
{
    struct D { const char* no; const char* ctm; QDate date; const char* caseno; int amount; int tax; const char* rate; int lines; };
    for (const D& d : std::initializer_list<D>{
             {"S1", "C1", QDate(2026, 3, 1), "P1", 100, 5, "1", 2},
             {"S2", "C1", QDate(2026, 3, 2), "P10", 20, 1, "1", 0},    // no lines: one detail row
             {"S3", "C2", QDate(2026, 2, 1), "", 10, 0, "1", 1},       // no project code
             {"S4", "C1", QDate(2026, 1, 15), "P1A", 7, 0, "30", 1},   // another currency: summed as stored
             {"S5", "C1", QDate(2026, 3, 5), "P2", 50, 2, "1", 1},
             {"S6", "C1", QDate(2026, 4, 1), "P1", 900, 9, "1", 1},    // after the end date
             {"S7", "C1", QDate(2026, 2, 10), "P1", 30, 1, "1", 1},    // stored later, the project's first by date
         }) {
        // The total is stored as amount plus tax. The rate goes on the header too, but the project
        // sums do not use it: S4 with a rate of 30 counts as 7 and not as 210.
        add("st.outp", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"tradedate", d.date}, {"caseno", d.caseno}, {"amount", d.amount},
                        {"tax", d.tax}, {"tamount", d.amount + d.tax}, {"exrate", Decimal(d.rate).toDouble()}});
        for (int n = 1; n <= d.lines; ++n)
            add("st.opitem", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"tradedate", d.date}, {"line_no", n}, {"goodno", "G1"},
                              {"tradeqty", n}, {"saleprice", 10}});
    }
    struct Case { const char* what; const char* cf; const char* ct; const char* pf; const char* pt; QStringList detail; };
    // The list is in date order, so S4 of 15 January comes first; S6 of April is past the end date
    // in each case. With P10 as the begin there remain S4 (P1A, since A sorts after 0), S2 (P10
    // itself) and S5 (P2). In the customer case the end C admits C2, and the begin C2 shuts out
    // C1.
    for (const Case& c : std::initializer_list<Case>{
             {"as the window opens", "", "", "", "", {"S4", "S3", "S7", "S1", "S1", "S2", "S5"}},
             {"a blank begin keeps the documents without a code", "", "", "", "P1", {"S4", "S3", "S7", "S1", "S1", "S2"}},
             {"an end bound takes in the codes it begins", "", "", "P1", "P1", {"S4", "S7", "S1", "S1", "S2"}},
             {"a begin bound compares the whole code", "", "", "P10", "", {"S4", "S2", "S5"}},
             {"customers over the shorter text too", "C2", "C", "", "", {"S3"}},
             {"a reversed range", "", "", "P2", "P1", {}},
         }) {
        SCOPED_TRACE(c.what);
        Selection s = period(QDate(), QDate(2026, 3, 31), c.cf, c.ct);
        s.projects = {QLatin1String(c.pf), QLatin1String(c.pt)};
        auto run = linesRun(store(), m_g, *reportKind(u"projoutpi"), s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(texts(*run, "tradeno"), c.detail);
    }
    Selection s = period(QDate(), QDate(2026, 3, 31), "", "");
    auto detail = linesRun(store(), m_g, *reportKind(u"projoutpi"), s);
    ASSERT_TRUE(detail);
    // The document's amounts on each of its lines; a document without lines has blank line fields.
    EXPECT_EQ(numbers(*detail, "amount"), (QStringList{"7", "10", "30", "100", "100", "20", "50"}));
    EXPECT_EQ(texts(*detail, "goodno"), (QStringList{"G1", "G1", "G1", "G1", "G1", "", "G1"}));
    EXPECT_EQ(numbers(*detail, "tradeqty"), (QStringList{"1", "1", "1", "1", "2", "0", "1"}));
    EXPECT_EQ(detail->layout, QStringLiteral("rprojoutpi"));
    EXPECT_EQ(detail->variables.value(QStringLiteral("ldEdate")).toDate(), QDate(2026, 3, 31));

    auto totals = totalsRun(store(), m_g, *reportKind(u"projoutptot"), s);
    ASSERT_TRUE(totals) << totals.message().toStdString();
    // The blank code sorts first; each project's documents counted and summed.
    EXPECT_EQ(texts(*totals, "caseno"), (QStringList{"", "P1", "P10", "P1A", "P2"}));
    // P1 takes in S1 and S7: 100 + 30 = 130, tax 5 + 1 = 6, total 105 + 31 = 136. The documents
    // are counted and not their lines, so the two lines of S1 do not make the count 3.
    EXPECT_EQ(numbers(*totals, "member"), (QStringList{"1", "2", "1", "1", "1"}));
    EXPECT_EQ(numbers(*totals, "amount"), (QStringList{"10", "130", "20", "7", "50"}));
    EXPECT_EQ(numbers(*totals, "tax"), (QStringList{"0", "6", "1", "0", "2"}));
    EXPECT_EQ(numbers(*totals, "tamount"), (QStringList{"10", "136", "21", "7", "52"}));
    // The other fields come from the project's earliest document by date: for P1 that is S7 of 10
    // February, although S1 was stored before it.
    EXPECT_EQ(texts(*totals, "tradeno"), (QStringList{"S3", "S7", "S2", "S4", "S5"}));
    EXPECT_EQ(totals->layout, QStringLiteral("rprojoutptot"));
    // Nothing in range: an empty table, no message.
    s.projects = {QStringLiteral("Q"), QString()};
    totals = totalsRun(store(), m_g, *reportKind(u"projoutptot"), s);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->table->rowCount(), 0);
}

// partyRuns hands each document to the callback as a run of its own and answers how many it handed
// over. S2 is stored before S1 here, so the expected S1, S2, S4 comes from the number order and
// not from the order of storing.
TEST_P(TradeReportsTest, BatchPrintOfSalesDocumentsOneSlipEach)
{
    sale("S2", "C1", QDate(2026, 12, 2), {{"G1", "1", "10"}}, 1);
    sale("S1", "C1", QDate(2026, 12, 1), {{"G1", "1", "10"}, {"G2", "2", "5"}}, 2);
    sale("S3", "C1", QDate(2027, 1, 5), {{"G1", "1", "10"}});   // after the end date
    add("st.outp", {{"tradeno", "S4"}, {"ctmno", "C2"}, {"tradedate", QDate(2026, 12, 3)}, {"amount", 30}, {"tax", 2}, {"stno", "W1"}});
    // Lines stored out of line order print as stored.
    add("st.opitem", {{"tradeno", "S4"}, {"ctmno", "C2"}, {"line_no", 2}, {"goodno", "B"}, {"tradeqty", 1}, {"saleprice", 20}});
    add("st.opitem", {{"tradeno", "S4"}, {"ctmno", "C2"}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 1}, {"saleprice", 10}});
    // sale writes no warehouse, so S2 and S1 get theirs afterwards; S4 has its own from the start.
    // That leaves S2 and S4 for the case with W1.
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE st.outp SET stno = 'W1' WHERE tradeno = 'S2'")));
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE st.outp SET stno = 'W2' WHERE tradeno = 'S1'")));
    const ReportKind& kind = *reportKind(u"pdayoutp");
    // Collects copies of the runs, so that the slips can be looked at after the batch has ended.
    // The vector is cleared first, which lets one vector serve several batches, and the stop
    // function is empty unless a caller passes one.
    auto batch = [&](const Selection& s, std::vector<ReportRun>& runs, const std::function<bool()>& stop = {}) {
        runs.clear();
        return partyRuns(store(), m_g, kind, s, [&](ReportRun& r) {
            runs.push_back(r);
            return store::Status::ok();
        }, stop);
    };
    // The document number is read from the variable the layout prints, and trimmed, since it can
    // carry the trailing blanks of its field.
    auto numbersOf = [](const std::vector<ReportRun>& runs) {
        QStringList out;
        for (const ReportRun& r : runs)
            out << r.variables.value(QStringLiteral("cTradeno")).toString().trimmed();
        return out;
    };
    struct Case { const char* what; const char* stno; const char* nf; const char* nt; const char* cf; const char* ct; QStringList docs; };
    for (const Case& c : std::initializer_list<Case>{
             {"in number order", "", "", "ZZZZ", "", "ZZZZ", {"S1", "S2", "S4"}},
             {"one warehouse", "W1", "", "ZZZZ", "", "ZZZZ", {"S2", "S4"}},
             {"a range of numbers, both ends", "", "S2", "S4", "", "ZZZZ", {"S2", "S4"}},
             {"one customer", "", "", "ZZZZ", "C2", "C2", {"S4"}},
             {"nothing", "", "X", "X", "", "ZZZZ", {}},
         }) {
        SCOPED_TRACE(c.what);
        Selection s = period(QDate(), QDate(2026, 12, 31), c.cf, c.ct);
        s.documents = {QLatin1String(c.nf), QLatin1String(c.nt)};
        s.stno = QLatin1String(c.stno);
        std::vector<ReportRun> runs;
        auto done = batch(s, runs);
        ASSERT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(*done, int(c.docs.size()));
        EXPECT_EQ(numbersOf(runs), c.docs);
    }
    Selection s = period(QDate(), QDate(2026, 12, 31));
    s.documents = {QStringLiteral("S4"), QStringLiteral("S4")};
    std::vector<ReportRun> runs;
    ASSERT_TRUE(batch(s, runs));
    ASSERT_EQ(runs.size(), 1u);
    // Stored order, the marker line and empty lines to a whole page of ten.
    const QStringList goods = texts(runs[0], "goodno");
    // The two stored lines are followed by the marker line and seven empty rows, which makes a
    // whole page of ten.
    ASSERT_EQ(goods.size(), 10);
    EXPECT_EQ(goods.mid(0, 3), (QStringList{"B", "A", "***以下空白***"}));
    EXPECT_EQ(runs[0].layout, QStringLiteral("rpoutfmt7"));
    EXPECT_EQ(numbers(runs[0], "saleprice").mid(0, 2), (QStringList{"20", "10"}));
    // Without prices: every price and the document's amounts print 0.
    s.check = true;
    ASSERT_TRUE(batch(s, runs));
    EXPECT_EQ(numbers(runs[0], "saleprice").mid(0, 2), (QStringList{"0", "0"}));
    // S4's header states an amount of 30, so the 0 here shows that the document's own figures are
    // hidden together with the line prices.
    EXPECT_EQ(runs[0].variables.value(QStringLiteral("nAmount")).value<Decimal>().toString(0), QStringLiteral("0"));
    // The settings' format; the conversion-unit format prints on the standard slip.
    s.check = false;
    // The first entry names its pair type and the bare braces after it follow. Format 6 gives
    // rpoutfmt7, the layout that format 0 gave above, while 2 and 8 lead to layouts of their own.
    for (auto [format, layout] : {std::pair{"2", "rpoutfmt8"}, {"6", "rpoutfmt7"}, {"8", "rpoutfmt9"}}) {
        m_g.setmark("", core::m282_slipfmt, QLatin1String(format));
        ASSERT_TRUE(batch(s, runs));
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].layout, QLatin1String(layout)) << format;
    }
    m_g.setmark("", core::m282_slipfmt, "0");
    // Stopped between documents: those already sent stay sent.
    s.documents = {QString(), QStringLiteral("ZZZZ")};
    int asked = 0;
    // The stop function is asked before a document goes out. Its first answer is false, so S1 is
    // printed; its second is true, so S2 and S4 are not. The batch then answers 1 as a normal
    // result and not as a failure.
    auto done = batch(s, runs, [&] { return ++asked > 1; });
    ASSERT_TRUE(done);
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(numbersOf(runs), QStringList{"S1"});
}

// A value as the layouts see it, with its type, so that a slip built from
// rows read for many documents can be compared with one read alone.
QString described(const QVariant& v)
{
    // The scale is part of the text: 1.0 gives N1:1.0 and 1.00 gives N2:1.00. Two numbers of equal
    // value but different scale therefore count as different, which a plain comparison of Decimals
    // might let pass.
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal d = v.value<Decimal>();
        return QStringLiteral("N%1:%2").arg(d.scale()).arg(d.toString(d.scale()));
    }
    if (v.metaType().id() == QMetaType::QDate)
        return QStringLiteral("D:") + v.toDate().toString(Qt::ISODate);
    // The type name stands before the value, so that an empty text and an invalid value, whose
    // texts are both empty, do not look alike.
    return QString::fromLatin1(v.typeName()) + u':' + v.toString();
}

// Flattens a slip into one list of texts: the layout, the variables, the fields with their
// notation, then the cells row by row. QVariantMap is sorted by key, so equal slips give equal
// lists whatever the order in which the variables were set, and a failed comparison points at the
// entry that differs.
QStringList describedSlip(const QVariantMap& variables, const reporting::ReportTable& rows, const QString& layout)
{
    QStringList out{layout};
    for (auto it = variables.begin(); it != variables.end(); ++it)
        out << it.key() + u'=' + described(it.value());
    for (const store::FieldDef& f : rows.fields())
        out << QStringLiteral("field %1 %2").arg(f.name, f.notation());
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << described(rows.value(r, c));
        out << QStringLiteral("row %1: ").arg(r) + cells.join(u'|');
    }
    return out;
}

// Prints a batch and, for each slip, builds the same document again through salesSlip. The batch
// reads the data of many documents together, so a name, a footer or a line could end up on a
// neighbour's slip. Comparing the variables, fields, rows and layout in full would show that.
TEST_P(TradeReportsTest, TheBatchPrintsSlipsAreThoseOfEachDocumentPrintedAlone)
{
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"idno", "12345678"}, {"tel1", "02-1234"}, {"addressr", "台北市"}});
    add("st.ctm", {{"ctmno", "C3"}, {"ctmname", "重複一"}});
    add("st.ctm", {{"ctmno", "C3"}, {"ctmname", "重複二"}});   // a doubled code: its first record
    add("st.ctm", {{"ctmno", "C9"}, {"ctmname", "已刪除"}});
    add("st.sales", {{"salesno", "S1"}, {"salesname", "李業務"}});
    add("st.sig", {{"signo", "01"}, {"line_1", "感謝惠顧"}, {"line_2", "第二行"}});
    goods("G1", "3", "上衣");
    goods("G2", "4", "褲子");
    goods("G9", "5", "已刪除");
    const QDate day(2026, 12, 1);
    auto header = [&](const char* no, const char* ctm, QVariantMap more = {}) {
        QVariantMap h{{"tradeno", no}, {"ctmno", ctm}, {"tradedate", day}, {"salesno", "S1"}, {"signo", "01"}, {"amount", 120},
                      {"tax", 6}, {"taxmark", 1}, {"remark", "備註"}};
        // Entries in more replace the defaults above, since insert overwrites an existing key. D03
        // for example changes the currency, the rate and the amount and keeps the salesperson, the
        // footer and the tax.
        for (auto it = more.begin(); it != more.end(); ++it)
            h.insert(it.key(), it.value());
        add("st.outp", h);
    };
    auto line = [&](const char* no, int lineNo, const char* goodno, int qty) {
        add("st.opitem", {{"tradeno", no}, {"line_no", lineNo}, {"goodno", goodno}, {"tradeqty", qty}, {"saleprice", 12.5}, {"rem", "r"}});
    };
    header("D01", "C1", {{"taxmark", 2}});
    line("D01", 1, "G1", 1);
    line("D01", 2, "G2", 2);
    header("D02", "C1");                                               // no lines
    header("D03", "C1", {{"curtype", "USD"}, {"exrate", 30.5}, {"amount", 7}});   // a foreign currency
    line("D03", 1, "G2", 3);
    header("D04", "C9", {{"salesno", "S9"}, {"signo", "99"}});         // customer, staff, footer and goods off file
    line("D04", 1, "G9", 1);
    line("D04", 2, "", 1);
    header("D05", "C3", {{"salesno", ""}, {"signo", ""}});             // a doubled customer, no staff or footer
    for (int n = 23; n >= 1; --n)                                      // over two pages, stored out of line order
        line("D05", n, n % 2 ? "G1" : "G2", n);
    header("D06", "C1", {{"stno", "W1"}});
    line("D06", 1, "G1", 1);
    header("D07", "C1");                                               // exactly one page
    for (int n = 1; n <= 10; ++n)
        line("D07", n, "G1", n);
    // Enough documents that the batch reads them in more than one group.
    for (int n = 0; n < 230; ++n)
        header(qPrintable(QStringLiteral("E%1").arg(n, 3, 10, QChar(u'0'))), n % 2 ? "C1" : "C3");
    // The very last document gets a line while its neighbours have none, so the last group read
    // still has to bring a line to the right document.
    line("E229", 1, "G2", 1);
    // The two records are removed after the documents were written. D04 then points at a customer
    // and a goods number without a record, just as its salesperson S9 and its footer 99 have none.
    ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM st.ctm WHERE ctmno = 'C9'")));
    ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM st.goods WHERE goodno = 'G9'")));

    const ReportKind& kind = *reportKind(u"pdayoutp");
    struct Case { const char* format; bool noPrices; int pageLines; };
    // The cases change the slip format, and the second one also hides the prices and asks for 8
    // lines to a page. The batch has to carry these choices to each slip, and not just to the
    // first.
    for (const Case& c : {Case{"0", false, 0}, {"1", true, 8}, {"2", false, 0}, {"8", false, 0}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << (c.noPrices ? ", no prices" : "") << ", xpage_line " << c.pageLines);
        m_g.setmark("", core::m282_slipfmt, QLatin1String(c.format));
        Selection s = period(QDate(), QDate(2026, 12, 31));
        s.documents = {QString(), QStringLiteral("ZZZZ")};
        s.check = c.noPrices;
        s.pageLines = c.pageLines;
        QStringList printed;
        auto done = partyRuns(store(), m_g, kind, s, [&](ReportRun& run) {
            const QString no = run.variables.value(QStringLiteral("cTradeno")).toString();
            printed << no.trimmed();
            // The document built alone gets the options of the batch, batch = true included. With
            // another choice of prices or page length the two slips would differ for that reason
            // alone.
            auto alone = salesSlip(store(), m_g, {.tradeno = no, .noPrices = c.noPrices, .pageLines = c.pageLines, .batch = true});
            // When the single slip cannot be built, its status is returned from the callback, so
            // that the reason is not lost inside the batch.
            if (!alone)
                return alone.status();
            // A batch slip must bring its rows as a table in memory. For another kind of source
            // the cast gives null; the expectation then fails, and the comparison, which needs the
            // table, is left out.
            const auto* table = dynamic_cast<const reporting::ReportTable*>(run.rows.get());
            EXPECT_NE(table, nullptr);
            if (table)
                EXPECT_EQ(describedSlip(run.variables, *table, run.layout), describedSlip(alone->variables, alone->rows, alone->layout)) << no.toStdString();
            return store::Status::ok();
        });
        ASSERT_TRUE(done) << done.message().toStdString();
        // 7 documents named D and 230 named E make 237. The ones without lines count too, as does
        // D04 with its removed customer.
        ASSERT_EQ(*done, 237);
        EXPECT_EQ(printed.mid(0, 8), (QStringList{"D01", "D02", "D03", "D04", "D05", "D06", "D07", "E000"}));
        EXPECT_EQ(printed.last(), "E229");
    }
}

// In pdayoutp a right-click on either customer field opens the query ctmsfmt and takes over its
// answer; the document numbers beside them must not do so. A small form registered under that name
// gives a fixed answer, and its factory counts how often it is opened.
TEST_P(TradeReportsTest, TheBatchPrintsCustomerCodesTakeTheCustomerQueryOnARightClick)
{
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    // Modal forms are released at once, since nobody is there to close them and the test would
    // otherwise wait without end.
    env.runModal = [](framework::StdForms& f) { f.release(); };
    // The customer query answers C2 padded, as its field holds it.
    class Answering : public framework::StdForms {
    public:
        using StdForms::StdForms;

    protected:
        // The form puts its answer into pkeyvalue, ten characters wide, and closes itself right at
        // the start. The field in the window is expected to hold C2 without the trailing blanks.
        void afterStart(const QVariantList&) override
        {
            pkeyvalue = QStringLiteral("C2        ");
            release();
        }
    };
    int queried = 0;
    // Added after registerScreens, so that the window finds this factory under ctmsfmt when a
    // field is clicked.
    registry.add(QStringLiteral("ctmsfmt"), [&](framework::FormEnv& e) {
        ++queried;
        return std::make_unique<Answering>(e);
    });
    customer("C1", "K1", "甲");
    customer("C2", "K1", "乙");
    sale("S1", "C1", QDate(2026, 12, 1), {{"G1", "1", "10"}});
    auto made = registry.make(env, QStringLiteral("pdayoutp"));
    auto* w = dynamic_cast<ReportWindow*>(made.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->start({3, 4}));
    ASSERT_NE(w->customers, nullptr);
    // The casts give both fields one type, which the list in braces needs. Each field is set to C1
    // before the click, so C2 can only have come from the query.
    for (QLineEdit* field : {static_cast<QLineEdit*>(w->customers->xbeginno()), static_cast<QLineEdit*>(w->customers->xendno())}) {
        EXPECT_EQ(field->toolTip(), QStringLiteral("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"));
        field->setText(QStringLiteral("C1"));
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2));
        // sendEvent delivers the click before it returns, unlike a posted event, so the field can
        // be read on the next line.
        QCoreApplication::sendEvent(field, &click);
        EXPECT_EQ(field->text(), QStringLiteral("C2"));
    }
    EXPECT_EQ(queried, 2);
    // The date and number ranges keep their own right-click.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2));
    QCoreApplication::sendEvent(w->documents->xbeginno(), &click);
    // The count still stands at 2: one query for the begin field, one for the end field, and none
    // for the click on the document number.
    EXPECT_EQ(queried, 2);
    const Selection s = w->selection(2);
    EXPECT_EQ(s.customers.from.trimmed(), QStringLiteral("C2"));
    EXPECT_EQ(s.customers.to.trimmed(), QStringLiteral("C2"));
    w->resize(1366, 768);
    // The window is shown and its waiting events are run, so that it is laid out before a picture
    // is taken. The picture is written only when VN_SHOTS names a directory.
    w->show();
    QCoreApplication::processEvents();
    if (const QString dir = qEnvironmentVariable("VN_SHOTS"); !dir.isEmpty())
        w->grab().save(dir + QStringLiteral("/pdayoutp.png"));
    w->release();
}

// Envelopes go to the customers with a sales document in the account month, one each however many
// documents there are. C1 has two in 11512 and appears once; C2 and C9 have no customer record and
// appear all the same, with empty name and address.
TEST_P(TradeReportsTest, EnvelopesForTheCustomersOfAnAccountMonth)
{
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}, {"addressc", "台北市一路1號"}, {"areano", "100"}, {"attention", "王"}});
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "重複"}});   // a doubled code: the first record
    for (auto [no, ctm, month] : {std::tuple{"S1", "C1", "11512"}, {"S2", "C1", "11512"}, {"S3", "C2", "11512"}, {"S4", "C3", "11511"},
                                  {"S5", "C9", "11512"}})
        add("st.outp", {{"tradeno", no}, {"ctmno", ctm}, {"monthsec", month}, {"tradedate", QDate(2026, 12, 1)}});
    const ReportKind& kind = *reportKind(u"penvelop");
    struct Case { const char* what; const char* month; const char* cf; const char* ct; QStringList ctm; };
    for (const Case& c : std::initializer_list<Case>{
             {"one envelope per customer of the month", "11512", "C1", "C3", {"C1", "C2"}},
             {"the range's ends", "11512", "C2", "C9", {"C2", "C9"}},
             {"another month", "11511", "", "ZZZZ", {"C3"}},
             {"a blank month", "", "", "ZZZZ", {}},
         }) {
        SCOPED_TRACE(c.what);
        Selection s;
        // The month alone selects and no dates are set. C3 has its document in 11511 and is found
        // there, although it carries the same date as the others. A blank month matches nothing
        // and does not mean all months.
        s.month = QLatin1String(c.month);
        s.customers = {QLatin1String(c.cf), QLatin1String(c.ct)};
        auto run = totalsRun(store(), m_g, kind, s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(texts(*run, "ctmno"), c.ctm);
    }
    Selection s;
    s.month = QStringLiteral("11512");
    s.customers = {QStringLiteral("C1"), QStringLiteral("C2")};
    auto run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run);
    // The master's name and address, or empty; every envelope to the accounts department.
    EXPECT_EQ(texts(*run, "ctmname"), (QStringList{"客一", ""}));
    EXPECT_EQ(texts(*run, "addressc"), (QStringList{"台北市一路1號", ""}));
    EXPECT_EQ(texts(*run, "areano"), (QStringList{"100", ""}));
    EXPECT_EQ(texts(*run, "attention"), (QStringList{"會計部", "會計部"}));
    EXPECT_EQ(run->layout, QStringLiteral("rpenvelop"));

    // The review: an edit, an inserted row, a deleted one and an empty one left out.
    EnvelopeReview review(*run->table);
    EXPECT_EQ(review.windowTitle(), QStringLiteral("信封列印處理"));
    ASSERT_EQ(review.grid()->rowCount(), 2);
    // The grid's columns used here are 0 for the customer number, 1 for the name and 2 for the
    // contact. The area code is not among these edits but has to come back with its row.
    review.grid()->item(0, 2)->setText(QStringLiteral("李小姐"));
    // deleteRow takes the current row, so the cursor is put on C2 first. insertRow then adds its
    // row at index 1, which is where N1 is entered.
    review.grid()->setCurrentCell(1, 0);
    review.deleteRow();
    review.insertRow();
    review.grid()->item(1, 0)->setText(QStringLiteral("N1"));
    review.grid()->item(1, 1)->setText(QStringLiteral("新客"));
    review.insertRow();   // left empty: not printed
    const reporting::ReportTable edited = review.rows();
    // Four rows were there in turn: C1, C2, N1 and an empty one. C2 was deleted and the empty one
    // is dropped when rows() collects the result, so C1 and N1 are left.
    ASSERT_EQ(edited.rowCount(), 2);
    EXPECT_EQ(edited.value(0, u"attention").toString().trimmed(), QStringLiteral("李小姐"));
    EXPECT_EQ(edited.value(0, u"areano").toString().trimmed(), QStringLiteral("100"));   // carried unseen
    EXPECT_EQ(edited.value(1, u"ctmno").toString().trimmed(), QStringLiteral("N1"));
    EXPECT_EQ(edited.value(1, u"ctmname").toString().trimmed(), QStringLiteral("新客"));

    // Through the window: printed as confirmed, nothing on a cancel.
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    auto made = registry.make(env, QStringLiteral("penvelop"));
    auto* w = dynamic_cast<ReportWindow*>(made.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->start({5, 3}));
    ASSERT_NE(w->month, nullptr);
    w->month->setText(QStringLiteral("11512"));
    w->customers->xbeginno()->setText(QStringLiteral("C1"));
    w->customers->xendno()->setText(QStringLiteral("C9"));
    std::vector<ReportRun> handed;
    // With output set, the run ends up in handed, so this part needs neither a printer nor a
    // report session.
    w->output = [&](ReportRun& r, int, int, int, const QString&) {
        handed.push_back(r);
        return store::Status::ok();
    };
    bool confirm = false;
    int reviewed = 0;
    // This hook gets the rows before they go out, and its answer decides whether they do. It sees
    // three rows, C1, C2 and C9 of month 11512, in both runs.
    w->review = [&](reporting::ReportTable& rows) {
        ++reviewed;
        EXPECT_EQ(rows.rowCount(), 3);
        return confirm;
    };
    // A refusal gives 0 without a message. The confirmed run below gives 1, which is the number of
    // runs handed over and not the number of envelopes, since all three are in one run.
    EXPECT_EQ(*w->run(2, 0, 0, QString()), 0);
    EXPECT_TRUE(handed.empty());
    confirm = true;
    EXPECT_EQ(*w->run(2, 0, 0, QString()), 1);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(texts(handed[0], "ctmno"), (QStringList{"C1", "C2", "C9"}));
    // No envelope: no review, no output, no message.
    w->month->setText(QStringLiteral("10001"));
    EXPECT_EQ(*w->run(2, 0, 0, QString()), 0);
    // The count stays at the 2 of the earlier runs: with no rows the hook is not asked, so a user
    // does not get an empty grid to confirm.
    EXPECT_EQ(reviewed, 2);
    EXPECT_TRUE(messages.shown().isEmpty());
    w->release();
}

// Quantity, sales and cost per goods, each line rounded to whole units before it is added and
// returns taken off. The average cost is the net cost over the net quantity: 96 / 9 = 10.67 for
// G1. For G2 the quantities 5 - 5 leave 0, which must not become a division by zero.
TEST_P(TradeReportsTest, GrossProfitPerGoodsNetOfReturns)
{
    goods("G1", "7");
    goods("G2", "1");
    sale("S1", "C1", QDate(2026, 12, 1), {{"G1", "10", "10", "6"}, {"G2", "5", "3", "2"}}, 0, 1, "1", "E1");
    sale("S2", "C2", QDate(2026, 12, 2), {{"G1", "1", "105", "50"}}, 0, 2, "0", "E2");   // tax included, rate 0 counts as 1
    giveBack("B1", "C1", QDate(2026, 12, 5), {{"G1", "2", "10", "0"}, {"G2", "5", "3", "2.333"}});
    sale("S9", "C1", QDate(2027, 1, 1), {{"G1", "100", "100", "1"}});   // outside the period
    const ReportKind& kind = *reportKind(u"pprofit");
    Selection s = period(QDate(2026, 12, 1), QDate(2026, 12, 31));
    auto run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run) << run.message().toStdString();
    EXPECT_EQ(texts(*run, "goodno"), (QStringList{"G1", "G2"}));
    // G1: 10 + 1 − 2; 100 + 105/1.05 − 20; 60 + 50 − 2 × 7 (the goods' cost for a stored 0).
    EXPECT_EQ(numbers(*run, "tradeqty"), (QStringList{"9", "0"}));
    EXPECT_EQ(numbers(*run, "saleprice"), (QStringList{"180", "0"}));
    EXPECT_EQ(numbers(*run, "saleprice2"), (QStringList{"96", "-2"}));   // G2: 10 − round(11.665)
    // The average cost at the price decimals; ÷ 1 for a net quantity of 0.
    EXPECT_EQ(numbers(*run, "cost", 2), (QStringList{"10.67", "-2.00"}));
    // The other columns from each goods' first sales line.
    EXPECT_EQ(texts(*run, "salesno"), (QStringList{"E1", "E1"}));
    EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"S1", "S1"}));
    // With tax: a tax-added line and its cost raised by 5 %.
    m_g.setmark("", m329_taxinstat, "1");
    s.goods = {QStringLiteral("G1"), QStringLiteral("G1")};
    run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run);
    // Only documents with tax mark 1 are raised: 100 × 1.05 = 105 for S1 and 20 × 1.05 = 21 for
    // the return. S2 has mark 2, so its 105 holds the tax already and is taken as it stands.
    EXPECT_EQ(numbers(*run, "saleprice"), (QStringList{QString::number(105 + 105 - 21)}));
    // The cost follows the same rule, rounded line by line: 60 × 1.05 = 63, the 50 of S2 stays,
    // and the return gives 2 × 7 × 1.05 = 14.7, so 15.
    EXPECT_EQ(numbers(*run, "saleprice2"), (QStringList{QString::number(63 + 50 - 15)}));
    // Nothing in range: no row.
    s.goods = {QStringLiteral("X"), QStringLiteral("X")};
    run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run);
    // The rows are asked for through texts and not through run->table, since goods totals can be
    // streamed, and a streamed run has no table to look at.
    EXPECT_TRUE(texts(*run, "goodno").isEmpty());
}

// Each side reads the tax mark of its own documents (a return numbered as
// a sales document); a line whose document is gone has no date of its
// document, so a period's totals leave it out, as the period lists do.
TEST_P(TradeReportsTest, GrossProfitTaxMarkOfEachSidesDocument)
{
    goods("G3", "1");
    // Sale and return share the number X1 but not the tax mark: 1 on the sale, 2 on the return. If
    // the return looked for its mark among the sales, both sides would be figured alike and the
    // difference would be 0 instead of 5 under either setting.
    sale("X1", "C1", QDate(2026, 12, 1), {{"G3", "1", "105", "1"}}, 0, 1);
    giveBack("X1", "C1", QDate(2026, 12, 2), {{"G3", "1", "105", "1"}}, 2);
    // This line has a date inside the period but no header X9. If it counted, it would add 2 to
    // the quantity and 42 to the sales before tax; the expected quantity is 1 - 1 = 0.
    add("st.opitem", {{"tradeno", "X9"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 3)}, {"line_no", 1}, {"goodno", "G3"},
                      {"tradeqty", 2.0}, {"saleprice", 21.0}, {"cost", 1.0}, {"exrate", 1.0}});
    Selection s = period(QDate(2026, 12, 1), QDate(2026, 12, 31));
    s.goods = {QStringLiteral("G3"), QStringLiteral("G3")};
    for (const char* setting : {"0", "1"}) {
        SCOPED_TRACE(setting);
        m_g.setmark("", m329_taxinstat, setting);
        auto run = totalsRun(store(), m_g, *reportKind(u"pprofit"), s);
        ASSERT_TRUE(run) << run.message().toStdString();
        // 329 = 0: 105 − 105/1.05; 329 = 1: 105 × 1.05 − 105 (rounded to 110).
        EXPECT_EQ(numbers(*run, "saleprice"), QStringList{QString::number(*setting == '0' ? 105 - 100 : 110 - 105)});
        EXPECT_EQ(numbers(*run, "tradeqty"), QStringList{QStringLiteral("0")});
    }
}

// The totals of a key are its lines rounded one by one and added (a sum
// first rounded after would differ on the halves), in code order under the
// collation whatever the bytes of the codes say: "人" sorts before "三".
// A line may carry another customer than its document's (S4, B2): it
// counts for its own customer under its document's tax mark.
TEST_P(TradeReportsTest, ProfitTotalsAreTheirLinesRoundedOneByOne)
{
    // ctm and date are given only for a line that departs from its document; a null pointer leaves
    // the line with the customer and the date of its header.
    struct L { const char* goods; const char* qty; const char* price; const char* cost; const char* ctm = nullptr; const char* date = nullptr; };
    struct Doc { const char* no; const char* ctm; int taxmark; const char* rate; bool back; std::vector<L> lines; };
    // Many of these products fall on a half, where rounding line by line and rounding the sum part
    // company. With setting 0 the first line of S1 is 1.575 / 1.05 = 1.5 and counts as 2. With
    // setting 1 the first line of B1 is -0.5 and counts as -1.
    const std::vector<Doc> docs{
        {"S1", "C1", 2, "1", false, {{"三1", "1", "1.575", "0.5"}, {"人1", "3", "2.5", "0.25"}}},   // 1.5 and 7.5: up
        {"S2", "C2", 1, "0", false, {{"三1", "1", "0.5", "1.5"}, {"G1", "7", "0.0714", "0.5"}}},    // rate 0 counts as 1
        {"S3", "C1", 1, "30", false, {{"人1", "1", "0.05", "0.05"}}},                                // 1.5 at the rate
        {"B1", "C1", 2, "1", true, {{"三1", "1", "0.5", "0"}, {"人1", "1", "2.5", "0.5"}}},          // −0.5: away from zero
        {"B2", "C2", 1, "1", true, {{"G1", "3", "0.5", "0.5"}, {"人1", "1", "1.5", "0", "C1"}}},
        {"S4", "C2", 2, "1", false, {{"G1", "1", "2.5", "0.5"}, {"三1", "3", "0.5", "0.5", "C1"}, {"人1", "1", "0.5", "1.5", "C3"}}},
        // Lines dated apart from their document: outside the period a line
        // does not count, inside it counts.
        {"S5", "C2", 1, "1", false, {{"G1", "2", "1.25", "0.5"}, {"三1", "1", "3.5", "1", nullptr, "2027-01-05"}, {"人1", "1", "0.5", "0.5", nullptr, "2026-12-20"}}},
        // Customers whose order under the collation differs from their bytes'.
        {"S6", "人C", 1, "1", false, {{"G1", "1", "2.5", "0.5"}}},
        {"S7", "三C", 2, "1", false, {{"人1", "2", "1.5", "0.5"}}},
        {"B3", "三C", 1, "1", true, {{"人1", "1", "1.5", "0"}}},
    };
    // Used twice: it writes the goods records, and the expected cost of a returned line stored
    // with cost 0 is looked up in it. One source for both keeps the records and the expectation in
    // step.
    const std::map<QString, Decimal> goodsCost{{"三1", Decimal("2.5")}, {"人1", Decimal("1")}, {"G1", Decimal("0")}};
    for (const auto& [code, cost] : goodsCost)
        goods(code.toUtf8().constData(), cost.toString().toUtf8().constData());
    for (const Doc& d : docs) {
        std::vector<Line> lines;
        for (const L& l : d.lines)
            lines.push_back({l.goods, l.qty, l.price, l.cost});
        if (d.back)
            giveBack(d.no, d.ctm, QDate(2026, 12, 2), lines, d.taxmark, d.rate);
        else
            sale(d.no, d.ctm, QDate(2026, 12, 1), lines, 0, d.taxmark, d.rate);
        // sale and giveBack copy the header's customer and date to the lines, so the exceptions
        // are written afterwards. A line is found by its document and its number, n + 1, because
        // lines count from 1 and the vector from 0.
        for (int n = 0; n < int(d.lines.size()); ++n) {
            if (d.lines[std::size_t(n)].ctm)
                ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.%1 SET ctmno = :c WHERE tradeno = :t AND line_no = :n").arg(d.back ? "obitem" : "opitem"),
                                        {{"c", QString::fromUtf8(d.lines[std::size_t(n)].ctm)}, {"t", QString::fromUtf8(d.no)}, {"n", n + 1}}));
            if (d.lines[std::size_t(n)].date)
                ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.%1 SET tradedate = :d WHERE tradeno = :t AND line_no = :n").arg(d.back ? "obitem" : "opitem"),
                                        {{"d", QDate::fromString(QString::fromLatin1(d.lines[std::size_t(n)].date), Qt::ISODate)},
                                         {"t", QString::fromUtf8(d.no)}, {"n", n + 1}}));
        }
    }
    // The customers' ranges: every code, one customer (S4 and B2 are C2's
    // documents with lines of C1), and one that the collation spans but the
    // bytes would not (from "人" after "三C").
    struct Range { const char* from; const char* to; };
    const Range ranges[] = {{"", "ZZZZ"}, {"C1", "C1"}, {"人", "三C"}};
    for (const char* setting : {"0", "1"})
        for (const Range& range : ranges) {
            m_g.setmark("", m329_taxinstat, setting);
            for (const char* window : {"pprofit", "pctmtotc"}) {
                // The comparison goes through std::string, as two const char pointers would be
                // compared by address and not by text.
                const bool byGoods = window == std::string("pprofit");
                // The goods report runs for the first range alone. Here the pointers are compared
                // on purpose: the three ranges begin with different literals, so the address is
                // enough to tell which entry this is.
                if (byGoods && range.from != ranges[0].from)
                    continue;
                SCOPED_TRACE(std::string(window) + " 329 = " + setting + " customers " + range.from + "-" + range.to);
                const QString from = QString::fromUtf8(range.from), to = QString::fromUtf8(range.to);
                // Line by line in Decimal: the sales and the costs on the tax basis.
                std::map<QString, std::pair<Decimal, Decimal>> expected;
                for (const Doc& d : docs)
                    for (const L& l : d.lines) {
                        // Only dates after the end have to be sorted out. Of the two lines dated
                        // apart from their document, one is in January 2027 and the other inside
                        // the period, and none lies before it.
                        if (l.date && QDate::fromString(QString::fromLatin1(l.date), Qt::ISODate) > QDate(2026, 12, 31))
                            continue;
                        const QString customer = QString::fromUtf8(l.ctm ? l.ctm : d.ctm);
                        // By code point 三 (U+4E09) comes before 人 (U+4EBA), so a range from 人 to
                        // 三C would be empty. big5Compare puts 人 first, and the range then holds
                        // the customers 人C and 三C, which is what the report is expected to list.
                        if (!byGoods && (store::big5Compare(customer, from) < 0 || store::big5Compare(customer, to) > 0))
                            continue;
                        const Decimal rate = Decimal(d.rate).isZero() ? Decimal(1) : Decimal(d.rate);
                        // The sign goes into the quantity before the rounding and not after it, so
                        // that a returned line is rounded as the negative product it is.
                        const Decimal qty = d.back ? -Decimal(l.qty) : Decimal(l.qty);
                        Decimal cost = Decimal(l.cost);
                        // In the customer totals a returned cost is brought to two decimals before
                        // it is tested for 0, while the goods totals test it as stored. A cost of
                        // 0.004 would thus give way to the cost of the goods record in the one and
                        // stay in the other.
                        if (d.back && !byGoods)
                            cost = cost.rounded(2);
                        if (d.back && cost.isZero())
                            cost = goodsCost.at(QString::fromUtf8(l.goods));
                        // At most one of the two holds for a line. Setting 0 takes the tax out of
                        // prices with mark 2 by dividing, the other setting adds it to prices with
                        // mark 1 by a factor. Both go into the one product, so a line is still
                        // rounded a single time.
                        const bool divided = *setting == '0' && d.taxmark == 2, raised = *setting != '0' && d.taxmark == 1;
                        const Decimal factor = raised ? Decimal("1.05") : Decimal(1);
                        // The sums are kept under the goods number or under the customer. The
                        // customer is the line's own where it has one, so the second line of S4
                        // adds to C1 although the document is C2's.
                        auto& [sales, costs] = expected[QString::fromUtf8(byGoods ? l.goods : l.ctm ? l.ctm : d.ctm)];
                        sales += store::roundedProduct({qty, Decimal(l.price), rate, factor}, divided ? Decimal("1.05") : Decimal(1), 0);
                        // The cost is raised like the price, but it is not divided: the divisor is
                        // 1 whatever the tax mark says.
                        costs += store::roundedProduct({qty, cost, rate, factor}, Decimal(1), 0);
                    }
                Selection s = period(QDate(2026, 12, 1), QDate(2026, 12, 31));
                s.customers = {from, to};
                s.goods.to = QStringLiteral("三1");   // takes in "人1", which the collation puts first
                auto run = totalsRun(store(), m_g, *reportKind(QString::fromLatin1(window)), s);
                ASSERT_TRUE(run) << run.message().toStdString();
                const QStringList keys = texts(*run, byGoods ? "goodno" : "ctmno"), sales = numbers(*run, "saleprice"), costs = numbers(*run, "saleprice2");
                if (byGoods)
                    EXPECT_EQ(keys, (QStringList{"G1", "人1", "三1"}));
                if (range.from == ranges[2].from)
                    EXPECT_EQ(keys, (QStringList{"人C", "三C"}));
                // The counts are compared before the figures, and at() below fails on an unknown
                // key. Together they show that neither side has a key that the other lacks.
                ASSERT_EQ(keys.size(), int(expected.size()));
                for (int r = 0; r < keys.size(); ++r) {
                    SCOPED_TRACE(keys[r].toStdString());
                    EXPECT_EQ(sales[r], expected.at(keys[r]).first.toString(0));
                    EXPECT_EQ(costs[r], expected.at(keys[r]).second.toString(0));
                }
            }
        }
}

// A year's goods totals hand their first page before the rest is read:
// the first page's keys grouped on their own, the rest in one pass. Both
// give the rows of the same lines grouped in one pass over a longer period,
// and a pass from a mark goes on with the rows after it. The goods run past
// the first page, with goods only returned before, inside and after it.
TEST_P(TradeReportsTest, AYearsGoodsTotalsInTwoPassesEqualOnePass)
{
    // The lines below keep plain pointers into these byte arrays, so codes must stay alive and
    // unchanged until the documents have been written.
    std::vector<QByteArray> codes;
    for (int n = 1; n <= 230; ++n)
        codes.push_back(QStringLiteral("G%1").arg(n, 3, 10, QLatin1Char('0')).toLatin1());
    std::vector<QByteArray> kept;   // the lines' numbers, kept for the lines' pointers
    // 230 lines with three figures and 77 with one make 767 texts, well under the 2,000 reserved,
    // so the vector does not have to move its elements while the lines point to their data.
    kept.reserve(2000);
    auto text = [&](const QString& v) { return kept.emplace_back(v.toLatin1()).constData(); };
    std::vector<Line> first, second, back;
    for (int n = 0; n < int(codes.size()); ++n) {
        first.push_back({codes[std::size_t(n)].constData(), text(QString::number(n % 7 + 1)), text(QString::number(n * 0.5 + 0.5)),
                         text(QString::number(n * 0.25))});
        // Each third goods number, starting with the first, gets a second line of quantity -1. It
        // goes into S2, which has a rate of 30 and tax mark 1, so the sums mix signs, rates and
        // tax marks.
        if (n % 3 == 0)
            second.push_back({codes[std::size_t(n)].constData(), "-1", text(QString::number(n + 0.5)), "1"});
    }
    // In code order G0005 comes before G001, G1005 between G100 and G101, and G999 after G230.
    // With the 230 sold codes these three make the 233 rows expected below.
    goods("G0005", "2");
    goods("G1005", "3");
    goods("G999", "4");
    for (const char* only : {"G0005", "G1005", "G999"})   // returned only: before, inside and after the first page's keys
        back.push_back({only, "1", "10.5", "0"});
    // G150 is both sold and returned, so its row has to bring the two sides together instead of
    // showing up twice.
    back.push_back({"G150", "2", "1.5", "0"});
    sale("S1", "C1", QDate(2026, 12, 1), first, 0, 2, "1", "E1");
    sale("S2", "C2", QDate(2026, 12, 3), second, 0, 1, "30", "E2");
    giveBack("B1", "C1", QDate(2026, 12, 5), back, 2);
    const ReportKind& kind = *reportKind(u"pprofit");
    for (const char* setting : {"0", "1"}) {
        SCOPED_TRACE(setting);
        m_g.setmark("", m329_taxinstat, setting);
        auto year = totalsRun(store(), m_g, kind, period(QDate(2026, 1, 1), QDate(2026, 12, 31)));
        // The longer period holds the very same documents. Its result, grouped in one pass, is
        // therefore the measure for the year's, and the two may differ in the way they are read
        // but not in a single row.
        auto years = totalsRun(store(), m_g, kind, period(QDate(2020, 1, 1), QDate(2026, 12, 31)));
        ASSERT_TRUE(year) << year.message().toStdString();
        ASSERT_TRUE(years) << years.message().toStdString();
        if (store().engine() == store::Engine::SQLite)
            EXPECT_FALSE(year->table);   // streamed; the server plans one statement by its statistics
        ASSERT_EQ(texts(*year, "goodno").size(), 233);
        EXPECT_EQ(texts(*year, "goodno").front(), QStringLiteral("G0005"));
        EXPECT_EQ(texts(*year, "goodno").back(), QStringLiteral("G999"));
        // These texts come from one line of the goods, so the two ways of reading must also agree
        // on which line that is, also for the goods that were only returned.
        for (const char* column : {"goodno", "tradeno", "salesno"})
            EXPECT_EQ(texts(*year, column), texts(*years, column)) << column;
        for (const char* column : {"tradeqty", "saleprice", "saleprice2"})
            EXPECT_EQ(numbers(*year, column), numbers(*years, column)) << column;
        EXPECT_EQ(numbers(*year, "cost", 2), numbers(*years, "cost", 2));
        // From the mark behind the 150th row: the rows after it.
        auto reader = year->rows->read();
        QVariantList row;
        // The mark is taken after 150 rows. A second reader has to go on at index 150 and reach
        // the last row, with no row lost or repeated at the seam between the first page and the
        // rest.
        for (int n = 0; n < 150; ++n)
            ASSERT_TRUE(reader->next(row));
        auto after = year->rows->read(reader->mark());
        QStringList rest;
        while (after->next(row))
            rest.append(row[test::col(*year, "goodno")].toString().trimmed());
        // next gives false at the end of the rows and on an error alike, so the status is asked as
        // well to tell the two apart.
        EXPECT_TRUE(after->status());
        EXPECT_EQ(rest, texts(*year, "goodno").mid(150));
    }
}

// The rounding sum over a group equals the sum of the rounded lines, for
// the products and divisors the totals use, on both engines.
TEST_P(TradeReportsTest, TheStoreSumsRoundedLinesExactly)
{
    // key groups the lines and mark picks the divisor of a line: 1.05 for mark 2, otherwise 1.
    // Groups A and B hold both marks, so the division has to happen inside the sum and cannot be
    // applied to the total.
    struct Case { const char* key; const char* qty; const char* price; const char* rate; int mark; };
    const Case cases[] = {{"A", "1", "0.5", "1", 1},     {"A", "1", "0.5", "1", 1},    {"A", "-1", "0.5", "1", 1},   {"A", "3", "2.5", "1", 1},
                          {"A", "1", "1.575", "1", 2},   {"B", "-1", "1.575", "1", 2}, {"B", "1", "0.05", "30", 1},
                          {"B", "7", "0.0714", "0", 1},  {"B", "2", "-10.25", "1", 2}, {"C", "0.333", "0.3333", "29.8765", 2},
                          // a total past eight integer digits, of lines whose units' product leaves 64 bits
                          {"D", "99999", "99999.99", "30", 2}, {"D", "123456.789", "98765.4321", "29.8765", 2},
                          {"D", "-1", "1.575", "1", 2}};
    int n = 0;
    for (const Case& c : cases)
        add("st.opitem", {{"tradeno", QStringLiteral("R%1").arg(++n)}, {"ctmno", c.key}, {"tradeqty", Decimal(c.qty).toDouble()},
                          {"saleprice", Decimal(c.price).toDouble()}, {"exrate", Decimal(c.rate).toDouble()}, {"smark", c.mark}});
    const QStringList factors{QStringLiteral("tradeqty"), QStringLiteral("saleprice"), QStringLiteral("(CASE WHEN exrate = 0 THEN 1 ELSE exrate END)")};
    const QString divisor = QStringLiteral("(CASE WHEN smark = 2 THEN 1.05 ELSE 1 END)");
    for (int decimals : {0, 2}) {
        SCOPED_TRACE(decimals);
        std::map<QString, Decimal> expected;
        for (const Case& c : cases) {
            const Decimal rate = Decimal(c.rate).isZero() ? Decimal(1) : Decimal(c.rate);
            // Group A at 0 decimals gives 1 + 1 - 1 + 8 + 2 = 11 from lines rounded one by one.
            // The exact sum is 9.5, which rounded once would give 10, so a sum that rounds too
            // late fails here.
            expected[QLatin1String(c.key)] += store::roundedProduct({Decimal(c.qty), Decimal(c.price), rate}, c.mark == 2 ? Decimal("1.05") : Decimal(1), decimals);
        }
        // One query has two ways to the same figure: roundedSumSql as an aggregate of its own, and
        // SUM over the rounded product. Both are compared with the Decimal result. The groups are
        // formed by the bytewise key, while the order follows the code itself.
        auto q = store().exec(QStringLiteral("SELECT ctmno, %1, SUM(%2) FROM st.opitem GROUP BY %3 ORDER BY ctmno")
                                  .arg(store::roundedSumSql(store().dialect(), decimals, divisor, factors),
                                       store::roundedProductSql(store().dialect(), decimals, divisor, factors),
                                       store().dialect().bytewiseKeySql(QStringLiteral("ctmno"))));
        ASSERT_TRUE(q) << q.message().toStdString();
        QStringList keys;
        while (q->next()) {
            const QString key = q->value(0).toString();
            keys.append(key);
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(Decimal::fromDouble(q->value(1).toDouble(), decimals).toString(decimals), expected.at(key).toString(decimals));
            EXPECT_EQ(Decimal::fromDouble(q->value(2).toDouble(), decimals).toString(decimals), expected.at(key).toString(decimals));
        }
        EXPECT_EQ(keys, (QStringList{"A", "B", "C", "D"}));
    }
    // Over no rows the sum is empty, as SUM is.
    auto none = store().scalar(QStringLiteral("SELECT %1 FROM st.opitem WHERE 1 = 0").arg(store::roundedSumSql(store().dialect(), 0, QStringLiteral("1"), factors)));
    ASSERT_TRUE(none) << none.message().toStdString();
    EXPECT_TRUE(none->isNull());

    // Several figures packed by one aggregate: each sum as its own rounded
    // sum gives it (a second product sharing the quantity and the rate),
    // and the group's least mark; an empty pack reads back empty.
    const QStringList second{factors[0], factors[2]};
    // One pack carries three parts: the price product at 2 decimals, quantity × rate at 0 decimals
    // with the divisor 1, and the least smark. roundedSumsPartSql takes them out again by their
    // index: 0 and 1 for the sums in the order given, 2 for the mark.
    const QString pack = store::roundedSumsSql(store().dialect(), {{2, divisor, factors}, {0, QStringLiteral("1"), second}}, QStringLiteral("smark"));
    auto part = [&](int k) { return store::roundedSumsPartSql(store().dialect(), QStringLiteral("p"), k); };
    // The inner query makes the pack and, beside it, the two sums on their own; the outer one
    // takes the pack apart. Columns 1 and 4 must then agree, as must 2 and 5, and column 3 is the
    // least mark.
    auto packed = store().exec(QStringLiteral("SELECT k, %1, %2, %3, %4, %5 FROM (SELECT ctmno AS k, %6 AS p, %7 AS a, %8 AS b FROM st.opitem GROUP BY %9) x ORDER BY k")
                                   .arg(part(0), part(1), part(2), QStringLiteral("a"), QStringLiteral("b"), pack,
                                        store::roundedSumSql(store().dialect(), 2, divisor, factors),
                                        store::roundedSumSql(store().dialect(), 0, QStringLiteral("1"), second),
                                        store().dialect().bytewiseKeySql(QStringLiteral("ctmno"))));
    ASSERT_TRUE(packed) << packed.message().toStdString();
    std::map<QString, int> least;
    for (const Case& c : cases) {
        // The first line of a key sets the value and a later one can only lower it. A and B hold
        // marks 1 and 2 and end at 1; C and D hold nothing but 2.
        auto [it, added] = least.try_emplace(QLatin1String(c.key), c.mark);
        it->second = std::min(it->second, c.mark);
    }
    QStringList keys;
    while (packed->next()) {
        const QString key = packed->value(0).toString();
        keys.append(key);
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(Decimal::fromDouble(packed->value(1).toDouble(), 2).toString(2), Decimal::fromDouble(packed->value(4).toDouble(), 2).toString(2));
        EXPECT_EQ(Decimal::fromDouble(packed->value(2).toDouble(), 0).toString(0), Decimal::fromDouble(packed->value(5).toDouble(), 0).toString(0));
        EXPECT_EQ(packed->value(3).toInt(), least.at(key));
    }
    EXPECT_EQ(keys, (QStringList{"A", "B", "C", "D"}));
    auto empty = store().scalar(QStringLiteral("SELECT %1 FROM (SELECT %2 AS p FROM st.opitem WHERE 1 = 0) x").arg(part(0), pack));
    ASSERT_TRUE(empty) << empty.message().toStdString();
    EXPECT_TRUE(empty->isNull());
}

// Three ratios per customer, in percent. pqty1 is the profit over the customer's own sales: 400 /
// 1000 = 40 for A, 100 / -200 = -50 for C. pqty2 is the profit over the total cost of 1000 and
// pqty4 over the total profit of 400, so B has -10 and -25.
TEST_P(TradeReportsTest, CustomerMarginsAndRankings)
{
    customer("A", "K1");
    customer("B", "K1");
    customer("C", "K2");
    sale("SA", "A", QDate(2026, 12, 1), {{"G1", "10", "100", "60"}});
    sale("SB", "B", QDate(2026, 12, 1), {{"G1", "5", "100", "120"}});
    giveBack("RC", "C", QDate(2026, 12, 1), {{"G1", "2", "100", "150"}});
    sale("SD", "D", QDate(2026, 12, 1), {{"G1", "1", "100", "100"}});   // no profit: 0 %
    const ReportKind& kind = *reportKind(u"pctmtotc");
    Selection s = period(QDate(2026, 12, 1), QDate(2026, 12, 31));
    auto run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run) << run.message().toStdString();
    // P: A 400, B −100, C 100 (−200 sales, −300 cost), D 0; TC = 600 + 600 − 300 + 100 = 1000; TP = 400.
    EXPECT_EQ(texts(*run, "ctmno"), (QStringList{"A", "D", "B", "C"}));
    EXPECT_EQ(numbers(*run, "pqty1", 3), (QStringList{"40.000", "0.000", "-20.000", "-50.000"}));
    EXPECT_EQ(numbers(*run, "pqty2", 3), (QStringList{"40.000", "0.000", "-10.000", "10.000"}));
    EXPECT_EQ(numbers(*run, "pqty4", 3), (QStringList{"100.000", "0.000", "-25.000", "25.000"}));
    s.option = 2;
    run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run);
    EXPECT_EQ(texts(*run, "ctmno"), (QStringList{"A", "D", "B", "C"}));
    s.ckind = QStringLiteral("K2");
    run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run);
    // Of the kinds on file only C has K2. Its row is made from a return alone, and D, which has no
    // customer record and so no kind, is left out.
    EXPECT_EQ(texts(*run, "ctmno"), QStringList{"C"});
}

// A customer's row is its first line (the first sale line stored, else the
// first return line) with its customer's kind and the period's sums; the
// period's first and last days count, the days around them do not, and a
// customer without lines in the period has no row.
TEST_P(TradeReportsTest, CustomerTotalsTakeTheFirstLineOfThePeriod)
{
    customer("A", "K1");
    customer("B", "K2");
    customer("C", "K3");   // no sales at all
    // This sale falls on the day before the period, and S3 below on the day after it. If either
    // counted, B would start at a sale and its sums would not be the -30 and -20 of the return.
    sale("S0", "B", QDate(2026, 11, 30), {{"G1", "4", "100", "10"}});
    sale("S1", "A", QDate(2026, 12, 1), {{"G1", "1", "100", "60"}});
    sale("S2", "A", QDate(2026, 12, 31), {{"G1", "2", "10", "5"}});
    giveBack("RB", "B", QDate(2026, 12, 15), {{"G1", "1", "30", "20"}});
    sale("S3", "B", QDate(2027, 1, 1), {{"G1", "4", "100", "10"}});
    auto run = totalsRun(store(), m_g, *reportKind(u"pctmtotc"), period(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    ASSERT_TRUE(run) << run.message().toStdString();
    EXPECT_EQ(texts(*run, "ctmno"), (QStringList{"A", "B"}));
    EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"S1", "RB"}));
    EXPECT_EQ(texts(*run, "ckindno"), (QStringList{"K1", "K2"}));
    // A has 1 × 100 + 2 × 10 = 120 in sales and 60 + 10 = 70 in cost, from the first and the last
    // day of the period. B has just its return, so both of its figures are negative.
    EXPECT_EQ(numbers(*run, "saleprice"), (QStringList{"120", "-30"}));
    EXPECT_EQ(numbers(*run, "saleprice2"), (QStringList{"70", "-20"}));
    // The quantity is not a sum: A shows the 1 of its first line and not 1 + 2. For B the first
    // line is the return, whose stored 1 appears with its sign turned.
    EXPECT_EQ(numbers(*run, "tradeqty", 3), (QStringList{"1.000", "-1.000"}));
}

// A customer's row starts at the first of its lines that counts: a line
// dated outside the period, or carrying another customer, is no first line
// of its document's customer, even where it is stored first. A document of
// the period whose lines all lie outside it gives its customer no row.
TEST_P(TradeReportsTest, CustomerTotalsStartAtTheFirstLineThatCounts)
{
    customer("A", "K1");
    customer("B", "K2");
    customer("C", "K3");
    sale("S1", "A", QDate(2026, 12, 10), {{"G1", "1", "100", "60"}, {"G1", "2", "10", "5"}, {"G1", "3", "10", "5"}});
    sale("S2", "B", QDate(2026, 12, 11), {{"G1", "1", "50", "20"}, {"G1", "1", "40", "20"}});
    sale("S3", "C", QDate(2026, 12, 12), {{"G1", "1", "70", "30"}});
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.opitem SET tradedate = :d WHERE tradeno = 'S1' AND line_no = 1"), {{"d", QDate(2026, 11, 30)}}));
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.opitem SET ctmno = 'A' WHERE tradeno = 'S2' AND line_no = 1")));
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.opitem SET tradedate = :d WHERE tradeno = 'S3'"), {{"d", QDate(2027, 1, 2)}}));
    auto run = totalsRun(store(), m_g, *reportKind(u"pctmtotc"), period(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    ASSERT_TRUE(run) << run.message().toStdString();
    EXPECT_EQ(texts(*run, "ctmno"), (QStringList{"A", "B"}));
    EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"S1", "S2"}));
    EXPECT_EQ(numbers(*run, "line_no"), (QStringList{"2", "2"}));
    // A has 2 × 10 + 3 × 10 from S1 and 50 from its line in S2, together 100, with costs of 10 +
    // 15 + 20 = 45. B keeps the 40 and the 20 of its second line.
    EXPECT_EQ(numbers(*run, "saleprice"), (QStringList{"100", "40"}));
    EXPECT_EQ(numbers(*run, "saleprice2"), (QStringList{"45", "20"}));
}

// Adds sales and returns of the customers C1 to C4 around the account month 11512 to the base
// fixture. The statement tests expect sums over this data, so a change to one row here changes
// balances, listings and answers in several of them at once.
class StatementsTest : public TradeReportsTest {
protected:
    void SetUp() override
    {
        TradeReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        customer("C1", "K1", "客一");
        struct D { const char* no; const char* ctm; const char* month; QDate date; int taxmark; int amount; int tax; int total; int paid; const char* rate; };
        const D docs[] = {
            {"P1", "C1", "11511", QDate(2026, 11, 5), 1, 476, 24, 500, 0, "1"},        // earlier, open 500
            {"D1", "C1", "11512", QDate(2026, 12, 10), 2, 990, 60, 1050, 1050, "1"},   // settled, tax included
            {"D2", "C1", "11512", QDate(2026, 11, 28), 1, 100, 5, 105, 0, "1"},        // the month begins on the 26th
            {"P2", "C2", "11510", QDate(2026, 10, 1), 1, 200, 0, 200, 50, "0"},        // only an earlier balance
            {"P4", "C4", "11510", QDate(2026, 10, 1), 1, 90, 0, 90, 90, "1"},          // nothing open, nothing this month
        };
        for (const D& d : docs) {
            add("st.outp", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"monthsec", d.month}, {"tradedate", d.date}, {"taxmark", d.taxmark},
                            {"amount", d.amount}, {"tax", d.tax}, {"tamount", d.total}, {"moneypay", d.paid}, {"exrate", Decimal(d.rate).toDouble()}});
            // Two lines of 10 and 20 stand under each header, whatever amount the header states.
            // The statements take their figures from the headers; the lines show how often a
            // document is listed.
            for (int l = 1; l <= 2; ++l)
                add("st.opitem", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"tradedate", d.date}, {"line_no", l}, {"goodno", "G1"},
                                  {"tradeqty", l}, {"saleprice", 10}});
        }
        // A paymark of 1 is a return still open, 2 one already offset, as the expected balances
        // show: B0 lowers C1's earlier debt by 50, while B9 with its 30 does not. All of them are
        // dated 1 December, those of month 11511 included.
        struct R { const char* no; const char* ctm; const char* month; int paymark; int amount; int tax; int total; };
        for (const R& r : {R{"B0", "C1", "11511", 1, 50, 0, 50}, {"B9", "C1", "11511", 2, 30, 0, 30}, {"R1", "C1", "11512", 1, 20, 1, 21},
                           {"R2", "C1", "11512", 2, 10, 0, 10}, {"R3", "C3", "11512", 1, 10, 0, 10}}) {
            add("st.outback", {{"tradeno", r.no}, {"ctmno", r.ctm}, {"monthsec", r.month}, {"paymark", r.paymark}, {"amount", r.amount},
                               {"tax", r.tax}, {"tamount", r.total}, {"exrate", 1}, {"tradedate", QDate(2026, 12, 1)}});
            add("st.obitem", {{"tradeno", r.no}, {"ctmno", r.ctm}, {"tradedate", QDate(2026, 12, 1)}, {"line_no", 1}, {"goodno", "G1"},
                              {"tradeqty", 1}, {"saleprice", r.amount}});
        }
    }
    // Runs a statement window for C1 to C9 in month 11512 and collects what is handed over. The
    // answer is compared with the number of runs, which holds as long as at least one customer
    // gets a statement; with none, partyRuns can answer with a negative number instead.
    std::vector<ReportRun> statements(const char* window, int mode = 2, bool noPrevious = false)
    {
        Selection s;
        s.customers = {QStringLiteral("C1"), QStringLiteral("C9")};
        s.month = QStringLiteral("11512");
        s.mode = mode;
        s.noPreviousDebt = noPrevious;
        std::vector<ReportRun> out;
        auto n = partyRuns(store(), m_g, *reportKind(QString::fromLatin1(window)), s, [&](ReportRun& r) {
            out.push_back(r);
            return store::Status::ok();
        });
        EXPECT_TRUE(n) << n.message().toStdString();
        if (n)
            EXPECT_EQ(*n, int(out.size()));
        return out;
    }
    // Reads a statement figure as whole units, which is how the expected amounts are written.
    static QString v(const ReportRun& r, const char* name) { return r.variables.value(QLatin1String(name)).value<Decimal>().toString(0); }
};

TEST_P(StatementsTest, StatementDetailPerCustomer)
{
    auto runs = statements("pctmde");
    ASSERT_EQ(runs.size(), 2u);   // C1 and C2; C3 never bought, C4 owes nothing
    const ReportRun& c1 = runs[0];
    EXPECT_EQ(c1.variables.value("lcCtmno").toString(), QStringLiteral("C1"));
    EXPECT_EQ(c1.variables.value("lcCtmname").toString(), QStringLiteral("客一"));
    EXPECT_EQ(c1.layout, QStringLiteral("rpctmdel"));
    EXPECT_EQ(v(c1, "lnPredebt"), QStringLiteral("450"));   // 500 less the open earlier return 50
    // The month goes by monthsec and not by the date: D2 of 28 November belongs to 11512 and is
    // its one open sale, with 105. The open return R1 is kept apart in lnPredent1 with its 21.
    EXPECT_EQ(v(c1, "lnPredent"), QStringLiteral("105"));
    EXPECT_EQ(v(c1, "lnPredent1"), QStringLiteral("21"));
    EXPECT_EQ(v(c1, "lnAmount"), QStringLiteral("1080"));   // 1050 / 1.05 + 100 − 20
    EXPECT_EQ(v(c1, "lnTax"), QStringLiteral("54"));        // 50 + 5 − 1
    // D1 is settled and not listed below, yet it is part of the month's amount, tax and receipts.
    // What is listed and what is added up are two separate selections.
    EXPECT_EQ(v(c1, "lnTotpay"), QStringLiteral("1050"));
    // The previous balance first; D2 (28 Nov) before the return (1 Dec); D1 settled is not listed, R2 offset neither.
    EXPECT_EQ(texts(c1, "tradeno"), (QStringList{"上期未收", "D2", "D2", "R1"}));
    // clsmark tells the kinds of rows apart: u for the earlier balance, a for a return, and blank
    // for the lines of a sale.
    EXPECT_EQ(texts(c1, "clsmark"), (QStringList{"u", "", "", "a"}));
    EXPECT_EQ(numbers(c1, "tax"), (QStringList{"0", "5", "5", "1"}));
    // Goes up with the statements handed over: 1 for C1 here and 2 for C2 below.
    EXPECT_EQ(c1.variables.value("nTotdebtno").toInt(), 1);
    const ReportRun& c2 = runs[1];
    EXPECT_EQ(texts(c2, "tradeno"), QStringList{"上期未收"});
    EXPECT_EQ(v(c2, "lnPredebt"), QStringLiteral("150"));   // rate 0 counts as 1
    EXPECT_EQ(c2.variables.value("nTotdebtno").toInt(), 2);
    // In an export a document's amounts stand on its last row only.
    runs = statements("pctmde", 6);
    ASSERT_EQ(runs.size(), 2u);
    // On paper D2 shows its tax of 5 on both of its lines. In the export the first line has 0
    // instead, so that the exported column can be added up to the true total of the documents.
    EXPECT_EQ(numbers(runs[0], "tax"), (QStringList{"0", "0", "5", "1"}));
    EXPECT_EQ(numbers(runs[0], "tamount"), (QStringList{"450", "0", "105", "21"}));
    // Without the previous balance (pnoshowpdebt) C2 has nothing to state.
    runs = statements("pctmde", 2, true);
    // C2 owes 150 from before the month and has no document in it. Leaving out the earlier balance
    // therefore takes the whole customer out of the run, not just one row.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(texts(runs[0], "tradeno"), (QStringList{"D2", "D2", "R1"}));
}

// F4 pressed while a customer's statement goes out ends the run before the
// next customer; the statements handed over stand. Another key changes nothing.
TEST_P(StatementsTest, F4StopsTheStatementWindowBetweenCustomers)
{
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    struct Case { int key; int handed; };
    // F5 is the counter-check: with that key waiting in the queue both customers still get their
    // statement, so the stop under F4 comes from the key itself.
    for (const Case& c : {Case{Qt::Key_F5, 2}, {Qt::Key_F4, 1}}) {
        SCOPED_TRACE(c.key);
        auto made = registry.make(env, QStringLiteral("pctmde"));
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->start({5, 1}));
        w->customers->xbeginno()->setText(QStringLiteral("C1"));
        w->customers->xendno()->setText(QStringLiteral("C9"));
        w->month->setText(QStringLiteral("11512"));
        QStringList handed;
        // A posted event belongs to the queue, which also deletes it, and reaches the window only
        // when the run lets events through. F4 is thus seen after C1 has gone out and before C2 is
        // handed over.
        w->output = [&](ReportRun& r, int, int, int, const QString&) {
            handed << r.variables.value("lcCtmno").toString();
            // The key waits in the queue as a key pressed during the output does.
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, c.key, Qt::NoModifier));
            return store::Status::ok();
        };
        auto done = w->run(2, 0, 0, QString());
        ASSERT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(*done, c.handed);
        EXPECT_EQ(handed, QStringList({"C1", "C2"}).mid(0, c.handed));
        // Ending the run by key is neither an error nor an empty result, so no message may come
        // up.
        EXPECT_TRUE(messages.shown().isEmpty());
        w->release();
    }
}

TEST_P(StatementsTest, EverythingOfTheMonthAndTheTotalsPerDocument)
{
    m_g.setmark("", m273_stmtpaid, "1");
    auto runs = statements("pctmde3");
    ASSERT_EQ(runs.size(), 2u);
    const ReportRun& c1 = runs[0];
    EXPECT_EQ(c1.layout, QStringLiteral("rpctmde3"));
    // With m273_stmtpaid at 1 the settled documents and offset returns are listed too, one row
    // each and in date order: D2 of 28 November, the returns of 1 December, D1 of 10 December.
    EXPECT_EQ(texts(c1, "tradeno"), (QStringList{"上期未收", "D2", "R1", "R2", "D1"}));
    // An offset return shows as settled and stays out of the totals.
    EXPECT_EQ(numbers(c1, "moneypay"), (QStringList{"0", "0", "0", "10", "1050"}));
    // pctmde3 adds the amounts as they are stored, 990 for D1, where pctmde works back from the
    // total, 1050 / 1.05 = 1000. The same month therefore gives 1070 here and 1080 there.
    EXPECT_EQ(v(c1, "lnAmount"), QStringLiteral("1070"));   // stored 990 + 100 − 20
    // 60 + 5 - 1: the stored taxes of D1 and D2 less that of the open return R1.
    EXPECT_EQ(v(c1, "lnTax"), QStringLiteral("64"));
    // No customer of the range with a sales document.
    Selection s;
    s.customers = {QStringLiteral("X1"), QStringLiteral("X9")};
    s.month = QStringLiteral("11512");
    auto none = partyRuns(store(), m_g, *reportKind(u"pctmde3"), s, [](ReportRun&) { return store::Status::ok(); });
    ASSERT_TRUE(none);
    // -1 says that the range holds no customer with a sales document. It is an answer of its own,
    // not a count and not a failure, so a caller has to look for it before using the number.
    EXPECT_EQ(*none, -1);
    // A stop between customers ends the run.
    s.customers = {QStringLiteral("C1"), QStringLiteral("C9")};
    int handed = 0;
    // handed is still 0 before C1 and is 1 after it, so the run ends there and answers with the
    // one statement that went out.
    auto stopped = partyRuns(store(), m_g, *reportKind(u"pctmde3"), s, [&](ReportRun&) { ++handed; return store::Status::ok(); },
                             [&] { return handed == 1; });
    ASSERT_TRUE(stopped);
    EXPECT_EQ(*stopped, 1);
}

TEST_P(StatementsTest, StatementsOfAPeriodOfDates)
{
    const ReportKind& kind = *reportKind(u"pctmded");
    // Runs the period statement with a given format and mode. The runs are returned; the number
    // partyRuns answered goes to answer only when a caller passes a pointer, as the checks of the
    // negative answers do.
    auto run = [&](int format, int mode, const char* from = "C1", const char* to = "C9", int* answer = nullptr) {
        Selection s;
        s.customers = {QLatin1String(from), QLatin1String(to)};
        s.dateFrom = QDate(2026, 12, 1);
        s.dateTo = QDate(2026, 12, 31);
        s.option = format;
        s.mode = mode;
        std::vector<ReportRun> out;
        auto n = partyRuns(store(), m_g, kind, s, [&](ReportRun& r) {
            out.push_back(r);
            return store::Status::ok();
        });
        EXPECT_TRUE(n) << n.message().toStdString();
        if (answer && n)
            *answer = *n;
        return out;
    };
    // C1 owes 605 from before the period (P1 and D2 of November); its period
    // holds the settled D1 (tax included, 1050) and the unsettled B0 and R1;
    // the offset B9 and R2 count nowhere. C2 owes 150 from before (rate 0
    // counts as 1); C3 has only a return and gets no statement; C4 owes nothing.
    struct Case { const char* what; int format; int mode; const char* stmtpaid; QStringList customers; QStringList docs; QStringList tax; const char* layout; };
    // Format 1 lists lines and leaves out C2, which has nothing dated inside the period. Format 2
    // lists documents and gives C2 a statement with nothing but its earlier 150. With stmtpaid at
    // 1 the settled D1 joins the list; the offset B9 and R2 stay out in all five cases.
    const Case cases[] = {
        {"lines: the open documents and the unsettled returns", 1, 2, "0", {"C1"}, {"B0", "R1"}, {"0", "1"}, "rpctmded"},
        {"lines: every document, header values on each line", 1, 2, "1", {"C1"}, {"D1", "D1", "B0", "R1"}, {"60", "60", "0", "1"}, "rpctmded"},
        {"lines with export: once per document", 1, 3, "1", {"C1"}, {"D1", "D1", "B0", "R1"}, {"0", "60", "0", "1"}, "rpctmded"},
        {"documents: the earlier balance first, also alone", 2, 2, "0", {"C1", "C2"}, {"上期未收", "B0", "R1"}, {"0", "0", "1"}, "rpctmdedt"},
        {"documents: every one by date", 2, 2, "1", {"C1", "C2"}, {"上期未收", "B0", "R1", "D1"}, {"0", "0", "1", "60"}, "rpctmdedt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_g.setmark("", m273_stmtpaid, c.stmtpaid);
        const auto runs = run(c.format, c.mode);
        QStringList customers;
        for (const ReportRun& r : runs)
            customers << r.variables.value("lcCtmno").toString();
        EXPECT_EQ(customers, c.customers);
        ASSERT_FALSE(runs.empty());
        const ReportRun& c1 = runs[0];
        EXPECT_EQ(texts(c1, "tradeno"), c.docs);
        EXPECT_EQ(numbers(c1, "tax"), c.tax);
        EXPECT_EQ(c1.layout, QLatin1String(c.layout));
        // The figures do not depend on the listing: the tax-included 1050 is
        // 1000 and 50, the unsettled returns 50 and 20 + 1 taken off.
        EXPECT_EQ(v(c1, "lnPredebt"), QStringLiteral("605"));
        // Nothing of the period's sales is open, as D1 is paid in full. P1 and D2 are dated in
        // November, so their 500 + 105 are in the 605 from before the period.
        EXPECT_EQ(v(c1, "lnPredent"), QStringLiteral("0"));
        EXPECT_EQ(v(c1, "lnPredent1"), QStringLiteral("71"));
        // 1000 from D1 less the returns of 50 and 20 gives 930. For the tax below it is 50 - 1 =
        // 49, since B0 carries none.
        EXPECT_EQ(v(c1, "lnAmount"), QStringLiteral("930"));
        EXPECT_EQ(v(c1, "lnTax"), QStringLiteral("49"));
        EXPECT_EQ(v(c1, "lnTotpay"), QStringLiteral("1050"));
        EXPECT_EQ(c1.variables.value("lcCtmname").toString(), QStringLiteral("客一"));
        EXPECT_EQ(c1.variables.value("ldBtradedate").toDate(), QDate(2026, 12, 1));
        if (c.format == 2)
            EXPECT_EQ(texts(runs[1], "tradeno"), QStringList{"上期未收"});
    }
    // One customer with nothing to state is told; within a range nothing is said.
    m_g.setmark("", m273_stmtpaid, "0");
    int answer = 0;
    EXPECT_TRUE(run(1, 2, "C2", "C2", &answer).empty());
    // -2 is the answer for a customer who is on the list but has nothing to state, such as C2 in
    // the line format, where an earlier balance alone makes no statement.
    EXPECT_EQ(answer, -2);
    EXPECT_TRUE(run(2, 2, "C4", "C4", &answer).empty());
    EXPECT_EQ(answer, -2);
    EXPECT_TRUE(run(1, 2, "C3", "C3", &answer).empty());
    EXPECT_EQ(answer, -1);   // only returns: not a customer of the list
    // Documents over a turn of the year follow their dates, not a day-first text.
    m_g.setmark("", core::m31_datetype, "3");
    // Written day first, 2 January would sort before 30 December, and J1 is also stored before J0.
    // The expected J0, J1 can therefore come only from the dates themselves.
    add("st.outp", {{"tradeno", "J1"}, {"ctmno", "C1"}, {"tradedate", QDate(2027, 1, 2)}, {"tamount", 5}, {"amount", 5}});
    add("st.outp", {{"tradeno", "J0"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 30)}, {"tamount", 5}, {"amount", 5}});
    Selection s;
    s.customers = {QStringLiteral("C1"), QStringLiteral("C1")};
    s.dateFrom = QDate(2026, 12, 1);
    s.dateTo = QDate(2027, 1, 31);
    s.option = 2;
    std::vector<ReportRun> out;
    ASSERT_TRUE(partyRuns(store(), m_g, kind, s, [&](ReportRun& r) {
        out.push_back(r);
        return store::Status::ok();
    }));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(texts(out[0], "tradeno"), (QStringList{"上期未收", "B0", "R1", "J0", "J1"}));
}

// Each window is looked up by its name and must belong to the pad and bar of its function. After
// that several of them are opened and run with an output hook: the sales lines, the two project
// windows and the goods profit, the last once more for a user who may not see costs.
TEST_P(TradeReportsTest, TheWindowsOpenFromTheirFunctionsAndRun)
{
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    struct Case { const char* name; int pad, bar; };
    for (const Case& c : {Case{"pdayoc", 3, 7}, {"pdayob", 3, 10}, {"pprofit", 8, 2}, {"pctmtotc", 8, 1}, {"pctmde", 5, 1}, {"pctmde3", 5, 2},
                          {"ptctmde1", 5, 4}, {"ptctmde2", 5, 5}, {"pdayqc", 3, 6}, {"pdayci", 5, 8}, {"pdfsales", 9, 7}, {"pdayoc3", 10, 4},
                          {"projoutpi", 3, 11}, {"projoutptot", 3, 12}, {"pdayoutp", 3, 4}, {"penvelop", 5, 3},
                          {"ptctmde", 5, 6}, {"pctmded", 42, 1}, {"pcbonus", 9, 8}}) {
        SCOPED_TRACE(c.name);
        const auto* e = registry.entry(QLatin1String(c.name));
        ASSERT_NE(e, nullptr);
        // The function is optional in an entry, so it is checked before pad and bar are read from
        // it.
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, c.pad);
        EXPECT_EQ(e->function->bar, c.bar);
        // The batch print's slips take the sales forms' layouts.
        if (const QString layout = reportKind(QString::fromLatin1(c.name))->layout(1); !layout.isEmpty())
            EXPECT_TRUE(reporting::loadLayout(core::resourceDir() + QStringLiteral("/rpt/%1.vnr").arg(layout)));
    }
    customer("C1", "K1");
    sale("S1", "C1", QDate(2026, 12, 3), {{"G1", "1", "10"}}, 1);
    sale("S2", "C1", QDate(2026, 12, 9), {{"G1", "1", "10"}}, 1);
    m_g._xtoday = QDate(2026, 12, 10);
    auto made = registry.make(env, QStringLiteral("pdayoc"));
    auto* w = dynamic_cast<ReportWindow*>(made.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->start({3, 7}));
    // Prefilled with the first and last dates and codes on file.
    const Selection s = w->selection(2);
    // The range comes from the sales on file, 3 and 9 December, and not from the 10th that was set
    // as today.
    EXPECT_EQ(s.dateFrom, QDate(2026, 12, 3));
    EXPECT_EQ(s.dateTo, QDate(2026, 12, 9));
    EXPECT_EQ(s.customers.from.trimmed(), QStringLiteral("C1"));
    std::vector<ReportRun> handed;
    // The hook also checks that the mode given to run arrives unchanged, since the output depends
    // on it.
    w->output = [&](ReportRun& r, int mode, int, int, const QString&) {
        EXPECT_EQ(mode, 2);
        handed.push_back(r);
        return store::Status::ok();
    };
    auto done = w->run(2, 0, 0, QString());
    ASSERT_TRUE(done) << done.message().toStdString();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(texts(handed[0], "tradeno"), (QStringList{"S1", "S2"}));
    // Each press runs from scratch.
    sale("S3", "C1", QDate(2026, 12, 5), {{"G1", "1", "10"}}, 1);
    // The window queries again at each run and keeps nothing from the last one: S3, written after
    // the first run, now stands between S1 and S2 by its date.
    ASSERT_TRUE(w->run(2, 0, 0, QString()));
    EXPECT_EQ(texts(handed[1], "tradeno"), (QStringList{"S1", "S3", "S2"}));
    w->release();
    // The project windows open with an empty begin date, the latest sales
    // date and blank begin codes: every document up to that date.
    for (const char* name : {"projoutpi", "projoutptot"}) {
        SCOPED_TRACE(name);
        auto projectMade = registry.make(env, QLatin1String(name));
        auto* project = dynamic_cast<ReportWindow*>(projectMade.get());
        ASSERT_NE(project, nullptr);
        // The two windows sit at bars 11 and 12 of pad 3, the same numbers as in the table above.
        ASSERT_TRUE(project->start({3, QLatin1String(name) == QLatin1String("projoutpi") ? 11 : 12}));
        ASSERT_NE(project->projects, nullptr);
        const Selection ps = project->selection(2);
        // An open begin is handed on as an invalid QDate, which the engines take as no lower limit
        // and not as an input error.
        EXPECT_FALSE(ps.dateFrom.isValid());
        EXPECT_EQ(ps.dateTo, QDate(2026, 12, 9));
        EXPECT_TRUE(ps.customers.from.trimmed().isEmpty());
        EXPECT_EQ(ps.customers.to.trimmed(), QStringLiteral("C1"));
        EXPECT_TRUE(ps.projects.from.trimmed().isEmpty());
        handed.clear();
        project->output = [&](ReportRun& r, int, int, int, const QString&) {
            handed.push_back(r);
            return store::Status::ok();
        };
        ASSERT_TRUE(project->run(2, 0, 0, QString()));
        ASSERT_EQ(handed.size(), 1u);
        // The three documents have one line each and no project code. That makes three rows in the
        // detail list but a single row of totals, the one for the blank code.
        EXPECT_EQ(rowsOf(handed[0]).size(), QLatin1String(name) == QLatin1String("projoutpi") ? 3u : 1u);
        project->release();
    }
    // The goods profit window over its prefilled week: the streamed totals
    // reach the output; goods without lines say so and hand nothing over.
    goods("G1", "5");
    auto goodsMade = registry.make(env, QStringLiteral("pprofit"));
    auto* byGoods = dynamic_cast<ReportWindow*>(goodsMade.get());
    ASSERT_NE(byGoods, nullptr);
    ASSERT_TRUE(byGoods->start({8, 2}));
    handed.clear();
    byGoods->output = [&](ReportRun& r, int, int, int, const QString&) {
        handed.push_back(r);
        return store::Status::ok();
    };
    ASSERT_TRUE(byGoods->run(2, 0, 0, QString()));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(texts(handed[0], "goodno"), QStringList{"G1"});
    // 1 + 1 + 1 from S1, S2 and S3, all sold within the dates the window was filled with.
    EXPECT_EQ(numbers(handed[0], "tradeqty"), QStringList{"3"});
    byGoods->goods->xbeginno()->setText(QStringLiteral("X"));
    byGoods->goods->xendno()->setText(QStringLiteral("X"));
    auto none = byGoods->run(2, 0, 0, QString());
    ASSERT_TRUE(none) << none.message().toStdString();
    // For the window an empty result is no failure: run answers 0 and shows a message. output is
    // not called, so handed still holds the one run from before.
    EXPECT_EQ(*none, 0);
    EXPECT_EQ(handed.size(), 1u);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().back().contains(QStringLiteral("無此資料")));
    byGoods->release();
    // The profit windows refuse a user who may not see costs.
    m_g.setmark("", core::m40_password, "1");
    m_g.rightsMode = core::Globals::RightsMode::UserTable;
    m_g._xcostmark = 0;
    m_g.setUr(8, 2, QStringLiteral("1111111111"));
    auto profitMade = registry.make(env, QStringLiteral("pprofit"));
    auto* profit = dynamic_cast<ReportWindow*>(profitMade.get());
    ASSERT_NE(profit, nullptr);
    // The window still opens for this user; the refusal comes when the report is run. run then
    // answers 0 with a message about costs and calls no output, so no figure leaves the window.
    ASSERT_TRUE(profit->start({8, 2}));
    handed.clear();
    profit->output = [&](ReportRun& r, int, int, int, const QString&) {
        handed.push_back(r);
        return store::Status::ok();
    };
    EXPECT_EQ(*profit->run(2, 0, 0, QString()), 0);
    EXPECT_TRUE(handed.empty());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().back().contains(QStringLiteral("成本")));
    profit->release();
}

// One run per referrer, who is found in ctmno2 of the sales header and not in the buying customer,
// C1 throughout. The referrer's own outside value picks the price column: R1 has 3 and so gets
// listprice3 of the goods, 80.
TEST_P(TradeReportsTest, ReferrerRunsWithTheirDealerPrices)
{
    add("st.ctm", {{"ctmno", "R1"}, {"outside", 3}});
    add("st.ctm", {{"ctmno", "R10"}, {"outside", 0}});
    add("st.goods", {{"goodno", "G1"}, {"listprice3", 80}, {"goodname", "貨一"}});
    struct Doc { const char* no; const char* referrer; QDate date; int tax; const char* rate; std::vector<Line> lines; };
    const Doc docs[] = {
        {"S1", "R1", QDate(2026, 12, 3), 15, "1", {{"G1", "1", "100"}, {"G1", "1", "100"}, {"G1", "1", "100"}}},
        {"S2", "R1", QDate(2026, 12, 5), 2, "30", {{"G9", "1", "1.5"}}},     // goods not on file; a foreign rate
        {"S3", "R0", QDate(2026, 11, 1), 1, "1", {{"G1", "1", "100"}}},       // outside the period
        {"S4", "R3", QDate(2026, 12, 10), 1, "0", {{"G1", "2", "100"}}},      // a referrer not on file; rate 0
        {"S5", "", QDate(2026, 12, 11), 1, "1", {{"G1", "1", "7"}}},          // no referrer
        {"S6", "R10", QDate(2026, 12, 12), 1, "1", {{"G1", "1", "9"}}},
    };
    for (const Doc& d : docs) {
        // The headers are written here and not through sale, since that helper has no place for a
        // referrer.
        add("st.outp", {{"tradeno", d.no}, {"ctmno", "C1"}, {"ctmno2", d.referrer}, {"tradedate", d.date}, {"tax", d.tax},
                        {"exrate", Decimal(d.rate).toDouble()}, {"salesno", "E1"}});
        int n = 0;
        for (const Line& l : d.lines)
            add("st.opitem", {{"tradeno", d.no}, {"ctmno", "C1"}, {"tradedate", d.date}, {"line_no", ++n}, {"goodno", l.goodno},
                              {"tradeqty", Decimal(l.qty).toDouble()}, {"saleprice", Decimal(l.price).toDouble()},
                              {"exrate", Decimal(d.rate).toDouble()}});
    }
    const ReportKind& kind = *reportKind(u"pcbonus");
    // answer keeps the raw result of partyRuns: a count, or a negative number when nothing was
    // handed over. If the run failed it is set to 0, so that no old value is left in it.
    auto run = [&](const char* from, const char* to, int& answer) {
        Selection s = period(QDate(2026, 12, 1), QDate(2026, 12, 31), from, to);
        std::vector<ReportRun> out;
        auto n = partyRuns(store(), m_g, kind, s, [&](ReportRun& r) {
            out.push_back(r);
            return store::Status::ok();
        });
        EXPECT_TRUE(n) << n.message().toStdString();
        answer = n ? *n : 0;
        return out;
    };
    struct Case { const char* what; const char* from; const char* to; int answer; QStringList referrers; };
    // R0 is a referrer through its November document but has no lines in December: inside a wider
    // range it is passed over, and alone it gives -2. Between X and Y there is no referrer at all,
    // which gives -1. The order is that of the codes as text, so R10 stands before R3.
    const Case cases[] = {
        {"a referrer without lines in the period is skipped", "R0", "R9", 3, {"R1", "R10", "R3"}},
        {"a blank begin takes in the documents without one", "", "R1", 3, {"", "R1", "R10"}},
        {"no referrer with a line", "R0", "R0", -2, {}},
        {"no referrer within the bounds", "X", "Y", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int answer = 0;
        const auto runs = run(c.from, c.to, answer);
        EXPECT_EQ(answer, c.answer);
        QStringList referrers;
        for (const ReportRun& r : runs) {
            referrers << r.variables.value("cCtmno").toString();
            EXPECT_EQ(r.layout, QStringLiteral("rpcbonus"));
        }
        EXPECT_EQ(referrers, c.referrers);
    }
    int answer = 0;
    const auto runs = run("R1", "R1", answer);
    // As an end bound R1 also admits R10, whose code begins with it, so two runs come back:
    // runs[0] is R1 and runs[1] is R10.
    ASSERT_EQ(runs.size(), 2u);
    const ReportRun& r1 = runs[0];
    // The tax once on a document's last line; the dealer price of level 3,
    // 0 for goods not on file; the sums at the line's rate.
    EXPECT_EQ(texts(r1, "tradeno"), (QStringList{"S1", "S1", "S1", "S2"}));
    EXPECT_EQ(numbers(r1, "tax"), (QStringList{"0", "0", "15", "2"}));
    EXPECT_EQ(numbers(r1, "saleprice2"), (QStringList{"80", "80", "80", "0"}));
    // The price of S2 is 1.5 and reads 2 only because whole units are shown here; the sum below
    // works with the 1.5.
    EXPECT_EQ(numbers(r1, "saleprice"), (QStringList{"100", "100", "100", "2"}));
    EXPECT_EQ(r1.variables.value("nTaxamt").value<Decimal>().toString(0), QStringLiteral("75"));    // 15 + 2 × 30
    EXPECT_EQ(r1.variables.value("nAmtamt").value<Decimal>().toString(0), QStringLiteral("345"));   // 300 + 1.5 × 30
    EXPECT_EQ(texts(r1, "goodname"), (QStringList{"貨一", "貨一", "貨一", ""}));
    // Level 0, or a referrer not on file: the line's own price.
    EXPECT_EQ(numbers(runs[1], "saleprice2"), QStringList{"9"});
    const auto r3 = run("R3", "R3", answer);
    ASSERT_EQ(r3.size(), 1u);
    // R3 has no customer record and so no price level. Its goods do have a listprice3 of 80, but
    // the line's own price of 100 is kept.
    EXPECT_EQ(numbers(r3[0], "saleprice2"), QStringList{"100"});
    EXPECT_EQ(r3[0].variables.value("nAmtamt").value<Decimal>().toString(0), QStringLiteral("200"));   // rate 0 counts as 1
}

// The exclusion box is visible only while m2_300_cshow5 is 1 and the check box is ticked; the
// three cases break one condition at a time. The caption beside it comes from the setting
// m2_288_ccap5.
TEST_P(TradeReportsTest, TheReceivableSummaryWindowOffersTheExclusionWithTheCheckBox)
{
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    EXPECT_EQ(registry.entry(QStringLiteral("ptctmde"))->modality, framework::Modality::Modeless);
    m_g._xtoday = QDate(2026, 12, 10);
    m_g.setmark("2", m2_288_ccap5, "等級    ");
    struct Case { const char* inUse; bool ticked; bool shown; };
    for (const Case& c : {Case{"1", true, true}, {"1", false, false}, {"0", true, false}}) {
        SCOPED_TRACE(std::string(c.inUse) + (c.ticked ? " ticked" : ""));
        m_g.setmark("2", m2_300_cshow5, c.inUse);
        auto made = registry.make(env, QStringLiteral("ptctmde"));
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->start({5, 6}));
        ASSERT_NE(w->text, nullptr);
        // The window opens with the account month of today, figured with the same function that
        // the test calls, so the expectation follows the date set above.
        EXPECT_EQ(w->month->text(), getdebtm(m_g, 31, m_g._xtoday));
        // Ticked first so that the second call is a real change when the case wants it off. A Qt
        // check box signals only a change of state, and clearing a box that was never ticked would
        // not make the window react.
        w->check->setChecked(true);
        w->check->setChecked(c.ticked);
        // isVisibleTo tells whether the box would be seen once the window is shown. isVisible
        // would be false throughout, since the window is not shown here.
        EXPECT_EQ(w->text->isVisibleTo(w), c.shown);
        EXPECT_EQ(w->text->toolTip(), QStringLiteral("排除欄位用"));
        w->text->setText(QStringLiteral("X"));
        const Selection s = w->selection(2);
        EXPECT_EQ(s.check, c.ticked);
        // The text goes into the selection whether its box is visible or not; the state of the
        // check box travels separately in check.
        EXPECT_EQ(s.text, QStringLiteral("X"));
        bool captioned = false;
        // The caption is looked for among all labels of the window, visible or not. It is expected
        // without the trailing blanks that the setting holds.
        for (QLabel* l : w->findChildren<QLabel*>())
            captioned = captioned || l->text() == QStringLiteral("等級");
        EXPECT_TRUE(captioned);
        w->release();
    }
}

TEST_P(TradeReportsTest, TheReferrerWindowNamesItsBoundsAndOpensItsAdjustDialog)
{
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    test::ReportHome home;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    env.reports = home.session.get();
    QStringList modal;
    // Records the name of a dialog and closes it at once, so that the test goes on without a user.
    // The name is what shows which adjust dialog the button opened.
    env.runModal = [&](framework::StdForms& f) {
        modal << f.formsetName();
        f.release();
    };
    customer("A1", "K1", "甲");
    customer("Z9", "K1", "乙");
    // These two headers have no lines. They give the window its first and last date and the
    // documents a referrer, but the report finds nothing to list.
    add("st.outp", {{"tradeno", "S1"}, {"ctmno", "A1"}, {"ctmno2", "Z9"}, {"tradedate", QDate(2026, 11, 2)}});
    add("st.outp", {{"tradeno", "S2"}, {"ctmno", "A1"}, {"ctmno2", "Z9"}, {"tradedate", QDate(2026, 12, 2)}});
    auto made = registry.make(env, QStringLiteral("pcbonus"));
    auto* w = dynamic_cast<ReportWindow*>(made.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->start({9, 8}));
    // Every sale and every customer code at the start; the names beside them.
    const Selection s = w->selection(2);
    EXPECT_EQ(s.dateFrom, QDate(2026, 11, 2));
    EXPECT_EQ(s.dateTo, QDate(2026, 12, 2));
    EXPECT_EQ(s.customers.from.trimmed(), QStringLiteral("A1"));
    EXPECT_EQ(s.customers.to.trimmed(), QStringLiteral("Z9"));
    ASSERT_EQ(w->nameBoxes.size(), 2);
    EXPECT_EQ(w->nameBoxes[0]->text(), QStringLiteral("甲"));
    EXPECT_EQ(w->nameBoxes[1]->text(), QStringLiteral("乙"));
    // Each name stands right under its code, as wide as it.
    w->show();
    QCoreApplication::processEvents();
    // Code and name can sit in different parent widgets, so both are mapped into the window before
    // they are compared. QRect::bottom is the last pixel row inside the box, so the check allows
    // the name to begin directly beneath the code.
    for (int i = 0; i < 2; ++i) {
        QWidget* code = i == 0 ? static_cast<QWidget*>(w->customers->xbeginno()) : w->customers->xendno();
        const QRect codeBox(code->mapTo(w, QPoint(0, 0)), code->size());
        const QRect nameBox(w->nameBoxes[i]->mapTo(w, QPoint(0, 0)), w->nameBoxes[i]->size());
        EXPECT_EQ(nameBox.left(), codeBox.left()) << i;
        EXPECT_EQ(nameBox.width(), codeBox.width()) << i;
        EXPECT_GE(nameBox.top(), codeBox.bottom()) << i;
    }
    // The name follows the code as it is set: an unknown code empties the name box and does not
    // leave the old name standing. The code is put back afterwards, as the run below reads it.
    w->customers->xendno()->setText(QStringLiteral("NONE"));
    EXPECT_TRUE(w->nameBoxes[1]->text().isEmpty());
    w->customers->xendno()->setText(QStringLiteral("Z9"));
    // The referrer's documents have no lines: told once, nothing handed over.
    int handed = 0;
    w->output = [&](ReportRun&, int, int, int, const QString&) {
        ++handed;
        return store::Status::ok();
    };
    auto done = w->run(2, 0, 0, QString());
    ASSERT_TRUE(done) << done.message().toStdString();
    // The engine's negative answer for a referrer without lines does not leave the window: run
    // gives 0, and the user gets one message instead of an empty report.
    EXPECT_EQ(*done, 0);
    EXPECT_EQ(handed, 0);
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().back().contains(QStringLiteral("無資料")));
    // The adjust button opens the window's own adjust dialog.
    w->prtseter()->prgsetClick();
    EXPECT_EQ(modal, QStringList{QStringLiteral("scr_pcbonus")});
    w->release();
}

TEST_P(TradeReportsTest, ProjectAndFirstPurchaseWindowsOpenTheirOwnAdjustDialogs)
{
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    test::ReportHome home;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    env.reports = home.session.get();
    // What the user's choices in the dialog would edit, recorded instead of opening the designer.
    struct Recorder : reporting::AdjustActions {
        // Only the file names are kept, without their directories, so that the expected lists do
        // not depend on where the report home lies.
        QStringList designed, edited;
        void design(reporting::ReportSession&, const QString& path, const QVariantMap&) override { designed << QFileInfo(path).fileName(); }
        void edit(reporting::ReportSession&, const QString& path) override { edited << QFileInfo(path).fileName(); }
    };
    struct Case { const char* window; int pad, bar; const char* dialog; const char* layout; };
    for (const Case& c : {Case{"projoutpi", 3, 11, "scr_projoutpi", "rprojoutpi.vnr"}, {"projoutptot", 3, 12, "scr_projoutptot", "rprojoutptot.vnr"},
                          {"pdfsales", 9, 7, "scr_pdfsales", "rpdfsales.vnr"}}) {
        SCOPED_TRACE(c.window);
        const QString host = QLatin1String(c.window);
        // Both script files are put in place before the dialog opens. For projoutpi these are
        // scr_projoutpi.js and ex_projoutpi.js, the two names that the edit actions are expected
        // to ask for.
        for (const QString& script : QStringList{QLatin1String(c.dialog) + QStringLiteral(".js"), QStringLiteral("ex_%1.js").arg(host)}) {
            QFile f(home.path(QStringLiteral("scripts/") + script));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("var x = 1;\n");
        }
        Recorder actions;
        QString opened, title;
        // Set anew in each round, because it captures that round's opened, title and actions by
        // reference. The dialog is examined while it is open and released at the end, which lets
        // prgsetClick return.
        env.runModal = [&](framework::StdForms& f) {
            opened = f.formsetName();
            title = f.windowTitle();
            // The dialog's own three items, pressed as the user would press them.
            if (auto* adjust = dynamic_cast<reporting::AdjustForm*>(&f)) {
                if (const QString dir = qEnvironmentVariable("VN_SHOTS"); !dir.isEmpty()) {
                    adjust->show();
                    QCoreApplication::processEvents();
                    adjust->grab().save(dir + QStringLiteral("/%1.png").arg(opened));
                }
                // A second panel is built from the dialog's own definition, with the recorder as
                // its actions. Performing items 1 to 3 on it shows what the dialog would do,
                // without starting the designer or an editor.
                reporting::AdjustPanel panel(*home.session, adjust->panel()->definition(), adjust->panel()->pfuture2(), actions);
                for (int item = 1; item <= 3; ++item) {
                    panel.setItem(item);
                    panel.perform();
                }
            }
            f.release();
        };
        auto made = registry.make(env, host);
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->start({c.pad, c.bar}));
        w->prtseter()->prgsetClick();
        EXPECT_EQ(opened.toLower(), QLatin1String(c.dialog));
        EXPECT_EQ(title, QStringLiteral("調整處理視窗"));
        // The three items come down to one layout to design and two scripts to edit: the script of
        // the dialog first, then the ex_ script of the window.
        EXPECT_EQ(actions.designed, QStringList{QLatin1String(c.layout)});
        EXPECT_EQ(actions.edited, (QStringList{QLatin1String(c.dialog) + QStringLiteral(".js"), QStringLiteral("ex_%1.js").arg(host)}));
        w->release();
    }
}

// ptctmde1 selects by account month and ptctmde2 by date. D2 shows the difference: it is dated 28
// November but belongs to month 11512, so it stands in the second month of the one list and among
// the November documents of the other.
TEST_P(StatementsTest, ReceivablesOfAccountMonthsAndOfDates)
{
    add("st.outp", {{"tradeno", "D3"}, {"ctmno", "C1"}, {"monthsec", "11512"}, {"tradedate", QDate(2026, 12, 2)}, {"recpno", "AB123"},
                    {"tamount", 7}, {"amount", 7}, {"stno", "W2"}});
    add("st.outback", {{"tradeno", "R0"}, {"ctmno", "C1"}, {"monthsec", "11512"}, {"paymark", 0}, {"tamount", 3}, {"amount", 3},
                       {"tradedate", QDate(2026, 12, 1)}});
    const ReportKind& months = *reportKind(u"ptctmde1");
    Selection s;
    s.monthFrom = QStringLiteral("11511");
    s.monthTo = QStringLiteral("11512");
    s.customers = {QStringLiteral("C1"), QStringLiteral("C9")};
    auto run = linesRun(store(), m_g, months, s);
    ASSERT_TRUE(run) << run.message().toStdString();
    // 273 "0": open documents and open returns, by month then customer, sales before returns.
    EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"P1", "B0", "D2", "D3", "R1", "R3"}));
    EXPECT_EQ(texts(*run, "recpno"), (QStringList{"", "退貨未沖", "", "", "退貨未沖", "退貨未沖"}));   // a sales row's invoice blank
    // A return lowers the amount column, -50 for B0, while the total beside it stays positive at
    // 50. The two columns therefore carry different signs on the same row.
    EXPECT_EQ(numbers(*run, "amount"), (QStringList{"476", "-50", "100", "7", "-20", "-10"}));
    EXPECT_EQ(numbers(*run, "tamount"), (QStringList{"500", "50", "105", "7", "21", "10"}));      // totals as stored
    EXPECT_EQ(run->layout, QStringLiteral("rptctmde2"));
    // One customer: by month then date, its name handed over; 273 "1": everything, open returns before offset ones.
    m_g.setmark("", m273_stmtpaid, "1");
    s.customers = {QStringLiteral("C1"), QStringLiteral("C1")};
    run = linesRun(store(), m_g, months, s);
    ASSERT_TRUE(run);
    // For a single customer the date decides within the month: R1 and R2 of 1 December stand
    // between D2 of 28 November and D3 of 2 December. R0 is left out even now that settled
    // documents are listed.
    EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"P1", "B0", "B9", "D2", "R1", "R2", "D3", "D1"}));
    EXPECT_EQ(run->layout, QStringLiteral("rptctmde3"));
    EXPECT_EQ(run->variables.value("lcCtmname").toString(), QStringLiteral("客一"));

    const ReportKind& dates = *reportKind(u"ptctmde2");
    Selection d = period(QDate(2026, 11, 1), QDate(2026, 12, 31), "C1", "C1");
    // kind goes into option, order into option2 and subtotals into check. Kind 1 gives the settled
    // documents, 2 the open ones and 3 both. Subtotals ask for the layout rptctmde4, which comes
    // with order 1; with order 3 the same wish leaves rptctmde5.
    struct Case { int kind; int order; bool subtotals; const char* stno; QStringList docs; const char* layout; };
    const Case cases[] = {
        // Settled: D1 and the offset returns; R0 (paymark 0) left out; by customer and date.
        {1, 1, false, "", {"B9", "R2", "D1"}, "rptctmde5"},
        {2, 1, true, "", {"P1", "D2", "B0", "R1", "D3"}, "rptctmde4"},
        // By date and number, R0 among them; no subtotals in this order.
        {3, 3, true, "", {"P1", "D2", "B0", "B9", "R0", "R1", "R2", "D3", "D1"}, "rptctmde5"},
        {3, 1, false, "W2", {"D3"}, "rptctmde5"},                                 // one warehouse, the returns too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.order);
        d.option = c.kind;
        d.option2 = c.order;
        d.check = c.subtotals;
        d.stno = QLatin1String(c.stno);
        run = linesRun(store(), m_g, dates, d);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(texts(*run, "tradeno"), c.docs);
        EXPECT_EQ(run->layout, QLatin1String(c.layout));
    }
}

// Sends the first run of each kind through its real layout to a PDF and looks for a known text in
// it. Quotations and receipts have no documents in this data, so those two layouts have to give a
// page from a run without rows.
TEST_P(StatementsTest, EachLayoutLaysOutItsRunAndPrintsAsItPreviews)
{
    // ReportHome has settings of its own in home.g, and the runs below are made with those. The
    // values the figures need are therefore set again; what the fixture put into m_g does not
    // reach these runs.
    test::ReportHome home;
    home.g.setmark("", m252_amountdec, "0");
    home.g.setmark("", m251_pricedec, "2");
    home.g.setmark("", m329_taxinstat, "0");
    home.g.setmark("", m273_stmtpaid, "0");
    customer("C2", "K2", "客二");
    add("st.goods", {{"goodno", "G1"}, {"goodname", "貨一"}, {"cost", 3}});
    giveBack("RB", "C1", QDate(2026, 12, 12), {{"G1", "1", "10", "0"}});
    // K1 names C1 as its referrer. Without it pcbonus would find no referrer in the range and
    // would have no run to lay out.
    add("st.outp", {{"tradeno", "K1"}, {"ctmno", "C2"}, {"ctmno2", "C1"}, {"tradedate", QDate(2026, 12, 20)}, {"tax", 3}});
    add("st.opitem", {{"tradeno", "K1"}, {"ctmno", "C2"}, {"tradedate", QDate(2026, 12, 20)}, {"line_no", 1}, {"goodno", "G1"},
                      {"tradeqty", 2}, {"saleprice", 30}});
    Selection s = period(QDate(2026, 1, 1), QDate(2026, 12, 31));
    s.month = QStringLiteral("11512");
    s.customers = {QStringLiteral("C1"), QStringLiteral("C9")};
    s.monthFrom = QStringLiteral("11511");
    s.monthTo = QStringLiteral("11512");
    // The option is 1 unless a case says otherwise. Only pctmded is run with 2 as well, since its
    // two formats print under different titles.
    struct Case { const char* window; const char* text; int option = 1; };
    for (const Case& c : {Case{"pdayoc", "客戶銷貨明細表"}, {"pdayob", "期間銷退明細表"}, {"pprofit", "貨品銷貨毛利分析表"},
                          {"pctmtotc", "客戶毛利總計分析表"}, {"pctmde", "客戶對帳單"}, {"pctmde3", "應收對帳單"},
                          {"ptctmde1", "應收帳款統計表"}, {"ptctmde2", "期間應收帳款明細表"},
                          {"pdayqc", "客戶歷史報價明細表"}, {"pdayci", "期間收款明細表"}, {"pdfsales", "業務首購客戶明細表"}, {"pdayoc3", "客戶最近銷售報表"},
                          {"projoutpi", "專案銷貨明細報表"}, {"projoutptot", "專案銷貨統計報表"}, {"penvelop", "會計部"},
                          {"ptctmde", "客戶應收對帳總表"}, {"pctmded", "期間客戶應收對帳單", 1}, {"pctmded", "期間客戶應收對帳總表", 2},
                          {"pcbonus", "介紹人業績明細表"}}) {
        SCOPED_TRACE(c.window);
        s.option = c.option;
        const ReportKind& kind = *reportKind(QString::fromLatin1(c.window));
        std::vector<ReportRun> runs;
        // The family of the kind decides the engine: Lines and Totals give one run, the others
        // hand one run per party to the callback. The rest of the loop works on the first run
        // alone, whichever engine made it.
        if (kind.family == Family::Lines)
            runs.push_back(*linesRun(store(), home.g, kind, s));
        else if (kind.family == Family::Totals)
            runs.push_back(*totalsRun(store(), home.g, kind, s));
        else
            ASSERT_TRUE(partyRuns(store(), home.g, kind, s, [&](ReportRun& r) {
                runs.push_back(r);
                return store::Status::ok();
            }));
        ASSERT_FALSE(runs.empty());
        auto layout = reporting::openLayout(*home.session, runs[0].layout);
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        job.stream = runs[0].rows;
        job.variables = runs[0].variables;
        job.nTotpage = 1;
        auto doc = reporting::runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        ASSERT_GE(doc->pageCount(), 1);
        // The option is part of the file name, so that the two runs of pctmded do not write over
        // each other's PDF.
        const QString pdf = home.path(QStringLiteral("%1%2.pdf").arg(QLatin1String(c.window)).arg(c.option));
        ASSERT_TRUE(reporting::writePdf(*doc, pdf));
        // The text check needs the program pdftotext. Where it is not installed the loop goes on
        // with the next kind; the layout, the page count and the writing of the PDF have been
        // checked by then.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            continue;
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Text taken from a PDF can hold compatibility forms of characters. NFKC brings both the
        // text and the expected title to one form, so that the search compares like with like.
        const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text).normalized(QString::NormalizationForm_KC))) << text.toStdString();
    }
    // Through the window: a preview and a print of the same rows, nothing left behind.
    framework::ScreenRegistry registry;
    registerScreens(registry);
    framework::FormEnv env(home.g, store(), home.desktop);
    env.registry = &registry;
    env.reports = home.session.get();
    test::MessageScript messages;
    auto made = registry.make(env, QStringLiteral("pctmde"));
    auto* w = dynamic_cast<ReportWindow*>(made.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->start({5, 1}));
    w->month->setText(QStringLiteral("11512"));
    w->customers->xbeginno()->setText(QStringLiteral("C1"));
    w->customers->xendno()->setText(QStringLiteral("C9"));
    auto previewed = w->run(2, 0, 0, QString());
    ASSERT_TRUE(previewed) << previewed.message().toStdString();
    // C1 and C2 have something to state, so run answers 2 and two previews are made. The print
    // below has to give two documents as well, from the same selection.
    EXPECT_EQ(*previewed, 2);
    EXPECT_EQ(home.devices->enginePreviews, 2);
    auto printed = w->run(1, 0, 0, QString());
    ASSERT_TRUE(printed);
    ASSERT_EQ(home.devices->printed.size(), 2);
    EXPECT_TRUE(home.devices->printed[0].firstPageLines.join(u' ').contains(QStringLiteral("客一")));
    // Asked after the preview and the print, so a temporary file left by either of them would show
    // up here.
    EXPECT_TRUE(home.tempFiles().isEmpty());
    w->release();
}

// Per customer the debt is split into earlier, this month and later by the month code, and each
// document is rounded on its own. F1 and F2 are 0.5 × 3 = 1.5 each and count as 2 + 2 = 4, where
// the sum rounded once would give 3.
TEST_P(TradeReportsTest, ReceivableSummaryOfAnAccountMonth)
{
    struct D { const char* no; const char* ctm; const char* month; const char* total; const char* paid; const char* rate; };
    for (const D& d : {D{"P1", "C1", "11511", "500", "0", "1"},      // earlier, open
                       D{"D1", "C1", "11512", "1050", "1000", "1"},  // the month's, partly received
                       D{"L1", "C1", "11601", "300", "300", "1"},    // later, fully received: subtot unchanged
                       D{"E1", "C2", "", "200", "0", "0"},           // a blank month is earlier; rate 0 counts as 1
                       D{"F1", "C2", "11512", "0.5", "0", "3"},      // 1.5 rounds to 2 per document
                       D{"F2", "C2", "11512", "0.5", "0", "3"},
                       D{"N1", "C3", "11512", "100", "0", "1"},      // netted to 0 by its return
                       D{"Y1", "C6", "9912", "70", "0", "1"}})       // "9912" after "11512" as texts
        add("st.outp", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"monthsec", d.month}, {"tamount", Decimal(d.total).toDouble()},
                        {"moneypay", Decimal(d.paid).toDouble()}, {"exrate", Decimal(d.rate).toDouble()}});
    // Of C1's returns B0 and R1 are open and lower the debt, while B9 and R2 are offset and count
    // nowhere. R3 brings C3's 100 back to 0, which is why C3 is not among the customers with
    // something open.
    struct R { const char* no; const char* ctm; const char* month; int paymark; int total; };
    for (const R& r : {R{"B0", "C1", "11511", 1, 50}, R{"B9", "C1", "11511", 2, 30}, R{"R1", "C1", "11512", 1, 21},
                       R{"R2", "C1", "11512", 2, 99}, R{"R3", "C3", "11512", 1, 100}})
        add("st.outback", {{"tradeno", r.no}, {"ctmno", r.ctm}, {"monthsec", r.month}, {"paymark", r.paymark}, {"tamount", r.total}, {"exrate", 1}});
    // C2 and C6 get no customer record: they are listed for what they owe, with an empty name. C4
    // and C5 have a record but no documents, so they can appear only among the customers not
    // traded.
    for (const auto& [no, field5] : {std::pair{"C1", "X1"}, {"C3", ""}, {"C4", "Xa"}, {"C5", "Y"}})
        add("st.ctm", {{"ctmno", no}, {"ctmname", QString(QStringLiteral("名") + QLatin1String(no))}, {"udcname5", field5}});
    const ReportKind& kind = *reportKind(u"ptctmde");
    EXPECT_TRUE(kind.modeless);
    struct Case { const char* what; const char* month; const char* from; const char* to; bool untraded; const char* exclude; int order;
                  QStringList customers; QStringList upay; };
    // upay is 1 on the rows added for customers not traded. C3 is one of them, as its sale and
    // return cancel out. The exclusion X drops C4 with its Xa but not C1 with its X1, so it works
    // on the added rows alone. Order 2 puts these rows behind the others.
    const Case cases[] = {
        {"customers with something open", "11512", "C1", "C9", false, "", 1, {"C1", "C2", "C6"}, {"0", "0", "0"}},
        {"with the customers not traded", "11512", "C1", "C9", true, "", 1, {"C1", "C2", "C3", "C4", "C5", "C6"}, {"0", "0", "1", "1", "1", "0"}},
        {"traded first, an exclusion by field 5", "11512", "C1", "C9", true, "X", 2, {"C1", "C2", "C6", "C3", "C5"}, {"0", "0", "0", "1", "1"}},
        {"padded bounds", "11512", "C1        ", "C1        ", false, "", 1, {"C1"}, {"0"}},
        {"reversed range", "11512", "C9", "C1", true, "", 1, {}, {}},
        {"year 99 before year 00", "0001", "C6", "C6", false, "", 1, {"C6"}, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s;
        s.month = QLatin1String(c.month);
        s.customers = {QLatin1String(c.from), QLatin1String(c.to)};
        s.check = c.untraded;
        s.text = QLatin1String(c.exclude);
        s.option = c.order;
        auto run = totalsRun(store(), m_g, kind, s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(texts(*run, "ctmno"), c.customers);
        EXPECT_EQ(numbers(*run, "upay"), c.upay);
        EXPECT_EQ(run->layout, QStringLiteral("rptctmde1"));
    }
    Selection s;
    s.month = QStringLiteral("11512");
    s.customers = {QStringLiteral("C1"), QStringLiteral("C9")};
    auto run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run);
    // C1: earlier 500 less the open return 50 (the offset one counts nowhere);
    // the month 1050, its open return 21, received 1000; later 300 received in full.
    struct Column { const char* name; QStringList values; };
    // For C1 nowunpay is the month's 1050 less the return of 21 and the 1000 received, so 29, and
    // subtot adds the earlier 450 to make 479. The later 300 is fully paid and adds nothing, while
    // the open 70 of C6 stands in nextamo and reaches subtot.
    for (const Column& c : {Column{"punpay", {"450", "200", "0"}}, {"nowamo", {"1050", "4", "0"}}, {"nowback", {"21", "0", "0"}},
                            {"nowpay", {"1000", "0", "0"}}, {"nextamo", {"300", "0", "70"}}, {"nextback", {"0", "0", "0"}},
                            {"nextpay", {"300", "0", "0"}}, {"nowunpay", {"29", "4", "0"}}, {"subtot", {"479", "204", "70"}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numbers(*run, c.name), c.values);
    }
    // Only C1 of these three has a customer record; the other two keep their rows with an empty
    // name.
    EXPECT_EQ(texts(*run, "ctmname"), (QStringList{"名C1", "", ""}));
    EXPECT_EQ(run->variables.value("lcMonthsec").toString().trimmed(), QStringLiteral("11512"));
}

// Both fixtures need an instantiation of their own: StatementsTest inherits the helpers and the
// set-up of TradeReportsTest, but not its TEST_P cases.
VN_INSTANTIATE_ENGINES(TradeReportsTest);
VN_INSTANTIATE_ENGINES(StatementsTest);

} // namespace
} // namespace vn::trade::reports
