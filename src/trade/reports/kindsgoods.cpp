/*
 * Describes eight goods, sales and staff reports as data: each push_back adds one ReportKind with
 * its captions, ranges, tables and layouts, and no query runs here. Ranges that several reports
 * share are built once, by dates() and the constants, and placed in each kind's range list; a
 * range that needs other flags is spelled out in place. The two purchase reports name ipitem and
 * inp themselves, while the sales reports leave lineTable and headerTable at their defaults. Work
 * beyond plain columns is only named, through Derived values, so a new value has no effect until
 * an engine acts on it.
 */
#include "trade/reports/kinds.h"

namespace vn::trade::reports {

namespace {

// Builds a period range whose two column entries are both tradedate, so only the caption and the
// document table vary. The default table outp serves the sales reports; a purchase report has to
// pass inp, or its range would name the sales table. For example, dates("進貨期間 從", "inp") gives
// Dates, that caption, tradedate, inp, tradedate. pdcgpro writes its range out in full because it
// also sets two flags that this helper leaves alone.
RangeSpec dates(const char* caption, const char* table = "outp")
{
    // Filled by position, with the table between the two column names, so these five must keep the
    // order RangeSpec expects; the flags after them stay at their defaults. The stocks constant
    // shows the long form: nine entries, the table fourth and only the last flag true.
    return {RangeKind::Dates, caption, "tradedate", table, "tradedate"};
}

// This constant and the next two give only a kind and a caption, so the column and table stay at
// RangeSpec's defaults, unlike psaltot1's staff range, which names h.salesno. Four reports share
// it (pdayog, pdcgpro, pdsender, pdayoc2), so a changed caption shows in all of them.
const RangeSpec customers{RangeKind::Customers, "客戶代號 從"};
// Shared by purchase reports (pdayig, ptdayi) and sales reports (pdayog, pdcgpro), so nothing tied
// to one side's tables may be added to it.
const RangeSpec goods{RangeKind::Goods, "貨品代號 從"};
// Used by the two purchase reports, pdayig and ptdayi, each of which pairs it with a dates range
// on inp.
const RangeSpec suppliers{RangeKind::Suppliers, "廠商代號 從"};
// Warehouses from the blank code (documents without one) to the last.
const RangeSpec stocks{RangeKind::Stocks, "庫別代號 從", "stno", "outp", "tradedate", false, false, false, true};

} // namespace

// Appends to whatever k already holds without looking for a name already there, so a second call
// would double the kinds. Designated initializers must follow the order in which ReportKind
// declares its members, or the code does not compile; a member left out takes its default. The
// three kinds with returnsOnCheck (ptdayi, pdcgpro, psaltot1) also set a check caption and both
// return tables. An extra column gives name, type and source, such as tax, N(10,0), h.tax; iamount
// has a null source and goes with Derived::LineAmount.
void appendGoodsKinds(std::vector<ReportKind>& k)
{
    // Purchase lines by goods; the document's tax on every line.
    k.push_back({.name = "pdayig",
                 .caption = "貨品進貨明細列印",
                 .function = {2, 6},
                 .family = Family::Lines,
                 .ranges = {dates("進貨期間 從", "inp"), suppliers, goods},
                 .lineTable = "ipitem",
                 .headerTable = "inp",
                 .extra = {{"tax", "N(10,0)", "h.tax"}, {"supname", "C(50)", "p.supname"}, {"goodname", "C(40)", "g.goodname"}},
                 .orders = {{"goodno", "tradedate", "supno"}},
                 .layouts = {"rpdayig"}});
    // Sales lines by goods, filtered by their remark; the document's tax on every line.
    k.push_back({.name = "pdayog",
                 .caption = "貨品銷貨明細列印",
                 .function = {3, 8},
                 .family = Family::Lines,
                 .ranges = {dates("銷貨期間 從"), customers, goods},
                 .filterCaption = "貨品備註",
                 .filterWidth = 100,
                 .extra = {{"iamount", "N(16,3)", nullptr},
                           {"tax", "N(10,0)", "h.tax"},
                           {"salesno", "C(10)", "h.salesno"},
                           {"ctmname", "C(50)", "c.ctmname"},
                           {"goodname", "C(40)", "g.goodname"}},
                 .derived = {Derived::Format6, Derived::LineAmount, Derived::RemarkFilter},
                 .orders = {{"goodno", "tradedate", "ctmno"}},
                 .layouts = {"rpdayog"}});
    // Purchases per goods in local currency, net of purchase returns when asked.
    k.push_back({.name = "ptdayi",
                 .caption = "期間進貨總計報表",
                 .function = {10, 1},
                 .family = Family::Totals,
                 .ranges = {suppliers, goods, dates("查詢期間 從", "inp")},
                 .checkCaption = "含退貨",
                 .returnsOnCheck = true,
                 .lineTable = "ipitem",
                 .headerTable = "inp",
                 .returnLineTable = "ibitem",
                 .returnHeaderTable = "inpback",
                 .extra = {{"supname", "C(50)", "p.supname"},
                           {"goodname", "C(40)", "g.goodname"},
                           {"gunit", "C(4)", "g.unit"},
                           {"tax", "N(10,0)", "h.tax"}},
                 .derived = {Derived::NegatedReturns, Derived::LocalAmount},
                 .orders = {{"goodno"}},
                 .sums = {"tradeqty", "saleprice", "pqty1", "pqty2", "pqty4"},
                 .layouts = {"rptdayi"},
                 .empty = {"S無資料", "S無資料"}});
    // Goods sales totals at selling value, or per warehouse at the master cost.
    k.push_back({.name = "pdcgpro",
                 .caption = "貨品銷貨總計報表",
                 .function = {10, 3},
                 .family = Family::Parties,
                 .ranges = {{RangeKind::Dates, "銷貨期間 從", "tradedate", "outp", "tradedate", true, true}, customers, goods, stocks},
                 .checkCaption = "含退貨",
                 .check2Caption = "印成本",
                 .costCheck = true,
                 .returnsOnCheck = true,
                 .returnLineTable = "obitem",
                 .returnHeaderTable = "outback",
                 .derived = {Derived::GoodsSales},
                 .layouts = {"rpdcgpro", "rpdcgpro2"},
                 .empty = {"S 查無資料", "S 查無資料"}});
    // Salespeople ranked by profit or margin, on the statistics tax basis.
    k.push_back({.name = "psaltot1",
                 .caption = "業務銷售利潤統計表",
                 .function = {9, 2},
                 .family = Family::Totals,
                 .ranges = {{RangeKind::Staff, "業務代號 從", "h.salesno"}, dates("銷售期間 從")},
                 .optionCaption = "資料排名",
                 .optionChoices = {"依銷售利潤", "依毛利率"},
                 .option2Caption = "報表格式",
                 .option2Choices = {"顯示成本", "不顯示成本"},
                 .checkCaption = "含退貨",
                 .returnsOnCheck = true,
                 .layoutByOption2 = true,
                 .returnLineTable = "obitem",
                 .returnHeaderTable = "outback",
                 .extra = {{"salesno", "C(10)", "h.salesno"},
                           {"sender", "C(10)", "h.sender"},
                           {"taxmark", "N(1,0)", "h.taxmark"},
                           {"salesname", "C(10)", "e.salesname"}},
                 .derived = {Derived::NegatedReturns, Derived::ReturnAverageCost, Derived::TaxBasis, Derived::ProfitRanking},
                 .orders = {{"salesno"}},
                 .sums = {"saleprice", "saleprice2"},
                 .layouts = {"rpsaltot1", "rpsaltot2"},
                 .empty = {"W無此資料", "W無此資料"},
                 .needsCosts = true});
    // One salesperson's sales lines (a code prefix); the document's tax once.
    k.push_back({.name = "pdayos",
                 .caption = "業務銷貨明細列印",
                 .function = {9, 1},
                 .family = Family::Lines,
                 .ranges = {dates("銷貨期間 從")},
                 .staffCode = true,
                 .modeless = true,
                 .extra = {{"tax", "N(10,0)", "h.tax"},
                           {"salesno", "C(10)", "h.salesno"},
                           {"ctmname", "C(50)", "c.ctmname"},
                           {"goodname", "C(40)", "g.goodname"},
                           {"salesname", "C(10)", "e.salesname"}},
                 .derived = {Derived::StaffPrefix, Derived::LineSums},
                 .oncePerDocument = {"tax"},
                 .orders = {{"tradedate", "tradeno"}},
                 .layouts = {"rpdayos"},
                 .empty = {"S無資料", "S無資料"}});
    // One report per delivery person: the lines, or one row per document.
    k.push_back({.name = "pdsender",
                 .caption = "送貨人員送貨明細表列印",
                 .function = {3, 9},
                 .family = Family::Parties,
                 .ranges = {dates("銷貨期間 從"), customers},
                 .checkCaption = "總計表",
                 .filterCaption = "送貨人員",
                 .filterWidth = 10,
                 .filterHint = "(空白表示全部)",
                 .modeless = true,
                 .extra = {{"tax", "N(10,0)", "h.tax"},
                           {"salesno", "C(10)", "h.salesno"},
                           {"sender", "C(10)", "h.sender"},
                           {"ctmname", "C(50)", "c.ctmname"},
                           {"goodname", "C(40)", "g.goodname"},
                           {"salesname", "C(10)", "e.salesname"}},
                 .derived = {Derived::PerSender, Derived::LineSums},
                 .oncePerDocument = {"tax"},
                 .orders = {{"tradedate", "tradeno"}},
                 .layouts = {"rpdsender", "rpdsendert"},
                 .empty = {"S無資料", "S無資料"}});
    // The picking sheet: goods by customer columns.
    k.push_back({.name = "pdayoc2",
                 .caption = "每日銷貨檢貨報表列印",
                 .function = {3, 5},
                 .family = Family::Parties,
                 .ranges = {dates("銷貨期間 從"), customers, stocks},
                 .filterCaption = "送貨人員",
                 .filterWidth = 10,
                 .filterHint = "(空白表示全部)",
                 .staffList = true,
                 .derived = {Derived::PickingSheet},
                 .layouts = {"rpdayoc2"}});
}

} // namespace vn::trade::reports
