/*
 * Holds the voucher rules that need no screen: who may delete a voucher, the options read from the
 * settings, the checks around a save, and the journal voucher made from a cash voucher. The checks
 * work on plain line lists and answer a message, where an empty one means the voucher passes. For
 * cash vouchers, postStoredCashVoucher loads header and lines from the database, journalOfCash
 * adds the balancing cash line, and postVouchers receives the result.
 */
#include "accounting/journalvoucher.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/decimalvalue.h"

namespace vn::accounting {

using store::Decimal;
using store::Status;
using store::Store;

namespace {

QChar firstOf(const QString& s, QChar fallback) { return s.isEmpty() ? fallback : s.at(0); }

// A one-character mark: "0" or blank is off.
QString markOf(const QString& s)
{
    // Only the first character counts, so "*A" gives the mark "*".
    const QString m = s.trimmed();
    return m.isEmpty() || m == QStringLiteral("0") ? QString() : m.left(1);
}

bool hasAccount(const VoucherLine& l) { return !l.itemno.trimmed().isEmpty(); }
bool hasAmount(const VoucherLine& l) { return !(l.debit + l.credit).isZero(); }

} // namespace

// Has three outcomes: a failed status when a query failed, a text when the delete is refused, and
// an empty string when nothing stands against it. Callers must check the status before taking an
// empty text as consent.
store::Result<QString> deleteRefusal(Store& st, const QString& accno)
{
    const bool en = st.english();
    const QString no = accno.trimmed();
    // The number is searched both trimmed and padded to ten characters, so a voucher is found
    // whichever way it was stored.
    const QVariantMap p{{QStringLiteral("a"), no}, {QStringLiteral("b"), no.leftJustified(10, u' ')}};
    auto cash = st.scalar(QStringLiteral("SELECT count(*) FROM ga.cashacc WHERE accno IN (:a, :b)"), p);
    if (!cash)
        return cash.status();
    if (cash->toInt() > 0)
        return store::uiText(en, "S此傳票由現金傳票%1產生,請由現金傳票刪除",
                             "SThis voucher was posted by cash voucher %1; delete it there").arg(no);
    auto q = st.exec(QStringLiteral("SELECT acsource FROM ga.acc WHERE accno IN (:a, :b) AND acsource <> ''"), p);
    if (!q)
        return q.status();
    if (q->next())
        return store::uiText(en, "S此傳票由拋轉作業%1產生,不可刪除",
                             "SThis voucher was written by the transfer %1 and cannot be deleted").arg(q->value(0).toString().trimmed());
    return QString();
}

// The switches do not share one meaning of "0": autoAmount is on at "1", while frameworkLineCopy
// and cashCheck are on at "0". The configured cash account is used for every value but "0". Check
// each line before changing a default.
VoucherOptions VoucherOptions::fromSettings(const core::Globals& g)
{
    VoucherOptions o;
    o.numbering = VoucherNumbering::fromSettings(g);
    o.cleanMode = firstOf(g.getNmark(QStringLiteral("3"), core::m3_297_vchclean, 1), u'0');
    o.summaryMode = firstOf(g.getNmark(QStringLiteral("3"), core::m3_348_mainsummary, 1), u'0');
    o.autoAmount = g.getNmark(QStringLiteral("3"), core::m3_349_autoamount, 1) == QStringLiteral("1");
    o.copyMark = markOf(g.getNmark(QStringLiteral("3"), core::m3_350_copymark, 1));
    o.frameworkLineCopy = g.getNmark(QStringLiteral("3"), core::m3_351_copycursor, 1) == QStringLiteral("0");
    o.cashMark = markOf(g.getNmark(QStringLiteral("2"), core::m2_127_cashmark, 1));
    o.cashCheck = g.getNmark(QStringLiteral("2"), core::m2_128_cashcheck, 1) == QStringLiteral("0");
    o.cashAccount = configuredCashAccount(g, g.getNmark(QStringLiteral("2"), core::m2_122_cashacct, 1) != QStringLiteral("0"));
    o.decimals = amountDecimals(g);
    return o;
}

QString configuredCashAccount(const core::Globals& g, bool configured)
{
    if (!configured)
        return QStringLiteral("1101-000");
    // Padding keeps the dash in fifth place: "1102" gives "1102-000", and a two-character number
    // gets two blanks before the dash.
    return g.getNmark(QStringLiteral("2"), core::m2_123_cashno, 4).leftJustified(4, u' ') + QStringLiteral("-000");
}

// ---- saving ------------------------------------------------------------

void cleanLines(QList<VoucherLine>& lines, QChar cleanMode)
{
    // A lone dash is an account with nothing entered. It is cleared before the test below, which
    // would otherwise take it for an account.
    for (auto& l : lines)
        if (l.itemno.trimmed() == QStringLiteral("-"))
            l.itemno.clear();
    QList<VoucherLine> kept;
    for (const auto& l : lines) {
        bool drop = false;
        // Mode 0 keeps only lines with both account and amount. Mode 1 drops half-filled lines but
        // keeps wholly blank ones, and mode 2 drops just the blank ones. A line with an account
        // and no amount therefore goes under 0 and 1 and stays under 2; any other mode keeps
        // everything.
        switch (cleanMode.unicode()) {
        case '0': drop = !hasAmount(l) || !hasAccount(l); break;
        case '1': drop = hasAccount(l) != hasAmount(l); break;
        case '2': drop = !hasAccount(l) && !hasAmount(l); break;
        default: break;
        }
        if (!drop)
            kept.append(l);
    }
    lines = kept;
}

QString cashCheckMessage(const QList<VoucherLine>& lines, const VoucherOptions& o)
{
    if (o.cashMark.isEmpty() || !o.cashCheck)
        return {};
    Decimal marked(0), cash(0);
    for (const auto& l : lines) {
        // Each line adds its own net without sign, so the side does not matter. With a cash line
        // of 300 credit and marked lines of 100 and 200 debit, both sums are 300 and the check
        // passes.
        const Decimal net = (l.debit.rounded(o.decimals) - l.credit.rounded(o.decimals)).abs();
        if (l.memo.trimmed().startsWith(o.cashMark))
            marked += net;
        if (l.itemno.trimmed() == o.cashAccount.trimmed())
            cash += net;
    }
    if (marked == cash)
        return {};
    return QStringLiteral("S現金傳票中，現金科目須等於對方科目(有作 [") + o.cashMark + QStringLiteral("]號) 的合計");
}

QString totalsMessage(const QList<VoucherLine>& lines, int decimals, bool english)
{
    const auto [debit, credit] = lineTotals(lines, decimals);
    if (debit.isZero() && credit.isZero())
        return store::uiText(english, "W不可空白", "WThe voucher cannot be empty");
    if (debit != credit)
        return unbalancedMessage(english, {});
    // Reached only with equal totals that are not zero, so it catches negative ones, such as -50
    // on both sides.
    if (!(debit > Decimal(0)))
        return store::uiText(english, "W借貸合計須大於零", "WThe debit and credit totals must be above zero");
    return {};
}

// ---- cash vouchers -----------------------------------------------------

Voucher journalOfCash(const CashVoucher& cash, int decimals)
{
    Voucher j = cash.voucher;
    // These two header values are taken out of the copy so that they do not travel into the
    // journal voucher.
    j.extra.remove(QStringLiteral("caitemno"));
    j.extra.remove(QStringLiteral("acsource"));
    QList<VoucherLine> lines = j.lines;
    chkline(lines);
    j.lines = lines;
    if (!lines.isEmpty()) {
        const auto [payments, receipts] = lineTotals(lines, decimals);
        const Decimal net = payments - receipts;
        const VoucherLine& first = lines.first();
        VoucherLine c;
        c.lineNo = lines.size() + 1;
        c.itemno = cash.cashAccount;
        c.memo = j.memo;
        c.deptno = first.deptno;
        c.caseno = first.caseno;
        // Only values the first line really has are copied, so the cash line gains no empty
        // entries.
        for (const char* f : {"indate", "checkno", "dbtno", "rdbtno"})
            if (first.extra.contains(QLatin1String(f)))
                c.extra.insert(QLatin1String(f), first.extra.value(QLatin1String(f)));
        // The net goes to the opposite side. Payments of 500 against receipts of 200 credit cash
        // with 300; payments of 500 against receipts of 700 debit it with 200.
        c.debit = net.isNegative() ? -net : Decimal(0, decimals);
        c.credit = net.isNegative() ? Decimal(0, decimals) : net;
        j.lines.append(c);
    }
    return j;
}

Status postStoredCashVoucher(Store& st, const QString& accno, int decimals)
{
    const QString no = accno.trimmed();
    const QVariantMap p{{QStringLiteral("a"), no}, {QStringLiteral("b"), no.leftJustified(10, u' ')}};
    auto h = st.exec(QStringLiteral("SELECT caitemno, accdate, indate, memo, pno, titleno FROM ga.cashacc WHERE accno IN (:a, :b)"), p);
    if (!h)
        return h.status();
    // No header row means the voucher is gone, which is answered as a failure before any line is
    // read.
    if (!h->next())
        return Status::fail(store::uiText(st.english(), "S此現金傳票已被刪除", "SThis cash voucher was deleted meanwhile"));
    CashVoucher cash;
    cash.cashAccount = h->value(0).toString();
    cash.voucher.accno = no;
    cash.voucher.accdate = QDate::fromString(h->value(1).toString(), Qt::ISODate);
    cash.voucher.indate = QDate::fromString(h->value(2).toString(), Qt::ISODate);
    cash.voucher.memo = h->value(3).toString();
    cash.voucher.extra.insert(QStringLiteral("pno"), h->value(4));
    cash.voucher.extra.insert(QStringLiteral("titleno"), h->value(5));
    // The order matters: journalOfCash takes department, case and check details for the cash line
    // from the first line.
    auto q = st.exec(QStringLiteral("SELECT line_no, itemno, pricea, priceb, memo, deptno, caseno, checkno, dbtno, rdbtno FROM ga.cacitem "
                                    "WHERE accno IN (:a, :b) ORDER BY line_no"),
                     p);
    if (!q)
        return q.status();
    while (q->next()) {
        VoucherLine l;
        l.lineNo = q->value(0).toDouble();
        l.itemno = q->value(1).toString();
        auto amount = [&](int i) {
            // An amount that cannot be read as a decimal counts as zero, and rounding happens
            // here, before the totals are formed.
            return store::decimalOfValue(q->value(i)).value_or(Decimal(0)).rounded(decimals);
        };
        l.debit = amount(2);
        l.credit = amount(3);
        l.memo = q->value(4).toString();
        l.deptno = q->value(5).toString();
        l.caseno = q->value(6).toString();
        l.extra.insert(QStringLiteral("checkno"), q->value(7));
        l.extra.insert(QStringLiteral("dbtno"), q->value(8));
        l.extra.insert(QStringLiteral("rdbtno"), q->value(9));
        cash.voucher.lines.append(l);
    }
    return postVouchers(st, {journalOfCash(cash, decimals)}, decimals);
}

} // namespace vn::accounting
