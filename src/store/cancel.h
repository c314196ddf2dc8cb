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

} // namespace vn::store
