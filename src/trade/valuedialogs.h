#pragma once
// The small value dialogs of the trade forms, one class driven by a member
// table: the discount dialogs `getprice` and `getcqpri` (a base price and a
// rate give the unit price), the tax-rate dialogs `getotax` and `getqtax`,
// the batch discount `getdiscrate` and the cost dialog `getcost`. Each
// answers the fixed-width text of its kind ("Y" and its values), or its
// cancel answer; a result that does not fit its width is refused with a
// message and the dialog stays open.
//
// What each computes is a plain function, called by the dialog and by tests.

#include "framework/stdforms.h"
#include "trade/traderules.h"

class QLineEdit;
class QLabel;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

// getprice / getcqpri: "Y" + ROUND(base × rate %, price decimals) in 14
// with 4 decimals + the rate in 10 with 4; empty when it does not fit.
QString discountAnswer(const Decimal& base, const Decimal& ratePercent, int priceDecimals);
// getotax / getqtax / getdiscrate: "Y" + the rate in 8 with 2; empty when it does not fit.
QString rateAnswer(const Decimal& ratePercent);
// getcost: "Y" + ROUND(base cost × percentage %, price decimals) in 14 with
// 4 + the percentage in 10 with 4; the base is the goods' standard cost
// with main setting 328 "0", else its average cost.
store::Result<QString> costAnswer(store::Store& st, const core::Globals& g, const QString& goods, const Decimal& percent);

class ValueDialog : public framework::StdForms {
    Q_OBJECT
public:
    enum class Kind { Discount, TaxRate, DiscountRate, Cost };
    // `args`-less dialogs; the discount dialog starts from `base`, the cost
    // dialog reads the goods `goods` (the caller's lcGoodno).
    ValueDialog(framework::FormEnv& env, Kind kind, const QString& caption, const QString& resultCaption = {});
    QLineEdit* baseEdit() const { return m_base; }
    QLineEdit* rateEdit() const { return m_rate; }
    QLabel* resultLabel() const { return m_result; }
    // The trial button: shows the result and stays open.
    void trial();
    // OK: answers and closes, unless the result does not fit.
    bool ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QString answer();
    Kind m_kind;
    QString m_goods;
    QLineEdit* m_base = nullptr;
    QLineEdit* m_rate = nullptr;
    QLabel* m_result = nullptr;
};

void registerValueDialogs(framework::ScreenRegistry& registry);

} // namespace vn::trade
