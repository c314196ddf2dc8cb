// The cheque database: what _indexck builds, checked against the database
// itself and against hand-written expectations so that a slip in a
// definition shows, and the picker lists' rows.

#include "schema/ck.h"

#include "builtdb.h"

using namespace vn;
using store::TableDef;
using store::ViewDef;

namespace {

// The order counts as much as the names: both lists feed the expected status lines and the
// expected build order, so a definition that moves needs its name moved here too.
const QStringList kTables = {"account", "checkin", "checkout"};
const QStringList kViews = {"account_sv", "checkin_sv", "checkout_sv"};

// The build function is the fixture's template argument, and the database is already built when a
// test body starts. That is why the first test can read m_status without calling build itself.
class CkTest : public test::BuiltWith<schema::_indexck> {};

TEST_P(CkTest, BuildsEveryObjectInOrderAndLeavesTheTablesEmpty)
{
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    // One opening line, three tables, three views and one closing line make 8. The literal numbers
    // do not depend on the lists above, so a table dropped from both the definition and kTables
    // would pass the line before and fail here.
    EXPECT_EQ(m_status.size(), 1 + 3 + 3 + 1);
    const auto def = schema::ckDefinition();
    EXPECT_EQ(def.name, "ck");
    expectBuiltAsDefined(def);

    // These totals match the last positions named in the notation test (19, 48 and 27), so a field
    // added at the end of a table has to be entered in both places.
    const QMap<QString, int> fieldCounts{{"account", 19}, {"checkin", 48}, {"checkout", 27}};
    expectBuildOrder(def, kTables, fieldCounts, kViews);
}

// Pinning the position with the name catches a shift: a field slipped in before checkin's fifth
// would push paybank to 6. The table matters as well, since paybank is C(60) in checkin but C(20)
// in checkout.
TEST_P(CkTest, FieldNotationsAsTheTablesGiveThem)
{
    // 1-based position, name, notation: odd widths, the runs of free fields
    // and the last fields.
    expectNotations(schema::ckDefinition(), {
        {"account", 1, "accno", "C(10)"},       {"account", 3, "itemno", "C(8)"},
        {"account", 4, "kindno", "C(5)"},       {"account", 5, "bkaccno", "C(25)"},
        {"account", 12, "remark", "M"},         {"account", 13, "curtype", "C(3)"},
        {"account", 14, "exrate", "N(10,4)"},   {"account", 15, "accuser", "C(60)"},
        {"account", 18, "discond", "N(10,4)"},  {"account", 19, "bfinance", "N(14,4)"},
        {"checkin", 1, "cashino", "C(10)"},     {"checkin", 5, "paybank", "C(60)"},
        {"checkin", 7, "outchk", "N(1,0)"},     {"checkin", 10, "rem", "M"},
        {"checkin", 13, "outplace", "L"},       {"checkin", 17, "cashday", "N(3,0)"},
        {"checkin", 18, "pcashdate", "D"},      {"checkin", 20, "bkaccno", "C(25)"},
        {"checkin", 27, "backdate", "D"},       {"checkin", 28, "udfc1", "C(50)"},
        {"checkin", 32, "udfc5", "C(50)"},      {"checkin", 33, "udfn1", "N(14,4)"},
        {"checkin", 37, "udfn5", "N(14,4)"},    {"checkin", 38, "udfd1", "D"},
        {"checkin", 42, "udfd5", "D"},          {"checkin", 43, "crossmk", "L"},
        {"checkin", 45, "supno", "C(10)"},      {"checkin", 47, "agiobkacc", "C(25)"},
        {"checkin", 48, "agiobkdate", "D"},     {"checkout", 5, "paybank", "C(20)"},
        {"checkout", 8, "supno", "C(10)"},      {"checkout", 10, "chksname", "C(40)"},
        {"checkout", 12, "ckcond", "N(1,0)"},   {"checkout", 13, "remark", "M"},
        {"checkout", 18, "cashday", "N(3,0)"},  {"checkout", 24, "voiddate", "D"},
        {"checkout", 26, "taketype", "N(1,0)"}, {"checkout", 27, "ptake", "C(20)"},
    });
}

TEST_P(CkTest, TagsInTheirOrderNoneUnique)
{
    // Tags are compared as ordered lists, so two swapped tags fail even when both are right. In
    // account, accountn and accn both stand on accno, and both are expected.
    const QMap<QString, QList<QPair<QString, QStringList>>> expected{
        {"account", {{"accountn", {"accno"}}, {"accn", {"accno"}}, {"vx_bkaccno", {"bkaccno"}}, {"vx_kindno", {"kindno"}},
                     {"vx_accname", {"accname"}}, {"vx_baabbr", {"baabbr"}}, {"vx_itemno", {"itemno"}},
                     {"vx_address", {"address"}}, {"vx_tel", {"tel"}}}},
        {"checkin", {{"checkinn", {"cashino"}}, {"checkind", {"cashdate"}},
                     {"checkindd", {"datadate"}}, {"checkino", {"checkno"}},
                     {"vx_checkinid", {"cashino", "checkno"}}, {"vx_checkindue", {"outchk", "cashdate"}},
                     {"vx_paybank", {"paybank"}}, {"vx_bkaccno", {"bkaccno"}}, {"vx_ctmno", {"ctmno"}}}},
        {"checkout", {{"checkoutn", {"cashino"}}, {"checkoutd", {"cashdate"}},
                      {"checkoutdd", {"datadate"}}, {"checkouto", {"checkno"}},
                      {"vx_checkoutid", {"cashino", "checkno"}}, {"vx_checkoutdue", {"outchk", "cashdate"}},
                      {"vx_accno", {"accno"}}, {"vx_supno", {"supno"}}}},
    };
    for (const auto& make : schema::ckDefinition().tables) {
        const TableDef t = make();
        QList<QPair<QString, QStringList>> tags;
        for (const auto& tag : t.tags) {
            tags.append({tag.name, tag.expressions});
            EXPECT_FALSE(tag.unique) << tag.name.toStdString();
        }
        // For a table missing from the map, value() gives an empty list, so a new table with tags
        // fails here until its tags are written down.
        EXPECT_EQ(tags, expected.value(t.name)) << t.name.toStdString();
    }
    // The cheque number is the screens' key, but the store takes a second one.
    add("ck.checkin", {{"checkno", "AB0001"}, {"cashino", "0000"}});
    add("ck.checkin", {{"checkno", "AB0001"}, {"cashino", "R00001"}});
    // Both rows must stand. A unique tag on checkno would refuse the second row and leave the
    // count at 1.
    EXPECT_EQ(count("ck.checkin"), 2);
}

TEST_P(CkTest, PickerListsStartAtTheStartKeyAndSendNothing)
{
    struct Case { const char* view; const char* table; const char* key; };
    // The cheque lists start by checkno, not by cashino, although cashino is the first field of
    // checkin.
    const Case cases[] = {
        {"account_sv", "account", "accno"},
        {"checkin_sv", "checkin", "checkno"},
        {"checkout_sv", "checkout", "checkno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const ViewDef* v = store().catalog().view(c.view);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->props.sendUpdates);
        EXPECT_TRUE(v->keyFields().isEmpty());
        EXPECT_EQ(v->props.tables, QStringLiteral("ck!%1").arg(c.table));
        const TableDef* t = store().catalog().table(QStringLiteral("ck.%1").arg(c.table));
        ASSERT_NE(t, nullptr);
        // The sizes must agree before the loop, which indexes the view's fields by the table's
        // count. For account's first field the expected update name is ck!account.accno.
        ASSERT_EQ(v->fields.size(), t->fields.size());
        for (int i = 0; i < t->fields.size(); ++i) {
            EXPECT_EQ(v->fields[i].type, t->fields[i]);
            EXPECT_EQ(v->fields[i].updateName, QStringLiteral("ck!%1.%2").arg(c.table, t->fields[i].name));
        }

        expectStartsAtStartKey(c.view, QStringLiteral("ck.%1").arg(c.table), c.key);
    }
}

TEST_P(CkTest, RebuildingReplacesTheDatabaseWithAnEmptyOne)
{
    add("ck.account", {{"accno", "B01"}, {"accname", "第一銀行"}});
    add("ck.checkout", {{"checkno", "X1"}, {"amount", 1500}});
    // The second build runs over a database that holds rows. Its status must equal the list for a
    // single run, so lines left from the first build would show as a failure.
    build(schema::_indexck);
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    expectBuiltAsDefined(schema::ckDefinition());
}

} // namespace

// TEST_P only declares the test bodies; they need this instantiation to get their parameters and
// run.
VN_INSTANTIATE_ENGINES(CkTest);
