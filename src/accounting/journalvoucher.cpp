#include "accounting/journalvoucher.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

namespace vn::accounting {

using store::Decimal;
using store::Status;
using store::Store;

namespace {

QChar firstOf(const QString& s, QChar fallback) { return s.isEmpty() ? fallback : s.at(0); }

// A one-character mark: "0" or blank is off.
QString markOf(const QString& s)
{
    const QString m = s.trimmed();
    return m.isEmpty() || m == QStringLiteral("0") ? QString() : m.left(1);
}

bool hasAccount(const VoucherLine& l) { return !l.itemno.trimmed().isEmpty(); }
bool hasAmount(const VoucherLine& l) { return !(l.debit + l.credit).isZero(); }

QString notSaved(bool english) { return store::uiText(english, "S存檔不成功,請重存!", "SThe save failed; please save again!"); }

// Whether the stored journal voucher `accno` came from a cash voucher or a
// transfer batch: the text that refuses its delete, empty when neither.
} // namespace

store::Result<QString> deleteRefusal(Store& st, const QString& accno)
{
    const bool en = st.english();
    const QString no = accno.trimmed();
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

namespace {

// The number for a new or edited voucher; `taken` tells whether a counter
// number was used.
store::Result<QString> numberFor(Store& st, const VoucherOptions& o, const Voucher& v, bool isNew, bool* taken)
{
    const bool en = st.english();
    if (isNew && o.numbering.counted()) {
        auto n = voucherNumber(st, o.numbering, v.accdate, core::CounterUse::Take);
        if (n)
            *taken = true;
        return n;
    }
    const QString no = v.accno.trimmed();
    if (no.isEmpty())
        return store::Result<QString>::fail(store::uiText(en, "S傳票編號不可空白", "SThe voucher number cannot be blank"));
    if (no.size() > 10)
        return store::Result<QString>::fail(store::uiText(en, "S傳票編號過長", "SThe voucher number is too long"));
    return no;
}

QString numberExists(bool english) { return store::uiText(english, "此編號已存在檔內", "This number is already on file"); }

} // namespace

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
    return g.getNmark(QStringLiteral("2"), core::m2_123_cashno, 4).leftJustified(4, u' ') + QStringLiteral("-000");
}

// ---- entry rules -------------------------------------------------------

QString applyCopySymbol(QList<VoucherLine>& lines, int index, const QString& copyMark, bool english)
{
    if (copyMark.isEmpty() || index < 0 || index >= lines.size())
        return {};
    QString& memo = lines[index].memo;
    if (!memo.startsWith(copyMark) || memo.size() <= copyMark.size() || !memo.at(copyMark.size()).isDigit())
        return {};
    int n = 0;
    for (int i = int(copyMark.size()); i < memo.size() && memo.at(i).isDigit() && n < 100000; ++i)
        n = n * 10 + memo.at(i).digitValue();
    if (n >= 1 && n <= lines.size()) {
        memo = lines[n - 1].memo;
        return {};
    }
    memo.clear();
    return store::uiText(english, "S 無項次%1可複製", "S There is no line %1 to copy").arg(n);
}

std::optional<Decimal> proposedAmount(const QList<VoucherLine>& lines, int index, bool debitCell, int decimals)
{
    if (index < 0 || index >= lines.size() || hasAmount(lines[index]) || !lines[index].debit.isZero() || !lines[index].credit.isZero())
        return std::nullopt;
    const auto [debit, credit] = lineTotals(lines, decimals);
    const Decimal gap = debitCell ? credit - debit : debit - credit;
    if (gap > Decimal(0))
        return gap;
    return std::nullopt;
}

void copyLineAfterLast(QList<VoucherLine>& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return;
    const VoucherLine& from = lines[index];
    VoucherLine copy;
    copy.lineNo = lines.last().lineNo + 1;
    copy.itemno = from.itemno;
    copy.memo = from.memo;
    copy.debit = from.debit;
    copy.credit = from.credit;
    copy.deptno = from.deptno;
    copy.caseno = from.caseno;
    lines.append(copy);
}

// ---- saving ------------------------------------------------------------

void cleanLines(QList<VoucherLine>& lines, QChar cleanMode)
{
    for (auto& l : lines)
        if (l.itemno.trimmed() == QStringLiteral("-"))
            l.itemno.clear();
    QList<VoucherLine> kept;
    for (const auto& l : lines) {
        bool drop = false;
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
    if (!(debit > Decimal(0)))
        return store::uiText(english, "W借貸合計須大於零", "WThe debit and credit totals must be above zero");
    return {};
}

SaveResult saveJournalVoucher(Store& st, const VoucherOptions& o, SaveRequest request)
{
    const bool en = st.english();
    SaveResult out;
    Voucher& v = request.voucher;
    cleanLines(v.lines, o.cleanMode);
    out.saved = v;
    if (const QString m = cashCheckMessage(v.lines, o); !m.isEmpty()) {
        out.message = m;
        return out;
    }
    if (const QString m = totalsMessage(v.lines, o.decimals, en); !m.isEmpty()) {
        out.message = m;
        return out;
    }
    if (request.isNew && o.numbering.counted() && !v.accdate.isValid()) {
        out.message = store::uiText(en, "X傳票日期未輸入", "XThe voucher date is not entered");
        return out;
    }
    // The number is taken before the save's transaction: it stays used.
    auto number = numberFor(st, o, v, request.isNew, &out.numberTaken);
    if (!number) {
        out.message = number.message();
        return out;
    }
    v.accno = *number;
    out.number = *number;
    QList<VoucherLine> lines = v.lines;
    chkline(lines);
    v.lines = lines;
    if (o.summaryMode == u'0' || (o.summaryMode == u'1' && v.memo.trimmed().isEmpty()))
        v.memo = v.lines.isEmpty() ? QString() : v.lines.first().memo;
    out.saved = v;

    store::Transaction tx(st);
    if (!tx) {
        out.message = tx.status().message();
        return out;
    }
    if (request.isNew) {
        auto used = voucherNumberUsed(st, v.accno);
        if (!used) {
            out.message = used.message();
            return out;
        }
        if (*used) {
            out.message = numberExists(en);
            return out;
        }
    }
    if (auto s = postVouchers(st, {v}, o.decimals); !s) {
        out.message = s.message().startsWith(u'W') ? s.message() : notSaved(en) + QStringLiteral("\n") + s.message();
        return out;
    }
    if (auto s = tx.commit(); !s) {
        out.message = notSaved(en) + QStringLiteral("\n") + s.message();
        return out;
    }
    out.stored = true;
    return out;
}

Status deleteJournalVoucher(Store& st, const QString& accno)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    auto why = deleteRefusal(st, accno);
    if (!why)
        return why.status();
    if (!why->isEmpty())
        return Status::fail(*why);
    auto gone = unpostVoucher(st, accno);
    if (!gone)
        return gone.status();
    return tx.commit();
}

// ---- cash vouchers -----------------------------------------------------

Voucher journalOfCash(const CashVoucher& cash, int decimals)
{
    Voucher j = cash.voucher;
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
        for (const char* f : {"indate", "checkno", "dbtno", "rdbtno"})
            if (first.extra.contains(QLatin1String(f)))
                c.extra.insert(QLatin1String(f), first.extra.value(QLatin1String(f)));
        c.debit = net.isNegative() ? -net : Decimal(0, decimals);
        c.credit = net.isNegative() ? Decimal(0, decimals) : net;
        j.lines.append(c);
    }
    return j;
}

SaveResult saveCashVoucher(Store& st, const VoucherOptions& o, CashVoucher cash, bool isNew)
{
    const bool en = st.english();
    SaveResult out;
    Voucher& v = cash.voucher;
    for (const auto& l : v.lines)
        if (!l.debit.isZero() && !l.credit.isZero()) {
            out.message = store::uiText(en, "S不可收入與支出都有金額", "SA line cannot hold both a receipt and a payment");
            out.saved = v;
            return out;
        }
    // The clean-up runs first, so a voucher whose amounts all stood on lines
    // the clean-up removes is refused as empty rather than stored empty.
    cleanLines(v.lines, o.cleanMode);
    out.saved = v;
    const auto [payments, receipts] = lineTotals(v.lines, o.decimals);
    if (payments.isZero() && receipts.isZero()) {
        out.message = store::uiText(en, "W不可空白", "WThe voucher cannot be empty");
        return out;
    }
    if (payments.isNegative() || receipts.isNegative() || !(payments > Decimal(0) || receipts > Decimal(0))) {
        out.message = store::uiText(en, "W收支金額不可為負數", "WPayments and receipts cannot be negative");
        return out;
    }
    if (cash.cashAccount.trimmed().isEmpty() || cash.cashAccount.trimmed() == QStringLiteral("-")) {
        out.message = store::uiText(en, "S現金科目不可空白", "SThe cash account cannot be blank");
        return out;
    }
    if (isNew && o.numbering.counted() && !v.accdate.isValid()) {
        out.message = store::uiText(en, "X傳票日期未輸入", "XThe voucher date is not entered");
        return out;
    }
    auto number = numberFor(st, o, v, isNew, &out.numberTaken);
    if (!number) {
        out.message = number.message();
        return out;
    }
    v.accno = *number;
    out.number = *number;
    QList<VoucherLine> lines = v.lines;
    chkline(lines);
    v.lines = lines;
    if (v.memo.trimmed().isEmpty() && !v.lines.isEmpty())
        v.memo = v.lines.first().memo;
    out.saved = v;

    store::Transaction tx(st);
    if (!tx) {
        out.message = tx.status().message();
        return out;
    }
    const QVariantMap p{{QStringLiteral("a"), v.accno}, {QStringLiteral("b"), v.accno.leftJustified(10, u' ')}};
    if (isNew) {
        auto used = voucherNumberUsed(st, v.accno);
        if (!used || *used) {
            out.message = used ? numberExists(en) : used.message();
            return out;
        }
    } else {
        auto stored = st.scalar(QStringLiteral("SELECT count(*) FROM ga.cashacc WHERE accno IN (:a, :b)"), p);
        if (!stored || stored->toInt() == 0) {
            out.message = stored ? store::uiText(en, "S此現金傳票已被刪除", "SThis cash voucher was deleted meanwhile") : stored.message();
            return out;
        }
    }
    auto fail = [&](const Status& s) {
        out.message = notSaved(en) + QStringLiteral("\n") + s.message();
        return out;
    };
    for (const char* table : {"ga.cacitem", "ga.cashacc"})
        if (auto s = st.run(QStringLiteral("DELETE FROM %1 WHERE accno IN (:a, :b)").arg(QLatin1String(table)), p); !s)
            return fail(s);
    const auto [tp, tr] = lineTotals(v.lines, o.decimals);
    QVariantMap header = v.extra;
    header.insert(QStringLiteral("accno"), v.accno);
    header.insert(QStringLiteral("caitemno"), cash.cashAccount);
    header.insert(QStringLiteral("accdate"), v.accdate);
    header.insert(QStringLiteral("indate"), v.indate.isValid() ? v.indate : v.accdate);
    header.insert(QStringLiteral("memo"), v.memo);
    header.insert(QStringLiteral("tpricea"), QVariant::fromValue(tp));
    header.insert(QStringLiteral("tpriceb"), QVariant::fromValue(tr));
    if (auto s = insertGaRow(st, QStringLiteral("cashacc"), header); !s)
        return fail(s);
    for (const auto& l : v.lines) {
        QVariantMap row{{QStringLiteral("accno"), v.accno},
                        {QStringLiteral("accdate"), v.accdate},
                        {QStringLiteral("line_no"), l.lineNo},
                        {QStringLiteral("itemno"), l.itemno},
                        {QStringLiteral("memo"), l.memo},
                        {QStringLiteral("pricea"), QVariant::fromValue(l.debit.rounded(o.decimals))},
                        {QStringLiteral("priceb"), QVariant::fromValue(l.credit.rounded(o.decimals))},
                        {QStringLiteral("deptno"), l.deptno},
                        {QStringLiteral("caseno"), l.caseno}};
        for (auto it = l.extra.cbegin(); it != l.extra.cend(); ++it)
            if (!row.contains(it.key()))
                row.insert(it.key(), it.value());
        if (auto s = insertGaRow(st, QStringLiteral("cacitem"), row); !s)
            return fail(s);
    }
    if (auto s = postVouchers(st, {journalOfCash(cash, o.decimals)}, o.decimals); !s)
        return fail(s);
    if (auto s = tx.commit(); !s)
        return fail(s);
    out.stored = true;
    return out;
}

Status postStoredCashVoucher(Store& st, const QString& accno, int decimals)
{
    const QString no = accno.trimmed();
    const QVariantMap p{{QStringLiteral("a"), no}, {QStringLiteral("b"), no.leftJustified(10, u' ')}};
    auto h = st.exec(QStringLiteral("SELECT caitemno, accdate, indate, memo, pno, titleno FROM ga.cashacc WHERE accno IN (:a, :b)"), p);
    if (!h)
        return h.status();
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
            auto d = Decimal::parse(q->value(i).toString());
            return d ? d->rounded(decimals) : Decimal(0, decimals);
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

Status deleteCashVoucher(Store& st, const QString& accno)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    const QString no = accno.trimmed();
    const QVariantMap p{{QStringLiteral("a"), no}, {QStringLiteral("b"), no.leftJustified(10, u' ')}};
    auto n = st.runCounted(QStringLiteral("DELETE FROM ga.cashacc WHERE accno IN (:a, :b)"), p);
    if (!n)
        return n.status();
    if (*n == 0)
        return Status::fail(store::uiText(st.english(), "S此現金傳票已被刪除", "SThis cash voucher was deleted meanwhile"));
    if (auto s = st.run(QStringLiteral("DELETE FROM ga.cacitem WHERE accno IN (:a, :b)"), p); !s)
        return s;
    // Only the voucher this cash voucher posted carries its number: every
    // number is held by one journal or cash voucher alone.
    auto gone = unpostVoucher(st, no);
    if (!gone)
        return gone.status();
    return tx.commit();
}

} // namespace vn::accounting
