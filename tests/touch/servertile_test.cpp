// The server-connected sales tile on a small catalogue in the store, on both
// engines: the price of each source and dealer level (levels 6 to 9 have no
// price of their own here), quantity breaks with and without a tier record,
// a goods with a bill of materials, a promotion by the order's date, the
// fixed 5% tax; and every refused read with its message and what it leaves.
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "touch/tiles/servertile.h"
#include "touch/tiles/storecatalog.h"
#include "touchfixture.h"

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::D;
using vn::touch::testing::Fixture;

namespace {

QVariant n(const char* v) { return QVariant::fromValue(D(v)); }

class ServerTileTest : public test::BuiltWith<schema::buildAll> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // G1: list 100, dealer prices 91..95 on the master, 96..99 beside it
        // (which this tile does not read), goods discount 90%.
        add("st.goods", {{"goodno", "G1"}, {"goodname", QStringLiteral("精華液")}, {"gbarcode", "4710001"},
                         {"listprice", n("100")}, {"listprice1", n("91")}, {"listprice2", n("92")},
                         {"listprice3", n("93")}, {"listprice4", n("94")}, {"listprice5", n("95")},
                         {"discrate", n("90")}, {"cost", n("40")}, {"scost", n("35")}});
        add("oi.tsgoods", {{"goodno", "G1"}, {"listprice6", n("96")}, {"listprice7", n("97")}, {"listprice8", n("98")},
                           {"listprice9", n("99")}});
        for (int level = 0; level <= 9; ++level)
            add("st.ctm", {{"ctmno", QStringLiteral("L%1").arg(level)}, {"outside", level}, {"discrate", n("80")}});
        add("oi.cgitem", {{"goodno", "G1"}, {"ctmno", "L1"}, {"saleprice", n("77")}});
        add("st.opitem", {{"goodno", "G1"}, {"ctmno", "L2"}, {"tradedate", QDate(2026, 11, 2)}, {"saleprice", n("81")}});

        // Quantity breaks: Q1 with tiers, Q2 with a tier record and no tier, Q3 without a record.
        for (const char* q : {"Q1", "Q2", "Q3"})
            add("st.goods", {{"goodno", q}, {"goodname", q}, {"listprice", n("50")}, {"listprice1", n("44")}});
        add("oi.tsgoods", {{"goodno", "Q1"}, {"maxqty1", n("5")}, {"mprice1", n("45")}, {"maxqty2", n("10")}, {"mprice2", n("42")}});
        add("oi.tsgoods", {{"goodno", "Q2"}});

        // B1 is assembled from P1 and P2.
        add("st.goods", {{"goodno", "B1"}, {"goodname", QStringLiteral("禮盒")}, {"listprice", n("200")}});
        add("oi.tsgoods", {{"goodno", "B1"}, {"cobmk", 1}});
        add("st.goods", {{"goodno", "P1"}, {"goodname", QStringLiteral("乳液")}, {"listprice", n("60")}, {"cost", n("20")}, {"scost", n("18")}});
        add("st.goods", {{"goodno", "P2"}, {"goodname", QStringLiteral("面膜")}, {"listprice", n("30")}, {"cost", n("9")}, {"scost", n("8")}});
        add("oi.bom", {{"prodno", "B1"}});
        add("oi.bitem", {{"prodno", "B1"}, {"line_no", n("2")}, {"goodno", "P2"}, {"bomqty", n("0.5")}});
        add("oi.bitem", {{"prodno", "B1"}, {"line_no", n("1")}, {"goodno", "P1"}, {"bomqty", n("2")}});

        // R1 is on promotion at 100 from no first day up to yesterday, all day.
        add("st.goods", {{"goodno", "R1"}, {"goodname", "R1"}, {"listprice", n("120")}, {"listprice1", n("90")},
                         {"listprice2", n("110")}});
        add("oi.promotion1", {{"goodno", "R1"}, {"enddate", yesterday}, {"endhour", n("23")}, {"endmin", n("59")},
                              {"promprice", n("100")}});
        // R2's promotion has no last day: it never applies.
        add("st.goods", {{"goodno", "R2"}, {"goodname", "R2"}, {"listprice", n("120")}});
        add("oi.promotion1", {{"goodno", "R2"}, {"begdate", QDate(2026, 1, 1)}, {"endhour", n("23")}, {"endmin", n("59")},
                              {"promprice", n("100")}});
    }

    // A host on the store: prices with two decimals, amounts without, the
    // order dated yesterday and taxed by its header at 10%.
    void host(Fixture& f, StoreCatalog& cat)
    {
        f.host.catalog = &cat;
        f.host.cPridec = 2;
        f.host.cAmodec = 0;
        f.order().header.tradedate = yesterday;
        f.order().header.taxrate = D("10");
        f.marks.set(' ', 274, "1");
    }
    void touch(Fixture& f, const char* code) { f.touch(TileClass::thobjs, QString::fromLatin1(code)); }

    const QDate yesterday = QDate(2026, 12, 29);   // the fixture's clock reads 2026-12-30 10:00
};

} // namespace

TEST_P(ServerTileTest, PriceOfEverySourceAndDealerLevel)
{
    struct Case { const char* source; int level; const char* price; const char* gamount; const char* tax; };
    for (const Case& c : std::initializer_list<Case>{
             {"0", 3, "100", "100", "5"},
             {"1", 0, "100", "100", "5"},
             {"1", 3, "93", "93", "5"},
             {"1", 5, "95", "95", "5"},
             {"1", 6, "100", "100", "5"},      // levels 6 to 9: the list price
             {"1", 9, "100", "100", "5"},
             {"2", 2, "82.8", "83", "4"},      // 92 x 90%
             {"2", 7, "100", "100", "5"},      // no level price: the list price, undiscounted
             {"3", 4, "75.2", "75", "4"},      // 94 x 80%
             {"3", 8, "100", "100", "5"},
             {"4", 1, "77", "77", "4"},        // the customer's price list
             {"4", 3, "100", "100", "5"},      // none for this customer
             {"5", 2, "81", "81", "4"},        // the customer's latest price
             {"5", 4, "100", "100", "5"},
             {"7", 3, "100", "100", "5"},      // any other source: the list price
         }) {
        SCOPED_TRACE(std::string(c.source) + " level " + std::to_string(c.level));
        Fixture f;
        StoreCatalog cat(store());
        host(f, cat);
        f.marks.set('4', 79, c.source).set(' ', 328, "1");
        f.host.fgetkey2 = QStringLiteral("  L%1 ").arg(c.level);     // matched without its blanks
        f.host.getkey[7] = "999";
        touch(f, "4710001");                                           // by its barcode
        ASSERT_EQ(f.order().lines.size(), 1);
        const TouchLine& l = f.line(0);
        EXPECT_EQ(l.goodno, "G1");
        EXPECT_EQ(l.tradeqty, D("1"));
        EXPECT_EQ(l.saleprice, D(c.price));
        EXPECT_EQ(l.saleprice2, D(c.price));
        EXPECT_EQ(l.gamount, D(c.gamount));
        EXPECT_EQ(l.cost, D("40"));
        EXPECT_EQ(f.host.getkey[6], c.gamount);
        EXPECT_EQ(f.host.getkey[7], c.tax);                            // 5%, whatever the order's rate
        EXPECT_EQ(f.host.stextbox[1], QStringLiteral("精華液"));
    }
}

TEST_P(ServerTileTest, EveryTouchAppendsALineOfOneAndSumsTheLineAmounts)
{
    Fixture f;
    StoreCatalog cat(store());
    host(f, cat);
    f.marks.set('4', 79, "2").set(' ', 328, "0").set('4', 81, "1").set('6', 208, "1").set('6', 308, "1");
    f.host.fgetkey2 = "L2";
    touch(f, "G1");
    touch(f, "G1");
    ASSERT_EQ(f.order().lines.size(), 2);                   // never one line of two
    EXPECT_EQ(f.line(1).line_no, D("2"));
    EXPECT_EQ(f.line(1).tradeqty, D("1"));
    EXPECT_EQ(f.line(1).cost, D("35"));                     // main 328 "0": the standard cost
    EXPECT_EQ(f.host.getkey[6], "166");                     // 83 + 83, not 2 x 82.8 = 165.6 rounded
    EXPECT_EQ(f.host.stextbox[3], "174");                   // with 5% of 166
    EXPECT_EQ(f.host.stextbox[2], "2");
    EXPECT_EQ(f.shape9, 2);
    EXPECT_TRUE(f.outputs.rows.isEmpty());                  // nothing on the second screen
    EXPECT_TRUE(f.outputs.summaries.isEmpty());
}

TEST_P(ServerTileTest, QuantityBreaksOnlyWithATierRecord)
{
    struct Case { const char* code; const char* price; const char* discrate; };
    for (const Case& c : std::initializer_list<Case>{
             {"Q1", "45", "100"},     // the first tier not below the quantity of 1
             {"Q2", "50", "100"},     // a record without tiers: the list price
             {"Q3", "44", "0"},       // no record: the dealer price stays
         }) {
        SCOPED_TRACE(c.code);
        Fixture f;
        StoreCatalog cat(store());
        host(f, cat);
        f.marks.set('4', 79, "1").set('9', 338, "1");
        f.host.fgetkey2 = "L1";
        touch(f, c.code);
        ASSERT_EQ(f.order().lines.size(), 1);
        EXPECT_EQ(f.line(0).saleprice, D(c.price));
        EXPECT_EQ(f.line(0).saleprice2, D(c.price));
        EXPECT_EQ(f.line(0).discrate, D(c.discrate));
        EXPECT_EQ(f.line(0).gamount, D(c.price));
    }
    // The basic tile's switch is not this tile's.
    Fixture f;
    StoreCatalog cat(store());
    host(f, cat);
    f.marks.set('9', 392, "1");
    touch(f, "Q1");
    EXPECT_EQ(f.line(0).saleprice, D("50"));
}

TEST_P(ServerTileTest, ABillOfMaterialsAddsItsPartsEveryTouch)
{
    Fixture f;
    StoreCatalog cat(store());
    host(f, cat);
    f.marks.set(' ', 328, "0");
    touch(f, "B1");
    touch(f, "B1");                                  // no edition or setting asked for
    ASSERT_EQ(f.order().lines.size(), 6);
    struct Row { const char* goodno; const char* qty; const char* price; const char* cost; bool attached; const char* lineNo; };
    const Row rows[] = {{"B1", "1", "200", "0", false, "1"}, {"P1", "2", "0", "18", true, "2"},
                        {"P2", "0.5", "0", "8", true, "3"},  {"B1", "1", "200", "0", false, "4"},
                        {"P1", "2", "0", "18", true, "5"},   {"P2", "0.5", "0", "8", true, "6"}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TouchLine& l = f.line(i);
        EXPECT_EQ(l.goodno, rows[i].goodno);
        EXPECT_EQ(l.tradeqty, D(rows[i].qty));
        EXPECT_EQ(l.saleprice, D(rows[i].price));
        EXPECT_EQ(l.gamount, D(rows[i].price));
        EXPECT_EQ(l.cost, D(rows[i].cost));
        EXPECT_EQ(l.okind, rows[i].attached ? kind::attached : QString());
        EXPECT_EQ(l.line_no, D(rows[i].lineNo));     // parts number after the key counter
        EXPECT_TRUE(l.prodno.isEmpty());
        EXPECT_TRUE(l.gnote15.isEmpty());
    }
    EXPECT_EQ(f.order().currentLine()->pkno, f.line(3).pkno);   // back on the goods' own line
    EXPECT_EQ(f.host.getkey[6], "400");
}

TEST_P(ServerTileTest, APromotionByTheOrdersDateAgainstTheCustomersPrice)
{
    struct Case { const char* code; int level; const char* clear; const char* price; bool promoted; };
    for (const Case& c : std::initializer_list<Case>{
             {"R1", 0, "1", "100", true},     // no customer price: the promotion
             {"R1", 1, "1", "90", false},     // the customer's 90 is lower
             {"R1", 2, "1", "100", true},     // the promotion is lower than 110
             {"R1", 1, "0", "100", true},     // a113 "0": the promotion always wins
             {"R2", 0, "1", "120", false},    // no last day: never
         }) {
        SCOPED_TRACE(std::string(c.code) + " level " + std::to_string(c.level) + " a113 " + c.clear);
        Fixture f;
        StoreCatalog cat(store());
        host(f, cat);
        f.marks.set('4', 79, "1").set('a', 111, "1").set('a', 113, c.clear);
        f.host.fgetkey2 = QStringLiteral("L%1").arg(c.level);
        touch(f, c.code);
        ASSERT_EQ(f.order().lines.size(), 1);
        EXPECT_EQ(f.line(0).saleprice, D(c.price));
        EXPECT_EQ(f.line(0).gamount, D(c.price));
        EXPECT_EQ(f.line(0).okind, c.promoted ? kind::promotion : QString());
    }
    // Dated today, the order is past the promotion's last day.
    Fixture f;
    StoreCatalog cat(store());
    host(f, cat);
    f.order().header.tradedate = f.now.date();
    f.marks.set('a', 111, "1");
    touch(f, "R1");
    EXPECT_EQ(f.line(0).saleprice, D("120"));
}

TEST_P(ServerTileTest, APromotedGoodsWithPartsKeepsThePartsAtNothing)
{
    add("oi.promotion1", {{"goodno", "B1"}, {"enddate", yesterday}, {"endhour", n("23")}, {"endmin", n("59")}, {"promdis", n("75")}});
    Fixture f;
    StoreCatalog cat(store());
    host(f, cat);
    f.marks.set('a', 111, "1");
    touch(f, "B1");
    ASSERT_EQ(f.order().lines.size(), 3);
    EXPECT_EQ(f.line(0).saleprice, D("150"));
    EXPECT_EQ(f.line(0).okind, kind::promotion);
    EXPECT_EQ(f.line(1).saleprice, D("0"));
    EXPECT_EQ(f.line(2).saleprice, D("0"));
    EXPECT_EQ(f.host.getkey[6], "150");
}

TEST_P(ServerTileTest, ARefusedReadShowsItsMessageAndKeepsWhatWasWritten)
{
    // Each case drops one more table; none reads a table an earlier case dropped.
    struct Case { const char* table; const char* settings; const char* message; int lines; };
    for (const Case& c : std::initializer_list<Case>{
             {"oi.promotion2", "a112", "S 無法建立通道,請重新進入系統prom2", 3},
             {"oi.promotion1", "a111", "S 無法建立通道,請重新進入系統prom1", 3},
             {"oi.bitem", "", "S 無法建立通道,請重新進入系統", 1},          // the goods' line stays
             {"oi.tsctm", "", "S 無法建立通道,請重新進入系統", 0},          // the customer's terms
         }) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(store().run(QStringLiteral("DROP TABLE %1").arg(QLatin1String(c.table))));
        Fixture f;
        StoreCatalog cat(store());
        host(f, cat);
        f.host.fgetkey2 = "L1";
        f.host.getkey[6] = "12";
        f.marks.set('4', 81, "1");
        if (QByteArray(c.settings) == "a111")
            f.marks.set('a', 111, "1");
        if (QByteArray(c.settings) == "a112")
            f.marks.set('a', 112, "1");
        touch(f, "B1");
        EXPECT_EQ(f.dialogs.told, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(f.order().lines.size(), c.lines);
        EXPECT_EQ(f.host.getkey[6], "12");          // nothing recounted or shown
        EXPECT_EQ(f.host.gridRefreshes, 0);
        EXPECT_EQ(f.shape9, 0);
    }
}

VN_INSTANTIATE_ENGINES(ServerTileTest);

// ---------------------------------------------------------------------------
// Without a store: what the store's catalogue cannot easily refuse or hold.

namespace {

// A memory catalogue that refuses the reads named in `refuse`.
struct RefusingCatalog : MemoryCatalog {
    QStringList refuse;
    mutable int failed = 0;
    bool refused(const char* what) const
    {
        if (!refuse.contains(QLatin1String(what)))
            return false;
        ++failed;
        return true;
    }
    int failedReads() const override { return failed; }
    QHash<QString, GoodsBrief> goodsBriefs(const QStringList& codes) const override
    {
        return refused("briefs") ? QHash<QString, GoodsBrief>() : MemoryCatalog::goodsBriefs(codes);
    }
    std::optional<StopSale> stopSale(const QString& goodno) const override
    {
        return refused("stop") ? std::nullopt : MemoryCatalog::stopSale(goodno);
    }
};

} // namespace

TEST(ServerTile, TheTaxMarksAreReadFromTheGoodsOrTheTouchEnds)
{
    RefusingCatalog cat;
    Fixture f;
    f.host.catalog = &cat;
    cat.add("A", "A", D("105"));
    TouchGoods& b = cat.add("B", "B", D("50"));
    b.notaxmk = 1;
    TouchGoods& c = cat.add("C", "C", D("20"));
    c.staxmk = 1;
    c.stax = D("4");
    f.marks.set('3', 386, "!");
    f.order().header.taxrate = D("10");
    for (const char* code : {"A", "A", "B", "C", "C", "C"})
        f.touch(TileClass::thobjs, code);
    // 320 in all; taxable 210 + 60 - 12 = 258; 5% of it is 12.9.
    EXPECT_EQ(f.host.getkey[6], "320");
    EXPECT_EQ(f.order().header.taxamount, D("258"));
    EXPECT_EQ(f.host.getkey[7], "13");
    EXPECT_EQ(f.host.stextbox[3], "333");

    cat.refuse = {"briefs"};
    f.touch(TileClass::thobjs, "A");
    EXPECT_EQ(f.dialogs.told, QStringList{QStringLiteral("S 通道無法建立，請重新進入系統。")});
    EXPECT_EQ(f.order().lines.size(), 7);            // the line stays
    EXPECT_EQ(f.host.getkey[6], "320");              // the totals as they were

    cat.refuse = {"stop"};
    f.dialogs.told.clear();
    f.touch(TileClass::thobjs, "A");
    EXPECT_EQ(f.dialogs.told, QStringList{QStringLiteral("S 無法建立通道,請重新進入系統")});
    EXPECT_EQ(f.order().lines.size(), 7);
}

TEST(ServerTile, ATimedOnlySaleTakesItsPartsAndLeavesNoCurrentLine)
{
    Fixture f;
    TouchGoods& g = f.goods("B1", "200");
    g.cobmk = 1;
    f.goods("P1", "0");
    f.catalog.boms["B1"] = {{"P1", D("2")}};
    f.goods("G2", "10");
    f.touch(TileClass::thobjs, "G2");
    f.marks.set('a', 111, "1");
    f.order().header.tradedate = f.now.date();
    PromotionRow r;
    r.goodno = "B1";
    r.enddate = f.now.date();
    r.endhour = 23;
    r.day[1] = 1;                                  // Mondays only; the clock reads a Wednesday
    r.day10 = 1;
    r.promprice = D("150");
    f.catalog.promotions1 = {r};
    f.touch(TileClass::thobjs, "B1");
    EXPECT_EQ(f.dialogs.told, QStringList{QStringLiteral("S 此商品為限時促銷")});
    ASSERT_EQ(f.order().lines.size(), 1);          // the goods and its part are gone
    EXPECT_EQ(f.line(0).goodno, "G2");
    EXPECT_EQ(f.order().currentLine(), nullptr);   // no fall-back to the last line
    EXPECT_EQ(f.host.stextbox[1], "");
    EXPECT_EQ(f.host.stextbox[2], "0");
    EXPECT_EQ(f.host.getkey[6], "10");

    f.dialogs.told.clear();
    f.touch(TileClass::thobjs, "NONE");
    EXPECT_EQ(f.dialogs.told, QStringList{QStringLiteral("S 無此貨品,請重新輸入")});
    EXPECT_EQ(f.host.getkey[6], "10");             // still recounted and shown
    EXPECT_EQ(f.host.gridRefreshes, 3);
}

TEST(ServerTile, AStoppedGoodsWritesNothing)
{
    Fixture f;
    f.goods("G1", "100");
    f.catalog.stops["G1"] = StopSale{0, f.now.date().addDays(-3), f.now.date()};
    f.touch(TileClass::thobjs, "G1");
    EXPECT_EQ(f.dialogs.told, QStringList{QStringLiteral("S 此商品目前於2026/12/27~2026/12/30停賣狀態,請選擇其它商品")});
    EXPECT_TRUE(f.order().lines.isEmpty());
    EXPECT_EQ(f.host.gridRefreshes, 0);
    f.catalog.stops["G1"].eesdate = f.now.date().addDays(-1);
    f.touch(TileClass::thobjs, "G1");
    EXPECT_EQ(f.order().lines.size(), 1);
}

TEST(ServerTile, TheAddOnIsEarnedByTwoLinesAndKeepsItsAmount)
{
    Fixture f;
    f.goods("G1", "100");
    f.goods("F1", "40");
    f.marks.set('a', 112, "1");
    f.order().header.tradedate = f.now.date().addDays(-1);   // yesterday's promotions
    PromotionRow r;
    r.goodno = "G1";
    r.enddate = f.order().header.tradedate;
    r.endhour = 23;
    r.goodno2 = "F1";
    r.tradeqty = D("2");
    r.tradeqty2 = D("1");
    r.promdis = D("50");
    f.catalog.promotions2 = {r};
    f.dialogs.addOn = {D("1"), 1};
    f.touch(TileClass::thobjs, "G1");
    EXPECT_TRUE(f.dialogs.opened.isEmpty());                // one unit counted: no window
    f.touch(TileClass::thobjs, "G1");
    ASSERT_EQ(f.dialogs.opened, QStringList{"getitemg"});
    ASSERT_EQ(f.order().lines.size(), 3);
    const TouchLine& gift = f.line(2);
    EXPECT_EQ(gift.goodno, "F1");
    EXPECT_EQ(gift.saleprice, D("20"));
    EXPECT_EQ(gift.gamount, D("20"));
    EXPECT_EQ(gift.okind, kind::promotion);
    EXPECT_EQ(f.line(0).gnote15, "Y");
    EXPECT_EQ(f.host.getkey[6], "220");
}
