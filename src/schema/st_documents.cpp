// The document tables of `st`, each in stored field order with its tags.

#include "schema/st_documents.h"

namespace vn::schema {

using store::TableBuilder;
using store::TableDef;

namespace {

// A run of numbered fields of one type: `gcolor1` to `gcolor15`.
TableBuilder& series(TableBuilder& t, const QString& stem, int first, int last, const char* notation)
{
    // `last` is included: the stem `aitem` with 1 and 3 adds aitem1, aitem2 and aitem3, in that
    // order. With `last` below `first` nothing is added. The numbers have no leading zero, so
    // gcolor10 follows gcolor9 in the table but comes before gcolor2 in a list sorted as text.
    for (int i = first; i <= last; ++i)
        t.field(stem + QString::number(i), notation);
    // This is the caller's own builder, not a copy, so the fields are in it even when the result
    // is ignored, as the calls below do.
    return t;
}

} // namespace

// ---- sales side ---------------------------------------------------------------

TableDef MakeTable_QUOT()
{
    // The builder has a name because `series` takes a non-const reference, which cannot bind to a
    // temporary. Tables without numbered fields are returned as one chained expression instead.
    TableBuilder t("st", "quot");
    // Old rows are copied back by field name, so spellings such as `deleivery`, `destinatio` and
    // `addresss` belong to the stored structure; under a changed name a column no longer matches
    // its old values. `vaidity` and `validity` are two separate fields. `tax` has no decimals,
    // while `amount` and `tamount` have four.
    t.c("quotno", 10)
        .c("quotno2", 10)
        .d("datadate")
        .c("ctmno", 10)
        .c("salesno", 10)
        .c("vaidity", 40)
        .c("payment", 40)
        .n("amount", 14, 4)
        .n("taxmark", 1, 0)
        .n("tax", 14, 0)
        .n("tamount", 14, 4)
        .n("totcost", 14, 4)
        .n("totprofit", 14, 4)
        .n("prate", 10, 4)
        .m("rem")
        .n("discrate", 10, 4)
        .c("contacter", 30)
        .c("inqno", 15)
        .c("term", 40)
        .c("deleivery", 40)
        .c("validity", 40)
        .n("freight", 10, 2)
        .n("insurance", 10, 2)
        .n("profit", 10, 2)
        .n("commission", 10, 2)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .c("loadport", 10)
        .c("destinatio", 10)
        .c("agentno", 10)
        .n("container", 10, 0)
        .c("installer", 10)
        .d("indata")
        .c("dts", 12);
    // The order of the calls is the stored field order, so the three `aitem` fields stand together
    // and the three `amt` fields follow them; they do not alternate as aitem1, amt1, aitem2.
    // Moving one of these calls moves its columns.
    series(t, "aitem", 1, 3, "C(40)");
    series(t, "amt", 1, 3, "N(14,4)");
    series(t, "pitem", 1, 3, "C(40)");
    series(t, "pamt", 1, 3, "N(14,4)");
    // The chain resumes on the same builder, which puts `chaamt` directly after `pamt3`.
    t.n("chaamt", 14, 4)
        .n("oamount", 14, 4)
        .c("nwunit", 6)
        .c("measunit", 6)
        .n("nwrate", 10, 5)
        .n("measrate", 10, 5)
        .c("udfkey1", 40)
        .c("udfkey2", 40)
        .c("udfkey3", 40)
        .c("udfkey4", 40)
        .c("udfkey5", 40)
        .c("addresss", 50)
        .tag("quotn", {"quotno"})
        .tag("vx_date", {"datadate"})
        // The browse lists order and find by these.
        .tag("vx_ctmno", {"ctmno"});
    // The function's type is TableDef, so the builder is converted to the finished definition
    // here. Fields and tags have to be added before this point.
    return t;
}

// The lines of `quot`, joined to it by `quotno`. They repeat the header's `ctmno` and `datadate`
// so that `vx_ctmgood` can find a customer's price for a goods without reading the header. A
// changed customer or date on the header therefore has to reach the lines as well, or the look-up
// still finds them under the old values.
TableDef MakeTable_QITEM()
{
    TableBuilder t("st", "qitem");
    t.c("quotno", 10)
        .d("datadate")
        .c("ctmno", 10)
        .c("goodno", 20)
        .n("line_no", 5, 1)
        .n("tradeqty", 13, 3)
        .n("saleprice", 14, 5)
        .n("cost", 14, 5)
        .n("profit", 14, 5)
        .m("desc2")
        .n("saleprice2", 14, 4)
        .n("discrate", 10, 4)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .c("packing", 40)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .n("gains", 6, 2)
        .c("ctmgno", 20)
        .n("nw", 8, 3)
        .n("gw", 8, 3)
        .n("meas", 8, 3)
        .n("pquan", 7, 0);
    series(t, "gcolor", 1, 15, "C(20)");
    // These fifteen fields stand beside the plain `ctmgno` declared above, which has no number and
    // is not one of the run.
    series(t, "ctmgno", 1, 15, "C(20)");
    // The run stops at 14 because `gnote15` is 80 wide and the others 40. In `sitem` all fifteen
    // are 40 wide, so the last note is the one whose width differs between the two tables.
    series(t, "gnote", 1, 14, "C(40)");
    t.c("gnote15", 80)
        .c("rem", 60)
        .tag("qitemn", {"quotno", "goodno"})
        .tag("vx_goods", {"goodno"})
        .tag("vx_ctmgood", {"ctmno", "goodno", "datadate"});   // a customer's latest quoted price of a goods
    return t;
}

// Header of a sales document; its lines are in `opitem` under the same `tradeno`. It is the one
// table in this file with a primary key, so a second document with an existing number is refused,
// also while old rows are being copied back.
TableDef MakeTable_OUTP()
{
    // Tags on a party, account or salesperson end in `tradedate`, so one customer's documents of a
    // period lie side by side in `vx_ctm`. Such a tag does not help a search by date alone;
    // `outpd` serves that. Amounts have three decimals and `tax` none.
    return TableBuilder("st", "outp")
        .c("tradeno", 10)
        .c("salcno", 10)
        .c("ctmno", 10)
        .d("tradedate")
        .c("recpno", 10)
        .c("addresss", 50)
        .n("taxmark", 1, 0)
        .n("amount", 14, 3)
        .n("tax", 10, 0)
        .c("salesno", 10)
        .c("stno", 10)
        .n("moneypay", 14, 3)
        .n("discount", 14, 3)
        .n("tpay", 14, 3)
        .n("tdis", 14, 3)
        .c("clsmark", 1)
        .n("tamount", 14, 3)
        .n("unpay", 13, 3)
        .c("remark", 50)
        .c("monthsec", 10)
        .c("sendtype", 12)
        .c("signo", 2)
        .c("sender", 10)
        .n("discrate", 10, 4)
        .c("accno", 10)
        .c("invono", 10)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .n("oamount", 14, 4)
        .c("payment", 30)
        .c("rpmonth", 6)
        .n("costamt", 14, 4)
        .c("udfkey1", 40)
        .c("udfkey2", 40)
        .c("udfkey3", 40)
        .c("udfkey4", 40)
        .c("udfkey5", 40)
        .c("deptno", 10)
        .c("caseno", 10)
        .c("tradenosc", 10)
        .c("tradenoop", 10)
        .c("ctmno2", 10)
        .i("primark")
        .i("unrecpmk")
        .tag("outpd", {"tradedate"})
        .primaryKey("outpn", {"tradeno"})
        .tag("vx_ctm", {"ctmno", "tradedate"})
        .tag("vx_acc", {"accno", "tradedate"})
        // A salesperson's documents of a period (the salesperson reports).
        .tag("vx_sales", {"salesno", "tradedate"})
        // The sales document a course order made, found by the order.
        .tag("vx_tradenosc", {"tradenosc"})
        // The sales document a course service record made, found by the record.
        .tag("vx_tradenoop", {"tradenoop"})
        // The browse lists order and find by these.
        .tag("vx_monthsec", {"monthsec"})
        .tag("vx_recpno", {"recpno"});
}

// The lines repeat the header's `salcno`, `ctmno`, `tradedate`, `recpno`, `curtype` and `exrate`,
// which lets the tags below answer by customer or date without a join. A change to one of these on
// the header has to be carried to every line of the document.
TableDef MakeTable_OPITEM()
{
    // In `vx_goodctm` the customer stands between goods and date, so the rows of one goods and one
    // customer are in date order and the last of them is the latest price. The rows of one goods
    // over all customers are grouped by customer first; a list of them by date still needs a sort.
    // A total that sums a field outside the second list of `vx_docsums` has to read the wide rows
    // again.
    return TableBuilder("st", "opitem")
        .c("tradeno", 10)
        .c("salcno", 10)
        .c("ctmno", 10)
        .n("line_no", 5, 1)
        .d("tradedate")
        .c("goodno", 20)
        .n("saleprice", 14, 4)
        .n("tradeqty", 13, 3)
        .n("cost", 14, 4)
        .n("discrate", 10, 4)
        .n("saleprice2", 14, 4)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .c("rem", 60)
        .n("osaleprice", 14, 4)
        .n("gcost", 14, 4)
        .n("smark", 1, 0)
        .c("ctmgno", 20)
        .c("gmark", 1)
        .n("exrate", 10, 4)
        .c("curtype", 3)
        .d("shipdate")
        .c("recpno", 10)
        .tag("opitemn", {"tradeno", "goodno"})
        .tag("opitemng", {"tradeno", "line_no"})
        .tag("vx_ctm", {"ctmno", "tradedate"})
        // One index for the goods' look-ups (stock reports, the goods in use,
        // a customer's latest price of a goods): every index that begins with
        // the goods code costs a sale one page per goods it sells.
        .tag("vx_goodctm", {"goodno", "ctmno", "tradedate"})
        // Each document's lines with the figures that totals per document sum
        // (quantity, price, cost, rate), their date and their customer: a
        // period's totals by a header key (the salesperson) or by the customer
        // read these from the index alone, in document order, without a page
        // of the wide lines for each. A sale's lines lie side by side in it, so
        // its upkeep is about one page a save.
        .coveringTag("vx_docsums", {"tradeno"}, {"tradedate", "tradeqty", "saleprice", "cost", "exrate", "ctmno"});
}

// Lines keyed by `salcno`, the number that `outp`, `opitem`, `outback` and `obitem` also carry.
// `line_no` is stored but in none of the tags, so reading the lines in that order takes a sort.
TableDef MakeTable_SITEM()
{
    // The group `pquan1`, `pquan2`, `pqty1`, `pqty2`, `pqty4`, `punit1`, `punit2`, `unit` has the
    // same types in all eight line tables that hold goods. There is no `pqty3`, so code that
    // builds these names in a loop must skip from 2 to 4.
    TableBuilder t("st", "sitem");
    t.c("salcno", 10)
        .d("datadate")
        .c("ctmno", 10)
        .c("goodno", 20)
        .d("shipdate")
        .n("tradeqty", 13, 3)
        .n("saleprice", 14, 4)
        .n("shipqty", 13, 3)
        .c("clsmark", 1)
        .n("discrate", 10, 4)
        .n("saleprice2", 14, 4)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .c("curtype", 3)
        .m("desc2")
        .c("packing", 40)
        .n("cost", 14, 4)
        .n("line_no", 5, 1)
        .n("poqty", 13, 3)
        .n("exrate", 10, 4)
        .n("pquan", 7, 0)
        .n("nw", 8, 3)
        .n("gw", 8, 3)
        .n("meas", 8, 3);
    // Five runs of fifteen add 75 fields. The same number belongs to the same position in each run
    // only by agreement: the table does not tie `gqty3` to `gcolor3`, so code that moves one entry
    // must move the others with it.
    series(t, "gcolor", 1, 15, "C(20)");
    series(t, "gqty", 1, 15, "N(13,3)");
    series(t, "ctmgno", 1, 15, "C(20)");
    series(t, "gnote", 1, 15, "C(40)");
    series(t, "ctnno", 1, 15, "C(10)");
    // `sitemngp` adds the ship date because one goods can stand on an order more than once: two
    // lines for the same goods with different ship dates share their `sitemng` entry and differ
    // only here. None of the three tags is declared as a key.
    t.tag("sitemn", {"salcno"})
        .tag("sitemng", {"salcno", "goodno"})
        .tag("sitemngp", {"salcno", "goodno", "shipdate"});
    return t;
}

// Lines of the returns in `outback`, joined by `tradeno`. They have `opitem`'s price, quantity and
// unit fields but not `osaleprice`, `gcost`, `smark`, `ctmgno` or `shipdate`, so a query that runs
// over sales and returns together can name only the common fields.
TableDef MakeTable_OBITEM()
{
    return TableBuilder("st", "obitem")
        .c("tradeno", 10)
        .c("salcno", 10)
        .c("ctmno", 10)
        .n("line_no", 5, 1)
        .d("tradedate")
        .c("goodno", 20)
        .n("saleprice", 14, 4)
        .n("tradeqty", 13, 3)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .n("cost", 14, 4)
        .c("curtype", 3)
        .c("gmark", 1)
        .n("exrate", 10, 4)
        .c("recpno", 10)
        .n("saleprice2", 14, 4)
        .n("discrate", 10, 4)
        .c("rem", 60)
        .tag("obitemn", {"tradeno"})
        .tag("obitemng", {"tradeno", "line_no"})
        .tag("vx_goods", {"goodno", "tradedate"})
        .tag("vx_ctm", {"ctmno", "tradedate"});
}

// Header of a sales return. It has its own number in `tradeno` and a second one in `otradeno`,
// each with a tag, so a search must pick the right one of the two. `tradeno` is a plain tag here,
// unlike in `outp`, so keeping the numbers distinct is left to the code that assigns them.
TableDef MakeTable_OUTBACK()
{
    return TableBuilder("st", "outback")
        .c("tradeno", 10)
        .c("otradeno", 10)
        .c("salcno", 10)
        .c("ctmno", 10)
        .d("tradedate")
        .c("recpno", 10)
        .c("addresss", 50)
        .n("taxmark", 1, 0)
        .n("amount", 14, 3)
        .n("tax", 10, 0)
        .c("salesno", 10)
        .c("stno", 10)
        .n("moneypay", 14, 3)
        .n("discount", 14, 3)
        .n("tpay", 14, 3)
        .n("tdis", 14, 3)
        .c("clsmark", 1)
        .n("tamount", 14, 3)
        .n("unpay", 13, 3)
        .c("remark", 50)
        .c("monthsec", 10)
        .c("sendtype", 12)
        .n("paymark", 1, 0)
        .c("accno", 10)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .c("deptno", 10)
        .c("caseno", 10)
        .tag("outbd", {"tradedate"})
        .tag("outbn", {"tradeno"})
        .tag("vx_ctm", {"ctmno", "tradedate"})
        .tag("vx_acc", {"accno", "tradedate"})
        .tag("vx_sales", {"salesno", "tradedate"})
        // The browse lists order and find by these.
        .tag("vx_monthsec", {"monthsec"})
        .tag("vx_recpno", {"recpno"})
        .tag("vx_otradeno", {"otradeno"});
}

TableDef MakeTable_PREOUT()
{
    // `vx_datekey` indexes an expression, not a field: the date 2024-03-05 is entered as 20240305.
    // An index of this kind serves only a query that orders by the same expression under the same
    // collation, so the text here and in the browse list must change together. The collation
    // `big5` must be known wherever the index is built or updated. `vx_date` holds the field as
    // stored, for ordinary date ranges.
    return TableBuilder("st", "preout")
        .c("cashino", 10)
        .c("ctmno", 10)
        .n("cashpay", 14, 4)
        .n("chkpay", 14, 4)
        .n("ttpay", 14, 4)
        .n("crdpay", 14, 4)
        .n("subpay", 14, 4)
        .n("preamt", 14, 4)
        .c("crdno", 20)
        .d("datadate")
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .c("salesno", 10)
        .m("remark")
        .c("checkno", 10)
        .d("cashdate")
        .c("paybank", 40)
        .d("paydate")
        .n("cashday", 3, 0)
        .d("pcashdate")
        .l("outplace")
        .c("gaaccno", 10)
        .c("accno", 10)
        .n("addpoint", 14, 4)
        .n("adamt", 14, 4)
        .tag("preoutn", {"cashino"})
        .tag("vx_date", {"datadate"})
        .tag("vx_ctm", {"ctmno", "datadate"})
        .tag("vx_acc", {"gaaccno", "datadate"})
        // The browse list's date order: the date's eight digits.
        .tag("vx_datekey", {"replace(datadate, '-', '') COLLATE big5"});
}

// ---- receipts and payments ----------------------------------------------------

TableDef MakeTable_CASHIN()
{
    // Amounts have four decimals here, while the fields of the same names in the journal batch
    // table `cashiac1` of `sg` have two, so 10.1255 here can only be held as a rounded figure
    // there. The account is `accno` in this table, whereas `preout` has both `accno` and `gaaccno`
    // and indexes the latter.
    return TableBuilder("st", "cashin")
        .c("cashino", 10)
        .d("datadate")
        .c("ctmno", 10)
        .c("monthsec", 10)
        .n("cashpay", 14, 4)
        .n("checkpay", 14, 4)
        .n("dispay", 14, 4)
        .n("totpay", 14, 4)
        .c("curtype", 3)
        .n("prepay", 14, 4)
        .n("backpay", 14, 4)
        .m("remark")
        .c("accno", 10)
        .n("exrate", 10, 4)
        .c("checkno", 10)
        .n("amount", 14, 4)
        .d("cashdate")
        .c("paybank", 40)
        .d("paydate")
        .l("outplace")
        .n("cashday", 3, 0)
        .d("pcashdate")
        .n("crdpay", 14, 4)
        .c("crdno", 20)
        .c("deptno", 10)
        .c("caseno", 10)
        .m("outplist")
        .n("adamt", 14, 4)
        .n("addpoint", 14, 4)
        .n("usepoint", 14, 4)
        .n("upamt", 14, 4)
        .n("pointdis", 14, 4)
        .tag("cashind", {"datadate"})
        .tag("cashinn", {"cashino"})
        .tag("vx_ctm", {"ctmno", "datadate"})
        .tag("vx_acc", {"accno", "datadate"})
        // The browse lists order and find by these.
        .tag("vx_monthsec", {"monthsec"})
        .tag("vx_checkno", {"checkno"});
}

// Links receipts to documents, one row for each pair with its own amounts. A receipt that pays
// documents A and B has two rows with the same `cashino`, so `cashtran` must allow repeats. The
// two tags serve the two directions: the documents of a receipt, and the receipts of a document.
TableDef MakeTable_CASHTRA()
{
    return TableBuilder("st", "cashtra")
        .c("cashino", 10)
        .c("tradeno", 10)
        .n("tpay", 14, 4)
        .n("tdis", 14, 4)
        .tag("cashtran", {"cashino"})
        .tag("vx_doc", {"tradeno"});
}

// The same link as `cashtra`, with a logical mark in place of the two amounts. The rows are
// separate, so removing a receipt means clearing its `cashino` from both tables.
TableDef MakeTable_CASHTRB()
{
    return TableBuilder("st", "cashtrb")
        .c("cashino", 10)
        .c("tradeno", 10)
        .l("cashmark")
        .tag("cashtrbn", {"cashino"})
        .tag("vx_doc", {"tradeno"});
}

// The system gives this table no tag; the receipt screen reads one receipt's
// rows and the instalment reports one instalment's, hence our two.
TableDef MakeTable_CASHTRD()
{
    // `vx_receipt` ends in `line_no`, so one receipt's rows come from the index already in line
    // order. `vx_instal` needs `salcno` first: a search by `pkno` alone gets no help from it,
    // since the same number can occur under several orders.
    return TableBuilder("st", "cashtrd")
        .n("line_no", 5, 1)
        .c("salcno", 10)
        .i("pkno")
        .n("tpay", 14, 4)
        .c("recpno", 10)
        .c("cashino", 10)
        .tag("vx_receipt", {"cashino", "line_no"})
        .tag("vx_instal", {"salcno", "pkno"});
}

// The payment side's counterpart of `cashtra`. Rows should be written by field name: a list of
// values in `cashtra`'s order, with 900 for `tpay` and 100 for `tdis`, would store 900 as `tdis`
// and 100 as `tpay` here.
TableDef MakeTable_CASHOTRA()
{
    // `tdis` stands before `tpay` here, the reverse of `cashtra`.
    return TableBuilder("st", "cashotra")
        .c("cashino", 10)
        .c("tradeno", 10)
        .n("tdis", 14, 4)
        .n("tpay", 14, 4)
        .tag("cashotran", {"cashino"})
        .tag("vx_doc", {"tradeno"});
}

// Mirrors `cashtrb` field for field. Receipts and payments both number their rows in `cashino`, so
// the number alone does not tell which side a row is on; the table does.
TableDef MakeTable_CASHOTRB()
{
    return TableBuilder("st", "cashotrb")
        .c("cashino", 10)
        .c("tradeno", 10)
        .l("cashmark")
        .tag("cashotrbn", {"cashino"})
        .tag("vx_doc", {"tradeno"});
}

// Follows `cashin` field by field up to `pcashdate`, with `supno` in place of `ctmno`. The card,
// point and `outplist` fields of `cashin` do not exist here, so code shared by the two must leave
// them out for payments.
TableDef MakeTable_CASHOUT()
{
    return TableBuilder("st", "cashout")
        .c("cashino", 10)
        .d("datadate")
        .c("supno", 10)
        .c("monthsec", 10)
        .n("cashpay", 14, 4)
        .n("checkpay", 14, 4)
        .n("dispay", 14, 4)
        .n("totpay", 14, 4)
        .c("curtype", 3)
        .n("prepay", 14, 4)
        .n("backpay", 14, 4)
        .m("remark")
        .c("accno", 10)
        .n("exrate", 10, 4)
        .c("checkno", 10)
        .n("amount", 14, 4)
        .d("cashdate")
        .c("paybank", 40)
        .d("paydate")
        .l("outplace")
        .n("cashday", 3, 0)
        .d("pcashdate")
        .c("deptno", 10)
        .c("caseno", 10)
        .tag("cashoutd", {"datadate"})
        .tag("cashoutn", {"cashino"})
        .tag("vx_sup", {"supno", "datadate"})
        .tag("vx_acc", {"accno", "datadate"})
        // The browse lists order and find by these.
        .tag("vx_monthsec", {"monthsec"})
        .tag("vx_checkno", {"checkno"});
}

// ---- purchase side and transfers ------------------------------------------------

TableDef MakeTable_PREPO()
{
    TableBuilder t("st", "prepo");
    // `clsmark` is a number in this header but a one-character text in the other tables that have
    // it, its own lines in `poitem` included. A comparison written for one form does not suit the
    // other. The entry date is `indate` here and `indata` in `quot`.
    t.c("prepono", 10)
        .d("datadate")
        .c("supno", 10)
        .n("taxmark", 1, 0)
        .n("amount", 14, 3)
        .n("tamount", 14, 3)
        .n("tax", 10, 0)
        .m("rem")
        .c("salesno", 10)
        .c("payment", 60)
        .n("exrate", 10, 4)
        .c("curtype", 3)
        .c("term", 60)
        .c("dts", 12)
        .c("for1", 60)
        .c("salcno", 10)
        .c("ctmno", 10)
        .d("cfmdate")
        .n("commission", 10, 4)
        .n("discrate", 10, 4)
        .n("prepay", 14, 4)
        .m("remark")
        .d("shipdate")
        .c("dstn", 60)
        .c("loaddstn", 60);
    // Adds pline1 to pline5 between `loaddstn` and `shipmark`. A sixth line would need a new upper
    // bound here and a place in whatever reads the fields by name.
    series(t, "pline", 1, 5, "C(60)");
    t.c("shipmark", 250)
        .c("installer", 20)
        .d("indate")
        .c("checker", 20)
        .c("shipment", 60)
        .n("clsmark", 1, 0)
        .n("workcost", 14, 4)
        .c("titleno", 10)
        .tag("prepon", {"prepono"})
        .tag("prepod", {"datadate"})
        // The browse lists order and find by these.
        .tag("vx_supno", {"supno"});
    return t;
}

// Lines of `prepo`, which have no `line_no`. A line is found by order and goods through
// `poitemng`, and that tag does not refuse repeats: two lines for the same goods on one order look
// alike to it and have to be told apart by another field, such as `shipdate`.
TableDef MakeTable_POITEM()
{
    return TableBuilder("st", "poitem")
        .c("prepono", 10)
        .d("datadate")
        .c("supno", 10)
        .c("goodno", 20)
        .d("shipdate")
        .n("tradeqty", 13, 3)
        .n("saleprice", 14, 4)
        .n("shipqty", 13, 3)
        .c("clsmark", 1)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .c("curtype", 3)
        .m("desc2")
        .c("packing", 40)
        .c("salcno", 10)
        .c("prodno", 20)
        .c("mark", 101)
        .d("lastin")
        .n("exrate", 10, 4)
        .c("rem", 40)
        .tag("poitemn", {"prepono"})
        .tag("poitemng", {"prepono", "goodno"})
        .tag("vx_goods", {"goodno"});
}

// Header of a purchase, with lines in `ipitem`. Amounts have four decimals where `outp` has three,
// so 10.1255 is exact here and not there; `tax` is again without decimals. `pono` stands both here
// and on each line.
TableDef MakeTable_INP()
{
    return TableBuilder("st", "inp")
        .c("tradeno", 10)
        .c("pono", 10)
        .c("supno", 10)
        .d("tradedate")
        .c("recpno", 10)
        .c("addresss", 50)
        .n("taxmark", 1, 0)
        .n("amount", 14, 4)
        .n("tax", 10, 0)
        .c("salesno", 10)
        .c("stno", 10)
        .n("moneypay", 14, 4)
        .n("discount", 14, 4)
        .n("tpay", 14, 4)
        .n("tdis", 14, 4)
        .c("clsmark", 1)
        .n("tamount", 14, 4)
        .n("unpay", 14, 4)
        .c("remark", 50)
        .c("monthsec", 10)
        .c("sendtype", 12)
        .n("exrate", 10, 4)
        .c("curtype", 3)
        .c("accno", 10)
        .n("carcost", 12, 2)
        .n("toolcost", 12, 2)
        .n("elsecost", 12, 2)
        .n("payamo", 14, 4)
        .c("payment", 60)
        .c("invono", 10)
        .n("discrate", 10, 4)
        .n("postage", 10, 2)
        .n("commission", 14, 4)
        .n("profit", 14, 4)
        .c("sgateno", 10)
        .c("billno", 15)
        .c("ctmno", 10)
        .c("deptno", 10)
        .c("caseno", 10)
        .tag("inpd", {"tradedate"})
        .tag("inpn", {"tradeno"})
        .tag("vx_sup", {"supno", "tradedate"})
        .tag("vx_acc", {"accno", "tradedate"})
        // The purchase list orders and finds by the invoice number.
        .tag("vx_recpno", {"recpno"})
        // The browse lists order and find by these.
        .tag("vx_monthsec", {"monthsec"});
}

// `vx_supgoods` begins with the supplier, so it cannot serve a search by goods alone; that is the
// work of `vx_goods`. With entries for one supplier and goods dated 3 March and 5 May, reading the
// range backwards gives the May price first, without a sort.
TableDef MakeTable_IPITEM()
{
    return TableBuilder("st", "ipitem")
        .c("tradeno", 10)
        .c("supno", 10)
        .n("line_no", 5, 1)
        .d("tradedate")
        .c("goodno", 20)
        .d("shipdate")
        .n("saleprice", 14, 4)
        .n("tradeqty", 13, 3)
        .n("shipqty", 13, 3)
        .c("pono", 10)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .c("sgateno", 10)
        .c("gmark", 1)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .c("recpno", 10)
        .c("rem", 20)
        .tag("ipitemn", {"tradeno"})
        .tag("ipitemng", {"tradeno", "line_no"})
        .tag("vx_goods", {"goodno", "tradedate"})
        // A supplier's latest price of a goods.
        .tag("vx_supgoods", {"supno", "goodno", "tradedate"});
}

// The purchase side's `outback`: an own number in `tradeno`, a second in `otradeno`, and `supno`
// as the party. It adds `pono` and keeps four decimals as `inp` does, where `outback` keeps three.
TableDef MakeTable_INPBACK()
{
    return TableBuilder("st", "inpback")
        .c("tradeno", 10)
        .c("otradeno", 10)
        .c("pono", 10)
        .c("supno", 10)
        .d("tradedate")
        .c("recpno", 10)
        .c("addresss", 50)
        .n("taxmark", 1, 0)
        .n("amount", 14, 4)
        .n("tax", 10, 0)
        .c("salesno", 10)
        .c("stno", 10)
        .n("moneypay", 14, 4)
        .n("discount", 14, 4)
        .n("tpay", 14, 4)
        .n("tdis", 14, 4)
        .c("clsmark", 1)
        .n("tamount", 14, 4)
        .n("unpay", 14, 4)
        .c("remark", 50)
        .c("monthsec", 10)
        .c("sendtype", 12)
        .n("exrate", 10, 4)
        .c("curtype", 3)
        .n("paymark", 1, 0)
        .c("accno", 10)
        .c("deptno", 10)
        .c("caseno", 10)
        .tag("inpbd", {"tradedate"})
        .tag("inpbn", {"tradeno"})
        .tag("vx_sup", {"supno", "tradedate"})
        .tag("vx_acc", {"accno", "tradedate"})
        // The browse lists order and find by these.
        .tag("vx_monthsec", {"monthsec"})
        .tag("vx_recpno", {"recpno"})
        .tag("vx_otradeno", {"otradeno"});
}

// Lines of `inpback`. There is no index by supplier and goods as in `ipitem`, so a look-up of a
// supplier's price has to go to the purchase lines. `shipdate`, `shipqty` and `sgateno` are
// missing here as well.
TableDef MakeTable_IBITEM()
{
    return TableBuilder("st", "ibitem")
        .c("tradeno", 10)
        .c("supno", 10)
        .n("line_no", 5, 1)
        .d("tradedate")
        .c("goodno", 20)
        .n("saleprice", 14, 4)
        .n("tradeqty", 13, 3)
        .c("pono", 10)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .c("curtype", 3)
        .c("gmark", 1)
        .n("exrate", 10, 4)
        .c("recpno", 10)
        .c("rem", 20)
        .tag("ibitemn", {"tradeno"})
        .tag("ibitemng", {"tradeno", "line_no"})
        .tag("vx_goods", {"goodno", "tradedate"});
}

// Lines of `tran`, repeating its `stno`, `istno` and `tradedate`. There is no plain `saleprice`:
// the price fields are `salepricea` and `saleprice2`, so code written for the other line tables
// needs a different name.
TableDef MakeTable_TRITEM()
{
    // Neither tag goes beyond its first field. One document's lines need a sort to come by
    // `line_no`, and the rows of one goods have to be filtered by date after they are found.
    return TableBuilder("st", "tritem")
        .c("tradeno", 10)
        .c("stno", 10)
        .c("istno", 10)
        .d("tradedate")
        .c("goodno", 20)
        .n("tradeqty", 13, 3)
        .c("desc2", 20)
        .n("line_no", 5, 1)
        .c("lotno", 30)
        .n("salepricea", 14, 4)
        .c("okind", 16)
        .n("discrate", 10, 4)
        .n("pquan1", 10, 4)
        .n("pquan2", 10, 4)
        .n("pqty1", 13, 3)
        .n("pqty2", 13, 3)
        .n("pqty4", 13, 3)
        .c("punit1", 4)
        .c("punit2", 4)
        .c("unit", 4)
        .n("saleprice2", 14, 4)
        .c("ctmgno", 20)
        .n("exrate", 10, 4)
        .c("curtype", 3)
        .i("pkno")
        .c("ctmno", 10)
        .tag("tritemn", {"tradeno"})
        .tag("trgoodn", {"goodno"});
}

// Header of a transfer. `trann` is a candidate key, so a repeated `tradeno` is refused here as it
// is in `outp`. Of the two stock fields only `stno` has a tag; a search by `istno` has to read
// through the table. `tax` has four decimals, unlike in the other headers of this file.
TableDef MakeTable_TRAN()
{
    return TableBuilder("st", "tran")
        .c("tradeno", 10)
        .c("stno", 10)
        .c("istno", 10)
        .d("tradedate")
        .m("rem")
        .c("ctmno", 10)
        .c("addresss", 50)
        .c("remark", 50)
        .c("rctmname", 50)
        .c("rtel1", 20)
        .c("rattention", 30)
        .n("discrate", 10, 4)
        .c("salesno", 10)
        .c("deptno", 10)
        .c("sender", 10)
        .c("sendtype", 12)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .c("tkindno", 10)
        .i("imaxno")
        .c("titleno", 10)
        .c("gpdata", 20)
        .n("taxmark", 1, 0)
        .n("amount", 14, 4)
        .n("tax", 14, 4)
        .n("tamount", 14, 4)
        .c("clsmark", 1)
        .candidateKey("trann", {"tradeno"})
        .tag("vx_date", {"tradedate"})
        // The browse list orders and finds by each of these.
        .tag("vx_stno", {"stno"});
}

} // namespace vn::schema
