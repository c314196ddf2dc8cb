#pragma once
// The registration prints: the slip of one registration (or of every one)
// on rpctmreg, and the period list on rpdayctmreg with its counts and fee
// totals. Each print set is one bound query; the windows only read their
// fields, build the set and hand it to the report output.

#include "reporting/reportdata.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace vn::store {
class Store;
}

namespace vn::clinic {

// Registrations with their patient, doctor and slot, one row each in
// number order: the one numbered `tradeno`, or every one when it is blank.
store::Result<reporting::ReportTable> registrationPrintSet(store::Store& st, const QString& tradeno);
// The slip's variables from the set's first row (lcTradeno, lcCtmname …),
// the five status marks as the registration carries them.
QVariantMap registrationVariables(const reporting::ReportTable& set);

struct PeriodFilter {
    QDate from, to;                       // empty: no bound
    QString ctmnoFrom, ctmnoTo, salesnoFrom, salesnoTo;
    QString regtype;                      // blank: every type
    bool arrmark = false, trmark = false, paymark = false, medmark = false, cancelmk = false, all = false;
};
// The period list's rows in number order, `regtime1` the slot's time.
store::Result<reporting::ReportTable> periodPrintSet(store::Store& st, const PeriodFilter& f);

} // namespace vn::clinic
