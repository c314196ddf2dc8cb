#pragma once
// The payment screen `cashout` ("進貨應付沖帳管理系統"): the document
// toolbar and navigator over the payments, the header with the cheque's
// fields, the purchases page "進貨沖帳明細" and the returns page
// "進退沖帳明細", and the buttons 代入帳款 and 自動沖帳. The screen holds no
// rule of its own: loading and spreading are payables.h, the save and
// delete the settlement engine's.

#include "framework/stdforms.h"
#include "trade/settlement.h"

#include <memory>

class QPushButton;

namespace vn::framework {
class CmdMenu;
class FPointer;
class XBrowse;
class ScreenRegistry;
}

namespace vn::trade {

class PaymentForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PaymentForm(framework::FormEnv& env);
    ~PaymentForm() override;

    Settlement& settlement() { return *m_payment; }
    framework::CmdMenu* cmdmenu() const { return m_cmdmenu; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* spreadButton() const { return m_spread; }

    // 代入帳款 (adding or editing) and 自動沖帳 (adding only).
    void loadOpen();
    void spread();
    // The total from the five amounts, when one of them is left.
    void amountLeft();
    QString cCashino;

protected:
    store::Status openData() override;

private:
    bool show(const store::Status& s) const;
    std::unique_ptr<Settlement> m_payment;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_spread = nullptr;
};

void registerPaymentScreens(framework::ScreenRegistry& registry);

} // namespace vn::trade
