#pragma once
// Instalment plans of course orders and their collection by receipts.
//
// The plan (`coscpay`, "分期輸入視窗") is the order's buffered `coscpay_v`
// rows, saved or dropped with the order. A fill splits the order's total
// into n whole-unit instalments (the last takes the rest) due every week,
// month, quarter or year from a start date; each next date is computed
// from the previous one, a day the month lacks becoming its last day, so a
// day lost in a short month stays lost. Every instalment takes a key of its
// own from the header's `imaxno2` + 1, also a copied one: receipts name an
// instalment by (order, key), and a key is never given twice in one order.
// An instalment that holds a collected amount (`moneypay`, as stored now)
// is never dropped: a re-fill and a removal are refused naming it, and the
// order's save refuses again inside its transaction.
//
// The instalment lines of a receipt (`cashtrd`, "分期付款明細") are its
// buffered `cashtrd_v` rows, stored by the receipt's settlement. The fill
// ("未沖分期帶入") lists, in one query, the open instalments (amount less
// collected above 0, as stored) of the orders behind the receipt's sales
// documents, by ascending order number and within an order in stored order.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::courses {

using store::Decimal;

enum class InstalmentPeriod { Week, Month, Quarter, Year };
// The period options in the window's order: "週", "月", "季", "年".
QStringList instalmentPeriodNames();

// The due dates of n instalments from `start`.
QList<QDate> instalmentDates(const QDate& start, int n, InstalmentPeriod period);
// The amounts: each but the last the whole-unit part of total ÷ n, the
// last what is left.
QList<Decimal> instalmentAmounts(const Decimal& total, int n);

// The count typed into "期別": a whole number from 1 to 999. Below 1 (or no
// number) "S 期別不可為小於「1」"; a fraction or above 999 refused with its
// own message.
store::Result<int> instalmentCount(const QString& typed, bool english);

// The plan of the order shown: its header (`cosalc_v`, for `imaxno2`) and
// its buffered rows (`coscpay_v`).
struct InstalmentPlan {
    store::Cursor& header;
    store::Cursor& rows;
};

// "期別計算": checks the count and the date, refuses while an instalment
// holds a collected amount, asks `confirmReplace` when rows are there
// (false stops), then replaces every row by the fill. Nothing changes on
// a refusal.
store::Status fillInstalments(store::Store& st, const core::Globals& g, InstalmentPlan plan, const Decimal& total,
                              const QString& count, const QDate& start, InstalmentPeriod period,
                              const std::function<bool()>& confirmReplace);
// A grid cell entered while adding or editing (row from 1): in "項次" a
// row numbered 0 takes its position; a row without a key takes
// `imaxno2` + 1; an empty due date, entered, takes the row above's.
store::Status instalmentEntered(InstalmentPlan plan, int row, bool lineColumn, bool dateColumn);
// A new last row with its key and the next line number.
store::Status appendInstalment(InstalmentPlan plan);
// A copy of row `row` (from 1) at the end with a key of its own, nothing
// collected and the next line number.
store::Status copyInstalment(InstalmentPlan plan, int row);
// Removes row `row` (from 1); refused while it holds a collected amount.
store::Status removeInstalment(store::Store& st, const core::Globals& g, InstalmentPlan plan, int row);
// The refusal for any buffered row being dropped (deleted) while the store
// holds a collected amount for it; the order's save runs it in its
// transaction. Empty `salcno`: a new order, nothing collected.
store::Status guardCollected(store::Store& st, const core::Globals& g, const store::Cursor& rows, const QString& salcno);

// ---- the instalment lines of a receipt -------------------------------------------------

// What a line shows of the instalment it names, as stored.
struct InstalmentShown {
    QDate orderDate;       // "訂單日期": the order's first plan row
    QString paynum;        // "期別"
    QDate due;             // "預計收款日"
    Decimal amount{0};     // "金額"
    Decimal open{0};       // "目前未沖額"
    QString remark;        // "說明"
    bool found = false;
};
// The shown values of every live line of `lines` (cashtrd_v), by cursor
// row, read in one query; a line whose instalment is gone shows none.
store::Result<QList<InstalmentShown>> instalmentsShown(store::Store& st, const store::Cursor& lines);

// The open instalments of the orders behind `documents` (sales document
// numbers), as (order, key) in the fill's order.
store::Result<QList<std::pair<QString, int>>> openInstalments(store::Store& st, const QStringList& documents);
// "未沖分期帶入": asks `confirmReplace` when the first line names an order
// (false stops), then replaces every line of `lines` by the open
// instalments of the orders behind the document rows of `documents`
// (cashtra_v), numbered 1, 2, …, amounts 0.
store::Status fillInstalmentLines(store::Store& st, store::Cursor& lines, const store::Cursor& documents,
                                  const std::function<bool()>& confirmReplace);
// A line cell entered: in "項次" a line numbered 0 takes its position.
store::Status instalmentLineEntered(store::Cursor& lines, int row);

} // namespace vn::courses
