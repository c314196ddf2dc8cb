#pragma once
// The print windows of the purchasing documents: `pprepo` ("請購單列印"),
// `pinput` ("進貨單列印") and `pinpback` ("進退單列印"). Each shows the
// document's number and the print bar; its output runs over a work table
// of the stored lines (the purchase's and the return's filled up to a
// multiple of 10 after "***以下空白***", the requisition's as they stand)
// with the goods fields joined, the header's and the supplier's report
// variables, and the layout the settings choose (2:164, 2:165). The
// windows take the rights of the form that prints, so their print and
// adjust buttons follow that form's rights.

#include "framework/stdforms.h"
#include "masters/stockreports.h"

class QLineEdit;

namespace vn::framework {
class PrtSeter;
class ScreenRegistry;
}

namespace vn::trade {

enum class PurchasePrint { Requisition, Purchase, Return };

// The work table, variables and layout of one document's print.
store::Result<reporting::PreparedReport> purchasePrint(store::Store& st, const core::Globals& g, PurchasePrint kind, const QString& number);

class PurchasePrintForm : public framework::StdForms {
    Q_OBJECT
public:
    PurchasePrintForm(framework::FormEnv& env, PurchasePrint kind);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QLineEdit* numberEdit() const { return m_number; }
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    // The caller passes the document number.
    void afterStart(const QVariantList& args) override;

private:
    PurchasePrint m_kind;
    framework::PrtSeter* m_bar;
    QLineEdit* m_number;
};

void registerPurchasePrints(framework::ScreenRegistry& registry);

} // namespace vn::trade
