// The clinic database: what _indexrg builds, checked against the database
// itself and against hand-written expectations so that a slip in a
// definition shows, and the rows of the views whose rules are their own.

#include "schema/rg.h"

#include "builtdb.h"

#include <QSet>

using namespace vn;
using store::FieldDef;
using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

namespace {

// The 13 tables in build order. The status line test spells the number out again, so a table added
// here needs that sum changed and an entry in the field counts as well.
const QStringList kTables = {
    "ctmreg", "vitem", "rgtime", "rgseqno", "illsample", "isitem", "isitemh", "isitemm",
    "vitemm", "vitemh", "visias", "rgseqno1", "vxattach",
};
// The 18 views in build order. ctmreg_sv stands second and is the one that joins the st tables, so
// a build without them gets through all the tables and one view before it stops.
const QStringList kViews = {
    "rgtime_v", "ctmreg_sv", "visias_v", "vitem_v", "illsample_v", "isitem_v",
    "isitemh_v", "isitemm_v", "illsample_sv", "visias_sv", "ctmreg_v", "vitemh_v",
    "vitemm_v", "visias_tv", "vitem_tv", "vitemh_tv", "vitemm_tv", "visias_lv",
};

// The few columns of the customers and staff that the registration picker
// joins; the clinic database is built on top of them.
store::DatabaseDef customersAndStaff()
{
    // Each entry is a function that makes its table, the same form the real definitions use, so
    // the ordinary build program can run it. The names ctmname C(50) and salesname C(10) are the
    // types the picker's two added fields are expected to have; changing a width here breaks that
    // check.
    store::DatabaseDef def;
    def.name = "st";
    def.tables = {
        [] { return TableDef(TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 50)); },
        [] { return TableDef(TableBuilder("st", "sales").c("salesno", 10).c("salesname", 10)); },
    };
    return def;
}

// Gives each test an empty clinic database on top of the small st database. RgWithoutCoreTest uses
// the base class directly, just so that this st part is not there.
class RgTest : public vn::test::BuiltDatabaseTest {
protected:
    void SetUp() override
    {
        BuiltDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        // Has to come before the clinic build, whose registration picker cannot be made without
        // these two tables. The empty callback keeps these lines out of m_status.
        auto s = store::runBuildProgram(store(), customersAndStaff(), {});
        ASSERT_TRUE(s) << s.message().toStdString();
        build(schema::_indexrg);
    }
};

TEST_P(RgTest, BuildsEveryObjectInOrderAndLeavesTheTablesEmpty)
{
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    // One opening line, 13 tables, 18 views and one closing line make 33. Written as numbers, the
    // sum also catches an object dropped from both the definition and the lists above.
    EXPECT_EQ(m_status.size(), 1 + 13 + 18 + 1);
    const auto def = schema::rgDefinition();
    EXPECT_EQ(def.name, "rg");
    // Compares the database with the definition; the call at the end of the test compares the
    // definition with the hand-written lists. Both are needed to tie the database to those lists.
    expectBuiltAsDefined(def);

    const QMap<QString, int> fieldCounts{
        {"ctmreg", 29}, {"vitem", 11}, {"rgtime", 4},   {"rgseqno", 3},
        {"illsample", 9}, {"isitem", 10}, {"isitemh", 8}, {"isitemm", 7},
        {"vitemm", 6},  {"vitemh", 7},  {"visias", 72}, {"rgseqno1", 1},
        {"vxattach", 6},
    };
    expectBuildOrder(def, kTables, fieldCounts, kViews);
}

// The first and last field of each numbered run in visias fix its place and length: chkname1 to
// chkname12 fill 39 to 50, exp1 to exp12 fill 51 to 62. The attachments stand in two runs, 1 to 3
// at 26 to 28 and 4 to 12 at 63 to 71, so their positions cannot be worked out from the first one.
TEST_P(RgTest, FieldNotationsAsTheTablesGiveThem)
{
    // 1-based position, name, notation: odd widths and decimals, the
    // attachment runs, and `pkno`, which stands in different places.
    expectNotations(schema::rgDefinition(), {
        {"ctmreg", 2, "ctmno", "C(20)"},       {"ctmreg", 3, "idtype", "C(30)"},
        {"ctmreg", 7, "regprice", "N(14,4)"},  {"ctmreg", 11, "regdate", "D"},
        {"ctmreg", 13, "regrem", "C(60)"},     {"ctmreg", 16, "arrmark", "I"},
        {"ctmreg", 20, "cancelmk", "I"},       {"ctmreg", 22, "cmtype", "C(40)"},
        {"ctmreg", 24, "srno", "N(5,0)"},      {"ctmreg", 25, "emprice", "N(14,4)"},
        {"ctmreg", 28, "regpeople", "I"},      {"ctmreg", 29, "hrno", "C(10)"},
        {"rgtime", 2, "btime", "C(5)"},        {"rgtime", 4, "rem", "C(100)"},
        {"rgseqno", 3, "illseqno", "C(10)"},   {"rgseqno1", 1, "seqno", "C(10)"},
        {"visias", 3, "ctmname", "C(30)"},     {"visias", 4, "sex", "I"},
        {"visias", 6, "sickrem", "M"},         {"visias", 14, "remark", "M"},
        {"visias", 15, "rtradeno", "C(10)"},   {"visias", 17, "tradetime", "C(5)"},
        {"visias", 18, "takeday", "N(5)"},     {"visias", 21, "totqty", "N(5,0)"},
        {"visias", 25, "reman", "M"},          {"visias", 26, "attfile1", "C(60)"},
        {"visias", 28, "attfile3", "C(60)"},   {"visias", 29, "imaxno", "I"},
        {"visias", 30, "imaxnom", "I"},        {"visias", 31, "imaxnoh", "I"},
        {"visias", 34, "psalesno", "C(10)"},   {"visias", 36, "clsdate", "D"},
        {"visias", 38, "desc2", "M"},          {"visias", 39, "chkname1", "C(40)"},
        {"visias", 50, "chkname12", "C(40)"},  {"visias", 51, "exp1", "C(60)"},
        {"visias", 62, "exp12", "C(60)"},      {"visias", 63, "attfile4", "C(60)"},
        {"visias", 71, "attfile12", "C(60)"},  {"visias", 72, "ctradeno", "C(10)"},
        {"vitem", 1, "line_no", "N(5,1)"},     {"vitem", 3, "dose", "N(10,3)"},
        {"vitem", 6, "totweg", "N(12,3)"},     {"vitem", 8, "pkno", "I"},
        {"vitem", 11, "cctmno", "C(20)"},      {"vitemh", 3, "tradeqty", "N(13,3)"},
        {"vitemh", 4, "position", "C(100)"},   {"vitemh", 7, "pkno", "I"},
        {"vitemm", 2, "icdno", "C(10)"},       {"vitemm", 6, "pkno", "I"},
        {"illsample", 2, "spname", "C(60)"},   {"illsample", 5, "desc1", "M"},
        {"illsample", 9, "imaxnoh", "I"},      {"isitem", 5, "takeqty", "N(5,0)"},
        {"isitem", 7, "pkno", "I"},            {"isitem", 10, "salesno", "C(10)"},
        {"isitemh", 5, "pkno", "I"},           {"isitemh", 8, "salesno", "C(10)"},
        {"isitemm", 4, "pkno", "I"},           {"isitemm", 7, "salesno", "C(10)"},
    });

    // Template lines carry the visit lines' content fields under the same
    // names and types, since lines are copied between them by name.
    const auto tables = tablesByName(schema::rgDefinition());
    // The check goes one way, from the template to the visit line. vitem has 11 fields and isitem
    // 9 besides salesno, so two fields of vitem are not compared with anything; the other two
    // pairs match in full, 7 with 7 and 6 with 6. A field added to a template table must be added
    // to its visit table too.
    for (auto [visit, tmpl] : {std::pair{"vitem", "isitem"}, {"vitemh", "isitemh"}, {"vitemm", "isitemm"}}) {
        for (const auto& f : tables[tmpl].fields) {
            // salesno is the one field a template line may have without a counterpart in the visit
            // line.
            if (f.name == u"salesno")
                continue;
            const FieldDef* same = tables[visit].field(f.name);
            ASSERT_NE(same, nullptr) << tmpl << "." << f.name.toStdString();
            // Compares the whole field definition, so a difference in width or decimals alone
            // fails as well.
            EXPECT_EQ(*same, f);
        }
    }
}

TEST_P(RgTest, TagsInTheirOrderNoneUnique)
{
    // The system's tags; our own (vx_) only where the screens need them
    // (the template headers' for their browse list's orders), never on the
    // line or counter tables.
    const QMap<QString, QList<QPair<QString, QStringList>>> system{
        {"ctmreg", {{"ctmregn", {"tradeno"}}}},
        {"vitem", {{"vitemn", {"tradeno"}}, {"vitemn1", {"tradeno"}}}},
        {"rgtime", {{"rgtimen", {"hrno"}}}},
        {"vitemm", {{"vitemmn", {"tradeno"}}}},
        {"vitemh", {{"vitemhn", {"tradeno"}}}},
        {"visias", {{"visasn", {"tradeno"}}}},
    };
    // A vx_ tag on any table outside this set fails, so a new index of our own on another table
    // has to be allowed here first.
    const QSet<QString> ownTagsAllowed{"ctmreg", "visias", "vxattach", "illsample"};
    for (const auto& make : schema::rgDefinition().tables) {
        const TableDef t = make();
        SCOPED_TRACE(t.name.toStdString());
        // Collected in the order the table declares them and compared as a list, so the order of
        // the system's tags counts: in vitem, vitemn must come before vitemn1 though both have the
        // same key.
        QList<QPair<QString, QStringList>> systemTags;
        for (const auto& tag : t.tags) {
            // A visit's attachment row holds one file.
            EXPECT_EQ(tag.unique, t.name == u"vxattach") << tag.name.toStdString();
            if (tag.name.startsWith("vx_"))
                EXPECT_TRUE(ownTagsAllowed.contains(t.name)) << tag.name.toStdString();
            else
                systemTags.append({tag.name, tag.expressions});
        }
        // For a table without an entry in the map value() gives an empty list, so a tag there that
        // lacks the vx_ prefix fails. illsample, for one, may have only tags of our own.
        EXPECT_EQ(systemTags, system.value(t.name));
    }
    // Visit numbers are kept distinct by the visit form, not by the store.
    add("rg.visias", {{"tradeno", "V00001"}});
    // The same visit number a second time must be stored, which a unique index on visias would
    // refuse.
    add("rg.visias", {{"tradeno", "V00001"}});
    EXPECT_EQ(count("rg.visias"), 2);
}

TEST_P(RgTest, ViewsCarryTheirKeysMarksAndTables)
{
    // With All, every base field is updatable and names its place in the table; with None, no
    // field does either. There is no value for a view that marks only some of its fields, so such
    // a view could not be described by this table.
    enum Marks { None, All };
    struct Case { const char* view; QStringList keys; bool sends; Marks marks; const char* tables; };
    // Marks and sending are separate: ctmreg_sv and visias_sv mark all their fields but send no
    // updates. Keys are separate too, as ctmreg_sv and ctmreg_v have one without sending anything.
    const Case cases[] = {
        {"rgtime_v", {"hrno"}, true, All, "rg!rgtime"},
        {"ctmreg_sv", {"tradeno"}, false, All, "rg!ctmreg,st!ctm,st!sales"},
        {"ctmreg_v", {"tradeno"}, false, None, "rg!ctmreg"},
        {"visias_v", {"tradeno"}, true, All, "rg!visias"},
        {"visias_sv", {}, false, All, "rg!visias"},
        {"visias_tv", {}, false, None, "rg!visias"},
        {"visias_lv", {}, false, None, "rg!visias"},
        {"vitem_v", {"pkno", "tradeno"}, true, All, "rg!vitem"},
        {"vitemh_v", {"tradeno", "pkno"}, true, All, "rg!vitemh"},
        {"vitemm_v", {"tradeno", "pkno"}, true, All, "rg!vitemm"},
        {"vitem_tv", {}, false, None, "rg!vitem"},
        {"vitemh_tv", {}, false, None, "rg!vitemh"},
        {"vitemm_tv", {}, false, None, "rg!vitemm"},
        {"illsample_v", {"tradeno"}, true, All, "rg!illsample"},
        {"illsample_sv", {}, false, None, "rg!illsample"},
        {"isitem_v", {"pkno", "tradeno"}, true, All, "rg!isitem"},
        {"isitemh_v", {"pkno", "tradeno"}, true, All, "rg!isitemh"},
        {"isitemm_v", {"pkno", "tradeno"}, true, All, "rg!isitemm"},
    };
    QSet<QString> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const ViewDef* v = store().catalog().view(c.view);
        ASSERT_NE(v, nullptr);
        seen.insert(v->name);
        const TableDef* base = store().catalog().table(v->baseTable);
        ASSERT_NE(base, nullptr);
        // The keys are compared in their declared order, without sorting: vitem_v has pkno first,
        // while vitemh_v and vitemm_v have tradeno first.
        EXPECT_EQ(v->keyFields(), c.keys);
        EXPECT_EQ(v->props.sendUpdates, c.sends);
        EXPECT_EQ(v->props.tables, c.tables);
        // Every view starts with its table's fields, in order and typed alike.
        ASSERT_GE(v->fields.size(), base->fields.size());
        for (int i = 0; i < base->fields.size(); ++i) {
            const auto& f = v->fields[i];
            EXPECT_EQ(f.type, base->fields[i]);
            EXPECT_EQ(f.updatable, c.marks == All) << f.name.toStdString();
            EXPECT_EQ(f.updateName, c.marks == All ? "rg!" + base->name + "." + f.name : QString());
        }
    }
    // The loop visits only the views listed in the cases. 18 different names seen means that none
    // of the views was left out or listed twice.
    EXPECT_EQ(seen.size(), kViews.size());

    // The picker list adds the two names, each marked into its own table.
    const ViewDef* sv = store().catalog().view("ctmreg_sv");
    ASSERT_NE(sv, nullptr);
    // 29 fields of ctmreg plus the two joined names make 31. Positions count from 0 here, so the
    // first added field is number 29 and the second number 30.
    ASSERT_EQ(sv->fields.size(), 31);
    EXPECT_EQ(sv->fields[29].type, FieldDef::of("ctmname", "C(50)"));
    EXPECT_EQ(sv->fields[29].updateName, "st!ctm.ctmname");
    EXPECT_EQ(sv->fields[30].type, FieldDef::of("salesname", "C(10)"));
    EXPECT_EQ(sv->fields[30].updateName, "st!sales.salesname");
}

TEST_P(RgTest, TimeSlotsListByStartTimeThenCode)
{
    add("rg.rgtime", {{"hrno", "PM"}, {"btime", "13:00"}, {"etime", "17:00"}});
    // B and A start at the same time and B is added first, so only the code can put A before it.
    // The codes alone would give A, B, EV, PM; the start time moves EV to the end.
    add("rg.rgtime", {{"hrno", "B"}, {"btime", "08:30"}, {"etime", "12:00"}});
    add("rg.rgtime", {{"hrno", "A"}, {"btime", "08:30"}, {"etime", "10:00"}});
    add("rg.rgtime", {{"hrno", "EV"}, {"btime", "18:00"}, {"etime", "21:00"}});
    EXPECT_EQ(viewColumn("rgtime_v", "hrno"), QStringList({"A", "B", "PM", "EV"}));
}

TEST_P(RgTest, RegistrationPickerJoinsNamesAndKeepsRegistrationsWithoutThem)
{
    add("st.ctm", {{"ctmno", "C001"}, {"ctmname", "王小明"}});
    add("st.sales", {{"salesno", "D01"}, {"salesname", "林醫師"}});
    // R00001 has a customer that does not exist and R00003 a staff member that does not exist. A
    // plain join would drop both, while the list has to show every registration.
    add("rg.ctmreg", {{"tradeno", "R00002"}, {"ctmno", "C001"}, {"salesno", "D01"}});
    add("rg.ctmreg", {{"tradeno", "R00001"}, {"ctmno", "C999"}, {"salesno", "D01"}});
    add("rg.ctmreg", {{"tradeno", "R00003"}, {"ctmno", "C001"}, {"salesno", "D99"}});

    EXPECT_EQ(viewColumn("ctmreg_sv", "tradeno", {{"pkeyvalue", ""}}), QStringList({"R00001", "R00002", "R00003"}));
    // The list is sorted by registration number, so the same place in each of these lists is the
    // same registration: the first is R00001, whose unknown customer gives a blank name, not a
    // null or a lost row.
    EXPECT_EQ(viewColumn("ctmreg_sv", "ctmname", {{"pkeyvalue", ""}}), QStringList({"", "王小明", "王小明"}));
    EXPECT_EQ(viewColumn("ctmreg_sv", "salesname", {{"pkeyvalue", ""}}), QStringList({"林醫師", "林醫師", ""}));
    EXPECT_EQ(viewColumn("ctmreg_sv", "tradeno", {{"pkeyvalue", "R00002"}}), QStringList({"R00002", "R00003"}));
    EXPECT_EQ(viewColumn("ctmreg_sv", "tradeno", {{"pkeyvalue", "S"}}), QStringList());

    // The single-registration view holds the registration its own row names.
    EXPECT_EQ(viewColumn("ctmreg_v", "ctmno", {{"ctmreg_v.tradeno", "R00003"}}), QStringList({"C001"}));
    EXPECT_EQ(viewColumn("ctmreg_v", "tradeno"), QStringList());
}

TEST_P(RgTest, LookupListsStartAtTheStartKey)
{
    expectStartsAtStartKey("visias_sv", "rg.visias", "tradeno");
    expectStartsAtStartKey("illsample_sv", "rg.illsample", "tradeno");
}

TEST_P(RgTest, LineViewsHoldTheCurrentHeadersLinesByPosition)
{
    struct Case { const char* view; const char* table; const char* header; };
    const Case cases[] = {
        {"vitem_v", "vitem", "visias_v"},      {"vitemh_v", "vitemh", "visias_v"},
        {"vitemm_v", "vitemm", "visias_v"},    {"isitem_v", "isitem", "illsample_v"},
        {"isitemh_v", "isitemh", "illsample_v"}, {"isitemm_v", "isitemm", "illsample_v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const QString table = QStringLiteral("rg.%1").arg(c.table);
        add(table, {{"tradeno", "V00002"}, {"line_no", 2}, {"pkno", 1}});
        add(table, {{"tradeno", "V00001"}, {"line_no", 1}, {"pkno", 5}});
        add(table, {{"tradeno", "V00002"}, {"line_no", 1}, {"pkno", 3}});
        add(table, {{"tradeno", "V00002"}, {"line_no", 3}, {"pkno", 2}});
        // Visit lines follow visias_v and template lines follow illsample_v, so the parameter is
        // visias_v.tradeno or illsample_v.tradeno.
        const QString param = QString::fromLatin1(c.header) + ".tradeno";
        EXPECT_EQ(viewColumn(c.view, "pkno", {{param, "V00002"}}), QStringList({"3", "1", "2"}));
        EXPECT_EQ(viewColumn(c.view, "pkno", {{param, "V00001"}}), QStringList({"5"}));
        // A header cursor at its end gives a blank number: no lines.
        EXPECT_EQ(viewColumn(c.view, "pkno", {{param, ""}}), QStringList());
    }
}

TEST_P(RgTest, WorkingListsAlwaysOpenEmpty)
{
    // Rows are put into all four tables first. With empty tables the views would open empty
    // whatever their condition was, and the test would show nothing.
    add("rg.visias", {{"tradeno", "V00001"}, {"ctmno", "C001"}});
    for (const char* table : {"vitem", "vitemh", "vitemm"})
        add(QStringLiteral("rg.%1").arg(table), {{"tradeno", "V00001"}, {"line_no", 1}, {"pkno", 1}});
    for (const char* view : {"visias_tv", "vitem_tv", "vitemh_tv", "vitemm_tv"}) {
        EXPECT_EQ(viewColumn(view, "tradeno"), QStringList()) << view;
        // Without parameters there is no value a caller could pass that would bring rows into
        // these lists.
        EXPECT_TRUE(store().catalog().view(view)->parameters().isEmpty()) << view;
    }
}

TEST_P(RgTest, CustomerVisitListFollowsTheCurrentCustomerByDate)
{
    // The dates run against the visit numbers: V00003 is the earliest dated visit of C001 and
    // V00001 the latest. V00004 has a blank date and must still be listed, ahead of the dated
    // ones. V00002 has the earliest date of all but belongs to another customer.
    add("rg.visias", {{"tradeno", "V00003"}, {"ctmno", "C001"}, {"datadate", "2026-12-20"}});
    add("rg.visias", {{"tradeno", "V00001"}, {"ctmno", "C001"}, {"datadate", "2026-12-24"}});
    add("rg.visias", {{"tradeno", "V00002"}, {"ctmno", "C002"}, {"datadate", "2026-12-01"}});
    add("rg.visias", {{"tradeno", "V00004"}, {"ctmno", "C001"}, {"datadate", ""}});
    EXPECT_EQ(viewColumn("visias_lv", "tradeno", {{"ctm_v.ctmno", "C001"}}),
              QStringList({"V00004", "V00003", "V00001"}));
    EXPECT_EQ(viewColumn("visias_lv", "tradeno", {{"ctm_v.ctmno", "C003"}}), QStringList());
    EXPECT_EQ(store().catalog().view("visias_lv")->parameters(), QStringList({"ctm_v.ctmno"}));
}

// Fills both counter tables as well as a registration, because numbers that outlived a rebuild
// would go on from the old database.
TEST_P(RgTest, RebuildingReplacesTheDatabaseWithAnEmptyOne)
{
    add("rg.rgseqno", {{"regseqno", "R00012"}});
    add("rg.rgseqno1", {{"seqno", "1151226"}});
    add("rg.ctmreg", {{"tradeno", "R00012"}});
    build(schema::_indexrg);
    // The expected lines are those of one run, so m_status must not still hold the lines of the
    // fixture's build.
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    expectBuiltAsDefined(schema::rgDefinition());
}

// The registration picker reads st: without it the build stops there and
// leaves the clinic database as it was.
class RgWithoutCoreTest : public vn::test::BuiltDatabaseTest {};

TEST_P(RgWithoutCoreTest, BuildFailsAtTheRegistrationPicker)
{
    // Calls the build program directly with its own collector, so that its failure comes back as a
    // status the test can look into, and the lines told before the failure are kept.
    auto s = schema::_indexrg(store(), [this](const QString& line) { m_status.append(line); });
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains("ctmreg_sv")) << s.message().toStdString();
    ASSERT_FALSE(m_status.isEmpty());
    // A status line is told before its object is made, so the last one names the view that failed,
    // and no closing line follows it.
    EXPECT_EQ(m_status.last(), "建立檢視 CTMREG_SV...");
    // The tables come before the views, so ctmreg had already been made when the build stopped.
    // That it does not exist now shows that the whole run was taken back, not just the failing
    // view.
    EXPECT_FALSE(store().tableExists("rg", "ctmreg"));
}

} // namespace

VN_INSTANTIATE_ENGINES(RgTest);
// RgWithoutCoreTest is a suite of its own and needs its own instantiation; the line above covers
// only the tests of RgTest.
VN_INSTANTIATE_ENGINES(RgWithoutCoreTest);
