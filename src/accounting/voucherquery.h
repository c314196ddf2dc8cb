#pragma once
// Finding vouchers without widgets: the vouchers of a date range (the
// query windows' lists).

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

} // namespace vn::accounting
