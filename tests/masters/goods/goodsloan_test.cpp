// Reading a goods loan back for the goods-loan tile: the loan columns the
// goods table keeps, the member's name, and a goods that is not found.
#include "masters/goodsloan.h"

#include "support/storefixture.h"

#include "store/buildprogram.h"

using namespace vn;

namespace {

// Both tests call build() first, which creates the goods and ctm tables through the build program
// and stores two customers. Each then inserts its own goods row to suit the columns it asked for
// and reads it back through readGoodsLoan.
class GoodsLoanTest : public test::StoreTest {
protected:
    // A goods table with or without the loan columns, and one customer.
    void build(bool loanColumns)
    {
        store::TableBuilder goods("st", "goods");
        goods.c("goodno", 20).c("goodname", 40);
        if (loanColumns)
            goods.c("ctmno", 10).c("btradeno", 10).d("bedate");
        const store::TableDef g = goods.primaryKey("goodn", {"goodno"});
        const store::TableDef ctm = store::TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 40).primaryKey("ctmn", {"ctmno"});
        store::DatabaseDef def{QStringLiteral("st"), {[g] { return g; }, [ctm] { return ctm; }}, {}};
        // A fatal assertion leaves build() only, not the calling test, which goes on to its own
        // asserted insert.
        ASSERT_TRUE(store::runBuildProgram(store(), def, {}));
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C001', '甲'), ('C002', '乙')"));
    }
};

TEST_P(GoodsLoanTest, ReadsTheLoanTheGoodsRecordKeeps)
{
    build(true);
    ASSERT_TRUE(store().run("INSERT INTO st.goods (goodno, goodname, ctmno, btradeno, bedate) "
                            "VALUES ('G1', '投影機A', 'C001', 'B0001', '2024-03-31')"));
    // The code carries trailing blanks and still finds G1. The member passed is C002, but the row
    // holds C001, so the record's member and its name 甲 must win.
    auto loan = masters::readGoodsLoan(store(), "G1  ", "C002");
    ASSERT_TRUE(loan);
    EXPECT_EQ(loan->member, QStringLiteral("C001"));
    EXPECT_EQ(loan->document, QStringLiteral("B0001"));
    EXPECT_EQ(loan->due, QDate(2024, 3, 31));
    EXPECT_EQ(loan->goodsName, QStringLiteral("投影機A"));
    EXPECT_EQ(loan->memberName, QStringLiteral("甲"));
    // An unknown goods gives a false result, not a loan with blank fields.
    EXPECT_FALSE(masters::readGoodsLoan(store(), "G9", "C001"));
}

TEST_P(GoodsLoanTest, WithoutLoanColumnsReadsTheNameAndKeepsTheMember)
{
    build(false);
    ASSERT_TRUE(store().run("INSERT INTO st.goods (goodno, goodname) VALUES ('G1', '投影機')"));
    auto loan = masters::readGoodsLoan(store(), "G1", "C002");
    ASSERT_TRUE(loan);
    // Without the columns the three loan values stay unset, so the name 乙 can only come from the
    // C002 passed in.
    EXPECT_FALSE(loan->member || loan->document || loan->due);
    EXPECT_EQ(loan->goodsName, QStringLiteral("投影機"));
    EXPECT_EQ(loan->memberName, QStringLiteral("乙"));
}

} // namespace

VN_INSTANTIATE_ENGINES(GoodsLoanTest);
