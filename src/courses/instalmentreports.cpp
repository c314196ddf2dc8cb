#include "courses/instalmentreports.h"

#include "core/cp950.h"
#include "masters/stockreports.h"
#include "schema/oi.h"
#include "schema/st_documents.h"
#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"

namespace vn::courses {

using store::FieldDef;
using store::Result;
using store::Status;
using store::uiText;

namespace {

// The empty date sorts before every date: a begin date left empty takes
// every date up to the end.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QString endText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("9999-12-31"); }

// The customer range on `column`, blank ends open.
QString customerRange(const QString& column, const QString& from, const QString& to, QVariantMap& params)
{
    QString sql;
    if (!from.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 >= :c1").arg(column);
        params.insert(QStringLiteral("c1"), from.trimmed());
    }
    if (!to.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 <= :c2").arg(column);
        params.insert(QStringLiteral("c2"), to.trimmed());
    }
    return sql;
}

QList<FieldDef> planFields() { return schema::MakeTable_COSCPAY().fields; }

QString planColumns(const QString& prefix)
{
    QStringList out;
    for (const FieldDef& f : planFields())
        out.append(prefix + f.name);
    return out.join(QStringLiteral(", "));
}

// Still open: what is owed differs from what was collected, overpaid too.
QString openSql(const QString& p) { return QStringLiteral("round(%1pamount - %1moneypay, 4) <> 0").arg(p); }

Result<InstalmentReport> held(store::Store& st, const QString& sql, const QVariantMap& params, const QList<FieldDef>& fields)
{
    auto rows = masters::selectReportTable(st, sql, params, fields);
    if (!rows)
        return rows.status();
    InstalmentReport r;
    r.rows = std::move(*rows);
    r.empty = r.rows.rowCount() == 0;
    r.sql = sql;
    r.params = params;
    return r;
}

} // namespace

Result<InstalmentReport> instalmentStatements(store::Store& st, const core::Globals& g, const InstalmentRange& range, bool earlier)
{
    QVariantMap params{{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)}, {QStringLiteral("e"), earlier ? 1 : 0}};
    const QString customers = customerRange(QStringLiteral("p.ctmno"), range.ctmFrom, range.ctmTo, params);
    const QString rid = store::Dialect::rowIdentity();
    // The open instalments up to the end date; the customers among them
    // with one due in the range, each with his two sums.
    const QString sql =
        QStringLiteral("WITH due AS (SELECT %1, p.%2 AS vn_rid FROM oi.coscpay p WHERE %3 AND p.ppaydate <= :d2%4), "
                       "cust AS (SELECT ctmno, SUM(CASE WHEN ppaydate < :d1 THEN pamount - moneypay ELSE 0 END) AS predebt, "
                       "SUM(CASE WHEN ppaydate >= :d1 THEN pamount - moneypay ELSE 0 END) AS predent FROM due GROUP BY ctmno "
                       "HAVING SUM(CASE WHEN ppaydate >= :d1 THEN 1 ELSE 0 END) > 0) "
                       "SELECT %5, COALESCE((SELECT MIN(h.tamount) FROM oi.cosalc h WHERE h.salcno = o.salcno), 0), "
                       "COALESCE(c.ctmname, ''), COALESCE(c.ctmname, ''), k.predebt, k.predent "
                       "FROM due o JOIN cust k ON k.ctmno = o.ctmno LEFT JOIN st.ctm c ON c.ctmno = o.ctmno "
                       "WHERE o.ppaydate >= :d1 OR :e = 1 ORDER BY o.ctmno, o.ppaydate, o.datadate, o.salcno, o.vn_rid")
            .arg(planColumns(QStringLiteral("p.")), rid, openSql(QStringLiteral("p.")), customers, planColumns(QStringLiteral("o.")));
    QList<FieldDef> fields = planFields();
    for (const auto& [name, type] : {std::pair{"tamount", "N(14,4)"}, std::pair{"ctmname", "C(50)"}, std::pair{"lcctmname", "C(50)"},
                                     std::pair{"lnpredebt", "N(14,4)"}, std::pair{"lnpredent", "N(14,4)"}})
        fields.append(FieldDef::of(QLatin1String(name), type));
    auto r = held(st, sql, params, fields);
    if (!r)
        return r;
    r->layout = QStringLiteral("rpcoscpay");
    r->emptyMessage = earlier ? uiText(g.english(), "S 查無資料02", "S No data found 02") : uiText(g.english(), "S 查無資料01", "S No data found 01");
    return r;
}

Result<InstalmentReport> instalmentTotals(store::Store& st, const core::Globals& g, const InstalmentRange& range)
{
    QVariantMap params{{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)}};
    const QString customers = customerRange(QStringLiteral("p.ctmno"), range.ctmFrom, range.ctmTo, params);
    const QString before = QStringLiteral("p.ppaydate < :d1"), within = QStringLiteral("p.ppaydate >= :d1 AND p.ppaydate <= :d2"),
                  after = QStringLiteral("p.ppaydate > :d2");
    auto sum = [](const QString& when, const char* what) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END)").arg(when, QLatin1String(what));
    };
    // Summed first, then named: the customer is looked up once per customer.
    const QString sql = QStringLiteral("SELECT a.ctmno, COALESCE((SELECT MIN(c.ctmname) FROM st.ctm c WHERE c.ctmno = a.ctmno), ''), "
                                       "a.n1, a.n2, a.n3, a.n4, a.n5, a.n1 + a.n3 FROM (SELECT p.ctmno AS ctmno, %1 AS n1, %2 AS n2, "
                                       "%3 AS n3, %4 AS n4, %5 AS n5 FROM oi.coscpay p WHERE %6%7 GROUP BY p.ctmno) a ORDER BY a.ctmno")
                            .arg(sum(before, "p.pamount - p.moneypay"), sum(within, "p.pamount"), sum(within, "p.pamount - p.moneypay"),
                                 sum(after, "p.pamount"), sum(after, "p.pamount - p.moneypay"), openSql(QStringLiteral("p.")), customers);
    QList<FieldDef> fields{FieldDef::of(QStringLiteral("ctmno"), "C(10)"), FieldDef::of(QStringLiteral("ctmname"), "C(50)")};
    for (const char* n : {"n1", "n2", "n3", "n4", "n5", "n6"})
        fields.append(FieldDef::of(QLatin1String(n), "N(14,4)"));
    auto r = held(st, sql, params, fields);
    if (!r)
        return r;
    // The name as the layout's column holds it: 20 bytes, on a character.
    for (int row = 0; row < r->rows.rowCount(); ++row)
        r->rows.setTyped(row, 1, core::leftCp950(r->rows.value(row, 1).toString(), 20));
    r->layout = QStringLiteral("rpcoscpayt");
    return r;
}

Result<InstalmentReport> instalmentDetail(store::Store& st, const core::Globals& g, const InstalmentRange& range, InstalmentState state)
{
    Q_UNUSED(g);
    reporting::StoreQuery q;
    q.params = {{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)}};
    const QString customers = customerRange(QStringLiteral("p.ctmno"), range.ctmFrom, range.ctmTo, q.params);
    for (const FieldDef& f : planFields())
        q.columns.append(QStringLiteral("p.") + f.name);
    q.columns.append(QStringLiteral("COALESCE(c.ctmname, '')"));
    q.fields = planFields();
    q.fields.append(FieldDef::of(QStringLiteral("ctmname"), "C(50)"));
    q.from = QStringLiteral("oi.coscpay p LEFT JOIN st.ctm c ON c.ctmno = p.ctmno");
    const QString kept = state == InstalmentState::Collected ? QStringLiteral(" AND round(p.pamount - p.moneypay, 4) = 0")
        : state == InstalmentState::Open                    ? QStringLiteral(" AND ") + openSql(QStringLiteral("p."))
                                                            : QString();
    q.where = QStringLiteral("p.ppaydate >= :d1 AND p.ppaydate <= :d2") + customers + kept;
    q.keys = {QStringLiteral("p.ctmno"), QStringLiteral("p.ppaydate"), QStringLiteral("p.") + store::Dialect::rowIdentity()};
    InstalmentReport r;
    auto any = st.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(q.from, q.where), q.params);
    if (!any)
        return any.status();
    r.empty = !any->isValid();
    r.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                .arg(q.columns.join(QStringLiteral(", ")), q.from, q.where, q.keys.join(QStringLiteral(", ")));
    r.params = q.params;
    r.rows = reporting::ReportTable(q.fields);
    r.stream = std::make_shared<reporting::StoreRows>(st, q);
    r.layout = QStringLiteral("rpcoscpayl");
    const QString type = state == InstalmentState::Collected ? QStringLiteral("已收") : state == InstalmentState::Open ? QStringLiteral("未收")
                                                                                                                        : QStringLiteral("全部");
    r.variables = {{QStringLiteral("lcType"), type}, {QStringLiteral("cEndprg"), QStringLiteral("*")}, {QStringLiteral("cSubtotprg"), QStringLiteral("*")}};
    return r;
}

Result<InstalmentReport> instalmentCollections(store::Store& st, const core::Globals& g, const CollectionRange& range)
{
    QVariantMap params{{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)},
                       {QStringLiteral("r1"), range.invoiceFrom.trimmed()}};
    QString invoices = QStringLiteral(" AND t.recpno >= :r1");
    if (!range.invoiceTo.trimmed().isEmpty()) {
        invoices += QStringLiteral(" AND t.recpno <= :r2");
        params.insert(QStringLiteral("r2"), range.invoiceTo.trimmed());
    }
    const QString customers = customerRange(QStringLiteral("h.ctmno"), range.ctmFrom, range.ctmTo, params);
    const QString rid = store::Dialect::rowIdentity();
    QStringList lineColumns;
    QList<FieldDef> fields = schema::MakeTable_CASHTRD().fields;
    for (const FieldDef& f : fields)
        lineColumns.append(QStringLiteral("t.") + f.name);
    // The instalment a line names: the first of that order and key.
    auto plan = [&rid](const char* field) {
        return QStringLiteral("(SELECT x.%1 FROM oi.coscpay x WHERE x.salcno = t.salcno AND x.pkno = t.pkno ORDER BY x.%2 LIMIT 1)")
            .arg(QLatin1String(field), rid);
    };
    const QString sql = QStringLiteral("SELECT %1, h.ctmno, h.datadate, COALESCE(%2, 0), COALESCE(%3, '') FROM st.cashtrd t "
                                       "JOIN st.cashin h ON h.cashino = t.cashino WHERE h.datadate >= :d1 AND h.datadate <= :d2%4%5 "
                                       "ORDER BY %6, t.%7")
                            .arg(lineColumns.join(QStringLiteral(", ")), plan("pamount"), plan("paynum"), customers, invoices,
                                 range.byInvoice ? QStringLiteral("t.recpno") : QStringLiteral("h.ctmno, h.datadate"), rid);
    fields.append(FieldDef::of(QStringLiteral("ctmno"), "C(10)"));
    fields.append(FieldDef::of(QStringLiteral("datadate"), "D"));
    fields.append(FieldDef::of(QStringLiteral("pamount"), "N(14,4)"));
    fields.append(FieldDef::of(QStringLiteral("paynum"), "C(10)"));
    auto r = held(st, sql, params, fields);
    if (!r)
        return r;
    r->layout = QStringLiteral("rpcoscpayr");
    r->emptyMessage = uiText(g.english(), "S 查無資料", "S No data found");
    return r;
}

Result<QString> highestCustomer(store::Store& st)
{
    auto v = st.scalar(QStringLiteral("SELECT MAX(ctmno) FROM st.ctm"));
    if (!v)
        return v.status();
    return v->isNull() ? QString() : v->toString().trimmed();
}

Result<QString> highestInstalmentInvoice(store::Store& st)
{
    auto v = st.scalar(QStringLiteral("SELECT MAX(recpno) FROM st.cashtrd"));
    if (!v)
        return v.status();
    return v->isNull() ? QString() : v->toString().trimmed();
}

} // namespace vn::courses
