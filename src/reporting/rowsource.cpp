#include "reporting/rowsource.h"

#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>
#include <utility>

namespace vn::reporting {

using store::Status;

namespace {

// A mark is the key the current page starts after (empty: the first page)
// and the number of its rows given; the rows themselves carry no key, only
// the page's last row does, for the page after it.
class StoreReader : public RowReader {
public:
    StoreReader(store::Store& store, const StoreRows& source, const StoreQuery& query, const QVariant& mark,
                QList<int> only)
        : m_store(store), m_source(source), m_query(query), m_only(std::move(only)),
          m_firstSql(source.pageSql(false, m_only)), m_nextSql(source.pageSql(true, m_only))
    {
        if (!mark.isNull()) {
            const QVariantList m = mark.toList();
            m_nextAfter = m.value(0).toList();
            m_started = !m_nextAfter.isEmpty();
            m_skip = m.value(1).toLongLong();
        }
    }

    bool next(QVariantList& row) override
    {
        while (m_at >= m_rows.size()) {
            if (m_finished || !m_status.isOk() || !fetchPage() || m_rows.isEmpty())
                return false;
            // A mark inside a page: that page again, without the rows given.
            m_at = std::min<qsizetype>(std::exchange(m_skip, 0), m_rows.size());
        }
        row = std::move(m_rows[m_at++]);
        return true;
    }

    Status status() const override { return m_status; }

    QVariant mark() const override
    {
        if (m_at == 0 && m_pageAfter.isEmpty() && !m_fetched)
            return {};
        return QVariantList{QVariant(m_pageAfter), QVariant(qint64(m_at))};
    }

private:
    // Reads the next page whole and finishes its statement.
    bool fetchPage()
    {
        m_rows.clear();
        m_at = 0;
        QVariantMap params = m_query.params;
        for (int k = 0; m_started && k < m_nextAfter.size(); ++k)
            params.insert(QStringLiteral("vn_k%1").arg(k), m_nextAfter[k]);
        auto q = m_store.readForwards(m_started ? m_nextSql : m_firstSql, params);
        auto unread = [&](const QString& why) {
            m_status = Status::fail(store::uiText(m_store.english(), "報表資料無法讀取:%1", "The report's rows cannot be read: %1").arg(why));
            return false;
        };
        if (!q)
            return unread(q.message());
        const int ncols = int(m_query.fields.size());
        const QList<int>& keys = m_source.keyColumns();
        const store::Dialect& dialect = m_store.dialect();
        QVariantList last;
        while (q->next()) {
            QVariantList r;
            if (m_only.isEmpty()) {
                r.reserve(ncols);
                for (int c = 0; c < ncols; ++c)
                    r.append(dialect.fromSql(m_query.fields[c], q->value(c)));
            } else {
                r.resize(ncols);
                for (int c : m_only)
                    r[c] = dialect.fromSql(m_query.fields[c], q->value(c));
            }
            m_rows.append(std::move(r));
            if (m_rows.size() == m_query.pageRows) {
                for (int k : keys)
                    last.append(q->value(k));
            }
        }
        // A page cut short by a failure is no page.
        if (Status s = m_store.readStatus(*q); !s) {
            m_rows.clear();
            return unread(s.message());
        }
        q->finish();
        m_pageAfter = m_nextAfter;
        m_nextAfter = last;
        m_fetched = true;
        m_started = true;
        m_finished = m_rows.size() < m_query.pageRows;
        return true;
    }

    store::Store& m_store;
    const StoreRows& m_source;
    const StoreQuery& m_query;
    const QList<int> m_only;
    const QString m_firstSql, m_nextSql;
    QList<QVariantList> m_rows;
    qsizetype m_at = 0;
    qint64 m_skip = 0;
    QVariantList m_pageAfter;   // the key the current page started after
    QVariantList m_nextAfter;   // the key the next page starts after
    bool m_fetched = false;
    bool m_started = false;
    bool m_finished = false;
    Status m_status = Status::ok();
};

} // namespace

StoreRows::StoreRows(store::Store& store, StoreQuery query) : m_store(store), m_query(std::move(query))
{
    Q_ASSERT(!m_query.keys.isEmpty() && m_query.pageRows > 0 && m_query.columns.size() == m_query.fields.size());
    // A key that is a column of the select list is read from it; the others
    // follow the columns.
    int extra = int(m_query.columns.size());
    for (const QString& key : m_query.keys) {
        int at = -1;
        for (int c = 0; c < m_query.columns.size(); ++c)
            if (m_query.columns[c].trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
                at = c;
        m_keyColumns.append(at >= 0 ? at : extra++);
    }
}

QString StoreRows::pageSql(bool after, const QList<int>& only) const
{
    QStringList select;
    for (int c = 0; c < m_query.columns.size(); ++c)
        select.append(only.isEmpty() || only.contains(c) || m_keyColumns.contains(c) ? m_query.columns[c]
                                                                                    : QStringLiteral("NULL"));
    QStringList keyParams;
    for (int k = 0; k < m_query.keys.size(); ++k) {
        if (m_keyColumns[k] >= int(m_query.columns.size()))
            select.append(QStringLiteral("%1 AS vn_k%2").arg(m_query.keys[k]).arg(k));
        keyParams.append(QStringLiteral(":vn_k%1").arg(k));
    }
    // The key's bound comes first: of two bounds on one index column SQLite
    // seeks by the first it meets, and with the query's condition first (a
    // range of the first key, as a period of dates) every page would scan
    // again from that range's start.
    QStringList conditions;
    if (after)
        conditions.append(QStringLiteral("(%1) > (%2)").arg(m_query.keys.join(QStringLiteral(", ")),
                                                            keyParams.join(QStringLiteral(", "))));
    if (!m_query.where.trimmed().isEmpty())
        conditions.append(u'(' + m_query.where + u')');
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), m_query.from);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(m_query.keys.join(QStringLiteral(", "))).arg(m_query.pageRows);
    return sql;
}

std::unique_ptr<RowReader> StoreRows::read(const QVariant& mark, const QList<int>& only) const
{
    return std::make_unique<StoreReader>(m_store, *this, m_query, mark, only);
}

} // namespace vn::reporting
