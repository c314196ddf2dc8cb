/*
 * Works out how many points a document earns and how much money redeemed points are worth, and
 * moves the customer's pointqty and prepay balances in st.ctm. earningBase supplies the base for
 * earnedPoints; earning and redeeming each either divide by settings or run a script whose result
 * formulaValue checks. The balance moves share moveCustomer, which writes the row first and hands
 * back the stored result for its caller to judge. A refusal therefore comes after the write, so
 * the moves must run in a transaction that is rolled back when they fail.
 */
#include "trade/points.h"

#include "core/settingpositions.h"
#include "settings/addonsettings.h"
#include "store/fielddef.h"
#include "trade/documentkinds.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <cmath>

namespace vn::trade {

using store::Result;
using store::Status;
using store::uiText;

namespace {

// The exclusion flags: "0" counts the amount in.
constexpr int m5_160_earnby = 160, m5_161_earnamount = 161, m5_169_earnpoints = 169;
constexpr int m5_177_redeemby = 177, m5_178_redeempoints = 178, m5_186_redeemamount = 186;
constexpr int m5_200_exprepaygift = 200;

// Just an exact "0" counts the amount in; a blank or another character leaves it out.
bool countsIn(const core::Globals& g, int position) { return g.getNmark(QStringLiteral("5"), position, 1) == u"0"; }

// What each earning document starts with and which amounts it may add,
// each under its exclusion flag.
struct BaseRow {
    EarningDocument document;
    // The part that counts whatever the flags say. The pairs in adds join a flag position to a
    // member of EarningAmounts, so one loop in earningBase serves each kind of document.
    Decimal (*start)(const EarningAmounts&);
    QList<QPair<int, Decimal EarningAmounts::*>> adds;
};

const QList<BaseRow>& baseRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Sale has no flagged amounts: its total alone is the base.
    static const QList<BaseRow> rows{
        {EarningDocument::Receipt, [](const EarningAmounts& a) { return a.cash; },
         {{m5_194_ptdiscount, &EarningAmounts::discount}, {m5_195_ptpoints, &EarningAmounts::pointDiscount},
          {m5_196_ptprepay, &EarningAmounts::prepay}, {m5_197_ptcheque, &EarningAmounts::cheque},
          {m5_198_ptcard, &EarningAmounts::card}, {m5_199_ptreturns, &EarningAmounts::returns}}},
        {EarningDocument::CourseOrderPayment, [](const EarningAmounts& a) { return a.cash; },
         {{m5_194_ptdiscount, &EarningAmounts::discount}, {m5_195_ptpoints, &EarningAmounts::pointDiscount},
          {m5_196_ptprepay, &EarningAmounts::prepay}, {m5_197_ptcheque, &EarningAmounts::cheque},
          {m5_198_ptcard, &EarningAmounts::card}, {m5_199_ptreturns, &EarningAmounts::returns}}},
        {EarningDocument::Prepayment, [](const EarningAmounts& a) { return a.cash + a.transfer; },
         {{m5_197_ptcheque, &EarningAmounts::cheque}, {m5_198_ptcard, &EarningAmounts::card},
          {m5_200_exprepaygift, &EarningAmounts::gift}}},
        {EarningDocument::Sale, [](const EarningAmounts& a) { return a.total; }, {}},
    };
    return rows;
}

// A formula's result: a number of N(14,4), not negative, to four decimals.
// The messages name the script.
Result<Decimal> formulaValue(const Result<double>& given, const QString& script, bool english)
{
    // The script name picks the wording: any name other than set_addpoint is reported as the
    // redemption formula.
    const bool earning = script == u"set_addpoint";
    const QString head = earning ? uiText(english, "S加點公式錯誤: ", "SThe points formula failed: ")
                                 : uiText(english, "S扣點公式錯誤: ", "SThe redemption formula failed: ");
    const QString name = script + QStringLiteral(".js");
    if (!given)
        return Result<Decimal>::fail(head + name + QStringLiteral(" ") + given.message());
    const double v = *given;
    // The finite and 1e12 tests come before the conversion, because NaN, infinity or a huge double
    // has no usable Decimal. N(14,4) leaves ten digits before the point, so the next check is the
    // tighter one: 12.34567 becomes 12.3457 and passes, while 20000000000 is within 1e12 but is
    // still refused.
    const Decimal d = std::isfinite(v) && std::fabs(v) < 1e12 ? Decimal::fromDouble(v, Decimal::kMaxScale).rounded(4) : Decimal::invalid();
    if (!d.isValid() || !d.fits(14, 4))
        return Result<Decimal>::fail(head + name + uiText(english, " 的結果超出範圍", " gave a value out of range"));
    if (d.isNegative())
        return Result<Decimal>::fail(head + name + uiText(english, " 的結果不可為負數", " gave a negative value"));
    return d;
}

QVariantMap withInputs(QVariantMap extra, std::initializer_list<std::pair<const char*, Decimal>> values)
{
    // insert replaces an existing key, so a computed input wins over an entry of the same name in
    // extra. The map is a copy, and the caller's own stays as it was.
    for (const auto& [name, value] : values)
        extra.insert(QLatin1String(name), value.toDouble());
    return extra;
}

// Moves `field` of the customer by `delta` and answers the stored result;
// an invalid Decimal when the customer is not on file.
Result<Decimal> moveCustomer(store::Store& st, const char* field, const QString& customer, const Decimal& delta)
{
    auto found = ruleField(st, "st.ctm", field);
    if (!found)
        return found.status();
    const store::FieldDef* f = *found;
    // The step is rounded to the field's own decimals before it is bound, and the SQL rounds the
    // sum to the same scale.
    const Decimal step = delta.rounded(f->decimals);
    if (!step.isValid())
        return Result<Decimal>::fail(uiText(st.english(), "金額超出範圍", "The amount is out of range"));
    const QString name = QLatin1String(field);
    // Increment and read-back are one statement, so no other station can change the balance
    // between them. The field name goes into the SQL as text and must be a column name fixed in
    // code; the customer and the step are bound.
    auto q = st.exec(QStringLiteral("UPDATE st.ctm SET %1 = round(%1 + :d, %2) WHERE ctmno = :c RETURNING %1").arg(name).arg(f->decimals),
                     {{QStringLiteral("d"), st.dialect().toSql(*f, QVariant::fromValue(step))}, {QStringLiteral("c"), customer}});
    if (!q)
        return q.status();
    // No row updated means no such customer. That is a success carrying an invalid Decimal, so
    // callers test isValid before they look at the sign.
    if (!q->next())
        return Decimal::invalid();
    // Checks the new balance against the field's definition. The row is already changed here, so
    // an error has to undo the transaction.
    auto fits = f->coerce(st.dialect().fromSql(*f, q->value(0)));
    if (!fits)
        return fits.status();
    return decimalOf(*fits);
}

} // namespace

Decimal pointSetting(const core::Globals& g, int position)
{
    const QString text = g.getNmark(QStringLiteral("5"), position, 8).trimmed();
    // The number the text begins with: digits with one point, and a sign.
    int end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    bool point = false;
    // Stops at the first character that cannot continue the number: "12.5abc" gives 12.5 and
    // "1.2.3" gives 1.2.
    while (end < text.size() && (text[end].isDigit() || (text[end] == u'.' && !point))) {
        point = point || text[end] == u'.';
        ++end;
    }
    const auto v = Decimal::parse(QStringView(text).left(end));
    return v ? *v : Decimal(0);
}

bool pointsOn(const core::Globals& g) { return g.getNmark(QStringLiteral("5"), m5_159_points, 1) == u"1"; }

Decimal earningBase(const core::Globals& g, EarningDocument document, const EarningAmounts& a)
{
    for (const BaseRow& r : baseRows()) {
        if (r.document != document)
            continue;
        Decimal base = r.start(a);
        // With cash 100, discount 20 and card 50, flag 5:194 at "0" and 5:198 at "1", a receipt's
        // base is 100 + 20 = 120. Amounts are added with the sign they carry.
        for (const auto& [flag, amount] : r.adds)
            if (countsIn(g, flag))
                base += a.*amount;
        return base;
    }
    return Decimal(0);
}

Result<Decimal> earnedPoints(const core::Globals& g, const Decimal& base, const QVariantMap& extra)
{
    const Decimal E = pointSetting(g, m5_161_earnamount), P = pointSetting(g, m5_169_earnpoints);
    // Anything but "0", a blank included, goes to the script.
    if (g.getNmark(QStringLiteral("5"), m5_160_earnby, 1) == u"0") {
        if (E.isZero())
            return Decimal(0);
        // Multiplying before dividing leaves a single rounding, at the end. Base 250 with E 100
        // and P 1 gives 2.5 points before rounding to the quantity decimals.
        return (base * P).divided(E, documentDecimals(g).quantity);
    }
    const QString script = QStringLiteral("set_addpoint");
    // lnAddpointqty goes in as 0 and is also the name the result is read back from.
    auto given = settings::runPointFormula(
        g.scriptsDir(), script,
        withInputs(extra, {{"lnTemp_amount", base}, {"lnAddpointmoney", E}, {"lnAddpoint", P}, {"lnAddpointqty", Decimal(0)}}),
        QStringLiteral("lnAddpointqty"), g.english());
    return formulaValue(given, script, g.english());
}

Result<Decimal> redeemedMoney(const core::Globals& g, const Decimal& points, const QVariantMap& extra)
{
    const Decimal R = pointSetting(g, m5_178_redeempoints), M = pointSetting(g, m5_186_redeemamount);
    if (g.getNmark(QStringLiteral("5"), m5_177_redeemby, 1) == u"0") {
        if (R.isZero())
            return Decimal(0);
        // 150 points with R 100 and M 10 redeem 15. Unlike the earning side, the result takes the
        // amount decimals.
        return (points * M).divided(R, documentDecimals(g).amount);
    }
    const QString script = QStringLiteral("set_cutpoint");
    auto given = settings::runPointFormula(
        g.scriptsDir(), script,
        withInputs(extra, {{"lnCutpointqty", points}, {"lnCutpoint", R}, {"lnCutpointmoney", M}, {"lnCutmoney", Decimal(0)}}),
        QStringLiteral("lnCutmoney"), g.english());
    return formulaValue(given, script, g.english());
}

QVariantMap pointScriptRow(const QVariantMap& row)
{
    QVariantMap out;
    // Decimal is a type of the program's own that a script cannot calculate with, so it becomes a
    // double; other values are passed on unchanged.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        out.insert(it.key(), it->userType() == qMetaTypeId<Decimal>() ? QVariant(it->value<Decimal>().toDouble()) : *it);
    return out;
}

QString pointsShortText(bool english) { return uiText(english, "S點數不足", "SNot enough points"); }

Status pointsShortage(const core::Globals& g, const Decimal& available, const Decimal& redeem, int stoppoint, QString* warning)
{
    // Redeeming the exact balance is allowed: 50 less 50 is not negative, 30 less 50 is. A
    // customer with stoppoint set is not tested at all.
    if (stoppoint != 0 || !(available - redeem).isNegative())
        return Status::ok();
    if (g.getmark(m358_pointshort, 1) == u"0")
        return Status::fail(pointsShortText(g.english()));
    // The warning is written on a shortage and never cleared, so the caller should pass in an
    // empty string.
    if (warning)
        *warning = pointsShortText(g.english());
    return Status::ok();
}

Result<CustomerPoints> availablePoints(store::Store& st, const QString& customer, const QString& table, const QString& number)
{
    CustomerPoints c;
    auto q = st.exec(QStringLiteral("SELECT pointqty, stoppoint FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), customer}});
    if (!q)
        return q.status();
    // An unknown customer is not an error here; onFile stays false for the caller to test.
    if (!q->next())
        return c;
    c.onFile = true;
    c.available = decimalOf(q->value(0));
    c.stoppoint = q->value(1).toInt();
    if (table.isEmpty() || number.trimmed().isEmpty())
        return c;
    // Only the tables of the documents that move points are read.
    const bool receipt = table == u"st.cashin";
    // The table name becomes part of the SQL text, so just these two names go further; another one
    // gets the plain stored balance.
    if (!receipt && table != u"st.preout")
        return c;
    // The constant 0 stands in for usepoint on st.preout, which keeps both column positions the
    // same. Matching the customer too means that a document switched to another customer adds
    // nothing to the new one's balance.
    auto stored = st.exec(QStringLiteral("SELECT addpoint, %1 FROM %2 WHERE cashino = :no AND ctmno = :c")
                              .arg(receipt ? QStringLiteral("usepoint") : QStringLiteral("0"), table),
                          {{QStringLiteral("no"), number}, {QStringLiteral("c"), customer}});
    if (!stored)
        return stored.status();
    // A balance of 100 with a stored redemption of 30 and earning of 5 gives 125 available while
    // that document is edited.
    if (stored->next())
        c.available += decimalOf(stored->value(1)) - decimalOf(stored->value(0));
    return c;
}

Status movePrepayment(store::Store& st, const QString& customer, const Decimal& delta)
{
    if (delta.isZero())
        return Status::ok();
    auto now = moveCustomer(st, "prepay", customer, delta);
    if (!now)
        return now.status();
    // The invalid result for an unknown customer must be ruled out before the sign is read.
    if (now->isValid() && now->isNegative())
        return Status::fail(uiText(st.english(), "S客戶 %1 的預收餘額將為 %2,此預收款已被使用,不可存檔",
                                   "SThe prepayment balance of customer %1 would be %2: the money was used; nothing is saved")
                                .arg(customer.trimmed(), now->toString()));
    return Status::ok();
}

Status usePrepayment(store::Store& st, const QString& customer, const Decimal& amount, int amountDecimals)
{
    // Tested before the move, since subtracting a negative amount would raise the balance.
    if (amount.isNegative())
        return Status::fail(uiText(st.english(), "S預收沖帳金額不可為負數", "SThe prepayment used cannot be negative"));
    if (amount.isZero())
        return Status::ok();
    auto now = moveCustomer(st, "prepay", customer, -amount);
    if (!now)
        return now.status();
    // Adding the amount back recovers the balance before the use: with 80 stored and 100 used, now
    // is -20 and the message shows 80.
    if (now->isValid() && now->isNegative())
        return Status::fail(uiText(st.english(), "S預收沖帳金額 %1 超過客戶 %2 的預收餘額 %3", "SThe prepayment used %1 is above the balance %3 of customer %2")
                                .arg(amount.toString(amountDecimals), customer.trimmed(), (*now + amount).toString(amountDecimals)));
    return Status::ok();
}

Status movePoints(store::Store& st, const core::Globals& g, const QString& customer, const Decimal& earned, const Decimal& redeemed,
                  bool takingBack, QString* warning)
{
    if ((earned - redeemed).isZero())
        return Status::ok();
    auto now = moveCustomer(st, "pointqty", customer, earned - redeemed);
    if (!now)
        return now.status();
    if (!now->isValid())
        return Status::ok();
    // The balance the redemption drew on, before this document's earning.
    const Decimal drawn = *now - earned;
    // Points earned by the same document cannot pay for its redemption. From a balance of 20,
    // earning 10 and redeeming 25 stores 5, yet drawn is -5 and counts as short. A take-back is
    // judged on the final balance instead.
    const bool short_ = takingBack ? now->isNegative() : (redeemed > Decimal(0) && drawn.isNegative());
    if (!short_)
        return Status::ok();
    // Read only once a shortage is found, so the usual save needs no second query.
    auto stop = st.scalar(QStringLiteral("SELECT stoppoint FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), customer}});
    if (!stop)
        return stop.status();
    // stoppoint excuses a redemption but not a take-back, which still follows setting 358.
    if (!takingBack && stop->toInt() != 0)
        return Status::ok();
    if (g.getmark(m358_pointshort, 1) == u"0")
        return Status::fail(takingBack ? uiText(g.english(), "S客戶 %1 的點數餘額將為 %2,點數已被使用,不可存檔",
                                                "SThe points balance of customer %1 would be %2: the points were used; nothing is saved")
                                             .arg(customer.trimmed(), now->toString())
                                       : pointsShortText(g.english()));
    if (warning)
        *warning = pointsShortText(g.english());
    return Status::ok();
}

} // namespace vn::trade
