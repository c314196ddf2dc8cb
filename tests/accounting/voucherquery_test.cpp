// Finding vouchers by date and the print table of one voucher.

#include "ledgerfixture.h"

#include "accounting/voucherquery.h"

using namespace vn;

namespace {

TEST(VoucherPrint, LinesFillWholePagesOfTen)
{
    struct Case { int lines; const char* form; int printed; };
    const Case cases[] = {{3, "0", 10}, {10, "0", 10}, {11, "2", 20}, {0, "0", 0}, {3, "3", 3}};
    for (const auto& c : cases) {
        QList<accounting::VoucherLine> lines;
        for (int i = 0; i < c.lines; ++i)
            lines.append(accounting::VoucherLine{});
        const auto out = accounting::printLines(lines, QLatin1String(c.form));
        EXPECT_EQ(out.size(), c.printed) << c.lines << c.form;
        if (out.size() > c.lines) {
            EXPECT_EQ(out[c.lines].memo, "***   以   下   空   白   ***");
        }
    }
    EXPECT_EQ(accounting::printPages(11), 2);
    EXPECT_EQ(accounting::voucherLayout("0"), "rpaccfmt");
    EXPECT_EQ(accounting::voucherLayout("1"), "rpaccform");
    EXPECT_EQ(accounting::voucherLayout("2"), "rpaccfmta5");
    EXPECT_EQ(accounting::voucherLayout("3"), "rpaccfmta4");
    EXPECT_EQ(accounting::voucherLayout("x"), "rpaccfmt");
    EXPECT_EQ(accounting::voucherLayout("2", true), "rpcashaccfmtA5");
}

class VoucherQuery : public test::LedgerTest {};

TEST_P(VoucherQuery, ListsTheVouchersOfADateRangeByNumber)
{
    for (auto [no, d] : {std::pair{"A3", QDate(2011, 7, 5)}, std::pair{"A1", QDate(2011, 7, 31)}, std::pair{"A2", QDate(2011, 8, 1)}})
        ASSERT_TRUE(store().run("INSERT INTO ga.acc (accno, accdate, tpricea) VALUES (:n, :d, 5)", {{"n", no}, {"d", d.toString(Qt::ISODate)}}));
    ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno, accdate) VALUES ('C1', '2011-07-09')"));
    auto rows = accounting::vouchersDated(store(), QDate(2011, 7, 1), QDate(2011, 7, 31));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).accno, "A1");
    EXPECT_EQ(rows->at(1).accno, "A3");
    EXPECT_EQ(rows->at(1).total, store::Decimal("5"));
    rows = accounting::vouchersDated(store(), QDate(2011, 7, 1), QDate(2011, 7, 31), true);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1);
}

VN_INSTANTIATE_ENGINES(VoucherQuery);

} // namespace
