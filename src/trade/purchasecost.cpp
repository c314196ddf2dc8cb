/*
 * Recalculates the average cost in st.goods when a purchase is received or taken back.
 * moveAverageCost loads the document's header and the goods on its lines, runs each line through
 * purchaseLineValue and movedCost in memory, then writes back the costs that changed. It never
 * writes quantities and treats the stored ones as the stock before the move, so it has to run
 * before the document's quantities are applied to st.goods.
 */
#include "trade/purchasecost.h"

#include "core/settingpositions.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/decimalvalue.h"

#include <QHash>
#include <QSqlQuery>

namespace vn::trade {

using store::Decimal;
using store::Status;

namespace {

Decimal decimalValue(store::Store& st, const store::FieldDef* f, const QVariant& raw)
{
    // Without a field definition the raw value is read as it is; a value that is no number counts
    // as 0.
    const QVariant v = f ? st.dialect().fromSql(*f, raw) : raw;
    return store::decimalOfValue(v).value_or(Decimal(0));
}

const store::FieldDef* fieldOf(store::Store& st, const char* table, const char* field)
{
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    return t ? t->field(QLatin1String(field)) : nullptr;
}

} // namespace

Decimal purchaseLineValue(const Decimal& quantity, const Decimal& price, const Decimal& rate, int taxType, int priceDecimals)
{
    // A rate of 0 counts as 1, so a line without a rate keeps its value. Rounding happens once, at
    // the end: 10 at 105 with tax included is 1050 / 1.05 = 1000.
    const Decimal r = rate.isZero() ? Decimal(1) : rate;
    Decimal value = quantity * price * r;
    if (taxType == TaxIncluded)
        return value.divided(Decimal("1.05"), priceDecimals);
    return value.rounded(priceDecimals);
}

StockCost movedCost(const StockCost& before, const Decimal& lineQuantity, const Decimal& lineValue, int direction, const Decimals& d)
{
    StockCost after = before;
    if (direction > 0) {
        const Decimal stockValue = (before.quantity * before.cost).rounded(d.price);
        after.quantity = (before.quantity + lineQuantity).rounded(d.quantity);
        // 10 in stock at 5 plus 10 worth 70 gives (50 + 70) / 20 = 6. When the stock stays at or
        // below zero, or the combined value is negative, no average makes sense: the quantity
        // moves and the old cost stays.
        if (stockValue + lineValue >= Decimal(0) && after.quantity > Decimal(0)) {
            const Decimal candidate = (stockValue + lineValue).divided(after.quantity, d.price);
            // A zero average, as from free goods entering empty stock, does not overwrite the
            // known cost.
            if (candidate.isValid() && !candidate.isZero())
                after.cost = candidate;
        }
        return after;
    }
    const Decimal left = (before.quantity - lineQuantity).rounded(d.quantity);
    const Decimal stockValue = before.cost * before.quantity;
    // The reverse of receiving: 20 at 6 less 10 worth 70 leaves (120 - 70) / 10 = 5. If nothing is
    // left, or the line is worth more than the stock, the cost stays as it was.
    if (left > Decimal(0) && stockValue.rounded(d.price) >= lineValue) {
        const Decimal cost = (stockValue - lineValue).divided(left, d.price);
        if (cost.isValid())
            after.cost = cost;
    }
    after.quantity = left;
    return after;
}

Status moveAverageCost(store::Store& st, const core::Globals& g, const QString& number, int direction, bool revising)
{
    // When a document is being revised, costs are touched only if this setting is "1".
    if (revising && g.get2mark(m2_357_costrestore, 1) != u"1")
        return Status::ok();
    const store::FieldDef* costField = fieldOf(st, "st.goods", "cost");
    const store::FieldDef* qtyField = fieldOf(st, "st.goods", "quantity");
    const store::FieldDef* rateField = fieldOf(st, "st.inp", "exrate");
    const store::FieldDef* lineQty = fieldOf(st, "st.ipitem", "tradeqty");
    const store::FieldDef* linePrice = fieldOf(st, "st.ipitem", "saleprice");
    // Just these two definitions are required; for the others decimalValue falls back to the raw
    // value.
    if (!costField || !qtyField)
        return Status::fail(store::uiText(st.english(), "單據設定錯誤: %1", "Document setup error: %1").arg(QStringLiteral("st.goods.cost")));
    const QVariantMap byNumber{{QStringLiteral("no"), number}};
    // The header as stored: the first of its number, as the stock moves it.
    auto h = st.exec(QStringLiteral("SELECT exrate, taxmark FROM st.inp WHERE tradeno = :no ORDER BY _rid LIMIT 1"), byNumber);
    if (!h)
        return h.status();
    if (!h->next())
        return Status::ok();
    const Decimal rate = decimalValue(st, rateField, h->value(0));
    const int taxType = int(decimalValue(st, nullptr, h->value(1)).rounded(0).units());
    const Decimals d = documentDecimals(g);

    QHash<QString, StockCost> goods;
    auto q = st.exec(QStringLiteral("SELECT goodno, quantity, cost FROM st.goods WHERE goodno IN "
                                    "(SELECT goodno FROM st.ipitem WHERE tradeno = :no)"),
                     byNumber);
    if (!q)
        return q.status();
    // Keys are trimmed here and at the line lookup, so padded goods numbers still match.
    while (q->next())
        goods.insert(q->value(0).toString().trimmed(),
                     {decimalValue(st, qtyField, q->value(1)), decimalValue(st, costField, q->value(2))});
    if (goods.isEmpty())
        return Status::ok();
    // The costs as loaded, kept so that the last loop can leave unchanged goods unwritten.
    QHash<QString, Decimal> stored;
    for (auto it = goods.cbegin(); it != goods.cend(); ++it)
        stored.insert(it.key(), it->cost);

    // A fixed order matters because a good on several lines is averaged step by step, with
    // rounding at each. From empty stock, 10 worth 50 and then 10 worth 70 give 5, then 6.
    auto l = st.exec(QStringLiteral("SELECT goodno, tradeqty, saleprice FROM st.ipitem WHERE tradeno = :no ORDER BY line_no, _rid"), byNumber);
    if (!l)
        return l.status();
    while (l->next()) {
        auto it = goods.find(l->value(0).toString().trimmed());
        // A line whose good is not in st.goods has no cost to move and is passed over.
        if (it == goods.end())
            continue;
        const Decimal quantity = decimalValue(st, lineQty, l->value(1));
        const Decimal value = purchaseLineValue(quantity, decimalValue(st, linePrice, l->value(2)), rate, taxType, d.price);
        *it = movedCost(*it, quantity, value, direction, d);
    }
    for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
        if (it->cost == stored.value(it.key()))
            continue;
        // A cost wider than its field fails the save instead of being cut.
        auto fitted = costField->coerce(QVariant::fromValue(it->cost));
        if (!fitted)
            return fitted.status();
        // Goods are written one by one, so a failure part way leaves earlier ones updated until
        // the caller rolls back.
        if (Status s = st.run(QStringLiteral("UPDATE st.goods SET cost = :c WHERE goodno = :g"),
                              {{QStringLiteral("c"), st.dialect().toSql(*costField, *fitted)}, {QStringLiteral("g"), it.key()}});
            !s)
            return s;
    }
    return Status::ok();
}

} // namespace vn::trade
