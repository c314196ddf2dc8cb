#pragma once
// The voucher rules the voucher engine (voucherdocument.h) applies: the
// options read from the settings, the clean-up, the cash check and the
// totals of a save, the protected delete, and the journal voucher a cash
// voucher posts.

#include "accounting/ledger.h"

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

// ---- saving ------------------------------------------------------------

// Step 1 and 2: accounts holding only the pattern's dash become empty, then
// the lines the clean-up mode removes go.
void cleanLines(QList<VoucherLine>& lines, QChar cleanMode);

// The cash check (step 3): the refusal text, empty when it holds or is off.
QString cashCheckMessage(const QList<VoucherLine>& lines, const VoucherOptions& options);

// Why `voucher` (cleaned) cannot be saved because of its totals, empty when
// both are above 0 and equal.
QString totalsMessage(const QList<VoucherLine>& lines, int decimals, bool english);

// Why the journal voucher `accno` may not be deleted (a cash voucher posted
// it, or a transfer batch wrote it), empty when it may.
store::Result<QString> deleteRefusal(store::Store& store, const QString& accno);

// ---- cash vouchers -----------------------------------------------------

struct CashVoucher {
    Voucher voucher;              // pricea payments, priceb receipts
    QString cashAccount;          // caitemno
};

// The journal voucher a cash voucher posts: its header, its remaining lines
// as they are and one cash line for the net on the cash account.
Voucher journalOfCash(const CashVoucher& cash, int decimals);

// Posts the stored cash voucher `accno` as its journal voucher, inside the
// caller's transaction (the cash voucher form's effect).
store::Status postStoredCashVoucher(store::Store& store, const QString& accno, int decimals);

} // namespace vn::accounting
