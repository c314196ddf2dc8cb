#pragma once
// The cash voucher form `cashacc`: a thin screen over the voucher engine
// (voucherdocument.h) on `cashacc_v` and its lines `cacitem_v`, numbered
// from the journal vouchers' counter; the engine posts the journal voucher
// of the same number and takes it back on delete.

#include "accounting/voucherdocument.h"
#include "accounting/voucherentry.h"
#include "framework/stdforms.h"

class QLabel;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class FPointer;
class XBrowse;
}

namespace vn::accounting {

class CashVoucherForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CashVoucherForm(framework::FormEnv& env);

    VoucherDocument voucher;
    store::DocumentSet& document;
    framework::CmdMenu* cmdmenu = nullptr;
    framework::XBrowse* lines = nullptr;
    framework::FPointer* pointer = nullptr;
    QPushButton* cashButton = nullptr;      // the cash account button
    std::unique_ptr<VoucherEntry> entry;

    void dateEntered();
    // The toolbar's print: the cash voucher print window pcashacc with the
    // number, under this form's rights; off until that window is there.
    void printVoucher();
    // The navigator's browse button: lookcaccbrs over every cash voucher.
    bool browseVouchers();
    // The engine's steps before the store; false when the voucher stays on
    // screen (the refusal has been shown).
    bool prepareSave();
    QString cAccno;   // the number handed to the print window

protected:
    store::Status openData() override { return document.open(); }
    void load() override;
};

} // namespace vn::accounting
