#include "accounting/voucherquery.h"

#include "store/store.h"

namespace vn::accounting {

using store::Decimal;

namespace {

constexpr int kPageLines = 10;

} // namespace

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

QString voucherLayout(const QString& printForm, bool cash)
{
    const QString base = cash ? QStringLiteral("rpcashacc") : QStringLiteral("rpacc");
    if (printForm == u"1")
        return base + QStringLiteral("form");
    if (printForm == u"2")
        return base + (cash ? QStringLiteral("fmtA5") : QStringLiteral("fmta5"));
    if (printForm == u"3")
        return base + (cash ? QStringLiteral("fmtA4") : QStringLiteral("fmta4"));
    return base + QStringLiteral("fmt");
}

QList<VoucherLine> printLines(const QList<VoucherLine>& lines, const QString& printForm)
{
    QList<VoucherLine> out = lines;
    if (printForm == u"3" || out.size() % kPageLines == 0)
        return out;
    VoucherLine note;
    note.memo = QStringLiteral("***   以   下   空   白   ***");
    note.debit = Decimal(0, 2);
    note.credit = Decimal(0, 2);
    out.append(note);
    while (out.size() % kPageLines != 0) {
        VoucherLine blank;
        blank.debit = Decimal(0, 2);
        blank.credit = Decimal(0, 2);
        out.append(blank);
    }
    return out;
}

int printPages(int lineCount) { return (lineCount + kPageLines - 1) / kPageLines; }

} // namespace vn::accounting
