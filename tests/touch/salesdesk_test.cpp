// The check-out as a cashier works it, without widgets: the cash window
// opens on the amount due, less than due is refused with the order kept,
// going back stores nothing, and a stored sale tells its change and, with
// loyalty points on, the customer's points after it.

#include "touch/sales/salesdesk.h"

#include "core/settingpositions.h"
#include "touch/touchsettings.h"
#include "trade/traderules.h"

#include "touchfixture.h"
#include "touchfixtures.h"

using namespace vn;
using namespace vn::touch;
using store::Decimal;

namespace {

class SalesDeskTest : public test::CheckOutFolderTest {
protected:
    void SetUp() override
    {
        CheckOutFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run("INSERT INTO st.ctm (ctmno, ctmname, pointqty) VALUES ('C1', 'Lin', 20)");
        run("INSERT INTO st.goods (goodno, goodname, listprice) VALUES ('G1', 'Latte', 60), ('G2', 'Mug', 0)");
        // The mug is a gift taken for 15 points; a latte earns 2.
        run("INSERT INTO oi.tsgoods (goodno, pointtype, pointqty) VALUES ('G1', 2, 2), ('G2', 3, 15)");
    }
    std::unique_ptr<SalesDesk> desk()
    {
        auto d = std::make_unique<SalesDesk>(g, store(), dialogs, TouchDevices::recording());
        EXPECT_TRUE(d->setCustomer(QStringLiteral("C1")));
        return d;
    }

    touch::testing::ScriptedDialogs dialogs;
};

TEST_P(SalesDeskTest, TheCashHandedOverIsTakenAndTheChangeTold)
{
    auto d = desk();
    d->touch(0);
    d->touch(0);                                   // two lattes: 120
    ASSERT_EQ(d->host().order.lines.size(), 2);

    // Going back to the order stores nothing and keeps it.
    dialogs.cancelCash = true;
    EXPECT_FALSE(d->checkOut());
    ASSERT_EQ(dialogs.cashOffers.size(), 1);
    EXPECT_EQ(dialogs.cashOffers[0].due, Decimal(120));
    EXPECT_FALSE(dialogs.cashOffers[0].points.on);
    EXPECT_EQ(d->host().order.lines.size(), 2);
    EXPECT_TRUE(dialogs.told.isEmpty()) << dialogs.told.join(u'|').toStdString();

    // Less than due: refused in words, the order kept.
    dialogs.cancelCash = false;
    dialogs.cash = Decimal(100);
    EXPECT_FALSE(d->checkOut());
    ASSERT_EQ(dialogs.told.size(), 1);
    EXPECT_EQ(dialogs.told[0], QStringLiteral("S 收現金額不足,尚差 20"));
    EXPECT_EQ(d->host().order.lines.size(), 2);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.outp"), "0");

    // Enough: the sale and its receipt, the change told and noted.
    dialogs.cash = Decimal(200);
    ASSERT_TRUE(d->checkOut()) << dialogs.told.join(u'|').toStdString();
    EXPECT_TRUE(d->host().order.lines.isEmpty());
    EXPECT_EQ(d->lastCheckOut().change, Decimal(80));
    ASSERT_EQ(dialogs.told.size(), 2);
    EXPECT_TRUE(dialogs.told[1].startsWith(QStringLiteral("S 結帳完成,銷貨單號:T"))) << dialogs.told[1].toStdString();
    EXPECT_TRUE(dialogs.told[1].endsWith(QStringLiteral(" 找零:80"))) << dialogs.told[1].toStdString();
    EXPECT_EQ(cell("SELECT cashpay FROM st.cashin"), "120");
    EXPECT_EQ(cell("SELECT remark FROM st.outp"), "找零:80");

    // The exact amount (what the window opens on) leaves no change to tell.
    dialogs.cash.reset();
    ASSERT_TRUE(d->setCustomer(QStringLiteral("C1")));   // each sale starts with the walk-in customer
    d->touch(0);
    ASSERT_TRUE(d->checkOut()) << dialogs.told.last().toStdString();
    EXPECT_FALSE(dialogs.told.last().contains(QStringLiteral("找零"))) << dialogs.told.last().toStdString();
}

TEST_P(SalesDeskTest, TheInvoiceKindSwitchesBetweenTaxInsideAndTaxAdded)
{
    auto d = desk();
    EXPECT_EQ(d->taxKindText(), QStringLiteral("二聯"));   // prices hold the tax
    d->touch(0);
    d->touch(0);                                   // two lattes: 120
    EXPECT_EQ(d->host().getkey[7].trimmed().toInt(), 0);
    EXPECT_EQ(d->host().stextbox[3], "120");
    d->switchTaxKind();                            // the tax added at the order's rate
    EXPECT_EQ(d->taxKindText(), QStringLiteral("三聯"));
    EXPECT_EQ(d->host().order.header.taxkind, QStringLiteral("三聯"));
    EXPECT_EQ(d->host().getkey[7], "6");
    EXPECT_EQ(d->host().stextbox[3], "126");
    d->switchTaxKind();
    EXPECT_EQ(d->host().getkey[7], "0");
    EXPECT_EQ(d->host().stextbox[3], "120");
}

TEST_P(SalesDeskTest, TheLoyaltyTileSPointsGoOnTheReceipt)
{
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobjmp   "));
    g.setmark("5", trade::m5_159_points, "1");
    auto d = desk();
    ASSERT_EQ(d->tileClass(), TileClass::thobjmp);
    d->touch(0);                                   // a latte: +2
    d->touch(1);                                   // the mug: -15
    EXPECT_EQ(d->host().stextbox[9], "-13");       // the order's points
    ASSERT_TRUE(d->checkOut()) << dialogs.told.join(u'|').toStdString();
    ASSERT_EQ(dialogs.cashOffers.size(), 1);
    const SalePoints& p = dialogs.cashOffers[0].points;
    EXPECT_TRUE(p.on && p.collects);
    EXPECT_EQ(p.available, Decimal(20));
    EXPECT_EQ(p.earned, Decimal(2));
    EXPECT_EQ(p.redeemed, Decimal(15));
    EXPECT_TRUE(dialogs.told.last().endsWith(QStringLiteral(" 點數餘額:7"))) << dialogs.told.last().toStdString();
    EXPECT_EQ(cell("SELECT addpoint FROM st.cashin"), "2");
    EXPECT_EQ(cell("SELECT usepoint FROM st.cashin"), "15");
    EXPECT_EQ(cell("SELECT pointqty FROM st.ctm WHERE ctmno = 'C1'"), "7");
}

TEST_P(SalesDeskTest, ARentalIsKeptUnderItsNumberAndTakenUpAgain)
{
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobjr    "));
    auto d = desk();
    ASSERT_TRUE(d->rentalDesk());
    EXPECT_FALSE(d->saveRental(QStringLiteral("R1")));          // nothing rented yet
    d->touch(0);
    d->touch(0);                                                // every touch a line of one unit
    EXPECT_TRUE(d->host().order.lines.isEmpty());
    ASSERT_EQ(d->activeOrder().lines.size(), 2);
    EXPECT_EQ(d->host().stextbox[10], "1");
    EXPECT_EQ(d->host().getkey[6], "120");
    EXPECT_FALSE(d->saveRental(QStringLiteral("  ")));
    ASSERT_TRUE(d->saveRental(QStringLiteral("R1")));
    EXPECT_TRUE(d->activeOrder().lines.isEmpty());              // a new rental follows
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.trentitem WHERE tradeno = 'R1'"), "2");
    EXPECT_EQ(cell("SELECT ctmno FROM oi.trent WHERE tradeno = 'R1'"), "C1");

    // Another rental may not take a number in use: the kept one stays whole.
    ASSERT_TRUE(d->setCustomer(QStringLiteral("C1")));
    d->touch(1);
    EXPECT_FALSE(d->saveRental(QStringLiteral("R1")));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.trentitem WHERE tradeno = 'R1'"), "2");
    ASSERT_TRUE(d->saveRental(QStringLiteral("R2")));

    // Taken up, added to and kept again under its own number only.
    EXPECT_FALSE(d->openRental(QStringLiteral("R9")));
    ASSERT_TRUE(d->openRental(QStringLiteral("R1")));
    EXPECT_EQ(d->host().fgetkey2, "C1");
    ASSERT_EQ(d->activeOrder().lines.size(), 2);
    EXPECT_EQ(d->host().getkey[6], "120");
    d->touch(1);
    EXPECT_FALSE(d->saveRental(QStringLiteral("R3")));
    ASSERT_TRUE(d->saveRental(QStringLiteral("R1")));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.trentitem WHERE tradeno = 'R1'"), "3");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.trent"), "2");
    EXPECT_EQ(dialogs.told, (QStringList{"S 尚未點選任何租借商品", "S 請輸入租借單號", "S 租借單 R1 已存檔", "S 租借單號 R1 已存在,請重新輸入",
                                         "S 租借單 R2 已存檔", "S 無此租借單 R9", "S 此租借單號為 R1,不可變更", "S 租借單 R1 已存檔"}));
}

TEST_P(SalesDeskTest, TheEntryTileFillsTheEntryFieldsAndTheSelectionSlotsPack)
{
    run("UPDATE st.goods SET gbarcode = '4710001' WHERE goodno = 'G2'");
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobje    "));
    {
        auto d = desk();
        ASSERT_TRUE(d->entryDesk());
        d->enterGoods(QStringLiteral("4710001"));             // scanned: the code, not the barcode
        EXPECT_EQ(d->host().fgetkey2, "G2");
        EXPECT_EQ(d->host().getkey[4], "Mug");
        EXPECT_EQ(d->host().getkey[6], "1");
        EXPECT_EQ(d->host().stextbox[5], QStringLiteral("商品"));
        EXPECT_EQ(d->host().focus, "stextbox4");
        EXPECT_TRUE(d->host().order.lines.isEmpty());
    }
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("gsobj     "));
    auto d = desk();
    ASSERT_TRUE(d->selectionDesk());
    for (int i : {0, 1, 0})
        d->touch(i);
    auto codes = [&] {
        QStringList out;
        for (const SelectionSlot& slot : d->host().slots)
            out.append(slot.gtempno);
        return out.join(u',');
    };
    EXPECT_EQ(codes(), "G1,G2,G1,,,,,,,");
    d->freeSlot(0);
    EXPECT_EQ(codes(), "G2,G1,,,,,,,,");
    d->freeSlot(7);                                            // a free slot: nothing moves
    EXPECT_EQ(codes(), "G2,G1,,,,,,,,");
    d->clearSlots();
    EXPECT_EQ(codes(), ",,,,,,,,,");
}

VN_INSTANTIATE_ENGINES(SalesDeskTest);

} // namespace
