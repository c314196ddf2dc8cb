// The touch sales front end's tables (see oi_touch.h). Widths follow the
// masters they point at: goods codes C(20), customer codes C(10), menu
// numbers C(10), option-group numbers C(20); colours are RGB numbers with
// 0 for "none"; font texts are "name,size,".

#include "schema/oi_touch.h"

#include "schema/fieldseries.h"
#include "schema/st.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;
using store::ViewBuilder;
using store::ViewDef;

namespace {

// The daily window and the weekday flags every promotion rule carries:
// day1 … day7 are Monday to Sunday, day8 "not on holidays".
TableBuilder promotionRule(const char* name, int dayFlags)
{
    TableBuilder b("oi", QString::fromLatin1(name));
    b.c("tsmno", 10)
        .n("gpkno", 10, 0)
        .c("goodno", 20)
        .d("begdate")
        .d("enddate")
        .n("beghour", 2, 0)
        .n("begmin", 2, 0)
        .n("endhour", 2, 0)
        .n("endmin", 2, 0)
        .n("promprice", 14, 4)
        .n("promdis", 10, 4);
    series(b, "day", 1, dayFlags, "N(1,0)");
    return b;
}

// What a touch order line holds, the open order's and the rental's alike.
TableBuilder& orderLineFields(TableBuilder& b)
{
    b.n("line_no", 5, 1)
        .c("goodno", 20)
        .c("goodname2", 60)
        .n("tradeqty", 13, 3)
        .n("tradeqty2", 13, 3)
        .n("wtradeqty", 13, 3)
        .n("saleprice", 14, 4)
        .n("saleprice2", 14, 4)
        .n("listprice", 14, 4)
        .n("cost", 14, 4)
        .n("stax", 14, 4)
        .n("discrate", 10, 4)
        .n("amount", 14, 4)
        .n("gamount", 14, 4)
        .n("oprice", 14, 4)
        .n("oamount", 14, 4)
        .n("pkno", 10, 0)
        .n("bpkno", 10, 0)
        .c("okind", 10)
        .c("prodno", 20)
        .c("goodno2", 20)
        .c("gnote2", 20)
        .c("gnote15", 20)
        .c("rem", 254)
        .c("smemo", 10)
        .c("sizerem", 40)
        .m("omemo")
        .c("orem", 254)
        .n("oaddpri", 14, 4)
        .m("pmemo")
        .c("pgrem", 254)
        .n("paddpri", 14, 4)
        .c("tsmno", 10)
        .n("tskno", 10, 0)
        .n("tsgno", 10, 0)
        .c("mkdname", 40)
        .n("notdis", 1, 0)
        .n("nosmark", 1, 0)
        .n("prtmark", 1, 0)
        .n("datakind", 1, 0)
        .c("discname", 20)
        .n("peopleqty", 10, 0)
        .n("pointqty", 14, 4)
        .n("tunitqty", 10, 0)
        .c("pklist1", 250)
        .c("pklist2", 250)
        .c("pklist3", 250);
    series(b, "rate", 1, 5, "N(10,4)");
    return b;
}

} // namespace

// ---- menus ----------------------------------------------------------------------

TableDef MakeTable_TSMENU()
{
    return TableBuilder("oi", "tsmenu")
        .c("tsmno", 10)
        .c("tsmname", 40)
        .n("showmk", 1, 0)
        .n("tindex", 5, 0)
        .c("tsmfont", 40)
        .n("tsmcolor", 10, 0)
        .n("tsmbcolor", 10, 0)
        .tag("tsmenun", {"tsmno"});
}

TableDef MakeTable_TSMENUI()
{
    return TableBuilder("oi", "tsmenui")
        .c("tsmno", 10)
        .n("pkno", 10, 0)
        .c("goodname", 40)
        .n("goodtype", 1, 0)
        .c("goodno", 20)
        .n("saleprice", 14, 4)
        .n("mebprice", 14, 4)
        .n("cost", 14, 4)
        .d("probdate")
        .d("proedate")
        .n("proprice", 14, 4)
        .n("nodismk", 1, 0)
        .n("weightmk", 1, 0)
        .n("tiindex", 5, 0)
        .c("tsgfont", 40)
        .n("tsgcolor", 10, 0)
        .n("tsgbcolor", 10, 0)
        .tag("tsmenuin", {"tsmno", "pkno"});
}

TableDef MakeTable_TSMMK()
{
    return TableBuilder("oi", "tsmmk")
        .c("tsmno", 10)
        .n("pkno", 10, 0)
        .n("line_no", 5, 0)
        .c("mkdname", 40)
        .n("tstqty", 5, 0)
        .n("tskcolor", 10, 0)
        .n("tskbcolor", 10, 0)
        .c("tskfont", 40)
        .tag("tsmmkn", {"tsmno", "pkno"});
}

TableDef MakeTable_TSMMG()
{
    return TableBuilder("oi", "tsmmg")
        .c("tsmno", 10)
        .n("kpkno", 10, 0)
        .n("pkno", 10, 0)
        .n("line_no", 5, 0)
        .c("goodno", 20)
        .c("goodname2", 60)
        .c("mkdname", 40)
        .n("listprice", 14, 4)
        .n("cost", 14, 4)
        .n("pakmark", 1, 0)
        .n("tstqty", 5, 0)
        .n("sizeqty", 5, 0)
        .n("pakqty", 5, 0)
        .n("stopmark", 1, 0)
        .n("kbmark", 1, 0)
        .n("nosmark", 1, 0)
        .n("notdis", 1, 0)
        .n("tsgcolor", 10, 0)
        .n("tsgbcolor", 10, 0)
        .c("tsgfont", 40)
        .tag("tsmmgn", {"tsmno", "kpkno", "pkno"})
        .tag("vx_tsmmgg", {"tsmno", "pkno"});
}

TableDef MakeTable_TSMMGS()
{
    return TableBuilder("oi", "tsmmgs")
        .c("tsmno", 10)
        .n("kpkno", 10, 0)
        .n("gpkno", 10, 0)
        .n("pkno", 10, 0)
        .n("line_no", 5, 0)
        .c("sizename", 40)
        .n("listprice", 14, 4)
        .tag("tsmmgsn", {"tsmno", "kpkno", "gpkno"});
}

TableDef MakeTable_TSMMGT()
{
    return TableBuilder("oi", "tsmmgt")
        .c("tsmno", 10)
        .n("kpkno", 10, 0)
        .n("gpkno", 10, 0)
        .c("gtstno", 20)
        .n("line_no", 5, 0)
        .tag("tsmmgtn", {"tsmno", "kpkno", "gpkno"});
}

TableDef MakeTable_TSMMKT()
{
    return TableBuilder("oi", "tsmmkt")
        .c("tsmno", 10)
        .n("kpkno", 10, 0)
        .c("gtstno", 20)
        .n("line_no", 5, 0)
        .tag("tsmmktn", {"tsmno", "kpkno"});
}

TableDef MakeTable_TSMMGP()
{
    return TableBuilder("oi", "tsmmgp")
        .c("tsmno", 10)
        .n("kpkno", 10, 0)
        .n("gpkno", 10, 0)
        .c("gtstno", 20)
        .c("pkname", 40)
        .n("line_no", 5, 0)
        .tag("tsmmgpn", {"tsmno", "kpkno", "gpkno"});
}

TableDef MakeTable_TSTST()
{
    return TableBuilder("oi", "tstst")
        .c("gtstno", 20)
        .c("gtstname", 40)
        .tag("tststn", {"gtstno"});
}

TableDef MakeTable_TSTSTM()
{
    return TableBuilder("oi", "tststm")
        .c("gtstno", 20)
        .n("pkno", 10, 0)
        .n("line_no", 5, 0)
        .c("tstname", 60)
        .n("addprice", 14, 4)
        .n("oneflag", 1, 0)
        .n("maxflag", 10, 0)
        .n("dflag", 1, 0)
        .n("bbackcolor", 10, 0)
        .c("gfontname", 40)
        .n("gfontcolor", 10, 0)
        .tag("tststmn", {"gtstno", "line_no"});
}

TableDef MakeTable_TSTSTG()
{
    // The package groups: how a group's surcharges count.
    return TableBuilder("oi", "tststg")
        .c("gtstno", 20)
        .n("addmark", 1, 0)
        .n("taddpri", 14, 4)
        .tag("tststgn", {"gtstno"});
}

TableDef MakeTable_TSTSTGI()
{
    return TableBuilder("oi", "tststgi")
        .c("gtstno", 20)
        .n("pkno", 10, 0)
        .n("line_no", 5, 0)
        .c("pkgoodname", 60)
        .c("goodno", 20)
        .n("addprice", 14, 4)
        .n("oneflag", 1, 0)
        .n("maxflag", 10, 0)
        .n("qtyflag", 1, 0)
        .n("minflag", 10, 0)
        .n("pkqty", 10, 0)
        .n("dflag", 1, 0)
        .n("bbackcolor", 10, 0)
        .c("gfontname", 40)
        .n("gfontcolor", 10, 0)
        .tag("tststgin", {"gtstno", "line_no"});
}

TableDef MakeTable_TSMENUC()
{
    // The components of a set meal on a menu item; igpkno/gtsmno point at
    // the component's own menu item when it has one.
    return TableBuilder("oi", "tsmenuc")
        .c("tsmno", 10)
        .n("pkno", 10, 0)
        .c("goodname", 40)
        .n("saleprice", 14, 4)
        .c("gtsmno", 10)
        .n("igpkno", 10, 0)
        .tag("tsmenucn", {"tsmno", "pkno"});
}

TableDef MakeTable_TSFSET()
{
    return TableBuilder("oi", "tsfset")
        .c("tsmno", 10)
        .n("pkno", 10, 0)
        .c("fsetno", 10)
        .tag("tsfsetn", {"tsmno", "pkno"});
}

TableDef MakeTable_FLAVOR()
{
    return TableBuilder("oi", "flavor")
        .c("fsetno", 10)
        .n("maxqty", 5, 0)
        .n("minqty", 5, 0)
        .tag("flavorn", {"fsetno"});
}

TableDef MakeTable_TASTE()
{
    return TableBuilder("oi", "taste")
        .c("tasteno", 10)
        .c("taname", 40)
        .n("taprice", 14, 4)
        .c("tstfont", 40)
        .n("tstcolor", 10, 0)
        .n("tstbcolor", 10, 0)
        .c("fsetno", 10)          // the flavour set the taste is offered in
        .tag("tasten", {"tasteno"});
}

// ---- prices -----------------------------------------------------------------------

TableDef MakeTable_PROMOTION1()
{
    // Time-limited promotions: day9 "also on holidays", day10 "sold only
    // on the valid days".
    return promotionRule("promotion1", 10).c("gsize", 40).tag("promotion1n", {"goodno"}).tag("vx_menu", {"tsmno", "gpkno"});
}

TableDef MakeTable_PROMOTION2()
{
    // Quantity promotions: tradeqty of the goods earns tradeqty2 of the
    // add-on goods (by code, or by menu number and goods serial).
    return promotionRule("promotion2", 8)
        .c("goodno2", 20)
        .c("tsmno2", 10)
        .n("gpkno2", 10, 0)
        .n("tradeqty", 13, 3)
        .n("tradeqty2", 13, 3)
        .tag("promotion2n", {"goodno"})
        .tag("vx_menu", {"tsmno", "gpkno"});
}

TableDef MakeTable_PROMOTION3()
{
    // Time-limited sales: the goods sells only within the rule's period.
    return promotionRule("promotion3", 0).c("gsize", 40).tag("promotion3n", {"goodno"}).tag("vx_menu", {"tsmno", "gpkno"});
}

TableDef MakeTable_PROMOTION4()
{
    // Full-amount promotions: the rest of the order reaching setamo.
    return promotionRule("promotion4", 8)
        .n("dstype", 1, 0)
        .n("setamo", 14, 4)
        .tag("promotion4n", {"goodno"})
        .tag("vx_menu", {"tsmno", "gpkno"});
}

TableDef MakeTable_PROMOTION5()
{
    // Combination promotions: the rows of one promno are the companions
    // offered together, in line_no order.
    return promotionRule("promotion5", 8)
        .c("promno", 10)
        .n("line_no", 5, 0)
        .c("tsmno2", 10)
        .n("gpkno2", 10, 0)
        .n("tradeqty", 13, 3)
        .n("tradeqty2", 13, 3)
        .c("goodname2", 60)
        .c("mkdname", 40)
        .n("saleprice", 14, 4)
        .n("bommark", 1, 0)
        .tag("promotion5n", {"promno", "line_no"})
        .tag("vx_menu", {"tsmno", "gpkno"});
}

TableDef MakeTable_HOLITEM()
{
    return TableBuilder("oi", "holitem").d("holdate").tag("holitemn", {"holdate"});
}

TableDef MakeTable_PROMO()
{
    // Pairing promotions, for a menu item (tsmno + pkno, paired with
    // mtsmno + mpkno) or for a goods (goodno, paired with goodno2).
    return TableBuilder("oi", "promo")
        .c("promono", 10)
        .n("promtype", 1, 0)
        .d("pbdate")
        .d("pedate")
        .c("pbtime", 8)
        .c("petime", 8)
        .c("tsmno", 10)
        .n("pkno", 10, 0)
        .c("goodno", 20)
        .n("forhere", 1, 0)
        .n("togo", 1, 0)
        .n("delivery", 1, 0)
        .c("mtsmno", 10)
        .n("mpkno", 10, 0)
        .c("goodno2", 20)
        .n("promt2", 1, 0)
        .n("mprice", 14, 4)
        .n("mdis", 14, 4)
        .tag("promon", {"promono"})
        .tag("vx_goodno", {"goodno"});
}

TableDef MakeTable_ENDSALES()
{
    return TableBuilder("oi", "endsales")
        .c("goodno", 20)
        .n("gmark", 1, 0)
        .d("besdate")
        .d("eesdate")
        .tag("endsalesn", {"goodno"});
}

TableDef MakeTable_CGITEM()
{
    return TableBuilder("oi", "cgitem")
        .c("goodno", 20)
        .c("ctmno", 10)
        .d("edate")
        .n("saleprice", 14, 4)
        .tag("cgitemn", {"goodno", "ctmno"});
}

// ---- goods structure ----------------------------------------------------------------

TableDef MakeTable_BOM()
{
    return TableBuilder("oi", "bom").c("prodno", 20).tag("bomn", {"prodno"});
}

TableDef MakeTable_BITEM()
{
    return TableBuilder("oi", "bitem")
        .c("prodno", 20)
        .n("line_no", 5, 1)
        .c("goodno", 20)
        .n("bomqty", 13, 3)
        .tag("bitemn", {"prodno", "line_no"});
}

TableDef MakeTable_PRBITEM()
{
    return TableBuilder("oi", "prbitem")
        .c("goodno", 20)
        .n("pkno", 10, 0)
        .c("mkno", 10)
        .c("mkspec", 250)
        .tag("prbitemn", {"goodno", "pkno"});
}

TableDef MakeTable_MAKEI()
{
    return TableBuilder("oi", "makei").c("mkno", 10).c("mkname", 40).tag("makein", {"mkno"});
}

// ---- dining tables ------------------------------------------------------------------

TableDef MakeTable_TSTABLE()
{
    // One record per table of a floor plan; the act… fields hold its place
    // while it is split.
    return TableBuilder("oi", "tstable")
        .c("areano", 10)
        .n("pkno", 10, 0)
        .n("line_no", 5, 0)
        .c("tableno", 20)
        .c("tablename", 40)
        .n("tbtype", 3, 0)
        .n("tbtop", 6, 0)
        .n("tbleft", 6, 0)
        .n("tbwidth", 6, 0)
        .n("tbheight", 6, 0)
        .n("tbcolor", 10, 0)
        .c("tbfont", 40)
        .n("tbpamt", 14, 4)
        .c("nowcond", 10)
        .c("intime", 5)
        // The seat date beside the time, so a table seated before midnight
        // is timed from the evening it was seated.
        .d("indate")
        .n("inpeople", 5, 0)
        .n("tamount", 14, 4)
        .n("prncond", 1, 0)
        .n("usetime", 5, 0)
        .n("tablebind", 1, 0)
        .c("btableno", 20)
        .n("opmark", 1, 0)
        .c("opuser", 20)
        // When the station took the table (yyyy-MM-dd HH:mm:ss): a claim
        // older than the stale time may be taken over.
        .c("opstamp", 19)
        .n("savemark", 1, 0)
        .n("vnmark", 1, 0)
        .n("mpkno", 10, 0)
        .c("mtableno", 20)
        .n("sonmark", 1, 0)
        .n("acttop", 6, 0)
        .n("actleft", 6, 0)
        .n("actwidth", 6, 0)
        .n("actheight", 6, 0)
        .tag("tstablen", {"areano", "pkno"})
        .tag("vx_tableno", {"tableno"});
}

TableDef MakeTable_TSTABLEA()
{
    // One record per area with 25 numbered table places: the place's table
    // number, seat time (HH:MM), guests, amount, main table when merged,
    // own colour and the station that has it open.
    TableBuilder b("oi", "tstablea");
    b.c("areano", 10).n("usetime", 5, 0);
    series(b, "tabno", 1, 25, "C(20)");
    series(b, "ttime", 1, 25, "C(5)");
    series(b, "tmqty", 1, 25, "N(5,0)");
    series(b, "tamo", 1, 25, "N(14,4)");
    series(b, "btrem", 1, 25, "C(20)");
    series(b, "tabcolor", 1, 25, "N(10,0)");
    series(b, "opuser", 1, 25, "C(20)");
    // Seat dates beside the seat times, and when each claim was taken.
    series(b, "tdate", 1, 25, "D");
    series(b, "opstamp", 1, 25, "C(19)");
    return b.tag("tstablean", {"areano"});
}

TableDef MakeTable_TSAREA()
{
    return TableBuilder("oi", "tsarea").c("areano", 10).n("imaxno", 10, 0).tag("tsarean", {"areano"});
}

TableDef MakeTable_PSUSERMARK()
{
    return TableBuilder("oi", "psusermark").c("logno", 10).c("salesno", 10).tag("psusermarkn", {"logno"});
}

// ---- open orders ----------------------------------------------------------------------

TableDef MakeTable_TOUTP()
{
    // A table's open order between touches: the header with its line and
    // group counters, taken up by whichever station serves the table next.
    return TableBuilder("oi", "toutp")
        .c("tradeno", 10)
        .c("deskno", 20)
        .d("tradedate")
        .c("tradetime", 8)
        .c("ctmno", 10)
        .c("salesno", 10)
        .c("sendtype", 12)
        .n("recptype", 1, 0)
        .n("taxmark", 1, 0)
        .c("taxkind", 10)
        .n("taxrate", 5, 2)
        .n("taxamount", 14, 4)
        .n("taxamount0", 14, 4)
        .n("amount", 14, 4)
        .n("tax", 14, 4)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .n("imaxno", 10, 0)
        .n("bmaxno", 10, 0)
        .c("opuser", 20)
        .candidateKey("toutpn", {"tradeno"})
        .tag("vx_deskno", {"deskno"});
}

TableDef MakeTable_TOITEM()
{
    TableBuilder b("oi", "toitem");
    b.c("tradeno", 10);
    return orderLineFields(b).tag("toitemn", {"tradeno", "pkno"});
}

TableDef MakeTable_TRENT()
{
    return TableBuilder("oi", "trent")
        .c("tradeno", 10)
        .d("tradedate")
        .c("tradetime", 8)
        .c("ctmno", 10)
        .c("salesno", 10)
        .c("taxkind", 10)
        .n("taxrate", 5, 2)
        .n("taxamount", 14, 4)
        .n("amount", 14, 4)
        .n("tax", 14, 4)
        .n("imaxno", 10, 0)
        .candidateKey("trentn", {"tradeno"});
}

TableDef MakeTable_TRENTITEM()
{
    TableBuilder b("oi", "trentitem");
    b.c("tradeno", 10);
    orderLineFields(b).n("rentqty", 13, 3).n("unitp", 14, 4);
    return b.tag("trentitemn", {"tradeno", "pkno"});
}

// ---- second screen --------------------------------------------------------------------

TableDef MakeTable_SCR2_DATA()
{
    // The summary a station's second screen shows; autoexit is the
    // viewer's own (below 0: it is not running). The customer fields are
    // written by the timed-goods tile.
    return TableBuilder("oi", "scr2_data")
        .c("station", 40)
        .d("datadate")
        .c("scr_line1", 100)
        .c("scr_line2", 100)
        .c("scr_line3", 100)
        .i("itemcount")
        .n("tamount", 14, 4)
        .n("cashpay", 14, 4)
        .n("retcash", 14, 4)
        .i("autoexit")
        .c("ctmno", 10)
        .c("vipno", 20)
        .c("mobtel", 20)
        .c("ctmname", 50)
        .c("attention", 30)
        .d("enddate")
        .n("prepay", 14, 4)
        .c("photopath", 50)
        .candidateKey("scr2_datan", {"station"});
}

TableDef MakeTable_SCR2_DATAI()
{
    return TableBuilder("oi", "scr2_datai")
        .c("station", 40)
        .n("pkno", 10, 0)
        .c("goodname2", 60)
        .c("okind", 10)
        .c("gnote2", 20)
        .c("rem", 254)
        .n("tradeqty", 13, 3)
        .n("saleprice", 14, 4)
        .n("prtmark", 1, 0)
        .n("bpkno", 10, 0)
        .n("tunitqty", 10, 0)
        .n("delmark", 1, 0)
        .candidateKey("scr2_datain", {"station", "pkno"});
}

// ---- side tables ----------------------------------------------------------------------

TableDef MakeTable_TSGOODS()
{
    // Beside st.goods, one row per goods code (its 規格 is the master's
    // gsize). The tiers: up to maxqty<n> the price is mprice<n>.
    TableBuilder b("oi", "tsgoods");
    b.c("goodno", 20);
    series(b, "listprice", 6, 9, "N(14,4)");
    b.n("limitprice", 14, 4)
        .n("cobmk", 1, 0)
        .n("bommark", 1, 0)
        .n("pgmark", 1, 0)
        .n("prmark", 1, 0)
        .n("weightmk", 1, 0)
        .n("wgw", 13, 3)
        .n("taremk", 1, 0);
    for (int k = 1; k <= 10; ++k)
        b.n(QStringLiteral("maxqty%1").arg(k), 13, 3).n(QStringLiteral("mprice%1").arg(k), 14, 4);
    b.n("notaxmk", 1, 0)
        .n("staxmk", 1, 0)
        .n("stax", 14, 4)
        .n("shmark", 1, 0)
        .n("zmark", 1, 0)
        .d("bpdate")
        .d("epdate")
        .n("promprice", 14, 4)
        .d("probdate")
        .d("proedate")
        .n("proprice", 14, 4)
        .c("pgoodno", 20)
        .n("pqty", 13, 3);
    series(b, "gdrate", 1, 5, "N(10,4)");
    b.n("peoplemk", 1, 0)
        .n("unitp", 14, 4)
        .c("wunit", 4)
        .n("wgprice", 14, 4)
        .n("pointtype", 1, 0)
        .n("pointqty", 14, 4)
        .n("repeat", 1, 0)
        .n("tunitqty", 10, 0)
        .c("ctmno", 10)
        .c("btradeno", 10)
        .d("bedate");
    return b.candidateKey("tsgoodsn", {"goodno"});
}

TableDef MakeTable_TSCTM()
{
    return TableBuilder("oi", "tsctm").c("ctmno", 10).c("vipno", 20).c("photo01", 50).candidateKey("tsctmn", {"ctmno"});
}

namespace {

// A master with its side table: every master field, then every side field
// but the key, where a master row without a side row reads the side
// field's empty value.
ViewDef sideView(const char* name, const TableDef& master, const TableDef& side, const QString& key)
{
    const QString m = master.name;
    const QString s = side.name;
    ViewBuilder b("oi", QString::fromLatin1(name), master.qualifiedName());
    b.from(QStringLiteral("%1 LEFT JOIN %2 ON %3.%4 = %5.%4").arg(master.qualifiedName(), side.qualifiedName(), s, key, m))
        .allFieldsOf(master);
    for (const auto& f : side.fields) {
        if (f.name == key)
            continue;
        // Texts and dates are stored as text, '' when empty.
        const bool text = f.type == store::FieldType::C || f.type == store::FieldType::M || f.type == store::FieldType::D;
        const QString empty = text ? QStringLiteral("''") : QStringLiteral("0");
        b.field(f.name, qPrintable(f.notation()), QStringLiteral("COALESCE(%1.%2, %3)").arg(s, f.name, empty));
    }
    return b.orderBy(m + u'.' + key).key({key}).build();
}

} // namespace

ViewDef MakeView_TSGOODS_V()
{
    return sideView("tsgoods_v", MakeTable_GOODS(), MakeTable_TSGOODS(), QStringLiteral("goodno"));
}

ViewDef MakeView_TSCTM_V()
{
    return sideView("tsctm_v", MakeTable_CTM(), MakeTable_TSCTM(), QStringLiteral("ctmno"));
}

// ---- build order ----------------------------------------------------------------------

QList<store::TableMaker> touchTables()
{
    return {
        VN_TABLE(TSMENU), VN_TABLE(TSMENUI), VN_TABLE(TSMMK), VN_TABLE(TSMMG), VN_TABLE(TSMMGS),
        VN_TABLE(TSMMGT), VN_TABLE(TSMMKT), VN_TABLE(TSMMGP), VN_TABLE(TSTST), VN_TABLE(TSTSTM),
        VN_TABLE(TSTSTG), VN_TABLE(TSTSTGI), VN_TABLE(TSMENUC), VN_TABLE(TSFSET), VN_TABLE(FLAVOR),
        VN_TABLE(TASTE), VN_TABLE(PROMOTION1), VN_TABLE(PROMOTION2), VN_TABLE(PROMOTION3),
        VN_TABLE(PROMOTION4), VN_TABLE(PROMOTION5), VN_TABLE(HOLITEM), VN_TABLE(PROMO),
        VN_TABLE(ENDSALES), VN_TABLE(CGITEM), VN_TABLE(BOM), VN_TABLE(BITEM), VN_TABLE(PRBITEM),
        VN_TABLE(MAKEI), VN_TABLE(TSTABLE), VN_TABLE(TSTABLEA), VN_TABLE(TSAREA), VN_TABLE(PSUSERMARK),
        VN_TABLE(TOUTP), VN_TABLE(TOITEM), VN_TABLE(TRENT), VN_TABLE(TRENTITEM), VN_TABLE(SCR2_DATA),
        VN_TABLE(SCR2_DATAI), VN_TABLE(TSGOODS), VN_TABLE(TSCTM),
    };
}

QList<std::function<ViewDef()>> touchViews()
{
    return {MakeView_TSGOODS_V, MakeView_TSCTM_V};
}

} // namespace vn::schema
