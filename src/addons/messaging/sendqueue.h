#pragma once
// The record of a bulk mail or SMS run, which survives a crash. A run and
// its recipients are stored in one transaction before the first send; each
// recipient's "sending" is committed before it is handed over and its
// outcome after, so a run that died in between leaves that recipient
// "unknown" (it may have arrived) and a resumed run sends only the pending
// ones. One station runs a job at a time: it claims the job by one
// conditional update. One run sends once per distinct address; the
// repeats are stored as skipped, naming the first row.

#include "core/globals.h"
#include "store/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::addons {

enum class SendChannel { Sms, Mail };
enum class RecipientState { Pending = 0, Sending = 1, Sent = 2, Failed = 3, Unknown = 4, Skipped = 5 };

struct SendRecipient {
    QString code;
    QString name;
    QString address;   // mail address or mobile number
};

struct SendJobHeader {
    QString formName;   // the bulk window that runs it
    SendChannel channel = SendChannel::Sms;
    QString party;      // "ctm" or "sup"
    QString subject;
    QString body;
};

// The address a run compares: mail lower-cased and trimmed, numbers
// without blanks and "-".
QString addressKey(SendChannel channel, const QString& address);

// Stores the job and its recipients in one transaction; answers the job's
// number.
store::Result<QString> createSendJob(store::Store& st, const core::Globals& g, const SendJobHeader& header,
                                     const QList<SendRecipient>& recipients, const QDateTime& now = QDateTime::currentDateTime());

// This run of the program as a station name.
QString sendStation(const core::Globals& g);
// Claims the job for `station`: true when no other live station holds it
// (a holder whose beat is older than `staleSeconds` is taken over).
store::Result<bool> claimSendJob(store::Store& st, const QString& jobno, const QString& station,
                                 const QDateTime& now = QDateTime::currentDateTime(), int staleSeconds = 120);

struct SendCounts {
    int sent = 0;
    int failed = 0;
    int skipped = 0;
    int unknown = 0;
    int pending = 0;
};
store::Result<SendCounts> sendCounts(store::Store& st, const QString& jobno);

struct RecipientRow {
    int seq = 0;
    QString code;
    QString name;
    QString address;
};
// Hands one recipient over: nullopt when it was accepted, else why not.
using Deliver = std::function<std::optional<QString>(const RecipientRow& row)>;
// The same, begun while the recipient's "sending" is being committed: what
// comes before the message itself (the connection, the greeting, the
// envelope) may go on meanwhile, but the message goes out only after
// `cleared` answered true. On false (the mark was not stored) nothing may
// go out, and the answer is not recorded.
using DeliverWhenCleared = std::function<std::optional<QString>(const RecipientRow& row, const std::function<bool()>& cleared)>;
struct RunHooks {
    std::function<bool()> cancelled;                        // asked before each recipient
    std::function<void(int done, int total)> progress;      // before the first recipient and after each
    std::function<void(const RecipientRow& row)> before;     // before each hand-over (a pause between messages)
    // Waits for one hand-over, which runs on a thread of its own (none: the
    // run just waits). A window waits beside its own thread, so it keeps
    // answering while a server is slow; the send record is written by the
    // caller's thread only.
    std::function<std::optional<QString>(const std::function<std::optional<QString>()>& handOver)> handOver;
};
// Runs a claimed job: recipients left "sending" by a dead run become
// "unknown"; then each pending one in order until none is left or the run
// is cancelled (the rest stay pending). The job ends "done" or "paused".
// Answers the counts after the run.
store::Result<SendCounts> runSendJob(store::Store& st, const QString& jobno, const QString& station, const Deliver& deliver,
                                     const RunHooks& hooks = {});
store::Result<SendCounts> runSendJob(store::Store& st, const QString& jobno, const QString& station,
                                     const DeliverWhenCleared& deliver, const RunHooks& hooks = {});

// Puts the chosen unknown recipients back to pending (after the user was
// told they may have arrived already).
store::Status resendUnknown(store::Store& st, const QString& jobno, const QList<int>& seqs);

struct UnfinishedJob {
    QString jobno;
    QString created;
    QString subject;
    SendCounts counts;
};
// The window's jobs with recipients still pending or unknown, oldest first.
store::Result<QList<UnfinishedJob>> unfinishedSendJobs(store::Store& st, const QString& formName);
// The recipients of a job in a state, in order.
store::Result<QList<RecipientRow>> jobRecipients(store::Store& st, const QString& jobno, RecipientState state);

} // namespace vn::addons
