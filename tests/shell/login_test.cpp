/*
 * Drives LoginCheck and LoginForm against the globals and the store that the fixture provides, for
 * the engines instantiated at the end. A test first puts users and rights rows into the store,
 * then sets the mode, and only then builds a checker with a clock counting in milliseconds. A good
 * login writes the user, the rights and the cost mark into the globals, and the later expectations
 * read them there. The wait after a failure is kept by the checker and not by the globals, so a
 * new checker can try again at the same clock time.
 */
#include <QToolButton>
// The login in both modes: what finds a user, what refuses one, what the
// rights table holds afterwards, the growing wait after failures.
#include "users.h"

#include "core/costvisibility.h"
#include "core/settingsfile.h"
#include "shell/login.h"
#include "shell/loginform.h"
#include "shell/rights.h"

#include <QLineEdit>

using namespace vn;
using shell::LoginCheck;

namespace {

// A clock set by hand, in milliseconds. fn() captures this, so a checker or form built with it
// sees each later change of now, and the Clock has to outlive it.
struct Clock {
    qint64 now = 0;
    LoginCheck::Clock fn() { return [this] { return now; }; }
};

} // namespace

class Login : public test::UsersTest {};

TEST_P(Login, UserTableCases)
{
    // The first of the ten digits decides whether the function can be used at all; the next test
    // shows it with 0111111111 and 1011111111.
    const QString ok = "1111111111";
    struct Case {
        const char* what;
        QString id, password;
        QString message;            // empty: logged in
        // The id as the login keeps it: exactly ten characters, so ADMIN gets five blanks and a 12
        // character id loses its last two.
        QString nowuser;
    };
    addUserWithPassword("ADMIN", "secret");
    addRight("ADMIN", "18-03", ok);
    addUserWithPassword("ABCDEFGHIJKL", "long");       // 12 characters
    addRight("ABCDEFGHIJKL", "03-01", ok);
    addUserWithPassword("SHARED0001A", "x");          // first 10 shared
    addUserWithPassword("SHARED0001B", "x");
    addRight("SHARED0001A", "03-01", ok);
    // The password typed for this user is right, so the refusal can only come from the missing
    // rights rows.
    addUserWithPassword("NOROWS", "x");
    addUserWithPassword("lower", "x");
    addRight("lower", "03-01", ok);
    const QString noUser = "W無此使用識別碼,請重新輸入", wrong = "W密碼不符;請重新輸入";
    const Case cases[] = {
        {"blanks around the id", "  ADMIN  ", "secret", {}, "ADMIN     "},
        {"blanks around the password", "ADMIN", "  secret ", {}, "ADMIN     "},
        {"id letter case", "admin", "secret", noUser, {}},
        {"lower-case id as stored", "lower", "x", {}, "lower     "},
        {"lower-case id typed in capitals", "LOWER", "x", noUser, {}},
        {"password letter case", "ADMIN", "SECRET", wrong, {}},
        {"long id by its first 10", "ABCDEFGHIJ", "long", {}, "ABCDEFGHIJ"},
        {"long id typed whole", "ABCDEFGHIJKL", "long", {}, "ABCDEFGHIJ"},
        {"shared first 10", "SHARED0001", "x", "W此使用識別碼的前10碼有多位使用者共用,請洽系統管理員", {}},
        {"no rights rows", "NOROWS", "x", "W使用等級未建立,請洽系統管理員", {}},
        {"unknown id", "NOBODY", "x", noUser, {}},
    };
    setMode("1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case logs in to its own copy, so a user or right left by one case cannot make the
        // next one pass.
        core::Globals fresh = g;
        Clock clock;
        // A new checker for each case: with one shared checker and the clock standing at 0, the
        // first refusal would make the next case be told to wait.
        LoginCheck check(fresh, store(), clock.fn());
        const auto answer = check.check(c.id, c.password);
        if (c.message.isEmpty()) {
            EXPECT_EQ(answer.outcome, LoginCheck::Outcome::LoggedIn) << answer.message.toStdString();
            EXPECT_EQ(fresh._xnowuser, c.nowuser);
        } else {
            EXPECT_EQ(answer.outcome, LoginCheck::Outcome::Refused);
            EXPECT_EQ(answer.message, c.message);
            EXPECT_TRUE(fresh._xnowuser.isEmpty());
            // SHARED0001A and lower do have a 03-01 row, so in their refused cases an empty place
            // shows that no rights are filled in before the login is accepted.
            EXPECT_EQ(fresh.urAt(3, 1), QString());
        }
    }
    // Our own texts follow the language setting; the login's own stay Chinese.
    g.setmark("0", core::m0_97_english, "!");
    LoginCheck english(g, store(), [] { return qint64(0); });
    EXPECT_EQ(english.check("SHARED0001", "x").message,
              "WSeveral users share the first 10 characters of this user id; please ask the administrator");
    // The same checker, still at time 0: the refusal just before started a wait of 1000 ms, so the
    // answer is the wait and not that the user is unknown.
    EXPECT_EQ(english.check("NOBODY", "x").message, "WPlease wait 1 seconds before logging in again");
}

TEST_P(Login, RightsRowsFillTheTableAndAnUnfilledFunctionIsDenied)
{
    // addUser stores the password text as given, so the hash is made here. The 1 turns up as the
    // cost mark and 205, without its blanks, in _xtelidno.
    addUser("CLERK", *shell::hashPassword("pw"), 1, "  205 ");
    addRight("CLERK", "03-01", "0111111111");   // not usable
    addRight("CLERK", "03-02", "1011111111");   // usable, no add
    // Keys that name no place in the table must not stop the login. The 3-1 row grants everything,
    // so taking it for 03-01 could undo the denial expected below.
    for (const char* bad : {"", "  -  ", "xx-01", "00-05", "03-00", "61-01", "3-1"})
        addRight("CLERK", QString::fromLatin1(bad), "1111111111");
    addRight("OTHER", "03-03", "1111111111");   // another user's row
    g.setmark("5", core::m5_42_extbyuser, "1");
    setMode("1");
    LoginCheck check(g, store(), [] { return qint64(0); });
    ASSERT_EQ(check.check("CLERK", "pw").outcome, LoginCheck::Outcome::LoggedIn);
    // isgetright answers true when the function is denied, so these expectations read the other
    // way round: true for 0111111111, false for 1011111111.
    EXPECT_TRUE(core::isgetright(g, 3, 1));
    EXPECT_FALSE(core::isgetright(g, 3, 2));
    EXPECT_EQ(core::functionRight(g, 3, 2), "1011111111");
    EXPECT_TRUE(core::isgetright(g, 3, 3));            // no row of this user: denied
    EXPECT_EQ(core::functionRight(g, 3, 3), "0000000000");
    EXPECT_EQ(g._xtelidno, "205");
    EXPECT_EQ(g._xcostmark, 1);
    EXPECT_TRUE(core::showCosts(g));
    // showCosts looks at the mark when it is called, so changing the global is enough; of the
    // values tried here, 1 shows the costs while 0 and -1 hide them.
    g._xcostmark = 0;
    EXPECT_FALSE(core::showCosts(g));
    g._xcostmark = -1;                                  // no user row
    EXPECT_FALSE(core::showCosts(g));
}

TEST_P(Login, PasswordsKeptAsTypedAreReplacedByTheirHash)
{
    // The password goes into the row as plain text; the first good login has to match it in that
    // form and then replace it.
    addUser("OLD", "oldpw");
    addRight("OLD", "03-01", "1111111111");
    setMode("1");
    {
        LoginCheck check(g, store(), [] { return qint64(0); });
        EXPECT_EQ(check.check("OLD", "oldpw").outcome, LoginCheck::Outcome::LoggedIn);
    }
    const QString stored = scalar("SELECT logid FROM st.usermark WHERE logno = 'OLD'").toString();
    EXPECT_TRUE(shell::isPasswordHash(stored)) << stored.toStdString();
    // This login has only the hash to compare with; the capital W shows that letter case still
    // counts after the change.
    LoginCheck again(g, store(), [] { return qint64(0); });
    EXPECT_EQ(again.check("OLD", "oldpw").outcome, LoginCheck::Outcome::LoggedIn);
    EXPECT_EQ(again.check("OLD", "oldpW").outcome, LoginCheck::Outcome::Refused);
}

TEST_P(Login, WhatCanBeStoredCanBeTyped)
{
    // Longer than 15 characters and leading blanks are stored as they are typed.
    struct Case { const char* stored; const char* typed; bool ok; };
    // Typing the first 15 characters of a longer password is enough, and leading blanks may be
    // left out.
    const Case cases[] = {
        {"1234567890123456789", "1234567890123456789", true},
        {"1234567890123456789", "123456789012345", true},    // the same first 15
        {"  lead", "  lead", true},
        {"  lead", "lead", true},
        {"abc", "abd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto hash = shell::hashPassword(QString::fromLatin1(c.stored));
        ASSERT_TRUE(hash);
        // Anything but Differs counts as a match, so the table does not tell an exact match from a
        // looser one.
        EXPECT_EQ(shell::checkPassword(*hash, QString::fromLatin1(c.typed)) != shell::PasswordCheck::Differs, c.ok);
    }
}

TEST_P(Login, SingleUser)
{
    // Passwords on but no user accounts: name and password now come from string 2 of the settings.
    // The name takes ten positions from 1 and the password 15 from 11, so both are filled up with
    // blanks.
    setMode("1", "0");
    g.setmark("2", core::m2_1_username, "BOSS      ");
    // An older settings file: the password in positions 11-25 as typed.
    g.setmark("2", core::m2_11_password, "opensesame     ");
    g._xpwdhash.clear();
    LoginCheck check(g, store(), [] { return qint64(100000); });
    // A name in the wrong letter case gets the password message here, where the user table would
    // answer that the id is unknown.
    EXPECT_EQ(check.check("boss", "opensesame").message, "W密碼不符;請重新輸入");
    // The first checker is now waiting after its refusal and the clock stands still, so a new one
    // is needed.
    LoginCheck later(g, store(), [] { return qint64(100000); });
    ASSERT_EQ(later.check(" BOSS ", "opensesame").outcome, LoginCheck::Outcome::LoggedIn);
    EXPECT_EQ(g._xnowuser, "BOSS      ");
    EXPECT_TRUE(shell::isPasswordHash(g._xpwdhash));
    // The login moves the password: the hash goes to _xpwdhash and the 15 positions are blanked.
    EXPECT_EQ(g.get2mark(core::m2_11_password, 15), QString(15, u' '));
    // Saved: the next start finds the hash and no password as typed.
    core::Globals next;
    // Only the folder is handed over, so what is compared below was read from the saved settings
    // and not taken from g.
    next.home = g.home;
    ASSERT_TRUE(core::loadSettings(next));
    EXPECT_EQ(next._xpwdhash, g._xpwdhash);
    EXPECT_FALSE(QString::fromLatin1(next._xsysmark2).contains("opensesame"));
    LoginCheck third(g, store(), [] { return qint64(0); });
    EXPECT_EQ(third.check("BOSS", "opensesame").outcome, LoginCheck::Outcome::LoggedIn);
    EXPECT_EQ(third.check("BOSS", "wrong").outcome, LoginCheck::Outcome::Refused);
    // A single user holds every right; no rights rows are read.
    EXPECT_FALSE(core::isgetright(g, 3, 1));
    EXPECT_EQ(core::functionRight(g, 18, 3), "1111111111");
}

TEST_P(Login, EachFailureWaitsLongerAndGivingUpAlwaysWorks)
{
    // waitAfter is the wait left directly after the attempt, measured at the same clock time.
    struct Step { qint64 at; const char* password; LoginCheck::Outcome outcome; qint64 waitAfter; };
    using O = LoginCheck::Outcome;
    addUserWithPassword("ADMIN", "secret");
    addRight("ADMIN", "18-03", "1111111111");
    setMode("1");
    // The wait doubles from 1000 to 16000 and then stays at 30000 where doubling would give 32000.
    // Each checked attempt comes exactly when the wait ends, as 1000 + 2000 = 3000, so that moment
    // already counts as over. The early attempt at 500 does not lengthen the wait: 500 ms are
    // left, and the next failure gives 2000.
    const Step steps[] = {
        {0, "a", O::Refused, 1000},
        {500, "secret", O::TooSoon, 500},      // not checked at all
        {1000, "b", O::Refused, 2000},
        {3000, "c", O::Refused, 4000},
        {7000, "d", O::Refused, 8000},
        {15000, "e", O::Refused, 16000},
        {31000, "f", O::Refused, 30000},       // the wait stops growing
        {61000, "g", O::Refused, 30000},
        {91000, "secret", O::LoggedIn, 0},
    };
    Clock clock;
    shell::LoginForm form(*env, clock.fn());
    ASSERT_TRUE(form.start());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        clock.now = s.at;
        form.userField()->setText("ADMIN");
        form.passwordField()->setText(QString::fromLatin1(s.password));
        const bool entered = form.enter();
        EXPECT_EQ(entered, s.outcome == O::LoggedIn);
        if (s.outcome == O::TooSoon) {
            // The 500 ms left are shown as one second: the message rounds up.
            EXPECT_EQ(msgs.shown().last(), "W請稍候1秒再登入");
        }
        EXPECT_EQ(form.checker().waitLeftMs(), s.waitAfter);
    }
    EXPECT_TRUE(form.isReleased());
    EXPECT_EQ(form.pfuture1, QVariant(true));
    // Every refused attempt is in the change log.
    auto rows = core::changeLogRows(g);
    ASSERT_TRUE(rows);
    int refused = 0;
    for (const auto& r : *rows)
        refused += r.join(u'|').contains(QStringLiteral("登入失敗"));
    // One for each of a to g; the attempt at 500 ms was turned away unchecked and is not logged as
    // a failed login.
    EXPECT_EQ(refused, 7);

    // 放棄登入 after failures, while the wait runs: the result is false.
    shell::LoginForm other(*env, clock.fn());
    ASSERT_TRUE(other.start());
    other.userField()->setText("ADMIN");
    other.passwordField()->setText("x");
    EXPECT_FALSE(other.enter());
    // The picture beside 放棄登入 does what the button does.
    auto* giveUpPicture = other.findChild<QToolButton*>("giveuppicture");
    ASSERT_NE(giveUpPicture, nullptr);
    ASSERT_NE(other.findChild<QToolButton*>("enterpicture"), nullptr);
    // The clock has not moved since the failure, so the wait is still running when the picture is
    // clicked.
    giveUpPicture->click();
    EXPECT_TRUE(other.isReleased());
    EXPECT_EQ(other.pfuture1, QVariant(false));
    EXPECT_EQ(other.unloadValue(), QVariant(false));
    EXPECT_TRUE(g._xnowuser.trimmed() == "ADMIN");   // from the first form's good login only
}

TEST(LoginTitle, DateTimeAndStation)
{
    EXPECT_EQ(shell::loginTitle(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)), "pc1 anna"),
              QStringLiteral("系統登入處理") + QString(10, u' ') + "[20260309-08:05:07]#pc1 anna");
    // The id is trimmed first, then filled up with blanks or cut to ten characters.
    EXPECT_EQ(shell::loginId("  abc "), "abc       ");
    EXPECT_EQ(shell::loginId("ABCDEFGHIJKL"), "ABCDEFGHIJ");
}

VN_INSTANTIATE_ENGINES(Login);
