#pragma once
// The payment form's own steps on its settlement (settlement.h, kind
// "cashout"), without widgets: loading the supplier's open purchases and
// returns (代入帳款) and spreading the discount and total over the loaded
// purchases (自動沖帳). Everything a payment changes in purchases, returns
// and issued cheques happens in the settlement's save and delete.

#include "core/globals.h"
#include "store/result.h"

#include <QStringList>
#include <functional>

namespace vn::store {
class DocumentSet;
class Store;
}

namespace vn::trade {

struct OpenPayables {
    QStringList purchases;   // by number
    QStringList returns;     // by number
};

// The supplier's purchases with a non-zero open amount and open returns
// (`paymark` 1): of the account month `month` unless it is blank; with main
// setting 278 "1" only those of the currency `currency`, a blank currency
// counting as the local one (main setting 335).
store::Result<OpenPayables> openPayables(store::Store& st, const core::Globals& g, const QString& supplier, const QString& currency,
                                        const QString& month);

// 代入帳款 on the payment shown in `payment`: both grids replaced by one
// row per open document carrying only its number. When the first purchase
// row already names one, `replace` is asked ("Y此沖帳單已有資料,是否刪除重新抓入")
// and No changes nothing.
store::Status loadPayables(store::Store& st, store::DocumentSet& payment, const core::Globals& g,
                           const std::function<bool()>& replace = {});

// 自動沖帳: the discount (`dispay`) covers the first purchases' stored open
// amounts whole, the rest of the total (`totpay`) pays the following ones
// in order, the last reached taking what is left; rows after it keep
// their values, return rows are not touched.
store::Status spreadPayment(store::Store& st, store::DocumentSet& payment);

} // namespace vn::trade
