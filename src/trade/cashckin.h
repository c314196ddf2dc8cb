#pragma once
// `cashckin` ("應收票據輸入視窗"): the cheque received with a receipt. It
// works on the caller's current receipt header row: opened with that
// cursor and the caller's mode, it edits the cheque fields only in modes 1
// and 3, writing into the caller's buffer; the caller's save or undo
// decides. A received date left empty becomes the working date when the
// window opens for editing; an empty cash date becomes the working date
// when it is entered; the expected clearing date is the cash date plus the
// expected days. OK closes it; it answers nothing.

#include "framework/stdforms.h"

#include <QHash>

class QCheckBox;
class QLineEdit;

namespace vn::store {
class Cursor;
}
namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

class CashCkIn : public framework::StdForms {
    Q_OBJECT
public:
    // `name` is the window's form name, `amountField` the caller's field of
    // the cheque amount ("checkpay" on receipts, "chkpay" on prepayments).
    explicit CashCkIn(framework::FormEnv& env, const QString& name = QStringLiteral("cashckin"),
                      const QString& amountField = QStringLiteral("checkpay"));
    QLineEdit* edit(const QString& field) const;
    QCheckBox* outplace() const { return m_outplace; }
    // Entering the cash date: the working date when it is empty.
    void cashdateEntered();
    // Leaving the expected days: the expected clearing date.
    void cashdayLeft();
    // OK: the fields into the caller's row (when editing), then closes.
    bool ok();

protected:
    // Arguments: the caller's header cursor (a QObject), its mode.
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool editing() const { return m_callerMode == 1 || m_callerMode == 3; }
    void show(const QString& field, const QVariant& value);
    store::Status write();

    store::Cursor* m_header = nullptr;
    int m_callerMode = 2;
    QHash<QString, QLineEdit*> m_edits;
    QCheckBox* m_outplace;
    QString m_amountField;
};

// The arguments a receipt opens the window with.
QVariantList cashckinArguments(store::Cursor& header, int mode);

void registerCashCkIn(framework::ScreenRegistry& registry);
// `preoutckin`, the same window over a prepayment receipt's cheque fields
// ("票面金額" is its `chkpay`).
void registerPreoutCkIn(framework::ScreenRegistry& registry);

} // namespace vn::trade
