// The build order of `st`: its 46 tables, then its 62 views. The structure
// update rebuilds the database through this list and copies the old rows
// back by table and field name, so every object keeps its name here.

#include "schema/st.h"

#include "schema/st_docviews.h"
#include "schema/st_documents.h"

namespace vn::schema {

// Describes the whole of `st` in memory and hands that description to the build program:
// stDefinition fills in a name, a table list and a view list, and _indexst passes the result to
// store::runBuildProgram. Each call makes a new DatabaseDef, so the two functions share no state,
// and stDefinition itself never touches a store. A table or view that is declared in the headers
// but has no entry in these lists is not part of the definition, so a new object needs its line
// here as well as its function.
store::DatabaseDef stDefinition()
{
    store::DatabaseDef def;
    // The table functions in st_documents.cpp give TableBuilder the same text as their first
    // argument, so a change of this name has to reach them too.
    def.name = QStringLiteral("st");
    // Tables have a list of their own, created ahead of the views, because a view reads tables
    // that must exist by then. The view entries are function names without a call.
    def.tables = {
        VN_TABLE(CTM),
        VN_TABLE(ADDR),
        VN_TABLE(GOODS),
        VN_TABLE(DGOODS),
        VN_TABLE(STOCK),
        VN_TABLE(SIG),
        VN_TABLE(QUOT),
        VN_TABLE(QITEM),
        VN_TABLE(OUTP),
        VN_TABLE(OPITEM),
        VN_TABLE(SITEM),
        VN_TABLE(PHRASE),
        VN_TABLE(STSEQNO),
        VN_TABLE(OSEQNO),
        VN_TABLE(OBITEM),
        VN_TABLE(OUTBACK),
        VN_TABLE(OBSEQNO),
        VN_TABLE(CASHIN),
        VN_TABLE(CASHTRA),
        VN_TABLE(CASHTRB),
        VN_TABLE(CHISEQNO),
        VN_TABLE(PREPO),
        VN_TABLE(POITEM),
        VN_TABLE(INP),
        VN_TABLE(IPITEM),
        VN_TABLE(ISEQNO),
        VN_TABLE(INPBACK),
        VN_TABLE(IBITEM),
        VN_TABLE(IBSEQNO),
        VN_TABLE(CASHOTRA),
        VN_TABLE(CASHOTRB),
        VN_TABLE(CASHOUT),
        VN_TABLE(GUNIT),
        VN_TABLE(UNITCHG),
        VN_TABLE(USERITEM),
        VN_TABLE(USERMARK),
        VN_TABLE(SALES),
        VN_TABLE(GKIND),
        VN_TABLE(CURRENCY),
        VN_TABLE(PREOUT),
        VN_TABLE(PREOUTSEQNO),
        VN_TABLE(CKIND),
        VN_TABLE(SUP),
        VN_TABLE(CASHTRD),
        VN_TABLE(TRITEM),
        VN_TABLE(TRAN),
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

// Returns the status of runBuildProgram unchanged, so a failure reaches the caller with the
// store's message. After a success the old rows are gone: a caller that wants them must hold a
// copy before the call and put it back afterwards.
store::Status _indexst(store::Store& store, const store::DisplayStatus& status)
{
    return store::runBuildProgram(store, stDefinition(), status);
}

} // namespace vn::schema
