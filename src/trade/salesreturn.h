#pragma once
// What the sales-return form adds to the trade-document engine: the guard
// that keeps a return a stored receipt offsets as the receipt left it, and
// the lines taken from one sale.
//
// A return is offset by a receipt when a ticked row of `st.cashtrb` of a
// stored receipt (`st.cashin`) names it. Changing or deleting it then would
// leave the receipt's total and the return's settlement state apart, so
// both are refused until the receipt releases it; the message names the
// receipt.

#include "store/result.h"
#include "trade/tradedoc.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::trade {

// The receipt that offsets the stored return `number`, or empty when none does.
store::Result<QString> receiptOffsettingReturn(store::Store& st, const QString& number);
// Fails naming that receipt; ok when there is none (or no such stored return).
store::Status refusedOffsetReturn(store::Store& st, const QString& number, bool english);

// The sales documents of the return's customer, oldest first: tradeno,
// tradedate, ctmno, ctmname, tamount, recpno (for `lookoutp1`). Fails with
// "S 銷貨單資料中,並無此客戶的資料" when he has none.
store::Result<QList<QVariantMap>> customerSales(TradeDocument& doc);

// Replaces the return's lines by those of the sale `saleNumber`: with
// `customerGiven` the sale was chosen from the customer's list; otherwise
// the sale's customer, address, currency and rate come over too, and the
// account month is filled when blank. A first line holding goods asks
// `ask` first ("Y 目前退貨明細中有資料,是否刪除" / "Y 目前銷退明細中有資料,是否刪除");
// any answer but yes changes nothing and fails with an empty message. The
// copied lines keep the sale's quantities and prices (a price of 0 gets the
// return's default price); then the blank lines of setting 3:35 (20 when
// 0), everything numbered 1, 2, 3 … and the subtotal recomputed. A sale not
// on file fails with "S 無資料" and changes nothing; a blank number does nothing.
store::Status takeLinesFromSale(TradeDocument& doc, const QString& saleNumber, bool customerGiven,
                                const std::function<bool(const QString& question)>& ask);

} // namespace vn::trade
