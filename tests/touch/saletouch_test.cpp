// The basic sales tile's chain: stop-sale, price sources and levels,
// combination barcodes, accumulation and components, quantity breaks,
// promotions with their windows, weekdays, priority, floor and add-ons.
#include "touch/sales/saletouch.h"
#include "touchfixture.h"

#include <gtest/gtest.h>

using namespace vn::touch;
using namespace vn::touch::testing;

namespace {

// Goods G1 with a different figure in each price field, so the price a line ends up with tells
// where it came from: 100 list, 90 level 1, 60 level 9, 80% goods rate. Level 3 is left at 0 to
// exercise the fall back to the list price. The costs 40 and 30 differ for the same reason.
struct Sale : Fixture {
    Sale()
    {
        TouchGoods& g = goods("G1", "100", "紅茶");
        g.listprice[1] = D("90");
        g.listprice[3] = D("0");
        g.listprice[9] = D("60");
        g.discrate = D("80");
        g.cost = D("40");
        g.scost = D("30");
        g.gbarcode = "4710001";
    }
    // Each call is one touch on the basic tile. The code may also be a barcode or a code nobody
    // has, as the code lookup test does.
    void tap(const QString& code = "G1") { touch(TileClass::thobj, code); }
};

} // namespace

// Each row sets the price source (mark 3:133), the customer's level and the customer's rate.
// Source 2 multiplies the level price by the goods rate, so level 1 gives 90 × 80% = 72; source 3
// takes the customer's rate of the list price, 100 × 95% = 95.
TEST(SaleTouch, PriceSourcesAndLevels)
{
    struct Case {
        const char* source;
        int level;
        const char* custRate;
        const char* price;
        bool priority;      // seen through the minimum price: a priority price is raised to limitprice
    };
    const Case cases[] = {
        {"0", 1, "0", "100", false},
        {"1", 1, "0", "90", true},
        {"1", 3, "0", "100", false},      // level price 0: listprice, no priority
        {"1", 9, "0", "60", true},
        {"2", 0, "0", "80", true},        // list × goods rate 80%
        {"2", 1, "0", "72", true},
        {"3", 0, "95", "95", true},
        {"3", 0, "0", "100", false},      // customer rate 1: no priority
        {"7", 1, "0", "100", false},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, since marks, customer and order lines would otherwise carry
        // over into the next one.
        Sale f;
        // Dealer prices on (main 274), customer prices keep their priority (a:241).
        f.marks.set('3', 133, c.source).set(' ', 274, "1").set('a', 241, "1");
        f.customer("C1", c.level, c.custRate);
        f.catalog.goods["G1"].limitprice = D("99");
        f.tap();
        ASSERT_EQ(f.order().lines.size(), 1) << c.source << " level " << c.level;
        // The floor of 99 lies between the list price and the other prices. A priority row such as
        // 72 is therefore expected as 99, while a row without priority stays at 100. Moving
        // limitprice to 100 or above would blur the two.
        const Decimal expect = c.priority && D(c.price) < D("99") ? D("99") : D(c.price);
        EXPECT_EQ(f.line(0).saleprice, expect) << "source " << c.source << " level " << c.level;
        EXPECT_EQ(f.line(0).cost, D("30"));   // main 328 "0": standard cost
    }
}

// Sources 4 and 5 look prices up per goods and customer: 4 in the price list, 5 in the earlier
// sales.
TEST(SaleTouch, PriceListAndLatestPrice)
{
    Sale f;
    f.marks.set('3', 133, "4");
    f.customer("C1", 0);
    f.catalog.priceList.append({"G1", "C1", f.now.date().addDays(-1), D("70")});
    f.tap();
    EXPECT_EQ(f.line(0).saleprice, D("100"));    // yesterday's row has ended
    f.catalog.priceList.append({"G1", "C1", QDate(), D("75")});
    f.tap();
    EXPECT_EQ(f.line(1).saleprice, D("75"));

    Sale g;
    g.marks.set('3', 133, "5");
    g.customer("C1", 0);
    g.catalog.sales.append({"G1", "C1", QDate(2026, 1, 5), D("88")});
    g.catalog.sales.append({"G1", "C1", QDate(2026, 3, 5), D("86")});
    // The newest sale of all, but to another customer. It must not be picked: C1's own latest is
    // the March one at 86, which also beats January's 88.
    g.catalog.sales.append({"G1", "C2", QDate(2026, 6, 5), D("10")});
    g.tap();
    EXPECT_EQ(g.line(0).saleprice, D("86"));

    // A discount goods keeps its negative list price under every source.
    Sale h;
    h.marks.set('3', 133, "2");
    TouchGoods& d = h.goods("D1", "-20");
    d.kindno = "折扣01";
    // A 50% goods rate under source 2 would turn -20 into -10 if it were applied; the expected -20
    // shows that it is not.
    d.discrate = D("50");
    h.tap("D1");
    EXPECT_EQ(h.line(0).saleprice, D("-20"));
}

TEST(SaleTouch, CodesBarcodesAndCombinationBarcodes)
{
    Sale f;
    f.tap("4710001");
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).goodno, "G1");
    // An unknown code adds no line and tells the cashier, yet the touch still runs on to refresh
    // the fields.
    f.tap("NOPE");
    EXPECT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.dialogs.told.last(), msg::noGoods);
    EXPECT_EQ(f.host.stextbox[2], "1");          // totals and fields still refreshed on the last line

    // Combination: code at 1 len 2, price at 3 len 5, remark at 8 len 2.
    struct Case { const char* code; const char* goodno; const char* price; const char* rem; };
    // G10012001 splits into G1, 00120 and 01: goods G1, price 120, remark 01. In the second code
    // the price digits are 00000, and a price of 0 gives way to the list price of 100.
    for (const Case c : {Case{"G10012001", "G1", "120", "01 "}, Case{"G10000002", "G1", "100", "02 "}}) {
        Sale g;
        // Mark 206 switches the splitting on; the pairs after it are start and length for the
        // code, the price and the remark. Starts count from 1.
        g.marks.set('5', 206, "1").set('5', 207, "01").set('5', 209, "02").set('5', 211, "03")
            .set('5', 213, "05").set('5', 215, "08").set('5', 217, "02");
        g.tap(c.code);
        ASSERT_EQ(g.order().lines.size(), 1) << c.code;
        EXPECT_EQ(g.line(0).goodno, c.goodno);
        EXPECT_EQ(g.line(0).saleprice, D(c.price)) << c.code;
        EXPECT_EQ(g.line(0).rem.left(3), c.rem);
    }
}

TEST(SaleTouch, StopSalePeriod)
{
    struct Case { int gmark; int fromDays, toDays; bool nullEnd; bool stopped; };
    // The end day itself still counts: a period ending today stops the sale, one that ended
    // yesterday does not. A gmark of 1 or a missing end date leaves the goods on sale.
    for (const Case c : {Case{0, -3, 0, false, true}, Case{0, -3, -1, false, false}, Case{1, -3, 3, false, false},
                         Case{0, -3, 0, true, false}}) {
        Sale f;
        f.catalog.stops["G1"] = {c.gmark, f.now.date().addDays(c.fromDays), c.nullEnd ? QDate() : f.now.date().addDays(c.toDays)};
        f.tap();
        EXPECT_EQ(f.order().lines.isEmpty(), c.stopped);
        // The emptiness check comes first because told[0] may not be read when nothing was told,
        // as in the rows that sell.
        EXPECT_EQ(!f.dialogs.told.isEmpty() && f.dialogs.told[0].contains(QStringLiteral("停賣狀態")), c.stopped);
        // A stopped touch ends before the totals.
        EXPECT_EQ(f.host.getkey[6].isEmpty(), c.stopped);
    }
}

TEST(SaleTouch, AccumulationScalesComponentsOnce)
{
    Sale f;
    f.host.cQtydec = 1;
    f.host._xSoftverno = "001";
    f.marks.set('7', 84, "1").set('9', 393, "1").set('6', 208, "1").set('6', 308, "1");
    // cobmk together with a parts list makes one touch add three lines: G1 and its two components.
    f.catalog.goods["G1"].cobmk = 1;
    f.goods("P1", "0").scost = D("3");
    f.goods("P2", "0");
    f.catalog.boms["G1"] = {{"P1", D("2")}, {"P2", D("0.5")}};
    f.tap();
    ASSERT_EQ(f.order().lines.size(), 3);
    EXPECT_EQ(f.line(1).okind, kind::attached);
    EXPECT_EQ(f.line(1).prodno, "G1");
    EXPECT_EQ(f.line(1).line_no, D("2"));        // component numbers follow the key counter
    EXPECT_EQ(f.line(1).cost, D("3"));
    EXPECT_EQ(f.outputs.rows.size(), 3);
    EXPECT_EQ(f.outputs.fields, (QStringList{"goodname2", "okind", "tradeqty", "saleprice", "pkno"}));
    f.tap();
    ASSERT_EQ(f.order().lines.size(), 3);        // accumulated: no second set
    // The second touch raises the goods line to 2 and the components by their own ratio: 2 × 2 = 4
    // for P1 and 2 × 0.5 = 1 for P2.
    EXPECT_EQ(f.line(0).tradeqty, D("2"));
    EXPECT_EQ(f.line(1).tradeqty, D("4"));
    EXPECT_EQ(f.line(2).tradeqty, D("1"));
    EXPECT_EQ(f.outputs.rows[3].tradeqty, D("1"));

    // A goods that stands only as a component gets a line of its own.
    f.tap("P1");
    EXPECT_EQ(f.order().lines.size(), 4);

    Sale e;                                      // English mode: "Attach" lines
    e.host._xSoftverno = "001";
    e.marks.set('7', 84, "1").set('9', 393, "1").set('0', 97, "!");
    e.catalog.goods["G1"].cobmk = 1;
    e.goods("P1", "0");
    e.catalog.boms["G1"] = {{"P1", D("2")}};
    e.tap();
    e.tap();
    // Accumulation must recognise the component lines by the English kind word too. The count
    // stays at 2 and the component goes to 2 × 2 = 4.
    ASSERT_EQ(e.order().lines.size(), 2);
    EXPECT_EQ(e.line(1).okind, kind::attachedEnglish);
    EXPECT_EQ(e.line(1).tradeqty, D("4"));

    Sale g;                                      // accumulation off: a line per touch
    g.tap();
    g.tap();
    EXPECT_EQ(g.order().lines.size(), 2);
    EXPECT_EQ(g.line(1).pkno, 2);
    EXPECT_EQ(g.line(1).line_no, D("2"));
}

TEST(SaleTouch, QuantityBreaksPriceByTheTiersOrTheListPrice)
{
    struct Case { int touches; const char* price; };
    // Tiers run up to 10 at 100 and up to 20 at 90. Five units fall in the first and fifteen in
    // the second; twenty-five are past the last tier and keep its price.
    for (const Case c : {Case{5, "100"}, Case{15, "90"}, Case{25, "90"}}) {
        Sale f;
        f.marks.set('9', 392, "1").set('9', 393, "1");
        TouchGoods& g = f.catalog.goods["G1"];
        g.maxqty[0] = D("10");
        g.mprice[0] = D("100");
        g.maxqty[1] = D("20");
        g.mprice[1] = D("90");
        // Set apart from both tier prices, so that a result of 100 can come from the first tier
        // but not from the list price.
        g.listprice[0] = D("120");
        for (int i = 0; i < c.touches; ++i)
            f.tap();
        EXPECT_EQ(f.line(0).saleprice, D(c.price)) << c.touches;
        EXPECT_EQ(f.line(0).discrate, D("100"));
    }
    // No tiers: the list price replaces the customer's dealer price.
    Sale f;
    f.marks.set('9', 392, "1").set('3', 133, "1").set(' ', 274, "1");
    f.customer("C1", 1);
    f.tap();
    EXPECT_EQ(f.line(0).saleprice, D("100"));
    EXPECT_EQ(f.line(0).saleprice2, D("100"));
    EXPECT_EQ(f.line(0).discrate, D("100"));
    // Without the switch the dealer price stands.
    Sale g;
    g.marks.set('3', 133, "1").set(' ', 274, "1");
    g.customer("C1", 1);
    g.tap();
    EXPECT_EQ(g.line(0).saleprice, D("90"));
    EXPECT_EQ(g.line(0).discrate, D("0"));
}

TEST(SaleTouch, WeighingZeroAddsNothing)
{
    Sale f;
    f.marks.set('0', 172, "1");
    f.catalog.goods["G1"].weightmk = 1;
    f.catalog.goods["G1"].wgw = D("0.2");
    // No reply is queued on the scale yet, so this touch reads no weight. Unlike a stopped goods
    // it still reaches the totals, which is why getkey[6] reads 0 and not empty.
    f.tap();
    EXPECT_TRUE(f.order().lines.isEmpty());
    EXPECT_EQ(f.dialogs.told.value(0), msg::zeroWeight);
    EXPECT_EQ(f.host.getkey[6], "0");
    f.scale.replies.push_back({D("1.25"), "1斤"});
    f.tap();
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).tradeqty, D("1.25"));
    EXPECT_EQ(f.line(0).rem, " 1斤");
    // The goods' own tare wgw is handed to the scale with the request.
    EXPECT_EQ(f.scale.asks.last().tare, D("0.2"));
    // A weight at or below the tare counts as no reading.
    f.scale.replies.push_back({D("-0.1"), "   "});
    f.tap();
    EXPECT_EQ(f.order().lines.size(), 1);
}

namespace {

// A row valid through December 2026 between the given times. Weekday flags, price and percentage
// are left for the test to set, and a row without weekday flags holds on any day.
PromotionRow promo(const char* goodno, int bh, int bm, int eh, int em)
{
    PromotionRow r;
    r.goodno = goodno;
    r.begdate = QDate(2026, 12, 1);
    r.enddate = QDate(2026, 12, 31);
    r.beghour = bh;
    r.begmin = bm;
    r.endhour = eh;
    r.endmin = em;
    return r;
}

} // namespace

TEST(Promotions, WindowsAndWeekdays)
{
    struct Case { int hh, mm; int bh, bm, eh, em; bool holds; };
    // Both ends of the window are inclusive to the minute: 9:00 and 17:30 hold, 17:31 does not. A
    // window running past midnight, 22:00 to 2:00, does not hold even at 23:00.
    for (const Case c : {Case{17, 30, 9, 0, 17, 30, true}, Case{17, 31, 9, 0, 17, 30, false},
                         Case{23, 0, 22, 0, 2, 0, false}, Case{9, 0, 9, 0, 17, 30, true}})
        EXPECT_EQ(promotionWindowHolds(promo("G1", c.bh, c.bm, c.eh, c.em), QDate(2026, 12, 30), QTime(c.hh, c.mm), false), c.holds)
            << c.hh << ":" << c.mm;

    struct Day { int day3; int day10; int otherDay; const char* price; bool refused; };
    // The fixture's today is a Wednesday (day3).
    for (const Day c : {Day{0, 0, 0, "80", false}, Day{1, 0, 0, "80", false}, Day{0, 0, 1, "100", false},
                        Day{0, 1, 0, "", true}, Day{1, 1, 0, "80", false}}) {
        Sale f;
        f.marks.set('9', 299, "1");
        PromotionRow r = promo("G1", 9, 0, 17, 30);
        // A fixed price and a percentage are both set, and the fixed price wins: 80, not 90% of
        // 100.
        r.promprice = D("80");
        r.promdis = D("90");
        r.day[3] = c.day3;
        r.day[5] = c.otherDay;
        r.day10 = c.day10;
        f.catalog.promotions1 = {r};
        f.tap();
        EXPECT_EQ(f.order().lines.isEmpty(), c.refused);
        if (c.refused)
            EXPECT_EQ(f.dialogs.told.value(0), msg::timedOnly);
        else
            EXPECT_EQ(f.line(0).saleprice, D(c.price));
    }
    // Outside the window a day10 goods sells at its price.
    Sale f;
    f.marks.set('9', 299, "1");
    // The refusal by day10 belongs to the hours of the window. At 18:00, after its end at 17:30,
    // the row no longer has a say.
    f.now.setTime(QTime(18, 0));
    PromotionRow r = promo("G1", 9, 0, 17, 30);
    r.day10 = 1;
    f.catalog.promotions1 = {r};
    f.tap();
    EXPECT_EQ(f.line(0).saleprice, D("100"));
}

TEST(Promotions, PriorityAndFloor)
{
    struct Case { const char* cust; const char* promo; const char* limit; const char* a241; const char* price; bool promoKind; };
    // With a241 at 1 the lower of customer and promotion price is taken, then raised to the limit:
    // 95 against 80 gives 80, and a limit of 85 makes it 85. A limit of 0 is no floor. The line
    // counts as a promotion when the promotion's own price stands, not when the floor or the
    // customer's price replaces it.
    const Case cases[] = {
        {"95", "80", "85", "1", "85", false},
        {"95", "80", "70", "1", "80", true},
        {"75", "80", "0", "1", "75", false},
        {"75", "80", "78", "1", "78", false},
        {"95", "120", "0", "0", "120", true},   // promotions always win
    };
    for (const Case& c : cases) {
        Sale f;
        f.marks.set('9', 299, "1").set('3', 133, "3").set('a', 241, c.a241);
        f.customer("C1", 0, c.cust);
        f.catalog.goods["G1"].limitprice = D(c.limit);
        PromotionRow r = promo("G1", 0, 0, 23, 59);
        r.promprice = D(c.promo);
        f.catalog.promotions1 = {r};
        f.tap();
        EXPECT_EQ(f.line(0).saleprice, D(c.price)) << c.cust << " " << c.promo << " " << c.limit;
        EXPECT_EQ(f.line(0).saleprice2, D(c.price));
        EXPECT_EQ(f.line(0).okind == kind::promotion, c.promoKind) << c.cust << " " << c.promo << " " << c.limit;
    }
    // Minimum price alone: only with the priority mark, and not with only quantity promotions on.
    struct Min { const char* p299; const char* p300; const char* price; };
    for (const Min c : {Min{"0", "0", "99"}, Min{"1", "0", "99"}, Min{"0", "1", "95"}}) {
        Sale f;
        f.marks.set('9', 299, c.p299).set('9', 300, c.p300).set('3', 133, "3").set('a', 241, "1");
        f.customer("C1", 0, "95");
        f.catalog.goods["G1"].limitprice = D("99");
        f.tap();
        EXPECT_EQ(f.line(0).saleprice, D(c.price)) << c.p299 << c.p300;
    }
}

TEST(Promotions, PercentageDoesNotCompoundOnAccumulation)
{
    Sale f;
    f.marks.set('9', 299, "1").set('9', 393, "1");
    PromotionRow r = promo("G1", 0, 0, 23, 59);
    // The 90% must be taken from the goods' price at each touch. Taken from the line's current
    // price, three touches would give 100, 90, 81, 72.9 instead of staying at 90.
    r.promdis = D("90");
    f.catalog.promotions1 = {r};
    f.tap();
    f.tap();
    f.tap();
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).tradeqty, D("3"));
    EXPECT_EQ(f.line(0).saleprice, D("90"));
}

TEST(Promotions, RefusedLineGoesWithItsComponents)
{
    Sale f;
    f.host._xSoftverno = "001";
    f.marks.set('7', 84, "1").set('9', 299, "1").set('6', 208, "1").set('6', 308, "1");
    f.goods("G2", "10");
    f.tap("G2");
    f.catalog.goods["G1"].cobmk = 1;
    f.goods("P1", "0");
    f.catalog.boms["G1"] = {{"P1", D("2")}};
    PromotionRow r = promo("G1", 0, 0, 23, 59);
    r.day10 = 1;
    // The fixture's today is a Wednesday, so a Monday flag with day10 makes the touch a refused
    // one after its lines were already added.
    r.day[1] = 1;
    f.catalog.promotions1 = {r};
    f.tap();
    ASSERT_EQ(f.order().lines.size(), 1);
    EXPECT_EQ(f.line(0).goodno, "G2");
    // Rows are numbered in the order they were sent: G2 is 1, G1 is 2 and its component P1 is 3.
    // The two that go are marked deleted on the second screen and the first is left alone.
    EXPECT_EQ(f.outputs.delmark.value(2), 1);
    EXPECT_EQ(f.outputs.delmark.value(3), 1);
    EXPECT_EQ(f.outputs.delmark.value(1), 0);
    EXPECT_EQ(f.host.stextbox[2], "1");          // the last line shows
}

TEST(Promotions, AddOnEarnedByNewQuantity)
{
    Sale f;
    f.marks.set('9', 300, "1");
    f.goods("F1", "50", "贈品").cost = D("20");
    // Two of G1 earn one F1 at 50%, so the added line costs 50 × 50% = 25.
    PromotionRow r = promo("G1", 0, 0, 23, 59);
    r.goodno2 = "F1";
    r.tradeqty = D("2");
    r.tradeqty2 = D("1");
    r.promdis = D("50");
    f.catalog.promotions2 = {r};
    // The scripted answer to the window: the quantity taken, then whether it was confirmed.
    f.dialogs.addOn = {D("1"), 1};
    f.tap();
    EXPECT_TRUE(f.dialogs.offers.isEmpty());     // one unit counted: no window
    f.tap();
    ASSERT_EQ(f.dialogs.offers.size(), 1);
    EXPECT_EQ(f.dialogs.offers[0].lnMaxqty, D("1"));
    EXPECT_EQ(f.dialogs.offers[0].lcRet_goodname, "贈品");
    ASSERT_EQ(f.order().lines.size(), 3);
    const TouchLine& add = f.line(2);
    EXPECT_EQ(add.goodno, "F1");
    EXPECT_EQ(add.saleprice, D("25"));
    EXPECT_EQ(add.okind, kind::promotion);
    EXPECT_EQ(add.line_no, D("3"));
    // The lines that earned the add-on are marked as used. The third touch thus starts again at
    // one unit, and the fourth makes two and opens the window a second time.
    EXPECT_EQ(f.line(0).gnote15, "Y");
    EXPECT_EQ(f.line(1).gnote15, "Y");
    f.tap();
    EXPECT_EQ(f.dialogs.offers.size(), 1);       // the marked lines no longer count
    f.dialogs.addOn = {D("1"), 0};
    f.tap();
    EXPECT_EQ(f.dialogs.offers.size(), 2);
    // Four touched lines and the one add-on accepted earlier.
    EXPECT_EQ(f.order().lines.size(), 5);        // not confirmed: nothing added
}

TEST(SaleTouch, HooksFieldsAndDisplays)
{
    Sale f;
    f.catalog.goods["G1"].pgmark = 1;
    f.marks.set('7', 255, "1").set('3', 91, "1").set('6', 380, "0");
    f.host.pdispport = 3;
    f.tap();
    EXPECT_EQ(f.shape48, 1);
    EXPECT_EQ(f.shape9, 1);
    EXPECT_EQ(f.host.stextbox[1], "紅茶");
    EXPECT_EQ(f.host.stextbox[10], "1");
    ASSERT_EQ(f.outputs.poles.size(), 1);
    EXPECT_EQ(f.outputs.poles[0].layout, TextLayout::HalfTwoLine);
    EXPECT_EQ(f.outputs.poles[0].width, 30);
    EXPECT_EQ(f.outputs.poles[0].port, 3);
    // The total sent to the display holds the tax as well: 100 + 5.
    EXPECT_EQ(f.outputs.poles[0].total, D("105"));
    // The second screen instead of the displays.
    Sale g;
    g.marks.set('6', 208, "1").set('3', 91, "1");
    g.tap();
    EXPECT_TRUE(g.outputs.poles.isEmpty());
    ASSERT_EQ(g.outputs.summaries.size(), 1);
    EXPECT_EQ(g.outputs.summaries[0].scr_line1, "紅茶");
    EXPECT_EQ(g.outputs.summaries[0].scr_line2, "1 X 100=100");
    EXPECT_EQ(g.outputs.summaries[0].itemcount, D("1"));
    EXPECT_TRUE(g.outputs.rows.isEmpty());       // detail rows need 6:308 too
    // 8-digit display and the price-and-total layout.
    Sale h;
    h.marks.set('3', 91, "1").set('6', 381, "2");
    h.host.cPridec = 2;
    h.tap();
    ASSERT_EQ(h.outputs.digitValues.size(), 1);
    // The digits follow the host's price decimals, so cPridec 2 shows 100 as 100.00.
    EXPECT_EQ(h.outputs.digitValues[0], qMakePair(QStringLiteral("100.00"), 1));
    Sale k;
    k.marks.set('3', 91, "1").set('6', 381, "1").set('6', 382, "20");
    k.tap();
    // value(0) gives a default entry when nothing was sent, so a missing output fails the checks
    // and does not index an empty list.
    EXPECT_TRUE(k.outputs.poles.value(0).priceTotal);
    EXPECT_EQ(k.outputs.poles.value(0).kind, PriceTotalKind::Plain);
    EXPECT_EQ(k.outputs.poles.value(0).width, 20);
    // A layout kind the tile does not list sends nothing.
    for (const char* mode : {"0", "1"}) {
        Sale u;
        u.marks.set('3', 91, "1").set('6', 381, mode).set('6', 380, "7");
        u.tap();
        EXPECT_TRUE(u.outputs.poles.isEmpty()) << mode;
    }
}
