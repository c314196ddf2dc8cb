// The service-desk database: messages and calls, to-do items, their
// counters, and the picker lists and board lists over them.

#include "schema/cr.h"

#include "schema/listviews.h"
#include "store/store.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewDef;

// ---- tables -------------------------------------------------------------------

TableDef MakeTable_SVEVENT()
{
    // A message concerns a customer (`ctmno`) or a supplier (`supno`), or a
    // caller on file under neither. `clsmark` 1 closes it; anything else is
    // open and stands on the board. Many fields are kept for the stored
    // format only and stay empty.
    TableBuilder t("cr", "svevent");
    t.c("tradeno", 10)
        .d("tradedate")
        .c("tradetime", 20)
        .c("gsno", 25)
        .c("ctmno", 10)
        .c("csno", 10)
        .c("goodno", 20)
        .c("ctmname", 50)
        .c("attention", 30)
        .c("tel", 20)
        .c("fax", 20)
        .c("address", 60)
        .c("email", 50)
        .m("askmemo")
        .c("whyno", 10)
        .c("kindno", 10)
        .n("svtype", 1, 0)
        .m("wksos")
        .n("wkhour", 10, 0)
        .n("qsaleprice", 14, 4)
        .d("qdatadate")
        .n("saleprice", 14, 4)
        .d("clsdate")
        .n("clsmark", 1, 0)
        .c("salesno", 10)
        .c("crdno", 20)
        .n("nowuse", 14, 4)
        .m("quottext")
        .c("agentno", 10)
        .d("agedate")
        .m("agetext")
        .c("ctmkind", 10)
        .c("nctmname", 50)
        .c("natten", 30)
        .c("naddr", 60)
        .c("natel", 20)
        .c("nafax", 20)
        .c("nemail", 50)
        .m("newtext")
        .c("psalesno", 10)
        .m("saletext")
        .d("saledate")
        .m("remark")
        .c("datatype", 20)
        .c("tsalesno", 10)
        .c("clsdata", 40)
        .c("goodname", 40)
        .d("sdatadate")
        .d("rdate")
        .c("datatime", 15)
        .i("impmark")
        .c("applyno", 25)
        .d("svokdate")
        .c("oktime", 15);
    for (int k = 1; k <= 42; ++k)
        t.i(QStringLiteral("ck%1").arg(k, 2, 10, QLatin1Char('0')));
    for (int k = 1; k <= 4; ++k)
        t.c(QStringLiteral("note%1").arg(k), 30);
    t.c("note5", 150)
        .n("fixtime", 10, 1)
        .c("supno", 10)
        // No key: a second message with the same number is accepted.
        .tag("traden", {"tradeno"})
        .tag("gsn", {"gsno"})
        .tag("ctmn", {"ctmno"})
        .tag("goodn", {"goodno"})
        .tag("vx_clsmark", {"clsmark", "tradedate", "tradetime"});
    return t
        // The browse list orders and finds by each of these.
        .tag("vx_ctmname", {"ctmname"})
        .tag("vx_salesno", {"salesno"})
        // Its date order: the date, then the number, as one key.
        .tag("vx_datekey", {"(tradedate || tradeno) COLLATE big5"});
}

TableDef MakeTable_CRSEQNO()
{
    // Last serial number given in each series: start letter and five digits.
    return TableBuilder("cr", "crseqno")
        .c("sveventno", 10)
        .c("wkmsgno", 10);
}

TableDef MakeTable_SVESEQNO()
{
    // One row per day or month: the period followed by its highest serial.
    return TableBuilder("cr", "sveseqno")
        .c("seqno", 10);
}

TableDef MakeTable_WKMSG()
{
    // `okmark` 1 closes an item; anything else is open. A deleted item's
    // number may be used again: deleting removes the row.
    return TableBuilder("cr", "wkmsg")
        .c("tradeno", 20)
        .c("kindno", 30)
        .d("tradedate")
        .c("tradetime", 15)
        .c("wksub", 120)
        .m("wkmemo")
        .m("ntflister")
        .m("keepmemo")
        .m("okmemo")
        .c("tsalesno", 10)
        .c("salesno", 10)
        .c("chsalesno", 10)
        .d("pshipdate")
        .c("pshiptime", 15)
        .i("impmark")
        .d("rcdate")
        .c("rctime", 15)
        .c("msgtype", 30)
        .i("okmark")
        .d("okdate")
        .c("oktime", 15)
        .n("wkhour", 10, 2)
        .candidateKey("wkmsgn", {"tradeno"})
        .tag("wkmsgd", {"tradedate"})
        .tag("vx_okmark", {"okmark", "tradedate", "tradetime"})
        // The browse list orders and finds by each of these (its date
        // orders: a date, then the number, as one key). The staff key ends
        // with the row identity, as a page in the staff's name order reads
        // each staff's items: the server then takes them and counts them on
        // the index alone, where by the key alone it visits every item's row
        // (SQLite's indexes end with the row identity anyway).
        .tag("vx_salesno", {"salesno", "_rid"})
        .tag("vx_datekey", {"(tradedate || tradeno) COLLATE big5"})
        .tag("vx_okkey", {"(okdate || tradeno) COLLATE big5"});
}

TableDef MakeTable_CRWKSEQNO()
{
    return TableBuilder("cr", "crwkseqno")
        .c("seqno", 10);
}

TableDef MakeTable_VXSENDJOB()
{
    // One bulk send run. `state` open, running, paused or done; the station
    // running it renews `beat` at each recipient, so a run whose station
    // died can be taken over once its beat is old.
    return TableBuilder("cr", "vxsendjob")
        .c("jobno", 36)
        .c("formname", 10)
        .c("channel", 4)
        .c("party", 3)
        .c("subject", 120)
        .m("body")
        .c("userid", 10)
        .c("created", 19)
        .c("state", 8)
        .c("station", 40)
        .c("beat", 19)
        .candidateKey("vxsendjobn", {"jobno"})
        .tag("vxsendjobf", {"formname", "state"});
}

TableDef MakeTable_VXSENDRCP()
{
    // One recipient of a run: `state` 0 pending, 1 sending, 2 sent, 3
    // failed, 4 unknown (the run ended between hand-over and answer), 5
    // skipped (a repeat of an earlier row's address).
    return TableBuilder("cr", "vxsendrcp")
        .c("jobno", 36)
        .i("seq")
        .c("code", 20)
        .c("name", 60)
        .c("address", 80)
        .c("addrkey", 80)
        .i("state")
        .c("reason", 200)
        .c("stamp", 19)
        .candidateKey("vxsendrcpn", {"jobno", "seq"})
        .tag("vxsendrcps", {"jobno", "state", "seq"});
}

// ---- views --------------------------------------------------------------------

namespace {

// A board's list: the items whose closed mark is not 1, oldest first. The
// board narrows it by deleting rows from its own copy, never the table.
ViewDef openItems(const char* name, const TableDef& table, const char* closedMark)
{
    return viewOf(QString::fromLatin1(name), table)
        .where(QString::fromLatin1(closedMark) + QStringLiteral(" <> 1"))
        .orderBy(QStringLiteral("tradedate, tradetime"))
        .tables(updateTarget(table));
}

} // namespace

ViewDef MakeView_SVEVENT_SV()
{
    return lookupList(QStringLiteral("svevent_sv"), MakeTable_SVEVENT(), QStringLiteral("tradeno"));
}

ViewDef MakeView_SVEVENT_TV()
{
    return openItems("svevent_tv", MakeTable_SVEVENT(), "clsmark");
}

ViewDef MakeView_WKMSG_SV()
{
    return lookupList(QStringLiteral("wkmsg_sv"), MakeTable_WKMSG(), QStringLiteral("tradeno"));
}

ViewDef MakeView_WKMSG_TV()
{
    return openItems("wkmsg_tv", MakeTable_WKMSG(), "okmark");
}

// The record forms' editing sets: every record by number, written back by
// the row (numbers need not be distinct in older data).
ViewDef MakeView_SVEVENT_V()
{
    return editingSet(QStringLiteral("svevent_v"), MakeTable_SVEVENT(), QStringLiteral("tradeno"));
}

ViewDef MakeView_WKMSG_V()
{
    return editingSet(QStringLiteral("wkmsg_v"), MakeTable_WKMSG(), QStringLiteral("tradeno"));
}

// ---- the database -------------------------------------------------------------

store::DatabaseDef crDefinition()
{
    store::DatabaseDef def;
    def.name = QStringLiteral("cr");
    def.tables = {VN_TABLE(SVEVENT), VN_TABLE(CRSEQNO), VN_TABLE(SVESEQNO),
                  VN_TABLE(WKMSG), VN_TABLE(CRWKSEQNO), VN_TABLE(VXSENDJOB), VN_TABLE(VXSENDRCP)};
    def.views = {MakeView_SVEVENT_SV, MakeView_SVEVENT_TV, MakeView_WKMSG_SV,
                 MakeView_WKMSG_TV, MakeView_SVEVENT_V, MakeView_WKMSG_V};
    return def;
}

store::Status _indexcr(store::Store& store, const store::DisplayStatus& status)
{
    return store::runBuildProgram(store, crDefinition(), status);
}

} // namespace vn::schema
