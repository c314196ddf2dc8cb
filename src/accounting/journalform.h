#pragma once
// The journal voucher form `acc`: a thin screen over the voucher engine
// (voucherdocument.h) on `acc_v` and its lines `accitem_v`; its toolbar's
// new, save and delete are the engine's.

#include "accounting/voucherdocument.h"
#include "accounting/voucherentry.h"
#include "framework/stdforms.h"

class QLabel;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class EntryEdit;
class FPointer;
class XBrowse;
}

namespace vn::accounting {

// What the journal and cash voucher forms share: the number previewed when
// the date is left in add mode (an empty date asks "X傳票日期未輸入" first),
// and the line grid's columns with the form's two amount captions.
// True when the entry goes on: the number previewed, or Cancel on the
// empty date's question (no number is formed); OK there keeps it waiting
// for the date.
bool previewVoucherNumber(framework::StdForms& form, VoucherDocument& voucher);
// The date-entry state of a new voucher under counted numbering: from New
// until its date is accepted only the date takes input (the line grid and
// the whole toolbar are off); leaving add mode ends it.
void holdForVoucherDate(framework::StdForms& form, QWidget* grid, QWidget* toolbar, bool hold);
// The voucher date left: in that state, the preview, and the state ends
// unless the entry is to wait for the date.
void voucherDateLeft(framework::StdForms& form, VoucherDocument& voucher, QWidget* grid, QWidget* toolbar);
// The account column looks its code up in the chart (picker seekitem; a
// code whose first four characters are blank passes); the amounts show
// with thousands separators and `decimals`; the memo takes `memoLength`
// characters as typed.
void setVoucherLineColumns(framework::XBrowse& lines, const QString& leftAmount, const QString& rightAmount, int decimals = 2,
                           int memoLength = 50);
// The line grid's fields in column order.
QStringList voucherLineFields();

// Enter on a line's right-hand amount (credit, receipt) in add or edit
// mode moves to that cell of the next line, adding a line past the last;
// false elsewhere.
bool enterOnVoucherGrid(framework::StdForms& form, framework::XBrowse& lines);
// The grid's cells entered and left, handed to the entry rules.
void watchVoucherGrid(framework::StdForms& form, framework::XBrowse& lines, VoucherEntry& entry);

// The number box (txtaccno): a lookup field of the voucher key, its
// picker seekacc (seekcashacc for `cash`); while adding, a number a
// voucher already holds is refused ("此編號已存在檔內").
QWidget* voucherNumberField(framework::StdForms& form, bool cash);

// The number box (txtaccno) takes typing only while a new voucher is
// added under typed numbering: a counted number is the counter's, and a
// stored voucher keeps its number.
void guardVoucherNumber(framework::StdForms& form, const VoucherOptions& options);

// The voucher forms' own words around a save: a failed write reads
// "S存檔不成功,請重存!" (the reason under it), and only a new voucher asks
// "Y存檔完成,是否繼續" (Yes starts the next one), whatever 113 says.
void voucherSaveTexts(framework::StdForms& form, framework::CmdMenu& cmdmenu);

// The box of a voucher date (txtaccdate, txtindate) beside its calendar
// button, which works in add and edit mode; any other box as it is.
QWidget* withCalendar(framework::StdForms& form, framework::EntryEdit* box);


class JournalVoucherForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit JournalVoucherForm(framework::FormEnv& env);

    VoucherDocument voucher;
    store::DocumentSet& document;
    framework::CmdMenu* cmdmenu = nullptr;
    framework::XBrowse* lines = nullptr;
    framework::FPointer* pointer = nullptr;
    QPushButton* copyButton = nullptr;      // "複製": another voucher's lines
    std::unique_ptr<VoucherEntry> entry;

    // The voucher date was left in add mode: the number is previewed (an
    // empty date asks "X傳票日期未輸入" first).
    void dateEntered();
    // The engine's steps before the store; false when the voucher stays on
    // screen (the refusal has been shown).
    bool prepareSave();
    // The toolbar's delete, refused for vouchers a cash voucher or a
    // transfer posted.
    bool deleteVoucher();
    // The toolbar's print: the voucher shown in the print window paccfmt.
    void printVoucher();

    // The voucher number exchanged with the query, list and print windows;
    // "NOSHOW" and four blanks when the query window was cancelled.
    QString cAccno = QString(10, u' ');
    // The navigator's browse button: lookaccbrs over every voucher.
    bool browseVouchers();

protected:
    store::Status openData() override { return document.open(); }
    void load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace vn::accounting
