#pragma once
// A save's transaction, run again whole when the server ends it for a
// deadlock or a serialization failure (SQLSTATE 40P01, 40001): the steps
// write everything again from what the caller holds, so nothing is saved
// twice. Nothing else is run again; in particular a connection lost while
// committing leaves the outcome unknown (the server may have committed),
// which is said as such.
//
// The attempts in all come from the store's configuration (main 81; 0 gives
// 20); before each new attempt the store's retry notifier is told the
// attempt number and the wait text. Inside an open transaction the steps
// run once: the outermost save owns the re-runs.

#include "store/result.h"
#include "store/store.h"

#include <functional>

namespace vn::store {

struct SaveRetry {
    int attempts = 0;   // 0: the store's configuration
    // How the attempt failed; unset: Store::lastFailure.
    std::function<Store::FailureKind()> failureOf;
};

Status runSaveTransaction(Store& store, const std::function<Status()>& steps, const SaveRetry& retry = {});
// The same for a save that writes `holds` (qualified table names): each
// attempt first locks them all, in the store's lock order, before any
// other statement, so two stations' saves never each hold a table (or an
// embedded file) that the other waits for. Inside an open transaction the
// caller's transaction holds what it holds; the tables are locked there
// too, after what it took already.
Status runSaveTransaction(Store& store, const QStringList& holds, const std::function<Status()>& steps, const SaveRetry& retry = {});

// The wait text before attempt `attempt` and the message after the last one.
QString saveRetryText(bool english, int attempt);
QString saveGivenUpText(bool english);
QString saveUnknownOutcomeText(bool english);
// The wait text and the last message when a save's transaction cannot be begun.
QString beginRetryText(bool english, int attempt);
QString beginGivenUpText(bool english);

} // namespace vn::store
