// Course orders: header, lines, balance rows (sessions bought and used) and
// the instalment plan. Lines, balance rows and instalments carry the order
// number and copies of the header's customer, date and salesperson, which
// the reports and the service records filter on.

#include "schema/oi.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_COSALC()
{
    return TableBuilder("oi", "cosalc")
        .c("salcno", 10)
        .c("ctmno", 10)
        .c("tradeno", 10)
        .d("datadate")
        .c("prikno", 10)
        .c("payment", 50)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .n("amount", 14, 4)
        .i("taxmark")
        .n("tax", 14, 4)
        .n("tamount", 14, 4)
        .c("salesno", 10)
        .c("caseno", 10)
        .c("titleno", 10)
        .c("deptno", 10)
        .m("remark")
        .i("imaxno")
        .i("imaxno2")
        .c("dsalesno", 10)
        .tag("cosalcn", {"salcno"})
        .tag("vx_ctmdate", {"ctmno", "datadate"});
}

TableDef MakeTable_COSITEM()
{
    return TableBuilder("oi", "cositem")
        .n("line_no", 5, 1)
        .c("cono", 20)
        .c("rem", 150)
        .d("shipdate")
        .n("tradeqty", 13, 3)
        .n("saleprice2", 14, 4)
        .n("discrate", 10, 6)
        .c("rem1", 150)
        .i("pkno")
        .c("salesno", 10)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .c("salcno", 10)
        .d("datadate")
        .c("ctmno", 10)
        .n("saleprice", 14, 4)
        .tag("vx_salcno", {"salcno", "pkno"})
        .tag("vx_ctmdate", {"ctmno", "datadate"})
        .tag("vx_cono", {"cono"})
        // The period and expiry reports select the lines by their dates.
        .tag("vx_datadate", {"datadate"})
        .tag("vx_shipdate", {"shipdate"});
}

TableDef MakeTable_COSITEM2()
{
    // A service line finds its balance row by order, line key and course.
    return TableBuilder("oi", "cositem2")
        .c("cono", 20)
        .n("tradeqty", 13, 3)
        .c("bomrem", 100)
        .n("foday", 13, 3)
        .d("nextdate")
        .d("lastdate")
        .n("shipqty", 13, 3)
        .i("clsmark")
        .c("salcno", 10)
        .c("ctmno", 10)
        .d("datadate")
        .i("pkno")
        .c("salesno", 10)
        .tag("vx_salcno", {"salcno", "pkno", "cono"})
        .tag("vx_ctmno", {"ctmno", "salcno"})
        .tag("vx_cono", {"cono"})
        // The front counter finds a course's orders by the course.
        .tag("vx_conosalc", {"cono", "salcno"})
        // The expected services of a period, by their next service date.
        .tag("vx_nextdate", {"nextdate"});
}

TableDef MakeTable_COSCPAY()
{
    return TableBuilder("oi", "coscpay")
        .n("line_no", 5, 1)
        .c("paynum", 6)
        .n("pamount", 14, 4)
        .d("ppaydate")
        .c("prem", 100)
        .i("pkno")
        .n("moneypay", 14, 4)
        .c("salcno", 10)
        .d("datadate")
        .c("ctmno", 10)
        .n("exrate", 10, 4)
        .c("curtype", 3)
        .c("salesno", 10)
        .tag("vx_salcno", {"salcno", "pkno"})
        .tag("vx_ctmpaydate", {"ctmno", "ppaydate"});
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_COSALC_SV()
{
    return lookupList("cosalc_sv", MakeTable_COSALC(), "salcno");
}

ViewDef MakeView_COSALC_V()
{
    return editingSet("cosalc_v", MakeTable_COSALC(), "salcno");
}

ViewDef MakeView_COSITEM_V()
{
    return lineSet("cositem_v", MakeTable_COSITEM(), "cosalc_v", "salcno", "line_no", {"salcno", "pkno"});
}

ViewDef MakeView_COSITEM2_V()
{
    // Stored order: the rows of one line stay in the order they were written.
    return lineSet("cositem2_v", MakeTable_COSITEM2(), "cosalc_v", "salcno", {}, {"salcno", "pkno"});
}

ViewDef MakeView_COSCPAY_V()
{
    return lineSet("coscpay_v", MakeTable_COSCPAY(), "cosalc_v", "salcno", "line_no", {"salcno", "pkno"});
}

ViewDef MakeView_COSITEM2_TV()
{
    // A working list with the balance rows' structure: no stored row has a
    // line key below -1, so it opens empty and its users fill it.
    return viewOf("cositem2_tv", MakeTable_COSITEM2()).where("pkno < -1").orderBy("salcno");
}

} // namespace vn::schema
