// The structure update leaves the planner statistics of the rows it put
// back, and the columns the store keeps from other rows filled and kept.
#include "framework/dbrebuild.h"
#include "schema/oi.h"
#include "schema/st.h"
#include "schema/schema.h"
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

// The packages' kept course name and unit are no fields: the copy does not
// carry them, and the database built again fills them from its courses and
// keeps them from then on.
TEST_P(StructureUpdate, KeptColumnsAreFilledAgainAndKept)
{
    schema::registerAll(store().catalog());
    // The course database's views read the main database's tables.
    ASSERT_TRUE(schema::_indexst(store(), {}));
    auto built = schema::_indexoi(store(), {});
    ASSERT_TRUE(built) << built.message().toStdString();
    ASSERT_TRUE(store().run("INSERT INTO oi.course (cono, coname, unit) VALUES ('C1', 'Zeta', 'B'), ('C1', 'Alpha', 'A'), ('C2', 'Two', 'T')"));
    ASSERT_TRUE(store().run("INSERT INTO oi.cobom (bcono) VALUES ('C2'), ('N1'), ('C1')"));
    auto keys = [this] {
        QStringList out;
        auto q = store().exec("SELECT bcono || '|' || _coname99 || '|' || _unit FROM oi.cobom ORDER BY _rid");
        EXPECT_TRUE(q) << q.message().toStdString();
        while (q && q->next())
            out.append(q->value(0).toString());
        return out;
    };
    const QStringList kept{"C2|Two|T", "N1||", "C1|Alpha|A"};
    EXPECT_EQ(keys(), kept);
    const QString copies = temp().dir->filePath("bak/oi");
    ASSERT_TRUE(framework::backupDatabase(store(), "oi", copies));
    auto s = framework::rebuildDatabase(store(), "oi", copies);
    ASSERT_TRUE(s) << s.message().toStdString();
    EXPECT_EQ(keys(), kept);
    ASSERT_TRUE(store().run("UPDATE oi.course SET cono = 'N1' WHERE cono = 'C2'"));
    EXPECT_EQ(keys(), (QStringList{"C2||", "N1|Two|T", "C1|Alpha|A"}));
}

VN_INSTANTIATE_ENGINES(StructureUpdate);
