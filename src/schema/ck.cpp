// The cheque database: bank accounts, cheques received and issued, and the
// picker lists over them.
//
// Codes refer to other databases by value only: `ctmno` to st!ctm, `supno`
// to st!sup, `curtype` to st!currency, `itemno` to ga!items, and `cashino`
// to the receipt (st!cashin) or payment (st!cashout) that brought the cheque
// in; a cheque entered on the cheque form itself carries "0000" there.

#include "schema/ck.h"

#include "schema/listviews.h"
#include "store/store.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_ACCOUNT()
{
    // `cash` is the balance as typed; nothing moves it. The last five fields
    // are kept for the stored format; no screen fills them.
    return TableBuilder("ck", "account")
        .c("accno", 10)
        .c("accname", 30)
        .c("itemno", 8)
        .c("kindno", 5)
        .c("bkaccno", 25)
        .c("baabbr", 20)
        .n("safecash", 14, 4)
        .n("cash", 14, 4)
        .c("contact", 20)
        .c("tel", 20)
        .c("address", 60)
        .m("remark")
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .c("accuser", 60)
        .c("bankno", 8)
        .n("disamt", 14, 4)
        .n("discond", 10, 4)
        .n("bfinance", 14, 4)
        // Two tags on the same key: forms select either name.
        .tag("accountn", {"accno"})
        .tag("accn", {"accno"})
        // The browse list orders and finds by each of these.
        .tag("vx_bkaccno", {"bkaccno"})
        .tag("vx_kindno", {"kindno"})
        .tag("vx_accname", {"accname"})
        .tag("vx_baabbr", {"baabbr"})
        .tag("vx_itemno", {"itemno"})
        .tag("vx_address", {"address"})
        .tag("vx_tel", {"tel"});
}

TableDef MakeTable_CHECKIN()
{
    // outchk: 1 uncashed, 2 cashed, 3 bounced. pcashdate = cashdate + cashday.
    TableBuilder t("ck", "checkin");
    t.c("cashino", 10)
        .c("checkno", 10)
        .n("amount", 14, 4)
        .d("cashdate")
        .c("paybank", 60)
        .c("accno", 10)
        .n("outchk", 1, 0)
        .c("ctmno", 10)
        .d("datadate")
        .m("rem")
        .c("wbank", 10)
        .d("wdatadate")
        .l("outplace")
        .c("gaaccno", 10)
        .d("bkdate")
        .n("bkmark", 1, 0)
        .n("cashday", 3, 0)
        .d("pcashdate")
        .c("titleno", 10)
        .c("bkaccno", 25)
        .c("bktradeno", 10)
        .n("disamt", 14, 4)
        .n("discond", 10, 4)
        .n("bfinance", 14, 4)
        .d("trandate")
        .d("disdate")
        .d("backdate");
    for (int k = 1; k <= 5; ++k)
        t.c(QStringLiteral("udfc%1").arg(k), 50);
    for (int k = 1; k <= 5; ++k)
        t.n(QStringLiteral("udfn%1").arg(k), 14, 4);
    for (int k = 1; k <= 5; ++k)
        t.d(QStringLiteral("udfd%1").arg(k));
    t.l("crossmk")
        .l("endorsemk")
        .c("supno", 10)
        .d("billdate")
        .c("agiobkacc", 25)
        .d("agiobkdate")
        .tag("checkinn", {"cashino"})
        .tag("checkind", {"cashdate"})
        .tag("checkindd", {"datadate"})
        .tag("checkino", {"checkno"})
        // A cheque's identity, and the uncashed cheques by due date.
        .tag("vx_checkinid", {"cashino", "checkno"})
        .tag("vx_checkindue", {"outchk", "cashdate"});
    return t
        // The browse list orders and finds by each of these.
        .tag("vx_paybank", {"paybank"})
        .tag("vx_bkaccno", {"bkaccno"})
        .tag("vx_ctmno", {"ctmno"});
}

TableDef MakeTable_CHECKOUT()
{
    // outchk: 1 uncashed, 2 cashed, 3 void. `accno` is the own account the
    // cheque is drawn on; `paybank` is only what a payment typed.
    return TableBuilder("ck", "checkout")
        .c("cashino", 10)
        .c("checkno", 10)
        .n("amount", 14, 4)
        .d("cashdate")
        .c("paybank", 20)
        .c("accno", 10)
        .n("outchk", 1, 0)
        .c("supno", 10)
        .d("datadate")
        .c("chksname", 40)
        .d("indate")
        .n("ckcond", 1, 0)
        .m("remark")
        .l("outplace")
        .c("gaaccno", 10)
        .d("bkdate")
        .n("bkmark", 1, 0)
        .n("cashday", 3, 0)
        .d("pcashdate")
        .c("titleno", 10)
        .c("bktradeno", 10)
        .l("crossmk")
        .l("endorsemk")
        .d("voiddate")
        .d("takedate")
        .n("taketype", 1, 0)
        .c("ptake", 20)
        .tag("checkoutn", {"cashino"})
        .tag("checkoutd", {"cashdate"})
        .tag("checkoutdd", {"datadate"})
        .tag("checkouto", {"checkno"})
        .tag("vx_checkoutid", {"cashino", "checkno"})
        .tag("vx_checkoutdue", {"outchk", "cashdate"})
        // The browse list orders and finds by each of these.
        .tag("vx_accno", {"accno"})
        .tag("vx_supno", {"supno"});
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_ACCOUNT_SV()
{
    return lookupList(QStringLiteral("account_sv"), MakeTable_ACCOUNT(), QStringLiteral("accno"));
}

ViewDef MakeView_CHECKIN_SV()
{
    return lookupList(QStringLiteral("checkin_sv"), MakeTable_CHECKIN(), QStringLiteral("checkno"));
}

ViewDef MakeView_CHECKOUT_SV()
{
    return lookupList(QStringLiteral("checkout_sv"), MakeTable_CHECKOUT(), QStringLiteral("checkno"));
}

// ---- the database -------------------------------------------------------------

store::DatabaseDef ckDefinition()
{
    store::DatabaseDef def;
    def.name = QStringLiteral("ck");
    def.tables = {VN_TABLE(ACCOUNT), VN_TABLE(CHECKIN), VN_TABLE(CHECKOUT)};
    def.views = {MakeView_ACCOUNT_SV, MakeView_CHECKIN_SV, MakeView_CHECKOUT_SV};
    return def;
}

store::Status _indexck(store::Store& store, const store::DisplayStatus& status)
{
    return store::runBuildProgram(store, ckDefinition(), status);
}

} // namespace vn::schema
