#pragma once
// Loyalty points and prepayment balances: the one set of rules every
// document that earns, redeems or draws on them applies (receipts, cash
// taken at the counter, course-order payments, prepayment receipts), as
// plain functions exact in Decimal.
//
// The points add-on is on when setting 5:159 is "1". A document records
// the points it earns (`addpoint`) and redeems (`usepoint`); the points
// setting and the customer's "不記點數" (`stoppoint`) decide only what a new
// computation gives: a stopped customer, or the add-on off, earns and
// redeems nothing new. Saving moves the customer's balance by exactly what
// the document records, and a take-back takes back what the stored version
// recorded, so every balance equals the sum of its documents' movements:
//   pointqty = Σ receipts (addpoint − usepoint) + Σ prepayments addpoint
//   prepay   = Σ prepayments round(preamt × rate) − Σ receipts round(prepay × rate)
// (a rate of 0 counts as 1), which is what the points recheck rebuilds.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QString>
#include <QVariantMap>

namespace vn::store {
class Store;
}

namespace vn::trade {

using store::Decimal;

// An eight-character number of settings string 5 (5:161 and the like):
// leading blanks are ignored, the number the text begins with is read, and
// a text that does not begin with one reads as 0.
Decimal pointSetting(const core::Globals& g, int position);
// Setting 5:159 "1".
bool pointsOn(const core::Globals& g);

// The documents that earn points, each adding up its own earning base.
enum class EarningDocument { Receipt, CourseOrderPayment, Prepayment, Sale };

// The amounts an earning base may take; each document fills those it has.
struct EarningAmounts {
    Decimal cash{0};           // "本次收現" / "現金金額"
    Decimal transfer{0};       // "匯款金額" (prepayments)
    Decimal discount{0};       // "折讓金額"
    Decimal pointDiscount{0};  // "點數折扣"
    Decimal prepay{0};         // "預收金額", the prepayment used
    Decimal cheque{0};         // "期票金額"
    Decimal card{0};           // "刷卡金額"
    Decimal returns{0};        // "退貨金額"
    Decimal gift{0};           // "贈送金額" (prepayments)
    Decimal total{0};          // the sales document's total
};

// The earning base of `document`: what it starts with plus each amount
// whose exclusion flag (5:194 to 5:200) is "0".
Decimal earningBase(const core::Globals& g, EarningDocument document, const EarningAmounts& a);

// The points a base earns. Standard (5:160 "0"): base ÷ 5:161 × 5:169,
// rounded half away from zero to the quantity decimals; 0 when 5:161 reads
// 0. Formula (5:160 "1"): the script `set_addpoint` with `lnTemp_amount`,
// `lnAddpointmoney`, `lnAddpoint` and `extra`, its `lnAddpointqty` rounded
// to four decimals. A missing or failing script, or a result that is no
// number, negative or beyond N(14,4), fails with a message naming the
// script: the document then earns nothing.
store::Result<Decimal> earnedPoints(const core::Globals& g, const Decimal& base, const QVariantMap& extra = {});
// The money `points` redeem. Standard (5:177 "0"): points ÷ 5:178 × 5:186,
// rounded to the amount decimals; 0 when 5:178 reads 0. Formula: the script
// `set_cutpoint` with `lnCutpointqty`, `lnCutpoint`, `lnCutpointmoney` and
// `extra`, its `lnCutmoney` checked as the earning formula's result.
// The typed points are always what is converted.
store::Result<Decimal> redeemedMoney(const core::Globals& g, const Decimal& points, const QVariantMap& extra = {});

// The over-redemption test of a points window or payment dialog: `available`
// less `redeem` below 0 for a customer who collects points. Main setting
// 358 "0" refuses with "S點數不足"; otherwise `warning` receives it and the
// confirmation goes on.
store::Status pointsShortage(const core::Globals& g, const Decimal& available, const Decimal& redeem, int stoppoint,
                             QString* warning = nullptr);

// The customer's balance as a document being edited may use it: the stored
// balance plus this document's stored redemption less its stored earning
// (`table` "st.cashin" or "st.preout", numbered by `number`; nothing added
// for a new one). A customer not on file has 0 and `stoppoint` 0.
struct CustomerPoints {
    Decimal available{0};
    int stoppoint = 0;
    bool onFile = false;
};
store::Result<CustomerPoints> availablePoints(store::Store& st, const QString& customer, const QString& table = {},
                                              const QString& number = {});

// ---- the moves inside a save's transaction --------------------------------------
// Each moves one customer's balance by an increment and checks the stored
// result, so two stations drawing on one balance at once are serialised by
// the row they write and the second is refused. Nothing is moved for a
// customer not on file (the callers refuse such documents first).

// Moves `prepay` by `delta`; a result below 0 fails naming the balance.
store::Status movePrepayment(store::Store& st, const QString& customer, const Decimal& delta);
// A use of prepayment (a receipt's "預收金額" times its rate): negative, or
// above the stored balance after the document's own take-back, fails.
store::Status usePrepayment(store::Store& st, const QString& customer, const Decimal& amount, int amountDecimals);
// Moves `pointqty` by `earned − redeemed`. When the document redeems and the
// customer collects points, the balance before its earning (the stored
// balance after its take-back, less the redemption) below 0 follows main
// setting 358: refused, or `warning` set. A take-back (`takingBack`) that
// leaves the balance below 0 follows 358 the same way.
store::Status movePoints(store::Store& st, const core::Globals& g, const QString& customer, const Decimal& earned,
                         const Decimal& redeemed, bool takingBack = false, QString* warning = nullptr);

// A document's row as a point formula reads it: its amounts as plain
// numbers, its texts and dates as they are (the script gets a copy).
QVariantMap pointScriptRow(const QVariantMap& row);

// The shortage messages.
QString pointsShortText(bool english);

} // namespace vn::trade
