#pragma once
// The quantity calculators of a document line, one class driven by a
// member table: `getqtqty` (quotations) and `getoqty` (sales documents)
// add two larger units and loose units (三單位式); `getoqtyw` multiplies up
// to five named factors (相乘式). All take the 105-position call string
// built from the line and answer the 73-position result ("Y" and the new
// quantity, pqty1, pqty2, pqty4, pquan1, pquan2), or their cancel answer.
// A result that does not fit N(13,3) or N(10,4) is refused with a message.

#include "framework/stdforms.h"
#include "trade/traderules.h"

#include <QList>

class QLineEdit;
class QLabel;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

// The line values a calculator works on.
struct QuantityLine {
    QString goods;
    Decimal pqty1, pqty2, pqty4, pquan1, pquan2;
    QString punit1, punit2, unit;
    Decimal tradeqty;
    int mode = 2;
};

// The call string: goods 20, pqty1/pqty2/pqty4 13 each, pquan1/pquan2 10
// each, the three units 4 each, the quantity 13, the mode 1. The three-unit
// form writes quantities with the quantity decimals and factors with four;
// the multiplying form each factor with its own decimals (settings 3:6 …).
QString quantityCall(const core::Globals& g, const QuantityLine& line, bool multiplying);
QuantityLine readQuantityCall(const QString& call);

// 三單位式: q1 × f1 + q2 × f2 + loose, rounded to the quantity decimals.
Decimal threeUnitQuantity(const QuantityLine& l, int quantityDecimals);
// 相乘式: the product of the factors whose names are set (others count 1).
Decimal multipliedQuantity(const core::Globals& g, const QuantityLine& l);
// The factors a multiplying calculator shows (1 pquan1, 2 pquan2, 3 pqty1, 4 pqty2, 5 pqty4).
bool factorShown(const core::Globals& g, int factor);
// The result string; empty when a value does not fit its width.
QString quantityAnswer(const core::Globals& g, const QuantityLine& l, bool multiplying);
// The values of a result beginning with "Y": quantity, pqty1, pqty2, pqty4, pquan1, pquan2.
std::optional<QList<Decimal>> readQuantityAnswer(const QString& answer);

class QuantityCalculator : public framework::StdForms {
    Q_OBJECT
public:
    QuantityCalculator(framework::FormEnv& env, const QString& caption, bool multiplying);
    // Inputs by line field: pqty1, pqty2, pqty4, pquan1, pquan2.
    QLineEdit* input(const QString& field) const;
    QLabel* resultLabel() const { return m_result; }
    bool editable() const { return m_line.mode == 1 || m_line.mode == 3; }
    void trial();
    bool ok();
    void cancel();

protected:
    // Argument: the call string.
    void afterStart(const QVariantList& args) override;

private:
    QuantityLine entered() const;
    bool m_multiplying;
    QuantityLine m_line;
    QList<std::pair<QString, QLineEdit*>> m_inputs;
    QLabel* m_result;
};

void registerQuantityCalculators(framework::ScreenRegistry& registry);

} // namespace vn::trade
