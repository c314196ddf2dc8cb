#pragma once
// The small windows around the voucher forms: the query windows
// `accsfmt` and `cashaccsfmt` with their lists `lookacc` and `lookcashacc`
// (thin screens over voucherquery.h), and the voucher print window
// `paccfmt` (over voucherprint.h). The query windows answer the callers'
// `cAccno`: a number, ten blanks when the list was closed without a
// choice, "NOSHOW" and four blanks when cancelled.

#include "accounting/voucherprint.h"
#include "accounting/voucherquery.h"
#include "framework/stdforms.h"

#include <functional>

class QDateEdit;
class QVBoxLayout;
class QLineEdit;
class QTableWidget;

namespace vn::framework {
class FGetKey;
class PrtSeter;
}

namespace vn::accounting {

class VoucherQueryWindow : public framework::StdForms {
    Q_OBJECT
public:
    VoucherQueryWindow(framework::FormEnv& env, bool cash);
    framework::FGetKey* number() const { return m_number; }
    QDateEdit* from() const { return m_from; }
    QDateEdit* to() const { return m_to; }
    // Entering the number field enables the dates; leaving it holding a
    // number disables them.
    void numberEntered();
    void numberLeft();
    // OK: the typed number, or the list of the range's vouchers and its pick.
    void ok();
    void cancel();

private:
    bool m_cash;
    framework::FGetKey* m_number;
    QDateEdit* m_from;
    QDateEdit* m_to;
};

// lookacc / lookcashacc: the vouchers handed over as the first argument
// (voucherRowsArgument); a pick answers the number's first ten characters,
// cancel answers nothing (the caller's `cAccno` stays).
class VoucherListWindow : public framework::StdForms {
    Q_OBJECT
public:
    VoucherListWindow(framework::FormEnv& env, const QString& name, const QString& caption);
    QTableWidget* list() const { return m_list; }
    void pick(int row);
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_list;
    QStringList m_numbers;
};

QVariantList voucherRowsArgument(const QList<VoucherRow>& rows);

// Enter on a list's first column picks its row.
void pickOnEnter(QTableWidget* list, std::function<void(int row)> pick);

// The OK and cancel buttons under a ledger dialog's fields.
void addOkCancel(framework::StdForms& form, QVBoxLayout* layout, const std::function<void()>& ok, const std::function<void()>& cancel);

// paccfmt "傳票列印視窗": opened with the voucher number, after the calling
// form's menu pair (pad, bar) so that its rights are the caller's. The
// print bar prints the stored voucher on the layout of 3:244.
class VoucherPrintWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit VoucherPrintWindow(framework::FormEnv& env, VoucherBook book = VoucherBook::Journal,
                                const QString& name = QStringLiteral("paccfmt"));
    framework::PrtSeter* prtseter() const { return m_bar; }
    QString accno() const;
    // The print bar's run: fails where the voucher or its output could not
    // be made (the message has been shown).
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    VoucherBook m_book;
    QLineEdit* m_accno;
    framework::PrtSeter* m_bar;
};

} // namespace vn::accounting
