/*
 * Runs the lookup functions against a store, for each engine the suite is instantiated with, over
 * one small table. SetUp declares the table, registers it in the catalog and adds the rows, and
 * the tests then ask for fields, expressions and joined lists by key. A lookup that finds nothing
 * or is refused reports no error: it returns an empty value, so the tests check both the value and
 * its type. The order in which the rows are added matters to the lookups that match several.
 */
#include "core/globals.h"
#include "core/lookups.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "support/storefixture.h"
#include "fixturetables.h"

#include <gtest/gtest.h>

using namespace vn::core;
using vn::store::Decimal;
using vn::store::TableBuilder;

namespace {

class Lookups : public vn::test::StoreTest {
protected:
    void SetUp() override
    {
        // A skip in the base class ends only the base SetUp. Without the check and the return,
        // this function would go on and use a store that was never opened.
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        // The key fields are 10 wide while the keys used have 4 characters or fewer, so trailing
        // blanks and keys shorter than the field can both be tried. There is a field of each type
        // whose empty value is checked later.
        const vn::store::TableDef outp = TableBuilder("st", "outp")
                                             .c("tradeno", 10).c("ctmno", 10).d("tradedate")
                                             .n("tamount", 14, 2).n("moneypay", 14, 2).n("discount", 14, 2)
                                             .c("stime", 5).c("etime", 5).m("rem").l("clsmark").i("items");
        // An ASSERT that fails in this helper, or in add(), leaves only that function. SetUp
        // carries on, but the failure is recorded and gtest does not run the test body.
        vn::test::createFixtureTable(store(), outp);
        // C1 owns two rows and C2 one. Tests that expect the first match, or a joined list, rely
        // on A001 being added before A002.
        add("A001", "C1", "2024-05-21", 1000.5, 200, 0.5, "09:00", "10:30", "memo");
        add("A002", "C1", "2024-05-22", 50, 0, 0, "", "", "");
        add("A003", "C2", "2024-06-01", 70, 0, 0, "", "", "");
        g.padMarks();
        // JoinedLookups passes g to the lookups and expects dates such as 2024/05/21 under this
        // setting.
        g.setmark("", m31_datetype, "2");
    }
    void add(const char* no, const char* ctm, const char* date, double amount, double pay, double disc,
             const char* st, const char* et, const char* rem)
    {
        // Amounts go in as Decimal with two places, so 1000.5 is stored as 1000.50 and not as the
        // nearest double. clsmark and items are the same in every row.
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, ctmno, tradedate, tamount, moneypay, discount, stime, etime, rem, clsmark, items) "
                                "VALUES (:no, :c, :d, :a, :p, :x, :s, :e, :r, 1, 3)",
                                {{"no", no}, {"c", ctm}, {"d", date}, {"a", QVariant::fromValue(Decimal::fromDouble(amount, 2))},
                                 {"p", QVariant::fromValue(Decimal::fromDouble(pay, 2))},
                                 {"x", QVariant::fromValue(Decimal::fromDouble(disc, 2))}, {"s", st}, {"e", et}, {"r", rem}}));
    }
    Globals g;
};

TEST_P(Lookups, FoundValuesKeepTheirTypes)
{
    auto& st = store();
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "ctmno").toString(), "C1");
    // "st!outp" names the same table as "st.outp".
    EXPECT_EQ(getfldname(st, "A001", "st!outp", "tradeno", "tradedate").toDate(), QDate(2024, 5, 21));
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "tamount").value<Decimal>(), Decimal("1000.50"));
    // The field may be an expression: 1000.50 - 200 - 0.50 gives 800, still as a Decimal. With
    // text fields the plus sign joins, and a quoted literal may stand between them.
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "tamount-moneypay-discount").value<Decimal>(), Decimal("800"));
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "stime+'~'+etime").toString(), "09:00~10:30");
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "clsmark"), QVariant(true));
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "items").toInt(), 3);
    // Trailing blanks of the key are ignored; case and leading text are not.
    EXPECT_EQ(getfldname(st, "A001      ", "st.outp", "tradeno", "ctmno").toString(), "C1");
    // With the next check this pins an exact match: neither another case nor a mere beginning of
    // the key finds the row.
    EXPECT_EQ(getfldname(st, "a001", "st.outp", "tradeno", "ctmno").toString(), "");
    EXPECT_EQ(getfldname(st, "A00", "st.outp", "tradeno", "ctmno").toString(), "");
    // The first row in stored order.
    EXPECT_EQ(getfldname(st, "C1", "st.outp", "ctmno", "tradeno").toString(), "A001");
    // The customer alone would lead to A001; the date as second key moves the match on to A002.
    EXPECT_EQ(get2fldname(st, "C1", QDate(2024, 5, 22), "st.outp", "ctmno", "tradedate", "tradeno").toString(), "A002");
    EXPECT_EQ(get3fldname(st, "C1", QDate(2024, 5, 22), QVariant::fromValue(Decimal("50")), "st.outp", "ctmno",
                          "tradedate", "tamount", "tradeno").toString(), "A002");
    EXPECT_EQ(getname1(st, "A003", "st.outp", "tradeno", "tamount").value<Decimal>(), Decimal("70"));
}

TEST_P(Lookups, AMissingKeyOrADeletedRowGivesTheEmptyValue)
{
    auto& st = store();
    // The loop then covers a key that never existed and one whose row is gone, and both have to
    // look the same to the caller.
    ASSERT_TRUE(st.run("DELETE FROM st.outp WHERE tradeno = 'A002'"));
    for (const char* key : {"A999", "A002"}) {
        // The empty value follows the type of the field: zero, an invalid date, false or empty
        // text. Callers can go on calculating without first asking whether the row was found.
        EXPECT_EQ(getfldname(st, key, "st.outp", "tradeno", "tamount").value<Decimal>(), Decimal(0)) << key;
        EXPECT_TRUE(getfldname(st, key, "st.outp", "tradeno", "tamount").value<Decimal>().isZero());
        EXPECT_FALSE(getfldname(st, key, "st.outp", "tradeno", "tradedate").toDate().isValid());
        EXPECT_EQ(getfldname(st, key, "st.outp", "tradeno", "clsmark"), QVariant(false));
        EXPECT_EQ(getfldname(st, key, "st.outp", "tradeno", "items"), QVariant(0));
        EXPECT_EQ(getfldname(st, key, "st.outp", "tradeno", "rem").toString(), "");
        EXPECT_EQ(getfldname(st, key, "st.outp", "tradeno", "tamount-moneypay").value<Decimal>(), Decimal(0));
        // getname1 gives the empty text whatever the type.
        EXPECT_EQ(getname1(st, key, "st.outp", "tradeno", "tamount"), QVariant(QString()));
    }
}

TEST_P(Lookups, ExpressionsThatAreNotOverTheTableAreRefused)
{
    auto& st = store();
    // The text begins with a real field name, so a check of the first word alone would let the
    // rest through.
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "ctmno FROM st.outp; DROP TABLE st.outp --").toString(), "");
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno", "nosuchfield").toString(), "");
    // The key field is checked as well. Taken as SQL, this condition would be true for every row
    // and return C1.
    EXPECT_EQ(getfldname(st, "A001", "st.outp", "tradeno or 1=1", "ctmno").toString(), "");
    // The key is a value, never SQL.
    EXPECT_EQ(getfldname(st, "A001' OR '1'='1", "st.outp", "tradeno", "ctmno").toString(), "");
    // All three rows are still there, which shows that the DROP never ran.
    EXPECT_EQ(*st.scalar("SELECT count(*) FROM st.outp"), QVariant(3));
}

TEST_P(Lookups, JoinedLookups)
{
    auto& st = store();
    // The last argument limits how many matches are taken. With 1 the value comes back bare; with
    // more, each value is followed by a comma, the last one too. Asking for 3 where two rows match
    // gives "A001,A002,".
    EXPECT_EQ(getbfldname(st, g, "C1", "st.outp", "ctmno", "tradeno", "C", 1), QVariant("A001"));
    EXPECT_EQ(getbfldname(st, g, "C1", "st.outp", "ctmno", "tradeno", "C", 3), QVariant("A001,A002,"));
    EXPECT_EQ(getbfldname(st, g, "C1", "st.outp", "ctmno", "tradeno+ctmno", "C", 2), QVariant("A001C1,A002C1,"));
    EXPECT_EQ(getbfldname(st, g, "C1", "st.outp", "ctmno", "tradedate", "D", 2), QVariant("2024/05/21,2024/05/22,"));
    // Numbers are not joined or added up: C1 has 1000.50 and 50, and the result is 50, from the
    // later row.
    EXPECT_EQ(getbfldname(st, g, "C1", "st.outp", "ctmno", "tamount", "N", 5).value<Decimal>(), Decimal("50"));
    // A key shorter than the field matches the values that begin with it.
    EXPECT_EQ(getbfldname(st, g, "A00", "st.outp", "tradeno", "ctmno", "C", 3), QVariant("C1,C1,C2,"));
    EXPECT_EQ(getbfldname(st, g, "A001 ", "st.outp", "tradeno", "ctmno", "C", 3), QVariant("C1,"));
    // A blank key finds nothing, although as a beginning it would fit every row.
    EXPECT_EQ(getbfldname(st, g, "   ", "st.outp", "tradeno", "ctmno", "C", 3), QVariant(""));
    EXPECT_EQ(getbfldname(st, g, "Z", "st.outp", "tradeno", "ctmno", "C", 3), QVariant(""));
    // The percent sign is taken literally. As a wildcard it would have matched all three numbers.
    EXPECT_EQ(getbfldname(st, g, "A%", "st.outp", "tradeno", "ctmno", "C", 3), QVariant(""));
}

} // namespace

// Tests written with TEST_P do not run until their suite is instantiated, so without this line no
// lookup would be tested.
VN_INSTANTIATE_ENGINES(Lookups);
