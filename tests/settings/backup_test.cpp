// Backup and restore of the seven databases, on both engines.
#include "sevendatabases.h"

using namespace vn;
using namespace vn::settings;
using namespace vn::test;

namespace {

// ---- backup and restore ---------------------------------------------------------

TEST_P(Console, BackupRefusesBadFoldersBeforeAnythingChanges)
{
    // The backup folder is created first, so that a refusal below comes from the case being tested
    // and not from a missing target.
    const QString data = g.dataDir, bak = home + "/bak";
    ASSERT_TRUE(QDir().mkpath(bak));
    auto run = [&](const QString& a, const QString& b) {
        return runBackupOrRestore(g, store(), CopyDirection::Backup, a, b, io);
    };
    // Declining the question ends the run as a failure but without a message, since the user chose
    // it.
    answers = {false};
    EXPECT_FALSE(run(data, bak));
    EXPECT_TRUE(told.isEmpty());
    struct Case { QString first, second; const char* message; };
    // Blank comes first, and spaces alone count as blank; then a missing source or target; then
    // folders that overlap. Home against its own bak folder is refused because one contains the
    // other.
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
        // Exactly one message is expected, so a run must stop at its first objection.
        EXPECT_EQ(told, QStringList{QString::fromUtf8(c.message)}) << c.first.toStdString() << " / " << c.second.toStdString();
    }
    told.clear();
    // For a restore the folders change places: the first is the backup and the second the data.
    // The backup folder is still empty, so there is nothing to restore.
    EXPECT_FALSE(runBackupOrRestore(g, store(), CopyDirection::Restore, bak, data, io));
    EXPECT_EQ(told, QStringList{"W 資料庫存放目錄中沒有資料庫備份"});
    EXPECT_TRUE(QDir(bak).entryList(QDir::Files).isEmpty());

    // Holds a second connection open until the end of the test, which makes the databases count as
    // in use. The variable has to stay although nothing reads it.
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
    // The dated folder and mine.txt below were not written by a backup, so they must survive both
    // runs.
    ASSERT_TRUE(QDir().mkpath(bak + "/20200101_000000"));
    auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(bak + "/mine.txt");
    // An ordinary file in the data folder is copied along with the databases. Removing it before
    // the second run shows whether the outdated copy is cleared.
    touch(g.dataDir + "/free.txt");
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Backup, g.dataDir, bak, io)) << told.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(bak + "/free.txt"));
    EXPECT_TRUE(QFile::exists(bak + "/st.db"));
    EXPECT_EQ(told.last(), "S 資料庫備份完成，請重新進入系統");

    QFile::remove(g.dataDir + "/free.txt");
    // The store is used again right after a backup, so the run has to leave its connection
    // working. This customer is the third, which the count below finds in the copy.
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('C003', '第二次', 0)"));
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Backup, g.dataDir, bak, io));
    EXPECT_FALSE(QFile::exists(bak + "/free.txt"));   // listed by the first backup only
    EXPECT_TRUE(QFile::exists(bak + "/mine.txt"));
    EXPECT_TRUE(QDir(bak + "/20200101_000000").exists());
    auto copy = framework::openEmbeddedCopy(bak);
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 3);
    // Closes the connection inside the result, so that the copy is not held open while the next
    // backup replaces its files.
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

    // Data is changed both ways, one table emptied and another given a new row, so the restore has
    // to bring rows back and also remove later ones.
    ASSERT_TRUE(store().run("DELETE FROM st.ctm"));
    ASSERT_TRUE(store().run("INSERT INTO ga.dept (deptno) VALUES ('NEW')"));
    ASSERT_TRUE(core::writeSettingsValues(settings, {{"_xtitle", QStringLiteral("改過的名稱")}, {"_xdbhost", QStringLiteral("this-host")}}, false));
    // A settings file inside the data folder is out of place, as the real one lies in the home
    // folder. None may be left there after the restore.
    QFile stray(g.dataDir + "/sysinit.ovl");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Restore, bak, g.dataDir, io)) << told.join('|').toStdString();
    EXPECT_EQ(told.last(), "W 資料庫還原成功，請重新進入系統");
    EXPECT_EQ(counts(), before);
    auto values = core::readSettingsValues(settings, false);
    ASSERT_TRUE(values);
    // The title returns from the backup, but the host keeps its present value, so restoring an old
    // copy does not point the program at another database server.
    EXPECT_EQ(values->value("_xtitle").toString(), QStringLiteral("禾澄美學診所"));
    EXPECT_EQ(values->value("_xdbhost").toString(), "this-host");
    EXPECT_FALSE(QFile::exists(g.dataDir + "/sysinit.ovl"));

    // A copy without a settings file (the console's) restores the data only.
    ASSERT_TRUE(QFile::remove(bak + "/sysinit.ovl"));
    // With no settings in the copy the current title must stay, while the rows deleted next come
    // back as before.
    ASSERT_TRUE(core::writeSettingsValues(settings, {{"_xtitle", QStringLiteral("現在的名稱")}}, false));
    ASSERT_TRUE(store().run("DELETE FROM sg.model"));
    ASSERT_TRUE(runBackupOrRestore(g, store(), CopyDirection::Restore, bak, g.dataDir, io));
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(core::readSettingsValues(settings, false)->value("_xtitle").toString(), QStringLiteral("現在的名稱"));

    // A damaged copy leaves the data as it is.
    ASSERT_TRUE(store().run("DELETE FROM sg.model"));
    // Counted after the deletion, so these numbers differ from those of the good backup and a
    // partly applied restore would show.
    const auto damaged = counts();
    QFile st(bak + "/st.db");
    ASSERT_TRUE(st.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file exists and has content but is not a database, so checking for its presence alone
    // would not be enough.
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
    // Takes the user's place while the dialog is open. The checks inside run during openModal, and
    // the messages are examined after it returns.
    env.runModal = [&](framework::StdForms& form) {
        auto* dialog = qobject_cast<CopyDialog*>(&form);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("資料庫備份"));
        // Paths are cleaned on both sides, so a final separator in the box makes no difference.
        EXPECT_EQ(QDir::cleanPath(dialog->text1()->text()), QDir::cleanPath(g.dataDir));
        EXPECT_EQ(QDir::cleanPath(dialog->text2()->text()), QDir::cleanPath(home + "/bak"));
        // An empty result means that the folder choice was cancelled. Browsing then clears the box
        // instead of keeping the old path, which leads to the blank-folder refusal below.
        dialog->chooseFolder = [](const QString& prompt, const QString&) {
            EXPECT_EQ(prompt, QStringLiteral("請選擇一磁碟目錄"));
            return QString();
        };
        dialog->browse(2);
        EXPECT_EQ(dialog->text2()->text(), "");
        // Each confirm uses up a queued answer, so one is added before either call, even before
        // the one that is refused.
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
    // The manifest in the chosen folder shows that the second confirm really wrote a backup there.
    EXPECT_TRUE(QFile::exists(home + "/bak/" + QLatin1String(kBackupManifest)));
}


} // namespace

VN_INSTANTIATE_ENGINES(Console);
