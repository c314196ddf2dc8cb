/*
 * Takes cash, and points where they are in use, against one sales document and writes the receipt
 * for it. mayTakeCounterCash checks that this is allowed, then openCounterCash reads the document
 * and its customer into a CounterCash, which carries the state through the later steps. The two
 * "Left" functions keep its amounts in step with what is entered, confirmCounterCash turns them
 * into the cash kept, the change and the remark, and writeCounterCash saves. The balance is read
 * without holding it, so counterCashDoneText asks the store again at the end.
 */
#include "trade/countercash.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "settings/addonsettings.h"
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

namespace vn::trade {

using store::Result;
using store::Status;
using store::uiText;

namespace {

// The open balance of the sales document `tradeno` as stored now; an
// invalid value when there is no such document.
Result<QVariant> storedOpenBalance(store::Store& st, const QString& tradeno)
{
    // Looked up first because the number of decimals becomes part of the SQL expression; a failure
    // here is passed on before the document is read.
    auto decimals = openBalanceDecimals(st, "st.outp");
    if (!decimals)
        return decimals.status();
    return st.scalar(QStringLiteral("SELECT %1 FROM st.outp WHERE tradeno = :no").arg(openBalanceSql(*decimals)), {{QStringLiteral("no"), tradeno}});
}

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }

} // namespace

// Mode and numbering are tested before the store is asked, so these refusals need no query.
Status mayTakeCounterCash(store::Store& st, const core::Globals& g, int mode, const QString& tradeno)
{
    const bool en = g.english();
    if (mode != 2)
        return Status::fail(uiText(en, "S 此功能在查詢狀態下才可以使用", "S This works only while browsing"));
    if (g.getmark(core::m243_cashinmode, 1) != u"0")
        return Status::fail(uiText(en, "S 此功能收款單單號需選擇自動流水號", "S This needs receipts numbered by automatic serial numbers"));
    auto rest = storedOpenBalance(st, tradeno);
    if (!rest)
        return rest.status();
    // An invalid value means no such document, which must be told apart from a balance of zero:
    // the next test would report it as settled.
    if (!rest->isValid())
        return Status::fail(uiText(en, "W銷貨單號 %1 不存在", "WThe sales document %1 does not exist").arg(tradeno.trimmed()));
    if (decimalOf(*rest) <= Decimal(0))
        return Status::fail(uiText(en, "S 此筆應收帳款已沖完!!", "S This receivable is fully settled!!"));
    return Status::ok();
}

Result<CounterCash> openCounterCash(store::Store& st, const core::Globals& g, const QString& tradeno)
{
    const bool en = g.english();
    auto q = st.exec(QStringLiteral("SELECT tradeno, tradedate, ctmno, curtype, exrate, monthsec, amount, tax, tamount, moneypay, discount, "
                                    "remark FROM st.outp WHERE tradeno = :no"),
                     {{QStringLiteral("no"), tradeno}});
    if (!q)
        return q.status();
    if (!q->next())
        return Status::fail(uiText(en, "W銷貨單號 %1 不存在", "WThe sales document %1 does not exist").arg(tradeno.trimmed()));
    CounterCash c;
    // The names repeat the SELECT list in the same order, and the positions used below (0, 2, 8,
    // 9, 10 and 11) count along it. A column added in the middle shifts all of them. The whole row
    // is kept by name because the points formulas and the save read from it.
    const char* fields[] = {"tradeno", "tradedate", "ctmno", "curtype", "exrate", "monthsec", "amount", "tax", "tamount", "moneypay", "discount", "remark"};
    for (int i = 0; i < int(std::size(fields)); ++i)
        c.document.insert(QLatin1String(fields[i]), q->value(i));
    c.tradeno = q->value(0).toString();
    c.ctmno = q->value(2).toString().trimmed();
    c.remark = q->value(11).toString();
    c.due = decimalOf(q->value(8));
    // A total of 1000 with 200 paid and 50 discount leaves 750. openUnpaid keeps this figure,
    // while unpaid falls as points are redeemed.
    c.openUnpaid = c.due - decimalOf(q->value(9)) - decimalOf(q->value(10));
    c.unpaid = c.openUnpaid;
    c.points = g.getNmark(QStringLiteral("5"), m5_159_points, 1) == u"1";

    auto customer = st.exec(QStringLiteral("SELECT pointqty, stoppoint FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), c.ctmno}});
    if (!customer)
        return customer.status();
    // A customer who is not found is no error; the two fields then keep their initial values.
    if (customer->next()) {
        c.currentPoints = decimalOf(customer->value(0));
        c.stoppoint = customer->value(1).toInt();
    }
    if (!c.points)
        return c;

    // The points the sale earns, on the whole document total; a customer
    // who collects no points earns none.
    if (c.stoppoint != 0)
        return c;
    auto earned = earnedPoints(g, earningBase(g, EarningDocument::Sale, {.total = c.due}),
                               {{QStringLiteral("outp"), pointScriptRow(c.document)}});
    // A failing formula earns nothing; the dialog still opens.
    if (!earned)
        c.notice = earned.message();
    else
        c.addPoints = *earned;
    return c;
}

// With 750 unpaid, cash of 1000 gives 250 change; cash of 500 gives zero, never a negative amount.
// It has to run again whenever cash or unpaid changes.
void counterCashLeft(CounterCash& c) { c.change = c.cash > c.unpaid ? c.cash - c.unpaid : Decimal(0); }

// Even when the formula fails, the amounts are left consistent with no discount before the message
// is returned, so the dialog can go on from there.
Status counterPointsLeft(CounterCash& c, const core::Globals& g)
{
    if (!c.points)
        return Status::ok();
    auto given = redeemedMoney(g, c.cutPoints, {{QStringLiteral("outp"), pointScriptRow(c.document)}});
    if (!given) {
        // A failing formula discounts nothing.
        c.cutMoney = Decimal(0);
        c.unpaid = c.openUnpaid;
        counterCashLeft(c);
        return Status::fail(given.message());
    }
    const Decimal discount = *given;
    c.cutMoney = discount;
    // Taken from openUnpaid and not from unpaid, so that leaving the field twice does not deduct
    // twice: 750 less 50 is 700 each time. The change follows because it depends on the new
    // figure.
    c.unpaid = c.openUnpaid - discount;
    counterCashLeft(c);
    return Status::ok();
}

// A remark "A" with change 250 and no decimals becomes "A 找零:250". The note stands at the end, so
// with a long remark the cut at 50 shortens or drops the note first.
QString remarkWithChange(const QString& remark, const Decimal& change, int amountDecimals)
{
    const QString text = remark.trimmed() + QStringLiteral(" 找零:") + change.toString(amountDecimals);
    return core::leftCp950(text, 50);
}

// Leaves `c` untouched and gives the outcome separately. Cash of 1000 against 700 unpaid keeps 700
// and returns 300; cash equal to or below the unpaid amount is kept whole with no change. Zero
// cash passes, since points alone may pay.
Result<CounterCashTaken> confirmCounterCash(const CounterCash& c, const core::Globals& g, QString* warning)
{
    if (c.points)
        if (Status s = pointsShortage(g, c.currentPoints, c.cutPoints, c.stoppoint, warning); !s)
            return s;
    if (c.cash.isNegative())
        return Status::fail(uiText(g.english(), "S收現金額不可為負數", "SThe cash cannot be negative"));
    CounterCashTaken t;
    t.kept = c.cash;
    // The remark starts out equal to the document's; writeCounterCash recognises a payment with
    // change by the two being different.
    t.remark = c.remark;
    if (c.cash > c.unpaid) {
        t.change = c.cash - c.unpaid;
        t.kept = c.unpaid;
        t.remark = remarkWithChange(c.remark, t.change, documentDecimals(g).amount);
    }
    return t;
}

// `sale`, when given, creates the document as part of the save and returns its number. The
// callbacks hold references to locals of this function, so they may run only while
// writeDocumentReceipt is running.
Result<QString> writeCounterCash(core::Globals& g, store::Store& st, const CounterCash& c, const CounterCashTaken& taken,
                                 std::function<Result<QString>(store::Store&)> sale)
{
    const QVariantMap& d = c.document;
    QVariantMap values{{QStringLiteral("datadate"), d.value(QStringLiteral("tradedate"))},
                       {QStringLiteral("ctmno"), c.ctmno},
                       {QStringLiteral("curtype"), d.value(QStringLiteral("curtype"))},
                       {QStringLiteral("exrate"), d.value(QStringLiteral("exrate"))},
                       {QStringLiteral("monthsec"), d.value(QStringLiteral("monthsec"))},
                       {QStringLiteral("cashpay"), dec(taken.kept)}};
    // A customer who collects no points records none: his balance moves
    // by what the receipt records.
    if (c.points)
        values.insert({{QStringLiteral("addpoint"), dec(c.stoppoint ? Decimal(0) : c.addPoints)},
                       {QStringLiteral("usepoint"), dec(c.stoppoint ? Decimal(0) : c.cutPoints)},
                       {QStringLiteral("upamt"), dec(c.cutMoney)}});
    // The change note goes onto the document in the receipt's transaction.
    // A payment that leaves no change leaves the remark as it is stored
    // (another station may have written it since the dialog read it).
    const bool noted = taken.remark != c.remark;
    // Starts as the known number and is replaced when `sale` returns a new one. The note reads it
    // only when it runs, so it must run after the sale to reach the right document.
    QString tradeno = c.tradeno;
    std::function<Result<QString>(store::Store&)> made;
    if (sale)
        made = [&](store::Store& s) -> Result<QString> {
            auto n = sale(s);
            if (n)
                tradeno = *n;
            return n;
        };
    std::function<Status(store::Store&)> note;
    if (noted)
        note = [&](store::Store& s) -> Status {
            auto remark = s.exec(QStringLiteral("UPDATE st.outp SET remark = :r WHERE tradeno = :no"),
                                 {{QStringLiteral("r"), taken.remark}, {QStringLiteral("no"), tradeno}});
            return remark ? Status::ok() : remark.status();
        };
    // Cash kept and points discount together are what the document is settled by: 700 cash and 50
    // discount close an open 750. The change given back is not part of it.
    auto saved = writeDocumentReceipt(g, st, values, c.tradeno, taken.kept + c.cutMoney, Decimal(0), std::move(note), std::move(made));
    if (!saved)
        return Status::fail(saved.message().isEmpty() ? uiText(g.english(), "S存檔不成功!", "SThe save failed!")
                                                      : uiText(g.english(), "S存檔不成功! ", "SThe save failed! ") + saved.message());
    return *saved;
}

// Both texts are successful results; only a failed query gives an error. Part payments are normal
// here, so an open rest is just reported.
Result<QString> counterCashDoneText(store::Store& st, const QString& tradeno)
{
    auto rest = storedOpenBalance(st, tradeno);
    if (!rest)
        return rest.status();
    const bool en = st.english();
    return decimalOf(*rest) > Decimal(0) ? uiText(en, "S此筆應收帳未沖完!", "SThis receivable is not fully settled!")
                                         : uiText(en, "S此筆收帳沖完!", "SThis receivable is settled!");
}

} // namespace vn::trade
