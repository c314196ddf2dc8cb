#pragma once
// The continuous subsidiary ledger: the account ledger of every account of
// a range of the chart, one after another, each its own report run.

#include "accounting/books.h"

#include <functional>

namespace vn::reporting {
class ReportSession;
}

namespace vn::accounting {

struct ContinuousLedgerOptions {
    bool summary = false;        // "總科目": the summary accounts, each merging its detail accounts
    QString fromItem, toItem;    // a blank bound is open: the first or the last account
    QDate from, to;
    bool monthly = false;        // "月份小計": the layout with monthly subtotals
};

// The accounts of the range in code order: detail mode every account from
// `fromItem` to `toItem`; summary mode every "-000" account whose first four
// characters lie between those of the bounds.
store::Result<QStringList> continuousLedgerAccounts(store::Store& st, const ContinuousLedgerOptions& options);

// The ledger of one listed account, with the range as entered and the
// layout of the options.
store::Result<Book> continuousLedgerBook(store::Store& st, const core::Globals& g, const ContinuousLedgerOptions& options,
                                         const QString& itemno);

// The ledgers of the range's accounts, each as `continuousLedgerBook`
// gives it, built in one walk (see `accountLedgers`): `next(position,
// count)` before each account (false stops before it), then `each(position,
// count, book)`; a failure of `each` stops the walk and is answered.
store::Status continuousLedgerBooks(store::Store& st, const core::Globals& g, const ContinuousLedgerOptions& options,
                                    const std::function<bool(int, int)>& next,
                                    const std::function<store::Status(int, int, Book&)>& each);

// The wait text of account `position` (from 1) of `count`.
QString continuousLedgerWaitText(int position, int count);

// The run: for each account, `next(position, count)` first (false stops
// before it: F4 or the progress window's cancel), then its ledger, then one
// report run with nTotpage 0, unless 3:250 leaves the empty ledger out.
// Answers the accounts printed.
store::Result<QStringList> printContinuousLedger(store::Store& st, const core::Globals& g, reporting::ReportSession& reports,
                                                 const ContinuousLedgerOptions& options, int mode, int frompage, int topage,
                                                 const QString& exportprg, const std::function<bool(int, int)>& next = {});

} // namespace vn::accounting
