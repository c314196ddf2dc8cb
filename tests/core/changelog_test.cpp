/*
 * Exercises the change log, a SQLite table of user actions, from writing an entry to moving old
 * ones into a CSV archive. The fixture creates the log in a temporary home with logging switched
 * on; tests add entries by insertlog and read them back as rows of text. The archive works by a
 * threshold: above it the entries go to a file and the table is emptied. Other tests cover a log
 * that is switched off, cannot be written, lacks a field or is locked by another connection.
 */
#include "core/changelog.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace vn::core;

namespace {

class ChangeLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.home = dir.path();
        g.padMarks();
        g.setmark("", m104_changelog, "1");
        // A fixed working date, which the transnote carries; the entry's datadate is the
        // computer's own date instead, as the first test shows.
        g._xtoday = QDate(2024, 5, 21);
        g._xsysrunid = "_ABCDEFGHI";
        g._xnowuser = "ADMIN";
        ASSERT_TRUE(crtvnlog(g));
    }
    // An error fails the test and gives an empty list, so the size checks in the tests stop before
    // a row is indexed.
    QList<QStringList> rows()
    {
        auto r = changeLogRows(g);
        EXPECT_TRUE(r) << r.message().toStdString();
        return r ? *r : QList<QStringList>{};
    }
    // Finds a column by its name, so the tests do not depend on the order of the fields; an
    // unknown name gives -1.
    static int field(const char* name) { return int(changeLogFields().indexOf(QLatin1String(name))); }
    QString archiveText(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    Globals g;
    vn::test::MessageScript script;
};

TEST_F(ChangeLog, AnEntryWithItsWordsAndWidths)
{
    ASSERT_TRUE(insertlog(g, "銷貨單資料維護作業名稱很長的畫面", "A00001", "savebtn", "START", "abc"));
    ASSERT_TRUE(insertlog(g, "銷貨單", "進入處理", "closebtn", ""));
    // Switching to English affects only entries written from now on. The rows are read after the
    // switch, yet the first still says 存檔, so the word is stored when the entry is made.
    g.setmark("0", m0_97_english, "!");
    // The blanks and mixed case are ignored when the button's name is looked up. A name without a
    // word of its own, such as closebtn above, is stored as it is.
    ASSERT_TRUE(insertlog(g, "Sales", "A00001", " SaveBtn ", "COMMIT"));
    ASSERT_TRUE(insertlog(g, "Sales", "A00001", "SHOWBTN", ""));

    const auto r = rows();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0][field("datadate")], QDate::currentDate().toString(Qt::ISODate));
    // 20 bytes of code page 950: ten Chinese characters.
    EXPECT_EQ(r[0][field("sysname")], "銷貨單資料維護作業名");
    EXPECT_EQ(r[0][field("cmdname")], "存檔");
    EXPECT_EQ(r[0][field("okmark")], "START");
    EXPECT_EQ(r[0][field("dbuser")], "ADMIN");
    EXPECT_EQ(r[0][field("starttime")].size(), 8);
    // 8 + 1 + 3 + 10 = 22: the run id loses its last two characters.
    EXPECT_EQ(r[0][field("transnote")], "20240521/abc_ABCDEFG");
    // With no remark the parts make 8 + 1 + 10 = 19 characters, which fit the 20, so the run id
    // stays whole.
    EXPECT_EQ(r[1][field("transnote")], "20240521/_ABCDEFGHI");
    EXPECT_EQ(r[1][field("cmdname")], "closebtn");
    EXPECT_EQ(r[1][field("rem")], "");
    EXPECT_EQ(r[2][field("cmdname")], "Save");
    EXPECT_EQ(r[3][field("cmdname")], "Adjustment");
    EXPECT_FALSE(r[0][field("hostid")].isEmpty());
}

TEST_F(ChangeLog, OffWritesNothingAndAFailureNeverThrows)
{
    g.setmark("", m104_changelog, "0");
    // A log that is switched off counts as success, so callers need not ask whether it is on.
    EXPECT_TRUE(insertlog(g, "銷貨單", "A00001", "SAVEBTN", "START"));
    EXPECT_TRUE(rows().isEmpty());

    // A log that cannot be written reports false; the caller goes on.
    g.setmark("", m104_changelog, "1");
    Globals broken = g;
    broken.home = dir.filePath("missing/folder");
    EXPECT_FALSE(insertlog(broken, "銷貨單", "A00001", "SAVEBTN", "START"));
}

TEST_F(ChangeLog, AnOlderLogGainsItsRemarkField)
{
    {
        auto db = QSqlDatabase::addDatabase("QSQLITE", "oldlog");
        db.setDatabaseName(changeLogPath(g));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("DROP TABLE sysvnlog"));
        // The old table has all the fields but rem. Its one row must survive when the field is
        // added.
        ASSERT_TRUE(q.exec("CREATE TABLE sysvnlog (datadate TEXT NOT NULL DEFAULT '', sysname TEXT NOT NULL DEFAULT '', "
                           "tradeno TEXT NOT NULL DEFAULT '', starttime TEXT NOT NULL DEFAULT '', cmdname TEXT NOT NULL DEFAULT '', "
                           "hostid TEXT NOT NULL DEFAULT '', osuser TEXT NOT NULL DEFAULT '', dbuser TEXT NOT NULL DEFAULT '', "
                           "okmark TEXT NOT NULL DEFAULT '', transnote TEXT NOT NULL DEFAULT '')"));
        ASSERT_TRUE(q.exec("INSERT INTO sysvnlog (sysname) VALUES ('old')"));
        db.close();
    }
    // The connection and its query ended with the block above, as Qt requires before a connection
    // is removed.
    QSqlDatabase::removeDatabase("oldlog");
    ASSERT_TRUE(ensureChangeLog(g));
    ASSERT_TRUE(insertlog(g, "new", "", "Form1", ""));
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][field("sysname")], "old");
    EXPECT_EQ(r[1][field("sysname")], "new");
}

TEST_F(ChangeLog, ArchiveAboveTheThresholdNeverLosesARecord)
{
    // The archive's name is built from this date and hour, 20240521_09, so a fixed time makes it
    // predictable.
    const QDateTime at(QDate(2024, 5, 21), QTime(9, 15));
    // The quotes and the comma have a meaning of their own in CSV, so they test the quoting as
    // well.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insertlog(g, QString("screen%1").arg(i), "=HYPERLINK(\"x\")", "SAVEBTN", "COMMIT", "a,b"));

    // Exactly the threshold: nothing to do.
    auto r = archiveChangeLog(g, at, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, ArchiveOutcome::NotNeeded);

    r = archiveChangeLog(g, at, 2);
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(*r, ArchiveOutcome::Archived);
    const QString first = dir.filePath("upd/vnlog20240521_09.csv");
    EXPECT_EQ(changeLogArchiveName(g, at), QDir(dir.path()).absoluteFilePath("upd/vnlog20240521_09.csv"));
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(*changeLogCount(g), 0);
    const QString text = archiveText(first);
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    // One heading line and the three entries.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(changeLogFields().join(',')));
    EXPECT_TRUE(lines[1].contains("screen0"));
    // A formula-like text goes in as text, quoted because it holds a quote.
    EXPECT_TRUE(lines[1].contains("\"'=HYPERLINK(\"\"x\"\")\""));

    // A second archive in the same hour gets a name of its own.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insertlog(g, QString("again%1").arg(i), "", "SAVEBTN", "COMMIT"));
    ASSERT_TRUE(archiveChangeLog(g, at, 2));
    // The first file keeps its own records and gains none of the new ones; those go to a file
    // ending in _2.
    EXPECT_TRUE(archiveText(first).contains("screen2"));
    EXPECT_FALSE(archiveText(first).contains("again0"));
    EXPECT_TRUE(archiveText(dir.filePath("upd/vnlog20240521_09_2.csv")).contains("again2"));
    EXPECT_EQ(*changeLogCount(g), 0);
}

TEST_F(ChangeLog, ArchiveWhileAnotherStationWritesAsksTheUser)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(insertlog(g, "s", "", "", ""));
    auto other = QSqlDatabase::addDatabase("QSQLITE", "otherstation");
    other.setDatabaseName(changeLogPath(g));
    ASSERT_TRUE(other.open());
    {
        QSqlQuery q(other);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, as a station in the middle of writing
        // would, while three entries against a threshold of 2 make the archive due.
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        script.answer(0);   // the wait window
        script.answer(6);   // archive next time
        auto r = archiveChangeLog(g, QDateTime::currentDateTime(), 2);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, ArchiveOutcome::Postponed);
        EXPECT_TRUE(script.shown().last().startsWith(QStringLiteral("Y異動記錄檔使用中")));
        ASSERT_TRUE(q.exec("ROLLBACK"));
    }
    other.close();
    // The variable still refers to the connection, so it is emptied before the connection is
    // removed.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("otherstation");
    // Postponing must leave everything in place: the three entries are still in the log and no
    // archive file was begun.
    EXPECT_EQ(*changeLogCount(g), 3);
    EXPECT_TRUE(QDir(dir.filePath("upd")).entryList(QDir::Files).isEmpty());
}

} // namespace
