// The service console driven by keys, its gate, and the settings change report.
#include "shell/serviceconsole.h"

#include "core/changelog.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "core/sysmarkreport.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>

using namespace vn;
using namespace vn::shell;

namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.home = dir.path();
        g.dataDir = dir.filePath("data");
        QDir().mkpath(g.dataDir);
        QDir().mkpath(g.scriptsDir());
        g.padMarks();
        ASSERT_TRUE(core::saveSettings(g).isOk());
        io.ask = [this](const QString& prompt, const QString& initial, int, bool secret) -> std::optional<QString> {
            prompts.append(prompt + (secret ? "*" : "") + "=" + initial.trimmed());
            if (answers.empty())
                return std::nullopt;
            const QString a = answers.front();
            answers.pop_front();
            return a;
        };
        io.print = [this](const QString& line) { printed.append(line); };
    }
    core::Globals reread()
    {
        core::Globals r;
        r.home = g.home;
        EXPECT_TRUE(core::loadSettings(r).isOk());
        r.padMarks();
        return r;
    }
    QStringList logged()
    {
        QStringList out;
        auto rows = core::changeLogRows(g);
        if (rows)
            for (const auto& r : *rows)
                out.append(r.join(u'|'));
        return out;
    }
    void writeScript(const char* name, const QByteArray& text)
    {
        QFile f(QDir(g.scriptsDir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    core::Globals g;
    store::Catalog catalog;
    test::MessageScript script;
    ConsoleIo io;
    std::deque<QString> answers;
    QStringList prompts, printed;
};

TEST_F(Console, OnePositionOnlyAndAOnStringZero)
{
    test::TempStore st = test::makeTempStore(store::Engine::SQLite);
    g.setmark("", core::m0_97_english, "!");   // the box stays Chinese in English
    ASSERT_TRUE(core::saveSettings(g).isOk());
    ServiceConsole c(g, st.store.get(), catalog, io);
    const QByteArray before5 = g._xsysmark5;
    answers = {"12", "1"};
    EXPECT_TRUE(c.key("5"));
    const core::Globals r = reread();
    ASSERT_EQ(r._xsysmark5.size(), before5.size());
    for (int i = 0; i < before5.size(); ++i)
        EXPECT_EQ(r._xsysmark5[i], i == 11 ? '1' : before5[i]) << i;
    EXPECT_EQ(script.shown().last(), "S參數設定完成");

    const QByteArray main = g._xsysmark;
    answers = {"3", "X"};
    EXPECT_TRUE(c.key("a"));
    EXPECT_EQ(reread()._xsysmark0.at(2), 'X');
    EXPECT_EQ(reread()._xsysmark, main);

    // A position outside 1-400 is not taken.
    answers = {"401"};
    EXPECT_TRUE(c.key("1"));
    EXPECT_EQ(reread()._xsysmark, main);
    // Every action is logged though main 104 is off.
    const QStringList log = logged();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains("參數5 第12位: 0 -> 1")) << log[0].toStdString();
}

TEST_F(Console, GlobalsFromTheFixedListOnly)
{
    test::TempStore st = test::makeTempStore(store::Engine::SQLite);
    ServiceConsole c(g, st.store.get(), catalog, io);
    EXPECT_TRUE(ServiceConsole::settableGlobals().contains("_xtitle"));
    for (const char* never : {"_xdbhost", "_xdbuser", "_xdbengine", "_xpwdhash", "_xnowpwd", "_xtemppath"})
        EXPECT_FALSE(ServiceConsole::settableGlobals().contains(never)) << never;

    answers = {"_XTITLE", "禾澄診所"};
    EXPECT_TRUE(c.key("B"));
    EXPECT_EQ(reread()._xtitle, "禾澄診所");
    EXPECT_EQ(script.shown().last(), "S變數設定完成");

    answers = {"_xdbhost"};
    EXPECT_TRUE(c.key("B"));
    EXPECT_TRUE(reread()._xdbhost.isEmpty());
    EXPECT_TRUE(script.shown().last().startsWith("W變數 _xdbhost"));

    answers = {""};
    EXPECT_FALSE(c.key("B"));   // an empty name closes the console
    EXPECT_EQ(logged().size(), 2);
}

TEST_F(Console, CommandsRefusedAndLogged)
{
    test::TempStore st = test::makeTempStore(store::Engine::SQLite);
    ServiceConsole c(g, st.store.get(), catalog, io);
    for (const char* line : {"SELECT * FROM st.ctm", "DROP TABLE st.ctm; --", "rm -rf /", "$(reboot)", "CHECK; DELETE FROM st.ctm",
                             "REPAIR st; ls", "RUN ../../etc/passwd", "ZAP st.nosuch", "SET _xtitle = x"}) {
        const auto s = c.command(line);
        EXPECT_FALSE(s) << line;
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(line))) << line;
    }
    EXPECT_EQ(logged().size(), 9);
    EXPECT_TRUE(logged().first().contains("SELECT * FROM st.ctm"));
    EXPECT_TRUE(logged().first().contains("FAIL"));

    // The C loop: each line runs once entered; an empty one ends it.
    answers = {"nonsense", ""};
    EXPECT_TRUE(c.key("C"));
    EXPECT_EQ(prompts.count("指令:="), 2);
}

TEST_F(Console, ScriptsReadAndSetPositionsAndNothingElse)
{
    test::TempStore st = test::makeTempStore(store::Engine::SQLite);
    ServiceConsole c(g, st.store.get(), catalog, io);
    writeScript("flags.js", "print('was', getmark('5', 12, 1)); setmark('5', 12, '!');");
    script.answer(6);
    ASSERT_TRUE(c.command("RUN flags").isOk());
    EXPECT_EQ(printed, QStringList{"was 0"});
    EXPECT_EQ(reread()._xsysmark5.at(11), '!');

    const struct {
        const char* name;
        const char* text;
    } escapes[] = {
        {"readfile.js", "var f = new XMLHttpRequest(); f.open('GET', 'file:///etc/passwd', false);"},
        {"imports.js", "var fs = require('fs'); fs.readFileSync('/etc/passwd');"},
        {"qtfile.js", "Qt.include('/etc/passwd');"},
        {"widemark.js", "setmark('5', 499, 'xyz');"},
    };
    for (const auto& e : escapes) {
        writeScript(e.name, e.text);
        script.answer(6);
        const auto s = c.command(QStringLiteral("RUN ") + QString(e.name).chopped(3));
        EXPECT_FALSE(s) << e.name;
    }
    EXPECT_EQ(reread()._xsysmark5.size(), g._xsysmark5.size());
}

TEST_F(Console, TheGateAndTheMarker)
{
    test::TempStore st = test::makeTempStore(store::Engine::SQLite);
    QFile marker(dir.filePath("sysinit.exe"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(consoleMarked(g.home));
    g.rightsMode = core::Globals::RightsMode::UserTable;
    // A user without the administrator's right.
    bool asked = false;
    EXPECT_FALSE(runServiceConsole(g, st.store.get(), catalog, io, [&] { asked = true; g._xnowuser = "CLERK"; return true; }));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_FALSE(consoleMarked(g.home));
    EXPECT_TRUE(script.shown().last().contains("只有系統管理者"));

    // The administrator goes on to the menu.
    g.setUr(core::kAdministratorPad, core::kAdministratorBar, "1111111111");
    answers = {"0"};
    EXPECT_TRUE(runServiceConsole(g, st.store.get(), catalog, io, [] { return true; }));
    EXPECT_EQ(prompts, QStringList{"功能選擇<0->K>:=0"});
}

TEST_F(Console, ShortMenuWithoutAStore)
{
    ServiceConsole c(g, nullptr, catalog, io);
    const QString pageChoice = g.getmark(reporting::m78_pagechoice, 1);
    EXPECT_TRUE(c.shortMenu());
    EXPECT_EQ(c.keys(), (QStringList{"C", "G", "J", "0"}));
    EXPECT_TRUE(c.key("1"));
    EXPECT_TRUE(c.key("K"));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(g.getmark(reporting::m78_pagechoice, 1), pageChoice);
    EXPECT_FALSE(c.command("CHECK"));
    EXPECT_FALSE(c.command("RUN x"));
    EXPECT_FALSE(c.command("SERVER SAVE"));
    const QStringList menu = c.lines(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_TRUE(menu.contains("  [G].暫存路徑"));
    EXPECT_FALSE(menu.contains("  [1].設定參數"));
    EXPECT_EQ(menu.last(), "系統日期:20260102 時間:03:04:05");

    answers = {"/var/tmp/vn"};
    EXPECT_TRUE(c.key("G"));
    EXPECT_EQ(reread().tempBase, "/var/tmp/vn");
}

TEST_F(Console, ServerTestKeepsThePasswordOutOfOurFiles)
{
    ServiceConsole c(g, nullptr, catalog, io);
    c.passFile = dir.filePath("pgpass");
    {
        QFile f(c.passFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("other:5432:*:bob:keep\\:me\n");
    }
    store::StoreConfig tried;
    QString passwordTried;
    c.connect = [&](const store::StoreConfig& cfg, const QString& pw) { tried = cfg; passwordTried = pw; return store::Status::ok(); };
    answers = {"db.example", "5433", "vnerp", "clinic", "S3cr:et!"};
    script.answer(0);   // the wait window
    script.answer(1);   // the test's message
    script.answer(6);   // use it from the next start
    script.answer(6);   // add the password to the password file
    EXPECT_TRUE(c.key("J"));
    EXPECT_EQ(tried.host, "db.example");
    EXPECT_EQ(tried.port, 5433);
    EXPECT_EQ(passwordTried, "S3cr:et!");
    EXPECT_TRUE(prompts.contains("Pwd:*="));
    EXPECT_TRUE(script.shown().contains("S通道測試成功"));

    const core::Globals r = reread();
    EXPECT_EQ(r._xdbengine, "postgresql");
    EXPECT_EQ(r._xdbhost, "db.example");
    EXPECT_EQ(r._xdbuser, "clinic");
    QFile settings(core::settingsFilePath(g));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("S3cr"));
    for (const QString& row : logged())
        EXPECT_FALSE(row.contains("S3cr")) << row.toStdString();
    EXPECT_FALSE(logged().isEmpty());
    for (const QString& m : script.shown())
        EXPECT_FALSE(m.contains("S3cr"));

    QFile pass(c.passFile);
    ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
    EXPECT_EQ(pass.readAll(), QByteArray("other:5432:*:bob:keep\\:me\ndb.example:5433:vnerp:clinic:S3cr\\:et!\n"));
    EXPECT_EQ(pass.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther), QFileDevice::Permissions());

    // A failed test shows its message and the cause; an empty server closes.
    c.connect = [](const store::StoreConfig&, const QString&) { return store::Status::fail("無法連線資料庫伺服器 x:1"); };
    answers = {"x", "1", "d", "u", ""};
    EXPECT_TRUE(c.key("J"));
    EXPECT_TRUE(script.shown().last().startsWith("S通道無法建立,測試失敗"));
    answers = {"", "", "", "", ""};
    EXPECT_FALSE(c.key("J"));
}

TEST(ChangeReport, FormatsAsATable)
{
    test::MessageScript script;
    core::Globals g;
    g.padMarks();
    EXPECT_EQ(core::chksysMark(g, "INIT"), "INIT");
    EXPECT_EQ(core::chksysMark(g, "COMP"), "");
    EXPECT_EQ(core::chksysMark(g, "other"), "INIT");
    EXPECT_TRUE(script.shown().isEmpty());

    g.setmark("5", 12, "1");
    EXPECT_EQ(core::chksysMark(g, "COMP"), "<參5>  12:0/1,");
    g.setmark(" ", 1, "X");
    g._xsysmark2 = g._ysysmark2 + "ab";
    const QString both = core::chksysMark(g, "COMP");
    EXPECT_TRUE(both.startsWith(QStringLiteral("<參 >   1:%1/X,<參2>原長:500新長:502, 501:^/a, 502:^/b,<參5>").arg(QChar::fromLatin1(g._ysysmark[0]))))
        << both.toStdString();

    // English heads from string 4 on; the empty list shown with main 107 "!".
    g.setmark("0", 97, "!");
    core::chksysMark(g, "INIT");
    g.setmark("4", 2, "Z");
    EXPECT_TRUE(core::chksysMark(g, "COMP").startsWith("<Parameter4>   2:"));
    core::chksysMark(g, "INIT");
    g.setmark(" ", core::m107_showdiff, "!");
    core::chksysMark(g, "INIT");
    EXPECT_EQ(core::chksysMark(g, "COMP"), "Parameter no change");
    EXPECT_EQ(script.shown().last(), "SParameter no change");
    g.setmark("0", 97, "0");
    EXPECT_EQ(core::chksysMark(g, "COMP"), "<參0>  97:!/0,");
    core::chksysMark(g, "INIT");
    EXPECT_EQ(core::chksysMark(g, "COMP"), "參數無異動");
}

} // namespace
