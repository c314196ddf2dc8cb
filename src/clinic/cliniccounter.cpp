/*
 * Reads the registrations for the counter's list and keeps a table model in step with them.
 * readCounterIds and readCounter share one filter and one order, ascending row identity, so a
 * caller can take the identities of the whole list and the full rows of only a part. The model
 * keeps the order in m_ids and the rows read so far in m_read, keyed by identity; an identity
 * without an entry shows blank. update merges a new list into both, relies on that order, and
 * keeps the ticks of rows that stay.
 */
#include "clinic/cliniccounter.h"

#include "clinic/age.h"
#include "store/dialect.h"
#include "store/store.h"

#include <QHash>

namespace vn::clinic {

namespace {

// The filter's conditions: fixed fragments, every value bound.
QString whereOf(store::Store& st, const CounterFilter& filter, QVariantMap& p)
{
    // The condition that is always true lets every later one begin with AND, including the
    // identity list readCounter appends.
    QString sql = QStringLiteral(" WHERE 1 = 1");
    if (filter.date.isValid()) {
        sql += QStringLiteral(" AND r.regdate = :d");
        p.insert(QStringLiteral("d"), filter.date.toString(Qt::ISODate));
    }
    const QString doctor = filter.salesno.trimmed();
    if (!doctor.isEmpty()) {
        sql += QStringLiteral(" AND ") + st.dialect().beginsWithSql(QStringLiteral("r.salesno"), QStringLiteral(":s"));
        p.insert(QStringLiteral("s"), doctor);
        // Codes beginning with an ASCII text lie between it and the text with
        // its last character raised by one, in every order the stores use;
        // so bounded, the list of every date reads the doctor index alone.
        const char16_t last = doctor.back().unicode();
        // For A12 the bounds are A12 and, not included, A13. When the last character is ~ or lies
        // outside printable ASCII, no bounds are added and the begins-with condition decides
        // alone.
        if (last >= u' ' && last < u'~') {
            sql += QStringLiteral(" AND r.salesno >= :slo AND r.salesno < :shi");
            p.insert(QStringLiteral("slo"), doctor);
            p.insert(QStringLiteral("shi"), QString(doctor.chopped(1) + QChar(char16_t(last + 1))));
        }
    }
    if (!filter.showSeen)
        sql += QStringLiteral(" AND r.trmark <> 1");
    return sql;
}

} // namespace

store::Result<QList<qint64>> readCounterIds(store::Store& st, const CounterFilter& filter)
{
    QVariantMap p;
    const QString sql = QStringLiteral("SELECT r.%1 FROM rg.ctmreg r").arg(store::Dialect::rowIdentity()) + whereOf(st, filter, p)
        + QStringLiteral(" ORDER BY r.%1").arg(store::Dialect::rowIdentity());
    auto q = st.readForwards(sql, p);
    if (!q)
        return q.status();
    QList<qint64> ids;
    while (q->next())
        ids.append(q->value(0).toLongLong());
    // next() also ends the loop when reading fails, so the status is asked afterwards. Without it
    // a broken read would pass for a short list, and the model would drop the rows that are
    // missing from it.
    if (auto s = st.readStatus(*q); !s)
        return s;
    return ids;
}

store::Result<QList<CounterRow>> readCounter(store::Store& st, const CounterFilter& filter, const QDate& today, const QList<qint64>* only)
{
    QVariantMap p;
    QString sql = QStringLiteral("SELECT r.%1, r.tradeno, r.ctmno, c.ctmname, c.birthdate, c.sex, r.regtype, r.srno, r.hrno,"
                                 " r.trmark, r.firstmk, r.rptmk, r.regpeople"
                                 " FROM rg.ctmreg r LEFT JOIN st.ctm c ON c.ctmno = r.ctmno")
                      .arg(store::Dialect::rowIdentity())
        + whereOf(st, filter, p);
    if (only) {
        // A null pointer means no restriction, an empty list means no rows. Returning here also
        // avoids IN () with nothing inside, which many databases reject.
        if (only->isEmpty())
            return QList<CounterRow>{};
        QStringList ids;
        for (qint64 id : *only)
            ids.append(QString::number(id));   // row identities: numbers, never text
        // The filter still applies, so a requested identity that no longer matches it brings back
        // no row.
        sql += QStringLiteral(" AND r.%1 IN (%2)").arg(store::Dialect::rowIdentity(), ids.join(u','));
    }
    sql += QStringLiteral(" ORDER BY r.%1").arg(store::Dialect::rowIdentity());
    auto q = st.readForwards(sql, p);
    if (!q)
        return q.status();
    QList<CounterRow> rows;
    while (q->next()) {
        CounterRow r;
        r.rowid = q->value(0).toLongLong();
        r.tradeno = q->value(1).toString();
        r.ctmno = q->value(2).toString();
        r.ctmname = q->value(3).toString();
        // With no patient on file or no birth date the text is empty, the date invalid and the age
        // 0.
        r.age = getctmage2(today, QDate::fromString(q->value(4).toString(), Qt::ISODate));
        const int sex = q->value(5).toInt();
        r.csex = sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString();
        r.regtype = q->value(6).toString();
        r.srno = QString::number(q->value(7).toInt());
        r.hrno = q->value(8).toString();
        r.ctrmark = q->value(9).toInt() == 0 ? QStringLiteral("未看診") : QStringLiteral("已看診");
        // The first-visit mark wins: a registration with both marks set shows 初診.
        r.regstatus = q->value(10).toInt() == 1 ? QStringLiteral("初診") : q->value(11).toInt() == 1 ? QStringLiteral("看報告") : QString();
        r.regpeople = q->value(12).toInt();
        rows.append(r);
    }
    if (auto s = st.readStatus(*q); !s)
        return s;
    return rows;
}

CounterModel::CounterModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList CounterModel::headers()
{
    return {QStringLiteral("選擇"), QStringLiteral("病歷編號"), QStringLiteral("時段"), QStringLiteral("姓名"), QStringLiteral("年齡"),
            QStringLiteral("性別"), QStringLiteral("掛號別"), QStringLiteral("就醫序"), QStringLiteral("狀態"), QStringLiteral("掛號類別"),
            QStringLiteral("看診人數")};
}

int CounterModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }
// This 11 must agree with headers(), the cases in data(), the bound in headerData() and the last
// column that update repaints.
int CounterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 11; }

// A row not read yet comes back blank but with its identity set, so a caller can still tell which
// registration it is. A number out of range gives a default row, whose identity is not a listed
// one.
CounterRow CounterModel::row(int row) const
{
    if (row < 0 || row >= m_ids.size())
        return {};
    const qint64 id = m_ids[row];
    auto it = m_read.constFind(id);
    if (it != m_read.cend())
        return *it;
    CounterRow blank;
    blank.rowid = id;
    return blank;
}

QList<CounterRow> CounterModel::rows() const
{
    QList<CounterRow> out;
    out.reserve(m_ids.size());
    for (int i = 0; i < m_ids.size(); ++i)
        out.append(row(i));
    return out;
}

QVariant CounterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    auto it = m_read.constFind(m_ids[index.row()]);
    // The tick column answers the check state alone and has no text; a row not read yet counts as
    // unticked.
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(it != m_read.cend() && it->chkmk ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole || it == m_read.cend())
        return {};
    const CounterRow& r = *it;
    switch (index.column()) {
    case 1: return r.ctmno;
    case 2: return r.hrno;
    case 3: return r.ctmname;
    case 4: return r.age;
    case 5: return r.csex;
    case 6: return r.regtype;
    case 7: return r.srno;
    case 8: return r.ctrmark;
    case 9: return r.regstatus;
    case 10: return r.regpeople;
    default: return {};
    }
}

QVariant CounterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 11)
        return headers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CounterModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Accepts only check-state changes in the first column. A tick on a row not read yet creates an
// entry with just the identity and the tick, and ticked then carries no more than that; a later
// update fills in the rest and keeps the tick.
bool CounterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= m_ids.size())
        return false;
    const qint64 id = m_ids[index.row()];
    auto it = m_read.find(id);
    if (it == m_read.end()) {
        it = m_read.insert(id, {});
        it->rowid = id;
    }
    it->chkmk = value.toInt() == Qt::Checked ? 1 : 0;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    // Clearing a tick repaints the cell but does not emit ticked.
    if (it->chkmk)
        Q_EMIT ticked(*it);
    return true;
}

// Here the rows are the whole list: a registration missing from them is removed from the model.
// They must be in ascending identity order, as readCounter returns them.
void CounterModel::update(const QList<CounterRow>& incoming)
{
    QList<qint64> ids;
    ids.reserve(incoming.size());
    for (const CounterRow& r : incoming)
        ids.append(r.rowid);
    update(ids, incoming);
}

void CounterModel::update(const QList<qint64>& ids, const QList<CounterRow>& fresh)
{
    // Every list is in stored order (row identity ascending), so one merge
    // walk finds the rows gone, kept and new, with no look-up per row.
    qsizetype i = 0;
    // Qt takes the last row as included, hence to - 1. The entry in m_read goes too, and its tick
    // with it, so an identity that comes back later starts unticked.
    auto drop = [&](qsizetype from, qsizetype to) {   // rows [from, to) are gone
        beginRemoveRows({}, int(from), int(to - 1));
        for (qsizetype n = from; n < to; ++n)
            m_read.remove(m_ids[n]);
        m_ids.remove(from, to - from);
        endRemoveRows();
    };
    // With 1, 2, 4, 7 held and 2, 3, 4, 8 coming in: 1 is dropped, 2 kept, 3 inserted before 4, 4
    // kept, 7 dropped and 8 inserted at the end.
    for (qsizetype j = 0; j < ids.size();) {
        qsizetype gone = i;
        while (gone < m_ids.size() && m_ids[gone] < ids[j])
            ++gone;
        if (gone > i)
            drop(i, gone);
        if (i < m_ids.size() && m_ids[i] == ids[j]) {
            ++i;
            ++j;
            continue;
        }
        // A run of new rows before the next kept one.
        qsizetype k = j;
        // After the drop, the row at i is either past the end or greater than ids[j], so the run
        // holds at least one row and the insert range is never empty.
        while (k < ids.size() && (i >= m_ids.size() || ids[k] < m_ids[i]))
            ++k;
        beginInsertRows({}, int(i), int(i + k - j - 1));
        m_ids = m_ids.first(i) + ids.sliced(j, k - j) + m_ids.sliced(i);
        endInsertRows();
        i += k - j;
        j = k;
    }
    // Held rows beyond the last incoming identity are gone as well; an empty list therefore clears
    // the model.
    if (i < m_ids.size())
        drop(i, m_ids.size());
    // The rows read whole: a change shows, a tick stays with its registration.
    qsizetype at = 0;
    for (const CounterRow& r : fresh) {
        // The position only moves forwards, so fresh must be ascending too. It may cover just part
        // of the list, and a row whose identity is not listed is skipped.
        while (at < m_ids.size() && m_ids[at] < r.rowid)
            ++at;
        if (at >= m_ids.size() || m_ids[at] != r.rowid)
            continue;
        CounterRow next = r;
        auto it = m_read.find(r.rowid);
        // The tick lives only in the model, so it is copied from the old entry. This comes before
        // the comparison; otherwise a ticked row would look changed on every update and be
        // repainted for nothing.
        next.chkmk = it != m_read.end() ? it->chkmk : 0;
        if (it != m_read.end() && *it == next)
            continue;
        m_read.insert(r.rowid, next);
        Q_EMIT dataChanged(index(int(at), 0), index(int(at), 10));
    }
}

} // namespace vn::clinic
