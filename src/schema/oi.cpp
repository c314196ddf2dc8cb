// The course database: build order, build program, and the course catalogue
// (courses, kinds, packages and the dated counter of course-order numbers).

#include "schema/oi.h"

#include "schema/listviews.h"
#include "schema/oi_touch.h"

#include "store/store.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_COURSE()
{
    return TableBuilder("oi", "course")
        .c("cono", 20)
        .c("coname", 100)
        .c("cospec", 100)
        .d("datadate")
        .c("unit", 4)
        .d("enddate")
        .n("listprice", 14, 4)
        .n("listprice1", 14, 4)
        .n("listprice2", 14, 4)
        .n("listprice3", 14, 4)
        .n("listprice4", 14, 4)
        .n("listprice5", 14, 4)
        .m("desc2")
        .c("photopath", 50)
        .c("photo2", 50)
        .c("photo3", 50)
        .c("photo4", 50)
        .i("bommk")
        .c("goodno", 20)
        .c("cokno", 10)
        .m("remark")
        .n("cost", 14, 4)
        .n("price", 14, 4)
        .n("price2", 14, 4)
        .n("price3", 14, 4)
        .n("price4", 14, 4)
        .n("price5", 14, 4)
        .n("price6", 14, 4)
        .n("price7", 14, 4)
        .n("price8", 14, 4)
        .n("price9", 14, 4)
        .n("price10", 14, 4)
        .i("gmark")
        .n("bonusprice", 14, 4)
        .i("chkmark")
        .tag("coursen", {"cono"})
        .tag("vx_cokno", {"cokno"})
        // The browse list orders and finds by each of these.
        .tag("vx_coname", {"coname"})
        .tag("vx_datadate", {"datadate"})
        .tag("vx_enddate", {"enddate"});
}

TableDef MakeTable_COKIND()
{
    // cokname is kept without code-page translation: whatever the user typed
    // is stored as it came. The store keeps every text as UTF-8 unchanged, so
    // the field is an ordinary C(40) here.
    return TableBuilder("oi", "cokind")
        .c("cokno", 10)
        .c("cokname", 40)
        .i("pkno")
        .tag("cokn", {"cokno"});
}

TableDef MakeTable_COBOM()
{
    // The package browse list orders the packages by their course's name
    // as it shows it (the smallest of a code stored twice, cut to 99
    // characters) and by its unit: both kept on the package's row, so an
    // index of the packages gives either order with its ties by row.
    return TableBuilder("oi", "cobom")
        .i("imaxno")
        .c("bcono", 20)
        .d("datadate")
        .m("rem")
        .kept({.name = "_coname99", .width = 200, .ownKey = "bcono", .partner = "course", .partnerKey = "cono", .partnerColumn = "coname", .length = 99})
        .kept({.name = "_unit", .width = 4, .ownKey = "bcono", .partner = "course", .partnerKey = "cono", .partnerColumn = "unit"})
        .tag("cobomn", {"bcono"})
        .tag("vx_coname99", {"_coname99", "_rid"})
        .tag("vx_unit", {"_unit", "_rid"});
}

TableDef MakeTable_COBITEM()
{
    // cobitem_v reads a package's lines by bcono.
    return TableBuilder("oi", "cobitem")
        .c("bcono", 20)
        .n("line_no", 5, 1)
        .c("cono", 20)
        .n("bomqty", 13, 3)
        .c("bomrem", 100)
        .i("pkno")
        .tag("vx_bcono", {"bcono", "line_no"})
        .tag("vx_cono", {"cono"});
}

TableDef MakeTable_COSEQNO()
{
    return TableBuilder("oi", "coseqno")
        .c("seqno", 10);
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_COBOM_V()
{
    return editingSet("cobom_v", MakeTable_COBOM(), "bcono");
}

ViewDef MakeView_COBOM_SV()
{
    return fromStartKey("cobom_sv", MakeTable_COBOM(), "bcono");
}

ViewDef MakeView_COBITEM_V()
{
    return lineSet("cobitem_v", MakeTable_COBITEM(), "cobom_v", "bcono", "line_no", {"bcono", "pkno"});
}

ViewDef MakeView_COURSE_V()
{
    // The course code is the key the rows are found by; it is never written back.
    return editingSet("course_v", MakeTable_COURSE(), "cono").notUpdatable("cono");
}

ViewDef MakeView_COURSE_SV()
{
    return lookupList("course_sv", MakeTable_COURSE(), "cono");
}

ViewDef MakeView_COURSE_SV2()
{
    // Package codes only: the courses that carry the package mark.
    return markedNotSent(fromStartKey("course_sv2", MakeTable_COURSE(), "cono", "bommk = 1"));
}

ViewDef MakeView_COKIND_V()
{
    return editingSet("cokind_v", MakeTable_COKIND(), "cokno", {"cokno", "pkno"});
}

// ---- the database -------------------------------------------------------------

store::DatabaseDef oiDefinition()
{
    store::DatabaseDef def;
    def.name = QStringLiteral("oi");
    def.tables = {
        VN_TABLE(CTMITEMA), VN_TABLE(CTMITEMB), VN_TABLE(CTMITEMC), VN_TABLE(COURSE),
        VN_TABLE(COBOM), VN_TABLE(COBITEM), VN_TABLE(COOUTP), VN_TABLE(COOPITEM),
        VN_TABLE(COOPITEMG), VN_TABLE(COSALC), VN_TABLE(COSITEM), VN_TABLE(COSITEM2),
        VN_TABLE(COOUTPSEQNO), VN_TABLE(COKIND), VN_TABLE(COSEQNO), VN_TABLE(SCBOOK),
        VN_TABLE(COSCPAY), VN_TABLE(CASH), VN_TABLE(CASHI), VN_TABLE(COSTI),
        VN_TABLE(TSTIME), VN_TABLE(TSITIME), VN_TABLE(TSSCVIEW), VN_TABLE(SCBKITEM),
        VN_TABLE(ICD),
    };
    def.views = {
        MakeView_CTMITEMA_V, MakeView_CTMITEMB_V, MakeView_CTMITEMC_V, MakeView_COBOM_V,
        MakeView_COBOM_SV, MakeView_COBITEM_V, MakeView_COURSE_V, MakeView_COURSE_SV,
        MakeView_COOUTP_SV, MakeView_COOUTP_V, MakeView_COOPITEM_V, MakeView_COOPITEMG_V,
        MakeView_COSALC_SV, MakeView_COSALC_V, MakeView_COSITEM_V, MakeView_COSITEM2_V,
        MakeView_COSCPAY_V, MakeView_COKIND_V, MakeView_SCBOOK_SV, MakeView_SCBOOK_TV, MakeView_SCBOOK_V,
        MakeView_COSITEM2_TV, MakeView_COURSE_SV2, MakeView_CASH_V, MakeView_CASH_SV,
        MakeView_CASHI_V, MakeView_COSTI_V, MakeView_COSTI_SV, MakeView_TSTIME_SV,
        MakeView_TSTIME_V, MakeView_TSITIME_V, MakeView_TSSCVIEW_TV, MakeView_ICD_SV,
    };
    def.tables += touchTables();
    def.views += touchViews();
    return def;
}

store::Status _indexoi(store::Store& store, const store::DisplayStatus& status)
{
    return store::runBuildProgram(store, oiDefinition(), status);
}

} // namespace vn::schema
