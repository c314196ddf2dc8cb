// The 99 test customers, on both engines.
#include "schema/st.h"
#include "settings/testcustomers.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <gtest/gtest.h>

using namespace vn;

class TestCustomers : public test::StoreTest {};

TEST_P(TestCustomers, NinetyNineInOrderAndPresentNumbersSkipped)
{
    test::createFixtureTable(store(), schema::MakeTable_CTM());
    // Takes one number inside the range C00001 to C00099, so ctmadd has 98 left to add and must
    // not rename this one.
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C00042', '既有客戶')"));
    auto added = settings::ctmadd(store());
    ASSERT_TRUE(added) << added.message().toStdString();
    EXPECT_EQ(*added, 98);
    // The zeros in front make text order the same as number order, which first() and last() rely
    // on below.
    auto q = store().exec("SELECT ctmno, ctmname FROM st.ctm ORDER BY ctmno");
    ASSERT_TRUE(q);
    QStringList numbers;
    while (q->next()) {
        numbers.append(q->value(0).toString());
        if (numbers.last() == u"C00007") {
            EXPECT_EQ(q->value(1).toString(), QStringLiteral("禾澄測試股份有限公司C00007"));
        } else if (numbers.last() == u"C00042") {
            EXPECT_EQ(q->value(1).toString(), QStringLiteral("既有客戶"));
        }
    }
    ASSERT_EQ(numbers.size(), 99);
    EXPECT_EQ(numbers.first(), "C00001");
    EXPECT_EQ(numbers.last(), "C00099");
    // All 99 numbers are present now, so a second run succeeds and adds none.
    auto again = settings::ctmadd(store());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 0);
}

VN_INSTANTIATE_ENGINES(TestCustomers);
