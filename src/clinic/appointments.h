#pragma once
// Appointment processing's list: for each day of a range, how many
// registrations each doctor has in each slot, and a row of 0 for every day
// without any (of that doctor, when one is chosen). One grouped query; the
// empty days are added here. An empty date is refused: a range without an
// end would fill days without limit.

#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::clinic {

struct AppointmentRow {
    QDate regdate;
    QString salesno, salesname, hrno;
    int manqty = 0;
    bool operator==(const AppointmentRow&) const = default;
};

store::Result<QList<AppointmentRow>> appointmentRows(store::Store& st, const QDate& from, const QDate& to, const QString& salesno);

} // namespace vn::clinic
