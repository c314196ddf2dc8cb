#pragma once
// The service desk's prints, each one query with bound values: the period
// report of messages (`pdaymsg` on rpdaymsg), the period report of to-dos
// (`pdwkmsg` on rpdwkmsg) and the print of one message (`psvevent` on
// rpsvevent). The rows carry every field of the record.

#include "reporting/reportdata.h"
#include "store/result.h"

#include <QDate>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::addons {

enum class ClosedChoice { Closed = 1, Open = 2, All = 3 };   // 結案, 未結, 全部

struct MessagePeriod {
    QDate from, to;
    QString name;      // the caller's name, compared whole (trimmed); blank: every one
    QString salesno;   // the forwarded-to staff member, whole; blank: every one
    ClosedChoice choice = ClosedChoice::Closed;
};
// The messages dated from..to (both included) that pass the filters, in
// date order (then time and number).
store::Result<reporting::ReportTable> messagePeriodSet(store::Store& st, const MessagePeriod& p);

struct TodoPeriod {
    QDate from, to;
    QString salesno;   // the handler, whole; blank: every one
    QString subject;   // contained in the subject, taken literally; blank: every one
};
// The to-dos dated from..to that pass the filters, by date, then number.
store::Result<reporting::ReportTable> todoPeriodSet(store::Store& st, const TodoPeriod& p);

// The message records numbered so (every one stored under the number).
store::Result<reporting::ReportTable> messageRecordSet(store::Store& st, const QString& tradeno);

// The earliest and latest message dates on file (invalid when none).
std::pair<QDate, QDate> messageDateRange(store::Store& st);

} // namespace vn::addons
