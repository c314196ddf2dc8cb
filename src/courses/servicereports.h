#pragma once
// The course-service reports shown by the trade report window
// (trade/reports/reportwindow.h), as rows of its kinds table that run
// engines of their own:
//
//   psbonusi    "業務獎金明細表"  the salesperson's bonus on each service line   rpsbonusi
//   ptotsb      "服務獎金統計表"  the salespersons' bonuses, one row each          rptotsb
//   pdayexpcop  "期間預計療程明細表" the balances due for a service in a period   rpdayexpcop
//
// The staff's bonuses by service slot (`pbonusi`, `pdaybonus`) are rows of
// the course report table (coursereports.h).

#include "trade/reports/engines.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::courses {

const std::vector<trade::reports::ReportKind>& serviceReportKinds();
// The row of a window, or nullptr.
const trade::reports::ReportKind* serviceReportKind(QStringView name);

// The course service lines of the ranges with the customer's, course's and
// salesperson's names and the bonus `totaprice` = tradeqty × bonusprice at
// four decimals. A Lines kind streams them by salesperson, date, record and
// line; a Totals kind gives one row per salesperson with the quantities and
// bonuses summed, its other columns from its first line.
store::Result<trade::reports::ReportRun> salesBonusRun(store::Store& st, const core::Globals& g, const trade::reports::ReportKind& kind,
                                                       const trade::reports::Selection& s);

// The course balances whose next service date lies in the period, of the
// customer range, whose course order exists and has its salesperson in the
// staff range, of the course typed (compared over the shorter text) and of
// the status option (1 closed, 2 open, 3 all), by course order.
store::Result<trade::reports::ReportRun> expectedServicesRun(store::Store& st, const core::Globals& g,
                                                             const trade::reports::ReportKind& kind, const trade::reports::Selection& s);

void registerServiceReports(framework::ScreenRegistry& registry);

} // namespace vn::courses
