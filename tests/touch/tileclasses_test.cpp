// Each tile class's row held to what its touch does differently from the
// basic tile.
#include "touch/sales/saletouch.h"
#include "touchfixture.h"

#include <gtest/gtest.h>

using namespace vn::touch;
using namespace vn::touch::testing;

// The names array must follow the enum's order, because each position is cast to a TileClass and
// compared both with the row's id and with the result of the name lookup. A class inserted in the
// middle has to be inserted at the same place here.
TEST(TileClasses, TableHoldsEveryClassInOrder)
{
    const char* names[] = {"thobj", "thobjs", "thobjtax", "thobjp", "thobjps", "thobjpst", "thobjpr",
                           "thobjr", "thobje", "mnobjps", "thobjmp", "thobjmt", "gsobj", "mgobj"};
    // The size is asserted rather than expected, since the loop below indexes rows 0 to 13 and
    // must not run on a shorter table.
    ASSERT_EQ(tileClasses().size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(int(tileClasses()[i].id), i);
        EXPECT_EQ(tileClassNamed(names[i]), TileClass(i));
    }
    // These two classes take the touch on Shape1. The display tests rely on that too: a blank
    // thobjmp slot hides Shape1 and so takes no touch.
    EXPECT_EQ(tileClass(TileClass::thobjmp).touchMember, TileMember::Shape1);
    EXPECT_EQ(tileClass(TileClass::thobjmt).touchMember, TileMember::Shape1);
}

// The code is two spaces, not an empty string, so a class has to treat blanks as no code. The
// empty told list also rules out a missing-goods message.
TEST(TileClasses, EveryClassIgnoresABlankTile)
{
    for (const TileClassRow& row : tileClasses()) {
        // A fresh fixture per row keeps one class's lines and boxes from being blamed on the next
        // class.
        Fixture f;
        f.goods("G1", "10");
        f.touch(row.id, "  ");
        EXPECT_TRUE(f.order().lines.isEmpty()) << row.name;
        EXPECT_TRUE(f.host.rental.lines.isEmpty()) << row.name;
        EXPECT_TRUE(f.dialogs.told.isEmpty()) << row.name;
        EXPECT_TRUE(f.host.getkey[6].isEmpty()) << row.name;
        EXPECT_TRUE(f.host.stextbox[5].isEmpty()) << row.name;
    }
}

TEST(TileClasses, ServerSalesTileAppendsEveryTouchWithItsAmount)
{
    Fixture f;
    TouchGoods& g = f.goods("G1", "100");
    g.listprice[5] = D("70");
    g.cobmk = 1;
    f.goods("P1", "0");
    // Each G1 carries two of P1 as a component, so one touch writes two lines.
    f.catalog.boms["G1"] = {{"P1", D("2")}};
    f.marks.set('4', 79, "1").set(' ', 274, "1").set('4', 81, "1").set('6', 208, "1").set('6', 308, "1");
    f.customer("C1", 7);
    // This must follow customer(), which puts the plain code into fgetkey2 itself. The padded
    // value then shows that surrounding blanks do no harm.
    f.host.fgetkey2 = " C1 ";
    f.touch(TileClass::thobjs, "G1");
    f.touch(TileClass::thobjs, "G1");
    // Two touches of one goods plus one component give G1, P1, G1, P1 at indexes 0 to 3.
    ASSERT_EQ(f.order().lines.size(), 4);           // never accumulated, components every time
    EXPECT_EQ(f.line(0).saleprice, D("100"));       // level 7: no level price in this tile
    EXPECT_EQ(f.line(0).gamount, D("100"));
    EXPECT_EQ(f.line(1).okind, kind::attached);
    EXPECT_TRUE(f.line(1).prodno.isEmpty());        // it never scales component lines
    EXPECT_EQ(f.line(2).tradeqty, D("1"));
    EXPECT_TRUE(f.outputs.rows.isEmpty());          // no second screen
    EXPECT_TRUE(f.outputs.summaries.isEmpty());
    EXPECT_EQ(f.shape9, 2);
    EXPECT_EQ(f.host.stextbox[2], "3");             // the touched goods' line, not the component

    // Promotions by the order's date; an empty begin date sets no lower bound.
    Fixture p;
    p.goods("G1", "100");
    p.marks.set('a', 111, "1").set('a', 113, "1");
    // The order is dated one day before the fixture's clock, and the promotion ends on that same
    // day. Judged by the clock it would be over, so the price of 80 shows that the order's date
    // decides.
    p.order().header.tradedate = p.now.date().addDays(-1);
    PromotionRow r;
    r.goodno = "G1";
    r.enddate = p.order().header.tradedate;
    // An end of 23:59 keeps the hour from ruling the promotion out, leaving the date as the thing
    // under test.
    r.endhour = 23;
    r.endmin = 59;
    r.promprice = D("80");
    p.catalog.promotions1 = {r};
    p.touch(TileClass::thobjs, "G1");
    EXPECT_EQ(p.line(0).saleprice, D("80"));
    EXPECT_EQ(p.line(0).gamount, D("80"));
}

TEST(TileClasses, ReducedTileCurrencyAndReceiptTax)
{
    Fixture f;
    f.goods("G1", "100");
    f.goods("G2", "10");
    f.marks.set('2', 340, "1").set('2', 344, "1");
    f.host.getkey[11] = "應稅";
    f.order().header.recptype = 2;
    f.touch(TileClass::thobjtax, "G1");
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).amount, D("100"));
    EXPECT_EQ(f.line(0).oprice, D("100"));
    EXPECT_EQ(f.line(0).oamount, D("100"));
    // In this tile box 2 holds the amount with its currency prefix, where the thobjs test finds a
    // line number in the same box.
    EXPECT_EQ(f.host.stextbox[2], "NTD$ 100");
    EXPECT_EQ(f.host.getkey[7], "0");
    EXPECT_TRUE(f.host.stextbox[1].isEmpty());      // no current-line fields
    f.order().header.exrate = D("4");
    f.host.cOpridec = 2;
    f.touch(TileClass::thobjtax, "G2");
    EXPECT_EQ(f.line(1).oprice, D("2.5"));
    EXPECT_EQ(f.line(1).saleprice, D("10"));
    f.touch(TileClass::thobjtax, "G1");
    EXPECT_EQ(f.order().lines.size(), 3);           // two touches, two lines
}

// Covers three paths of one tile: a unit picked in the window, the goods' own dated price, and a
// set goods that is handed to another window.
TEST(TileClasses, UnitChoiceTile)
{
    Fixture f;
    TouchGoods& g = f.goods("G1", "100");
    g.bpdate = f.now.date();
    g.epdate = f.now.date();
    g.promprice = D("77");
    TouchGoods& box = f.goods("G1B", "1100");
    // G1B is tied to G1 by pgoodno, and pqty says that one G1B counts as twelve G1.
    box.pgoodno = "G1";
    box.pqty = D("12");
    f.marks.set('7', 66, "1").set('6', 34, "1").set('6', 33, "1").set('6', 84, "1");
    // The scripted window answers at once, so its answer has to be in place before the touch.
    f.dialogs.unitChoice = "G1B";
    f.touch(TileClass::thobjp, "G1");
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.dialogs.opened, QStringList{"lookpgood"});
    // The line sells the chosen unit, while goodno2 keeps the base goods and wtradeqty its
    // quantity: 1 x 12 = 12.
    EXPECT_EQ(f.line(0).goodno, "G1B");
    EXPECT_EQ(f.line(0).goodno2, "G1");
    EXPECT_EQ(f.line(0).wtradeqty, D("12"));
    EXPECT_EQ(f.line(0).rem, "   ");
    f.touch(TileClass::thobjp, "G1");
    // The second touch picks the same unit and lands on the same line, so both quantities grow: 2
    // units and 2 x 12 = 24.
    EXPECT_EQ(f.line(0).tradeqty, D("2"));
    EXPECT_EQ(f.line(0).wtradeqty, D("24"));
    EXPECT_EQ(f.shape9, 2);
    ASSERT_EQ(f.outputs.calls.count("sync"), 2);    // the second screen besides
    // Rows are keyed by pkno, so 1 is the first line. The name is the fixture's default, the
    // prefix followed by the code.
    EXPECT_EQ(f.outputs.rows[1].goodname2, QStringLiteral("貨G1B"));

    // The goods' promotional price on its dates.
    Fixture p;
    TouchGoods& pg = p.goods("G1", "100");
    // The range ends today, so the match also shows that the last day still counts.
    pg.bpdate = p.now.date().addDays(-2);
    pg.epdate = p.now.date();
    pg.promprice = D("77");
    p.touch(TileClass::thobjp, "G1");
    EXPECT_EQ(p.line(0).saleprice, D("77"));

    // A set goods opens the set window under a raised key and adds nothing itself.
    Fixture s;
    s.goods("S1", "300").bommark = 1;
    s.marks.set(' ', 399, "!");
    int reserved = 0;
    // The callback stands in for what the set window would do and keeps the key it was given.
    // Without it bomadd would only log its name.
    s.dialogs.onBomadd = [&](int key) { reserved = key; };
    s.touch(TileClass::thobjp, "S1");
    EXPECT_EQ(reserved, 1);
    // The key stays raised although no line was written, because it has been handed to the window
    // for the set's lines.
    EXPECT_EQ(s.order().header.iMaxno, 1);
    EXPECT_TRUE(s.order().lines.isEmpty());
}

TEST(TileClasses, WeighingSwitchTile)
{
    Fixture f;
    TouchGoods& g = f.goods("W1", "50");
    g.weightmk = 1;
    f.marks.set('0', 172, "1").set('6', 34, "1").set('0', 181, "1");
    // With pnoweight on, a weighed goods is sold by count: the touch adds 1 and the scale is not
    // asked.
    f.host.pnoweight = true;
    f.touch(TileClass::thobjps, "W1");
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).tradeqty, D("1"));
    EXPECT_TRUE(f.scale.asks.isEmpty());
    EXPECT_EQ(f.shape9, 1);                          // 0:181 alone calls the hook
    // Another goods is put between the two W1 touches, so accumulating has to find the earlier W1
    // line and not just look at the last one. The amount follows: 2 x 50 = 100.
    f.goods("X", "5");
    f.touch(TileClass::thobjps, "X");
    f.touch(TileClass::thobjps, "W1");
    EXPECT_EQ(f.line(0).tradeqty, D("2"));
    EXPECT_EQ(f.line(0).gamount, D("100"));
    EXPECT_EQ(f.host.stextbox[2], "1");             // the accumulated line shows
    f.host.pnoweight = false;
    f.scale.replies.push_back({D("0.5"), "8兩0"});
    f.touch(TileClass::thobjps, "W1");
    EXPECT_EQ(f.scale.asks.last().copy, WeighCopy::Switchable);
    EXPECT_EQ(f.line(0).tradeqty, D("2.5"));
}

// Follows one goods through the stock warning and the pairing offer, first with a blank answer and
// then with a chosen promotion. The second touch depends on the line left by the first.
TEST(TileClasses, PairingTile)
{
    Fixture f;
    TouchGoods& g = f.goods("G1", "100");
    g.quantity = D("10");
    // Stock 10 and safety stock 9 put the limit between the touches: 10 - 1 = 9 passes, and 10 - 2
    // = 8 warns.
    g.safeqty = D("9");
    f.goods("M1", "40").cost = D("12");
    // The discount goods' code is read from positions 12 onwards of string 6, so it is padded to a
    // fixed width of 20.
    f.marks.set('7', 310, "1").set('6', 34, "1").set('9', 130, "1").set('6', 33, "1").set('6', 12, QStringLiteral("DISC").leftJustified(20));
    f.order().header.tradedate = f.now.date();
    // The order's time lies inside the 9:00 to 18:00 range set below; the last part of this test
    // moves it outside.
    f.order().header.tradetime = QTime(12, 0);
    PairingRow p;
    p.promono = "PR1";
    p.goodno = "G1";
    p.goodno2 = "M1";
    p.promtype = 2;
    p.promt2 = 2;
    p.pbdate = f.now.date();
    p.pedate = f.now.date();
    p.pbtime = QTime(9, 0);
    p.petime = QTime(18, 0);
    p.mdis = D("15");
    f.catalog.promo = {p};
    f.touch(TileClass::thobjpst, "G1");
    EXPECT_TRUE(f.dialogs.told.isEmpty());           // 10 less 1 is not below 9
    EXPECT_EQ(f.dialogs.opened, QStringList{"getpromo"});
    EXPECT_EQ(f.order().lines.size(), 1);            // blank answer: no extra lines
    EXPECT_EQ(f.order().header.iMaxno, 1);
    EXPECT_EQ(f.host.focus, "scmdbtn28");
    EXPECT_EQ(f.shape64, 1);
    EXPECT_EQ(f.shape9, 0);
    EXPECT_GT(f.host.formRefreshes, 0);
    f.dialogs.promoChoice = "PR1";
    f.touch(TileClass::thobjpst, "G1");
    ASSERT_EQ(f.dialogs.told.size(), 1);
    // The 8 counts what is already on the order, 10 - 2, and not just the piece being touched.
    EXPECT_EQ(f.dialogs.told[0], QStringLiteral("S注意!銷售後庫存量: 8 將小於安全庫存"));
    ASSERT_EQ(f.order().lines.size(), 3);
    EXPECT_EQ(f.line(1).goodno, "M1");
    EXPECT_EQ(f.line(1).saleprice, D("40"));
    EXPECT_EQ(f.line(1).line_no, D("2"));
    EXPECT_EQ(f.line(2).goodno, "DISC");
    // The discount comes from mdis as a separate line of -15; the paired goods keeps its own price
    // of 40.
    EXPECT_EQ(f.line(2).saleprice, D("-15"));
    EXPECT_EQ(f.line(2).okind, kind::discount);
    EXPECT_EQ(f.line(2).line_no, D("2.1"));
    EXPECT_EQ(f.line(2).rem, QStringLiteral("搭配促銷單品折讓(15元)"));
    EXPECT_EQ(f.order().header.iMaxno, 3);

    // Outside the order's time the promotion is not offered.
    Fixture late;
    late.goods("G1", "100");
    late.marks.set('9', 130, "1");
    late.order().header.tradedate = late.now.date();
    // 19:00 is past the end at 18:00, while the fixture's clock stands at 10:00, inside the range.
    // No window opens, so the order's time is what counts.
    late.order().header.tradetime = QTime(19, 0);
    late.catalog.promo = {p};
    late.touch(TileClass::thobjpst, "G1");
    EXPECT_TRUE(late.dialogs.opened.isEmpty());
}

// An ordinary goods is touched first so that the process goods must start at key 2, which tells
// keys and line numbers apart from plain indexes.
TEST(TileClasses, ProcessGoodsTile)
{
    Fixture f;
    TouchGoods& g = f.goods("K1", "80");
    g.prmark = 1;
    f.goods("O1", "10");
    f.catalog.steps["K1"] = {{12, "A", "切", ""}, {14, "B", "炒", ""}, {15, "C", "煮", ""}};
    f.marks.set('6', 333, "1").set('6', 377, "1");
    f.touch(TileClass::thobjpr, "O1");
    f.touch(TileClass::thobjpr, "O1");
    ASSERT_EQ(f.order().lines.size(), 1);            // ordinary goods accumulate
    EXPECT_EQ(f.line(0).tradeqty, D("2"));
    EXPECT_EQ(f.line(0).bpkno, 1);
    EXPECT_EQ(f.shape9, 2);

    f.dialogs.process = {1, D("2"), D("90"), "L2", "L3"};
    // These are indexes into the offered steps, not step numbers: 0 and 2 pick steps 12 and 15,
    // hence the list "12,15," further down.
    f.dialogs.chooseSteps = {0, 2};
    f.touch(TileClass::thobjpr, "K1");
    // One ordinary line, one process goods and two chosen steps make four.
    ASSERT_EQ(f.order().lines.size(), 4);
    // This is a reference into the order's lines, so it is read before the next touch can change
    // them.
    const TouchLine& main = f.line(1);
    EXPECT_EQ(main.pkno, 2);
    EXPECT_EQ(main.tradeqty, D("2"));
    EXPECT_EQ(main.saleprice, D("90"));
    EXPECT_EQ(main.pklist1, "12,15,");
    EXPECT_EQ(main.pklist2, "L2");
    EXPECT_EQ(f.line(2).goodname2, QStringLiteral("-切"));
    EXPECT_EQ(f.line(2).rem, "step0");
    EXPECT_EQ(f.line(3).goodname2, QStringLiteral("-煮"));
    for (int i = 1; i < 4; ++i) {
        // The main line and its steps share bpkno 2, the main line's own key, which holds the
        // group together.
        EXPECT_EQ(f.line(i).bpkno, 2);
        EXPECT_EQ(f.line(i).pklist1, "12,15,");
        EXPECT_EQ(f.line(i).line_no, D(QByteArray::number(i + 1).constData()));
    }
    EXPECT_EQ(f.order().header.iMaxno, 4);
    // The total is 2 of O1 plus 2 of K1.
    EXPECT_EQ(f.host.stextbox[9], "4");              // the step lines stay out of the quantity
    EXPECT_EQ(f.shape9, 2);                          // no hook for process goods

    // A zero lnCancelmk means the window was cancelled. The rest of the answer and the step choice
    // stay filled in, so the flag alone must stop the lines.
    f.dialogs.process.lnCancelmk = 0;
    // The total is copied before the touch to have something to compare with afterwards.
    const QString amount = f.host.getkey[6];
    f.touch(TileClass::thobjpr, "K1");
    EXPECT_EQ(f.order().lines.size(), 4);            // cancelled: the order as it was
    EXPECT_EQ(f.host.getkey[6], amount);
}

// Rental goods go to the host's separate rental order, and each touch makes its own line there;
// the sales order must stay empty.
TEST(TileClasses, RentalTile)
{
    Fixture f;
    TouchGoods& g = f.goods("R1", "100");
    g.listprice[3] = D("0");
    g.unitp = D("2");
    f.customer("C1", 3);
    f.marks.set(' ', 336, "1").set('6', 264, "1");
    f.host.getkey[11] = "二聯";
    // The 9 is a marker: it must still be there after the touches, since this tile leaves the box
    // alone.
    f.host.getkey[7] = "9";
    f.touch(TileClass::thobjr, "R1");
    f.touch(TileClass::thobjr, "R1");
    ASSERT_EQ(f.host.rental.lines.size(), 2);
    EXPECT_TRUE(f.order().lines.isEmpty());
    EXPECT_EQ(f.host.rental.lines[0].saleprice, D("0"));   // level 3 without its price rents at 0
    EXPECT_EQ(f.host.rental.lines[1].pkno, 2);
    EXPECT_EQ(f.host.rental.lines[1].unitp, D("2"));
    EXPECT_EQ(f.host.getkey[7], "9");
    EXPECT_EQ(f.shape9, 2);
    // customer() also makes C2 the current customer, so the next touch prices at level 0 and takes
    // the plain price of 100. With two lines at 0, the header total is 0 + 0 + 100 = 100.
    f.customer("C2", 0);
    f.touch(TileClass::thobjr, "R1");
    EXPECT_EQ(f.host.rental.lines[2].saleprice, D("100"));
    EXPECT_EQ(f.host.rental.header.taxamount, D("100"));
    EXPECT_EQ(f.host.stextbox[10], "1");
}

// This tile fills the entry boxes and leaves the order without a line. It is touched by barcode,
// by code and with an unknown code.
TEST(TileClasses, EntryTile)
{
    Fixture f;
    TouchGoods& g = f.goods("E1", "10");
    g.gbarcode = "999";
    g.sizeText = "大";
    g.unit = "包";
    g.wunit = "kg";
    g.wgprice = D("3");
    f.touch(TileClass::thobje, "999");
    // The touch gave the barcode 999, but the box receives the goods' own code.
    EXPECT_EQ(f.host.fgetkey2, "E1");
    EXPECT_EQ(f.host.getkey[1], QStringLiteral("大"));
    EXPECT_EQ(f.host.getkey[6], "1");
    EXPECT_EQ(f.host.getkey[7], "1");
    EXPECT_EQ(f.host.stextbox[5], QStringLiteral("商品"));
    EXPECT_EQ(f.host.focus, "stextbox4");
    EXPECT_TRUE(f.scale.asks.isEmpty());
    EXPECT_TRUE(f.order().lines.isEmpty());
    // This mark brings in the scale. No reply is queued, so the weighing yields nothing: the
    // message is told and the quantity box falls to 0.
    f.marks.set('2', 1, "1");
    f.touch(TileClass::thobje, "E1");
    EXPECT_EQ(f.dialogs.told.value(0), msg::zeroWeight);
    EXPECT_EQ(f.host.getkey[6], "0");
    EXPECT_EQ(f.scale.asks.last().copy, WeighCopy::Entry);
    // A marker value shows that an unknown goods leaves the box as it was.
    f.host.fgetkey2 = "kept";
    f.touch(TileClass::thobje, "NONE");
    EXPECT_EQ(f.host.fgetkey2, "kept");
    EXPECT_EQ(f.dialogs.told.size(), 1);             // no message for a missing goods
}

// Traces one weighing from the scale to the line, the boxes, the customer displays and the second
// screen, then repeats the touch without a weight.
TEST(TileClasses, WeighedGoodsTile)
{
    Fixture f;
    TouchGoods& g = f.goods("W1", "200");
    g.weightmk = 1;
    g.gw = D("0.5");
    g.pqty = D("12");
    g.pgoodno = "W0";
    g.taremk = 1;
    g.probdate = f.now.date().addDays(-1);
    g.proedate = f.now.date().addDays(1);
    // The promotion runs from yesterday to tomorrow, so 150 replaces the goods price of 200.
    g.proprice = D("150");
    f.marks.set('0', 172, "1").set('0', 192, "1").set('5', 1, "1").set('5', 60, "1").set('5', 2, "1");
    f.order().header.taxmark = 1;
    f.dialogs.tare = D("0.25");
    f.scale.replies.push_back({D("1.5"), "1斤8兩0"});
    f.touch(TileClass::mnobjps, "W1");
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).tradeqty, D("1.5"));
    // The base quantity is the weight times pqty: 1.5 x 12 = 18.
    EXPECT_EQ(f.line(0).wtradeqty, D("18"));
    EXPECT_EQ(f.line(0).goodno2, "W0");
    EXPECT_EQ(f.line(0).saleprice, D("150"));
    ASSERT_EQ(f.scale.asks.size(), 1);
    EXPECT_EQ(f.scale.asks[0].copy, WeighCopy::TareEntry);
    // The tare sent along is the goods' gw of 0.5. The hand-entered 0.25 is fetched separately
    // through askTare.
    EXPECT_EQ(f.scale.asks[0].tare, D("0.5"));
    ASSERT_TRUE(bool(f.scale.asks[0].askTare));
    // The scripted scale does not call askTare, so the test calls it to see that it leads to the
    // tare window's answer.
    EXPECT_EQ(f.scale.asks[0].askTare(), D("0.25"));
    // The amount is the weight times the promotional price: 1.5 x 150 = 225.
    EXPECT_EQ(f.host.stextbox[1], "225");
    EXPECT_EQ(f.host.stextbox[2], "11");
    EXPECT_EQ(f.order().header.taxamount, D("225"));
    ASSERT_EQ(f.outputs.digitValues.size(), 1);
    EXPECT_EQ(f.outputs.digitValues[0], qMakePair(QStringLiteral("150"), 1));
    EXPECT_EQ(f.outputs.summaries.value(0).itemcount, D("1.5"));
    EXPECT_EQ(f.outputs.calls.count("sync"), 1);
    // No weight: the message, no line, iMaxno kept.
    f.touch(TileClass::mnobjps, "W1");
    // The first touch used up the only reply, so this one gets no weight.
    EXPECT_EQ(f.dialogs.told.value(0), msg::zeroWeight);
    EXPECT_EQ(f.order().header.iMaxno, 1);

    // The 8-digit quantity as catties and taels.
    f.marks.set('0', 171, "2").set('0', 176, "1").set('0', 184, "1");
    TouchLine l;
    l.rem = "2斤5兩5";
    // The figure after the tael sign is dropped, and a text without catties, as below, gives the
    // taels alone.
    EXPECT_EQ(digitsWeightText(f.host, l), QStringLiteral("2   5"));
    l.rem = "15兩0";
    EXPECT_EQ(digitsWeightText(f.host, l), QStringLiteral("15"));
}

TEST(TileClasses, PointsTile)
{
    struct Case { int type; const char* points; };
    // Each row is a point type with the signed points expected from a pointqty of 5: type 1 gives
    // none, type 3 takes them away, types 2 and 0 add them.
    for (const Case c : {Case{1, "0"}, Case{2, "5"}, Case{3, "-5"}, Case{0, "5"}}) {
        Fixture f;
        TouchGoods& g = f.goods("P1", "10");
        g.pointtype = c.type;
        g.pointqty = D("5");
        f.touch(TileClass::thobjmp, "P1");
        ASSERT_EQ(f.order().lines.size(), 1);
        EXPECT_EQ(f.line(0).pointqty, D(c.points)) << c.type;
    }
    Fixture f;
    f.goods("P1", "17.5").pointqty = D("5");
    f.goods("P2", "1").pointtype = 3;
    f.catalog.goods["P2"].pointqty = D("10");
    f.goods("S1", "1").stopmark = 1;
    f.goods("B1", "1").gbarcode = "777";
    f.touch(TileClass::thobjmp, "P1");
    f.touch(TileClass::thobjmp, "P1");
    f.touch(TileClass::thobjmp, "P2");
    // The points cancel out: 5 + 5 - 10 = 0.
    EXPECT_EQ(f.host.stextbox[9], "0");
    // The sum is 18 + 18 + 1 = 37, where rounding the total at the end would give 17.5 + 17.5 + 1
    // = 36.
    EXPECT_EQ(f.host.getkey[6], "37");            // 17.5 rounds to 18 on each line
    f.touch(TileClass::thobjmp, "S1");
    EXPECT_EQ(f.dialogs.told.value(0), msg::stopped);
    f.touch(TileClass::thobjmp, "777");             // codes only, no barcode
    EXPECT_EQ(f.dialogs.told.value(1), msg::noGoods);
    // The stopped goods and the barcode were both refused without leaving a line.
    EXPECT_EQ(f.order().lines.size(), 3);
    // The 8-digit display with 4:322 "0": the line amount.
    f.marks.set('4', 67, "1").set('4', 70, "2");
    f.touch(TileClass::thobjmp, "P1");
    // The display takes the touched line's rounded 18, not the order's running total.
    EXPECT_EQ(f.outputs.digitValues.value(0), qMakePair(QStringLiteral("18"), 1));

    // Bought today in a saved sale: the line stays, then the warning.
    Fixture r;
    r.goods("P1", "10").repeat = 1;
    r.host.fgetkey2 = "C1";
    r.host.getkey[1] = "2026/12/30";
    // The saved sale matches on goods, customer and date, the values put into the boxes just
    // above.
    r.catalog.sales.append({"P1", "C1", QDate(2026, 12, 30), D("10")});
    r.touch(TileClass::thobjmp, "P1");
    EXPECT_EQ(r.order().lines.size(), 1);
    EXPECT_EQ(r.dialogs.told.value(0), msg::boughtToday);
}

TEST(TileClasses, TimedGoodsTile)
{
    Fixture f;
    TouchGoods& g = f.goods("T1", "100");
    g.tunitqty = D("90");
    g.listprice[2] = D("80");
    f.goods("T2", "10").tunitqty = D("15");
    f.customer("C1", 2).vipno = "V9";
    f.order().header.ctmno = "C1";
    f.marks.set('4', 385, "1").set('5', 178, "1");
    f.host.cPridec = 2;
    f.touch(TileClass::thobjmt, "T1");
    f.touch(TileClass::thobjmt, "T2");
    f.touch(TileClass::thobjmt, "T2");
    // Customer C1 has level 2, so listprice[2] applies instead of 100.
    EXPECT_EQ(f.line(0).saleprice, D("80"));
    EXPECT_EQ(f.line(0).tunitqty, D("90"));
    // The minutes add up over the lines, 90 + 15 + 15 = 120, and box 11 shows them as hours: 120 /
    // 60 = 2.00.
    EXPECT_EQ(f.host.stextbox[9], "120");
    EXPECT_EQ(f.host.stextbox[11], "(2.00)");
    ASSERT_EQ(f.outputs.summaries.size(), 3);
    EXPECT_TRUE(f.outputs.summaries[2].withCustomer);
    EXPECT_EQ(f.outputs.summaries[2].vipno, "V9");
    EXPECT_EQ(f.outputs.summaries[2].itemcount, D("3"));
    // A line removed before a touch: its row stays marked deleted.
    f.order().removeKeys({2});
    f.touch(TileClass::thobjmt, "T1");
    // Synchronising finds no line for key 2 any more and marks its row; key 1 is still present and
    // stays at 0.
    EXPECT_EQ(f.outputs.delmark.value(2), 1);
    EXPECT_EQ(f.outputs.delmark.value(1), 0);
    // The new line has key 4 although two lines were left, so a removed line's key is not given
    // out again.
    EXPECT_EQ(f.outputs.rows[4].tunitqty, D("90"));
}

// Slots are filled with a gap at 2 and 3 to see that a touch closes it before adding the new
// goods.
TEST(TileClasses, SelectionTileSlotsAndLongPress)
{
    Fixture f;
    f.host.slots[0].gtempno = "A";
    f.host.slots[1].gtempno = "B";
    f.host.slots[4].gtempno = "E";
    TouchTile t;
    t.pgoodno = "N";
    t.pgoodname = "新";
    touchTile(f.host, TileClass::gsobj, t);
    // E moves from slot 4 to slot 2, and N takes the next free one with quantity 1.
    const char* expect[] = {"A", "B", "E", "N", "", "", "", "", "", ""};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.host.slots[i].gtempno, expect[i]) << i;
    EXPECT_EQ(f.host.slots[3].gtempqty, D("1"));
    // Slots 4 to 9 are filled as well, so all ten are taken and the next touch must be refused
    // without overwriting the last slot.
    for (int i = 4; i < 10; ++i)
        f.host.slots[i].gtempno = QString::number(i);
    touchTile(f.host, TileClass::gsobj, t);
    EXPECT_EQ(f.dialogs.told.value(0), msg::slotsFull);
    EXPECT_EQ(f.host.slots[9].gtempno, "9");

    QStringList opened;
    f.host.openGoods = [&](const QString& code) { opened.append(code); };
    // Passwords are still off here, so the window opens without a right being asked for.
    holdTile(f.host, TileClass::gsobj, t);
    f.host.passwords = true;
    f.host.mayOpenGoods = [] { return false; };
    holdTile(f.host, TileClass::gsobj, t);
    EXPECT_EQ(f.dialogs.told.value(1), msg::noRight);
    f.host.mayOpenGoods = [] { return true; };
    holdTile(f.host, TileClass::gsobj, t);
    // Three holds give two openings: the one without passwords and the one with the right granted.
    // The refused hold in between adds nothing.
    EXPECT_EQ(opened, (QStringList{"N", "N"}));
    holdTile(f.host, TileClass::thobj, t);           // other tiles have no held press
    EXPECT_EQ(opened.size(), 2);
}

// Works on one TouchTile across all touches, since the tile itself carries the loan state.
// Fixture::touch builds a new tile each time and would lose it.
TEST(TileClasses, LoanTileLendsAndTakesBack)
{
    Fixture f;
    TouchGoods& g = f.goods("L1", "0", "相機");
    g.ctmno = "C1";
    g.btradeno = "B001";
    g.bedate = QDate(2027, 1, 5);
    f.customer("C1", 0);
    TouchTile t;
    t.pgoodno = "L1";
    // A true status means the goods is in, so the first touch opens the lending window. The
    // scripted answer false then becomes the new status, lent out.
    t.pgstatus = true;
    touchTile(f.host, TileClass::mgobj, t);
    EXPECT_FALSE(t.pgstatus);
    // The goods holds just the customer's code; the name comes from the customer added above.
    EXPECT_EQ(t.pctmname, QStringLiteral("客C1"));
    EXPECT_EQ(t.ptradeno, "B001");
    EXPECT_EQ(t.pbedate, "2027/01/05");
    EXPECT_EQ(f.host.formRefreshes, 1);
    // The window now hands back the status it was given, as when it is closed without a change, so
    // the goods must remain lent.
    f.dialogs.changeNothing = true;
    touchTile(f.host, TileClass::mgobj, t);
    EXPECT_FALSE(t.pgstatus);
    f.dialogs.changeNothing = false;
    touchTile(f.host, TileClass::mgobj, t);
    EXPECT_TRUE(t.pgstatus);
    EXPECT_TRUE(t.pctmno.isEmpty());
    EXPECT_EQ(t.pgoodname, QStringLiteral("相機"));
    EXPECT_FALSE(t.shows(TileMember::Stextbox4));    // the return date no longer shows
    // The window is chosen by the status before the touch: true lends, false takes back, and the
    // unchanged second touch counts as a take-back window too.
    EXPECT_EQ(f.dialogs.opened, (QStringList{"borrowadd", "retboradd", "retboradd"}));
}
