#pragma once
// The counter cash dialog `getmoney` ("結帳收款視窗"): "應收", "未收",
// "收現", "找零金額" and, with loyalty points on, "扣點點數", "點數折扣",
// "目前可用點數" and "加點點數"; "確定" and "取消". It writes nothing: the
// sales form's cash button hands it a call, and writes the receipt of a
// confirmed one (countercash.h).

#include "framework/stdforms.h"
#include "trade/countercash.h"

class QLineEdit;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

// What the cash button and the dialog exchange.
struct CounterCashCall {
    CounterCash cash;
    CounterCashTaken taken;
    bool confirmed = false;   // `lOkmk` "Y"
};

class CounterCashForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CounterCashForm(framework::FormEnv& env);
    QLineEdit* field(const QString& name) const;
    // Leaving "收現" and "扣點點數" with the typed values; false with the
    // message shown when the value is not a number (the field keeps it).
    bool cashLeft();
    bool pointsLeft();
    // "確定": false when the confirmation is refused (shown) and the dialog stays.
    bool confirm();
    void cancel();

protected:
    // Argument: the CounterCashCall.
    void afterStart(const QVariantList& args) override;

private:
    bool readNumber(const QString& name, store::Decimal& into);
    void showValues();
    CounterCashCall* m_call = nullptr;
    int m_amountDecimals = 0;
};

void registerCounterCash(framework::ScreenRegistry& registry);

} // namespace vn::trade

Q_DECLARE_METATYPE(vn::trade::CounterCashCall*)
