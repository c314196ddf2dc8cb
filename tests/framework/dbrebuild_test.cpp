// The structure update leaves the planner statistics of the rows it put back.
#include "framework/dbrebuild.h"
#include "store/buildprogram.h"
#include "support/planfixture.h"
#include "support/storefixture.h"

#include <QDir>

using namespace vn;

class StructureUpdate : public test::StoreTest {};

TEST_P(StructureUpdate, RefilledTablesHaveStatistics)
{
    const QString copies = temp().dir->filePath("copies");
    {
        store::StoreConfig c;
        c.dataDir = copies;
        auto copy = store::Store::open(c);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(store::runBuildProgram(**copy, test::planFixture(), {}));
        ASSERT_TRUE((*copy)->run(test::planFixtureFill(10000)));
    }
    store().catalog().addDatabase(test::planFixture());
    ASSERT_TRUE(store::runBuildProgram(store(), test::planFixture(), {}));
    ASSERT_TRUE(framework::rebuildDatabase(store(), "cr", copies));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM cr.lines")->toInt(), 10000);
    const QString plan = test::queryPlan(store(), test::planFixtureQuery());
    EXPECT_TRUE(plan.contains("lines_nok")) << plan.toStdString();
}

VN_INSTANTIATE_ENGINES(StructureUpdate);
