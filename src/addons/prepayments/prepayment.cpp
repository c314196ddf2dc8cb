/*
 * Keeps a prepayment receipt and the balances of its customer in step. `PrepaymentDocument` fills
 * in amounts, points, dates and numbers on the header cursor while the user edits, and checks the
 * receipt before it is saved or deleted. The document set it owns calls `prepaymentEffects` with a
 * direction: negative takes the stored receipt's effect back, otherwise it is posted. Both sides
 * share one `PrepaymentRun`, which carries the old effect from the taking back to the posting of a
 * save and collects the warnings met on the way.
 */
#include "addons/prepayments/prepayment.h"

#include "core/changelog.h"
#include "core/numberingkinds.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/points.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

namespace vn::addons {

using store::Cursor;
using store::Result;
using store::Status;
using store::uiText;
using trade::decimalOf;

namespace {

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }

const QString kCaption = QStringLiteral("預收款管理系統");

// The stored receipt `number` as it moves its customer, read inside the
// save's transaction; nothing when it is not stored, or when (taking back)
// its customer was removed meanwhile: nothing to move.
Result<std::optional<PrepaymentRun::Stored>> storedPrepayment(store::Store& st, const core::Globals& g, const QString& number, int direction)
{
    using Found = std::optional<PrepaymentRun::Stored>;
    auto q = st.exec(QStringLiteral("SELECT ctmno, preamt, exrate, addpoint, gaaccno, accno FROM st.preout WHERE cashino = :no "
                                    "ORDER BY _rid LIMIT 1"),
                     {{QStringLiteral("no"), number}});
    if (!q)
        return q.status();
    if (!q->next())
        return Found();
    const QString customer = q->value(0).toString().trimmed();
    const Decimal total = decimalOf(q->value(1)), rate = decimalOf(q->value(2)), points = decimalOf(q->value(3));
    // `gaaccno` goes first; `accno` counts when that one is blank.
    const QString voucher = q->value(4).toString().trimmed().isEmpty() ? q->value(5).toString().trimmed() : q->value(4).toString().trimmed();
    const bool en = st.english();
    // `mayChange` has asked this already, but this read is the one inside the transaction, so a
    // voucher stamped in between still stops the change. Posting is not held up by a voucher.
    if (direction < 0 && !voucher.isEmpty())
        return Status::fail(stampedPrepaymentText(en, number, voucher));
    if (rate.isNegative())
        return Status::fail(uiText(en, "S匯率不可為負數", "SThe rate cannot be negative"));
    auto onFile = st.scalar(QStringLiteral("SELECT count(*) FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), customer}});
    if (!onFile)
        return onFile.status();
    // Posting needs a customer on file, since there would be no balance to move; the message tells
    // a blank number from an unknown one.
    if (onFile->toInt() == 0) {
        if (direction < 0)
            return Found();
        return Status::fail(customer.isEmpty() ? uiText(en, "S客戶代號不可為空白", "SThe customer cannot be blank")
                                               : uiText(en, "S客戶代號 %1 不在檔內", "SThe customer %1 is not on file").arg(customer));
    }
    // Taking back and posting both use `prepaymentValue`, so a receipt gives back the same rounded
    // value it once added, as long as the amount decimals stay the same.
    return Found(PrepaymentRun::Stored{customer, prepaymentValue(total, rate, trade::documentDecimals(g).amount), points});
}

// Moves one customer by `value` and `points`, checking the balances they
// end with: prepayment below 0 refused, points lowered below 0 by 358.
Status moveBy(store::Store& st, const core::Globals& g, PrepaymentRun& run, const QString& customer, const Decimal& value,
              const Decimal& points)
{
    if (Status s = trade::movePrepayment(st, customer, value); !s)
        return s;
    QString warning;
    if (Status s = trade::movePoints(st, g, customer, points, Decimal(0), points.isNegative(), &warning); !s)
        return s;
    // A warning does not stop the move. It is kept in the run, from which `save` hands it to the
    // caller.
    if (!warning.isEmpty())
        run.warnings.append(warning);
    return Status::ok();
}

// In a save, taking back only remembers the old effect, and posting then moves the difference. Say
// a receipt of 1000 is lowered to 800 when the customer has 700 left: taking back 1000 first would
// end at -300 and be refused, while the net move of -200 leaves 500. The code relies on the taking
// back coming before the posting.
Status prepaymentEffects(store::Store& st, const core::Globals& g, PrepaymentRun& run, const QString& number, int direction)
{
    auto stored = storedPrepayment(st, g, number, direction);
    if (!stored)
        return stored.status();
    if (direction < 0) {
        // Whatever an earlier run left behind must not be netted against this receipt.
        run.takenBack.reset();
        if (!*stored)
            return Status::ok();
        // A deletion has no posting to follow, so with `saving` off the effect is moved back at
        // once.
        if (run.saving) {
            run.takenBack = **stored;
            return Status::ok();
        }
        return moveBy(st, g, run, (*stored)->customer, -(*stored)->value, -(*stored)->points);
    }
    // The exchange empties the remembered effect as it reads it, so it cannot be used a second
    // time.
    const std::optional<PrepaymentRun::Stored> old = std::exchange(run.takenBack, std::nullopt);
    if (!*stored)
        return Status::ok();
    const PrepaymentRun::Stored& now = **stored;
    if (old && old->customer == now.customer)
        return moveBy(st, g, run, now.customer, now.value - old->value, now.points - old->points);
    // The receipt went to another customer, so nothing can be netted: the old one gives back the
    // full value and points before the new one receives his. If the old balance does not allow it,
    // the error is returned and the new customer is not touched.
    if (old)
        if (Status s = moveBy(st, g, run, old->customer, -old->value, -old->points); !s)
            return s;
    return moveBy(st, g, run, now.customer, now.value, now.points);
}

} // namespace

PrepaymentAmounts prepaymentAmounts(const Cursor& h)
{
    auto v = [&](const char* f) { return decimalOf(h.value(QLatin1String(f))); };
    // The values are placed by position, so their order must stay that of the members of
    // `PrepaymentAmounts`.
    return {v("cashpay"), v("chkpay"), v("crdpay"), v("ttpay"), v("subpay")};
}

PrepaymentPoints prepaymentPoints(const core::Globals& g, const PrepaymentAmounts& a)
{
    PrepaymentPoints p;
    p.base = trade::earningBase(g, trade::EarningDocument::Prepayment,
                                {.cash = a.cash, .transfer = a.transfer, .cheque = a.cheque, .card = a.card, .gift = a.gift});
    // The base is worked out before this test, so it is filled even when points are switched off.
    if (!trade::pointsOn(g))
        return p;
    auto earned = trade::earnedPoints(g, p.base,
                                      {{QStringLiteral("lnCashpay"), a.cash.toDouble()},
                                       {QStringLiteral("lnCheckpay"), a.cheque.toDouble()},
                                       {QStringLiteral("lnCrdpay"), a.card.toDouble()},
                                       {QStringLiteral("lnTtpay"), a.transfer.toDouble()},
                                       {QStringLiteral("lnSubpay"), a.gift.toDouble()}});
    // A failed points calculation becomes a notice, not an error; the points keep their default
    // and the amounts can still be written.
    if (earned)
        p.points = *earned;
    else
        p.notice = earned.message();
    return p;
}

// A cheque due on 30 January with 3 days clears on 2 February; without a valid due date the result
// is a null date.
QDate clearingDate(const QDate& due, int days) { return due.isValid() ? due.addDays(days) : QDate(); }

// A rate of zero counts as 1, so a receipt without a rate keeps its total. With no amount
// decimals, 100.5 at 31.25 makes 3140.625 and is rounded to 3141.
Decimal prepaymentValue(const Decimal& total, const Decimal& rate, int amountDecimals)
{
    return (total * (rate.isZero() ? Decimal(1) : rate)).rounded(amountDecimals);
}

// A blank or unknown number is no error: the result is ok with `onFile` left unset and the fields
// empty. Only a failed query returns a bad status.
Result<PrepaymentCustomer> prepaymentCustomer(store::Store& st, const QString& ctmno)
{
    PrepaymentCustomer c;
    if (ctmno.trimmed().isEmpty())
        return c;
    auto q = st.exec(QStringLiteral("SELECT ctmname, fax1, enddate, tel1, mobtel FROM st.ctm WHERE ctmno = :c"),
                     {{QStringLiteral("c"), ctmno.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return c;
    c.onFile = true;
    c.name = q->value(0).toString().trimmed();
    c.fax = q->value(1).toString().trimmed();
    c.enddate = QDate::fromString(q->value(2).toString(), Qt::ISODate);
    c.tel = q->value(3).toString().trimmed();
    c.mobile = q->value(4).toString().trimmed();
    return c;
}

store::DocumentKind prepaymentKind(const core::Globals& g, std::shared_ptr<PrepaymentRun> run)
{
    // Without a run from the caller the kind gets one of its own, on which nothing here sets
    // `saving`.
    if (!run)
        run = std::make_shared<PrepaymentRun>();
    store::DocumentKind k;
    k.headerView = QStringLiteral("preout_v");
    k.numberField = QStringLiteral("cashino");
    k.refuseChangedElsewhere = true;
    k.numbering = trade::documentNumbering(g, kPrepaymentNumbering, QStringLiteral("datadate"));
    k.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    // The hook shares ownership of the run but holds `g` by reference, so the globals must outlive
    // the returned kind.
    k.effects = [&g, run](store::Store& st, const QString& number, int direction) { return prepaymentEffects(st, g, *run, number, direction); };
    return k;
}

QString noPrepaymentDateText(bool english) { return uiText(english, "X　收款日期未輸入", "X The receipt date is not entered"); }

QString stampedPrepaymentText(bool english, const QString& number, const QString& voucher)
{
    return uiText(english, "S預收單 %1 已轉入傳票 %2,不可修改或刪除", "SThe prepayment %1 is transferred to voucher %2; it cannot be changed or deleted")
        .arg(number.trimmed(), voucher.trimmed());
}

PrepaymentDocument::PrepaymentDocument(core::Globals& g, store::DataSession& session)
    : m_g(g), m_session(session), m_run(std::make_shared<PrepaymentRun>())
{
    // `m_run` is set in the initializer list, so the kind built here and this object work on the
    // same run; `save` depends on that to steer the effects.
    m_doc = std::make_unique<store::DocumentSet>(session, prepaymentKind(g, m_run));
    m_amountDecimals = trade::documentDecimals(g).amount;
}

PrepaymentDocument::~PrepaymentDocument() = default;

Status PrepaymentDocument::open() { return m_doc->open(); }

Cursor& PrepaymentDocument::header() const { return *m_doc->header(); }

QChar PrepaymentDocument::numberingMode() const
{
    return core::numberingMode(m_g, kPrepaymentNumbering);
}

bool PrepaymentDocument::isNew() const { return header().hasCurrent() && header().state() == store::RowState::Appended; }

Status PrepaymentDocument::startNew(const QString& customer)
{
    if (Status s = m_doc->appendNew(); !s)
        return s;
    return newDefaults(customer);
}

Status PrepaymentDocument::newDefaults(const QString& customer)
{
    // The date first: a dated number is previewed from it.
    QVariantMap values{{QStringLiteral("datadate"), m_g._xtoday}, {QStringLiteral("exrate"), dec(Decimal(1))}};
    // The customer number is trimmed and then cut to 10 characters.
    if (!customer.trimmed().isEmpty())
        values.insert(QStringLiteral("ctmno"), customer.trimmed().left(10));
    if (Status s = header().setValues(values); !s)
        return s;
    const QChar mode = numberingMode();
    // In the other numbering modes the number is left as it is.
    return mode == u'2' || mode == u'3' ? dateLeft() : Status::ok();
}

Status PrepaymentDocument::dateLeft()
{
    const QChar mode = numberingMode();
    // A stored receipt keeps its number when its date is changed; only a new one in mode 2 or 3 is
    // numbered again from the date.
    if (!isNew() || (mode != u'2' && mode != u'3'))
        return Status::ok();
    if (!header().value(QStringLiteral("datadate")).toDate().isValid())
        return Status::fail(noPrepaymentDateText(m_g.english()));
    auto n = m_doc->previewNumber();
    if (!n)
        return n.status();
    return header().setValue(QStringLiteral("cashino"), *n);
}

Status PrepaymentDocument::currencyChosen(const QString& curtype)
{
    // The first three characters are the currency, so "USD 31.5" is stored as "USD".
    if (Status s = header().setValue(QStringLiteral("curtype"), curtype.left(3).trimmed()); !s)
        return s;
    auto r = m_session.store().scalar(QStringLiteral("SELECT exrate FROM st.currency WHERE curtype = :c"),
                                      {{QStringLiteral("c"), curtype.left(3).trimmed()}});
    if (!r)
        return r.status();
    // A currency without a stored rate leaves the rate already in the header.
    if (!r->isValid() || r->isNull())
        return Status::ok();
    return header().setValue(QStringLiteral("exrate"), dec(decimalOf(*r)));
}

// Recomputes total, points base and points from the five amounts in the header and writes them
// together. `save` does not repeat this, so it has to run after one of the amounts changes. The
// text returned is the notice from the points calculation, not a failure.
Result<QString> PrepaymentDocument::amountsLeft()
{
    const PrepaymentAmounts a = prepaymentAmounts(header());
    const PrepaymentPoints p = prepaymentPoints(m_g, a);
    if (Status s = header().setValues({{QStringLiteral("preamt"), dec(a.total())},
                                       {QStringLiteral("adamt"), dec(p.base)},
                                       {QStringLiteral("addpoint"), dec(p.points)}});
        !s)
        return s;
    return p.notice;
}

Status PrepaymentDocument::chequeChanged()
{
    const QDate due = header().value(QStringLiteral("cashdate")).toDate();
    // A fraction of a day is rounded first: 2.6 counts as 3 days.
    const int days = decimalOf(header().value(QStringLiteral("cashday"))).rounded(0).toString(0).toInt();
    return header().setValue(QStringLiteral("pcashdate"), clearingDate(due, days));
}

Status PrepaymentDocument::mayChange() const
{
    if (!header().hasCurrent() || isNew())
        return Status::ok();
    const QString number = header().value(QStringLiteral("cashino")).toString();
    // Asks the store, not the header, because the voucher may have been stamped after the receipt
    // was loaded. One stamped row under this number is enough to refuse.
    auto q = m_session.store().exec(QStringLiteral("SELECT gaaccno, accno FROM st.preout WHERE cashino = :no"), {{QStringLiteral("no"), number}});
    if (!q)
        return q.status();
    while (q->next())
        for (int i = 0; i < 2; ++i)
            if (!q->value(i).toString().trimmed().isEmpty())
                return Status::fail(stampedPrepaymentText(m_g.english(), number, q->value(i).toString()));
    return Status::ok();
}

Result<QString> PrepaymentDocument::save()
{
    // Cleared first, so the warning of an earlier save does not stay on after one without any.
    m_warning.clear();
    return save(&m_warning);
}

Result<QString> PrepaymentDocument::save(QString* warning)
{
    Cursor& h = header();
    const bool adding = isNew();
    // A new receipt may be blank here unless the mode is 1, as the numbering can supply its number
    // during the save. A stored one needs its number in every mode.
    if ((numberingMode() == u'1' || !adding) && h.value(QStringLiteral("cashino")).toString().trimmed().isEmpty())
        return Status::fail(uiText(m_g.english(), "S 收款單號不可為空白。", "S The receipt number cannot be blank."));
    if (Status s = mayChange(); !s)
        return s;
    // Posting would refuse a blank customer and a negative rate as well; asking here stops before
    // the save is started.
    if (h.value(QStringLiteral("ctmno")).toString().trimmed().isEmpty())
        return Status::fail(uiText(m_g.english(), "S客戶代號不可為空白", "SThe customer cannot be blank"));
    if (decimalOf(h.value(QStringLiteral("exrate"))).isNegative())
        return Status::fail(uiText(m_g.english(), "S匯率不可為負數", "SThe rate cannot be negative"));
    m_run->warnings.clear();
    // The flag is on just for this call. Left on, it would make a later `remove` remember the
    // effect without moving it, and the customer would keep the balance.
    m_run->saving = true;
    auto saved = m_doc->save();
    m_run->saving = false;
    // A save that failed between taking back and posting can leave the old effect behind.
    m_run->takenBack.reset();
    if (!saved)
        return saved;
    // There can be two warnings when the customer was changed, one for each; the first is handed
    // on.
    if (warning && !m_run->warnings.isEmpty())
        *warning = m_run->warnings.first();
    // Logged under the number the save returned, which need not be the one previewed on the
    // screen.
    log(*saved, QStringLiteral("SAVEBTN"),
        QStringLiteral("%1 %2 %3 %4")
            .arg(h.value(QStringLiteral("ctmno")).toString().trimmed(), decimalOf(h.value(QStringLiteral("preamt"))).toString(m_amountDecimals),
                 decimalOf(h.value(QStringLiteral("exrate"))).toString(), decimalOf(h.value(QStringLiteral("addpoint"))).toString()));
    return saved;
}

Status PrepaymentDocument::remove()
{
    if (Status s = mayChange(); !s)
        return s;
    Cursor& h = header();
    // Number and note are read before the deletion, while the header still holds the receipt.
    const QString number = h.value(QStringLiteral("cashino")).toString();
    const QString note = QStringLiteral("%1 %2 %3 %4")
                             .arg(h.value(QStringLiteral("ctmno")).toString().trimmed(),
                                  decimalOf(h.value(QStringLiteral("preamt"))).toString(m_amountDecimals),
                                  decimalOf(h.value(QStringLiteral("exrate"))).toString(), decimalOf(h.value(QStringLiteral("addpoint"))).toString());
    m_run->warnings.clear();
    if (Status s = m_doc->remove(); !s)
        return s;
    log(number, QStringLiteral("DELBTN"), note);
    return Status::ok();
}

// Called after the save or deletion has succeeded, so a refused one leaves no entry.
void PrepaymentDocument::log(const QString& number, const QString& command, const QString& note) const
{
    // A change log that cannot be written never fails the save it records.
    (void)core::insertlog(m_g, kCaption, number.trimmed(), command, QString(), note);  // logged
}

} // namespace vn::addons
