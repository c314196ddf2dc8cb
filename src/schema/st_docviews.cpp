// The document views of `st`.
//
// Texts compare as the system compares them: a start key counts only as far
// as it reaches, so a key that begins with a shorter start key counts as
// equal to it; of a start key longer than the number only as many characters
// count as the number has; and blanks that pad a start key taken from a
// bound number field do not count (stored texts carry no trailing blanks).
// A line or allocation set's parameter is a number of the same width as the
// one it is compared with, so it compares over the whole width: a receipt
// whose number begins another's shows only its own rows.

#include "schema/st_docviews.h"

#include "schema/listviews.h"
#include "schema/st_documents.h"

namespace vn::schema {

using store::TableDef;
using store::ViewBuilder;
using store::ViewDef;

namespace {


int widthOf(const TableDef& table, const QString& field)
{
    const auto* f = table.field(field);
    Q_ASSERT_X(f, "widthOf", qPrintable(field));
    return f ? f->width : 0;
}

// The start key as the lookup lists compare a number of `width` with it.
QString startKeyFor(int width)
{
    return QStringLiteral("rtrim(substr(:pkeyvalue, 1, %1))").arg(width);
}

enum class Partner { Customer, Supplier };

// Lookup list of documents from the start key on, with the partner's name:
// each document joined to the partner rows that carry its partner number, a
// null name when there is none, listed once per matching partner row.
ViewDef lookupList(const QString& name, const TableDef& table, const QString& key, Partner partner)
{
    const QString t = table.name;
    const bool customer = partner == Partner::Customer;
    const QString partnerTable = customer ? QStringLiteral("ctm") : QStringLiteral("sup");
    const QString partnerKey = customer ? QStringLiteral("ctmno") : QStringLiteral("supno");
    const QString partnerName = customer ? QStringLiteral("ctmname") : QStringLiteral("supname");
    return ViewBuilder("st", name, table.qualifiedName())
        .from(QStringLiteral("%1 LEFT JOIN st.%2 ON %2.%3 = %4.%3")
                  .arg(table.qualifiedName(), partnerTable, partnerKey, t))
        .allFieldsOf(table)
        .field(partnerName, "C(50)", partnerTable + u'.' + partnerName)
        .where(t + u'.' + key + QStringLiteral(" >= ") + startKeyFor(widthOf(table, key)))
        .orderBy(t + u'.' + key);
}

// A value of the document a settlement row names, read for the row's grid
// (nothing when the number names no stored document).
QString ofDocument(const char* table, const char* rowTable, const char* expression)
{
    return QStringLiteral("(SELECT %1 FROM st.%2 d WHERE d.tradeno = %3.tradeno ORDER BY d._rid LIMIT 1)")
        .arg(QLatin1String(expression), QLatin1String(table), QLatin1String(rowTable));
}

} // namespace

// ---- quotations -----------------------------------------------------------------

ViewDef MakeView_QUOT_V()
{
    return editingSet("quot_v", MakeTable_QUOT(), "quotno");
}

ViewDef MakeView_QITEM_V()
{
    return lineSet("qitem_v", MakeTable_QITEM(), "quot_v", "quotno", "line_no",
                   {"quotno", "line_no"});
}

ViewDef MakeView_QUOT_SV()
{
    return lookupList("quot_sv", MakeTable_QUOT(), "quotno", Partner::Customer);
}

// ---- sales documents --------------------------------------------------------------

ViewDef MakeView_OUTP_V()
{
    return editingSet("outp_v", MakeTable_OUTP(), "tradeno");
}

ViewDef MakeView_OPITEM_V()
{
    return lineSet("opitem_v", MakeTable_OPITEM(), "outp_v", "tradeno", "line_no, tradeno",
                   {"tradeno", "line_no"});
}

ViewDef MakeView_OUTP_SV()
{
    return lookupList("outp_sv", MakeTable_OUTP(), "tradeno", Partner::Customer);
}

// ---- sales returns ------------------------------------------------------------------

ViewDef MakeView_OUTPBACK_V()
{
    return editingSet("outpback_v", MakeTable_OUTBACK(), "tradeno");
}

ViewDef MakeView_OUTPBACK_SV()
{
    return lookupList("outpback_sv", MakeTable_OUTBACK(), "tradeno", Partner::Customer);
}

ViewDef MakeView_OBITEM_V()
{
    return lineSet("obitem_v", MakeTable_OBITEM(), "outpback_v", "tradeno", "line_no",
                   {"tradeno", "line_no"});
}

// ---- receipts -----------------------------------------------------------------------

ViewDef MakeView_CASHIN_V()
{
    return editingSet("cashin_v", MakeTable_CASHIN(), "cashino");
}

ViewDef MakeView_CASHTRA_V()
{
    return lineSet("cashtra_v", MakeTable_CASHTRA(), "cashin_v", "cashino", "tradeno",
                   {"cashino", "tradeno"})
        .field("tradedate", "D", ofDocument("outp", "cashtra", "d.tradedate"))
        .field("tamount", "N(14,4)", ofDocument("outp", "cashtra", "d.tamount"))
        // The open balance the saves keep on the document.
        .field("unpay", "N(14,4)", ofDocument("outp", "cashtra", "d.unpay"));
}

ViewDef MakeView_CASHTRB_V()
{
    return lineSet("cashtrb_v", MakeTable_CASHTRB(), "cashin_v", "cashino", "tradeno",
                   {"cashino", "tradeno"})
        .field("tradedate", "D", ofDocument("outback", "cashtrb", "d.tradedate"))
        .field("otradeno", "C(10)", ofDocument("outback", "cashtrb", "d.otradeno"))
        .field("salcno", "C(10)", ofDocument("outback", "cashtrb", "d.salcno"))
        .field("tamount", "N(14,4)", ofDocument("outback", "cashtrb", "d.tamount"));
}

// An instalment is known by its course order and `pkno` together; `pkno`
// alone repeats from order to order.
ViewDef MakeView_CASHTRD_V()
{
    return lineSet("cashtrd_v", MakeTable_CASHTRD(), "cashin_v", "cashino", "line_no",
                   {"salcno", "pkno", "cashino"});
}

ViewDef MakeView_CASHIN_SV()
{
    return lookupList("cashin_sv", MakeTable_CASHIN(), "cashino", Partner::Customer);
}

// ---- purchase requisitions --------------------------------------------------------------

ViewDef MakeView_PREPO_V()
{
    return editingSet("prepo_v", MakeTable_PREPO(), "prepono");
}

// Requisition lines have no line number: they are known by goods and ship
// date and come in stored order, the order in which they were saved.
ViewDef MakeView_POITEM_V()
{
    return lineSet("poitem_v", MakeTable_POITEM(), "prepo_v", "prepono", {},
                   {"prepono", "goodno", "shipdate"});
}

ViewDef MakeView_PREPO_SV()
{
    return lookupList("prepo_sv", MakeTable_PREPO(), "prepono", Partner::Supplier);
}

// ---- purchases ------------------------------------------------------------------------

ViewDef MakeView_INP_V()
{
    return editingSet("inp_v", MakeTable_INP(), "tradeno");
}

ViewDef MakeView_IPITEM_V()
{
    return lineSet("ipitem_v", MakeTable_IPITEM(), "inp_v", "tradeno", "line_no",
                   {"tradeno", "line_no"});
}

ViewDef MakeView_INP_SV()
{
    return lookupList("inp_sv", MakeTable_INP(), "tradeno", Partner::Supplier);
}

// ---- purchase returns --------------------------------------------------------------------

ViewDef MakeView_INPBACK_V()
{
    return editingSet("inpback_v", MakeTable_INPBACK(), "tradeno");
}

ViewDef MakeView_IBITEM_V()
{
    return lineSet("ibitem_v", MakeTable_IBITEM(), "inpback_v", "tradeno", "line_no",
                   {"tradeno", "line_no"});
}

ViewDef MakeView_INPBACK_SV()
{
    return lookupList("inpback_sv", MakeTable_INPBACK(), "tradeno", Partner::Supplier);
}

// ---- payments ---------------------------------------------------------------------------

ViewDef MakeView_CASHOUT_V()
{
    return editingSet("cashout_v", MakeTable_CASHOUT(), "cashino");
}

ViewDef MakeView_CASHOTRA_V()
{
    return lineSet("cashotra_v", MakeTable_CASHOTRA(), "cashout_v", "cashino", "tradeno",
                   {"cashino", "tradeno"})
        .field("tradedate", "D", ofDocument("inp", "cashotra", "d.tradedate"))
        .field("tamount", "N(14,4)", ofDocument("inp", "cashotra", "d.tamount"))
        .field("unpay", "N(14,4)", ofDocument("inp", "cashotra", "d.unpay"));
}

ViewDef MakeView_CASHOTRB_V()
{
    return lineSet("cashotrb_v", MakeTable_CASHOTRB(), "cashout_v", "cashino", "tradeno",
                   {"cashino", "tradeno"})
        .field("tradedate", "D", ofDocument("inpback", "cashotrb", "d.tradedate"))
        .field("otradeno", "C(10)", ofDocument("inpback", "cashotrb", "d.otradeno"))
        .field("pono", "C(10)", ofDocument("inpback", "cashotrb", "d.pono"))
        .field("tamount", "N(14,4)", ofDocument("inpback", "cashotrb", "d.tamount"));
}

ViewDef MakeView_CASHOUT_SV()
{
    return lookupList("cashout_sv", MakeTable_CASHOUT(), "cashino", Partner::Supplier);
}

// ---- prepayments --------------------------------------------------------------------------

// The prepayments whose number equals the start key as far as the shorter of
// the two reaches: an empty key matches every prepayment, a shorter one every
// number that begins with it, and a full key (padded with blanks or not) only
// that number; ten blanks match only a blank number.
ViewDef MakeView_PREOUT_SV()
{
    const TableDef preout = MakeTable_PREOUT();
    const int width = widthOf(preout, "cashino");
    const QString key = QStringLiteral("substr(:pkeyvalue, 1, %1)").arg(width);
    const QString paddedNumber = QStringLiteral("preout.cashino || '%1'").arg(QString(width, u' '));
    return ViewBuilder("st", "preout_sv", preout.qualifiedName())
        .allFieldsOf(preout)
        .where(QStringLiteral("substr(%1, 1, length(%2)) = %2").arg(paddedNumber, key))
        .orderBy("cashino");
}

// The prepayment receipt form's editing set, one receipt per row.
ViewDef MakeView_PREOUT_V()
{
    return editingSet("preout_v", MakeTable_PREOUT(), "cashino");
}

// ---- writer views and the open-documents list -----------------------------------------------

ViewDef MakeView_OUTP_UV()
{
    return editingSet("outp_uv", MakeTable_OUTP(), "tradeno");
}

// Every line of every sales document, by line number alone.
ViewDef MakeView_OPITEM_UV()
{
    return viewOf("opitem_uv", MakeTable_OPITEM()).orderBy("line_no").updatable("st!opitem").key({"tradeno", "line_no"});
}

// Every sales document in stored order; read-only, so a form can empty it
// and fill it with rows of its own without anything reaching `st!outp`.
ViewDef MakeView_OUTPLIST_TV()
{
    return viewOf("outplist_tv", MakeTable_OUTP());
}

// ---- warehouse transfers -----------------------------------------------------------------------

ViewDef MakeView_TRAN_V()
{
    return editingSet("tran_v", MakeTable_TRAN(), "tradeno");
}

// Lines are known by their permanent `pkno`, not by their position `line_no`.
ViewDef MakeView_TRITEM_V()
{
    return lineSet("tritem_v", MakeTable_TRITEM(), "tran_v", "tradeno", "tradeno, line_no",
                   {"tradeno", "pkno"});
}

// The transfer headers alone; no partner is joined.
ViewDef MakeView_TRAN_SV()
{
    const TableDef tran = MakeTable_TRAN();
    return viewOf("tran_sv", tran)
        .where(QStringLiteral("tradeno >= ") + startKeyFor(widthOf(tran, "tradeno")))
        .orderBy("tradeno");
}

} // namespace vn::schema
