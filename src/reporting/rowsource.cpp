#include "reporting/rowsource.h"

#include "reporting/expr.h"

#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"

#include <QHash>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vn::reporting {

using store::Status;

namespace {

// Whether two stored values are the same bytes. Codes and memos are short
// and compared several times a row: a word at a time here, not by a call.
Q_ALWAYS_INLINE bool sameBytes(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    if (n > 16)
        return a == b;
    if (n >= 8) {
        // Two words covering the text from both ends, overlapping when shorter than 16.
        quint64 x0, y0, x1, y1;
        std::memcpy(&x0, a.data(), 8);
        std::memcpy(&y0, b.data(), 8);
        std::memcpy(&x1, a.data() + n - 8, 8);
        std::memcpy(&y1, b.data() + n - 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The texts or dates of one column as a report reads them. A value stored
// as the row before's is that row's value again, and a short text met
// before is the text made then: journals repeat their voucher numbers,
// dates, accounts and memos, and the pages made from them share the texts
// instead of each holding its own. A column whose texts hardly repeat stops
// looking them up.
class TextColumn {
public:
    const QString& text(QByteArrayView bytes)
    {
        const std::string_view raw(bytes.data(), size_t(bytes.size()));
        // A text in its place is compared with the bytes kept there.
        if (m_lastSeen >= 0 ? sameBytes(m_seen[size_t(m_lastSeen)].bytes, raw) : repeats(raw))
            return lastText();
        if (m_sharing && raw.size() <= kLongest) {
            ++m_looked;
            if (m_seen.empty())
                m_seen.resize(kKept);
            // One place a text: a text met before there is taken again, one
            // met for the first time takes the place.
            const size_t place = placeOf(raw);
            Seen& seen = m_seen[place];
            m_lastSeen = qsizetype(place);
            if (seen.known && sameBytes(seen.bytes, raw)) {
                ++m_found;
                return seen.text;
            }
            seen.known = true;
            seen.bytes.assign(raw);
            seen.text = QString::fromUtf8(bytes);
            if (m_looked == kKept && m_found < kKept / 4) {
                m_text = seen.text;
                m_last.assign(raw);
                m_known = true;
                m_lastSeen = -1;
                m_sharing = false;
                m_seen = {};
                return m_text;
            }
            return seen.text;
        }
        if (m_lastSeen >= 0) {
            // repeats() kept nothing while the texts had places.
            m_known = true;
            m_last.assign(raw);
        }
        m_lastSeen = -1;
        return m_text = QString::fromUtf8(bytes);
    }

    // A date as stored ("YYYY-MM-DD"; empty for the empty date): the
    // row before's again when its text is.
    QDate date(QByteArrayView bytes)
    {
        if (repeats(std::string_view(bytes.data(), size_t(bytes.size()))))
            return m_date;
        return m_date = store::StatementResult::dateOf(bytes);
    }

private:
    // Whether the value is stored as the row before's; else it is kept as
    // the one to compare the next row's with.
    bool repeats(std::string_view raw)
    {
        if (m_known && sameBytes(m_last, raw))
            return true;
        m_known = true;
        m_last.assign(raw);
        return false;
    }

    // The text given last: the one of its place, or one of its own.
    const QString& lastText() const { return m_lastSeen < 0 ? m_text : m_seen[size_t(m_lastSeen)].text; }

    // A short text's place: its bytes eight at a time, mixed by multiplying.
    static size_t placeOf(std::string_view raw)
    {
        quint64 h = quint64(raw.size()) * 0x9E3779B97F4A7C15ull;
        size_t i = 0;
        for (; i + 8 <= raw.size(); i += 8) {
            quint64 w;
            std::memcpy(&w, raw.data() + i, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        }
        quint64 w = 0;
        std::memcpy(&w, raw.data() + i, raw.size() - i);
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
        return size_t(h >> 52) & (kKept - 1);
    }

    static constexpr size_t kLongest = 64;   // bytes
    static constexpr size_t kKept = 4096;    // texts (a power of two)
    struct Seen {
        bool known = false;
        std::string bytes;
        QString text;
    };
    bool m_known = false;
    std::string m_last;                      // the row before's, as the engine holds it
    QString m_text;                          // and as text, unless in its place
    qsizetype m_lastSeen = -1;               // that place
    QDate m_date;                            // or as a date
    bool m_sharing = true;
    size_t m_looked = 0, m_found = 0;
    std::vector<Seen> m_seen;                // by place
};

// Sets `into` to `value`, in the room of the value it holds when that is
// a T: a value held in the variant itself is its alone, a shared one is
// made so first.
template <typename T>
void assignIn(QVariant& into, const T& value)
{
    if (holds<T>(into))
        *static_cast<T*>(into.data_ptr().is_shared ? into.data() : const_cast<void*>(into.constData())) = value;
    else
        into = QVariant::fromValue(value);
}

// A mark is the key the current page starts after (empty: the first page)
// and the number of its rows given; the rows themselves carry no key, only
// the page's last row does, for the page after it.
class StoreReader : public RowReader {
public:
    StoreReader(store::Store& store, const StoreRows& source, const StoreQuery& query, const QVariant& mark,
                QList<int> only)
        : m_store(store), m_source(source), m_query(query), m_only(std::move(only)),
          m_firstSql(source.pageSql(false, m_only)), m_nextSql(source.pageSql(true, m_only)), m_selection(source.selection(m_only))
    {
        if (!store.dialect().openReadsHoldWriters())
            m_restSql = source.restSql(m_only);
        for (const StoreQuery::Lookup& l : m_query.lookups)
            if (m_only.isEmpty() || m_only.contains(l.column))
                m_lookups.push_back({l, {}});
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
        // The row the caller hands back is the room of a row of the next page.
        row.swap(m_rows[size_t(m_at++)]);
        // The page was read whole before its first row was given, so the
        // next row's values are fetched while the caller lays out this one.
        if (m_at < m_count) {
            const QVariant* ahead = m_rows[size_t(m_at)].constData();
            for (int c : m_selection.columns)
                __builtin_prefetch(ahead + c);
        }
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
    // Reads the next page whole and finishes its statements.
    bool fetchPage()
    {
        m_count = 0;
        m_at = 0;
        if (!m_fetched && !readLookups())
            return false;
        QVariantMap params = m_query.params;
        for (int k = 0; m_started && k < m_nextAfter.size(); ++k)
            params.insert(QStringLiteral("vn_k%1").arg(k), m_nextAfter[k]);
        // Each row of the page is made in the room of a row handed over before.
        m_rows.resize(size_t(m_query.pageRows));
        m_texts.resize(m_query.fields.size());
        QVariantList last;
        if (readsRest()) {
            // The rest of a long pass comes from one statement, read a page
            // at a time. Another statement on the connection between two
            // pages ends it; the rest is asked for again from this page's start.
            for (bool again = true; again;) {
                again = false;
                if (!m_rest) {
                    auto q = m_store.readForwardsGivingWay(m_restSql, params);
                    if (!q)
                        return unread(q.message());
                    m_rest.emplace(std::move(*q));
                }
                if (!readRows(*m_rest, last))
                    return false;
                if (m_count < m_query.pageRows) {
                    const bool interrupted = store::Store::wasInterrupted(*m_rest);
                    m_rest.reset();
                    // Nothing runs on the connection while a page is read.
                    if (interrupted && m_count > 0)
                        return unread(store::uiText(m_store.english(), "讀取中斷", "the read was interrupted"));
                    again = interrupted;
                }
            }
        } else {
            // A page after a key may take more than one statement, each going on
            // where the one before ended, until the page is full.
            for (const QString& sql : m_started ? m_nextSql : m_firstSql) {
                if (m_count >= m_query.pageRows)
                    break;
                auto q = m_store.readForwards(sql, params);
                if (!q)
                    return unread(q.message());
                if (!readRows(*q, last))
                    return false;
                q->finish();
            }
            ++m_pagesRead;
        }
        m_pageAfter = m_nextAfter;
        m_nextAfter = last;
        m_fetched = true;
        m_started = true;
        m_finished = m_count < m_query.pageRows;
        return true;
    }

    bool unread(const QString& why)
    {
        m_count = 0;
        m_status = Status::fail(store::uiText(m_store.english(), "報表資料無法讀取:%1", "The report's rows cannot be read: %1").arg(why));
        return false;
    }

    // The small tables of the lookups, once for the pass.
    bool readLookups()
    {
        for (Taken& t : m_lookups) {
            auto q = m_store.exec(t.lookup.sql);
            if (!q)
                return unread(q.message());
            while (q->next()) {
                const QString key = q->value(0).toString();
                if (!t.values.contains(key))
                    t.values.insert(key, q->value(1).toString());
            }
            if (Status s = m_store.readStatus(*q); !s)
                return unread(s.message());
        }
        return true;
    }

    // Whether this page comes from the statement of the rest of the pass:
    // after the first few pages read in a row, which a reader opened for a
    // page or two of a preview does not get past, and outside a transaction,
    // in which a read given up would have to be read to its end.
    bool readsRest() const
    {
        return !m_restSql.isEmpty() && m_started && !m_nextAfter.isEmpty() && m_pagesRead >= kPagesBeforeRest &&
               (m_rest || m_store.transactionDepth() == 0);
    }

    // A statement's rows up to the page's end, and the key of the page's
    // last row into `last` once the page is full.
    bool readRows(QSqlQuery& query, QVariantList& last)
    {
        QSqlQuery* q = &query;
        const int ncols = int(m_query.fields.size());
        const QList<int>& selected = m_selection.columns;
        store::StatementResult* typed = store::StatementResult::of(*q);
        // Where the engine hands a row's texts over in one call, each row
        // is read so; otherwise a column at a time.
        const int width = int(selected.size());
        m_rowTexts.resize(width);
        m_rowNulls.resize(width);
        bool whole = typed != nullptr;
        while (m_count < m_query.pageRows && q->next()) {
            QVariantList& row = m_rows[size_t(m_count)];
            // A row handed back is one of this pass's rows (or another
            // pass's over the same columns), whose unread columns nothing
            // wrote: they are left as they are. A row of another width
            // starts empty.
            if (row.size() != ncols) {
                row.clear();
                row.resize(ncols);
            }
            QVariant* r = row.data();
            whole = whole && typed->rowTexts(width, m_rowTexts.data(), m_rowNulls.data());
            if (whole) {
                for (int p = 0; p < width; ++p)
                    setText(r[selected[p]], *q, selected[p], p);
            } else {
                for (int p = 0; p < width; ++p)
                    setValue(r[selected[p]], *q, typed, selected[p], p);
            }
            for (Taken& t : m_lookups) {
                const QVariant& key = r[t.lookup.key];
                if (holds<QString>(key)) {
                    assignIn(r[t.lookup.column], t.valueOf(*static_cast<const QString*>(key.constData())));
                    continue;
                }
                const auto found = t.values.constFind(key.toString());
                assignIn(r[t.lookup.column], found == t.values.cend() ? QString() : *found);
            }
            if (++m_count == m_query.pageRows)
                for (int k : m_selection.keys)
                    last.append(q->value(k));
        }
        // A page cut short by a failure is no page.
        if (Status s = m_store.readStatus(*q); !s)
            return unread(s.message());
        return true;
    }

    // Column `c`'s value, selected at `p`, in its field's form, into `into`:
    // texts, numbers and dates are read from the engine's own form straight
    // into theirs, in the room of the value of the row before when that is
    // of the same kind.
    void setValue(QVariant& into, QSqlQuery& q, store::StatementResult* typed, int c, int p)
    {
        const store::FieldDef& field = m_query.fields[c];
        if (!typed) {
            into = m_store.dialect().fromSql(field, q.value(p));
            return;
        }
        switch (field.type) {
        case store::FieldType::C:
        case store::FieldType::M: {
            // The column's shared text is assigned as it is: a choice between
            // it and an empty text would copy it first.
            const QByteArrayView bytes = typed->utf8At(p);
            if (bytes.isEmpty() && typed->isNullAt(p))
                assignIn(into, m_noText);
            else
                assignIn(into, m_texts[c].text(bytes));
            return;
        }
        case store::FieldType::N: assignIn(into, typed->decimalAt(p, field.decimals)); return;
        case store::FieldType::D: assignIn(into, m_texts[c].date(typed->utf8At(p))); return;
        default: into = m_store.dialect().fromSql(field, q.value(p)); return;
        }
    }

    // As setValue, from the row's texts read whole.
    void setText(QVariant& into, QSqlQuery& q, int c, int p)
    {
        const store::FieldDef& field = m_query.fields[c];
        const QByteArrayView bytes = m_rowTexts[p];
        switch (field.type) {
        case store::FieldType::C:
        case store::FieldType::M:
            if (m_rowNulls[p])
                assignIn(into, m_noText);
            else
                assignIn(into, m_texts[c].text(bytes));
            return;
        case store::FieldType::N: assignIn(into, store::StatementResult::decimalOf(bytes, field.decimals)); return;
        case store::FieldType::D: assignIn(into, m_texts[c].date(bytes)); return;
        default: into = m_store.dialect().fromSql(field, q.value(p)); return;
        }
    }

    // A lookup of the pass with its table.
    struct Taken {
        StoreQuery::Lookup lookup;
        QHash<QString, QString> values;

        // The value under a code. The codes of a column come as the texts
        // its reader shares between the rows that repeat them, so a code
        // is first looked for by the text it is: an entry holds its code's
        // text, which keeps that text's storage from standing for another.
        const QString& valueOf(const QString& code)
        {
            if (known.empty())
                known.resize(kKnown);
            Known& k = known[(quintptr(code.constData()) >> 4) & (kKnown - 1)];
            if (k.code.constData() == code.constData() && k.code.size() == code.size() && !code.isNull())
                return *k.value;
            const auto found = values.constFind(code);
            k.code = code;
            k.value = found == values.cend() ? &none : &*found;
            return *k.value;
        }

        static constexpr size_t kKnown = 512;   // a power of two
        struct Known {
            QString code;
            const QString* value = nullptr;
        };
        std::vector<Known> known;
        QString none;
    };

    store::Store& m_store;
    const StoreRows& m_source;
    const StoreQuery& m_query;
    const QList<int> m_only;
    const QStringList m_firstSql, m_nextSql;
    QString m_restSql;   // empty where a long pass is read in pages throughout
    const StoreRows::Selection m_selection;
    static constexpr int kPagesBeforeRest = 3;
    int m_pagesRead = 0;                 // by statements of a page each
    std::optional<QSqlQuery> m_rest;     // the rest of the pass, while it is read
    std::vector<Taken> m_lookups;
    std::vector<TextColumn> m_texts;   // by column
    const QString m_noText;
    // The current row's texts and NULL marks, when read whole.
    QVarLengthArray<QByteArrayView, 64> m_rowTexts;
    QVarLengthArray<bool, 64> m_rowNulls;
    std::vector<QVariantList> m_rows;   // the page's rows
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

// A column, bare or after its table's alias ("accdate", "l.accdate").
bool isColumnName(const QString& key)
{
    const QStringList parts = key.trimmed().split(u'.');
    return parts.size() <= 2 && std::all_of(parts.begin(), parts.end(), [](const QString& p) { return store::Dialect::isIdentifier(p); });
}

} // namespace

QString inRange(const QString& column, const QString& from, const QString& to)
{
    return QStringLiteral("%1 >= :%2 AND %1 <= :%3").arg(column, from, to);
}

QString testedRange(const QString& column, const QString& from, const QString& to)
{
    return QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END) = 1").arg(inRange(column, from, to));
}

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

StoreRows::Selection StoreRows::selection(const QList<int>& only) const
{
    const int ncols = int(m_query.columns.size());
    std::vector<bool> wanted(size_t(ncols), only.isEmpty());
    for (int c : only)
        if (c >= 0 && c < ncols)
            wanted[size_t(c)] = true;
    for (const StoreQuery::Lookup& l : m_query.lookups)
        if (wanted[size_t(l.column)])
            wanted[size_t(l.key)] = true;
    for (const StoreQuery::Lookup& l : m_query.lookups)
        wanted[size_t(l.column)] = false;
    for (int k : m_keyColumns)
        if (k < ncols)
            wanted[size_t(k)] = true;
    Selection s;
    for (int c = 0; c < ncols; ++c)
        if (wanted[size_t(c)])
            s.columns.append(c);
    int extra = int(s.columns.size());
    for (int k : m_keyColumns)
        s.keys.append(k < ncols ? int(s.columns.indexOf(k)) : extra++);
    return s;
}

QStringList StoreRows::pageSql(bool after, const QList<int>& only) const { return statements(after, only, true); }

QString StoreRows::restSql(const QList<int>& only) const { return statements(true, only, false).constLast(); }

QStringList StoreRows::statements(bool after, const QList<int>& only, bool limited) const
{
    QStringList select;
    for (int c : selection(only).columns)
        select.append(m_query.columns[c]);
    const QStringList& keys = m_query.keys;
    QStringList keyParams;
    for (int k = 0; k < keys.size(); ++k) {
        if (m_keyColumns[k] >= int(m_query.columns.size()))
            select.append(QStringLiteral("%1 AS vn_k%2").arg(keys[k]).arg(k));
        keyParams.append(QStringLiteral(":vn_k%1").arg(k));
    }
    const QString head = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), m_query.from);
    const QString tail = QStringLiteral(" ORDER BY %1").arg(keys.join(QStringLiteral(", "))) +
                         (limited ? QStringLiteral(" LIMIT %1").arg(m_query.pageRows) : QString());
    // The key's bound comes first: of two bounds on one index column SQLite
    // seeks by the first it meets, and with the query's condition first (a
    // range of the first key, as a period of dates) every page would scan
    // again from that range's start.
    auto statement = [&](const QString& bound) -> QString {
        QStringList conditions;
        if (!bound.isEmpty())
            conditions.append(bound);
        if (!m_query.where.trimmed().isEmpty())
            conditions.append(u'(' + m_query.where + u')');
        return head + (conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))) + tail;
    };
    if (!after)
        return {statement({})};
    auto rowValue = [](const QStringList& terms) -> QString {
        return terms.size() == 1 ? terms.front() : u'(' + terms.join(QStringLiteral(", ")) + u')';
    };
    // SQLite checks a bound of several columns again on every row it reads,
    // a bound of one column it seeks by alone: after a key whose first part
    // is a column, a page is the rest of that column's run and then the rows
    // after it.
    if (limited && m_store.engine() == store::Engine::SQLite && keys.size() > 1 && isColumnName(keys.front()))
        return {statement(QStringLiteral("%1 = %2 AND %3 > %4").arg(keys.front(), keyParams.front(), rowValue(keys.mid(1)),
                                                                  rowValue(keyParams.mid(1)))),
                statement(QStringLiteral("%1 > %2").arg(keys.front(), keyParams.front()))};
    return {statement(QStringLiteral("%1 > %2").arg(rowValue(keys), rowValue(keyParams)))};
}

std::unique_ptr<RowReader> StoreRows::read(const QVariant& mark, const QList<int>& only) const
{
    return std::make_unique<StoreReader>(m_store, *this, m_query, mark, only);
}

} // namespace vn::reporting
