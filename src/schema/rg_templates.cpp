// Case templates: a doctor's ready-made diagnoses, treatments and
// prescriptions, in tables that mirror the visit lines and add the
// template's doctor. None of the four tables has a tag; templates are few
// and read by scanning.

#include "schema/rg.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewBuilder;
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
        .i("imaxnoh");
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
    return ViewBuilder("rg", "illsample_v", "rg.illsample")
        .allFieldsOf(MakeTable_ILLSAMPLE())
        .orderBy(QStringLiteral("tradeno"))
        .updatable(QStringLiteral("rg!illsample"))
        .key({"tradeno"});
}

ViewDef MakeView_ILLSAMPLE_SV()
{
    // Templates from the start key on; no field carries the updatable mark.
    return ViewBuilder("rg", "illsample_sv", "rg.illsample")
        .allFieldsOf(MakeTable_ILLSAMPLE())
        .where(QStringLiteral("tradeno >= :pkeyvalue"))
        .orderBy(QStringLiteral("tradeno"))
        .tables(QStringLiteral("rg!illsample"));
}

ViewDef MakeView_ISITEM_V()
{
    return headerLines(QStringLiteral("isitem_v"), MakeTable_ISITEM(), QStringLiteral("illsample_v"), {"pkno", "tradeno"});
}

ViewDef MakeView_ISITEMH_V()
{
    return headerLines(QStringLiteral("isitemh_v"), MakeTable_ISITEMH(), QStringLiteral("illsample_v"), {"pkno", "tradeno"});
}

ViewDef MakeView_ISITEMM_V()
{
    return headerLines(QStringLiteral("isitemm_v"), MakeTable_ISITEMM(), QStringLiteral("illsample_v"), {"pkno", "tradeno"});
}

} // namespace vn::schema
