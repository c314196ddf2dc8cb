// Case templates: a doctor's ready-made diagnoses, treatments and
// prescriptions, in tables that mirror the visit lines and add the
// template's doctor. The lines' tables have no tag (a template's lines are
// few and read with it); the headers carry the indexes of the browse list's
// orders, so its quick find does not grow with the templates.

#include "schema/rg.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_ILLSAMPLE()
{
    return TableBuilder("rg", "illsample")
        .c("tradeno", 10)
        .c("spname", 60)
        .d("datadate")
        .c("salesno", 10)
        .m("desc1")
        .m("desc2")
        .i("imaxno")
        .i("imaxnom")
        .i("imaxnoh")
        // The browse list orders and finds by each of these. The doctor's
        // key ends with the row identity: a doctor holds many templates,
        // which the server then pages in order on the index alone.
        .tag("vx_tradeno", {"tradeno"})
        .tag("vx_datadate", {"datadate"})
        .tag("vx_spname", {"spname"})
        .tag("vx_salesno", {"salesno", "_rid"});
}

TableDef MakeTable_ISITEM()
{
    return TableBuilder("rg", "isitem")
        .n("line_no", 5, 1)
        .c("goodno", 20)
        .n("dose", 10, 3)
        .n("dayqty", 5, 0)
        .n("takeqty", 5, 0)
        .c("rem", 60)
        .i("pkno")
        .c("tradeno", 10)
        .d("datadate")
        .c("salesno", 10);
}

TableDef MakeTable_ISITEMH()
{
    return TableBuilder("rg", "isitemh")
        .n("line_no", 5, 1)
        .c("cono", 20)
        .n("tradeqty", 13, 3)
        .c("position", 100)
        .i("pkno")
        .c("tradeno", 10)
        .d("datadate")
        .c("salesno", 10);
}

TableDef MakeTable_ISITEMM()
{
    return TableBuilder("rg", "isitemm")
        .n("line_no", 5, 1)
        .c("icdno", 10)
        .c("rem", 60)
        .i("pkno")
        .c("tradeno", 10)
        .d("datadate")
        .c("salesno", 10);
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_ILLSAMPLE_V()
{
    return editingSet(QStringLiteral("illsample_v"), MakeTable_ILLSAMPLE(), QStringLiteral("tradeno"));
}

ViewDef MakeView_ILLSAMPLE_SV()
{
    // Templates from the start key on; no field carries the updatable mark.
    return fromStartKey(QStringLiteral("illsample_sv"), MakeTable_ILLSAMPLE(), QStringLiteral("tradeno")).tables(QStringLiteral("rg!illsample"));
}

ViewDef MakeView_ISITEM_V()
{
    return lineSet("isitem_v", MakeTable_ISITEM(), "illsample_v", "tradeno", "tradeno, line_no", {"pkno", "tradeno"});
}

ViewDef MakeView_ISITEMH_V()
{
    return lineSet("isitemh_v", MakeTable_ISITEMH(), "illsample_v", "tradeno", "tradeno, line_no", {"pkno", "tradeno"});
}

ViewDef MakeView_ISITEMM_V()
{
    return lineSet("isitemm_v", MakeTable_ISITEMM(), "illsample_v", "tradeno", "tradeno, line_no", {"pkno", "tradeno"});
}

} // namespace vn::schema
