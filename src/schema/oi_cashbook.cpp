// The income-and-expense book: entry documents, their lines and the
// income-and-expense items the lines are booked against. Document numbers
// come from ga!seqno.casseqno; the book has no counter table of its own.

#include "schema/oi.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_CASH()
{
    return TableBuilder("oi", "cash")
        .c("tradeno", 10)
        .d("datadate")
        .n("tpricea", 14, 2)
        .n("tpriceb", 14, 2)
        .c("cashino", 10)
        .c("cashino2", 10)
        .c("cashino3", 10)
        .c("salesno", 10)
        .c("rem", 60)
        .tag("cashn", {"tradeno"});
}

TableDef MakeTable_CASHI()
{
    // Amounts keep two decimals whatever the amount-decimals setting; the
    // cheque face amount is narrower (at most 99999.9999). The reports select
    // lines by their own date.
    return TableBuilder("oi", "cashi")
        .c("tradeno", 10)
        .n("line_no", 5, 1)
        .c("itemno", 10)
        .c("rem", 50)
        .n("tpricea", 14, 2)
        .n("tpriceb", 14, 2)
        .c("checkno", 10)
        .d("cashdate")
        .c("paybank", 20)
        .n("amount", 10, 4)
        .d("datadate")
        .c("ctmno", 10)
        .c("goodno", 20)
        .c("cashino", 10)
        .c("cashino2", 10)
        .c("cashino3", 10)
        .c("caseno", 10)
        .tag("cashin", {"tradeno"})
        .tag("vx_datadate", {"datadate"})
        // The browse list orders and finds by each of these.
        .tag("vx_itemno", {"itemno"})
        .tag("vx_ctmno", {"ctmno"})
        .tag("vx_goodno", {"goodno"});
}

TableDef MakeTable_COSTI()
{
    return TableBuilder("oi", "costi")
        .c("itemno", 10)
        .c("itemname", 30)
        .n("amount", 14, 4)
        .i("defset")
        .c("plantype", 10)
        .n("planmonth", 2, 0)
        .n("planday", 2, 0)
        .c("rem", 60)
        .tag("itemn", {"itemno"})
        // The cash book's list orders and finds by the item's name.
        .tag("vx_itemname", {"itemname"});
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_CASH_V()
{
    return editingSet("cash_v", MakeTable_CASH(), "tradeno");
}

ViewDef MakeView_CASH_SV()
{
    return fromStartKey("cash_sv", MakeTable_CASH(), "tradeno");
}

ViewDef MakeView_CASHI_V()
{
    // A line has no key of its own: document number and line number tell it apart.
    return lineSet("cashi_v", MakeTable_CASHI(), "cash_v", "tradeno", "tradeno, line_no", {"tradeno", "line_no"});
}

ViewDef MakeView_COSTI_V()
{
    return editingSet("costi_v", MakeTable_COSTI(), "itemno");
}

ViewDef MakeView_COSTI_SV()
{
    return fromStartKey("costi_sv", MakeTable_COSTI(), "itemno");
}

} // namespace vn::schema
