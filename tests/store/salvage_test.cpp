// The check and salvage of a damaged embedded database, on files this test
// damages itself: garbage over one page that the `dbstat` table names.
#include "support/storefixture.h"

#include "store/buildprogram.h"
#include "store/salvage.h"
#include "store/tabledef.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

using namespace vn::store;

namespace {

// Rows inserted into st.ctm, with identities 1 to 5000. The table has to spread over several leaf
// pages below an interior page, because the tests damage leaves as far as offset 5 and an interior
// page at offset 0.
constexpr int kRows = 5000;

// The same definition builds the database and is handed to the salvage. The order matters, since
// the tests read ctm as tables[0] and goods as tables[1] of the report. The tag ctmn gives the
// index that the index test looks up as ctm_ctmn.
DatabaseDef fixtureDef()
{
    DatabaseDef def;
    def.name = QStringLiteral("st");
    def.tables = {
        [] { return TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 40).n("credit", 12, 2).tag("ctmn", {"ctmno"}).build(); },
        [] { return TableBuilder("st", "goods").c("gdsno", 10).c("gdsname", 30).build(); },
    };
    return def;
}

// Builds and fills a database, then closes its store, so a test can damage the file directly. The
// configuration in temp stays usable for opening a store on the repaired file.
struct Fixture {
    vn::test::TempStore temp = vn::test::makeTempStore(Engine::SQLite);
    QString path;
    Fixture()
    {
        Store& s = *temp.store;
        EXPECT_TRUE(runBuildProgram(s, fixtureDef(), {}).isOk());
        Transaction tx(s);
        // Counting from 1 on an empty table makes the identity _rid equal to i, so later tests can
        // work out a row's values from its identity alone: row 2 has ctmno C000002 and credit 3.0.
        for (int i = 1; i <= kRows; ++i)
            EXPECT_TRUE(s.run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES (:n, :name, :c)",
                              {{"n", QStringLiteral("C%1").arg(i, 6, 10, QChar('0'))}, {"name", QStringLiteral("客戶 %1 名稱").arg(i)}, {"c", i * 1.5}})
                            .isOk());
        for (int i = 1; i <= 20; ++i)
            EXPECT_TRUE(s.run("INSERT INTO st.goods (gdsno, gdsname) VALUES (:n, 'x')", {{"n", QString::number(i)}}).isOk());
        EXPECT_TRUE(tx.commit().isOk());
        path = QDir(temp.config.dataDir).absoluteFilePath("st.db");
        temp.store.reset();   // the salvage takes the lock file itself
    }
    // The whole file, for comparing byte for byte. A file that can't be opened gives an empty
    // array.
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A page of `object` ("ctm" or an index) that dbstat names, and its cell
// count: of `type` ("leaf" or "internal"), the `offset`th by page number.
std::pair<int, int> page(const QString& file, const QString& object, const char* type, int offset)
{
    sqlite3* db = nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't be
    // used in a function that returns one.
    EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT pageno, ncell FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY pageno LIMIT 1 OFFSET ?3",
                                 -1, &st, nullptr),
              SQLITE_OK);
    // The UTF-8 array is a temporary that ends with this statement, so SQLite has to take its own
    // copy. The type below outlives the query and is bound without one.
    sqlite3_bind_text(st, 1, object.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, offset);
    // Stays 0, 0 when there is no such page. Callers check the count, and damagePage refuses page
    // 0.
    std::pair<int, int> out{0, 0};
    if (sqlite3_step(st) == SQLITE_ROW)
        out = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
    // Finalized before the close, as sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The third leaf by page number, with its cell count. On a leaf of a table a cell is one row, so
// the count is also the number of rows lost with the page.
std::pair<int, int> leafPage(const QString& file, const QString& object)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT pageno, ncell FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 2",
                                 -1, &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(st, 1, object.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    std::pair<int, int> out{0, 0};
    if (sqlite3_step(st) == SQLITE_ROW)
        out = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Garbage over a page, after its first `kept` bytes (a leaf's header is 8,
// its cell pointers follow) or, with `keptCells`, after its header and
// its cells' pointer array as well.
void damagePage(const QString& file, int page, int kept = 0, bool keptCells = false)
{
    // Page 1 holds the file header and the schema, and 0 means the lookup found nothing. A failure
    // here leaves only this helper, not the calling test.
    ASSERT_GT(page, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(100);
    // The page size is stored big-endian at byte 16: 0x10 0x00 gives 4096.
    const int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    // Pages count from 1, so page 3 of a file with 4096-byte pages starts at byte 8192.
    f.seek(qint64(page - 1) * pageSize);
    const QByteArray was = f.read(pageSize);
    // The cell count is the big-endian pair at byte 3 of the page header, and each cell pointer
    // takes two bytes. A leaf with 50 cells keeps 8 + 100 = 108 bytes. This replaces the kept that
    // was passed in.
    if (keptCells)
        kept = 8 + 2 * ((uchar(was[3]) << 8) | uchar(was[4]));
    // The read above moved the position to the end of the page, hence the second seek. The garbage
    // stops at the page's end, so the file keeps its length and its other pages.
    f.seek(qint64(page - 1) * pageSize + kept);
    f.write(QByteArray(pageSize - kept, '\xA5'));
}

qint64 rows(const QString& file, const char* table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // NOT INDEXED makes the count walk the table itself; SQLite may otherwise count the entries of
    // an index, which says nothing about the table's pages.
    sqlite3_prepare_v2(db, QByteArray(QByteArray("SELECT count(*) FROM ") + table + " NOT INDEXED").constData(), -1, &st, nullptr);
    // A count that fails gives -1, which can't be mistaken for an empty table.
    qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

TEST(Salvage, HealthyFileIsNotWritten)
{
    Fixture f;
    const QByteArray before = f.bytes();
    EXPECT_EQ(checkDatabaseFile(f.path), kCheckHealthy);
    // Keeping the damaged file is asked for, yet a healthy one leaves no .FIX copy behind.
    auto r = salvageDatabaseFile(f.path, fixtureDef(), {.keepDamaged = true});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->answer, 0);
    EXPECT_EQ(f.bytes(), before);
    EXPECT_FALSE(QFile::exists(f.path + ".FIX"));
    EXPECT_FALSE(QFile::exists(f.path + ".new"));
}

TEST(Salvage, DamagedTablePageLosesOnlyItsRows)
{
    Fixture f;
    const auto [page, cells] = leafPage(f.path, "ctm");
    ASSERT_GT(cells, 0);
    damagePage(f.path, page);
    // Taken after the damage, since this is the state the .FIX copy must match.
    const QByteArray damaged = f.bytes();
    EXPECT_EQ(checkDatabaseFile(f.path), kCheckDamaged);

    auto r = salvageDatabaseFile(f.path, fixtureDef(), {.keepDamaged = true});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->answer, 1);
    ASSERT_EQ(r->tables.size(), 2);
    EXPECT_EQ(r->tables[0].table, "ctm");
    // With the whole page overwritten none of its rows can be read, so the numbers are exact: a
    // leaf of 60 cells leaves 4940 saved and 60 lost.
    EXPECT_EQ(r->tables[0].saved, kRows - cells);
    EXPECT_EQ(r->tables[0].lost, cells);
    EXPECT_EQ(r->tables[1].saved, 20);
    EXPECT_EQ(r->tables[1].lost, 0);
    EXPECT_EQ(checkDatabaseFile(f.path), kCheckHealthy);
    EXPECT_EQ(rows(f.path, "ctm"), kRows - cells);
    // The damaged file is kept as it was.
    QFile kept(f.path + ".FIX");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);

    // The repaired file opens in a store and its index answers.
    auto st = Store::open(f.temp.config);
    ASSERT_TRUE(st);
    // The condition matches each stored ctmno and can be answered from the index on it, so an
    // index entry left for a lost row would show in the count.
    auto n = (*st)->scalar("SELECT count(*) FROM st.ctm WHERE ctmno >= 'C000001'");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->toInt(), kRows - cells);
}

// Whatever is left of the damaged leaf (nothing, its header, its header
// and cell pointers), every row outside it is kept: the rows lost are one
// run of identities no longer than the page held, and what is kept is
// what was stored.
TEST(Salvage, EveryRowOutsideTheDamagedPageIsKept)
{
    struct Way { const char* what; int kept; bool cells; };
    // The third way's 0 is only a placeholder, as damagePage works out the length to keep from the
    // page's own cell count.
    for (const Way& way : {Way{"whole page", 0, false}, {"header kept", 8, false}, {"header and cell pointers kept", 0, true}}) {
        SCOPED_TRACE(way.what);
        Fixture f;
        const auto [page, cells] = leafPage(f.path, "ctm");
        ASSERT_GT(cells, 0);
        damagePage(f.path, page, way.kept, way.cells);
        auto r = salvageDatabaseFile(f.path, fixtureDef(), {});
        ASSERT_TRUE(r) << r.message().toStdString();
        ASSERT_EQ(r->tables.size(), 2);
        // A lower bound only, because a page that keeps its header or pointers isn't required to
        // lose all its rows. Saved and lost must still add up to the full count.
        EXPECT_GE(r->tables[0].saved, kRows - cells);
        EXPECT_EQ(r->tables[0].saved + r->tables[0].lost, kRows);
        EXPECT_EQ(r->tables[1].saved, 20);
        EXPECT_EQ(checkDatabaseFile(f.path), kCheckHealthy);
        auto st = Store::open(f.temp.config);
        ASSERT_TRUE(st);
        auto q = (*st)->exec("SELECT _rid, ctmno FROM st.ctm ORDER BY _rid");
        ASSERT_TRUE(q);
        // expected is the identity that follows if nothing is missing. Reading 1, 2, 6 finds 6
        // where 3 was expected: one gap, a lost run of 3, and 7 expected next.
        qint64 expected = 1, gaps = 0, lostRun = 0;
        while (q->next()) {
            const qint64 rid = q->value(0).toLongLong();
            // Fails on an identity that comes twice, and the upper bound below on one made up from
            // garbage.
            ASSERT_GE(rid, expected);
            ASSERT_LE(rid, kRows);
            if (rid > expected) {
                ++gaps;
                lostRun = rid - expected;
            }
            EXPECT_EQ(q->value(1).toString().trimmed(), QStringLiteral("C%1").arg(rid, 6, 10, QChar('0')));
            expected = rid + 1;
        }
        // Rows missing at the end of the table make no gap in the loop, so this shows that the
        // last row was kept.
        EXPECT_EQ(expected, kRows + 1);
        EXPECT_LE(gaps, 1);
        EXPECT_LE(lostRun, cells);
    }
}

// A damaged interior page hides leaf pages that are whole: every row on a
// readable leaf is kept, and the rows lost are what the table held (its
// index still counts them) less what was kept, with one and two pages
// damaged.
TEST(Salvage, DamagedInteriorPagesLoseNoRowOfAWholeLeaf)
{
    struct Damage {
        const char* type;
        // Counted from 0 in page order, as page() takes it.
        int offset;
    };
    struct Case {
        const char* what;
        QList<Damage> pages;
    };
    for (const Case& c : {Case{"the interior page", {{"internal", 0}}},
                          Case{"the interior page and a leaf", {{"internal", 0}, {"leaf", 2}}},
                          Case{"two leaves", {{"leaf", 2}, {"leaf", 5}}}}) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Some names longer than a page: their rows go on in overflow pages.
        const QString longName = QString(3000, QChar(0x540D));
        {
            // Goes straight to SQLite because the fixture has closed its store. The update reaches
            // ten rows, 500 to 5000, and each long name is 9000 bytes in UTF-8.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(f.path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE ctm SET ctmname = ?1 WHERE _rid % 500 = 0", -1, &st, nullptr), SQLITE_OK);
            const QByteArray text = longName.toUtf8();
            sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        // Only leaves add to the expected loss. An interior page's cells hold child page numbers
        // and keys, not rows, so damage to it alone must lose nothing.
        qint64 onDamagedLeaves = 0;
        QList<int> damaged;
        for (const Damage& d : c.pages) {
            const auto [number, cells] = page(f.path, "ctm", d.type, d.offset);
            ASSERT_GT(number, 1);
            ASSERT_GT(cells, 0);
            if (QByteArray(d.type) == "leaf")
                onDamagedLeaves += cells;
            damaged.append(number);
        }
        // Damaged only after all the pages are looked up, since dbstat finds a table's pages by
        // walking its tree and a ruined interior page would cut that walk short.
        for (const int number : damaged)
            damagePage(f.path, number);
        ASSERT_EQ(checkDatabaseFile(f.path), kCheckDamaged);

        auto r = salvageDatabaseFile(f.path, fixtureDef(), {});
        ASSERT_TRUE(r) << r.message().toStdString();
        ASSERT_EQ(r->tables.size(), 2);
        EXPECT_EQ(r->tables[0].saved, kRows - onDamagedLeaves);
        EXPECT_EQ(r->tables[0].lost, onDamagedLeaves);
        EXPECT_EQ(r->tables[1].saved, 20);
        EXPECT_EQ(r->tables[1].lost, 0);
        EXPECT_EQ(checkDatabaseFile(f.path), kCheckHealthy);

        // What is kept is what was stored, values of every kind included.
        auto st = Store::open(f.temp.config);
        ASSERT_TRUE(st);
        auto q = (*st)->exec("SELECT _rid, ctmno, ctmname, credit FROM st.ctm ORDER BY _rid");
        ASSERT_TRUE(q);
        qint64 kept = 0;
        while (q->next()) {
            const qint64 rid = q->value(0).toLongLong();
            ++kept;
            ASSERT_EQ(q->value(1).toString().trimmed(), QStringLiteral("C%1").arg(rid, 6, 10, QChar('0')));
            // Row 1000 must come back with the long name, which shows that the overflow chain was
            // followed to its end; row 1001 has the ordinary one.
            EXPECT_EQ(q->value(2).toString().trimmed(), rid % 500 ? QStringLiteral("客戶 %1 名稱").arg(rid) : longName);
            EXPECT_DOUBLE_EQ(q->value(3).toDouble(), rid * 1.5);
        }
        // Counts the rows actually read, so the report's own figures aren't the only evidence.
        EXPECT_EQ(kept, kRows - onDamagedLeaves);
    }
}

TEST(Salvage, IndexOnlyDamageKeepsEveryRow)
{
    Fixture f;
    // The leaf belongs to the index, so its cells are index entries and the table's rows are all
    // still readable.
    const auto [page, cells] = leafPage(f.path, "ctm_ctmn");
    ASSERT_GT(cells, 0);
    damagePage(f.path, page);
    EXPECT_EQ(checkDatabaseFile(f.path), kCheckDamaged);
    auto r = salvageDatabaseFile(f.path, fixtureDef(), {});
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r->answer, 1);
    EXPECT_EQ(r->tables[0].saved, kRows);
    EXPECT_EQ(r->tables[0].lost, 0);
    // Without keepDamaged a repair leaves no copy and reports no name for one.
    EXPECT_TRUE(r->keptAs.isEmpty());
    EXPECT_FALSE(QFile::exists(f.path + ".FIX"));
    EXPECT_EQ(checkDatabaseFile(f.path), kCheckHealthy);
}

TEST(Salvage, FailingCheckOfTheNewFileKeepsTheDamagedOne)
{
    Fixture f;
    damagePage(f.path, leafPage(f.path, "ctm").first);
    const QByteArray damaged = f.bytes();
    SalvageOptions o;
    o.keepDamaged = true;
    // Runs on the new file before it is checked, so that the check fails although the salvage
    // itself went through.
    o.beforeCheck = [](const QString& fresh) { damagePage(fresh, leafPage(fresh, "ctm").first); };
    auto r = salvageDatabaseFile(f.path, fixtureDef(), o);
    ASSERT_FALSE(r);
    // The original must be untouched and both side files absent, even though keepDamaged was set.
    EXPECT_EQ(f.bytes(), damaged);
    EXPECT_FALSE(QFile::exists(f.path + ".new"));
    EXPECT_FALSE(QFile::exists(f.path + ".FIX"));
}

TEST(Salvage, RefusedWhileAStoreHasTheDatabaseOpen)
{
    Fixture f;
    // Damaged first, so the refusal can't be put down to a file with nothing to repair. Opening
    // the store still succeeds, as the damaged leaf isn't noticed then.
    damagePage(f.path, leafPage(f.path, "ctm").first);
    auto st = Store::open(f.temp.config);
    ASSERT_TRUE(st);
    auto r = salvageDatabaseFile(f.path, fixtureDef(), {});
    ASSERT_FALSE(r);
    // The message has to name the database.
    EXPECT_TRUE(r.message().contains("st"));
}

TEST(Salvage, CheckCodesOfFilesThatAreNoDatabase)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before the check reads
    // them.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    // The length is given because the signature's 16th byte is a zero, where a plain string
    // conversion would stop.
    QByteArray header("SQLite format 3\0", 16);
    // Fills up the 100 bytes of a database header. The 668 bytes added below make 768, exactly one
    // page of the size 0x0300 it states, so the file isn't too short for its own header.
    QByteArray badPages = header + QByteArray(84, '\0');
    badPages[16] = 0x03;   // page size 0x0300: not a power of two
    const struct {
        QString file;
        int code;
    } cases[] = {
        {dir.filePath("missing.db"), -ENOENT},
        {write("short.db", header), kCheckShort},
        {write("text.db", QByteArray(4096, 'x')), kCheckNotDatabase},
        {write("pages.db", badPages + QByteArray(668, '\0')), kCheckBadPages},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkDatabaseFile(c.file), c.code) << c.file.toStdString();
    // A file that is no database is refused, not answered with an empty new one.
    auto r = salvageDatabaseFile(dir.filePath("text.db"), fixtureDef(), {});
    EXPECT_FALSE(r);
}
