// The course database: what _indexoi builds, checked against the database
// itself and against hand-written expectations, so a slip in a definition
// shows; and the views' rows for the rules that are particular to them.

#include "schema/oi.h"
#include "schema/oi_touch.h"
#include "schema/st.h"

#include "schema/builtdb.h"
#include "store/datasession.h"

#include <QSet>

using namespace vn;
using store::FieldDef;
using store::TableDef;
using store::ViewDef;

namespace {

// The build order, written out by hand.
const QStringList kTables = {
    "ctmitema", "ctmitemb", "ctmitemc", "course", "cobom", "cobitem", "cooutp",
    "coopitem", "coopitemg", "cosalc", "cositem", "cositem2", "cooutpseqno", "cokind",
    "coseqno", "scbook", "coscpay", "cash", "cashi", "costi", "tstime", "tsitime",
    "tsscview", "scbkitem", "icd",
};
// The build order of the views, written by hand. ViewsCarryTheirTablesFieldsKeysAndMarks walks
// this list and the definition's views by the same index, so the order counts as much as the
// names: two views swapped here fail although both exist. A new view must be entered at the place
// where it is built, and the 33 in the status line test raised with it.
const QStringList kViews = {
    "ctmitema_v", "ctmitemb_v", "ctmitemc_v", "cobom_v", "cobom_sv", "cobitem_v",
    "course_v", "course_sv", "cooutp_sv", "cooutp_v", "coopitem_v", "coopitemg_v",
    "cosalc_sv", "cosalc_v", "cositem_v", "cositem2_v", "coscpay_v", "cokind_v",
    "scbook_sv", "scbook_tv", "scbook_v", "cositem2_tv", "course_sv2", "cash_v", "cash_sv",
    "cashi_v", "costi_v", "costi_sv", "tstime_sv", "tstime_v", "tsitime_v",
    "tsscview_tv", "icd_sv",
};

// The course database's own tables and views; the touch front end's, which
// follow them in the same database, are checked by the touch tests.
store::DatabaseDef courseDefinition()
{
    // The full definition holds the touch objects at the end of both lists, so cutting as many
    // entries off the end as the touch lists have leaves the course part. This holds only while
    // the touch objects come last: one placed among the course objects would stay in, and a course
    // object would be cut off in its stead.
    store::DatabaseDef def = schema::oiDefinition();
    def.tables = def.tables.mid(0, def.tables.size() - schema::touchTables().size());
    def.views = def.views.mid(0, def.views.size() - schema::touchViews().size());
    return def;
}

// The status lines of the touch part that follows the course database's own.
QStringList touchStatus()
{
    // One line per touch table, then one per touch view, each definition being made just to read
    // its name. The tests here use the length of this list, to add the touch part to a fixed count
    // of course lines.
    QStringList lines;
    for (const auto& make : schema::touchTables())
        lines.append(QStringLiteral("建立資料表 %1...").arg(make().name.toUpper()));
    for (const auto& make : schema::touchViews())
        lines.append(QStringLiteral("建立檢視 %1...").arg(make().name.toUpper()));
    return lines;
}

// Each test starts from a freshly built course database with the st database beside it. The
// build's status lines are in m_status, and the tables are empty until a test adds rows, which the
// exact counts in the tests rely on.
class OiTest : public test::BuiltDatabaseTest {
protected:
    void SetUp() override
    {
        BuiltDatabaseTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, and a skip does not stop
        // this one either. Without this check the builds below would go on with a store that was
        // not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The touch views read the goods and customer masters.
        auto s = schema::_indexst(store(), {});
        // st has to stand before the course build runs, because views can only be made over tables
        // that exist. Its build is given an empty callback, so its lines do not mix with those the
        // tests count in m_status.
        ASSERT_TRUE(s) << s.message().toStdString();
        build(schema::_indexoi);
    }
    // Puts the database name before a bare table name: "course" becomes "oi.course", the form that
    // add, count and the catalog's table lookup are given here.
    static QString oi(const QString& table) { return QStringLiteral("oi.") + table; }
};

// Checks the lines of the build done in SetUp, so the test itself builds nothing. All tables come
// before all views, which is why the touch tables go between the course tables and the course
// views and are not put at the end.
TEST_P(OiTest, StatusLinesNameEveryObjectInBuildOrder)
{
    // The touch front end's tables follow the course tables, its views the
    // course views.
    QStringList tables = kTables, views = kViews;
    for (const auto& make : schema::touchTables())
        tables.append(make().name);
    for (const auto& make : schema::touchViews())
        views.append(make().name);
    EXPECT_EQ(m_status, expectedStatus(tables, views));
    // The count is written in plain numbers: one opening line, 25 tables, 33 views and one closing
    // line make 60, and the touch lines are added to that. An object dropped from both the
    // definition and the hand-written list would pass the comparison above but change this sum.
    EXPECT_EQ(m_status.size(), 1 + 25 + 33 + 1 + touchStatus().size());
}

// Works in two steps: the definition is held against the hand-written names and counts, then the
// database against the definition. Together they tie the built tables to the hand-written lists,
// which neither step does alone.
TEST_P(OiTest, TablesHoldTheirFieldsInStoredOrder)
{
    // Field counts as the table list gives them.
    const QMap<QString, int> fieldCounts{
        {"ctmitema", 11}, {"ctmitemb", 10}, {"ctmitemc", 20}, {"course", 35}, {"cobom", 4},
        {"cobitem", 6}, {"cooutp", 34}, {"coopitem", 39}, {"coopitemg", 11}, {"cosalc", 20},
        {"cositem", 16}, {"cositem2", 13}, {"cooutpseqno", 1}, {"cokind", 3}, {"coseqno", 1},
        {"scbook", 11}, {"coscpay", 13}, {"cash", 9}, {"cashi", 17}, {"costi", 8},
        {"tstime", 4}, {"tsitime", 7}, {"tsscview", 53}, {"scbkitem", 11}, {"icd", 4},
    };
    // The touch objects are cut off first, since neither kTables, the field counts nor kViews has
    // an entry for them.
    const auto def = courseDefinition();
    expectBuildOrder(def, kTables, fieldCounts, kViews);
    // Columns in stored order, one index per tag, no row (counters included).
    expectBuiltAsDefined(def);
}

// Naming both ends of a numbered run fixes its length. In tsscview sec01 stands at 4 and sec48 at
// 51, and 4 + 47 = 51, so no field can slip in or out between them unnoticed. In cooutp ssalesno2
// at 26 and ssalesno10 at 34 do the same for nine fields. Where the position equals the table's
// field count, as with course 35, the entry is the last field.
TEST_P(OiTest, FieldNotationsAsTheTablesGiveThem)
{
    // Position (1-based), name and notation of fields where a slip is easy:
    // odd widths and decimals, the slot runs, the last fields.
    expectNotations(courseDefinition(), {
        {"ctmitema", 4, "line_no", "N(4,0)"},     {"ctmitema", 11, "pkno", "I"},
        {"ctmitemb", 1, "line_no", "N(5,1)"},     {"ctmitemc", 5, "artype", "N(1,0)"},
        {"ctmitemc", 7, "rmemo", "M"},            {"ctmitemc", 11, "ctmno", "C(20)"},
        {"ctmitemc", 19, "photo6", "C(40)"},      {"ctmitemc", 20, "salesno", "C(10)"},
        {"course", 1, "cono", "C(20)"},           {"course", 5, "unit", "C(4)"},
        {"course", 12, "listprice5", "N(14,4)"},  {"course", 13, "desc2", "M"},
        {"course", 18, "bommk", "I"},             {"course", 32, "price10", "N(14,4)"},
        {"course", 35, "chkmark", "I"},           {"cokind", 2, "cokname", "C(40)"},
        {"cobom", 1, "imaxno", "I"},              {"cobitem", 4, "bomqty", "N(13,3)"},
        {"cooutp", 3, "addresss", "C(50)"},       {"cooutp", 7, "dtime", "C(5)"},
        {"cooutp", 19, "rem", "M"},               {"cooutp", 25, "exrate", "N(10,4)"},
        {"cooutp", 26, "ssalesno2", "C(10)"},     {"cooutp", 34, "ssalesno10", "C(10)"},
        {"coopitem", 7, "discrate", "N(10,4)"},   {"coopitem", 19, "scpkno", "I"},
        {"coopitem", 21, "bonusprice", "N(14,4)"}, {"coopitem", 22, "ssalesno2", "C(10)"},
        {"coopitem", 30, "ssalesno10", "C(10)"},  {"coopitem", 31, "aprice2", "N(14,4)"},
        {"coopitem", 39, "aprice10", "N(14,4)"},  {"coopitemg", 4, "tradeqty", "N(13,4)"},
        {"cosalc", 8, "exrate", "N(10,4)"},       {"cosalc", 17, "remark", "M"},
        {"cosalc", 20, "dsalesno", "C(10)"},      {"cositem", 7, "discrate", "N(10,6)"},
        {"cositem", 16, "saleprice", "N(14,4)"},  {"cositem2", 4, "foday", "N(13,3)"},
        {"cositem2", 8, "clsmark", "I"},          {"cooutpseqno", 1, "seqno", "C(10)"},
        {"coseqno", 1, "seqno", "C(10)"},         {"scbook", 7, "ttime", "C(5)"},
        {"scbook", 10, "sernote", "M"},           {"coscpay", 2, "paynum", "C(6)"},
        {"coscpay", 7, "moneypay", "N(14,4)"},    {"cash", 3, "tpricea", "N(14,2)"},
        {"cashi", 10, "amount", "N(10,4)"},       {"cashi", 17, "caseno", "C(10)"},
        {"costi", 6, "planmonth", "N(2,0)"},      {"costi", 7, "planday", "N(2)"},
        {"tstime", 3, "rem", "C(150)"},           {"tsitime", 6, "intvtime", "C(10)"},
        {"tsscview", 4, "sec01", "I"},            {"tsscview", 51, "sec48", "I"},
        {"tsscview", 52, "selmk", "I"},           {"tsscview", 53, "salesno", "C(10)"},
        {"scbkitem", 1, "orderno", "C(15)"},      {"scbkitem", 11, "tradedate", "D"},
        {"icd", 4, "icddesc", "M"},
    });
}

// Works from both sides. Each tag found in the definition must be in the list below or begin with
// vx_, and the count at the end makes sure that every listed tag was met. A misspelt system tag
// fails twice: it has no vx_ prefix, and its table does not get into the set.
TEST_P(OiTest, TagsAreTheSystemsOwnOrMarkedAsOurs)
{
    // The system's own tags, by name and key; every other tag is one of ours
    // and says so. (That each tag has its index is checked with the columns.)
    struct Tag { const char* table; const char* name; QStringList expressions; };
    // Each of the 15 rows names a different table. The set of table names filled below can
    // therefore stand for the number of tags found; a second row for the same table would break
    // that and need a set of table and tag names.
    const Tag systemTags[] = {
        {"ctmitema", "ctmno", {"ctmno"}},    {"ctmitemc", "ritemn", {"ctmno"}},
        {"course", "coursen", {"cono"}},     {"cobom", "cobomn", {"bcono"}},
        {"cooutp", "cooutpn", {"tradeno"}},  {"cosalc", "cosalcn", {"salcno"}},
        {"cokind", "cokn", {"cokno"}},       {"scbook", "scbookn", {"tradeno"}},
        {"cash", "cashn", {"tradeno"}},      {"cashi", "cashin", {"tradeno"}},
        {"costi", "itemn", {"itemno"}},      {"tstime", "tstimen", {"timeno"}},
        {"tsitime", "tsitimen", {"timeno", "pkno"}},
        {"scbkitem", "tssitemn", {"orderno", "pkno"}},
        {"icd", "icdnon", {"icdno"}},
    };
    QSet<QString> seen;
    for (const auto& make : courseDefinition().tables) {
        const TableDef t = make();
        SCOPED_TRACE(t.name.toStdString());
        for (const auto& tag : t.tags) {
            // Applies to our own tags as well as the system's. A unique tag would make the store
            // refuse a repeated key, which DuplicateCodesAreLeftToTheScreens expects it to take.
            EXPECT_FALSE(tag.unique) << "duplicate keys are allowed: " << tag.name.toStdString();
            bool isSystem = false;
            for (const auto& s : systemTags)
                if (t.name == s.table && tag.name == s.name) {
                    // The key expressions are compared as a list, so their order counts: tsitimen
                    // must be timeno and then pkno, not the other way round.
                    EXPECT_EQ(tag.expressions, s.expressions);
                    // Only a match on both table and tag name gets here, so a table whose tags are
                    // all our own never enters the set.
                    seen.insert(t.name);
                    isSystem = true;
                }
            if (!isSystem) {
                EXPECT_TRUE(tag.name.startsWith("vx_")) << tag.name.toStdString();
            }
        }
    }
    // The loop above looks only at tags that exist, so a listed tag gone from the definition would
    // raise no failure there. It shows here, as a set of 14.
    EXPECT_EQ(seen.size(), 15);   // 25 tables, ten without a tag of the system
}

TEST_P(OiTest, DuplicateCodesAreLeftToTheScreens)
{
    // No tag is a key: uniqueness of codes and numbers rests on the
    // numbering and the screens' checks, not on the store.
    struct Case { const char* table; const char* key; };
    // Six tables whose code or number has a tag of its own, where a unique index would be the
    // easiest slip to make. Each gets the same key twice, and both rows must be stored. The count
    // of 2 also relies on the fixture leaving the table empty.
    for (const auto& c : {Case{"course", "cono"}, Case{"cokind", "cokno"}, Case{"cobom", "bcono"},
                          Case{"cosalc", "salcno"}, Case{"cooutp", "tradeno"}, Case{"icd", "icdno"}}) {
        SCOPED_TRACE(c.table);
        add(oi(c.table), {{c.key, "K001"}});
        add(oi(c.table), {{c.key, "K001"}});
        EXPECT_EQ(count(oi(c.table)), 2);
    }
}

// The rules differ by group. An editing view sends its updates, has keys and names its base table;
// a marked view names the table but sends nothing; the rest name no table and have no updatable
// field. Membership in the two lists below decides which rule applies, so a new view that edits or
// carries marks must be entered in the right one.
TEST_P(OiTest, ViewsCarryTheirTablesFieldsKeysAndMarks)
{
    // Key fields of the 19 editing views; the 13 read-only views name none.
    const QMap<QString, QStringList> keys{
        {"ctmitema_v", {"ctmno", "pkno"}}, {"ctmitemb_v", {"ctmno", "pkno"}},
        {"ctmitemc_v", {"ctmno", "pkno"}}, {"cobom_v", {"bcono"}},
        {"cobitem_v", {"bcono", "pkno"}},  {"course_v", {"cono"}},
        {"cooutp_v", {"tradeno"}},         {"coopitem_v", {"pkno", "tradeno"}},
        {"coopitemg_v", {"pkno", "tradeno"}}, {"cosalc_v", {"salcno"}},
        {"cositem_v", {"salcno", "pkno"}}, {"cositem2_v", {"salcno", "pkno"}},
        {"coscpay_v", {"salcno", "pkno"}}, {"cokind_v", {"cokno", "pkno"}},
        {"cash_v", {"tradeno"}},           {"cashi_v", {"tradeno", "line_no"}},
        {"costi_v", {"itemno"}},           {"tstime_v", {"timeno"}},
        {"tsitime_v", {"timeno", "pkno"}}, {"scbook_v", {"tradeno"}},
    };
    // Read-only views whose fields still carry the updatable mark.
    const QSet<QString> marked{"course_sv", "course_sv2", "cooutp_sv", "cosalc_sv",
                               "scbook_sv", "tstime_sv", "tsscview_tv"};
    const auto def = courseDefinition();
    // Must stop the test when the lengths differ, because the loop uses one index for both lists
    // and would read past the end of kViews.
    ASSERT_EQ(def.views.size(), kViews.size());
    for (int i = 0; i < def.views.size(); ++i) {
        const ViewDef v = def.views[i]();
        SCOPED_TRACE(v.name.toStdString());
        EXPECT_EQ(v.name, kViews[i]);
        // The definition alone would not show that the view was built; this asks the store's own
        // catalog for it.
        ASSERT_NE(store().catalog().view(v.name), nullptr);
        const TableDef* base = store().catalog().table(v.baseTable);
        ASSERT_NE(base, nullptr);
        // These views add no fields of their own, so the counts must be equal. This has to be an
        // ASSERT, since the field loop below indexes the base table with the view's field number.
        ASSERT_EQ(v.fields.size(), base->fields.size());
        const bool editing = keys.contains(v.name);
        EXPECT_EQ(v.props.sendUpdates, editing);
        // Both key lists are sorted before they are compared, so the order in which a view names
        // its keys does not matter here: coopitem_v is listed with pkno first and cositem_v with
        // pkno last. For a read-only view value() gives an empty list, which requires that it has
        // no keys.
        QStringList viewKeys = v.keyFields(), expectedKeys = keys.value(v.name);
        viewKeys.sort();
        expectedKeys.sort();
        EXPECT_EQ(viewKeys, expectedKeys);
        // Update names put an exclamation mark between database and table, unlike the dot used in
        // SQL: the table is "oi!course", and its field coname is "oi!course.coname".
        const QString table = "oi!" + base->name;
        // A view whose fields name their base fields names its table too.
        EXPECT_EQ(v.props.tables, editing || marked.contains(v.name) ? table : QString());
        for (int f = 0; f < v.fields.size(); ++f) {
            const auto& vf = v.fields[f];
            EXPECT_EQ(vf.name, base->fields[f].name);
            EXPECT_EQ(vf.type, base->fields[f]);
            EXPECT_TRUE(vf.expression.isEmpty());
            // The course code is the one exception: course_v edits its table, but cono is neither
            // updatable nor given an update name. CourseEditingSetNeverWritesTheCourseCode shows
            // the effect on a stored row.
            const bool updatable = (editing || marked.contains(v.name))
                                   && !(v.name == "course_v" && vf.name == "cono");
            EXPECT_EQ(vf.updatable, updatable) << vf.name.toStdString();
            // The mark and the name go together: a field that is not updatable must have an empty
            // update name, not merely an unused one.
            EXPECT_EQ(vf.updateName, updatable ? table + "." + vf.name : QString());
        }
    }
}

TEST_P(OiTest, CourseEditingSetNeverWritesTheCourseCode)
{
    add("oi.course", {{"cono", "C001"}, {"coname", "臉部護理"}});
    store::DataSession session(store());
    auto v = session.openView("course_v", store::Buffering::Table);
    ASSERT_TRUE(v) << v.message().toStdString();
    store::Cursor& c = **v;
    // The field that is never written is also the view's only key, so the row is still identified
    // by it.
    EXPECT_EQ(c.view().keyFields(), QStringList({"cono"}));
    ASSERT_EQ(c.reccount(), 1);
    // Changing the code in the cursor is allowed and reports success. It is left out only when the
    // row is written, so a caller cannot tell from this result that the new code will not be
    // stored.
    ASSERT_TRUE(c.setValue("cono", "C999"));
    ASSERT_TRUE(c.setValue("coname", "全身護理"));
    auto s = c.tableupdate();
    // The update must succeed, not fail on the changed code, and must still reach the stored row
    // although the cursor now holds C999 as its key.
    ASSERT_TRUE(s) << s.message().toStdString();
    // The other fields go back; the code stays as it was.
    EXPECT_EQ(firstColumn("SELECT cono FROM oi.course"), QStringList({"C001"}));
    EXPECT_EQ(firstColumn("SELECT coname FROM oi.course"), QStringList({"全身護理"}));
}

// Puts a row into an ordinary table and one into a counter table before building again, since a
// build that kept either would carry old numbers into the new database.
TEST_P(OiTest, RebuildingReplacesTheDatabaseWithEmptyTables)
{
    add("oi.course", {{"cono", "C001"}, {"coname", "臉部護理"}});
    add("oi.coseqno", {{"seqno", "2026122601"}});
    build(schema::_indexoi);
    // 60 is the course part of a single run, 1 + 25 + 33 + 1. The fixture has already built once,
    // so m_status must hold the second run's lines alone; both runs together would give twice the
    // number.
    EXPECT_EQ(m_status.size(), 60 + touchStatus().size());
    for (const auto& t : kTables)
        EXPECT_EQ(count(oi(t)), 0) << t.toStdString();
}

// Each case has a table of its own, so the rows added for one list never turn up in another. A new
// case over a table already used here would break the exact lists expected below.
TEST_P(OiTest, LookupListsStartAtTheStartKey)
{
    struct Case { const char* view; const char* table; const char* key; };
    const Case cases[] = {
        {"cobom_sv", "cobom", "bcono"},     {"course_sv", "course", "cono"},
        {"cooutp_sv", "cooutp", "tradeno"}, {"cosalc_sv", "cosalc", "salcno"},
        {"scbook_sv", "scbook", "tradeno"}, {"cash_sv", "cash", "tradeno"},
        {"costi_sv", "costi", "itemno"},    {"tstime_sv", "tstime", "timeno"},
        {"icd_sv", "icd", "icdno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        // Added out of order on purpose: a list that came back in stored order would start with
        // B001 and fail.
        for (const char* k : {"B001", "A002", "C001", "A001"})
            add(oi(c.table), {{c.key, k}});
        auto from = [&](const char* start) { return viewColumn(c.view, c.key, {{"pkeyvalue", start}}); };
        EXPECT_EQ(from(""), QStringList({"A001", "A002", "B001", "C001"}));
        EXPECT_EQ(from("A002"), QStringList({"A002", "B001", "C001"}));   // the key itself included
        EXPECT_EQ(from("B"), QStringList({"B001", "C001"}));              // a prefix counts as equal
        EXPECT_EQ(from("D"), QStringList());
        // All four rows are still in the table, so the shorter lists above come from the view's
        // start condition and not from lost rows.
        EXPECT_EQ(count(oi(c.table)), 4);
    }
}

// No parameter is passed, so nothing narrows the rows. The row with a blank key is part of the set
// as well and sorts first, where a start key condition or a filter on blank codes would be
// noticed.
TEST_P(OiTest, EditingSetsHoldTheWholeTableInKeyOrder)
{
    struct Case { const char* view; const char* table; const char* key; };
    const Case cases[] = {
        {"cobom_v", "cobom", "bcono"},     {"course_v", "course", "cono"},
        {"cooutp_v", "cooutp", "tradeno"}, {"cosalc_v", "cosalc", "salcno"},
        {"cokind_v", "cokind", "cokno"},   {"cash_v", "cash", "tradeno"},
        {"costi_v", "costi", "itemno"},    {"tstime_v", "tstime", "timeno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        for (const char* k : {"B001", "", "A002", "A001"})
            add(oi(c.table), {{c.key, k}});
        EXPECT_EQ(viewColumn(c.view, c.key), QStringList({"", "A001", "A002", "B001"}));
    }
}

TEST_P(OiTest, PackagePickerOffersOnlyCoursesMarkedAsPackages)
{
    // The three values of bommk separate an exact test from a looser one. Only 1 counts as a
    // package: 0 is left out, and so is 2, which a test for "not zero" would let in. P002 is added
    // before P001 to show that the picker sorts by code.
    add("oi.course", {{"cono", "C001"}, {"bommk", 0}});
    add("oi.course", {{"cono", "P002"}, {"bommk", 1}});
    add("oi.course", {{"cono", "P001"}, {"bommk", 1}});
    add("oi.course", {{"cono", "P003"}, {"bommk", 2}});
    EXPECT_EQ(viewColumn("course_sv2", "cono", {{"pkeyvalue", ""}}), QStringList({"P001", "P002"}));
    EXPECT_EQ(viewColumn("course_sv2", "cono", {{"pkeyvalue", "P002"}}), QStringList({"P002"}));
    // The general course list over the same rows takes no notice of the mark and shows all four.
    EXPECT_EQ(viewColumn("course_sv", "cono", {{"pkeyvalue", ""}}).size(), 4);
}

TEST_P(OiTest, LineViewsHoldTheCurrentHeadersLinesInTheirOrder)
{
    // Lines of two headers, inserted out of order; `order` is the column the
    // view sorts by, empty for stored order; `id` tells the rows apart.
    struct Case { const char* view; const char* table; const char* header; const char* param; const char* order; const char* id; };
    const Case cases[] = {
        {"cobitem_v", "cobitem", "bcono", "cobom_v.bcono", "line_no", "pkno"},
        {"coopitem_v", "coopitem", "tradeno", "cooutp_v.tradeno", "line_no", "pkno"},
        {"coopitemg_v", "coopitemg", "tradeno", "cooutp_v.tradeno", "line_no", "pkno"},
        {"cositem_v", "cositem", "salcno", "cosalc_v.salcno", "line_no", "pkno"},
        {"cositem2_v", "cositem2", "salcno", "cosalc_v.salcno", "", "pkno"},
        {"coscpay_v", "coscpay", "salcno", "cosalc_v.salcno", "line_no", "pkno"},
        {"cashi_v", "cashi", "tradeno", "cash_v.tradeno", "line_no", "itemno"},
        {"tsitime_v", "tsitime", "timeno", "tstime_v.timeno", "intvno", "pkno"},
    };
    // Traced for H1: its lines are added as 3, 1, 2 and get the ids 13, 11, 12. A view with an
    // order column must return 11, 12, 13; cositem2_v has none and must return them as stored. The
    // line of H2 also has id 11, so a view that ignored the header would show 11 twice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const ViewDef* v = store().catalog().view(c.view);
        ASSERT_NE(v, nullptr);
        // The parameter is named after the header view and its field, and it must be the only one:
        // the lines follow that view's current row and depend on nothing else.
        EXPECT_EQ(v->parameters(), QStringList({c.param}));
        const TableDef* t = store().catalog().table(oi(c.table));
        ASSERT_NE(t, nullptr);
        struct Row { const char* header; int seq; };
        for (const Row r : {Row{"H1", 3}, Row{"H2", 1}, Row{"H1", 1}, Row{"H1", 2}}) {
            QVariantMap values{{c.header, r.header}, {c.id, 10 + r.seq}};
            if (*c.order) {
                // An order column of type C sorts as text, so the number is padded to two digits,
                // 3 becoming "03". Other types get the plain number.
                const bool text = t->field(c.order)->type == store::FieldType::C;
                values.insert(c.order, text ? QVariant(QStringLiteral("%1").arg(r.seq, 2, 10, QLatin1Char('0')))
                                            : QVariant(r.seq));
            }
            add(oi(c.table), values);
        }
        const QStringList expected = *c.order ? QStringList({"11", "12", "13"}) : QStringList({"13", "11", "12"});
        EXPECT_EQ(viewColumn(c.view, c.id, {{c.param, "H1"}}), expected);
        EXPECT_EQ(viewColumn(c.view, c.id, {{c.param, "H2"}}), QStringList({"11"}));
        // A blank header number gives no lines at all, so a form without a current header shows an
        // empty list and not the whole table.
        EXPECT_EQ(viewColumn(c.view, c.id, {{c.param, ""}}), QStringList());
    }
}

TEST_P(OiTest, CustomerSubRecordsFollowTheCurrentCustomer)
{
    // The sub-record views take the customer number of ctm_v's current row
    // (the customer master is built with the fixture).
    ASSERT_NE(store().catalog().view("ctm_v"), nullptr);
    // C0011 begins with C001, so a comparison that stops at the shorter text would give one
    // customer the other's records. The sub-record with a blank number, pkno 5 below, belongs to
    // nobody and must not show up under any customer.
    for (const char* no : {"C002", "C001", "C0011"})
        add("st.ctm", {{"ctmno", no}});

    struct Row { const char* ctmno; int line; int pkno; };
    const Row subRows[] = {{"C001", 2, 1}, {"C002", 1, 2}, {"C001", 1, 3}, {"C0011", 1, 4}, {"", 1, 5}};
    for (const char* table : {"ctmitema", "ctmitemb", "ctmitemc"})
        for (const auto& r : subRows)
            add(oi(table), {{"ctmno", r.ctmno}, {"line_no", r.line}, {"pkno", r.pkno}});

    // The customer form: ctm_v row-buffered, the sub-record views requeried
    // whenever it moves to another customer.
    store::DataSession session(store());
    // Opened before the sub-record views and in the same session, since they take their parameter
    // from its current row.
    auto ctmV = session.openView("ctm_v", store::Buffering::Row);
    ASSERT_TRUE(ctmV) << ctmV.message().toStdString();
    QList<store::Cursor*> subViews;
    for (const char* view : {"ctmitema_v", "ctmitemb_v", "ctmitemc_v"}) {
        auto c = session.openView(view, store::Buffering::Table);
        ASSERT_TRUE(c) << c.message().toStdString();
        subViews.append(*c);
    }
    const QMap<QString, QStringList> expected{{"C001", {"3", "1"}}, {"C0011", {"4"}}, {"C002", {"2"}}};
    int customers = 0;
    ASSERT_TRUE((*ctmV)->first());
    // ASSERT_TRUE is a statement and cannot stand in the step of a for loop by itself, so it is
    // wrapped in a lambda that is called on the spot.
    for (; !(*ctmV)->eof(); [&] { ASSERT_TRUE((*ctmV)->next()); }()) {
        const QString current = (*ctmV)->value("ctmno").toString();
        for (store::Cursor* c : subViews) {
            SCOPED_TRACE(c->alias().toStdString() + " " + current.toStdString());
            // The rows held by a sub-record cursor belong to the customer it was last queried for.
            // The requery has to come after the move to the next customer and before the rows are
            // read.
            ASSERT_TRUE(c->requery());
            QStringList keys;
            for (int row = 0; row < c->reccount(); ++row)
                keys.append(c->valueAt(row, c->fieldIndex("pkno")).toString());
            EXPECT_EQ(keys, expected.value(current));
        }
        ++customers;
    }
    // Without this count the test would pass with nothing checked if ctm_v opened empty or the
    // loop ended early.
    EXPECT_EQ(customers, 3);
}

TEST_P(OiTest, WorkingListsOpenWithTheirFixedCondition)
{
    // No balance row has a line key below -1: the list opens empty.
    for (int pkno : {1, 0, -1})
        add("oi.cositem2", {{"salcno", "S1"}, {"pkno", pkno}});
    // The keys added are 1, 0 and -1. The last is the boundary itself and must stay out too, so
    // the condition is strictly below -1.
    EXPECT_EQ(viewColumn("cositem2_tv", "salcno"), QStringList());

    // Compared only as far as the one-character text.
    add("oi.tsscview", {{"salesno", "S01"}, {"areano", "A"}});
    add("oi.tsscview", {{"salesno", ""}, {"areano", "B"}});
    // The text compared with is a question mark. Neither S01 nor a blank number begins with it, so
    // both rows stay out; ?X, added next, comes in because only its first character is compared.
    EXPECT_EQ(viewColumn("tsscview_tv", "areano"), QStringList());
    add("oi.tsscview", {{"salesno", "?X"}, {"areano", "C"}});
    EXPECT_EQ(viewColumn("tsscview_tv", "areano"), QStringList({"C"}));

    // The bookings' scratch list starts with every booking.
    add("oi.scbook", {{"tradeno", "B2"}});
    add("oi.scbook", {{"tradeno", "B1"}});
    // Only the number of rows is checked, so the test leaves the order of this list open.
    EXPECT_EQ(viewColumn("scbook_tv", "tradeno").size(), 2);
}

} // namespace

// Tests written with TEST_P run only for the parameters their suite is instantiated with, so
// without this line none of the tests above would run.
VN_INSTANTIATE_ENGINES(OiTest);
