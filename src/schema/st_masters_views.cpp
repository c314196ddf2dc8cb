// The master-data views of `st`: editing sets (`_v`, `_uv`) that write back
// by their key fields, lookup lists (`_sv`) that start at the picker's start
// key and never write, and the front counter's working list `cashtra_tv`.

#include "schema/st.h"

namespace vn::schema {

using store::ViewBuilder;
using store::ViewDef;

namespace {

// A list whose fields are flagged updatable into `tables` but which sends
// no updates: rows changed, appended or deleted in it stay in the form's copy.
ViewDef flaggedButNotSent(ViewBuilder builder, const QString& tables)
{
    ViewDef def = builder.updatable(tables).build();
    def.props.sendUpdates = false;
    return def;
}

// The quick-add set of the document forms: the first 93 fields of the
// customer (code to the fifth user field), then the few they show besides.
QStringList ctmQuickAddFields()
{
    QStringList names;
    const auto ctm = MakeTable_CTM();
    for (int k = 0; k < 93; ++k)
        names << ctm.fields.at(k).name;
    names << QStringLiteral("pointqty") << QStringLiteral("cardno") << QStringLiteral("ctmidno")
          << QStringLiteral("bltype") << QStringLiteral("allergy");
    return names;
}

} // namespace

// --- customers and addresses ---

ViewDef MakeView_CTM_V()
{
    return ViewBuilder("st", "ctm_v", "st.ctm")
        .allFieldsOf(MakeTable_CTM())
        .orderBy("ctmno")
        .updatable("st!ctm").key({"ctmno"});
}

ViewDef MakeView_CTM_SV()
{
    return ViewBuilder("st", "ctm_sv", "st.ctm")
        .allFieldsOf(MakeTable_CTM())
        .where("ctmno >= :pkeyvalue")
        .orderBy("ctmno");
}

ViewDef MakeView_CTM_UV()
{
    return ViewBuilder("st", "ctm_uv", "st.ctm")
        .fieldsOf(MakeTable_CTM(), ctmQuickAddFields())
        .orderBy("ctmno")
        .updatable("st!ctm").key({"ctmno"});
}

ViewDef MakeView_ADDR_SV()
{
    return ViewBuilder("st", "addr_sv", "st.addr")
        .allFieldsOf(MakeTable_ADDR())
        .where("serno >= :pkeyvalue")
        .orderBy("serno");
}

// --- staff ---

ViewDef MakeView_SALES_V()
{
    return ViewBuilder("st", "sales_v", "st.sales")
        .allFieldsOf(MakeTable_SALES())
        .orderBy("salesno")
        .updatable("st!sales").key({"salesno"});
}

ViewDef MakeView_SALES_SV()
{
    return flaggedButNotSent(ViewBuilder("st", "sales_sv", "st.sales")
                                 .allFieldsOf(MakeTable_SALES())
                                 .where("salesno >= :pkeyvalue")
                                 .orderBy("salesno"),
                             QStringLiteral("st!sales"));
}

// Doctors: a staff member counts as one only when the mark is exactly 1.
ViewDef MakeView_SALES_SV1()
{
    return ViewBuilder("st", "sales_sv1", "st.sales")
        .allFieldsOf(MakeTable_SALES())
        .where("salesno >= :pkeyvalue AND domark = 1")
        .orderBy("salesno")
        .tables("st!sales");
}

ViewDef MakeView_SALES_SV2()
{
    return ViewBuilder("st", "sales_sv2", "st.sales")
        .allFieldsOf(MakeTable_SALES())
        .where("salesno >= :pkeyvalue AND domark = 1")
        .orderBy("salesno")
        .tables("st!sales");
}

// Bookable doctors, in the order they were entered.
ViewDef MakeView_SALES_SV3()
{
    return ViewBuilder("st", "sales_sv3", "st.sales")
        .allFieldsOf(MakeTable_SALES())
        .where("salesno >= :pkeyvalue AND domark = 1 AND bkmark = 1")
        .tables("st!sales");
}

// --- goods, stock, units and currencies ---

ViewDef MakeView_GOODS_SV()
{
    return ViewBuilder("st", "goods_sv", "st.goods")
        .allFieldsOf(MakeTable_GOODS())
        .where("goodno >= :pkeyvalue")
        .orderBy("goodno")
        .tables("st!goods");
}

// Used only to add one new goods item while a document is entered; it names
// no key field because it never changes or deletes a stored row.
ViewDef MakeView_GOODS_UV()
{
    return ViewBuilder("st", "goods_uv", "st.goods")
        .allFieldsOf(MakeTable_GOODS())
        .orderBy("goodno")
        .updatable("st!goods");
}

ViewDef MakeView_STOCK_V()
{
    return ViewBuilder("st", "stock_v", "st.stock")
        .allFieldsOf(MakeTable_STOCK())
        .orderBy("stno")
        .updatable("st!stock").key({"stno"});
}

ViewDef MakeView_STOCK_SV()
{
    return ViewBuilder("st", "stock_sv", "st.stock")
        .allFieldsOf(MakeTable_STOCK())
        .where("stno >= :pkeyvalue")
        .orderBy("stno")
        .tables("st!stock");
}

// Rows with the same row number are told apart by their row identifier.
ViewDef MakeView_GKIND_V()
{
    return ViewBuilder("st", "gkind_v", "st.gkind")
        .allFieldsOf(MakeTable_GKIND())
        .orderBy("line_no")
        .updatable("st!gkind").key({"line_no", "pkno"});
}

ViewDef MakeView_GUNIT_V()
{
    return ViewBuilder("st", "gunit_v", "st.gunit")
        .allFieldsOf(MakeTable_GUNIT())
        .orderBy("line_no")
        .updatable("st!gunit").key({"line_no"});
}

ViewDef MakeView_GUNIT_SV()
{
    return ViewBuilder("st", "gunit_sv", "st.gunit")
        .fieldsOf(MakeTable_GUNIT(), {"unit"})
        .where("unit >= :pkeyvalue")
        .orderBy("unit");
}

ViewDef MakeView_UNITCHG_V()
{
    return ViewBuilder("st", "unitchg_v", "st.unitchg")
        .allFieldsOf(MakeTable_UNITCHG())
        .orderBy("line_no")
        .updatable("st!unitchg").key({"line_no"});
}

// Rows with the same code are told apart by their row identifier.
ViewDef MakeView_CUR_V()
{
    return ViewBuilder("st", "cur_v", "st.currency")
        .allFieldsOf(MakeTable_CURRENCY())
        .orderBy("curtype")
        .updatable("st!currency").key({"curtype", "pkno"});
}

// --- suppliers ---

ViewDef MakeView_SUP_SV()
{
    return flaggedButNotSent(ViewBuilder("st", "sup_sv", "st.sup")
                                 .allFieldsOf(MakeTable_SUP())
                                 .where("supno >= :pkeyvalue")
                                 .orderBy("supno"),
                             QStringLiteral("st!sup"));
}

// --- users ---

ViewDef MakeView_USERMARK_V()
{
    return ViewBuilder("st", "usermark_v", "st.usermark")
        .allFieldsOf(MakeTable_USERMARK())
        .orderBy("logno")
        .updatable("st!usermark").key({"logno"});
}

ViewDef MakeView_USERMARK_SV()
{
    return ViewBuilder("st", "usermark_sv", "st.usermark")
        .fieldsOf(MakeTable_USERMARK(), {"logno", "logname"})
        .where("logno >= :pkeyvalue")
        .orderBy("logno");
}

// The rights rows of the user current in usermark_v. The id is compared
// over its whole length, so ids that agree only in their leading characters
// never share rights rows.
ViewDef MakeView_USERITEM_V()
{
    return ViewBuilder("st", "useritem_v", "st.useritem")
        .allFieldsOf(MakeTable_USERITEM())
        .where("logno = :usermark_v.logno")
        .orderBy("logno, funno")
        .updatable("st!useritem").key({"logno", "funno"});
}

// --- footers, phrases and customer kinds ---

ViewDef MakeView_SIG_SV()
{
    return ViewBuilder("st", "sig_sv", "st.sig")
        .allFieldsOf(MakeTable_SIG())
        .where("signo >= :pkeyvalue")
        .orderBy("signo");
}

ViewDef MakeView_PHRASE_V()
{
    return ViewBuilder("st", "phrase_v", "st.phrase")
        .allFieldsOf(MakeTable_PHRASE())
        .orderBy("phrasename")
        .updatable("st!phrase").key({"phrasename"});
}

// The phrase picker always lists every phrase: no start key.
ViewDef MakeView_PHRASE_SV()
{
    return ViewBuilder("st", "phrase_sv", "st.phrase")
        .allFieldsOf(MakeTable_PHRASE())
        .orderBy("phrasename");
}

ViewDef MakeView_CKIND_V()
{
    return ViewBuilder("st", "ckind_v", "st.ckind")
        .allFieldsOf(MakeTable_CKIND())
        .orderBy("line_no")
        .updatable("st!ckind").key({"line_no"});
}

ViewDef MakeView_CKIND_SV()
{
    return ViewBuilder("st", "ckind_sv", "st.ckind")
        .allFieldsOf(MakeTable_CKIND())
        .where("ckindno >= :pkeyvalue")
        .orderBy("ckindno")
        .tables("st!ckind");
}

// --- receipts ---

// The front counter fills this list with one customer's allocation rows
// from a scratch table after deleting what it fetched; nothing done in it
// reaches st!cashtra.
ViewDef MakeView_CASHTRA_TV()
{
    return flaggedButNotSent(ViewBuilder("st", "cashtra_tv", "st.cashtra")
                                 .field("cashino", "C(10)")
                                 .field("tradeno", "C(10)")
                                 .field("tpay", "N(14,4)")
                                 .field("tdis", "N(14,4)"),
                             QStringLiteral("st!cashtra"));
}

} // namespace vn::schema
