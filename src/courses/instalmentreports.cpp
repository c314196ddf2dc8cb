/*
 * Turns a range of customers, dates and invoice numbers into an InstalmentReport: SQL, bound
 * parameters, column definitions, layout name and an empty flag. Statements and collections are
 * read whole through held(), while totals and detail only probe for a first row and attach a
 * stream that reads from the store later. The select list and the field list are matched by
 * position, so a column added to one has to be added at the same place in the other.
 */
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
// A missing end date becomes a far one, so the `<= :d2` conditions can stay in the SQL unchanged.
QString endText(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("9999-12-31"); }

// The customer range on `column`, blank ends open.
QString customerRange(const QString& column, const QString& from, const QString& to, QVariantMap& params)
{
    // Each bound adds its condition and its parameter together. From "A01" with a blank end gives
    // " AND p.ctmno >= :c1" and one parameter; the leading AND means the result can only follow
    // another condition.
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

// Reads the whole result at once. `fields` must describe the columns of `sql` in their order; the
// caller adds the layout and the message afterwards.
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

// Per-customer sums read in pages of customers: each page is one grouped
// statement over the instalments of the customers after the last one read
// ("{bound}" in `sql` takes the bound, "{page}" the page size), so the first page needs only its own
// customers summed and no read lock is held between pages. The name column
// is cut to 20 bytes on a character, as the layout's column holds it.
class CustomerPages final : public reporting::RowSource {
public:
    // The first column must be the customer number and the second the name: Reader takes column 0
    // as its bound and cuts column 1.
    CustomerPages(store::Store& st, QString sql, QVariantMap params, QList<FieldDef> fields)
        : m_st(st), m_sql(std::move(sql)), m_params(std::move(params)), m_fields(std::move(fields))
    {
    }
    const QList<FieldDef>& fields() const override { return m_fields; }
    std::unique_ptr<reporting::RowReader> read(const QVariant& mark, const QList<int>&) const override
    {
        // The reader refers back to this source, which must outlive it. An invalid mark starts at
        // the first customer, any other just after the customer it names.
        return std::make_unique<Reader>(*this, mark);
    }
    static constexpr int kPage = 500;

private:
    class Reader final : public reporting::RowReader {
    public:
        Reader(const CustomerPages& source, const QVariant& mark) : m_source(source), m_last(mark) {}
        bool next(QVariantList& row) override
        {
            // A page is read only when the last one is used up. With 1000 customers the pages hold
            // 500, 500 and 0 rows: the second is full, so a third is tried, and the size test
            // after the fetch ends the reading.
            if (m_at >= m_page.size()) {
                if (m_ended || !fetch())
                    return false;
            }
            if (m_at >= m_page.size())
                return false;
            row = m_page[m_at++];
            // The key of the row handed out is the caller's mark and, at the end of a page, the
            // bound for the next one.
            m_last = row.value(0);
            return true;
        }
        Status status() const override { return m_status; }
        QVariant mark() const override { return m_last; }

    private:
        bool fetch()
        {
            m_page.clear();
            m_at = 0;
            QVariantMap params = m_source.m_params;
            QString bound;
            if (m_last.isValid()) {
                // The bound filters instalments by customer number before they are grouped, so no
                // customer's sums are split between pages. It ends in AND because the open
                // condition follows it.
                bound = QStringLiteral("p.ctmno > :vn_k AND ");
                params.insert(QStringLiteral("vn_k"), m_last);
            }
            auto q = m_source.m_st.exec(QString(m_source.m_sql).replace(QStringLiteral("{bound}"), bound).replace(QStringLiteral("{page}"), QString::number(kPage)),
                                        params);
            if (!q) {
                // next() returns false for a failure as well as for the end; status() tells the
                // two apart.
                m_status = q.status();
                return false;
            }
            const QList<FieldDef>& fields = m_source.m_fields;
            while (q->next()) {
                QVariantList values;
                for (int c = 0; c < fields.size(); ++c) {
                    const QVariant raw = q->value(c);
                    values.append(raw.isNull() ? fields[c].emptyValue() : m_source.m_st.dialect().fromSql(fields[c], raw));
                }
                // For example, eleven two-byte characters take 22 bytes, so ten are kept.
                values[1] = core::leftCp950(values[1].toString(), 20);
                m_page.append(values);
            }
            // A page short of 500 shows that no customer follows, which saves a last empty read.
            m_ended = m_page.size() < kPage;
            return true;
        }
        const CustomerPages& m_source;
        QVariant m_last;
        QList<QVariantList> m_page;
        int m_at = 0;
        bool m_ended = false;
        Status m_status = Status::ok();
    };
    store::Store& m_st;
    QString m_sql;
    QVariantMap m_params;
    QList<FieldDef> m_fields;
};

} // namespace

// `due` holds the open instalments up to the end date, `cust` the customers with at least one in
// the range. For a range of February, 300 open from January and 500 from February give predebt 300
// and predent 500 on each of the customer's rows; the January row itself appears only with
// `earlier`. A customer with the January row alone is left out.
Result<InstalmentReport> instalmentStatements(store::Store& st, const core::Globals& g, const InstalmentRange& range, bool earlier)
{
    QVariantMap params{{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)}, {QStringLiteral("e"), earlier ? 1 : 0}};
    const QString customers = customerRange(QStringLiteral("p.ctmno"), range.ctmFrom, range.ctmTo, params);
    // The row identity closes the sort, so instalments alike in customer, dates and order number
    // still come in a settled order.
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
    // The extra fields follow the select list after the plan columns; the customer name is
    // selected twice, once for each name field.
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

// The six sums are: open before the range, full and open within it, full and open after it, and
// the two open sums before and within added. For February, January 300 with 100 paid, February 500
// with 50 paid and March 400 unpaid give 200, 500, 450, 400, 400 and 650. Dates only choose the
// column and filter nothing, so a customer with March alone still gets a row.
Result<InstalmentReport> instalmentTotals(store::Store& st, const core::Globals& g, const InstalmentRange& range)
{
    Q_UNUSED(g);
    QVariantMap params{{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)}};
    const QString customers = customerRange(QStringLiteral("p.ctmno"), range.ctmFrom, range.ctmTo, params);
    const QString before = QStringLiteral("p.ppaydate < :d1"), within = QStringLiteral("p.ppaydate >= :d1 AND p.ppaydate <= :d2"),
                  after = QStringLiteral("p.ppaydate > :d2");
    auto sum = [](const QString& when, const char* what) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END)").arg(when, QLatin1String(what));
    };
    const QString n1 = sum(before, "p.pamount - p.moneypay"), n3 = sum(within, "p.pamount - p.moneypay");
    // A page's bound and size fill "{bound}" and "{page}"; the name is looked up once per customer.
    const QString paged = QStringLiteral("SELECT p.ctmno, COALESCE((SELECT MIN(c.ctmname) FROM st.ctm c WHERE c.ctmno = p.ctmno), ''), "
                                         "%1, %2, %3, %4, %5, %1 + %3 FROM oi.coscpay p WHERE {bound}%6%7 GROUP BY p.ctmno ORDER BY p.ctmno LIMIT {page}")
                              .arg(n1, sum(within, "p.pamount"), n3, sum(after, "p.pamount"), sum(after, "p.pamount - p.moneypay"),
                                   openSql(QStringLiteral("p.")), customers);
    QList<FieldDef> fields{FieldDef::of(QStringLiteral("ctmno"), "C(10)"), FieldDef::of(QStringLiteral("ctmname"), "C(50)")};
    for (const char* n : {"n1", "n2", "n3", "n4", "n5", "n6"})
        fields.append(FieldDef::of(QLatin1String(n), "N(14,4)"));
    InstalmentReport r;
    // The probe uses the same conditions as the pages, so emptiness is known without summing any
    // customer.
    auto any = st.scalar(QStringLiteral("SELECT 1 FROM oi.coscpay p WHERE %1%2 LIMIT 1").arg(openSql(QStringLiteral("p.")), customers), params);
    if (!any)
        return any.status();
    r.empty = !any->isValid();
    // The whole selection as one statement, for measuring the pages against it.
    r.sql = QString(paged).replace(QStringLiteral("{bound}"), QString()).replace(QStringLiteral(" LIMIT {page}"), QString());
    r.params = params;
    // The table carries the columns alone. The rows come from the stream, which keeps a reference
    // to the store and may be read only while that store exists.
    r.rows = reporting::ReportTable(fields);
    r.stream = std::make_shared<CustomerPages>(st, paged, params, fields);
    r.layout = QStringLiteral("rpcoscpayt");
    return r;
}

Result<InstalmentReport> instalmentDetail(store::Store& st, const core::Globals& g, const InstalmentRange& range, InstalmentState state)
{
    Q_UNUSED(g);
    reporting::StoreQuery q;
    q.params = {{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)}};
    const QString customers = customerRange(QStringLiteral("p.ctmno"), range.ctmFrom, range.ctmTo, q.params);
    // Columns and fields grow in step: the plan's own first, the customer name last in both.
    for (const FieldDef& f : planFields())
        q.columns.append(QStringLiteral("p.") + f.name);
    q.columns.append(QStringLiteral("COALESCE(c.ctmname, '')"));
    q.fields = planFields();
    q.fields.append(FieldDef::of(QStringLiteral("ctmname"), "C(50)"));
    q.from = QStringLiteral("oi.coscpay p LEFT JOIN st.ctm c ON c.ctmno = p.ctmno");
    // The difference is rounded to four decimals before the test: 1000 with 999.99996 collected
    // counts as settled, with 999.9999 as open, and with 1200 as open too. A state other than
    // these two adds no condition.
    const QString kept = state == InstalmentState::Collected ? QStringLiteral(" AND round(p.pamount - p.moneypay, 4) = 0")
        : state == InstalmentState::Open                    ? QStringLiteral(" AND ") + openSql(QStringLiteral("p."))
                                                            : QString();
    q.where = QStringLiteral("p.ppaydate >= :d1 AND p.ppaydate <= :d2") + customers + kept;
    // One customer can have several instalments due on the same day; the row identity tells them
    // apart.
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
    // print() lays these over its decimals variables.
    r.variables = {{QStringLiteral("lcType"), type}, {QStringLiteral("cEndprg"), QStringLiteral("*")}, {QStringLiteral("cSubtotprg"), QStringLiteral("*")}};
    return r;
}

// Starts from the receipt lines and joins each to its header, which gives the customer and the
// date; a line without a header drops out.
Result<InstalmentReport> instalmentCollections(store::Store& st, const core::Globals& g, const CollectionRange& range)
{
    QVariantMap params{{QStringLiteral("d1"), dateText(range.from)}, {QStringLiteral("d2"), endText(range.to)},
                       {QStringLiteral("r1"), range.invoiceFrom.trimmed()}};
    // This condition is always in the SQL, so r1 is bound even when blank; the upper bound is
    // added only when filled in.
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
        // A subquery instead of a join keeps one output row for each receipt line even if two
        // instalments share order and key. Both uses sort by the row identity, so amount and
        // number come from the same instalment; with none found the outer COALESCE gives 0 and a
        // blank.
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

// MAX over an empty table gives null, which becomes a blank and, used as a range end, leaves that
// end open.
Result<QString> highestCustomer(store::Store& st)
{
    auto v = st.scalar(QStringLiteral("SELECT MAX(ctmno) FROM st.ctm"));
    if (!v)
        return v.status();
    return v->isNull() ? QString() : v->toString().trimmed();
}

// Looks at all receipt lines, whether or not they name an instalment, just as
// instalmentCollections() lists them.
Result<QString> highestInstalmentInvoice(store::Store& st)
{
    auto v = st.scalar(QStringLiteral("SELECT MAX(recpno) FROM st.cashtrd"));
    if (!v)
        return v.status();
    return v->isNull() ? QString() : v->toString().trimmed();
}

} // namespace vn::courses
