#pragma once
// `ppreout` ("預收單列印"): one stored prepayment receipt printed through
// the layout `rppreout`, with the variables the layout reads (`lcCashino`,
// `ldDatadate`, `lcCtmno`, `lnCashpay`, `lnChkpay`, `lnPreamt`, `lcCrdno`,
// `lcCheckno`, `ldCashdate`, `lcPaybank`, `lnCrdpay`, `lcRem`, `lcCtmname`).

#include "framework/stdforms.h"
#include "reporting/reportdata.h"

class QLineEdit;

namespace vn::framework {
class PrtSeter;
class ScreenRegistry;
}

namespace vn::addons {

// The receipt's row (every field and the customer's name) and the layout's
// variables; no row when no receipt has that number.
struct PrepaymentPrint {
    reporting::ReportTable rows;
    QVariantMap variables;
};
store::Result<PrepaymentPrint> prepaymentPrint(store::Store& st, const core::Globals& g, const QString& cashino);

class PpreoutForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PpreoutForm(framework::FormEnv& env);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QLineEdit* numberEdit() const { return m_number; }
    // The print bar's run step.
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    // Arguments: the caller's `lcCashino`.
    void afterStart(const QVariantList& args) override;

private:
    framework::PrtSeter* m_bar;
    QLineEdit* m_number;
};

void registerPreoutPrint(framework::ScreenRegistry& registry);

} // namespace vn::addons
