#pragma once
// The course ledger's invariants, checked over whole tables: each query
// names every row that disagrees, none when the books are sound.
//
//   - a balance row's used quantity `shipqty` is the sum of the service
//     lines drawn on it (order, line key `scpkno`, course), and it never
//     exceeds what was bought;
//   - every balance row belongs to a line of its order, and every line has
//     at least one balance row;
//   - an instalment's collected amount `moneypay` is the sum of the
//     receipt rows (`st.cashtrd.tpay`) naming it;
//   - an order's `tradeno` is blank or names exactly one sales document,
//     and that document carries the order in `salcno` and `tradenosc`; no
//     other document carries it.
//
// `courseBalances` answers what a customer (or one order) bought, used and
// has left of each course, in one query, for the services, the front
// counter and the reports.

#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::courses {

struct LedgerFault {
    QString table;    // "oi.cositem2"
    QString key;      // the row as the user finds it: order, line key, course
    QString rule;     // which invariant it breaks: "shipqty", "remaining", "orphan", …
};

// Every disagreement, in table and key order.
store::Result<QList<LedgerFault>> checkCourseLedger(store::Store& st);

enum class BalanceState { Open, UsedUp, Closed, Expired };

struct CourseBalance {
    QString salcno;
    int pkno = 0;
    QString cono;
    QString name;
    store::Decimal bought;
    store::Decimal used;
    store::Decimal remaining;
    QDate expiry;           // the line's `shipdate`; invalid when none
    BalanceState state = BalanceState::Open;
    QDate datadate;         // the order's date
    QDate nextdate;         // the next follow-up date
    QDate lastdate;         // the last service date
    QString unit;           // the course's unit
};

// The balance rows of customer `ctmno`, or of order `salcno` when it is
// given, in order and line order. A row is closed by its `clsmark`, used
// up when nothing remains, expired when its line's date lies before `today`.
store::Result<QList<CourseBalance>> courseBalances(store::Store& st, const QString& ctmno, const QString& salcno, const QDate& today);

} // namespace vn::courses
