#pragma once
// Stopping a running statement at the user's request (the cancel button of
// a progress window, or another thread). While a store watches a flag
// (CancelScope), a running statement looks at it often and calls the
// watch's `pump` about every `pumpMs`, so a progress window in the same
// thread stays alive; once the flag is set the statement stops (a statement
// started after it does not run) and fails in the store's own words
// (cancelledText), and the caller's transaction rolls back as on any failure.
// The pump must not run statements of the same store (they fail at once:
// the connection is busy with the one that pumps). Scopes do not nest.

#include "store/result.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace vn::store {

class Store;

class CancelFlag {
public:
    // Any thread may set it.
    void cancel() { m_set.store(true, std::memory_order_relaxed); }
    bool isSet() const { return m_set.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_set{false};
};

struct CancelWatch {
    std::shared_ptr<const CancelFlag> flag;
    std::function<void()> pump;
    int pumpMs = 50;
    bool active() const { return flag != nullptr; }
    bool cancelled() const { return flag && flag->isSet(); }
};

// The store's statements run under the watch while the scope lives.
class CancelScope {
public:
    CancelScope(Store& store, CancelWatch watch);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    Store& m_store;
};

// Whether the statement still runs once the flag is set: the ones that
// undo a transaction's work (the caller's rollback after the cancel).
inline bool runsAfterCancel(const QByteArray& sql)
{
    const QByteArray word = sql.trimmed().left(8).toUpper();
    return word.startsWith("ROLLBACK") || word.startsWith("RELEASE");
}

// What a statement stopped by the user fails with.
QString cancelledText(bool english);
// What the store answers for a value the server finds too wide for its field.
QString widthFailureText(bool english);

// What a stepped run shares (a recount, a recheck): while it lives the
// store's statements stop once `cancelled` answers true (asked as they
// pump), and step(done) tells `progress` (done of `steps`) and then fails
// in the store's words once the run is cancelled. Either callback may be unset.
class SteppedRun {
public:
    SteppedRun(Store& store, bool english, int steps, std::function<void(int, int)> progress, std::function<bool()> cancelled)
        : m_flag(std::make_shared<CancelFlag>()), m_english(english), m_steps(steps), m_progress(std::move(progress)),
          m_cancelled(std::move(cancelled)), m_scope(store, watch(m_flag, m_cancelled))
    {
    }
    int steps() const { return m_steps; }
    Status step(int done) const
    {
        if (m_progress)
            m_progress(done, m_steps);
        if (m_flag->isSet() || (m_cancelled && m_cancelled()))
            return Status::fail(cancelledText(m_english));
        return Status::ok();
    }

private:
    static CancelWatch watch(const std::shared_ptr<CancelFlag>& flag, const std::function<bool()>& cancelled)
    {
        CancelWatch w;
        w.flag = flag;
        w.pump = [flag, cancelled] {
            if (cancelled && cancelled())
                flag->cancel();
        };
        return w;
    }
    std::shared_ptr<CancelFlag> m_flag;
    bool m_english;
    int m_steps;
    std::function<void(int, int)> m_progress;
    std::function<bool()> m_cancelled;
    CancelScope m_scope;
};

} // namespace vn::store
