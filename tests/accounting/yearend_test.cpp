// The year-end carry-forward as a table of cases over one small year, and
// its refusals: cross-year, missing stock values, equal profit accounts,
// exclusive use, cancel and a failure at each step (everything as before).

#include "ledgerfixture.h"

#include "accounting/yearend.h"
#include "core/settingpositions.h"

#include <QDir>
#include <QSqlRecord>

using namespace vn;
using accounting::YearEndOptions;
using store::Decimal;

namespace {

// Runs the year-end close on a small ledger and compares what it leaves behind with hand-worked
// figures. SetUp builds a chart, two vouchers of 2011 and one of 2012; run() plans the close and
// then carries it out, handing back whichever status stopped it. Results are read back through
// opening() for one account, count() for rows, and state() for a text of the ledger that must be
// identical before and after a refused, cancelled or failed run. Closes change the ledger, so the
// order of runs within a test matters.
class YearEnd : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it is asked for
        // again here before the ledger is used.
        if (IsSkipped())
            return;
        g.home = temp().dir->path();
        add("1101-000", "100", "0");     // cash opens at 100
        // The opening credit of 100 balances the opening cash, and the "-" goes into the column
        // short.
        add("3101-000", "0", "100", "-");
        add("4101-000");
        add("6201-000");
        add("1201-000");
        // Revenue 1000 in cash, expenses 600 paid, one voucher after the to-date.
        post("A1", QDate(2011, 3, 1), {{"1101-000", "1000", "0"}, {"4101-000", "0", "1000"}});
        // Within 2011 the profit is 1000 - 600 = 400 and cash ends at 100 + 1000 - 600 = 500. Most
        // expected figures below start from these two. A3's 7 must not enter a close of 2011.
        post("A2", QDate(2011, 6, 1), {{"6201-000", "600", "0"}, {"1101-000", "0", "600"}});
        post("A3", QDate(2012, 1, 5), {{"6201-000", "7", "0"}, {"1101-000", "0", "7"}});
        // C1 falls inside 2011 and C2 after it, in headers and lines alike, so a close must move
        // one row of each table and leave the other.
        ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno, accdate) VALUES ('C1', '2011-05-01'), ('C2', '2012-01-02')"));
        ASSERT_TRUE(store().run("INSERT INTO ga.cacitem (accno, accdate) VALUES ('C1', '2011-05-01'), ('C2', '2012-01-02')"));
    }
    // Opening amounts a and b fill remaina and remainb, read elsewhere as debit and credit. A
    // failed ASSERT here leaves this helper only; the calling test goes on.
    void add(const char* no, const char* a = "0", const char* b = "0", const char* side = "")
    {
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname, short, remaina, remainb) VALUES (:n, 'x', :s, :a, :b)",
                                {{"n", no}, {"s", side}, {"a", QString(a).toDouble()}, {"b", QString(b).toDouble()}}));
    }
    // Each line is account, debit, credit. The voucher is committed before returning, so the close
    // that follows finds it as settled data and a rollback there cannot take it away.
    void post(const char* no, QDate d, std::initializer_list<std::array<const char*, 3>> lines)
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = d;
        for (const auto& l : lines)
            v.lines.append(line(l[0], l[1], l[2]));
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {v}));
        ASSERT_TRUE(tx.commit());
    }
    // "debit/credit" of an account's openings, "-" when the chart lacks it.
    QString opening(const char* no)
    {
        auto q = store().exec("SELECT remaina, remainb FROM ga.items WHERE itemno = :n", {{"n", no}});
        // A failed query also reads as "-", so a test expecting "-" does not tell the two apart.
        if (!q || !q->next())
            return "-";
        // QString::number drops trailing zeros, so an amount of 500.00 reads "500". It keeps six
        // significant digits, enough for the small sums used here.
        return QString::number(q->value(0).toDouble()) + "/" + QString::number(q->value(1).toDouble());
    }
    // Planning and running may each refuse. A plan that fails ends the call with its own status
    // before anything is run, so tests can treat both kinds of refusal alike. The backup goes to
    // "bak" inside the test's temporary folder.
    store::Status run(const YearEndOptions& o, QDate to, const accounting::YearEndProgress& progress = {})
    {
        auto plan = accounting::planYearEnd(store(), o, to);
        if (!plan)
            return plan.status();
        return accounting::runYearEnd(g, store(), o, *plan, QDir(temp().dir->path()).filePath("bak"), progress);
    }
    // Everything the carry-forward may touch, as one text.
    QString state()
    {
        QString out;
        // Each SELECT has an ORDER BY, so two texts differ because of the data and not because of
        // the order in which an engine happens to return rows.
        for (const char* sql : {"SELECT itemno, itemname, remaina, remainb FROM ga.items ORDER BY itemno",
                                "SELECT accno, accdate FROM ga.acc ORDER BY accno", "SELECT accno, line_no, itemno FROM ga.acitem ORDER BY accno, line_no",
                                "SELECT accno FROM ga.cashacc ORDER BY accno", "SELECT accno FROM ga.cacitem ORDER BY accno",
                                "SELECT accno FROM ga.hacc ORDER BY accno", "SELECT accno, itemno FROM ga.hacitem ORDER BY accno, itemno",
                                "SELECT itemyear, itemno, remaina FROM ga.hitems ORDER BY itemyear, itemno",
                                "SELECT datadate, stvalue FROM ga.totst ORDER BY datadate", "SELECT datadate FROM ga.htotst ORDER BY datadate"}) {
            auto q = store().exec(sql);
            while (q && q->next()) {
                for (int i = 0; i < q->record().count(); ++i)
                    out += q->value(i).toString() + ",";
                out += ";";
            }
            // A line end follows each table even when it is empty, so a row that moved from a live
            // table to its history cannot produce the same text.
            out += "\n";
        }
        // The run raises the embedded ledger's page cache and must set it back.
        if (engine() == store::Engine::SQLite)
            out += store().scalar("PRAGMA ga.cache_size")->toString();
        return out;
    }
};

TEST_P(YearEnd, PerpetualProfitClosesIntoThePriorProfit)
{
    YearEndOptions o;
    // Read before the run, to compare with the value afterwards. The other engine has no such
    // setting and gets an empty QVariant that is never compared.
    const QVariant cache = engine() == store::Engine::SQLite ? *store().scalar("PRAGMA ga.cache_size") : QVariant();
    ASSERT_TRUE(run(o, QDate(2011, 12, 31)));
    if (engine() == store::Engine::SQLite) {
        EXPECT_EQ(*store().scalar("PRAGMA ga.cache_size"), cache);   // set back after the run
    }
    EXPECT_EQ(opening("1101-000"), "500/0");        // 100 + 1000 - 600
    EXPECT_EQ(opening("3101-000"), "0/100");
    // The chart in SetUp has no 3219-000. Reading "0/0" and not "-" shows that the run added the
    // account and left it empty once the profit had moved on to 3218-000.
    EXPECT_EQ(opening("3219-000"), "0/0");
    EXPECT_EQ(opening("3218-000"), "0/400");        // added, with the profit
    EXPECT_EQ(opening("4101-000"), "0/0");
    EXPECT_EQ(opening("6201-000"), "0/0");
    EXPECT_EQ(count("ga.items", "itemno = '3218-000' AND itemname = '上期損益' AND kindno = '32'"), 1);
    // Vouchers after the to-date stay live; the closed ones are history.
    EXPECT_EQ(count("ga.acc"), 1);
    // The two lines are those of A3. The four in the history are two each from A1 and A2.
    EXPECT_EQ(count("ga.acitem"), 2);
    EXPECT_EQ(count("ga.hacc"), 2);
    EXPECT_EQ(count("ga.hacitem"), 4);
    EXPECT_EQ(count("ga.cashacc"), 1);
    EXPECT_EQ(count("ga.cacitem"), 1);
    // The yearly snapshot keeps the opening from before the close, 100, and not the 500 that the
    // close has just written.
    EXPECT_EQ(count("ga.hitems", "itemyear = '2011' AND itemno = '1101-000' AND remaina = 100"), 1);
    // The backup was made first.
    EXPECT_TRUE(QFileInfo::exists(QDir(temp().dir->path()).filePath("bak/ga20111231.db")) || engine() == store::Engine::PostgreSQL);
}

// Ten years closed one after the other: the tenth close gives the openings
// the fixture's years add up to, however many years lie in the history,
// and the history keeps each year's vouchers in line order.
TEST_P(YearEnd, TheTenthCloseAfterNineEarlierOnes)
{
    YearEndOptions o;
    // Each year from 2012 on: 50 revenue in cash, 20 expenses paid, 5 of
    // stock bought on credit (2101-000). 2011 is the fixture's year.
    add("2101-000", "0", "0", "-");
    for (int y = 2012; y <= 2020; ++y) {
        // Named arrays are needed because post() takes plain character pointers, which must stay
        // valid during the call.
        const QByteArray a = "Y" + QByteArray::number(y) + "A", b = "Y" + QByteArray::number(y) + "B";
        // Cash gains 50 - 20 = 30 a year, which is also the year's profit. 1101-000 stands on the
        // first and last line, so the order check at the end would notice lines sorted by account.
        post(a.constData(), QDate(y, 2, 1), {{"1101-000", "50", "0"}, {"4101-000", "0", "50"}, {"6201-000", "20", "0"}, {"1101-000", "0", "20"}});
        post(b.constData(), QDate(y, 9, 1), {{"1201-000", "5", "0"}, {"2101-000", "0", "5"}});
    }
    // The vouchers of all the years are already posted, so each close must pick out its own year.
    // The years have to go in ascending order, since a to-date beyond the open year is refused.
    for (int y = 2011; y <= 2019; ++y)
        ASSERT_TRUE(run(o, QDate(y, 12, 31))) << y;
    ASSERT_TRUE(run(o, QDate(2020, 12, 31)));
    struct Case {
        const char* account;
        const char* opening;
    };
    // Stock and its credit both grow by 9 x 5 = 45. Cash is 500 + 9 x 30 - 7 = 763, and the prior
    // profit is 400 + 270 - 7 = 663.
    for (const Case& c : std::initializer_list<Case>{
             {"1101-000", "763/0"},     // 500 after 2011, then 30 a year, less the 7 the fixture's A3 pays in 2012
             {"1201-000", "45/0"},
             {"2101-000", "0/45"},
             {"3101-000", "0/100"},
             {"3218-000", "0/663"},     // 400 + 9 x 30 - 7
             {"3219-000", "0/0"},
             {"4101-000", "0/0"},
             {"6201-000", "0/0"}})
        EXPECT_EQ(opening(c.account), c.opening) << c.account;
    EXPECT_EQ(count("ga.acitem"), 0);
    // Two vouchers of 2011, A3, and two for each of nine years: 2 + 1 + 18 = 21.
    EXPECT_EQ(count("ga.hacc"), 21);
    // Four lines from A1 and A2, two from A3, and six a year from a four-line and a two-line
    // voucher, 60 together.
    EXPECT_EQ(count("ga.hacitem"), 4 + 1 * 2 + 9 * 6);
    // The opening before the last close is the final 763 less the 30 earned in 2020.
    EXPECT_EQ(count("ga.hitems", "itemyear = '2020' AND itemno = '1101-000' AND remaina = 733"), 1);
    // A voucher's lines come back from the history in the order they were entered.
    auto q = store().exec("SELECT itemno FROM ga.hacitem WHERE accno = 'Y2017A' ORDER BY _rid");
    QStringList order;
    while (q && q->next())
        order << q->value(0).toString().trimmed();
    EXPECT_EQ(order, (QStringList{"1101-000", "4101-000", "6201-000", "1101-000"}));
}

// Each closed header's number keeps its earliest entry: made whole at the
// first close of a folder without them, added to at the next, where a
// number closed again was entered before its first closing.
TEST_P(YearEnd, TheClosedHeadersKeepTheirNumbersEarliestEntry)
{
    // Gives each kept row as number|entry date|earliest entry date, sorted by number and then
    // entry date. The number is trimmed so that column padding does not show in the comparison.
    auto kept = [this] {
        QStringList out;
        auto q = store().exec("SELECT accno, indate, firstin FROM ga.hacfirst ORDER BY accno, indate");
        while (q && q->next())
            out << q->value(0).toString().trimmed() + u'|' + q->value(1).toString() + u'|' + q->value(2).toString();
        return out;
    };
    // Setting the entry dates to the voucher dates makes the expected values fixed ones that do
    // not depend on the day the test runs.
    ASSERT_TRUE(store().run("UPDATE ga.acc SET indate = accdate"));
    YearEndOptions o;
    ASSERT_TRUE(run(o, QDate(2011, 12, 31)));
    EXPECT_EQ(kept(), (QStringList{"A1|2011-03-01|2011-03-01", "A2|2011-06-01|2011-06-01"}));
    // The number A1 can be posted again because the first close moved the earlier A1 out of the
    // live table.
    post("A1", QDate(2012, 2, 1), {{"6201-000", "3", "0"}, {"1101-000", "0", "3"}});
    ASSERT_TRUE(store().run("UPDATE ga.acc SET indate = accdate"));
    // The second A1 now counts as entered on 2011-01-15, before the first one's 2011-03-01. The
    // close must therefore also lower the earliest entry on the row already kept, not just write
    // it on the new one.
    ASSERT_TRUE(store().run("UPDATE ga.acc SET indate = '2011-01-15' WHERE accno = 'A1'"));
    ASSERT_TRUE(run(o, QDate(2012, 12, 31)));
    EXPECT_EQ(kept(), (QStringList{"A1|2011-01-15|2011-01-15", "A1|2011-03-01|2011-01-15", "A2|2011-06-01|2011-06-01",
                                   "A3|2012-01-05|2012-01-05"}));
}

TEST_P(YearEnd, TableOfCases)
{
    // An empty set or before means that the case runs with the default options or the unchanged
    // fixture; both are tested before being called, since calling an empty std::function throws.
    struct Case {
        const char* what;
        std::function<void(YearEndOptions&)> set;
        std::function<void()> before;
        QDate to;
        std::vector<std::pair<const char*, const char*>> openings;
    };
    // Periodic: stock rising from 300 to 500 adds 200 to the profit, giving 600. Loss: 1000 - 600
    // - 900 = -500 stands as a debit, and cash of -400 as a credit. A to-date of 30 April takes in
    // A1 alone, so cash is 1100 and profit 1000. With configured accounts 3218-000 is never added
    // and reads "-". An account open on both sides keeps 100/40 and is not netted to 60/0.
    const Case cases[] = {
        {"periodic inventory, profit", [](YearEndOptions& o) { o.periodic = true; },
         [this] { ASSERT_TRUE(store().run("INSERT INTO ga.totst (datadate, stvalue) VALUES ('2010-12-31', 300), ('2011-12-31', 500)")); },
         QDate(2011, 12, 31), {{"1201-000", "500/0"}, {"3218-000", "0/600"}, {"1101-000", "500/0"}}},
        {"loss", {}, [this] { post("A4", QDate(2011, 7, 1), {{"6201-000", "900", "0"}, {"1101-000", "0", "900"}}); },
         QDate(2011, 12, 31), {{"3218-000", "500/0"}, {"1101-000", "0/400"}}},
        {"account missing from the chart", {}, [this] { post("A5", QDate(2011, 7, 1), {{"1102-000", "50", "0"}, {"1101-000", "0", "50"}}); },
         QDate(2011, 12, 31), {{"1102-000", "50/0"}, {"3218-000", "0/400"}}},
        {"to-date inside the year", {}, {}, QDate(2011, 4, 30), {{"1101-000", "1100/0"}, {"3218-000", "0/1000"}}},
        {"configured profit accounts", [](YearEndOptions& o) { o.currentProfit = "3301-000"; o.priorProfit = "3302-000"; }, {},
         QDate(2011, 12, 31), {{"3302-000", "0/400"}, {"3301-000", "0/0"}, {"3218-000", "-"}}},
        {"openings on both sides", {}, [this] { ASSERT_TRUE(store().run("UPDATE ga.items SET remaina = 100, remainb = 40 WHERE itemno = '1201-000'")); },
         QDate(2011, 12, 31), {{"1201-000", "100/40"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already set the fixture up once, so it is torn down first and rebuilt
        // for each case. Without this a case would start from the openings and history the
        // previous one left.
        TearDown();
        SetUp();
        // Runs after the rebuild. The lambdas hold this and call store() when they run, so they
        // reach the new ledger.
        if (c.before)
            c.before();
        YearEndOptions o;
        if (c.set)
            c.set(o);
        auto s = run(o, c.to);
        ASSERT_TRUE(s) << s.message().toStdString();
        for (const auto& [account, expected] : c.openings)
            EXPECT_EQ(opening(account), expected) << account;
        // Whatever the case, revenue and expense accounts must end with nothing on either side.
        // The codes compare as text, so '4' covers 4101-000 and 6201-000.
        EXPECT_EQ(count("ga.items", "itemno >= '4' AND (remaina <> 0 OR remainb <> 0)"), 0);
    }
    // Looks at the ledger of the last case, in which each account used is in the chart or added by
    // the run as a profit account. Neither sort may get the placeholder name.
    EXPECT_EQ(count("ga.items", "itemname = '** Unknown **'"), 0);
}

TEST_P(YearEnd, UnknownAccountsAndStockRows)
{
    post("A5", QDate(2011, 7, 1), {{"1102-000", "50", "0"}, {"1101-000", "0", "50"}});
    // Two rows mark the ends of the year, one lies between and one comes after. The first three go
    // to the history; the live table keeps January 2012 and gains a new row for 2011-12-31, so
    // that date is then in both tables.
    ASSERT_TRUE(store().run("INSERT INTO ga.totst (datadate, stvalue) VALUES ('2010-12-31', 300), ('2011-06-30', 1), ('2011-12-31', 500), ('2012-01-31', 9)"));
    YearEndOptions o;
    o.periodic = true;
    ASSERT_TRUE(run(o, QDate(2011, 12, 31)));
    EXPECT_EQ(count("ga.items", "itemno = '1102-000' AND itemname = '** Unknown **'"), 1);
    // The closed stock rows go to the history; the new row is dated on the to-date.
    EXPECT_EQ(count("ga.htotst"), 3);
    EXPECT_EQ(count("ga.totst"), 2);
    EXPECT_EQ(count("ga.totst", "datadate = '2011-12-31' AND stvalue = 500"), 1);
}

TEST_P(YearEnd, ASecondRunInOneYearAddsNoSecondSnapshot)
{
    YearEndOptions o;
    // The first close ends in April and moves A1 alone. The later one must carry on from its
    // openings: cash 1100 - 600 = 500 and profit 1000 - 600 = 400.
    ASSERT_TRUE(run(o, QDate(2011, 4, 30)));
    const int snapshot = count("ga.hitems");
    ASSERT_TRUE(run(o, QDate(2011, 12, 31)));
    EXPECT_EQ(count("ga.hitems"), snapshot);
    EXPECT_EQ(opening("1101-000"), "500/0");
    EXPECT_EQ(opening("3218-000"), "0/400");
    EXPECT_EQ(count("ga.hacc"), 2);
}

TEST_P(YearEnd, RefusalsChangeNothing)
{
    const QString before = state();
    struct Case { const char* what; std::function<void(YearEndOptions&)> set; QDate to; const char* message; };
    const Case cases[] = {
        {"cross-year", {}, QDate(2012, 1, 31), "S不可跨年度結轉，請先結轉上一年度"},
        {"no stock values", [](YearEndOptions& o) { o.periodic = true; }, QDate(2011, 12, 31), "S檔內無存貨總值資料"},
        {"equal profit accounts", [](YearEndOptions& o) { o.priorProfit = o.currentProfit; }, QDate(2011, 12, 31), "S本期損益與上期損益科目不可相同"},
    };
    // The cases share one ledger without a rebuild, because a refusal must leave it untouched. The
    // comparison at the end covers them together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YearEndOptions o;
        if (c.set)
            c.set(o);
        auto s = run(o, c.to);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
    }
    // A missing stock value refuses for any to-date.
    ASSERT_TRUE(store().run("INSERT INTO ga.totst (datadate, stvalue) VALUES ('2010-12-31', 300)"));
    YearEndOptions o;
    o.periodic = true;
    auto s = run(o, QDate(2011, 6, 30));
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains("2011-06-30")) << s.message().toStdString();
    // state() includes this table, so the test's own row has to go before the comparison.
    ASSERT_TRUE(store().run("DELETE FROM ga.totst"));
    EXPECT_EQ(state(), before);
}

TEST_P(YearEnd, CancelAndFailureAtEachStepChangeNothing)
{
    const QString before = state();
    // Perpetual inventory runs ten steps; the last one only reports the end.
    for (int at = 1; at <= 9; ++at) {
        SCOPED_TRACE(at);
        int steps = 0;
        // Returning false from the progress call at step number at cancels the run there. The
        // callback also notes the total it is given, so that a change in the number of steps shows
        // up here and the loop's limit can be adjusted.
        auto s = run(YearEndOptions{}, QDate(2011, 12, 31), [at, &steps](int step, int of, const QString&) {
            steps = of;
            return step != at;
        });
        ASSERT_FALSE(s);
        EXPECT_EQ(steps, 10);
        EXPECT_EQ(state(), before);
    }
    // A statement failing inside the run: the history line table refuses rows.
    if (engine() == store::Engine::PostgreSQL) {
        // PostgreSQL triggers call a function, so one is created first. A1 and A2 bring four lines
        // to the history, which gives the trigger rows to refuse.
        ASSERT_TRUE(store().run("CREATE FUNCTION ga.refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(store().run("CREATE TRIGGER refuse BEFORE INSERT ON ga.hacitem FOR EACH ROW EXECUTE FUNCTION ga.refuse()"));
    } else {
        // SQLite takes the schema on the trigger's name and wants the table after ON without one.
        ASSERT_TRUE(store().run("CREATE TRIGGER ga.refuse BEFORE INSERT ON hacitem BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    }
    EXPECT_FALSE(run(YearEndOptions{}, QDate(2011, 12, 31)));
    EXPECT_EQ(state(), before);
}

TEST_P(YearEnd, ExclusiveUseIsRequired)
{
    // The second connection is held until the end of the test, and the read makes it really use
    // the ledger. Letting it go before the run would remove the conflict under test.
    auto other = temp().openAnother();
    ASSERT_TRUE(other->scalar("SELECT count(*) FROM ga.acc"));
    const QString before = state();
    auto s = run(YearEndOptions{}, QDate(2011, 12, 31));
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().startsWith("W檔案使用中[ga]")) << s.message().toStdString();
    EXPECT_EQ(state(), before);
}

// A plain TEST, since settings alone are read and no engine is involved.
TEST(YearEndOptionsTest, UnsetCodesTakeTheirDefaults)
{
    core::Globals g;
    g.padMarks();
    auto o = YearEndOptions::fromSettings(g);
    EXPECT_EQ(o.currentProfit, "3219-000");
    EXPECT_EQ(o.priorProfit, "3218-000");
    // A code with a blank inside counts as unset and falls back to 3219-000, while the four-digit
    // "3302" is completed to 3302-000.
    g.setmark("3", core::m3_317_curprofit, "33 1");
    g.setmark("3", core::m3_321_prevprofit, "3302");
    g.setmark("3", core::m3_241_invmethod, "1");
    o = YearEndOptions::fromSettings(g);
    EXPECT_EQ(o.currentProfit, "3219-000");
    EXPECT_EQ(o.priorProfit, "3302-000");
    EXPECT_TRUE(o.periodic);
}

VN_INSTANTIATE_ENGINES(YearEnd);

} // namespace
