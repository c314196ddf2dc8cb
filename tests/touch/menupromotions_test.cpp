// The promotions of a menu goods touch: the period and daily window, the
// weekday flags with the holidays, how a rule prices the main line, and the
// five kinds on the real oi tables on both engines: which price wins, how
// discounts compound, quantity and combination offers earned and marked,
// the full-amount rule and the refusals.
#include "menufixture.h"

using namespace vn;
using namespace vn::touch;
using namespace vn::touch::testing;

namespace {

using MenuPromotionsTest = MenuTest;

// Only the period and the daily window are filled in. Weekday flags and prices keep the defaults
// of a new MenuRule, so a result from ruleInWindow in these cases depends on the dates and times
// alone.
MenuRule windowRule(QDate beg, QDate end, int bh, int bm, int eh, int em)
{
    MenuRule r;
    r.row.begdate = beg;
    r.row.enddate = end;
    r.row.beghour = bh;
    r.row.begmin = bm;
    r.row.endhour = eh;
    r.row.endmin = em;
    return r;
}

} // namespace

// The rule and the current time are both passed in, so this test needs neither a store nor a
// clock, and runs as a plain TEST rather than once per engine.
TEST(MenuRules, PeriodAndDailyWindow)
{
    const QDate d(2026, 12, 30);
    struct Case {
        const char* what;
        MenuRule rule;
        QDateTime now;
        bool holds;
    };
    // Both ends are inclusive and the time is compared by whole minutes: with an end of 14:00,
    // 14:00:59 still holds and 14:01 does not. A window does not wrap over midnight: for 22:00 to
    // 02:00, 23:00 lies after the end and 01:00 before the beginning. The two missing dates
    // differ: a null first day leaves the period open at the start, while a null last day makes
    // the rule hold on no day.
    const QList<Case> cases{
        {"inside", windowRule(d.addDays(-1), d.addDays(1), 9, 0, 17, 30), {d, QTime(12, 0)}, true},
        {"both ends count", windowRule(d, d, 9, 0, 14, 0), {d, QTime(9, 0)}, true},
        {"a window ending at 14:00 holds at 14:00:59", windowRule(d, d, 9, 0, 14, 0), {d, QTime(14, 0, 59)}, true},
        {"14:01 is past it", windowRule(d, d, 9, 0, 14, 0), {d, QTime(14, 1)}, false},
        {"past midnight never holds (late)", windowRule(d, d, 22, 0, 2, 0), {d, QTime(23, 0)}, false},
        {"past midnight never holds (early)", windowRule(d, d, 22, 0, 2, 0), {d, QTime(1, 0)}, false},
        {"before the first day", windowRule(d.addDays(1), d.addDays(5), 0, 0, 23, 59), {d, QTime(12, 0)}, false},
        {"after the last day", windowRule(d.addDays(-5), d.addDays(-1), 0, 0, 23, 59), {d, QTime(12, 0)}, false},
        {"no last day holds on no day", windowRule(d.addDays(-5), QDate(), 0, 0, 23, 59), {d, QTime(12, 0)}, false},
        {"no first day limits only the last", windowRule(QDate(), d, 0, 0, 23, 59), {d, QTime(12, 0)}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ruleInWindow(c.rule, c.now), c.holds) << c.what;
}

TEST(MenuRules, WeekdaysAndHolidays)
{
    const QDate monday(2026, 12, 28), wednesday(2026, 12, 30);
    // The numbers in days index row.day directly, with 1 for Monday and 3 for Wednesday. The
    // holiday flags day8 and day9 are fields of MenuRule itself, whereas day10 sits in the table
    // row beside the weekday flags.
    auto rule = [](RuleKind k, std::initializer_list<int> days, int day8 = 0, int day9 = 0, int day10 = 0) {
        MenuRule r;
        r.kind = k;
        for (int d : days)
            r.row.day[d] = 1;
        r.day8 = day8;
        r.day9 = day9;
        r.row.day10 = day10;
        return r;
    };
    const RuleKind p1 = RuleKind::TimedPromotion, p2 = RuleKind::Quantity;
    struct Case {
        const char* what;
        MenuRule rule;
        QDate day;
        bool holiday;
        bool valid;
    };
    // A rule with no flag at all is valid every day. Once a flag is set, a day must be earned: by
    // its weekday flag or, for a timed promotion on a holiday, by day9. day8 is applied last and
    // takes holidays away again, so a Wednesday rule with day8 and day9 fails on a holiday
    // Wednesday although two flags allow it. day8 or day10 alone earns no day, yet still ends the
    // "no flag" state, so such a rule is valid on no day.
    const QList<Case> cases{
        {"no flag: every day", rule(p1, {}), wednesday, false, true},
        {"no flag: holidays too", rule(p2, {}), wednesday, true, true},
        {"Monday rule on a Monday", rule(p1, {1}), monday, false, true},
        {"Monday rule on a Wednesday", rule(p1, {1}), wednesday, false, false},
        {"Monday with day8 on a holiday Monday", rule(p2, {1}, 1), monday, true, false},
        {"Monday with day8 on a working Monday", rule(p2, {1}, 1), monday, false, true},
        {"only day8: no day", rule(p2, {}, 1), wednesday, false, false},
        {"only day8: no holiday either", rule(p1, {}, 1), wednesday, true, false},
        {"only day9: holidays", rule(p1, {}, 0, 1), wednesday, true, true},
        {"only day9: not other days", rule(p1, {}, 0, 1), wednesday, false, false},
        {"only day10: no day", rule(p1, {}, 0, 0, 1), wednesday, false, false},
        {"day9 counts for promotion1 only", rule(p2, {}, 0, 1), wednesday, true, true},
        {"Monday with day9 on a holiday Wednesday", rule(p1, {1}, 0, 1), wednesday, true, true},
        {"day9 and day8 on a holiday: day8 last", rule(p1, {3}, 1, 1), wednesday, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ruleValidOn(c.rule, c.day, c.holiday), c.valid) << c.what;
}

TEST(MenuRules, PricingTheMainLine)
{
    struct Case {
        const char* what;
        const char* price2;
        const char* promprice;
        const char* promdis;
        const char* addOns;
        bool priced;
        const char* saleprice2;
        const char* saleprice;
    };
    // saleprice2 is the goods' price without add-ons, and saleprice is that price plus the add-ons
    // at their full amount. With 80 percent of 100 and add-ons of 10 they become 80 and 90. A
    // promprice other than zero wins over the percent: 65 gives 65 and 75, and the 50 percent is
    // ignored. 33 percent of 99.99 is 32.9967, rounded to 33.00. When both are zero the line is
    // left as it was and the call returns false.
    const QList<Case> cases{
        {"a discount percent with taste add-ons", "100", "0", "80", "10", true, "80", "90"},
        {"a price replaces", "100", "65", "50", "10", true, "65", "75"},
        {"a percent rounds to the price decimals", "99.99", "0", "33", "0", true, "33.00", "33.00"},
        {"neither: unchanged", "100", "0", "0", "10", false, "100", "95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchLine l;
        l.saleprice2 = D(c.price2);
        // The 95 equals no result of a repriced case, so the last case can show that saleprice was
        // left alone and not rebuilt as 100 plus 10.
        l.saleprice = D("95");
        EXPECT_EQ(priceByRule(l, D(c.promprice), D(c.promdis), D(c.addOns), 2), c.priced);
        EXPECT_EQ(l.saleprice2, D(c.saleprice2));
        EXPECT_EQ(l.saleprice, D(c.saleprice));
        EXPECT_EQ(l.okind, c.priced ? kind::promotion : QString());
    }
}

// Rows are written to the real tables and read back through reads, to check that each column
// reaches the right field of MenuRule and that the lookup keys select the right rows.
TEST_P(MenuPromotionsTest, TheReadsOfTheRuleTables)
{
    rule("promotion1", 7, {{"day3", 1}, {"day8", 1}, {"day9", 1}, {"day10", 1}, {"gsize", QStringLiteral("大")},
                            {"promdis", dec("90")}, {"beghour", 9}, {"endmin", 30}});
    rule("promotion2", 7, {{"tsmno2", "M2"}, {"gpkno2", 4}, {"tradeqty", dec("2")}, {"tradeqty2", dec("1")}});
    rule("promotion4", 7, {{"dstype", 2}, {"setamo", dec("500")}});
    rule("promotion5", 7, {{"promno", "P9"}, {"line_no", 2}, {"tsmno2", "M2"}, {"gpkno2", 5}});
    // This row is written second but has the lower line_no, and it belongs to item 8 instead of 7.
    // The combination read below must therefore select by promno alone and sort by line_no, giving
    // gpkno2 6 before 5.
    rule("promotion5", 8, {{"promno", "P9"}, {"line_no", 1}, {"tsmno2", "M2"}, {"gpkno2", 6}});
    // A row with another tsmno and another item number, which must stay out of the result for M1
    // and 7.
    rule("promotion1", 99, {{"tsmno", "OTHER"}});
    add("oi.holitem", {{"holdate", QDate(2027, 1, 1)}});
    // The key is passed through menuKey here and as plain text in the reads below; both forms have
    // to find the rows.
    const QList<MenuRule> p1 = reads->rules(RuleKind::TimedPromotion, menuKey("M1"), 7);
    ASSERT_EQ(p1.size(), 1);
    EXPECT_EQ(p1[0].row.day[3], 1);
    EXPECT_EQ(p1[0].row.day[1], 0);
    EXPECT_EQ(p1[0].day8, 1);
    EXPECT_EQ(p1[0].day9, 1);
    EXPECT_EQ(p1[0].row.day10, 1);
    EXPECT_EQ(p1[0].gsize, QStringLiteral("大"));
    EXPECT_EQ(p1[0].row.promdis, D("90"));
    EXPECT_EQ(p1[0].row.beghour, 9);
    EXPECT_EQ(p1[0].row.endmin, 30);
    // No enddate is among the values given above, so this date comes from the fixture's own values
    // for a rule.
    EXPECT_EQ(p1[0].row.enddate, QDate(2026, 12, 31));
    const QList<MenuRule> p2 = reads->rules(RuleKind::Quantity, "M1", 7);
    ASSERT_EQ(p2.size(), 1);
    EXPECT_EQ(p2[0].tsmno2, "M2");
    EXPECT_EQ(p2[0].gpkno2, 4);
    EXPECT_EQ(p2[0].row.tradeqty, D("2"));
    // value(0) returns a default MenuRule if the list is empty, so a missing row shows up as a
    // wrong setamo instead of an access past the end.
    EXPECT_EQ(reads->rules(RuleKind::FullAmount, "M1", 7).value(0).setamo, D("500"));
    EXPECT_TRUE(reads->rules(RuleKind::TimedSale, "M1", 7).isEmpty());
    // The quotes must be treated as part of the key, which then matches no row. Pasted into the
    // statement as text, they would change its condition and could bring back rows.
    EXPECT_TRUE(reads->rules(RuleKind::TimedPromotion, "M1' OR '1'='1", 7).isEmpty());
    const QList<MenuRule> combination = reads->combination("P9");
    ASSERT_EQ(combination.size(), 2);
    EXPECT_EQ(combination[0].gpkno2, 6);                     // in line_no order
    EXPECT_EQ(combination[1].gpkno2, 5);
    EXPECT_TRUE(reads->isHoliday(QDate(2027, 1, 1)));
    EXPECT_FALSE(reads->isHoliday(QDate(2027, 1, 2)));
}

// Each case rebuilds the two price tables, sets the five switches and touches the same button
// once. Promotion3 is applied before promotion1, and the customer's discount of 90 percent counts
// only if neither has priced the line.
TEST_P(MenuPromotionsTest, WhichPriceWinsAndHowDiscountsCompound)
{
    menuGoods(1, 1, "G1", QStringLiteral("麵"), {{"sizeqty", 1}});
    f.customer("C1", 0, "90");
    f.marks.set('8', 317, "1");
    struct Case {
        const char* what;
        QList<QPair<const char*, QVariantMap>> rules;
        // One character for each setting from 362 on, in the order promotion3, promotion1,
        // promotion2, promotion4, promotion5. "10111" thus switches off promotion1 alone.
        const char* switches;              // 362 .. 366
        std::optional<OptionChoice> window;
        const char* saleprice2;
        const char* saleprice;
        QString okind;
    };
    const OptionChoice tastes = sizeChoice("", "", "0", ",a", QStringLiteral("加辣(+10)"), "10");
    const OptionChoice large = sizeChoice(sizeKey(2), QStringLiteral("大碗"), "0");
    // The customer's discount covers the add-ons as well: 90 percent of 100 plus 10 is 99. A
    // rule's percent covers the goods only: 80 plus the full 10 is 90. Two percents multiply, 100
    // to 90 to 81, and the add-ons come on top once, giving 91. A price starts afresh: the 50 left
    // by promotion3 is dropped for 70, or 80 with add-ons. If the chosen size matches no gsize, no
    // rule applies, and the customer's discount turns 100 into 90.
    const QList<Case> cases{
        {"no rule: the customer's discount", {}, "11111", tastes, "100", "99", ""},
        {"a time-limited promotion of 80 percent replaces the customer's discount",
         {{"promotion1", {{"promdis", dec("80")}}}}, "01000", tastes, "80", "90", kind::promotion},
        {"90 percent sale then 90 percent promotion compound",
         {{"promotion3", {{"promdis", dec("90")}}}, {"promotion1", {{"promdis", dec("90")}}}}, "11000", tastes, "81", "91",
         kind::promotion},
        {"a later price replaces an earlier discount",
         {{"promotion3", {{"promdis", dec("50")}}}, {"promotion1", {{"promprice", dec("70")}}}}, "11000", tastes, "70", "80",
         kind::promotion},
        {"a switched-off kind does nothing", {{"promotion1", {{"promdis", dec("80")}}}}, "10111", tastes, "100", "99", ""},
        {"a rule out of its hours does nothing", {{"promotion1", {{"promdis", dec("80")}, {"beghour", 11}}}}, "01000", tastes,
         "100", "99", ""},
        {"a rule not valid today does nothing", {{"promotion1", {{"promdis", dec("80")}, {"day1", 1}}}}, "01000", tastes, "100",
         "99", ""},
        {"a chosen size takes its own row's prices",
         {{"promotion1", {{"promdis", dec("80")}, {"gsize", QStringLiteral("小碗")}}},
          {"promotion1", {{"promprice", dec("60")}, {"gsize", QStringLiteral("大碗")}}}},
         "01000", large, "60", "60", kind::promotion},
        {"a size no row names keeps the price",
         {{"promotion3", {{"promdis", dec("80")}, {"gsize", QStringLiteral("小碗")}}}}, "10000", large, "100", "90", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only promotion1 and promotion3 are emptied because the cases write to no other rule
        // table; rows left over from the case before would also price the line.
        for (const char* t : {"promotion1", "promotion3"})
            ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM oi.") + QLatin1String(t)));
        for (const auto& [table, values] : c.rules)
            rule(table, 1, values);
        for (int i = 0; i < 5; ++i)
            f.marks.set('8', 362 + i, QString(QLatin1Char(c.switches[i])));
        // A fresh order makes line(0) the line of this touch, and clearing the messages keeps
        // those of one case out of the next.
        order() = TouchOrder{};
        f.dialogs.told.clear();
        if (c.window)
            windows.sizes.push_back(*c.window);
        touch(button(1, 1, "G1", QStringLiteral("麵")));
        // This has to be an ASSERT: the checks below read line(0), which does not exist if the
        // touch was refused.
        ASSERT_EQ(order().lines.size(), 1);
        EXPECT_TRUE(f.dialogs.told.isEmpty());
        EXPECT_EQ(line(0).saleprice2, D(c.saleprice2));
        EXPECT_EQ(line(0).saleprice, D(c.saleprice));
        EXPECT_EQ(line(0).okind, c.okind);
    }
}

// The two kinds refuse differently. A timed sale refuses whenever its row is outside its period or
// hours. A timed promotion refuses only when it is inside its window, not valid on the day, and
// has day10 set.
TEST_P(MenuPromotionsTest, RefusalsOfTimeLimitedSalesAndPromotions)
{
    menuGoods(1, 1, "G1", QStringLiteral("麵"), {{"sizeqty", 1}});
    // The day of the touch, a Wednesday, becomes a holiday, so the case with day8 can cancel what
    // day3 allows.
    add("oi.holitem", {{"holdate", QDate(2026, 12, 30)}});
    struct Case {
        const char* what;
        const char* table;
        QVariantMap values;
        std::optional<OptionChoice> window;
        QString told;                     // empty: sold
    };
    // In the day8 case, day3 allows Wednesday, day8 removes it because of the holiday, and day10
    // turns the invalid day into a refusal. Without day10, the Monday rule merely leaves the price
    // alone. A promotion row outside its period is passed over before day10 is looked at, so it
    // sells. For a sale, the size plays no part in the refusal: a row for another size still
    // blocks the goods once its period is over.
    const QList<Case> cases{
        {"a sale inside its period sells", "promotion3", {}, std::nullopt, {}},
        {"a sale outside its period", "promotion3", {{"begdate", QDate(2027, 1, 1)}, {"enddate", QDate(2027, 2, 1)}}, std::nullopt,
         kTimedSaleRefused},
        {"a sale outside its hours", "promotion3", {{"endhour", 9}}, std::nullopt, kTimedSaleRefused},
        {"a sale without a last day refuses always", "promotion3", {{"enddate", QVariant()}}, std::nullopt, kTimedSaleRefused},
        {"a sale without a first day limits the last", "promotion3", {{"begdate", QVariant()}}, std::nullopt, {}},
        {"a size no sale row names is still refused outside the period", "promotion3",
         {{"gsize", QStringLiteral("小碗")}, {"enddate", QDate(2026, 12, 1)}}, sizeChoice(sizeKey(2), QStringLiteral("大碗"), "0"),
         kTimedSaleRefused},
        {"a promotion with only day10 refuses every day", "promotion1", {{"day10", 1}}, std::nullopt, kTimedPromotionRefused},
        {"a Wednesday promotion with day10 sells on Wednesday", "promotion1", {{"day3", 1}, {"day10", 1}, {"promdis", dec("90")}},
         std::nullopt, {}},
        {"day8 takes the holiday away, day10 refuses", "promotion1", {{"day3", 1}, {"day8", 1}, {"day10", 1}}, std::nullopt,
         kTimedPromotionRefused},
        {"without day10 a rule not valid only leaves the price", "promotion1", {{"day1", 1}, {"promdis", dec("50")}}, std::nullopt,
         {}},
        {"a promotion outside its window refuses nothing", "promotion1",
         {{"day10", 1}, {"begdate", QDate(2027, 1, 1)}, {"enddate", QDate(2027, 1, 2)}}, std::nullopt, {}},
    };
    // Both kinds stay switched on for all cases. The table a case does not fill is empty and has
    // no effect.
    f.marks.set('8', 362, "1").set('8', 363, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"promotion1", "promotion3"})
            ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM oi.") + QLatin1String(t)));
        rule(c.table, 1, c.values);
        order() = TouchOrder{};
        f.dialogs.told.clear();
        // The goods ask for a size, so each touch gets an answer prepared; a case without one of
        // its own chooses no size and adds nothing.
        windows.sizes.push_back(c.window.value_or(sizeChoice("", "", "0")));
        touch(button(1, 1, "G1", QStringLiteral("麵")));
        if (c.told.isEmpty()) {
            EXPECT_TRUE(f.dialogs.told.isEmpty());
            EXPECT_EQ(order().lines.size(), 1);
        } else {
            EXPECT_EQ(f.dialogs.told, QStringList{c.told});
            EXPECT_TRUE(order().lines.isEmpty());
            // Both counters stand at 1 although the order has no line: a refused touch does not
            // give back the numbers it has drawn.
            EXPECT_EQ(order().header.iMaxno, 1);
            EXPECT_EQ(order().header.bmaxno, 1);
        }
    }
}

// Lines already used for an offer carry "Y" in gnote15 and are not counted again. The test follows
// that mark through offers that are taken and one that is declined.
TEST_P(MenuPromotionsTest, QuantityOfferEarnedOnceAndMarked)
{
    menuGoods(1, 1, "G1", QStringLiteral("咖啡"));
    menuGoods(2, 4, "G4", QStringLiteral("餅乾"), {{"listprice", dec("40")}}, QStringLiteral("M2"));
    f.catalog.goods["G4"].cost = D("11");
    // Two of the main goods earn one of item 4 of M2 at 50 percent. With its list price of 40, the
    // offered goods cost 20.
    rule("promotion2", 1, {{"tsmno2", "M2"}, {"gpkno2", 4}, {"tradeqty", dec("2")}, {"tradeqty2", dec("1")}, {"promdis", dec("50")}});
    f.marks.set('8', 364, "1");
    secondScreenRowsOn();
    // The add-on window is answered in advance: accepted, with a quantity of 1. The answer stays
    // in force for later touches until lnRet_ok is set to 0.
    f.dialogs.addOn.lnRet_ok = 1;
    f.dialogs.addOn.lnRet_gqty = D("1");
    const RowButton coffee = button(1, 1, "G1", QStringLiteral("咖啡"));
    touch(coffee);
    EXPECT_TRUE(f.dialogs.offers.isEmpty());                 // one counted: not reached
    touch(coffee);
    ASSERT_EQ(f.dialogs.offers.size(), 1);
    const AddOnOffer& offer = f.dialogs.offers[0];
    EXPECT_EQ(offer.lcMgoodname, QStringLiteral("咖啡"));
    EXPECT_EQ(offer.lcRet_goodno, "G4");
    EXPECT_EQ(offer.lcRet_goodname, QStringLiteral("餅乾"));
    EXPECT_EQ(offer.lnRet_listprice, D("40"));
    EXPECT_EQ(offer.lnRet_gcost, D("11"));
    EXPECT_EQ(offer.lnMaxqty, D("1"));
    ASSERT_EQ(order().lines.size(), 3);
    const TouchLine& gift = line(2);
    EXPECT_EQ(gift.goodno, "G4");
    EXPECT_EQ(gift.goodname2, QStringLiteral("餅乾"));
    EXPECT_EQ(gift.saleprice, D("20"));                       // 50 percent of the offered goods' list price
    EXPECT_EQ(gift.saleprice2, D("20"));
    EXPECT_EQ(gift.cost, D("11"));
    EXPECT_EQ(gift.okind, kind::promotion);
    // The offered line is marked as used from the start, like the two coffees that earned it.
    EXPECT_EQ(gift.gnote15, "Y");
    EXPECT_EQ(gift.tsmno.trimmed(), "M2");
    EXPECT_EQ(gift.tskno, 2);
    EXPECT_EQ(gift.tsgno, 4);
    EXPECT_EQ(gift.line_no, D("3"));
    EXPECT_EQ(gift.pkno, 3);
    EXPECT_EQ(gift.bpkno, 3);                                 // a group of its own
    EXPECT_EQ(line(0).gnote15, "Y");                          // the counted lines are used
    EXPECT_EQ(line(1).gnote15, "Y");
    ASSERT_TRUE(f.outputs.rows.contains(3));
    EXPECT_EQ(f.outputs.rows[3].goodname2, QStringLiteral("餅乾"));
    // The row sent to the second screen carries no kind, although the order line itself is marked
    // as a promotion.
    EXPECT_EQ(f.outputs.rows[3].okind, QString());
    // The first two coffees are used, so this one counts as 1 of 2 and opens no window; the next
    // one reaches 2 and brings the second offer.
    touch(coffee);                                           // the third counts alone again
    EXPECT_EQ(f.dialogs.offers.size(), 1);
    touch(coffee);
    EXPECT_EQ(f.dialogs.offers.size(), 2);
    // A window closed without taking anything adds nothing.
    f.dialogs.addOn.lnRet_ok = 0;
    touch(coffee);
    touch(coffee);
    EXPECT_EQ(f.dialogs.offers.size(), 3);
    // Two rounds of two coffees and one gift make six lines; the declined round adds its two
    // coffees only.
    EXPECT_EQ(order().lines.size(), 8);
    // Declining leaves the counted coffee without the mark; only an accepted offer uses the lines
    // up.
    EXPECT_EQ(line(7).gnote15, QString());
}

TEST_P(MenuPromotionsTest, FullAmountCountsTheRestOfTheOrder)
{
    menuGoods(1, 1, "G1", QStringLiteral("牛排"));
    // This is the row that applies to the button of type 2: from 500 on, the price falls to 90
    // percent.
    rule("promotion4", 1, {{"dstype", 2}, {"setamo", dec("500")}, {"promdis", dec("90")}});
    // The threshold of 1 is easily reached, so only the different dstype keeps this rule from
    // pricing the second button.
    rule("promotion4", 2, {{"dstype", 1}, {"setamo", dec("1")}, {"promdis", dec("10")}});
    f.marks.set('8', 365, "1");
    struct Case {
        const char* what;
        QList<std::pair<const char*, QString>> earlier;   // amount, kind
        const char* saleprice;
    };
    // The sum of the earlier lines must reach setamo, and reaching it exactly is enough: 300 plus
    // 200 is 500, so 600 becomes 540. Promotion lines count towards the sum, but deleted ones do
    // not, which leaves 450 in the last case.
    const QList<Case> cases{
        {"an empty order", {}, "600"},
        {"499 is short", {{"499", ""}}, "600"},
        {"500 reaches it", {{"300", ""}, {"200", kind::promotion}}, "540"},
        {"deleted lines do not count", {{"450", ""}, {"100", kind::deleted}}, "600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order() = TouchOrder{};
        for (const auto& [amount, k] : c.earlier) {
            TouchLine l;
            l.line_no = order().maxLineNo() + Decimal(1);
            // With a quantity of 1 the line's amount equals its price, so the amounts in the table
            // can be added up directly.
            l.tradeqty = Decimal(1);
            l.saleprice = D(amount);
            l.okind = k;
            l.bpkno = ++order().header.bmaxno;
            order().appendKeyed(l);
        }
        touch(button(1, 1, "G1", QStringLiteral("牛排"), "600"));   // its own 600 never counts
        // The touched line comes after the earlier ones, so it is the last line whatever their
        // number.
        EXPECT_EQ(order().lines.last().saleprice, D(c.saleprice));
    }
    // Rules of another type are not the button's.
    menuGoods(1, 2, "G2", QStringLiteral("沙拉"));
    order() = TouchOrder{};
    earlierLines(1, 1);
    touch(button(1, 2, "G2", QStringLiteral("沙拉"), "50"));
    // Had the rule of type 1 been applied, its 10 percent would have made this 5.
    EXPECT_EQ(order().lines.last().saleprice, D("50"));
}

// One touch adds a main line, two companions from a combination and a set-meal item. The test
// fixes the order in which these take line numbers and groups, and which line is marked as used.
TEST_P(MenuPromotionsTest, CombinationOffersAndTheLineNumbersOfOneTouch)
{
    menuGoods(1, 1, "SET", QStringLiteral("套餐"), {{"pakmark", 1}, {"pakqty", 1}});
    setMeal(1, 1, "MAIN", {{QStringLiteral("排骨"), "P1"}});
    menuGoods(3, 5, "D1", QStringLiteral("紅茶"), {{"listprice", dec("30")}, {"mkdname", QStringLiteral("飲料")}}, "M3");
    menuGoods(3, 6, "D2", QStringLiteral("奶茶"), {{"listprice", dec("45")}}, "M3");
    f.catalog.goods["D2"].cost = D("9");
    // Both rows share promno C1 and so form one offer with two choices. The first is priced by
    // percent, 50 of 30 giving 15; the second has a fixed price of 25.
    rule("promotion5", 1, {{"promno", "C1"}, {"line_no", 1}, {"tsmno2", "M3"}, {"gpkno2", 5}, {"tradeqty", dec("1")},
                           {"tradeqty2", dec("1")}, {"promdis", dec("50")}});
    rule("promotion5", 1, {{"promno", "C1"}, {"line_no", 2}, {"tsmno2", "M3"}, {"gpkno2", 6}, {"tradeqty", dec("1")},
                           {"tradeqty2", dec("2")}, {"promprice", dec("25")}});
    f.marks.set('8', 366, "1");
    // Four lines and four groups are already in the order, so the main line of this touch gets
    // number 5 in both.
    earlierLines(4, 4);
    // Each pair is a row of the offer and a quantity. A quantity of 0 keeps the one offered, here
    // 1; the 3 replaces the 2 offered by the second row.
    companions.take = {{0, 0}, {1, 3}};
    OptionChoice pack;
    // The set-meal window answers with text: a comma, the key of option 1 of MAIN, then the count
    // 1 right-aligned in five places.
    pack.lcPmemo = u',' + optionKey("MAIN", 1) + rightAligned(1, 5);
    windows.packages.push_back(pack);
    touch(button(1, 1, "SET", QStringLiteral("套餐"), "200"));
    ASSERT_EQ(companions.offers.size(), 1);
    const CompanionOffer& offer = companions.offers[0];
    EXPECT_EQ(offer.lcMgoodname2, QStringLiteral("套餐"));
    EXPECT_EQ(offer.lnMqty, D("1"));
    EXPECT_EQ(offer.lnTot_tsqty, D("1"));
    ASSERT_EQ(offer.rows.size(), 2);
    EXPECT_EQ(offer.rows[0].goodname2, QStringLiteral("紅茶"));
    EXPECT_EQ(offer.rows[0].mkdname, QStringLiteral("飲料"));
    EXPECT_EQ(offer.rows[0].saleprice, D("30"));
    EXPECT_EQ(offer.rows[0].promprice, D("15"));             // 50 percent of its menu price
    EXPECT_EQ(offer.rows[1].promprice, D("25"));
    EXPECT_EQ(offer.rows[0].selqty, D("1"));
    EXPECT_EQ(offer.rows[1].selqty, D("3"));                 // the window changed it
    // Four earlier lines, the main line, two companions and one set-meal item.
    ASSERT_EQ(order().lines.size(), 8);
    // Main line 5, the companions 6 and 7, the set-meal item 8.
    struct Expect {
        const char* line_no;
        QString name;
        const char* qty;
        const char* price;
        QString okind;
    };
    const QList<Expect> expect{{"5", QStringLiteral("套餐"), "1", "200", ""},
                               {"6", QStringLiteral("紅茶"), "1", "15", kind::promotion},
                               {"7", QStringLiteral("奶茶"), "3", "25", kind::promotion},
                               {"8", QStringLiteral("-排骨"), "1", "0", kind::attached}};
    // Index 4 is the first line after the four earlier ones.
    for (int i = 0; i < expect.size(); ++i) {
        SCOPED_TRACE(expect[i].line_no);
        const TouchLine& l = line(4 + i);
        EXPECT_EQ(l.line_no, D(expect[i].line_no));
        EXPECT_EQ(l.goodname2, expect[i].name);
        EXPECT_EQ(l.tradeqty, D(expect[i].qty));
        EXPECT_EQ(l.saleprice, D(expect[i].price));
        EXPECT_EQ(l.okind, expect[i].okind);
    }
    EXPECT_EQ(line(6).cost, D("9"));
    EXPECT_EQ(line(5).gnote15, QString());                    // a combination line is not marked used
    EXPECT_EQ(line(4).gnote15, "Y");
    EXPECT_EQ(line(7).bpkno, line(4).bpkno);                  // the item keeps the main line's group
    EXPECT_NE(line(5).bpkno, line(4).bpkno);
    EXPECT_EQ(line(7).pkno, 8);
    // The main line opened group 5 and the companions groups 6 and 7. The set-meal item joined
    // group 5, so the counter stops at 7 while the line numbers go on to 8.
    EXPECT_EQ(order().header.bmaxno, 7);
    // The counted line is used: the next touch's own main line earns the next offer.
    windows.packages.push_back(pack);
    touch(button(1, 1, "SET", QStringLiteral("套餐"), "200"));
    EXPECT_EQ(companions.offers.size(), 2);
    // The total is 1 and not 2 because the first set was marked when its companions were taken.
    EXPECT_EQ(companions.offers[1].lnTot_tsqty, D("1"));
    // With nothing to take, the window still opens but is left without a choice, so the next touch
    // adds no companion lines.
    companions.take.clear();
    const qsizetype before = order().lines.size();
    windows.packages.push_back(pack);
    touch(button(1, 1, "SET", QStringLiteral("套餐"), "200"));
    EXPECT_EQ(order().lines.size(), before + 2);             // nothing taken: main line and item only
}

// Whichever read fails, the outcome has to be the same: one message, the main line kept at its
// price of 100, no offer window and no refresh of the display.
TEST_P(MenuPromotionsTest, ARefusedReadEndsTheTouchWithItsMessage)
{
    menuGoods(1, 1, "G1", QStringLiteral("咖啡"));
    menuGoods(2, 4, "G4", QStringLiteral("餅乾"), {}, QStringLiteral("M2"));
    rule("promotion2", 1, {{"tsmno2", "M2"}, {"gpkno2", 4}, {"tradeqty", dec("1")}, {"tradeqty2", dec("1")}, {"promdis", dec("50")}});
    rule("promotion1", 1, {{"day3", 1}, {"promdis", dec("50")}});   // a Wednesday rule reads the holidays
    // Both windows are set to accept. If one opened after the failed read, it would add a line and
    // break the check for a single line below.
    f.dialogs.addOn.lnRet_ok = 1;
    companions.take = {{0, 0}};
    // The offered goods of a quantity offer reached is read from the table
    // the touch read its own marks from: only that read is refused here.
    struct OfferedRefused : StoreMenuReads {
        using StoreMenuReads::StoreMenuReads;
        // The count has to change inside a const override, hence mutable.
        mutable int failed = 0;
        std::optional<MenuGoodsRow> menuGoodsOf(const QString& tsmno, int pkno) const override
        {
            // Only goods of type M2 are refused. The button's own marks under M1 still come from
            // the store, so the touch gets as far as the quantity offer before anything fails.
            if (tsmno.trimmed() == QStringLiteral("M2")) {
                ++failed;
                return std::nullopt;
            }
            return StoreMenuReads::menuGoodsOf(tsmno, pkno);
        }
        // The refusals are added to the store's own count; through it the missing goods are
        // reported as a failed read, where nullopt alone does not say why there is no row.
        int failedReads() const override { return StoreMenuReads::failedReads() + failed; }
    } offeredRefused(store());
    // Each case drops one more table; none reads a table an earlier case dropped.
    struct Case { const char* table; int setting; };
    // The order matters because dropped tables stay dropped. The refused goods need promotion2 and
    // come before it is dropped; holitem goes before promotion1, since the holidays are read only
    // while there is a Wednesday rule to check.
    for (const Case& c : std::initializer_list<Case>{
             {"", 364},               // the offered goods of a quantity offer reached
             {"promotion2", 364},
             {"promotion5", 366},
             {"promotion4", 365},
             {"holitem", 363},
             {"promotion1", 363},
             {"promotion3", 362},
         }) {
        SCOPED_TRACE(c.table);
        if (*c.table) {
            ASSERT_TRUE(store().run(QStringLiteral("DROP TABLE oi.%1").arg(QLatin1String(c.table))));
        }
        // The empty name selects the reads that refuse M2; the other cases use the real reads on a
        // store that lacks the table. The cast gives both branches one pointer type.
        f.host.menuReads = *c.table ? static_cast<const MenuReads*>(reads.get()) : &offeredRefused;
        order() = TouchOrder{};
        // Just one kind is switched on, so the single message comes from the read under test and
        // not from a table dropped earlier.
        for (int kind = 362; kind <= 366; ++kind)
            f.marks.set('8', kind, kind == c.setting ? "1" : "0");
        f.dialogs.told.clear();
        f.dialogs.offers.clear();
        // Known values are set before the touch, so the checks at the end can tell whether the
        // touch went on to the count and the display after the failure.
        f.host.getkey[6] = "12";
        f.host.stextbox[1].clear();
        f.host.gridRefreshes = 0;
        touch(button(1, 1, "G1", QStringLiteral("咖啡")));
        EXPECT_EQ(f.dialogs.told, QStringList{QStringLiteral("S 無法建立通道,請重新進入系統")});
        ASSERT_EQ(order().lines.size(), 1);                       // the main line stays as it was priced
        // Neither the 50 percent rule nor any other has touched the price: a rule whose read
        // failed is not applied in part.
        EXPECT_EQ(line(0).saleprice, D("100"));
        EXPECT_EQ(line(0).okind, QString());
        EXPECT_TRUE(f.dialogs.offers.isEmpty());                  // no window after the refusal
        EXPECT_TRUE(companions.offers.isEmpty());
        EXPECT_EQ(f.host.getkey[6], "12");                        // nothing counted or shown
        EXPECT_EQ(f.host.stextbox[1], QString());
        EXPECT_EQ(f.host.gridRefreshes, 0);
    }
}

// The TEST_P tests above run only through this instantiation, once for each engine; the MenuRules
// tests do not depend on it.
VN_INSTANTIATE_ENGINES(MenuPromotionsTest);
