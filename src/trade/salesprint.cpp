#include "trade/salesprint.h"

#include "core/numberpictures.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "core/words.h"
#include "store/catalog.h"
#include "store/decimal.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"
#include "trade/tradedoc.h"
#include "trade/tradeprint.h"
#include "trade/traderules.h"

namespace vn::trade {

using reporting::ReportTable;
using store::Decimal;
using store::Result;
using store::Status;

QString salesSlipLayout(const core::Globals& g, bool conversionForm)
{
    if (g.getmark(m256_docstyle, 1) == u"2")
        return QStringLiteral("rpoutfmt7s");
    if (conversionForm)
        return QStringLiteral("rpoutfmt7");
    const QString format = g.getmark(core::m282_slipfmt, 1);
    if (format == u"2")
        return QStringLiteral("rpoutfmt8");
    if (format == u"3")
        return QStringLiteral("rpoutfmts300");
    if (format == u"4")
        return QStringLiteral("rpoutfmta5");
    if (format == u"5")
        return QStringLiteral("rpoutfmt7w");
    if (format == u"7")
        return QStringLiteral("rpoutfmth2");
    if (format == u"8")
        return QStringLiteral("rpoutfmt9");
    return QStringLiteral("rpoutfmt7");
}

QString batchSlipLayout(const core::Globals& g)
{
    const QString layout = salesSlipLayout(g, false);
    return layout.isEmpty() ? salesSlipLayout(g, true) : layout;
}

int salesSlipPageSize(const QString& format, int pageLines, bool conversionForm)
{
    if (conversionForm)
        return 10;
    if (format == u"4")
        return 0;
    if (format == u"2" || format == u"7")
        return 5;
    return pageLines != 0 ? pageLines : 10;
}

int batchSlipPageSize(const QString& format, int pageLines)
{
    if (format == u"8")
        return 0;
    if (format == u"2" || format == u"4" || format == u"7")
        return 5;
    return pageLines != 0 ? pageLines : 10;
}

namespace {

// A text cut into pieces of at most the given byte widths, each cut on a
// character boundary so that no double-byte character is split.
QStringList bytePieces(const QString& text, std::initializer_list<int> widths)
{
    QStringList pieces;
    QString rest = text;
    for (int w : widths) {
        const QString piece = core::leftCp950(rest, w);
        pieces.append(piece);
        rest = rest.mid(piece.size());
    }
    return pieces;
}

} // namespace

Result<SalesSlip> salesSlip(store::Store& st, const core::Globals& g, const SalesSlipRequest& request)
{
    const bool english = st.english();
    const bool conversionForm = request.conversionForm && !request.batch;
    const bool plain = !conversionForm;
    const QString format = g.getmark(core::m282_slipfmt, 1);
    const bool sized = plain && format == u"8" && !request.batch;
    const bool noPrices = plain && request.noPrices;

    SalesSlip slip;
    slip.layout = request.batch ? batchSlipLayout(g) : salesSlipLayout(g, conversionForm);
    QVariantMap& v = slip.variables;
    // Quantities, prices and amounts print as the form shows them.
    v.insert(core::numberPictures(g).reportVariables());
    v.insert(QStringLiteral("OIsod"), g.get2mark(m2_41_slipisono, 20));
    v.insert(QStringLiteral("OIsos"), g.get2mark(m2_61_slipisover, 20));

    // The header of the stored document.
    QList<RecordVariable> header;
    for (const char* f : {"tradeno", "ctmno", "curtype", "tradedate", "recpno", "addresss", "salesno", "stno", "amount", "tax",
                          "payment", "monthsec", "sender", "sendtype", "remark", "signo"})
        header.append({QLatin1String(f), QString(), 0});
    if (plain)
        header.append({QStringLiteral("taxmark"), QString(), 0});
    if (plain && !request.batch)
        for (const char* f : {"udfkey1", "udfkey2", "udfkey3", "udfkey4", "udfkey5"})
            header.append({QLatin1String(f), QString(), 0});
    const store::TableDef* outp = st.catalog().table(QStringLiteral("st.outp"));
    if (!outp)
        return Status::fail(store::uiText(english, "資料表 st.outp 不存在", "The table st.outp does not exist"));
    for (RecordVariable& r : header)
        r.variable = reportVariableName(*outp->field(r.field));
    if (plain)
        header.append({QStringLiteral("costamt"), QStringLiteral("nTcostamt"), 0});
    auto found = st.exec(QStringLiteral("SELECT count(*) FROM st.outp WHERE tradeno = :k"), {{QStringLiteral("k"), request.tradeno}});
    if (!found)
        return found.status();
    if (!found->next() || found->value(0).toInt() == 0)
        return Status::fail(store::uiText(english, "W銷貨單號 %1 不存在", "WThe sales document %1 does not exist").arg(request.tradeno.trimmed()));
    auto head = recordVariables(st, QStringLiteral("st.outp"), QStringLiteral("tradeno"), request.tradeno, header);
    if (!head)
        return head.status();
    v.insert(*head);
    const Decimal amount = decimalOf(v.value(QStringLiteral("nAmount")));
    const Decimal tax = decimalOf(v.value(QStringLiteral("nTax")));
    v.insert(QStringLiteral("cCapprice"), core::capprice(amount + tax));
    v.insert(QStringLiteral("nTotpquan1"), QVariant::fromValue(Decimal(0)));
    v.insert(QStringLiteral("cCtmpo"), QString());
    if (noPrices) {
        v.insert(QStringLiteral("nAmount"), QVariant::fromValue(Decimal(0)));
        v.insert(QStringLiteral("nTax"), QVariant::fromValue(Decimal(0)));
        v.insert(QStringLiteral("cCapprice"), QString());
    }

    // The footer lines: blanks unless the format prints a footer and the code is on file.
    QList<RecordVariable> footer;
    for (int k = 1; k <= 8; ++k)
        footer.append({QStringLiteral("line_%1").arg(k), QStringLiteral("cLine_%1").arg(k), 30});
    const QString signo = format == u"0" && plain ? QString() : v.value(QStringLiteral("cSigno")).toString();
    auto lines = recordVariables(st, QStringLiteral("st.sig"), QStringLiteral("signo"), signo, footer);
    if (!lines)
        return lines.status();
    v.insert(*lines);

    auto staff = recordVariables(st, QStringLiteral("st.sales"), QStringLiteral("salesno"), v.value(QStringLiteral("cSalesno")).toString(),
                                 {{QStringLiteral("salesname"), QStringLiteral("cSalesname"), plain ? 10 : 0}});
    if (!staff)
        return staff.status();
    v.insert(*staff);
    auto customer = recordVariables(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"), v.value(QStringLiteral("cCtmno")).toString(),
                                    {{QStringLiteral("idno"), QStringLiteral("cIdno"), 8},
                                     {QStringLiteral("ctmname"), QStringLiteral("cCtmname"), 0},
                                     {QStringLiteral("tel1"), QStringLiteral("cTel"), 20},
                                     {QStringLiteral("fax1"), QStringLiteral("cFax"), 20},
                                     {QStringLiteral("placeno"), QStringLiteral("cPlaceno"), 10},
                                     {QStringLiteral("addressr"), QStringLiteral("cAddressr"), 0},
                                     {QStringLiteral("attention"), QStringLiteral("cAttention"), 0}});
    if (!customer)
        return customer.status();
    v.insert(*customer);

    // The work table.
    ReportTable rows;
    if (sized) {
        const SizeGrouping grouping = sizeGroupingOf(g, 20);
        auto stored = storedLinesTable(st, QStringLiteral("st.opitem"), QStringLiteral("tradeno"), request.tradeno,
                                       {store::FieldDef::of(QStringLiteral("ctmgno"), "C(20)")});
        if (!stored)
            return stored.status();
        auto grouped = groupBySize(*stored, grouping);
        if (!grouped)
            return grouped.status();
        rows = std::move(*grouped);
        v.remove(QStringLiteral("cCtmpo"));
        fillToPage(rows, 10);
        renumberLines(rows);
    } else {
        // The batch's layouts read the document's tax type from every line.
        QList<store::FieldDef> extra;
        if (request.batch)
            extra.append(store::FieldDef::of(QStringLiteral("taxmark"), "N(1,0)"));
        auto stored = storedLinesTable(st, QStringLiteral("st.opitem"), QStringLiteral("tradeno"), request.tradeno, extra,
                                       request.batch ? LineOrder::Stored : LineOrder::ByLineNumber);
        if (!stored)
            return stored.status();
        rows = std::move(*stored);
        if (request.batch)
            for (int r = 0; r < rows.rowCount(); ++r)
                if (Status s = rows.set(r, u"taxmark", QVariant::fromValue(decimalOf(v.value(QStringLiteral("nTaxmark"))))); !s)
                    return s;
        if (noPrices)
            clearColumn(rows, QStringLiteral("saleprice"));
        fillToPage(rows, request.batch ? batchSlipPageSize(format, request.pageLines)
                                       : salesSlipPageSize(format, request.pageLines, conversionForm));
        if (conversionForm) {
            const QStringList pieces = bytePieces(v.value(QStringLiteral("cRemark")).toString(), {20, 20, 10});
            for (int i = 0; i < 3 && 2 + i < rows.rowCount(); ++i)
                if (Status s = rows.set(2 + i, u"rem", pieces[i]); !s)
                    return s;
        }
    }
    auto joined = joinGoods(st, rows);
    if (!joined)
        return joined.status();
    slip.rows = std::move(*joined);
    return slip;
}

Result<SalesSlip> quotationPrint(store::Store& st, const core::Globals& g, const QuotationPrintRequest& request)
{
    const bool english = st.english();
    SalesSlip out;
    out.layout = request.pictures ? QStringLiteral("rpquotf") : QStringLiteral("rpquot");
    const store::TableDef* quot = st.catalog().table(QStringLiteral("st.quot"));
    if (!quot)
        return Status::fail(store::uiText(english, "資料表 st.quot 不存在", "The table st.quot does not exist"));
    auto found = st.exec(QStringLiteral("SELECT count(*) FROM st.quot WHERE quotno = :k"), {{QStringLiteral("k"), request.quotno}});
    if (!found)
        return found.status();
    if (!found->next() || found->value(0).toInt() == 0)
        return Status::fail(store::uiText(english, "W報價單號 %1 不存在", "WThe quotation %1 does not exist").arg(request.quotno.trimmed()));
    QList<RecordVariable> header;
    for (const char* f : {"quotno", "datadate", "ctmno", "salesno", "curtype", "amount", "tax", "tamount", "rem", "vaidity", "payment",
                          "addresss", "udfkey1", "udfkey2", "udfkey3", "udfkey4", "udfkey5"})
        if (const store::FieldDef* field = quot->field(QLatin1String(f)))
            header.append({QLatin1String(f), reportVariableName(*field), 0});
    auto head = recordVariables(st, QStringLiteral("st.quot"), QStringLiteral("quotno"), request.quotno, header);
    if (!head)
        return head.status();
    QVariantMap& v = out.variables;
    v.insert(*head);
    // A field the quotation does not keep still gives its value, blank.
    if (!v.contains(QStringLiteral("cAddresss")))
        v.insert(QStringLiteral("cAddresss"), QString());
    auto staff = recordVariables(st, QStringLiteral("st.sales"), QStringLiteral("salesno"), v.value(QStringLiteral("cSalesno")).toString(),
                                 {{QStringLiteral("salesname"), QStringLiteral("cSalesname"), 10}});
    if (!staff)
        return staff.status();
    v.insert(*staff);
    QList<RecordVariable> customerFields;
    for (const auto& [field, variable, width] : {std::tuple{"ctmname", "cCtmname", 20}, {"tel1", "cTel1", 20}, {"fax1", "cFax1", 20},
                                                  {"mobtel", "cMobtel", 20}, {"email", "cEmail", 20}, {"addressc", "cAddressc", 20},
                                                  {"attention", "cAttention", 10}})
        customerFields.append({QLatin1String(field), QLatin1String(variable), width});
    auto customer = recordVariables(st, QStringLiteral("st.ctm"), QStringLiteral("ctmno"), v.value(QStringLiteral("cCtmno")).toString(),
                                    customerFields);
    if (!customer)
        return customer.status();
    v.insert(*customer);
    const Decimals d = documentDecimals(g);
    v.insert(QStringLiteral("cQtydec"), QString::number(d.quantity));
    v.insert(QStringLiteral("cPridec"), QString::number(d.price));
    v.insert(QStringLiteral("cAmodec"), QString::number(d.amount));
    v.insert(core::numberPictures(g).reportVariables());

    auto stored = storedLinesTable(st, QStringLiteral("st.qitem"), QStringLiteral("quotno"), request.quotno);
    if (!stored)
        return stored.status();
    ReportTable rows = std::move(*stored);
    if (!request.pictures)
        fillToPage(rows, g.getNmark(QStringLiteral("3"), m3_37_quotlines, 2).trimmed().toInt());
    auto joined = joinGoods(st, rows);
    if (!joined)
        return joined.status();
    out.rows = std::move(*joined);
    return out;
}

} // namespace vn::trade
