// Course service records: the header, the service lines that draw on course
// order balances, the material lines, and the dated counter of their numbers.
// Ten staff slots: slot 1 is ssalesno/aprice, slot k is ssalesnoK/apriceK.

#include "schema/oi.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

namespace {

// Fields `<prefix>2` … `<prefix>10` of one notation, in slot order.
void addSlots(TableBuilder& t, const char* prefix, const char* notation)
{
    for (int slot = 2; slot <= 10; ++slot)
        t.field(QString::fromLatin1(prefix) + QString::number(slot), notation);
}

} // namespace

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_COOUTP()
{
    TableBuilder t("oi", "cooutp");
    t.c("tradeno", 10)
        .c("ctmno", 10)
        .c("addresss", 50)
        .c("remark", 150)
        .c("otradeno", 10)
        .d("datadate")
        .c("dtime", 5)
        .c("salesno", 10)
        .c("recpno", 10)
        .c("priceno", 10)
        .n("amount", 14, 4)
        .i("taxmark")
        .n("tax", 14, 4)
        .n("tamount", 14, 4)
        .c("ssalesno", 10)
        .c("caseno", 10)
        .c("titleno", 10)
        .c("deptno", 10)
        .m("rem")
        .i("imaxno")
        .i("imaxno2")
        .c("prikno", 10)
        .c("stno", 10)
        .c("curtype", 3)
        .n("exrate", 10, 4);
    addSlots(t, "ssalesno", "C(10)");
    return t.tag("cooutpn", {"tradeno"})
        .tag("vx_ctmdate", {"ctmno", "datadate"});
}

TableDef MakeTable_COOPITEM()
{
    TableBuilder t("oi", "coopitem");
    t.n("line_no", 5, 1)
        .c("salcno", 10)
        .i("pkno")
        .c("cono", 20)
        .n("tradeqty", 13, 3)
        .n("saleprice2", 14, 4)
        .n("discrate", 10, 4)
        .n("saleprice", 14, 4)
        .n("aprice", 14, 4)
        .c("bomrem", 100)
        .d("nextdate")
        .i("clsmark")
        .c("rem", 60)
        .c("tradeno", 10)
        .c("ctmno", 10)
        .d("datadate")
        .c("salesno", 10)
        .c("ssalesno", 10)
        .i("scpkno")
        .n("shipqty", 13, 3)
        .n("bonusprice", 14, 4);
    addSlots(t, "ssalesno", "C(10)");
    addSlots(t, "aprice", "N(14,4)");
    // Lines of one service record; the services drawn on one order line's
    // balance (order, line key, course); the period reports by date.
    return t.tag("vx_tradeno", {"tradeno", "line_no"})
        .tag("vx_salcno", {"salcno", "scpkno", "cono"})
        .tag("vx_datadate", {"datadate"})
        .tag("vx_cono", {"cono"})
        // The salesperson bonus reports read the lines by salesperson and
        // date, each record's lines in order.
        .tag("vx_salesdate", {"salesno", "datadate", "tradeno", "line_no"});
}

TableDef MakeTable_COOPITEMG()
{
    return TableBuilder("oi", "coopitemg")
        .c("stno", 10)
        .n("line_no", 5, 1)
        .c("goodno", 20)
        .n("tradeqty", 13, 4)
        .c("rem", 60)
        .i("pkno")
        .c("tradeno", 10)
        .c("salesno", 10)
        .c("ssalesno", 10)
        .d("datadate")
        .c("ctmno", 10)
        .tag("vx_tradeno", {"tradeno", "line_no"});
}

TableDef MakeTable_COOUTPSEQNO()
{
    return TableBuilder("oi", "cooutpseqno")
        .c("seqno", 10);
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_COOUTP_SV()
{
    return lookupList("cooutp_sv", MakeTable_COOUTP(), "tradeno");
}

ViewDef MakeView_COOUTP_V()
{
    return editingSet("cooutp_v", MakeTable_COOUTP(), "tradeno");
}

ViewDef MakeView_COOPITEM_V()
{
    return lineSet("coopitem_v", MakeTable_COOPITEM(), "cooutp_v", "tradeno", "line_no", {"pkno", "tradeno"});
}

ViewDef MakeView_COOPITEMG_V()
{
    return lineSet("coopitemg_v", MakeTable_COOPITEMG(), "cooutp_v", "tradeno", "line_no", {"pkno", "tradeno"});
}

} // namespace vn::schema
