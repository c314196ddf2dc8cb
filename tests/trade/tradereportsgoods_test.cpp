// The goods, salesperson and delivery reports on both engines: purchase and
// sales lines by goods (the repeated tax, the remark filter, format 6), the
// purchase totals net of returns, the goods sales totals at selling value
// and per warehouse at the master cost, the salesperson ranking, one
// salesperson's lines, the delivery list per person, the picking sheet in
// blocks of 15 customers, the list export's totals row, and the windows
// that run them from their functions.

#include "trade/reports/engines.h"
#include "trade/reports/kinds.h"
#include "trade/reports/listendsteps.h"
#include "trade/reports/reportwindow.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/exportscript.h"
#include "reporting/listexport.h"
#include "reporting/render.h"
#include "reporting/reportfixture.h"
#include "reporting/xlsxread.h"
#include "reporting/xreport.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/roundedproduct.h"
#include "store/statementdriver.h"
#include "support/messages.h"
#include "support/planfixture.h"
#include "support/recordingdesktop.h"
#include "support/reportrows.h"
#include "trade/tradescreens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

namespace vn::trade::reports {
namespace {

using store::Decimal;
using test::col;
using test::rowsOf;

// Shorthand for the many column checks below: the whole column comes back as one list, so a single
// comparison covers the values, the number of rows and their order.
QStringList texts(const ReportRun& run, const char* name) { return test::columnTexts(run, name); }

QStringList numbers(const ReportRun& run, const char* name, int decimals = 0) { return test::columnNumbers(run, name, decimals); }

// Gives a report variable as text with a fixed number of decimals, so that totals are compared
// digit by digit and not as floating point numbers.
QString variable(const ReportRun& run, const char* name, int decimals = 0)
{
    return run.variables.value(QLatin1String(name)).value<Decimal>().toString(decimals);
}

// Fixture for the parameterised tests. It builds the st tables, keeps its own settings in m_g, and
// offers builders that write whole documents with their lines, so a test states its data as a few
// literals and then runs the report functions directly, without a window.
class GoodsReportsTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function only. Without
        // this check the code below would go on to use a store that may not have been opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        // Known settings for every test: amounts without decimals, prices with two, quantities
        // without decimals, statistics without tax. Many expected figures rest on these, such as
        // 10.5 counting as 11 in an amount total. A test that needs others sets them itself, and
        // the next test starts with a new fixture.
        m_g.padMarks();
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m251_pricedec, "2");
        m_g.setmark("", m250_qtydec, "0");
        m_g.setmark("", m329_taxinstat, "0");
    }
    // The cost is the goods' average cost and scost the standard one; the warehouse report picks
    // between them by a setting. A goods code used on a line without a call to this is a goods not
    // on file, which the tests use for empty names and a cost of 0.
    void goods(const char* no, const char* cost, const char* name = "", const char* scost = "0")
    {
        add("st.goods", {{"goodno", no}, {"cost", Decimal(cost).toDouble()}, {"scost", Decimal(scost).toDouble()}, {"goodname", name}});
    }
    // One line of a document. Figures are kept as decimal texts and converted when written. The
    // members are bare pointers, so a code built at run time must live until the document has been
    // stored.
    struct Line { const char* goodno; const char* qty; const char* price; const char* cost = "0"; const char* rem = ""; };
    // The header of a document. The party is the customer of a sale or return and the supplier of
    // a purchase. A taxmark of 1 means that tax is added to the prices and 2 that the prices
    // include it. A rate of "0" is stored as it stands, to test that the reports count it as 1.
    struct Doc {
        const char* no;
        const char* party;
        QDate date;
        int tax = 0;
        int taxmark = 1;
        const char* rate = "1";
        const char* salesno = "";
        const char* sender = "";
        const char* stno = "";
    };
    // Stores a sale as one header and its lines numbered from 1 in the order given. The line
    // repeats the customer, date and rate of its header, because reports may select on either
    // side; a test that needs the two to differ changes the line afterwards.
    void sale(const Doc& d, const std::vector<Line>& lines)
    {
        // The header amount is a fixed 100 whatever the lines add up to, so an expected total that
        // matches the lines cannot have come from this column.
        add("st.outp", {{"tradeno", d.no}, {"ctmno", d.party}, {"tradedate", d.date}, {"tax", d.tax}, {"taxmark", d.taxmark},
                        {"salesno", d.salesno}, {"sender", d.sender}, {"stno", d.stno}, {"exrate", Decimal(d.rate).toDouble()},
                        {"amount", 100}, {"tamount", 100 + d.tax}});
        int n = 0;
        // The second quantity is twice the first and the second price half of it, so both pairs
        // give the same amount while the columns show which pair a report read: 2 at 10 is also 4
        // at 5.
        for (const Line& l : lines)
            add("st.opitem", {{"tradeno", d.no}, {"ctmno", d.party}, {"tradedate", d.date}, {"line_no", ++n}, {"goodno", l.goodno},
                              {"tradeqty", Decimal(l.qty).toDouble()}, {"saleprice", Decimal(l.price).toDouble()},
                              {"cost", Decimal(l.cost).toDouble()}, {"exrate", Decimal(d.rate).toDouble()}, {"rem", l.rem},
                              {"pqty1", Decimal(l.qty).toDouble() * 2}, {"saleprice2", Decimal(l.price).toDouble() / 2}});
    }
    // Stores a sales return. Quantities are written as positive numbers, and it is the report that
    // turns them negative. The tax and the sender of the Doc are not stored, and here the second
    // quantity equals the first instead of doubling it.
    void giveBack(const Doc& d, const std::vector<Line>& lines)
    {
        add("st.outback", {{"tradeno", d.no}, {"ctmno", d.party}, {"tradedate", d.date}, {"taxmark", d.taxmark}, {"salesno", d.salesno},
                           {"stno", d.stno}, {"exrate", Decimal(d.rate).toDouble()}});
        int n = 0;
        for (const Line& l : lines)
            add("st.obitem", {{"tradeno", d.no}, {"ctmno", d.party}, {"tradedate", d.date}, {"line_no", ++n}, {"goodno", l.goodno},
                              {"tradeqty", Decimal(l.qty).toDouble()}, {"saleprice", Decimal(l.price).toDouble()},
                              {"cost", Decimal(l.cost).toDouble()}, {"exrate", Decimal(d.rate).toDouble()}, {"pqty1", Decimal(l.qty).toDouble()}});
    }
    // Stores a purchase, or with returned set a purchase return, which goes to its own header and
    // line tables. Returned quantities are positive here too.
    void purchase(const Doc& d, std::initializer_list<Line> lines, bool returned = false)
    {
        add(returned ? "st.inpback" : "st.inp", {{"tradeno", d.no}, {"supno", d.party}, {"tradedate", d.date}, {"tax", d.tax},
                                                 {"exrate", Decimal(d.rate).toDouble()}});
        int n = 0;
        for (const Line& l : lines)
            add(returned ? "st.ibitem" : "st.ipitem",
                {{"tradeno", d.no}, {"supno", d.party}, {"tradedate", d.date}, {"line_no", ++n}, {"goodno", l.goodno},
                 {"tradeqty", Decimal(l.qty).toDouble()}, {"saleprice", Decimal(l.price).toDouble()}, {"exrate", Decimal(d.rate).toDouble()},
                 {"pqty1", Decimal(l.qty).toDouble()}, {"rem", l.rem}});
    }
    // A selection that takes in everything of the year 2026. Each code range runs from the empty
    // text to ZZZZ, so records with a blank code are included, and so are the codes the tests use;
    // a test narrows only the range it is about.
    Selection all(QDate from = QDate(2026, 1, 1), QDate to = QDate(2026, 12, 31))
    {
        Selection s;
        s.dateFrom = from;
        s.dateTo = to;
        // The loop runs over pointers so that the ranges of the selection itself are set; a list
        // of the ranges by value would change copies.
        for (Bounds* b : {&s.customers, &s.goods, &s.suppliers, &s.stocks, &s.staff})
            *b = {QString(), QStringLiteral("ZZZZ")};
        return s;
    }
    // Runs a report that may hand out several runs, one per warehouse, person or block of
    // customers, and collects them in the order they are handed out. The optional answered
    // receives the count the function returned, where -1 stands for nothing found with a message
    // to show.
    std::vector<ReportRun> runs(const char* window, const Selection& s, int* answered = nullptr)
    {
        std::vector<ReportRun> out;
        auto n = partyRuns(store(), m_g, *reportKind(QString::fromLatin1(window)), s, [&](ReportRun& r) {
            out.push_back(r);
            return store::Status::ok();
        });
        // A non-fatal check, because the fatal form can be used only in functions that return
        // nothing. A failed run therefore goes on and gives back what was collected so far.
        EXPECT_TRUE(n) << n.message().toStdString();
        // A failure answers -99, which cannot be mistaken for the -1 and 0 that the tests expect
        // from empty reports.
        if (answered)
            *answered = n ? *n : -99;
        return out;
    }
    // Turns passwords on, takes the rights from the user table and withdraws the cost right.
    // Nothing turns this back, so it holds for the rest of the test and belongs after the checks
    // that need to see costs.
    void withoutCostRight()
    {
        m_g.setmark("", core::m40_password, "1");
        m_g.rightsMode = core::Globals::RightsMode::UserTable;
        m_g._xcostmark = 0;
    }
    core::Globals m_g;
};

// The rows of the kinds table against the facts of each window.
TEST(GoodsReportKinds, EachWindowAsItIsKnown)
{
    // What is expected of one row of the kinds table. A null empty text means that the kind has no
    // message of its own for an empty result.
    struct Fact { const char* name; const char* caption; int pad, bar; Family family; bool modeless; QStringList layouts; const char* empty; };
    const Fact facts[] = {
        {"pdayig", "貨品進貨明細列印", 2, 6, Family::Lines, false, {"rpdayig"}, nullptr},
        {"pdayog", "貨品銷貨明細列印", 3, 8, Family::Lines, false, {"rpdayog"}, nullptr},
        {"ptdayi", "期間進貨總計報表", 10, 1, Family::Totals, false, {"rptdayi"}, "S無資料"},
        {"pdcgpro", "貨品銷貨總計報表", 10, 3, Family::Parties, false, {"rpdcgpro", "rpdcgpro2"}, "S 查無資料"},
        {"psaltot1", "業務銷售利潤統計表", 9, 2, Family::Totals, false, {"rpsaltot1", "rpsaltot2"}, "W無此資料"},
        {"pdayos", "業務銷貨明細列印", 9, 1, Family::Lines, true, {"rpdayos"}, "S無資料"},
        {"pdsender", "送貨人員送貨明細表列印", 3, 9, Family::Parties, true, {"rpdsender", "rpdsendert"}, "S無資料"},
        {"pdayoc2", "每日銷貨檢貨報表列印", 3, 5, Family::Parties, false, {"rpdayoc2"}, nullptr},
    };
    for (const Fact& f : facts) {
        SCOPED_TRACE(f.name);
        const ReportKind* k = reportKind(QString::fromLatin1(f.name));
        // Fatal, because the next checks read through the pointer; the trace above names the
        // window that is missing from the table.
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(QString::fromUtf8(k->caption), QString::fromUtf8(f.caption));
        EXPECT_EQ(k->function.pad, f.pad);
        EXPECT_EQ(k->function.bar, f.bar);
        EXPECT_EQ(k->family, f.family);
        EXPECT_EQ(k->modeless, f.modeless);
        QStringList layouts;
        for (const char* l : k->layouts)
            layouts << QLatin1String(l);
        EXPECT_EQ(layouts, f.layouts);
        // Both sides are brought to an empty text when there is no message, so a kind that gains
        // or loses its message fails here.
        EXPECT_EQ(k->empty.isEmpty() ? QString() : QString::fromUtf8(k->empty.zh), f.empty ? QString::fromUtf8(f.empty) : QString());
    }
    // The cost report and the ranking need the cost right.
    EXPECT_TRUE(reportKind(u"pdcgpro")->costCheck);
    // The two flags act differently, as the later tests show. With costCheck only the
    // per-warehouse form at cost is closed to a user without the cost right, while needsCosts
    // refuses the whole report.
    EXPECT_TRUE(reportKind(u"psaltot1")->needsCosts);
}

// Tests the two line lists by goods. The purchase part checks order, supplier range and the tax
// repeated on each line; the sales part checks the remark filter and the choice of quantity and
// price columns.
TEST_P(GoodsReportsTest, PurchaseAndSalesLinesByGoods)
{
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
    goods("G1", "5", "貨一");
    goods("G2", "5", "貨二");
    // The documents are stored in neither goods nor date order, so the expected order can come
    // only from the report's own sorting: G1 on 1 February, then G1 on 2 March for S1 and S2, then
    // G2.
    purchase({"P1", "S2", QDate(2026, 3, 2), 30}, {{"G2", "1", "10"}, {"G1", "2", "10"}});
    purchase({"P2", "S1", QDate(2026, 3, 2), 7}, {{"G1", "1", "4"}});
    purchase({"P3", "S1", QDate(2026, 2, 1), 9}, {{"G1", "5", "1"}});
    purchase({"P4", "S9", QDate(2026, 3, 2), 1}, {{"G1", "1", "1"}});
    {
        Selection s = all();
        // The range ends at S2 and so leaves out P4, whose supplier is S9. S2 itself has no
        // supplier record, and its lines must still appear, with an empty name.
        s.suppliers = {QStringLiteral("S1"), QStringLiteral("S2")};
        auto run = linesRun(store(), m_g, *reportKind(u"pdayig"), s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(run->layout, QStringLiteral("rpdayig"));
        // Goods, date, supplier; every line carries its document's tax.
        EXPECT_EQ(texts(*run, "tradeno"), (QStringList{"P3", "P2", "P1", "P1"}));
        EXPECT_EQ(numbers(*run, "tax"), (QStringList{"9", "7", "30", "30"}));
        EXPECT_EQ(texts(*run, "supname"), (QStringList{"甲廠", "甲廠", "", ""}));
    }
    // The cost right is given for the cases below and withdrawn before the last check, where the
    // stored cost of 3 must read 0.
    m_g._xcostmark = 1;
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
    // The remarks are chosen for the filter cases: one word in two spellings of upper and lower
    // case, and one text holding both SQL wildcard characters. The price 1.0005 makes an amount of
    // 3.0015, which shows as 3.002 at three decimals, so this list does not round to the amount
    // decimals set above.
    sale({"S1", "C1", QDate(2026, 5, 1), 15, 1, "1", "E1"},
         {{"G1", "2", "10", "3", "Red box"}, {"G1", "1", "10.5", "3", "red box"}, {"G2", "3", "1.0005", "3", "50%_off"}});
    sale({"S2", "C2", QDate(2026, 4, 1), 5}, {{"G1", "4", "2", "3", " Red"}});
    struct Case { const char* what; const char* filter; const char* format; QStringList docs; QStringList tax; QStringList qty; QStringList amount; };
    // The filter is trimmed and then looked for anywhere in the remark as plain text. " Red "
    // finds "Red box" and " Red" but not "red box", although a LIKE in SQLite would ignore the
    // case. "_x" must find nothing: read as a pattern, its underscore would match the "ox" of
    // "box". Under format 6 the list shows the second quantity and price, so 2 at 10 appears as 4
    // with the same amount of 20.
    const Case cases[] = {
        {"blank keeps every line", "   ", "1", {"S2", "S1", "S1", "S1"}, {"5", "15", "15", "15"}, {"4", "2", "1", "3"}, {"8.000", "20.000", "10.500", "3.002"}},
        {"letter case kept", " Red ", "1", {"S2", "S1"}, {"5", "15"}, {"4", "2"}, {"8.000", "20.000"}},
        {"wildcards are plain characters", "%_", "1", {"S1"}, {"15"}, {"3"}, {"3.002"}},
        {"no % match", "0%", "1", {"S1"}, {"15"}, {"3"}, {"3.002"}},
        {"nothing matches", "_x", "1", {}, {}, {}, {}},
        {"format 6: the sales unit", "box", "6", {"S1", "S1"}, {"15", "15"}, {"4", "2"}, {"20.000", "10.500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_g.setmark("", core::m282_slipfmt, QLatin1String(c.format));
        Selection s = all();
        s.filter = QString::fromUtf8(c.filter);
        auto run = linesRun(store(), m_g, *reportKind(u"pdayog"), s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(texts(*run, "tradeno"), c.docs);
        EXPECT_EQ(numbers(*run, "tax"), c.tax);
        EXPECT_EQ(numbers(*run, "tradeqty"), c.qty);
        EXPECT_EQ(numbers(*run, "iamount", 3), c.amount);
    }
    // The setting outlives the loop, whose last case left it at 6.
    m_g.setmark("", core::m282_slipfmt, "1");
    // The cost columns of the lines reach a user without the cost right as 0.
    withoutCostRight();
    auto run = linesRun(store(), m_g, *reportKind(u"pdayog"), all());
    ASSERT_TRUE(run);
    EXPECT_EQ(numbers(*run, "cost"), (QStringList{"0", "0", "0", "0"}));
}

// Tests the purchase totals per goods, where each line is converted at its document's rate and
// rounded before it is added, and returns are taken off only when the box is checked.
TEST_P(GoodsReportsTest, PurchaseTotalsNetOfReturnsInLocalCurrency)
{
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
    add("st.goods", {{"goodno", "G1"}, {"goodname", "貨一"}, {"unit", "箱"}});
    // The tax of 30 on this document is what the last check in the loop looks for: the totals row
    // of G1 takes its descriptive columns, tax and supplier among them, from its first line.
    purchase({"P1", "S1", QDate(2026, 3, 2), 30}, {{"G1", "10", "10"}});
    purchase({"P2", "S1", QDate(2026, 3, 5), 0, 1, "30"}, {{"G2", "2", "10"}});   // foreign: 600
    purchase({"P3", "S1", QDate(2026, 3, 6), 0, 1, "0"}, {{"G2", "1", "7.5"}});   // rate 0 counts 1: 8
    purchase({"R1", "S1", QDate(2026, 3, 9)}, {{"G1", "3", "10"}, {"G3", "1", "4"}}, true);
    const ReportKind& kind = *reportKind(u"ptdayi");
    struct Case { const char* what; bool returns; QStringList goods; QStringList qty; QStringList amount; };
    // With returns, G1 falls from 10 to 7 pieces and from 100 to 70. G3 was never bought in the
    // period and appears with -1 and -4, so a goods that was only returned still gets a row.
    for (const Case& c : {Case{"purchases only", false, {"G1", "G2"}, {"10", "3"}, {"100", "608"}},
                          Case{"with returns", true, {"G1", "G2", "G3"}, {"7", "3", "-1"}, {"70", "608", "-4"}}}) {
        SCOPED_TRACE(c.what);
        Selection s = all();
        s.check = c.returns;
        auto run = totalsRun(store(), m_g, kind, s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(run->layout, QStringLiteral("rptdayi"));
        EXPECT_EQ(texts(*run, "goodno"), c.goods);
        EXPECT_EQ(numbers(*run, "tradeqty"), c.qty);
        EXPECT_EQ(numbers(*run, "saleprice"), c.amount);
        // value(0) gives an empty text when the list has no entry, so a missing row shows as a
        // failed comparison and not as a read past the end.
        EXPECT_EQ(texts(*run, "goodname").value(0), QStringLiteral("貨一"));
        EXPECT_EQ(texts(*run, "gunit").value(0), QStringLiteral("箱"));
        EXPECT_EQ(texts(*run, "supname").value(0), QStringLiteral("甲廠"));
        EXPECT_EQ(numbers(*run, "tax").value(0), QStringLiteral("30"));   // its first line's document
    }
    // An empty period is a successful run with a table of no rows; this function does not report
    // it as a failure.
    auto none = totalsRun(store(), m_g, kind, all(QDate(2027, 1, 1), QDate(2027, 1, 2)));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->table->rowCount(), 0);
}

// Tests both forms of the goods sales report: totals at selling value for all warehouses together,
// and one report per warehouse valued at the goods' own cost. It also covers what each form
// answers for an empty period, for a cancel and for a missing cost right.
TEST_P(GoodsReportsTest, GoodsSalesTotalsAtValueAndPerWarehouseAtCost)
{
    add("st.stock", {{"stno", "W1"}, {"stname", "一倉"}});
    add("st.stock", {{"stno", "W2"}, {"stname", "二倉"}});
    goods("G1", "4", "貨一", "3");
    goods("G2", "6", "貨二", "5");
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
    // The customer with the higher code comes first by date and by entry. The row of G1 must still
    // show customer C1 and the line cost 8 of the next document, not the 7 of this one.
    sale({"S1", "C2", QDate(2026, 5, 1), 0, 1, "0", "", "", "W2"}, {{"G1", "2", "10", "7"}});
    // The price of 10.5 shows that lines are rounded one by one: 2 at 10 gives 20, 10.5 gives 11,
    // and G1 totals 31.
    sale({"S2", "C1", QDate(2026, 5, 2), 0, 1, "1", "", "", "W1"}, {{"G1", "1", "10.5", "8"}, {"G2", "1", "3", "1"}});
    sale({"S3", "C1", QDate(2026, 5, 3)}, {{"G2", "2", "3", "1"}});   // no warehouse
    giveBack({"B1", "C1", QDate(2026, 5, 4), 0, 1, "1", "", "", "W1"}, {{"G1", "1", "10", "9"}, {"G9", "2", "5", "1"}});
    struct Case { const char* what; bool returns; QStringList goods; QStringList qty; QStringList amount; QStringList cost; QStringList ctm; };
    // The returned G1 at 10 takes the total from 31 to 21, and the quantity from 3 to 2. The row
    // keeps the cost 8 of its first sale. G9 has no sale at all, so its row comes from the return,
    // whose stored line cost of 1 is not used.
    for (const Case& c : {Case{"sales", false, {"G1", "G2"}, {"3", "3"}, {"31.000", "9.000"}, {"8", "1"}, {"C1", "C1"}},
                          // G9 was only returned: negative; a return line costs the goods' average (none on file: 0).
                          Case{"with returns", true, {"G1", "G2", "G9"}, {"2", "3", "-2"}, {"21.000", "9.000", "-10.000"}, {"8", "1", "0"},
                               {"C1", "C1", "C1"}}}) {
        SCOPED_TRACE(c.what);
        Selection s = all();
        s.check = c.returns;
        int n = 0;
        auto out = runs("pdcgpro", s, &n);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(out[0].layout, QStringLiteral("rpdcgpro"));
        EXPECT_EQ(texts(out[0], "goodno"), c.goods);
        EXPECT_EQ(numbers(out[0], "tradeqty"), c.qty);
        EXPECT_EQ(numbers(out[0], "gamount", 3), c.amount);
        // The other columns from the first line in customer order.
        EXPECT_EQ(numbers(out[0], "cost"), c.cost);
        EXPECT_EQ(texts(out[0], "ctmno"), c.ctm);
    }
    // Per warehouse at today's master cost: the blank warehouse first, each its own report.
    for (const char* base : {"0", "1"}) {
        // The loop goes over the cost base setting. With 0 the report values goods at their
        // standard cost, with 1 at their average cost.
        SCOPED_TRACE(base);
        m_g.setmark("", trade::m328_costbase, QLatin1String(base));
        Selection s = all();
        s.check = true;
        s.check2 = true;
        // Three runs are expected from two warehouse records, since sales without a warehouse form
        // a group of their own. It sorts first and has an empty name.
        auto out = runs("pdcgpro", s);
        ASSERT_EQ(out.size(), 3u);
        const bool standard = QLatin1String(base) == QLatin1String("0");
        QStringList stocks, names;
        for (const ReportRun& r : out) {
            EXPECT_EQ(r.layout, QStringLiteral("rpdcgpro2"));
            stocks << r.variables.value(QStringLiteral("lcStno")).toString();
            names << r.variables.value(QStringLiteral("lcStname")).toString();
        }
        EXPECT_EQ(stocks, (QStringList{"", "W1", "W2"}));
        EXPECT_EQ(names, (QStringList{"", "一倉", "二倉"}));
        EXPECT_EQ(texts(out[0], "goodno"), QStringList{"G2"});
        // The blank warehouse holds the 2 pieces of G2 from S3: 2 at the standard cost 5 make 10,
        // and 2 at the average cost 6 make 12.
        EXPECT_EQ(numbers(out[0], "cost"), QStringList{standard ? "5" : "6"});
        EXPECT_EQ(numbers(out[0], "gamount"), QStringList{standard ? "10" : "12"});
        // W1: G1 sold 1 and returned 1, G2 1, G9 returned 2 (not on file: cost 0).
        EXPECT_EQ(texts(out[1], "goodno"), (QStringList{"G1", "G2", "G9"}));
        EXPECT_EQ(numbers(out[1], "tradeqty"), (QStringList{"0", "1", "-2"}));
        // G1 keeps its row although sale and return cancel out to 0. The amounts here ignore the
        // selling prices: G2 sold at 3 counts 5 or 6, its cost on file.
        EXPECT_EQ(numbers(out[1], "gamount"), (QStringList{"0", standard ? "5" : "6", "0"}));
        EXPECT_EQ(numbers(out[2], "gamount"), QStringList{standard ? "6" : "8"});
    }
    // The warehouse range; nothing in range: no report and no message.
    Selection w2 = all();
    w2.check2 = true;
    w2.stocks = {QStringLiteral("W2"), QStringLiteral("W2")};
    EXPECT_EQ(runs("pdcgpro", w2).size(), 1u);
    // The two forms differ when nothing is found. The totals form answers -1, which makes the
    // caller show the kind's message, and the per-warehouse form answers 0, a plain count of
    // reports.
    int n = 0;
    Selection later = all(QDate(2027, 1, 1), QDate(2027, 1, 1));
    EXPECT_TRUE(runs("pdcgpro", later, &n).empty());
    EXPECT_EQ(n, -1);   // the member's "S 查無資料"
    later.check2 = true;
    EXPECT_TRUE(runs("pdcgpro", later, &n).empty());
    EXPECT_EQ(n, 0);
    // A cancel between warehouses stops the run.
    Selection cost = all();
    cost.check2 = true;
    // The cancel question is answered with no the first time and yes the second, so exactly one of
    // the three warehouse reports goes out. Being cancelled is not a failure: the result is the
    // number of reports already handed over.
    int asked = 0;
    std::vector<ReportRun> handed;
    auto stopped = partyRuns(store(), m_g, *reportKind(u"pdcgpro"), cost, [&](ReportRun& r) {
        handed.push_back(r);
        return store::Status::ok();
    }, [&] { return ++asked > 1; });
    ASSERT_TRUE(stopped);
    EXPECT_EQ(*stopped, 1);
    // The cost report is refused to a user without the cost right; the value report is not.
    withoutCostRight();
    // The refusal comes back as a failure whose message names the cost, before any report is
    // handed out as far as the caller is concerned.
    auto refused = partyRuns(store(), m_g, *reportKind(u"pdcgpro"), cost, [](ReportRun&) { return store::Status::ok(); });
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("成本")));
    // The totals form still runs for this user, with its cost column emptied to 0 in both rows.
    auto value = runs("pdcgpro", all());
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(numbers(value[0], "cost"), (QStringList{"0", "0"}));
}

// The goods are grouped by their codes' bytes and ordered by their
// characters: "乙" comes before "丁" though its bytes come after. A key's
// first line is its first customer's first line as stored, a sale's before
// any return's, in each mode and per warehouse.
TEST_P(GoodsReportsTest, GoodsSalesFirstLinesAndCodeOrder)
{
    add("st.stock", {{"stno", "W1"}, {"stname", "一倉"}});
    add("st.stock", {{"stno", "W2"}, {"stname", "二倉"}});
    // Of the three sales of G1 this one is stored first, but its customer C2 sorts after C0, so
    // its price of 9 must not appear anywhere in the expected prices.
    sale({"S1", "C2", QDate(2026, 5, 1), 0, 1, "1", "", "", "W1"}, {{"G1", "1", "9"}});
    // C0's first line as stored is dated after its second.
    sale({"S2", "C0", QDate(2026, 5, 10), 0, 1, "1", "", "", "W1"}, {{"G1", "1", "11"}});
    // This sale of C0 is the earlier by date and the later by entry. It loses to the one at 11 in
    // the overall totals and supplies the first line, at 12, only in the report of warehouse W2.
    sale({"S3", "C0", QDate(2026, 5, 2), 0, 1, "1", "", "", "W2"}, {{"G1", "1", "12"}});
    // In Unicode 丁 is U+4E01 and 乙 is U+4E59, so an order by bytes would put 丁 first. The expected
    // lists have 乙 first, and the two must still remain separate groups.
    sale({"S4", "C5", QDate(2026, 5, 3), 0, 1, "1", "", "", "W1"}, {{"G丁", "1", "20"}});
    sale({"S5", "C4", QDate(2026, 5, 4), 0, 1, "1", "", "", "W1"}, {{"G乙", "1", "30"}});
    // Returns by a customer of a lower code do not give a sold goods its first line.
    giveBack({"B1", "C0", QDate(2026, 5, 5), 0, 1, "1", "", "", "W1"}, {{"G1", "1", "8"}, {"G乙", "1", "31"}});
    // Only returned: its first customer's return.
    giveBack({"B2", "C7", QDate(2026, 5, 6), 0, 1, "1", "", "", "W1"}, {{"G9", "1", "40"}});
    // Stored after the return of C7, but C6 is the lower code, so the row of G9 shows C6 and the
    // price 41.
    giveBack({"B3", "C6", QDate(2026, 5, 7), 0, 1, "1", "", "", "W1"}, {{"G9", "1", "41"}});
    struct Case { const char* what; bool returns, perStock; QList<QStringList> goods, ctm, price; };
    // The outer lists hold one entry per report handed out: a single one for the totals forms, and
    // one each for W1 and W2 in the forms per warehouse.
    const Case cases[] = {
        {"sales", false, false, {{"G1", "G乙", "G丁"}}, {{"C0", "C4", "C5"}}, {{"11", "30", "20"}}},
        {"with returns", true, false, {{"G1", "G9", "G乙", "G丁"}}, {{"C0", "C6", "C4", "C5"}}, {{"11", "41", "30", "20"}}},
        {"per warehouse", false, true, {{"G1", "G乙", "G丁"}, {"G1"}}, {{"C0", "C4", "C5"}, {"C0"}}, {{"11", "30", "20"}, {"12"}}},
        {"per warehouse with returns", true, true, {{"G1", "G9", "G乙", "G丁"}, {"G1"}}, {{"C0", "C6", "C4", "C5"}, {"C0"}},
         {{"11", "41", "30", "20"}, {"12"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s = all();
        s.check = c.returns;
        s.check2 = c.perStock;
        auto out = runs("pdcgpro", s);
        // Fatal, because the loop below indexes the runs by the number of expected reports.
        ASSERT_EQ(out.size(), size_t(c.goods.size()));
        for (qsizetype r = 0; r < c.goods.size(); ++r) {
            EXPECT_EQ(texts(out[size_t(r)], "goodno"), c.goods[r]);
            EXPECT_EQ(texts(out[size_t(r)], "ctmno"), c.ctm[r]);
            EXPECT_EQ(numbers(out[size_t(r)], "saleprice"), c.price[r]);
        }
    }
}

// A year's goods totals, and per warehouse, equal those of a longer period
// over the same lines, goods returned only (between and around the sold
// ones) and a warehouse only returned to included.
TEST_P(GoodsReportsTest, GoodsSalesOfAYearEqualOnePass)
{
    // The 230 codes from G100 to G329 are built before any line is made. The lines point into
    // these byte arrays, so the vector must neither change nor go away while they are in use.
    std::vector<QByteArray> codes;
    for (int n = 100; n < 330; ++n)
        codes.push_back("G" + QByteArray::number(n));
    std::vector<Line> first, second, back;
    // Every code is sold once to C2, and each third one again to C1, a customer with a lower code.
    // For those the first line, and with it the price and cost shown, comes from the document
    // stored second. Price 10.5 on every other code keeps rounding in play.
    for (int n = 0; n < int(codes.size()); ++n) {
        first.push_back({codes[std::size_t(n)].constData(), n % 4 ? "2" : "1", n % 2 ? "10.5" : "3", "4"});
        if (n % 3 == 0)
            second.push_back({codes[std::size_t(n)].constData(), "3", "7", "5"});
    }
    // The codes that are only returned are placed with care: G050 sorts before all sold codes,
    // G1505 between G150 and G151, and G999 after the last. The first two are on file, G999 is
    // not.
    goods("G050", "2");
    goods("G1505", "3");
    for (const char* only : {"G050", "G1505", "G999"})   // returned only
        back.push_back({only, "1", "10.5", "1"});
    // G150 is both sold and returned, so its return must be merged into an existing row and must
    // not add one.
    back.push_back({"G150", "2", "1.5", "1"});
    sale({"S1", "C2", QDate(2026, 12, 1), 0, 1, "1", "", "", "W1"}, first);
    sale({"S2", "C1", QDate(2026, 12, 3), 0, 1, "30", "", "", "W2"}, second);
    sale({"S3", "C1", QDate(2019, 12, 3)}, second);   // outside both periods
    giveBack({"B1", "C3", QDate(2026, 12, 5), 0, 1, "1", "", "", "W1"}, back);
    giveBack({"B2", "C3", QDate(2026, 12, 6), 0, 1, "1", "", "", "W0"}, {{"G120", "1", "2", "1"}});   // a warehouse only returned to
    for (bool returns : {false, true}) {
        SCOPED_TRACE(returns);
        // Both periods cover exactly the same stored lines, since the only older sale is from
        // 2019. Any difference between the two results therefore comes from how a period is read,
        // not from the data.
        Selection byStock = all(), longer = all(QDate(2020, 1, 1), QDate(2026, 12, 31));
        byStock.check = longer.check = returns;
        byStock.check2 = longer.check2 = true;
        auto stocks = runs("pdcgpro", byStock), once = runs("pdcgpro", longer);
        // The sales lie in W1 and W2. With returns W0 joins them, although nothing was sold from
        // there, and as the lowest code it becomes the first report.
        ASSERT_EQ(stocks.size(), returns ? 3u : 2u);
        ASSERT_EQ(once.size(), stocks.size());
        EXPECT_EQ(stocks[0].variables.value(QStringLiteral("lcStno")).toString(), QLatin1String(returns ? "W0" : "W1"));
        for (std::size_t r = 0; r < stocks.size(); ++r) {
            EXPECT_EQ(stocks[r].variables.value(QStringLiteral("lcStno")), once[r].variables.value(QStringLiteral("lcStno")));
            EXPECT_EQ(texts(stocks[r], "goodno"), texts(once[r], "goodno"));
            EXPECT_EQ(numbers(stocks[r], "tradeqty", 3), numbers(once[r], "tradeqty", 3));
            EXPECT_EQ(numbers(stocks[r], "gamount", 3), numbers(once[r], "gamount", 3));
        }
        // The same comparison for the totals form. The warehouse range up to W9 takes in W0, W1
        // and W2, so no line is left out by it.
        Selection year = all(), years = all(QDate(2020, 1, 1), QDate(2026, 12, 31));
        year.check = years.check = returns;
        year.stocks = years.stocks = {QString(), QStringLiteral("W9")};
        auto paged = runs("pdcgpro", year), whole = runs("pdcgpro", years);
        ASSERT_EQ(paged.size(), 1u);
        ASSERT_EQ(whole.size(), 1u);
        // 230 codes sold, plus the three that were only returned. The returned G120 and G150 add
        // nothing, as both were sold as well.
        EXPECT_EQ(texts(paged[0], "goodno").size(), returns ? 233 : 230);
        EXPECT_EQ(texts(paged[0], "goodno").contains(QStringLiteral("G1505")), returns);
        // Not only the sums must agree but also the columns a row takes from its first line, such
        // as customer, warehouse, price and cost.
        for (const char* column : {"goodno", "ctmno", "stno", "goodname"})
            EXPECT_EQ(texts(paged[0], column), texts(whole[0], column)) << column;
        for (const char* column : {"tradeqty", "pqty1", "saleprice", "cost", "gamount", "exrate"})
            EXPECT_EQ(numbers(paged[0], column, 3), numbers(whole[0], column, 3)) << column;
    }
    // A year with nothing in range still answers the empty message.
    Selection none = all();
    // No document belongs to a customer from C8 to C9, so this empties the result through the
    // customer range and not through the dates.
    none.customers = {QStringLiteral("C8"), QStringLiteral("C9")};
    int n = 0;
    EXPECT_TRUE(runs("pdcgpro", none, &n).empty());
    EXPECT_EQ(n, -1);
}

// The goods totals equal one grouped statement over the same lines, on each
// engine: every sum exact (each line's amount rounded on its own, a rate of
// 0 counting as 1, returns negated), the first customer in code order, and
// the rows in the order the statement gives, per goods and per warehouse
// (codes whose characters and bytes order apart included).
TEST_P(GoodsReportsTest, GoodsSalesEqualAGroupedStatement)
{
    // Goods, customers and warehouses each include a pair whose order by character differs from
    // the order by bytes, and one warehouse is blank. The figures are chosen for rounding and
    // sign: small fractions, a negative quantity and a rate of 0.
    const char* goodsCodes[] = {"G1", "G乙", "G丁", "A9", "H2"};
    const char* customers[] = {"C1", "C乙", "C丁", "B0"};
    const char* stocks[] = {"W乙", "W丁", "W1", ""};
    const char* qtys[] = {"1.5", "2.25", "-1", "3", "0.125"};
    const char* prices[] = {"0.3333", "10.5", "2.675", "0.0005", "7.1"};
    const char* rates[] = {"0", "1", "0.0333", "29.5"};
    // 24 documents of three lines each. The index n runs on across the documents, so goods, prices
    // and quantities are paired in changing combinations without random numbers, and a failure can
    // be repeated.
    for (int d = 0; d < 24; ++d) {
        std::vector<Line> lines;
        for (int k = 0; k < 3; ++k) {
            const int n = d * 3 + k;
            // G1 falls on each n divisible by 5 and would always get the first quantity. Its
            // quantity is therefore taken from n / 5, so that one goods runs through several
            // quantities, the negative one included; the other goods keep one quantity each.
            lines.push_back({goodsCodes[n % 5], qtys[n % 5 == 0 ? (n / 5) % 5 : n % 5], prices[(n / 2) % 5], "1"});
        }
        // Months go from 1 to 12 and days from 1 to 23, so the dates exist in every month.
        const QDate date = d == 23 ? QDate(2025, 12, 31) : QDate(2026, 1 + d % 12, 1 + d);   // the last one outside the period
        const Doc doc{"", customers[d % 4], date, 0, 1, rates[d % 4], "", "", stocks[(d / 2) % 4]};
        // Every fifth document is a return, which gives four returns among twenty sales. The
        // number is a local kept until the document is stored, because Doc holds only a pointer to
        // it.
        const QByteArray no = (d % 5 == 4 ? "B" : "S") + QByteArray::number(d);
        Doc named = doc;
        named.no = no.constData();
        if (d % 5 == 4)
            giveBack(named, lines);
        else
            sale(named, lines);
    }
    // The old form of the report: one grouped statement over both sides.
    auto reference = [&](bool returns, bool perStock) {
        // The amount of a line is quantity times price times rate, rounded to the decimals of the
        // setting inside the SUM. Adding first and rounding afterwards would give other totals.
        const QString amount = store::roundedProductSql(store().dialect(), m_g.getmark(m252_amountdec, 1).toInt(), QStringLiteral("1"),
                                                        {QStringLiteral("u.q"), QStringLiteral("u.p"), QStringLiteral("u.r")});
        auto side = [&](const char* lines, const char* header, const char* sign, int n) {
            // One side of the union. The sign is put directly before the quantity columns, so
            // returns come out negative, and the last argument marks the side with 0 for sales and
            // 1 for returns. Both the line's and the header's date must lie in the period.
            return QStringLiteral("SELECT i.goodno AS g, COALESCE(h.stno, '') AS w, i.ctmno AS c, %3i.tradeqty AS q, i.saleprice AS p, "
                                  "(CASE WHEN COALESCE(h.exrate, 0) = 0 THEN 1 ELSE h.exrate END) AS r, %3i.pqty1 AS p1, %4 AS sd "
                                  "FROM st.%1 i JOIN st.%2 h ON h.tradeno = i.tradeno WHERE i.tradedate BETWEEN '2026-01-01' AND '2026-12-31' "
                                  "AND h.tradedate BETWEEN '2026-01-01' AND '2026-12-31'")
                .arg(QLatin1String(lines), QLatin1String(header), QLatin1String(sign))
                .arg(n);
        };
        QString from = side("opitem", "outp", "", 0);
        // UNION ALL keeps lines that are alike in every column. A plain UNION would drop the
        // repeats and with them part of the sums.
        if (returns)
            from += QStringLiteral(" UNION ALL ") + side("obitem", "outback", "-", 1);
        const QString key = perStock ? QStringLiteral("u.w, u.g") : QStringLiteral("u.g");
        // The customer is the lowest among the sales of the group, and only when there is no sale
        // the lowest among its returns. The final order is left to the database's own comparison
        // of the codes.
        auto q = store().exec(QStringLiteral("SELECT %1, SUM(u.q), SUM(%2), SUM(u.p1), COALESCE(MIN(CASE WHEN u.sd = 0 THEN u.c END), MIN(u.c)) "
                                             "FROM (%3) u GROUP BY %1 ORDER BY %1")
                                  .arg(key, amount, from));
        EXPECT_TRUE(q) << q.message().toStdString();
        QList<QStringList> rows;
        const int at = perStock ? 1 : 0;
        // The check above does not stop the function, so the loop tests the result itself before
        // reading from it.
        while (q && q->next()) {
            auto n = [&](int c) { return store::StatementResult::decimalOf(q->value(at + c), 4).toString(3); };
            // The amount is left blank per warehouse, because there the report values goods at
            // their cost on file while this statement uses selling prices. Quantities and
            // customers are still compared.
            rows.append({perStock ? q->value(0).toString() : QString(), q->value(at).toString(), n(1), perStock ? QString() : n(2), n(3),
                         q->value(at + 4).toString()});
        }
        return rows;
    };
    // Two amount settings, so that rounding is seen both with large and with small effect. The
    // reference reads the same setting, so the two sides change together.
    for (const char* decimals : {"0", "2"}) {
        m_g.setmark("", m252_amountdec, QLatin1String(decimals));
        for (bool returns : {false, true})
            for (bool perStock : {false, true}) {
                SCOPED_TRACE(testing::Message() << decimals << " decimals, returns " << returns << ", per warehouse " << perStock);
                Selection s = all();
                s.check = returns;
                s.check2 = perStock;
                QList<QStringList> got;
                for (const ReportRun& run : runs("pdcgpro", s)) {
                    const QStringList goods = texts(run, "goodno"), qty = numbers(run, "tradeqty", 3), amount = numbers(run, "gamount", 3),
                                      pqty = numbers(run, "pqty1", 3), ctm = texts(run, "ctmno");
                    // Rows of all handed runs are put one after the other, with the warehouse in
                    // front when there is one report each. That makes one list in the form the
                    // statement returns, so the order of the reports is compared as well.
                    for (qsizetype r = 0; r < goods.size(); ++r)
                        got.append({perStock ? run.variables.value(QStringLiteral("lcStno")).toString() : QString(), goods[r], qty[r],
                                    perStock ? QString() : amount[r], pqty[r], ctm[r]});
                }
                const QList<QStringList> expected = reference(returns, perStock);
                // Guards against a comparison of two empty lists, which would pass without testing
                // anything.
                ASSERT_GE(expected.size(), 5);
                EXPECT_EQ(got, expected);
            }
    }
}

// Tests the salesperson ranking by hand-made figures: the margin on sales, the shares of total
// cost and total profit, the treatment of negative sums and the two tax bases.
TEST_P(GoodsReportsTest, SalespeopleRankedBySignRuleOnTheTaxBasis)
{
    add("st.sales", {{"salesno", "E1"}, {"salesname", "王一"}});
    goods("G1", "40");
    // E1: S 200, C 150 (+50); E2: S 110, C 100 (+10); E3: S 80, C 100 (-20).
    sale({"A1", "C1", QDate(2026, 5, 1), 0, 1, "1", "E1"}, {{"G1", "2", "100", "75"}});
    sale({"A2", "C1", QDate(2026, 5, 1), 0, 1, "1", "E2"}, {{"G1", "1", "110", "100"}});
    sale({"A3", "C1", QDate(2026, 5, 1), 0, 1, "1", "E3"}, {{"G1", "1", "80", "100"}});
    // E9 lies outside the staff range chosen below. Its sale must be missing from the rows and
    // also from the totals, which would otherwise be 470 and 450.
    sale({"A4", "C1", QDate(2026, 5, 1), 0, 1, "1", "E9"}, {{"G1", "1", "80", "100"}});
    const ReportKind& kind = *reportKind(u"psaltot1");
    Selection s = all();
    s.staff = {QStringLiteral("E1"), QStringLiteral("E3")};
    auto run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run) << run.message().toStdString();
    EXPECT_EQ(texts(*run, "salesno"), (QStringList{"E1", "E2", "E3"}));
    EXPECT_EQ(texts(*run, "salesname"), (QStringList{"王一", "", ""}));
    // Profit over the person's own sales: 50 of 200 is 25 percent, 10 of 110 is 9.091, and -20 of
    // 80 is -25.
    EXPECT_EQ(numbers(*run, "pqty1", 3), (QStringList{"25.000", "9.091", "-25.000"}));
    EXPECT_EQ(numbers(*run, "pqty2", 3), (QStringList{"14.286", "2.857", "-5.714"}));   // over the total cost 350
    EXPECT_EQ(numbers(*run, "pqty4", 3), (QStringList{"125.000", "25.000", "-50.000"}));  // over the total profit 40
    EXPECT_EQ(variable(*run, "nTotamo"), QStringLiteral("390"));
    EXPECT_EQ(variable(*run, "nTotcost"), QStringLiteral("350"));
    EXPECT_EQ(variable(*run, "nTotprof"), QStringLiteral("40"));
    EXPECT_EQ(run->layout, QStringLiteral("rpsaltot1"));
    // Bounds padded to the code's width compare as the whole codes.
    Selection padded = s;
    padded.staff = {QStringLiteral("E2        "), QStringLiteral("E3        ")};
    EXPECT_EQ(texts(*totalsRun(store(), m_g, kind, padded), "salesno"), (QStringList{"E2", "E3"}));
    // Both rankings put these three people in the same order, by profit 50, 10 and -20 as well as
    // by margin, so with these options it is the layout that changes.
    s.option = 2;
    s.option2 = 2;
    run = totalsRun(store(), m_g, kind, s);
    ASSERT_TRUE(run);
    EXPECT_EQ(texts(*run, "salesno"), (QStringList{"E1", "E2", "E3"}));
    EXPECT_EQ(run->layout, QStringLiteral("rpsaltot2"));

    // The sign rule: negative sales and costs, and a return at the goods' average cost.
    struct Sign { const char* what; const char* price; const char* cost; const char* margin; };
    // One returned piece at 200 with an average cost of 150 or 250 gives a profit of -50 or +50.
    // The margin column reads -25.000 in both cases: 50 is a quarter of 200, and a person with
    // negative sales is shown with a negative margin.
    for (const Sign& c : {Sign{"S -200, C -150", "200", "150", "-25.000"}, Sign{"S -200, C -250", "200", "250", "-25.000"}}) {
        SCOPED_TRACE(c.what);
        // The cost under test goes to the goods record, while the return line below carries a cost
        // of 1. A margin of -25 is reached only if the report takes the goods' cost.
        goods("G5", c.cost);
        giveBack({"B1", "C1", QDate(2026, 6, 1), 0, 1, "1", "E5"}, {{"G5", "1", c.price, "1"}});
        Selection r = all();
        r.staff = {QStringLiteral("E5"), QStringLiteral("E5")};
        r.check = true;
        auto signs = totalsRun(store(), m_g, kind, r);
        ASSERT_TRUE(signs);
        EXPECT_EQ(numbers(*signs, "pqty1", 3), QStringList{QLatin1String(c.margin)});
        r.check = false;   // returns only when asked
        EXPECT_EQ(totalsRun(store(), m_g, kind, r)->table->rowCount(), 0);
        // Removes the return and the goods, so that the next round can store them again under the
        // same numbers with the other cost.
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.obitem")));
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.outback")));
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.goods WHERE goodno = 'G5'")));
    }
    // The statistics tax basis: without tax a tax-included 105 counts 100;
    // with tax a tax-added 100 counts 105 and its cost 5 % more.
    sale({"T1", "C1", QDate(2026, 7, 1), 0, 2, "1", "E7"}, {{"G1", "1", "105", "50"}});
    // The tax basis is tested with one tax-included sale, 105 with cost 50, and this tax-added
    // one, 100 with cost 60.
    sale({"T2", "C1", QDate(2026, 7, 1), 0, 1, "1", "E8"}, {{"G1", "1", "100", "60"}});
    struct Basis { const char* setting; const char* staff; const char* amount; const char* cost; };
    // The third case is the one left unchanged: with tax counted, a price that already includes it
    // stays at 105, and its cost stays at 50 too.
    for (const Basis& c : {Basis{"0", "E7", "100", "50"}, Basis{"1", "E8", "105", "63"}, Basis{"1", "E7", "105", "50"}}) {
        SCOPED_TRACE(std::string(c.setting) + c.staff);
        m_g.setmark("", m329_taxinstat, QLatin1String(c.setting));
        Selection b = all();
        b.staff = {QLatin1String(c.staff), QLatin1String(c.staff)};
        auto basis = totalsRun(store(), m_g, kind, b);
        ASSERT_TRUE(basis);
        EXPECT_EQ(numbers(*basis, "saleprice"), QStringList{QLatin1String(c.amount)});
        EXPECT_EQ(numbers(*basis, "saleprice2"), QStringList{QLatin1String(c.cost)});
    }
}

// The salesperson totals equal the lines rounded one by one and added per
// document's salesperson: halves and negatives at either tax basis and
// amount decimals, foreign and zero rates, returns among the sales at the
// goods' average cost, lines dated apart from their document, padded
// bounds; each ranking ordered by its rule over those figures.
TEST_P(GoodsReportsTest, SalespersonTotalsEqualTheirLinesRoundedOneByOne)
{
    // A document kept in memory next to its stored form, so that the expected sums can be worked
    // out from the literals and not from the database.
    struct Sold { Doc doc; std::vector<Line> lines; bool returned; };
    // Twelve codes, the blank one included. Documents without a salesperson form a group of their
    // own in the ranking.
    const char* staff[] = {"E01", "E02", "E03", "E04", "E05", "E06", "E07", "E08", "E09", "E10", "", "F1"};
    const char* rates[] = {"1", "0", "1.5", "30"};
    const char* qtys[] = {"1", "0.5", "-1.5", "2", "3", "-1"};
    const char* prices[] = {"2.5", "10.5", "0.25", "105", "7.75", "1.05"};
    const char* costs[] = {"1.5", "4", "0", "2.25", "0.5"};
    const char* goodsCost[] = {"2.5", "3", "0.75", "10.5"};
    // The average costs of G0 to G3, used for returns. They differ from the line costs above, so
    // that taking the wrong one shows.
    for (int n = 0; n < 4; ++n)
        goods(QByteArray("G" + QByteArray::number(n)).constData(), goodsCost[n]);
    // The numbers are built first and then left alone, since each Doc keeps a pointer to its
    // number until the end of the test.
    std::vector<QByteArray> docNos;
    for (int d = 0; d < 80; ++d)
        docNos.push_back((d % 9 == 4 ? "B" : "S") + QByteArray::number(100 + d));
    std::vector<Sold> docs;
    // The documents are six days apart, which puts numbers 11 to 70 of the 80 into the year 2026.
    // Steps of different length through the tables mix tax kind, rate, salesperson, quantity,
    // price and cost. The second line of a return is for G7, which is not on file.
    for (int d = 0; d < 80; ++d) {
        // From November 2025 to March 2027, so some fall outside the year.
        Sold s{{docNos[std::size_t(d)].constData(), "C1", QDate(2025, 11, 1).addDays(d * 6), 0, 1 + d % 2, rates[d % 4], staff[d % 12]}, {}, d % 9 == 4};
        for (int l = 0; l < 1 + d % 4; ++l)
            s.lines.push_back({s.returned && l == 1 ? "G7" : (l % 2 ? "G1" : "G0"), qtys[(d + l) % 6], prices[(d * 3 + l) % 6], costs[(d + 2 * l) % 5]});
        docs.push_back(s);
    }
    for (const Sold& s : docs)
        s.returned ? giveBack(s.doc, s.lines) : sale(s.doc, s.lines);
    // A line dated apart from its document counts on neither side.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.opitem SET tradedate = '2024-01-01' WHERE tradeno = 'S123' AND line_no = 1")));
    // The return B113 is document 13, dated 18 January 2026, so it would count in full without
    // this change. The expected sums below leave out the same first line, where l is 0 and line_no
    // is 1.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.obitem SET tradedate = '2024-01-01' WHERE tradeno = 'B113' AND line_no = 1")));
    const ReportKind& kind = *reportKind(u"psaltot1");
    // Reads the digit after the G, so it works for the one-digit codes of this test.
    auto cost = [&](const char* goodno) {   // the goods' average cost; none on file counts 0
        const int g = goodno[1] - '0';
        return Decimal(g < 4 ? goodsCost[g] : "0");
    };
    struct Case { const char* basis; int decimals; bool returns; int option; Bounds staff; QStringList codes; };
    // The expected codes are listed out instead of derived from the range, so the padded bounds of
    // the last case are checked against E02 to E09 with both ends included.
    const QStringList every{"", "E01", "E02", "E03", "E04", "E05", "E06", "E07", "E08", "E09", "E10", "F1"};
    const QStringList padded{"E02", "E03", "E04", "E05", "E06", "E07", "E08", "E09"};
    for (const Case& c : {Case{"0", 0, false, 1, {QString(), QStringLiteral("ZZZZ")}, every},
                          Case{"0", 0, true, 1, {QString(), QStringLiteral("ZZZZ")}, every},
                          Case{"1", 0, true, 2, {QString(), QStringLiteral("ZZZZ")}, every},
                          Case{"1", 2, false, 2, {QString(), QStringLiteral("ZZZZ")}, every},
                          Case{"0", 2, true, 1, {QStringLiteral("E02       "), QStringLiteral("E09       ")}, padded}}) {
        SCOPED_TRACE(std::string(c.basis) + " " + std::to_string(c.decimals) + (c.returns ? " returns " : " ") + std::to_string(c.option) + " " +
                     c.staff.from.toStdString());
        m_g.setmark("", m329_taxinstat, QLatin1String(c.basis));
        m_g.setmark("", m252_amountdec, QString::number(c.decimals));
        // Each line of the year rounded on its own, as a line list shows it.
        std::map<QString, std::pair<Decimal, Decimal>> expected;
        // Adds up sales and cost per salesperson straight from the documents, following the same
        // rules the report is held to.
        for (const Sold& s : docs) {
            if (s.doc.date.year() != 2026 || (s.returned && !c.returns) || !c.codes.contains(QLatin1String(s.doc.salesno)))
                continue;
            // A rate of 0 stands for local currency without a rate and must not turn the amount
            // into 0.
            const Decimal rate = Decimal(s.doc.rate).isZero() ? Decimal(1) : Decimal(s.doc.rate);
            const bool included = s.doc.taxmark == 2, added = s.doc.taxmark == 1;
            auto& sums = expected[QLatin1String(s.doc.salesno)];
            for (std::size_t l = 0; l < s.lines.size(); ++l) {
                if (QLatin1String(s.doc.no) == QLatin1String(s.returned ? "B113" : "S123") && l == 0)
                    continue;
                const Line& line = s.lines[l];
                const Decimal qty = s.returned ? -Decimal(line.qty) : Decimal(line.qty);
                const Decimal unitCost = s.returned ? cost(line.goodno) : Decimal(line.cost);
                const bool divide = QLatin1String(c.basis) == QLatin1String("0");
                // When tax counts, a tax-added line is raised by 1.05 in its sales and in its cost
                // alike, so 100 at cost 60 becomes 105 and 63.
                const Decimal by = !divide && added ? Decimal("1.05") : Decimal(1);
                // When tax does not count, a tax-included price is divided by 1.05. The division
                // is part of the one product that is rounded, so there is no earlier rounding of
                // the net price.
                sums.first += store::roundedProduct({qty, Decimal(line.price), rate, by}, divide && included ? Decimal("1.05") : Decimal(1), c.decimals);
                // The cost is never divided, because taking the tax out concerns only the selling
                // price.
                sums.second += store::roundedProduct({qty, unitCost, rate, by}, Decimal(1), c.decimals);
            }
        }
        Selection sel = all();
        sel.check = c.returns;
        sel.option = c.option;
        sel.staff = c.staff;
        auto run = totalsRun(store(), m_g, kind, sel);
        ASSERT_TRUE(run) << run.message().toStdString();
        const QStringList codes = texts(*run, "salesno"), amounts = numbers(*run, "saleprice", c.decimals),
                          costsOut = numbers(*run, "saleprice2", c.decimals), margins = numbers(*run, "pqty1", 3);
        // Fatal, as the rows are looked up by position below. It also catches people with no
        // document in the period who should have no row.
        ASSERT_EQ(codes.size(), qsizetype(expected.size()));
        Decimal total(0);
        for (qsizetype r = 0; r < codes.size(); ++r) {
            SCOPED_TRACE(codes[r].toStdString());
            ASSERT_TRUE(expected.count(codes[r]));
            EXPECT_EQ(amounts[r], expected[codes[r]].first.toString(c.decimals));
            EXPECT_EQ(costsOut[r], expected[codes[r]].second.toString(c.decimals));
            total += expected[codes[r]].first;
            // Each row after the one before by the ranking, a tie in code order.
            if (r == 0)
                continue;
            // The smaller key comes first. Option 2 ranks by the margin, highest first, and option
            // 1 by the profit. When sales and cost are both negative the profit is taken with the
            // opposite sign: sales of -200 and cost of -150 give the key -50, the same as a profit
            // of 50.
            auto key = [&](qsizetype i) {
                const Decimal S = *Decimal::parse(amounts[i]), C = *Decimal::parse(costsOut[i]), P = S - C;
                return c.option == 2 ? -*Decimal::parse(margins[i]) : (S < Decimal(0) && C < Decimal(0) ? P : -P);
            };
            // Equal keys must be followed by ascending codes, otherwise the order of tied people
            // could differ between the two engines.
            EXPECT_TRUE(key(r - 1) < key(r) || (!(key(r) < key(r - 1)) && codes[r - 1] < codes[r]));
        }
        // The grand total must be the sum of the rounded rows, so that a reader adding up the
        // column arrives at the printed figure.
        EXPECT_EQ(variable(*run, "nTotamo", c.decimals), total.toString(c.decimals));
    }
}

// A range of salespeople reads their documents by the salesperson's index.
TEST_P(GoodsReportsTest, ASalespersonRangeReadsTheirDocumentsByIndex)
{
    if (engine() != store::Engine::SQLite)
        GTEST_SKIP() << "the server reads a small table whole";
    // The plan is taken for the statement spelled out here, with a range of salespeople and a
    // period, once for sales and once for returns. The salesperson's index must be chosen over
    // reading the table or going by date.
    for (const char* header : {"outp", "outback"}) {
        SCOPED_TRACE(header);
        const QString plan = test::queryPlan(store(), QStringLiteral("SELECT h.tradeno FROM st.%1 h WHERE h.salesno BETWEEN 'E1' AND 'E2' "
                                                                     "AND h.tradedate BETWEEN '2026-01-01' AND '2026-12-31'")
                                                          .arg(QLatin1String(header)));
        EXPECT_TRUE(plan.contains(QLatin1String("vx_sales"))) << plan.toStdString();
    }
}

// Tests the line list of one salesperson. Each document's tax stands on its last line and is 0 on
// the others, so the column adds up correctly, unlike the list by goods that repeats it.
TEST_P(GoodsReportsTest, OneSalespersonsLinesWithTheTaxOnce)
{
    add("st.sales", {{"salesno", "E1"}, {"salesname", "王一"}});
    sale({"S1", "C1", QDate(2026, 5, 1), 15, 1, "1", "E1"}, {{"G1", "1", "10"}, {"G1", "2", "10"}, {"G2", "3", "1"}});
    sale({"S2", "C1", QDate(2026, 4, 1), 5, 1, "2", "E12"}, {{"G1", "1", "2.5"}});
    sale({"S3", "C1", QDate(2026, 4, 2), 7, 1, "1", "F1"}, {{"G1", "1", "1"}});
    const ReportKind& kind = *reportKind(u"pdayos");
    struct Case { const char* code; QStringList docs; QStringList tax; const char* taxamt; const char* amtamt; };
    // The tax column is in the document's currency, while the sums are converted at its rate. S2
    // shows a tax of 5 but adds 10 at rate 2, so all documents give 10 + 7 + 15 = 32, and the
    // lines give 5 + 1 + 33 = 39.
    for (const Case& c : {Case{"", {"S2", "S3", "S1", "S1", "S1"}, {"5", "7", "0", "0", "15"}, "32", "39"},
                          Case{"E1", {"S2", "S1", "S1", "S1"}, {"5", "0", "0", "15"}, "25", "38"},   // a prefix: E12 too
                          Case{"E12", {"S2"}, {"5"}, "10", "5"},
                          Case{"X", {}, {}, "0", "0"}}) {
        SCOPED_TRACE(c.code);
        Selection s = all();
        s.salesno = QLatin1String(c.code);
        auto run = linesRun(store(), m_g, kind, s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(texts(*run, "tradeno"), c.docs);
        EXPECT_EQ(numbers(*run, "tax"), c.tax);
        EXPECT_EQ(run->lines, int(c.docs.size()));
        EXPECT_EQ(variable(*run, "nTaxamt"), QLatin1String(c.taxamt));
        EXPECT_EQ(variable(*run, "nAmtamt"), QLatin1String(c.amtamt));
    }
    auto run = linesRun(store(), m_g, kind, all());
    ASSERT_TRUE(run);
    // The third row is the first line of S1, the first one that belongs to E1.
    EXPECT_EQ(texts(*run, "salesname").value(2), QStringLiteral("王一"));
}

// Tests the delivery list, which hands out one report per delivery person. The name on a document
// is trimmed before grouping, so " 小明" and "小明" are one person.
TEST_P(GoodsReportsTest, DeliveryListOneReportPerPerson)
{
    sale({"S1", "C1", QDate(2026, 5, 3), 10, 1, "1", "", "林小明"}, {{"G1", "1", "10"}, {"G2", "2", "5"}});
    sale({"S2", "C1", QDate(2026, 5, 1), 4, 1, "1", "", ""}, {{"G1", "1", "3"}});
    sale({"S3", "C2", QDate(2026, 5, 2), 6, 1, "1", "", " 小明"}, {{"G1", "1", "7"}});
    sale({"S4", "C2", QDate(2026, 5, 2), 1, 1, "1", "", "阿明"}, {{"G1", "1", "1"}});
    sale({"S5", "C9", QDate(2026, 5, 2), 1, 1, "1", "", "小明"}, {{"G1", "1", "1"}});
    struct Case { const char* what; const char* text; QStringList persons; QList<QStringList> docs; };
    // The customer range set in the loop leaves out S5 of C9. The filter is trimmed and matched
    // anywhere in the name, which is why 小明 finds 林小明 too. Without a match the answer is -1 and no
    // report goes out.
    const Case cases[] = {
        {"every person, the empty one first", "", {"", "小明", "林小明", "阿明"}, {{"S2"}, {"S3"}, {"S1", "S1"}, {"S4"}}},
        {"a text inside two values", " 小明 ", {"小明", "林小明"}, {{"S3"}, {"S1", "S1"}}},
        {"no match", "大", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s = all();
        s.customers = {QStringLiteral("C1"), QStringLiteral("C2")};
        s.filter = QString::fromUtf8(c.text);
        int n = 0;
        auto out = runs("pdsender", s, &n);
        EXPECT_EQ(n, c.persons.isEmpty() ? -1 : int(c.persons.size()));
        ASSERT_EQ(out.size(), std::size_t(c.persons.size()));
        for (std::size_t p = 0; p < out.size(); ++p) {
            EXPECT_EQ(out[p].variables.value(QStringLiteral("lcSender")).toString(), c.persons[int(p)]);
            EXPECT_EQ(texts(out[p], "tradeno"), c.docs[int(p)]);
            EXPECT_EQ(out[p].layout, QStringLiteral("rpdsender"));
        }
    }
    // The document's tax on its last line only, counted once.
    Selection s = all();
    s.filter = QStringLiteral("林");
    auto detail = runs("pdsender", s);
    ASSERT_EQ(detail.size(), 1u);
    // S1 has two lines and a tax of 10. The lines add up to 10 + 10 = 20, and the tax sum stays 10
    // however many lines the document has.
    EXPECT_EQ(numbers(detail[0], "tax"), (QStringList{"0", "10"}));
    EXPECT_EQ(variable(detail[0], "nTaxamt"), QStringLiteral("10"));
    EXPECT_EQ(variable(detail[0], "nAmtamt"), QStringLiteral("20"));
    // The totals form: one row per document, the sums passed as 0.
    s.filter.clear();
    // The filter is cleared and the customers are no longer narrowed, so S5 now joins S3 under the
    // same person, and S1 with its two lines becomes a single row.
    s.check = true;
    auto documents = runs("pdsender", s);
    ASSERT_EQ(documents.size(), 4u);
    EXPECT_EQ(documents[1].layout, QStringLiteral("rpdsendert"));
    EXPECT_EQ(texts(documents[1], "tradeno"), (QStringList{"S3", "S5"}));
    EXPECT_EQ(texts(documents[2], "tradeno"), QStringList{"S1"});
    EXPECT_EQ(variable(documents[2], "nTaxamt"), QStringLiteral("0"));
    EXPECT_EQ(variable(documents[2], "nAmtamt"), QStringLiteral("0"));
}

// Each person's sums come from one grouped pass over every person's lines;
// they equal those counted over the person's list as it prints: each line
// rounded on its own at its rate (0 counting as 1), the tax once.
TEST_P(GoodsReportsTest, DeliveryListSumsEachPersonsLinesAsListed)
{
    // One amount decimal, set before the run, so that the rounding of each line leaves a visible
    // trace in the sums.
    m_g.setmark("", m252_amountdec, "1");
    sale({"S1", "C1", QDate(2026, 5, 1), 15, 1, "1.5", "", "甲"}, {{"G1", "1", "0.25"}, {"G1", "3", "0.35"}});
    sale({"S2", "C2", QDate(2026, 5, 2), 5, 1, "0", "", " 甲"}, {{"G2", "-1", "0.05"}});
    sale({"S3", "C1", QDate(2026, 5, 2), 7, 1, "2", "", "乙"}, {{"G1", "0.5", "0.15"}});
    sale({"S4", "C1", QDate(2026, 5, 3), 3, 1, "1", "", ""}, {{"G1", "1", "1"}});
    sale({"S5", "C9", QDate(2026, 5, 3), 9, 1, "1", "", "乙"}, {{"G1", "1", "1"}});
    struct Case { const char* person; int lines; const char* tax; const char* amount; };
    // For 甲 rounding only at the end would give the same 1.9, but for 乙 the single line shows it
    // plainly: 0.5 at 0.15 and rate 2 is 0.15, which counts 0.2.
    const Case cases[] = {
        {"", 1, "3", "1.0"},
        {"乙", 1, "14", "0.2"},   // C9 lies outside the customers
        {"甲", 3, "28", "1.9"},   // 22.5 rounds to 23; 0.375, 1.575 and -0.05 to 0.4, 1.6 and -0.1
    };
    Selection s = all();
    s.customers = {QStringLiteral("C1"), QStringLiteral("C2")};
    auto out = runs("pdsender", s);
    ASSERT_EQ(out.size(), std::size(cases));
    for (std::size_t p = 0; p < out.size(); ++p) {
        const Case& c = cases[p];
        SCOPED_TRACE(c.person);
        EXPECT_EQ(out[p].variables.value(QStringLiteral("lcSender")).toString(), QString::fromUtf8(c.person));
        EXPECT_EQ(out[p].lines, c.lines);
        EXPECT_EQ(variable(out[p], "nTaxamt"), QLatin1String(c.tax));
        EXPECT_EQ(variable(out[p], "nAmtamt", 1), QLatin1String(c.amount));
        // The same sums are counted again from the rows of the run, with the one decimal set
        // above. This ties the figures passed to the layout to the lines the layout will print.
        auto listed = lineSums(*out[p].rows, 1);
        ASSERT_TRUE(listed) << listed.message().toStdString();
        EXPECT_EQ(listed->lines, c.lines);
        EXPECT_EQ(listed->tax.toString(0), QLatin1String(c.tax));
        EXPECT_EQ(listed->amount.toString(1), QLatin1String(c.amount));
    }
}

// Tests the picking sheet, a cross table with goods as rows and up to 15 customers as columns. The
// columns n01 to n15 hold the quantities, and the matching variables hold the customers' codes and
// names.
TEST_P(GoodsReportsTest, PickingSheetInBlocksOfFifteenCustomers)
{
    add("st.ctm", {{"ctmno", "A"}, {"ctmname", "甲"}});
    add("st.ctm", {{"ctmno", "B"}, {"ctmname", "乙"}});
    goods("G1", "0", "貨一");
    sale({"S1", "A", QDate(2026, 5, 1), 0, 1, "1", "E1", "小明", "W1"}, {{"G2", "1", "1"}, {"G2", "2", "1"}});
    sale({"S2", "B", QDate(2026, 5, 1), 0, 1, "1", "E1", "阿明", "W1"}, {{"G1", "4", "1"}, {"G2", "1", "1"}});
    sale({"S3", "B", QDate(2026, 5, 2), 0, 1, "1", "E2", "小明", "W1"}, {{"G1", "0.5", "1"}});
    // For this report salesno is matched as a whole code, while filter is a text looked for inside
    // the delivery person's name.
    auto sheet = [&](const char* staff, const char* sender) {
        Selection s = all();
        s.salesno = QLatin1String(staff);
        s.filter = QString::fromUtf8(sender);
        return runs("pdayoc2", s);
    };
    auto out = sheet("", "");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].layout, QStringLiteral("rpdayoc2"));
    // G2 stands before G1 because customer A, the first column, took G2, and G1 is first taken by
    // B. The goods do not follow the order of their codes.
    EXPECT_EQ(texts(out[0], "goodno"), (QStringList{"G2", "G1"}));
    EXPECT_EQ(numbers(out[0], "n01", 1), (QStringList{"3.0", "0.0"}));
    EXPECT_EQ(numbers(out[0], "n02", 1), (QStringList{"1.0", "4.5"}));   // summed over two documents
    EXPECT_EQ(texts(out[0], "goodname"), (QStringList{"", "貨一"}));
    EXPECT_EQ(out[0].variables.value(QStringLiteral("lcCn02")).toString(), QStringLiteral("B"));
    EXPECT_EQ(out[0].variables.value(QStringLiteral("lcN01")).toString(), QStringLiteral("甲"));
    // A column without a customer has an empty code, so the layout receives nothing for it from
    // this block.
    EXPECT_TRUE(out[0].variables.value(QStringLiteral("lcCn03")).toString().isEmpty());
    // A salesperson and a delivery person both given: documents matching both.
    out = sheet("E1", "小");
    ASSERT_EQ(out.size(), 1u);
    // Only S1 meets both conditions: S2 has the right salesperson with another driver, and S3 the
    // right driver with another salesperson. Its two lines of G2 add up to 3.
    EXPECT_EQ(texts(out[0], "goodno"), QStringList{"G2"});
    EXPECT_EQ(numbers(out[0], "n01"), QStringList{"3"});
    EXPECT_TRUE(out[0].variables.value(QStringLiteral("lcCn02")).toString().isEmpty());
    out = sheet("E", "");   // the salesperson is a whole code
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(rowsOf(out[0]).size(), 0u);
    // Nothing taken: one empty sheet.
    Selection later = all(QDate(2027, 1, 1), QDate(2027, 1, 1));
    // Unlike the lists above, which hand out nothing for an empty period, this report still gives
    // one sheet without rows.
    out = runs("pdayoc2", later);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(rowsOf(out[0]).size(), 0u);
    // 17 customers: a second block of two, with the goods its customers took.
    for (int k = 1; k <= 15; ++k) {
        const QByteArray no = QStringLiteral("X%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1();
        const QByteArray ctm = QStringLiteral("C%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1();
        sale({no.constData(), ctm.constData(), QDate(2026, 5, 1)}, {{k == 15 ? "G9" : "G1", "1", "1"}});
    }
    out = runs("pdayoc2", all());
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].variables.value(QStringLiteral("lcCn01")).toString(), QStringLiteral("A"));
    EXPECT_EQ(out[0].variables.value(QStringLiteral("lcCn15")).toString(), QStringLiteral("C13"));
    EXPECT_EQ(texts(out[0], "goodno"), (QStringList{"G2", "G1"}));
    EXPECT_EQ(out[1].variables.value(QStringLiteral("lcCn01")).toString(), QStringLiteral("C14"));
    EXPECT_EQ(out[1].variables.value(QStringLiteral("lcCn02")).toString(), QStringLiteral("C15"));
    EXPECT_TRUE(out[1].variables.value(QStringLiteral("lcCn03")).toString().isEmpty());
    // Each block lists just the goods its own customers took, so G2 is missing from the second
    // sheet and G9 from the first.
    EXPECT_EQ(texts(out[1], "goodno"), (QStringList{"G1", "G9"}));
    EXPECT_EQ(numbers(out[1], "n01"), (QStringList{"1", "0"}));
    EXPECT_EQ(numbers(out[1], "n02"), (QStringList{"0", "1"}));
}

// Tests the closing step of a list export that a script asks for by name. The step is registered
// in upper case and the script writes it in lower case, so the lookup must not depend on case.
TEST_P(GoodsReportsTest, TheTotalsRowOfAListExportNamedByItsScript)
{
    test::ReportHome home;
    registerListEndSteps();
    ASSERT_TRUE(reporting::listEndStep("PCTMTOTT_E"));
    reporting::ReportTable rows({store::FieldDef::of(QStringLiteral("goodno"), "C(20)"), store::FieldDef::of(QStringLiteral("tradeqty"), "N(13,3)"),
                                 store::FieldDef::of(QStringLiteral("iamount"), "N(16,3)")});
    ASSERT_TRUE(rows.appendRow({QStringLiteral("G1"), QVariant::fromValue(Decimal(2)), QVariant::fromValue(Decimal(20))}));
    QFile script(home.path(QStringLiteral("scripts/ex_pdayog.js")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script gives three columns and, in nFuntot, one text for each of them. Only the middle
    // one has content, with blanks around it that must be gone in the workbook.
    script.write("report.list([\"C,0,0020,11,10,00,貨品代號,goodno\", \"S,0,0012,11,10,00,數量,tradeqty\", \"S,0,0014,11,10,00,金額,iamount\"],\n"
                 "            \"pctmtott_e\", {nFuntot: [\"\", \"  2 件 \", \"\"]});\n");
    script.close();
    reporting::ReportJob job;
    job.rows = &rows;
    test::MessageScript messages;
    ASSERT_TRUE(reporting::runExportScript(*home.session, job, script.fileName()));
    ASSERT_EQ(home.desktop.opened.size(), 1);
    const test::SheetContents sheet = test::readSheet(home.desktop.opened[0].first);
    ASSERT_TRUE(sheet.ok);
    // The last row: "合計：", the script's text trimmed and the empty text
    // (a blank cell in the workbook), every value as text.
    ASSERT_FALSE(sheet.cells.isEmpty());
    // Each entry begins with its cell reference, such as a column letter and a row number, then a
    // blank and the content. Dropping the first letter leaves the row number, which is enough for
    // columns of one letter.
    const QString lastRow = sheet.cells.back().section(u' ', 0, 0).mid(1);
    QStringList last;
    for (const QString& cell : sheet.cells)
        if (cell.section(u' ', 0, 0).mid(1) == lastRow && cell.at(0) <= u'C')
            last << cell.at(0) + QStringLiteral(" ") + cell.section(u' ', 1);
    // The first column has an empty text in the script and receives the word for the total. The
    // third is empty as well and, being a blank cell, adds no entry, so two remain.
    EXPECT_EQ(last, (QStringList{"A s 合計：", "B s 2 件"})) << sheet.cells.join(u'|').toStdString();
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("[ 合計 ]")));
}

// Goes from the registered name of each window to printed pages: the window is made and started
// with its function's position, run, and its result laid out and written as a PDF. The later parts
// cover input fields, cancelling and rights.
TEST_P(GoodsReportsTest, TheWindowsOpenWithTheirRightsAndEachLayoutPrints)
{
    test::ReportHome home;
    // The windows take their settings from the home and not from the fixture's m_g, so the ones
    // they depend on are set again here.
    home.g.setmark("", m252_amountdec, "0");
    home.g.setmark("", m251_pricedec, "2");
    home.g.setmark("", m329_taxinstat, "0");
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::MessageScript messages;
    framework::FormEnv env(home.g, store(), home.desktop);
    env.registry = &registry;
    env.reports = home.session.get();
    add("st.sales", {{"salesno", "E1"}, {"salesname", "王一"}});
    add("st.stock", {{"stno", "W1"}, {"stname", "一倉"}});
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
    add("st.goods", {{"goodno", "G1"}, {"goodname", "貨一"}, {"cost", 3}});
    // The test enters no dates in the windows, so these December documents must lie in the period
    // a window opens with. Together with the purchase below they give each report something to
    // print.
    sale({"D1", "C1", QDate(2026, 12, 3), 5, 1, "1", "E1", "小明", "W1"}, {{"G1", "2", "10", "3", "紅"}});
    purchase({"P1", "S1", QDate(2026, 12, 2), 3}, {{"G1", "4", "2"}});
    // The text is a piece that must appear on the printed page. The two flags set the window's
    // boxes: the form per warehouse of pdcgpro, and the totals form of pdsender.
    struct Case { const char* name; int pad, bar; const char* text; bool check2 = false; bool check = false; };
    const Case cases[] = {{"pdayig", 2, 6, "貨品進貨明細表"},      {"pdayog", 3, 8, "貨品銷貨明細表"},
                          {"ptdayi", 10, 1, "期間進貨總計表"},     {"pdcgpro", 10, 3, "貨品銷貨總計表"},
                          {"pdcgpro", 10, 3, "一倉", true},          {"psaltot1", 9, 2, "業務銷售利潤統計表"},
                          {"pdayos", 9, 1, "業務銷貨明細表"},      {"pdsender", 3, 9, "送貨人員送貨明細表"},
                          {"pdsender", 3, 9, "送貨人員送貨總計表", false, true}, {"pdayoc2", 3, 5, "每日銷貨檢貨表"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.check2 || c.check ? " (box)" : ""));
        // The position in the menu is kept in the registry entry and in the kinds table; start
        // takes the same pair, and rights are looked up by it.
        const auto* e = registry.entry(QLatin1String(c.name));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, c.pad);
        EXPECT_EQ(e->function->bar, c.bar);
        auto made = registry.make(env, QLatin1String(c.name));
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->start({c.pad, c.bar}));
        // A window without such a box has a null pointer here, so the box is touched only where it
        // exists.
        if (w->check2)
            w->check2->setChecked(c.check2);
        if (w->check)
            w->check->setChecked(c.check);
        std::vector<ReportRun> handed;
        // Replacing the output keeps the finished run in the test, where it can be examined,
        // instead of sending it to a printer or a file.
        w->output = [&](ReportRun& r, int, int, int, const QString&) {
            handed.push_back(r);
            return store::Status::ok();
        };
        auto done = w->run(2, 0, 0, QString());
        ASSERT_TRUE(done) << done.message().toStdString();
        // One warehouse, one delivery person and one customer in the data mean that also the
        // reports handed out in parts give exactly one run.
        ASSERT_EQ(handed.size(), 1u);
        // Each layout lays its run out and prints the window's title.
        auto layout = reporting::openLayout(*home.session, handed[0].layout);
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        // The job reads the rows of the run kept in handed, so that vector must outlive the layout
        // below.
        job.stream = handed[0].rows;
        job.variables = handed[0].variables;
        job.nTotpage = 1;
        auto doc = reporting::runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        const QString pdf = home.path(QStringLiteral("%1.pdf").arg(handed[0].layout));
        ASSERT_TRUE(reporting::writePdf(*doc, pdf));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The text of the page is checked only where the pdftotext tool is installed. Elsewhere
        // the test still proves that the layout runs without an error and that the PDF can be
        // written.
        if (!pdftotext.isEmpty()) {
            QProcess p;
            p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            ASSERT_TRUE(p.waitForFinished(30000));
            // Text taken from a PDF may use compatibility forms of some characters. Both sides are
            // brought to the same normal form, so that such variants do not count as a difference.
            const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.text).normalized(QString::NormalizationForm_KC))) << text.toStdString();
        }
        w->release();
    }
    // The staff code takes its name; the delivery person's text and the staff list are offered.
    {
        auto made = registry.make(env, QStringLiteral("pdayos"));
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        ASSERT_TRUE(w->start({9, 1}));
        ASSERT_NE(w->salesno, nullptr);
        w->salesno->setText(QStringLiteral("E1"));
        // Setting the text from code does not raise this signal in Qt, so it is sent by hand to
        // start the lookup of the name.
        Q_EMIT w->salesno->editingFinished();
        EXPECT_EQ(w->salesname->text(), QStringLiteral("王一"));
        // A prefix no document has: the member's message and no report.
        w->salesno->setText(QStringLiteral("Q"));
        bool handed = false;
        w->output = [&](ReportRun&, int, int, int, const QString&) {
            handed = true;
            return store::Status::ok();
        };
        // An empty result is no failure for the window: it shows the kind's message and answers 0
        // reports.
        EXPECT_EQ(*w->run(2, 0, 0, QString()), 0);
        EXPECT_FALSE(handed);
        EXPECT_EQ(messages.shown().back(), QStringLiteral("S無資料"));
        w->release();
        auto sheet = registry.make(env, QStringLiteral("pdayoc2"));
        auto* p = dynamic_cast<ReportWindow*>(sheet.get());
        ASSERT_TRUE(p->start({3, 5}));
        ASSERT_NE(p->staffList, nullptr);
        ASSERT_NE(p->filter, nullptr);
        // One salesperson is on file, so the list holds that one and an entry before it; index 1
        // is E1.
        EXPECT_EQ(p->staffList->count(), 2);
        p->staffList->setCurrentIndex(1);
        p->filter->setText(QStringLiteral("小"));
        const Selection s = p->selection(2);
        EXPECT_EQ(s.salesno, QStringLiteral("E1"));
        EXPECT_EQ(s.filter, QStringLiteral("小"));
        // The warehouse range was not touched and starts out from the empty code to the last
        // warehouse on file, which keeps documents without a warehouse in the report. The end may
        // carry padding, hence the trim.
        EXPECT_TRUE(s.stocks.from.isEmpty());
        EXPECT_EQ(s.stocks.to.trimmed(), QStringLiteral("W1"));
        p->release();
    }
    // The progress window's cancel stops between delivery persons.
    {
        // A second delivery person, so that there is a point between two reports where a cancel
        // can take effect.
        sale({"D2", "C1", QDate(2026, 12, 4), 1, 1, "1", "E1", "阿明", "W1"}, {{"G1", "1", "1"}});
        auto made = registry.make(env, QStringLiteral("pdsender"));
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        ASSERT_TRUE(w->start({3, 9}));
        int handed = 0;
        w->output = [&](ReportRun&, int, int, int, const QString&) {
            ++handed;
            return store::Status::ok();
        };
        EXPECT_EQ(*w->run(2, 0, 0, QString()), 2);
        // The cancel answers yes once a report has been handed out. The counter must go back to 0
        // first, because the run before left it at 2 and the new run would stop at once.
        w->cancelled = [&] { return handed > 0; };
        handed = 0;
        EXPECT_EQ(*w->run(6, 0, 0, QStringLiteral("ex_pdsender")), 1);
        EXPECT_EQ(handed, 1);
        w->release();
    }
    // With passwords on: no rights row, no window; without the cost right
    // the cost box is disabled and the profit ranking refused.
    home.g.setmark("", core::m40_password, "1");
    home.g.rightsMode = core::Globals::RightsMode::UserTable;
    home.g._xcostmark = 0;
    {
        auto made = registry.make(env, QStringLiteral("pdayig"));
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        // The function has no rights row for this user, so start itself refuses and the window is
        // neither run nor released.
        EXPECT_FALSE(w->start({2, 6}));
    }
    // Rights for the two functions opened next. They let the windows start, which shows that the
    // cost right is a separate matter from the right to the function.
    home.g.setUr(10, 3, QStringLiteral("1111111111"));
    home.g.setUr(9, 2, QStringLiteral("1111111111"));
    {
        auto made = registry.make(env, QStringLiteral("pdcgpro"));
        auto* w = dynamic_cast<ReportWindow*>(made.get());
        ASSERT_TRUE(w->start({10, 3}));
        EXPECT_FALSE(w->check2->isEnabled());
        w->release();
        auto ranking = registry.make(env, QStringLiteral("psaltot1"));
        auto* r = dynamic_cast<ReportWindow*>(ranking.get());
        ASSERT_TRUE(r->start({9, 2}));
        bool handed = false;
        r->output = [&](ReportRun&, int, int, int, const QString&) {
            handed = true;
            return store::Status::ok();
        };
        // The ranking opens but its run is turned down with a message about the cost, and 0 is
        // answered without any output.
        EXPECT_EQ(*r->run(2, 0, 0, QString()), 0);
        EXPECT_FALSE(handed);
        EXPECT_TRUE(messages.shown().back().contains(QStringLiteral("成本")));
        r->release();
    }
}

// Runs the parameterised tests above on each engine; without it they would be defined but not run.
// The check of the kinds table is a plain test and needs no engine.
VN_INSTANTIATE_ENGINES(GoodsReportsTest);

} // namespace
} // namespace vn::trade::reports
