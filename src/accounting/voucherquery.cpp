/*
 * Finds vouchers through the general document query and reshapes its rows into voucher rows, with
 * the cash flag choosing the query kind.
 */
#include "accounting/voucherquery.h"

#include "store/store.h"
#include "store/decimalvalue.h"

namespace vn::accounting {

using store::Decimal;

const trade::DocumentQueryKind& voucherQueryKind(bool cash)
{
    // Both names must be known to documentQueryKind, since its result is dereferenced at once.
    return *trade::documentQueryKind(cash ? QStringLiteral("cashaccsfmt") : QStringLiteral("accsfmt"));
}

QList<VoucherRow> voucherRows(const QList<trade::DocumentRow>& rows)
{
    QList<VoucherRow> out;
    for (const trade::DocumentRow& d : rows) {
        VoucherRow r;
        r.accno = d.number;
        r.accdate = d.date;
        // Values are read by position, the memo at 0 and the total at 1, so the query kinds must
        // supply them in that order.
        r.memo = d.values.value(0).toString();
        const QVariant total = d.values.value(1);
        // A total that cannot be read as a number becomes 0.
        r.total = store::decimalOfValue(total).value_or(Decimal(0)).rounded(2);
        out.append(r);
    }
    return out;
}

store::Result<QList<VoucherRow>> vouchersDated(store::Store& st, const QDate& from, const QDate& to, bool cash)
{
    trade::DocumentQuery query;
    query.from = from;
    query.to = to;
    auto rows = trade::queryDocuments(st, voucherQueryKind(cash), query);
    if (!rows)
        return rows.status();
    return voucherRows(*rows);
}

} // namespace vn::accounting
