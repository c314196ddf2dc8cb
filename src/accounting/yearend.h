#pragma once
// The year-end carry-forward without widgets. It closes the income-statement
// accounts into the current-profit account, rolls that profit into the
// prior-profit account, writes the next year's openings into the chart,
// moves the closed vouchers into the history tables, removes the closed cash
// vouchers and, under periodic inventory, replaces the closed stock values
// by the closing value.
//
// It runs under exclusive use of `ga`, after a verified backup of `ga`
// (a snapshot file under `bak/` named for the to-date on the embedded
// engine, copies in the schema `bak` on the server), and then as set-based
// statements in one transaction: cancel or any failure changes nothing.

#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <functional>

namespace vn::core { struct Globals; }
namespace vn::store { class Store; }

namespace vn::accounting {

struct YearEndOptions {
    bool periodic = false;                             // 3:241 "1"
    QString stockAccount = QStringLiteral("1201-000");
    QString currentProfit = QStringLiteral("3219-000");
    QString priorProfit = QStringLiteral("3218-000");
    QString openingStock = QStringLiteral("5110-000");
    QString closingStock = QStringLiteral("5210-000");
    bool kindByCode = false;                           // 3:300 "1": a profit account added takes its code's two digits
    bool rocYears = false;                             // main 31 "0": the history year is the ROC year

    // Codes reading "0000", blank or non-digits take their defaults.
    static YearEndOptions fromSettings(const core::Globals& g);
};

struct YearEndPlan {
    QDate from;                  // the first voucher line's date
    QDate to;
    int vouchers = 0;            // journal vouchers dated up to `to`
    store::Decimal openingStock; // periodic inventory only
    store::Decimal closingStock;
};

// The period the window proposes: the first and last voucher line dates.
store::Result<std::pair<QDate, QDate>> voucherPeriod(store::Store& store);

// The checks before anything runs: a to-date in the from-date's year, not
// before it; distinct profit accounts; under periodic inventory both stock
// values (the opening one dated the day before the year's first day, else
// the day before the from-date; the closing one dated the to-date). The
// messages are the window's; `dateText` writes dates as the settings do.
store::Result<YearEndPlan> planYearEnd(store::Store& store, const YearEndOptions& options, const QDate& to,
                                       const std::function<QString(const QDate&)>& dateText = {});

// Steps of the run, for a progress window: `step` of `steps`, with its text.
// Answering false cancels; the transaction then rolls back.
using YearEndProgress = std::function<bool(int step, int steps, const QString& text)>;

// Runs the carry-forward of `plan`: exclusive use, the verified backup into
// `backupDir` (the program folder's `bak`), then every step in one
// transaction, and a change-log entry. Nothing changes on any failure.
store::Status runYearEnd(core::Globals& g, store::Store& store, const YearEndOptions& options, const YearEndPlan& plan,
                         const QString& backupDir, const YearEndProgress& progress = {});

// The backup alone: `ga` copied whole and checked against the live counts.
store::Status backupLedger(store::Store& store, const QString& backupDir, const QDate& to);

} // namespace vn::accounting
