// The stock reports over fixture documents of all five kinds: selections,
// signs, options before and after the unit conversion, the order within a
// day, and the recomputed stock per warehouse against what the saves moved.

#include "goodsfixture.h"

#include "core/settingpositions.h"
#include "masters/goodssettings.h"
#include "masters/masterlists.h"
#include "masters/stockreports.h"
#include "core/resourcedir.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "trade/documentkinds.h"

#include <QDir>

namespace vn::test {
namespace {

using masters::CodeRange;
using reporting::PreparedReport;
using masters::UnitKind;
using store::Decimal;

// Fills the store with goods and trade documents, runs the stock, goods and supplier reports over
// them, and checks rows, variables, messages and layout names. document() writes a header and its
// lines and moves no stock; saved() also applies the kind's effects, which tests comparing stored
// with recomputed stock need. ok() unwraps a report result and column() turns one field into text,
// row by row, so comparisons cover the order of rows as well. One test sends the prepared reports
// through their layout files, and the last one works out a default period without a store.
QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }
QString text(const QVariant& v, int decimals = 3)
{
    // canConvert also accepts types that merely convert to Decimal, so the exact type is checked
    // too; other values keep their own text and are not given decimals.
    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toString(decimals);
    return v.toString();
}

// The kind picks the tables in document() and the effects in saved(). A new kind needs an entry in
// both: the table lookup throws for one it lacks, but the chain in saved() would treat it as a
// transfer.
enum class Kind { Sale, SalesReturn, Purchase, PurchaseReturn, Transfer };

class StockReportTest : public GoodsTest {
protected:
    // A goods item with its stock fields.
    void goods(const char* no, const char* qty, const char* pquan1 = "0", const char* safeqty = "0", int stopmark = 0,
               const char* kind = "")
    {
        // Cost 2, standard figure 3 in scost, list price 10 and weight 1.5 are the same for each
        // item, and expected costs and totals below rest on them. The quantity goes into the goods
        // row alone; no warehouse row is written.
        run("INSERT INTO st.goods (goodno, goodname, gsize, unit, punit1, pquan1, quantity, safeqty, cost, scost, listprice, "
            "stopmark, kindno, gw) VALUES (:n, :n, 'S', 'PCS', 'BOX', :p1, :q, :s, :c, :sc, :lp, :stop, :k, :gw)",
            {{"n", no}, {"p1", dec(pquan1)}, {"q", dec(qty)}, {"s", dec(safeqty)}, {"c", dec("2")}, {"sc", dec("3")},
             {"lp", dec("10")}, {"stop", stopmark}, {"k", kind}, {"gw", dec("1.5")}});
    }
    // One stored document of `kind` with one line per (goods, quantity); the
    // lines carry the document's date unless `lineDate` is given.
    void document(Kind kind, const char* no, const char* date, const char* stno,
                  std::initializer_list<std::pair<const char*, const char*>> lines, const char* istno = "",
                  const char* lineDate = nullptr)
    {
        static const std::map<Kind, std::pair<const char*, const char*>> tables{
            {Kind::Sale, {"st.outp", "st.opitem"}},         {Kind::SalesReturn, {"st.outback", "st.obitem"}},
            {Kind::Purchase, {"st.inp", "st.ipitem"}},      {Kind::PurchaseReturn, {"st.inpback", "st.ibitem"}},
            {Kind::Transfer, {"st.tran", "st.tritem"}}};
        const auto [header, lineTable] = tables.at(kind);
        const QDate d = QDate::fromString(date, Qt::ISODate);
        // The header keeps `date` even when the lines get another one, so a test can tell which of
        // the two a report goes by.
        const QDate ld = lineDate ? QDate::fromString(lineDate, Qt::ISODate) : d;
        run(QStringLiteral("INSERT INTO %1 (tradeno, tradedate, stno) VALUES (:n, :d, :w)").arg(header),
            {{"n", no}, {"d", d}, {"w", stno}});
        int line = 1;
        for (auto [goodno, qty] : lines) {
            const bool transfer = kind == Kind::Transfer;
            // Lines are numbered from 1 in the order given. The buffer behind constData() lives
            // until the end of this statement, by which time dec() has made its Decimal from it.
            QVariantMap p{{"n", no}, {"l", dec(QByteArray::number(line++).constData())}, {"d", ld}, {"g", goodno}, {"q", dec(qty)}};
            // The receiving warehouse is bound for transfers alone, because the statement for the
            // other kinds has no :i placeholder.
            if (transfer)
                p.insert("i", istno);
            // For a transfer %2 and %3 become ", istno" and ", :i"; for the other kinds both are
            // empty, so the column list and the value list stay the same length.
            run(QStringLiteral("INSERT INTO %1 (tradeno, line_no, tradedate, goodno, tradeqty%2) VALUES (:n, :l, :d, :g, :q%3)")
                    .arg(lineTable, transfer ? QStringLiteral(", istno") : QString(), transfer ? QStringLiteral(", :i") : QString()),
                p);
        }
    }
    // The same, moved by its kind's save effects as a save moves it.
    void saved(Kind kind, const char* no, const char* date, const char* stno,
               std::initializer_list<std::pair<const char*, const char*>> lines, const char* istno = "")
    {
        // The document is stored first, since the effects are given just its number.
        document(kind, no, date, stno, lines, istno);
        store::DocumentKind k = kind == Kind::Sale             ? trade::sale(g)
                                : kind == Kind::SalesReturn    ? trade::salesReturn(g)
                                : kind == Kind::Purchase       ? trade::purchase(g)
                                : kind == Kind::PurchaseReturn ? trade::purchaseReturn(g)
                                                               : trade::transfer(g);
        auto s = k.effects(store(), QString::fromLatin1(no), +1);
        // A failed assertion returns from saved() alone; the calling test goes on with stock that
        // was not moved.
        ASSERT_TRUE(s) << s.message().toStdString();
    }
    static QStringList column(const PreparedReport& r, const char* name, int decimals = 3)
    {
        QStringList out;
        for (int i = 0; i < r.rows.rowCount(); ++i)
            out << text(r.rows.value(i, QString::fromLatin1(name)), decimals);
        return out;
    }
    template <class T>
    PreparedReport ok(store::Result<T> r)
    {
        // A refused report is recorded as a failure and replaced by an empty one, so the test can
        // go on. Where a refusal is the expected result, the tests call the report function
        // directly.
        EXPECT_TRUE(r) << r.message().toStdString();
        return r ? std::move(*r) : PreparedReport{};
    }
};

TEST_P(StockReportTest, StockValueByZeroOptionAndCostBase)
{
    goods("G1", "0");
    goods("G2", "-2");
    goods("G3", "4");
    struct Case { bool zero; const char* base; QStringList codes; QStringList costs; };
    // Without the zero option G1 drops out at 0, but G2 stays at -2: the test is for zero, not for
    // stock above zero. Cost base "0" prints scost, which is 3, and "1" prints cost, which is 2.
    for (const Case& c : {Case{true, "0", {"G1", "G2", "G3"}, {"3.0000", "3.0000", "3.0000"}},
                          Case{false, "1", {"G2", "G3"}, {"2.0000", "2.0000"}}}) {
        g.setmark(QString(), masters::m328_costbase, QString::fromLatin1(c.base));
        PreparedReport r = ok(masters::stockValueReport(store(), g, {{}, c.zero, 1}));
        EXPECT_EQ(column(r, "goodno"), c.codes);
        EXPECT_EQ(column(r, "cost", 4), c.costs);
        EXPECT_EQ(r.layout, "rpdgtot");
    }
    // A range without goods is not an error: the report comes back with no rows, a message and the
    // layout that its last option selects.
    PreparedReport none = ok(masters::stockValueReport(store(), g, {{"X1", "X9"}, true, 2}));
    EXPECT_EQ(none.rows.rowCount(), 0);
    EXPECT_EQ(none.emptyMessage, QString::fromUtf8("W無資料"));
    EXPECT_EQ(none.layout, "rpdgtot1");
}

TEST_P(StockReportTest, SafetyShortfallAtItsBoundary)
{
    goods("A", "0", "0", "0");
    goods("B", "5", "0", "10");
    goods("C", "6", "0", "10");
    goods("D", "7", "0", "7");
    goods("E", "8", "0", "7");
    struct Case { const char* n; QStringList codes; };
    // An item is listed when safeqty less quantity is at least the number asked. B is short by 5
    // and C by 4, so 5 lists B alone and 4 lists both. At 0 the items exactly at their level, A
    // and D, are in, and E, one above it, is out.
    for (const Case& c : {Case{"0", {"A", "B", "C", "D"}}, Case{"5", {"B"}}, Case{"4", {"B", "C"}}}) {
        PreparedReport r = ok(masters::safetyStockReport(store(), g, {{}, Decimal(c.n)}));
        EXPECT_EQ(column(r, "goodno"), c.codes) << c.n;
    }
    EXPECT_EQ(ok(masters::safetyStockReport(store(), g, {{"X", "Y"}, Decimal(0)})).rows.rowCount(), 0);
}

TEST_P(StockReportTest, StockListConvertsThenDropsAndSumsTheWholeSelection)
{
    goods("G1", "24", "12");
    goods("G2", "5", "0");               // no larger unit: shows 0
    goods("G3", "3", "1", "0", 1, "K");  // discontinued
    addSupplier("S1", QString::fromUtf8("甲廠"));
    // goods() takes no supplier, so it is set afterwards. G2 and G3 keep none and must still be
    // listed, with an empty supplier name.
    run("UPDATE st.goods SET supno = 'S1' WHERE goodno = 'G1'");
    PreparedReport all = ok(masters::stockListReport(store(), g, {{}, {}, UnitKind::Large, true, true}));
    EXPECT_EQ(column(all, "goodno"), (QStringList{"G1", "G2", "G3"}));
    // The stock is divided by pquan1: 24 / 12 gives 2 and 3 / 1 gives 3. G2 has a pquan1 of 0,
    // which gives 0 and not a division error.
    EXPECT_EQ(column(all, "quantity"), (QStringList{"2.000", "0.000", "3.000"}));
    EXPECT_EQ(column(all, "gwunit"), (QStringList{"BOX", "BOX", "BOX"}));
    EXPECT_EQ(column(all, "supname"), (QStringList{QString::fromUtf8("甲廠"), "", ""}));
    EXPECT_EQ(all.variables.value("cUnit").toString(), QString::fromUtf8("大單位"));

    PreparedReport some = ok(masters::stockListReport(store(), g, {{}, {}, UnitKind::Large, false, false}));
    // The first option drops rows whose converted quantity is 0, which removes G2 despite its
    // stored 5; the second drops discontinued goods, which removes G3.
    EXPECT_EQ(column(some, "goodno"), (QStringList{"G1"}));
    // The totals still cover the three selected goods, not just the printed G1: 3 x 2 makes 6.00
    // and 3 x 10 makes 30.00.
    EXPECT_EQ(text(some.variables.value("nTotcost"), 2), "6.00");
    EXPECT_EQ(text(some.variables.value("nTotprice"), 2), "30.00");

    // Options that leave nothing still print, an empty range does not.
    PreparedReport emptied = ok(masters::stockListReport(store(), g, {{"G2", "G2"}, {}, UnitKind::Large, false, true}));
    // The row count is 0 both here and for an empty range, so `selected` is what tells the two
    // apart.
    EXPECT_TRUE(emptied.selected);
    EXPECT_EQ(emptied.rows.rowCount(), 0);
    EXPECT_FALSE(ok(masters::stockListReport(store(), g, {{"X", "Y"}, {}, UnitKind::Stock, true, true})).selected);
    EXPECT_EQ(column(ok(masters::stockListReport(store(), g, {{}, "K", UnitKind::Stock, true, true})), "goodno"), QStringList{"G3"});
}

TEST_P(StockReportTest, RecomputedStockCountsEveryKindUpToTheEndDate)
{
    g.setmark("5", masters::m5_99_dailystock, "1");
    goods("G1", "0", "0");
    // These documents are stored without their effects, so st.dgoods stays empty and a quantity in
    // the report can come just from adding up the lines.
    document(Kind::Sale, "S1", "2026-03-01", "A", {{"G1", "5"}});
    document(Kind::SalesReturn, "R1", "2026-03-02", "A", {{"G1", "2"}});
    document(Kind::Purchase, "P1", "2026-03-09", "A", {{"G1", "10"}});
    masters::WarehouseStockOptions o;
    o.recompute = true;
    o.until = QDate(2026, 3, 5);
    PreparedReport r = ok(masters::warehouseStockReport(store(), g, o));
    EXPECT_EQ(column(r, "stno"), QStringList{"A"});
    // The sale of 5 and the return of 2 give -3; the purchase of 10 is dated after the end date
    // and does not count.
    EXPECT_EQ(column(r, "quantity", 3), QStringList{"-3.000"});
    EXPECT_EQ(r.layout, "rpdgqty");

    // Without the daily stock add-on the stored stock is printed.
    g.setmark("5", masters::m5_99_dailystock, "0");
    // `recompute` is still set here, so the mark overrides the option.
    EXPECT_EQ(ok(masters::warehouseStockReport(store(), g, o)).rows.rowCount(), 0);
}

TEST_P(StockReportTest, ZeroOptionBeforeOrAfterTheConversion)
{
    g.setmark("5", masters::m5_99_dailystock, "1");
    // With a pquan1 of 0 the conversion to the larger unit gives 0 whatever the stock is, so it
    // matters whether zeros are dropped before or after it.
    goods("G1", "0", "0");
    // The purchase is saved with its effects, so the stored and the recomputed reports both start
    // from a stock of 4.
    saved(Kind::Purchase, "P1", "2026-03-01", "A", {{"G1", "4"}});
    masters::WarehouseStockOptions o;
    o.unit = UnitKind::Large;
    o.dropZero = true;
    o.until = QDate(2026, 12, 31);
    // Stored: the converted 0 is dropped.
    EXPECT_EQ(ok(masters::warehouseStockReport(store(), g, o)).rows.rowCount(), 0);
    // Recomputed: the stock of 4 is kept and shown as 0.
    o.recompute = true;
    PreparedReport r = ok(masters::warehouseStockReport(store(), g, o));
    EXPECT_EQ(column(r, "quantity", 3), QStringList{"0.000"});
    o.weights = true;
    EXPECT_EQ(ok(masters::warehouseStockReport(store(), g, o)).layout, "rpdgqtyw");
    // The same options object is used again, so the weights are switched off before the layout
    // without subtotals is checked.
    o.weights = false;
    o.noSubtotals = true;
    EXPECT_EQ(ok(masters::warehouseStockReport(store(), g, o)).layout, "rpdgqty2");
}

TEST_P(StockReportTest, RecomputedEqualsStoredStockAfterSavesWithTransfers)
{
    g.setmark("5", masters::m5_99_dailystock, "1");
    for (const char* no : {"G1", "G2", "SV"})
        goods(no, "0", "0");
    // The mark is set before the first save, so the effects of each document find it in place.
    run("UPDATE st.goods SET nonqty = 1 WHERE goodno = 'SV'");
    saved(Kind::Purchase, "P1", "2026-01-02", "A", {{"G1", "20"}, {"G2", "7"}, {"SV", "3"}});
    saved(Kind::Sale, "S1", "2026-01-03", "A", {{"G1", "4"}, {"SV", "1"}});
    // The transfer takes from A and adds to B in one line, so recomputing has to count it for two
    // warehouses.
    saved(Kind::Transfer, "T1", "2026-01-04", "A", {{"G1", "6"}, {"G2", "2"}}, "B");
    saved(Kind::SalesReturn, "R1", "2026-01-05", "B", {{"G1", "1"}});
    saved(Kind::PurchaseReturn, "Q1", "2026-01-06", "B", {{"G2", "1"}});
    saved(Kind::Sale, "S2", "2026-01-07", "B", {{"G1", "2.5"}});

    masters::WarehouseStockOptions o;
    o.recompute = true;
    o.until = QDate(2026, 1, 31);
    PreparedReport recomputed = ok(masters::warehouseStockReport(store(), g, o));
    QStringList got;
    // Warehouse, goods and quantity are joined into one text per row, so a single list comparison
    // covers all three fields.
    for (int i = 0; i < recomputed.rows.rowCount(); ++i)
        got << recomputed.rows.value(i, u"stno").toString() + u'/' + recomputed.rows.value(i, u"goodno").toString() + u'=' +
                   text(recomputed.rows.value(i, u"quantity"), 3);
    QStringList stored;
    // The rows are read by goods and then warehouse, as the report lists them; the lists are
    // compared position by position.
    auto q = store().exec("SELECT stno, goodno, quantity FROM st.dgoods ORDER BY goodno, stno");
    ASSERT_TRUE(q);
    while (q->next())
        stored << q->value(0).toString() + u'/' + q->value(1).toString() + u'=' +
                      Decimal::parse(q->value(2).toString())->toString(3);
    EXPECT_EQ(got, stored);
    // The exact figures are checked as well, since two equal lists could both be wrong. G1 in A is
    // 20 - 4 - 6 = 10 and in B 6 + 1 - 2.5 = 4.5. SV stays at 3: its purchase counted, but its
    // sale of 1 did not, because of nonqty.
    EXPECT_EQ(got, (QStringList{"A/G1=10.000", "B/G1=4.500", "A/G2=5.000", "B/G2=1.000", "A/SV=3.000"}));
}

TEST_P(StockReportTest, GoodsInAndOutOrderWithinADayAndTheOpeningLine)
{
    goods("G1", "0");
    document(Kind::Purchase, "P0", "2026-02-01", "A", {{"G1", "3"}});
    document(Kind::Sale, "S0", "2026-02-02", "B", {{"G1", "3"}});
    // The documents of 1 March are stored in a different order from the one expected below, so the
    // order within the day must come from the report.
    document(Kind::Sale, "S1", "2026-03-01", "A", {{"G1", "4"}});
    document(Kind::PurchaseReturn, "Q1", "2026-03-01", "A", {{"G1", "1"}});
    document(Kind::SalesReturn, "R1", "2026-03-01", "B", {{"G1", "2"}});
    document(Kind::Purchase, "P1", "2026-03-01", "A", {{"G1", "10"}});
    // Dated by the line, not the header.
    document(Kind::Purchase, "P2", "2026-02-28", "A", {{"G1", "1"}}, "", "2026-03-02");

    masters::GoodsMovementOptions o{"G1", QDate(2026, 3, 1), QDate(2026, 3, 31), {}};
    PreparedReport r = ok(masters::goodsMovementReport(store(), g, o));
    // Within a day the rows that add stock come first, the purchase and then the sales return,
    // followed by the purchase return and the sale. The opening line is printed although 3 in and
    // 3 out make it 0.
    EXPECT_EQ(column(r, "goodno"), (QStringList{QString::fromUtf8("上期庫存"), QString::fromUtf8(" 進貨"), QString::fromUtf8(" 銷退"),
                                                QString::fromUtf8("進退"), QString::fromUtf8("銷貨"), QString::fromUtf8(" 進貨")}));
    // Purchase returns and sales carry a minus sign, so the column can be added up.
    EXPECT_EQ(column(r, "tradeqty"), (QStringList{"0.000", "10.000", "2.000", "-1.000", "-4.000", "1.000"}));
    EXPECT_EQ(column(r, "tradeno"), (QStringList{"", "P1", "R1", "Q1", "S1", "P2"}));
    // The opening line is dated the day before the period starts.
    EXPECT_EQ(r.rows.value(0, u"tradedate").toDate(), QDate(2026, 2, 28));

    // For one warehouse there is no opening line, and R1 drops out because it belongs to B.
    o.warehouse = "A";
    EXPECT_EQ(column(ok(masters::goodsMovementReport(store(), g, o)), "tradeno"), (QStringList{"P1", "Q1", "S1", "P2"}));

    // Earlier movement only: the opening line alone, and nothing for one warehouse.
    masters::GoodsMovementOptions later{"G1", QDate(2026, 5, 1), QDate(2026, 5, 31), {}};
    PreparedReport opening = ok(masters::goodsMovementReport(store(), g, later));
    // The opening covers both warehouses and all earlier lines: 3 - 3 + 10 + 2 - 1 - 4 + 1 = 8.
    EXPECT_EQ(column(opening, "tradeqty"), QStringList{"8.000"});
    later.warehouse = "A";
    EXPECT_EQ(ok(masters::goodsMovementReport(store(), g, later)).rows.rowCount(), 0);

    masters::GoodsMovementOptions blank{" ", QDate(2026, 3, 1), QDate(2026, 3, 31), {}};
    // A goods code of blanks counts as missing and gives a refusal, not an empty report.
    auto refused = masters::goodsMovementReport(store(), g, blank);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), QString::fromUtf8("W貨品代號未輸入!"));
    goods("G9", "0");
    // An item with no movement at all does not get an opening line either.
    EXPECT_EQ(ok(masters::goodsMovementReport(store(), g, {"G9", QDate(2026, 3, 1), QDate(2026, 3, 31), {}})).rows.rowCount(), 0);
}

TEST_P(StockReportTest, PeriodMovementOpeningSumsAndClosing)
{
    goods("G1", "0");
    goods("G2", "0");
    goods("G3", "0");
    // G4 has a quantity in its goods row but no documents, and it is missing from the result: the
    // report goes by movement, not by the stored stock.
    goods("G4", "99");
    document(Kind::Purchase, "P0", "2026-02-10", "A", {{"G1", "10"}, {"G2", "4"}});
    document(Kind::Sale, "S0", "2026-02-11", "A", {{"G2", "4"}});
    document(Kind::Sale, "S1", "2026-03-01", "A", {{"G1", "4"}});      // on the start date: in the period
    document(Kind::SalesReturn, "R1", "2026-03-05", "A", {{"G1", "1"}});
    document(Kind::Purchase, "P1", "2026-03-06", "A", {{"G1", "5"}, {"G3", "2"}});
    // This is dated on the last day and is still in the period, while P9 one day later is out.
    document(Kind::PurchaseReturn, "Q1", "2026-03-31", "A", {{"G1", "2"}, {"G3", "2"}});
    document(Kind::Purchase, "P9", "2026-04-01", "A", {{"G1", "100"}});

    masters::PeriodStockOptions o{{}, QDate(2026, 3, 1), QDate(2026, 3, 31), 1};
    PreparedReport r = ok(masters::periodStockReport(store(), g, o));
    EXPECT_EQ(column(r, "goodno"), (QStringList{"G1", "G2", "G3"}));
    const QStringList g1{r.rows.value(0, u"tradeqty").value<Decimal>().toString(0), r.rows.value(0, u"qty1").value<Decimal>().toString(0),
                         r.rows.value(0, u"qty2").value<Decimal>().toString(0), r.rows.value(0, u"qty3").value<Decimal>().toString(0),
                         r.rows.value(0, u"qty4").value<Decimal>().toString(0), r.rows.value(0, u"qty5").value<Decimal>().toString(0)};
    // The fields are opening, sales, sales returns, purchases, purchase returns and closing, so 10
    // - 4 + 1 + 5 - 2 = 10. They are printed without signs; the closing figure applies them.
    EXPECT_EQ(g1, (QStringList{"10", "4", "1", "5", "2", "10"}));
    EXPECT_EQ(column(r, "gmark"), (QStringList{"1", "1", "4"}));

    // G2 nets to 0 before the period and has nothing in it; G3 moves in the period and closes at 0.
    o.zeroes = 2;
    EXPECT_EQ(column(ok(masters::periodStockReport(store(), g, o)), "goodno"), (QStringList{"G1", "G3"}));
    // This setting also drops G3, whose 2 in and 2 out leave a closing stock of 0.
    o.zeroes = 3;
    EXPECT_EQ(column(ok(masters::periodStockReport(store(), g, o)), "goodno"), (QStringList{"G1"}));
}

// Each report's layout reads its rows and variables without a problem.
TEST_P(StockReportTest, LayoutsPrintTheirRows)
{
    g.setmark("5", masters::m5_99_dailystock, "1");
    // The safety level of 9 is above the stock of 5, so the safety report has a row to print.
    goods("G1", "5", "2", "9");
    document(Kind::Purchase, "P1", "2026-03-01", "A", {{"G1", "5"}});
    // document() moves no stock, so the report on stored warehouse stock needs this row written by
    // hand.
    run("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('A', 'G1', :q)", {{"q", dec("5")}});
    masters::WarehouseStockOptions stored;
    masters::WarehouseStockOptions weights;
    weights.weights = true;
    weights.recompute = true;
    weights.until = QDate(2026, 12, 31);
    std::vector<PreparedReport> reports;
    reports.push_back(ok(masters::stockValueReport(store(), g, {{}, true, 1})));
    reports.push_back(ok(masters::stockValueReport(store(), g, {{}, true, 2})));
    reports.push_back(ok(masters::safetyStockReport(store(), g, {{}, Decimal(0)})));
    reports.push_back(ok(masters::stockListReport(store(), g, {{}, {}, UnitKind::Large, true, true})));
    reports.push_back(ok(masters::warehouseStockReport(store(), g, stored)));
    reports.push_back(ok(masters::warehouseStockReport(store(), g, weights)));
    reports.push_back(ok(masters::goodsMovementReport(store(), g, {"G1", QDate(2026, 3, 1), QDate(2026, 3, 31), {}})));
    reports.push_back(ok(masters::periodStockReport(store(), g, {{}, QDate(2026, 3, 1), QDate(2026, 3, 31), 1})));
    for (int type = 1; type <= 7; ++type)
        reports.push_back(ok(masters::goodsListReport(store(), g, {{}, {}, type})));
    // The goods reports need no supplier, but the supplier lists would be empty without this row.
    run("INSERT INTO st.sup (supno, supname) VALUES ('S1', 'One')");
    for (int layout = 1; layout <= 3; ++layout)
        reports.push_back(ok(masters::supplierListReport(store(), g, {{}, {}, layout})));
    reporting::ReportSession session(g, desktop);
    for (PreparedReport& r : reports) {
        // A layout run without rows would prove little, so an empty report ends the test here.
        ASSERT_GT(r.rows.rowCount(), 0) << r.layout.toStdString();
        auto layout = reporting::loadLayout(QDir(core::resourceDir()).filePath("rpt/" + r.layout + ".vnr"));
        ASSERT_TRUE(layout) << r.layout.toStdString() << ": " << layout.message().toStdString();
        reporting::ReportJob job;
        // The job holds a pointer to the rows, so the report has to outlive the document made from
        // it; the vector does.
        job.rows = &r.rows;
        job.variables = r.variables;
        // The layout is moved out of its result here, so `layout` must not be used after this
        // statement.
        auto doc = reporting::runLayout(session, job, std::make_shared<const reporting::Layout>(std::move(*layout)));
        EXPECT_GE(doc->pageCount(), 1) << r.layout.toStdString();
        EXPECT_TRUE(doc->error().isEmpty()) << r.layout.toStdString() << ": " << doc->error().toStdString();
    }
}

TEST_P(StockReportTest, GoodsAndSupplierListsByRangeKindTypeAndAddress)
{
    goods("G1", "1", "0", "0", 0, "K1");
    goods("G2", "1", "0", "0", 0, "K2");
    goods("G3", "1", "0", "0", 0, "K1");
    // Range and kind both have to match: G2 is in the range but of kind K2, and G3 is of kind K1
    // but outside the range.
    PreparedReport r = ok(masters::goodsListReport(store(), g, {{"G1", "G2"}, "K1", 5}));
    EXPECT_EQ(column(r, "goodno"), QStringList{"G1"});
    EXPECT_EQ(r.layout, "rpgood4");
    EXPECT_EQ(r.variables.value("cPtype").toString(), QString::fromUtf8("貨品單價表"));
    PreparedReport none = ok(masters::goodsListReport(store(), g, {{"G2", "G2"}, "K1", 1}));
    EXPECT_EQ(none.rows.rowCount(), 0);
    EXPECT_EQ(none.emptyMessage, QString::fromUtf8("W無此資料"));
    // The cost types are withheld from a user who may not see costs.
    g.rightsMode = core::Globals::RightsMode::UserTable;
    // The user table mode with a cost mark of 0 makes a user without the right to see costs. Types
    // 6 and 7 then return a refusal and not an empty report, while type 1 still works.
    g._xcostmark = 0;
    EXPECT_FALSE(masters::goodsListReport(store(), g, {{}, {}, 6}));
    EXPECT_FALSE(masters::goodsListReport(store(), g, {{}, {}, 7}));
    EXPECT_TRUE(masters::goodsListReport(store(), g, {{}, {}, 1}));
    // The rights mode is switched over before the supplier lists, so they do not run as that
    // restricted user.
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;

    run("INSERT INTO st.sup (supno, addressc) VALUES ('S1', 'Taipei 1'), ('S2', 'Hsinchu'), ('S3', 'taipei_3')");
    EXPECT_EQ(column(ok(masters::supplierListReport(store(), g, {{"S1", "S1"}, {}, 1})), "supno"), QStringList{"S1"});
    PreparedReport addr = ok(masters::supplierListReport(store(), g, {{}, "Taipei", 2}));
    // The address is matched by letter case, so "taipei_3" is not found.
    EXPECT_EQ(column(addr, "supno"), QStringList{"S1"});
    EXPECT_EQ(addr.layout, "rpsup1");
}

TEST(StockReportPeriod, DefaultsToTheWorkingMonthWithRepublicYears)
{
    core::Globals g;
    g.padMarks();
    g.setmark(QString(), core::m31_datetype, "0");
    g._xtoday = QDate(2027, 1, 31);
    // With date type "0" the period is the whole month of _xtoday, January 2027, and the February
    // date passed in plays no part. With "1" the passed date is both the start and the end.
    EXPECT_EQ(masters::defaultPeriod(g, QDate(2027, 2, 3)), std::pair(QDate(2027, 1, 1), QDate(2027, 1, 31)));
    g.setmark(QString(), core::m31_datetype, "1");
    EXPECT_EQ(masters::defaultPeriod(g, QDate(2027, 2, 3)), std::pair(QDate(2027, 2, 3), QDate(2027, 2, 3)));
}

VN_INSTANTIATE_ENGINES(StockReportTest);

} // namespace
} // namespace vn::test
