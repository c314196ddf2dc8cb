#pragma once
// The point and prepayment reports, each one set-based statement with bound
// values whose rows go to the report output as they are read:
//   pctmpoint   "客戶點數餘額明細表"  customers of a filtered range with their balances
//   ppointio    "客戶點數異動明細表"  per customer his point movements of a period after
//               his carried balance, with the running balance, computed in SQL;
//               customers without rows are left out
//   pdpreout    "期間預收明細報表"    the prepayments of a period, by date
//   pctmprepay  "客戶預收餘額報表"    the customers' prepayment balances
//   pprqtyio    "客戶預收狀況報表"    prepayments and the receipts that used prepayment
// A code range's blank upper bound admits every code; dates include both ends.

#include "core/globals.h"
#include "masters/stockreports.h"
#include "store/cancel.h"

#include <QDate>
#include <QStringList>

namespace vn::addons {

using masters::CodeRange;
using Report = reporting::PreparedReport;

struct CustomerPointFilter {
    CodeRange customers;
    QString address;          // `addressc` contains it
    QString areas;            // area codes separated by commas, matched whole
    QString kind;             // `ckindno`, blank: all
    QString staff;            // `salesno`, blank: all
    QStringList userFields;   // up to five texts matched against udffld1..5
};
store::Result<Report> customerPointReport(store::Store& st, const core::Globals& g, const CustomerPointFilter& f,
                                          const store::CancelWatch& watch = {});

struct PeriodRange {
    CodeRange customers;
    QDate from;   // invalid: no lower limit
    QDate to;
};
store::Result<Report> pointMovementReport(store::Store& st, const core::Globals& g, const PeriodRange& r, const store::CancelWatch& watch = {});
store::Result<Report> periodPrepaymentReport(store::Store& st, const core::Globals& g, const PeriodRange& r,
                                             const store::CancelWatch& watch = {});
store::Result<Report> prepaymentBalanceReport(store::Store& st, const core::Globals& g, const CodeRange& customers, bool excludeZero,
                                              const store::CancelWatch& watch = {});
store::Result<Report> prepaymentUseReport(store::Store& st, const core::Globals& g, const PeriodRange& r, const store::CancelWatch& watch = {});

// The statement of `ppointio` and its values, for the bench's floor.
QString pointMovementSql(bool hasFrom);

} // namespace vn::addons
