/*
 * Turns a stored voucher into a print job: rows, variables and a layout name. voucherPrintJob
 * chooses the tables by book, reads the header into the variables, has voucherLineRows read the
 * lines with their account names, and adds up both amount columns. Only then does voucherPrint
 * append filler rows, so the sums cover the voucher's own lines. The same print form setting
 * decides both the fill and the layout, which keeps the two in step.
 */
#include "accounting/voucherprint.h"

#include "accounting/ledger.h"
#include "core/globals.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/texts.h"

namespace vn::accounting {

using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

QString voucherFillMarker() { return QStringLiteral("***   以   下   空   白   ***"); }

QString voucherPrintForm(const core::Globals& g) { return g.getNmark(QStringLiteral("3"), reporting::m3_244_vchprint, 1); }

// An unknown form falls through to the plain layout. The A4 and A5 suffixes are spelled with a
// capital for cash vouchers and a small letter for the others, and must stay so to match the
// layout names.
QString voucherLayout(const QString& printForm, bool cash)
{
    const QString base = cash ? QStringLiteral("rpcashacc") : QStringLiteral("rpacc");
    if (printForm == u"1")
        return base + QStringLiteral("form");
    if (printForm == u"2")
        return base + (cash ? QStringLiteral("fmtA5") : QStringLiteral("fmta5"));
    if (printForm == u"3")
        return base + (cash ? QStringLiteral("fmtA4") : QStringLiteral("fmta4"));
    return base + QStringLiteral("fmt");
}

int voucherPrint(reporting::ReportTable& rows, const QString& printForm, int firstRow, const QStringList& carried, int pageLines)
{
    // A firstRow beyond the end counts as no lines instead of a negative number.
    const int lines = std::max(0, rows.rowCount() - firstRow);
    // Rounds up: with ten lines a page, 23 lines give (23 + 9) / 10 = 3 pages, 20 give 2 and none
    // gives 0. pageLines must be above zero.
    const int pages = (lines + pageLines - 1) / pageLines;
    // Zero lines also count as a multiple, so an empty voucher gets no marker, and the last row
    // read below is sure to be a line of this voucher.
    if (printForm == u"3" || lines % pageLines == 0)
        return pages;
    const int last = rows.rowCount() - 1;
    const int memo = rows.column(u"memo");
    QList<QPair<int, QVariant>> kept;
    // The values come from the last real line, before any filler exists. A carried name the table
    // has no column for is left out without an error.
    for (const QString& name : carried)
        if (const int c = rows.column(name); c >= 0)
            kept.append({c, rows.value(last, c)});
    // With 23 lines, n runs from 23 to 29 and seven rows are added; only the first of them, where
    // n equals lines, gets the marker.
    for (int n = lines; n % pageLines != 0; ++n) {
        const int r = rows.appendRow();
        for (const auto& [c, v] : kept)
            (void)rows.set(r, c, v);  // fits
        if (n == lines && memo >= 0)
            (void)rows.set(r, memo, voucherFillMarker());  // fits
    }
    // The count made before the fill still holds, because the fill only completes the last page:
    // 23 lines and the 30 rows they become are both 3 pages.
    return pages;
}

namespace {

struct Tables {
    const char* header;
    const char* lines;
};

// Journal leaves the switch and takes the final return, which also gives any value outside the
// enum a table pair.
Tables tablesOf(VoucherBook book)
{
    switch (book) {
    case VoucherBook::Cash: return {"ga.cashacc", "ga.cacitem"};
    case VoucherBook::History: return {"ga.hacc", "ga.hacitem"};
    case VoucherBook::Journal: break;
    }
    return {"ga.acc", "ga.acitem"};
}

// Looks a table up in the catalog and turns a missing one into a failure naming it, so callers can
// use the pointer once they have tested the result.
Result<const store::TableDef*> tableOf(store::Store& st, const char* name)
{
    const store::TableDef* t = st.catalog().table(QLatin1String(name));
    if (!t)
        return Status::fail(store::uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(QLatin1String(name)));
    return t;
}

} // namespace

void setVoucherAmountPicture(const core::Globals& g, QVariantMap& variables)
{
    const QString dec = g.getNmark(QStringLiteral("3"), core::m3_242_acamtdec, 1);
    // An empty setting counts as two decimals. The same character goes into cPridec and into the
    // picture, so the two agree.
    const QChar pridec = dec.isEmpty() ? u'2' : dec.at(0);
    variables.insert(QStringLiteral("cPridec"), QString(pridec));
    variables.insert(QStringLiteral("cPripic"), core::getimk(14, pridec));
}

// where, order and lineTable become part of the SQL text, with the conditions written against the
// alias l; values belong in params. Lines whose account is not in the chart are kept by the left
// join.
Result<reporting::ReportTable> voucherLineRows(store::Store& st, const QString& lineTable, const QString& where, const QVariantMap& params,
                                               const QString& order)
{
    const store::TableDef* lines = st.catalog().table(lineTable);
    if (!lines)
        return Status::fail(store::uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(lineTable));
    auto chart = tableOf(st, "ga.items");
    if (!chart)
        return chart.status();
    // The lines, every field, each linked to its account's names.
    QList<FieldDef> fields = lines->fields;
    // select and fields grow side by side, so result column i is described by fields[i]. Adding to
    // one without the other would convert values by the wrong definition.
    QStringList select;
    for (const FieldDef& f : fields)
        select.append(QStringLiteral("l.") + f.name);
    // The two names must stay last, because the row loop recognises them by their distance from
    // the end.
    for (const char* f : {"itemname", "eitemname"}) {
        fields.append(*(*chart)->field(QLatin1String(f)));
        select.append(QStringLiteral("i.") + QLatin1String(f));
    }
    // A chart holding an account twice must not print its line twice.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 l LEFT JOIN (SELECT itemno, MIN(itemname) AS itemname, MIN(eitemname) AS eitemname "
                                    "FROM ga.items GROUP BY itemno) i ON i.itemno = l.itemno WHERE %3 ORDER BY %4")
                         .arg(select.join(u", "), lineTable, where, order),
                     params);
    if (!q)
        return q.status();
    reporting::ReportTable rows(fields);
    while (q->next()) {
        QVariantList row;
        row.reserve(fields.size());
        // With ten line fields the list holds twelve, and positions 10 and 11 are the names. A
        // null there becomes blank text, while a null in one of the line's own fields goes through
        // the dialect's conversion.
        for (int i = 0; i < fields.size(); ++i) {
            QVariant raw = q->value(i);
            // The chart's names are blank, not null, for an account it lacks.
            row.append(raw.isNull() && i >= fields.size() - 2 ? QVariant(QString()) : st.dialect().fromSql(fields[i], raw));
        }
        if (Status s = rows.appendRow(row); !s)
            return s;
    }
    return rows;
}

Result<VoucherPrintJob> voucherPrintJob(store::Store& st, const core::Globals& g, const QString& accno, VoucherBook book)
{
    const Tables t = tablesOf(book);
    auto header = tableOf(st, t.header);
    if (!header)
        return header.status();
    const QVariantMap key{{QStringLiteral("n"), accno}};

    // The header's values for the layouts.
    static const char* const headerFields[] = {"accno", "titleno", "accdate", "indate", "pno", "checkman", "acsource", "tradeno", "memo"};
    // Paired by position with the field names above: the third field, accdate, is stored as
    // dAccdate. Both arrays must change together.
    static const char* const headerNames[] = {"cAccno", "cTitleno", "dAccdate", "dIndate", "nPno", "cCheckman", "cAcsource", "cTradeno", "cMemo"};
    QStringList columns;
    QList<const FieldDef*> defs;
    for (const char* f : headerFields) {
        defs.append((*header)->field(QLatin1String(f)));
        columns.append(QLatin1String(f));
    }
    auto h = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE accno = :n").arg(columns.join(u", "), QLatin1String(t.header)), key);
    if (!h)
        return h.status();
    // Tested before the lines are read, so an unknown number is refused instead of printing as an
    // empty voucher.
    if (!h->next())
        return Status::fail(store::uiText(st.english(), "此資料不在檔內", "This data is not on file"));
    VoucherPrintJob job;
    for (int i = 0; i < defs.size(); ++i)
        job.variables.insert(QLatin1String(headerNames[i]), st.dialect().fromSql(*defs[i], h->value(i)));

    auto rows = voucherLineRows(st, QLatin1String(t.lines), QStringLiteral("l.accno = :n"), key, QStringLiteral("l.line_no"));
    if (!rows)
        return rows.status();
    job.rows = std::move(*rows);
    const int decimals = amountDecimals(g);
    Decimal debit(0, decimals), credit(0, decimals);
    const int pa = job.rows.column(u"pricea");
    const int pb = job.rows.column(u"priceb");
    for (int r = 0; r < job.rows.rowCount(); ++r) {
        // Each amount is rounded before it is added, so the total equals the sum of the rounded
        // figures: without decimals, 10.4 and 10.4 add up to 20, not 21.
        debit += job.rows.value(r, pa).value<Decimal>().rounded(decimals);
        credit += job.rows.value(r, pb).value<Decimal>().rounded(decimals);
    }
    const QString form = voucherPrintForm(g);
    // Filler rows take over the number and date, so they stay with their voucher when a layout
    // groups by these columns.
    const int pages = voucherPrint(job.rows, form, 0, {QStringLiteral("accno"), QStringLiteral("accdate")});
    job.variables.insert(QStringLiteral("nTpricea"), QVariant::fromValue(debit));
    job.variables.insert(QStringLiteral("nTpriceb"), QVariant::fromValue(credit));
    job.variables.insert(QStringLiteral("nTotalpage"), pages);
    setVoucherAmountPicture(g, job.variables);
    job.layout = voucherLayout(form, book == VoucherBook::Cash);
    return job;
}

} // namespace vn::accounting
