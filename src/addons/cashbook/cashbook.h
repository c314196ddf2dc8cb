#pragma once
// The figures of the income-and-expense book's prints and reports, each
// from set-based statements with bound values, no widgets:
//
//   pcashfmt    one document's stored lines, filled to ten-line pages     rpcashfmt
//   pchksign    one receipt run per line of a document (of one customer)  rpchksign
//   pcashd      every line of a period in an item range                   rpcashd
//   pcash       income and expense per item                               rpcash
//   pcashlist2  every line of a period after the opening balance, with    rpcashlist2
//               the running balance
//   pcashdd     the same per day                                          rpcashdd
//   pcashio     income and expense per item with the running net          rpcashio
//   pycasho     a year's expense per item and month                       rpycasho
//   pycashi     a year's income per item and month                        rpycashi
//
// Income is `tpricea`, expense `tpriceb`, the net income minus expense; a
// line's date is its document's (the book stamps it at every save). Dates
// include both ends. An item not on file names its lines with an empty
// name. Running balances are accumulated exactly; `presum` of the period
// lists holds each running value with its cents, as the amounts and the
// final balance handed to the layout (`lnPresum`) do, so a row's balance
// and the total agree.

#include "core/globals.h"
#include "masters/stockreports.h"
#include "store/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace vn::addons {

using CashReport = reporting::PreparedReport;

// The print of the stored document `number`: its lines in line order with
// the item names, and, when their count is not a whole number of pages of
// ten, the marker row "***   以   下   空   白   ***" and blank rows up to
// the page's end. Variables: nTpricea, nTpriceb, nTotrecno, nTotalpage,
// cAmodec and the header (cTradeno, dDatadate, cSalesno, cSalesname).
store::Result<CashReport> cashDocumentPrint(store::Store& st, const core::Globals& g, const QString& number);

// The receipts of one document: its lines in line order, less those of
// other customers when `customer` is not blank, and per line the values
// of its run. "W無此資料" when no line remains.
struct ReceiptPrint {
    reporting::ReportTable rows;
    QList<QVariantMap> runs;
};
store::Result<ReceiptPrint> receiptPrint(store::Store& st, const core::Globals& g, const QString& number, const QString& customer);
// The year, month and day pieces of a date ("2024", "03", "05"); for an
// empty date each piece is `blank` repeated (blanks in the book's prints,
// "0000", "00", "00" on the cheque sign-off sheets).
struct DatePieces {
    QString year, month, day;
};
DatePieces datePieces(const QDate& date, QChar blank = u' ');

// A period with the optional filters of the window that reads it.
struct CashPeriod {
    QDate from, to;
    QString itemFrom, itemTo;   // both ends included
    QString customer;           // blank: every customer
    QString goods;              // blank: all goods
};

// The first and last date on file (document dates, or line dates when
// `lineDates`) and the first and last item code.
struct CashDefaults {
    QDate from, to;
    QString itemFrom, itemTo;
};
store::Result<CashDefaults> cashDefaults(store::Store& st, bool lineDates);

// The net of every line dated before `from`.
store::Result<store::Decimal> cashOpeningBalance(store::Store& st, const QDate& from);

store::Result<CashReport> cashDetailReport(store::Store& st, const core::Globals& g, const CashPeriod& p);
store::Result<CashReport> cashItemTotals(store::Store& st, const core::Globals& g, const CashPeriod& p);
store::Result<CashReport> cashJournal(store::Store& st, const core::Globals& g, const QDate& from, const QDate& to);
store::Result<CashReport> cashDailyTotals(store::Store& st, const core::Globals& g, const QDate& from, const QDate& to);
// The item bounds are trimmed: a blank one sets no limit, and the end
// bound also admits longer codes that begin with it.
store::Result<CashReport> cashProfit(store::Store& st, const core::Globals& g, const CashPeriod& p);

// The monthly analysis of the Western `year` (every day of it), expense
// (pycasho, items whose year adds up to 0 left out) or income (pycashi).
struct MonthlyAnalysis {
    int year = 0;                // Western
    QString itemFrom, itemTo;
    QString customer;
    bool expense = true;
};
store::Result<CashReport> monthlyAnalysis(store::Store& st, const core::Globals& g, const MonthlyAnalysis& a);
// The year field as main 31 shows it (the Republic of China year under
// "0"), and the Western year of what was typed there.
int shownYear(const core::Globals& g, const QDate& date);
int westernYear(const core::Globals& g, int shown);

} // namespace vn::addons
