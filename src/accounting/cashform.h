#pragma once
// The cash voucher form `cashacc`: a document screen over `cashacc_v` and
// its lines `cacitem_v`, numbered from the journal vouchers' counter. The
// kind's effect posts the journal voucher of the same number (the lines as
// they are and one cash line for the net) and takes it back on delete.

#include "accounting/journalvoucher.h"
#include "framework/stdforms.h"
#include "store/documentset.h"

namespace vn::framework {
class CmdMenu;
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

    void dateEntered();
    // The save's checks and steps on the buffers; false when the voucher
    // stays on screen (the message has been shown).
    bool prepareSave();
    // The print button: the voucher shown, on `pcashacc` with this form's rights.
    void printVoucher();
    QString cAccno;

protected:
    store::Status openData() override { return document.open(); }
    void load() override;

private:
    VoucherOptions m_options;
};

} // namespace vn::accounting
