#pragma once
// What the journal and cash voucher forms do with a voucher, without
// widgets: the line rules of entry (copy symbol, automatic amounts, line
// copy), the save's steps (blank accounts, clean-up, cash check, totals,
// balance, number, stamp, renumber, summary, store) and the protected
// delete. The screens hand their buffers over as a `Voucher` and show what
// comes back.

#include "accounting/ledger.h"

#include <optional>

namespace vn::accounting {

// The voucher options of the accounting settings.
struct VoucherOptions {
    VoucherNumbering numbering;
    QChar cleanMode = u'0';        // 3:297
    QChar summaryMode = u'0';      // 3:348
    bool autoAmount = false;       // 3:349 "1"
    QString copyMark;              // 3:350; empty when off ("0" or blank)
    bool frameworkLineCopy = true; // 3:351 "0"
    QString cashMark;              // 2:127; empty when the cash check is off ("0" or blank)
    bool cashCheck = true;         // 2:128 "0"
    QString cashAccount = QStringLiteral("1101-000");   // by 2:122 and 2:123..126
    int decimals = 2;              // 3:242

    static VoucherOptions fromSettings(const core::Globals& g);
};

// The cash account of the settings: "1101-000", or the configured four
// characters + "-000" when `configured` (2:122 "1" for the cash check and
// the cash account button, 3:300 "1" for a new cash voucher's default).
QString configuredCashAccount(const core::Globals& g, bool configured);

// ---- entry rules -------------------------------------------------------

// The copy symbol on leaving the memo of line `index`: "#2" takes line 2's
// memo. Answers the message to show (a missing line empties the memo),
// empty otherwise. Lines are numbered by position, 1 to n.
QString applyCopySymbol(QList<VoucherLine>& lines, int index, const QString& copyMark, bool english);

// The amount proposed on entering the debit (`debitCell`) or credit cell
// of line `index` when both its amounts are 0: what balances the voucher,
// when it is greater than 0.
std::optional<store::Decimal> proposedAmount(const QList<VoucherLine>& lines, int index, bool debitCell, int decimals);

// The grid's copy of line `index` under the non-framework rule: a line
// after the last, numbered one above the last, holding account, memo,
// amounts, department and project of line `index`.
void copyLineAfterLast(QList<VoucherLine>& lines, int index);

// ---- saving ------------------------------------------------------------

// Step 1 and 2: accounts holding only the pattern's dash become empty, then
// the lines the clean-up mode removes go.
void cleanLines(QList<VoucherLine>& lines, QChar cleanMode);

// The cash check (step 3): the refusal text, empty when it holds or is off.
QString cashCheckMessage(const QList<VoucherLine>& lines, const VoucherOptions& options);

// Why `voucher` (cleaned) cannot be saved because of its totals, empty when
// both are above 0 and equal.
QString totalsMessage(const QList<VoucherLine>& lines, int decimals, bool english);

struct SaveRequest {
    Voucher voucher;              // header fields and the grid's lines
    bool isNew = true;
    // The header field names the form leaves alone (stored values kept):
    // on an edit, the stored header's other fields go into voucher.extra.
};

struct SaveResult {
    QString number;               // the number stored under (also set on a failure after the take)
    QString message;              // the refusal or failure text; empty on success
    bool stored = false;
    bool numberTaken = false;     // a counter number was used, whatever the outcome
    Voucher saved;                // the voucher as the steps left it (cleaned, totals, summary)
};

// The journal voucher save, steps 1 to 10 in order; a refusal before the
// store leaves nothing written (the counter included); a failure of the
// store leaves the stored voucher as it was and the taken number used.
// Typed numbers: blank refused; a new one held by a journal or cash voucher
// refused inside the transaction.
SaveResult saveJournalVoucher(store::Store& store, const VoucherOptions& options, SaveRequest request);

// Why the journal voucher `accno` may not be deleted (a cash voucher posted
// it, or a transfer batch wrote it), empty when it may.
store::Result<QString> deleteRefusal(store::Store& store, const QString& accno);

// Deletes a journal voucher, header and lines, in one transaction. Refused
// when a cash voucher posted it or a transfer batch wrote it (naming which).
store::Status deleteJournalVoucher(store::Store& store, const QString& accno);

// ---- cash vouchers -----------------------------------------------------

struct CashVoucher {
    Voucher voucher;              // pricea payments, priceb receipts
    QString cashAccount;          // caitemno
};

// The journal voucher a cash voucher posts: its header, its remaining lines
// as they are and one cash line for the net on the cash account.
Voucher journalOfCash(const CashVoucher& cash, int decimals);

// The cash voucher save: the checks (both amounts on a line, empty after
// clean-up, negative totals, typed and foreign numbers), the number, and in
// one transaction the cash voucher and its posted journal voucher. Only the
// journal voucher the cash voucher itself posted is replaced.
SaveResult saveCashVoucher(store::Store& store, const VoucherOptions& options, CashVoucher cash, bool isNew);

// Posts the stored cash voucher `accno` as its journal voucher, inside the
// caller's transaction (the cash voucher form's effect).
store::Status postStoredCashVoucher(store::Store& store, const QString& accno, int decimals);

// Deletes a cash voucher and the journal voucher it posted, in one transaction.
store::Status deleteCashVoucher(store::Store& store, const QString& accno);

} // namespace vn::accounting
