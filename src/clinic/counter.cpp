/*
 * Reads registrations for the counter's grid and keeps the grid's model in step with them.
 * readCounterIds() fetches row identities and readCounter() the full rows, if wanted just for a
 * given set of identities; both build their condition with whereOf(), so one filter selects the
 * same registrations in either. CounterModel::update() merges a new reading into the rows it
 * holds, signalling the rows that differ and keeping the user's ticks. That merge relies on both
 * readings being ordered by row identity.
 */
#include "clinic/counter.h"

#include "clinic/age.h"
#include "store/dialect.h"
#include "store/store.h"

#include <QHash>

namespace vn::clinic {

namespace {

// The filter's conditions: fixed fragments, every value bound.
QString whereOf(store::Store& st, const CounterFilter& filter, QVariantMap& p)
{
    // The condition that is true for all rows lets whatever follows start with AND, including the
    // identity list readCounter() appends. Values go into p only together with their placeholder,
    // so no unused name is bound.
    QString sql = QStringLiteral(" WHERE 1 = 1");
    if (filter.date.isValid()) {
        sql += QStringLiteral(" AND r.regdate = :d");
        p.insert(QStringLiteral("d"), filter.date.toString(Qt::ISODate));
    }
    // The doctor is matched by the beginning of the code: 12 finds 12 as well as 125. A blank
    // filter adds no condition and so takes in all doctors.
    const QString doctor = filter.salesno.trimmed();
    if (!doctor.isEmpty()) {
        sql += QStringLiteral(" AND ") + st.dialect().beginsWithSql(QStringLiteral("r.salesno"), QStringLiteral(":s"));
        p.insert(QStringLiteral("s"), doctor);
    }
    // Rows with trmark 1 are the ones readCounter() labels 已看診; they are left out unless the
    // filter asks for them.
    if (!filter.showSeen)
        sql += QStringLiteral(" AND r.trmark <> 1");
    return sql;
}

} // namespace

store::Result<QList<qint64>> readCounterIds(store::Store& st, const CounterFilter& filter)
{
    QVariantMap p;
    // whereOf() fills p while this text is being built, so p is complete only after the statement
    // and must be passed on after it.
    const QString sql = QStringLiteral("SELECT r.%1 FROM rg.ctmreg r").arg(store::Dialect::rowIdentity()) + whereOf(st, filter, p)
        + QStringLiteral(" ORDER BY r.%1").arg(store::Dialect::rowIdentity());
    auto q = st.readForwards(sql, p);
    if (!q)
        return q.status();
    QList<qint64> ids;
    while (q->next())
        ids.append(q->value(0).toLongLong());
    // next() returns false at the end of the rows and also on a read error. The status tells the
    // two apart, so a list cut short is not returned as a complete one.
    if (auto s = st.readStatus(*q); !s)
        return s;
    return ids;
}

store::Result<QList<CounterRow>> readCounter(store::Store& st, const CounterFilter& filter, const QDate& today, const QList<qint64>* only)
{
    QVariantMap p;
    // The left join keeps registrations whose patient number has no row in st.ctm; their name and
    // sex then show empty. The loop below reads the columns by position, 0 to 12, so a column
    // added or moved here shifts those numbers.
    QString sql = QStringLiteral("SELECT r.%1, r.tradeno, r.ctmno, c.ctmname, c.birthdate, c.sex, r.regtype, r.srno, r.hrno,"
                                 " r.trmark, r.firstmk, r.rptmk, r.regpeople"
                                 " FROM rg.ctmreg r LEFT JOIN st.ctm c ON c.ctmno = r.ctmno")
                      .arg(store::Dialect::rowIdentity())
        + whereOf(st, filter, p);
    // A null pointer means no restriction, an empty list means no rows. The empty case returns
    // before the query because IN () is not valid SQL.
    if (only) {
        if (only->isEmpty())
            return QList<CounterRow>{};
        QStringList ids;
        for (qint64 id : *only)
            ids.append(QString::number(id));   // row identities: numbers, never text
        // Identities 4 and 9 give IN (4,9), added to the filter's conditions, so a listed row that
        // no longer meets the filter is not returned.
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
        // The age is reckoned at the caller's date, not the computer's clock. A missing or
        // unreadable birth date reaches getctmage2() as an invalid QDate.
        r.age = getctmage2(today, QDate::fromString(q->value(4).toString(), Qt::ISODate));
        const int sex = q->value(5).toInt();
        r.csex = sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString();
        r.regtype = q->value(6).toString();
        r.srno = QString::number(q->value(7).toInt());
        r.hrno = q->value(8).toString();
        r.ctrmark = q->value(9).toInt() == 0 ? QStringLiteral("未看診") : QStringLiteral("已看診");
        // The first-visit mark takes precedence: with firstmk and rptmk both 1 the row shows 初診.
        // With neither set the text stays empty.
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
    // The order is shared with the switch in data(), and the count of eleven with columnCount(),
    // headerData() and the last column, 10, signalled in update().
    return {QStringLiteral("選擇"), QStringLiteral("病歷編號"), QStringLiteral("時段"), QStringLiteral("姓名"), QStringLiteral("年齡"),
            QStringLiteral("性別"), QStringLiteral("掛號別"), QStringLiteral("就醫序"), QStringLiteral("狀態"), QStringLiteral("掛號類別"),
            QStringLiteral("看診人數")};
}

int CounterModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int CounterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 11; }

QVariant CounterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CounterRow& r = m_rows[index.row()];
    // The tick column answers the check state alone, so no text appears beside the box.
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(r.chkmk ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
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

bool CounterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= m_rows.size())
        return false;
    CounterRow& r = m_rows[index.row()];
    // Qt::Checked is the only state that counts as ticked; a partly checked value is stored as 0.
    r.chkmk = value.toInt() == Qt::Checked ? 1 : 0;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    // ticked goes out for setting a tick, not for clearing one, and after the views have been told
    // of the change.
    if (r.chkmk)
        Q_EMIT ticked(r);
    return true;
}

// Held rows 3, 5, 8 and incoming 3, 8, 9: the first pass removes 5, leaving 3, 8; the second keeps
// 3 and 8 at places 0 and 1 and inserts 9 at place 2. Views keep their selection and scroll
// position, which a model reset would lose.
void CounterModel::update(const QList<CounterRow>& incoming)
{
    // Both lists are in stored order (row identity ascending), so one merge
    // walk finds the rows gone, kept and new.
    QHash<qint64, int> wanted;
    for (int i = 0; i < incoming.size(); ++i)
        wanted.insert(incoming[i].rowid, i);
    // Walks backwards so that a removal does not shift the rows still to be visited.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (!wanted.contains(m_rows[i].rowid)) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    // After step i the first i + 1 rows equal the incoming ones. A row that does not match at i
    // must be new, since the rows gone were removed above and both lists share one order.
    for (int i = 0; i < incoming.size(); ++i) {
        if (i < m_rows.size() && m_rows[i].rowid == incoming[i].rowid) {
            CounterRow next = incoming[i];
            // The tick belongs to the model and is not read from the store, so it is carried over
            // before comparing; otherwise a refresh would clear the user's ticks.
            next.chkmk = m_rows[i].chkmk;
            if (!(next == m_rows[i])) {
                m_rows[i] = next;
                Q_EMIT dataChanged(index(i, 0), index(i, 10));
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_rows.insert(i, incoming[i]);
        endInsertRows();
    }
}

} // namespace vn::clinic
