// The data maintenance console over the seven databases, on both engines.
#include "core/csvfile.h"
#include "core/settingsfile.h"
#include "core/resourcedir.h"
#include "framework/dbrebuild.h"
#include "schema/schema.h"
#include "framework/registry.h"
#include "settings/autondx.h"
#include "settings/backupscreens.h"
#include "settings/dataconsole.h"
#include "settings/settingsscreens.h"
#include "store/buildprogram.h"
#include "store/catalog.h"
#include "store/tabledef.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;
using store::TableBuilder;

namespace {

// One or two small tables in each of the seven databases, named as the
// console's list names them.
QList<store::DatabaseDef> sevenDatabases(bool older = false)
{
    auto one = [](const char* db, const char* table, const char* key) {
        return store::DatabaseDef{QString::fromLatin1(db),
                                  {[=] { return TableBuilder(db, table).c(key, 10).c("note", 20).build(); }},
                                  {}};
    };
    store::DatabaseDef st{QStringLiteral("st"),
                          {[older] {
                               TableBuilder b("st", "ctm");
                               b.c("ctmno", 10).c("ctmname", 50);
                               if (older)
                                   b.c("oldfield", 10);
                               else
                                   b.n("credit", 14, 3);
                               return b.primaryKey("ctmno", {"ctmno"}).build();
                           },
                           [] { return TableBuilder("st", "outp").c("tradeno", 10).c("ctmno", 10).build(); },
                           [] { return TableBuilder("st", "goods").c("goodno", 20).c("goodname", 40).build(); }},
                          {}};
    return {one("cr", "wkmsg", "msgno"), one("ga", "dept", "deptno"), one("oi", "course", "cono"),
            one("sg", "model", "modelno"), st, one("ck", "account", "accno"), one("rg", "ctmreg", "ctmno")};
}

const char* const kCounted[] = {"cr.wkmsg", "ga.dept", "oi.course", "sg.model", "st.ctm", "st.outp", "st.goods",
                                "ck.account", "rg.ctmreg"};

class Console : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& def : sevenDatabases()) {
            store().catalog().addDatabase(def);
            ASSERT_TRUE(store::runBuildProgram(store(), def, {}));
        }
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('C001', '王小明', 1500)"));
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('C002', '林美華', 0)"));
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, ctmno) VALUES ('A0001', 'C001')"));
        ASSERT_TRUE(store().run("INSERT INTO sg.model (modelno, note) VALUES ('M1', 'x')"));
        ASSERT_TRUE(store().run("INSERT INTO rg.ctmreg (ctmno) VALUES ('C001')"));
        home = temp().dir->filePath("home");
        ASSERT_TRUE(QDir().mkpath(home));
        g.home = home;
        g.dataDir = QDir(home).filePath("data");
        ASSERT_TRUE(QDir().mkpath(g.dataDir));
        g.padMarks();
        io.tell = [this](const QString& m) { told.append(m); };
        io.ask = [this](const QString& q) {
            asked.append(q);
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        io.progress = [this](int n, int total) { progress.append(framework::GenDbc::progressText(n, total)); };
        io.administrator = [this] { return admin; };
        io.now = [] { return QDateTime(QDate(2026, 12, 28), QTime(17, 45, 2)); };
    }
    QMap<QString, int> counts()
    {
        QMap<QString, int> out;
        for (const char* t : kCounted) {
            auto n = store().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t)));
            out.insert(QLatin1String(t), n ? n->toInt() : -1);
        }
        return out;
    }
    bool toldStartsWith(const QString& prefix) const
    {
        for (const auto& m : told)
            if (m.startsWith(prefix))
                return true;
        return false;
    }
    // An embedded copy of the older structure, lacking st.goods.
    QString olderCopy()
    {
        const QString folder = temp().dir->filePath("older");
        auto copy = framework::openEmbeddedCopy(folder);
        EXPECT_TRUE(copy);
        for (auto def : sevenDatabases(true)) {
            if (def.name == u"st")
                def.tables.removeLast();
            EXPECT_TRUE(store::runBuildProgram(**copy, def, {}));
        }
        EXPECT_TRUE((*copy)->run("INSERT INTO st.ctm (ctmno, ctmname, oldfield) VALUES ('K9', '舊客戶', 'gone')"));
        EXPECT_TRUE((*copy)->run("INSERT INTO ga.dept (deptno) VALUES ('D1')"));
        return folder;
    }
    core::Globals g;
    QString home;
    ConsoleIo io;
    QStringList told, asked, progress;
    QList<bool> answers;
    bool admin = true;
};

TEST_P(Console, ZapEmptiesEveryTableOnlyInThatCaseAndAfterACopy)
{
    const auto before = counts();
    {
        DataConsole c(g, store(), io);
        EXPECT_EQ(c.maintain("  zap "), ConsoleOutcome::Finished);
    }
    EXPECT_EQ(counts(), before);
    int listed = 0;
    for (const auto& db : consoleTables())
        listed += int(db.tables.size());
    EXPECT_EQ(listed, 132);
    ASSERT_GE(progress.size(), 132);   // after every table, and full at the end
    EXPECT_EQ(progress[0], "   0%");
    EXPECT_EQ(progress[65], "  50%");
    EXPECT_EQ(progress.last(), " 100%");
    EXPECT_TRUE(told.contains("S資料索引完成"));
    EXPECT_FALSE(QDir(home + "/bak").exists());

    admin = false;
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    admin = true;
    answers = {false};
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);

    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Finished);
    for (int n : counts())
        EXPECT_EQ(n, 0);
    // The copy made first holds what was there.
    auto copy = framework::openEmbeddedCopy(home + "/bak/20261228_174502");
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
}

TEST_P(Console, OneTableCommandOnlyForTheListsSpelling)
{
    QStringList ran;
    io.runCommand = [&](const QString& db, const QString& table, const QString& command) {
        ran.append(db + "!" + table + ":" + command);
        return store::Status::ok();
    };
    for (const char* text : {"#ctm@ZAP", "#CTM ZAP", "DEMO"})
        EXPECT_EQ(DataConsole(g, store(), io).maintain(QString::fromLatin1(text)), ConsoleOutcome::Finished) << text;
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(asked.count("Y範例資料產生"), 132);
    EXPECT_EQ(DataConsole(g, store(), io).maintain("#CTM@ZAP"), ConsoleOutcome::Finished);
    EXPECT_EQ(ran, QStringList{"st!CTM:ZAP"});
}

TEST_P(Console, AnotherStationStopsEveryRunBeforeAnythingChanges)
{
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    const auto before = counts();
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("BAK\\"), ConsoleOutcome::Stopped);
    EXPECT_TRUE(told.contains(databaseInUseMessage("CR"))) << told.join('|').toStdString();
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(QDir(home + "/bak").exists());
    other.reset();
    // Once the other station has left, the databases are free again.
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Finished);
}

TEST_P(Console, UpdateFromTheCopyJustMadeInAnyCase)
{
    const auto before = counts();
    ASSERT_TRUE(QDir().mkpath(home + "/bak/20200101_000000"));
    QFile keep(home + "/bak/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    DataConsole c(g, store(), io);
    EXPECT_EQ(c.structureUpdate("bak\\"), ConsoleOutcome::Finished) << told.join('|').toStdString();
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(told.contains("S資料結構更新完成"));
    EXPECT_TRUE(told.contains("C資料庫離線檢查中,請稍後!"));
    EXPECT_TRUE(QFile::exists(home + "/bak/st.db"));
    EXPECT_TRUE(QFile::exists(home + "/bak/20261228_174502/st.db"));
    EXPECT_TRUE(QDir(home + "/bak/20200101_000000").exists());   // older copies and other files stay
    EXPECT_TRUE(QFile::exists(home + "/bak/keep.txt"));
    EXPECT_EQ(progress.last(), " 100%");
    EXPECT_TRUE(asked.isEmpty());
    auto v = store().scalar("SELECT credit FROM st.ctm WHERE ctmno = 'C001'");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->toString().toDouble(), 1500.0);
}

TEST_P(Console, OlderCopyWithMissingTablesIsAskedAndConverted)
{
    const QString older = olderCopy();
    const auto before = counts();
    answers = {true, false};   // replace the data: yes; the missing table: no
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate(older), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].contains("ST!GOODS")) << asked[1].toStdString();

    asked.clear();
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate(older), ConsoleOutcome::Finished) << told.join('|').toStdString();
    auto q = store().exec("SELECT ctmno, ctmname, credit FROM st.ctm");
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "K9");
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("舊客戶"));
    EXPECT_EQ(q->value(2).toString().toDouble(), 0.0);
    EXPECT_FALSE(q->next());
    EXPECT_EQ(counts()["st.goods"], 0);
    EXPECT_EQ(counts()["ga.dept"], 1);
    EXPECT_EQ(counts()["st.outp"], 0);
    // What the run replaced is in the dated copy.
    auto copy = framework::openEmbeddedCopy(home + "/bak/20261228_174502");
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
}

TEST_P(Console, RefusedSourcesAndNewNeedTheAdministrator)
{
    const auto before = counts();
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("nowhere"), ConsoleOutcome::Stopped);
    EXPECT_TRUE(toldStartsWith("W來源目錄不存在"));
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("."), ConsoleOutcome::Stopped);
    EXPECT_TRUE(toldStartsWith("W資料目錄本身"));
    admin = false;
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("NEW"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    admin = true;
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("NEW"), ConsoleOutcome::Finished);
    for (int n : counts())
        EXPECT_EQ(n, 0);
    EXPECT_TRUE(QFile::exists(home + "/bak/20261228_174502/st.db"));
}

TEST_P(Console, CancelMidFillLeavesAllSevenAsBefore)
{
    const QString older = olderCopy();
    const auto before = counts();
    int tables = 0;
    io.cancelled = [&] { return ++tables == 5; };
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate(older), ConsoleOutcome::Failed);
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(toldStartsWith("W已取消"));
    EXPECT_TRUE(store().tableExists("st", "ctm"));
    EXPECT_TRUE(store().columnNames("st", "ctm").contains("credit"));
}

TEST_P(Console, SampleLoadNamesABadCell)
{
    const QString smp = home + "/SMP";
    ASSERT_TRUE(QDir().mkpath(smp));
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(smp + "/" + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("CTM.csv", "ctmno,ctmname,credit\r\nS01,\"陳,大文\",100\r\nS02,李四,abc\r\n");
    write("dept.csv", "deptno,deptname\nD9,門市\n");
    const auto before = counts();
    answers = {true};
    EXPECT_EQ(DataConsole(g, store(), io).loadSamples(), ConsoleOutcome::Failed);
    EXPECT_EQ(counts(), before);
    ASSERT_TRUE(toldStartsWith("W")) << told.join('|').toStdString();
    const QString failure = told.filter(QRegularExpression("^W.*CTM")).value(0);
    EXPECT_TRUE(failure.contains("CTM.csv") && failure.contains("3") && failure.contains("credit")) << failure.toStdString();

    write("CTM.csv", "ctmno,ctmname,credit\r\nS01,\"陳,大文\",100\r\n");
    answers = {false};
    EXPECT_EQ(DataConsole(g, store(), io).loadSamples(), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    answers = {true};
    EXPECT_EQ(DataConsole(g, store(), io).loadSamples(), ConsoleOutcome::Finished);
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm")->toString(), QStringLiteral("陳,大文"));
    EXPECT_EQ(counts()["ga.dept"], 1);
    EXPECT_EQ(counts()["st.outp"], 0);
}

TEST_P(Console, SalesNumberCheckReportsRepeatsAndChangesNothing)
{
    const QString folder = temp().dir->filePath("outcopy");
    {
        auto copy = framework::openEmbeddedCopy(folder);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(store::runBuildProgram(**copy, sevenDatabases()[4], {}));
        for (const char* no : {"A0002", "A0001", "A0001", "A0003", "A0001"})
            ASSERT_TRUE((*copy)->run("INSERT INTO st.outp (tradeno) VALUES (:n)", {{"n", QString::fromLatin1(no)}}));
    }
    answers = {false};
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(folder), ConsoleOutcome::Stopped);
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(folder), ConsoleOutcome::Failed);
    EXPECT_TRUE(told.last().contains("A0001 (3)")) << told.last().toStdString();
    EXPECT_FALSE(told.last().contains("A0002"));
    auto copy = framework::openEmbeddedCopy(folder);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.outp")->toInt(), 5);
    copy->reset();
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(temp().dir->filePath("absent")), ConsoleOutcome::Failed);
    EXPECT_EQ(told.last(), "W資料儲存位置錯誤!,請重新進入系統!");
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(home), ConsoleOutcome::Finished);
    EXPECT_EQ(told.last(), "S資料檢核完成!,請重新進入系統,執行匯入結構更新!");
}

TEST_P(Console, ScreenAnswersFinishedOnlyAfterAnUpdate)
{
    test::MessageScript msgs;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    registerScreens(registry);
    env.runModal = [&](framework::StdForms& form) {
        auto* console = qobject_cast<AutoNdx*>(&form);
        ASSERT_NE(console, nullptr);
        console->otherScreensOpen = [] { return false; };
        console->gendbc1()->getkey1()->text1()->setText("@quit");
        console->gendbc1()->scmdbtn1()->click();
        EXPECT_FALSE(console->isReleased());
        console->gendbc1()->getkey1()->text1()->setText("  zap");
        msgs.answer(6);
        console->gendbc1()->scmdbtn1()->click();   // a maintenance closes the console
        EXPECT_TRUE(console->isReleased());
    };
    EXPECT_EQ(registry.openModal(env, "autondx").toString(), "");
    EXPECT_TRUE(msgs.shown().contains("S結束資料維護"));
    EXPECT_TRUE(msgs.shown().contains("S資料索引完成"));

    env.runModal = [&](framework::StdForms& form) {
        auto* console = qobject_cast<AutoNdx*>(&form);
        console->otherScreensOpen = [] { return true; };
        console->gendbc1()->scmdbtn3()->click();
        EXPECT_FALSE(console->isReleased());
        console->otherScreensOpen = [] { return false; };
        console->cancelled = [] { return true; };   // the progress window's cancel
        console->gendbc1()->scmdbtn3()->click();
        EXPECT_FALSE(console->isReleased());
        console->cancelled = nullptr;
        console->gendbc1()->scmdbtn3()->click();
    };
    EXPECT_EQ(registry.openModal(env, "autondx").toString(), "finished");
    EXPECT_TRUE(msgs.shown().contains("W請先關閉其他作業畫面,再執行資料維護"));
    EXPECT_FALSE(msgs.shown().filter("W已取消").isEmpty());
    EXPECT_TRUE(msgs.shown().contains("S資料結構更新完成"));
}


// ---- backup and restore ---------------------------------------------------------

TEST_P(Console, BackupRefusesBadFoldersBeforeAnythingChanges)
{
    const QString data = g.dataDir, bak = home + "/bak";
    ASSERT_TRUE(QDir().mkpath(bak));
    auto run = [&](const QString& a, const QString& b) {
        return runBackupOrRestore(g, store(), CopyDirection::Backup, a, b, io);
    };
    answers = {false};
    EXPECT_FALSE(run(data, bak));
    EXPECT_TRUE(told.isEmpty());
    struct Case { QString first, second; const char* message; };
    const QList<Case> cases{
        {"  ", bak, "W 目錄不可為空白，請輸入"},
        {data, "", "W 目錄不可為空白，請輸入"},
        {home + "/none", bak, "W 資料庫來源目錄不存在，請先建立"},
        {data, home + "/none", "W 資料庫存放目錄不存在，請先建立"},
        {data, data, "W 兩個目錄不可相同或互相包含，也不可為程式目錄"},
        {home, bak, "W 兩個目錄不可相同或互相包含，也不可為程式目錄"},
        {data, home, "W 兩個目錄不可相同或互相包含，也不可為程式目錄"},
    };
    for (const auto& c : cases) {
        told.clear();
        EXPECT_FALSE(run(c.first, c.second));
        EXPECT_EQ(told, QStringList{QString::fromUtf8(c.message)}) << c.first.toStdString() << " / " << c.second.toStdString();
    }
    told.clear();
    EXPECT_FALSE(runBackupOrRestore(g, store(), CopyDirection::Restore, bak, data, io));
    EXPECT_EQ(told, QStringList{"W 資料庫存放目錄中沒有資料庫備份"});
    EXPECT_TRUE(QDir(bak).entryList(QDir::Files).isEmpty());

    auto other = temp().openAnother();
    told.clear();
    EXPECT_FALSE(run("data", "bak"));   // relative to the program folder, no final separator
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], "S data資料被暫用，請確定其他人都退出系統");
    EXPECT_TRUE(QDir(bak).entryList(QDir::Files).isEmpty());
}

TEST_P(Console, SecondBackupReplacesOnlyWhatTheFirstWrote)
{
    const QString bak = home + "/bak";
    ASSERT_TRUE(QDir().mkpath(bak + "/20200101_000000"));
    auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(bak + "/mine.txt");
    touch(g.dataDir + "/free.txt");
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Backup, g.dataDir, bak, io)) << told.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(bak + "/free.txt"));
    EXPECT_TRUE(QFile::exists(bak + "/st.db"));
    EXPECT_EQ(told.last(), "S 資料庫備份完成，請重新進入系統");

    QFile::remove(g.dataDir + "/free.txt");
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('C003', '第二次', 0)"));
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Backup, g.dataDir, bak, io));
    EXPECT_FALSE(QFile::exists(bak + "/free.txt"));   // listed by the first backup only
    EXPECT_TRUE(QFile::exists(bak + "/mine.txt"));
    EXPECT_TRUE(QDir(bak + "/20200101_000000").exists());
    auto copy = framework::openEmbeddedCopy(bak);
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 3);
    copy->reset();

    // A backup that cannot be written keeps the previous one.
    touch(bak + ".new");
    ASSERT_TRUE(store().run("DELETE FROM st.ctm"));
    EXPECT_FALSE(runBackupOrRestore(g, store(), CopyDirection::Backup, g.dataDir, bak, io));
    EXPECT_TRUE(told.last().startsWith(QStringLiteral("S ") + g.dataDir + "資料被暫用"));
    copy = framework::openEmbeddedCopy(bak);
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 3);
}

TEST_P(Console, RestoreBringsBackDataAndSettingsKeepingTheConnection)
{
    const QString bak = home + "/bak";
    ASSERT_TRUE(QDir().mkpath(bak));
    const QString settings = home + "/sysinit.ovl";
    ASSERT_TRUE(core::writeSettingsValues(settings, {{"_xtitle", QStringLiteral("禾澄美學診所")}, {"_xdbhost", QStringLiteral("old-host")}}, false));
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Backup, g.dataDir, bak, io)) << told.join('|').toStdString();
    const auto before = counts();

    ASSERT_TRUE(store().run("DELETE FROM st.ctm"));
    ASSERT_TRUE(store().run("INSERT INTO ga.dept (deptno) VALUES ('NEW')"));
    ASSERT_TRUE(core::writeSettingsValues(settings, {{"_xtitle", QStringLiteral("改過的名稱")}, {"_xdbhost", QStringLiteral("this-host")}}, false));
    QFile stray(g.dataDir + "/sysinit.ovl");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Restore, bak, g.dataDir, io)) << told.join('|').toStdString();
    EXPECT_EQ(told.last(), "W 資料庫還原成功，請重新進入系統");
    EXPECT_EQ(counts(), before);
    auto values = core::readSettingsValues(settings, false);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->value("_xtitle").toString(), QStringLiteral("禾澄美學診所"));
    EXPECT_EQ(values->value("_xdbhost").toString(), "this-host");
    EXPECT_FALSE(QFile::exists(g.dataDir + "/sysinit.ovl"));

    // A copy without a settings file (the console's) restores the data only.
    ASSERT_TRUE(QFile::remove(bak + "/sysinit.ovl"));
    ASSERT_TRUE(core::writeSettingsValues(settings, {{"_xtitle", QStringLiteral("現在的名稱")}}, false));
    ASSERT_TRUE(store().run("DELETE FROM sg.model"));
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Restore, bak, g.dataDir, io));
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(core::readSettingsValues(settings, false)->value("_xtitle").toString(), QStringLiteral("現在的名稱"));

    // A damaged copy leaves the data as it is.
    ASSERT_TRUE(store().run("DELETE FROM sg.model"));
    const auto damaged = counts();
    QFile st(bak + "/st.db");
    ASSERT_TRUE(st.open(QIODevice::WriteOnly | QIODevice::Truncate));
    st.write(QByteArray(4096, 'z'));
    st.close();
    EXPECT_FALSE(runBackupOrRestore(g, store(), CopyDirection::Restore, bak, g.dataDir, io));
    EXPECT_TRUE(told.last().startsWith(QStringLiteral("W ") + bak + "資料被暫用")) << told.last().toStdString();
    EXPECT_EQ(counts(), damaged);
}

TEST_P(Console, BackupDialogBrowsesAndRuns)
{
    test::MessageScript msgs;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    registerScreens(registry);
    ASSERT_TRUE(QDir().mkpath(home + "/bak"));
    env.runModal = [&](framework::StdForms& form) {
        auto* dialog = qobject_cast<CopyDialog*>(&form);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("資料庫備份"));
        EXPECT_EQ(QDir::cleanPath(dialog->text1()->text()), QDir::cleanPath(g.dataDir));
        EXPECT_EQ(QDir::cleanPath(dialog->text2()->text()), QDir::cleanPath(home + "/bak"));
        dialog->chooseFolder = [](const QString& prompt, const QString&) {
            EXPECT_EQ(prompt, QStringLiteral("請選擇一磁碟目錄"));
            return QString();
        };
        dialog->browse(2);
        EXPECT_EQ(dialog->text2()->text(), "");
        msgs.answer(6);
        EXPECT_FALSE(dialog->confirm());
        dialog->chooseFolder = [&](const QString&, const QString&) { return home + "/bak"; };
        dialog->browse(2);
        msgs.answer(6);
        EXPECT_TRUE(dialog->confirm());
        EXPECT_FALSE(dialog->isReleased());   // the dialog stays open after a run
    };
    registry.openModal(env, "pbackup");
    EXPECT_TRUE(msgs.shown().contains("W 目錄不可為空白，請輸入"));
    EXPECT_TRUE(msgs.shown().contains("S 資料庫備份完成，請重新進入系統"));
    EXPECT_TRUE(QFile::exists(home + "/bak/" + QLatin1String(kBackupManifest)));
}

} // namespace

VN_INSTANTIATE_ENGINES(Console);

// The sample data shipped with the program fits the tables it fills.
TEST(SampleData, ShippedFilesFitTheirTables)
{
    store::Catalog catalog;
    schema::registerAll(catalog);
    const QDir smp(core::resourceDir() + "/SMP");
    const QStringList files = smp.entryList({"*.csv"}, QDir::Files);
    ASSERT_GE(files.size(), 6);
    for (const QString& file : files) {
        const QString table = QFileInfo(file).completeBaseName();
        const store::TableDef* def = catalog.table(table);
        ASSERT_NE(def, nullptr) << file.toStdString();
        auto csv = core::readCsvTextFile(false, smp.filePath(file), core::CsvHeading::Skip);
        ASSERT_TRUE(csv) << csv.message().toStdString();
        EXPECT_FALSE(csv->rows.isEmpty()) << file.toStdString();
        for (const auto& row : csv->rows) {
            ASSERT_EQ(row.cells.size(), csv->heading.size()) << file.toStdString() << " line " << row.line;
            for (int i = 0; i < row.cells.size(); ++i) {
                const store::FieldDef* f = def->field(csv->heading[i]);
                ASSERT_NE(f, nullptr) << file.toStdString() << " " << csv->heading[i].toStdString();
                EXPECT_TRUE(f->coerce(row.cells[i])) << file.toStdString() << " line " << row.line << " " << f->name.toStdString();
            }
        }
    }
}

// The real seven databases: the sample load fills them, and a structure
// update from the copy just made carries every row.
TEST(ConsoleOnTheSchema, SampleLoadThenUpdateFromTheCopy)
{
    auto temp = test::makeTempStore(store::Engine::SQLite);
    store::Store& st = *temp.store;
    schema::registerAll(st.catalog());
    ASSERT_TRUE(schema::buildAll(st, {}));
    core::Globals g;
    g.home = temp.dir->filePath("home");
    ASSERT_TRUE(QDir().mkpath(g.home));
    g.dataDir = temp.config.dataDir;
    g.padMarks();
    ConsoleIo io;
    QStringList told;
    io.tell = [&](const QString& m) { told.append(m); };
    io.ask = [](const QString&) { return true; };
    io.administrator = [] { return true; };
    ASSERT_EQ(DataConsole(g, st, io).loadSamples(), ConsoleOutcome::Finished) << told.join('|').toStdString();
    const int customers = st.scalar("SELECT count(*) FROM st.ctm")->toInt();
    EXPECT_GE(customers, 3);
    EXPECT_GE(st.scalar("SELECT count(*) FROM st.goods")->toInt(), 3);
    ASSERT_TRUE(st.run("INSERT INTO ga.\"case\" DEFAULT VALUES"));
    ASSERT_EQ(DataConsole(g, st, io).structureUpdate("BAK\\"), ConsoleOutcome::Finished) << told.join('|').toStdString();
    EXPECT_EQ(st.scalar("SELECT count(*) FROM st.ctm")->toInt(), customers);
    EXPECT_EQ(st.scalar("SELECT count(*) FROM ga.\"case\"")->toInt(), 1);
    EXPECT_EQ(DataConsole(g, st, io).maintain("zap"), ConsoleOutcome::Finished) << told.join('|').toStdString();
}
