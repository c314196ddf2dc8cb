// The master, code and counter tables of `st`. Field names, order, types and
// widths are the stored format: the structure update copies rows between old
// and new tables by field name, and imports and screens name fields directly.
// Fields that nothing reads keep their place so copied rows keep their values.

#include "schema/st.h"

#include "schema/fieldseries.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;

namespace {

// The dated counters: one record per period, the last number taken in it.
TableDef datedCounter(const char* name)
{
    return TableBuilder("st", QString::fromLatin1(name)).c("seqno", 10);
}

} // namespace

TableDef MakeTable_CTM()
{
    TableBuilder b("st", "ctm");
    b.c("ctmno", 10).c("ctmname", 50).c("shortname", 10)
        .c("tel1", 20).c("tel2", 20).c("fax1", 20).c("fax2", 20).c("mobtel", 20)
        .c("email", 50)
        .c("addresss", 60).c("addresss2", 60).c("addresss3", 60).c("addressc", 60).c("addressr", 60)
        .c("attention", 30);
    series(b, "attention", 2, 10, "C(30)");                       // 16-24
    b.c("president", 30).c("payment", 40)
        .n("paytype", 1, 0).n("payday", 3, 0)
        .c("idno", 10)
        .n("debtday", 2, 0).n("credit", 14, 3).n("usecredit", 14, 3).n("debt", 14, 3)
        .m("rem")
        .n("initdebt", 14, 3).n("discrate", 10, 4)
        .c("areano", 10).c("salesno", 10)
        .n("outside", 1, 0)
        .c("placeno", 10)
        .d("datadate")                                            // 41
        .c("kindno", 10).n("ctmkindno", 1, 0).c("ectmname", 50).c("abbrname", 10);
    series(b, "contact", 1, 3, "C(20)");                          // 46-48
    series(b, "sendtel", 1, 3, "C(20)");                          // 49-51
    series(b, "addr", 1, 4, "C(30)");                             // 52-55
    b.n("basevalue", 10, 0).d("startdate").c("curtype", 3).m("tbkname").c("taccount", 20)
        .c("cur_p", 3).n("prepay", 14, 4).c("dts", 12).c("website", 50)
        .c("gradeno", 10).c("markno", 10).c("comeinno", 10).n("okrate", 14, 4)
        .c("countryno", 10).c("seqno", 4);                        // 70
    series(b, "atel", 2, 10, "C(20)");                            // 71-79
    series(b, "aemail", 2, 10, "C(50)");                          // 80-88
    series(b, "udcname", 1, 5, "C(20)");                          // 89-93
    b.m("tellist").d("stdate").d("enddate")
        .i("amaxno").i("bmaxno").i("cmaxno");                     // 99
    series(b, "udffld", 1, 20, "C(20)");                          // 100-119
    b.d("nextdate").c("parentno", 10).c("agnation", 10).n("datingno", 3, 0)
        .i("sex").d("birthdate").i("age")
        .c("password", 25).c("cphoto", 40).c("ckindno", 10)
        .n("pointqty", 14, 4).c("cardno", 30).i("stoppoint").c("ctmidno", 10)
        .c("bltype", 4).m("allergy").n("height", 5, 1).d("nextdate1").n("weight", 5, 1); // 138
    series(b, "imsmk", 1, 4, "I");                                // 139-142
    b.c("rename", 20);
    series(b, "mhmk", 1, 16, "I");                                // 144-159
    b.c("mhoth", 100).m("cdrag").i("allergymk").m("hallergy")
        .d("padate").d("eegdate").d("gedate").d("chdate")
        .i("bpressure").i("pulse").i("if_rule")
        .i("cataract").i("cadirect").i("glaucoma").i("gldirect").i("retina").i("redirect")
        .i("if_abnormal");                                        // 177
    series(b, "if_abnormal", 1, 6, "I");                          // 178-183
    b.i("nlymph").i("thyroid");
    series(b, "description", 1, 7, "C(100)");                     // 186-192
    b.c("lineid", 50);                                            // 193

    b.tag("ctmm", {"ctmname"})
        .tag("ctmt", {"tel1"})
        .tag("ctmad", {"addressc"})
        .tag("ctmn", {"ctmno"})
        .tag("ctmid", {"idno"})
        // Documents look a typed member card number up here when card
        // numbers stand for customer codes.
        .tag("vx_cardno", {"cardno"})
        // The family tree reads each customer's referrals by referrer.
        .tag("vx_parentno", {"parentno"})
        // The customer list orders and finds by the mobile number.
        .tag("vx_mobtel", {"mobtel"});
    return b;
}

TableDef MakeTable_ADDR()
{
    return TableBuilder("st", "addr")
        .c("serno", 6).c("fatherno", 6).c("name", 16).c("areano", 5).c("type", 4).c("scoop", 100)
        // Every level of the address tree is read as the children of one
        // parent, in serial order.
        .tag("vx_fatherno", {"fatherno", "serno"});
}

TableDef MakeTable_GOODS()
{
    TableBuilder b("st", "goods");
    b.c("goodno", 20).c("goodname", 40).c("gsize", 40)
        .n("quantity", 13, 3).n("safeqty", 13, 3)
        .c("stocks", 15).n("listprice", 14, 4).c("cur_c", 3).n("cost", 14, 4).c("cur_s", 3)
        .c("unit", 4).c("unitf", 4).c("supno", 10).c("kindno", 10)
        .n("initqty", 13, 3)
        .n("pquan", 10, 4).n("pquan1", 10, 4).c("punit1", 4).n("pquan2", 10, 4).c("punit2", 4)
        .m("desc1").m("desc2").d("lastout").d("lastin").m("rem")
        .n("nw", 8, 3).n("gw", 8, 3).c("gwunit", 4).n("gweight", 8, 3).n("meas", 8, 3)
        .c("photopath", 50).n("discrate", 10, 4);                 // 32
    series(b, "listprice", 1, 5, "N(14,4)");                      // 33-37
    b.c("sgoodno", 30).c("gbarcode", 25).n("poday", 10, 0)
        .n("poqty", 13, 3).n("lowqty", 13, 3).n("upqty", 13, 3)
        .n("lastpri", 14, 4).n("lastcost", 14, 4).n("artcost", 14, 4).n("mancost", 14, 4)
        .n("manucost", 14, 4).n("oemcost", 14, 4).n("levelman", 14, 4).n("levelmau", 14, 4)
        .n("leveloem", 14, 4)                                     // 52
        .c("model", 10).c("size1", 10).c("mark1", 10).c("cur_li", 3).c("cur_lc", 3)
        .n("totcost", 14, 4).n("totlevel", 14, 4).n("grate", 10, 4).c("packing", 40)
        .c("dts", 12).d("datadate").n("measunit", 10, 4).n("scost", 14, 4).n("pkqty", 13, 4)
        .n("stopmark", 1, 0).m("desc11").m("desc12").c("packing2", 40);   // 70
    series(b, "udcname", 1, 5, "C(20)");                          // 71-75
    b.i("bmark").i("nonqty");                                     // 77

    b.tag("goodn", {"goodno"})
        .tag("goodna", {"goodname"})
        .tag("goodbc", {"gbarcode"});
    return b
        // The browse list orders and finds by each of these.
        .tag("vx_gsize", {"gsize"})
        .tag("vx_supno", {"supno"})
        .tag("vx_sgoodno", {"sgoodno"});
}

TableDef MakeTable_DGOODS()
{
    return TableBuilder("st", "dgoods")
        .c("stno", 10).c("goodno", 20).n("quantity", 13, 3)
        .tag("dgoodsg", {"stno", "goodno"})
        .tag("dgoodsn", {"goodno"});
}

TableDef MakeTable_STOCK()
{
    return TableBuilder("st", "stock")
        .c("stno", 10).c("stname", 20)
        .tag("stockn", {"stno"});
}

TableDef MakeTable_SIG()
{
    TableBuilder b("st", "sig");
    b.c("signo", 2);
    for (int k = 1; k <= 8; ++k)
        b.c(QStringLiteral("line_%1").arg(k), 101);
    b.tag("sign", {"signo"});
    return b;
}

TableDef MakeTable_PHRASE()
{
    return TableBuilder("st", "phrase")
        .c("phraseno", 5).c("phrasename", 40);
}

TableDef MakeTable_STSEQNO()
{
    // Each used field holds the last number of its kind: the letter and a
    // five-digit serial (A00012). The unused kinds keep their place.
    return TableBuilder("st", "stseqno")
        .c("outseqno", 10).c("ocashseqno", 10).c("inpseqno", 10).c("icashseqno", 10)
        .c("ordseqno", 10).c("poseqno", 10).c("quoseqno", 10).c("transeqno", 10)
        .c("stranseqno", 10).c("borroseqno", 10).c("outbseqno", 10).c("inpbseqno", 10)
        .c("retseqno", 10).c("chaseqno", 10).c("chkstockno", 10).c("bmgseqno", 10)
        .c("reqseqno", 10).c("smopseqno", 10).c("ctmpseqno", 10).c("inseqno", 10)
        .c("ppseqno", 10).c("tcashseqno", 10).c("bmcseqno", 10).c("instockno", 10)
        .c("ctmseqno", 10).c("preoutseqno", 10).c("cooutpseqno", 10).c("coseqno", 10)
        .c("cosalcseqno", 10).c("scbookseqno", 10);
}

TableDef MakeTable_OSEQNO() { return datedCounter("oseqno"); }
TableDef MakeTable_OBSEQNO() { return datedCounter("obseqno"); }
TableDef MakeTable_CHISEQNO() { return datedCounter("chiseqno"); }
TableDef MakeTable_ISEQNO() { return datedCounter("iseqno"); }
TableDef MakeTable_IBSEQNO() { return datedCounter("ibseqno"); }
TableDef MakeTable_PREOUTSEQNO() { return datedCounter("preoutseqno"); }

TableDef MakeTable_GUNIT()
{
    return TableBuilder("st", "gunit")
        .n("line_no", 5, 1).c("unit", 4)
        .tag("gunitn", {"line_no"})
        .tag("gunitu", {"unit"});
}

TableDef MakeTable_UNITCHG()
{
    return TableBuilder("st", "unitchg")
        .n("line_no", 5, 1).c("punit1", 4).c("unit", 4).n("pquan1", 10, 4).n("pquan2", 10, 4)
        .tag("unitcp", {"punit1"})
        .tag("unitcn", {"line_no"});
}

TableDef MakeTable_USERITEM()
{
    TableBuilder b("st", "useritem");
    b.c("logno", 20).c("logid", 20).c("funno", 5).c("funname", 30);
    series(b, "ok", 0, 9, "L");
    b.c("usright", 10).n("menucol", 2, 0).n("menurow", 2, 0).c("rem", 25)
        // The login and the user screen read one user's rights rows.
        .tag("vx_logno", {"logno", "funno"});
    return b;
}

TableDef MakeTable_USERMARK()
{
    return TableBuilder("st", "usermark")
        .c("logno", 20).c("logname", 20)
        // The password is kept as an Argon2id hash in its encoded form
        // ("$argon2id$v=19$m=…"), never as typed: the field is wide enough
        // for the encoded string.
        .c("logid", 128)
        .c("deptno", 10)
        .c("logname2", 20).c("logname3", 20).c("logname4", 20).c("logname5", 20)
        .c("rem", 120).c("address", 40).c("tel", 15).c("flono", 2)
        .n("costmark", 1, 0).n("umark1", 1, 0).n("umark2", 1, 0).n("umark3", 1, 0)
        .c("telidno", 10)
        .tag("vx_logno", {"logno"})
        // The browse list orders and finds by each of these.
        .tag("vx_logname", {"logname"});
}

TableDef MakeTable_SALES()
{
    return TableBuilder("st", "sales")
        .c("salesno", 10).c("salesname", 10).c("tel", 20).c("mobtel", 20).c("saddr", 60)
        .d("startdate").c("emptype", 30).m("rem").d("leftdate").c("photopath", 40)
        .i("servicemk").i("bkmark").i("domark")
        .tag("salesn", {"salesno"})
        // The browse list orders and finds by each of these.
        .tag("vx_salesname", {"salesname"})
        .tag("vx_tel", {"tel"})
        .tag("vx_mobtel", {"mobtel"})
        .tag("vx_startdate", {"startdate"})
        .tag("vx_leftdate", {"leftdate"})
        .tag("vx_saddr", {"saddr"});
}

TableDef MakeTable_GKIND()
{
    return TableBuilder("st", "gkind")
        .n("line_no", 5, 1).c("kindno", 10).i("pkno");
}

TableDef MakeTable_CURRENCY()
{
    return TableBuilder("st", "currency")
        .c("curtype", 3).n("exrate", 10, 4).d("datadate").c("curname", 10).i("pkno")
        .tag("curtypen", {"curtype"});
}

TableDef MakeTable_CKIND()
{
    return TableBuilder("st", "ckind")
        .n("line_no", 5, 1).c("ckindno", 10)
        .tag("ckindn", {"ckindno"});
}

TableDef MakeTable_SUP()
{
    return TableBuilder("st", "sup")
        .c("supno", 10).c("supname", 50).c("shortname", 10)
        .c("tel1", 20).c("tel2", 20).c("fax1", 20).c("fax2", 20).c("mobtel", 20)
        .c("email", 50).c("addresss", 50).c("addressc", 50).c("addressr", 50)
        .c("attention", 20).c("attention2", 20).c("attention3", 20).c("attention4", 20)
        .c("president", 20).c("payment", 40).c("idno", 8)
        .n("credit", 10, 0).n("debt", 14, 3).m("rem").n("initdebt", 14, 3)
        .c("areano", 10).c("salesno", 10)
        .n("paytype", 1, 0).n("payday", 3, 0).n("debtday", 2, 0)
        .c("sterm", 60).c("shipment", 60).c("lcbank", 200).c("ttbank", 200).c("mainprd", 250)
        .c("countryno", 10).c("for1", 200).c("esupname", 50).c("abbrname", 10)
        .c("addr1", 30).c("addr2", 30).c("addr3", 30).c("addr4", 30)
        .c("curtype", 3).d("datadate").c("dts", 12).c("rem1", 50).c("rem2", 50)
        .n("prepay", 14, 4)
        .c("udcname1", 20).c("udcname2", 20).c("udcname3", 20).c("udcname4", 20).c("udcname5", 20)
        .m("tellist")
        .tag("supn", {"supno"})
        .tag("supid", {"idno"})
        // The supplier lists order and find by name.
        .tag("vx_supname", {"supname"})
        // The supplier list orders and finds by these too.
        .tag("vx_tel1", {"tel1"})
        .tag("vx_fax1", {"fax1"})
        .tag("vx_addressc", {"addressc"});
}

} // namespace vn::schema
