/*
 * Builds the table of report windows on first use and answers lookups in it. reportKind() goes
 * through reportKinds(), whose first call runs makeKinds(); that adds its own rows, then hands the
 * same vector to appendGoodsKinds() and appendPartyKinds() before it is stored as a constant. From
 * then on callers share that one table and hold references or pointers into it. A row carries data
 * rather than behaviour: has() and layout() let a caller ask it which derived rules apply and
 * which layout belongs to an option value.
 */
#include "trade/reports/kinds.h"

#include <algorithm>

namespace vn::trade::reports {

namespace {

// Shared by the rows whose customer range needs nothing beyond a caption; each such row gets its
// own copy. The remaining fields keep their declared defaults, column "tradedate" included, so it
// is the kind and not the column that marks this as a customer range. A row that needs another
// column or a flag spells out its RangeSpec instead, as projoutpi does with "ctmno" and
// blankBegin.
const RangeSpec customers{RangeKind::Customers, "客戶代號 從"};
// The goods counterpart, with the same defaults. Its place in a row's list is part of that row:
// pdayqc puts it before the customers, pdayob after them, and pprofit even before the dates.
const RangeSpec goods{RangeKind::Goods, "貨品代號 從"};

// Shortens the common date range: the caller gives the bounded line column, then the table and
// field that supply the prefill. For pdayqc the call yields column "datadate" with prefill from
// quot.datadate, while pdayci bounds the same column but prefills from cashin. The pointers are
// stored as they are, without copying the text, so pass string literals or other text that lives
// as long as the table.
RangeSpec dates(const char* caption, const char* column, const char* table, const char* field)
{
    // The values are matched by position to the first five members of RangeSpec, so reordering
    // those members would silently swap texts of the same type. The four flags after them stay
    // false. A date range that starts at the working date or with an empty begin cannot come from
    // here; pdayoc3, pdfsales and pctmded therefore write theirs in full.
    return {RangeKind::Dates, caption, column, table, field};
}

// Each row names just the fields in which it differs, and the rest fall back to the defaults in
// ReportKind. pdayoc names no tables, so it reads opitem under outp by tradeno; pprofit adds only
// the return tables to that pair. Changing a default in the struct therefore changes the rows that
// are silent about it. The designators must follow the order in which the members are declared, or
// the row does not compile. A list that is given replaces its default instead of extending it:
// pdayqc's cost columns are cost and profit, without gcost.
std::vector<ReportKind> makeKinds()
{
    // Option values count from 1 and select by position, so choices, orders and layouts have to be
    // kept in step. In pdayoc the second choice, by customer, belongs to the second order list,
    // which begins with ctmno, while its single layout serves both choices. pdayci is the reverse:
    // one order, two layouts. An extra column with a nullptr expression has no SQL of its own, so
    // its row must also list the rule that fills it, as pdayoc does with iamount and LineAmount.
    std::vector<ReportKind> k;
    // Quotation lines of a period; the quotation's tax and total on every line.
    k.push_back({.name = "pdayqc",
                 .caption = "客戶歷史報價明細列印",
                 .function = {3, 6},
                 .family = Family::Lines,
                 .ranges = {dates("報價期間 從", "datadate", "quot", "datadate"), goods, customers},
                 .lineTable = "qitem",
                 .headerTable = "quot",
                 .headerKey = "quotno",
                 .extra = {{"tax", "N(14,0)", "h.tax"}, {"tamount", "N(14,3)", "h.tamount"}, {"ctmname", "C(60)", "c.ctmname"},
                           {"goodname", "C(60)", "g.goodname"}},
                 .orders = {{"ctmno", "datadate", "quotno", "line_no"}},
                 .layouts = {"rpdayqc"},
                 .costColumns = {"cost", "profit"}});
    // Sales lines of a period by date or by customer; the document's tax once.
    k.push_back({.name = "pdayoc",
                 .caption = "客戶銷貨明細列印",
                 .function = {3, 7},
                 .family = Family::Lines,
                 .ranges = {dates("銷貨期間 從", "tradedate", "outp", "tradedate"), customers},
                 .optionCaption = "排序方式",
                 .optionChoices = {"依日期", "依客戶"},
                 .kindList = true,
                 .extra = {{"tax", "N(10,0)", "h.tax"},
                           {"salesno", "C(10)", "h.salesno"},
                           {"iamount", "N(16,3)", nullptr},
                           {"remark", "C(50)", "h.remark"},
                           {"frecpno", "C(10)", "h.recpno"},
                           {"ctmname", "C(60)", "c.ctmname"},
                           {"ckindno", "C(10)", "c.ckindno"},
                           {"goodname", "C(60)", "g.goodname"}},
                 .derived = {Derived::Format6, Derived::LineAmount},
                 .oncePerDocument = {"tax"},
                 .orders = {{"tradedate", "tradeno", "line_no"}, {"ctmno", "tradedate", "tradeno", "line_no"}},
                 .layouts = {"rpdayoc"}});
    // Return lines of a period, listed positive; the return's tax once.
    k.push_back({.name = "pdayob",
                 .caption = "期間銷退資料列印",
                 .function = {3, 10},
                 .family = Family::Lines,
                 .ranges = {dates("銷退期間 從", "tradedate", "outback", "tradedate"), customers, goods},
                 .lineTable = "obitem",
                 .headerTable = "outback",
                 .extra = {{"tax", "N(10,0)", "h.tax"},
                           {"salesno", "C(10)", "h.salesno"},
                           {"remark", "C(50)", "h.remark"},
                           {"ctmname", "C(60)", "c.ctmname"},
                           {"goodname", "C(60)", "g.goodname"}},
                 .oncePerDocument = {"tax"},
                 .orders = {{"tradedate", "tradeno", "line_no"}},
                 .layouts = {"rpdayob"}});
    // Receipts of a period; the option picks the cheque layout, not the rows.
    k.push_back({.name = "pdayci",
                 .caption = "期間收款明細表",
                 .function = {5, 8},
                 .family = Family::Lines,
                 .ranges = {dates("查詢期間 從", "datadate", "cashin", "datadate"), customers},
                 .optionCaption = "查詢方式",
                 .optionChoices = {"一般", "票據"},
                 .lineTable = "cashin",
                 .headerTable = "cashin",
                 .extra = {{"ctmname", "C(60)", "c.ctmname"}},
                 .orders = {{"datadate"}},
                 .layouts = {"rpdayci", "rpdaycck"}});
    // Gross profit per goods, net of returns, on the statistics tax basis.
    k.push_back({.name = "pprofit",
                 .caption = "銷貨毛利分析表列印",
                 .function = {8, 2},
                 .family = Family::Totals,
                 .ranges = {goods, dates("銷售期間 從", "tradedate", "outp", "tradedate")},
                 .returnLineTable = "obitem",
                 .returnHeaderTable = "outback",
                 .extra = {{"salesno", "C(10)", "h.salesno"}, {"sender", "C(10)", "h.sender"}, {"taxmark", "N(1,0)", "h.taxmark"}},
                 .derived = {Derived::NegatedReturns, Derived::ZeroCostAverage, Derived::TaxBasis, Derived::AverageCost},
                 .orders = {{"goodno"}},
                 .sums = {"tradeqty", "saleprice", "saleprice2"},
                 .layouts = {"rpprofit"},
                 .empty = {"W無此資料", "WNo data"},
                 .needsCosts = true,
                 .firstPageApart = true});
    // Gross profit per customer with margins, ranked.
    k.push_back({.name = "pctmtotc",
                 .caption = "客戶毛利總計分析表",
                 .function = {8, 1},
                 .family = Family::Totals,
                 .ranges = {customers, dates("鎖售期間 從", "tradedate", "outp", "tradedate")},
                 .optionCaption = "資料排名",
                 .optionChoices = {"依銷售利潤", "依毛利率"},
                 .kindList = true,
                 .returnLineTable = "obitem",
                 .returnHeaderTable = "outback",
                 .extra = {{"taxmark", "N(1,0)", "h.taxmark"}, {"ckindno", "C(10)", "c.ckindno"}},
                 .derived = {Derived::NegatedReturns, Derived::RoundReturnCost, Derived::ZeroCostAverage, Derived::TaxBasis,
                             Derived::ProfitRanking},
                 .orders = {{"ctmno"}},
                 .sums = {"saleprice", "saleprice2"},
                 .layouts = {"rpctmtotc"},
                 .empty = {"W無此資料", "WNo data"},
                 .needsCosts = true});
    // Receivables: sales documents and returns of a range of account months.
    k.push_back({.name = "ptctmde1",
                 .caption = "應收帳款統計表",
                 .function = {5, 4},
                 .family = Family::Lines,
                 .ranges = {{RangeKind::Months, "對帳月份 從", "monthsec"}, customers},
                 .lineTable = "outp",
                 .headerTable = "outp",
                 .returnLineTable = "outback",
                 .returnHeaderTable = "outback",
                 .extra = {{"ctmname", "C(60)", "c.ctmname"}},
                 .derived = {Derived::ReturnStatus, Derived::SettledBy273, Derived::SingleCustomer},
                 .orders = {{"monthsec", "ctmno"}, {"monthsec", "tradedate"}},
                 .layouts = {"rptctmde2", "rptctmde3"}});
    // Receivables of a range of document dates: settled, open or all.
    k.push_back({.name = "ptctmde2",
                 .caption = "期間應收帳款明細表",
                 .function = {5, 5},
                 .family = Family::Lines,
                 .ranges = {customers, dates("銷貨日期 從", "tradedate", "outp", "tradedate")},
                 .optionCaption = "資料型態",
                 .optionChoices = {"已沖", "未沖", "全部"},
                 .option2Caption = "排序方式",
                 .option2Choices = {"客戶+銷貨日期", "客戶+帳款月份", "銷貨日期+單號"},
                 .checkCaption = "依客戶小計",
                 .stockList = true,
                 .lineTable = "outp",
                 .headerTable = "outp",
                 .returnLineTable = "outback",
                 .returnHeaderTable = "outback",
                 .extra = {{"ctmname", "C(60)", "c.ctmname"}},
                 .derived = {Derived::ReturnStatus, Derived::SettledByOption},
                 .orders = {{"ctmno", "tradedate"}, {"ctmno", "monthsec"}, {"tradedate", "tradeno"}},
                 .layouts = {"rptctmde5", "rptctmde4"}});
    // Each customer's latest sale of each goods item in the period.
    k.push_back({.name = "pdayoc3",
                 .caption = "客戶最近銷售報表",
                 .function = {10, 4},
                 .family = Family::Totals,
                 .ranges = {{RangeKind::Dates, "銷貨期間 從", "tradedate", "outp", "tradedate", true, true}, customers},
                 .extra = {{"ctmname", "C(60)", "c.ctmname"}, {"goodname", "C(60)", "g.goodname"}},
                 .derived = {Derived::LatestLine},
                 .orders = {{"ctmno", "goodno"}},
                 .layouts = {"rpdayoc3"}});
    // First-purchase customers under the salesperson of their first document in the period.
    k.push_back({.name = "pdfsales",
                 .caption = "業務首購客戶明細",
                 .function = {9, 7},
                 .family = Family::Totals,
                 .ranges = {{RangeKind::Dates, "查詢期間 從", "tradedate", "outp", "tradedate", true}, {RangeKind::Staff, "業務代號 從", "salesno"}},
                 .modeless = true,
                 .lineTable = "outp",
                 .headerTable = "outp",
                 .derived = {Derived::FirstPurchase},
                 .orders = {{"salesno", "ctmno"}},
                 .layouts = {"rpdfsales"},
                 .empty = {"S 查無資料", "S No data found"}});
    // Sales documents by project code: every line, or one row per project.
    for (bool totals : {false, true})
        k.push_back({.name = totals ? "projoutptot" : "projoutpi",
                     .caption = totals ? "專案銷貨統計報表" : "專案銷貨明細報表",
                     .function = {3, totals ? 12 : 11},
                     .family = totals ? Family::Totals : Family::Lines,
                     .ranges = {{RangeKind::Dates, "銷貨日期 從", "tradedate", "outp", "tradedate", false, true},
                                {RangeKind::Customers, "客戶代號 從", "ctmno", "outp", "tradedate", false, false, true, true},
                                {RangeKind::Projects, "專案代號 從", "caseno", "outp", "tradedate", false, false, true, true}},
                     .modeless = true,
                     .lineTable = "outp",
                     .headerTable = "outp",
                     .extra = totals ? std::vector<ExtraColumn>{{"member", "N(8,0)", "1"}}
                                     : std::vector<ExtraColumn>{{"goodno", "C(20)", "l.goodno"},
                                                                {"tradeqty", "N(13,3)", "l.tradeqty"},
                                                                {"saleprice", "N(14,4)", "l.saleprice"}},
                     .derived = {totals ? Derived::ProjectTotals : Derived::DocumentLines},
                     .orders = {{totals ? "caseno" : "tradedate", "tradeno"}},
                     .sums = totals ? std::vector<const char*>{"member", "amount", "tax", "tamount"} : std::vector<const char*>{},
                     .layouts = {totals ? "rprojoutptot" : "rprojoutpi"}});
    // Envelopes for the customers billed in an account month.
    k.push_back({.name = "penvelop",
                 .caption = "帳款信封列印",
                 .function = {5, 3},
                 .family = Family::Totals,
                 .ranges = {customers},
                 .monthBox = true,
                 .monthCaption = "帳款月份",
                 .lineTable = "outp",
                 .headerTable = "outp",
                 .derived = {Derived::Envelopes},
                 .orders = {{"ctmno"}},
                 .layouts = {"rpenvelop"}});
    // Every sales document of the ranges on its own slip, in number order.
    k.push_back({.name = "pdayoutp",
                 .caption = "銷貨整批列印處理",
                 .function = {3, 4},
                 .family = Family::Parties,
                 .ranges = {{RangeKind::Dates, "銷貨期間 從", "tradedate", "outp", "tradedate", false, true},
                            {RangeKind::Documents, "銷貨單號 從", "tradeno", "outp", "tradedate", false, false, false, true},
                            {RangeKind::Customers, "客戶代號 從", "ctmno", "outp", "tradedate", false, false, false, true}},
                 .checkCaption = "不印單價 (金額欄印0元)",
                 .stockList = true,
                 .stockCaption = "庫      別",
                 .stockNote = nullptr,
                 .customerQuery = true,
                 .note = "按F4中斷列印",
                 .derived = {Derived::PerDocument}});
    // One row per customer of an account month: what is open from earlier
    // months, the month's and the later months' sales, returns and receipts.
    k.push_back({.name = "ptctmde",
                 .caption = "客戶應收對帳總表",
                 .function = {5, 6},
                 .family = Family::Totals,
                 .ranges = {customers},
                 .optionCaption = "排序方式",
                 .optionChoices = {"客戶代號", "是否交易過"},
                 .checkCaption = "含未交易客戶",
                 .textCaption = "自定(C5)",
                 .monthBox = true,
                 .modeless = true,
                 .lineTable = "outp",
                 .headerTable = "outp",
                 .returnLineTable = "outback",
                 .returnHeaderTable = "outback",
                 .derived = {Derived::ReceivableSummary},
                 .orders = {{"ctmno"}, {"upay", "ctmno"}},
                 .layouts = {"rptctmde1"},
                 .empty = {"S無資料", "SNo data"}});
    // Statements of a period of trade dates, one per customer: the lines or
    // the documents. No menu entry opens it; it is opened by its name.
    k.push_back({.name = "pctmded",
                 .caption = "期間客戶應收對帳單列印",
                 .function = {42, 1},
                 .family = Family::Parties,
                 .ranges = {customers, {RangeKind::Dates, "銷貨期間 從", "tradedate", "outp", "tradedate", true}},
                 .optionCaption = "報表格式",
                 .optionChoices = {"明細表", "總表"},
                 .note = "(按F4中斷列印)",
                 .modeless = true,
                 .lineTable = "opitem",
                 .headerTable = "outp",
                 .returnLineTable = "obitem",
                 .returnHeaderTable = "outback",
                 .derived = {Derived::PeriodStatements},
                 .oncePerDocument = {"tax", "tamount", "moneypay", "discount"},
                 .layouts = {"rpctmded", "rpctmdedt"},
                 .empty = {"S無此查詢資料", "SNo data found"},
                 .emptyEach = {"S 查無資料", "S No data found"}});
    // Each referrer's sales lines of a period, with its dealer price.
    k.push_back({.name = "pcbonus",
                 .caption = "介紹人業績明細表",
                 .function = {9, 8},
                 .family = Family::Parties,
                 .ranges = {dates("銷貨期間 從", "tradedate", "outp", "tradedate"),
                            {RangeKind::Customers, "介  紹  人 從", "ctmno2", "outp", "tradedate", false, false, true}},
                 .nameBoxes = true,
                 .modeless = true,
                 .derived = {Derived::PerReferrer},
                 .layouts = {"rpcbonus"},
                 .empty = {"S無此查詢資料", "SNo data found"},
                 .emptyEach = {"S無資料", "SNo data"}});
    // Statements, one per customer: the lines, or one row per document.
    for (bool perDocument : {false, true})
        k.push_back({.name = perDocument ? "pctmde3" : "pctmde",
                     .caption = perDocument ? "應收對帳單總計表" : "客戶對帳單明細查詢列印",
                     .function = {5, perDocument ? 2 : 1},
                     .family = Family::Parties,
                     .ranges = {customers},
                     .monthBox = true,
                     .note = "(F4中斷查詢)",
                     .lineTable = perDocument ? "outp" : "opitem",
                     .headerTable = "outp",
                     .returnLineTable = perDocument ? "outback" : "obitem",
                     .returnHeaderTable = "outback",
                     .derived = perDocument ? std::vector<Derived>{} : std::vector<Derived>{Derived::Format6, Derived::LineAmount},
                     .oncePerDocument = perDocument ? std::vector<const char*>{} : std::vector<const char*>{"tax", "tamount", "moneypay", "discount"},
                     .layouts = {perDocument ? "rpctmde3" : "rpctmdel"},
                     .empty = {"S無此查詢資料", "SNo data found"}});
    // Passed by reference, so the rows are added to the same vector behind those above. Adding may
    // move the existing rows in memory, so no pointer or reference to a row should be kept until
    // the table is finished.
    appendGoodsKinds(k);
    // Runs last, so its rows come at the end of the table. Names have to stay unique across all
    // three sources: the lookup stops at the first match, and a later row with a name already
    // taken could not be found by it.
    appendPartyKinds(k);
    return k;
}

} // namespace

// Tells only whether the rule is listed; its position in the list and repeated entries make no
// difference. An empty list gives false for every rule, as in pctmde3. Reading a return table does
// not imply a rule either: pdayob lists obitem lines but has no NegatedReturns, which is why its
// quantities stay positive, while pprofit has it.
bool ReportKind::has(Derived d) const { return std::find(derived.begin(), derived.end(), d) != derived.end(); }

// Takes the option value as the window counts it, from 1, and falls back to the first layout when
// there is none for that value. Rows with one layout for several options rely on this, so a wrong
// option shows up as the first layout and not as an error.
QString ReportKind::layout(int option) const
{
    // Must come before the index below, since even the fallback needs a first element. pdayoutp
    // names no layouts and gets a null QString here, so a caller has to be ready for an empty
    // name.
    if (layouts.empty())
        return {};
    // With pdayci's two layouts, option 2 gives index 1, "rpdaycck", and option 1 gives index 0,
    // "rpdayci". Option 3 exceeds the size and falls back to 0. The test for at least 1 is needed
    // for option 0: it would pass the size check, and 0 - 1 converted to size_t would index far
    // outside the list.
    const std::size_t at = option >= 1 && std::size_t(option) <= layouts.size() ? std::size_t(option - 1) : 0;
    // Converts into a new QString, so the result does not depend on the row it came from.
    return QString::fromUtf8(layouts[at]);
}

// The table is constant once built, so its rows never move and pointers to them stay valid while
// the program runs.
const std::vector<ReportKind>& reportKinds()
{
    // Initialised on the first call, and the language makes concurrent first callers wait until it
    // is complete. The functions that append rows run inside this initialisation, so they must not
    // call reportKinds() or reportKind(): entering it again from the same thread is undefined
    // behaviour.
    static const std::vector<ReportKind> kinds = makeKinds();
    return kinds;
}

// Compares the whole name with letter case kept, so "pdayoc" does not find pdayoc3, nor "PDAYOC"
// pdayoc. The stored name is read as Latin-1, unlike layouts, which are read as UTF-8; a row's
// name should therefore stay plain ASCII.
const ReportKind* reportKind(QStringView name)
{
    // Iterates by reference, which matters because the address of the element is returned: with a
    // copy it would point to a local that is gone after the return.
    for (const ReportKind& k : reportKinds())
        if (name == QLatin1String(k.name))
            return &k;
    // An unknown name is an ordinary outcome, so callers must test the pointer before using the
    // row.
    return nullptr;
}

} // namespace vn::trade::reports
