// Order totals and tax: count, quantity, amount, taxable and zero-rated
// amounts and the tax, for the copies' rows.
#include "touch/tiles/menupagebuttons.h"
#include "touchfixture.h"

#include <gtest/gtest.h>

using namespace vn::touch;
using namespace vn::touch::testing;

namespace {

TouchLine lineOf(const char* goodno, const char* qty, const char* price)
{
    TouchLine l;
    l.goodno = goodno;
    l.tradeqty = Decimal(qty);
    l.saleprice = Decimal(price);
    return l;
}

struct TaxFixture : Fixture {
    TaxFixture()
    {
        goods("A", "105");
        goods("B", "50").notaxmk = 1;
        TouchGoods& c = goods("C", "20");
        c.staxmk = 1;
        c.stax = Decimal(4);
        TouchGoods& z = goods("Z", "30");
        z.zmark = 1;
        TouchGoods& zn = goods("ZN", "40");
        zn.zmark = 1;
        zn.notaxmk = 1;
        order().header.taxrate = Decimal(5);
    }
};

const TotalsCopy kBasic{.qty = QtyRule::All, .taxMarks = {'5', 394}, .taxMarksOn = u'!'};

} // namespace

TEST(OrderTotals, WorkedCaseByGoodsMarks)
{
    TaxFixture f;
    f.marks.set('5', 394, "!");
    f.order().lines = {lineOf("A", "2", "105"), lineOf("B", "1", "50"), lineOf("C", "3", "20")};
    const Totals t = orderTotals(f.host, kBasic);
    EXPECT_EQ(t.amount, D("320"));
    EXPECT_EQ(t.taxable, D("258"));
    EXPECT_EQ(t.tax, D("13"));
    EXPECT_EQ(f.host.getkey[6], "320");
    EXPECT_EQ(f.host.getkey[7], "13");
    EXPECT_EQ(f.host.stextbox[3], "333");
    EXPECT_EQ(f.host.stextbox[8], "3");
    EXPECT_EQ(f.host.stextbox[9], "6");
    EXPECT_EQ(f.order().header.taxamount, D("258"));
    EXPECT_EQ(f.order().header.taxamount0, D("0"));
}

TEST(OrderTotals, ZeroRatedAndRatesAndKinds)
{
    struct Case {
        const char* what;
        QList<TouchLine> lines;
        const char* rate;
        const char* kindText;
        bool marks;
        const char* taxable, *zero, *tax;
    };
    const Case cases[] = {
        {"empty order", {}, "5", "三聯", true, "0", "0", "0"},
        // A zero-rated taxable goods bears no tax, nor takes any from others.
        {"zero-rated taxable", {lineOf("A", "1", "100"), lineOf("Z", "1", "30")}, "5", "三聯", true, "130", "30", "5"},
        // Outside the taxable amount it is not zero-rated either, so the tax of
        // the other goods stays.
        {"zero-rated untaxed", {lineOf("A", "1", "100"), lineOf("ZN", "1", "40")}, "5", "三聯", true, "100", "0", "5"},
        // The order's own rate, the standard 5 while it is 0.
        {"order rate", {lineOf("A", "1", "100")}, "10", "三聯", false, "100", "0", "10"},
        {"rate 0 reads 5", {lineOf("A", "1", "100")}, "0", "三聯", false, "100", "0", "5"},
        // Another tax kind keeps the tax field, still writes the header.
        {"other kind", {lineOf("A", "1", "100")}, "5", "二聯", true, "100", "0", "7"},
    };
    for (const Case& c : cases) {
        TaxFixture f;
        if (c.marks)
            f.marks.set('5', 394, "!");
        f.order().header.taxrate = Decimal(c.rate);
        f.host.getkey[11] = QString::fromUtf8(c.kindText);
        f.host.getkey[7] = "7";
        f.order().lines = c.lines;
        const Totals t = orderTotals(f.host, kBasic);
        EXPECT_EQ(f.order().header.taxamount, D(c.taxable)) << c.what;
        EXPECT_EQ(f.order().header.taxamount0, D(c.zero)) << c.what;
        EXPECT_EQ(t.tax, D(c.tax)) << c.what;
        EXPECT_EQ(f.host.stextbox[3], (t.tax + t.amount).toString(0)) << c.what;
    }
}

TEST(OrderTotals, LineAmountsRoundBeforeSumming)
{
    Fixture f;
    f.order().lines = {lineOf("A", "1", "0.4"), lineOf("A", "1", "0.4"), lineOf("A", "1", "0.4")};
    EXPECT_EQ(orderTotals(f.host, kBasic).amount, D("0"));
}

TEST(OrderTotals, CopiesOwnQuantitiesAndFields)
{
    Fixture f;
    f.host.cQtydec = 0;
    TouchLine a = lineOf("A", "2", "10");
    a.pointqty = D("5");
    a.tunitqty = D("90");
    TouchLine b = lineOf("B", "1", "10");
    b.pointqty = D("-10");
    b.tunitqty = D("15");
    b.okind = kind::attached;
    f.order().lines = {a, b};
    EXPECT_EQ(orderTotals(f.host, {.qty = QtyRule::Points, .header = HeaderWrite::None}).qty, D("0"));
    EXPECT_EQ(orderTotals(f.host, {.qty = QtyRule::Time, .header = HeaderWrite::None}).qty, D("195"));
    EXPECT_EQ(orderTotals(f.host, {.qty = QtyRule::NoAttached}).qty, D("2"));

    // The weighed-goods copy: amount and tax in the text boxes, by the header's tax mark.
    f.order().header.taxmark = 1;
    f.order().lines = {lineOf("A", "1", "100")};
    const Totals t = orderTotals(f.host, {.qty = QtyRule::None, .when = TaxWhen::HeaderTaxmark, .header = HeaderWrite::AmountOnly,
                                          .amountInTextbox = true, .showCount = false});
    EXPECT_EQ(t.tax, D("5"));
    EXPECT_EQ(f.host.stextbox[1], "100");
    EXPECT_EQ(f.host.stextbox[2], "5");
    EXPECT_EQ(f.host.stextbox[3], "105");

    // The reduced tile: "應稅" taxes only a taxing receipt type.
    Fixture g;
    g.host.getkey[11] = "應稅";
    g.order().lines = {lineOf("A", "1", "100")};
    const TotalsCopy reduced{.qty = QtyRule::None, .when = TaxWhen::TaxableReceipt, .showCount = false};
    g.order().header.recptype = 2;
    EXPECT_EQ(orderTotals(g.host, reduced).tax, D("0"));
    g.order().header.recptype = 1;
    EXPECT_EQ(orderTotals(g.host, reduced).tax, D("5"));
}

// The menu-page buttons' two copies: which lines the quantity in stextbox5
// counts, what stextbox4 sums, the tax kind word of each language, and the
// tax field that is only read.
TEST(OrderTotals, MenuPageCopies)
{
    auto line = [](const char* qty, const char* price, const QString& okind, const QString& name) {
        TouchLine l = lineOf("A", qty, price);
        l.okind = okind;
        l.goodname2 = name;
        return l;
    };
    struct Case {
        const char* what;
        MenuCopy copy;
        bool english;
        const char* kindText;
        const char* qty, *side, *tax;
    };
    const Case cases[] = {
        // 1.4 + 1.6 + the set-meal item 1; the attached, discount and service lines not.
        {"goods copy", MenuCopy::Goods, false, "三聯", "4", "-5", "6"},
        // 1 + 2 + the attached 2; the "-" item line, discount and service not.
        {"taste copy", MenuCopy::Taste, false, "三聯", "5", "4", "6"},
        {"other kind keeps the tax field", MenuCopy::Goods, false, "二聯", "4", "-5", "7"},
        {"English Plus_tax", MenuCopy::Goods, true, "Plus_tax", "4", "-5", "6"},
        // In English mode the Chinese word no longer taxes.
        {"English 三聯", MenuCopy::Taste, true, "三聯", "5", "4", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.host.cQtydec = 0;
        f.order().header.taxrate = Decimal(5);
        if (c.english)
            f.marks.set('0', 97, "!");
        const LineWords w = lineWords(f.host);
        f.order().lines = {line("1.4", "50", {}, QStringLiteral("麵")), line("1.6", "25", {}, QStringLiteral("飯")),
                           line("1", "-5", w.discount, QStringLiteral("折讓")), line("1", "3", {}, w.service),
                           line("2", "2", w.attach, QStringLiteral("加蛋")), line("1", "0", {}, QStringLiteral("-湯"))};
        f.host.getkey[11] = QString::fromUtf8(c.kindText);
        f.host.getkey[7] = "7";
        const Totals t = orderTotals(f.host, menuPageTotalsCopy(c.copy));
        EXPECT_EQ(t.amount, D("112"));
        EXPECT_EQ(f.host.stextbox[5], c.qty);
        EXPECT_EQ(f.host.stextbox[4], c.side);
        EXPECT_EQ(t.tax, D(c.tax));
        EXPECT_EQ(f.host.getkey[6], "112");
        EXPECT_EQ(f.host.getkey[7], "7");
        EXPECT_EQ(f.host.stextbox[3], (t.tax + t.amount).toString(0));
        EXPECT_EQ(f.host.stextbox[8], QString());   // the line count is not these copies'
        EXPECT_EQ(f.order().header.taxamount, D("0"));
    }
}
