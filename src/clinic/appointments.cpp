/*
 * Reads the booked counts in one grouped query, then adds a zero row for each day the query did
 * not return and sorts both kinds into one list. The set of booked days links the two steps.
 */
#include "clinic/appointments.h"

#include "store/store.h"

#include <QSet>
#include <algorithm>

namespace vn::clinic {

store::Result<QList<AppointmentRow>> appointmentRows(store::Store& st, const QDate& from, const QDate& to, const QString& salesno)
{
    if (!from.isValid() || !to.isValid())
        return store::Result<QList<AppointmentRow>>::fail(QStringLiteral("S 請輸入預約日期"));
    QList<AppointmentRow> rows;
    // A backward range is an empty answer, not an error.
    if (to < from)
        return rows;
    const QString doctor = salesno.trimmed();
    // The left join keeps registrations whose doctor is not in st.sales; MAX lets the name be
    // selected without being grouped.
    QString sql = QStringLiteral("SELECT r.regdate, r.salesno, COALESCE(MAX(s.salesname), ''), r.hrno, count(*)"
                                 " FROM rg.ctmreg r LEFT JOIN st.sales s ON s.salesno = r.salesno"
                                 " WHERE r.regdate >= :f AND r.regdate <= :t");
    QVariantMap p{{QStringLiteral("f"), from.toString(Qt::ISODate)}, {QStringLiteral("t"), to.toString(Qt::ISODate)}};
    if (!doctor.isEmpty()) {
        sql += QStringLiteral(" AND r.salesno = :s");
        p.insert(QStringLiteral("s"), doctor);
    }
    sql += QStringLiteral(" GROUP BY r.regdate, r.salesno, r.hrno");
    auto q = st.exec(sql, p);
    if (!q)
        return q.status();
    QSet<QDate> booked;
    while (q->next()) {
        AppointmentRow r{QDate::fromString(q->value(0).toString(), Qt::ISODate), q->value(1).toString(), q->value(2).toString(),
                         q->value(3).toString(), q->value(4).toInt()};
        booked.insert(r.regdate);
        rows.append(r);
    }
    QString doctorName;
    if (!doctor.isEmpty()) {
        // Zero rows have no joined name, so it is read apart; if that fails, the name stays blank.
        auto n = st.scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), doctor}});
        if (n && n->isValid())
            doctorName = n->toString();
    }
    // From the 1st to the 3rd with bookings on the 2nd alone, this adds the 1st and the 3rd.
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (!booked.contains(d))
            rows.append({d, doctor, doctorName, QString(), 0});
    std::sort(rows.begin(), rows.end(), [](const AppointmentRow& a, const AppointmentRow& b) {
        return std::tie(a.regdate, a.salesno, a.hrno) < std::tie(b.regdate, b.salesno, b.hrno);
    });
    return rows;
}

} // namespace vn::clinic
