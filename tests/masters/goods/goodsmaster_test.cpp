// The goods master's rules without its screen: what shows by the settings
// and the cost right, the blank-code refusal, what "複製" copies and
// leaves, and the unit factor from a conversion.

#include "goodsfixture.h"

#include "core/settingpositions.h"
#include "masters/goodsmaster.h"
#include "masters/goodssettings.h"
#include "store/cursor.h"
#include "store/datasession.h"

namespace vn::test {
namespace {

using core::Globals;

// Each case sets two marks, the rights mode and the user's cost mark, then compares the three
// answers of goodsVisibility. Stock and dealer prices follow their own marks in every case, while
// costs depend on the mode and the cost mark alone.
TEST(GoodsVisibility, FollowsTheSettingsAndTheCostRight)
{
    struct Case {
        const char* stock;      // 5:155
        const char* dealers;    // main 274
        Globals::RightsMode mode;
        int costmark;           // -1: no user row
        bool stockShown, dealersShown, costsShown;
    };
    using M = Globals::RightsMode;
    // With passwords off or a single user, costs show even with a cost mark of 0 or no user row.
    // Under the user table only a mark of 1 shows them: 0 and -1 both hide them.
    for (const Case& c : {Case{"0", "0", M::PasswordsOff, -1, false, false, true}, Case{"1", "1", M::PasswordsOff, 0, true, true, true},
                          Case{"1", "0", M::SingleUser, 0, true, false, true}, Case{"1", "0", M::UserTable, 0, true, false, false},
                          Case{"1", "0", M::UserTable, 1, true, false, true}, Case{"1", "0", M::UserTable, -1, true, false, false}}) {
        Globals g;
        g.padMarks();
        g.setmark("5", masters::m5_155_stock, c.stock);
        // An empty group name addresses the main settings; "5" above addresses group 5.
        g.setmark({}, masters::m274_dealerprices, c.dealers);
        g.rightsMode = c.mode;
        g._xcostmark = c.costmark;
        const masters::GoodsVisibility v = masters::goodsVisibility(g);
        EXPECT_EQ(v.stock, c.stockShown) << c.stock;
        EXPECT_EQ(v.dealerPrices, c.dealersShown) << c.dealers;
        EXPECT_EQ(v.costs, c.costsShown) << int(c.mode) << " " << c.costmark;
    }
}

TEST(GoodsVisibility, DealerNamesAndUserFields)
{
    Globals g;
    g.padMarks();
    g.setmark({}, masters::m296_dealername1, QString::fromUtf8("批發"));   // two double-byte characters: positions 296-299
    // Each dealer name takes four positions, so the second starts at 296 + 4 = 300 and is read
    // back below as number 2.
    g.setmark({}, masters::m296_dealername1 + 4, "VP");
    g.setmark("2", masters::m2_220_goodsudf + 2, "1");      // third user field on, caption blank
    // Captions are eight positions wide and the switches one, so the third field's caption starts
    // at 2 * 8 = 16 while its switch stands at offset 2.
    g.setmark("2", masters::m2_180_goodsudfcap + 16, QString(8, u' '));
    g.setmark("2", masters::m2_220_goodsudf, "1");
    // Two double-byte characters fill four positions and four blanks complete the eight, so the
    // text ends where the second caption begins.
    g.setmark("2", masters::m2_180_goodsudfcap, QString::fromUtf8("顏色    "));
    const masters::GoodsVisibility v = masters::goodsVisibility(g);
    EXPECT_EQ(v.dealerNames.value(2), "VP");
    EXPECT_TRUE(v.userFields[0].shown);
    EXPECT_EQ(v.userFields[0].caption.trimmed(), QString::fromUtf8("顏色"));
    EXPECT_FALSE(v.userFields[1].shown);
    EXPECT_TRUE(v.userFields[2].shown);
    // A field switched on with a blank caption gets a default one, numbered from 1: index 2
    // becomes C3.
    EXPECT_EQ(v.userFields[2].caption, QString::fromUtf8("自定(C3)"));
}

TEST(GoodsSave, BlankCodeIsRefused)
{
    // A code of blanks alone counts as empty. value_or turns a missing refusal into an empty
    // string, so the comparison fails cleanly instead of reading an empty optional.
    EXPECT_EQ(masters::goodsSaveRefusal("   ").value_or(QString()), QString::fromUtf8("S 貨品代號無法為空白,故不可存檔"));
    EXPECT_FALSE(masters::goodsSaveRefusal("G1").has_value());
}

TEST(GoodsUnits, FactorFromTheConversionListsAnswer)
{
    // "BOX " + sales value 1 + stock value 12, ten positions each.
    auto f = masters::unitFactorFrom(QStringLiteral("BOX     1.0000   12.0000"), false);
    ASSERT_TRUE(f);
    // The outer result tells whether the answer could be used, the inner optional whether a unit
    // was chosen at all.
    ASSERT_TRUE(f->has_value());
    EXPECT_EQ((*f)->unit, "BOX");
    // The factor is the stock value divided by the sales value: 12 / 1 = 12.0000 here, and 1 / 3 =
    // 0.3333 for PK below.
    EXPECT_EQ((*f)->factor.toString(4), "12.0000");
    auto third = masters::unitFactorFrom(QStringLiteral("PK      3.0000    1.0000"), false);
    ASSERT_TRUE(third && third->has_value());
    EXPECT_EQ((*third)->factor.toString(4), "0.3333");
    // A cancelled list changes nothing; a sales value of 0 is refused with a message.
    auto cancelled = masters::unitFactorFrom(QStringLiteral("NOSHOW"), false);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(cancelled->has_value());
    auto zero = masters::unitFactorFrom(QStringLiteral("BOX     0.0000   12.0000"), false);
    ASSERT_FALSE(zero);
    EXPECT_TRUE(zero.message().startsWith(u'S'));
    // The unit is padded to four positions inside the message, so KG is followed by two blanks.
    EXPECT_EQ(masters::noConversionMessage("KG"), QString::fromUtf8("S 單位換算資料中,無庫存單位為KG  的資料"));
}

// Adds nothing to GoodsTest; the separate name gives these tests a suite that can be instantiated
// per engine.
class GoodsCopyTest : public GoodsTest {};

TEST_P(GoodsCopyTest, CopiesTheListedFieldsAndLeavesTheRest)
{
    // The source row fills fields that are copied and fields that are not, with values that differ
    // from blank or zero, so a field copied by mistake shows up below.
    run("INSERT INTO st.goods (goodno, goodname, gsize, unit, supno, gbarcode, listprice, listprice1, scost, cost, nonqty, "
        "stopmark, udcname1, photopath, desc12, quantity) VALUES ('SRC', 'Name', 'Size', 'PCS', 'S1', '471', :lp, :lp1, :sc, :c, 1, 1, "
        "'U1', 'p.jpg', 'long', :q)",
        {{"lp", QVariant::fromValue(store::Decimal("10"))}, {"lp1", QVariant::fromValue(store::Decimal("9"))},
         {"sc", QVariant::fromValue(store::Decimal("3"))}, {"c", QVariant::fromValue(store::Decimal("4"))},
         {"q", QVariant::fromValue(store::Decimal("7"))}});
    store::DataSession session(store());
    auto goods = session.openViewDef(masters::goodsEditingView(store(), false), store::Buffering::Row, true);
    ASSERT_TRUE(goods);
    store::Cursor& c = **goods;
    ASSERT_TRUE(c.appendBlank());
    // The new code is set before the copy, and the first check below proves that the copy does not
    // overwrite it with SRC.
    ASSERT_TRUE(c.setValue("goodno", "NEW"));
    ASSERT_TRUE(masters::copyGoods(store(), "SRC", c));
    for (auto [field, value] : {std::pair{"goodno", "NEW"}, {"goodname", "Name"}, {"gsize", "Size"}, {"unit", "PCS"}, {"supno", "S1"},
                                {"gbarcode", "471"}, {"udcname1", ""}, {"photopath", ""}, {"desc12", ""}})
        EXPECT_EQ(c.value(field).toString(), value) << field;
    // List price and cost come across, but listprice1, scost, the quantity and the stop mark stay
    // at zero although the source holds 9, 3, 7 and 1.
    for (auto [field, value] : {std::pair{"listprice", "10.0000"}, {"cost", "4.0000"}, {"listprice1", "0.0000"}, {"scost", "0.0000"},
                                {"quantity", "0.0000"}, {"stopmark", "0.0000"}})
        EXPECT_EQ(c.value(field).value<store::Decimal>().toString(4), value) << field;
    EXPECT_EQ(c.value("nonqty").toInt(), 0);
    // Nothing is written until the record is saved.
    EXPECT_EQ(count("st.goods"), 1);
    // A source code that is not on file makes the copy report failure.
    EXPECT_FALSE(masters::copyGoods(store(), "NONE", c));
}

VN_INSTANTIATE_ENGINES(GoodsCopyTest);

} // namespace
} // namespace vn::test
