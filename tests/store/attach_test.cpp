// Embedded data files attached on their first use: every way a statement
// can reach a file finds it attached with its settings, inside and outside
// a transaction; and the table list read from a file's pages without
// attaching it agrees with the engine's.
#include "fixture_defs.h"
#include "support/storefixture.h"

#include "store/buildprogram.h"
#include "store/schemapages.h"
#include "store/sqlitedriver.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace vn::store;
using vn::test::StoreTest;

namespace {

// Null when the connection runs on another driver. Callers use the result unchecked, which holds
// because StoreAttach skips the other engines in SetUp.
SqliteDriver* driverOf(Store& s) { return dynamic_cast<SqliteDriver*>(s.connection().driver()); }

// Attached files of the connection, read from the engine without a statement.
QStringList attached(Store& s)
{
    QStringList out;
    sqlite3* h = driverOf(s)->connection();
    for (const QString& db : Catalog::databaseNames())
        if (sqlite3_db_filename(h, db.toUtf8().constData()))
            out.append(db);
    return out;
}

QStringList settingsOf(Store& s, const QString& db)
{
    QStringList out;
    for (const char* pragma : {"journal_mode", "synchronous", "cache_size"}) {
        auto r = s.scalar(QStringLiteral("PRAGMA %1.%2").arg(db, QLatin1String(pragma)));
        out.append(r ? r->toString() : r.message());
    }
    return out;
}

QStringList expectedSettings(const QString& db)
{
    // SQLite reports synchronous FULL as 2, and a negative cache size is in KiB rather than pages:
    // st has 1 MiB, ga 512 KiB, and the others, main included, 2000 KiB.
    return {"delete", "2", db == u"st" ? "-1024" : db == u"ga" ? "-512" : "-2000"};
}

} // namespace

// Works with two connections to the same files. store() builds the tables and serves as an outside
// observer of what was committed, while fresh() is the connection under test.
class StoreAttach : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        if (engine() != Engine::SQLite)
            GTEST_SKIP() << "the server's schemas are all there from the connection on";
        ASSERT_TRUE(runBuildProgram(store(), vn::test::fixtureSt(), {}));
        ASSERT_TRUE(runBuildProgram(store(), vn::test::fixtureOi(), {}));
        // One row A1 in each of the two files. The counts of 1 in the tests below rest on it.
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, amount) VALUES ('A1', 1)"));
        ASSERT_TRUE(store().run("INSERT INTO oi.cooutp (tradeno, amount) VALUES ('A1', 1)"));
        // Opened after the build, whose statements ran on the other connection, so this one starts
        // with nothing attached.
        auto opened = Store::open(temp().config);
        ASSERT_TRUE(opened) << opened.message().toStdString();
        m_fresh = std::move(*opened);
    }
    void TearDown() override
    {
        // Closes the second connection before the base takes down its own store. After a skip the
        // pointer is still null, and reset does nothing.
        m_fresh.reset();
        StoreTest::TearDown();
    }
    Store& fresh() { return *m_fresh; }

private:
    std::unique_ptr<Store> m_fresh;
};

TEST_P(StoreAttach, AFileIsAttachedWhenAStatementFirstNamesItWithItsSettings)
{
    EXPECT_TRUE(attached(fresh()).isEmpty());
    struct Case {
        const char* sql;
        QStringList then;   // attached afterwards
    };
    // The cases share one connection, so the lists grow from case to case and their order matters.
    // They cover quoted names, capitals with spaces round the dot, and brackets. In the fourth, ga
    // occurs only inside a string literal and is attached all the same: the search for names takes
    // in too much rather than missing a file.
    const Case cases[] = {
        {"SELECT count(*) FROM st.outp", {"st"}},
        {"SELECT count(*) FROM \"oi\".\"cooutp\"", {"st", "oi"}},
        {"SELECT count(*) FROM RG . sqlite_master", {"st", "oi", "rg"}},
        {"SELECT 'ga.x', [sg].name FROM sg.sqlite_master AS [sg]", {"st", "oi", "rg", "sg", "ga"}},
        // No file named: nothing more attached.
        {"SELECT 1", {"st", "oi", "rg", "sg", "ga"}},
    };
    for (const Case& c : cases) {
        auto r = fresh().exec(QString::fromUtf8(c.sql));
        EXPECT_TRUE(r) << c.sql << ": " << r.message().toStdString();
        QStringList then = c.then;
        // Only which files are attached counts here, so both lists are sorted; the order has its
        // own test.
        std::sort(then.begin(), then.end());
        QStringList now = attached(fresh());
        std::sort(now.begin(), now.end());
        EXPECT_EQ(now, then) << c.sql;
    }
    for (const QString& db : Catalog::databaseNames() + QStringList{"main"})
        EXPECT_EQ(settingsOf(fresh(), db), expectedSettings(db)) << db.toStdString();
    // The settings loop has named the whole catalogue by now, so the files that were still waiting
    // are attached too. main is not among the catalogue's names and is not counted.
    EXPECT_EQ(attached(fresh()).size(), Catalog::databaseNames().size());
}

// The engine locks files in the order they were attached, at a commit and
// at a read: every connection attaches them in the catalogue's order.
TEST_P(StoreAttach, FilesAreAttachedInTheCatalogueOrderWhicheverIsNamedFirst)
{
    // The files by the engine's own numbering, without a statement (the
    // file list would attach them all).
    auto order = [&] {
        QStringList out;
        sqlite3* h = driverOf(fresh())->connection();
        // SQLite numbers main 0 and temp 1, with attached files following in the order they were
        // attached. A null name past the last one ends the loop, and main and temp drop out
        // because the catalogue does not list them.
        for (int i = 0; const char* name = sqlite3_db_name(h, i); ++i)
            if (Catalog::databaseNames().contains(QString::fromUtf8(name)))
                out.append(QString::fromUtf8(name));
        return out;
    };
    // Only oi is named, yet st comes first, because the files standing before it in the catalogue
    // are attached along with it. In the same way ga brings rg and sg.
    ASSERT_TRUE(fresh().exec("SELECT count(*) FROM oi.cooutp"));
    EXPECT_EQ(order(), QStringList({"st", "oi"}));
    ASSERT_TRUE(fresh().exec("SELECT count(*) FROM ga.sqlite_master"));
    EXPECT_EQ(order(), QStringList({"st", "oi", "rg", "sg", "ga"}));
    ASSERT_TRUE(fresh().attachDatabase("cr"));
    EXPECT_EQ(order(), Catalog::databaseNames());
}

TEST_P(StoreAttach, AFileFirstUsedInsideATransactionCommitsAndRollsBackWithTheOthers)
{
    {
        Transaction tx(fresh());
        const Status first = fresh().run("INSERT INTO st.outp (tradeno, amount) VALUES ('B1', 2)");
        ASSERT_TRUE(first) << first.message().toStdString();
        // The first mention of oi, with the transaction already open and a row written to st.
        // SQLite will not change the synchronous setting inside a transaction, which is why the
        // settings are checked at this point.
        ASSERT_TRUE(fresh().run("INSERT INTO oi.cooutp (tradeno, amount) VALUES ('B1', 2)"));
        EXPECT_EQ(settingsOf(fresh(), "oi"), expectedSettings("oi"));
        // Rolled back as it goes out of scope.
    }
    // Read over the other connection, which sees only what was committed: A1 is left and B1 is
    // gone from both files.
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.outp")->toInt(), 1);
    EXPECT_EQ(store().scalar("SELECT count(*) FROM oi.cooutp")->toInt(), 1);
    Transaction tx(fresh());
    // Names oi before st, the other way round from the first transaction.
    ASSERT_TRUE(fresh().run("INSERT INTO oi.cooutp (tradeno, amount) VALUES ('C1', 3)"));
    ASSERT_TRUE(fresh().run("INSERT INTO st.outp (tradeno, amount) VALUES ('C1', 3)"));
    ASSERT_TRUE(tx.commit());
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.outp WHERE tradeno = 'C1'")->toInt(), 1);
    EXPECT_EQ(store().scalar("SELECT count(*) FROM oi.cooutp WHERE tradeno = 'C1'")->toInt(), 1);
}

TEST_P(StoreAttach, StatementsThatDoNotNameTheirFileFindEveryFile)
{
    // A table without its file's name, found in whichever file holds it.
    auto n = fresh().scalar("SELECT count(*) FROM cooutp");
    // The statement does not say which file it wants, so the driver has to attach them all before
    // the engine can look the table up.
    ASSERT_TRUE(n) << n.message().toStdString();
    EXPECT_EQ(n->toInt(), 1);
    EXPECT_EQ(attached(fresh()).size(), Catalog::databaseNames().size());

    // The file list (what a backup copies) and the checks by value.
    auto other = Store::open(temp().config);
    // The connection used above has everything attached by now, so this check and the next one
    // each open a store of their own.
    ASSERT_TRUE(other);
    auto list = (*other)->exec("PRAGMA database_list");
    ASSERT_TRUE(list);
    QStringList names;
    while (list->next())
        names.append(list->value(1).toString());
    for (const QString& db : Catalog::databaseNames())
        EXPECT_TRUE(names.contains(db)) << db.toStdString();

    auto third = Store::open(temp().config);
    ASSERT_TRUE(third);
    EXPECT_TRUE((*third)->tableExists("oi", "cooutp"));
    EXPECT_TRUE((*third)->columnNames("st", "outp").contains("tradeno"));
    EXPECT_FALSE((*third)->indexNames("oi", "cooutp").isEmpty());
}

TEST_P(StoreAttach, TheTableListOfAFileNotYetUsedIsReadWithoutAttachingIt)
{
    // st has to come before oi. The query at the end of a round attaches its file and those before
    // it in the catalogue, so starting with oi would leave st no longer waiting in the second
    // round.
    for (const QString& db : {QStringLiteral("st"), QStringLiteral("oi")}) {
        const QStringList read = fresh().tableNames(db).valueOr({QStringLiteral("(failed)")});
        EXPECT_TRUE(driverOf(fresh())->isWaiting(db)) << db.toStdString();
        QStringList asked;
        auto q = fresh().exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name").arg(db));
        while (q && q->next())
            asked.append(q->value(0).toString());
        EXPECT_EQ(read, asked) << db.toStdString();
    }
    EXPECT_EQ(fresh().tableNames("st").valueOr({}), (QStringList{"ctm", "outp", "stseqno"}));
    // A file never made has no tables, and is made as it is asked.
    EXPECT_EQ(fresh().tableNames("cr").valueOr({QStringLiteral("(failed)")}), QStringList{});
}

TEST_P(StoreAttach, AReplacedFileNotYetUsedGetsItsSettingsOnItsFirstUse)
{
    // Exclusive use wants the only connection.
    temp().store.reset();
    // From here on store() has nothing behind it, so the rest of the test works through this
    // connection alone.
    Store& alone = fresh();
    ASSERT_TRUE(driverOf(alone)->isWaiting("ga"));
    ASSERT_TRUE(alone.acquireExclusive("ga"));
    ASSERT_TRUE(alone.reattach("ga"));
    alone.releaseExclusive("ga");
    // Replacing a file that was never used leaves it waiting. Reading the settings on the next
    // line is its first use and attaches it.
    EXPECT_TRUE(driverOf(alone)->isWaiting("ga"));
    EXPECT_EQ(settingsOf(alone, "ga"), expectedSettings("ga"));
    // Once used, replaced as before: detached and attached anew.
    ASSERT_TRUE(alone.acquireExclusive("ga"));
    ASSERT_TRUE(alone.reattach("ga"));
    alone.releaseExclusive("ga");
    // A file already in use is attached again by reattach itself, without waiting for a statement.
    EXPECT_FALSE(driverOf(alone)->isWaiting("ga"));
    EXPECT_EQ(settingsOf(alone, "ga"), expectedSettings("ga"));
}

VN_INSTANTIATE_ENGINES(StoreAttach);

// ---- the table list from a file's pages ------------------------------------

namespace {

// Makes a file by the engine's own statements; false when one fails.
bool makeFile(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite usually hands out a handle even when opening fails, and closing a null one does
    // nothing, so this serves success and failure alike.
    sqlite3_close(db);
    return ok;
}

QStringList engineList(const QString& path)
{
    QStringList out;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The underscore in LIKE stands for any one character, so a user's table called sqlitex is
    // left out as well. The page reader has to agree with this, and one of the cases below has
    // such a table.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        out.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QByteArray manyTables(int count, int columns)
{
    QByteArray sql;
    for (int t = 0; t < count; ++t) {
        // The multiplier scatters the names so that creation order differs from name order: tables
        // 0, 1 and 2 become t0_0, t919_1 and t838_2. The running number at the end keeps the names
        // unique.
        sql += "CREATE TABLE t" + QByteArray::number(t * 7919 % 1000) + "_" + QByteArray::number(t) + " (";
        // The column count sets the length of the statement. 120 columns come to over 4400
        // characters, more than a default page of 4096 bytes, so the text runs on to overflow
        // pages.
        for (int c = 0; c < columns; ++c)
            sql += (c ? ", c" : "c") + QByteArray::number(c) + " VARCHAR(40) NOT NULL DEFAULT ''";
        sql += "); CREATE INDEX i" + QByteArray::number(t) + " ON t" + QByteArray::number(t * 7919 % 1000) + "_" + QByteArray::number(t) + " (c0);";
    }
    return sql;
}

} // namespace

TEST(SchemaPages, TheTableListAgreesWithTheEngines)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray sql;
    };
    // The empty case sets user_version because SQLite writes nothing to a new file until something
    // is stored. The page size has to be set before the first table, so it leads its script. A
    // size of 65536 does not fit the header's two bytes and is stored there as 1, a value the
    // reader has to translate.
    const Case cases[] = {
        {"empty", "PRAGMA user_version = 1"},
        {"one table", "CREATE TABLE a (x)"},
        {"views, indexes, triggers and the engine's own tables left out",
         "CREATE TABLE b (x); CREATE TABLE a (x, y); CREATE INDEX ai ON a (x); CREATE VIEW v AS SELECT * FROM a;"
         "CREATE TRIGGER tr AFTER INSERT ON a BEGIN SELECT 1; END; INSERT INTO a VALUES (1, 2); ANALYZE;"
         "CREATE TABLE q (id INTEGER PRIMARY KEY AUTOINCREMENT)"},
        {"letter case and Chinese names in byte order", "CREATE TABLE \"B\" (x); CREATE TABLE a (x); CREATE TABLE \"客戶\" (x); CREATE TABLE \"sqlitex\" (x)"},
        {"a schema over many pages (interior pages)", manyTables(400, 3)},
        {"statements running on to overflow pages", manyTables(40, 120)},
        {"small pages", "PRAGMA page_size = 512; " + manyTables(200, 4)},
        {"large pages", "PRAGMA page_size = 65536; " + manyTables(200, 4)},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1.db").arg(++i));
        ASSERT_TRUE(makeFile(path, c.sql)) << c.what;
        const auto read = readTableNames(path);
        ASSERT_TRUE(read.has_value()) << c.what;
        EXPECT_EQ(*read, engineList(path)) << c.what;
    }
}

// No result means that the reader gives up and the engine is to be asked. Giving up is allowed at
// any doubt, a wrong list is not.
TEST(SchemaPages, FilesTheReaderIsNotSureOfAreLeftToTheEngine)
{
    QTemporaryDir dir;
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    EXPECT_FALSE(readTableNames(path("missing.db")));

    QFile text(path("text.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // As long as a whole page, so the file is turned down for its content and not for being short.
    text.write(QByteArray(4096, 'x'));
    text.close();
    EXPECT_FALSE(readTableNames(path("text.db")));

    // In WAL mode the newest commits may be in the log beside the file. The mode stays in the
    // header after closing, even when the log itself is gone.
    ASSERT_TRUE(makeFile(path("wal.db"), "PRAGMA journal_mode = WAL; CREATE TABLE a (x)"));
    EXPECT_FALSE(readTableNames(path("wal.db")));

    ASSERT_TRUE(makeFile(path("journal.db"), "CREATE TABLE a (x)"));
    QFile journal(path("journal.db-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // A journal can mean that the file holds a half-written commit. The reader refuses on finding
    // one, even though this one is all zeros.
    journal.write(QByteArray(512, '\0'));
    journal.close();
    EXPECT_FALSE(readTableNames(path("journal.db")));

    // Names are stored in the file's own encoding, so these bytes would not read as UTF-8.
    ASSERT_TRUE(makeFile(path("utf16.db"), "PRAGMA encoding = 'UTF-16le'; CREATE TABLE a (x)"));
    EXPECT_FALSE(readTableNames(path("utf16.db")));

    // A name that runs past the page's part of its record: not guessed.
    const QByteArray longName(6000, 'n');
    ASSERT_TRUE(makeFile(path("long.db"), "CREATE TABLE a (x); CREATE TABLE " + longName + " (x)"));
    const auto read = readTableNames(path("long.db"));
    // Either outcome will do, giving up or the full name of 6000 characters. A shortened name
    // fails.
    EXPECT_TRUE(!read || *read == engineList(path("long.db")));

    // A damaged page of the schema's tree.
    ASSERT_TRUE(makeFile(path("damaged.db"), manyTables(400, 3)));
    QFile damaged(path("damaged.db"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // The file header takes the first 100 bytes, so this is the type byte of the root page of the
    // schema's tree. SQLite's page types are 2, 5, 10 and 13, and 7 is none of them.
    damaged.seek(100);
    damaged.write("\x07", 1);
    damaged.close();
    EXPECT_FALSE(readTableNames(path("damaged.db")));
}
