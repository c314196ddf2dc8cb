/*
 * Describes two pairs of mirrored reports, party totals and settlement sheets, each pair built by
 * a loop over a flag that picks the purchase or the sales side. The engines read the side back
 * from the table names: partyTotalsRun takes lineTable "inp" to mean suppliers, and
 * settlementSheetRun takes headerTable "cashout" to mean a payment. Renaming a table here would
 * therefore silently switch the side.
 */
#include "trade/reports/kinds.h"

namespace vn::trade::reports {

// Adds pinptot, poutptot, pcashin and pcashout, in that order. The totals kinds name the document
// table as both line and header table, because partyTotalsRun sums amounts straight from the
// documents. Their second option choice, account months, is the option 2 tested there. RangeSpec
// and NumberBox are spelled out in the conditionals because a bare braced list cannot be an
// operand of ?:.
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
