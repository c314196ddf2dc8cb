#include "trade/reports/kinds.h"

namespace vn::trade::reports {

void appendPartyKinds(std::vector<ReportKind>& k)
{
    // Purchases per supplier and sales per customer of a period of dates or
    // of account months, returns beside them.
    for (bool purchases : {true, false})
        k.push_back({.name = purchases ? "pinptot" : "poutptot",
                     .caption = purchases ? "廠商進貨總計報表" : "期間銷貨總計報表",
                     .function = {10, purchases ? 2 : 5},
                     .family = Family::Totals,
                     .ranges = {{RangeKind::Dates, "查詢期間 從", "tradedate", purchases ? "inp" : "outp", "tradedate", true},
                                {RangeKind::Months, "對帳月份 從", "monthsec"},
                                purchases ? RangeSpec{RangeKind::Suppliers, "廠商代號 從", "supno"} : RangeSpec{RangeKind::Customers, "客戶代號 從", "ctmno"}},
                     .optionCaption = "查詢方式",
                     .optionChoices = {"查詢期間", "帳款月份"},
                     .periodSwitch = true,
                     .lineTable = purchases ? "inp" : "outp",
                     .headerTable = purchases ? "inp" : "outp",
                     .returnLineTable = purchases ? "inpback" : "outback",
                     .returnHeaderTable = purchases ? "inpback" : "outback",
                     .derived = {Derived::PartyTotals},
                     .orders = {{purchases ? "supno" : "ctmno"}},
                     .layouts = {purchases ? "rpinptot" : "rpoutptot"},
                     .empty = {"S 查無資料", "S No data found"}});
    // The salesperson's bonus on each course service line, and per salesperson.
    for (bool totals : {false, true})
        k.push_back({.name = totals ? "ptotsb" : "psbonusi",
                     .caption = totals ? "服務獎金統計表" : "業務獎金明細表",
                     .function = {9, totals ? 6 : 5},
                     .family = totals ? Family::Totals : Family::Lines,
                     .ranges = {{RangeKind::Dates, "服務期間 從", "datadate", "coopitem", "datadate", true, true},
                                {RangeKind::Customers, "客戶代號 從", "ctmno", "coopitem", "datadate", false, false, false, true},
                                {RangeKind::Staff, "業務人員 從", "salesno", "coopitem", "datadate", false, false, false, true},
                                {RangeKind::Courses, "療程代號 從", "cono", "coopitem", "datadate", false, false, false, true}},
                     .lineTable = "coopitem",
                     .headerTable = "cooutp",
                     .derived = {Derived::SalesBonus},
                     .orders = {{"salesno", "datadate", "tradeno", "line_no"}},
                     .sums = totals ? std::vector<const char*>{"tradeqty", "totaprice"} : std::vector<const char*>{},
                     .layouts = {totals ? "rptotsb" : "rpsbonusi"},
                     .empty = {"S 查無資料", "S No data found"}});
    // The course balances due for a further service in a period.
    k.push_back({.name = "pdayexpcop",
                 .caption = "期間預計療程明細表",
                 .function = {1, 10},
                 .family = Family::Lines,
                 .ranges = {{RangeKind::Dates, "服務日期 從", "nextdate", "cositem2", "nextdate", true, true},
                            {RangeKind::Customers, "客戶代號 從", "ctmno", "cositem2", "nextdate", false, false, false, true},
                            {RangeKind::Staff, "業務代號 從", "salesno", "cositem2", "nextdate", false, false, false, true}},
                 .optionCaption = "狀況",
                 .optionChoices = {"已結", "未結", "全部"},
                 .modeless = true,
                 .courseBox = true,
                 .wordCaption = "期間預計%1明細報表",
                 .lineTable = "cositem2",
                 .headerTable = "cosalc",
                 .headerKey = "salcno",
                 .derived = {Derived::ExpectedServices},
                 .orders = {{"salcno", "pkno"}},
                 .layouts = {"rpdayexpcop"}});
    // One stored receipt or payment: what it settled and what it offset.
    for (bool payment : {false, true})
        k.push_back({.name = payment ? "pcashout" : "pcashin",
                     .caption = payment ? "應付沖帳資料列印" : "應收沖帳資料列印",
                     .function = {payment ? 4 : 5, payment ? 4 : 7},
                     .family = Family::Totals,
                     .number = payment ? NumberBox{"沖帳序號", "seekcashout", "cashout", "cashino", "cashoutn"}
                                       : NumberBox{"沖帳序號", "seekcashin", "cashin", "cashino", "cashinn"},
                     .callerRights = true,
                     .lineTable = payment ? "cashotra" : "cashtra",
                     .headerTable = payment ? "cashout" : "cashin",
                     .headerKey = "cashino",
                     .derived = {Derived::SettlementSheet},
                     .layouts = {payment ? "rpcashout" : "rpcashin"},
                     .empty = {"S無資料", "SNo data"}});
}

} // namespace vn::trade::reports
