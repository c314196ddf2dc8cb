#pragma once
// Cash taken at the counter for a stored sales document: the sales form's
// "收現金" button and its dialog `getmoney` ("結帳收款視窗"). The dialog
// shows what is due and unpaid, takes the cash handed over and, with
// loyalty points on (setting 5:159 "1"), the points redeemed; on
// confirmation the button writes one ordinary receipt with one row for the
// document through the receipt save, together with the change note on the
// document's remark, in one transaction. The receipt settles the cash kept
// plus the point discount, so the document's money received, its open
// amount, its closed mark and the customer's credit in use and points move
// exactly as for a receipt entered by hand, and the receipt screen can
// later edit or delete it without drift.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QString>
#include <functional>
#include <QVariantMap>

namespace vn::store {
class DataSession;
class Store;
}

namespace vn::trade {

// What the dialog shows and takes; amounts in the document's currency.
struct CounterCash {
    QString tradeno;
    QString ctmno;
    bool points = false;                 // setting 5:159 "1": the four points fields show
    int stoppoint = 0;                   // the customer's `stoppoint`
    store::Decimal due{0};               // "應收": `tamount`
    store::Decimal openUnpaid{0};        // the unpaid amount at opening
    store::Decimal unpaid{0};            // "未收": the opening amount less the point discount
    store::Decimal cash{0};              // "收現"
    store::Decimal change{0};            // "找零金額"
    store::Decimal cutPoints{0};         // "扣點點數"
    store::Decimal cutMoney{0};          // "點數折扣"
    store::Decimal currentPoints{0};     // "目前可用點數"
    store::Decimal addPoints{0};         // "加點點數"
    QString remark;                      // the document's remark as stored
    QVariantMap document;                // the document row, for the point scripts
    QString notice;                      // a failed points formula, to show before the dialog
};

// The refusals before the dialog opens: the mode (browse only), automatic
// serial receipt numbers (main setting 243 "0") and something left to pay.
store::Status mayTakeCounterCash(store::Store& st, const core::Globals& g, int mode, const QString& tradeno);

// Opening the dialog for the stored document: its amounts, the customer's
// points and the points the sale earns.
store::Result<CounterCash> openCounterCash(store::Store& st, const core::Globals& g, const QString& tradeno);
// Leaving "收現": the change.
void counterCashLeft(CounterCash& c);
// Leaving "扣點點數": the point discount and the unpaid amount after it.
store::Status counterPointsLeft(CounterCash& c, const core::Globals& g);

// What confirming leaves for the write.
struct CounterCashTaken {
    store::Decimal kept{0};       // the cash credited (never above the unpaid amount)
    store::Decimal change{0};
    QString remark;               // the document's remark with the change note
};
// Confirming: "S點數不足" when the customer (collecting points) redeems more
// than he holds; it blocks under main setting 358 "0", otherwise
// `warning` is set and the confirmation goes on.
store::Result<CounterCashTaken> confirmCounterCash(const CounterCash& c, const core::Globals& g, QString* warning = nullptr);

// The remark with the change note appended, cut on a character boundary
// within the field's 50 bytes.
QString remarkWithChange(const QString& remark, const store::Decimal& change, int amountDecimals);

// Writes the receipt of a confirmed payment: answers the receipt number.
// The document's remark is written only when it takes the change note.
// A failure stores nothing. `sale` (when given) stores the sale paid first
// in the receipt's transaction, again on every attempt, and answers its
// number, which the receipt then settles (`c.tradeno` is left blank): a
// sale stored and paid in one step, its number taken inside.
store::Result<QString> writeCounterCash(core::Globals& g, store::Store& st, const CounterCash& c, const CounterCashTaken& taken,
                                        std::function<store::Result<QString>(store::Store&)> sale = {});

// The message after the write: the document's open rest, or closed.
store::Result<QString> counterCashDoneText(store::Store& st, const QString& tradeno);

} // namespace vn::trade
