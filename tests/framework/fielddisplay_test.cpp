// Numbers in fields and grids show by their display picture or their
// field's decimals, right-aligned: line numbers "1", amounts "1,234.50".
#include "core/pictures.h"
#include "framework/entryfields.h"
#include "framework/fielddisplay.h"
#include "framework/xbrowse.h"
#include "screens.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>

using namespace vn;
using framework::numberText;
using store::Decimal;
using store::FieldDef;

namespace {

TEST(FieldDisplay, NumbersByPictureOrDecimals)
{
    struct Case { const char* field; QVariant value; const char* picture; const char* shown; };
    const QList<Case> cases{
        {"N(5,0)", QVariant::fromValue(Decimal(1, 0)), "", "1"},                 // a line number
        {"N(5,0)", 1.0, "", "1"},                                               // read back as a real
        {"N(5,0)", QVariant::fromValue(Decimal(25, 1)), "", "3"},                // halves away from zero
        {"N(14,2)", QVariant::fromValue(Decimal(12345, 1)), "", "1234.50"},
        {"N(14,2)", QVariant::fromValue(Decimal(12345, 1)), "99999999999.99", "1234.50"},
        {"N(14,2)", QVariant::fromValue(Decimal(123456789, 2)), "9,999,999,999.99", "1,234,567.89"},
        {"N(14,2)", QVariant::fromValue(Decimal(-123456789, 2)), "9,999,999,999.99", "-1,234,567.89"},
        {"N(14,2)", QVariant::fromValue(Decimal(-4, 3)), "9,999.99", "0.00"},   // no minus on a rounded zero
        {"N(14,4)", QVariant::fromValue(Decimal(25, 1)), "999999999.999", "2.500"},
        {"N(14,2)", QVariant::fromValue(Decimal(2675, 3)), "", "2.68"},
        // More whole digits than the picture holds: shown whole, never cut.
        {"N(14,2)", QVariant::fromValue(Decimal(123456789, 0)), "99,999.99", "123,456,789.00"},
        {"N(14,2)", QVariant(), "", ""},
        {"I", 7, "", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(FieldDef::of("f", c.field), c.value, QString::fromLatin1(c.picture)), QString::fromLatin1(c.shown))
            << c.field << " " << c.picture << " " << c.shown;
    EXPECT_EQ(numberText(FieldDef::of("f", "C(10)"), QStringLiteral("12"), {}), std::nullopt);
    EXPECT_EQ(numberText(FieldDef::of("f", "D"), QDate(2026, 1, 2), {}), std::nullopt);
    // The quantity and amount pictures of the settings show as they are built.
    EXPECT_EQ(core::pictureText(Decimal(12345, 1), core::getimk(14, u'2')), QStringLiteral("1234.50"));
    EXPECT_EQ(core::pictureText(Decimal(12345, 1), core::getimk(13, u'0')), QStringLiteral("1235"));
    EXPECT_EQ(core::pictureText(Decimal(12345, 1), core::getpiccomma(15, 2)), QStringLiteral("1,234.50"));
}

class FieldDisplayScreen : public test::ScreenTest {};

TEST_P(FieldDisplayScreen, GridsAndFieldsShowNumbersRightAligned)
{
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, amount) VALUES ('A1', 1234567.5)"));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, line_no, goodno, qty) VALUES ('A1', :n, :g, 2.5)",
                                {{"n", i}, {"g", QStringLiteral("G%1").arg(i)}}));
    test::DocScreen screen(*env);
    auto* grid = new framework::XBrowse(screen, &screen);
    auto* amount = new framework::GetKey(QStringLiteral("getkey1"), &screen, QStringLiteral("金額"));
    amount->text1()->picture = core::getpiccomma(14, 2);
    ASSERT_TRUE(screen.start());
    grid->setColumns({{"line_no", "序"}, {"goodno", "貨號"}, {"qty", "數量", std::nullopt, core::getimk(13, u'3')}});
    ASSERT_TRUE(screen.fpointer->topClick());
    amount->text1()->bind(QStringLiteral("outp_v"), QStringLiteral("amount"));

    QTableView* view = grid->grid1();
    auto* delegate = dynamic_cast<framework::FieldDelegate*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const int lineCol = view->horizontalHeader()->logicalIndex(0);
    const int goodCol = view->horizontalHeader()->logicalIndex(1);
    const int qtyCol = view->horizontalHeader()->logicalIndex(2);
    QStringList lines, qty;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        lines.append(delegate->numberCell(view->model()->index(r, lineCol)).value_or("?"));
        qty.append(delegate->numberCell(view->model()->index(r, qtyCol)).value_or("?"));
    }
    EXPECT_EQ(lines, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(qty, (QStringList{"2.500", "2.500", "2.500"}));
    EXPECT_EQ(delegate->numberCell(view->model()->index(0, goodCol)), std::nullopt);   // a text stays as it is
    // Columns fit their content: a column of one-digit numbers under "序" is narrow.
    EXPECT_GT(view->columnWidth(lineCol), 0);
    EXPECT_LT(view->columnWidth(lineCol), view->horizontalHeader()->defaultSectionSize());

    EXPECT_EQ(amount->text1()->text(), QStringLiteral("1,234,567.50"));
    EXPECT_TRUE(amount->text1()->alignment() & Qt::AlignRight);
    // Typed with the commas it shows, the amount is stored without them.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    amount->text1()->setText(QStringLiteral("2,000.25"));
    Q_EMIT amount->text1()->textEdited(amount->text1()->text());
    EXPECT_EQ(screen.outp()->value("amount").value<Decimal>(), Decimal(200025, 2));
}

VN_INSTANTIATE_ENGINES(FieldDisplayScreen);

} // namespace
