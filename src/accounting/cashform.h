#pragma once
// The cash voucher form `cashacc`: a document screen over `cashacc_v` and
// its lines `cacitem_v`, numbered from the journal vouchers' counter. The
// kind's effect posts the journal voucher of the same number (the lines as
// they are and one cash line for the net) and takes it back on delete.

#include "accounting/journalvoucher.h"
#include "accounting/voucherentry.h"
#include "framework/stdforms.h"
#include "store/documentset.h"

class QLabel;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class FPointer;
class XBrowse;
}

namespace vn::accounting {

store::DocumentKind cashVoucherKind(const core::Globals& g);

class CashVoucherForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CashVoucherForm(framework::FormEnv& env);

    store::DocumentSet document;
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
    // The save's checks and steps on the buffers; false when the voucher
    // stays on screen (the message has been shown).
    bool prepareSave();
    QString cAccno;   // the number handed to the print window

protected:
    store::Status openData() override { return document.open(); }
    void load() override;

private:
    VoucherOptions m_options;
};

} // namespace vn::accounting
