/*
 * Checks a typed id and password against the settings or the user table and, on success, fills the
 * globals with who is logged in. check first enforces the wait left by earlier refusals, then pads
 * the id and branches on the rights mode. Both branches send a wrong id or password through
 * refuse, which counts it and sets the next allowed time. Passwords still stored as typed are
 * replaced by a hash during a successful login, and a failure to do so becomes a notice, not a
 * refusal.
 */
#include "shell/login.h"

#include "core/changelog.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "shell/passwords.h"
#include "shell/rights.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>
#include <algorithm>

namespace vn::shell {

using store::uiText;

namespace {

const QString kWrongPassword = QStringLiteral("W密碼不符;請重新輸入");

} // namespace

// The fixed length lets ids be compared directly with stored values padded the same way: " ann "
// becomes "ann" and seven blanks.
QString loginId(const QString& typed)
{
    return typed.trimmed().left(kUserIdLength).leftJustified(kUserIdLength, u' ');
}

LoginCheck::LoginCheck(core::Globals& g, store::Store& st, Clock now) : m_g(g), m_store(st), m_now(std::move(now)) {}

// One failure gives 1000 ms, two 2000, five 16000; six would give 32000 and is cut to 30000. The
// loop stops once the cap is reached, so a large count cannot overflow.
qint64 LoginCheck::delayAfter(int failures)
{
    if (failures <= 0)
        return 0;
    qint64 delay = 1000;
    for (int i = 1; i < failures && delay < 30000; ++i)
        delay *= 2;
    return std::min<qint64>(delay, 30000);
}

qint64 LoginCheck::waitLeftMs() const
{
    // m_nextAt starts at 0, so the first attempt does not wait.
    return std::max<qint64>(0, m_nextAt - m_now());
}

// Only refusals that pass through here count and are logged. Store errors in checkUserTable return
// directly, so a failing database does not lengthen the wait.
LoginCheck::Answer LoginCheck::refuse(const QString& id, const QString& message)
{
    ++m_failures;
    m_nextAt = m_now() + delayAfter(m_failures);
    core::insertlog(m_g, QStringLiteral("getpass"), id.trimmed(), uiText(m_g.english(), "登入失敗", "Login refused"), QStringLiteral("0"));
    return {Outcome::Refused, message};
}

LoginCheck::Answer LoginCheck::check(const QString& typedId, const QString& typedPassword)
{
    if (const qint64 left = waitLeftMs(); left > 0) {
        // Rounds up, so the message cannot say 0 seconds: 1 ms left gives 1, 1001 ms gives 2. The
        // password is not looked at and the attempt is not counted.
        const qint64 seconds = (left + 999) / 1000;
        return {Outcome::TooSoon, uiText(m_g.english(), "W請稍候%1秒再登入", "WPlease wait %1 seconds before logging in again").arg(seconds)};
    }
    const QString id = loginId(typedId);
    if (m_g.rightsMode == core::Globals::RightsMode::SingleUser)
        return checkSingleUser(id, typedPassword);
    return checkUserTable(id, typedPassword);
}

LoginCheck::Answer LoginCheck::checkSingleUser(const QString& id, const QString& typedPassword)
{
    QString notice;
    if (id != m_g.get2mark(core::m2_1_username, kUserIdLength).leftJustified(kUserIdLength, u' '))
        return refuse(id, kWrongPassword);
    if (m_g._xpwdhash.trimmed().isEmpty()) {
        // A password still kept as typed in string 2 (an older settings file):
        // compared character for character, then replaced by its hash.
        const QString stored = m_g.get2mark(core::m2_11_password, kPasswordLength).leftJustified(kPasswordLength, u' ');
        if (stored != normalisePassword(typedPassword).leftJustified(kPasswordLength, u' '))
            return refuse(id, kWrongPassword);
        auto hash = hashPassword(typedPassword);
        // mid(1) drops the kind letter, because the notice below starts with its own.
        store::Status saved = hash ? store::Status::ok() : store::Status::fail(hashFailedMessage(m_g.english()).mid(1));
        if (hash) {
            // Works on a copy that replaces m_g only after the save. If the save fails, the old
            // password and the empty hash stay in memory and the next login takes this branch
            // again.
            core::Globals changed = m_g;
            changed._xpwdhash = *hash;
            changed.setmark(QStringLiteral("2"), core::m2_11_password, QString(kPasswordLength, u' '));
            saved = core::saveSettings(changed);
            if (saved)
                m_g = std::move(changed);
        }
        if (!saved)
            notice = uiText(m_g.english(), "W密碼無法改存為加密格式:", "WThe password could not be stored as a hash: ") + saved.message();
    } else if (checkPassword(m_g._xpwdhash, typedPassword) == PasswordCheck::Differs) {
        return refuse(id, kWrongPassword);
    }
    m_g._xnowuser = id;
    // m_nextAt needs no reset: check let this attempt through, so that time has already passed.
    m_failures = 0;
    return {Outcome::LoggedIn, notice};
}

LoginCheck::Answer LoginCheck::checkUserTable(const QString& id, const QString& typedPassword)
{
    struct User {
        QString logno, logid, telidno;
        int costmark = 0;
    };
    auto q = m_store.exec(QStringLiteral("SELECT logno, logid, telidno, costmark FROM st.usermark"));
    if (!q)
        return {Outcome::Refused, QStringLiteral("W") + q.message()};
    // Collects all matches instead of stopping at the first, since longer ids can share their
    // first 10 characters: "reception01" and "reception02" both match "reception0".
    QList<User> found;
    while (q->next()) {
        const QString logno = q->value(0).toString();
        // The login names a user by the first 10 characters of the id.
        if (logno.leftJustified(20, u' ').left(kUserIdLength) == id)
            found.append({logno, q->value(1).toString(), q->value(2).toString(), q->value(3).toInt()});
    }
    if (found.isEmpty())
        return refuse(id, QStringLiteral("W無此使用識別碼,請重新輸入"));
    if (found.size() > 1)
        return refuse(id, uiText(m_g.english(), "W此使用識別碼的前10碼有多位使用者共用,請洽系統管理員",
                                 "WSeveral users share the first 10 characters of this user id; please ask the administrator"));
    const User& user = found.first();
    const PasswordCheck match = checkPassword(user.logid, typedPassword);
    if (match == PasswordCheck::Differs)
        return refuse(id, kWrongPassword);

    // Asks with the full stored logno; `id` may be a cut form of it and would miss the rows.
    auto rows = m_store.exec(QStringLiteral("SELECT funno, usright FROM st.useritem WHERE logno = :logno"),
                             {{QStringLiteral("logno"), user.logno}});
    if (!rows)
        return {Outcome::Refused, QStringLiteral("W") + rows.message()};
    // Rights are gathered here first and reach m_g only after the last refusal, so a refused login
    // leaves the globals' rights untouched.
    QList<std::pair<framework::MenuPosition, QString>> rights;
    bool anyRow = false;
    while (rows->next()) {
        // Set before the number is parsed: a user whose rows are all passed over still counts as
        // having rows.
        anyRow = true;
        // A row whose number names no pad 1-60 and bar 1-200 is passed over.
        if (auto at = parseFunno(rows->value(0).toString()))
            rights.append({*at, rows->value(1).toString()});
    }
    if (!anyRow)
        return refuse(id, QStringLiteral("W使用等級未建立,請洽系統管理員"));

    QString notice;
    if (match == PasswordCheck::MatchesPlain) {
        // Copied back as typed from an older structure: its hash replaces it.
        auto hash = hashPassword(typedPassword);
        // An UPDATE that fails does not stop the login; the user gets the notice and the stored
        // password stays as it was.
        store::Status saved = hash ? store::Status::ok() : store::Status::fail(hashFailedMessage(m_g.english()).mid(1));
        if (hash)
            saved = m_store.run(QStringLiteral("UPDATE st.usermark SET logid = :hash WHERE logno = :logno"),
                                {{QStringLiteral("hash"), *hash}, {QStringLiteral("logno"), user.logno}});
        if (!saved)
            notice = uiText(m_g.english(), "W密碼無法改存為加密格式:", "WThe password could not be stored as a hash: ") + saved.message();
    }
    for (const auto& [at, right] : rights)
        m_g.setUr(at.pad, at.bar, right);
    m_g._xnowuser = id;
    m_g._xcostmark = user.costmark;
    if (m_g.getNmark(QStringLiteral("5"), core::m5_42_extbyuser, 1) == u"1")
        m_g._xtelidno = user.telidno.trimmed();
    m_failures = 0;
    return {Outcome::LoggedIn, notice};
}

} // namespace vn::shell
