/*
 * Builds the cash book's prints and reports from the lines in `oi.cashi`; its statements only
 * read. A report puts its conditions and their bound values together, selects its rows, then fills
 * the variables and names the layout that prints them. Most go through selected(), which reads the
 * rows into a table typed by a field list, while the journal and the daily totals go through
 * periodList(), which also runs a balance from cashOpeningBalance(). Column order is what ties a
 * select to its field list, so both must change together. A failing statement ends the report at
 * once with its status.
 */
#include "addons/cashbook/cashbook.h"

#include "core/settingpositions.h"
#include "core/words.h"
#include "schema/oi.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QSqlError>

namespace vn::addons {

using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

// One name per item code, so a code kept twice never doubles a line.
const char* const kItemNames = "(SELECT itemno, min(itemname) AS itemname FROM oi.costi GROUP BY itemno)";

// The notation must be one that FieldDef::parse accepts, since its result is dereferenced without
// a test; callers pass literals.
FieldDef field(const char* name, const char* notation) { return *FieldDef::parse(QLatin1String(name), QString::fromLatin1(notation)); }

QString noData(const core::Globals& g, const char* zh, const char* en) { return store::uiText(g.english(), zh, en); }

QVariantMap amountDecimals(const core::Globals& g) { return {{QStringLiteral("cAmodec"), g.getmark(trade::m252_amountdec, 1)}}; }

QVariant money(const Decimal& d) { return QVariant::fromValue(d); }

// Every field of a book line with the prefix `l.`, in the table's order.
QStringList lineColumns()
{
    // Taken from the table's definition, so a field added there reaches the reports by itself.
    // Callers put their extra columns after these in the select and append the matching fields in
    // the same order.
    QStringList out;
    for (const FieldDef& f : schema::MakeTable_CASHI().fields)
        out << QStringLiteral("l.") + f.name;
    return out;
}

// The period and item range as conditions on the line `l`.
QString periodWhere(const CashPeriod& p, QVariantMap& params, bool items)
{
    // Adds the text and the bound values side by side, so `params` must go to the same statement
    // as the returned text. Both ends of each range are included. With `items` the item range is
    // applied even when a bound is blank, unlike in cashProfit.
    QString where = QStringLiteral("l.datadate >= :df AND l.datadate <= :dt");
    params.insert(QStringLiteral("df"), p.from);
    params.insert(QStringLiteral("dt"), p.to);
    if (items) {
        where += QStringLiteral(" AND l.itemno >= :ilo AND l.itemno <= :ihi");
        // Cut to the ten characters an item code can have, so a longer entry still compares with
        // the stored codes.
        params.insert(QStringLiteral("ilo"), p.itemFrom.left(10).trimmed());
        params.insert(QStringLiteral("ihi"), p.itemTo.left(10).trimmed());
    }
    return where;
}

// Appends an equality to `where`, or nothing when the value is blank, so a blank entry means no
// restriction. `column` and `name` go into the statement as text and must be literals; the value
// is bound. `name` must not be in `params` yet, as an insert under the same name replaces the
// earlier value.
void exactFilter(QString& where, QVariantMap& params, const char* column, const char* name, const QString& value)
{
    if (value.trimmed().isEmpty())
        return;
    where += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(column), QLatin1String(name));
    params.insert(QLatin1String(name), value.trimmed());
}

// The statement must take the code as `:c`. A blank code is answered with an empty name without a
// query, and a code that finds no row also gives an empty name, so only a failing statement is an
// error.
Result<QString> nameOf(store::Store& st, const char* sql, const QString& code)
{
    if (code.trimmed().isEmpty())
        return QString();
    auto v = st.scalar(QLatin1String(sql), {{QStringLiteral("c"), code.trimmed()}});
    if (!v)
        return v.status();
    return v->isValid() ? v->toString().trimmed() : QString();
}

// Keeps the statement and its values beside the rows. `selected` says whether there are rows;
// cashDocumentPrint and cashItemTotals set it to true afterwards so that they print without any.
Result<CashReport> selected(store::Store& st, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields)
{
    auto rows = masters::selectReportTable(st, sql, params, fields);
    if (!rows)
        return rows.status();
    CashReport r;
    r.rows = std::move(*rows);
    r.sql = sql;
    r.params = params;
    r.selected = r.rows.rowCount() > 0;
    return r;
}

// The running net over `rows`, into `presum` of each row; answers the last.
Decimal runNet(reporting::ReportTable& rows)
{
    // The net is carried on unrounded, and only the figure written to the row is rounded to two
    // places. Rows of 100 income and then 30 expense get 100 and 70, and 70 is answered; without
    // rows the answer is 0.
    const int a = rows.column(u"tpricea"), b = rows.column(u"tpriceb"), presum = rows.column(u"presum");
    Decimal net(0);
    for (int row = 0; row < rows.rowCount(); ++row) {
        net = net + trade::decimalOf(rows.value(row, a)) - trade::decimalOf(rows.value(row, b));
        rows.setTyped(row, presum, net.rounded(2));
    }
    return net;
}

const QList<FieldDef>& balanceFields()
{
    // periodList fills these by position (0 the date, 3 the item name, 4 and 5 the amounts, 6 the
    // balance, 7 the remark), so moving a field here means changing the indexes there.
    static const QList<FieldDef> fields{field("datadate", "D"),       field("itemno", "C(10)"),     field("ctmno", "C(10)"),
                                        field("itemname", "C(30)"),  field("tpricea", "N(14,2)"),  field("tpriceb", "N(14,2)"),
                                        field("presum", "N(17,2)"),  field("rem", "C(50)")};
    return fields;
}

// The rows of a period list in one statement: `rows` (a select of
// datadate, itemname, tpricea, tpriceb, rem and the sort keys k = 1, t,
// n, r) after the opening row "上期結餘" dated `from` - 1, which stands
// only when the period has lines and `opening` says so. Then the running
// balance from `balance`; the opening row holds it, the final value goes
// into lnPresum.
Result<CashReport> periodList(store::Store& st, const QString& rows, const QDate& from, const QDate& to, const Decimal& balance, bool opening)
{
    // The first eight columns stand in the order of balanceFields; the empty texts and the 0 hold
    // the places of fields that are not read from the query. The ninth, `k`, only tells the
    // opening row (0) from a line (1).
    QString sql = QStringLiteral("SELECT u.datadate, '', '', u.itemname, u.tpricea, u.tpriceb, 0, u.rem, u.k FROM (") + rows;
    QVariantMap params{{QStringLiteral("df"), from}, {QStringLiteral("dt"), to}};
    if (opening) {
        // UNION ALL matches by position, so `rows` must name its columns in exactly this order,
        // and it stands first because the names `u.` refers to come from it. With `k` 0 this row
        // sorts ahead of the lines.
        sql += QStringLiteral(" UNION ALL SELECT :od, '', 0, 0, '上期結餘', 0, '', 0, 0 "
                              "WHERE EXISTS (SELECT 1 FROM oi.cashi x WHERE x.datadate >= :df AND x.datadate <= :dt)");
        // Bound only here, because without the opening row the statement has no `:od`.
        params.insert(QStringLiteral("od"), from.addDays(-1));
    }
    sql += QStringLiteral(") u ORDER BY u.k, u.datadate, u.t, u.n, u.r");
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    // The rows are read typed, in place, not a QVariant per value; the
    // balance runs in cents as they come.
    store::StatementResult* res = store::StatementResult::of(*q);
    if (!res)
        return Status::fail(QStringLiteral("cash book: not a store query"));
    CashReport r;
    r.rows = reporting::ReportTable(balanceFields());
    r.sql = sql;
    r.params = params;
    // Whole cents add up without rounding on the way. An opening balance of 100.00 starts as
    // 10000; a line with income 25.50 makes it 12550, shown as 125.50.
    qint64 running = balance.rounded(2).units();
    while (q->next()) {
        const int at = r.rows.appendRow();
        r.rows.setTyped(at, 0, res->dateAt(0));
        r.rows.setTypedUtf8(at, 3, res->utf8At(3));
        r.rows.setTypedUtf8(at, 7, res->utf8At(7));
        // The opening row skips this, so its two amount fields stay unset and the balance it shows
        // is still the one brought forward.
        if (res->integerAt(8) != 0) {
            const qint64 a = res->decimalAt(4, 2).units(), b = res->decimalAt(5, 2).units();
            r.rows.setTyped(at, 4, Decimal(a, 2));
            r.rows.setTyped(at, 5, Decimal(b, 2));
            running += a - b;
        }
        r.rows.setTyped(at, 6, Decimal(running, 2));
    }
    // next() answers false both at the end and on an error, so without this test a read broken off
    // midway would pass for a complete, shorter list.
    if (q->lastError().isValid())
        return Status::fail(q->lastError().text());
    r.selected = r.rows.rowCount() > 0;
    // Without lines this is the opening balance unchanged.
    r.variables.insert(QStringLiteral("lnPresum"), money(Decimal(running, 2)));
    return r;
}

// The period, item range and customer as the layouts of the item reports read them.
QVariantMap periodVariables(const core::Globals& g, const CashPeriod& p)
{
    // Holds the range as it was entered, not the trimmed and cut values that the conditions use.
    QVariantMap v = amountDecimals(g);
    v.insert(QStringLiteral("dBdate"), p.from);
    v.insert(QStringLiteral("dEdate"), p.to);
    v.insert(QStringLiteral("cBitemno"), p.itemFrom);
    v.insert(QStringLiteral("cEitemno"), p.itemTo);
    v.insert(QStringLiteral("cCtmno"), p.customer);
    return v;
}

// The period list's values for its layout.
Result<CashReport> finishedList(Result<CashReport> out, const core::Globals& g, const QDate& from, const QDate& to, const char* layout)
{
    // A failed list passes through untouched, so its callers need no test of their own.
    if (!out)
        return out;
    // Merges into the variables already there; assigning a new map would lose the `lnPresum` that
    // periodList has set.
    out->variables.insert(amountDecimals(g));
    out->variables.insert(QStringLiteral("xBeginno"), from);
    out->variables.insert(QStringLiteral("xEndno"), to);
    out->layout = QLatin1String(layout);
    out->emptyMessage = noData(g, "S查無資料", "SNo data found");
    return out;
}

} // namespace

DatePieces datePieces(const QDate& date, QChar blank)
{
    // An invalid date gives blanks of the same widths as a real one, 4, 2 and 2, so the places on
    // the print keep their size. The 5th of March 2024 gives "2024", "03" and "05".
    if (!date.isValid())
        return {QString(4, blank), QString(2, blank), QString(2, blank)};
    return {QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')), QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'))};
}

// Prints one document on pages of ten rows: its lines, their totals, and the head read by a second
// statement with the same number.
Result<CashReport> cashDocumentPrint(store::Store& st, const core::Globals& g, const QString& number)
{
    QList<FieldDef> fields = schema::MakeTable_CASHI().fields;
    fields << field("itemname", "C(30)");
    const QVariantMap params{{QStringLiteral("n"), number.left(10).trimmed()}};
    auto r = selected(st,
                      QStringLiteral("SELECT %1, coalesce(c.itemname, '') FROM oi.cashi l LEFT JOIN %2 c ON c.itemno = l.itemno "
                                     "WHERE l.tradeno = :n ORDER BY l.line_no, l._rid")
                          .arg(lineColumns().join(u','), QLatin1String(kItemNames)),
                      params, fields);
    if (!r)
        return r;
    reporting::ReportTable& rows = r->rows;
    // Taken before any filler row is added, since the line count and the page count below must
    // leave those out.
    const int count = rows.rowCount();
    Decimal a(0), b(0);
    for (int row = 0; row < count; ++row) {
        a = a + trade::decimalOf(rows.value(row, u"tpricea"));
        b = b + trade::decimalOf(rows.value(row, u"tpriceb"));
    }
    // Thirteen lines get the marker as row 14 and empty rows up to 20. Ten lines fill their page
    // and get neither, and a document without lines stays at no rows.
    if (count % 10 != 0) {
        const int marker = rows.appendRow();
        if (Status s = rows.set(marker, u"rem", QStringLiteral("***   以   下   空   白   ***")); !s)
            return s;
        while (rows.rowCount() % 10 != 0)
            rows.appendRow();
    }
    QVariantMap v = amountDecimals(g);
    v.insert(QStringLiteral("nTpricea"), money(a));
    v.insert(QStringLiteral("nTpriceb"), money(b));
    v.insert(QStringLiteral("nTotrecno"), count);
    // Rounds up to whole pages: 13 lines give 22 / 10 = 2, ten give 19 / 10 = 1, none gives 0.
    v.insert(QStringLiteral("nTotalpage"), (count + 9) / 10);
    auto head = st.exec(QStringLiteral("SELECT h.tradeno, h.datadate, h.salesno, coalesce(s.salesname, '') FROM oi.cash h "
                                       "LEFT JOIN st.sales s ON s.salesno = h.salesno WHERE h.tradeno = :n ORDER BY h._rid LIMIT 1"),
                        params);
    if (!head)
        return head.status();
    // Without a head the print still goes on, with an invalid date and empty texts. The values may
    // be read only after next() has answered true, hence the tests on `found`.
    const bool found = head->next();
    v.insert(QStringLiteral("cTradeno"), number.left(10).trimmed());
    v.insert(QStringLiteral("dDatadate"), found ? head->value(1).toDate() : QDate());
    v.insert(QStringLiteral("cSalesno"), found ? head->value(2).toString().trimmed() : QString());
    v.insert(QStringLiteral("cSalesname"), found ? head->value(3).toString().trimmed() : QString());
    r->variables = v;
    r->layout = QStringLiteral("rpcashfmt");
    // Set even when the number has no lines, overriding what selected() found.
    r->selected = true;
    return r;
}

// Makes one set of variables per line of the document, in line order, so that each line can print
// as a receipt of its own. A customer narrows the lines to his; a blank one takes them all.
Result<ReceiptPrint> receiptPrint(store::Store& st, const core::Globals& g, const QString& number, const QString& customer)
{
    QString where = QStringLiteral("l.tradeno = :n");
    QVariantMap params{{QStringLiteral("n"), number.left(10).trimmed()}};
    exactFilter(where, params, "l.ctmno", "ctm", customer.left(10));
    QList<FieldDef> fields = schema::MakeTable_CASHI().fields;
    fields << field("ctmname", "C(50)");
    auto rows = masters::selectReportTable(st,
                                           QStringLiteral("SELECT %1, coalesce(c.ctmname, '') FROM oi.cashi l LEFT JOIN st.ctm c ON c.ctmno = l.ctmno "
                                                          "WHERE %2 ORDER BY l.line_no, l._rid")
                                               .arg(lineColumns().join(u','), where),
                                           params, fields);
    if (!rows)
        return rows.status();
    // A blank number is refused even if lines with a blank number exist; a number or customer that
    // finds nothing gets the same message.
    if (number.trimmed().isEmpty() || rows->rowCount() == 0)
        return Status::fail(noData(g, "W無此資料", "WNo such data"));
    ReceiptPrint out;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const Decimal income = trade::decimalOf(rows->value(row, u"tpricea"));
        const Decimal expense = trade::decimalOf(rows->value(row, u"tpriceb"));
        const Decimal face = trade::decimalOf(rows->value(row, u"amount"));
        const QDate date = rows->value(row, u"datadate").toDate();
        const QDate cashdate = rows->value(row, u"cashdate").toDate();
        const DatePieces d = datePieces(date), c = datePieces(cashdate);
        QVariantMap v = amountDecimals(g);
        v.insert(QStringLiteral("lcTradeno"), rows->value(row, u"tradeno").toString());
        v.insert(QStringLiteral("lcCtmno"), rows->value(row, u"ctmno").toString());
        v.insert(QStringLiteral("lcCtmname"), rows->value(row, u"ctmname").toString().trimmed());
        v.insert(QStringLiteral("lcCheckno"), rows->value(row, u"checkno").toString());
        v.insert(QStringLiteral("lcRem"), rows->value(row, u"rem").toString());
        v.insert(QStringLiteral("lnTpricea"), money(income));
        v.insert(QStringLiteral("lnTpriceb"), money(expense));
        v.insert(QStringLiteral("lnAmount"), money(face));
        v.insert(QStringLiteral("lcCamo"), core::capprice(face));
        // Income when there is any, else the expense; nothing at all reads 零圓整.
        const Decimal shown = income.isZero() ? expense : income;
        // Tests the amount rounded to whole units, so 0.40 also reads 零圓整 and does not reach
        // capprice. An income of 0 with an expense of 500 spells out the 500.
        v.insert(QStringLiteral("lcTpr"), shown.rounded(0).isZero() ? QStringLiteral("零圓整") : core::capprice(shown));
        v.insert(QStringLiteral("ldDatadate"), date);
        v.insert(QStringLiteral("lcYear"), d.year);
        v.insert(QStringLiteral("lcMonth"), d.month);
        v.insert(QStringLiteral("lcDay"), d.day);
        v.insert(QStringLiteral("ldCashdate"), cashdate);
        v.insert(QStringLiteral("lcDYear"), c.year);
        v.insert(QStringLiteral("lcDMonth"), c.month);
        v.insert(QStringLiteral("lcDDay"), c.day);
        out.runs << v;
    }
    // Moved out only after the loop, which reads from it; `runs` and `rows` then have the same
    // length and order.
    out.rows = std::move(*rows);
    return out;
}

// Proposes the widest ranges that hold data: the first and last date, of the lines or of the heads
// as `lineDates` says, and the first and last item code.
Result<CashDefaults> cashDefaults(store::Store& st, bool lineDates)
{
    CashDefaults d;
    auto dates = st.exec(lineDates ? QStringLiteral("SELECT min(datadate), max(datadate) FROM oi.cashi")
                                   : QStringLiteral("SELECT min(datadate), max(datadate) FROM oi.cash"));
    if (!dates)
        return dates.status();
    // An aggregate without grouping answers one row even from an empty table, but with nulls;
    // their empty text parses to an invalid date, so the dates then stay unset.
    if (dates->next()) {
        d.from = QDate::fromString(dates->value(0).toString(), Qt::ISODate);
        d.to = QDate::fromString(dates->value(1).toString(), Qt::ISODate);
    }
    auto items = st.exec(QStringLiteral("SELECT min(itemno), max(itemno) FROM oi.costi"));
    if (!items)
        return items.status();
    if (items->next()) {
        d.itemFrom = items->value(0).toString().trimmed();
        d.itemTo = items->value(1).toString().trimmed();
    }
    return d;
}

// Income less expense of the lines dated strictly before `from`. Lines on `from` itself belong to
// the period, so a list that starts from this balance counts none twice. No earlier lines give 0.
Result<Decimal> cashOpeningBalance(store::Store& st, const QDate& from)
{
    auto q = st.exec(QStringLiteral("SELECT coalesce(sum(tpricea), 0), coalesce(sum(tpriceb), 0) FROM oi.cashi WHERE datadate < :d"),
                     {{QStringLiteral("d"), from}});
    if (!q)
        return q.status();
    if (!q->next())
        return Decimal(0);
    return trade::decimalOf(q->value(0)).rounded(2) - trade::decimalOf(q->value(1)).rounded(2);
}

// Lists the single lines of the period with the names of item and customer. The joins are left
// joins, so a line whose code has no master record stays in the report with an empty name.
Result<CashReport> cashDetailReport(store::Store& st, const core::Globals& g, const CashPeriod& p)
{
    QVariantMap params;
    QString where = periodWhere(p, params, true);
    exactFilter(where, params, "l.ctmno", "ctm", p.customer.left(10));
    exactFilter(where, params, "l.goodno", "good", p.goods.left(20));
    QList<FieldDef> fields = schema::MakeTable_CASHI().fields;
    fields << field("itemname", "C(30)") << field("ctmname", "C(50)");
    auto r = selected(st,
                      QStringLiteral("SELECT %1, coalesce(i.itemname, ''), coalesce(c.ctmname, '') FROM oi.cashi l "
                                     "LEFT JOIN %2 i ON i.itemno = l.itemno LEFT JOIN st.ctm c ON c.ctmno = l.ctmno "
                                     "WHERE %3 ORDER BY l.datadate, l.tradeno, l.line_no, l._rid")
                          .arg(lineColumns().join(u','), QLatin1String(kItemNames), where),
                      params, fields);
    if (!r)
        return r;
    // Looked up apart from the lines, because the heading needs the name even when no line
    // matches.
    auto goodsName = nameOf(st, "SELECT goodname FROM st.goods WHERE goodno = :c ORDER BY _rid LIMIT 1", p.goods);
    if (!goodsName)
        return goodsName.status();
    QVariantMap v = periodVariables(g, p);
    v.insert(QStringLiteral("cGoodno"), p.goods);
    v.insert(QStringLiteral("cGoodname"), *goodsName);
    r->variables = v;
    r->layout = QStringLiteral("rpcashd");
    r->emptyMessage = noData(g, "S查無資料", "SNo data found");
    return r;
}

// One row per item with its sums over the period. Grouping is by code alone, so the name must pass
// through max(), which changes nothing as kItemNames has one name per code.
Result<CashReport> cashItemTotals(store::Store& st, const core::Globals& g, const CashPeriod& p)
{
    QVariantMap params;
    const QString where = periodWhere(p, params, true);
    auto r = selected(st,
                      QStringLiteral("SELECT l.itemno, coalesce(max(i.itemname), ''), sum(l.tpricea), sum(l.tpriceb) FROM oi.cashi l "
                                     "LEFT JOIN %1 i ON i.itemno = l.itemno WHERE %2 GROUP BY l.itemno ORDER BY l.itemno")
                          .arg(QLatin1String(kItemNames), where),
                      params, {field("itemno", "C(10)"), field("itemname", "C(30)"), field("tpricea", "N(14,2)"), field("tpriceb", "N(14,2)")});
    if (!r)
        return r;
    QVariantMap v = amountDecimals(g);
    // These two carry the dates here; the item range goes under the names ending in 1.
    v.insert(QStringLiteral("cBeginno"), p.from);
    v.insert(QStringLiteral("cEndno"), p.to);
    v.insert(QStringLiteral("cBeginno1"), p.itemFrom);
    v.insert(QStringLiteral("cEndno1"), p.itemTo);
    r->variables = v;
    r->layout = QStringLiteral("rpcash");
    // An empty period prints an empty report.
    r->selected = true;
    return r;
}

// Every line of the period with the balance after it. The opening row is asked for only when the
// balance brought forward is not zero, whereas the balance itself starts the running figure either
// way.
Result<CashReport> cashJournal(store::Store& st, const core::Globals& g, const QDate& from, const QDate& to)
{
    auto opening = cashOpeningBalance(st, from);
    if (!opening)
        return opening.status();
    // Lines of one date in the order they were entered: by number, then line.
    auto out = periodList(st,
                          QStringLiteral("SELECT l.datadate, coalesce(i.itemname, '') AS itemname, l.tpricea, l.tpriceb, l.rem, "
                                         "1 AS k, l.tradeno AS t, l.line_no AS n, l._rid AS r FROM oi.cashi l "
                                         "LEFT JOIN %1 i ON i.itemno = l.itemno WHERE l.datadate >= :df AND l.datadate <= :dt")
                              .arg(QLatin1String(kItemNames)),
                          from, to, *opening, !opening->isZero());
    return finishedList(std::move(out), g, from, to, "rpcashlist2");
}

// One row per day, so lines of 100 income and 30 expense on a date make one row with both sums.
// row_number() marks the day's first line; the CASE gives null for the others, which max() passes
// over, so item and remark both come from that one line. The opening row is asked for even when
// its balance is zero, but periodList still drops it when the period has no lines.
Result<CashReport> cashDailyTotals(store::Store& st, const core::Globals& g, const QDate& from, const QDate& to)
{
    auto opening = cashOpeningBalance(st, from);
    if (!opening)
        return opening.status();
    // A day's item name and remark are those of its first line, by number and line.
    auto out = periodList(st,
                          QStringLiteral("SELECT d.datadate, coalesce(i.itemname, '') AS itemname, d.a AS tpricea, d.b AS tpriceb, d.rem, "
                                         "1 AS k, '' AS t, 0 AS n, 0 AS r FROM ("
                                         "SELECT l.datadate, sum(l.tpricea) AS a, sum(l.tpriceb) AS b, "
                                         "max(CASE WHEN l.rn = 1 THEN l.itemno END) AS itemno, max(CASE WHEN l.rn = 1 THEN l.rem END) AS rem FROM ("
                                         "SELECT datadate, itemno, rem, tpricea, tpriceb, "
                                         "row_number() OVER (PARTITION BY datadate ORDER BY tradeno, line_no, _rid) AS rn "
                                         "FROM oi.cashi WHERE datadate >= :df AND datadate <= :dt) l GROUP BY l.datadate) d "
                                         "LEFT JOIN %1 i ON i.itemno = d.itemno")
                              .arg(QLatin1String(kItemNames)),
                          from, to, *opening, true);
    return finishedList(std::move(out), g, from, to, "rpcashdd");
}

Result<CashReport> cashProfit(store::Store& st, const core::Globals& g, const CashPeriod& p)
{
    QVariantMap params{{QStringLiteral("df"), p.from}, {QStringLiteral("dt"), p.to}};
    // Written without the `l.` prefix, unlike periodWhere, because it goes into two inner selects
    // that read the table directly.
    QString where = QStringLiteral("datadate >= :df AND datadate <= :dt");
    // A blank bound leaves its side of the range open.
    if (const QString lo = p.itemFrom.trimmed(); !lo.isEmpty()) {
        where += QStringLiteral(" AND itemno >= :ilo");
        params.insert(QStringLiteral("ilo"), lo);
    }
    // The upper bound also takes the codes that begin with it: "5" lets "512" in, although "512"
    // sorts after "5". The lower bound needs no such rule, as longer codes sort after their
    // beginning.
    if (const QString hi = p.itemTo.trimmed(); !hi.isEmpty()) {
        where += QStringLiteral(" AND (itemno <= :ihi OR substr(itemno, 1, %1) = :ihi)").arg(hi.size());
        params.insert(QStringLiteral("ihi"), hi);
    }
    exactFilter(where, params, "ctmno", "ctm", p.customer.left(10));
    // Per item its totals, and every other field from its first line in
    // date, number and line order.
    QStringList first, outer;
    // The inner select takes the plain names; the outer one takes the two amounts from the totals
    // `t` and the rest from the line `l`, keeping the table's order so that the field list fits.
    for (const FieldDef& f : schema::MakeTable_CASHI().fields) {
        first << f.name;
        outer << (f.name == u"tpricea" || f.name == u"tpriceb" ? QStringLiteral("t.") + f.name : QStringLiteral("l.") + f.name);
    }
    QList<FieldDef> fields = schema::MakeTable_CASHI().fields;
    fields << field("itemname", "C(30)") << field("presum", "N(14,2)");
    // Both inner selects must use the same condition: `l` supplies the item's first line, `t` its
    // sums, and different conditions would pair a line with totals of other lines. An item with
    // income of 100 and 50 gives one row with 150. The 0 holds the place of `presum`.
    auto r = selected(st,
                      QStringLiteral("SELECT %1, coalesce(i.itemname, ''), 0 FROM ("
                                     "SELECT %2, row_number() OVER (PARTITION BY itemno ORDER BY datadate, tradeno, line_no, _rid) AS rn "
                                     "FROM oi.cashi WHERE %3) l "
                                     "JOIN (SELECT itemno, sum(tpricea) AS tpricea, sum(tpriceb) AS tpriceb FROM oi.cashi WHERE %3 GROUP BY itemno) t "
                                     "ON t.itemno = l.itemno "
                                     "LEFT JOIN %4 i ON i.itemno = l.itemno WHERE l.rn = 1 ORDER BY l.itemno")
                          .arg(outer.join(u','), first.join(u','), where, QLatin1String(kItemNames)),
                      params, fields);
    if (!r)
        return r;
    // Runs over the items in code order: items netting 500 and -200 show 500 and 300, and 300 goes
    // to the layout as the total.
    const Decimal net = runNet(r->rows);
    auto customerName = nameOf(st, "SELECT ctmname FROM st.ctm WHERE ctmno = :c ORDER BY _rid LIMIT 1", p.customer);
    if (!customerName)
        return customerName.status();
    QVariantMap v = periodVariables(g, p);
    v.insert(QStringLiteral("cCtmname"), *customerName);
    v.insert(QStringLiteral("lnPresum"), money(net));
    r->variables = v;
    r->layout = QStringLiteral("rpcashio");
    r->emptyMessage = noData(g, "S查無資料", "SNo data found");
    return r;
}

// Turns the lines of one year into a row per item with twelve month columns, of either the income
// or the expense. `a.year` is the western year; shownYear turns it into the one printed.
Result<CashReport> monthlyAnalysis(store::Store& st, const core::Globals& g, const MonthlyAnalysis& a)
{
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QDate from(a.year, 1, 1), to(a.year, 12, 31);
    // Only the dates and the item range are used from here; the customer gets a condition of its
    // own below.
    CashPeriod p{from, to, a.itemFrom, a.itemTo, a.customer, {}};
    QVariantMap params;
    QString where = periodWhere(p, params, true);
    exactFilter(where, params, "l.ctmno", "ctm", a.customer.left(10));
    const QString amount = a.expense ? QStringLiteral("l.tpriceb") : QStringLiteral("l.tpricea");
    QStringList cells;
    QList<FieldDef> fields{field("itemno", "C(10)")};
    for (int m = 0; m < 12; ++m) {
        // Relies on the date comparing as text in the form 2024-03-15, where characters 6 and 7
        // are the month, hence the padded '03'. A month without lines sums to null, which becomes
        // 0.
        cells << QStringLiteral("coalesce(sum(CASE WHEN substr(l.datadate, 6, 2) = '%1' THEN %2 END), 0)")
                     .arg(m + 1, 2, 10, QLatin1Char('0'))
                     .arg(amount);
        fields << field(kMonths[m], "N(14,2)");
    }
    fields << field("itemname", "C(30)");
    // The expense analysis leaves out the items whose year adds up to 0.
    const QString having = a.expense ? QStringLiteral(" HAVING coalesce(sum(%1), 0) <> 0").arg(amount) : QString();
    // The income analysis has no HAVING, so an item with only expense lines in the year still
    // appears there, with twelve zeros.
    auto r = selected(st,
                      QStringLiteral("SELECT l.itemno, %1, coalesce(max(i.itemname), '') FROM oi.cashi l LEFT JOIN %2 i ON i.itemno = l.itemno "
                                     "WHERE %3 GROUP BY l.itemno%4 ORDER BY l.itemno")
                          .arg(cells.join(u','), QLatin1String(kItemNames), where, having),
                      params, fields);
    if (!r)
        return r;
    auto customerName = nameOf(st, "SELECT ctmname FROM st.ctm WHERE ctmno = :c ORDER BY _rid LIMIT 1", a.customer);
    if (!customerName)
        return customerName.status();
    QVariantMap v = amountDecimals(g);
    v.insert(QStringLiteral("lnYear"), shownYear(g, from));
    v.insert(QStringLiteral("dBdate"), g.dateText(from));
    v.insert(QStringLiteral("dEdate"), g.dateText(to));
    v.insert(QStringLiteral("cBitemno"), a.itemFrom);
    v.insert(QStringLiteral("cEitemno"), a.itemTo);
    v.insert(QStringLiteral("cCtmno"), a.customer);
    v.insert(QStringLiteral("cCtmname"), *customerName);
    r->variables = v;
    r->layout = a.expense ? QStringLiteral("rpycasho") : QStringLiteral("rpycashi");
    r->emptyMessage = noData(g, "S 查無資料", "SNo data found");
    return r;
}

// With the date setting "0" the year is shown 1911 lower: 2024 becomes 113. Otherwise it is shown
// as it is.
int shownYear(const core::Globals& g, const QDate& date)
{
    return g.getmark(core::m31_datetype, 1) == u"0" ? date.year() - 1911 : date.year();
}

// The reverse of shownYear under the same setting: 113 becomes 2024 again. Both must test the
// setting alike, or an entered year would not come back as shown.
int westernYear(const core::Globals& g, int shown) { return g.getmark(core::m31_datetype, 1) == u"0" ? shown + 1911 : shown; }

} // namespace vn::addons
