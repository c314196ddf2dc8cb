#pragma once
// Expected failures travel as values: a Status (ok or a message) or a
// Result<T> (a value or a message). Only a screen turns the message into a
// msgbox; the store never shows anything itself.

#include <QString>
#include <optional>
#include <utility>

namespace vn::store {

class [[nodiscard]] Status {
public:
    Status() = default;
    static Status ok() { return {}; }
    static Status fail(QString message) { Status s; s.m_failed = true; s.m_message = std::move(message); return s; }
    // Another station changed the row since it was fetched; nothing was written.
    static Status conflict(QString message) { Status s = fail(std::move(message)); s.m_conflict = true; return s; }
    bool isConflict() const { return m_conflict; }

    bool isOk() const { return !m_failed; }
    explicit operator bool() const { return !m_failed; }
    const QString& message() const { return m_message; }

private:
    bool m_failed = false;
    bool m_conflict = false;
    QString m_message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_status(std::move(failure)) { Q_ASSERT(!m_status.isOk()); }
    static Result fail(QString message) { return Result(Status::fail(std::move(message))); }

    bool isOk() const { return m_value.has_value(); }
    explicit operator bool() const { return isOk(); }
    const QString& message() const { return m_status.message(); }
    Status status() const { return m_status; }

    T& value() { Q_ASSERT(m_value); return *m_value; }
    const T& value() const { Q_ASSERT(m_value); return *m_value; }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace vn::store
