/*
 * Holds the arithmetic of trade documents: decimals, closing months, tax, prices, unit conversion,
 * the packed text of values and a customer's open balance. Apart from getunpay(), which queries
 * the store, the functions work from their arguments and the settings in Globals. Rounding happens
 * at fixed steps, so the order of multiplying, dividing and rounding is part of each result.
 */
#include "trade/traderules.h"

#include "core/settingpositions.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>

namespace vn::trade {

namespace {

// Blank or non-numeric text gives the fallback, so an unset decimals setting means 0 decimals.
int digit(const QString& text, int fallback = 0)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The digits 5 with two decimals, that is 0.05; the 105 in taxIncludedToNet() is 1.05 in the same
// way.
const Decimal kFivePercent(5, 2);

} // namespace

Decimals documentDecimals(const core::Globals& g)
{
    return {digit(g.getmark(m250_qtydec, 1)), digit(g.getmark(m251_pricedec, 1)), digit(g.getmark(m252_amountdec, 1))};
}

// Hands the decimals over as text, where documentDecimals() gives numbers; a blank setting becomes
// "0".
QVariantMap layoutDecimals(const core::Globals& g)
{
    auto digit = [&](int pos) { return g.getmark(pos, 1).trimmed().isEmpty() ? QStringLiteral("0") : g.getmark(pos, 1); };
    return {{QStringLiteral("cQtydec"), digit(m250_qtydec)},
            {QStringLiteral("cPridec"), digit(m251_pricedec)},
            {QStringLiteral("cAmodec"), digit(m252_amountdec)}};
}

QString getdebtm(const core::Globals& g, int closingDay, const QDate& date)
{
    if (!date.isValid())
        return {};
    int d = closingDay;
    static const int longMonths[] = {1, 3, 5, 7, 8, 10, 12};
    if (d == 31 && std::find(std::begin(longMonths), std::end(longMonths), date.month()) == std::end(longMonths))
        d = 30;
    if (date.month() == 2 && d >= 28)
        d = 28;
    int year = date.year();
    int month = date.month();
    // With closing day 25, 26 March counts as April and 26 December as January of the next year. A
    // closing day of 0 or less never moves the month.
    if (d > 0 && date.day() > d) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // Either setting switches to years counted from 1911, after the month has rolled over: 2024
    // becomes 113, shown as "0113" when wide and "13" otherwise.
    if (g.getmark(core::m31_datetype, 1) == u"0" || g.get2mark(m2_360_monthroc, 1) == u"1")
        year -= 1911;
    const bool wide = g.get2mark(m2_359_monthwidth, 1) == u"1";
    // The second remainder keeps the year non-negative where the subtraction went below zero: -1
    // shows as 99 in two digits.
    const int shownYear = wide ? ((year % 10000) + 10000) % 10000 : ((year % 100) + 100) % 100;
    return QStringLiteral("%1%2").arg(shownYear, wide ? 4 : 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

int defaultTaxType(const core::Globals& g)
{
    const QString s = g.getmark(m279_taxtype, 1);
    if (s == u"0")
        return TaxAdded;
    if (s == u"1")
        return TaxIncluded;
    if (s == u"2")
        return TaxZero;
    return 0;
}

Decimal taxOf(const core::Globals& g, int taxType, const Decimal& amount, const Decimal& typedTax)
{
    const Decimal fivePercent = (amount * kFivePercent).rounded(0);
    // With this setting at "0" the typed tax is ignored. Otherwise it is kept, except that a zero
    // under TaxAdded counts as not typed and is computed: an amount of 1240 gives 62.
    if (g.get2mark(m2_121_typedtax, 1) == u"0")
        return taxType == TaxAdded ? fivePercent : Decimal(0);
    if (taxType == TaxAdded && typedTax.isZero())
        return fivePercent;
    return typedTax;
}

Decimal lineAmount(const Decimal& quantity, const Decimal& price, int amountDecimals)
{
    return (quantity * price).rounded(amountDecimals);
}

// Takes the 5% out of each price, then recomputes the line amounts from the rounded net prices.
// Quantity 3 at 35, with two price decimals and whole amounts, has total 105, net price 33.33, net
// amount 100, tax 5 and difference 0.
TaxIncludedResult taxIncludedToNet(const QList<PricedLine>& lines, const Decimals& d, bool adjustFirstLine,
                                   const std::function<bool(const Decimal& difference)>& keepAdjusting)
{
    TaxIncludedResult r;
    const Decimal rate(105, 2);
    Decimal total(0);
    for (const PricedLine& l : lines) {
        total += lineAmount(l.quantity, l.price, d.amount);
        r.prices.append(l.price.divided(rate, d.price));
    }
    r.total = total;
    // Must run after each change to `r.prices`. The tax is what the total leaves over the net
    // amount, while the difference measures the total against the net plus 5% of it.
    auto sums = [&]() {
        Decimal net(0);
        for (int i = 0; i < lines.size(); ++i)
            net += lineAmount(lines[i].quantity, r.prices[i], d.amount);
        r.amount = net;
        r.tax = (total - net).rounded(0);
        r.difference = total - (net + (net * kFivePercent).rounded(0));
    };
    sums();
    if (!adjustFirstLine)
        return r;
    int first = -1;
    // The line must have a quantity, because the difference is divided by it below.
    for (int i = 0; i < lines.size() && first < 0; ++i)
        if (!lines[i].quantity.isZero())
            first = i;
    if (first < 0)
        return r;
    // Each pass moves the difference onto the first line; a difference the
    // line's quantity cannot carry within one unit is the user's to decide.
    for (int pass = 0; r.difference.abs() > Decimal(1) && pass < 100; ++pass) {
        r.adjustedLine = first;
        r.prices[first] += r.difference.divided(lines[first].quantity, d.price);
        sums();
        // The callback is asked only after a pass that left too much over; without a callback, one
        // pass is all.
        if (r.difference.abs() > Decimal(1) && (!keepAdjusting || !keepAdjusting(r.difference)))
            break;
    }
    return r;
}

Decimal levelPrice(const GoodsPrices& goods, int outside)
{
    return outside >= 0 && outside <= 5 ? goods.list[outside] : Decimal(0);
}

// Returns a zero level price as it is, where defaultPrice() falls back to the first list price.
Decimal referencePrice(const core::Globals& g, const GoodsPrices& goods, int outside)
{
    return g.getmark(m274_levelprice, 1) == u"0" ? goods.list[0] : levelPrice(goods, outside);
}

std::optional<Decimal> convertedCost(const core::Globals& g, const GoodsPrices& goods, const Decimal& rate)
{
    const QString base = g.getmark(m328_costbase, 1);
    if (base != u"0" && base != u"1")
        return std::nullopt;
    const Decimal cost = base == u"0" ? goods.standardCost : goods.averageCost;
    // A zero rate counts as 1, which also avoids dividing by zero. A cost of 320 at rate 32 gives
    // 10.
    const Decimal by = rate.isZero() ? Decimal(1) : rate;
    return cost.divided(by, documentDecimals(g).price);
}

PriceSource priceSource(const QString& setting)
{
    if (setting == u"0")
        return PriceSource::List;
    if (setting == u"1")
        return PriceSource::Latest;
    if (setting == u"2")
        return PriceSource::Level;
    return PriceSource::None;
}

std::optional<Decimal> defaultPrice(PriceSource source, const GoodsPrices& goods, int outside,
                                    const std::optional<Decimal>& latest)
{
    switch (source) {
    case PriceSource::List:
        return goods.list[0];
    case PriceSource::Latest:
        return latest && !latest->isZero() ? *latest : goods.list[0];
    case PriceSource::Level: {
        const Decimal level = levelPrice(goods, outside);
        return level.isZero() ? goods.list[0] : level;
    }
    case PriceSource::None:
        break;
    }
    return std::nullopt;
}

Decimal discounted(const Decimal& price, const Decimal& ratePercent, int priceDecimals)
{
    // Multiplies before dividing, so rounding happens once: 200 at 85 percent gives 170.
    return (price * ratePercent).divided(Decimal(100), priceDecimals);
}

bool readsSixteenths(const core::Globals& g, const QString& unit)
{
    // Both padded to four positions: equal when equal without the blanks.
    return g.getmark(m306_sixteenths, 1) == u"1" && unit.trimmed() == g.getmark(m307_sixteenthsunit, 4).trimmed();
}

Decimal sixteenthsReading(const Decimal& typed)
{
    const QString text = typed.toString(4);
    const qsizetype point = text.indexOf(u'.');
    const Decimal whole = Decimal::parse(point < 0 ? text : text.left(point)).value_or(Decimal(0));
    // The first two decimals are read as a count of sixteenths: 2.08 is 2 and 8/16, or 2.5. The
    // sign comes from `typed`, because the whole part of -0.08 is zero and cannot carry it.
    const int n = point < 0 ? 0 : text.mid(point + 1, 2).toInt();
    const Decimal part = Decimal(n).divided(Decimal(16), 4);
    return typed.isNegative() ? whole - part : whole + part;
}

ConvertedLine convertUnits(const Decimal& quantity, const Decimal& salesPrice, const Decimal& stockValue, const Decimal& salesValue,
                           bool exactRatio)
{
    const Decimal sales = salesValue.isZero() ? Decimal(1) : salesValue;
    ConvertedLine c;
    // Quantity 10 at price 6 with values 12 and 1 becomes 120 at 0.5, the same amount. The longer
    // ratio matters for thirds: 30000 times 0.33333 gives 9999.9, while ten decimals give 10000.
    const Decimal ratio = stockValue.divided(sales, exactRatio ? 10 : 5);
    c.tradeqty = (quantity * ratio).rounded(3);
    c.saleprice = stockValue.isZero() ? Decimal(0) : (salesPrice * sales).divided(stockValue, 4);
    return c;
}

QString valueAnswer(const QList<Decimal>& values, const QList<AnswerField>& fields)
{
    Q_ASSERT(values.size() == fields.size());
    QString out = QStringLiteral("Y");
    for (int i = 0; i < values.size() && i < fields.size(); ++i) {
        const QString text = values[i].toString(fields[i].decimals);
        // One invalid or too wide value empties the whole answer, which readValueAnswer() then
        // rejects for lacking the Y.
        if (!values[i].isValid() || text.size() > fields[i].width)
            return {};
        out += text.rightJustified(fields[i].width, u' ');
    }
    return out;
}

std::optional<QList<Decimal>> readValueAnswer(const QString& answer, const QList<AnswerField>& fields)
{
    if (!answer.startsWith(u'Y'))
        return std::nullopt;
    QList<Decimal> out;
    int at = 1;
    // Parts are cut by width alone, so the fields must match those given to valueAnswer() in order
    // and width. One unreadable part fails the whole answer.
    for (const AnswerField& f : fields) {
        const QString part = answer.mid(at, f.width).trimmed();
        at += f.width;
        const auto d = Decimal::parse(part);
        if (!d)
            return std::nullopt;
        out.append(d->rounded(f.decimals));
    }
    return out;
}

store::Result<Decimal> getunpay(store::Store& st, const core::Globals& g, const QString& customer)
{
    const QString code = customer.trimmed();
    if (code.isEmpty())
        return Decimal(0);
    const int amountDecimals = documentDecimals(g).amount;
    const store::TableDef* outp = st.catalog().table(QStringLiteral("st.outp"));
    const store::TableDef* back = st.catalog().table(QStringLiteral("st.outback"));
    if (!outp || !back)
        return store::Status::fail(store::uiText(st.english(), "單據設定錯誤: %1", "Document setup error: %1").arg(QStringLiteral("st.outp")));
    auto decimalOf = [&](const store::TableDef& t, const char* field, const QVariant& raw) {
        const store::FieldDef* f = t.field(QLatin1String(field));
        return f ? st.dialect().fromSql(*f, raw).value<Decimal>() : Decimal(0);
    };
    auto rateOf = [](const Decimal& r) { return r.isZero() ? Decimal(1) : r; };
    Decimal open(0);
    auto q = st.exec(QStringLiteral("SELECT tamount, moneypay, discount, exrate FROM st.outp WHERE ctmno = :c"), {{QStringLiteral("c"), code}});
    if (!q)
        return q.status();
    while (q->next()) {
        // An amount of 1000 with 600 paid, 50 discount and rate 30 leaves 350, which adds 10500.
        // Each record is rounded before it is added.
        const Decimal rest = decimalOf(*outp, "tamount", q->value(0)) - decimalOf(*outp, "moneypay", q->value(1))
            - decimalOf(*outp, "discount", q->value(2));
        open += (rest * rateOf(decimalOf(*outp, "exrate", q->value(3)))).rounded(amountDecimals);
    }
    auto r = st.exec(QStringLiteral("SELECT tamount, exrate FROM st.outback WHERE ctmno = :c AND paymark = 1"), {{QStringLiteral("c"), code}});
    if (!r)
        return r.status();
    // These records reduce the balance, so the result can be negative.
    while (r->next())
        open -= (decimalOf(*back, "tamount", r->value(0)) * rateOf(decimalOf(*back, "exrate", r->value(1)))).rounded(amountDecimals);
    return open;
}

} // namespace vn::trade
