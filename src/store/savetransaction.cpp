/*
 * Runs a caller's save steps inside one transaction and repeats the whole of it, from begin to
 * commit, when the failure is one that a new attempt can cure. The kind of failure and the point
 * it struck decide between another attempt and giving up. The text functions word what the user
 * reads while attempts go on and when they end.
 */
#include "store/savetransaction.h"

#include "store/texts.h"
#include "store/transaction.h"

namespace vn::store {

QString saveRetryText(bool english, int attempt)
{
    // The number is padded to five places: attempt 2 ends the text as four spaces and "2".
    return uiText(english, "通道品質不良,請檢查通道<commimt error>...#", "Connection quality is poor, check the connection<commimt error>...#")
        + QString::number(attempt).rightJustified(5);
}

QString saveGivenUpText(bool english)
{
    return uiText(english, "存檔通道連結不成功(Set Commit. Error),請重存", "Save connection is not successful(Set Commit. Error),請重存");
}

QString beginRetryText(bool english, int attempt)
{
    return uiText(english, "通道品質不良,請檢查通道<trans error>.....#", "Connection quality is poor, check the connection<trans error>.....#")
        + QString::number(attempt).rightJustified(5);
}

QString beginGivenUpText(bool english)
{
    return uiText(english, "W通道連結不成功(Set Trans. Error),請重存", "WConnection is not successful(Set Trans. Error),please re-save");
}

QString saveUnknownOutcomeText(bool english)
{
    return uiText(english, "存檔時與資料庫的連線中斷,無法確定是否已存檔,請查看資料後再操作",
                  "The connection to the database was lost while saving; whether the save was stored is unknown: look at the data before doing it again");
}

// The steps may run several times, and a rollback undoes only database work, so whatever else they
// change must bear being done again.
Status runSaveTransaction(Store& store, const std::function<Status()>& steps, const SaveRetry& retry)
{
    // Inside an open transaction the steps just join it; commit and retry stay with the outer
    // caller.
    if (store.transactionDepth() > 0)
        return steps();
    int attempts = retry.attempts > 0 ? retry.attempts : store.config().saveAttempts;
    if (attempts <= 0)
        attempts = 20;
    auto failureOf = [&] { return retry.failureOf ? retry.failureOf() : store.lastFailure(); };
    for (int attempt = 1;; ++attempt) {
        // Otherwise a failure kind left from an earlier attempt could be taken for this one's.
        store.clearLastFailure();
        bool committing = false;
        bool begun = false;
        Status s;
        {
            Transaction tx(store);
            s = tx.status();
            begun = bool(s);
            if (s)
                s = steps();
            if (s) {
                committing = true;
                s = tx.commit();
            }
            if (!s)
                tx.rollback();
        }
        if (s)
            return s;
        const Store::FailureKind kind = failureOf();
        // The commit may have reached the server before the connection broke, so repeating the
        // steps could store the save twice.
        if (committing && kind == Store::FailureKind::ConnectionLost)
            return Status::fail(saveUnknownOutcomeText(store.english()));
        // A transaction the server would not begin (its connection gone and
        // not made again) is tried again, as a failed commit is.
        if (!begun && kind == Store::FailureKind::ConnectionLost) {
            if (attempt >= attempts)
                return Status::fail(beginGivenUpText(store.english()));
            if (store.retryNotifier())
                store.retryNotifier()(attempt + 1, beginRetryText(store.english(), attempt + 1));
            continue;
        }
        // A connection lost during the steps also ends here, with the steps' own message.
        if (kind != Store::FailureKind::Serialization)
            return s;
        // With 3 attempts the notifier hears of 2 and 3, and the third failure gives up.
        if (attempt >= attempts)
            return Status::fail(saveGivenUpText(store.english()));
        if (store.retryNotifier())
            store.retryNotifier()(attempt + 1, saveRetryText(store.english(), attempt + 1));
    }
}

Status runSaveTransaction(Store& store, const QStringList& holds, const std::function<Status()>& steps, const SaveRetry& retry)
{
    return runSaveTransaction(
        store,
        [&]() -> Status {
            // Locking within the steps makes each attempt take the locks anew in its own
            // transaction.
            if (Status locked = store.lockTables(holds); !locked)
                return locked;
            return steps();
        },
        retry);
}

} // namespace vn::store
