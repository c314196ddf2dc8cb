/*
 * Supplies the catalog defaults, the cache over another catalog, and a catalog held entirely in
 * memory. The defaults derive briefs and quantity breaks from goodsByCode, so they follow whatever
 * a subclass returns there. The cache answers goods and briefs from its own maps and fills them
 * from the inner catalog on a miss. The memory catalog answers from plain containers by key lookup
 * or linear scan, and reports an absent row as an empty optional or an empty list.
 */
#include "touch/touchcatalog.h"

#include <QSet>

#include <algorithm>

namespace vn::touch {

bool TouchGoods::hasTiers() const
{
    // Quantities alone decide: a tier with a price but a zero quantity does not count.
    return std::any_of(std::begin(maxqty), std::end(maxqty), [](const Decimal& q) { return !q.isZero(); });
}

QHash<QString, GoodsBrief> TouchCatalog::goodsBriefs(const QStringList& goodnos) const
{
    QHash<QString, GoodsBrief> out;
    for (const QString& c : goodnos) {
        const QString code = c.trimmed();
        if (!out.contains(code))
            if (std::optional<TouchGoods> g = goodsByCode(code))
                out.insert(code, g->brief());
    }
    return out;
}

std::optional<QuantityBreaks> TouchCatalog::quantityBreaks(const QString& goodno) const
{
    const std::optional<TouchGoods> g = goodsByCode(goodno);
    if (!g)
        return std::nullopt;
    QuantityBreaks b;
    for (int n = 0; n < 10; ++n) {
        b.maxqty[n] = g->maxqty[n];
        b.mprice[n] = g->mprice[n];
    }
    b.listprice = g->listprice[0];
    return b;
}

std::optional<TouchGoods> TouchReadCache::goodsByCode(const QString& goodno) const
{
    // Trimming before the lookup lets "A1" and "A1 " share one entry, and the inner catalog is
    // asked for the trimmed code.
    const QString code = goodno.trimmed();
    const auto it = m_goods.constFind(code);
    if (it != m_goods.constEnd())
        return *it;
    std::optional<TouchGoods> g = m_inner.goodsByCode(code);
    m_goods.insert(code, g);
    return g;
}

QHash<QString, GoodsBrief> TouchReadCache::goodsBriefs(const QStringList& goodnos) const
{
    QHash<QString, GoodsBrief> out;
    QStringList missing;
    QSet<QString> asked;
    for (const QString& c : goodnos) {
        const QString code = c.trimmed();
        if (asked.contains(code))
            continue;
        asked.insert(code);
        // Full goods are tried first, since a brief can be cut from them without a read. An empty
        // entry in either map means the code is known to have no goods: it is neither returned nor
        // asked again.
        if (const auto full = m_goods.constFind(code); full != m_goods.constEnd()) {
            if (*full)
                out.insert(code, (*full)->brief());
        } else if (const auto it = m_briefs.constFind(code); it != m_briefs.constEnd()) {
            if (*it)
                out.insert(code, **it);
        } else {
            missing.append(code);
        }
    }
    // All unknown codes go to the inner catalog in one call, and none is made when the maps
    // answered everything.
    if (!missing.isEmpty()) {
        const QHash<QString, GoodsBrief> read = m_inner.goodsBriefs(missing);
        for (const QString& code : missing) {
            const auto it = read.constFind(code);
            m_briefs.insert(code, it == read.constEnd() ? std::nullopt : std::optional<GoodsBrief>(*it));
            if (it != read.constEnd())
                out.insert(code, *it);
        }
    }
    return out;
}

TouchGoods& MemoryCatalog::add(const QString& goodno, const QString& name, const Decimal& listprice)
{
    TouchGoods g;
    g.goodno = goodno;
    g.goodname = name;
    g.listprice[0] = listprice;
    // Adding a code again replaces the whole record. The returned reference is to the stored
    // entry, so a caller can go on to set its other fields.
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
    // Goods without a barcode hold an empty one, so an empty search would otherwise match one of
    // them.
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
    // The first matching row wins, whatever later rows say. A row ending today still counts, and
    // one without an end date does not expire.
    for (const Listed& l : priceList)
        if (l.goodno == goodno && l.ctmno == ctmno && (l.edate.isNull() || l.edate >= today))
            return l.saleprice;
    return std::nullopt;
}

std::optional<Decimal> MemoryCatalog::latestPrice(const QString& goodno, const QString& ctmno) const
{
    std::optional<Sold> best;
    // The strict comparison keeps the earlier row on a tie: with sales on 3, 5 and 5 May, the
    // first one of 5 May gives the price.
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
    QList<UnitRow> out;
    for (const TouchGoods& g : goods)
        if (g.goodno == goodno || g.pgoodno == goodno)
            out.append({g.goodno, g.goodname, g.unit, g.pgoodno, g.pqty});
    // Codes compare as text, so "10" comes before "9".
    std::sort(out.begin(), out.end(), [](const UnitRow& a, const UnitRow& b) { return a.goodno < b.goodno; });
    return out;
}

} // namespace vn::touch
