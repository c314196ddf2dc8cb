#include "store/cursor.h"

#include "store/big5.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/sqltext.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewquery.h"

#include <QSqlQuery>
#include <algorithm>

namespace vn::store {

namespace {

constexpr int kPageSize = 100;
// Pages of unchanged rows kept in memory; older ones are read again when needed.
constexpr int kMaxPages = 12;

Status conflictStatus(bool english)
{
    return Status::conflict(uiText(english, "資料已被其他使用者修改,無法存檔", "The data was changed by another user and cannot be saved"));
}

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
    // Texts must match exactly, not just sort alike.
    const bool text = type.type == FieldType::C || type.type == FieldType::M;
    return compareValues(type, a, b) == 0 && (!text || a.toString() == b.toString());
}

QString baseColumn(const ViewField& f)
{
    const int dot = f.updateName.lastIndexOf(u'.');
    return dot < 0 ? f.name : f.updateName.mid(dot + 1);
}

} // namespace

Cursor::Cursor(DataSession& session, ViewDef view, QString alias, Buffering buffering)
    : m_session(session), m_view(std::move(view)), m_alias(std::move(alias)), m_buffering(buffering)
{
}

Cursor::~Cursor()
{
    *m_alive = false;
}

Store& Cursor::store() const { return m_session.store(); }

bool Cursor::keyset() const { return m_view.from.isEmpty(); }

QString Cursor::baseTableSql() const { return ViewQuery::baseTableSql(m_view); }

void Cursor::close()
{
    beginResetModel();
    m_rows.clear();
    m_ridIndex.clear();
    m_pos = 0;
    m_hasData = false;
    endResetModel();
}

QVariantMap Cursor::parameterValues() const
{
    QVariantMap params;
    for (const auto& name : SqlText::parse(m_view.where).names)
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

Status Cursor::requery()
{
    if (hasPending())
        return Status::fail(uiText(store().english(), "資料尚未存檔,請先存檔或放棄", "There are unsaved changes; save or undo them first"));
    const QVariantMap params = parameterValues();
    QVector<Row> rows;
    if (keyset()) {
        auto ids = store().rowIds(ViewQuery::keysSql(m_view), params);
        if (!ids)
            return ids.status();
        rows.resize(ids->size());
        for (qsizetype i = 0; i < ids->size(); ++i)
            rows[i].rid = (*ids)[i];
    } else {
        auto q = store().exec(ViewQuery::selectSql(m_view), params);
        if (!q)
            return q.status();
        const Dialect& dialect = store().dialect();
        while (q->next()) {
            Row r;
            r.rid = q->value(0).toLongLong();
            r.orig.reserve(m_view.fields.size());
            for (int i = 0; i < m_view.fields.size(); ++i)
                r.orig.append(dialect.fromSql(m_view.fields[i].type, q->value(i + 1)));
            rows.append(std::move(r));
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_ridIndex.clear();
    m_pages.clear();
    m_pos = 0;
    m_bof = false;
    m_hasData = true;
    endResetModel();
    if (!m_rows.isEmpty())
        if (Status s = ensureLoaded(0); !s)
            return s;
    Q_EMIT currentRowChanged(recno());
    return Status::ok();
}

Status Cursor::ensureLoaded(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].loaded())
        return Status::ok();
    // The page around the row, skipping rows already in memory.
    const int start = row / kPageSize * kPageSize;
    const int end = std::min<int>(start + kPageSize, m_rows.size());
    QVariantMap params;
    QHash<qint64, QList<int>> wanted;
    int n = 0;
    for (int i = start; i < end; ++i) {
        if (m_rows[i].loaded() || m_rows[i].rid == 0)
            continue;
        if (!wanted.contains(m_rows[i].rid))
            params.insert(QStringLiteral("r%1").arg(n++), m_rows[i].rid);
        wanted[m_rows[i].rid].append(i);
    }
    if (n == 0)
        return Status::ok();
    auto q = store().exec(ViewQuery::rowsByIdSql(m_view, n), params);
    if (!q)
        return q.status();
    const Dialect& dialect = store().dialect();
    while (q->next()) {
        const qint64 rid = q->value(0).toLongLong();
        QVector<QVariant> values;
        values.reserve(m_view.fields.size());
        for (int i = 0; i < m_view.fields.size(); ++i)
            values.append(dialect.fromSql(m_view.fields[i].type, q->value(i + 1)));
        for (int i : wanted.value(rid))
            m_rows[i].orig = values;
        wanted.remove(rid);
    }
    // Rows deleted by another station since the keys were read: blank, and
    // marked so a write-back finds nothing to overwrite.
    for (auto it = wanted.begin(); it != wanted.end(); ++it)
        for (int i : it.value())
            m_rows[i].orig = blankRow();
    if (keyset())
        rememberPage(start / kPageSize);
    return Status::ok();
}

void Cursor::rememberPage(int page) const
{
    m_pages.removeAll(page);
    m_pages.append(page);
    while (m_pages.size() > kMaxPages) {
        const int old = m_pages.takeFirst();
        const int end = std::min<int>((old + 1) * kPageSize, m_rows.size());
        for (int i = old * kPageSize; i < end; ++i)
            if (m_rows[i].state == RowState::Clean && m_rows[i].rid != 0 && i != m_pos)
                m_rows[i].orig = QVector<QVariant>();   // give the memory back
    }
}

int Cursor::loadedRowCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.loaded(); }));
}

// ---- navigation ------------------------------------------------------------

Status Cursor::leaveRow()
{
    if (m_buffering == Buffering::Row && hasCurrent() && m_rows[m_pos].state != RowState::Clean)
        return tableupdate(false, false);
    return Status::ok();
}

Status Cursor::moveTo(int pos, bool bofFlag)
{
    if (pos != m_pos)
        if (Status s = leaveRow(); !s)
            return s;
    m_pos = std::clamp(pos, 0, int(m_rows.size()));
    m_bof = bofFlag;
    if (Status s = ensureLoaded(m_pos); !s)
        return s;
    Q_EMIT currentRowChanged(recno());
    return Status::ok();
}

Status Cursor::first() { return moveTo(0); }
Status Cursor::last() { return moveTo(std::max(0, int(m_rows.size()) - 1)); }

Status Cursor::next()
{
    if (eof())
        return Status::ok();
    return moveTo(m_pos + 1);
}

Status Cursor::previous()
{
    if (m_pos == 0)
        return moveTo(0, true);
    return moveTo(m_pos - 1);
}

Status Cursor::go(int recno)
{
    if (recno < 1 || recno > m_rows.size())
        return Status::fail(uiText(store().english(), "記錄超出範圍", "Record is out of range"));
    return moveTo(recno - 1);
}

int Cursor::indexOfRid(qint64 rid) const
{
    if (m_ridIndex.size() != m_rows.size()) {
        m_ridIndex.clear();
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].rid)
                m_ridIndex.insert(m_rows[i].rid, i);
    }
    return m_ridIndex.value(rid, -1);
}

Result<bool> Cursor::locate(const QString& field, const QVariant& value)
{
    const ViewField* f = m_view.field(field);
    if (!f)
        return Result<bool>::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(field));
    auto coerced = f->type.coerce(value, store().english());
    if (!coerced)
        return coerced.status();
    if (keyset() && !hasPending()) {
        QVariantMap params = parameterValues();
        params.insert(QStringLiteral("vn_locate"), store().dialect().toSql(f->type, *coerced));
        const QString where = (m_view.where.isEmpty() ? QString() : u'(' + m_view.where + QStringLiteral(") AND "))
            + ViewQuery::fieldExpression(m_view, *f) + QStringLiteral(" >= :vn_locate");
        ViewDef probe = m_view;
        probe.where = where;
        auto q = store().exec(ViewQuery::keysSql(probe) + QStringLiteral(" LIMIT 1"), params);
        if (!q)
            return q.status();
        if (!q->next())
            return false;
        const int row = indexOfRid(q->value(0).toLongLong());
        if (row < 0)
            return false;
        if (Status s = moveTo(row); !s)
            return s;
        return true;
    }
    const int column = m_view.fieldIndex(field);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (Status s = ensureLoaded(i); !s)
            return s;
        if (m_rows[i].state == RowState::Deleted)
            continue;
        if (compareValues(f->type, current(m_rows[i])[column], *coerced) >= 0) {
            if (Status s = moveTo(i); !s)
                return s;
            return true;
        }
    }
    return false;
}

Result<bool> Cursor::seek(const QString& tagName, const QVariant& value)
{
    const TableDef* table = store().catalog().table(m_view.baseTable);
    const TagDef* tag = table ? table->tag(tagName) : nullptr;
    if (!tag || tag->expressions.isEmpty())
        return Result<bool>::fail(uiText(store().english(), "沒有索引 %1", "No index tag %1").arg(tagName));
    const QString expr = tag->expressions.first();
    const QString key = value.toString();
    auto q = store().exec(QStringLiteral("SELECT _rid, ") + expr + QStringLiteral(" FROM ") + baseTableSql() + QStringLiteral(" WHERE ")
                              + expr + QStringLiteral(" >= :v ORDER BY ") + tag->expressions.join(QStringLiteral(", "))
                              + QStringLiteral(", _rid LIMIT 1"),
                          {{QStringLiteral("v"), store().dialect().paramToSql(value)}});
    if (!q)
        return q.status();
    // A key that begins with the value sought counts as found.
    if (q->next() && q->value(1).toString().startsWith(key.trimmed())) {
        const int row = indexOfRid(q->value(0).toLongLong());
        if (row >= 0) {
            if (Status s = moveTo(row); !s)
                return s;
            return true;
        }
    }
    if (Status s = moveTo(int(m_rows.size())); !s)
        return s;
    return false;
}

// ---- values ----------------------------------------------------------------

QVariant Cursor::value(const QString& field) const
{
    return value(m_view.fieldIndex(field));
}

QVariant Cursor::value(int column) const
{
    if (column < 0 || column >= m_view.fields.size())
        return {};
    if (!hasCurrent())
        return m_view.fields[column].type.emptyValue();
    return valueAt(m_pos, column);
}

QVariant Cursor::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_view.fields.size())
        return {};
    ensureLoaded(row);
    const auto& values = current(m_rows[row]);
    return column < values.size() ? values[column] : QVariant();
}

QVariant Cursor::oldValue(const QString& field) const
{
    const int column = m_view.fieldIndex(field);
    if (column < 0 || !hasCurrent())
        return {};
    ensureLoaded(m_pos);
    const Row& r = m_rows[m_pos];
    if (r.state == RowState::Appended)
        return m_view.fields[column].type.emptyValue();
    return r.orig.value(column);
}

Result<QVariant> Cursor::curValue(const QString& field)
{
    const ViewField* f = m_view.field(field);
    if (!f || !hasCurrent())
        return Result<QVariant>::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(field));
    const Row& r = m_rows[m_pos];
    if (r.rid == 0)
        return f->type.emptyValue();
    auto q = store().exec(QStringLiteral("SELECT ") + ViewQuery::fieldExpression(m_view, *f) + QStringLiteral(" FROM ")
                              + (m_view.from.isEmpty() ? baseTableSql() : m_view.from) + QStringLiteral(" WHERE ")
                              + Dialect::quoted(m_view.baseAlias()) + QStringLiteral("._rid = :rid"),
                          {{QStringLiteral("rid"), r.rid}});
    if (!q)
        return q.status();
    if (!q->next())
        return f->type.emptyValue();
    return store().dialect().fromSql(f->type, q->value(0));
}

Status Cursor::setValue(const QString& field, const QVariant& value)
{
    if (!hasCurrent())
        return Status::fail(uiText(store().english(), "沒有目前記錄", "There is no current record"));
    const int column = m_view.fieldIndex(field);
    if (column < 0)
        return Status::fail(uiText(store().english(), "沒有欄位 %1", "No field %1").arg(field));
    return setValueAt(m_pos, column, value);
}

Status Cursor::setValues(const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (Status s = setValue(it.key(), *it); !s)
            return s;
    return Status::ok();
}

Status Cursor::setValueAt(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_view.fields.size())
        return Status::fail(uiText(store().english(), "記錄超出範圍", "Record is out of range"));
    if (Status s = ensureLoaded(row); !s)
        return s;
    auto coerced = m_view.fields[column].type.coerce(value, store().english());
    if (!coerced)
        return coerced.status();
    Row& r = m_rows[row];
    if (r.state == RowState::Deleted)
        return Status::fail(uiText(store().english(), "記錄已刪除", "The record is deleted"));
    if (r.cur.isEmpty())
        r.cur = r.orig;
    if (sameValue(m_view.fields[column].type, r.cur[column], *coerced))
        return Status::ok();
    r.cur[column] = *coerced;
    if (r.state == RowState::Clean)
        r.state = RowState::Changed;
    Q_EMIT dataChanged(index(row, column), index(row, column));
    if (m_buffering == Buffering::None)
        return writeNow(row);
    return Status::ok();
}

RowState Cursor::state() const { return hasCurrent() ? m_rows[m_pos].state : RowState::Clean; }
RowState Cursor::state(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].state : RowState::Clean; }

int Cursor::pendingCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.state != RowState::Clean; }));
}

// ---- rows --------------------------------------------------------------------

Status Cursor::appendBlank()
{
    if (Status s = leaveRow(); !s)
        return s;
    Row r;
    r.state = RowState::Appended;
    r.orig = blankRow();
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(std::move(r));
    endInsertRows();
    m_pos = row;
    m_bof = false;
    m_hasData = true;
    Q_EMIT currentRowChanged(recno());
    if (m_buffering == Buffering::None)
        return writeNow(row);
    return Status::ok();
}

Status Cursor::deleteCurrent()
{
    if (!hasCurrent())
        return Status::fail(uiText(store().english(), "沒有目前記錄", "There is no current record"));
    const int row = m_pos;
    Row& r = m_rows[row];
    if (r.state == RowState::Appended) {
        // Appended then deleted is nothing at all.
        beginRemoveRows({}, row, row);
        m_rows.remove(row);
        m_ridIndex.clear();
        endRemoveRows();
        Q_EMIT currentRowChanged(recno());
        return Status::ok();
    }
    ensureLoaded(row);
    r.state = RowState::Deleted;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    if (m_buffering == Buffering::None)
        return writeNow(row);
    return Status::ok();
}

Status Cursor::deleteAll()
{
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        m_pos = i;
        if (m_rows[i].state == RowState::Deleted)
            continue;
        if (Status s = deleteCurrent(); !s)
            return s;
    }
    m_pos = 0;
    return Status::ok();
}

void Cursor::revert(bool allRows)
{
    auto revertRow = [](Row& r) {
        r.cur.clear();
        r.state = RowState::Clean;
    };
    if (!allRows) {
        if (!hasCurrent())
            return;
        if (m_rows[m_pos].state == RowState::Appended) {
            beginRemoveRows({}, m_pos, m_pos);
            m_rows.remove(m_pos);
            m_ridIndex.clear();
            endRemoveRows();
        } else {
            revertRow(m_rows[m_pos]);
            Q_EMIT dataChanged(index(m_pos, 0), index(m_pos, columnCount() - 1));
        }
        return;
    }
    beginResetModel();
    QVector<Row> kept;
    kept.reserve(m_rows.size());
    for (auto& r : m_rows) {
        if (r.state == RowState::Appended)
            continue;
        revertRow(r);
        kept.append(std::move(r));
    }
    m_rows = std::move(kept);
    m_ridIndex.clear();
    m_pos = std::min<int>(m_pos, m_rows.size());
    endResetModel();
}

// ---- write-back --------------------------------------------------------------

Status Cursor::writeOne(Row& r, bool force, qint64& newRid)
{
    const Dialect& dialect = store().dialect();
    const QVector<QVariant>& cur = current(r);
    QVariantMap params;
    QStringList compare;
    auto addCompare = [&](int i) {
        const ViewField& f = m_view.fields[i];
        const QString p = QStringLiteral("o%1").arg(i);
        const QString col = Dialect::quoted(baseColumn(f));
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
                sets.append(Dialect::quoted(baseColumn(f)) + QStringLiteral(" = :") + p);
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
        QStringList cols, marks;
        for (int i = 0; i < m_view.fields.size(); ++i) {
            const ViewField& f = m_view.fields[i];
            if (!f.updatable)
                continue;
            cols.append(Dialect::quoted(baseColumn(f)));
            marks.append(QStringLiteral(":n%1").arg(i));
            params.insert(QStringLiteral("n%1").arg(i), dialect.toSql(f.type, cur[i]));
        }
        QString sql;
        if (cols.isEmpty())
            sql = QStringLiteral("INSERT INTO ") + baseTableSql() + QStringLiteral(" DEFAULT VALUES RETURNING _rid");
        else
            sql = QStringLiteral("INSERT INTO ") + baseTableSql() + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING _rid");
        auto q = store().exec(sql, params);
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

Status Cursor::writeRows(const QList<int>& rowList, bool force)
{
    if (rowList.isEmpty())
        return Status::ok();
    if (!m_view.props.sendUpdates) {
        // A local rowset: the changes are the rows themselves.
        acceptWritten(rowList, {});
        return Status::ok();
    }
    for (int row : rowList)
        if (Status s = ensureLoaded(row); !s)
            return s;
    // Deletes first, then changes, then inserts in the order held.
    QList<int> ordered;
    for (RowState st : {RowState::Deleted, RowState::Changed, RowState::Appended})
        for (int row : rowList)
            if (m_rows[row].state == st)
                ordered.append(row);

    Transaction tx(store());
    if (!tx)
        return tx.status();
    QHash<int, qint64> newRids;
    for (int row : ordered) {
        qint64 rid = 0;
        if (Status s = writeOne(m_rows[row], force, rid); !s)
            return s;   // tx rolls back; the buffer is untouched
        if (rid)
            newRids.insert(row, rid);
    }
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

void Cursor::acceptWritten(const QList<int>& rowList, const QHash<int, qint64>& newRids)
{
    // Rows are identified by position; remove deleted ones from the back.
    QList<int> removed;
    for (int row : rowList) {
        if (row < 0 || row >= m_rows.size())
            continue;
        Row& r = m_rows[row];
        switch (r.state) {
        case RowState::Deleted: removed.append(row); break;
        case RowState::Appended:
            if (newRids.contains(row))
                r.rid = newRids.value(row);
            [[fallthrough]];
        case RowState::Changed:
            if (!r.cur.isEmpty())
                r.orig = std::move(r.cur);
            r.cur.clear();
            r.state = RowState::Clean;
            break;
        case RowState::Clean: break;
        }
    }
    std::sort(removed.begin(), removed.end(), std::greater<int>());
    for (int row : removed) {
        beginRemoveRows({}, row, row);
        m_rows.remove(row);
        endRemoveRows();
        if (m_pos > row)
            --m_pos;
    }
    m_ridIndex.clear();
    m_pos = std::min<int>(m_pos, m_rows.size());
}

Status Cursor::writeNow(int row)
{
    return writeRows({row}, false);
}

Status Cursor::tableupdate(bool allRows, bool force)
{
    QList<int> rows;
    if (allRows) {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].state != RowState::Clean)
                rows.append(i);
    } else if (hasCurrent() && m_rows[m_pos].state != RowState::Clean) {
        rows.append(m_pos);
    }
    return writeRows(rows, force);
}

// ---- model ---------------------------------------------------------------------

int Cursor::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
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
