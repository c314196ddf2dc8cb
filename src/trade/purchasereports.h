#pragma once
// The period purchase reports, one set-based query each: requisition lines
// (`pdayprepo`, by requisition number), purchase lines (`pdayia`) and
// purchase-return lines (`pdayib`, by date then number, each document's tax
// kept on its last line only, so that a sum of `tax` counts it once) and
// payments (`pdaysis`, by date, with the supplier within a day for the
// supplier and plain views). Dates order as dates whatever the display
// format; ranges are inclusive, a begin after the end selects nothing;
// lines whose supplier, goods or header is gone still appear.

#include "core/globals.h"
#include "masters/stockreports.h"

namespace vn::trade {

enum class PeriodReport { Requisitions, Purchases, Returns, Payments };

struct PeriodReportOptions {
    PeriodReport kind = PeriodReport::Purchases;
    QDate from, to;
    masters::CodeRange suppliers;
    masters::CodeRange goods;     // requisitions and returns
    int view = 1;                 // payments: 1 依日小計, 2 依廠商做小計, 3 一般, 4 票據
};

// The rows, the layout (`rpdayprepo`, `rpdayia`, `rpdayib`, `rpdaysid`,
// `rpdaysis`, `rpdaysig`, `rpdaysick`) and the decimals as variables; an
// empty return selection carries the message "s 查無資料".
store::Result<reporting::PreparedReport> periodPurchaseReport(store::Store& st, const core::Globals& g, const PeriodReportOptions& o);

} // namespace vn::trade
