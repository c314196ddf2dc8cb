#pragma once
// The point and credit rechecks (`chkctmpoint`, `chkcredit`): a stored
// customer balance rebuilt from every stored document, for the customers
// whose code lies in a range (both ends included), in one transaction that
// holds the documents and the customers against other stations' writes
// from before the sums to the commit, so a document saved meanwhile is
// either counted or waits until the run is over; never lost.
//   points  pointqty  = Σ receipts (addpoint − usepoint) + Σ prepayments addpoint
//   credit  usecredit = Σ sales round(tamount × rate) − Σ receipts round(totpay × rate),
//           each document rounded to the amount decimals, a rate of 0 counting as 1.
// A customer without documents gets 0; the point stop is not consulted.
// Cancelling rolls everything back. Each run writes a change-log entry with
// the range and the customers whose balance changed.

#include "core/globals.h"
#include "store/cancel.h"
#include "store/result.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::addons {

struct RecheckRange {
    QString from;   // blank: from the lowest code
    QString to;
};

struct RecheckResult {
    int customers = 0;        // customers in the range
    QStringList changed;      // codes whose balance changed, in code order
};

// Told each step of the run (done, total steps); `cancel` answering true
// stops the run, which then rolls back and fails with the store's words.
struct RecheckProgress {
    std::function<void(int, int)> step;
    std::shared_ptr<store::CancelFlag> cancel;
    std::function<void()> pump;
};

store::Result<RecheckResult> recheckPoints(store::Store& st, const core::Globals& g, const RecheckRange& range,
                                           const RecheckProgress& progress = {});
store::Result<RecheckResult> recheckCredit(store::Store& st, const core::Globals& g, const RecheckRange& range,
                                           const RecheckProgress& progress = {});

// The statements of each recheck, for a bench to run the same work by
// other means: the update over the range bound as :lo and :hi.
QString pointsRecheckSql();
QString creditRecheckSql(int amountDecimals);

} // namespace vn::addons
