/*
 * Builds the SELECT statements behind five customer reports on points and prepayments and returns
 * each as a prepared report. A report function puts together a column list and a field list in the
 * same order, turns its filter into conditions with bound values, and hands both to run(), which
 * reads the rows and adds the layout name, the decimals and the message. customerRange() binds :lo
 * and :hi for each report; period() binds :dto and, for a valid start date, :dfrom. Where a UNION
 * branch lacks a column, emptyOf() fills it, so the branches keep one shape.
 */
#include "addons/points/pointreports.h"

#include "core/settingpositions.h"
#include "schema/st.h"
#include "schema/st_documents.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/traderules.h"

#include <memory>

namespace vn::addons {

using store::FieldDef;
using store::FieldType;
using store::Result;

namespace {

// The receipt fields a prepayment row of a movement list carries: those
// both tables have.
const QStringList kSharedFields{"cashino", "ctmno",  "datadate", "cashpay", "crdpay",    "crdno",    "curtype",
                                "exrate",  "remark", "checkno",  "cashdate", "paybank",  "paydate",  "cashday",
                                "pcashdate", "outplace", "accno", "adamt",  "addpoint"};

QString emptyOf(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::N:
    case FieldType::I:
    case FieldType::L: return QStringLiteral("0");
    default: return QStringLiteral("''");
    }
}

// The notation must be one that parse() accepts, since its result is dereferenced at once; the
// calls here pass literals such as C(10).
FieldDef field(const char* name, const char* notation) { return *FieldDef::parse(QLatin1String(name), QString::fromLatin1(notation)); }

// The customer range as a condition on `column`, its values into `params`.
QString customerRange(store::Store& st, const CodeRange& r, const QString& column, QVariantMap& params)
{
    // Codes are cut to ten characters and then trimmed. With both ends blank the range covers the
    // whole file: :lo is an empty string, which no code sorts below, and :hi is the highest code.
    QString to = r.to.left(10).trimmed();
    if (to.isEmpty()) {
        // If the table is empty or the query fails, the bound stays an empty string and the report
        // goes on with it.
        auto last = st.scalar(QStringLiteral("SELECT max(ctmno) FROM st.ctm"));
        to = last && last->isValid() ? last->toString() : QString();
    }
    // Reports that write the range into their own SQL still call this function for the two values
    // and drop the returned text.
    params.insert(QStringLiteral("lo"), r.from.left(10).trimmed());
    params.insert(QStringLiteral("hi"), to);
    return QStringLiteral("%1 >= :lo AND %1 <= :hi").arg(column);
}

// The period as a condition on `column`. Dates are bound as ISO text such as 2024-03-01, whose
// text order is also its date order.
QString period(const PeriodRange& r, const QString& column, QVariantMap& params)
{
    QString where = QStringLiteral("%1 <= :dto").arg(column);
    params.insert(QStringLiteral("dto"), r.to.toString(Qt::ISODate));
    // :dfrom is bound only for a valid start date, so a statement that names :dfrom must depend on
    // the same test.
    if (r.from.isValid()) {
        where += QStringLiteral(" AND %1 >= :dfrom").arg(column);
        params.insert(QStringLiteral("dfrom"), r.from.toString(Qt::ISODate));
    }
    return where;
}

// The numbers of decimals for quantity, price, amount and points, as text variables for the
// layout. A blank points setting becomes 0 instead of an empty variable.
QVariantMap decimals(const core::Globals& g)
{
    const trade::Decimals d = trade::documentDecimals(g);
    return {{QStringLiteral("cQtydec"), QString::number(d.quantity)},
            {QStringLiteral("cPridec"), QString::number(d.price)},
            {QStringLiteral("cAmodec"), QString::number(d.amount)},
            {QStringLiteral("cPoidec"), g.getNmark(QStringLiteral("4"), trade::m4_398_pointdec, 1).trimmed().isEmpty()
                                            ? QStringLiteral("0")
                                            : g.getNmark(QStringLiteral("4"), trade::m4_398_pointdec, 1)}};
}

Result<Report> run(store::Store& st, const core::Globals& g, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields,
                   const QString& layout, const QString& empty, const store::CancelWatch& watch)
{
    // Held at function level so that it lives through the read below; inside the if block it would
    // end before the query starts. Without an active watch no scope is made.
    std::unique_ptr<store::CancelScope> scope;
    if (watch.active())
        scope = std::make_unique<store::CancelScope>(st, watch);
    // A failed read returns its status and no report, so callers may touch the variables only
    // after checking the result.
    auto rows = masters::selectReportTable(st, sql, params, fields);
    if (!rows)
        return rows.status();
    Report r;
    r.rows = std::move(*rows);
    r.variables = decimals(g);
    r.layout = layout;
    r.emptyMessage = empty;
    r.sql = sql;
    return r;
}

// Puts the table alias before each field name and keeps the order: alias c and field ctmno give
// c.ctmno. In a join this keeps a name that both tables have from being ambiguous.
QStringList prefixed(const QList<FieldDef>& fields, const QString& alias)
{
    QStringList out;
    for (const FieldDef& f : fields)
        out << alias + u'.' + f.name;
    return out;
}

} // namespace

// Each filter that is blank adds no condition, and the others are joined with AND, so a customer
// must meet all of them. The customer range is always present, which keeps the WHERE clause from
// being empty.
Result<Report> customerPointReport(store::Store& st, const core::Globals& g, const CustomerPointFilter& f, const store::CancelWatch& watch)
{
    QList<FieldDef> fields = schema::MakeTable_CTM().fields;
    QStringList columns = prefixed(fields, QStringLiteral("c"));
    // Each field added here has its expression added to `columns` at the same position; a new one
    // must go into both lists.
    fields << field("salesname", "C(10)") << field("idno1", "C(11)");
    // A customer whose staff code finds no sales row still appears, with an empty staff name.
    // idno1 is the idno with an apostrophe in front: A123 comes out as 'A123.
    columns << QStringLiteral("coalesce(s.salesname, '')") << QStringLiteral("'''' || rtrim(c.idno)");
    QVariantMap params;
    QStringList where{customerRange(st, f.customers, QStringLiteral("c.ctmno"), params)};
    if (!f.address.trimmed().isEmpty()) {
        where << st.dialect().containsSql(QStringLiteral("c.addressc"), QStringLiteral(":addr"));
        params.insert(QStringLiteral("addr"), f.address.trimmed());
    }
    // Whole area codes: "1" is not found inside "11,2".
    QStringList areas;
    // Blank entries are dropped and the placeholders count only the kept ones: "1, ,2" gives
    // :area0 = 1 and :area1 = 2. mid(1) takes off the colon, as the value map is keyed by the bare
    // name.
    for (const QString& a : f.areas.split(u',', Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty()) {
            areas << QStringLiteral(":area%1").arg(areas.size());
            params.insert(areas.last().mid(1), a.trimmed());
        }
    // A filter of separators only, such as ",", names no area and so matches nobody through 1 = 0;
    // it must not end up as an empty IN list. A blank filter sets no limit.
    if (!f.areas.trimmed().isEmpty())
        where << (areas.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("c.placeno <> '' AND c.placeno IN (%1)").arg(areas.join(u',')));
    if (!f.kind.trimmed().isEmpty()) {
        where << QStringLiteral("c.ckindno = :kind");
        params.insert(QStringLiteral("kind"), f.kind.trimmed());
    }
    if (!f.staff.trimmed().isEmpty()) {
        where << QStringLiteral("c.salesno = :staff");
        params.insert(QStringLiteral("staff"), f.staff.trimmed());
    }
    // Entry k belongs to column udffld(k+1), and arg() replaces both %1 marks: entry 2 becomes
    // c.udffld3 = :udf3. Entries after the fifth are ignored.
    for (int k = 0; k < f.userFields.size() && k < 5; ++k)
        if (!f.userFields[k].trimmed().isEmpty()) {
            where << QStringLiteral("c.udffld%1 = :udf%1").arg(k + 1);
            params.insert(QStringLiteral("udf%1").arg(k + 1), f.userFields[k].left(20).trimmed());
        }
    const QString sql = QStringLiteral("SELECT %1 FROM st.ctm c LEFT JOIN st.sales s ON s.salesno = c.salesno WHERE %2 ORDER BY c.ctmno")
                            .arg(columns.join(u','), where.join(QStringLiteral(" AND ")));
    auto r = run(st, g, sql, params, fields, QStringLiteral("rpctmpoint"), QStringLiteral("S無資料"), watch);
    // The layout receives the kind code that was filtered by, or 全部 (all) when the filter was
    // blank.
    if (r)
        r->variables.insert(QStringLiteral("cCkindname"), f.kind.trimmed().isEmpty() ? QStringLiteral("全部") : f.kind.trimmed());
    return r;
}

// Joins the receipts and prepayments of the period and, with a start date, one carried row per
// customer, then adds a running sum over them. Each branch has the cashin columns followed by pts,
// outpamount, preoutmark and kind. For example, a carried 100, a receipt with 30 points added and
// 10 used, and a prepayment with 5 give a lastpoint of 100, 120 and 125.
QString pointMovementSql(bool hasFrom)
{
    const QList<FieldDef> cashin = schema::MakeTable_CASHIN().fields;
    QStringList receipt, prepayment, carried, names;
    // One pass fills the four lists, so a position means the same field in each. UNION matches
    // columns by position and not by name, so a list in another order would mix up fields.
    for (const FieldDef& f : cashin) {
        names << f.name;
        receipt << QStringLiteral("h.") + f.name;
        prepayment << (kSharedFields.contains(f.name) ? QStringLiteral("p.") + f.name : emptyOf(f)) + QStringLiteral(" AS ") + f.name;
        carried << (f.name == u"cashino" ? QStringLiteral("'*上期*'") : f.name == u"ctmno" ? QStringLiteral("x.ctmno") : emptyOf(f))
                       + QStringLiteral(" AS ") + f.name;
    }
    // A template for one table: arg() replaces both %1 marks with the alias h or p.
    const QString range = QStringLiteral("%1.ctmno >= :lo AND %1.ctmno <= :hi");
    const QString inPeriod = hasFrom ? QStringLiteral("%1.datadate >= :dfrom AND %1.datadate <= :dto") : QStringLiteral("%1.datadate <= :dto");
    // A receipt moves addpoint - usepoint, a prepayment only addpoint. outpamount sums the sales
    // linked to the receipt through cashtra, and is 0 when there are none.
    QString sql = QStringLiteral(
                      "SELECT %1, h.addpoint - h.usepoint AS pts, "
                      "coalesce((SELECT sum(o.tamount) FROM st.cashtra t JOIN st.outp o ON o.tradeno = t.tradeno WHERE t.cashino = h.cashino), 0) "
                      "AS outpamount, '' AS preoutmark, 0 AS kind FROM st.cashin h WHERE %3 AND %4 "
                      "UNION ALL SELECT %2, p.addpoint, 0, '預收', 1 FROM st.preout p WHERE %5 AND %6")
                      .arg(receipt.join(u','), prepayment.join(u','), range.arg(QStringLiteral("h")), inPeriod.arg(QStringLiteral("h")), range.arg(QStringLiteral("p")), inPeriod.arg(QStringLiteral("p")));
    // Without a start date the period already holds all movements up to its end, so there is
    // nothing to carry. With one, only dates strictly before :dfrom are carried; a movement on the
    // start date itself is counted once, in the period.
    if (hasFrom)
        sql += QStringLiteral(
                   " UNION ALL SELECT %1, x.pts, 0, '', -1 FROM (SELECT ctmno, sum(pts) AS pts FROM ("
                   "SELECT h.ctmno, h.addpoint - h.usepoint AS pts FROM st.cashin h WHERE %2 AND h.datadate < :dfrom "
                   "UNION ALL SELECT p.ctmno, p.addpoint FROM st.preout p WHERE %3 AND p.datadate < :dfrom) b GROUP BY ctmno) x")
                   .arg(carried.join(u','), range.arg(QStringLiteral("h")), range.arg(QStringLiteral("p")));
    // The carried balance first (an empty date), then by date; on one date
    // receipts before prepayments; the running balance in the same order.
    return QStringLiteral("SELECT %1, outpamount, sum(pts) OVER (PARTITION BY ctmno ORDER BY datadate, kind, cashino ROWS UNBOUNDED PRECEDING) "
                          "AS lastpoint, preoutmark FROM (%2) mv ORDER BY ctmno, datadate, kind, cashino")
        .arg(names.join(u','), sql);
}

Result<Report> pointMovementReport(store::Store& st, const core::Globals& g, const PeriodRange& r, const store::CancelWatch& watch)
{
    QList<FieldDef> fields = schema::MakeTable_CASHIN().fields;
    // The same order as the outer SELECT: the cashin columns, then outpamount, lastpoint and
    // preoutmark.
    fields << field("outpamount", "N(15,4)") << field("lastpoint", "N(15,4)") << field("preoutmark", "C(4)");
    QVariantMap params;
    // Only the values are wanted here, as pointMovementSql() writes its own conditions with these
    // names. It is told of the start date by the same isValid() test that period() uses, so :dfrom
    // is bound exactly when the statement names it.
    customerRange(st, r.customers, QStringLiteral("ctmno"), params);
    period(r, QStringLiteral("datadate"), params);
    return run(st, g, pointMovementSql(r.from.isValid()), params, fields, QStringLiteral("rppointio"), QStringLiteral("S查無資料"), watch);
}

// A prepayment whose customer is not on file is kept by the LEFT JOIN and shows an empty name.
// Within one date the rows go by customer and then by receipt number.
Result<Report> periodPrepaymentReport(store::Store& st, const core::Globals& g, const PeriodRange& r, const store::CancelWatch& watch)
{
    QList<FieldDef> fields = schema::MakeTable_PREOUT().fields;
    QStringList columns = prefixed(fields, QStringLiteral("p"));
    fields << field("ctmname", "C(50)");
    columns << QStringLiteral("coalesce(c.ctmname, '')");
    QVariantMap params;
    const QString where = customerRange(st, r.customers, QStringLiteral("p.ctmno"), params) + QStringLiteral(" AND ")
        + period(r, QStringLiteral("p.datadate"), params);
    // By date (stored as year, month and day), whatever the display format.
    const QString sql = QStringLiteral("SELECT %1 FROM st.preout p LEFT JOIN st.ctm c ON c.ctmno = p.ctmno WHERE %2 ORDER BY p.datadate, p.ctmno, p.cashino")
                            .arg(columns.join(u','), where);
    return run(st, g, sql, params, fields, QStringLiteral("rpdpreout"), QStringLiteral("S無資料"), watch);
}

// Shows the balance stored in the customer row; no documents are summed. excludeZero drops only
// balances of exactly 0, so negative ones stay in the list.
Result<Report> prepaymentBalanceReport(store::Store& st, const core::Globals& g, const CodeRange& customers, bool excludeZero,
                                       const store::CancelWatch& watch)
{
    const QList<FieldDef> fields = schema::MakeTable_CTM().fields;
    QVariantMap params;
    QString where = customerRange(st, customers, QStringLiteral("c.ctmno"), params);
    if (excludeZero)
        where += QStringLiteral(" AND c.prepay <> 0");
    const QString sql = QStringLiteral("SELECT %1 FROM st.ctm c WHERE %2 ORDER BY c.ctmno").arg(prefixed(fields, QStringLiteral("c")).join(u','), where);
    // An empty report is printed as it is.
    return run(st, g, sql, params, fields, QStringLiteral("rpctmprepay"), QString(), watch);
}

// Sets prepayments and the receipts that drew on them under each other, in the columns of preout.
// A prepayment row has 0 in prepay and the name 預收單, a receipt row the amount used and the name
// 沖帳單. On one date `kind` puts the prepayments first.
Result<Report> prepaymentUseReport(store::Store& st, const core::Globals& g, const PeriodRange& r, const store::CancelWatch& watch)
{
    QList<FieldDef> fields = schema::MakeTable_PREOUT().fields;
    QStringList prepayment = prefixed(fields, QStringLiteral("p")), receipt;
    QStringList names;
    for (const FieldDef& f : fields) {
        names << f.name;
        // The reverse of pointMovementSql(): here the receipt has to fit the columns of the
        // prepayment, so shared fields come from h and the rest are empty.
        receipt << (kSharedFields.contains(f.name) ? QStringLiteral("h.") + f.name : emptyOf(f)) + QStringLiteral(" AS ") + f.name;
    }
    fields << field("ctmname", "C(50)") << field("prepay", "N(19,4)") << field("tkname", "C(6)");
    QVariantMap params;
    customerRange(st, r.customers, QStringLiteral("ctmno"), params);
    period(r, QStringLiteral("datadate"), params);
    // One text serves both branches, as each use replaces every %1 with its own alias. The lower
    // limit is added under the same test by which period() binds :dfrom.
    const QString range = QStringLiteral("%1.ctmno >= :lo AND %1.ctmno <= :hi AND %1.datadate <= :dto") + QString(r.from.isValid() ? QStringLiteral(" AND %1.datadate >= :dfrom") : QString());
    const QString sql =
        QStringLiteral("SELECT %1, coalesce(c.ctmname, ''), u.prepay, u.tkname FROM ("
                       "SELECT %2, 0 AS prepay, '預收單' AS tkname, 0 AS kind FROM st.preout p WHERE %4 "
                       "UNION ALL SELECT %3, h.prepay, '沖帳單', 1 FROM st.cashin h WHERE %5 AND h.prepay <> 0) u "
                       "LEFT JOIN st.ctm c ON c.ctmno = u.ctmno ORDER BY u.ctmno, u.datadate, u.kind, u.cashino")
            .arg(prefixed(schema::MakeTable_PREOUT().fields, QStringLiteral("u")).join(u','), prepayment.join(u','), receipt.join(u','),
                 range.arg(QStringLiteral("p")), range.arg(QStringLiteral("h")));
    return run(st, g, sql, params, fields, QStringLiteral("rpprqtyio"), QStringLiteral("S無資料"), watch);
}

} // namespace vn::addons
