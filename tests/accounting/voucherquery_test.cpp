// Finding vouchers by date.

#include "ledgerfixture.h"

#include "accounting/voucherquery.h"

using namespace vn;

namespace {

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
