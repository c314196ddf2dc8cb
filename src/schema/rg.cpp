// The clinic database: build order, build program, the registration tables
// (registrations, time slots, the two counters) and their views, and the
// view shapes the visit and template views share.

#include "schema/rg.h"

#include "schema/listviews.h"
#include "store/store.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewBuilder;
using store::ViewDef;

ViewDef emptyWorkingList(const QString& name, const TableDef& table, const QString& order)
{
    return viewOf(name, table)
        .where(QStringLiteral("1 = 2"))
        .orderBy(order)
        .tables(updateTarget(table));
}

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_CTMREG()
{
    // amount = regprice + saleprice + deposit; emprice stands apart from it.
    // trmark is also set when the visit made from the registration closes.
    return TableBuilder("rg", "ctmreg")
        .c("tradeno", 10)
        .c("ctmno", 20)
        .c("idtype", 30)
        .c("regtype", 30)
        .c("salesno", 10)
        .c("helthno", 20)
        .n("regprice", 14, 4)
        .n("saleprice", 14, 4)
        .n("amount", 14, 4)
        .c("distype", 30)
        .d("regdate")
        .c("regno", 10)
        .c("regrem", 60)
        .n("deposit", 14, 4)
        .c("freason", 60)
        .i("arrmark")
        .i("trmark")
        .i("medmark")
        .i("paymark")
        .i("cancelmk")
        .d("datadate")
        .c("cmtype", 40)
        .c("dctype", 40)
        .n("srno", 5, 0)
        .n("emprice", 14, 4)
        .i("firstmk")
        .i("rptmk")
        .i("regpeople")
        .c("hrno", 10)
        .tag("ctmregn", {"tradeno"})
        .tag("vx_regdate", {"regdate", "salesno"})
        .tag("vx_ctmno", {"ctmno", "regdate"})
        // The counter's list of every date for one doctor.
        .tag("vx_salesno", {"salesno", "trmark"})
        // The browse list's doctor orders read a doctor's registrations in
        // the order of their row identity: by the code, a page after a
        // registration starts there, and by the name, each doctor gives a
        // page of his own (SQLite's indexes end with the identity anyway).
        .tag("vx_salesrid", {"salesno", "_rid"})
        // The browse list orders and finds by each of these.
        .tag("vx_datadate", {"datadate"})
        .tag("vx_cmtype", {"cmtype"});
}

TableDef MakeTable_RGTIME()
{
    return TableBuilder("rg", "rgtime")
        .c("hrno", 10)
        .c("btime", 5)
        .c("etime", 5)
        .c("rem", 100)
        .tag("rgtimen", {"hrno"});
}

TableDef MakeTable_RGSEQNO()
{
    // Last number given per kind: start letter and a five-digit serial.
    return TableBuilder("rg", "rgseqno")
        .c("regseqno", 10)
        .c("visseqno", 10)
        .c("illseqno", 10);
}

TableDef MakeTable_RGSEQNO1()
{
    // One row per registration date: YYMMDD and the day's last four-digit serial.
    return TableBuilder("rg", "rgseqno1")
        .c("seqno", 10);
}

// ---- views --------------------------------------------------------------------

ViewDef MakeView_RGTIME_V()
{
    // By start time as typed, so 08:30 comes before 13:00; equal starts by code.
    return editingSet("rgtime_v", MakeTable_RGTIME(), "btime, hrno", {"hrno"});
}

ViewDef MakeView_CTMREG_SV()
{
    // The picker list of registrations with the patient's and the doctor's
    // names. A registration without a matching customer or doctor is still
    // listed, with an empty name. It names its key and every field's source
    // column, but it sends nothing: typing into the picker changes nothing
    // stored, neither the registration nor a customer's or doctor's name.
    ViewDef v = withUpdatableMarks(
        ViewBuilder("rg", "ctmreg_sv", "rg.ctmreg")
            .from(QStringLiteral("rg.ctmreg"
                                 " LEFT JOIN st.ctm ON ctm.ctmno = ctmreg.ctmno"
                                 " LEFT JOIN st.sales ON sales.salesno = ctmreg.salesno"))
            .allFieldsOf(MakeTable_CTMREG())
            .field("ctmname", "C(50)", QStringLiteral("COALESCE(ctm.ctmname, '')"))
            .field("salesname", "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
            .where(QStringLiteral("ctmreg.tradeno >= :pkeyvalue"))
            .orderBy(QStringLiteral("ctmreg.tradeno"))
            .key({"tradeno"})
            .tables(QStringLiteral("rg!ctmreg,st!ctm,st!sales")),
        QStringLiteral("rg!ctmreg"));
    for (auto& f : v.fields) {
        if (f.name == u"ctmname" || f.name == u"salesname") {
            f.updatable = true;
            f.updateName = (f.name == u"ctmname" ? QStringLiteral("st!ctm.") : QStringLiteral("st!sales.")) + f.name;
        }
    }
    return v;
}

ViewDef MakeView_CTMREG_V()
{
    // One registration: the one whose number stands in the view's own
    // current row. Read-only; no screen opens it.
    return viewOf("ctmreg_v", MakeTable_CTMREG())
        .where(QStringLiteral("tradeno = :ctmreg_v.tradeno"))
        .key({"tradeno"})
        .tables(QStringLiteral("rg!ctmreg"));
}

// ---- the database -------------------------------------------------------------

store::DatabaseDef rgDefinition()
{
    store::DatabaseDef def;
    def.name = QStringLiteral("rg");
    def.tables = {
        VN_TABLE(CTMREG),  VN_TABLE(VITEM),  VN_TABLE(RGTIME),  VN_TABLE(RGSEQNO),
        VN_TABLE(ILLSAMPLE), VN_TABLE(ISITEM), VN_TABLE(ISITEMH), VN_TABLE(ISITEMM),
        VN_TABLE(VITEMM),  VN_TABLE(VITEMH), VN_TABLE(VISIAS),  VN_TABLE(RGSEQNO1),
        VN_TABLE(VXATTACH),
    };
    def.views = {
        MakeView_RGTIME_V,    MakeView_CTMREG_SV,  MakeView_VISIAS_V,   MakeView_VITEM_V,
        MakeView_ILLSAMPLE_V, MakeView_ISITEM_V,   MakeView_ISITEMH_V,  MakeView_ISITEMM_V,
        MakeView_ILLSAMPLE_SV, MakeView_VISIAS_SV, MakeView_CTMREG_V,   MakeView_VITEMH_V,
        MakeView_VITEMM_V,    MakeView_VISIAS_TV,  MakeView_VITEM_TV,   MakeView_VITEMH_TV,
        MakeView_VITEMM_TV,   MakeView_VISIAS_LV,
    };
    return def;
}

store::Status _indexrg(store::Store& store, const store::DisplayStatus& status)
{
    return store::runBuildProgram(store, rgDefinition(), status);
}

} // namespace vn::schema
