/*
 * Answers catalog questions straight from the containers: hashes are looked up by key, lists are
 * scanned on each call. Nothing is cached, so a change a test makes to a container shows in the
 * next answer. What isn't found comes back as nullopt, false or an empty list.
 */
#include "support/memorycatalog.h"

#include <algorithm>

namespace vn::touch {

// Replaces goods already held under the same code. The reference points into the hash so the
// caller can fill in further fields; finish with it before the next insertion, which may
// invalidate it.
TouchGoods& MemoryCatalog::add(const QString& goodno, const QString& name, const Decimal& listprice)
{
    TouchGoods g;
    g.goodno = goodno;
    g.goodname = name;
    g.listprice[0] = listprice;
    return goods[goodno] = g;
}

std::optional<TouchGoods> MemoryCatalog::goodsByCode(const QString& goodno) const
{
    const auto it = goods.constFind(goodno);
    if (it == goods.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<TouchGoods> MemoryCatalog::goodsByBarcode(const QString& barcode) const
{
    // Without this, an empty barcode would match the first goods that has none.
    if (barcode.isEmpty())
        return std::nullopt;
    for (const TouchGoods& g : goods)
        if (g.gbarcode == barcode)
            return g;
    return std::nullopt;
}

std::optional<TouchCustomer> MemoryCatalog::customer(const QString& ctmno) const
{
    const auto it = customers.constFind(ctmno);
    if (it == customers.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<StopSale> MemoryCatalog::stopSale(const QString& goodno) const
{
    const auto it = stops.constFind(goodno);
    if (it == stops.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<Decimal> MemoryCatalog::listedPrice(const QString& goodno, const QString& ctmno, const QDate& today) const
{
    // The first matching entry in list order wins, and the end date itself still counts: an edate
    // of 31 March answers on 31 March but not on 1 April. A null edate has no end.
    for (const Listed& l : priceList)
        if (l.goodno == goodno && l.ctmno == ctmno && (l.edate.isNull() || l.edate >= today))
            return l.saleprice;
    return std::nullopt;
}

std::optional<Decimal> MemoryCatalog::latestPrice(const QString& goodno, const QString& ctmno) const
{
    std::optional<Sold> best;
    // The comparison is strict, so of two sales on the same latest date the one earlier in the
    // list is kept.
    for (const Sold& s : sales)
        if (s.goodno == goodno && s.ctmno == ctmno && (!best || s.tradedate > best->tradedate))
            best = s;
    if (!best)
        return std::nullopt;
    return best->saleprice;
}

bool MemoryCatalog::soldOn(const QString& goodno, const QString& ctmno, const QDate& date) const
{
    return std::any_of(sales.begin(), sales.end(), [&](const Sold& s) {
        return s.goodno == goodno && s.ctmno == ctmno && s.tradedate == date;
    });
}

// Tests for the key alone: a product entered with an empty list has a BOM here, yet bomLines
// returns no lines.
bool MemoryCatalog::hasBom(const QString& prodno) const { return boms.contains(prodno); }
QList<BomLine> MemoryCatalog::bomLines(const QString& prodno) const { return boms.value(prodno); }

static QList<PromotionRow> ofGoods(const QList<PromotionRow>& rows, const QString& goodno)
{
    QList<PromotionRow> out;
    for (const PromotionRow& r : rows)
        if (r.goodno == goodno)
            out.append(r);
    return out;
}

QList<PromotionRow> MemoryCatalog::promotion1(const QString& goodno) const { return ofGoods(promotions1, goodno); }
QList<PromotionRow> MemoryCatalog::promotion2(const QString& goodno) const { return ofGoods(promotions2, goodno); }

QList<PairingRow> MemoryCatalog::pairings(const QString& goodno) const
{
    QList<PairingRow> out;
    for (const PairingRow& r : promo)
        if (r.goodno == goodno)
            out.append(r);
    return out;
}

QList<ProcessStep> MemoryCatalog::processSteps(const QString& goodno) const { return steps.value(goodno); }

QList<UnitRow> MemoryCatalog::units(const QString& goodno) const
{
    // Takes the goods itself and those naming it as parent, one level deep. Asking for P1 when
    // P1-6 and P1-24 have pgoodno P1 gives all three; asking for P1-6 gives just that one.
    QList<UnitRow> out;
    for (const TouchGoods& g : goods)
        if (g.goodno == goodno || g.pgoodno == goodno)
            out.append({g.goodno, g.goodname, g.unit, g.pgoodno, g.pqty});
    // Hash iteration order is unspecified, so the sort makes the result repeatable. It compares
    // text: P1-24 comes before P1-6.
    std::sort(out.begin(), out.end(), [](const UnitRow& a, const UnitRow& b) { return a.goodno < b.goodno; });
    return out;
}

} // namespace vn::touch
