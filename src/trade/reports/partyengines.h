#pragma once
// The engines of the party totals (purchases per supplier, sales per
// customer), the salesperson bonuses on course services, the expected
// course services and the settlement sheets. Each is one or two set-based
// statements with bound values; linesRun and totalsRun hand a kind whose
// row names one of their derived rules to these functions.

#include "trade/reports/engines.h"

namespace vn::trade::reports {

// Purchases (or sales) and their returns per party of the range, by date or
// by account month (option 2): amounts and tax summed as stored, the tax
// netted; the party's first document in stored order (its first return when
// it has none) gives the date and the month, its first record the name, cut
// to 20 code-page-950 bytes at a character boundary. Rows in party order;
// empty when nothing is in range.
store::Result<ReportRun> partyTotalsRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// The course service lines of the ranges with the customer's, course's and
// salesperson's names and the bonus `totaprice` = tradeqty × bonusprice at
// four decimals. A Lines kind streams them by salesperson, date, record and
// line; a Totals kind gives one row per salesperson with the quantities and
// bonuses summed, its other columns from its first line.
store::Result<ReportRun> salesBonusRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// The course balances whose next service date lies in the period, of the
// customer range, whose course order exists and has its salesperson in the
// staff range, of the course typed (compared over the shorter text) and of
// the status option (1 closed, 2 open, 3 all), by course order.
store::Result<ReportRun> expectedServicesRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// One stored receipt (or payment, for a kind over `cashout`) as a sheet of
// eight text columns: the block of the documents it settled and the block
// of the returns it offset, each with a heading, titles, its rows in stored
// order and a total of the printed whole numbers; a block without rows is
// left out. The header's values are the run's variables.
store::Result<ReportRun> settlementSheetRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// An amount of the settlement sheet: rounded to the amount decimals, then
// written as a whole number right-aligned in 10 characters.
QString sheetAmount(const store::Decimal& amount, int amountDecimals);

} // namespace vn::trade::reports
