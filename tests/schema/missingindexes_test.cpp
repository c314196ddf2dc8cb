// A data folder made by an older program lacks the indexes declared since:
// bringing it up to date makes exactly those, in one transaction told on
// the status line, and a folder that holds them all is left alone.
#include "builtdb.h"

#include "schema/schema.h"
#include "store/dialect.h"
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
    drop("oi", "cobom_vx_coname99");
    drop("rg", "illsample_vx_salesno");
    drop("rg", "illsample_vx_spname");
    EXPECT_FALSE(holds("oi", "cobom_vx_coname99"));
    EXPECT_TRUE(holds("oi", "course_vx_coname"));

    auto made = bringUp();
    ASSERT_TRUE(made) << made.message().toStdString();
    EXPECT_EQ(*made, (QStringList{QStringLiteral("建立索引 COBOM_VX_CONAME99..."), QStringLiteral("建立索引 ILLSAMPLE_VX_SPNAME..."),
                                  QStringLiteral("建立索引 ILLSAMPLE_VX_SALESNO..."), QStringLiteral("完成.")}));
    for (const auto& [db, index] : {std::pair{"oi", "cobom_vx_coname99"}, {"rg", "illsample_vx_salesno"}, {"rg", "illsample_vx_spname"}})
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

// The packages' kept name and unit: a folder whose package table lacks
// them (no columns, no triggers, no indexes) gets them as it opens, each
// package's values filled as the lists look them up, kept from then on.
TEST_P(MissingIndexes, TheKeptColumnsAFolderLacksAreAddedAndFilled)
{
    const QString long1 = QString(120, u'x');
    add("oi.course", {{"cono", "C1"}, {"coname", "Zeta"}, {"unit", "次"}});
    add("oi.course", {{"cono", "C1"}, {"coname", "Alpha"}, {"unit", "組"}});
    add("oi.course", {{"cono", "C2"}, {"coname", long1}, {"unit", "堂"}});
    for (const char* code : {"C2", "N1", "C1", "C1"})
        add("oi.cobom", {{"bcono", code}});
    const store::TableDef* cobom = store().catalog().table(QStringLiteral("oi.cobom"));
    ASSERT_TRUE(cobom);
    const bool server = engine() == store::Engine::PostgreSQL;
    for (const QString& trigger : store().dialect().keepingTriggers(*cobom))
        ASSERT_TRUE(store().run(server ? QStringLiteral("DROP TRIGGER %1 ON oi.%2").arg(trigger, trigger == u"vn_keep_cobom" ? "cobom" : "course")
                                       : QStringLiteral("DROP TRIGGER oi.%1").arg(trigger)));
    drop("oi", "cobom_vx_coname99");
    drop("oi", "cobom_vx_unit");
    for (const char* column : {"_coname99", "_unit"})
        ASSERT_TRUE(store().run(QStringLiteral("ALTER TABLE oi.cobom DROP COLUMN %1").arg(QLatin1String(column))));
    ASSERT_FALSE(store().columnNames("oi", "cobom").contains("_unit"));

    QStringList lines;
    ASSERT_TRUE(schema::addKeptColumns(store(), [&lines](const QString& l) { lines << l; }));
    EXPECT_EQ(lines, QStringList{QStringLiteral("更新資料表 COBOM...")});
    auto made = bringUp();
    ASSERT_TRUE(made) << made.message().toStdString();
    EXPECT_TRUE(holds("oi", "cobom_vx_coname99"));
    EXPECT_TRUE(holds("oi", "cobom_vx_unit"));

    // The values as the lists look each one up.
    auto rows = [this](const char* name, const char* unit) {
        return firstColumn(QStringLiteral("SELECT bcono || '|' || %1 || '|' || %2 FROM oi.cobom cobom ORDER BY _rid")
                               .arg(QLatin1String(name), QLatin1String(unit)));
    };
    const char* lookedUpName = "substr(coalesce((SELECT min(c.coname) FROM oi.course c WHERE c.cono = cobom.bcono), ''), 1, 99)";
    const char* lookedUpUnit = "coalesce((SELECT min(c.unit) FROM oi.course c WHERE c.cono = cobom.bcono), '')";
    const QStringList kept = rows("_coname99", "_unit");
    EXPECT_EQ(kept, rows(lookedUpName, lookedUpUnit));
    EXPECT_EQ(kept.value(0), QStringLiteral("C2|") + QString(99, u'x') + QStringLiteral("|堂"));
    EXPECT_EQ(kept.value(1), QStringLiteral("N1||"));
    EXPECT_TRUE(kept.value(2).startsWith(QStringLiteral("C1|Alpha|")));
    // Kept from then on, and a folder that holds them is left alone.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE oi.course SET coname = 'Beta', unit = '次' WHERE coname = 'Alpha'")));
    ASSERT_TRUE(store().run(QStringLiteral("INSERT INTO oi.course (cono, coname, unit) VALUES ('N1', 'New', '組')")));
    EXPECT_EQ(rows("_coname99", "_unit"), rows(lookedUpName, lookedUpUnit));
    EXPECT_TRUE(rows("_coname99", "_unit").value(2).startsWith(QStringLiteral("C1|Beta|")));
    lines.clear();
    ASSERT_TRUE(schema::addKeptColumns(store(), [&lines](const QString& l) { lines << l; }));
    EXPECT_TRUE(lines.isEmpty());
}

VN_INSTANTIATE_ENGINES(MissingIndexes);

} // namespace
