// The core database `st`: its build order, the structure of its master and
// code tables, its keys, and what its master-data views return and write.

#include "schema/st.h"

#include "schema/builtdb.h"
#include "store/datasession.h"

#include <gtest/gtest.h>

using namespace vn;
using store::FieldDef;
using store::TableDef;
using store::ViewDef;

namespace {

// --- the build order, written out by hand so a slip in st.cpp shows ---

const QStringList kTableOrder = {
    "CTM", "ADDR", "GOODS", "DGOODS", "STOCK", "SIG", "QUOT", "QITEM", "OUTP", "OPITEM",
    "SITEM", "PHRASE", "STSEQNO", "OSEQNO", "OBITEM", "OUTBACK", "OBSEQNO", "CASHIN",
    "CASHTRA", "CASHTRB", "CHISEQNO", "PREPO", "POITEM", "INP", "IPITEM", "ISEQNO",
    "INPBACK", "IBITEM", "IBSEQNO", "CASHOTRA", "CASHOTRB", "CASHOUT", "GUNIT", "UNITCHG",
    "USERITEM", "USERMARK", "SALES", "GKIND", "CURRENCY", "PREOUT", "PREOUTSEQNO", "CKIND",
    "SUP", "CASHTRD", "TRITEM", "TRAN"};

// The names stand in upper case while the definitions hold lower case ones, so the definition test
// folds names with toUpper() before comparing. The same two lists give the status lines expected
// from a build, so an object added to or moved in the schema has to be changed here too.
const QStringList kViewOrder = {
    "ADDR_SV", "CTM_SV", "SALES_SV", "GOODS_SV", "SUP_SV", "STOCK_V", "SIG_SV", "QUOT_V",
    "QITEM_V", "QUOT_SV", "OUTP_V", "OPITEM_V", "PHRASE_V", "PHRASE_SV", "GKIND_V", "OUTPBACK_V",
    "OUTPBACK_SV", "OUTP_SV", "CASHIN_V", "CASHTRA_V", "CASHTRB_V", "CASHIN_SV", "PREPO_V",
    "POITEM_V", "PREPO_SV", "INP_V", "IPITEM_V", "INP_SV", "INPBACK_V", "IBITEM_V", "INPBACK_SV",
    "CASHOUT_V", "CASHOTRA_V", "CASHOTRB_V", "CASHOUT_SV", "GOODS_UV", "GUNIT_V", "UNITCHG_V",
    "GUNIT_SV", "USERITEM_V", "USERMARK_SV", "USERMARK_V", "SALES_V", "CTM_UV", "STOCK_SV",
    "OBITEM_V", "CUR_V", "CTM_V", "PREOUT_SV", "PREOUT_V", "OUTP_UV", "OPITEM_UV", "CASHTRD_V", "OUTPLIST_TV",
    "CASHTRA_TV", "CKIND_SV", "CKIND_V", "TRAN_V", "TRITEM_V", "TRAN_SV", "SALES_SV2", "SALES_SV3",
    "SALES_SV1", "GKIND_SV"};

// These names are in lower case, unlike the order lists, because they go straight into tableDef(),
// which compares names with their case, and into qualified names such as "st.iseqno".
const QStringList kCounters = {"stseqno", "oseqno", "obseqno", "chiseqno", "iseqno", "ibseqno",
                               "preoutseqno"};

// Calls the make functions one after the other until one yields the wanted name, and returns that
// definition by value. An unknown name is recorded as a failure that does not stop the test, and
// the caller goes on with an empty definition. Callers that index into the fields therefore check
// the size first.
TableDef tableDef(const QString& name)
{
    for (const auto& make : schema::stDefinition().tables) {
        TableDef t = make();
        if (t.name == name)
            return t;
    }
    ADD_FAILURE() << "no table " << name.toStdString();
    return {};
}

// Works as tableDef() does, on the views. Names are compared with their case, so "ctm_v" is found
// and "CTM_V" is not.
ViewDef viewDef(const QString& name)
{
    for (const auto& make : schema::stDefinition().views) {
        ViewDef v = make();
        if (v.name == name)
            return v;
    }
    ADD_FAILURE() << "no view " << name.toStdString();
    return {};
}

} // namespace

// ---------------------------------------------------------------------------
// The definition as data.

TEST(StDefinition, BuildsTheTablesAndViewsInTheirOrder)
{
    const auto def = schema::stDefinition();
    EXPECT_EQ(def.name, "st");

    QStringList tables;
    // Whole lists are compared after the loop, so a missing, an extra or a displaced table fails
    // alike. The database name is checked for each table because the order list does not show it.
    for (const auto& make : def.tables) {
        const TableDef t = make();
        EXPECT_EQ(t.database, "st") << t.name.toStdString();
        tables << t.name.toUpper();
    }
    EXPECT_EQ(tables, kTableOrder);

    QStringList views;
    for (const auto& make : def.views) {
        const ViewDef v = make();
        EXPECT_EQ(v.database, "st") << v.name.toStdString();
        views << v.name.toUpper();
    }
    EXPECT_EQ(views, kViewOrder);
}

// Field counts and a few exact fields per table, taken from the table
// descriptions, so that a field dropped, doubled or mistyped shows.
TEST(StDefinition, MasterTablesHoldTheirFieldsInStoredOrder)
{
    // The count catches a field added at the end of a table, which would shift none of the
    // positions sampled further down and so pass them.
    struct Count { const char* table; int fields; };
    for (const auto& c : std::initializer_list<Count>{
             {"ctm", 193}, {"addr", 6}, {"goods", 77}, {"dgoods", 3}, {"stock", 2}, {"sig", 9},
             {"phrase", 2}, {"stseqno", 30}, {"oseqno", 1}, {"obseqno", 1}, {"chiseqno", 1},
             {"iseqno", 1}, {"ibseqno", 1}, {"preoutseqno", 1}, {"gunit", 2}, {"unitchg", 5},
             {"useritem", 18}, {"usermark", 17}, {"sales", 13}, {"gkind", 3}, {"currency", 5},
             {"ckind", 2}, {"sup", 53}})
        EXPECT_EQ(tableDef(c.table).fields.size(), c.fields) << c.table;

    // Positions count from 1, as in a table description. Since a dropped or inserted field shifts
    // everything behind it, one sample late in a table also guards the fields before it: with a
    // field lost between 15 and 24 of ctm, "attention10" would sit at 23 and the row for 24 would
    // fail.
    struct Field { const char* table; int position; const char* name; const char* notation; };
    for (const auto& c : std::initializer_list<Field>{
             {"ctm", 1, "ctmno", "C(10)"},       {"ctm", 2, "ctmname", "C(50)"},
             {"ctm", 15, "attention", "C(30)"},  {"ctm", 24, "attention10", "C(30)"},
             {"ctm", 27, "paytype", "N(1,0)"},   {"ctm", 31, "credit", "N(14,3)"},
             {"ctm", 34, "rem", "M"},            {"ctm", 41, "datadate", "D"},
             {"ctm", 56, "basevalue", "N(10,0)"}, {"ctm", 62, "prepay", "N(14,4)"},
             {"ctm", 70, "seqno", "C(4)"},       {"ctm", 79, "atel10", "C(20)"},
             {"ctm", 88, "aemail10", "C(50)"},   {"ctm", 93, "udcname5", "C(20)"},
             {"ctm", 94, "tellist", "M"},        {"ctm", 97, "amaxno", "I"},
             {"ctm", 119, "udffld20", "C(20)"},  {"ctm", 123, "datingno", "N(3,0)"},
             {"ctm", 127, "password", "C(25)"},  {"ctm", 130, "pointqty", "N(14,4)"},
             {"ctm", 136, "height", "N(5,1)"},   {"ctm", 143, "rename", "C(20)"},
             {"ctm", 159, "mhmk16", "I"},        {"ctm", 160, "mhoth", "C(100)"},
             {"ctm", 167, "chdate", "D"},        {"ctm", 177, "if_abnormal", "I"},
             {"ctm", 183, "if_abnormal6", "I"},  {"ctm", 186, "description1", "C(100)"},
             {"ctm", 193, "lineid", "C(50)"},
             {"addr", 6, "scoop", "C(100)"},
             {"goods", 1, "goodno", "C(20)"},    {"goods", 4, "quantity", "N(13,3)"},
             {"goods", 21, "desc1", "M"},        {"goods", 33, "listprice1", "N(14,4)"},
             {"goods", 37, "listprice5", "N(14,4)"}, {"goods", 40, "poday", "N(10,0)"},
             {"goods", 52, "leveloem", "N(14,4)"}, {"goods", 66, "pkqty", "N(13,4)"},
             {"goods", 67, "stopmark", "N(1,0)"}, {"goods", 75, "udcname5", "C(20)"},
             {"goods", 77, "nonqty", "I"},
             {"dgoods", 2, "goodno", "C(20)"},   {"sig", 9, "line_8", "C(101)"},
             {"stseqno", 1, "outseqno", "C(10)"}, {"stseqno", 25, "ctmseqno", "C(10)"},
             {"stseqno", 30, "scbookseqno", "C(10)"}, {"preoutseqno", 1, "seqno", "C(10)"},
             {"unitchg", 5, "pquan2", "N(10,4)"},
             {"useritem", 5, "ok0", "L"},         {"useritem", 14, "ok9", "L"},
             {"useritem", 15, "usright", "C(10)"}, {"useritem", 18, "rem", "C(25)"},
             {"usermark", 3, "logid", "C(128)"},  {"usermark", 13, "costmark", "N(1,0)"},
             {"usermark", 17, "telidno", "C(10)"},
             {"sales", 8, "rem", "M"},            {"sales", 13, "domark", "I"},
             {"gkind", 3, "pkno", "I"},           {"currency", 2, "exrate", "N(10,4)"},
             {"ckind", 1, "line_no", "N(5,1)"},
             {"sup", 19, "idno", "C(8)"},         {"sup", 20, "credit", "N(10,0)"},
             {"sup", 33, "mainprd", "C(250)"},    {"sup", 43, "datadate", "D"},
             {"sup", 53, "tellist", "M"}}) {
        const TableDef t = tableDef(c.table);
        // This stops the test before at() could be called out of range. It also covers a table
        // that was not found, whose empty definition has size 0 while the lowest position is 1.
        ASSERT_GE(t.fields.size(), c.position) << c.table;
        // The 1-based position becomes a 0-based index, so {"ctm", 31, "credit", "N(14,3)"} looks
        // at fields.at(30). The expected field is built from its notation, so that name and type
        // are compared in one step, and the message shows what was found at that place instead.
        EXPECT_EQ(t.fields.at(c.position - 1), FieldDef::of(c.name, c.notation))
            << c.table << " #" << c.position << " is " << t.fields.at(c.position - 1).name.toStdString()
            << " " << t.fields.at(c.position - 1).notation().toStdString();
    }

    // No field name occurs twice in a table.
    for (const auto& make : schema::stDefinition().tables) {
        const TableDef t = make();
        QStringList names;
        for (const auto& f : t.fields)
            names << f.name;
        // removeDuplicates() returns how many entries it took out, so 0 means that the names were
        // all different. The comparison heeds case.
        EXPECT_EQ(names.removeDuplicates(), 0) << t.name.toStdString();
    }
}

// Splits the tags of each listed table by the prefix "vx_": those without it must match the
// table's own entry in cases, those with it are gathered over all tables and must match ours. A
// last pass over the whole database looks for unique tags.
TEST(StDefinition, MasterTablesCarryTheirTagsAndNoKeys)
{
    struct Tags { const char* table; QList<QPair<QString, QStringList>> tags; };
    // The order of these rows matters, because the added indexes are collected in this order and
    // compared with ours as a list. An empty tag list means that the table may have "vx_" tags
    // only, as useritem does, or none at all, as gkind does.
    const std::initializer_list<Tags> cases = {
        {"ctm", {{"ctmm", {"ctmname"}}, {"ctmt", {"tel1"}}, {"ctmad", {"addressc"}},
                 {"ctmn", {"ctmno"}}, {"ctmid", {"idno"}}}},
        {"addr", {}},
        {"goods", {{"goodn", {"goodno"}}, {"goodna", {"goodname"}}, {"goodbc", {"gbarcode"}}}},
        {"dgoods", {{"dgoodsg", {"stno", "goodno"}}, {"dgoodsn", {"goodno"}}}},
        {"stock", {{"stockn", {"stno"}}}},
        {"sig", {{"sign", {"signo"}}}},
        {"phrase", {}},
        {"gunit", {{"gunitn", {"line_no"}}, {"gunitu", {"unit"}}}},
        {"unitchg", {{"unitcp", {"punit1"}}, {"unitcn", {"line_no"}}}},
        {"useritem", {}},
        {"usermark", {}},
        {"sales", {{"salesn", {"salesno"}}}},
        {"gkind", {}},
        {"currency", {{"curtypen", {"curtype"}}}},
        {"ckind", {{"ckindn", {"ckindno"}}}},
        {"sup", {{"supn", {"supno"}}, {"supid", {"idno"}}}},
    };
    // Our own indexes, for look-ups the screens make on every entry and the
    // orders the browse lists offer.
    const QList<QPair<QString, QStringList>> ours = {
        {"ctm.vx_cardno", {"cardno"}}, {"ctm.vx_parentno", {"parentno"}}, {"ctm.vx_mobtel", {"mobtel"}},
        {"addr.vx_fatherno", {"fatherno", "serno"}},
        {"goods.vx_gsize", {"gsize"}}, {"goods.vx_supno", {"supno"}}, {"goods.vx_sgoodno", {"sgoodno"}},
        {"useritem.vx_logno", {"logno", "funno"}}, {"usermark.vx_logno", {"logno"}}, {"usermark.vx_logname", {"logname"}},
        {"sales.vx_salesname", {"salesname"}}, {"sales.vx_tel", {"tel"}}, {"sales.vx_mobtel", {"mobtel"}},
        {"sales.vx_startdate", {"startdate"}}, {"sales.vx_leftdate", {"leftdate"}}, {"sales.vx_saddr", {"saddr"}},
        {"sup.vx_supname", {"supname"}}, {"sup.vx_tel1", {"tel1"}}, {"sup.vx_fax1", {"fax1"}}, {"sup.vx_addressc", {"addressc"}}};
    // Filled across all the tables and compared once after the loop. Each entry is prefixed with
    // its table, giving "ctm.vx_cardno", because names such as vx_mobtel and vx_logno occur in
    // more than one table.
    QList<QPair<QString, QStringList>> added;
    for (const auto& c : cases) {
        const TableDef t = tableDef(c.table);
        QList<QPair<QString, QStringList>> own;
        for (const auto& tag : t.tags) {
            EXPECT_FALSE(tag.unique) << c.table << " " << tag.name.toStdString();
            if (tag.name.startsWith("vx_"))
                added.append({t.name + u'.' + tag.name, tag.expressions});
            else
                own.append({tag.name, tag.expressions});
        }
        // Both the order of the tags and the order of the fields inside a tag count here: dgoodsg
        // must be stno, then goodno.
        EXPECT_EQ(own, c.tags) << c.table;
        EXPECT_TRUE(t.primaryKeyTag.isEmpty()) << c.table;
    }
    EXPECT_EQ(added, ours);
    for (const auto& counter : kCounters)
        EXPECT_TRUE(tableDef(counter).tags.isEmpty()) << counter.toStdString();

    // The whole database has one primary key and one further candidate key.
    QStringList keys;
    // This pass covers every table of the database, also those that cases leaves out, so a unique
    // tag added anywhere shows up as an extra entry. The tag that is the primary key gets the
    // suffix " primary", which tells it from a mere candidate key.
    for (const auto& make : schema::stDefinition().tables) {
        const TableDef t = make();
        for (const auto& tag : t.tags)
            if (tag.unique)
                keys << t.name + u'.' + tag.name + (t.primaryKeyTag == tag.name ? " primary" : "");
    }
    // Sorting makes the result independent of the build order, which has a test of its own.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"outp.outpn primary", "tran.trann"}));
}

// What each view reads and whether, and by which fields, it writes back.
TEST(StDefinition, MasterViewsHaveTheirRowsKeysAndWriteBack)
{
    // Whether a view's fields may be updated is one answer for all of them: in each view listed
    // below either every field is updatable and has an update name, or none is and the update
    // names are empty.
    enum Flags { None, All };
    // The columns sends, tables, keys and updatable are held apart because they vary
    // independently. A view may name an update table and still send nothing, as goods_sv does, or
    // send without any key field, as goods_uv does.
    struct Case {
        const char* view; const char* table; int fields; const char* where; const char* order;
        bool sends; const char* tables; QStringList keys; Flags updatable;
    };
    // In sup_sv, sales_sv and cashtra_tv the fields are marked updatable although the view sends
    // no updates, so the field flags alone do not tell whether a view writes. In useritem_v the
    // parameter is a field of another view, usermark_v.logno, where the lookup lists take
    // pkeyvalue.
    const std::initializer_list<Case> cases = {
        {"ctm_v", "ctm", 193, "", "ctmno", true, "st!ctm", {"ctmno"}, All},
        {"ctm_sv", "ctm", 193, "ctmno >= :pkeyvalue", "ctmno", false, "", {}, None},
        {"ctm_uv", "ctm", 98, "", "ctmno", true, "st!ctm", {"ctmno"}, All},
        {"addr_sv", "addr", 6, "serno >= :pkeyvalue", "serno", false, "", {}, None},
        {"goods_sv", "goods", 77, "goodno >= :pkeyvalue", "goodno", false, "st!goods", {}, None},
        {"goods_uv", "goods", 77, "", "goodno", true, "st!goods", {}, All},
        {"stock_v", "stock", 2, "", "stno", true, "st!stock", {"stno"}, All},
        {"stock_sv", "stock", 2, "stno >= :pkeyvalue", "stno", false, "st!stock", {}, None},
        {"gkind_v", "gkind", 3, "", "line_no", true, "st!gkind", {"line_no", "pkno"}, All},
        {"gunit_v", "gunit", 2, "", "line_no", true, "st!gunit", {"line_no"}, All},
        {"gunit_sv", "gunit", 1, "unit >= :pkeyvalue", "unit", false, "", {}, None},
        {"gkind_sv", "gkind", 1, "kindno >= :pkeyvalue", "kindno", false, "", {}, None},
        {"unitchg_v", "unitchg", 5, "", "line_no", true, "st!unitchg", {"line_no"}, All},
        {"cur_v", "currency", 5, "", "curtype", true, "st!currency", {"curtype", "pkno"}, All},
        {"sup_sv", "sup", 53, "supno >= :pkeyvalue", "supno", false, "st!sup", {}, All},
        {"sales_v", "sales", 13, "", "salesno", true, "st!sales", {"salesno"}, All},
        {"sales_sv", "sales", 13, "salesno >= :pkeyvalue", "salesno", false, "st!sales", {}, All},
        {"sales_sv1", "sales", 13, "salesno >= :pkeyvalue AND domark = 1", "salesno", false,
         "st!sales", {}, None},
        {"sales_sv2", "sales", 13, "salesno >= :pkeyvalue AND domark = 1", "salesno", false,
         "st!sales", {}, None},
        {"sales_sv3", "sales", 13, "salesno >= :pkeyvalue AND domark = 1 AND bkmark = 1", "",
         false, "st!sales", {}, None},
        {"useritem_v", "useritem", 18, "logno = :usermark_v.logno", "logno, funno", true,
         "st!useritem", {"logno", "funno"}, All},
        {"usermark_v", "usermark", 17, "", "logno", true, "st!usermark", {"logno"}, All},
        {"usermark_sv", "usermark", 2, "logno >= :pkeyvalue", "logno", false, "", {}, None},
        {"sig_sv", "sig", 9, "signo >= :pkeyvalue", "signo", false, "", {}, None},
        {"phrase_v", "phrase", 2, "", "phrasename", true, "st!phrase", {"phrasename"}, All},
        {"phrase_sv", "phrase", 2, "", "phrasename", false, "", {}, None},
        {"ckind_v", "ckind", 2, "", "line_no", true, "st!ckind", {"line_no"}, All},
        {"ckind_sv", "ckind", 2, "ckindno >= :pkeyvalue", "ckindno", false, "st!ckind", {}, None},
        {"cashtra_tv", "cashtra", 4, "", "", false, "st!cashtra", {}, All},
    };
    // A row lost from the list would otherwise go unnoticed, since the loop checks only what it is
    // given. The number has to be raised along with each new case.
    ASSERT_EQ(cases.size(), 29u);

    for (const auto& c : cases) {
        // The checks in the loop body do not name the view themselves; the trace adds it to each
        // failure message.
        SCOPED_TRACE(c.view);
        const ViewDef v = viewDef(c.view);
        const TableDef t = tableDef(c.table);
        // The base table is written with a dot, "st.ctm", while the update table and the update
        // names use an exclamation mark, "st!ctm" and "st!ctm.ctmname". The two forms are not
        // interchangeable in these comparisons.
        EXPECT_EQ(v.baseTable, "st." + t.name);
        EXPECT_EQ(v.fields.size(), c.fields);
        EXPECT_EQ(v.where, c.where);
        EXPECT_EQ(v.orderBy, c.order);
        EXPECT_EQ(v.props.sendUpdates, c.sends);
        EXPECT_EQ(v.props.tables, c.tables);
        EXPECT_EQ(v.keyFields(), c.keys);
        for (const auto& f : v.fields) {
            // Every view field is the table's field of the same name and type.
            const FieldDef* base = t.field(f.name);
            // The next line dereferences base, so a field unknown to the table has to end the test
            // here. That also leaves the views further down the list unchecked until it is put
            // right.
            ASSERT_NE(base, nullptr) << f.name.toStdString();
            EXPECT_EQ(f.type, *base) << f.name.toStdString();
            EXPECT_TRUE(f.expression.isEmpty()) << f.name.toStdString();
            EXPECT_EQ(f.updatable, c.updatable == All) << f.name.toStdString();
            EXPECT_EQ(f.updateName, c.updatable == All ? "st!" + t.name + u'.' + f.name : QString())
                << f.name.toStdString();
        }
        // The properties every view shares.
        EXPECT_EQ(v.props.updateType, 1);
        // These expectations are constants, not columns of Case, because all the views listed
        // share them. A view that needs another value in one of them needs a column of its own in
        // the table above.
        EXPECT_EQ(v.props.whereType, 3);
        EXPECT_TRUE(v.props.compareMemo);
        EXPECT_TRUE(v.props.fetchMemo);
        EXPECT_EQ(v.props.useMemoSize, 255);
        EXPECT_EQ(v.props.fetchSize, 100);
        EXPECT_EQ(v.props.maxRecords, -1);
        EXPECT_FALSE(v.props.fetchAsNeeded);
        EXPECT_EQ(v.props.batchUpdateCount, 1);
        EXPECT_FALSE(v.props.prepared);
        EXPECT_TRUE(v.props.comment.isEmpty());
    }

    // Views that carry whole tables carry them in the table's order.
    for (const char* name : {"ctm_v", "ctm_sv", "goods_sv", "goods_uv", "sup_sv", "sales_sv3",
                             "usermark_v", "useritem_v", "sig_sv", "cashtra_tv"}) {
        // The loop above looks each field up by name and would accept them in any order. Comparing
        // the name lists here fixes the order as well, and shows a field that occurs twice in
        // place of another.
        const ViewDef v = viewDef(name);
        const TableDef t = tableDef(v.baseAlias());
        QStringList viewFields, tableFields;
        for (const auto& f : v.fields)
            viewFields << f.name;
        for (const auto& f : t.fields)
            tableFields << f.name;
        EXPECT_EQ(viewFields, tableFields) << name;
    }

    // The quick-add set: fields 1 to 93, then the five the form shows besides.
    const ViewDef uv = viewDef("ctm_uv");
    // The 98 fields of ctm_uv are a prefix of ctm and a selection from behind it: indexes 0 to 92
    // match the table one to one, up to udcname5, and indexes 93 to 97 hold the five others. The
    // first of these, pointqty, is field 130 of the table, so positions in view and table part
    // company there.
    const TableDef ctm = tableDef("ctm");
    for (int k = 0; k < 93; ++k)
        EXPECT_EQ(uv.fields.at(k).name, ctm.fields.at(k).name) << k;
    QStringList tail;
    for (int k = 93; k < 98; ++k)
        tail << uv.fields.at(k).name;
    EXPECT_EQ(tail, (QStringList{"pointqty", "cardno", "ctmidno", "bltype", "allergy"}));
}

// A password is kept as its Argon2id hash in encoded form, which must fit.
TEST(StDefinition, UserPasswordFieldHoldsAnEncodedArgon2idHash)
{
    // The parameter part up to its last $ has 32 characters. A salt of 16 bytes takes 22 in Base64
    // without padding and a hash of 32 bytes takes 43, which with the $ between them makes 98. The
    // field is C(128), so 30 characters remain for larger parameters.
    const QString encoded =
        "$argon2id$v=19$m=262144,t=3,p=1$" + QString(22, u'S') + u'$' + QString(43, u'H');
    const FieldDef* logid = tableDef("usermark").field("logid");
    ASSERT_NE(logid, nullptr);
    EXPECT_TRUE(logid->coerce(encoded).isOk());
}

// ---------------------------------------------------------------------------
// The database built in a store.

namespace {

// Gives each test a store in which schema::_indexst has already run, with its messages in
// m_status. The suite takes a parameter, the store engine, and the helpers add(), count(),
// viewColumn() and build() come from the base.
class StBuild : public test::BuiltWith<schema::_indexst> {};

} // namespace

TEST_P(StBuild, ShowsOneStatusLinePerObject)
{
    EXPECT_EQ(m_status, expectedStatus(kTableOrder, kViewOrder));
    // The order lists hold 46 tables and 64 views, 110 names together, so the 112 lines include
    // two that belong to no single name of the lists. An added table or view raises this number
    // too.
    EXPECT_EQ(m_status.size(), 112);
}

// Every table with its fields in stored order, one index per tag, no row;
// the counters too, whose first record the numbering routines make.
TEST_P(StBuild, EveryTableExistsAsDefinedAndEmpty)
{
    const auto def = schema::stDefinition();
    expectBuiltAsDefined(def);
    for (const auto& make : def.tables) {
        // The definition is made afresh and compared with what the store's catalog reports for the
        // same table, so that names, types and order are seen to survive the build. The null check
        // comes first because the fields are read through the pointer.
        const TableDef t = make();
        const TableDef* known = store().catalog().table("st." + t.name);
        ASSERT_NE(known, nullptr) << t.name.toStdString();
        EXPECT_EQ(known->fields, t.fields) << t.name.toStdString();
    }
}

TEST_P(StBuild, ARebuildReplacesEveryTableWithAnEmptyOne)
{
    // Rows go in before the second build, as otherwise the counts at the end would be 0 even if
    // the rebuild left the old tables standing. One counter and two master tables are filled.
    add("st.stseqno", {{"outseqno", "A00012"}});
    add("st.ctm", {{"ctmno", "C001"}, {"ctmname", "王小明"}});
    add("st.goods", {{"goodno", "G1"}});
    // The build runs over the finished database. Since m_status must again equal the expected
    // list, it has to hold the lines of this run alone, and existing objects may add no line of
    // their own.
    build(schema::_indexst);
    EXPECT_EQ(m_status, expectedStatus(kTableOrder, kViewOrder));
    for (const auto& counter : kCounters)
        EXPECT_EQ(count("st." + counter), 0) << counter.toStdString();
    for (const char* table : {"st.ctm", "st.goods"})
        EXPECT_EQ(count(table), 0) << table;
}

// Every lookup list starts at the picker's start key: blank gives the whole
// table in key order, "B" the first key not below "B" on, a key above the
// highest nothing.
TEST_P(StBuild, LookupListsStartAtTheStartKey)
{
    // Each view in the list reads a different table, so the five rows added in one round cannot
    // turn up in the next and nothing has to be deleted in between.
    struct Case { const char* view; const char* table; const char* key; };
    for (const auto& c : std::initializer_list<Case>{
             {"ctm_sv", "ctm", "ctmno"}, {"addr_sv", "addr", "serno"},
             {"goods_sv", "goods", "goodno"}, {"stock_sv", "stock", "stno"},
             {"gunit_sv", "gunit", "unit"}, {"sup_sv", "sup", "supno"},
             {"sales_sv", "sales", "salesno"}, {"usermark_sv", "usermark", "logno"},
             {"sig_sv", "sig", "signo"}, {"ckind_sv", "ckind", "ckindno"}}) {
        SCOPED_TRACE(c.view);
        // The keys go in unsorted, so the expected sequence can only come from the view's own
        // order. AB and B2 test the comparison at a shared first letter: AB lies below the start
        // key B and drops out, while B2 lies above it and stays.
        for (const char* key : {"C", "A", "B2", "B", "AB"})
            add(QStringLiteral("st.%1").arg(c.table), {{c.key, key}});
        EXPECT_EQ(viewColumn(c.view, c.key, {{"pkeyvalue", ""}}),
                  (QStringList{"A", "AB", "B", "B2", "C"}));
        EXPECT_EQ(viewColumn(c.view, c.key, {{"pkeyvalue", "B"}}), (QStringList{"B", "B2", "C"}));
        EXPECT_EQ(viewColumn(c.view, c.key, {{"pkeyvalue", "ZZ"}}), QStringList{});
    }
    // The phrase picker has no start key and lists every phrase by text.
    for (const char* text : {"謝謝惠顧", "AM", "PM"})
        add("st.phrase", {{"phrasename", text}});
    // The Chinese phrase sorts behind the Latin ones, and it was entered first, so stored order
    // would not pass here.
    EXPECT_EQ(viewColumn("phrase_sv", "phrasename"), (QStringList{"AM", "PM", "謝謝惠顧"}));
}

// Only a mark of exactly 1 makes a doctor or a bookable one; the booking
// list keeps the order the doctors were entered in.
TEST_P(StBuild, DoctorListsTakeMarkedStaffOnly)
{
    // S4 with a mark of 2 tells "equals 1" from "not zero". S2 is bookable but no doctor and S1 a
    // doctor but not bookable, so each condition of sales_sv3 is tested by itself. All have a
    // leaving date, which none of these lists looks at.
    struct Staff { const char* no; int domark; int bkmark; };
    for (const auto& s : std::initializer_list<Staff>{
             {"S3", 1, 1}, {"S1", 1, 0}, {"S2", 0, 1}, {"S4", 2, 1}, {"S0", 1, 1}, {"S5", 0, 0}})
        add("st.sales", {{"salesno", s.no}, {"domark", s.domark}, {"bkmark", s.bkmark},
                         {"leftdate", QDate(2020, 1, 31)}});

    const QVariantMap all{{"pkeyvalue", ""}};
    EXPECT_EQ(viewColumn("sales_sv", "salesno", all),
              (QStringList{"S0", "S1", "S2", "S3", "S4", "S5"}));
    EXPECT_EQ(viewColumn("sales_sv1", "salesno", all), (QStringList{"S0", "S1", "S3"}));
    EXPECT_EQ(viewColumn("sales_sv2", "salesno", all), (QStringList{"S0", "S1", "S3"}));
    // S3 was entered before S0 and comes first, because sales_sv3 has no order clause. The start
    // key still applies: with S1 on the next line S0 falls away, being below it, and S3 remains.
    EXPECT_EQ(viewColumn("sales_sv3", "salesno", all), (QStringList{"S3", "S0"}));
    EXPECT_EQ(viewColumn("sales_sv3", "salesno", {{"pkeyvalue", "S1"}}), QStringList{"S3"});
    EXPECT_EQ(viewColumn("sales_v", "salesno").size(), 6);
}

// A user's rights rows are those of exactly that id: ids that agree in
// their first ten characters never see each other's rights.
TEST_P(StBuild, RightsRowsBelongToTheWholeUserId)
{
    // The ids are chosen as prefixes of each other: ABCDEFGHIJ is the start of both longer ones,
    // which differ only in their twelfth character. Cutting ids to ten characters, or comparing
    // only their beginnings, would mix the rows.
    struct Right { const char* logno; const char* funno; };
    for (const auto& r : std::initializer_list<Right>{
             {"ABCDEFGHIJK2", "01-01"}, {"ABCDEFGHIJK1", "02-01"}, {"ABCDEFGHIJ", "01-01"},
             {"ABCDEFGHIJK1", "01-03"}, {"ABCDEFGHIJK1", "01-01"}})
        add("st.useritem", {{"logno", r.logno}, {"funno", r.funno}});

    // Reads the view once per column and joins the columns by row number. This works because both
    // reads have the same parameter and the view's order, logno and then funno, is unambiguous for
    // these rows. value(i) yields an empty text if the second list is shorter, so a mismatch shows
    // in the comparison.
    auto rights = [&](const char* logno) {
        QStringList out;
        const QStringList users = viewColumn("useritem_v", "logno", {{"usermark_v.logno", logno}});
        const QStringList funnos = viewColumn("useritem_v", "funno", {{"usermark_v.logno", logno}});
        for (int i = 0; i < users.size(); ++i)
            out << users[i] + u'/' + funnos.value(i);
        return out;
    };
    EXPECT_EQ(rights("ABCDEFGHIJK1"),
              (QStringList{"ABCDEFGHIJK1/01-01", "ABCDEFGHIJK1/01-03", "ABCDEFGHIJK1/02-01"}));
    EXPECT_EQ(rights("ABCDEFGHIJ"), QStringList{"ABCDEFGHIJ/01-01"});
    // This id is the beginning of two stored ids but equal to none, so it must get nothing.
    EXPECT_EQ(rights("ABCDEFGHIJK"), QStringList{});
}

// Editing sets and template lists hold every row; the working list of
// receipt allocations has no condition and keeps stored order.
TEST_P(StBuild, EditingSetsAndTemplatesHoldEveryRow)
{
    for (const char* no : {"C2", "C1", "C3"})
        add("st.ctm", {{"ctmno", no}});
    for (const char* view : {"ctm_v", "ctm_uv"})
        EXPECT_EQ(viewColumn(view, "ctmno"), (QStringList{"C1", "C2", "C3"})) << view;

    // R2 is entered twice with R1 between, so the expected list fails both if the view sorts and
    // if it drops repeated rows.
    for (const char* no : {"R2", "R1", "R2"})
        add("st.cashtra", {{"cashino", no}, {"tradeno", "A00001"}});
    EXPECT_EQ(viewColumn("cashtra_tv", "cashino"), (QStringList{"R2", "R1", "R2"}));

    // Two currencies of one code, and two kinds of one row number, both listed.
    add("st.currency", {{"curtype", "USD"}, {"pkno", 2}});
    add("st.currency", {{"curtype", "USD"}, {"pkno", 1}});
    add("st.currency", {{"curtype", "JPY"}, {"pkno", 3}});
    // The view orders by curtype alone, which leaves the order of the two USD rows open. Only the
    // codes are compared for that reason, not pkno.
    EXPECT_EQ(viewColumn("cur_v", "curtype"), (QStringList{"JPY", "USD", "USD"}));
    add("st.gkind", {{"line_no", 2}, {"kindno", "B"}, {"pkno", 1}});
    add("st.gkind", {{"line_no", 1}, {"kindno", "A"}, {"pkno", 2}});
    add("st.gkind", {{"line_no", 1}, {"kindno", "C"}, {"pkno", 3}});
    // A and C share line_no 1 and may come in either order, so the test fixes only the number of
    // rows and that B, with line_no 2, is last. The size is asserted first because last() needs a
    // list that is not empty.
    const QStringList kinds = viewColumn("gkind_v", "kindno");
    ASSERT_EQ(kinds.size(), 3);
    EXPECT_EQ(kinds.last(), "B");
}

// Without this line the TEST_P bodies of the suite would not run. It covers the tests named
// StBuild only; the derived suite further down needs a line of its own.
VN_INSTANTIATE_ENGINES(StBuild);

// ---------------------------------------------------------------------------
// The views opened as the forms open them, with table buffering.

namespace {

// Adds a data session to the built store. Edits made through a cursor opened here stay in its
// buffer until tableupdate(), and stored() then reads the table itself, past the cursor, to show
// what arrived.
class StViews : public StBuild {
protected:
    // The base has to run first, as the session is made on its store. A skip in the base's SetUp()
    // returns from that function only and control comes back here, so IsSkipped() is asked before
    // the store is touched.
    void SetUp() override
    {
        StBuild::SetUp();
        if (!IsSkipped())
            m_session = std::make_unique<store::DataSession>(store());
    }
    // The session works on the store, so it goes before the base takes the store down. After a
    // skipped set-up m_session is null and reset() does nothing.
    void TearDown() override
    {
        m_session.reset();
        StBuild::TearDown();
    }

    // A view that cannot be opened is recorded with its message and gives nullptr, so callers must
    // assert on the result before using it. They do not delete the cursor: the session holds it,
    // and it is not used again after closeAll().
    store::Cursor* open(const QString& view)
    {
        auto c = m_session->openView(view, store::Buffering::Table);
        EXPECT_TRUE(c.isOk()) << view.toStdString() << ": " << c.message().toStdString();
        return c.isOk() ? *c : nullptr;
    }
    // One field of a table's rows in stored order.
    QStringList stored(const QString& table, const QString& field)
    {
        // Ordering by _rid lists rows as they were entered, so an appended row comes last whatever
        // its key is. The table name is passed in already qualified and only the field is quoted.
        return firstColumn(QStringLiteral("SELECT %1 FROM %2 ORDER BY _rid")
                               .arg(store::Dialect::quoted(field), table));
    }

    std::unique_ptr<store::DataSession> m_session;
};

} // namespace

// An editing set writes a changed field and an appended row to its table.
TEST_P(StViews, EditingSetsWriteBackToTheirTable)
{
    // Each field chosen here lies outside the key fields of its view. The key therefore stays
    // unchanged while the field is edited, and the update can still find the stored row by it.
    struct Case { const char* view; const char* table; const char* field; };
    for (const auto& c : std::initializer_list<Case>{
             {"ctm_v", "st.ctm", "ctmname"},         {"ctm_uv", "st.ctm", "shortname"},
             {"stock_v", "st.stock", "stname"},      {"gkind_v", "st.gkind", "kindno"},
             {"gunit_v", "st.gunit", "unit"},        {"unitchg_v", "st.unitchg", "punit1"},
             {"cur_v", "st.currency", "curname"},    {"sales_v", "st.sales", "salesname"},
             {"usermark_v", "st.usermark", "logname"}, {"phrase_v", "st.phrase", "phraseno"},
             {"ckind_v", "st.ckind", "ckindno"}}) {
        SCOPED_TRACE(c.view);
        add(c.table, {{c.field, "V0"}});
        store::Cursor* cur = open(c.view);
        ASSERT_NE(cur, nullptr);
        // Exactly one row must be there, which also shows that the previous round cleaned up.
        // ctm_v and ctm_uv share st.ctm, so a leftover row would upset the second of them.
        ASSERT_EQ(cur->reccount(), 1);
        ASSERT_TRUE(cur->setValue(c.field, "V1").isOk());
        // The new row becomes the current one, so the next setValue() fills it and leaves the
        // changed row alone. Both edits then wait in the buffer for a single tableupdate().
        ASSERT_TRUE(cur->appendBlank().isOk());
        ASSERT_TRUE(cur->setValue(c.field, "V2").isOk());
        const auto s = cur->tableupdate();
        EXPECT_TRUE(s.isOk()) << s.message().toStdString();
        // V0 must be gone and V1 in its place: a change written as a new row would give three
        // rows.
        EXPECT_EQ(stored(c.table, c.field), (QStringList{"V1", "V2"}));
        // The cursor is closed before its rows are deleted from the table, and the next round
        // opens its view anew.
        m_session->closeAll();
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(c.table)).isOk());
    }
}

// The quick add appends one goods item beside all stored ones, although the
// view names no key field; the stored rows stay as they are.
TEST_P(StViews, GoodsQuickAddWritesTheAppendedRow)
{
    add("st.goods", {{"goodno", "G2"}, {"goodname", "舊品"}});
    add("st.goods", {{"goodno", "G1"}, {"goodname", "舊品"}});
    store::Cursor* cur = open("goods_uv");
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->reccount(), 2);
    ASSERT_TRUE(cur->appendBlank().isOk());
    // G0 would sort before both stored items, yet it is expected last in the table, since rows are
    // read back as entered. An insert has no stored row to look for, which is why it can do
    // without a key field.
    ASSERT_TRUE(cur->setValues({{"goodno", "G0"}, {"gbarcode", "G0"}, {"goodname", "新品"}}).isOk());
    ASSERT_TRUE(cur->tableupdate().isOk());
    EXPECT_EQ(stored("st.goods", "goodno"), (QStringList{"G2", "G1", "G0"}));
    EXPECT_EQ(stored("st.goods", "goodname"), (QStringList{"舊品", "舊品", "新品"}));
}

// Lookup lists and the working list are the form's own copy: changes,
// appended rows and deletions never reach the table.
TEST_P(StViews, ListsThatSendNoUpdatesLeaveTheirTableAlone)
{
    // Each view here has its own table, so two rows per round suffice and no deletion follows. The
    // rows left in st.cashtra are used again after the loop.
    struct Case { const char* view; const char* table; const char* field; };
    for (const auto& c : std::initializer_list<Case>{
             {"ctm_sv", "st.ctm", "ctmno"},         {"addr_sv", "st.addr", "serno"},
             {"goods_sv", "st.goods", "goodno"},    {"stock_sv", "st.stock", "stno"},
             {"gunit_sv", "st.gunit", "unit"},      {"sup_sv", "st.sup", "supno"},
             {"sales_sv", "st.sales", "salesno"},   {"usermark_sv", "st.usermark", "logno"},
             {"sig_sv", "st.sig", "signo"},         {"phrase_sv", "st.phrase", "phrasename"},
             {"ckind_sv", "st.ckind", "ckindno"},   {"cashtra_tv", "st.cashtra", "cashino"}}) {
        SCOPED_TRACE(c.view);
        add(c.table, {{c.field, "K1"}});
        add(c.table, {{c.field, "K2"}});
        // The start key is read from the session when the view is opened, so it has to be blank
        // before open() for both rows to be listed. phrase_sv and cashtra_tv have no condition and
        // ignore it.
        m_session->pkeyvalue = QString();
        store::Cursor* cur = open(c.view);
        ASSERT_NE(cur, nullptr);
        ASSERT_EQ(cur->reccount(), 2);
        // The steps make one change of each kind: K1 becomes K9, K2 is deleted and K3 is appended.
        // tableupdate() must still report success, and the table must still hold K1 and K2.
        ASSERT_TRUE(cur->setValue(c.field, "K9").isOk());
        ASSERT_TRUE(cur->next().isOk());
        ASSERT_TRUE(cur->deleteCurrent().isOk());
        ASSERT_TRUE(cur->appendBlank().isOk());
        ASSERT_TRUE(cur->setValue(c.field, "K3").isOk());
        EXPECT_TRUE(cur->tableupdate().isOk());
        EXPECT_EQ(stored(c.table, c.field), (QStringList{"K1", "K2"}));
        m_session->closeAll();
    }
    // The front counter's way with cashtra_tv: empty it and fill it anew.
    store::Cursor* tv = open("cashtra_tv");
    ASSERT_NE(tv, nullptr);
    ASSERT_TRUE(tv->deleteAll().isOk());
    ASSERT_TRUE(tv->appendBlank().isOk());
    ASSERT_TRUE(tv->setValues({{"cashino", "R1"}, {"tradeno", "A00001"}}).isOk());
    EXPECT_TRUE(tv->tableupdate().isOk());
    // The deleted rows no longer count in the cursor, which holds only R1, while the table keeps
    // the two rows from the loop.
    EXPECT_EQ(tv->reccount(), 1);
    EXPECT_EQ(count("st.cashtra"), 2);
}

// The rights rows follow the user current in usermark_v and are written
// back to that user's rows only, also where ids agree in ten characters.
TEST_P(StViews, RightsFollowTheCurrentUser)
{
    for (const char* id : {"ABCDEFGHIJ1", "ABCDEFGHIJ2"}) {
        add("st.usermark", {{"logno", id}});
        add("st.useritem", {{"logno", id}, {"funno", "01-01"}, {"usright", "1111111111"}});
    }
    // usermark_v must be open before useritem_v, because the condition of the latter takes logno
    // from the current row of the former. That row is the first in order of logno, ABCDEFGHIJ1.
    store::Cursor* users = open("usermark_v");
    ASSERT_NE(users, nullptr);
    store::Cursor* rights = open("useritem_v");
    ASSERT_NE(rights, nullptr);
    ASSERT_EQ(rights->reccount(), 1);
    EXPECT_EQ(rights->value("logno").toString(), "ABCDEFGHIJ1");

    ASSERT_TRUE(users->next().isOk());
    // Moving in usermark_v does not refill the rights by itself here; requery() runs the condition
    // again with the logno that is now current.
    ASSERT_TRUE(rights->requery().isOk());
    ASSERT_EQ(rights->reccount(), 1);
    EXPECT_EQ(rights->value("logno").toString(), "ABCDEFGHIJ2");
    ASSERT_TRUE(rights->setValue("usright", "1000000000").isOk());
    ASSERT_TRUE(rights->tableupdate().isOk());
    // Both rows have the same funno, so only the full logno tells them apart when the change is
    // written. The first user's row must keep its ten ones.
    EXPECT_EQ(stored("st.useritem", "usright"), (QStringList{"1111111111", "1000000000"}));
}

// The derived class forms a suite of its own, which the earlier instantiation for StBuild does not
// reach.
VN_INSTANTIATE_ENGINES(StViews);
