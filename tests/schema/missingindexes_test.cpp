// A data folder made by an older program lacks the indexes declared since:
// bringing it up to date makes exactly those, in one transaction told on
// the status line, and a folder that holds them all is left alone.
#include "builtdb.h"

#include "schema/schema.h"
#include "store/store.h"

#include <gtest/gtest.h>

using namespace vn;

namespace {

class MissingIndexes : public test::BuiltWith<schema::buildAll> {
protected:
    bool holds(const char* db, const char* index)
    {
        auto held = store().heldIndexNames(QString::fromLatin1(db));
        EXPECT_TRUE(held) << held.message().toStdString();
        return held && held->contains(QString::fromLatin1(index), Qt::CaseInsensitive);
    }
    void drop(const char* db, const char* index)
    {
        ASSERT_TRUE(store().run(QStringLiteral("DROP INDEX %1.%2").arg(QLatin1String(db), QLatin1String(index))));
    }
    // The run's status lines.
    store::Result<QStringList> bringUp()
    {
        QStringList lines;
        if (store::Status s = schema::addMissingIndexes(store(), [&lines](const QString& l) { lines << l; }); !s)
            return s;
        return lines;
    }
};

TEST_P(MissingIndexes, TheIndexesAFolderLacksAreMadeAndOnlyThose)
{
    // A folder the program built holds every index it declares, under the
    // names it gives them on this engine.
    auto none = bringUp();
    ASSERT_TRUE(none) << none.message().toStdString();
    EXPECT_TRUE(none->isEmpty()) << none->join(u'\n').toStdString();

    add("oi.course", {{"cono", "C1"}, {"coname", "Course"}, {"unit", "次"}});
    add("rg.illsample", {{"tradeno", "T1"}, {"salesno", "E1"}});
    drop("oi", "course_vx_coname99");
    drop("rg", "illsample_vx_salesno");
    drop("rg", "illsample_vx_spname");
    EXPECT_FALSE(holds("oi", "course_vx_coname99"));
    EXPECT_TRUE(holds("oi", "course_vx_coname"));

    auto made = bringUp();
    ASSERT_TRUE(made) << made.message().toStdString();
    EXPECT_EQ(*made, (QStringList{QStringLiteral("建立索引 COURSE_VX_CONAME99..."), QStringLiteral("建立索引 ILLSAMPLE_VX_SPNAME..."),
                                  QStringLiteral("建立索引 ILLSAMPLE_VX_SALESNO..."), QStringLiteral("完成.")}));
    for (const auto& [db, index] : {std::pair{"oi", "course_vx_coname99"}, {"rg", "illsample_vx_salesno"}, {"rg", "illsample_vx_spname"}})
        EXPECT_TRUE(holds(db, index)) << index;
    auto again = bringUp();
    ASSERT_TRUE(again) << again.message().toStdString();
    EXPECT_TRUE(again->isEmpty());
}

TEST_P(MissingIndexes, AnIndexThatCannotBeMadeLeavesEveryIndexAsItWas)
{
    // The sales documents' number index is unique: with a number held
    // twice it cannot be made, and the customers' index made before it in
    // the same run is taken back with it.
    drop("st", "ctm_ctmn");
    drop("st", "outp_outpn");
    add("st.outp", {{"tradeno", "A0001"}});
    add("st.outp", {{"tradeno", "A0001"}});
    auto failed = bringUp();
    EXPECT_FALSE(failed);
    EXPECT_FALSE(holds("st", "ctm_ctmn"));
    EXPECT_FALSE(holds("st", "outp_outpn"));

    ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.outp WHERE _rid = (SELECT max(_rid) FROM st.outp)")));
    auto made = bringUp();
    ASSERT_TRUE(made) << made.message().toStdString();
    EXPECT_TRUE(holds("st", "ctm_ctmn"));
    EXPECT_TRUE(holds("st", "outp_outpn"));
}

VN_INSTANTIATE_ENGINES(MissingIndexes);

} // namespace
