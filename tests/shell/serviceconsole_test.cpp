// The service console driven by keys, its gate, and the settings change report.
#include "shell/serviceconsole.h"

#include "shell/passwords.h"
#include "shell/programfolder.h"
#include "shell/programsession.h"
#include "shell/rights.h"
#include "shell/serviceconsolewindow.h"

#include "core/changelog.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "core/sysmarkreport.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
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

    // An SMS gateway without encryption is taken, and said so once.
    const QString warning = QStringLiteral("S變數設定完成\r注意:簡訊主機設為 http 連線,簡訊帳號的密碼將以未加密的方式在網路上傳送");
    for (const auto& [value, shown] : {std::pair{"gw.example", "S變數設定完成"}, std::pair{"http://gw.example:80", ""},
                                       std::pair{"http://gw2.example", "S變數設定完成"}, std::pair{"gw.example", "S變數設定完成"}}) {
        answers = {"_xsmshost", value};
        EXPECT_TRUE(c.key("B"));
        EXPECT_EQ(reread()._xsmshost, value);
        EXPECT_EQ(script.shown().last(), *shown ? QString::fromUtf8(shown) : warning) << value;
    }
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

// The whole console run in its window, offscreen: the entries are typed into
// the window's prompt line one at a time, as a person would.
class ConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tmp.filePath("home");
        auto first = startProgram(home, {});
        ASSERT_TRUE(first) << first.message().toStdString();
        store::Store& st = *(*first)->store;
        const QString admin = funnoText({core::kAdministratorPad, core::kAdministratorBar});
        for (const auto& [logno, funno] : {std::pair<QString, QString>{"ADMIN", admin}, {"CLERK", "01-01"}}) {
            auto hash = hashPassword("pw-" + logno);
            ASSERT_TRUE(hash);
            ASSERT_TRUE(st.run("INSERT INTO st.usermark (logno, logname, logid) VALUES (:n, :n, :p)", {{"n", logno}, {"p", *hash}}));
            ASSERT_TRUE(st.run("INSERT INTO st.useritem (logno, funno, usright) VALUES (:n, :f, '1111111111')", {{"n", logno}, {"f", funno}}));
        }
        ASSERT_TRUE(stopProgram(**first));
        g = stored();
        g.setmark(QString(), core::m40_password, "1");
        g.setmark("2", core::m2_346_loginmode, "1");
        ASSERT_TRUE(core::saveSettings(g));
        QDir().mkpath(g.scriptsDir());
        QFile f(QDir(g.scriptsDir()).filePath("hello.js"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("print('was', getmark('5', 12, 1)); setmark('5', 12, '!');");
    }
    core::Globals stored()
    {
        core::Globals r;
        r.home = home;
        EXPECT_TRUE(core::loadSettings(r));
        r.padMarks();
        return r;
    }
    // One run with the marker laid down; the prompts answered (a "*" marks
    // a hidden entry) and the window's text at each.
    int run(std::deque<QString> entries)
    {
        QFile marker(QDir(home).filePath("sysinit.exe"));
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        ServiceConsoleWindow window(false);
        QTimer typist;
        typist.setInterval(1);
        QObject::connect(&typist, &QTimer::timeout, &window, [&] {
            auto* entry = window.findChild<QLineEdit*>();
            if (!window.isVisible() || !entry)
                return;
            if (entries.empty()) {
                window.reject();
                return;
            }
            prompts.append(window.findChild<QLabel*>()->text() + (entry->echoMode() == QLineEdit::Password ? "*" : ""));
            screens.append(window.findChild<QPlainTextEdit*>()->toPlainText());
            entry->setText(entries.front());
            entries.pop_front();
            Q_EMIT entry->returnPressed();
        });
        typist.start();
        const int code = runConsoleProgram(home, window.io());
        typist.stop();
        EXPECT_TRUE(entries.empty());
        return code;
    }

    QTemporaryDir tmp;
    QString home;
    core::Globals g;
    test::MessageScript script;
    QStringList prompts, screens;
};

TEST_F(ConsoleProgram, TheGateThenOneCommandInTheWindow)
{
    // A user without the administrator's right gets no menu.
    EXPECT_EQ(run({"CLERK", "pw-CLERK"}), 0);
    EXPECT_EQ(prompts, (QStringList{"使用者:", "密碼:*"}));
    EXPECT_TRUE(script.shown().last().contains("只有系統管理者")) << script.shown().last().toStdString();
    EXPECT_FALSE(consoleMarked(home));
    const QString before = stored().getNmark("5", 12, 1);
    ASSERT_NE(before, "!");

    // The administrator runs one script through key C; what it prints is
    // on the window at the next prompt.
    prompts.clear();
    screens.clear();
    script.answer(6);   // the command's question
    EXPECT_EQ(run({"ADMIN", "pw-ADMIN", "C", "RUN hello", "", "0"}), 0);
    EXPECT_EQ(prompts, (QStringList{"使用者:", "密碼:*", "功能選擇<0->K>:", "指令:", "指令:", "功能選擇<0->K>:"}));
    ASSERT_EQ(screens.size(), prompts.size());
    EXPECT_TRUE(screens[2].contains("[C]")) << screens[2].toStdString();
    EXPECT_TRUE(screens[4].contains("was " + before)) << screens[4].toStdString();
    EXPECT_EQ(stored().getNmark("5", 12, 1), "!");
    EXPECT_FALSE(consoleMarked(home));
    QStringList log;
    core::Globals r = stored();
    if (auto rows = core::changeLogRows(r))
        for (const auto& row : *rows)
            log.append(row.join(u'|'));
    EXPECT_TRUE(log.filter("LOGIN").size() == 1 && log.filter("LOGIN").first().contains("CLERK")) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter("RUN hello").size(), 1) << log.join('\n').toStdString();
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
