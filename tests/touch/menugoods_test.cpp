// The goods button of a menu page: its price text, and a touch ordering a
// menu item on the real oi tables, on both engines: the stop-sale mark, the
// option windows confirmed, empty and cancelled, the base price, size price
// and cost, set-meal lines with their numbers and keys, the customer's
// discount, the host's fields and totals, the keypad hook, the displays and
// second-screen rows, and a refused goods taken off the customer's screen.
#include "menufixture.h"

#include "core/globals.h"
#include "touch/channelreads.h"
#include "touch/devices/secondscreen.h"
#include "touch/sales/salesdesk.h"
#include "touch/tiles/storecatalog.h"

using namespace vn;
using namespace vn::touch;
using namespace vn::touch::testing;

namespace {

using MenuGoodsTest = MenuTest;

} // namespace

TEST(MenuGoodsButton, PriceTextAndRefresh)
{
    MarkTable marks;
    EXPECT_EQ(currencyPriceText(marks, D("0"), 2), QString());
    EXPECT_EQ(currencyPriceText(marks, D("85.5"), 2), QStringLiteral("NT$85.50"));
    EXPECT_EQ(currencyPriceText(marks, D("85"), 0), QStringLiteral("NT$85"));
    marks.set('0', 92, "US ").set('0', 95, "!");
    EXPECT_EQ(currencyPriceText(marks, D("9.99"), 2), QStringLiteral("US$9.99"));
    marks.set('0', 92, "   ");
    EXPECT_EQ(currencyPriceText(marks, D("9.99"), 2), QStringLiteral("$9.99")); // a blank word leaves no blanks
    marks.set('0', 92, "US ");
    RowButton b;
    b.pgoodname = QStringLiteral(" 牛肉麵 ");
    b.pprice = D("120");
    refreshMenuGoodsButton(marks, 0, b);
    EXPECT_EQ(b.caption, QStringLiteral("牛肉麵"));
    EXPECT_EQ(b.priceText, QStringLiteral("US$120"));
}

TEST_P(MenuGoodsTest, NothingIsOrderedWithoutANameWhenStoppedOrWhenTheWindowIsCancelled)
{
    menuGoods(1, 1, "G1", QStringLiteral("停售品"), {{"stopmark", 1}});
    menuGoods(1, 2, "G2", QStringLiteral("有尺寸"), {{"sizeqty", 2}});
    menuGoods(1, 3, "G3", QStringLiteral("套餐"), {{"pakmark", 1}, {"pakqty", 0}});
    menuGoods(1, 4, "G4", QStringLiteral("套餐二"), {{"pakmark", 1}, {"pakqty", 2}});
    order().header.iMaxno = 7;
    order().header.bmaxno = 3;
    struct Case {
        RowButton b;
        QStringList opened;
        QStringList told;
    };
    const QList<Case> cases{
        {button(1, 1, "G1", ""), {}, {}},                                         // no name
        {button(1, 1, "G1", QStringLiteral("停售品")), {}, {kMenuGoodsStopped}},   // stopped
        {button(1, 2, "G2", QStringLiteral("有尺寸")), {"tsbomadd1"}, {}},         // window cancelled
        {button(1, 3, "G3", QStringLiteral("套餐")), {}, {}},                      // a set meal without items
        {button(1, 4, "G4", QStringLiteral("套餐二")), {"tsbomadd2"}, {}},         // nothing chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.pgoodname.toStdString());
        windows.opened.clear();
        f.dialogs.told.clear();
        touch(c.b);
        EXPECT_EQ(windows.opened, c.opened);
        EXPECT_EQ(f.dialogs.told, c.told);
        EXPECT_TRUE(order().lines.isEmpty());
        EXPECT_EQ(order().header.iMaxno, 7);
        EXPECT_EQ(order().header.bmaxno, 3);
        EXPECT_TRUE(f.outputs.calls.isEmpty());
    }
    EXPECT_EQ(f.host.focus, QStringLiteral("xbrowse1.column1.text1"));   // a cancel only moves the focus
}

TEST_P(MenuGoodsTest, BasePriceSizePriceAndCost)
{
    menuGoods(1, 1, "G1", QStringLiteral("麵"), {{"sizeqty", 2}, {"cost", dec("12")}});
    menuGoods(1, 2, "G2", QStringLiteral("飯"), {{"tstqty", 3}});        // menu cost 0 still wins
    add("oi.tsmmg", {{"tsmno", "M1"}, {"kpkno", 1}, {"pkno", 3}, {"goodname2", QStringLiteral("無貨")}, {"cost", dec("5")}});
    struct Case {
        const char* what;
        RowButton b;
        std::optional<OptionChoice> window;
        const char* saleprice2;
        const char* saleprice;
        const char* cost;
        QString rem;
    };
    const QList<Case> cases{
        {"the button's price wins over the list price", button(1, 1, "G1", QStringLiteral("麵"), "80"),
         sizeChoice("", "", "0"), "80", "80", "12", ""},
        {"no button price: the goods' list price", button(1, 1, "G1", QStringLiteral("麵")), sizeChoice("", "", "0"), "100",
         "100", "12", ""},
        {"a size price wins over both", button(1, 1, "G1", QStringLiteral("麵"), "80"),
         sizeChoice(sizeKey(2), QStringLiteral("大碗"), "130", ",a", QStringLiteral("加辣(+10)"), "10"), "130", "140", "12",
         QStringLiteral("大碗/加辣(+10)")},
        {"a size of price 0 keeps the base price", button(1, 1, "G1", QStringLiteral("麵"), "80"),
         sizeChoice(sizeKey(1), QStringLiteral("小碗"), "0"), "80", "80", "12", QStringLiteral("小碗")},
        {"menu cost 0 wins over the goods' cost", button(1, 2, "G2", QStringLiteral("飯")), sizeChoice("", "", "0"), "100",
         "100", "0", ""},
        {"no goods: the button's price and the menu cost", button(1, 3, "", QStringLiteral("無貨"), "45"), std::nullopt, "45",
         "45", "5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order() = TouchOrder{};
        if (c.window)
            windows.sizes.push_back(*c.window);
        touch(c.b);
        ASSERT_EQ(order().lines.size(), 1);
        EXPECT_EQ(line(0).saleprice2, D(c.saleprice2));
        EXPECT_EQ(line(0).saleprice, D(c.saleprice));
        EXPECT_EQ(line(0).cost, D(c.cost));
        EXPECT_EQ(line(0).rem, c.rem);
        EXPECT_EQ(line(0).tradeqty, D("1"));
        EXPECT_EQ(line(0).okind, QString());
        EXPECT_EQ(line(0).line_no, D("1"));
        EXPECT_EQ(line(0).pkno, 1);
        EXPECT_EQ(line(0).bpkno, 1);
    }
    // The window asked for the goods' own tastes, or the category's when the goods has none.
    add("oi.tsmmk", {{"tsmno", "M1"}, {"pkno", 2}, {"tstqty", 4}});
    menuGoods(2, 9, "G9", QStringLiteral("湯"));
    windows.requests.clear();
    touch(button(2, 9, "G9", QStringLiteral("湯")));
    ASSERT_EQ(windows.requests.size(), 1);
    EXPECT_EQ(windows.requests[0].podatatype, "1");
    EXPECT_EQ(windows.requests[0].tsmno, menuKey("M1"));
    EXPECT_EQ(windows.requests[0].gpkno, 9);
    // On a hand-held device the hand-held form opens.
    f.host._xMobilemark = 1;
    windows.opened.clear();
    touch(button(1, 1, "G1", QStringLiteral("麵")));
    EXPECT_EQ(windows.opened, QStringList{"mtsbomadd1"});
    // Main 328 "0": the goods' standard cost where the menu goods has no row.
    f.marks.set(' ', 328, "0");
    order() = TouchOrder{};
    f.goods("G7", "70").scost = D("21");
    RowButton loose = button(5, 5, "G7", QStringLiteral("散品"));
    touch(loose);
    ASSERT_EQ(order().lines.size(), 1);
    EXPECT_EQ(line(0).cost, D("21"));
    EXPECT_EQ(line(0).saleprice, D("70"));
}

TEST_P(MenuGoodsTest, SetMealLinesTheirNumbersAndKeys)
{
    menuGoods(1, 1, "SET", QStringLiteral("商業午餐"), {{"pakmark", 1}, {"pakqty", 2}, {"tstqty", 2}});
    setMeal(1, 1, "MAIN", {{QStringLiteral("排骨"), "P1"}, {QStringLiteral("雞腿"), "P2"}});
    setMeal(1, 1, "DRINK", {{QStringLiteral("紅茶"), "D1"}});
    earlierLines(2, 4);
    OptionChoice pack;
    pack.lcPmemo = u',' + optionKey("MAIN", 2) + rightAligned(0, 5) + u',' + optionKey("DRINK", 1) + rightAligned(2, 5);
    pack.lcPmemon = QStringLiteral("雞腿,紅茶");
    pack.lnPaddprice = D("15");
    windows.packages.push_back(pack);
    touch(button(1, 1, "SET", QStringLiteral("商業午餐"), "150"));
    EXPECT_EQ(windows.opened, QStringList{"tsbomadd2"});   // a set meal opens only the set-meal window
    ASSERT_EQ(order().lines.size(), 5);
    const TouchLine& main = line(2);
    EXPECT_EQ(main.line_no, D("5"));
    EXPECT_EQ(main.saleprice2, D("150"));
    EXPECT_EQ(main.saleprice, D("165"));
    EXPECT_EQ(main.pmemo, pack.lcPmemo);
    EXPECT_EQ(main.pgrem, pack.lcPmemon);
    struct Item {
        const char* line_no;
        const char* name;
        const char* goodno;
        const char* qty;
        QString key;
        int pkno;
    };
    const QList<Item> items{{"6", "-雞腿", "P2", "1", optionKey("MAIN", 2), 4}, {"7", "-紅茶", "D1", "2", optionKey("DRINK", 1), 5}};
    for (int i = 0; i < items.size(); ++i) {
        const TouchLine& l = line(3 + i);
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(l.line_no, D(items[i].line_no));
        EXPECT_EQ(l.goodname2, QString::fromUtf8(items[i].name));
        EXPECT_EQ(l.goodno, items[i].goodno);
        EXPECT_EQ(l.tradeqty, D(items[i].qty));
        EXPECT_EQ(l.tradeqty2, D(items[i].qty));
        EXPECT_EQ(l.pmemo, items[i].key);
        EXPECT_EQ(l.okind, kind::attached);
        EXPECT_EQ(l.saleprice, D("0"));
        EXPECT_EQ(l.pkno, items[i].pkno);
        EXPECT_EQ(l.bpkno, main.bpkno);                     // one group for the touch
        EXPECT_EQ(l.tsgno, 1);
    }
    EXPECT_EQ(main.pkno, 3);
    EXPECT_EQ(order().header.iMaxno, 5);
    EXPECT_EQ(order().header.bmaxno, 3);
    // The host's fields: set-meal lines ("-" names) are not counted.
    EXPECT_EQ(f.host.stextbox[1], QStringLiteral("商業午餐"));
    EXPECT_EQ(f.host.stextbox[8], "5");
    EXPECT_EQ(f.host.stextbox[5], "3");
    EXPECT_EQ(f.host.stextbox[10], "1");
}

TEST_P(MenuGoodsTest, EnglishModeWritesAndCountsByTheHostsWords)
{
    menuGoods(1, 1, "SET", QStringLiteral("Lunch"), {{"pakmark", 1}, {"pakqty", 1}});
    setMeal(1, 1, "MAIN", {{QStringLiteral("Pork"), "P1"}});
    f.marks.set('0', 97, "!");
    f.host._xAttachname = QStringLiteral("Side");
    f.host._xDiscountname = QStringLiteral("Off");
    TouchLine off;
    off.line_no = Decimal(1);
    off.goodname2 = QStringLiteral("Coupon");
    off.tradeqty = Decimal(1);
    off.saleprice = D("-30");
    off.okind = QStringLiteral("Off");
    order().appendKeyed(off);
    OptionChoice pack;
    pack.lcPmemo = u',' + optionKey("MAIN", 1) + rightAligned(1, 5);
    windows.packages.push_back(pack);
    touch(button(1, 1, "SET", QStringLiteral("Lunch"), "200"));
    ASSERT_EQ(order().lines.size(), 3);
    EXPECT_EQ(line(2).okind, QStringLiteral("Side"));
    EXPECT_EQ(f.host.stextbox[5], "1");                  // the discount line is not counted
    EXPECT_EQ(f.host.stextbox[4], "-30");
}

TEST_P(MenuGoodsTest, CustomerDiscountAndTheNoDiscountMark)
{
    menuGoods(1, 1, "G1", QStringLiteral("麵"), {{"tstqty", 1}});
    menuGoods(1, 2, "G2", QStringLiteral("不折"), {{"tstqty", 1}, {"notdis", 1}});
    f.customer("C1", 0, "90");
    f.marks.set('8', 317, "1");
    struct Case {
        const char* what;
        int pkno;
        const char* setting381;
        const char* saleprice;
        int notdis;
    };
    for (const Case& c : std::initializer_list<Case>{{"discounted", 1, "1", "99", 0},
                                                     {"the mark stops it", 2, "1", "110", 1},
                                                     {"the mark unread", 2, "0", "99", 0}}) {
        SCOPED_TRACE(c.what);
        f.marks.set('3', 381, c.setting381);
        order() = TouchOrder{};
        windows.sizes.push_back(sizeChoice("", "", "0", ",a", QStringLiteral("加蛋(+10)"), "10"));
        touch(button(1, c.pkno, c.pkno == 1 ? "G1" : "G2", c.pkno == 1 ? QStringLiteral("麵") : QStringLiteral("不折")));
        ASSERT_EQ(order().lines.size(), 1);
        EXPECT_EQ(line(0).saleprice, D(c.saleprice));
        EXPECT_EQ(line(0).saleprice2, D("100"));          // the undiscounted price stays
        EXPECT_EQ(line(0).notdis, c.notdis);
    }
}

TEST_P(MenuGoodsTest, HostFieldsTotalsAndTheKeypadHook)
{
    menuGoods(1, 1, "G1", QStringLiteral("麵"), {{"kbmark", 1}});
    menuGoods(1, 2, "G2", QStringLiteral("飯"));
    f.host.cQtydec = 1;
    // Lines already there: 1.4 and 1.6 count 1 and 2; discount, deleted,
    // service and "-" lines are left out of the quantity.
    auto put = [&](const char* name, const char* qty, const char* price, const QString& okind) {
        TouchLine l;
        l.line_no = order().maxLineNo() + Decimal(1);
        l.goodname2 = QString::fromUtf8(name);
        l.tradeqty = D(qty);
        l.saleprice = D(price);
        l.okind = okind;
        order().appendKeyed(l);
    };
    put("甲", "1.4", "100", "");
    put("乙", "1.6", "250", "");
    put("折扣", "1", "-40", kind::discount);
    put("服務費", "1", "50", "");
    put("-配菜", "3", "0", kind::attached);
    put("丙", "5", "0", kind::deleted);
    f.host.getkey[7] = QStringLiteral("0");
    touch(button(1, 2, "G2", QStringLiteral("飯"), "400"));
    EXPECT_EQ(f.host.stextbox[5], "4");
    EXPECT_EQ(f.host.stextbox[8], "7");
    // 140 + 400 − 40 + 50 + 400 = 950; tax kind 三聯 at the order's rate 5.
    EXPECT_EQ(f.host.getkey[6], "950");
    EXPECT_EQ(f.host.stextbox[4], "-40");
    EXPECT_EQ(f.host.getkey[7], "0");        // the tax 48 is counted, not written back
    EXPECT_EQ(f.host.stextbox[3], "998");
    EXPECT_EQ(keypad, 0);
    EXPECT_EQ(order().current, order().lines.size() - 1);
    EXPECT_EQ(f.host.focus, QStringLiteral("xbrowse1.column2.text1"));
    EXPECT_EQ(f.host.grid.pActiverow, 2);
    // Another tax kind keeps the tax field's value.
    f.host.getkey[11] = QStringLiteral("二聯");
    f.host.getkey[7] = "7";
    touch(button(1, 1, "G1", QStringLiteral("麵")));
    EXPECT_EQ(f.host.getkey[7], "7");
    EXPECT_EQ(f.host.stextbox[3], "1057");
    // kbmark: the keypad runs on the touch's first line, not on a hand-held device.
    EXPECT_EQ(keypad, 1);
    EXPECT_EQ(order().lines.at(currentAtKeypad).goodname2, QStringLiteral("麵"));
    f.host._xMobilemark = 1;
    touch(button(1, 1, "G1", QStringLiteral("麵")));
    EXPECT_EQ(keypad, 1);
    EXPECT_EQ(order().currentLine()->goodname2, QStringLiteral("麵"));
}

// A pole port that fails its test skips the touch's display step: the pole
// display, and the 8-digit output a mode outside "0", "1" and "2" chose.
// Mode "2" asks for the 8-digit display alone and tests no port.
TEST_P(MenuGoodsTest, AFailedPortTestSkipsThePoleAndTheEightDigitsItChoseBy)
{
    menuGoods(1, 1, "G1", QStringLiteral("麵"));
    f.marks.set('3', 91, "1");
    struct Case { const char* mode; bool fails; int tests, poles, digits; };
    const Case cases[] = {
        {"0", false, 1, 1, 0}, {"0", true, 1, 0, 0},
        {"5", false, 1, 0, 1}, {"5", true, 1, 0, 0},
        {"2", true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.fails ? " failing" : ""));
        f.outputs = RecordingOutputs{};
        f.outputs.portFails = c.fails;
        f.marks.set('8', 396, c.mode);
        touch(button(1, 1, "G1", QStringLiteral("麵"), "80"));
        EXPECT_EQ(f.outputs.portTests, c.tests);
        EXPECT_EQ(f.outputs.poles.size(), c.poles);
        EXPECT_EQ(f.outputs.digitValues.size(), c.digits);
    }
}

TEST_P(MenuGoodsTest, DisplaysAndSecondScreenRows)
{
    menuGoods(1, 1, "SET", QStringLiteral("午餐"), {{"pakmark", 1}, {"pakqty", 1}});
    setMeal(1, 1, "MAIN", {{QStringLiteral("排骨"), "P1"}});
    auto order1 = [&] {
        OptionChoice pack;
        pack.lcPmemo = u',' + optionKey("MAIN", 1) + rightAligned(1, 5);
        windows.packages.push_back(pack);
        touch(button(1, 1, "SET", QStringLiteral("午餐"), "150"));
    };
    // String 3 position 91 "0": nothing on any display.
    order1();
    EXPECT_TRUE(f.outputs.calls.isEmpty());
    // "1": the pole display with the line's own name; the current line is the last.
    f.marks.set('3', 91, "1");
    order1();
    ASSERT_EQ(f.outputs.poles.size(), 1);
    EXPECT_EQ(f.outputs.poles[0].name, QStringLiteral("-排骨"));
    EXPECT_TRUE(f.outputs.poles[0].asBuilt);            // the menu buttons' price-and-total lines go uncut
    EXPECT_TRUE(f.outputs.summaries.isEmpty());
    // "2" with string 8 position 390 "1": the summary and a row per line.
    f.outputs = RecordingOutputs{};
    order() = TouchOrder{};
    secondScreenRowsOn();
    order1();
    EXPECT_TRUE(f.outputs.poles.isEmpty());
    ASSERT_EQ(f.outputs.rows.size(), 2);
    EXPECT_EQ(f.outputs.rows[1].goodname2, QStringLiteral("午餐"));
    EXPECT_EQ(f.outputs.rows[1].saleprice, D("150"));
    EXPECT_EQ(f.outputs.rows[2].goodname2, QStringLiteral("-排骨"));
    EXPECT_EQ(f.outputs.rows[2].okind, kind::attached);
    EXPECT_EQ(f.outputs.rows[2].bpkno, 1);
    EXPECT_EQ(f.outputs.fields, SecondScreen::fieldList("goodname2 okind gnote2 rem tradeqty saleprice prtmark pkno bpkno"));
    ASSERT_EQ(f.outputs.summaries.size(), 1);
    EXPECT_EQ(f.outputs.summaries[0].scr_line1, QStringLiteral("-排骨"));
    EXPECT_EQ(f.outputs.summaries[0].itemcount, D("2"));
}

TEST_P(MenuGoodsTest, ARefusedGoodsLeavesTheCustomersScreenAndKeepsTheCounters)
{
    menuGoods(1, 1, "SET", QStringLiteral("限時套餐"), {{"pakmark", 1}, {"pakqty", 1}});
    setMeal(1, 1, "MAIN", {{QStringLiteral("排骨"), "P1"}});
    menuGoods(1, 2, "G2", QStringLiteral("飯"));
    rule("promotion3", 1, {{"begdate", QDate(2027, 1, 1)}, {"enddate", QDate(2027, 1, 31)}});
    f.marks.set('8', 362, "1");
    secondScreenRowsOn();
    // The viewer's rows in the store, behind the real second screen.
    SecondScreen screen(store(), QStringLiteral("POS1"));
    struct ScreenTap : RecordingOutputs {
        SecondScreen* s = nullptr;
        void appendRow(const ScreenRow& r, const QStringList& f) override
        {
            RecordingOutputs::appendRow(r, f);
            SecondScreenRow row;
            row.pkno = r.pkno;
            row.goodname2 = r.goodname2;
            (void)s->append(row, f);
        }
        void refreshRow(const ScreenRow& r, const QStringList& f) override
        {
            RecordingOutputs::refreshRow(r, f);
            SecondScreenRow row;
            row.pkno = r.pkno;
            row.delmark = r.delmark;
            (void)s->refreshByKey(row, f);
        }
    } tap;
    tap.s = &screen;
    f.host.outputs = &tap;
    earlierLines(1, 4);
    OptionChoice pack;
    pack.lcPmemo = u',' + optionKey("MAIN", 1) + rightAligned(1, 5);
    windows.packages.push_back(pack);
    touch(button(1, 1, "SET", QStringLiteral("限時套餐")));
    EXPECT_EQ(f.dialogs.told, QStringList{kTimedSaleRefused});
    ASSERT_EQ(order().lines.size(), 1);                     // no main line, no set-meal lines
    EXPECT_EQ(order().header.iMaxno, 2);                    // the counters stay raised
    EXPECT_EQ(order().header.bmaxno, 2);
    EXPECT_EQ(order().current, 0);
    EXPECT_EQ(tap.delmark.value(2), 1);
    const auto stored = screen.rows();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1);
    EXPECT_EQ(stored->at(0).pkno, 2);
    EXPECT_EQ(stored->at(0).delmark, 1);
    EXPECT_EQ(stored->at(0).goodname2, QStringLiteral("限時套餐"));   // only the mark was written
    EXPECT_TRUE(f.host.stextbox[8].isEmpty());                           // the count is left as it was
    // The next touch goes on from the raised counters.
    touch(button(1, 2, "G2", QStringLiteral("飯")));
    ASSERT_EQ(order().lines.size(), 2);
    EXPECT_EQ(line(1).pkno, 3);
    EXPECT_EQ(line(1).bpkno, 3);
    EXPECT_EQ(line(1).line_no, D("5"));
}

TEST_P(MenuGoodsTest, TheSalesDeskOrdersAMenuGoodsFromTheStore)
{
    core::Globals g;
    g.padMarks();
    add("st.goods", {{"goodno", "G1"}, {"goodname", QStringLiteral("牛肉麵")}, {"listprice", dec("120")}, {"cost", dec("40")}});
    add("oi.tsmmg", {{"tsmno", "M1"}, {"kpkno", 2}, {"pkno", 7}, {"goodno", "G1"}, {"goodname2", QStringLiteral("招牌牛肉麵")},
                     {"cost", dec("35")}});
    SalesDesk desk(g, store(), f.dialogs, TouchDevices::recording());
    desk.touchMenuGoods(button(2, 7, "G1", QStringLiteral("招牌牛肉麵")));
    const TouchOrder& o = desk.host().order;
    ASSERT_EQ(o.lines.size(), 1);
    EXPECT_EQ(o.lines[0].goodname2, QStringLiteral("招牌牛肉麵"));
    EXPECT_EQ(o.lines[0].saleprice, D("120"));   // the goods master's list price
    EXPECT_EQ(o.lines[0].cost, D("35"));         // the menu goods' cost
    EXPECT_EQ(o.lines[0].tsgno, 7);
    EXPECT_TRUE(desk.touching().isEmpty());
}

TEST_P(MenuGoodsTest, AReadTheStoreRefusesEndsTheTouchWithItsMessage)
{
    // The goods and the customer come from the store too, so that each read can be refused.
    StoreCatalog cat(store());
    f.host.catalog = &cat;
    add("st.goods", {{"goodno", "G1"}, {"goodname", QStringLiteral("麵")}, {"listprice", dec("100")}});
    add("st.ctm", {{"ctmno", "C1"}, {"discrate", dec("90")}});
    add("oi.tsmmg", {{"tsmno", "M1"}, {"kpkno", 1}, {"pkno", 1}, {"goodno", "G1"}, {"goodname2", QStringLiteral("麵")}});
    add("oi.tsmmg", {{"tsmno", "M1"}, {"kpkno", 1}, {"pkno", 2}, {"goodno", "G1"}, {"goodname2", QStringLiteral("套餐")},
                     {"pakmark", 1}, {"pakqty", 1}});
    setMeal(1, 2, "MAIN", {{QStringLiteral("排骨"), "P1"}});
    f.marks.set('8', 317, "1");
    f.host.fgetkey2 = "C1";
    secondScreenRowsOn();
    OptionChoice pack;
    pack.lcPmemo = u',' + optionKey("MAIN", 1) + rightAligned(1, 5);
    auto prepare = [&] {
        order() = TouchOrder{};
        windows.opened.clear();
        windows.packages = {pack};
        f.dialogs.told.clear();
        f.outputs.calls.clear();
        f.host.getkey[6] = "12";
        f.host.stextbox[1].clear();
        f.host.gridRefreshes = 0;
    };

    // All tables there: the plain goods is ordered at the customer's 90%.
    prepare();
    touch(button(1, 1, "G1", QStringLiteral("麵")));
    EXPECT_TRUE(f.dialogs.told.isEmpty());
    ASSERT_EQ(order().lines.size(), 1);
    EXPECT_EQ(line(0).saleprice, D("90"));

    struct Case {
        const char* table;
        int pkno;                  // 1 the plain goods, 2 the set meal
        const QString& message;
        QStringList opened;
        int lines;                 // the main line stays once it was written
    };
    for (const Case& c : std::initializer_list<Case>{
             {"tsmmg", 1, msg::channelNotMade, {}, 0},          // the goods' marks
             {"tsmmk", 1, msg::channelNotMade, {}, 0},          // the category's tastes
             {"tsgoods", 1, msg::noChannel, {}, 0},             // the goods
             {"tsmmgp", 2, msg::noChannel, {"tsbomadd2"}, 0},   // the set meal's groups
             {"tststgi", 2, msg::noChannel, {"tsbomadd2"}, 0},  // and their items
             {"tsctm", 1, msg::noChannel, {}, 1},               // the customer's discount
         }) {
        SCOPED_TRACE(c.table);
        prepare();
        ASSERT_TRUE(store().run(QStringLiteral("ALTER TABLE oi.%1 RENAME TO %1_gone").arg(QLatin1String(c.table))));
        touch(button(1, c.pkno, "G1", c.pkno == 1 ? QStringLiteral("麵") : QStringLiteral("套餐")));
        ASSERT_TRUE(store().run(QStringLiteral("ALTER TABLE oi.%1_gone RENAME TO %1").arg(QLatin1String(c.table))));
        EXPECT_EQ(f.dialogs.told, QStringList{c.message});
        EXPECT_EQ(windows.opened, c.opened);
        ASSERT_EQ(order().lines.size(), c.lines);
        EXPECT_EQ(order().header.iMaxno, c.lines);
        EXPECT_EQ(order().header.bmaxno, c.lines);
        if (c.lines) {
            EXPECT_EQ(line(0).saleprice, D("100"));   // not discounted
        }
        EXPECT_TRUE(f.outputs.calls.isEmpty());        // no second-screen row, no display
        EXPECT_EQ(f.host.getkey[6], "12");             // nothing counted or shown
        EXPECT_EQ(f.host.stextbox[1], QString());
        EXPECT_EQ(f.host.gridRefreshes, 0);
        EXPECT_EQ(keypad, 0);
    }
}

VN_INSTANTIATE_ENGINES(MenuGoodsTest);
