#include "reporting/rowsource.h"

#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>
#include <utility>
#include <vector>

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
        while (m_at >= m_count) {
            if (m_finished || !m_status.isOk() || !fetchPage() || m_count == 0)
                return false;
            // A mark inside a page: that page again, without the rows given.
            m_at = std::min<qsizetype>(std::exchange(m_skip, 0), m_count);
        }
        // The row's room is used again when the caller hands it back.
        const int ncols = int(m_query.fields.size());
        row.resize(ncols);
        QVariant* from = m_values.data() + m_at++ * ncols;
        for (int c = 0; c < ncols; ++c)
            row[c] = std::move(from[c]);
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
        m_count = 0;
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
        // A text column arrives as the text it is; other values take their
        // field's form. A text or a date the same as the row before's is
        // that row's value again: journals repeat their voucher numbers,
        // dates and accounts, and the pages made from them share the texts.
        m_seen.resize(ncols);
        auto typed = [&](int c, QVariant raw) {
            const store::FieldDef& field = m_query.fields[c];
            const bool text = field.type == store::FieldType::C || field.type == store::FieldType::M;
            // (A null text, as for NULL, takes its field's form.)
            if ((!text && field.type != store::FieldType::D) || raw.typeId() != QMetaType::QString
                || static_cast<const QString*>(raw.constData())->isNull())
                return dialect.fromSql(field, raw);
            const QString& s = *static_cast<const QString*>(raw.constData());
            Seen& seen = m_seen[c];
            if (seen.known && seen.raw == s)
                return seen.value;
            seen.known = true;
            seen.raw = s;
            seen.value = text ? raw : dialect.fromSql(field, raw);
            return seen.value;
        };
        // The rows of a page lie one after the other in one list.
        m_values.resize(qsizetype(m_query.pageRows) * ncols);
        QVariantList last;
        while (q->next()) {
            if (m_count * ncols >= m_values.size())
                m_values.resize(m_values.size() + ncols);
            QVariant* r = m_values.data() + m_count * ncols;
            if (m_only.isEmpty()) {
                for (int c = 0; c < ncols; ++c)
                    r[c] = typed(c, q->value(c));
            } else {
                for (int c = 0; c < ncols; ++c)
                    r[c] = QVariant();
                for (int c : m_only)
                    r[c] = typed(c, q->value(c));
            }
            ++m_count;
            if (m_count == m_query.pageRows) {
                for (int k : keys)
                    last.append(q->value(k));
            }
        }
        // A page cut short by a failure is no page.
        if (Status s = m_store.readStatus(*q); !s) {
            m_count = 0;
            return unread(s.message());
        }
        q->finish();
        m_pageAfter = m_nextAfter;
        m_nextAfter = last;
        m_fetched = true;
        m_started = true;
        m_finished = m_count < m_query.pageRows;
        return true;
    }

    store::Store& m_store;
    const StoreRows& m_source;
    const StoreQuery& m_query;
    const QList<int> m_only;
    const QString m_firstSql, m_nextSql;
    struct Seen {
        bool known = false;
        QString raw;            // as the store gave it
        QVariant value;         // in its field's form
    };
    std::vector<Seen> m_seen;   // each column's value in the row read last
    QVariantList m_values;      // the page's rows, column by column
    qsizetype m_count = 0;      // rows in the page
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
