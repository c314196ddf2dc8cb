/*
 * Gives tests of login and rights a built store to work on. SetUp builds the schema first, then
 * writes the marks into the globals, and then makes the report session and the form environment
 * from those globals and the recording desktop. A test picks its password mode with setMode, puts
 * in rows with the add helpers and reads results back through scalar and count, all over one
 * store. The helpers use ASSERT_TRUE, which returns only from the helper, so a test runs on after
 * a failed one.
 */
#pragma once
// A store with the user tables and views, globals over a fresh program
// folder, and the shell's screens registered.

#include "core/changelog.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "schema/st.h"
#include "shell/passwords.h"
#include "shell/screens.h"
#include "store/buildprogram.h"
#include "reporting/reportsession.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <QTemporaryDir>

namespace vn::test {

inline store::DatabaseDef usersFixture()
{
    store::DatabaseDef def{QStringLiteral("st"), {schema::MakeTable_USERMARK, schema::MakeTable_USERITEM, schema::MakeTable_SALES}, {}};
    def.views = {schema::MakeView_USERMARK_V, schema::MakeView_USERMARK_SV, schema::MakeView_USERITEM_V};
    return def;
}

class UsersTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The base may skip the test, but a skip returns only from the function it is raised in,
        // so this set-up has to stop by itself.
        if (IsSkipped())
            return;
        ASSERT_TRUE(store::runBuildProgram(store(), usersFixture(), {}));
        g.home = home.path();
        g.padMarks();
        g.setmark(QString(), core::m104_changelog, QStringLiteral("1"));
        g.setmark(QString(), 113, QStringLiteral("1"));   // a save does not ask whether to go on
        ASSERT_TRUE(core::crtvnlog(g));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        reports = std::make_unique<reporting::ReportSession>(g, desktop);
        env->registry = &registry;
        env->reports = reports.get();
        // The environment holds the address of this registry, so screens registered after it was
        // made are still found.
        shell::registerScreens(registry);
    }
    // Passwords on in user-table mode ("1") or single-user mode ("0"), or off.
    void setMode(const char* passwords, const char* loginMode = "1")
    {
        g.setmark(QString(), core::m40_password, QString::fromLatin1(passwords));
        g.setmark(QStringLiteral("2"), core::m2_346_loginmode, QString::fromLatin1(loginMode));
        // Handed nothing but the globals, so both marks have to be written before the call.
        core::fixRightsMode(g);
    }
    // A user whose password is stored as given (a hash, or a plain old one).
    void addUser(const QString& logno, const QString& logid, int costmark = 0, const QString& telidno = {})
    {
        // The name is 名 and the first three characters of the number: A0012 is stored as 名A00, and
        // numbers that begin alike share a name.
        ASSERT_TRUE(store().run("INSERT INTO st.usermark (logno, logname, logid, costmark, telidno) VALUES (:n, :m, :p, :c, :t)",
                                {{"n", logno}, {"m", QString(QStringLiteral("名") + logno.left(3))}, {"p", logid}, {"c", costmark}, {"t", telidno}}));
    }
    void addUserWithPassword(const QString& logno, const QString& password)
    {
        auto hash = shell::hashPassword(password);
        ASSERT_TRUE(hash);
        addUser(logno, *hash);
    }
    void addRight(const QString& logno, const QString& funno, const QString& usright)
    {
        QVariantMap p{{"n", logno}, {"f", funno}, {"r", usright}};
        QString cols = "logno, funno, usright", vals = ":n, :f, :r";
        for (int i = 0; i < 10; ++i) {
            cols += QStringLiteral(", ok%1").arg(i);
            vals += QStringLiteral(", :o%1").arg(i);
            // The right is stored whole and also spread over ok0 to ok9. With "101", ok0 and ok2
            // are true and the rest false, as mid past the end gives an empty string.
            p.insert(QStringLiteral("o%1").arg(i), usright.mid(i, 1) == u"1");
        }
        ASSERT_TRUE(store().run("INSERT INTO st.useritem (" + cols + ") VALUES (" + vals + ")", p));
    }
    QVariant scalar(const QString& sql, const QVariantMap& p = {})
    {
        auto r = store().scalar(sql, p);
        return r ? *r : QVariant();
    }
    int count(const QString& table, const QString& where = {}, const QVariantMap& p = {})
    {
        // A failed query gives an invalid variant and so counts as 0, the same as no rows.
        return scalar("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), p).toInt();
    }

    MessageScript msgs;
    QTemporaryDir home;
    core::Globals g;
    framework::ScreenRegistry registry;
    RecordingDesktop desktop;
    std::unique_ptr<reporting::ReportSession> reports;
    // Declared last and so destroyed first, before the reports and the registry it points to.
    std::unique_ptr<framework::FormEnv> env;
};

} // namespace vn::test
