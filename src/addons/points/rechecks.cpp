/*
 * Recomputes a stored customer balance, points or used credit, from the documents. recheckPoints()
 * and recheckCredit() supply the field, the UPDATE and the tables to lock, and rebuild() does the
 * shared work: in one transaction it locks, reads the old balances, updates, compares the returned
 * values and commits. The change log is written after the commit. A return before the commit ends
 * the transaction without one, so the old balances stay.
 */
#include "addons/points/rechecks.h"

#include "core/changelog.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "trade/traderules.h"

#include <QMap>
#include <QSqlQuery>

namespace vn::addons {

using store::Result;
using store::Status;

namespace {

// The range as bound values: a blank upper bound admits every code
// (bound as the highest code on file).
QVariantMap bounds(store::Store& st, const RecheckRange& r)
{
    QString to = r.to.left(10).trimmed();
    if (to.isEmpty()) {
        auto last = st.scalar(QStringLiteral("SELECT max(ctmno) FROM st.ctm"));
        to = last && last->isValid() ? last->toString() : QString();
    }
    return {{QStringLiteral("lo"), r.from.left(10).trimmed()}, {QStringLiteral("hi"), to}};
}

// Used by both the SELECT of the old balances and the UPDATE, so the two cover the same customers.
const char kInRange[] = "ctmno >= :lo AND ctmno <= :hi";

// One recheck: the balances before, the update, what changed, the log.
Result<RecheckResult> rebuild(store::Store& st, const core::Globals& g, const RecheckRange& range, const RecheckProgress& progress,
                              const QString& field, const QString& update, const QStringList& held, const QString& caption)
{
    std::unique_ptr<store::CancelScope> scope;
    if (progress.cancel)
        scope = std::make_unique<store::CancelScope>(st, store::CancelWatch{progress.cancel, progress.pump});
    auto step = [&](int done) {
        if (progress.step)
            progress.step(done, 3);
    };
    const QVariantMap params = bounds(st, range);
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Held from before the sums: a document another station saves now
    // waits for the commit and then moves the rebuilt balance itself.
    if (Status s = st.lockTables(held); !s)
        return s;
    step(0);
    auto before = st.exec(QStringLiteral("SELECT ctmno, %1 FROM st.ctm WHERE %2 ORDER BY ctmno").arg(field, QLatin1String(kInRange)), params);
    if (!before)
        return before.status();
    // The old values are read out in full before the UPDATE replaces them.
    QMap<QString, QString> old;
    while (before->next())
        old.insert(before->value(0).toString(), before->value(1).toString());
    step(1);
    auto after = st.exec(update, params);
    if (!after)
        return after.status();
    RecheckResult r;
    r.customers = int(old.size());
    QMap<QString, QString> now;
    while (after->next())
        now.insert(after->value(0).toString(), after->value(1).toString());
    // Compared as numbers, so 12.5 and 12.5000 count as equal and a null old balance counts as 0.
    // QMap iterates by key, which puts the changed codes in order.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value().toDouble() != old.value(it.key()).toDouble())
            r.changed << it.key().trimmed();
    step(2);
    // The last point at which a cancel counts, including one set during step(2); after the commit
    // the new balances stand.
    if (progress.cancel && progress.cancel->isSet())
        return Result<RecheckResult>::fail(store::cancelledText(st.english()));
    if (Status s = tx.commit(); !s)
        return s;
    // The log holds the range as typed, so a blank end stays blank; a full entry reads like A1-A9:
    // A3,A7. A failed log entry does not fail the run, since the balances are already committed.
    step(3);
    (void)core::insertlog(g, caption, QString(), QStringLiteral("SAVEBTN"), QString(),
                          QStringLiteral("%1-%2: %3").arg(range.from.trimmed(), range.to.trimmed(), r.changed.join(u',')));  // logged
    return r;
}

} // namespace

// For receipts of 10 added with 4 used and 5 added, and a prepayment with 20 added, the balance is
// 6 + 5 + 20 = 31. Each sum has its own coalesce, as a customer without one kind of document would
// otherwise get a null total.
QString pointsRecheckSql()
{
    return QStringLiteral(
               "UPDATE st.ctm SET pointqty = round(coalesce((SELECT sum(h.addpoint - h.usepoint) FROM st.cashin h WHERE h.ctmno = ctm.ctmno), 0) "
               "+ coalesce((SELECT sum(p.addpoint) FROM st.preout p WHERE p.ctmno = ctm.ctmno), 0), 4) WHERE %1 RETURNING ctmno, pointqty")
        .arg(QLatin1String(kInRange));
}

// Rounds each document before summing: with 0 decimals, two sales of 10.4 at rate 1 give 10 + 10 =
// 20, not 21. A receipt of 5 then leaves 15.
QString creditRecheckSql(int amountDecimals)
{
    const QString rate = QStringLiteral("CASE WHEN %1.exrate = 0 THEN 1 ELSE %1.exrate END");
    // The order of the arg() calls matters: the first fills %1 and %2 together, and each later one
    // fills the lowest mark left, so the decimals go to both %3 and the range to %4.
    return QStringLiteral("UPDATE st.ctm SET usecredit = round(coalesce((SELECT sum(round(o.tamount * %1, %3)) FROM st.outp o WHERE o.ctmno = ctm.ctmno), 0) "
                          "- coalesce((SELECT sum(round(h.totpay * %2, %3)) FROM st.cashin h WHERE h.ctmno = ctm.ctmno), 0), 3) "
                          "WHERE %4 RETURNING ctmno, usecredit")
        .arg(rate.arg(QStringLiteral("o")), rate.arg(QStringLiteral("h")))
        .arg(amountDecimals)
        .arg(QLatin1String(kInRange));
}

Result<RecheckResult> recheckPoints(store::Store& st, const core::Globals& g, const RecheckRange& range, const RecheckProgress& progress)
{
    // The locked tables are the one updated and those summed; a new source in the SQL must be
    // added here too.
    return rebuild(st, g, range, progress, QStringLiteral("pointqty"), pointsRecheckSql(),
                   {QStringLiteral("st.ctm"), QStringLiteral("st.cashin"), QStringLiteral("st.preout")}, QStringLiteral("客戶點數檢核計算"));
}

Result<RecheckResult> recheckCredit(store::Store& st, const core::Globals& g, const RecheckRange& range, const RecheckProgress& progress)
{
    return rebuild(st, g, range, progress, QStringLiteral("usecredit"), creditRecheckSql(trade::documentDecimals(g).amount),
                   {QStringLiteral("st.ctm"), QStringLiteral("st.outp"), QStringLiteral("st.cashin")}, QStringLiteral("使用額度重新計算檢核"));
}

} // namespace vn::addons
