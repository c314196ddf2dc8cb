// The service-desk database: what _indexcr builds, checked against the
// database itself and against hand-written expectations so that a slip in a
// definition shows; the to-do number key; and the rows of the four views.

#include "schema/cr.h"

#include "builtdb.h"

using namespace vn;
using store::TableDef;
using store::ViewDef;

namespace {

// The position in each list is part of the expectation, because the status lines and the build
// order are both compared against it. A table or view added to the definition must be entered here
// at the same place.
const QStringList kTables = {"svevent", "crseqno", "sveseqno", "wkmsg", "crwkseqno", "vxsendjob", "vxsendrcp"};
const QStringList kViews = {"svevent_sv", "svevent_tv", "wkmsg_sv", "wkmsg_tv", "svevent_v", "wkmsg_v"};

// The database is built before each test body, so a test starts from empty tables and may use
// fixed numbers such as W00001 without meeting rows of another test.
class CrTest : public test::BuiltWith<schema::_indexcr> {};

TEST_P(CrTest, BuildsEveryObjectInOrderAndLeavesTheTablesEmpty)
{
    // Fifteen status lines: the database, seven tables, six views, the end.
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    EXPECT_EQ(m_status.size(), 15);
    const auto def = schema::crDefinition();
    EXPECT_EQ(def.name, "cr");
    expectBuiltAsDefined(def);

    // Written by hand rather than taken from the definition, so that a field lost or doubled there
    // cannot also change what is expected.
    const QMap<QString, int> fieldCounts{
        {"svevent", 103}, {"crseqno", 2}, {"sveseqno", 1}, {"wkmsg", 22}, {"crwkseqno", 1}, {"vxsendjob", 11}, {"vxsendrcp", 9}};
    expectBuildOrder(def, kTables, fieldCounts, kViews);
}

TEST_P(CrTest, FieldNotationsAsTheTablesGiveThem)
{
    // The numbered runs are pinned at their ends and at a point between: ck01 at 55 puts ck10 at
    // 64 and ck42 at 96, and note1 follows at 97. Fields of the same name may differ by table:
    // tradeno is C(10) in svevent and C(20) in wkmsg, and wkhour has no decimals in the first and
    // two in the second.
    expectNotations(schema::crDefinition(), {
        {"svevent", 1, "tradeno", "C(10)"},     {"svevent", 3, "tradetime", "C(20)"},
        {"svevent", 4, "gsno", "C(25)"},        {"svevent", 7, "goodno", "C(20)"},
        {"svevent", 14, "askmemo", "M"},        {"svevent", 17, "svtype", "N(1,0)"},
        {"svevent", 19, "wkhour", "N(10,0)"},   {"svevent", 24, "clsmark", "N(1,0)"},
        {"svevent", 31, "agetext", "M"},        {"svevent", 40, "psalesno", "C(10)"},
        {"svevent", 44, "datatype", "C(20)"},   {"svevent", 46, "clsdata", "C(40)"},
        {"svevent", 50, "datatime", "C(15)"},   {"svevent", 51, "impmark", "I"},
        {"svevent", 53, "svokdate", "D"},       {"svevent", 54, "oktime", "C(15)"},
        {"svevent", 55, "ck01", "I"},           {"svevent", 64, "ck10", "I"},
        {"svevent", 96, "ck42", "I"},           {"svevent", 97, "note1", "C(30)"},
        {"svevent", 100, "note4", "C(30)"},     {"svevent", 101, "note5", "C(150)"},
        {"svevent", 102, "fixtime", "N(10,1)"}, {"svevent", 103, "supno", "C(10)"},
        {"crseqno", 1, "sveventno", "C(10)"},   {"crseqno", 2, "wkmsgno", "C(10)"},
        {"sveseqno", 1, "seqno", "C(10)"},      {"crwkseqno", 1, "seqno", "C(10)"},
        {"wkmsg", 1, "tradeno", "C(20)"},       {"wkmsg", 2, "kindno", "C(30)"},
        {"wkmsg", 4, "tradetime", "C(15)"},     {"wkmsg", 5, "wksub", "C(120)"},
        {"wkmsg", 9, "okmemo", "M"},            {"wkmsg", 12, "chsalesno", "C(10)"},
        {"wkmsg", 15, "impmark", "I"},          {"wkmsg", 18, "msgtype", "C(30)"},
        {"wkmsg", 19, "okmark", "I"},           {"wkmsg", 22, "wkhour", "N(10,2)"},
    });
}

TEST_P(CrTest, TagsInTheirOrderAndTheOneCandidateKey)
{
    // Our own tags (vx_) stand after the system's, which keep their order.
    struct Tag { QString name; QStringList expressions; bool unique; };
    // For each table this is the required start of its tag list, not the whole list. The loop
    // below lets further tags follow under stricter rules, so an extra search index needs no entry
    // here, but a unique one does.
    const QMap<QString, QList<Tag>> expected{
        {"svevent", {{"traden", {"tradeno"}, false}, {"gsn", {"gsno"}, false},
                     {"ctmn", {"ctmno"}, false}, {"goodn", {"goodno"}, false}}},
        {"wkmsg", {{"wkmsgn", {"tradeno"}, true}, {"wkmsgd", {"tradedate"}, false}}},
        {"vxsendjob", {{"vxsendjobn", {"jobno"}, true}, {"vxsendjobf", {"formname", "state"}, false}}},
        {"vxsendrcp", {{"vxsendrcpn", {"jobno", "seq"}, true}, {"vxsendrcps", {"jobno", "state", "seq"}, false}}},
    };
    for (const auto& make : schema::crDefinition().tables) {
        const TableDef t = make();
        SCOPED_TRACE(t.name.toStdString());
        // The counter tables are not in the map and get an empty list, so the rule for further
        // tags applies to them from the first tag on.
        const auto want = expected.value(t.name);
        // The loop runs over the tags that exist, so without this check a missing tag at the end
        // would simply never be compared.
        ASSERT_GE(t.tags.size(), want.size());
        for (int i = 0; i < t.tags.size(); ++i) {
            if (i < want.size()) {
                EXPECT_EQ(t.tags[i].name, want[i].name);
                EXPECT_EQ(t.tags[i].expressions, want[i].expressions);
                EXPECT_EQ(t.tags[i].unique, want[i].unique);
            } else {
                // The underscore matters: vxsendjobn starts with vx but not with vx_, so it would
                // fail here and has to be listed above, where its unique mark is also allowed.
                EXPECT_TRUE(t.tags[i].name.startsWith("vx_")) << t.tags[i].name.toStdString();
                EXPECT_FALSE(t.tags[i].unique);
            }
        }
    }
}

TEST_P(CrTest, ToDoNumbersAreUniqueAmongStoredItems)
{
    add("cr.wkmsg", {{"tradeno", "W00001"}, {"wksub", "回電客戶"}});
    // The texts differ and only the number repeats, so the refusal comes from the key on tradeno
    // and not from comparing whole rows.
    EXPECT_FALSE(insert("cr.wkmsg", {{"tradeno", "W00001"}, {"wksub", "第二筆"}}));
    EXPECT_EQ(count("cr.wkmsg"), 1);
    // A typed number may use all twenty characters.
    add("cr.wkmsg", {{"tradeno", "ABCDEFGHIJ0123456789"}});
    // Deleting an item frees its number at once.
    ASSERT_TRUE(store().run("DELETE FROM cr.wkmsg WHERE tradeno = :n", {{"n", "W00001"}}));
    add("cr.wkmsg", {{"tradeno", "W00001"}, {"wksub", "重新建立"}});
    // The two items are the one with the twenty-character number and the new W00001. The next
    // check then tries to rename the first onto the second.
    EXPECT_EQ(count("cr.wkmsg"), 2);
    // Updating an item onto another's number is refused as well.
    EXPECT_FALSE(store().run("UPDATE cr.wkmsg SET tradeno = :n WHERE tradeno = :o",
                             {{"n", "W00001"}, {"o", "ABCDEFGHIJ0123456789"}}));

    // Messages have no key: a second record with the same number stands.
    add("cr.svevent", {{"tradeno", "M00001"}});
    add("cr.svevent", {{"tradeno", "M00001"}});
    // An empty start key lists from the beginning, so both records must come back, not just one
    // for the shared number.
    EXPECT_EQ(viewColumn("svevent_sv", "tradeno", {{"pkeyvalue", ""}}), QStringList({"M00001", "M00001"}));
}

TEST_P(CrTest, PickerListsStartAtTheStartKeyAndSendNothing)
{
    for (const char* table : {"svevent", "wkmsg"}) {
        SCOPED_TRACE(table);
        const QString view = QString::fromLatin1(table) + "_sv";
        const ViewDef* v = store().catalog().view(view);
        const TableDef* t = store().catalog().table(QStringLiteral("cr.%1").arg(table));
        ASSERT_NE(v, nullptr);
        ASSERT_NE(t, nullptr);
        // The view as a whole sends nothing, yet the loop below expects every field to be marked
        // updatable with a full update name. The switch on the view decides, not the marks on the
        // fields.
        EXPECT_FALSE(v->props.sendUpdates);
        EXPECT_TRUE(v->keyFields().isEmpty());
        ASSERT_EQ(v->fields.size(), t->fields.size());
        for (int i = 0; i < t->fields.size(); ++i) {
            EXPECT_EQ(v->fields[i].type, t->fields[i]);
            EXPECT_TRUE(v->fields[i].updatable);
            EXPECT_EQ(v->fields[i].updateName, QStringLiteral("cr!%1.%2").arg(table, t->fields[i].name));
        }
        expectStartsAtStartKey(view, QStringLiteral("cr.%1").arg(table), "tradeno");
    }
}

TEST_P(CrTest, BoardsListTheOpenItemsOldestFirst)
{
    // The two boards differ in the column that closes an item, clsmark for svevent and okmark for
    // wkmsg; the same rows and the same order must hold for both.
    struct Board { const char* table; const char* closedMark; };
    for (const Board b : {Board{"svevent", "clsmark"}, Board{"wkmsg", "okmark"}}) {
        SCOPED_TRACE(b.table);
        const QString table = QStringLiteral("cr.%1").arg(b.table);
        const QString view = QString::fromLatin1(b.table) + "_tv";
        // Dates as the store keeps them: text YYYY-MM-DD.
        const QString d1 = "2026-12-01", d2 = "2026-12-02";
        // Times with and without seconds sort together by their text.
        add(table, {{"tradeno", "N4"}, {"tradedate", d2}, {"tradetime", "09:05"}, {b.closedMark, 0}});
        add(table, {{"tradeno", "N2"}, {"tradedate", d1}, {"tradetime", "14:30:10"}, {b.closedMark, 0}});
        // A mark of 2 still counts as open. Of the values used here, 1 is the one that takes an
        // item off the board.
        add(table, {{"tradeno", "N1"}, {"tradedate", d1}, {"tradetime", "08:15"}, {b.closedMark, 2}});
        add(table, {{"tradeno", "N3"}, {"tradedate", d1}, {"tradetime", "14:31"}, {b.closedMark, 1}});
        // No mark is given at all, so whatever the store puts in the column for a new row must
        // read as open.
        add(table, {{"tradeno", "N5"}, {"tradedate", d1}, {"tradetime", "14:30:59"}});
        // N1 leads at 08:15 on the first day, then 14:30:10 and 14:30:59. N4 comes last in spite
        // of its early 09:05, because the date sorts before the time, and N3 is left out as
        // closed.
        EXPECT_EQ(viewColumn(view, "tradeno"), QStringList({"N1", "N2", "N5", "N4"}));

        const ViewDef* v = store().catalog().view(view);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->props.sendUpdates);
        // Unlike the pickers, a board takes no start key and none of its fields is updatable, so
        // it can be opened without any values.
        EXPECT_TRUE(v->parameters().isEmpty());
        EXPECT_TRUE(v->keyFields().isEmpty());
        for (const auto& f : v->fields)
            EXPECT_FALSE(f.updatable) << f.name.toStdString();
    }
}

TEST_P(CrTest, RebuildingReplacesTheDatabaseWithAnEmptyOne)
{
    // Rows go into both kinds of counter as well as into the items, so a rebuild that kept any of
    // these tables would be noticed.
    add("cr.crseqno", {{"sveventno", "M00012"}, {"wkmsgno", "W00003"}});
    add("cr.wkmsg", {{"tradeno", "W00003"}});
    add("cr.sveseqno", {{"seqno", "2026122601"}});
    build(schema::_indexcr);
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    expectBuiltAsDefined(schema::crDefinition());
    // The key is back after the rebuild.
    add("cr.wkmsg", {{"tradeno", "W00003"}});
    // W00003 was also stored before the rebuild. That it can be added once more shows the old row
    // is gone, and the refusal of the next one shows that the unique index was made again.
    EXPECT_FALSE(insert("cr.wkmsg", {{"tradeno", "W00003"}}));
}

} // namespace

// This stands after the anonymous namespace, which is still visible in the same file, and gives
// the TEST_P bodies the parameters they run with.
VN_INSTANTIATE_ENGINES(CrTest);
