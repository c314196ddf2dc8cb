// The program's start in its order, offscreen, with every screen-opening
// step replaced by a hook that answers at once.
#include "core/changelog.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "shell/exit.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "shell/startup.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace vn;
using shell::StartOutcome;

namespace {

// What a run did, seen through its hooks.
struct RunSeen {
    QStringList steps;                 // login, maintenance, workspace, loop, release
    // These are filled in the event loop hook only, so a run that ends before the loop leaves them
    // empty.
    QString caption, syspath, glname, telidno, slip;
    QString nowuser;
    // Overwritten with what runProgram reports; the steps alone can't tell a refused login from a
    // refused update, since both may hold just "login".
    StartOutcome outcome = StartOutcome::Failed;
};

// The defaults describe a start that goes through: the login succeeds as administrator, the update
// finishes and the system text passes the gate. A case changes only the field it is about.
struct Answers {
    bool login = true;
    bool loginGivesAdministrator = true;
    shell::UpdateOutcome update = shell::UpdateOutcome::Finished;
    QString os = "DEBIAN 12.00";
    // run() does not read this field. StartCases hands it to the message script before the run; 6
    // is yes and 7 is no.
    int question = 6;   // the answer to the update question
};

// Each test gets its own temporary folder, set up by one real start and stop. settings() and
// stored() work on the settings file between runs, while run() takes a whole start through to its
// end, so what a run kept only in memory can be told from what it saved.
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tmp.filePath("home");
        // A folder set up once, as the first start does.
        auto first = shell::startProgram(home, {});
        ASSERT_TRUE(first) << first.message().toStdString();
        EXPECT_TRUE(shell::stopProgram(**first));
        // Taken after the stop, so the copy holds the settings as a finished program leaves them.
        // It lies beside the home folder, not in it, where no start looks at it.
        ASSERT_TRUE(QFile::copy(home + "/sysinit.ovl", tmp.filePath("initial.ovl")));
    }
    // Back to the settings the folder was set up with.
    void initialSettings()
    {
        // QFile::copy does not overwrite: with the old file still there it would return false and
        // the assertion below would fail.
        QFile::remove(home + "/sysinit.ovl");
        ASSERT_TRUE(QFile::copy(tmp.filePath("initial.ovl"), home + "/sysinit.ovl"));
    }
    // Changes the stored settings.
    void settings(const std::function<void(core::Globals&)>& change)
    {
        // Loads into fresh globals, where only the home folder has to be set beforehand, applies
        // the change and writes everything back. Call it between runs, so that the next start
        // reads the result.
        core::Globals g;
        g.home = home;
        ASSERT_TRUE(core::loadSettings(g));
        g.padMarks();
        change(g);
        ASSERT_TRUE(core::saveSettings(g));
    }
    // Reads the file anew on each call, so it shows what was saved and not what a run held in
    // memory. It uses EXPECT because gtest's ASSERT macros can't be used in a function that
    // returns a value.
    core::Globals stored()
    {
        core::Globals g;
        g.home = home;
        EXPECT_TRUE(core::loadSettings(g));
        g.padMarks();
        return g;
    }
    // Runs the program once from start to end and returns what the hooks saw. The hooks hold r and
    // a by reference, so none of them may be called after this function returns.
    RunSeen run(const Answers& a = {})
    {
        RunSeen r;
        shell::StartupHooks hooks;
        hooks.osText = a.os;
        // A fixed clock. Its hour, 9, is the "_09" in the archive name that the change log test
        // looks for; the date in that name comes from the system instead.
        hooks.now = [] { return QDateTime(QDate(2026, 12, 28), QTime(9, 30)); };
        hooks.login = [&](shell::Program& p) {
            r.steps.append("login");
            // The right that lets a user carry out the version update. Without it the start ends
            // early with the message to ask the administrator.
            if (a.login && a.loginGivesAdministrator)
                p.g().setUr(18, 1, "1111111111");
            // Padded with blanks to ten characters; the login case compares the name with its
            // padding.
            if (a.login)
                p.g()._xnowuser = "ADMIN     ";
            return a.login;
        };
        hooks.maintenance = [&](shell::Program&) {
            r.steps.append("maintenance");
            return a.update;
        };
        hooks.workspace = [&](shell::Program&) {
            r.steps.append("workspace");
            return true;
        };
        // Noted as a step only so that cases can tell when it happens: after the loop, and in this
        // table only for caller ID by the device.
        hooks.releaseCallerId = [&](shell::Program&) { r.steps.append("release"); };
        // By now the start is complete and the window and globals still exist, so this is where
        // their final state is copied. Returning 0 at once lets the run go on to its end.
        hooks.eventLoop = [&](shell::Program& p) {
            r.steps.append("loop");
            const core::Globals& g = p.g();
            r.caption = p.window.windowTitle();
            r.syspath = g._xsyspath;
            r.glname = g._xglname;
            r.telidno = g._xtelidno;
            // The layout in memory, which the unit conversion setting may have made different from
            // the stored one.
            r.slip = g.getmark(core::m282_slipfmt, 1);
            r.nowuser = g._xnowuser;
            EXPECT_TRUE(p.window.isMaximized() || p.window.windowState() & Qt::WindowMaximized);
            return 0;
        };
        r.outcome = shell::runProgram(home, std::move(hooks)).outcome;
        return r;
    }

    test::MessageScript msgs;
    QTemporaryDir tmp;
    QString home;
};

} // namespace

TEST_F(ProgramStart, ANewFolderStartsWithoutQuestions)
{
    const core::Globals g = stored();
    EXPECT_EQ(g.getNmark("0", core::m0_90_firststart, 1), "!");
    EXPECT_EQ(g.getmark(core::m40_password, 1), "0");
    EXPECT_EQ(g.get2mark(core::m2_346_loginmode, 1), "0");
    // Three marks of one character each, joined to be compared at once: "0", "0" and "1". The last
    // one is why the caption case names accounting without setting anything for it.
    EXPECT_EQ(g.getmark(core::m253_editcode1, 1) + g.getmark(core::m262_editcode2, 1) + g.getmark(core::m374_editcode3, 1), "001");
    EXPECT_EQ(g.getmark(core::m105_autondx, 1), "0");
    EXPECT_EQ(g.getNmark("9", core::m9_1_outpfixed, 1), "!");
    // Equal versions mean that no update is due, so the run below must not reach maintenance.
    EXPECT_EQ(g._xoldverno, shell::kVerno);
    const RunSeen r = run();
    EXPECT_EQ(r.outcome, StartOutcome::Ran);
    EXPECT_EQ(r.steps, (QStringList{"workspace", "loop"}));
    for (const QString& m : msgs.shown())
        EXPECT_FALSE(m.startsWith(u'Y') || m.startsWith(u'W')) << m.toStdString();
}

// Each row starts from the initial settings, applies its change, runs the program and compares
// outcome, steps and last message. To add a row, give only what differs from a plain start, whose
// steps are workspace and loop.
TEST_F(ProgramStart, StartCases)
{
    struct Case {
        const char* what;
        // May be empty, for a row that runs on the initial settings.
        std::function<void(core::Globals&)> change;
        Answers answers;
        StartOutcome outcome;
        QStringList steps;
        QString lastMessage;                       // empty: none asked for
        // Gets both views, the run's memory and the settings saved after it; empty when outcome
        // and steps say enough.
        std::function<void(const RunSeen&, const core::Globals& stored)> check;
    };
    const QString question = "Y請確認已先作備份及所有使用者已離線,是否繼續";
    auto passwordsOn = [](core::Globals& g) {
        g.setmark(QString(), core::m40_password, "1");
        g.setmark("2", core::m2_346_loginmode, "1");
    };
    // An earlier version than shell::kVerno, which makes an update due.
    auto oldVersion = [](core::Globals& g) { g._xoldverno = "07.01.0057"; };
    Answers no;
    no.login = false;
    Answers notAdmin;
    notAdmin.loginGivesAdministrator = false;
    Answers sayNo;
    sayNo.question = 7;
    Answers declined;
    declined.update = shell::UpdateOutcome::Declined;
    Answers newerOs;
    newerOs.os = "WINDOWS 6.03";
    Answers laterWindows;
    // As text "1" sorts before "6", so "WINDOWS 10.00" comes before "WINDOWS 6.03" and passes
    // where that one is refused.
    laterWindows.os = "WINDOWS 10.00";   // compared as text, as it always was
    const Case cases[] = {
        {"passwords off", {}, {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) {
             EXPECT_TRUE(r.nowuser.isEmpty());
         }},
        {"login", passwordsOn, {}, StartOutcome::Ran, {"login", "workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) {
             EXPECT_EQ(r.nowuser, "ADMIN     ");
         }},
        {"login abandoned: nothing after it", passwordsOn, no, StartOutcome::LoginRefused, {"login"}, {}, {}},
        {"main 105 not 0: no repair, no update", [&](core::Globals& g) {
             // Both reasons for work at the start are set here, the old version and the
             // sales-table flag. With mark 105 at "1" neither is acted on, and both values must
             // still be in the file afterwards.
             oldVersion(g);
             g.setmark(QString(), core::m105_autondx, "1");
             g.setmark("9", core::m9_1_outpfixed, "0");
         }, {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen&, const core::Globals& s) {
             EXPECT_EQ(s.getNmark("9", core::m9_1_outpfixed, 1), "0");
             EXPECT_EQ(s._xoldverno, "07.01.0057");
         }},
        {"the sales-table flag only", [](core::Globals& g) { g.setmark("9", core::m9_1_outpfixed, "0"); }, {},
         StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen&, const core::Globals& s) {
             // The counterpart of the row above: mark 105 keeps its initial "0", so the flag is
             // repaired from "0" to "!" and saved, without a question or maintenance.
             EXPECT_EQ(s.getNmark("9", core::m9_1_outpfixed, 1), "!");
         }},
        {"version update declined at the question", oldVersion, sayNo, StartOutcome::EndedEarly, {}, "S請重新確認後再執行本系統!",
         [](const RunSeen&, const core::Globals& s) { EXPECT_EQ(s._xoldverno, "07.01.0057"); }},
        {"version update finished", oldVersion, {}, StartOutcome::Ran, {"maintenance", "workspace", "loop"}, {},
         [](const RunSeen&, const core::Globals& s) { EXPECT_EQ(s._xoldverno, shell::kVerno); }},
        {"version update not finished", oldVersion, declined, StartOutcome::EndedEarly, {"maintenance"}, "S請重新確認後再執行本系統!",
         [](const RunSeen&, const core::Globals& s) { EXPECT_EQ(s._xoldverno, "07.01.0057"); }},
        {"version update after the administrator's login", [&](core::Globals& g) { passwordsOn(g); oldVersion(g); }, {},
         StartOutcome::Ran, {"login", "maintenance", "workspace", "loop"}, {}, {}},
        {"version update refused to another user", [&](core::Globals& g) { passwordsOn(g); oldVersion(g); }, notAdmin,
         StartOutcome::EndedEarly, {"login"}, "S本系統版本已更新,須由系統管理者先執行資料結構更新,請洽系統管理員",
         [](const RunSeen&, const core::Globals& s) { EXPECT_EQ(s._xoldverno, "07.01.0057"); }},
        {"version update, login abandoned", [&](core::Globals& g) { passwordsOn(g); oldVersion(g); }, no,
         StartOutcome::LoginRefused, {"login"}, {}, {}},
        {"a search list of 11 characters is replaced", [](core::Globals& g) { g._xsyspath = "data;rpt;ab"; }, {},
         StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) {
             // "data;rpt;ab" is 4 + 1 + 3 + 1 + 2 = 11 characters and gives way to the full list;
             // the next row adds one letter and is kept as it stands.
             EXPECT_EQ(r.syspath, "data;jpg;scripts;rpt;forms;upt;lib");
         }},
        {"one of 12 stays", [](core::Globals& g) { g._xsyspath = "data;rpt;abc"; }, {}, StartOutcome::Ran,
         {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) { EXPECT_EQ(r.syspath, "data;rpt;abc"); }},
        {"unit conversion on", [](core::Globals& g) { g.setmark("5", core::m5_96_unitconv, "1"); g.setmark(QString(), core::m282_slipfmt, "3"); },
         {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals& s) {
             // With conversion on, the stored 3 is 6 in the running program. The two rows after
             // this one cover conversion off, where 6 becomes 0 and 2 stays 2.
             EXPECT_EQ(r.slip, "6");
             EXPECT_EQ(s.getmark(core::m282_slipfmt, 1), "3");   // memory only
         }},
        {"unit conversion off turns 6 into 0", [](core::Globals& g) { g.setmark("5", core::m5_96_unitconv, "0"); g.setmark(QString(), core::m282_slipfmt, "6"); },
         {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) { EXPECT_EQ(r.slip, "0"); }},
        {"unit conversion off keeps another layout", [](core::Globals& g) { g.setmark("5", core::m5_96_unitconv, "0"); g.setmark(QString(), core::m282_slipfmt, "2"); },
         {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) { EXPECT_EQ(r.slip, "2"); }},
        {"the caption", [](core::Globals& g) {
             // Holds a double and a single blank; the caption must show the name with all of them
             // taken out.
             g._xtitle = "禾澄  美學 診所";
             g.setmark(QString(), core::m339_industry, "1");
         }, {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) {
             EXPECT_EQ(r.caption, "公司名稱:禾澄美學診所   軟體版本:V07.01.0058(課程服務暨會計整合)");
             EXPECT_EQ(r.glname, "課程");
         }},
        {"the caption without accounting", [](core::Globals& g) {
             // With "2" in place of the initial "1" the caption loses its accounting part. The
             // industry mark picks both the caption's wording and the term in glname: "1" gives
             // 課程, "0" gives 療程.
             g.setmark(QString(), core::m374_editcode3, "2");
             g.setmark(QString(), core::m339_industry, "0");
         }, {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) {
             EXPECT_TRUE(r.caption.endsWith("(醫學美容)")) << r.caption.toStdString();
             EXPECT_EQ(r.glname, "療程");
         }},
        {"caller ID by the station", [](core::Globals& g) { g.setmark("5", core::m5_1_callerid, "1"); g.setmark("5", core::m5_43_extno, " 2 05"); },
         {}, StartOutcome::Ran, {"workspace", "loop"}, {}, [](const RunSeen& r, const core::Globals&) { EXPECT_EQ(r.telidno, "205"); }},
        {"caller ID by the device", [](core::Globals& g) { g.setmark("5", core::m5_1_callerid, "2"); g.setmark("5", core::m5_43_extno, "20500"); },
         {}, StartOutcome::Ran, {"workspace", "loop", "release"}, {}, [](const RunSeen& r, const core::Globals&) { EXPECT_EQ(r.telidno, ""); }},
        {"a system the gate refuses", {}, newerOs, StartOutcome::EndedEarly, {}, "W本版本與作業系統有相容性問題,無法使用,必須升級才能使用!", {}},
        {"a system compared as text", {}, laterWindows, StartOutcome::Ran, {"workspace", "loop"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier rows, and the runs themselves, write to the settings file, so without this a row
        // would depend on those before it.
        initialSettings();
        if (c.change)
            settings(c.change);
        msgs.clear();
        msgs.answer(c.answers.question);   // the update question, when it is asked
        const RunSeen r = run(c.answers);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.steps, c.steps);
        const bool asked = msgs.shown().contains(question);
        // The question must have been asked exactly when maintenance ran or the start ended with
        // the request to confirm again. The second part is needed for the answer no, where
        // maintenance is never reached. A user without the right is turned away before the
        // question.
        EXPECT_EQ(asked, r.steps.contains("maintenance") || QString(c.lastMessage) == u"S請重新確認後再執行本系統!");
        if (!c.lastMessage.isEmpty()) {
            // value() gives an empty string when nothing was shown, so the comparison fails
            // cleanly instead of reading outside the list.
            EXPECT_EQ(msgs.shown().value(msgs.shown().size() - 1), c.lastMessage);
        }
        if (c.check)
            c.check(r, stored());
    }
}

TEST_F(ProgramStart, TheGatesText)
{
    // The part after the point is filled with zeros on the right, not read as a number: "6.2"
    // becomes 6.20 and stays distinct from 6.02.
    EXPECT_EQ(shell::osVersionText("debian", "12"), "DEBIAN 12.00");
    EXPECT_EQ(shell::osVersionText("windows", "6.2"), "WINDOWS 6.20");
    EXPECT_EQ(shell::osVersionText("windows", "6.02"), "WINDOWS 6.02");
    EXPECT_FALSE(shell::osRefused("WINDOWS 6.02"));
    // Given unpadded and in lower case; both the letter case and the digit after the point sort it
    // behind "WINDOWS 6.02".
    EXPECT_TRUE(shell::osRefused("windows 6.1"));
    EXPECT_FALSE(shell::osRefused(shell::currentOsText()));   // this system starts
    // The marker file skips the gate.
    QFile marker(home + "/sysinit.pas");
    // Opening it for writing creates it, and an empty file is enough.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    Answers newer;
    newer.os = "WINDOWS 9.99";
    EXPECT_EQ(run(newer).outcome, StartOutcome::Ran);
}

TEST_F(ProgramStart, TheChangeLogIsArchivedOverItsThreshold)
{
    settings([](core::Globals& g) { g.setmark(QString(), core::m104_changelog, "1"); });
    // The two sides of the limit: 10000 records stay, 10001 are archived. The smaller number must
    // come first, because both passes look for the same file name and an archive once written
    // would still be there.
    for (int records : {10000, 10001}) {
        SCOPED_TRACE(records);
        core::Globals g = stored();
        ASSERT_TRUE(core::ensureChangeLog(g));
        {
            // A connection of its own, in a block of its own: db and q must be gone before
            // removeDatabase below, or Qt warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
            db.setDatabaseName(core::changeLogPath(g));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // Starts from an empty table, so that the count is exactly the number inserted.
            ASSERT_TRUE(q.exec("DELETE FROM sysvnlog"));
            // The recursive query counts from 1 to the wanted number and yields one row for each,
            // which fills the table in a single statement.
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO sysvnlog (sysname) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                              "SELECT n + 1 FROM c WHERE n < %1) SELECT 'x' FROM c").arg(records)));
        }
        QSqlDatabase::removeDatabase("fill");
        EXPECT_EQ(run().outcome, StartOutcome::Ran);
        auto left = core::changeLogCount(g);
        ASSERT_TRUE(left);
        const bool archived = records > 10000;
        // Archiving empties the table completely; it does not trim it down to the limit.
        EXPECT_EQ(*left, archived ? 0 : records);
        // The working date is the system's; the hour is the start-up clock's.
        const QString name = "/upd/vnlog" + QDate::currentDate().toString("yyyyMMdd") + "_09.csv";
        EXPECT_EQ(QFile::exists(home + name), archived);
    }
}

namespace {

// The smallest screen that can be started and put in a mode: a caption, by which the exit question
// names it, and a command menu.
class Editing : public framework::StdForms {
public:
    Editing(framework::FormEnv& env, const QString& caption) : StdForms(env, "editing")
    {
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new framework::CmdMenu(*this, this));
    }
};

} // namespace

// Uses startProgram directly and not run(), because the screens need the environment of a program
// that is still running.
TEST_F(ProgramStart, ExitAsksFirst)
{
    auto started = shell::startProgram(home, {});
    ASSERT_TRUE(started);
    core::Globals& g = (*started)->globals;
    framework::FormEnv& env = *(*started)->env;
    Editing a(env, "客戶資料"), b(env, "銷貨單"), c(env, "廠商資料");
    for (auto* f : {&a, &b, &c})
        ASSERT_TRUE(f->start());
    // Modes 1 and 3 count as unsaved work, so these two screens must be named in the question and
    // the browsing one must not.
    a.setMode(1);
    b.setMode(3);   // c stays browsing
    struct Case { int answer; bool ends; };
    // The answer no comes first and must leave the program as it was: the second pass finds the
    // same two screens unsaved and is asked again.
    for (const Case& k : {Case{7, false}, Case{6, true}}) {
        msgs.clear();
        msgs.answer(k.answer);
        EXPECT_EQ(shell::requestExit(g), k.ends);
        ASSERT_EQ(msgs.shown().size(), 1);
        EXPECT_TRUE(msgs.shown()[0].startsWith("N下列畫面仍在新增或修改中"));
        EXPECT_TRUE(msgs.shown()[0].contains("客戶資料") && msgs.shown()[0].contains("銷貨單"));
        EXPECT_FALSE(msgs.shown()[0].contains("廠商資料"));
    }
    // Nothing unsaved: no question.
    a.setMode(2);
    // With both screens in mode 2 nothing is left to lose, and the exit is granted without a
    // message.
    b.setMode(2);
    msgs.clear();
    EXPECT_TRUE(shell::requestExit(g));
    EXPECT_TRUE(msgs.shown().isEmpty());
    // The screens are local objects using the session's environment, so they are released before
    // the program is stopped.
    for (auto* f : {&a, &b, &c})
        f->release();
    EXPECT_TRUE(shell::stopProgram(**started));
}
