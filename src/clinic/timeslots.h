#pragma once
// Time slots rg.rgtime and the lists the registration form's "..." buttons
// offer: the values earlier registrations used in a free-text field, and
// every slot paired with every bookable doctor with the people already
// booked into each pair on a date. Each list is one query.

#include "store/result.h"
#include "store/viewdef.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vn::store {
class Store;
}

namespace vn::clinic {

// A slot's time as every screen shows it: begin time, "~", end time.
QString slotTime(const QString& btime, const QString& etime);
// The time of the slot with that code; empty when there is none.
store::Result<QString> slotTimeOf(store::Store& st, const QString& hrno);

// Slot codes are kept in upper case.
QString slotCode(const QString& typed);
// Whether a registration carries the slot: such a slot is not deleted.
store::Result<bool> slotInUse(store::Store& st, const QString& hrno);

// The registration fields that have a used-values picker, with the
// picker's name, caption and header.
struct UsedValuesPicker {
    const char* form;      // lookidtype …
    const char* field;     // idtype …
    const char* caption;
    const char* header;
    int width;
};
const QList<UsedValuesPicker>& usedValuesPickers();
const UsedValuesPicker* usedValuesPicker(const QString& form);
// The picker's list as one query: the distinct non-blank values of its
// field in rg.ctmreg (trailing blanks are not significant; case is), in
// the store's text order, each with the identity of a registration holding it.
store::ViewDef usedValuesSet(const UsedValuesPicker& picker);
// Its rows. Fails for a field no picker has.
store::Result<QStringList> usedValues(store::Store& st, const QString& field);

struct SlotDoctorRow {
    QString hrno, salesno, salesname, regtime;
    qint64 rptmk = 0, firstmk = 0, othermk = 0;
};
// Every slot with every doctor whose domark and bkmark are 1 (only `salesno`
// when it is filled), a slot without one once with blank doctor columns;
// the people booked on `regdate` for a report, a first visit and otherwise.
// Ordered by slot code, then doctor code.
store::Result<QList<SlotDoctorRow>> slotDoctors(store::Store& st, const QDate& regdate, const QString& salesno);
// The same list as one query for the slot-and-doctor picker `lookhrno`:
// its date and doctor bound by name as :hrdate and :hrdoctor.
store::ViewDef slotDoctorSet();
QVariantMap slotDoctorValues(const QDate& regdate, const QString& salesno);

} // namespace vn::clinic
