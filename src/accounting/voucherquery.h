#pragma once
// Finding vouchers without widgets: the journal and cash vouchers are
// members of the document query class (`accsfmt`/`lookacc`/`seekacc`,
// `cashaccsfmt`/`lookcashacc`/`seekcashacc`), which answers their query
// windows; here their rows as the voucher lists show them.

#include "accounting/ledger.h"
#include "trade/documentquery.h"

namespace vn::accounting {

struct VoucherRow {
    QString accno;
    QDate accdate;
    QString memo;
    store::Decimal total;     // tpricea
};

// The query class's kind of journal (`cash` false) or cash vouchers.
const trade::DocumentQueryKind& voucherQueryKind(bool cash);

// The query class's rows as the voucher lists take them.
QList<VoucherRow> voucherRows(const QList<trade::DocumentRow>& rows);

// Journal (`cash` false) or cash vouchers dated in [from, to], by number.
store::Result<QList<VoucherRow>> vouchersDated(store::Store& store, const QDate& from, const QDate& to, bool cash = false);

} // namespace vn::accounting
