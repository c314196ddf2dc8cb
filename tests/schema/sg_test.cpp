// The transfer database: what _indexsg builds, checked against the database
// itself and against hand-written expectations so a slip in a definition
// shows; the views' rows where a view has a rule of its own; the seed rows.

#include "schema/sg.h"

#include "builtdb.h"

#include <QSet>

using namespace vn;
using store::FieldDef;
using store::TableDef;
using store::ViewDef;

namespace {

// The build order, written out by hand.
const QStringList kTables = {
    "cashiac1", "cashiac2", "cashiacc", "cashoac1", "cashoac2", "cashoacc", "ctmitem",
    "dbsource", "inpacc",   "inpacc1",  "inpacc2",  "inpbacc",  "inpbacc1", "inpbacc2",
    "model",    "modeli",   "outbacc",  "outbacc1", "outbacc2", "outpacc",  "outpacc1",
    "outpacc2", "supitem",  "preoacc",  "preoac1",  "preoac2",  "tseqno",
};
// Expected views in build order. The list is compared with the status as a sequence, so moving a
// name matters as much as dropping one. Its length is also the measure for the case table in the
// view test below, where a view listed here without a case makes the size assertion fail.
const QStringList kViews = {
    "ctmitem_v",  "supitem_v",  "model_v",     "modeli_v",    "model_sv",   "cashiac1_v",
    "cashiac2_v", "cashiacc_v", "cashiacc_sv", "cashoac1_v",  "cashoac2_v", "cashoacc_v",
    "cashoacc_sv", "inpacc_v",  "inpacc_sv",   "inpacc1_v",   "inpacc2_v",  "inpbacc_v",
    "inpbacc_sv", "inpbacc1_v", "inpbacc2_v",  "outbacc_v",   "outbacc_sv", "outbacc1_v",
    "outbacc2_v", "outpacc_v",  "outpacc_sv",  "outpacc1_v",  "outpacc2_v", "preoacc_v",
    "preoacc_sv", "preoac1_v",  "preoac2_v",
};

// The build function is the template argument, and the fixture has already run it when a test body
// starts: m_status and the tables are read without any call to build. Only the rebuild test at the
// end calls it again.
class SgTest : public test::BuiltWith<schema::_indexsg> {
protected:
    // Binds the shared lookup to this database's definition. The test:: prefix is needed because
    // the member has the same name and hides the free function inside the class.
    static TableDef tableNamed(const QString& name) { return test::tableNamed(schema::sgDefinition(), name); }
};

TEST_P(SgTest, BuildsEveryObjectInOrderAndLeavesTheTablesEmpty)
{
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    // The sum is 62: 27 tables, 33 views and two further entries. Writing the numbers out guards
    // the hand-written lists themselves, since a name missing from both a list and the definition
    // would still satisfy the comparison above. Adding a table or view means changing this line
    // too.
    EXPECT_EQ(m_status.size(), 1 + 27 + 33 + 1);
    const auto def = schema::sgDefinition();
    EXPECT_EQ(def.name, "sg");
    expectBuiltAsDefined(def);
    // The counters start without their row; the numbering adds it.
    EXPECT_EQ(count("sg.tseqno"), 0);

    // Number of fields for each table, keyed by name, so the order of entries here has no effect;
    // the build order comes from kTables. A new field must be counted here as well. The counts tie
    // in with the positions in the next test: cashiac1 has 24 fields and its crdpay is checked at
    // position 24.
    const QMap<QString, int> fieldCounts{
        {"cashiac1", 24}, {"cashiac2", 15}, {"cashiacc", 18}, {"cashoac1", 15}, {"cashoac2", 15},
        {"cashoacc", 17}, {"ctmitem", 3},   {"dbsource", 2},  {"inpacc", 15},   {"inpacc1", 12},
        {"inpacc2", 14},  {"inpbacc", 15},  {"inpbacc1", 12}, {"inpbacc2", 14}, {"model", 2},
        {"modeli", 7},    {"outbacc", 15},  {"outbacc1", 12}, {"outbacc2", 14}, {"outpacc", 15},
        {"outpacc1", 14}, {"outpacc2", 14}, {"supitem", 3},   {"preoacc", 17},  {"preoac1", 23},
        {"preoac2", 15},  {"tseqno", 15},
    };
    expectBuildOrder(def, kTables, fieldCounts, kViews);
}

TEST_P(SgTest, FieldNotationsAsTheTablesGiveThem)
{
    // Each row gives table, position, field name and notation. Positions count from one, so mname
    // at 2 is the last of the two fields of model. Fields that share a name need not share a
    // width: monthsec is C(10) in cashiacc but C(4) in preoacc and preoac2, and crdpay is N(14,2)
    // in cashiac1 but N(14,4) in preoac1. Don't level them out when editing a definition.
    expectNotations(schema::sgDefinition(), {
        {"model", 1, "modelno", "C(5)"},        {"model", 2, "mname", "C(40)"},
        {"modeli", 2, "line_no", "N(5,0)"},     {"modeli", 4, "dbno1", "N(2,0)"},
        {"modeli", 6, "smark", "L"},            {"modeli", 7, "remark", "C(10)"},
        {"dbsource", 1, "dbno", "N(2,0)"},      {"dbsource", 2, "sname", "C(20)"},
        {"ctmitem", 3, "itemno2", "C(8)"},      {"supitem", 1, "supno", "C(10)"},
        {"tseqno", 1, "modelno", "C(5)"},       {"tseqno", 10, "preoseqno", "C(10)"},
        {"tseqno", 13, "ocashiseqn", "C(10)"},  {"tseqno", 15, "invoseqno", "C(10)"},
        // sales kind: header, documents (with the two extra amounts), lines
        {"outpacc", 5, "ctmno", "C(10)"},       {"outpacc", 8, "trantype", "N(1,0)"},
        {"outpacc", 14, "exrate", "N(10,4)"},   {"outpacc", 15, "curtype", "C(3)"},
        {"outpacc1", 7, "taxmark", "N(1,0)"},   {"outpacc1", 8, "amount", "N(14,4)"},
        {"outpacc1", 13, "tfreight", "N(14,4)"}, {"outpacc1", 14, "distamo", "N(14,4)"},
        {"outbacc1", 12, "curtype", "C(3)"},    {"outpacc2", 5, "line_no", "N(5,0)"},
        {"outpacc2", 7, "memo", "C(50)"},       {"outpacc2", 11, "deptno", "C(10)"},
        {"outpacc2", 14, "titleno", "C(10)"},
        // receipts and prepayments
        {"cashiacc", 14, "monthsec", "C(10)"},  {"cashiacc", 18, "crdtot", "N(14,2)"},
        {"cashiac1", 7, "checkpay", "N(14,2)"}, {"cashiac1", 19, "rdiscrate", "N(14,2)"},
        {"cashiac1", 21, "monthsec", "C(10)"},  {"cashiac1", 24, "crdpay", "N(14,2)"},
        {"cashiac2", 2, "cashino", "C(10)"},    {"cashiac2", 14, "monthsec", "C(10)"},
        {"preoacc", 14, "monthsec", "C(4)"},    {"preoacc", 17, "exrate", "N(10,4)"},
        {"preoac1", 5, "datadate", "D"},        {"preoac1", 9, "preamt", "N(14,4)"},
        {"preoac1", 14, "outplace", "N(1,0)"},  {"preoac1", 16, "rem", "M"},
        {"preoac1", 23, "crdpay", "N(14,4)"},   {"preoac2", 11, "deptno", "C(10)"},
        {"preoac2", 14, "monthsec", "C(4)"},
        // purchase side
        {"inpacc", 5, "supno", "C(10)"},        {"inpacc1", 2, "supno", "C(10)"},
        {"inpbacc1", 10, "tamount", "N(14,4)"}, {"inpbacc2", 13, "supno", "C(10)"},
        {"cashoacc", 14, "monthsec", "C(10)"},  {"cashoac1", 12, "totpay", "N(14,2)"},
        {"cashoac1", 13, "monthsec", "C(10)"},  {"cashoac2", 13, "supno", "C(10)"},
        {"cashoac2", 14, "monthsec", "C(10)"},
    });
    // The journal-line layout is the same in every kind but for the names of
    // the document and the party and the account month.
    const QStringList lines = {"tranno", "tradeno", "accno", "accdate", "line_no", "itemno", "memo",
                               "pricea", "priceb", "salesno", "deptno", "caseno", "ctmno", "titleno"};
    // The rows above sample single fields; here one table's names are compared complete and in
    // order. The 14 names also match the count of 14 given for outpacc2 in the first test, so an
    // inserted, dropped or swapped field shows up.
    QStringList outpacc2;
    for (const auto& f : tableNamed("outpacc2").fields)
        outpacc2.append(f.name);
    EXPECT_EQ(outpacc2, lines);
}

TEST_P(SgTest, EachTableHasItsOneTagNoneUnique)
{
    // Table name to tag name and the one field it indexes. Two entries break the pattern: preoac1
    // is indexed on cashino, not tranno, and preoac2 uses the tag name casho2n, which cashoac2 has
    // too, so a tag name is unique only within its table.
    const QMap<QString, QPair<QString, QString>> expected{
        {"cashiac1", {"cashi1n", "tranno"}},  {"cashiac2", {"cashi2n", "tranno"}},
        {"cashiacc", {"cashiacn", "tranno"}}, {"cashoac1", {"casho1n", "tranno"}},
        {"cashoac2", {"casho2n", "tranno"}},  {"cashoacc", {"cashoacn", "tranno"}},
        {"ctmitem", {"ctmitemn", "ctmno"}},   {"inpacc", {"inpaccn", "tranno"}},
        {"inpacc1", {"inpac1n", "tranno"}},   {"inpacc2", {"inpac2n", "tranno"}},
        {"inpbacc", {"inpbaccn", "tranno"}},  {"inpbacc1", {"inpbac1n", "tranno"}},
        {"inpbacc2", {"inpbac2n", "tranno"}}, {"model", {"modeln", "modelno"}},
        {"modeli", {"modelin", "modelno"}},   {"outbacc", {"outbaccn", "tranno"}},
        {"outbacc1", {"outbac1n", "tranno"}}, {"outbacc2", {"outbac2n", "tranno"}},
        {"outpacc", {"outpaccn", "tranno"}},  {"outpacc1", {"outpac1n", "tranno"}},
        {"outpacc2", {"outpac2n", "tranno"}}, {"supitem", {"supitemn", "supno"}},
        {"preoacc", {"preoacn", "tranno"}},   {"preoac1", {"preoutn", "cashino"}},
        {"preoac2", {"casho2n", "tranno"}},
    };
    // Extra tags, written as name(expression) in the order the definition lists them.
    // Customer-side headers are indexed on ctmno and supplier-side headers on supno, each after
    // datadate. A table left out of this map must have no vx_ tag, because the lookup below then
    // yields an empty list.
    const QMap<QString, QStringList> ownTags{
        {"outpacc", {"vx_datadate(datadate)", "vx_ctmno(ctmno)"}},   {"outbacc", {"vx_datadate(datadate)", "vx_ctmno(ctmno)"}},
        {"inpacc", {"vx_datadate(datadate)", "vx_supno(supno)"}},    {"inpbacc", {"vx_datadate(datadate)", "vx_supno(supno)"}},
        {"cashiacc", {"vx_datadate(datadate)", "vx_ctmno(ctmno)"}},  {"cashoacc", {"vx_datadate(datadate)", "vx_supno(supno)"}},
        {"preoacc", {"vx_datadate(datadate)", "vx_ctmno(ctmno)"}},   {"model", {"vx_mname(mname)"}},
    };
    // The definition holds functions that make the tables, not the tables themselves, so each one
    // is called to get its TableDef.
    for (const auto& make : schema::sgDefinition().tables) {
        const TableDef t = make();
        SCOPED_TRACE(t.name.toStdString());
        if (!expected.contains(t.name)) {
            EXPECT_TRUE(t.tags.isEmpty());   // dbsource, tseqno
            continue;
        }
        // The tags are split by the prefix vx_. Those with it become text such as
        // "vx_ctmno(ctmno)" for comparison with ownTags; the rest stay whole so that name and
        // expressions can be checked separately. A new tag without the prefix lands in this list
        // and breaks the rule of exactly one.
        QList<store::TagDef> system;
        QStringList own;
        for (const store::TagDef& tag : t.tags) {
            EXPECT_FALSE(tag.unique);
            if (tag.name.startsWith(u"vx_"))
                own.append(tag.name + u'(' + tag.expressions.join(u',') + u')');
            else
                system.append(tag);
        }
        // An assertion that stops the test, because the next lines read element 0 and would go
        // past the end of an empty list.
        ASSERT_EQ(system.size(), 1);
        EXPECT_EQ(system[0].name, expected[t.name].first);
        EXPECT_EQ(system[0].expressions, QStringList{expected[t.name].second});
        // Our own, where a browse list orders by a column.
        EXPECT_EQ(own, ownTags.value(t.name));
    }
    // No key is enforced: uniqueness of batch numbers rests on the numbering.
    add("sg.outpacc", {{"tranno", "A00001"}});
    add("sg.outpacc", {{"tranno", "A00001"}});
    EXPECT_EQ(count("sg.outpacc"), 2);
}

TEST_P(SgTest, ViewsCarryTheirTablesFieldsKeysAndMarks)
{
    // Says whether the fields of a view are marked updatable and carry an update name. This is
    // separate from whether the view sends updates, and preoacc_sv shows the two can differ.
    enum Marks { NotUpdatable, Updatable };
    // One expected view: its base table, the sendUpdates flag, the tables property as text, the
    // key fields in order, and the marks that hold for all its fields alike.
    struct Case { const char* view; const char* table; bool sends; const char* tables; QStringList keys; Marks marks; };
    // Key shared by the seven journal-line views. The voucher number has to be part of it, because
    // line_no starts again for each voucher within a batch.
    const QStringList line = {"tranno", "accno", "line_no"};
    // The _v views send updates, name their table, have a key and mark their fields. The _sv lists
    // send nothing and have no key, and six of the eight also leave the table property empty and
    // the fields unmarked. The exceptions are cashiacc_sv, which names its table, and preoacc_sv,
    // which names its table and marks its fields as well. They are expected as they stand, so
    // don't align them with the others.
    const QList<Case> cases = {
        {"ctmitem_v", "ctmitem", true, "sg!ctmitem", {"ctmno"}, Updatable},
        {"supitem_v", "supitem", true, "sg!supitem", {"supno"}, Updatable},
        {"model_v", "model", true, "sg!model", {"modelno"}, Updatable},
        {"modeli_v", "modeli", true, "sg!modeli", {"modelno", "line_no"}, Updatable},
        {"model_sv", "model", false, "", {}, NotUpdatable},
        {"outpacc_v", "outpacc", true, "sg!outpacc", {"tranno"}, Updatable},
        {"outpacc_sv", "outpacc", false, "", {}, NotUpdatable},
        {"outpacc1_v", "outpacc1", true, "sg!outpacc1", {"tranno", "tradeno"}, Updatable},
        {"outpacc2_v", "outpacc2", true, "sg!outpacc2", line, Updatable},
        {"outbacc_v", "outbacc", true, "sg!outbacc", {"tranno"}, Updatable},
        {"outbacc_sv", "outbacc", false, "", {}, NotUpdatable},
        {"outbacc1_v", "outbacc1", true, "sg!outbacc1", {"tranno", "tradeno"}, Updatable},
        {"outbacc2_v", "outbacc2", true, "sg!outbacc2", line, Updatable},
        {"cashiacc_v", "cashiacc", true, "sg!cashiacc", {"tranno"}, Updatable},
        {"cashiacc_sv", "cashiacc", false, "sg!cashiacc", {}, NotUpdatable},
        {"cashiac1_v", "cashiac1", true, "sg!cashiac1", {"tranno", "cashino"}, Updatable},
        {"cashiac2_v", "cashiac2", true, "sg!cashiac2", line, Updatable},
        {"preoacc_v", "preoacc", true, "sg!preoacc", {"tranno"}, Updatable},
        {"preoacc_sv", "preoacc", false, "sg!preoacc", {}, Updatable},
        {"preoac1_v", "preoac1", true, "sg!preoac1", {"tranno", "cashino"}, Updatable},
        {"preoac2_v", "preoac2", true, "sg!preoac2", line, Updatable},
        {"inpacc_v", "inpacc", true, "sg!inpacc", {"tranno"}, Updatable},
        {"inpacc_sv", "inpacc", false, "", {}, NotUpdatable},
        {"inpacc1_v", "inpacc1", true, "sg!inpacc1", {"tranno", "tradeno"}, Updatable},
        {"inpacc2_v", "inpacc2", true, "sg!inpacc2", line, Updatable},
        {"inpbacc_v", "inpbacc", true, "sg!inpbacc", {"tranno"}, Updatable},
        {"inpbacc_sv", "inpbacc", false, "", {}, NotUpdatable},
        {"inpbacc1_v", "inpbacc1", true, "sg!inpbacc1", {"tranno", "tradeno"}, Updatable},
        {"inpbacc2_v", "inpbacc2", true, "sg!inpbacc2", line, Updatable},
        {"cashoacc_v", "cashoacc", true, "sg!cashoacc", {"tranno"}, Updatable},
        {"cashoacc_sv", "cashoacc", false, "", {}, NotUpdatable},
        {"cashoac1_v", "cashoac1", true, "sg!cashoac1", {"tranno", "cashino"}, Updatable},
        {"cashoac2_v", "cashoac2", true, "sg!cashoac2", line, Updatable},
    };
    // Ensures that no view is left without a case when kViews grows. Only the numbers are
    // compared; the names are tested by the catalog lookup in the loop.
    ASSERT_EQ(cases.size(), kViews.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const ViewDef* v = store().catalog().view(c.view);
        // The pointer is dereferenced from here on, so a view absent from the catalog has to end
        // the test at this point.
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->props.sendUpdates, c.sends);
        EXPECT_EQ(v->props.tables, QString::fromLatin1(c.tables));
        EXPECT_EQ(v->keyFields(), c.keys);
        // This value and the next are the same for all 33 views, which is why they are not columns
        // of the case table.
        EXPECT_EQ(v->props.updateType, 1);
        EXPECT_EQ(v->props.whereType, 3);
        const TableDef t = tableNamed(c.table);
        EXPECT_EQ(v->baseTable, t.qualifiedName());
        // The loop indexes both field lists with the same i, so unequal lengths must stop the test
        // first. It also fixes the rule that a view shows all fields of its table, in table order
        // and with the same types.
        ASSERT_EQ(v->fields.size(), t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i) {
            EXPECT_EQ(v->fields[i].type, t.fields[i]);
            EXPECT_EQ(v->fields[i].updatable, c.marks == Updatable);
            // A marked field names its target as database, table and field, for example
            // "sg!outpacc.tranno". An unmarked field must have an empty update name.
            EXPECT_EQ(v->fields[i].updateName,
                      c.marks == Updatable ? QStringLiteral("sg!%1.%2").arg(c.table, t.fields[i].name) : QString());
        }
    }
}

TEST_P(SgTest, LookupListsStartAtTheStartKey)
{
    // Added out of order, so that the sorted results below come from the view and not from the
    // order of storing.
    for (const char* n : {"A00006", "A00004", "A00005", "A00010"})
        add("sg.outpacc", {{"tranno", n}});
    // Opens the list with the given start key and returns the batch numbers it shows, in view
    // order.
    auto from = [&](const char* start) { return viewColumn("outpacc_sv", "tranno", {{"pkeyvalue", start}}); };
    EXPECT_EQ(from(""), QStringList({"A00004", "A00005", "A00006", "A00010"}));
    EXPECT_EQ(from("A00005"), QStringList({"A00005", "A00006", "A00010"}));
    // The start key need not be an existing or a full number, because the comparison is by text.
    // "A0001" differs from "A00006" at the fifth character, where 1 is greater than 0, so A00004
    // to A00006 fall before it; A00010 begins with it and stays.
    EXPECT_EQ(from("A0001"), QStringList({"A00010"}));
    EXPECT_EQ(from("A00011"), QStringList());

    // The model list follows the same rule as the sales list: an empty key shows all rows in
    // order, and "02" leaves out "01".
    for (const char* n : {"03", "01", "02"})
        add("sg.model", {{"modelno", n}, {"mname", "銷貨"}});
    EXPECT_EQ(viewColumn("model_sv", "modelno", {{"pkeyvalue", ""}}), QStringList({"01", "02", "03"}));
    EXPECT_EQ(viewColumn("model_sv", "modelno", {{"pkeyvalue", "02"}}), QStringList({"02", "03"}));
}

TEST_P(SgTest, SalesReturnListTakesTheBatchesThatBeginWithTheStartKeyInStoredOrder)
{
    // The numbers are stored unsorted and one starts with another letter, so the results tell
    // matching by beginning from starting at a key, and stored order from sorted order.
    for (const char* n : {"B00012", "B00003", "C00001", "B00010"})
        add("sg.outbacc", {{"tranno", n}});
    auto with = [&](const char* start) { return viewColumn("outbacc_sv", "tranno", {{"pkeyvalue", start}}); };
    EXPECT_EQ(with(""), QStringList({"B00012", "B00003", "C00001", "B00010"}));
    EXPECT_EQ(with("B00003"), QStringList({"B00003"}));
    // A key filled with blanks to the field's width is the same full number.
    EXPECT_EQ(with("B00003    "), QStringList({"B00003"}));
    // With the rule of the sales list, "B0001" would also bring C00001, which sorts after it. Here
    // only the numbers beginning with the key remain, and B00012 stays ahead of B00010 because it
    // was stored first.
    EXPECT_EQ(with("B0001"), QStringList({"B00012", "B00010"}));
    EXPECT_EQ(with("B000"), QStringList({"B00012", "B00003", "B00010"}));
    EXPECT_EQ(with("B00099"), QStringList());
    // A longer key than any number matches none of them.
    EXPECT_EQ(with("B000031"), QStringList());
}

TEST_P(SgTest, DetailViewsHoldTheCurrentBatchsRowsInTheirOrder)
{
    struct Line { const char* tranno; const char* doc; const char* accno; int line; };
    const Line lines[] = {
        {"I00002", "P00009", "A11300002", 2}, {"I00002", "P00001", "A11300005", 1},
        {"I00002", "P00009", "A11300002", 1}, {"I00003", "P00004", "A11300001", 1},
    };
    // Both tables get identical rows, so any difference in the results below comes from the views
    // alone.
    for (const auto& l : lines) {
        for (const char* table : {"sg.preoac2", "sg.cashiac2"})
            add(table, {{"tranno", l.tranno}, {"cashino", l.doc}, {"accno", l.accno}, {"line_no", l.line},
                        {"itemno", "1101-000"}, {"pricea", 100}});
    }
    // The parameter is named after a field of the header view, such as preoacc_v.tranno, which is
    // how a detail view is tied to the header's current row. Here the value is handed in directly,
    // with no header view open.
    auto column = [&](const char* view, const char* col, const char* param, const char* tranno) {
        return viewColumn(view, col, {{param, tranno}});
    };
    // Prepayment lines come in document order, receipt lines in voucher order.
    EXPECT_EQ(column("preoac2_v", "cashino", "preoacc_v.tranno", "I00002"),
              QStringList({"P00001", "P00009", "P00009"}));
    EXPECT_EQ(column("cashiac2_v", "accno", "cashiacc_v.tranno", "I00002"),
              QStringList({"A11300002", "A11300002", "A11300005"}));
    // Lines are ordered within their voucher: 1 and 2 belong to A11300002, the final 1 to
    // A11300005. Sorting by line number alone would give 1, 1, 2.
    EXPECT_EQ(column("cashiac2_v", "line_no", "cashiacc_v.tranno", "I00002"), QStringList({"1", "2", "1"}));
    // With no current header the parameter is blank and nothing is shown.
    EXPECT_EQ(column("preoac2_v", "cashino", "preoacc_v.tranno", ""), QStringList());

    add("sg.modeli", {{"modelno", "01"}, {"line_no", 2}, {"itemno", "4101-000"}, {"dbno2", 1}});
    add("sg.modeli", {{"modelno", "02"}, {"line_no", 1}, {"itemno", "1201-000"}, {"dbno1", 1}});
    add("sg.modeli", {{"modelno", "01"}, {"line_no", 1}, {"itemno", "1121-000"}, {"dbno1", 3}});
    EXPECT_EQ(viewColumn("modeli_v", "itemno", {{"model_v.modelno", "01"}}), QStringList({"1121-000", "4101-000"}));
    EXPECT_EQ(viewColumn("modeli_v", "itemno", {{"model_v.modelno", ""}}), QStringList());
}

TEST_P(SgTest, WidenedFieldsKeepTheWholeValue)
{
    // A six-position account month and a ten-character department code pass
    // through the batch tables whole.
    add("sg.cashiac1", {{"tranno", "E00001"}, {"cashino", "R0001"}, {"monthsec", "202403"}});
    // The department code has exactly ten characters, so losing even one shows in the comparison
    // below. The month 202404 would not fit the C(4) that monthsec still has in the prepayment
    // tables.
    add("sg.cashoac2", {{"tranno", "F00001"}, {"cashino", "P0001"}, {"monthsec", "202404"},
                        {"deptno", "SALES-EAST"}});
    EXPECT_EQ(viewColumn("cashiac1_v", "monthsec", {{"cashiacc_v.tranno", "E00001"}}), QStringList{"202403"});
    EXPECT_EQ(viewColumn("cashoac2_v", "deptno", {{"cashoacc_v.tranno", "F00001"}}), QStringList{"SALES-EAST"});
    EXPECT_EQ(viewColumn("cashoac2_v", "monthsec", {{"cashoacc_v.tranno", "F00001"}}), QStringList{"202404"});
}

TEST_P(SgTest, SeedAddsEveryAmountSourceOnceAndFitsTheTable)
{
    ASSERT_TRUE(schema::seedsg(store()));
    const TableDef dbsource = tableNamed("dbsource");
    // Every code the transfers evaluate, in the order the form offers them.
    QStringList codes;
    // Collects the codes as text, since the query results they are compared with are lists of
    // strings, and checks on the way that each name fits the sname field.
    for (const auto& s : schema::sgAmountSources()) {
        codes.append(QString::number(s.dbno));
        EXPECT_TRUE(dbsource.field("sname")->coerce(QString::fromUtf8(s.sname)).isOk()) << s.sname;
    }
    // The codes have gaps: 11 to 15, 19 and 20 are not used, so the eleventh entry is 16. A code
    // must never be worked out from its position in the list.
    EXPECT_EQ(codes, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "16", "17", "18", "21"}));
    // Sorting by _rid gives the order in which the rows were inserted, so this checks the order in
    // the table as well as the codes.
    EXPECT_EQ(firstColumn("SELECT dbno FROM sg.dbsource ORDER BY _rid"), codes);
    EXPECT_EQ(firstColumn("SELECT sname FROM sg.dbsource WHERE dbno = 4"), QStringList{QString::fromUtf8("現金")});

    // Running it again, even after a user renamed a source, changes nothing.
    ASSERT_TRUE(store().run("UPDATE sg.dbsource SET sname = :s WHERE dbno = 3", {{"s", "總額"}}));
    ASSERT_TRUE(schema::seedsg(store()));
    // Still 14 rows after the second run. The table has no tag at all, so no index would refuse a
    // second row with the same dbno; it is the seeding that must skip codes already present.
    EXPECT_EQ(count("sg.dbsource"), codes.size());
    EXPECT_EQ(firstColumn("SELECT sname FROM sg.dbsource WHERE dbno = 3"), QStringList{QString::fromUtf8("總額")});

    // The counters' one record holds the highest shipped entry model, so a
    // new model never takes a shipped number.
    EXPECT_EQ(count("sg.tseqno"), 1);
    EXPECT_EQ(firstColumn("SELECT modelno FROM sg.tseqno"), QStringList{"09"});
}

TEST_P(SgTest, SeedRowsThatDoNotFitFailAndWriteNothing)
{
    const TableDef dbsource = tableNamed("dbsource");
    // The first row fits and the second does not: eleven characters at two bytes each make 22,
    // while ten would fill the 20 exactly. The good row comes first on purpose, so that the count
    // of 0 below proves that a failure leaves nothing of the whole set behind.
    const QList<QVariantMap> rows = {
        {{"dbno", 1}, {"sname", "未稅金額"}},
        {{"dbno", 2}, {"sname", QString::fromUtf8("一二三四五六七八九十壹")}},   // 22 bytes in a C(20)
    };
    EXPECT_FALSE(schema::insertMissingRows(store(), dbsource, "dbno", rows));
    EXPECT_EQ(count("sg.dbsource"), 0);
    // Two more ways to fail: a row naming a field the table does not have, and a row without the
    // key field dbno. The name in the latter is short enough, so the missing key is what must be
    // refused.
    EXPECT_FALSE(schema::insertMissingRows(store(), dbsource, "dbno", {{{"nosuch", 1}}}));
    EXPECT_FALSE(schema::insertMissingRows(store(), dbsource, "dbno", {{{"sname", "現金"}}}));
}

TEST_P(SgTest, RebuildingReplacesTheDatabaseWithAnEmptyOne)
{
    // Fills a seeded table, the counters and a batch header, so that the rebuild meets existing
    // rows and not a fresh database.
    ASSERT_TRUE(schema::seedsg(store()));
    add("sg.tseqno", {{"modelno", "01"}, {"outpseqno", "A00003"}});
    add("sg.outpacc", {{"tranno", "A00003"}});
    build(schema::_indexsg);
    // The status must equal that of a first build: the second run starts its own list and reports
    // nothing extra for the objects it replaces.
    EXPECT_EQ(m_status, expectedStatus(kTables, kViews));
    expectBuiltAsDefined(schema::sgDefinition());
}

} // namespace

// Supplies the engine parameter for the TEST_P bodies above; without an instantiation, none of
// them would run.
VN_INSTANTIATE_ENGINES(SgTest);
