// The point popups over a receipt's row: which fields take input under
// 5:201/5:202 in each mode, the points earned again from a typed amount,
// typed points converted into the discount, the points available while a
// stored receipt is edited, both settings of main 358, a customer who
// collects no points, the add-on off; the card number and the earning
// amount popups write into their caller and nothing else.
#include "prepfixture.h"

#include "addons/points/pointpopups.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "trade/receipt.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vn;
using addons::PointMemo;
using store::Decimal;

namespace {

// The text must be a valid number, since the parse result is dereferenced without a test.
Decimal d(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

// Holds one open receipt per test. The popups work directly on its header row, so a test reads
// their effect back through row() instead of saving anything.
class PointPopupTest : public test::PrepTest {
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        // A fatal failure or skip in the base set-up only leaves that function, so it has to be
        // asked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Under these settings 100 of amount earn 1 point (161 and 169) and 10 points redeem 1 of
        // discount (178 and 186). 358 is left to the tests that depend on it.
        g().setmark({}, 252, "0");
        g().setmark({}, 250, "0");
        g().setmark("5", 159, "1");
        g().setmark("5", 161, "100     ");
        g().setmark("5", 169, "1       ");
        g().setmark("5", 178, "10      ");
        g().setmark("5", 186, "1       ");
        // C1 collects points and holds 100. C2 is stopped and holds none. K1 is a stored receipt
        // of C1 whose 10 earned and 3 used points already count in those 100.
        add("st.ctm", {{"ctmno", "C1"}, {"pointqty", 100}, {"stoppoint", 0}});
        add("st.ctm", {{"ctmno", "C2"}, {"pointqty", 0}, {"stoppoint", 1}});
        add("st.cashin", {{"cashino", "K1"}, {"ctmno", "C1"}, {"addpoint", 10}, {"usepoint", 3}});
        session = std::make_unique<store::DataSession>(store());
        receipt = std::make_unique<trade::ReceiptDocument>(g(), *session);
        ASSERT_TRUE(receipt->open());
    }
    void TearDown() override
    {
        // The receipt was built on the session, so it goes first, and both go before the base
        // tears down.
        receipt.reset();
        session.reset();
        PrepTest::TearDown();
    }
    store::Cursor& row() { return receipt->header(); }
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<trade::ReceiptDocument> receipt;
};

TEST_P(PointPopupTest, FieldsTakeInputBySettingsAndMode)
{
    // Each digit of editable answers for one field in the order given below. Mode 1 with both
    // settings off opens only usepoint. In mode 3, 201 adds adamt and addpoint, while 202 adds
    // upamt. Mode 2 opens nothing even with both on.
    struct Case { int mode; const char* lock; const char* redeem; const char* editable; };
    // adamt addpoint usepoint upamt
    for (auto c : std::initializer_list<Case>{{1, "0", "0", "0010"}, {3, "1", "0", "1110"}, {3, "0", "1", "0011"}, {2, "1", "1", "0000"}}) {
        g().setmark("5", 201, QLatin1String(c.lock));
        g().setmark("5", 202, QLatin1String(c.redeem));
        PointMemo m(store(), g(), &row(), c.mode);
        QString got;
        for (const char* f : {"adamt", "addpoint", "usepoint", "upamt"})
            got += m.editable(QLatin1String(f)) ? u'1' : u'0';
        EXPECT_EQ(got, QLatin1String(c.editable)) << c.mode;
    }
}

TEST_P(PointPopupTest, EditingAStoredReceiptUsesItsOwnPointsAndRecomputes)
{
    // The row must stand on K1 before the memo opens, because the available points are worked out
    // from this receipt's own figures: 100 + 3 - 10 = 93.
    ASSERT_TRUE(receipt->set().goTo("K1"));
    PointMemo m(store(), g(), &row(), 3);
    ASSERT_TRUE(m.open(d("1250"), "C1"));
    // 100 stored, this receipt's 3 redeemed back and its 10 earned out.
    EXPECT_EQ(m.customer().available, d("93"));
    // 1250 / 100 = 12.5 rounds up to 13 and replaces the stored 10, while the stored 3 redeemed
    // points stay.
    EXPECT_EQ(row().value("addpoint").value<Decimal>(), d("13"));
    EXPECT_EQ(row().value("usepoint").value<Decimal>(), d("3"));
    ASSERT_TRUE(m.amountTyped(d("349")));
    // 349 / 100 = 3.49 rounds down to 3.
    EXPECT_EQ(row().value("addpoint").value<Decimal>(), d("3"));
    ASSERT_TRUE(m.pointsTyped(d("25")));
    // 25 / 10 = 2.5 rounds up to 3.
    EXPECT_EQ(row().value("upamt").value<Decimal>(), d("3"));
    // 94 redeemed of 93: refused under 358 "0", warned under "1".
    ASSERT_TRUE(m.pointsTyped(d("94")));
    // The same memo is confirmed under both values, so 358 has to be read at confirm time and not
    // when the memo opens. Typing too many points is accepted; only confirm objects.
    g().setmark({}, 358, "0");
    EXPECT_EQ(m.confirm().message(), "S點數不足");
    g().setmark({}, 358, "1");
    QString warning;
    EXPECT_TRUE(m.confirm(&warning));
    EXPECT_EQ(warning, "S點數不足");
}

TEST_P(PointPopupTest, AStoppedCustomerOrTheAddOnOffEarnsNothing)
{
    ASSERT_TRUE(receipt->set().appendNew());
    g().setmark({}, 358, "0");
    PointMemo stopped(store(), g(), &row(), 1);
    ASSERT_TRUE(stopped.open(d("1000"), "C2"));
    // 1000 would earn 10 points for a collecting customer. The amount itself is still written to
    // adamt.
    EXPECT_EQ(row().value("addpoint").value<Decimal>(), d("0"));
    EXPECT_EQ(row().value("adamt").value<Decimal>(), d("1000"));
    // C2 has no points at all, yet 500 pass confirm under the strict 358 "0": the shortage check
    // does not apply to a stopped customer.
    ASSERT_TRUE(stopped.pointsTyped(d("500")));
    EXPECT_TRUE(stopped.confirm());
    // 159 "0" turns the add-on off, so even C1 earns nothing and 50 points, otherwise worth 5,
    // give no discount.
    g().setmark("5", 159, "0");
    PointMemo off(store(), g(), &row(), 1);
    ASSERT_TRUE(off.open(d("1000"), "C1"));
    EXPECT_EQ(row().value("addpoint").value<Decimal>(), d("0"));
    ASSERT_TRUE(off.pointsTyped(d("50")));
    EXPECT_EQ(row().value("upamt").value<Decimal>(), d("0"));
}

TEST_P(PointPopupTest, ThePopupsWriteIntoTheirCaller)
{
    ASSERT_TRUE(receipt->set().appendNew());
    // The row travels as a QObject pointer in the argument list, so the form writes into this very
    // header. The amount of 500 earns the 5 points expected below.
    auto memo = open<addons::PointMemoForm>(QStringLiteral("pointmemo"),
                                            {QVariant::fromValue(static_cast<QObject*>(&row())), 1, QVariant::fromValue(d("500")), QStringLiteral("C1")});
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->edit("addpoint")->text(), "5");
    EXPECT_EQ(memo->edit("pointqty")->text(), "100");
    EXPECT_TRUE(memo->edit("pointqty")->isReadOnly());
    memo->edit("usepoint")->setText("20");
    // Setting the text does not count as leaving the field, so the conversion 20 / 10 = 2 is
    // triggered by hand.
    memo->fieldLeft("usepoint");
    EXPECT_EQ(memo->edit("upamt")->text(), "2");
    shoot(*memo, QStringLiteral("pointmemo"));
    EXPECT_TRUE(memo->ok());
    EXPECT_EQ(row().value("usepoint").value<Decimal>(), d("20"));

    auto card = open<addons::CardNoForm>(QStringLiteral("cardno"), {QVariant::fromValue(static_cast<QObject*>(&row())), 1});
    ASSERT_TRUE(card);
    card->edit()->setText("4311-2222-3333-4444");
    EXPECT_TRUE(card->ok());
    // Of a typed card number only the last four digits reach the row.
    EXPECT_EQ(row().value("crdno").toString().trimmed(), "4444");
    // A row that still holds a whole number is shown by its last four digits.
    ASSERT_TRUE(row().setValue("crdno", "5500111122223333"));
    auto older = open<addons::CardNoForm>(QStringLiteral("cardno"), {QVariant::fromValue(static_cast<QObject*>(&row())), 2});
    ASSERT_TRUE(older);
    EXPECT_EQ(older->edit()->text(), "3333");
    EXPECT_TRUE(older->edit()->isReadOnly());

    // Mode 3 with 201 "1" opens the amount for input, matching the adamt case above. This popup
    // gets no row, so its caller takes the result from unloadValue().
    g().setmark("5", 201, "1");
    auto money = open<addons::AddPointMoneyForm>(QStringLiteral("addpointmoney"), {3, QVariant::fromValue(d("800"))});
    ASSERT_TRUE(money);
    EXPECT_FALSE(money->edit()->isReadOnly());
    money->edit()->setText("750");
    EXPECT_TRUE(money->ok());
    EXPECT_EQ(money->unloadValue().value<Decimal>(), d("750"));
}

VN_INSTANTIATE_ENGINES(PointPopupTest);

} // namespace
