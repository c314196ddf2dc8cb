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

class QLineEdit;
class QPushButton;

namespace vn::store {
class Cursor;
}

namespace vn::framework {
class CmdMenu;
class EntryEdit;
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
    // The cheque popup on the payment shown.
    void cheque();
    QString cCashino;

protected:
    store::Status openData() override;

private:
    std::unique_ptr<Settlement> m_payment;
    framework::CmdMenu* m_cmdmenu = nullptr;
    framework::FPointer* m_pointer = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_spread = nullptr;
    framework::EntryEdit* m_date = nullptr;
};

// The cheque popup `cashckot` ("應付票據輸入視窗") on the payment shown:
// cheque number, due date, face amount, bank, date handed over, out of
// town and the days to clearing, written into the payment's header (only
// while adding or editing); the expected clearing date is the due date
// plus the days. Arguments: the header cursor, the form's mode.
class ChequePopup : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChequePopup(framework::FormEnv& env);
    QLineEdit* field(const QString& name) const;
    // The confirm button: the typed values into the header.
    bool confirm();

protected:
    void afterStart(const QVariantList& args) override;

private:
    store::Cursor* m_header = nullptr;
    int m_mode = 2;
    QList<QLineEdit*> m_fields;
};

// The expected clearing date: the due date plus the days (none without a due date).
QDate expectedClearing(const QDate& due, int days);

void registerPaymentScreens(framework::ScreenRegistry& registry);

} // namespace vn::trade
