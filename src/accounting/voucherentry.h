#pragma once
// The journal and cash voucher forms' face to the voucher engine: the
// grid's cells and the buttons handed to `VoucherDocument` in add and edit
// mode, with what needs a window around it (the phrase picker, the query
// window and the browse list, copying another voucher's lines, choosing
// the cash account).

#include "accounting/voucherdocument.h"
#include "store/result.h"
#include "store/viewdef.h"

namespace vn::framework {
class StdForms;
class XBrowse;
}
namespace vn::store {
class Cursor;
class DocumentSet;
}

namespace vn::accounting {

class VoucherEntry {
public:
    VoucherEntry(framework::StdForms& form, VoucherDocument& voucher);

    // The cell of field `field` in line buffer row `row` (a cursor row from
    // 0) was entered or left, in add or edit mode.
    void entered(int row, const QString& field);
    void left(int row, const QString& field);
    // The header's totals from the lines (each amount rounded first).
    void showTotals();
    // A double-click on the memo of row `row` in add or edit mode: the
    // phrase picker's phrase appended to the trimmed memo.
    bool memoPhrase(int row);
    // The main summary entered: blank, under 3:348 "1", it takes the first
    // line's memo.
    void summaryEntered();

    // The grid's copy button: the framework's copy when 3:351 is "0",
    // otherwise a line after the last with the next number, the current
    // line staying current.
    bool copyLine(framework::XBrowse& grid);

    // Replaces the buffer's lines by the stored lines of journal voucher
    // `accno` in line order with all their fields; the header is kept. The
    // number and date are stamped at save.
    store::Status copyVoucher(const QString& accno);
    // The copy button: the query window (accsfmt), the question when the
    // grid holds lines, the copy. False when nothing was copied.
    bool copyVoucherClick();

    // Moves the form to voucher `accno` (the first when it is gone) and
    // reads its lines again; nothing happens for an answer beginning
    // "NOSHOW".
    bool moveTo(const QString& accno);
    // The search button: the query window, then moveTo its answer.
    bool searchClick();
    // The navigator's browse button: the browse list `window` over every
    // voucher header; a pick moves there.
    bool browseClick(const QString& window, const store::ViewDef& set);

    // The cash account button: the accounts sharing the first four
    // characters of the configured cash account, chosen in `lookitems`
    // (the configured account when the list is closed without a choice);
    // "S無此查詢資料" when there are none.
    bool cashAccountClick();

    // The voucher number exchanged with the windows.
    QString cAccno = QString(10, u' ');

private:
    store::Cursor* lines() const;
    bool editing() const;
    void refreshBoxes(const QStringList& names);

    framework::StdForms& m_form;
    VoucherDocument& m_voucher;
    store::DocumentSet& m_document;
    bool m_cash;
};

// Enter on an account cell: a code of four characters, with or without the
// dash ("1101-", "1101"), means the main account ("1101-000"); any other
// code stays.
QString completedAccount(const QString& code);

// The accounts of the chart whose code begins with the first four
// characters of `account`, by code.
store::Result<QStringList> accountsLike(store::Store& store, const QString& account);

} // namespace vn::accounting
