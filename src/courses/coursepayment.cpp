/*
 * Takes a payment against one sales document and turns it into a stored receipt. Opening fills a
 * CoursePayment from the document's and the customer's rows. The recompute functions then keep its
 * total, point discount and earned points in step as single values change, and confirming checks
 * the amounts again and hands them to the receipt writer. The CoursePayment is the only state
 * these steps share, so a caller passes the same object from opening through to confirming. Values
 * read at opening serve display and limits, while the existence of both rows and the customer's
 * point stop are read afresh at confirming.
 */
#include "courses/coursepayment.h"

#include "core/changelog.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "core/words.h"
#include "courses/courseorder.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/points.h"
#include "trade/receipt.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

namespace vn::courses {

using store::Result;
using store::Status;
using store::uiText;
using trade::decimalOf;

namespace {

// Wraps the Decimal itself in the variant, so no amount passes through a floating-point number on
// its way to the receipt.
QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
QString text(const QVariant& v) { return v.toString().trimmed(); }

// The point formulas see the sales document's row under the name outp, so p.document has to be
// filled before points are worked out.
QVariantMap scriptExtra(const CoursePayment& p) { return {{QStringLiteral("outp"), trade::pointScriptRow(p.document)}}; }

QString missingDocumentText(bool en, const QString& tradeno)
{
    return uiText(en, "S 銷貨單 %1 已不存在,無法收款", "S The sales document %1 no longer exists; nothing is collected").arg(tradeno.trimmed());
}
QString missingCustomerText(bool en, const QString& ctmno)
{
    return uiText(en, "S 客戶 %1 已不存在,無法收款", "S The customer %1 no longer exists; nothing is collected").arg(ctmno.trimmed());
}

// The document and the customer still on file, read as stored now.
Status stillOnFile(store::Store& st, bool en, const QString& tradeno, const QString& ctmno)
{
    // A COUNT query yields a row even when nothing matches, so a failed result here means the
    // query itself failed, while 0 means the document is gone. The document is tested first, so
    // its message wins when both rows are missing.
    auto doc = st.scalar(QStringLiteral("SELECT COUNT(*) FROM st.outp WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}});
    if (!doc)
        return doc.status();
    if (doc->toInt() == 0)
        return Status::fail(missingDocumentText(en, tradeno));
    auto ctm = st.scalar(QStringLiteral("SELECT COUNT(*) FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), ctmno}});
    if (!ctm)
        return ctm.status();
    if (ctm->toInt() == 0)
        return Status::fail(missingCustomerText(en, ctmno));
    return Status::ok();
}

// Maps the payment's fields to the names the earning rule uses; cutMoney, the money value of
// redeemed points, goes in as pointDiscount. Designated initializers must follow the member order
// of EarningAmounts.
trade::EarningAmounts earningAmounts(const CoursePayment& p)
{
    return {.cash = p.cash, .discount = p.discount, .pointDiscount = p.cutMoney, .prepay = p.prepay, .cheque = p.cheque,
            .card = p.card, .returns = p.returns};
}

// The points the current amounts earn; with points off or a stopped
// customer none. A failing formula earns nothing.
Status earnPoints(CoursePayment& p, const core::Globals& g, const Decimal& base)
{
    // With points off, addPoints is left as it stands rather than cleared.
    if (!p.points)
        return Status::ok();
    auto earned = trade::earnedPoints(g, base, scriptExtra(p));
    if (!earned) {
        // Cleared before the failure is returned, so points earned by earlier amounts do not stay
        // beside the new ones.
        p.addPoints = Decimal(0);
        return earned.status();
    }
    p.addPoints = *earned;
    return Status::ok();
}

} // namespace

QString coursePaymentDoneText(bool english) { return uiText(english, "S 收款完成!", "S The payment is taken!"); }

QString overpaymentQuestion(bool english)
{
    return uiText(english, "Y 沖帳總計大於目前未收金額，是否繼續", "Y The total is above the open amount; go on?");
}

Status mayTakeCoursePayment(const core::Globals& g)
{
    // The add right is the second character of the rights string. A string shorter than two
    // characters gives an empty piece here and is refused too.
    if (core::functionRight(g, kReceiptPad, kReceiptBar).mid(1, 1) == u"1")
        return Status::ok();
    return Status::fail(uiText(g.english(), "S 您沒有收款單的新增權限,無法收款", "S You have no right to add receipts"));
}

// A store error fails the opening, but a document that is not on file does not: the caller gets a
// payment with found false. A failing points formula does not fail it either and is passed on in
// notice.
Result<CoursePayment> openCoursePayment(store::Store& st, core::Globals& g, int mode, const QString& tradeno, const QString& ctmno)
{
    CoursePayment p;
    p.mode = mode;
    p.datadate = g._xtoday;
    p.cashdate = g._xtoday;
    p.paydate = g._xtoday;
    p.pcashdate = g._xtoday;
    p.points = trade::pointsOn(g);
    p.prepayOn = g.getNmark(QStringLiteral("5"), m5_147_prepay, 1) == u"1";
    p.addPointsTyped = g.getNmark(QStringLiteral("5"), m5_201_pointlock, 1) == u"1";
    p.cutMoneyTyped = g.getNmark(QStringLiteral("5"), m5_202_redeemlock, 1) == u"1";
    p.ctmno = ctmno.trimmed();

    // The number the receipt would take now: nothing is taken.
    {
        // The inner block destroys the receipt before its session, and both are gone before the
        // document is read.
        store::DataSession session(st);
        trade::ReceiptDocument receipt(g, session);
        if (Status s = receipt.open(); !s)
            return s;
        // The number is previewed only when this mark is "0"; otherwise cashino stays empty until
        // the save supplies one.
        if (g.getmark(core::m243_cashinmode, 1) == u"0") {
            if (Status s = receipt.set().appendNew(); !s)
                return s;
            p.cashino = text(receipt.header().value(QStringLiteral("cashino")));
        }
    }

    // The columns are read by position below, so this list, the fields array and the value indexes
    // must change together.
    auto q = st.exec(QStringLiteral("SELECT tradeno, tradedate, ctmno, curtype, exrate, monthsec, amount, tax, tamount, moneypay, discount, salcno "
                                    "FROM st.outp WHERE tradeno = :no"),
                     {{QStringLiteral("no"), tradeno.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return p;
    const char* fields[] = {"tradeno", "tradedate", "ctmno", "curtype", "exrate", "monthsec", "amount", "tax", "tamount", "moneypay", "discount", "salcno"};
    for (int i = 0; i < int(std::size(fields)); ++i)
        p.document.insert(QLatin1String(fields[i]), q->value(i));
    p.found = true;
    p.tradeno = text(q->value(0));
    // The document's own customer replaces the one passed in, and the customer query below uses
    // it.
    p.ctmno = text(q->value(2));
    p.curtype = text(q->value(3)).isEmpty() ? QStringLiteral("NTD") : text(q->value(3));
    p.exrate = decimalOf(q->value(4)).isZero() ? Decimal(1) : decimalOf(q->value(4));
    p.monthsec = text(q->value(5));
    p.amount = decimalOf(q->value(6));
    p.tax = decimalOf(q->value(7));
    p.tamount = decimalOf(q->value(8));
    // Positions 9 and 10 are moneypay and discount: a tamount of 1000 with 300 paid and 50 allowed
    // leaves 650 open.
    p.unpaid = p.tamount - decimalOf(q->value(9)) - decimalOf(q->value(10));
    p.salcno = text(q->value(11));

    auto c = st.exec(QStringLiteral("SELECT ctmname, prepay, pointqty, stoppoint FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), p.ctmno}});
    if (!c)
        return c.status();
    // A missing customer does not stop the opening; the name stays blank and the balance 0, and
    // confirming refuses later.
    if (c->next()) {
        p.ctmname = text(c->value(0));
        p.prepayBalance = decimalOf(c->value(1));
        if (p.points)
            p.currentPoints = decimalOf(c->value(2));
        p.stoppoint = c->value(3).toInt();
    }
    // The prepayment used starts at what the balance can pay of the open
    // amount: never more than either, never below 0.
    if (p.prepayOn) {
        // With 650 open, a balance of 200 starts at 200 and a balance of 800 at 650; an overpaid
        // document with -50 open starts at 0.
        Decimal start = p.prepayBalance < p.unpaid ? p.prepayBalance : p.unpaid;
        p.prepay = start.isNegative() ? Decimal(0) : start;
    }
    recomputeCoursePayment(p);
    if (Status s = coursePaymentAmountLeft(p, g); !s)
        p.notice = s.message();
    return p;
}

Decimal coursePaymentEarning(const core::Globals& g, const CoursePayment& p)
{
    return trade::earningBase(g, trade::EarningDocument::CourseOrderPayment, earningAmounts(p));
}

void recomputeCoursePayment(CoursePayment& p)
{
    // cutPoints is left out because it counts points; its worth in money is cutMoney. Cash 500,
    // card 300 and cutMoney 50 give 850.
    p.total = p.cash + p.cheque + p.discount + p.prepay + p.returns + p.card + p.cutMoney;
}

Status coursePaymentAmountLeft(CoursePayment& p, const core::Globals& g)
{
    // Prepayment is cleared first because both the total and the earning base read it.
    if (!p.prepayOn)
        p.prepay = Decimal(0);
    recomputeCoursePayment(p);
    return earnPoints(p, g, coursePaymentEarning(g, p));
}

Status coursePaymentPointsLeft(CoursePayment& p, const core::Globals& g)
{
    if (!p.points)
        return Status::ok();
    Status failed = Status::ok();
    // A discount typed by hand survives a change of points only while it is not zero: with typing
    // allowed, 80 stays 80, but 0 is filled from cutPoints again.
    if (!p.cutMoneyTyped || p.cutMoney.isZero()) {
        auto money = trade::redeemedMoney(g, p.cutPoints, scriptExtra(p));
        if (!money) {
            p.cutMoney = Decimal(0);
            failed = money.status();
        } else {
            p.cutMoney = *money;
        }
    }
    // Runs after cutMoney is settled, since the total and the earning base both include it, and
    // runs even when the redemption formula failed.
    const Status earned = coursePaymentAmountLeft(p, g);
    // A Status tests true when it is ok, so a redemption failure is answered first, and otherwise
    // the outcome of the earning step.
    return failed ? earned : failed;
}

Status coursePaymentEarnedFrom(CoursePayment& p, const core::Globals& g, const Decimal& amount)
{
    // The given amount replaces the computed earning base for this call only and is not kept in p,
    // so the next change of an amount works the points out from the base again.
    const Status s = earnPoints(p, g, amount);
    recomputeCoursePayment(p);
    return s;
}

void coursePaymentDaysLeft(CoursePayment& p)
{
    // Without a valid cheque date the days count from the receipt date, and without either the
    // result is an invalid date. From 10 March, 30 days give 9 April.
    const QDate from = p.cashdate.isValid() ? p.cashdate : p.datadate;
    p.pcashdate = from.isValid() ? from.addDays(p.cashday) : QDate();
}

Result<QString> confirmCoursePayment(core::Globals& g, store::Store& st, CoursePayment& p, const std::function<bool()>& overpay,
                                     QString* warning)
{
    const bool en = g.english();
    if (!p.prepayOn)
        p.prepay = Decimal(0);
    recomputeCoursePayment(p);
    // Each part is tested, not just the total, because a negative one could hide in the sum: cash
    // 500 with card -200 would pass as 300.
    for (const Decimal* d : {&p.cash, &p.cheque, &p.discount, &p.prepay, &p.returns, &p.card, &p.cutMoney, &p.cutPoints})
        if (d->isNegative())
            return Status::fail(uiText(en, "S 收款金額不可為負數", "S The amounts cannot be negative"));
    if (Status s = stillOnFile(st, en, p.tradeno.isEmpty() ? p.document.value(QStringLiteral("tradeno")).toString() : p.tradeno, p.ctmno); !s)
        return s;
    // Read again because the flag may have changed since opening; both the shortage test and the
    // recorded points below depend on it.
    auto stop = st.scalar(QStringLiteral("SELECT stoppoint FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), p.ctmno}});
    if (!stop)
        return stop.status();
    p.stoppoint = stop->toInt();
    if (p.points && (p.mode == 1 || p.mode == 3))
        if (Status s = trade::pointsShortage(g, p.currentPoints, p.cutPoints, p.stoppoint, warning); !s)
            return s;
    // A missing callback counts as a no. Stopping here fails without a message, since the user has
    // already answered the question.
    if (p.total > p.unpaid && (!overpay || !overpay()))
        return Status::fail(QString());

    // Keys are the receipt's column names. The card number is reduced by cardNumberTail, and the
    // cheque number and bank are cut to 10 and 40 characters.
    QVariantMap values{{QStringLiteral("datadate"), p.datadate.isValid() ? p.datadate : g._xtoday},
                       {QStringLiteral("ctmno"), p.ctmno},
                       {QStringLiteral("curtype"), p.curtype},
                       {QStringLiteral("exrate"), dec(p.exrate)},
                       {QStringLiteral("monthsec"), p.monthsec},
                       {QStringLiteral("cashpay"), dec(p.cash)},
                       {QStringLiteral("checkpay"), dec(p.cheque)},
                       {QStringLiteral("dispay"), dec(p.discount)},
                       {QStringLiteral("prepay"), dec(p.prepay)},
                       {QStringLiteral("backpay"), dec(p.returns)},
                       {QStringLiteral("crdpay"), dec(p.card)},
                       {QStringLiteral("crdno"), core::cardNumberTail(p.crdno)},
                       {QStringLiteral("checkno"), p.checkno.left(10)},
                       {QStringLiteral("cashdate"), p.cashdate},
                       {QStringLiteral("paybank"), p.paybank.left(40)},
                       {QStringLiteral("paydate"), p.paydate},
                       {QStringLiteral("cashday"), p.cashday},
                       {QStringLiteral("pcashdate"), p.pcashdate},
                       {QStringLiteral("outplace"), p.outplace}};
    if (p.points) {
        // A customer whose points are stopped records none: his balance
        // moves by exactly what his receipts record.
        const bool collects = p.stoppoint == 0;
        // With stoppoint 1, an addPoints of 12 and a cutPoints of 100 are both recorded as 0.
        values.insert({{QStringLiteral("adamt"), dec(coursePaymentEarning(g, p))},
                       {QStringLiteral("addpoint"), dec(collects ? p.addPoints : Decimal(0))},
                       {QStringLiteral("usepoint"), dec(collects ? p.cutPoints : Decimal(0))},
                       {QStringLiteral("upamt"), dec(p.cutMoney)}});
    }
    // Checked again inside the transaction: a document or customer deleted
    // at another station since the check above fails the whole receipt.
    const QString tradeno = p.tradeno, ctmno = p.ctmno;
    // The check captures copies of both numbers and queries through the store it is handed; its
    // refusal comes back as the failure of the save.
    auto saved = trade::writeDocumentReceipt(g, st, values, p.tradeno, p.total, p.discount,
                                             [en, tradeno, ctmno](store::Store& s) { return stillOnFile(s, en, tradeno, ctmno); });
    const QString caption = uiText(en, "銷貨應收沖帳管理系統", "Receipts");
    if (!saved) {
        core::insertlog(g, caption, p.cashino, QStringLiteral("SAVEBTN"), QStringLiteral("REVERT"), QStringLiteral("getcomoney"));
        // One kind letter: the refusal's own is dropped after the prefix's.
        return Status::fail(uiText(en, "S收款失敗! ", "SThe payment failed! ") + core::describeMessage(saved.message(), en).message);
    }
    // The number taken replaces the preview before logging, so the COMMIT entry names the stored
    // receipt.
    p.cashino = *saved;
    core::insertlog(g, caption, p.cashino, QStringLiteral("SAVEBTN"), QStringLiteral("COMMIT"), QStringLiteral("getcomoney"));
    return *saved;
}

} // namespace vn::courses
