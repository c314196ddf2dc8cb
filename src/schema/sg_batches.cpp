// The seven kinds of journal-transfer batch of `sg`. Each batch is a header
// (one row per run), the documents taken (one row per document) and the
// journal lines produced (several per voucher); its four views are the
// header's editing set and lookup list and the two detail views that follow
// the header's current row.

#include "schema/sg.h"

#include "schema/listviews.h"

namespace vn::schema {

using store::TableBuilder;
using store::ViewBuilder;

namespace {

// Width of a department code (`ga!dept.deptno`); the journal lines carry it
// into the vouchers.
constexpr int kDeptWidth = 10;
// Width of an account month on the receipts and payments.
constexpr int kMonthWidth = 10;

// Header of the four kinds that total amount, tax and total: sales, sales
// returns, purchases and purchase returns.
store::TableDef amountHeader(const char* table, const char* tag, const char* party)
{
    return TableBuilder("sg", table)
        .c("tranno", 10)
        .d("datadate")       // transfer date, the vouchers' date
        .d("bdate")          // document-date range loaded
        .d("edate")
        .c(party, 10)        // party filter of the load; blank for all parties
        .c("salesno", 10)
        .c("modelno", 5)
        .n("trantype", 1)    // 1 per document, 2 whole batch, 3 per party
        .n("tpricea", 14, 2)
        .n("tpriceb", 14, 2)
        .n("amountt", 14, 2)
        .n("taxt", 14, 2)
        .n("tamountt", 14, 2)
        .n("exrate", 10, 4)
        .c("curtype", 3)
        .tag(tag, {"tranno"})
        // The browse lists order and find by the date and the party.
        .tag("vx_datadate", {"datadate"})
        .tag(QStringLiteral("vx_") + QLatin1String(party), {QLatin1String(party)});
}

// Documents taken by the same four kinds, up to `curtype`.
TableBuilder amountDocuments(const char* table, const char* party)
{
    return std::move(TableBuilder("sg", table)
        .c("tranno", 10)
        .c(party, 10)
        .c("tradeno", 10)
        .l("tranmark")
        .c("accno", 10)
        .d("tradedate")
        .n("taxmark", 1)
        .n("amount", 14, 4)
        .n("tax", 14, 4)
        .n("tamount", 14, 4)
        .n("exrate", 10, 4)
        .c("curtype", 3));
}

// Header of the settlement kinds: receipts, payments and prepayments.
TableBuilder settlementHeader(const char* table, const char* party, int monthWidth)
{
    return std::move(TableBuilder("sg", table)
        .c("tranno", 10)
        .d("datadate")
        .d("bdate")
        .d("edate")
        .c(party, 10)
        .c("salesno", 10)
        .c("modelno", 5)
        .n("trantype", 1)
        .n("tpricea", 14, 2)
        .n("tpriceb", 14, 2)
        .n("cashtot", 14, 2)
        .n("checktot", 14, 2)
        .n("distot", 14, 2)
        .c("monthsec", monthWidth)
        .n("paytot", 14, 2)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        // The browse lists order and find by the date and the party.
        .tag("vx_datadate", {"datadate"})
        .tag(QStringLiteral("vx_") + QLatin1String(party), {QLatin1String(party)}));
}

// Journal lines, one layout for all seven kinds; only the receipt, payment
// and prepayment kinds carry the account month (`monthWidth` > 0).
store::TableDef journalLines(const char* table, const char* tag, const char* document,
                             const char* party, int monthWidth = 0)
{
    TableBuilder b("sg", table);
    b.c("tranno", 10)
        .c(document, 10)
        .c("accno", 10)
        .d("accdate")
        .n("line_no", 5)
        .c("itemno", 8)
        .c("memo", 50)
        .n("pricea", 14, 2)
        .n("priceb", 14, 2)
        .c("salesno", 10)
        .c("deptno", kDeptWidth)
        .c("caseno", 10)
        .c(party, 10);
    if (monthWidth > 0)
        b.c("monthsec", monthWidth);
    b.c("titleno", 10).tag(tag, {"tranno"});
    return b.build();
}

// Editing set of a batch header: every header, in batch-number order.
store::ViewDef headerView(const store::TableDef& header)
{
    return editingSet(header.name + QStringLiteral("_v"), header, "tranno");
}

// The batch picker's list: headers from the start key onwards. The kinds
// differ in whether the list names its table and marks its fields.
enum class ListMarks { None, TableOnly, TableAndFields };

store::ViewDef lookupList(const store::TableDef& header, ListMarks marks, bool ordered = true)
{
    ViewBuilder b = fromStartKey(header.name + QStringLiteral("_sv"), header, "tranno");
    if (!ordered)
        b.orderBy({});
    if (marks == ListMarks::TableOnly)
        b.tables(updateTarget(header));
    if (marks == ListMarks::TableAndFields)
        return markedNotSent(b);
    return b.build();
}

// Rows of a detail table that belong to the header view's current batch.
store::ViewDef detailView(const store::TableDef& detail, const QString& header,
                          const QString& order, const QStringList& keys)
{
    return lineSet(detail.name + QStringLiteral("_v"), detail, header, "tranno", order, keys);
}

const QString kLineOrder = QStringLiteral("tranno, accno, line_no");
const QStringList kLineKey = {"tranno", "accno", "line_no"};

} // namespace

// ------------------------------------------------ sales and sales returns

store::TableDef MakeTable_OUTPACC() { return amountHeader("outpacc", "outpaccn", "ctmno"); }

store::TableDef MakeTable_OUTPACC1()
{
    return amountDocuments("outpacc1", "ctmno")
        .n("tfreight", 14, 4)    // freight, amount source 10
        .n("distamo", 14, 4)     // allowance, amount source 6
        .tag("outpac1n", {"tranno"});
}

store::TableDef MakeTable_OUTPACC2() { return journalLines("outpacc2", "outpac2n", "tradeno", "ctmno"); }

store::TableDef MakeTable_OUTBACC() { return amountHeader("outbacc", "outbaccn", "ctmno"); }

store::TableDef MakeTable_OUTBACC1()
{
    return amountDocuments("outbacc1", "ctmno").tag("outbac1n", {"tranno"});
}

store::TableDef MakeTable_OUTBACC2() { return journalLines("outbacc2", "outbac2n", "tradeno", "ctmno"); }

store::ViewDef MakeView_OUTPACC_V() { return headerView(MakeTable_OUTPACC()); }
store::ViewDef MakeView_OUTPACC_SV() { return lookupList(MakeTable_OUTPACC(), ListMarks::None); }
store::ViewDef MakeView_OUTPACC1_V()
{
    return detailView(MakeTable_OUTPACC1(), "outpacc_v", "tranno, tradeno", {"tranno", "tradeno"});
}
store::ViewDef MakeView_OUTPACC2_V() { return detailView(MakeTable_OUTPACC2(), "outpacc_v", kLineOrder, kLineKey); }

store::ViewDef MakeView_OUTBACC_V() { return headerView(MakeTable_OUTBACC()); }

store::ViewDef MakeView_OUTBACC_SV()
{
    // The sales-return picker lists the batches whose number equals the start
    // key, compared over the start key's length: a blank key lists every
    // batch, the first characters of numbers list the batches that begin
    // with them, a full number lists that batch alone. No order: the rows
    // come as the table holds them.
    return viewOf("outbacc_sv", MakeTable_OUTBACC())
        .where("substr(tranno, 1, length(rtrim(:pkeyvalue))) = rtrim(:pkeyvalue)");
}

store::ViewDef MakeView_OUTBACC1_V()
{
    return detailView(MakeTable_OUTBACC1(), "outbacc_v", "tranno, tradeno", {"tranno", "tradeno"});
}
store::ViewDef MakeView_OUTBACC2_V() { return detailView(MakeTable_OUTBACC2(), "outbacc_v", kLineOrder, kLineKey); }

// ------------------------------------------------- receipts and prepayments

store::TableDef MakeTable_CASHIACC()
{
    return settlementHeader("cashiacc", "ctmno", 10)
        .n("crdtot", 14, 2)
        .tag("cashiacn", {"tranno"});
}

store::TableDef MakeTable_CASHIAC1()
{
    return TableBuilder("sg", "cashiac1")
        .c("tranno", 10)
        .c("ctmno", 10)
        .c("cashino", 10)
        .l("tranmark")
        .c("accno", 10)
        .d("datadate")
        .n("checkpay", 14, 2)    // amount source 5
        .n("cashpay", 14, 2)     // 4
        .n("dispay", 14, 2)      // 6
        .n("prepay", 14, 2)      // 8
        .n("backpay", 14, 2)     // 7
        .n("workcost", 14, 2)
        .n("postpay", 14, 2)
        .n("postcost", 14, 2)
        .n("cashdisc", 14, 2)
        .n("outpdisc", 14, 2)
        .n("badcost", 14, 2)
        .n("spread", 14, 2)
        .n("rdiscrate", 14, 2)
        .n("totpay", 14, 2)      // 3; 21 is totpay less cashpay
        .c("monthsec", kMonthWidth)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .n("crdpay", 14, 2)      // 17
        .tag("cashi1n", {"tranno"});
}

store::TableDef MakeTable_CASHIAC2()
{
    return journalLines("cashiac2", "cashi2n", "cashino", "ctmno", kMonthWidth);
}

store::TableDef MakeTable_PREOACC()
{
    // Nothing fills the prepayment header's account month.
    return settlementHeader("preoacc", "ctmno", 4).tag("preoacn", {"tranno"});
}

store::TableDef MakeTable_PREOAC1()
{
    return TableBuilder("sg", "preoac1")
        .c("tranno", 10)
        .c("cashino", 10)
        .c("ctmno", 10)
        .l("tranmark")
        .d("datadate")
        .c("curtype", 3)
        .n("cashpay", 14, 4)     // amount source 4
        .n("chkpay", 14, 4)      // 5
        .n("preamt", 14, 4)      // 3
        .c("salcno", 10)
        .c("checkno", 10)
        .n("amount", 14, 4)
        .d("cashdate")
        .n("outplace", 1)
        .c("paybank", 20)
        .m("rem")
        .n("exrate", 10, 4)
        .c("accno", 10)
        .c("gaaccno", 10)
        .c("titleno", 10)
        .n("ttpay", 14, 4)       // 16
        .n("subpay", 14, 4)      // 18
        .n("crdpay", 14, 4)      // 17
        // On the prepayment number, not the batch number.
        .tag("preoutn", {"cashino"});
}

store::TableDef MakeTable_PREOAC2()
{
    // Nothing fills the account month of prepayment lines.
    return journalLines("preoac2", "casho2n", "cashino", "ctmno", 4);
}

store::ViewDef MakeView_CASHIACC_V() { return headerView(MakeTable_CASHIACC()); }
store::ViewDef MakeView_CASHIACC_SV() { return lookupList(MakeTable_CASHIACC(), ListMarks::TableOnly); }
store::ViewDef MakeView_CASHIAC1_V()
{
    return detailView(MakeTable_CASHIAC1(), "cashiacc_v", "tranno, cashino", {"tranno", "cashino"});
}
store::ViewDef MakeView_CASHIAC2_V() { return detailView(MakeTable_CASHIAC2(), "cashiacc_v", kLineOrder, kLineKey); }

store::ViewDef MakeView_PREOACC_V() { return headerView(MakeTable_PREOACC()); }
store::ViewDef MakeView_PREOACC_SV()
{
    return lookupList(MakeTable_PREOACC(), ListMarks::TableAndFields, /*ordered=*/false);
}
store::ViewDef MakeView_PREOAC1_V()
{
    return detailView(MakeTable_PREOAC1(), "preoacc_v", "tranno, cashino", {"tranno", "cashino"});
}
store::ViewDef MakeView_PREOAC2_V()
{
    // Lines in document order, so the vouchers come in the order of their
    // prepayments; the key stays the voucher and line.
    return detailView(MakeTable_PREOAC2(), "preoacc_v", "tranno, cashino, line_no", kLineKey);
}

// ------------------------------------- purchases, purchase returns, payments

store::TableDef MakeTable_INPACC() { return amountHeader("inpacc", "inpaccn", "supno"); }
store::TableDef MakeTable_INPACC1() { return amountDocuments("inpacc1", "supno").tag("inpac1n", {"tranno"}); }
store::TableDef MakeTable_INPACC2() { return journalLines("inpacc2", "inpac2n", "tradeno", "supno"); }

store::TableDef MakeTable_INPBACC() { return amountHeader("inpbacc", "inpbaccn", "supno"); }
store::TableDef MakeTable_INPBACC1() { return amountDocuments("inpbacc1", "supno").tag("inpbac1n", {"tranno"}); }
store::TableDef MakeTable_INPBACC2() { return journalLines("inpbacc2", "inpbac2n", "tradeno", "supno"); }

store::TableDef MakeTable_CASHOACC()
{
    return settlementHeader("cashoacc", "supno", 10).tag("cashoacn", {"tranno"});
}

store::TableDef MakeTable_CASHOAC1()
{
    return TableBuilder("sg", "cashoac1")
        .c("tranno", 10)
        .c("supno", 10)
        .c("cashino", 10)
        .l("tranmark")
        .c("accno", 10)
        .d("datadate")
        .n("checkpay", 14, 2)    // amount source 5
        .n("cashpay", 14, 2)     // 4; 21 is totpay less cashpay
        .n("dispay", 14, 2)      // 6
        .n("prepay", 14, 2)      // 9
        .n("backpay", 14, 2)     // 7
        .n("totpay", 14, 2)      // 3
        .c("monthsec", kMonthWidth)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .tag("casho1n", {"tranno"});
}

store::TableDef MakeTable_CASHOAC2()
{
    return journalLines("cashoac2", "casho2n", "cashino", "supno", kMonthWidth);
}

store::ViewDef MakeView_INPACC_V() { return headerView(MakeTable_INPACC()); }
store::ViewDef MakeView_INPACC_SV() { return lookupList(MakeTable_INPACC(), ListMarks::None); }
store::ViewDef MakeView_INPACC1_V()
{
    return detailView(MakeTable_INPACC1(), "inpacc_v", "tranno, tradeno", {"tranno", "tradeno"});
}
store::ViewDef MakeView_INPACC2_V() { return detailView(MakeTable_INPACC2(), "inpacc_v", kLineOrder, kLineKey); }

store::ViewDef MakeView_INPBACC_V() { return headerView(MakeTable_INPBACC()); }
store::ViewDef MakeView_INPBACC_SV() { return lookupList(MakeTable_INPBACC(), ListMarks::None); }
store::ViewDef MakeView_INPBACC1_V()
{
    return detailView(MakeTable_INPBACC1(), "inpbacc_v", "tranno, tradeno", {"tranno", "tradeno"});
}
store::ViewDef MakeView_INPBACC2_V() { return detailView(MakeTable_INPBACC2(), "inpbacc_v", kLineOrder, kLineKey); }

store::ViewDef MakeView_CASHOACC_V() { return headerView(MakeTable_CASHOACC()); }
store::ViewDef MakeView_CASHOACC_SV() { return lookupList(MakeTable_CASHOACC(), ListMarks::None); }
store::ViewDef MakeView_CASHOAC1_V()
{
    return detailView(MakeTable_CASHOAC1(), "cashoacc_v", "tranno, cashino", {"tranno", "cashino"});
}
store::ViewDef MakeView_CASHOAC2_V() { return detailView(MakeTable_CASHOAC2(), "cashoacc_v", kLineOrder, kLineKey); }

} // namespace vn::schema
