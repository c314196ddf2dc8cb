// The loyalty-point rules as tables of cases: the settings read as numbers,
// the earning base of each document kind under each exclusion flag, the
// earning and redemption conversions at 0 and 2 decimals, the formula
// scripts with a result and each failure, and the over-redemption test;
// then, on both engines, the moves inside a save's transaction: a use of
// prepayment above the stored balance and a redemption above the stored
// points are refused, and of two stations drawing on one balance at once
// the second is.
#include "trade/points.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "store/transaction.h"
#include "trade/tradedoc.h"
#include "tradestores.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace vn::trade {
namespace {

using store::Decimal;

// Dereferences the parse result unchecked, so it is only for literals known to be numbers.
Decimal d(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

// Returns a new object on each call, so a setting changed in one case cannot leak into the next.
// Points and amounts both start with 0 decimals.
core::Globals globals()
{
    core::Globals g;
    g.padMarks();
    g.setmark("", m250_qtydec, "0");
    g.setmark("", m252_amountdec, "0");
    g.setmark("5", m5_159_points, "1");
    return g;
}

TEST(PointRules, SettingsReadAsNumbers)
{
    // The number at the start of the text counts and the rest is dropped: "12ab" reads as 12 and
    // "1.2.3" as 1.2. Text without a leading number reads as 0 instead of failing.
    struct Case { const char* text; const char* value; };
    for (auto c : std::initializer_list<Case>{{"100     ", "100"}, {"   25   ", "25"}, {"        ", "0"}, {"abc     ", "0"},
                                              {"12ab    ", "12"}, {"2.5     ", "2.5"}, {"1.2.3   ", "1.2"}, {"-       ", "0"}}) {
        core::Globals g = globals();
        // The texts are eight characters wide, which is also the distance from this setting at 161
        // to the next one at 169.
        g.setmark("5", 161, QString::fromLatin1(c.text));
        EXPECT_EQ(pointSetting(g, 161), d(c.value)) << c.text;
    }
}

TEST(PointRules, EachDocumentAddsUpItsOwnBase)
{
    // From the discount on, the parts are powers of two, so a wrong base tells which amount was
    // left out or counted in. A receipt gives 100 + 1 + 2 + 4 + 8 + 16 + 32 = 163, without
    // transfer and gift; a prepayment gives 100 + 7 + 8 + 16 + 64 = 195; a sale takes the total as
    // it stands.
    const EarningAmounts a{.cash = d("100"), .transfer = d("7"), .discount = d("1"), .pointDiscount = d("2"), .prepay = d("4"),
                           .cheque = d("8"), .card = d("16"), .returns = d("32"), .gift = d("64"), .total = d("500")};
    struct Case { EarningDocument doc; int excluded; const char* base; };
    // Every flag "0" counts its amount in; one flag set leaves that amount out.
    for (auto c : std::initializer_list<Case>{{EarningDocument::Receipt, 0, "163"},
                                              {EarningDocument::Receipt, m5_194_ptdiscount, "162"},
                                              {EarningDocument::Receipt, m5_195_ptpoints, "161"},
                                              {EarningDocument::Receipt, m5_196_ptprepay, "159"},
                                              {EarningDocument::Receipt, m5_197_ptcheque, "155"},
                                              {EarningDocument::Receipt, m5_198_ptcard, "147"},
                                              {EarningDocument::Receipt, m5_199_ptreturns, "131"},
                                              {EarningDocument::Receipt, 200, "163"},
                                              {EarningDocument::CourseOrderPayment, m5_199_ptreturns, "131"},
                                              {EarningDocument::Prepayment, 0, "195"},
                                              {EarningDocument::Prepayment, m5_197_ptcheque, "187"},
                                              {EarningDocument::Prepayment, m5_198_ptcard, "179"},
                                              {EarningDocument::Prepayment, 200, "131"},
                                              {EarningDocument::Prepayment, m5_194_ptdiscount, "195"},
                                              {EarningDocument::Sale, 0, "500"},
                                              {EarningDocument::Sale, m5_197_ptcheque, "500"}}) {
        core::Globals g = globals();
        // 0 stands for no flag at all, so nothing is set. A flag for an amount that is not part of
        // the document's base changes nothing, as with 200 on a receipt.
        if (c.excluded)
            g.setmark("5", c.excluded, "1");
        EXPECT_EQ(earningBase(g, c.doc, a), d(c.base)) << int(c.doc) << " without " << c.excluded;
    }
}

TEST(PointRules, StandardConversionsRoundOnceHalfAwayFromZero)
{
    // The base is divided by the amount at 161 and multiplied by the points at 169: 1250 / 100 × 1
    // = 12.5, which becomes 13 without decimals, and -75 / 3 × 2 = -50. A divisor that is blank,
    // zero or not a number gives 0 points and no error, so a shop without the setting can still
    // save.
    struct Case { const char* per; const char* points; int decimals; const char* base; const char* earned; };
    for (auto c : std::initializer_list<Case>{{"100     ", "1       ", 0, "1250", "13"},
                                              {"100     ", "1       ", 2, "1250", "12.5"},
                                              {"100     ", "1       ", 0, "1249", "12"},
                                              {"3       ", "1       ", 2, "10", "3.33"},
                                              {"3       ", "2       ", 0, "-75", "-50"},
                                              {"        ", "1       ", 0, "1250", "0"},
                                              {"0       ", "1       ", 0, "1250", "0"},
                                              {"x100    ", "1       ", 0, "1250", "0"}}) {
        core::Globals g = globals();
        g.setmark("5", 161, QString::fromLatin1(c.per));
        g.setmark("5", 169, QString::fromLatin1(c.points));
        // Earned points are rounded by the quantity decimals, while the money of a redemption
        // below goes by the amount decimals.
        g.setmark("", m250_qtydec, QString::number(c.decimals));
        auto earned = earnedPoints(g, d(c.base));
        ASSERT_TRUE(earned) << earned.message().toStdString();
        EXPECT_EQ(*earned, d(c.earned)) << c.per << " " << c.base;
    }
    // Here points turn into money: 25 / 10 × 1 = 2.5, worth 3 without decimals and 2.5 with two.
    struct Redeem { const char* per; const char* money; int decimals; const char* points; const char* worth; };
    for (auto c : std::initializer_list<Redeem>{{"10      ", "1       ", 0, "30", "3"},
                                                {"10      ", "1       ", 0, "25", "3"},
                                                {"10      ", "1       ", 2, "25", "2.5"},
                                                {"        ", "1       ", 0, "30", "0"}}) {
        core::Globals g = globals();
        g.setmark("5", 178, QString::fromLatin1(c.per));
        g.setmark("5", 186, QString::fromLatin1(c.money));
        g.setmark("", m252_amountdec, QString::number(c.decimals));
        auto worth = redeemedMoney(g, d(c.points));
        ASSERT_TRUE(worth) << worth.message().toStdString();
        EXPECT_EQ(*worth, d(c.worth)) << c.points;
    }
}

TEST(PointRules, FormulasGiveTheirResultOrAMessageNamingTheScript)
{
    QTemporaryDir home;
    core::Globals g = globals();
    g.home = home.path();
    // The folder has to exist before the first write, since opening a QFile does not create
    // directories.
    ASSERT_TRUE(QDir(home.path()).mkdir("scripts"));
    // 160 switches the earning and 177 the redemption from the standard conversion to a script.
    g.setmark("5", 160, "1");
    g.setmark("5", 177, "1");
    g.setmark("5", 161, "100     ");
    // The lambda returns nothing, so ASSERT is allowed in it, but a failure leaves only the lambda
    // and not the test.
    auto write = [&](const char* name, const QString& text) {
        QFile f(QDir(g.scriptsDir()).filePath(QLatin1String(name) + ".js"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    // 1050 / 100 + 5 = 15.5 stays as it is although the quantity decimals are 0, and 1 / 3 comes
    // back with four decimals, so a script's result is not rounded like the standard conversion.
    // An empty script gives 0. An exception, text, a negative number, 1e11 and NaN are each
    // refused.
    struct Case { const char* script; bool ok; const char* value; };
    for (auto c : std::initializer_list<Case>{{"lnAddpointqty = lnTemp_amount / lnAddpointmoney + extraBonus;", true, "15.5"},
                                              {"lnAddpointqty = 1 / 3;", true, "0.3333"},
                                              {"lnAddpointqty = 0;", true, "0"},
                                              {"", true, "0"},
                                              {"throw new Error('bad');", false, nullptr},
                                              {"lnAddpointqty = 'many';", false, nullptr},
                                              {"lnAddpointqty = -1;", false, nullptr},
                                              {"lnAddpointqty = 1e11;", false, nullptr},
                                              {"lnAddpointqty = NaN;", false, nullptr}}) {
        // The same file is overwritten for every case, so the script has to be read anew on each
        // call; a copy kept by name would repeat the first result.
        write("set_addpoint", QString::fromLatin1(c.script));
        // The base reaches the script as lnTemp_amount, and the extra map adds further variables
        // by name, here extraBonus.
        auto earned = earnedPoints(g, d("1050"), {{"extraBonus", 5}});
        EXPECT_EQ(bool(earned), c.ok) << c.script;
        if (c.ok && earned)
            EXPECT_EQ(*earned, d(c.value)) << c.script;
        if (!c.ok)
            EXPECT_TRUE(earned.message().contains("set_addpoint")) << earned.message().toStdString();
    }
    write("set_cutpoint", "lnCutmoney = lnCutpointqty * 2;");
    auto worth = redeemedMoney(g, d("7"));
    ASSERT_TRUE(worth);
    EXPECT_EQ(*worth, d("14"));
    // With the switch still on, a missing script is an error naming it; falling back to the
    // standard conversion would quietly pay out another amount.
    QFile::remove(QDir(g.scriptsDir()).filePath("set_cutpoint.js"));
    worth = redeemedMoney(g, d("7"));
    ASSERT_FALSE(worth);
    EXPECT_TRUE(worth.message().contains("set_cutpoint")) << worth.message().toStdString();
}

TEST(PointRules, OverRedemptionRefusesOrWarnsByMain358)
{
    // Redeeming exactly what is available is allowed; one point more is refused under "0" and let
    // through with a warning under "1". A stop of 1 turns the test off, so 500 against 100 passes
    // without even a warning.
    struct Case { const char* setting; const char* available; const char* redeem; int stop; bool ok; bool warned; };
    for (auto c : std::initializer_list<Case>{{"0", "100", "100", 0, true, false},
                                              {"0", "100", "101", 0, false, false},
                                              {"1", "100", "101", 0, true, true},
                                              {"0", "100", "500", 1, true, false},
                                              {"0", "0", "0", 0, true, false}}) {
        core::Globals g = globals();
        g.setmark("", m358_pointshort, QString::fromLatin1(c.setting));
        QString warning;
        const auto s = pointsShortage(g, d(c.available), d(c.redeem), c.stop, &warning);
        EXPECT_EQ(bool(s), c.ok) << c.available << "-" << c.redeem;
        // A refusal leaves the warning empty as well: its text travels in the returned status
        // instead.
        EXPECT_EQ(!warning.isEmpty(), c.warned);
        if (!c.ok)
            EXPECT_EQ(s.message(), "S點數不足");
    }
}

// ---- inside the save's transaction --------------------------------------------

class PointMovesTest : public test::BuiltWith<test::buildReceiptStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // C1 has balances to draw on; C2 has none but carries stoppoint 1, so only that mark can
        // let a redemption pass.
        add("st.ctm", {{"ctmno", "C1"}, {"prepay", 100}, {"pointqty", 50}, {"stoppoint", 0}});
        add("st.ctm", {{"ctmno", "C2"}, {"prepay", 0}, {"pointqty", 0}, {"stoppoint", 1}});
    }
    // Reads the stored row as "prepayment|points". A customer that is not found gives an empty
    // string, which matches none of the expected values.
    QString balances(const char* c)
    {
        auto q = store().exec(QStringLiteral("SELECT prepay, pointqty FROM st.ctm WHERE ctmno = :c"), {{"c", QLatin1String(c)}});
        return q && q->next() ? decimalOf(q->value(0)).toString(0) + u'|' + decimalOf(q->value(1)).toString(0) : QString();
    }
    core::Globals g = globals();
};

TEST_P(PointMovesTest, UsesAboveTheStoredBalancesAreRefused)
{
    // Each move in a transaction of its own, kept only when it succeeds.
    auto inSave = [&](const std::function<store::Status()>& move) {
        store::Transaction tx(store());
        store::Status s = move();
        // Commits only on success; a refused move leaves the scope uncommitted, so the balance
        // checks that follow also show that nothing of it stayed.
        if (s)
            EXPECT_TRUE(tx.commit());
        return s;
    };
    // The whole balance may be used: 100 of 100 leaves 0, and the next 1 is already too much.
    EXPECT_TRUE(inSave([&] { return usePrepayment(store(), "C1", d("100"), 2); }));
    EXPECT_EQ(balances("C1"), "0|50");
    const auto above = inSave([&] { return usePrepayment(store(), "C1", d("1"), 2); });
    EXPECT_FALSE(above);
    // The amounts in the amount decimals, not the stored four.
    EXPECT_EQ(above.message(), QString::fromUtf8("S預收沖帳金額 1.00 超過客戶 C1 的預收餘額 0.00")) << above.message().toStdString();
    // A negative use is refused, as it would raise the balance; the line after it refuses a move
    // that would take the balance from 0 to -1.
    EXPECT_FALSE(inSave([&] { return usePrepayment(store(), "C1", d("-1"), 2); }));
    EXPECT_FALSE(inSave([&] { return movePrepayment(store(), "C1", d("-1")); }));
    EXPECT_EQ(balances("C1"), "0|50");
    // A redemption above the points: refused under 358 "0", warned under "1";
    // the earning of the same document does not cover it.
    g.setmark("", m358_pointshort, "0");
    // The 50 redeemed are measured against the stored 50, then both moves apply: 50 + 10 - 50 =
    // 10.
    EXPECT_TRUE(inSave([&] { return movePoints(store(), g, "C1", d("10"), d("50")); }));
    EXPECT_EQ(balances("C1"), "0|10");
    // 10 stored and 5 earned would cover 11, yet it is refused, because only the stored 10 count.
    EXPECT_EQ(inSave([&] { return movePoints(store(), g, "C1", d("5"), d("11")); }).message(), "S點數不足");
    EXPECT_EQ(balances("C1"), "0|10");
    g.setmark("", m358_pointshort, "1");
    QString warning;
    // Under "1" the redemption goes through and may take the points below zero: 10 - 20 = -10.
    EXPECT_TRUE(inSave([&] { return movePoints(store(), g, "C1", d("0"), d("20"), false, &warning); }));
    EXPECT_EQ(warning, "S點數不足");
    EXPECT_EQ(balances("C1"), "0|-10");
    // A customer who collects no points is not held to them.
    g.setmark("", m358_pointshort, "0");
    EXPECT_TRUE(inSave([&] { return movePoints(store(), g, "C2", d("0"), d("20")); }));
    // Nothing moves for a customer not on file.
    EXPECT_TRUE(inSave([&] { return movePoints(store(), g, "C9", d("0"), d("20")); }));
}

TEST_P(PointMovesTest, OfTwoStationsUsingOneBalanceTheSecondIsRefused)
{
    // A second connection to the same database plays the other station. It has a catalog of its
    // own, so the st definition is added there too.
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    other->catalog().addDatabase(schema::stDefinition());
    g.setmark("", m358_pointshort, "0");
    {
        // The block ends the first transaction before the second begins, so the second does not
        // wait for it and has to see what was committed: 100 - 80 = 20 prepaid and 50 - 40 = 10
        // points.
        store::Transaction first(store());
        ASSERT_TRUE(usePrepayment(store(), "C1", d("80"), 0));
        ASSERT_TRUE(movePoints(store(), g, "C1", d("0"), d("40")));
        ASSERT_TRUE(first.commit());
    }
    store::Transaction second(*other);
    // The 80 would have fitted the balance the day began with, but not the 20 now stored; the
    // check must go by the current row and not by an earlier reading. The 40 points fail against
    // 10 in the same way.
    EXPECT_FALSE(usePrepayment(*other, "C1", d("80"), 0));
    EXPECT_EQ(movePoints(*other, g, "C1", d("0"), d("40")).message(), "S點數不足");
    // Ended before the balances are read through the first connection, so no open transaction
    // stands in the way.
    second.rollback();
    EXPECT_EQ(balances("C1"), "20|10");
}

VN_INSTANTIATE_ENGINES(PointMovesTest);

} // namespace
} // namespace vn::trade
