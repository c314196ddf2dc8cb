// The master-data views of `st`: editing sets (`_v`, `_uv`) that write back
// by their key fields, lookup lists (`_sv`) that start at the picker's start
// key and never write, and the front counter's working list `cashtra_tv`.

#include "schema/st.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::ViewBuilder;
using store::ViewDef;

namespace {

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
    return editingSet("ctm_v", MakeTable_CTM(), "ctmno");
}

ViewDef MakeView_CTM_SV()
{
    return fromStartKey("ctm_sv", MakeTable_CTM(), "ctmno");
}

ViewDef MakeView_CTM_UV()
{
    return viewOf("ctm_uv", MakeTable_CTM(), ctmQuickAddFields()).orderBy("ctmno").updatable("st!ctm").key({"ctmno"});
}

ViewDef MakeView_ADDR_SV()
{
    return fromStartKey("addr_sv", MakeTable_ADDR(), "serno");
}

// --- staff ---

ViewDef MakeView_SALES_V()
{
    return editingSet("sales_v", MakeTable_SALES(), "salesno");
}

ViewDef MakeView_SALES_SV()
{
    return markedNotSent(fromStartKey("sales_sv", MakeTable_SALES(), "salesno"));
}

// Doctors: a staff member counts as one only when the mark is exactly 1.
ViewDef MakeView_SALES_SV1()
{
    return fromStartKey("sales_sv1", MakeTable_SALES(), "salesno", "domark = 1").tables("st!sales");
}

ViewDef MakeView_SALES_SV2()
{
    return fromStartKey("sales_sv2", MakeTable_SALES(), "salesno", "domark = 1").tables("st!sales");
}

// Bookable doctors, in the order they were entered.
ViewDef MakeView_SALES_SV3()
{
    return fromStartKey("sales_sv3", MakeTable_SALES(), "salesno", "domark = 1 AND bkmark = 1").orderBy({}).tables("st!sales");
}

// --- goods, stock, units and currencies ---

ViewDef MakeView_GOODS_SV()
{
    return fromStartKey("goods_sv", MakeTable_GOODS(), "goodno").tables("st!goods");
}

// Used only to add one new goods item while a document is entered; it names
// no key field because it never changes or deletes a stored row.
ViewDef MakeView_GOODS_UV()
{
    return viewOf("goods_uv", MakeTable_GOODS()).orderBy("goodno").updatable("st!goods");
}

ViewDef MakeView_STOCK_V()
{
    return editingSet("stock_v", MakeTable_STOCK(), "stno");
}

ViewDef MakeView_STOCK_SV()
{
    return fromStartKey("stock_sv", MakeTable_STOCK(), "stno").tables("st!stock");
}

// Rows with the same row number are told apart by their row identifier.
ViewDef MakeView_GKIND_V()
{
    return editingSet("gkind_v", MakeTable_GKIND(), "line_no", {"line_no", "pkno"});
}

// The goods kinds offered by the goods screen's kind field, from the typed text.
ViewDef MakeView_GKIND_SV()
{
    return fromStartKey("gkind_sv", MakeTable_GKIND(), "kindno", {}, {"kindno"});
}

ViewDef MakeView_GUNIT_V()
{
    return editingSet("gunit_v", MakeTable_GUNIT(), "line_no");
}

ViewDef MakeView_GUNIT_SV()
{
    return fromStartKey("gunit_sv", MakeTable_GUNIT(), "unit", {}, {"unit"});
}

ViewDef MakeView_UNITCHG_V()
{
    return editingSet("unitchg_v", MakeTable_UNITCHG(), "line_no");
}

// Rows with the same code are told apart by their row identifier.
ViewDef MakeView_CUR_V()
{
    return editingSet("cur_v", MakeTable_CURRENCY(), "curtype", {"curtype", "pkno"});
}

// --- suppliers ---

ViewDef MakeView_SUP_SV()
{
    return markedNotSent(fromStartKey("sup_sv", MakeTable_SUP(), "supno"));
}

// --- users ---

ViewDef MakeView_USERMARK_V()
{
    return editingSet("usermark_v", MakeTable_USERMARK(), "logno");
}

ViewDef MakeView_USERMARK_SV()
{
    return fromStartKey("usermark_sv", MakeTable_USERMARK(), "logno", {}, {"logno", "logname"});
}

// The rights rows of the user current in usermark_v. The id is compared
// over its whole length, so ids that agree only in their leading characters
// never share rights rows.
ViewDef MakeView_USERITEM_V()
{
    return lineSet("useritem_v", MakeTable_USERITEM(), "usermark_v", "logno", "logno, funno", {"logno", "funno"});
}

// --- footers, phrases and customer kinds ---

ViewDef MakeView_SIG_SV()
{
    return fromStartKey("sig_sv", MakeTable_SIG(), "signo");
}

ViewDef MakeView_PHRASE_V()
{
    return editingSet("phrase_v", MakeTable_PHRASE(), "phrasename");
}

// The phrase picker always lists every phrase: no start key.
ViewDef MakeView_PHRASE_SV()
{
    return viewOf("phrase_sv", MakeTable_PHRASE()).orderBy("phrasename");
}

ViewDef MakeView_CKIND_V()
{
    return editingSet("ckind_v", MakeTable_CKIND(), "line_no");
}

ViewDef MakeView_CKIND_SV()
{
    return fromStartKey("ckind_sv", MakeTable_CKIND(), "ckindno").tables("st!ckind");
}

// --- receipts ---

// The front counter fills this list with one customer's allocation rows
// from a scratch table after deleting what it fetched; nothing done in it
// reaches st!cashtra.
ViewDef MakeView_CASHTRA_TV()
{
    return markedNotSent(ViewBuilder("st", "cashtra_tv", "st.cashtra")
                             .field("cashino", "C(10)")
                             .field("tradeno", "C(10)")
                             .field("tpay", "N(14,4)")
                             .field("tdis", "N(14,4)"));
}

} // namespace vn::schema
