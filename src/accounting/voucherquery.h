#pragma once
// Finding and printing vouchers without widgets: the vouchers of a date
// range (the query windows' lists), and the print table of one voucher
// (its lines filled to whole pages of ten, the layout chosen by 3:244).

#include "accounting/ledger.h"

namespace vn::accounting {

struct VoucherRow {
    QString accno;
    QDate accdate;
    QString memo;
    store::Decimal total;     // tpricea
};

// Journal (`cash` false) or cash vouchers dated in [from, to], by number.
store::Result<QList<VoucherRow>> vouchersDated(store::Store& store, const QDate& from, const QDate& to, bool cash = false);

// The layout of a voucher print by 3:244: "rpaccfmt", "rpaccform",
// "rpaccfmta5", "rpaccfmta4"; `cash` gives the cash voucher layouts.
QString voucherLayout(const QString& printForm, bool cash = false);

// The lines a voucher print prints: unless the form is "3" (A4), filled to
// a multiple of ten, the first filler line saying "***   以   下   空   白   ***".
QList<VoucherLine> printLines(const QList<VoucherLine>& lines, const QString& printForm);
// Pages of ten lines, counted as the print fills them.
int printPages(int lineCount);

} // namespace vn::accounting
