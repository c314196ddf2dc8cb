#pragma once
// Keeping the touch screen's orders in the store.
//
// A dining table's open order lives in `oi.toutp` / `oi.toitem` (a rental
// in `oi.trent` / `oi.trentitem`) under the table's code, so any station
// can take it up again; each save replaces what the table held, in one
// transaction. Check-out turns the order into a sales document of the
// ordinary sale kind (its numbering, stock and credit), removes the open
// order and, when the customer pays at once, writes the counter cash
// receipt: all in one transaction, so a failure anywhere leaves the open
// order as it was and stores no sale. (The sale's number is taken ahead,
// as every sale takes it: a failed check-out leaves that number used.)
//
//   touch::saveOpenOrder(st, host.order, QStringLiteral("A01"));
//   auto order = touch::loadOpenOrder(st2, QStringLiteral("A01"));   // another station
//   auto sale = touch::checkOut(st, g, host, {.table = "A01", .paidAtOnce = true, .cash = given});

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"
#include "touch/sales/ordertotals.h"
#include "touch/sales/touchorder.h"

#include <QString>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::touch {

struct TouchHost;

// ---- open orders of a table ------------------------------------------------------
// Writes the order under the table's code (`toutp.deskno`), replacing what
// the table held, header and lines in one save transaction that holds both
// tables from its start. The order's number `tradeno` is the table's code
// when the order has none. A blank table code is refused. So is an order
// taken up before another station put the table's order down (the table
// no longer holds `order.storedVersion`): the store's update conflict,
// nothing written. A save keeps in `order.storedVersion` what it stored.
store::Status saveOpenOrder(store::Store& st, TouchOrder& order, const QString& table);
// The table's open order as it was saved (lines in line-key order, the
// current line the last, `storedVersion` what the table holds), or nullopt
// when the table holds none.
store::Result<std::optional<TouchOrder>> loadOpenOrder(store::Store& st, const QString& table);
// Removes the table's open order (nothing to remove is no failure).
store::Status dropOpenOrder(store::Store& st, const QString& table);
// The same for an order taken up as `read`: refused with the update
// conflict when another station put the table's order down since.
store::Status dropOpenOrder(store::Store& st, const TouchOrder& read, const QString& table);

// The same for a rental, in `trent` / `trentitem` (the table code is the
// rental's `tradeno`).
store::Status saveRental(store::Store& st, const TouchOrder& rental, const QString& table);
store::Result<std::optional<TouchOrder>> loadRental(store::Store& st, const QString& table);
store::Status dropRental(store::Store& st, const QString& table);

// ---- check-out ----------------------------------------------------------------------
struct TouchPayment {
    QString table;              // the table whose open order goes (blank: none was saved)
    bool paidAtOnce = true;     // the customer pays now: the counter cash receipt is written
    // The cash handed over; unset: exactly what is due. More than due
    // leaves change (noted on the sale's remark); less is refused.
    std::optional<store::Decimal> cash;
    // How the host's tiles count the order's totals and tax (their class's copy).
    TotalsCopy totals{};
};

// The loyalty points a check-out records on its receipt. With the points
// add-on on (5:159) a customer who collects points earns what the sale's
// total earns by the points rules, or, for tiles that carry points on their
// lines, what the lines carry: the bonus lines earn, the lines that take
// points off redeem (each line's quantity times its points, rounded to the
// quantity decimals). Nothing is earned or redeemed otherwise.
struct SalePoints {
    bool on = false;            // the add-on is on
    bool collects = false;      // ... and the customer collects points
    store::Decimal available, earned, redeemed;
    QString notice;             // a failing points formula: the sale earns nothing
    store::Decimal after() const { return available + earned - redeemed; }
};

// What the customer is asked to pay at check-out and the points it records,
// counted as `checkOut` counts them.
struct CheckOutOffer {
    store::Decimal due;         // the order's total with tax
    SalePoints points;
};
store::Result<CheckOutOffer> checkOutOffer(store::Store& st, core::Globals& g, TouchHost& host, const TotalsCopy& totals);

// The refusal of cash below what is due.
QString cashShortText(bool english, const store::Decimal& due, const store::Decimal& cash, int amountDecimals);

// What a stored check-out leaves for the cashier to tell.
struct CheckedOut {
    store::Decimal due, cash, change;
    SalePoints points;
    QString receipt;            // the counter cash receipt's number; blank on credit
};

// Turns the host's order into a sales document and answers its number.
// The header takes the order's amount and tax as `orderTotals` counts
// them; the lines are the order's lines with a goods code, numbered 1, 2,
// 3 … Refused, in the system's words, with nothing written: an order
// without goods lines, a customer not on file (the customer is
// `fgetkey2`, else the touch setting's walk-in customer, else refused),
// negative cash or less than is due, paying at once while receipts are
// numbered by hand, redeeming more points than the customer holds (main
// 358 "0"), and any failure of the sale, its stock and credit, the receipt
// or the removal. `done`, when given, receives the cash, change and points.
store::Result<QString> checkOut(store::Store& st, core::Globals& g, TouchHost& host, const TouchPayment& payment,
                                CheckedOut* done = nullptr);

} // namespace vn::touch
