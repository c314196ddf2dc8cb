#pragma once
// The transfer-voucher prints: one window class over a member table, one
// member per transfer kind. A member prints every voucher of the batch its
// transfer form shows, one report run per voucher in voucher-number order,
// each voucher's lines in the batch's line order filled to whole pages.

#include "accounting/voucherprint.h"
#include "framework/stdforms.h"

#include <functional>

class QLineEdit;

namespace vn::reporting {
class ReportSession;
}

namespace vn::framework {
class PrtSeter;
class ScreenRegistry;
}

namespace vn::accounting {

struct TransferKind;

// Which print form of 3:244 gives which layout.
enum class TransferLayouts {
    Journal,     // "0" plain, "1" pre-printed, "2" A5, any other plain; ten lines
    EightLines,  // the prepayment table: "2" and "3" the eight-line layouts, "4" and "5" three a Letter sheet
};

struct TransferPrintMember {
    QString window;            // "poutpacc"
    QString caption;
    QString formName;          // the form-set name: export script "ex_" + it
    QString transfer;          // the calling transfer form, whose kind gives the views
    TransferLayouts layouts = TransferLayouts::Journal;
    bool memo = true;          // cMemo from the voucher's first line, else blank
    bool titleno = false;      // cTitleno from the voucher's first line
    bool adjust = false;       // the print bar's adjust button shows
    QString picker;            // the batch picker the number field names
};

const QList<TransferPrintMember>& transferPrintMembers();
const TransferPrintMember* transferPrintMember(const QString& window);

// The layout and lines a page of a print form.
struct TransferVoucherLayout {
    QString layout;
    int lines = kVoucherPageLines;
};
TransferVoucherLayout transferVoucherLayout(TransferLayouts layouts, const QString& printForm);

// Every voucher of batch `tranno`, by voucher number: the lines of each in
// the batch's line order (a voucher's lines need not stand together),
// filled to whole pages of its layout, with the values its layout prints.
store::Result<QList<VoucherPrintJob>> transferVoucherJobs(store::Store& st, const core::Globals& g, const TransferPrintMember& member,
                                                          const QString& tranno);

// One report run per job, in order, with the same mode, page range and
// export script. `next(i, count)` is asked before each voucher; false
// stops there (the progress window's cancel).
store::Status printTransferVouchers(reporting::ReportSession& reports, QList<VoucherPrintJob>& jobs, int mode, int frompage, int topage,
                                    const QString& exportprg, const std::function<bool(int, int)>& next = {});

class TransferPrintWindow : public framework::StdForms {
    Q_OBJECT
public:
    TransferPrintWindow(framework::FormEnv& env, const TransferPrintMember& member);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QLineEdit* numberEdit() const { return m_number; }
    const TransferPrintMember& member() const { return m_member; }
    // The print bar's run over the batch the window was opened on.
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    const TransferPrintMember& m_member;
    QString m_tranno;
    QLineEdit* m_number;
    framework::PrtSeter* m_bar;
};

void registerTransferPrints(framework::ScreenRegistry& registry);

} // namespace vn::accounting
