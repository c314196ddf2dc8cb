/*
 * Builds the service desk's report tables: a request becomes SQL conditions plus a map of bound
 * values, and readSet runs the query and converts its rows. The condition and order texts go into
 * the SQL as they stand, so anything a user typed must travel in the value map. Dates are compared
 * as ISO text, whose text order is also date order. A failure while querying, reading or appending
 * returns its status instead of a partly filled table.
 */
#include "addons/servicedesk/deskreports.h"

#include "schema/cr.h"
#include "store/dialect.h"
#include "store/store.h"

#include <QSqlQuery>

namespace vn::addons {

namespace {

// Every field of the table as the report's columns, read by one query.
store::Result<reporting::ReportTable> readSet(store::Store& st, const store::TableDef& table, const QString& where, const QString& order,
                                              const QVariantMap& p)
{
    // The select list follows table.fields, so column i of a row can be converted by the
    // definition of field i below.
    QStringList columns;
    for (const store::FieldDef& f : table.fields)
        columns.append(QStringLiteral("t.") + f.name);
    reporting::ReportTable out(table.fields);
    auto q = st.readForwards(QStringLiteral("SELECT %1 FROM %2.%3 t WHERE %4 ORDER BY %5")
                                 .arg(columns.join(QStringLiteral(", ")), table.database, table.name, where, order),
                             p);
    if (!q)
        return q.status();
    const store::Dialect& d = st.dialect();
    const int n = int(table.fields.size());
    while (q->next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(d.fromSql(table.fields[i], q->value(i)));
        if (store::Status s = out.appendRow(row); !s)
            return s;
    }
    // next() returns false at the end of the rows and on a read error alike; without this check a
    // broken read would pass for a complete, shorter report.
    if (store::Status s = st.readStatus(*q); !s)
        return s;
    return out;
}

// An invalid date becomes empty text, which sorts before any date: as a lower bound it lets every
// date through, as an upper bound none.
QString iso(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

} // namespace

store::Result<reporting::ReportTable> messagePeriodSet(store::Store& st, const MessagePeriod& p)
{
    QStringList where{QStringLiteral("t.tradedate >= :d1"), QStringLiteral("t.tradedate <= :d2")};
    QVariantMap v{{QStringLiteral("d1"), iso(p.from)}, {QStringLiteral("d2"), iso(p.to)}};
    // The name is trimmed on both sides of the comparison, so padding in the column or blanks
    // around the typed text don't prevent a match.
    if (!p.name.trimmed().isEmpty()) {
        where.append(QStringLiteral("trim(t.ctmname) = :name"));
        v.insert(QStringLiteral("name"), p.name.trimmed());
    }
    if (!p.salesno.trimmed().isEmpty()) {
        where.append(QStringLiteral("trim(t.salesno) = :salesno"));
        v.insert(QStringLiteral("salesno"), p.salesno.trimmed());
    }
    // ClosedChoice::All adds no condition, so the closing mark then plays no part.
    if (p.choice == ClosedChoice::Closed)
        where.append(QStringLiteral("t.clsmark = 1"));
    else if (p.choice == ClosedChoice::Open)
        where.append(QStringLiteral("t.clsmark <> 1"));
    // The _rid at the end settles ties, so records with equal date, time and number keep a fixed
    // order.
    return readSet(st, schema::MakeTable_SVEVENT(), where.join(QStringLiteral(" AND ")), QStringLiteral("t.tradedate, t.tradetime, t.tradeno, t._rid"), v);
}

store::Result<reporting::ReportTable> todoPeriodSet(store::Store& st, const TodoPeriod& p)
{
    QStringList where{QStringLiteral("t.tradedate >= :d1"), QStringLiteral("t.tradedate <= :d2")};
    QVariantMap v{{QStringLiteral("d1"), iso(p.from)}, {QStringLiteral("d2"), iso(p.to)}};
    if (!p.salesno.trimmed().isEmpty()) {
        where.append(QStringLiteral("t.salesno = :salesno"));
        v.insert(QStringLiteral("salesno"), p.salesno.trimmed());
    }
    if (!p.subject.trimmed().isEmpty()) {
        where.append(st.dialect().containsSql(QStringLiteral("t.wksub"), QStringLiteral(":subject")));
        v.insert(QStringLiteral("subject"), p.subject.trimmed());
    }
    // By the date itself, then the number, whatever the date's display.
    return readSet(st, schema::MakeTable_WKMSG(), where.join(QStringLiteral(" AND ")), QStringLiteral("t.tradedate, t.tradeno, t._rid"), v);
}

store::Result<reporting::ReportTable> messageRecordSet(store::Store& st, const QString& tradeno)
{
    return readSet(st, schema::MakeTable_SVEVENT(), QStringLiteral("t.tradeno = :n"), QStringLiteral("t._rid"),
                   {{QStringLiteral("n"), tradeno.trimmed()}});
}

std::pair<QDate, QDate> messageDateRange(store::Store& st)
{
    // Empty dates are left out because they would sort first and become the minimum. With no dated
    // message the aggregates are null, which read as empty text and give two invalid dates.
    auto q = st.exec(QStringLiteral("SELECT min(tradedate), max(tradedate) FROM cr.svevent WHERE tradedate <> ''"));
    if (!q || !q->next())
        return {};
    return {QDate::fromString(q->value(0).toString(), Qt::ISODate), QDate::fromString(q->value(1).toString(), Qt::ISODate)};
}

} // namespace vn::addons
