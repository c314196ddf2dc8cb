#pragma once
// The figures of the supplier payables statements, from the purchases and
// purchase returns as the payments left them: a purchase is open by its
// total less paid less discount, a return while its `paymark` is 1. Every
// amount is turned into the local currency per document (its rate, 1 when
// 0) and rounded to the amount decimals (main setting 252) before it is
// added. Account months compare as text: earlier, this month, later.

#include "core/globals.h"
#include "reporting/reportdata.h"
#include "store/decimal.h"
#include "store/result.h"

namespace vn::store {
class Store;
}

namespace vn::trade {

struct SupplierFigures {
    store::Decimal predebt;    // lnPredebt: earlier months' open purchases less their open returns
    store::Decimal predent;    // lnPredent: this month's open purchases
    store::Decimal predent1;   // lnPredent1: this month's open returns
};
store::Result<SupplierFigures> supplierFigures(store::Store& st, const core::Globals& g, const QString& supplier, const QString& month);

// The month totals of the per-document statement over all of this month's
// purchases and its open returns, each document once (returns negated):
// a tax-included document (`taxmark` 2) splits its total into
// INT(total ÷ 1.05 + 0.5) and the rest; others keep `amount` and `tax`.
struct MonthTotals {
    store::Decimal tax;        // lnTax
    store::Decimal amount;     // lnAmount
    store::Decimal settled;    // lnTotpay: paid plus discount
};
store::Result<MonthTotals> supplierMonthTotals(store::Store& st, const core::Globals& g, const QString& supplier, const QString& month);

// A statement's rows for one supplier and month, the previous-balance row
// "上期未付" (no date, `clsmark` "u") first, then by date (as a date, not
// as its text in the display format) and number. Per document
// (`psupde3`): this month's open purchases, then its open returns
// (`clsmark` "a"); the previous-balance row whenever there are rows, else
// only when the balance is not 0. Per goods line (`psupde`): the lines of
// those documents with their document's marks and totals; the previous-
// balance row only when the balance is not 0.
store::Result<reporting::ReportTable> statementRows(store::Store& st, const core::Globals& g, const QString& supplier, const QString& month,
                                                    bool perDocument);
// The suppliers a statement run covers: `psupde` the suppliers on file
// within the range, `psupde3` those with a purchase; none fails with
// "S無此查詢資料".
store::Result<QStringList> statementSuppliers(store::Store& st, const QString& from, const QString& to, bool perDocument);

// `ptsupde`'s rows, one per supplier of the documents within the range
// (by code), without the suppliers who owe nothing in all: supno, PUNPAY,
// NOWAMO, NOWBACK, NOWPAY, NEXTAMO, NEXTBACK, NEXTPAY, NOWUNPAY, SUBTOT.
store::Result<reporting::ReportTable> payablesSummary(store::Store& st, const core::Globals& g, const QString& from, const QString& to,
                                                      const QString& month);

} // namespace vn::trade
