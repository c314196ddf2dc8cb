#include "store/cursor.h"
#include "store/rankindex.h"
#include "store/viewwrite.h"

#include "store/big5.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/pagecells.h"
#include "store/sqltext.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewquery.h"

#include <QSet>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <algorithm>
#include <utility>

namespace vn::store {

namespace {

constexpr int kPageSize = 100;
// Pages of unchanged rows kept in memory: ten around the current row and two
// for a grid showing rows elsewhere; others are read again when needed.
constexpr int kWindowPages = 10;
constexpr int kProbePages = 2;

Status conflictStatus(bool english) { return updateConflictStatus(english); }

// Orders two values of one field type the way the store orders them.
int compareValues(const FieldDef& type, const QVariant& a, const QVariant& b)
{
    switch (type.type) {
    case FieldType::C:
    case FieldType::M: return big5Compare(a.toString(), b.toString());
    case FieldType::N: {
        const auto x = a.value<Decimal>(), y = b.value<Decimal>();
        return x < y ? -1 : y < x ? 1 : 0;
    }
    case FieldType::D: {
        const QDate x = a.toDate(), y = b.toDate();
        if (x == y) return 0;
        if (!x.isValid()) return -1;
        if (!y.isValid()) return 1;
        return x < y ? -1 : 1;
    }
    case FieldType::L: return int(a.toBool()) - int(b.toBool());
    case FieldType::I: return a.toInt() < b.toInt() ? -1 : a.toInt() > b.toInt() ? 1 : 0;
    }
    return 0;
}

bool sameValue(const FieldDef& type, const QVariant& a, const QVariant& b)
{
    // Texts must match exactly, not just sort alike; texts that match
    // exactly sort alike, so their order need not be asked.
    if (type.type == FieldType::C || type.type == FieldType::M)
        return a.toString() == b.toString();
    return compareValues(type, a, b) == 0;
}

} // namespace

Cursor::Cursor(DataSession& session, ViewDef view, QString alias, Buffering buffering)
    : m_session(session), m_view(std::move(view)), m_alias(std::move(alias)), m_buffering(buffering)
{
    auto terms = ViewQuery::orderTerms(m_view);
    if (terms) {
        m_terms = *terms;
        m_keyColumns = ViewQuery::orderColumns(m_view, m_terms);
    } else {
        m_setup = Status::fail(uiText(store().english(), "檢視設定錯誤: %1", "View setup error: %1").arg(terms.message()));
    }
    // A list that only reads (most of them) never needs the write-back's
    // SQL: it is made at the first write.
    // The first field of a name in any case answers it. Names are nearly
    // always in lower case: then a name in another case is the same name
    // only when spelt alike, and the names need no set of their own.
    const QList<ViewField>& fields = m_view.fields;
    m_fieldByName.reserve(fields.size());
    auto upper = [](QChar ch) { return ch.unicode() < 0x80 ? ch.unicode() >= 'A' && ch.unicode() <= 'Z' : ch.isUpper(); };
    const bool lowerCase = std::none_of(fields.cbegin(), fields.cend(), [&](const ViewField& f) {
        return std::any_of(f.name.cbegin(), f.name.cend(), upper);
    });
    QSet<QString> named;
    for (int i = 0; i < fields.size(); ++i) {
        const ViewField& f = fields[i];
        if (lowerCase) {
            if (!m_fieldByName.contains(f.name))
                m_fieldByName.insert(f.name, i);
        } else if (const QString lower = f.name.toLower(); !named.contains(lower)) {
            named.insert(lower);
            m_fieldByName.insert(f.name, i);
        }
    }
    clearRows();
}

void Cursor::prepareWrites() const
{
    if (m_writesPrepared)
        return;
    m_writesPrepared = true;
    QStringList inserted, marks;
    m_columnSql.reserve(m_view.fields.size());
    for (const ViewField& f : m_view.fields) {
        m_columnSql.append(Dialect::quoted(baseColumn(f)));
        if (f.updatable) {
            inserted.append(m_columnSql.last());
            marks.append(QStringLiteral("?"));
        }
    }
    if (inserted.isEmpty())
        m_insertSql = QStringLiteral("INSERT INTO ") + baseTableSql() + QStringLiteral(" DEFAULT VALUES RETURNING _rid");
    else
        m_insertSql = QStringLiteral("INSERT INTO ") + baseTableSql() + QStringLiteral(" (") + inserted.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING _rid");
}

int Cursor::fieldIndex(const QString& field) const
{
    // Names come mostly spelt as the view spells them; any other spelling is sought.
    const auto it = m_fieldByName.constFind(field);
    return it != m_fieldByName.constEnd() ? *it : m_view.fieldIndex(field);
}

Cursor::~Cursor()
{
    *m_alive = false;
}

Store& Cursor::store() const { return m_session.store(); }

QString Cursor::baseTableSql() const { return ViewQuery::baseTableSql(m_view); }

void Cursor::clearRows()
{
    m_win = Window{};
    m_win.start = 0;
    m_win.atEnd = true;
    m_probe.clear();
    m_count = 0;
    m_edited.clear();
    m_tail.clear();
    stand(At::End);
}

void Cursor::close()
{
    beginResetModel();
    clearRows();
    m_hasData = false;
    m_shown = 0;
    endResetModel();
}

void Cursor::fail(const Status& s) const { m_readStatus = s; }

QVariantMap Cursor::parameterValues() const
{
    QVariantMap params;
    for (const auto& name : m_view.parameters())
        params.insert(name, m_session.parameter(name));
    return params;
}

QVector<QVariant> Cursor::blankRow() const
{
    QVector<QVariant> values;
    values.reserve(m_view.fields.size());
    for (const auto& f : m_view.fields)
        values.append(f.type.emptyValue());
    return values;
}

const Cursor::Row& Cursor::shown(const Row& fetched) const
{
    if (!m_edited.isEmpty()) {
        auto it = m_edited.constFind(fetched.rid);
        if (it != m_edited.constEnd())
            return *it;
    }
    return fetched;
}

Cursor::Key Cursor::keyOf(const Row& r) const
{
    Key k;
    k.rid = r.rid;
    k.valid = true;
    const Dialect& dialect = store().dialect();
    for (int c : m_keyColumns)
        k.values.append(dialect.toSql(m_view.fields[c].type, fetchedAt(r, r.partial ? m_slotOf[c] : c)));
    return k;
}

QVariantMap Cursor::boundParams(const Key& k, const QVariantMap& params) const
{
    QVariantMap p = params;
    for (int i = 0; i < k.values.size(); ++i)
        p.insert(ViewQuery::keyParameter(i), k.values[i]);
    p.insert(ViewQuery::ridParameter(), k.rid);
    return p;
}

void Cursor::stand(At at, int index, bool bofFlag)
{
    m_at = at;
    m_index = at == At::End ? 0 : index;
    m_bof = bofFlag;
    m_onFollower = false;
}

// ---- reading pages -----------------------------------------------------------

QString Cursor::pageSql(const QString& bound, bool backwards, int limit, const QString& extra, bool offset,
                        const QString& extraField, bool pastEmpty) const
{
    return ViewQuery::pageSql(m_view, m_terms, bound, backwards, limit, extra, offset, m_pageColumns, extraField, pastEmpty, &store().dialect());
}

bool Cursor::pastEmpty(const QVariant& value) const
{
    return !value.isNull() && !value.toString().isEmpty() && !ViewQuery::partnerFrom(m_view, m_terms).isEmpty();
}

Result<QVector<Cursor::Row>> Cursor::readBackwards(const QString& bound, const QVariantMap& params) const
{
    // The rows with a partner come last: when a page of them is there, it
    // is the page; else the rows without one are read with them.
    if (!ViewQuery::partnerFrom(m_view, m_terms).isEmpty()) {
        auto rows = readRows(pageSql(bound, true, kPageSize, {}, false, {}, true), params);
        if (!rows || rows->size() == kPageSize)
            return rows;
    }
    return readRows(pageSql(bound, true, kPageSize), params);
}

Result<QVector<Cursor::Row>> Cursor::readRows(const QString& sql, const QVariantMap& params, Width width) const
{
    QVector<Row> rows;
    {
        // A page is read forwards; one row by its identity is answered whole,
        // which the server keeps prepared rather than planning it at each read.
        auto q = width == Width::Whole ? store().exec(sql, params) : store().readForwards(sql, params);
        if (!q)
            return q.status();
        const Dialect& dialect = store().dialect();
        StatementResult* engine = StatementResult::of(*q);
        RawCell cell;
        // The statement's columns after the row identity: the page's
        // fields, or every field in order.
        const bool partial = width == Width::Page && !m_pageColumns.isEmpty();
        const int columns = partial ? int(m_pageColumns.size()) : int(m_view.fields.size());
        // A page holds thousands of values and a grid shows a few dozen:
        // they stay in one buffer as the engine gave them, each converted
        // when it is read. A driver without such a read gives values,
        // converted here, once, to their field's type.
        auto cells = std::make_shared<PageCells>(columns);
        const int expected = width == Width::Whole ? 1 : kPageSize;
        cells->reserve(expected, columns * 8);
        rows.reserve(expected);
        while (q->next()) {
            Row r;
            r.rid = engine && engine->cell(0, cell) && cell.kind == RawCell::Integer ? cell.integer : q->value(0).toLongLong();
            r.partial = partial;
            r.cellRow = int(rows.size());
            for (int j = 0; j < columns; ++j) {
                if (engine && engine->cell(j + 1, cell)) {
                    cells->add(cell);
                } else {
                    // A value the store does not hold stays no value, not an empty one.
                    const QVariant raw = q->value(j + 1);
                    const FieldDef& type = m_view.fields[partial ? m_pageColumns[j] : j].type;
                    cells->addValue(raw.isNull() ? QVariant() : dialect.fromSql(type, raw));
                }
            }
            rows.append(std::move(r));
        }
        if (Status s = store().readStatus(*q); !s)
            return s;
        std::shared_ptr<const PageCells> shared = std::move(cells);
        for (Row& r : rows)
            r.cells = shared;
    }   // the statement ends with its page: no read is held between pages
    return rows;
}

QVariant Cursor::fetchedAt(const Row& r, int slot) const
{
    if (!r.cells)
        return r.orig.value(slot);
    if (slot < 0 || slot >= r.cells->columns())
        return {};
    const int field = r.partial ? m_pageColumns[slot] : slot;
    return r.cells->value(r.cellRow, slot, m_view.fields[field].type, store().dialect());
}

Result<QVector<Cursor::Row>> Cursor::readRowOf(qint64 rid, QVariantMap params) const
{
    if (m_rowSql.isEmpty())
        m_rowSql = ViewQuery::rowSql(m_view);
    params.insert(QStringLiteral("vrid"), rid);
    return readRows(m_rowSql, params, Width::Whole);
}

Status Cursor::complete(const Row& r) const
{
    if (!r.partial && !r.cells)
        return Status::ok();
    // The rows a cursor holds are its own, never const ones: filling in
    // what a row had not read or converted yet changes nothing a caller
    // has seen.
    Row& held = const_cast<Row&>(r);
    QVector<QVariant> values;
    values.reserve(m_view.fields.size());
    if (!r.partial) {
        for (int i = 0; i < m_view.fields.size(); ++i)
            values.append(fetchedAt(held, i));
    } else {
        auto whole = readRowOf(r.rid, m_params);
        if (!whole)
            return whole.status();
        // The page's fields stay as the page read them (what was shown of
        // a row does not change under its viewer); a row the view no
        // longer holds has no value for the rest.
        const Row* rest = whole->isEmpty() ? nullptr : &whole->first();
        for (int i = 0; i < m_view.fields.size(); ++i) {
            const int slot = m_slotOf[i];
            values.append(slot >= 0 ? fetchedAt(held, slot) : rest ? fetchedAt(*rest, i) : QVariant());
        }
    }
    held.orig = std::move(values);
    held.cells.reset();
    held.cellRow = 0;
    held.partial = false;
    return Status::ok();
}

QVariant Cursor::cellOf(const Row& r, int column, bool fetched) const
{
    if (r.partial) {
        // Never edited: as read is as shown.
        if (const int slot = m_slotOf[column]; slot >= 0)
            return fetchedAt(r, slot);
        if (Status s = complete(r); !s) {
            fail(s);
            return {};
        }
    }
    // A row still in its page's cells is unedited.
    if (r.cells)
        return fetchedAt(r, column);
    return (fetched ? r.orig : current(r)).value(column);
}

Status Cursor::setPageFields(const QStringList& fields)
{
    if (m_hasData)
        return Status::fail(QStringLiteral("Cursor::setPageFields: the cursor has read rows"));
    for (const QString& name : fields)
        if (fieldIndex(name) < 0)
            return Status::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(name));
    m_pageFields = fields;
    layOutPage();
    return Status::ok();
}

void Cursor::layOutPage()
{
    QVector<bool> on(m_view.fields.size(), m_pageFields.isEmpty());
    for (const QString& name : std::as_const(m_pageFields))
        on[fieldIndex(name)] = true;
    // The order's fields are every page's bounds.
    for (int c : std::as_const(m_keyColumns))
        if (c >= 0)
            on[c] = true;
    m_pageColumns.clear();
    m_slotOf.clear();
    m_firstSql.clear();
    if (on.contains(false)) {
        for (int i = 0; i < on.size(); ++i) {
            m_slotOf.append(on[i] ? int(m_pageColumns.size()) : -1);
            if (on[i])
                m_pageColumns.append(i);
        }
    }
}

Status Cursor::reorder(const QString& orderBy)
{
    if (hasPending())
        return pendingEditsStatus(store().english());
    ViewDef ordered = m_view;
    ordered.orderBy = orderBy;
    auto terms = ViewQuery::orderTerms(ordered);
    if (!terms)
        return Status::fail(uiText(store().english(), "檢視設定錯誤: %1", "View setup error: %1").arg(terms.message()));
    // Kept to go back to when the new order's first page cannot be read.
    const QString oldOrder = m_view.orderBy;
    QStringList oldTerms = std::exchange(m_terms, *terms);
    QList<int> oldKeys = std::exchange(m_keyColumns, ViewQuery::orderColumns(ordered, m_terms));
    const Status oldSetup = std::exchange(m_setup, Status::ok());
    m_view.orderBy = orderBy;
    layOutPage();
    const QVariantMap params = parameterValues();
    auto w = readFirst(params);
    if (!w) {
        m_view.orderBy = oldOrder;
        m_terms = std::move(oldTerms);
        m_keyColumns = std::move(oldKeys);
        m_setup = oldSetup;
        layOutPage();
        return w.status();
    }
    replaceRows(params, [&] {
        install(std::move(*w));
        stand(m_win.rows.isEmpty() ? At::End : At::Window);
    });
    return moved();
}

Cursor::Window Cursor::windowOf(QVector<Row> rows, qint64 start, bool atEnd) const
{
    Window w;
    w.rows = std::move(rows);
    w.start = start;
    w.atEnd = atEnd;
    if (!w.rows.isEmpty()) {
        w.first = keyOf(w.rows.first());
        w.last = keyOf(w.rows.last());
    }
    return w;
}

void Cursor::install(Window w)
{
    m_win = std::move(w);
    if (m_win.atEnd && m_win.start >= 0)
        m_count = m_win.start + m_win.rows.size();
}

Result<Cursor::Window> Cursor::readFirst(const QVariantMap& params) const
{
    // Every requery reads it: made once for the page's fields.
    if (m_firstSql.isEmpty())
        m_firstSql = pageSql({}, false, kPageSize);
    auto rows = readRows(m_firstSql, params);
    if (!rows)
        return rows.status();
    const bool all = rows->size() < kPageSize;
    return windowOf(std::move(*rows), 0, all);
}

Result<Cursor::Window> Cursor::readLast() const
{
    auto rows = readBackwards({}, m_params);
    if (!rows)
        return rows.status();
    std::reverse(rows->begin(), rows->end());
    const qint64 n = rows->size();
    return windowOf(std::move(*rows), n < kPageSize ? 0 : m_count >= 0 ? std::max<qint64>(0, m_count - n) : -1, true);
}

// The rows from the first one whose field is not less than value; no rows
// when there is none.
Result<Cursor::Window> Cursor::readFrom(const ViewField& f, const QVariant& value, const QVariantMap& params) const
{
    QVariantMap p = params;
    p.insert(QStringLiteral("vloc"), store().dialect().toSql(f.type, value));
    const bool leading = !m_keyColumns.isEmpty() && &m_view.fields[m_keyColumns.first()] == &f;
    const bool partnerPage = leading && pastEmpty(p.value(QStringLiteral("vloc")));
    // A partner's page is read along the partner's index from the value
    // found. Planned for that value, the server guesses how many partner
    // rows lie past it, and takes other steps for a value near the end
    // (a scan of a short partner table, a plain sort) than for one before:
    // the plan for any values would then not match it and the page would
    // be planned anew at every find. The value is bound where the plan does
    // not rest on it, so every find runs the one plan, along the index.
    const QString bound = partnerPage ? store().dialect().unplannedValueSql(QStringLiteral(":vloc"), f.type.type) : QStringLiteral(":vloc");
    const QString from = ViewQuery::fieldExpression(m_view, f) + QStringLiteral(" >= ") + bound;
    // On the order's first field those rows are the page itself.
    auto rows = readRows(pageSql({}, false, leading ? kPageSize : 1, from, false, f.name, partnerPage), p);
    if (!rows)
        return rows.status();
    if (leading || rows->isEmpty())
        return windowOf(std::move(*rows), -1, leading && rows->size() < kPageSize);
    return readAtKey(keyOf(rows->first()), params);
}

// The page that starts with the row of key k.
Result<Cursor::Window> Cursor::readAtKey(const Key& k, const QVariantMap& params) const
{
    auto rows = readRows(pageSql(QStringLiteral(">="), false, kPageSize, {}, false, {}, pastEmpty(k.values.value(0))), boundParams(k, params));
    if (!rows)
        return rows.status();
    const bool all = rows->size() < kPageSize;
    return windowOf(std::move(*rows), -1, all);
}

// The page holding stored row `row` (from 0): a page a grid looked at, or
// one read by its place.
Result<Cursor::Window> Cursor::readPage(qint64 page) const
{
    for (const auto& [number, rows] : std::as_const(m_probe))
        if (number == page)
            return windowOf(rows, page * kPageSize, rows.size() < kPageSize || page * kPageSize + rows.size() == m_count);
    QVariantMap p = m_params;
    p.insert(QStringLiteral("voff"), page * kPageSize);
    auto rows = readRows(pageSql({}, false, kPageSize, {}, true), p);
    if (!rows)
        return rows.status();
    const bool all = rows->size() < kPageSize;
    return windowOf(std::move(*rows), page * kPageSize, all);
}

// Reads the page before the window's first row or after its last one and
// adds it, dropping pages at the other end beyond the window's size (never
// the current row). Answers the number of rows read.
Result<int> Cursor::extend(Side side)
{
    const bool after = side == Side::After;
    const Key& from = after ? m_win.last : m_win.first;
    if (!from.valid)
        return 0;
    auto rows = after ? readRows(pageSql(QStringLiteral(">"), false, kPageSize, {}, false, {}, pastEmpty(from.values.value(0))),
                                 boundParams(from, m_params))
                      : readBackwards(QStringLiteral("<"), boundParams(from, m_params));
    if (!rows)
        return rows.status();
    QVector<Row> got = std::move(*rows);
    const int n = int(got.size());
    if (after) {
        if (n)
            m_win.last = keyOf(got.last());
        m_win.rows.reserve(m_win.rows.size() + n);
        for (Row& r : got)
            m_win.rows.append(std::move(r));
        if (n < kPageSize) {
            m_win.atEnd = true;
            if (m_win.start >= 0)
                m_count = m_win.start + m_win.rows.size();
        }
    } else {
        std::reverse(got.begin(), got.end());
        if (n)
            m_win.first = keyOf(got.first());
        for (Row& r : m_win.rows)
            got.append(std::move(r));
        m_win.rows = std::move(got);
        if (m_at == At::Window)
            m_index += n;
        m_win.start = n < kPageSize ? 0 : m_win.start >= 0 ? m_win.start - n : -1;
    }
    const int excess = int(m_win.rows.size()) - kWindowPages * kPageSize;
    if (excess > 0) {
        const bool here = m_at == At::Window;
        if (after) {
            const int drop = here ? std::min(excess, m_index) : excess;
            if (drop > 0) {
                m_win.rows.remove(0, drop);
                if (here)
                    m_index -= drop;
                if (m_win.start >= 0)
                    m_win.start += drop;
                m_win.first = keyOf(m_win.rows.first());
            }
        } else {
            const int drop = here ? std::min<int>(excess, int(m_win.rows.size()) - 1 - m_index) : excess;
            if (drop > 0) {
                m_win.rows.resize(m_win.rows.size() - drop);
                m_win.atEnd = false;
                m_win.last = keyOf(m_win.rows.last());
            }
        }
    }
    return n;
}

qint64 Cursor::knownStart() const
{
    if (m_win.start >= 0)
        return m_win.start;
    if (m_win.atEnd && m_count >= 0)
        return std::max<qint64>(0, m_count - m_win.rows.size());
    return -1;
}

Result<qint64> Cursor::windowStart() const
{
    if (const qint64 known = knownStart(); known >= 0)
        return known;
    // Rows that end with the last one start as many rows before the end:
    // a count of the whole view is cheaper than of the rows before them.
    if (m_win.atEnd) {
        auto n = storedCount();
        if (!n)
            return n.status();
        return knownStart();
    }
    Key k;
    QString bound;
    if (m_win.first.valid) {
        k = m_win.first;
        bound = QStringLiteral("<");
    } else if (m_win.last.valid) {
        k = m_win.last;
        bound = QStringLiteral("<=");
    } else {
        return storedCount();
    }
    // A long view's place comes from the store's sample of its order.
    auto ranked = store().ranks().rowsBefore(m_view, m_terms, m_params, k.values, k.rid, bound);
    if (!ranked)
        return ranked.status();
    if (*ranked) {
        m_win.start = **ranked;
    } else {
        auto n = store().scalar(ViewQuery::countSql(m_view, m_terms, bound, pastEmpty(k.values.value(0))), boundParams(k, m_params));
        if (!n)
            return n.status();
        m_win.start = n->toLongLong();
        store().ranks().counted(m_view, m_terms, m_params, m_win.start);
    }
    if (m_count >= 0)
        m_count = std::max<qint64>(m_count, m_win.start + m_win.rows.size());
    return m_win.start;
}

Result<qint64> Cursor::storedCount() const
{
    if (m_count >= 0)
        return m_count;
    if (m_win.atEnd && m_win.start >= 0) {
        m_count = m_win.start + m_win.rows.size();
        return m_count;
    }
    auto ranked = store().ranks().rowCount(m_view, m_terms, m_params);
    if (!ranked)
        return ranked.status();
    if (*ranked) {
        m_count = **ranked;
    } else {
        auto n = store().scalar(ViewQuery::countSql(m_view, m_terms), m_params);
        if (!n)
            return n.status();
        m_count = n->toLongLong();
        store().ranks().counted(m_view, m_terms, m_params, m_count);
    }
    if (m_win.start >= 0)
        m_count = std::max<qint64>(m_count, m_win.start + m_win.rows.size());
    return m_count;
}

const Cursor::Row* Cursor::rowAt(qint64 row) const
{
    if (row < 0)
        return nullptr;
    // Appended rows follow every stored one: only they need the count. A
    // stored row is one of a page read, and no row is past the last page.
    if (m_count >= 0 || !m_tail.isEmpty()) {
        auto count = storedCount();
        if (!count) {
            fail(count.status());
            return nullptr;
        }
        if (row >= *count) {
            const qint64 j = row - *count;
            return j < m_tail.size() ? &m_tail[j] : nullptr;
        }
    }
    auto start = windowStart();
    if (!start) {
        fail(start.status());
        return nullptr;
    }
    if (row >= *start && row < *start + m_win.rows.size())
        return &shown(m_win.rows[row - *start]);
    const qint64 page = row / kPageSize;
    const qint64 at = row - page * kPageSize;
    for (int i = 0; i < m_probe.size(); ++i) {
        if (m_probe[i].first != page)
            continue;
        m_probe.move(i, m_probe.size() - 1);
        const auto& rows = m_probe.last().second;
        return at < rows.size() ? &shown(rows[at]) : nullptr;
    }
    // A page right after rows held is read on from the last of them (a grid
    // scrolling down reads each page once); another one by its place.
    const Row* before = nullptr;
    const qint64 last = page * kPageSize - 1;
    if (last >= *start && last < *start + m_win.rows.size())
        before = &m_win.rows[last - *start];
    for (const auto& [number, held] : std::as_const(m_probe))
        if (number == page - 1 && held.size() == kPageSize)
            before = &held.last();
    Result<QVector<Row>> rows = before
        ? readRows(pageSql(QStringLiteral(">"), false, kPageSize, {}, false, {}, pastEmpty(keyOf(*before).values.value(0))),
                   boundParams(keyOf(*before), m_params))
        : readRows(pageSql({}, false, kPageSize, {}, true),
                   [&] { QVariantMap p = m_params; p.insert(QStringLiteral("voff"), page * kPageSize); return p; }());
    if (!rows) {
        fail(rows.status());
        return nullptr;
    }
    m_probe.append({page, std::move(*rows)});
    while (m_probe.size() > kProbePages)
        m_probe.removeFirst();
    const auto& got = m_probe.last().second;
    return at < got.size() ? &shown(got[at]) : nullptr;
}

const Cursor::Row* Cursor::currentRow() const
{
    switch (m_at) {
    case At::Window: return &shown(m_win.rows[m_index]);
    case At::Tail: return &m_tail[m_index];
    case At::End: return nullptr;
    }
    return nullptr;
}

int Cursor::loadedRowCount() const
{
    qsizetype n = m_win.rows.size();
    for (const auto& page : m_probe)
        n += page.second.size();
    return int(n);
}

// After rows were written away: the current row is one the cursor holds.
Status Cursor::settle()
{
    if (m_at == At::Window && m_index >= m_win.rows.size()) {
        if (!m_win.atEnd) {
            auto n = extend(Side::After);
            if (!n) {
                stand(At::End);
                return n.status();
            }
        }
        if (m_index >= m_win.rows.size()) {
            const bool follower = m_onFollower;
            stand(m_tail.isEmpty() ? At::End : At::Tail);
            m_onFollower = follower;
        }
    }
    if (m_at == At::Tail && m_index >= m_tail.size())
        stand(At::End);
    return Status::ok();
}

// ---- navigation ------------------------------------------------------------

int Cursor::reccount() const
{
    auto count = storedCount();
    if (!count) {
        fail(count.status());
        return 0;
    }
    return int(*count + m_tail.size());
}

int Cursor::recno() const
{
    if (m_at == At::End)
        return reccount() + 1;
    // The rows before the window, or every stored row before the appended ones.
    auto before = m_at == At::Window ? windowStart() : storedCount();
    if (!before) {
        fail(before.status());
        return 0;
    }
    return int(*before + m_index + 1);
}

bool Cursor::bof() const
{
    if (m_bof)
        return true;
    if (m_at != At::End || !m_tail.isEmpty() || !m_win.rows.isEmpty())
        return false;
    return reccount() == 0;
}

qint64 Cursor::rowIdentity() const
{
    const Row* r = currentRow();
    return !r ? 0 : r->serial ? -r->serial : r->rid;
}

int Cursor::modelRow(qint64 row) const
{
    if (m_growing)
        return row >= 0 && row < m_shown ? int(row) : -1;
    return m_count >= 0 && row >= 0 ? int(row) : -1;
}

qint64 Cursor::currentModelRow() const
{
    if (m_count < 0 && !m_growing)
        return -1;
    switch (m_at) {
    case At::Window: {
        const qint64 start = knownStart();
        return start < 0 ? -1 : modelRow(start + m_index);
    }
    case At::Tail: return m_count < 0 ? -1 : modelRow(m_count + m_index);
    case At::End: return -1;
    }
    return -1;
}

qint64 Cursor::knownRows() const
{
    if (m_count >= 0)
        return m_count + m_tail.size();
    qint64 n = 0;
    if (const qint64 start = knownStart(); start >= 0)
        n = start + m_win.rows.size();
    for (const auto& [page, rows] : std::as_const(m_probe))
        if (!rows.isEmpty())
            n = std::max<qint64>(n, page * kPageSize + rows.size());
    return n;
}

void Cursor::showThrough(qint64 rows)
{
    if (!m_growing || rows <= m_shown)
        return;
    beginInsertRows({}, int(m_shown), int(rows - 1));
    m_shown = rows;
    endInsertRows();
}

void Cursor::setGrowing(bool on)
{
    if (on == m_growing)
        return;
    beginResetModel();
    m_growing = on;
    m_shown = on && m_hasData ? knownRows() : 0;
    endResetModel();
}

bool Cursor::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_growing && m_hasData && (m_count < 0 || m_shown < m_count + m_tail.size());
}

void Cursor::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    if (m_count < 0) {
        // The page that holds the first row not shown (the rows shown end
        // anywhere after a find): when it is short, the rows end with it.
        const qint64 pageEnd = (m_shown / kPageSize + 1) * kPageSize;
        m_readStatus = Status::ok();
        rowAt(m_shown);
        if (!m_readStatus)
            return;
        const qint64 known = knownRows();
        if (known < pageEnd && m_count < 0 && m_tail.isEmpty())
            m_count = known;
    }
    showThrough(knownRows());
}

Status Cursor::leaveRow()
{
    const Row* r = currentRow();
    if (m_buffering == Buffering::Row && r && r->state != RowState::Clean)
        if (Status s = tableupdate(false, false); !s)
            return s;
    return settle();
}

qint64 Cursor::rowsThroughCurrent() const
{
    if (m_at == At::End)
        return knownRows();
    qint64 row = -1;
    if (m_at == At::Tail) {
        row = m_count < 0 ? -1 : m_count + m_index;
    } else if (auto start = windowStart(); start) {
        row = *start + m_index;
    } else {
        fail(start.status());
    }
    return std::max(row + 1, knownRows());
}

Status Cursor::moved()
{
    // A growing grid shows the rows down to the current one.
    if (m_growing && m_at != At::End)
        showThrough(rowsThroughCurrent());
    Q_EMIT currentRowChanged();
    return Status::ok();
}

Status Cursor::mayRequery() const
{
    if (hasPending())
        return pendingEditsStatus(store().english());
    return m_setup;
}

void Cursor::replaceRows(const QVariantMap& params, const std::function<void()>& place)
{
    if (m_growing && m_hasData) {
        // A growing grid keeps the rows it shows and is told that their
        // values changed, and of the rows it gains: a reset would have its
        // row header drop every row and take each one again (an entry per
        // row), so a find deep in a long list would cost in proportion to
        // the rows above the one found. Fewer rows than shown are a reset.
        const qint64 was = m_shown;
        clearRows();
        m_params = params;
        m_count = -1;
        place();
        const qint64 now = rowsThroughCurrent();
        if (now < was) {
            beginResetModel();
            m_shown = now;
            endResetModel();
            return;
        }
        if (was > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(int(was) - 1, columnCount() - 1));
        showThrough(now);
        return;
    }
    beginResetModel();
    clearRows();
    m_params = params;
    m_count = -1;
    m_hasData = true;
    place();
    if (m_growing)
        m_shown = knownRows();
    endResetModel();
}

Status Cursor::requery()
{
    if (Status s = mayRequery(); !s)
        return s;
    const QVariantMap params = parameterValues();
    auto w = readFirst(params);
    if (!w)
        return w.status();
    replaceRows(params, [&] {
        install(std::move(*w));
        stand(m_win.rows.isEmpty() ? At::End : At::Window);
    });
    return moved();
}

Result<bool> Cursor::requery(const QString& field, const QVariant& value)
{
    if (Status s = mayRequery(); !s)
        return s;
    const ViewField* f = m_view.field(field);
    if (!f)
        return Result<bool>::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(field));
    auto coerced = f->type.coerce(value, store().english());
    if (!coerced)
        return coerced.status();
    const QVariantMap params = parameterValues();
    auto w = readFrom(*f, *coerced, params);
    if (!w)
        return w.status();
    const bool found = !w->rows.isEmpty();
    replaceRows(params, [&] {
        if (found) {
            install(std::move(*w));
            stand(At::Window);
        } else {
            // Every row comes before the value: past the last one.
            m_win = Window{};
            m_win.atEnd = true;
            stand(At::End);
        }
    });
    if (Status s = moved(); !s)
        return s;
    return found;
}

Status Cursor::first()
{
    if (m_at == At::Window && m_index == 0 && knownStart() == 0)
        return moved();
    if (Status s = leaveRow(); !s)
        return s;
    if (knownStart() != 0 || (m_win.rows.isEmpty() && !m_win.atEnd)) {
        auto w = readFirst(m_params);
        if (!w)
            return w.status();
        install(std::move(*w));
    }
    if (!m_win.rows.isEmpty())
        stand(At::Window);
    else
        stand(m_tail.isEmpty() ? At::End : At::Tail);
    return moved();
}

// Stands on the last stored row, reading the last page when the window
// does not end with it; false when there is no stored row.
Result<bool> Cursor::toLastStored()
{
    if (!m_win.atEnd || (m_win.rows.isEmpty() && knownStart() != 0)) {
        auto w = readLast();
        if (!w)
            return w.status();
        install(std::move(*w));
    }
    if (m_win.rows.isEmpty())
        return false;
    stand(At::Window, int(m_win.rows.size()) - 1);
    return true;
}

Status Cursor::last()
{
    const bool there = m_tail.isEmpty() ? m_at == At::Window && m_win.atEnd && m_index == m_win.rows.size() - 1
                                        : m_at == At::Tail && m_index == m_tail.size() - 1;
    if (there)
        return moved();
    if (Status s = leaveRow(); !s)
        return s;
    if (!m_tail.isEmpty()) {
        stand(At::Tail, int(m_tail.size()) - 1);
        return moved();
    }
    auto stored = toLastStored();
    if (!stored)
        return stored.status();
    if (!*stored)
        stand(At::End);
    return moved();
}

Status Cursor::next()
{
    if (eof())
        return Status::ok();
    if (Status s = leaveRow(); !s)
        return s;
    // A row written away leaves its follower standing in its place.
    if (std::exchange(m_onFollower, false) || eof())
        return moved();
    if (m_at == At::Tail) {
        if (m_index + 1 < m_tail.size())
            stand(At::Tail, m_index + 1);
        else
            stand(At::End);
        return moved();
    }
    if (m_index + 1 >= m_win.rows.size() && !m_win.atEnd) {
        auto n = extend(Side::After);
        if (!n)
            return n.status();
    }
    if (m_index + 1 < m_win.rows.size())
        stand(At::Window, m_index + 1);
    else
        stand(m_tail.isEmpty() ? At::End : At::Tail);
    return moved();
}

Status Cursor::previous()
{
    if (m_at == At::Window && m_index == 0 && knownStart() == 0) {
        stand(At::Window, 0, true);
        return moved();
    }
    if (Status s = leaveRow(); !s)
        return s;
    m_onFollower = false;
    switch (m_at) {
    case At::End:
    case At::Tail: {
        // The appended row before, else the last stored row.
        const int before = m_at == At::Tail ? m_index - 1 : int(m_tail.size()) - 1;
        if (before >= 0) {
            stand(At::Tail, before);
            break;
        }
        const At was = m_at;
        auto stored = toLastStored();
        if (!stored)
            return stored.status();
        if (!*stored)
            stand(was, 0, true);
        break;
    }
    case At::Window:
        if (m_index > 0) {
            stand(At::Window, m_index - 1);
        } else if (knownStart() == 0) {
            stand(At::Window, 0, true);
        } else {
            auto n = extend(Side::Before);
            if (!n)
                return n.status();
            stand(At::Window, *n > 0 ? m_index - 1 : 0, *n == 0);
        }
        break;
    }
    return moved();
}

Status Cursor::go(int recno)
{
    // Uncounted stored rows: the row is there when its page holds it.
    const bool uncounted = m_count < 0 && m_tail.isEmpty();
    if (uncounted) {
        m_readStatus = Status::ok();
        if (recno < 1 || !rowAt(recno - 1))
            return m_readStatus.isOk() ? Status::fail(uiText(store().english(), "記錄超出範圍", "Record is out of range")) : m_readStatus;
    } else {
        auto total = storedCount();
        if (!total)
            return total.status();
        if (recno < 1 || recno > *total + m_tail.size())
            return Status::fail(uiText(store().english(), "記錄超出範圍", "Record is out of range"));
    }
    if (this->recno() == recno)
        return moved();
    if (Status s = leaveRow(); !s)
        return s;
    const qint64 row = recno - 1;
    // A row-buffered write may have changed the rows: counted again if so.
    auto count = m_count < 0 && m_tail.isEmpty() ? Result<qint64>(row + 1) : storedCount();
    if (!count)
        return count.status();
    if (row >= *count) {
        if (row - *count < m_tail.size())
            stand(At::Tail, int(row - *count));
        else
            stand(At::End);
        return moved();
    }
    auto start = windowStart();
    if (!start)
        return start.status();
    // A window that ends with the last row knows its start from the count
    // alone, without holding it.
    qint64 from = *start;
    if (row < from || row >= from + m_win.rows.size()) {
        auto w = readPage(row / kPageSize);
        if (!w)
            return w.status();
        install(std::move(*w));
        from = m_win.start;
    }
    if (row - from < m_win.rows.size())
        stand(At::Window, int(row - from));
    else
        stand(At::End);
    return moved();
}

// Moves to the rows of w, standing on its first: the current row is left
// first (a row-buffered change is written), and w read again when that
// write changed what the store holds.
Result<bool> Cursor::standOn(Result<Window> w, const std::function<Result<Window>()>& readAgain)
{
    if (!w)
        return w.status();
    if (w->rows.isEmpty())
        return false;
    const Row* r = currentRow();
    const bool writes = m_buffering == Buffering::Row && r && r->state != RowState::Clean;
    if (writes) {
        if (Status s = leaveRow(); !s)
            return s;
        w = readAgain();
        if (!w)
            return w.status();
        if (w->rows.isEmpty()) {
            stand(At::End);
            if (Status s = moved(); !s)
                return s;
            return false;
        }
    }
    install(std::move(*w));
    stand(At::Window);
    if (Status s = moved(); !s)
        return s;
    return true;
}

Result<bool> Cursor::locate(const QString& field, const QVariant& value)
{
    const ViewField* f = m_view.field(field);
    if (!f)
        return Result<bool>::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(field));
    auto coerced = f->type.coerce(value, store().english());
    if (!coerced)
        return coerced.status();
    if (!hasPending() || knownStart() != 0 || !m_win.atEnd) {
        auto read = [&] { return readFrom(*f, *coerced, m_params); };
        return standOn(read(), read);
    }
    // Unwritten edits in a set held whole: the values as edited count.
    const int column = fieldIndex(field);
    std::optional<Ref> found;
    for (const Row& fetched : std::as_const(m_win.rows)) {
        const Row& r = shown(fetched);
        if (r.state != RowState::Deleted && compareValues(f->type, cellOf(r, column), *coerced) >= 0) {
            found = refOf(r);
            break;
        }
    }
    for (const Row& r : std::as_const(m_tail)) {
        if (found)
            break;
        if (compareValues(f->type, current(r)[column], *coerced) >= 0)
            found = refOf(r);
    }
    if (!found)
        return false;
    if (Status s = leaveRow(); !s)
        return s;
    stand(At::End);
    for (int i = 0; i < m_win.rows.size(); ++i)
        if (!found->serial && m_win.rows[i].rid == found->rid)
            stand(At::Window, i);
    for (int i = 0; i < m_tail.size(); ++i)
        if (found->serial && m_tail[i].serial == found->serial)
            stand(At::Tail, i);
    if (Status s = moved(); !s)
        return s;
    return !eof();
}

Result<bool> Cursor::seek(const QString& tagName, const QVariant& value)
{
    const TableDef* table = store().catalog().table(m_view.baseTable);
    const TagDef* tag = table ? table->tag(tagName) : nullptr;
    if (!tag || tag->expressions.isEmpty())
        return Result<bool>::fail(uiText(store().english(), "沒有索引 %1", "No index tag %1").arg(tagName));
    const QString expr = tag->expressions.first();
    const QString key = value.toString();
    qint64 rid = 0;
    {
        auto q = store().exec(QStringLiteral("SELECT _rid, ") + expr + QStringLiteral(" FROM ") + baseTableSql() + QStringLiteral(" WHERE ")
                                  + expr + QStringLiteral(" >= :v ORDER BY ") + tag->expressions.join(QStringLiteral(", "))
                                  + QStringLiteral(", _rid LIMIT 1"),
                              {{QStringLiteral("v"), store().dialect().paramToSql(value)}});
        if (!q)
            return q.status();
        // A key that begins with the value sought counts as found.
        if (q->next() && q->value(1).toString().startsWith(key.trimmed()))
            rid = q->value(0).toLongLong();
    }
    // The row's place in the view, when the view holds it.
    auto read = [&]() -> Result<Window> {
        if (!rid)
            return Window{};
        auto row = readRowOf(rid, m_params);
        if (!row)
            return row.status();
        if (row->isEmpty())
            return Window{};
        return readAtKey(keyOf(row->first()), m_params);
    };
    auto found = standOn(read(), read);
    if (!found || *found)
        return found;
    if (Status s = leaveRow(); !s)
        return s;
    stand(At::End);
    if (Status s = moved(); !s)
        return s;
    return false;
}

// ---- values ----------------------------------------------------------------

QVariant Cursor::value(const QString& field) const
{
    return value(fieldIndex(field));
}

QVariant Cursor::value(int column) const
{
    if (column < 0 || column >= m_view.fields.size())
        return {};
    const Row* r = currentRow();
    if (!r)
        return m_view.fields[column].type.emptyValue();
    return cellOf(*r, column);
}

QVariant Cursor::valueAt(int row, int column) const
{
    if (column < 0 || column >= m_view.fields.size())
        return {};
    const Row* r = rowAt(row);
    return r ? cellOf(*r, column) : QVariant();
}

QVector<QVariant> Cursor::valuesAt(int row) const
{
    const Row* r = rowAt(row);
    if (!r)
        return {};
    const int fields = int(m_view.fields.size());
    // An edited or appended row holds its values whole: shared, not copied.
    if (!r->partial && !r->cells && current(*r).size() == fields)
        return current(*r);
    QVector<QVariant> out;
    out.reserve(fields);
    for (int column = 0; column < fields; ++column)
        out.append(cellOf(*r, column));
    return out;
}

QVariant Cursor::oldValueAt(int row, int column) const
{
    if (column < 0 || column >= m_view.fields.size())
        return {};
    const Row* r = rowAt(row);
    if (!r)
        return {};
    if (r->state == RowState::Appended)
        return m_view.fields[column].type.emptyValue();
    return cellOf(*r, column, true);
}

QVariant Cursor::oldValue(const QString& field) const
{
    const int column = fieldIndex(field);
    const Row* r = currentRow();
    if (column < 0 || !r)
        return {};
    if (r->state == RowState::Appended)
        return m_view.fields[column].type.emptyValue();
    return cellOf(*r, column, true);
}

Result<QVariant> Cursor::curValue(const QString& field)
{
    const ViewField* f = m_view.field(field);
    const Row* r = currentRow();
    if (!f || !r)
        return Result<QVariant>::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(field));
    if (r->rid == 0 || r->serial)
        return f->type.emptyValue();
    auto q = store().exec(QStringLiteral("SELECT ") + ViewQuery::fieldExpression(m_view, *f) + QStringLiteral(" FROM ")
                              + (m_view.from.isEmpty() ? baseTableSql() : m_view.from) + QStringLiteral(" WHERE ")
                              + Dialect::quoted(m_view.baseAlias()) + QStringLiteral("._rid = :rid"),
                          {{QStringLiteral("rid"), r->rid}});
    if (!q)
        return q.status();
    if (!q->next())
        return f->type.emptyValue();
    const QVariant raw = q->value(0);
    return raw.isNull() ? QVariant() : store().dialect().fromSql(f->type, raw);
}

Status Cursor::setValue(const QString& field, const QVariant& value)
{
    const Row* r = currentRow();
    if (!r)
        return noCurrentRecordStatus(store().english());
    const int column = fieldIndex(field);
    if (column < 0)
        return Status::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(field));
    return setCell(*r, column, value, currentModelRow());
}

Status Cursor::setValues(const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (Status s = setValue(it.key(), *it); !s)
            return s;
    return Status::ok();
}

Status Cursor::setValueAt(int row, int column, const QVariant& value) { return setValuesAt(row, {{column, value}}); }

Status Cursor::setValuesAt(int row, const QList<std::pair<int, QVariant>>& values)
{
    for (const auto& [column, value] : values)
        if (column < 0 || column >= m_view.fields.size())
            return Status::fail(uiText(store().english(), "記錄超出範圍", "Record is out of range"));
    m_readStatus = Status::ok();
    const Row* r = rowAt(row);
    if (!r)
        return m_readStatus.isOk() ? Status::fail(uiText(store().english(), "記錄超出範圍", "Record is out of range")) : m_readStatus;
    // Every value is taken before any is set.
    QVarLengthArray<std::pair<int, QVariant>, 8> cells;
    for (const auto& [column, value] : values) {
        auto coerced = m_view.fields[column].type.coerce(value);
        if (!coerced)
            return coerced.status();
        cells.append({column, std::move(*coerced)});
    }
    return setCells(*r, cells.data(), cells.size(), modelRow(row));
}

// Keeps the row's edit: an appended row in the tail, a stored one among
// the edited rows.
Cursor::Row& Cursor::keep(Row row)
{
    if (row.serial) {
        for (Row& t : m_tail)
            if (t.serial == row.serial)
                return t = std::move(row);
    }
    const qint64 rid = row.rid;
    return m_edited[rid] = std::move(row);
}

Status Cursor::setCell(const Row& shownRow, int column, const QVariant& value, qint64 modelRowNumber)
{
    auto coerced = m_view.fields[column].type.coerce(value);
    if (!coerced)
        return coerced.status();
    std::pair<int, QVariant> cell{column, std::move(*coerced)};
    return setCells(shownRow, &cell, 1, modelRowNumber);
}

// Sets `count` coerced cells of a row, those that change it: the row is
// kept as an edit, one signal tells the columns they span, and an
// unbuffered cursor writes it at once.
Status Cursor::setCells(const Row& shownRow, std::pair<int, QVariant>* cells, qsizetype count, qint64 modelRowNumber)
{
    if (shownRow.state == RowState::Deleted)
        return Status::fail(uiText(store().english(), "記錄已刪除", "The record is deleted"));
    // A row still in its page's cells that none of the values change stays
    // as read: most of a document's lines are stamped with what they hold.
    if (shownRow.cells && !shownRow.partial) {
        const bool changes = std::any_of(cells, cells + count, [&](const std::pair<int, QVariant>& c) {
            // A text is compared with the cell's bytes, not made a value first.
            const FieldType kind = m_view.fields[c.first].type.type;
            if ((kind == FieldType::C || kind == FieldType::M) && c.second.metaType().id() == QMetaType::QString)
                if (const std::optional<bool> same = shownRow.cells->holdsText(shownRow.cellRow, c.first, *static_cast<const QString*>(c.second.constData())))
                    return !*same;
            const QVariant held = fetchedAt(shownRow, c.first);
            return !held.isValid() || !sameValue(m_view.fields[c.first].type, held, c.second);
        });
        if (!changes)
            return Status::ok();
    }
    // An edited row is held whole: write-back compares and writes any field.
    if (Status s = complete(shownRow); !s)
        return s;
    const QVector<QVariant>& now = current(shownRow);
    auto unchanged = [&](const std::pair<int, QVariant>& c) {
        return c.first < now.size() && now.at(c.first).isValid() && sameValue(m_view.fields[c.first].type, now.at(c.first), c.second);
    };
    std::pair<int, QVariant>* const end = std::remove_if(cells, cells + count, unchanged);
    if (end == cells)
        return Status::ok();
    // A row kept as an edit changes where it is kept, without a copy of
    // its values; any other row's first change keeps a copy of it.
    Row* r = rowOf(refOf(shownRow));
    if (r != &shownRow)
        r = &keep(shownRow);
    if (r->cur.isEmpty())
        r->cur = r->orig;
    int first = int(m_view.fields.size()), last = -1;
    for (auto* c = cells; c != end; ++c) {
        r->cur[c->first] = std::move(c->second);
        first = std::min(first, c->first);
        last = std::max(last, c->first);
    }
    if (r->state == RowState::Clean)
        r->state = RowState::Changed;
    const Ref ref = refOf(*r);
    if (modelRowNumber >= 0)
        Q_EMIT dataChanged(index(int(modelRowNumber), first), index(int(modelRowNumber), last));
    if (m_buffering == Buffering::None)
        return writeRows({ref}, false);
    return Status::ok();
}

RowState Cursor::state() const
{
    const Row* r = currentRow();
    return r ? r->state : RowState::Clean;
}

RowState Cursor::state(int row) const
{
    if (m_edited.isEmpty() && m_tail.isEmpty())
        return RowState::Clean;
    const Row* r = rowAt(row);
    return r ? r->state : RowState::Clean;
}

int Cursor::pendingCount() const { return int(m_edited.size() + m_tail.size()); }

// ---- rows --------------------------------------------------------------------

Status Cursor::appendBlank()
{
    if (Status s = leaveRow(); !s)
        return s;
    Row r;
    r.state = RowState::Appended;
    r.orig = blankRow();
    r.serial = ++m_nextSerial;
    const qint64 row = m_count >= 0 ? m_count + m_tail.size() : -1;
    if (row >= 0)
        beginInsertRows({}, int(row), int(row));
    m_tail.append(std::move(r));
    if (row >= 0)
        endInsertRows();
    stand(At::Tail, int(m_tail.size()) - 1);
    m_hasData = true;
    if (Status s = moved(); !s)
        return s;
    if (m_buffering == Buffering::None)
        return writeRows({refOf(m_tail.last())}, false);
    return Status::ok();
}

void Cursor::dropAppended(int index)
{
    const qint64 row = m_count >= 0 ? m_count + index : -1;
    if (row >= 0)
        beginRemoveRows({}, int(row), int(row));
    m_tail.remove(index);
    if (row >= 0)
        endRemoveRows();
}

Status Cursor::deleteCurrent()
{
    const Row* r = currentRow();
    if (!r)
        return noCurrentRecordStatus(store().english());
    if (r->state == RowState::Appended) {
        // Appended then deleted is nothing at all.
        dropAppended(m_index);
        if (Status s = settle(); !s)
            return s;
        return moved();
    }
    return markDeleted(*r, currentModelRow());
}

Status Cursor::markDeleted(const Row& shownRow, qint64 modelRowNumber)
{
    if (Status s = complete(shownRow); !s)
        return s;
    Row r = shownRow;
    r.state = RowState::Deleted;
    const Ref ref = refOf(r);
    keep(std::move(r));
    if (modelRowNumber >= 0)
        Q_EMIT dataChanged(index(int(modelRowNumber), 0), index(int(modelRowNumber), columnCount() - 1));
    if (m_buffering == Buffering::None)
        return writeRows({ref}, false);
    return Status::ok();
}

Status Cursor::deleteAll()
{
    m_readStatus = Status::ok();
    for (int i = reccount() - 1; i >= 0; --i) {
        const Row* r = rowAt(i);
        if (!r)
            return m_readStatus;
        if (r->state == RowState::Deleted)
            continue;
        if (r->state == RowState::Appended) {
            dropAppended(i - int(m_count));
            continue;
        }
        if (Status s = markDeleted(*r, modelRow(i)); !s)
            return s;
    }
    if (!m_readStatus)
        return m_readStatus;
    if (Status s = settle(); !s)
        return s;
    if (knownStart() == 0 && !m_win.rows.isEmpty())
        stand(At::Window);
    return Status::ok();
}

void Cursor::revert(bool allRows)
{
    if (!allRows) {
        const Row* r = currentRow();
        if (!r)
            return;
        if (r->state == RowState::Appended) {
            dropAppended(m_index);
            if (Status s = settle(); !s)
                fail(s);
        } else if (r->state != RowState::Clean) {
            m_edited.remove(r->rid);
            if (const qint64 row = currentModelRow(); row >= 0)
                Q_EMIT dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
        }
        return;
    }
    beginResetModel();
    m_edited.clear();
    m_tail.clear();
    if (m_at == At::Tail)
        stand(At::End);
    endResetModel();
}

// ---- write-back --------------------------------------------------------------

Status Cursor::writeOne(Row& r, bool force, qint64& newRid)
{
    prepareWrites();
    const Dialect& dialect = store().dialect();
    const QVector<QVariant>& cur = current(r);
    QVariantMap params;
    QStringList compare;
    auto addCompare = [&](int i) {
        const ViewField& f = m_view.fields[i];
        const QString p = QStringLiteral("o%1").arg(i);
        const QString& col = m_columnSql[i];
        if (f.type.type == FieldType::N) {
            // Amounts compare within half a unit of their last decimal.
            compare.append(QStringLiteral("abs(%1 - :%2) < :e%3").arg(col, p).arg(i));
            params.insert(QStringLiteral("e%1").arg(i), QVariant::fromValue(Decimal(5, f.type.decimals + 1)));
        } else {
            compare.append(col + QStringLiteral(" = :") + p);
        }
        params.insert(p, dialect.toSql(f.type, r.orig[i]));
    };
    auto whereClause = [&] {
        QString w = QStringLiteral("_rid = :rid");
        for (const auto& c : std::as_const(compare))
            w += QStringLiteral(" AND ") + c;
        return w;
    };
    params.insert(QStringLiteral("rid"), r.rid);

    switch (r.state) {
    case RowState::Clean: return Status::ok();
    case RowState::Deleted: {
        if (r.rid == 0)
            return Status::ok();
        if (!force)
            for (int i = 0; i < m_view.fields.size(); ++i)
                if (m_view.fields[i].keyField || (!r.cur.isEmpty() && m_view.fields[i].updatable && !sameValue(m_view.fields[i].type, r.cur[i], r.orig[i])))
                    addCompare(i);
        auto n = store().runCounted(QStringLiteral("DELETE FROM ") + baseTableSql() + QStringLiteral(" WHERE ") + whereClause(), params);
        if (!n)
            return n.status();
        return *n == 1 || force ? Status::ok() : conflictStatus(store().english());
    }
    case RowState::Changed: {
        QStringList sets;
        for (int i = 0; i < m_view.fields.size(); ++i) {
            const ViewField& f = m_view.fields[i];
            const bool changed = !sameValue(f.type, cur[i], r.orig[i]);
            if (!force && (f.keyField || (changed && f.updatable)))
                addCompare(i);
            if (changed && f.updatable) {
                const QString p = QStringLiteral("n%1").arg(i);
                sets.append(m_columnSql[i] + QStringLiteral(" = :") + p);
                params.insert(p, dialect.toSql(f.type, cur[i]));
            }
        }
        if (sets.isEmpty())
            return Status::ok();
        auto n = store().runCounted(QStringLiteral("UPDATE ") + baseTableSql() + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                                        + QStringLiteral(" WHERE ") + whereClause(),
                                    params);
        if (!n)
            return n.status();
        return *n == 1 ? Status::ok() : conflictStatus(store().english());
    }
    case RowState::Appended: {
        QVariantList values;
        values.reserve(m_view.fields.size());
        for (int i = 0; i < m_view.fields.size(); ++i)
            if (m_view.fields[i].updatable)
                values.append(dialect.toSql(m_view.fields[i].type, cur[i]));
        auto q = store().execBound(m_insertSql, std::move(values));
        if (!q)
            return q.status();
        if (!q->next())
            return Status::fail(QStringLiteral("insert returned no row identity"));
        newRid = q->value(0).toLongLong();
        return Status::ok();
    }
    }
    return Status::ok();
}

Cursor::Row* Cursor::rowOf(const Ref& ref)
{
    if (ref.serial) {
        for (Row& r : m_tail)
            if (r.serial == ref.serial)
                return &r;
        return nullptr;
    }
    auto it = m_edited.find(ref.rid);
    return it == m_edited.end() ? nullptr : &*it;
}

Status Cursor::writeRows(const QList<Ref>& refs, bool force)
{
    if (refs.isEmpty())
        return Status::ok();
    if (!m_view.props.sendUpdates) {
        // A local rowset: the changes are the rows themselves.
        acceptWritten(refs, {});
        return Status::ok();
    }
    // Deletes first, then changes, then inserts in the order held.
    QList<Ref> ordered;
    for (RowState st : {RowState::Deleted, RowState::Changed, RowState::Appended})
        for (const Ref& ref : refs)
            if (const Row* r = rowOf(ref); r && r->state == st)
                ordered.append(ref);

    Transaction tx(store());
    if (!tx)
        return tx.status();
    // The appended rows go in their order, in a few statements of many rows
    // each (well under either engine's limit of bound values) rather than a
    // statement a row, each answering the identities the store gave its
    // rows: they grow row by row in the order the values list the rows
    // (SQLite's next row number, the server's identity sequence), whatever
    // order the store answers them in.
    auto insertAppended = [this](const QList<Ref>& refs, QHash<qint64, qint64>& newRids) -> Status {
        if (refs.isEmpty())
            return Status::ok();
        prepareWrites();
        const Dialect& dialect = store().dialect();
        QList<int> written;
        for (int i = 0; i < m_view.fields.size(); ++i)
            if (m_view.fields[i].updatable)
                written.append(i);
        const qsizetype values = m_insertSql.indexOf(QStringLiteral(") VALUES ("));
        if (written.isEmpty() || values < 0) {
            for (const Ref& ref : refs) {
                qint64 rid = 0;
                if (Status s = writeOne(*rowOf(ref), false, rid); !s)
                    return s;
                newRids.insert(ref.serial, rid);
            }
            return Status::ok();
        }
        const QString head = m_insertSql.left(values + 9);
        const QString row = u'(' + QStringList(written.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        const qsizetype perStatement = std::max<qsizetype>(1, 900 / written.size());
        for (qsizetype from = 0; from < refs.size(); from += perStatement) {
            const QList<Ref> part = refs.mid(from, perStatement);
            QVariantList bound;
            bound.reserve(part.size() * written.size());
            for (const Ref& ref : part) {
                const QVector<QVariant>& cur = current(*rowOf(ref));
                for (int i : written)
                    bound.append(dialect.toSql(m_view.fields[i].type, cur[i]));
            }
            auto q = store().execBound(head + QStringList(part.size(), row).join(u',') + QStringLiteral(" RETURNING _rid"), std::move(bound));
            if (!q)
                return q.status();
            QList<qint64> rids;
            while (q->next())
                rids.append(q->value(0).toLongLong());
            if (Status s = store().readStatus(*q); !s)
                return s;
            if (rids.size() != part.size())
                return Status::fail(QStringLiteral("insert returned no row identity"));
            std::sort(rids.begin(), rids.end());
            for (qsizetype k = 0; k < part.size(); ++k)
                newRids.insert(part[k].serial, rids[k]);
        }
        return Status::ok();
    };
    QHash<qint64, qint64> newRids;   // appended row's serial -> its row identity
    qsizetype at = 0;
    for (; at < ordered.size() && rowOf(ordered[at])->state != RowState::Appended; ++at) {
        qint64 rid = 0;
        if (Status s = writeOne(*rowOf(ordered[at]), force, rid); !s)
            return s;   // tx rolls back; the buffer is untouched
    }
    if (Status s = insertAppended(ordered.mid(at), newRids); !s)
        return s;
    // Rows count as written when the outermost transaction commits.
    std::weak_ptr<bool> alive = m_alive;
    store().onTransactionEnd([this, alive, ordered, newRids](bool committed) {
        if (alive.expired() || !*alive.lock())
            return;
        if (committed)
            acceptWritten(ordered, newRids);
    });
    return tx.commit();
}

void Cursor::acceptWritten(const QList<Ref>& refs, const QHash<qint64, qint64>& newRids)
{
    // Rows that leave their place: a removed row the window holds at a known
    // place, and a written appended row at the end of the set, are told to a
    // grid row by row; anything else resets it.
    bool precise = true;
    for (const Ref& ref : refs) {
        const Row* r = rowOf(ref);
        if (!r)
            continue;
        if (r->state == RowState::Appended && !m_win.atEnd)
            precise = false;
        if (r->state == RowState::Deleted) {
            const auto at = std::find_if(m_win.rows.cbegin(), m_win.rows.cend(), [&](const Row& w) { return w.rid == r->rid; });
            precise = precise && at != m_win.rows.cend() && knownStart() >= 0;
        }
    }
    const bool reset = !precise && m_count >= 0;
    if (reset)
        beginResetModel();
    m_probe.clear();
    for (const Ref& ref : refs) {
        if (!ref.serial) {
            auto it = m_edited.find(ref.rid);
            if (it == m_edited.end())
                continue;
            Row e = std::move(*it);
            m_edited.erase(it);
            if (e.state == RowState::Deleted) {
                removeStored(e.rid, !reset);
            } else if (e.state == RowState::Changed && !e.cur.isEmpty()) {
                for (Row& w : m_win.rows)
                    if (w.rid == e.rid) {
                        w.orig = e.cur;
                        w.cells.reset();
                        w.partial = false;
                    }
            }
            continue;
        }
        int j = -1;
        for (int i = 0; i < m_tail.size(); ++i)
            if (m_tail[i].serial == ref.serial)
                j = i;
        if (j < 0)
            continue;
        Row r = m_tail.takeAt(j);
        // A local rowset's row has no stored identity: it gets one of its own.
        r.rid = newRids.value(ref.serial, -r.serial);
        if (!r.cur.isEmpty())
            r.orig = std::move(r.cur);
        r.cur.clear();
        r.state = RowState::Clean;
        r.serial = 0;
        const bool wasCurrent = m_at == At::Tail && m_index == j;
        if (m_at == At::Tail && m_index > j)
            --m_index;
        if (m_count >= 0)
            ++m_count;
        if (m_win.atEnd) {
            // It follows the last stored row, where it stood.
            m_win.rows.append(std::move(r));
            if (wasCurrent)
                stand(At::Window, int(m_win.rows.size()) - 1);
        } else {
            // It sits in the view's order now; the window's place is counted again.
            m_win.start = -1;
            if (wasCurrent) {
                Window w;
                w.first = w.last = keyOf(r);
                w.rows = {std::move(r)};
                m_win = std::move(w);
                stand(At::Window);
            }
        }
    }
    if (reset)
        endResetModel();
    if (Status s = settle(); !s)
        fail(s);
}

// Removes a stored row written away from the rows held.
void Cursor::removeStored(qint64 rid, bool tellGrid)
{
    const qint64 start = knownStart();
    if (m_count > 0)
        --m_count;
    for (int i = 0; i < m_win.rows.size(); ++i) {
        if (m_win.rows[i].rid != rid)
            continue;
        const bool tell = tellGrid && m_count >= 0 && start >= 0;
        if (tell)
            beginRemoveRows({}, int(start + i), int(start + i));
        m_win.rows.remove(i);
        if (m_win.atEnd && m_win.start < 0 && start >= 0)
            m_win.start = start;
        if (m_at == At::Window) {
            if (m_index > i)
                --m_index;
            else if (m_index == i)
                m_onFollower = true;
        }
        if (tell)
            endRemoveRows();
        return;
    }
    // A row elsewhere in the view: the window's place is counted again.
    m_win.start = -1;
}

Status Cursor::tableupdate(bool allRows, bool force)
{
    QList<Ref> refs;
    if (allRows) {
        QList<qint64> rids = m_edited.keys();
        std::sort(rids.begin(), rids.end());
        for (qint64 rid : rids)
            refs.append({rid, 0});
        for (const Row& r : std::as_const(m_tail))
            refs.append(refOf(r));
    } else if (const Row* r = currentRow(); r && r->state != RowState::Clean) {
        refs.append(refOf(*r));
    }
    return writeRows(refs, force);
}

Status Cursor::takeStored(QVector<StoredRow> stored)
{
    if (Status s = mayRequery(); !s)
        return s;
    const Dialect& dialect = store().dialect();
    const int fields = int(m_view.fields.size());
    QVector<Row> rows;
    rows.reserve(stored.size());
    for (StoredRow& s : stored) {
        if (s.values.size() != fields)
            return Status::fail(QStringLiteral("Cursor::takeStored: %1 values for %2 fields").arg(s.values.size()).arg(fields));
        Row r;
        r.rid = s.rid;
        if (s.asRead) {
            r.orig = std::move(s.values);
        } else {
            r.orig.reserve(fields);
            // As readRows turns what the store answers into values.
            for (int i = 0; i < fields; ++i) {
                const QVariant& raw = s.values[i];
                r.orig.append(raw.isNull() ? QVariant() : dialect.fromSql(m_view.fields[i].type, raw));
            }
        }
        rows.append(std::move(r));
    }
    // The view's order, the row identity breaking ties, as a read gives
    // them; rows written in that order (a document's lines, as a rule) are
    // only checked.
    const auto before = [&](const Row& a, const Row& b) {
        for (int c : std::as_const(m_keyColumns))
            if (const int d = compareValues(m_view.fields[c].type, a.orig[c], b.orig[c]); d != 0)
                return d < 0;
        return a.rid < b.rid;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), before))
        std::stable_sort(rows.begin(), rows.end(), before);
    const QVariantMap params = parameterValues();
    replaceRows(params, [&] {
        install(windowOf(std::move(rows), 0, true));
        stand(m_win.rows.isEmpty() ? At::End : At::Window);
    });
    return moved();
}

Result<bool> Cursor::requeryRow(qint64 rid)
{
    if (Status s = mayRequery(); !s)
        return s;
    const QVariantMap params = parameterValues();
    auto rows = readRowOf(rid, params);
    if (!rows)
        return rows.status();
    const bool found = !rows->isEmpty();
    holdAlone(found ? std::optional<Row>(std::move(rows->first())) : std::nullopt);
    if (Status s = moved(); !s)
        return s;
    return found;
}

Status Cursor::takeStoredRow(StoredRow stored)
{
    if (Status s = mayRequery(); !s)
        return s;
    if (stored.values.size() != m_view.fields.size())
        return Status::fail(QStringLiteral("Cursor::takeStoredRow: %1 values for %2 fields").arg(stored.values.size()).arg(m_view.fields.size()));
    Row r;
    r.rid = stored.rid;
    if (stored.asRead) {
        r.orig = std::move(stored.values);
    } else {
        // As readRows turns what the store answers into values.
        const Dialect& dialect = store().dialect();
        r.orig.reserve(stored.values.size());
        for (int i = 0; i < stored.values.size(); ++i) {
            const QVariant& raw = stored.values[i];
            r.orig.append(raw.isNull() ? QVariant() : dialect.fromSql(m_view.fields[i].type, raw));
        }
    }
    holdAlone(std::move(r));
    return moved();
}

void Cursor::holdAlone(std::optional<Row> row)
{
    replaceRows(parameterValues(), [&] {
        if (row) {
            install(windowOf({std::move(*row)}, -1, false));
            stand(At::Window);
        } else {
            m_win = Window{};
            stand(At::End);
        }
    });
}

// ---- model ---------------------------------------------------------------------

int Cursor::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_growing ? int(m_shown) : reccount();
}
int Cursor::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_view.fields.size()); }

QVariant Cursor::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = valueAt(idx.row(), idx.column());
    if (role == Qt::DisplayRole) {
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>().toString();
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
    }
    return v;
}

bool Cursor::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    if (!idx.isValid() || role != Qt::EditRole)
        return false;
    return setValueAt(idx.row(), idx.column(), value).isOk();
}

QVariant Cursor::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_view.fields.size() ? QVariant(m_view.fields[section].name) : QVariant();
    return section + 1;
}

Qt::ItemFlags Cursor::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ViewField& vf = m_view.fields[idx.column()];
    if (!m_view.props.sendUpdates || vf.updatable)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace vn::store
