// Visit records and their three kinds of lines: diagnoses (`vitemm`),
// treatments (`vitemh`) and prescriptions (`vitem`). Copies between these
// tables and the template lines match fields by name: `pkno` stands in a
// different place in `vitem` than in the other two.

#include "schema/listviews.h"
#include "schema/rg.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_VISIAS()
{
    // A snapshot of the patient at the visit, the doctor's texts, twelve
    // attachment slots (name, note and path; the paths of slots 1 to 3 stand
    // apart from those of 4 to 12) and the three line counters. Fourteen memo
    // and number fields are kept for the stored format only and stay empty.
    TableBuilder t("rg", "visias");
    t.c("tradeno", 10)
        .c("ctmno", 20)
        .c("ctmname", 30)
        .i("sex")
        .d("birthdate")
        .m("sickrem")
        .c("tel", 20)
        .m("comprem")
        .m("pulserem")
        .m("tongrem")
        .m("sickname")
        .m("symtype")
        .m("treatrem")
        .m("remark")
        .c("rtradeno", 10)
        .d("datadate")
        .c("tradetime", 5)
        .n("takeday", 5, 0)
        .n("evtime", 5, 0)
        .n("pgqty", 5, 0)
        .n("totqty", 5, 0)
        .c("salesno", 10)
        .m("useway")
        .m("contrem")
        .m("reman")
        .c("attfile1", 60)
        .c("attfile2", 60)
        .c("attfile3", 60)
        .i("imaxno")
        .i("imaxnom")
        .i("imaxnoh")
        .d("regdate")
        .d("chgdate")
        .c("psalesno", 10)
        .i("clsmk")
        .d("clsdate")
        .m("desc1")
        .m("desc2");
    for (int k = 1; k <= 12; ++k)
        t.c(QStringLiteral("chkname%1").arg(k), 40);
    for (int k = 1; k <= 12; ++k)
        t.c(QStringLiteral("exp%1").arg(k), 60);
    for (int k = 4; k <= 12; ++k)
        t.c(QStringLiteral("attfile%1").arg(k), 60);
    t.c("ctradeno", 10)
        // Not unique: the visit form keeps numbers distinct.
        .tag("visasn", {"tradeno"})
        .tag("vx_ctmno", {"ctmno", "datadate"});
    return t
        // The browse list orders and finds by each of these.
        .tag("vx_datadate", {"datadate"})
        .tag("vx_rtradeno", {"rtradeno"})
        .tag("vx_ctmname", {"ctmname"})
        .tag("vx_salesno", {"salesno"});
}

TableDef MakeTable_VITEM()
{
    // Two tags on the same key: forms select either name.
    return TableBuilder("rg", "vitem")
        .n("line_no", 5, 1)
        .c("goodno", 20)
        .n("dose", 10, 3)
        .n("dayqty", 5, 0)
        .n("takeqty", 5, 0)
        .n("totweg", 12, 3)
        .c("rem", 60)
        .i("pkno")
        .c("tradeno", 10)
        .d("datadate")
        .c("cctmno", 20)
        .tag("vitemn", {"tradeno"})
        .tag("vitemn1", {"tradeno"});
}

TableDef MakeTable_VITEMH()
{
    return TableBuilder("rg", "vitemh")
        .n("line_no", 5, 1)
        .c("cono", 20)
        .n("tradeqty", 13, 3)
        .c("position", 100)
        .c("tradeno", 10)
        .d("datadate")
        .i("pkno")
        .tag("vitemhn", {"tradeno"});
}

TableDef MakeTable_VITEMM()
{
    return TableBuilder("rg", "vitemm")
        .n("line_no", 5, 1)
        .c("icdno", 10)
        .c("rem", 60)
        .c("tradeno", 10)
        .d("datadate")
        .i("pkno")
        .tag("vitemmn", {"tradeno"});
}

TableDef MakeTable_VXATTACH()
{
    // The files of a visit's attachment rows (1 to 12), kept with the visit:
    // the bytes base64-encoded in a memo, with their size and SHA-256.
    return TableBuilder("rg", "vxattach")
        .c("tradeno", 10)
        .i("rowno")
        .c("filename", 254)
        .i("filesize")
        .c("sha256", 64)
        .m("content")
        .candidateKey("vx_attach", {"tradeno", "rowno"});
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_VISIAS_V()
{
    return editingSet(QStringLiteral("visias_v"), MakeTable_VISIAS(), QStringLiteral("tradeno"));
}

ViewDef MakeView_VISIAS_SV()
{
    return lookupList(QStringLiteral("visias_sv"), MakeTable_VISIAS(), QStringLiteral("tradeno"));
}

ViewDef MakeView_VISIAS_TV()
{
    return emptyWorkingList(QStringLiteral("visias_tv"), MakeTable_VISIAS(), QStringLiteral("tradeno"));
}

ViewDef MakeView_VISIAS_LV()
{
    // The visits of the customer on screen in the customer form, by visit
    // date only; read-only.
    return viewOf(QStringLiteral("visias_lv"), MakeTable_VISIAS())
        .where(QStringLiteral("ctmno = :ctm_v.ctmno"))
        .orderBy(QStringLiteral("datadate"))
        .tables(QStringLiteral("rg!visias"));
}

ViewDef MakeView_VITEM_V()
{
    return lineSet("vitem_v", MakeTable_VITEM(), "visias_v", "tradeno", "tradeno, line_no", {"pkno", "tradeno"});
}

ViewDef MakeView_VITEMH_V()
{
    return lineSet("vitemh_v", MakeTable_VITEMH(), "visias_v", "tradeno", "tradeno, line_no", {"tradeno", "pkno"});
}

ViewDef MakeView_VITEMM_V()
{
    return lineSet("vitemm_v", MakeTable_VITEMM(), "visias_v", "tradeno", "tradeno, line_no", {"tradeno", "pkno"});
}

// The visit-history window fills these itself.
ViewDef MakeView_VITEM_TV()
{
    return emptyWorkingList(QStringLiteral("vitem_tv"), MakeTable_VITEM(), QStringLiteral("tradeno, line_no"));
}

ViewDef MakeView_VITEMH_TV()
{
    return emptyWorkingList(QStringLiteral("vitemh_tv"), MakeTable_VITEMH(), QStringLiteral("tradeno, line_no"));
}

ViewDef MakeView_VITEMM_TV()
{
    return emptyWorkingList(QStringLiteral("vitemm_tv"), MakeTable_VITEMM(), QStringLiteral("tradeno, line_no"));
}

} // namespace vn::schema
