/*
 * Runs the daily backup against a small SQLite store and a temporary home and disk, then looks at
 * the files it leaves. The fixture prepares one customer, a few layout and script files and the
 * settings; each test queues the user's answers before it calls the backup. A run copies into the
 * folder of its weekday, 1 to 7, under the backup and program folders. The tests cover a first
 * run, a repeated one, one that fails halfway and ones that never start, with most attention to
 * what remains on the disk.
 */
#include "core/backup.h"
#include "core/globals.h"
#include "core/settingsfile.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "support/messages.h"
#include "support/storefixture.h"
#include "fixturetables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vn::core;

namespace {

// Creates missing folders first. The ASSERT leaves only this helper, so a caller goes on after a
// failure.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A missing file reads as empty, so comparing with a known text also proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp = vn::test::makeTempStore(vn::store::Engine::SQLite);
        ASSERT_TRUE(temp.store);
        vn::test::createFixtureTable(*temp.store, vn::store::TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 40));
        ASSERT_TRUE(temp.store->run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C001', '王小明')"));

        g.home = home.path();
        g.padMarks();
        g._xbkdisk = disk.path();
        // The blanks and the slash are deliberate: the first run must tidy this to DO_VODA.
        g._xbkdir = " DO_VODA/ ";
        // The folder on the disk is VI_DOD70, without the two leading digits.
        g._xprogram = "01VI_DOD70";
        writeFile(home.filePath("rpt/rpctm.rpt"), "layout");
        writeFile(home.filePath("rpt/sub/ignored.rpt"), "nested");
        writeFile(home.filePath("scripts/Scr_ctm.js"), "script");
        ASSERT_TRUE(saveSettings(g));
    }
    QString day(int d) { return QDir(disk.path()).absoluteFilePath(QString("DO_VODA/VI_DOD70/%1").arg(d)); }
    // Opens a copied database by itself, as proof that the copy is complete and readable. There
    // st.db is the main database, so the table has no st prefix. The inner block ends the query
    // and the handle before removeDatabase, which must not run while either is in use.
    QStringList customersIn(const QString& dbFile)
    {
        QStringList out;
        {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "backupcheck");
            db.setDatabaseName(dbFile);
            if (db.open()) {
                QSqlQuery q(db);
                q.exec("SELECT ctmname FROM ctm");
                while (q.next())
                    out.append(q.value(0).toString());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("backupcheck");
        return out;
    }

    vn::test::TempStore temp;
    QTemporaryDir home, disk;
    Globals g;
    vn::test::MessageScript script;
    // Qt counts Monday as 1, so this Saturday goes to folder 6 and the next day to folder 7.
    const QDate saturday{2024, 5, 25};
};

TEST_F(Backup, AFirstRunMakesTheFoldersAndTheDaysCopy)
{
    script.answer(0);   // the wait window
    script.answer(6);   // make the backup folder
    EXPECT_EQ(backup7(g, *temp.store, saturday), BackupOutcome::Completed);
    EXPECT_EQ(g._xbkdir, "DO_VODA");
    // The first run makes all seven folders, though it fills only the one for its own day.
    for (int d = 1; d <= 7; ++d)
        EXPECT_TRUE(QDir(day(d)).exists()) << d;
    EXPECT_EQ(readFile(day(6) + "/rpt/rpctm.rpt"), "layout");
    EXPECT_FALSE(QFile::exists(day(6) + "/rpt/sub/ignored.rpt"));
    EXPECT_EQ(readFile(day(6) + "/scripts/Scr_ctm.js"), "script");
    EXPECT_TRUE(QFile::exists(day(6) + "/sysinit.ovl"));
    EXPECT_EQ(customersIn(day(6) + "/data/st.db"), QStringList{"王小明"});
    EXPECT_TRUE(QDir(day(6) + "/data").entryList({"*.lock"}, QDir::Files).isEmpty());
    EXPECT_TRUE(script.shown().contains(QStringLiteral("C資料整理中>1>>2>>3>>4>>5>>6>>7>>OK")));
    EXPECT_EQ(script.shown().last(), QStringLiteral("S備份完成,請離開系統,重新進入!"));
    // Nothing but the seven weekday folders is left in the parent.
    EXPECT_EQ(QDir(day(1) + "/..").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 7);

    // The store stayed open and usable; a second run the same weekday
    // replaces the copy.
    ASSERT_TRUE(temp.store->run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C002', '李四')"));
    // A file that the backup does not know shows whether the old folder is replaced or merely
    // written over.
    writeFile(day(6) + "/stale.txt", "old");
    EXPECT_EQ(backup7(g, *temp.store, saturday), BackupOutcome::Completed);
    EXPECT_FALSE(QFile::exists(day(6) + "/stale.txt"));
    EXPECT_EQ(customersIn(day(6) + "/data/st.db"), (QStringList{"王小明", "李四"}));
    EXPECT_EQ(backup7(g, *temp.store, QDate(2024, 5, 26)), BackupOutcome::Completed);
    EXPECT_TRUE(QFile::exists(day(7) + "/data/st.db"));
}

TEST_F(Backup, AFailedRunKeepsThePreviousCopy)
{
    script.answer(0);
    script.answer(6);
    ASSERT_EQ(backup7(g, *temp.store, saturday), BackupOutcome::Completed);
    // Without its scripts folder the second run cannot finish. The script text checked below can
    // then come only from the first copy.
    ASSERT_TRUE(QDir(home.filePath("scripts")).removeRecursively());
    script.clear();
    EXPECT_EQ(backup7(g, *temp.store, saturday), BackupOutcome::Failed);
    EXPECT_TRUE(script.shown().last().startsWith("S " + QDir::toNativeSeparators(QDir(disk.path()).absoluteFilePath("DO_VODA/VI_DOD70"))));
    EXPECT_EQ(readFile(day(6) + "/scripts/Scr_ctm.js"), "script");
    EXPECT_EQ(customersIn(day(6) + "/data/st.db"), QStringList{"王小明"});
    // Still seven folders: the failed run leaves no half-made one behind.
    EXPECT_EQ(QDir(day(1) + "/..").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 7);
}

TEST_F(Backup, StopsBeforeCopying)
{
    // Declined: the disk stays untouched.
    script.answer(0);
    // Here 7 is No, where the first test answered 6 to make the folder.
    script.answer(7);
    EXPECT_EQ(backup7(g, *temp.store, saturday), BackupOutcome::NotStarted);
    EXPECT_TRUE(QDir(disk.path()).isEmpty());

    script.clear();
    g._xbkdisk = disk.filePath("no-such-disk");
    EXPECT_EQ(backup7(g, *temp.store, saturday), BackupOutcome::NotStarted);
    EXPECT_EQ(script.shown().last(), QStringLiteral("S 設定備份磁碟不存在,請檢查設定"));

    // Without a backup folder the weekday folders lie in the root itself.
    g._xbkdisk = disk.path();
    g._xbkdir = "";
    EXPECT_EQ(backupParentFolder(g), QDir(disk.path()).absolutePath());
    // Calls the copying step directly. With no backup folder set, the program folder drops out of
    // the path too, so the copy lies in 6 right under the disk.
    EXPECT_EQ(backupcld(g, *temp.store, saturday), BackupOutcome::Completed);
    EXPECT_TRUE(QFile::exists(disk.filePath("6/data/st.db")));
}

} // namespace
