// Sub-records of a customer kept beside st!ctm (career history, relatives
// and friends, contact records) and the ICD disease codes.
//
// The three sub-record views follow the customer form's current customer
// (`ctm_v.ctmno`); their row keys `pkno` are counted on the customer record
// (st!ctm.amaxno, bmaxno, cmaxno).

#include "schema/oi.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_CTMITEMA()
{
    return TableBuilder("oi", "ctmitema")
        .c("ctmno", 10)
        .c("ctmname", 50)
        .c("shortname", 10)
        .n("line_no", 4, 0)
        .c("befcom", 40)
        .d("befstart")
        .d("befend")
        .c("befdept", 20)
        .c("defposin", 20)
        .c("befrem", 40)
        .i("pkno")
        .tag("ctmno", {"ctmno"});
}

TableDef MakeTable_CTMITEMB()
{
    return TableBuilder("oi", "ctmitemb")
        .n("line_no", 5, 1)
        .c("ctmno", 10)
        .c("atten", 50)
        .c("relation", 20)
        .c("posiname", 20)
        .c("tel1", 20)
        .c("telext", 10)
        .c("mobtel", 20)
        .c("rem", 100)
        .i("pkno")
        .tag("vx_ctmno", {"ctmno", "line_no"});
}

TableDef MakeTable_CTMITEMC()
{
    // ctmno is twice the customer key's width; only its first ten
    // characters are ever written.
    return TableBuilder("oi", "ctmitemc")
        .d("recdate")
        .c("salesname", 20)
        .c("atten", 20)
        .c("wkcond", 60)
        .n("artype", 1, 0)
        .c("rnote", 60)
        .m("rmemo")
        .n("amtrt", 5, 0)
        .n("amtat", 5, 0)
        .n("amtt", 5, 0)
        .c("ctmno", 20)
        .n("line_no", 5, 1)
        .i("pkno")
        .c("photo1", 40)
        .c("photo2", 40)
        .c("photo3", 40)
        .c("photo4", 40)
        .c("photo5", 40)
        .c("photo6", 40)
        .c("salesno", 10)
        .tag("ritemn", {"ctmno"});
}

TableDef MakeTable_ICD()
{
    return TableBuilder("oi", "icd")
        .c("icdno", 10)
        .c("icdname", 100)
        .c("eicdname", 100)
        .m("icddesc")
        .tag("icdnon", {"icdno"})
        // The browse list orders and finds by each of these.
        .tag("vx_icdname", {"icdname"})
        .tag("vx_eicdname", {"eicdname"});
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_CTMITEMA_V()
{
    return lineSet("ctmitema_v", MakeTable_CTMITEMA(), "ctm_v", "ctmno", "line_no", {"ctmno", "pkno"});
}

ViewDef MakeView_CTMITEMB_V()
{
    return lineSet("ctmitemb_v", MakeTable_CTMITEMB(), "ctm_v", "ctmno", "line_no", {"ctmno", "pkno"});
}

ViewDef MakeView_CTMITEMC_V()
{
    // Texts are stored right-trimmed, so the customer's ten characters
    // padded to twenty compare equal to the customer number itself.
    return lineSet("ctmitemc_v", MakeTable_CTMITEMC(), "ctm_v", "ctmno", "line_no", {"ctmno", "pkno"});
}

ViewDef MakeView_ICD_SV()
{
    return fromStartKey("icd_sv", MakeTable_ICD(), "icdno");
}

} // namespace vn::schema
