// The program's exit paths, each in a child process running the program as
// the executable does: every one ends with code 0 and no crash.
#include "core/globals.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace vn;

namespace {

struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString output;
};

ChildRun runChild(const QString& scenario, const QString& home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(VN_EXIT_CHILD), {scenario, QStringLiteral("--home"), home});
    ChildRun r;
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished();
        r.output = QStringLiteral("(did not end) ") + QString::fromUtf8(child.readAll());
        return r;
    }
    r.status = child.exitStatus();
    r.code = child.exitCode();
    r.output = QString::fromUtf8(child.readAll());
    return r;
}

void expectCleanEnd(const ChildRun& r, const char* path)
{
    EXPECT_EQ(r.status, QProcess::NormalExit) << path << ": " << r.output.toStdString();
    EXPECT_EQ(r.code, 0) << path << ": " << r.output.toStdString();
}

} // namespace

TEST(ExitPaths, EveryWayOutEndsWithCodeZero)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");

    // A new folder: the industry choice, then the restart.
    const ChildRun first = runChild(QStringLiteral("choose"), home);
    expectCleanEnd(first, "industry choice");
    EXPECT_TRUE(first.output.contains(QStringLiteral("restart"))) << first.output.toStdString();

    // Started again, the desktop opens; out through the menu and the close box.
    struct Case { const char* scenario; const char* seen; };
    for (const Case& c : {Case{"menuexit", "menu exit"}, Case{"closebox", "close box"}}) {
        const ChildRun r = runChild(QString::fromLatin1(c.scenario), home);
        expectCleanEnd(r, c.scenario);
        EXPECT_TRUE(r.output.contains(QStringLiteral("desktop "))) << c.scenario << ": " << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromLatin1(c.seen))) << c.scenario << ": " << r.output.toStdString();
    }

    // With passwords on, giving up at the login.
    core::Globals g;
    g.home = home;
    ASSERT_TRUE(core::loadSettings(g));
    g.padMarks();
    g.setmark(QString(), core::m40_password, QStringLiteral("1"));
    g.setmark(QStringLiteral("2"), core::m2_346_loginmode, QStringLiteral("0"));
    ASSERT_TRUE(core::saveSettings(g));
    const ChildRun giveUp = runChild(QStringLiteral("giveup"), home);
    expectCleanEnd(giveUp, "give up at login");
    EXPECT_TRUE(giveUp.output.contains(QStringLiteral("gave up"))) << giveUp.output.toStdString();
}

// A screen left in add mode with the focus in a field that is checked on
// leaving: ending the program closes the screen without that check (which
// would read the screen's closed cursors) by every way out.
TEST(ExitPaths, AScreenInAddModeEndsCleanlyByEveryWayOut)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // The clinic edition with its visit screen on the menu.
    ASSERT_TRUE(runChild(QStringLiteral("choose"), home).output.contains(QStringLiteral("chose 醫學美容")));
    core::Globals g;
    g.home = home;
    ASSERT_TRUE(core::loadSettings(g));
    g.padMarks();
    g.setmark(QStringLiteral("5"), core::m5_273_clinic, QStringLiteral("1"));
    ASSERT_TRUE(core::saveSettings(g));

    for (const char* scenario : {"addmenuexit", "addclosebox", "addexit"}) {
        const ChildRun r = runChild(QString::fromLatin1(scenario), home);
        expectCleanEnd(r, scenario);
        EXPECT_TRUE(r.output.contains(QStringLiteral("patient number \"\" in focus"))) << scenario << ": " << r.output.toStdString();
        // Its check on leaving did not run on the closing screen.
        EXPECT_FALSE(r.output.contains(QStringLiteral("patient checked"))) << scenario << ": " << r.output.toStdString();
    }
}
