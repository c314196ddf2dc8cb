/*
 * Keeps bulk sends as jobs in the store, with one row per recipient, so that an interrupted run
 * can be taken up again. A job is created with its recipients, claimed by a station and then run;
 * the run goes on only while the job is marked running for that same station, so the claim must
 * come first. Each recipient is marked as sending on disk before the message may leave, so a
 * broken run shows who may already have it. Such recipients become unknown and are sent to again
 * only after resendUnknown has put them back to pending.
 */
#include "addons/messaging/sendqueue.h"

#include "store/store.h"
#include "store/transaction.h"

#include <QHash>
#include <QSqlQuery>
#include <QUuid>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vn::addons {

namespace {

// Every part is padded to a fixed width, from the year down to the second, so comparing two stamps
// as text orders them by time. claimSendJob relies on this when it looks for an old beat.
const QString kStampFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
// Each row binds seven values of its own and shares the job number, so a full statement carries
// 1401 parameters. A list of 450 recipients takes three statements, of 200, 200 and 50 rows.
constexpr int kRowsPerInsert = 200;

QString stamp(const QDateTime& t) { return t.toString(kStampFormat); }

// One hand-over on a thread of its own, begun before its recipient's
// "sending" is committed; the message waits at the gate until the caller's
// thread opens it (the mark is on disk) or shuts it (the mark failed).
class Flight {
public:
    // The row is copied into the thread, but deliver is held by reference and must outlive the
    // flight.
    Flight(const DeliverWhenCleared& deliver, const RecipientRow& row)
        : m_thread([this, &deliver, row] { m_outcome = deliver(row, [this] { return passed(); }); })
    {
    }
    // Shuts the gate if nobody has decided yet; otherwise the thread would go on waiting in
    // passed() and the join would never return. After an open(true) the call changes nothing.
    ~Flight()
    {
        open(false);
        if (m_thread.joinable())
            m_thread.join();
    }
    // The first call decides and later ones have no effect, so the destructor cannot take back a
    // message already let go.
    void open(bool go)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_gate) {
            m_gate = go;
            m_changed.notify_all();
        }
    }
    // Waits for the hand-over's end.
    std::optional<QString> outcome()
    {
        // The gate must have been decided before this, or the join waits for a thread that is
        // itself waiting. Once joined, m_outcome can be read without the lock.
        if (m_thread.joinable())
            m_thread.join();
        return m_outcome;
    }

private:
    bool passed()
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested before waiting, so a gate decided before the thread gets here is
        // not missed.
        m_changed.wait(lock, [this] { return m_gate.has_value(); });
        return *m_gate;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Empty while undecided; then true to send, false to drop the message.
    std::optional<bool> m_gate;
    std::optional<QString> m_outcome;
    std::thread m_thread;   // last: it starts once the rest is made
};

store::Status setRecipient(store::Store& st, const QString& jobno, int seq, RecipientState state, const QString& reason)
{
    return st.run(QStringLiteral("UPDATE cr.vxsendrcp SET state = :s, reason = :r, stamp = :t WHERE jobno = :j AND seq = :q"),
                  {{QStringLiteral("s"), int(state)},
                   {QStringLiteral("r"), reason.left(200)},
                   {QStringLiteral("t"), stamp(QDateTime::currentDateTime())},
                   {QStringLiteral("j"), jobno},
                   {QStringLiteral("q"), seq}});
}

} // namespace

// Makes the form in which two addresses count as the same. Mail ignores letter case and outer
// blanks; a number loses its blanks, hyphens and tabs, so "02-12 34" and "021234" share a key.
// Other characters, such as a leading plus, still make a difference.
QString addressKey(SendChannel channel, const QString& address)
{
    if (channel == SendChannel::Mail)
        return address.trimmed().toLower();
    QString n = address;
    n.remove(u' ').remove(u'-').remove(u'\t');
    return n;
}

// Stores the job and all its recipients in one transaction, committed at the end, so no run can
// find a job with part of its list. Returns the new job number.
store::Result<QString> createSendJob(store::Store& st, const core::Globals& g, const SendJobHeader& header,
                                     const QList<SendRecipient>& recipients, const QDateTime& now)
{
    const QString jobno = QUuid::createUuid().toString(QUuid::WithoutBraces);
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    store::Status s = st.run(
        QStringLiteral("INSERT INTO cr.vxsendjob (jobno, formname, channel, party, subject, body, userid, created, state, station, beat) "
                       "VALUES (:j, :f, :c, :p, :s, :b, :u, :t, 'open', '', '')"),
        {{QStringLiteral("j"), jobno},
         {QStringLiteral("f"), header.formName},
         {QStringLiteral("c"), header.channel == SendChannel::Mail ? QStringLiteral("mail") : QStringLiteral("sms")},
         {QStringLiteral("p"), header.party},
         {QStringLiteral("s"), header.subject.left(120)},
         {QStringLiteral("b"), header.body},
         {QStringLiteral("u"), g._xnowuser.left(10)},
         {QStringLiteral("t"), stamp(now)}});
    if (!s)
        return s;
    // Rows go in by a few hundred a statement; a repeat of an address is
    // stored skipped, naming the row that holds it first.
    QHash<QString, int> firstRow;
    for (int from = 0; from < recipients.size(); from += kRowsPerInsert) {
        QString sql = QStringLiteral("INSERT INTO cr.vxsendrcp (jobno, seq, code, name, address, addrkey, state, reason, stamp) VALUES ");
        QVariantMap p{{QStringLiteral("j"), jobno}};
        const int to = std::min<int>(int(recipients.size()), from + kRowsPerInsert);
        for (int i = from; i < to; ++i) {
            const SendRecipient& r = recipients[i];
            const QString key = addressKey(header.channel, r.address);
            // Counts from 1 through the whole list, not within a statement: the first row of the
            // second statement has index 200 and gets number 201.
            const int seq = i + 1;
            RecipientState state = RecipientState::Pending;
            QString reason;
            // If rows 1, 4 and 6 share a key, 4 and 6 are both skipped and both name row 1, since
            // the table keeps the first holder. It is declared outside the statement loop, so
            // repeats are found across statements as well.
            if (const auto it = firstRow.constFind(key); it != firstRow.cend()) {
                state = RecipientState::Skipped;
                reason = QStringLiteral("與第%1列相同").arg(*it);
            } else {
                firstRow.insert(key, seq);
            }
            // The parameter names start again at 0 in each statement. The single arg() call below
            // puts this number into all seven places.
            const QString n = QString::number(i - from);
            if (i > from)
                sql += u',';
            sql += QStringLiteral("(:j, :q%1, :c%1, :n%1, :a%1, :k%1, :s%1, :r%1, '')").arg(n);
            p.insert(QStringLiteral("q") + n, seq);
            p.insert(QStringLiteral("c") + n, r.code.trimmed().left(20));
            p.insert(QStringLiteral("n") + n, r.name.trimmed().left(60));
            p.insert(QStringLiteral("a") + n, r.address.trimmed().left(80));
            p.insert(QStringLiteral("k") + n, key.left(80));
            p.insert(QStringLiteral("s") + n, int(state));
            p.insert(QStringLiteral("r") + n, reason);
        }
        s = st.run(sql, p);
        if (!s)
            return s;
    }
    s = tx.commit();
    if (!s)
        return s;
    return jobno;
}

// When the globals carry no run id each call makes up a new one, so the caller must keep the
// result and use the same value for claiming and for running.
QString sendStation(const core::Globals& g)
{
    return (g._xsysrunid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : g._xsysrunid).left(40);
}

// Claims with one conditional update and judges by the number of rows changed, so there is no gap
// between looking and taking. False is no error: the job is done, does not exist, or is held by a
// station whose beat is recent enough.
store::Result<bool> claimSendJob(store::Store& st, const QString& jobno, const QString& station, const QDateTime& now,
                                 int staleSeconds)
{
    // A running job can be taken by its own station at any time, by another only when its beat is
    // too old. With staleSeconds at 60, a beat 61 seconds old is given up and one of exactly 60 is
    // not.
    auto n = st.runCounted(
        QStringLiteral("UPDATE cr.vxsendjob SET state = 'running', station = :me, beat = :now WHERE jobno = :j AND state <> 'done' "
                       "AND (state <> 'running' OR station = :me OR beat < :stale)"),
        {{QStringLiteral("me"), station},
         {QStringLiteral("now"), stamp(now)},
         {QStringLiteral("stale"), stamp(now.addSecs(-staleSeconds))},
         {QStringLiteral("j"), jobno}});
    if (!n)
        return n.status();
    return *n == 1;
}

store::Result<SendCounts> sendCounts(store::Store& st, const QString& jobno)
{
    auto q = st.exec(QStringLiteral("SELECT state, count(*) FROM cr.vxsendrcp WHERE jobno = :j GROUP BY state"),
                     {{QStringLiteral("j"), jobno}});
    if (!q)
        return q.status();
    SendCounts c;
    while (q->next()) {
        const int n = q->value(1).toInt();
        switch (RecipientState(q->value(0).toInt())) {
        case RecipientState::Pending: c.pending += n; break;
        // A row still marked as sending is counted with the unknown ones, as neither state tells
        // whether the message arrived. One sending and two unknown rows add up to 3.
        case RecipientState::Sending:
        case RecipientState::Unknown: c.unknown += n; break;
        case RecipientState::Sent: c.sent += n; break;
        case RecipientState::Failed: c.failed += n; break;
        case RecipientState::Skipped: c.skipped += n; break;
        }
    }
    return c;
}

store::Result<QList<RecipientRow>> jobRecipients(store::Store& st, const QString& jobno, RecipientState state)
{
    auto q = st.exec(QStringLiteral("SELECT seq, code, name, address FROM cr.vxsendrcp WHERE jobno = :j AND state = :s ORDER BY seq"),
                     {{QStringLiteral("j"), jobno}, {QStringLiteral("s"), int(state)}});
    if (!q)
        return q.status();
    QList<RecipientRow> rows;
    while (q->next())
        rows.append({q->value(0).toInt(), q->value(1).toString().trimmed(), q->value(2).toString().trimmed(),
                     q->value(3).toString().trimmed()});
    return rows;
}

// Adapts a plain deliver function to the gated form: it waits for clearance first and sends only
// then.
store::Result<SendCounts> runSendJob(store::Store& st, const QString& jobno, const QString& station, const Deliver& deliver,
                                     const RunHooks& hooks)
{
    return runSendJob(
        st, jobno, station,
        [&deliver](const RecipientRow& row, const std::function<bool()>& cleared) -> std::optional<QString> {
            // The empty string only ends the call. The run does not read the outcome of a flight
            // whose gate was shut, so nothing is recorded from it.
            if (!cleared())
                return QString();
            return deliver(row);
        },
        hooks);
}

// Sends to the pending recipients in the order of their numbers. With three of them and no pause
// there are four commits: the first marks 1 as sending, the second stores its outcome and marks 2,
// the third does the same for 2 and 3, and the last stores the outcome of 3 and closes the job.
store::Result<SendCounts> runSendJob(store::Store& st, const QString& jobno, const QString& station,
                                     const DeliverWhenCleared& deliver, const RunHooks& hooks)
{
    const QVariantMap job{{QStringLiteral("j"), jobno}};
    // A recipient a dead run left in hand-over may have arrived.
    if (store::Status s = st.run(QStringLiteral("UPDATE cr.vxsendrcp SET state = 4, reason = '' WHERE jobno = :j AND state = 1"), job); !s)
        return s;
    auto pending = jobRecipients(st, jobno, RecipientState::Pending);
    if (!pending)
        return pending.status();
    const int total = int(pending->size());
    int done = 0;
    bool stopped = false;
    // A recipient's outcome is committed with the next one's "sending", in
    // one transaction before that one's message goes out: each hand-over
    // stays between the two commits, at one commit a recipient. The next
    // session opens while that commit is written; its message waits for
    // it. Before a pause the outcome is committed at once, so it never
    // waits through one.
    struct Outcome {
        int seq = 0;
        std::optional<QString> failure;
    };
    // Holds the outcome of the last hand-over until it is written; every way out of the loop has
    // to take care of it.
    std::optional<Outcome> unwritten;
    auto write = [&](const Outcome& o) {
        return setRecipient(st, jobno, o.seq, o.failure ? RecipientState::Failed : RecipientState::Sent, o.failure.value_or(QString()));
    };
    if (hooks.progress)
        hooks.progress(0, total);
    for (const RecipientRow& row : *pending) {
        // Looked at before anything is marked or started for this recipient, who therefore stays
        // pending for a later run.
        if (hooks.cancelled && hooks.cancelled()) {
            stopped = true;
            break;
        }
        if (hooks.before) {
            if (unwritten)
                if (store::Status s = write(*unwritten); !s)
                    return s;
            // Emptied after writing so that the transaction below does not write the same outcome
            // again.
            unwritten.reset();
            hooks.before(row);
        }
        Flight flight(deliver, row);   // shut on every way out below but the last
        {
            store::Transaction tx(st);
            if (!tx)
                return tx.status();
            // Still ours? Another station may have taken a job whose beat
            // we let grow old.
            auto held = st.runCounted(QStringLiteral("UPDATE cr.vxsendjob SET beat = :now WHERE jobno = :j AND station = :me AND state = 'running'"),
                                      {{QStringLiteral("now"), stamp(QDateTime::currentDateTime())}, {QStringLiteral("j"), jobno},
                                       {QStringLiteral("me"), station}});
            if (!held)
                return held.status();
            if (*held != 1) {
                // Our last hand-over's outcome is still ours to record.
                tx.rollback();
                if (unwritten)
                    (void)write(*unwritten);  // best-effort
                return store::Status::fail(QStringLiteral("這批傳送已由另一台工作站接手"));
            }
            if (unwritten)
                if (store::Status s = write(*unwritten); !s)
                    return s;
            // Must be on disk before the gate opens. If the program dies during the hand-over, the
            // next run finds this state and turns it into unknown instead of sending a second
            // time.
            if (store::Status s = setRecipient(st, jobno, row.seq, RecipientState::Sending, {}); !s)
                return s;
            if (store::Status s = tx.commit(); !s) {
                // The outcome went down with the failed commit, so it is tried once more by
                // itself. The current message has not left: its gate is still shut and the
                // flight's destructor drops it.
                if (unwritten)
                    (void)write(*unwritten);  // best-effort
                return s;
            }
        }
        flight.open(true);
        // Waits for the message to finish, either directly or through the hook, which may call
        // this from another thread.
        unwritten = Outcome{row.seq, hooks.handOver ? hooks.handOver([&] { return flight.outcome(); }) : flight.outcome()};
        ++done;
        if (hooks.progress)
            hooks.progress(done, total);
    }
    {
        store::Transaction tx(st);
        if (!tx)
            return tx.status();
        if (unwritten)
            if (store::Status s = write(*unwritten); !s)
                return s;
        // Paused or done both end the claim, but only a paused job can be claimed again. The
        // station is part of the condition, so a job that another one has taken over meanwhile is
        // left alone.
        if (store::Status s = st.run(QStringLiteral("UPDATE cr.vxsendjob SET state = :s, beat = '' WHERE jobno = :j AND station = :me"),
                                     {{QStringLiteral("s"), stopped ? QStringLiteral("paused") : QStringLiteral("done")},
                                      {QStringLiteral("j"), jobno}, {QStringLiteral("me"), station}});
            !s)
            return s;
        if (store::Status s = tx.commit(); !s)
            return s;
    }
    // Counted from the stored rows, so the figures cover earlier runs of the job too.
    return sendCounts(st, jobno);
}

// Puts the given recipients back to pending in one transaction, so that either all of them go out
// again or none.
store::Status resendUnknown(store::Store& st, const QString& jobno, const QList<int>& seqs)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    for (const int seq : seqs) {
        // The condition on the state protects the others: a number whose row is sent, failed or
        // skipped changes nothing.
        store::Status s = st.run(QStringLiteral("UPDATE cr.vxsendrcp SET state = 0 WHERE jobno = :j AND seq = :q AND state = 4"),
                                 {{QStringLiteral("j"), jobno}, {QStringLiteral("q"), seq}});
        if (!s)
            return s;
    }
    // claimSendJob refuses a job that is done, so it has to be reopened here before its recipients
    // can be reached again.
    if (store::Status s = st.run(QStringLiteral("UPDATE cr.vxsendjob SET state = 'paused' WHERE jobno = :j AND state = 'done'"),
                                 {{QStringLiteral("j"), jobno}});
        !s)
        return s;
    return tx.commit();
}

// Lists a form's jobs, oldest first, by what their recipients still need: 0 is pending, 1 sending
// and 4 unknown. The job's own state is not asked, so a job marked done appears as long as it has
// unknown recipients.
store::Result<QList<UnfinishedJob>> unfinishedSendJobs(store::Store& st, const QString& formName)
{
    auto q = st.exec(QStringLiteral("SELECT j.jobno, j.created, j.subject FROM cr.vxsendjob j WHERE j.formname = :f AND EXISTS "
                                    "(SELECT 1 FROM cr.vxsendrcp r WHERE r.jobno = j.jobno AND r.state IN (0, 1, 4)) ORDER BY j.created"),
                     {{QStringLiteral("f"), formName}});
    if (!q)
        return q.status();
    QList<UnfinishedJob> jobs;
    while (q->next())
        jobs.append({q->value(0).toString().trimmed(), q->value(1).toString().trimmed(), q->value(2).toString().trimmed(), {}});
    // The counts are fetched only after the list has been read to its end. If one of them fails,
    // the whole call fails.
    for (UnfinishedJob& j : jobs) {
        auto c = sendCounts(st, j.jobno);
        if (!c)
            return c.status();
        j.counts = *c;
    }
    return jobs;
}

} // namespace vn::addons
