// Bookings and the time-slot model (plans of 48 half-hour intervals, the
// section grid per date, area and table, and slot lines). A booking keeps
// its time as free text and refers to no plan.

#include "schema/oi.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_SCBOOK()
{
    // The booking lists select by the booked date.
    return TableBuilder("oi", "scbook")
        .c("tradeno", 10)
        .c("ctmno", 10)
        .c("ssalesno", 10)
        .c("cono", 20)
        .d("datadate")
        .d("bdatadate")
        .c("ttime", 5)
        .i("spkno")
        .m("serrem")
        .m("sernote")
        .c("salcno", 10)
        .tag("scbookn", {"tradeno"})
        .tag("vx_bdatadate", {"bdatadate"})
        .tag("vx_cono", {"cono"})
        // The browse list orders and finds by each of these.
        .tag("vx_ttime", {"ttime"})
        .tag("vx_ctmno", {"ctmno"})
        // Its date orders: the dates' eight digits.
        .tag("vx_datekey", {"replace(datadate, '-', '') COLLATE big5"})
        .tag("vx_bdatekey", {"replace(bdatadate, '-', '') COLLATE big5"});
}

TableDef MakeTable_TSTIME()
{
    return TableBuilder("oi", "tstime")
        .c("timeno", 10)
        .d("datadate")
        .c("rem", 150)
        .i("imaxno")
        .tag("tstimen", {"timeno"});
}

TableDef MakeTable_TSITIME()
{
    // The plan number followed by the sequence right-aligned in five places:
    // for the sequences 1 to 48 that is plan number, then sequence by value.
    return TableBuilder("oi", "tsitime")
        .c("timeno", 10)
        .i("pkno")
        .c("intvno", 10)
        .i("useok")
        .i("overday")
        .c("intvtime", 10)
        .c("intvcap", 10)
        .tag("tsitimen", {"timeno", "pkno"});
}

TableDef MakeTable_TSSCVIEW()
{
    TableBuilder t("oi", "tsscview");
    t.d("datadate").c("areano", 10).c("tableno", 10);
    for (int section = 1; section <= 48; ++section)
        t.i(QStringLiteral("sec%1").arg(section, 2, 10, QLatin1Char('0')));
    return t.i("selmk").c("salesno", 10);
}

TableDef MakeTable_SCBKITEM()
{
    // Order number followed by the line key right-aligned in five places.
    return TableBuilder("oi", "scbkitem")
        .c("orderno", 15)
        .d("datadate")
        .i("pkno")
        .c("areano", 10)
        .c("tableno", 10)
        .i("emark")
        .c("intvno", 10)
        .c("intvtime", 10)
        .c("remark", 50)
        .c("timeno", 10)
        .d("tradedate")
        .tag("tssitemn", {"orderno", "pkno"});
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_SCBOOK_SV()
{
    return lookupList("scbook_sv", MakeTable_SCBOOK(), "tradeno");
}

// The booking form's editing set, one booking per row in number order.
ViewDef MakeView_SCBOOK_V()
{
    return editingSet("scbook_v", MakeTable_SCBOOK(), "tradeno");
}

ViewDef MakeView_SCBOOK_TV()
{
    // A scratch list with the bookings' structure: its users empty it at
    // once and fill it from their own selection.
    return viewOf("scbook_tv", MakeTable_SCBOOK());
}

ViewDef MakeView_TSTIME_SV()
{
    return lookupList("tstime_sv", MakeTable_TSTIME(), "timeno");
}

ViewDef MakeView_TSTIME_V()
{
    return editingSet("tstime_v", MakeTable_TSTIME(), "timeno");
}

ViewDef MakeView_TSITIME_V()
{
    return lineSet("tsitime_v", MakeTable_TSITIME(), "tstime_v", "timeno", "timeno, intvno", {"timeno", "pkno"});
}

ViewDef MakeView_TSSCVIEW_TV()
{
    // Compared only as far as the one-character text: the rows whose staff
    // number begins with "?", which no staff number does.
    return markedNotSent(viewOf("tsscview_tv", MakeTable_TSSCVIEW()).where("substr(salesno, 1, 1) = '?'"));
}

} // namespace vn::schema
