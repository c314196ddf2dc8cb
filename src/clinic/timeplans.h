#pragma once
// Time-slot plans oi.tstime with their 48 half-hour rows oi.tsitime: the
// rows a new plan starts with (from 11:00) and the rows "建立時段" writes
// from a chosen start, the start-time checks, and the plan's save and
// delete, header and rows in one transaction.

#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vn::store {
class Store;
}

namespace vn::clinic {

struct PlanRow {
    int pkno = 0;
    QString intvno, intvtime, intvcap;
    int useok = 0, overday = 0;
    bool operator==(const PlanRow&) const = default;
};

struct TimePlan {
    QString timeno, rem;
    QDate datadate;
    QList<PlanRow> rows;
};

// The 48 rows from hour:minute on, a half hour apart, wrapping at midnight;
// marks 0 and labels empty.
QList<PlanRow> planRows(int hour, int minute);
inline QList<PlanRow> newPlanRows() { return planRows(11, 0); }
// "建立時段": the rows renumbered and retimed from the start, each odd row
// labelled with its hour and each even one "..."; the marks are kept.
void rebuildPlanRows(QList<PlanRow>& rows, int hour, int minute);
// The start-time window's checks: empty when the text is a valid hour (0-23)
// or minute (0 or 30), otherwise the message to show.
QString hourMessage(const QString& typed);
QString minuteMessage(const QString& typed);

// Saves the plan (a new one when `adding`): refused when a new plan's
// number is blank or taken; the rows carry the header's number.
store::Status savePlan(store::Store& st, const TimePlan& plan, bool adding);
store::Status deletePlan(store::Store& st, const QString& timeno);
store::Result<TimePlan> loadPlan(store::Store& st, const QString& timeno);
// Every plan number in number order.
store::Result<QStringList> planNumbers(store::Store& st);
// The plans whose description contains the text, in number order.
store::Result<QStringList> plansDescribed(store::Store& st, const QString& text);

} // namespace vn::clinic
