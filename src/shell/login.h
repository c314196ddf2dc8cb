#pragma once
// The login check behind the login screen `getpass`, in the two modes the
// rights mode fixed at start names: a single user (name in settings string 2
// positions 1-10, password hash in its own settings value) or the user
// table (`st!usermark` with the user's rights rows in `st!useritem`).
//
// Every refused attempt makes the next check wait longer (1 s, doubling up
// to 30 s) and goes to the change log when it is kept; giving up always
// works. The clock is handed in, so tests need not wait.

#include "core/globals.h"
#include "store/result.h"

#include <QString>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::shell {

inline constexpr int kUserIdLength = 10;

// The typed id as the login takes it: blanks removed at both ends, padded
// with blanks or cut to 10 characters.
QString loginId(const QString& typed);

class LoginCheck {
public:
    using Clock = std::function<qint64()>;   // milliseconds
    LoginCheck(core::Globals& g, store::Store& st, Clock now);

    enum class Outcome { LoggedIn, Refused, TooSoon };
    struct Answer {
        Outcome outcome = Outcome::Refused;
        // The message shown when refused (kind letter first); after a login,
        // a notice when a password kept as typed could not be replaced.
        QString message;
    };
    // On LoggedIn: `_xnowuser`, and in user-table mode `_xur`, `_xcostmark`
    // and (5:42 "1") `_xtelidno` are set. A refusal sets nothing.
    Answer check(const QString& typedId, const QString& typedPassword);

    int failures() const { return m_failures; }
    // How long the next check has to wait from now (0 when it may run).
    qint64 waitLeftMs() const;
    // The wait after `failures` refused attempts.
    static qint64 delayAfter(int failures);

private:
    Answer refuse(const QString& id, const QString& message);
    Answer checkSingleUser(const QString& id, const QString& typedPassword);
    Answer checkUserTable(const QString& id, const QString& typedPassword);

    core::Globals& m_g;
    store::Store& m_store;
    Clock m_now;
    int m_failures = 0;
    qint64 m_nextAt = 0;
};

} // namespace vn::shell
