// The ledger import: a good source replaces the four tables exactly; each
// kind of bad source is refused, naming what is wrong, with nothing changed.

#include "ledgerfixture.h"

#include "accounting/ledgerimport.h"

#include <QDir>
#include <QSqlRecord>

using namespace vn;

namespace {

// Fills a target store with known rows, builds small source ledger files and imports one into the
// other, then compares what the target holds with what it should hold. The source is an SQLite
// store filled with good rows, spoiled on request and copied as ga.db into a folder of its own,
// whose path goes to the import. For refusals the target's tables are written out as one string
// before and after, and both strings must match.
class Import : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip in the base class returns only from its own SetUp, so it has to be tested again
        // before the store is used.
        if (IsSkipped())
            return;
        g.home = temp().dir->path();
        // What this installation holds before the import.
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname) VALUES ('9999-000', 'old')"));
        ASSERT_TRUE(store().run("INSERT INTO ga.seqno (seqno) VALUES ('11010009')"));
        ASSERT_TRUE(store().run("INSERT INTO ga.kind (kindno, kindname) VALUES ('11', 'kept')"));
        post(store(), "OLD1", "1101-000", "7");
    }
    // A balanced voucher of two lines, the amount as debit on `item` and as credit on 1101-000.
    // Static, with the store passed in, because it fills both the target and the sources.
    static void post(store::Store& st, const char* no, const char* item, const char* amount)
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = QDate(2011, 7, 5);
        v.lines = {line(item, amount, "0"), line("1101-000", "0", amount)};
        store::Transaction tx(st);
        ASSERT_TRUE(accounting::postVouchers(st, {v}));
        ASSERT_TRUE(tx.commit());
    }
    // A source installation's ledger file, built by `fill` on an embedded store.
    QString source(const std::function<void(store::Store&)>& fill)
    {
        auto other = test::makeTempStore(store::Engine::SQLite);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function returning a string.
        EXPECT_TRUE(schema::_indexga(*other.store, [](const QString&) {}));
        EXPECT_TRUE(other.store->run("INSERT INTO ga.items (itemno, itemname, kindno) VALUES ('1101-000', '現金', '77'), ('6201-000', '薪資', '62')"));
        EXPECT_TRUE(other.store->run("INSERT INTO ga.seqno (seqno) VALUES ('11070002')"));
        post(*other.store, "A11070001", "6201-000", "100");
        post(*other.store, "A11070002", "6201-000", "5.5");
        if (fill)
            fill(*other.store);
        // Closes the database, so that the copied file holds all that was written. `other` itself
        // has to live on, as its data folder is read below.
        other.store.reset();
        // QFile::copy does not overwrite, so a second source in the same test needs its own
        // folder: src0, src1 and so on.
        const QString target = QDir(temp().dir->path()).filePath(QStringLiteral("src%1").arg(m_sources++));
        EXPECT_TRUE(QDir().mkpath(target));
        EXPECT_TRUE(QFile::copy(QDir(other.config.dataDir).filePath("ga.db"), QDir(target).filePath("ga.db")));
        return target;
    }
    // A value ends in a comma, a row in a semicolon and a table in a line break, so the counter
    // table gives "11010009,;". The ORDER BY clauses keep the text the same for the same rows. A
    // null looks like an empty string here.
    QString contents()
    {
        QString out;
        for (const char* sql : {"SELECT accno, tpricea FROM ga.acc ORDER BY accno", "SELECT accno, line_no, itemno, pricea, priceb FROM ga.acitem ORDER BY accno, line_no",
                                "SELECT itemno, itemname, kindno FROM ga.items ORDER BY itemno", "SELECT seqno FROM ga.seqno ORDER BY seqno",
                                "SELECT kindno FROM ga.kind ORDER BY kindno"}) {
            auto q = store().exec(sql);
            while (q && q->next()) {
                for (int i = 0; i < q->record().count(); ++i)
                    out += q->value(i).toString() + ",";
                out += ";";
            }
            out += "\n";
        }
        return out;
    }
    int m_sources = 0;
};

TEST_P(Import, AGoodSourceReplacesExactly)
{
    const QString folder = source({});
    auto checked = accounting::checkLedgerSource(accounting::ledgerSourceFile(folder), false);
    ASSERT_TRUE(checked) << checked.message().toStdString();
    EXPECT_EQ(checked->vouchers, 2);
    EXPECT_EQ(checked->lines, 4);
    ASSERT_TRUE(accounting::importLedger(g, store(), accounting::ledgerSourceFile(folder)));
    EXPECT_EQ(count("ga.acc"), 2);
    // Together with the count of 2, this shows that the old vouchers were replaced and not merged
    // with the new ones.
    EXPECT_EQ(count("ga.acc", "accno = 'OLD1'"), 0);
    EXPECT_EQ(count("ga.acitem"), 4);
    EXPECT_EQ(count("ga.acitem", "accno = 'A11070002' AND pricea = 5.5"), 1);
    EXPECT_EQ(count("ga.items"), 2);
    EXPECT_EQ(count("ga.items", "itemno = '1101-000' AND kindno = '77'"), 1);   // unknown kinds come as they are
    EXPECT_EQ(counters(), QStringList{"11070002"});
    EXPECT_EQ(count("ga.kind"), 1);                                            // other tables keep theirs
}

TEST_P(Import, BadSourcesAreRefusedWithNothingChanged)
{
    // One snapshot serves all the cases, since none of them may change the target.
    const QString before = contents();
    struct Case { const char* what; std::function<void(store::Store&)> fill; const char* message; };
    const Case cases[] = {
        {"unbalanced", [](store::Store& s) { ASSERT_TRUE(s.run("UPDATE ga.acitem SET pricea = 99 WHERE accno = 'A11070002' AND line_no = 1")); },
         "S匯入來源的傳票 A11070002 借貸金額不平衡"},
        {"line without header", [](store::Store& s) { ASSERT_TRUE(s.run("DELETE FROM ga.acc WHERE accno = 'A11070001'")); },
         "S匯入來源的傳票明細 A11070001 沒有表頭"},
        {"repeated number", [](store::Store& s) {
             // An older file without the unique index may hold a number twice.
             ASSERT_TRUE(s.run("DROP INDEX ga.acc_vx_accno"));
             ASSERT_TRUE(s.run("INSERT INTO ga.acc (accno) VALUES ('A11070001')"));
         },
         "S匯入來源的傳票號碼重複: A11070001"},
        {"repeated account", [](store::Store& s) { ASSERT_TRUE(s.run("INSERT INTO ga.items (itemno) VALUES ('6201-000')")); },
         "S匯入來源的科目代號重複: 6201-000"},
        {"line on an account not in the chart",
         [](store::Store& s) { ASSERT_TRUE(s.run("UPDATE ga.acitem SET itemno = '6999-000' WHERE accno = 'A11070002' AND line_no = 1")); },
         "S匯入來源的傳票 A11070002 第 1 列的科目 6999-000 不在會計科目檔內"},
        {"missing table", [](store::Store& s) { ASSERT_TRUE(s.run("DROP TABLE ga.seqno")); }, "S匯入來源缺少資料表 seqno"},
        {"value too wide", [](store::Store& s) { ASSERT_TRUE(s.run("UPDATE ga.items SET itemname = :n WHERE itemno = '6201-000'", {{"n", QString(41, 'x')}})); },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = accounting::ledgerSourceFile(source(c.fill));
        auto s = accounting::importLedger(g, store(), file);
        ASSERT_FALSE(s);
        // An empty message marks the width case, 41 characters in the name, where only the start
        // of the answer is compared. SQLite does not enforce declared text widths, so the source
        // can hold such a value.
        if (*c.message)
            EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(s.message().startsWith(QString::fromUtf8("S匯入來源 items 的資料 [6201-000] 不符欄位"))) << s.message().toStdString();
        EXPECT_EQ(contents(), before);
    }
    auto s = accounting::importLedger(g, store(), QDir(temp().dir->path()).filePath("nowhere/ga.db"));
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().startsWith(QString::fromUtf8("S匯入來源不存在")));
    // A file that is no database.
    QFile junk(QDir(temp().dir->path()).filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, just text");
    junk.close();
    EXPECT_FALSE(accounting::importLedger(g, store(), junk.fileName()));
    EXPECT_EQ(contents(), before);
}

TEST_P(Import, ExclusiveUseIsRequired)
{
    const QString file = accounting::ledgerSourceFile(source({}));
    const QString before = contents();
    auto other = temp().openAnother();
    ASSERT_TRUE(other->scalar("SELECT count(*) FROM ga.acc"));
    // The source is a good one, so the open second connection is what makes the import fail.
    EXPECT_FALSE(accounting::importLedger(g, store(), file));
    EXPECT_EQ(contents(), before);
}

VN_INSTANTIATE_ENGINES(Import);

} // namespace
