#include "accounting/voucherquery.h"

#include "store/store.h"

namespace vn::accounting {

using store::Decimal;

store::Result<QList<VoucherRow>> vouchersDated(store::Store& st, const QDate& from, const QDate& to, bool cash)
{
    auto q = st.exec(QStringLiteral("SELECT accno, accdate, memo, tpricea FROM %1 WHERE accdate >= :f AND accdate <= :t ORDER BY accno")
                         .arg(cash ? QStringLiteral("ga.cashacc") : QStringLiteral("ga.acc")),
                     {{QStringLiteral("f"), from.toString(Qt::ISODate)}, {QStringLiteral("t"), to.toString(Qt::ISODate)}});
    if (!q)
        return q.status();
    QList<VoucherRow> out;
    while (q->next()) {
        VoucherRow r;
        r.accno = q->value(0).toString();
        r.accdate = QDate::fromString(q->value(1).toString(), Qt::ISODate);
        r.memo = q->value(2).toString();
        auto d = Decimal::parse(q->value(3).toString());
        r.total = d ? d->rounded(2) : Decimal(0, 2);
        out.append(r);
    }
    return out;
}

} // namespace vn::accounting
