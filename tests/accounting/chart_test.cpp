// The chart of accounts: range edits, duplicates, blanks, codes off the
// mask, unknown kinds, the opening balance exact to the cent, used
// accounts kept, and the add dialog.

#include "ledgerfixture.h"

#include "accounting/chart.h"

using namespace vn;
using accounting::Account;
using store::Decimal;

namespace {

// Unset arguments give an account with zero balances, a blank kind and a blank side. Balances are
// passed as text, so an amount such as 0.01 never goes through a binary fraction.
Account A(const char* no, const char* name, const char* debit = "0", const char* credit = "0", const char* kind = "", const char* side = "")
{
    Account a;
    a.itemno = QString::fromUtf8(no);
    a.itemname = QString::fromUtf8(name);
    a.remaina = Decimal(debit);
    a.remainb = Decimal(credit);
    a.kindno = QString::fromUtf8(kind);
    a.side = QString::fromUtf8(side);
    return a;
}

class Chart : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the store is touched.
        if (IsSkipped())
            return;
        // The kinds are reduced to the first two digits of the codes used below. Kinds such as 51,
        // 91 and 99 are then certain to be unknown.
        ASSERT_TRUE(store().run("DELETE FROM ga.kind"));
        for (const char* k : {"11", "21", "41", "62"})
            ASSERT_TRUE(store().run("INSERT INTO ga.kind (kindno, kindname) VALUES (:k, 'k')", {{"k", k}}));
        // The opening balances must agree for this save to pass: 100 debit on 1101-000 against 100
        // credit on 2101-000.
        ASSERT_TRUE(accounting::saveChartRange(store(), "", "", {A("1101-000", "現金", "100"), A("2101-000", "借款", "0", "100", "", "-"),
                                                                 A("4101-000", "收入"), A("6201-000", "薪資")}));
    }
    // A failed read gives an empty list, which then fails the comparison with the expected codes.
    QStringList codes()
    {
        QStringList out;
        auto all = accounting::accounts(store());
        if (all)
            for (const auto& a : *all)
                out.append(a.itemno);
        return out;
    }
};

TEST_P(Chart, RangeEditsReplaceTheRange)
{
    // The range 4101-000..6201-000: delete 4101 (unused), recode nothing, add 6202.
    ASSERT_TRUE(accounting::saveChartRange(store(), "4101-000", "6201-000", {A("6201-000", "薪資支出"), A("6202-000", "租金")}));
    EXPECT_EQ(codes(), (QStringList{"1101-000", "2101-000", "6201-000", "6202-000"}));
    auto name = accounting::accountName(store(), "6201-000");
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, QString::fromUtf8("薪資支出"));
    // The default kind is the first two digits.
    EXPECT_EQ(count("ga.items", "itemno = '6202-000' AND kindno = '62'"), 1);
    // A row whose code lies outside the range overwrites that account.
    ASSERT_TRUE(accounting::saveChartRange(store(), "6201-000", "6202-000", {A("6201-000", "x"), A("6202-000", "y"), A("1101-000", "cash", "100")}));
    // The rows just saved total 100 debit and no credit. They pass only because the balance check
    // also counts the 100 credit on 2101-000, which lies outside the range.
    EXPECT_EQ(count("ga.items", "itemno = '1101-000' AND itemname = 'cash'"), 1);
    EXPECT_EQ(count("ga.items"), 4);
    // An empty range saved unchanged writes nothing.
    ASSERT_TRUE(accounting::saveChartRange(store(), "", " ", {A("", "")}));
    // Blank ends together with a blank row must not be taken as the whole chart replaced by
    // nothing, which would delete all four accounts.
    EXPECT_EQ(count("ga.items"), 4);
}

TEST_P(Chart, RefusalsWriteNothing)
{
    // This voucher line makes 4101-000 a used account, which the last case below depends on.
    ASSERT_TRUE(store().run("INSERT INTO ga.acitem (accno, itemno, pricea) VALUES ('A1', '4101-000', 5)"));
    // The save tells each check passed: the duplicate check, then the balance check.
    const QStringList notices{QString::fromUtf8("C科目重複檢查-OK-餘額借貸檢查--->科目資料回存中!"),
                              QString::fromUtf8("C科目重複檢查-ok-餘額借貸檢查-ok-科目資料回存中!")};
    // The number in passed is how many of the notices must have been told before the refusal.
    struct Case { const char* what; QList<Account> rows; const char* message; int passed; };
    const Case cases[] = {
        {"duplicate", {A("4101-000", "a"), A("4101-000", "b")}, "S科目代號[4101-000]重覆,請修正!!", 0},
        {"off the mask", {A("41x1-000", "a")}, "S科目代號[41x1-000]格式錯誤,須為 9999-XXX", 0},
        {"blank sub-account", {A("4101-   ", "a")}, "S科目代號[4101-   ]格式錯誤,須為 9999-XXX", 0},
        {"unknown default kind", {A("4101-000", "a"), A("5101-000", "cost")}, "S科目[5101-000]的類別[51]不在檔內", 0},
        {"unknown kind", {A("4101-000", "a", "0", "0", "99")}, "S科目[4101-000]的類別[99]不在檔內", 0},
        {"side", {A("4101-000", "a", "0", "0", "", "x")}, "S請以 + 或空白表示借方科目,以 - 表示貸方科目", 0},
        {"a cent off", {A("4101-000", "a", "0", "0.01")}, "W期初餘額借貸不平衡,無法存檔,請修正!!", 1},
        {"used account dropped", {A("4102-000", "a")}, "S科目[4101-000]已用於傳票,不可刪除或修改代號", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList told;
        // The upper end 4199-ZZZ takes in sub-accounts with letters. The callback collects the
        // progress notices in the order they are told.
        auto s = accounting::saveChartRange(store(), "4101-000", "4199-ZZZ", c.rows, [&](const QString& t) { told.append(t); });
        ASSERT_FALSE(s);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        // With passed at 0 this is an empty list, so a row refused for its code, kind or side must
        // not have told any notice.
        EXPECT_EQ(told, notices.mid(0, c.passed));
        // The cases share one chart that is not reset between them, so a refused save that added
        // or dropped a code would show here.
        EXPECT_EQ(codes(), (QStringList{"1101-000", "2101-000", "4101-000", "6201-000"}));
    }
    // Closed-year and cash lines count as uses too.
    ASSERT_TRUE(store().run("INSERT INTO ga.hacitem (accno, itemno) VALUES ('A0', '6201-000')"));
    // Saving no rows for a range of one account asks for that account to be deleted.
    auto s = accounting::saveChartRange(store(), "6201-000", "6201-000", {});
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), QString::fromUtf8("S科目[6201-000]已用於歷史傳票,不可刪除或修改代號"));
    // Blank rows are dropped, not reported as duplicates; balances exact to the cent save.
    EXPECT_TRUE(accounting::saveChartRange(store(), "4101-000", "4101-000", {A("", ""), A("", ""), A("4101-000", "ok", "0.10", "0.10")}));
}

TEST_P(Chart, AddDialog)
{
    EXPECT_TRUE(accounting::addAccount(store(), A("1102-000", "銀行存款", "50")));
    // The 50 debit passed in is not stored. A new account starts at zero, so adding it cannot
    // upset the opening balance.
    EXPECT_EQ(count("ga.items", "itemno = '1102-000' AND remaina = 0 AND kindno = '11'"), 1);
    auto s = accounting::addAccount(store(), A("1102-000", "again"));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.message(), QString::fromUtf8("S此科目代號已存在無法新增,請修正!"));
    EXPECT_FALSE(accounting::addAccount(store(), A("9101-000", "no kind")));
    // This is what an empty code looks like once the mask has put in its dash.
    EXPECT_FALSE(accounting::addAccount(store(), A("    -   ", "blank")));
    // Four seeded accounts and 1102-000 make five; the three refused calls added nothing.
    EXPECT_EQ(count("ga.items"), 5);
    auto found = accounting::accountsWithPrefix(store(), "11");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 2);
}

VN_INSTANTIATE_ENGINES(Chart);

} // namespace
