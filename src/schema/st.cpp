// The build order of `st`: its 46 tables, then its 62 views. The structure
// update rebuilds the database through this list and copies the old rows
// back by table and field name, so every object keeps its name here.

#include "schema/st.h"

#include "schema/st_docviews.h"
#include "schema/st_documents.h"

namespace vn::schema {

store::DatabaseDef stDefinition()
{
    store::DatabaseDef def;
    def.name = QStringLiteral("st");
    def.tables = {
        MakeTable_CTM,
        MakeTable_ADDR,
        MakeTable_GOODS,
        MakeTable_DGOODS,
        MakeTable_STOCK,
        MakeTable_SIG,
        MakeTable_QUOT,
        MakeTable_QITEM,
        MakeTable_OUTP,
        MakeTable_OPITEM,
        MakeTable_SITEM,
        MakeTable_PHRASE,
        MakeTable_STSEQNO,
        MakeTable_OSEQNO,
        MakeTable_OBITEM,
        MakeTable_OUTBACK,
        MakeTable_OBSEQNO,
        MakeTable_CASHIN,
        MakeTable_CASHTRA,
        MakeTable_CASHTRB,
        MakeTable_CHISEQNO,
        MakeTable_PREPO,
        MakeTable_POITEM,
        MakeTable_INP,
        MakeTable_IPITEM,
        MakeTable_ISEQNO,
        MakeTable_INPBACK,
        MakeTable_IBITEM,
        MakeTable_IBSEQNO,
        MakeTable_CASHOTRA,
        MakeTable_CASHOTRB,
        MakeTable_CASHOUT,
        MakeTable_GUNIT,
        MakeTable_UNITCHG,
        MakeTable_USERITEM,
        MakeTable_USERMARK,
        MakeTable_SALES,
        MakeTable_GKIND,
        MakeTable_CURRENCY,
        MakeTable_PREOUT,
        MakeTable_PREOUTSEQNO,
        MakeTable_CKIND,
        MakeTable_SUP,
        MakeTable_CASHTRD,
        MakeTable_TRITEM,
        MakeTable_TRAN,
    };
    // Master views and document views (st_docviews.h) interleave in this order.
    def.views = {
        MakeView_ADDR_SV,
        MakeView_CTM_SV,
        MakeView_SALES_SV,
        MakeView_GOODS_SV,
        MakeView_SUP_SV,
        MakeView_STOCK_V,
        MakeView_SIG_SV,
        MakeView_QUOT_V,
        MakeView_QITEM_V,
        MakeView_QUOT_SV,
        MakeView_OUTP_V,
        MakeView_OPITEM_V,
        MakeView_PHRASE_V,
        MakeView_PHRASE_SV,
        MakeView_GKIND_V,
        MakeView_OUTPBACK_V,
        MakeView_OUTPBACK_SV,
        MakeView_OUTP_SV,
        MakeView_CASHIN_V,
        MakeView_CASHTRA_V,
        MakeView_CASHTRB_V,
        MakeView_CASHIN_SV,
        MakeView_PREPO_V,
        MakeView_POITEM_V,
        MakeView_PREPO_SV,
        MakeView_INP_V,
        MakeView_IPITEM_V,
        MakeView_INP_SV,
        MakeView_INPBACK_V,
        MakeView_IBITEM_V,
        MakeView_INPBACK_SV,
        MakeView_CASHOUT_V,
        MakeView_CASHOTRA_V,
        MakeView_CASHOTRB_V,
        MakeView_CASHOUT_SV,
        MakeView_GOODS_UV,
        MakeView_GUNIT_V,
        MakeView_UNITCHG_V,
        MakeView_GUNIT_SV,
        MakeView_USERITEM_V,
        MakeView_USERMARK_SV,
        MakeView_USERMARK_V,
        MakeView_SALES_V,
        MakeView_CTM_UV,
        MakeView_STOCK_SV,
        MakeView_OBITEM_V,
        MakeView_CUR_V,
        MakeView_CTM_V,
        MakeView_PREOUT_SV,
        MakeView_PREOUT_V,
        MakeView_OUTP_UV,
        MakeView_OPITEM_UV,
        MakeView_CASHTRD_V,
        MakeView_OUTPLIST_TV,
        MakeView_CASHTRA_TV,
        MakeView_CKIND_SV,
        MakeView_CKIND_V,
        MakeView_TRAN_V,
        MakeView_TRITEM_V,
        MakeView_TRAN_SV,
        MakeView_SALES_SV2,
        MakeView_SALES_SV3,
        MakeView_SALES_SV1,
        MakeView_GKIND_SV,
    };
    return def;
}

store::Status _indexst(store::Store& store, const store::DisplayStatus& status)
{
    return store::runBuildProgram(store, stDefinition(), status);
}

} // namespace vn::schema
