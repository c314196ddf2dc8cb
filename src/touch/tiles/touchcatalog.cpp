/*
 * Supplies the catalog's default bulk reads and the cache that wraps another catalog for the
 * length of a touch. The defaults are built on the virtual goodsByCode, so a catalog that
 * implements that single read also gets briefs and quantity breaks. The cache keeps full goods and
 * briefs in two maps keyed by trimmed code, and its brief lookup tries both before it asks the
 * inner catalog.
 */
#include "touch/tiles/touchcatalog.h"

#include <QSet>

#include <algorithm>

namespace vn::touch {

bool TouchGoods::hasTiers() const
{
    return std::any_of(std::begin(maxqty), std::end(maxqty), [](const Decimal& q) { return !q.isZero(); });
}

QHash<QString, GoodsBrief> TouchCatalog::goodsBriefs(const QStringList& goodnos) const
{
    QHash<QString, GoodsBrief> out;
    for (const QString& c : goodnos) {
        const QString code = c.trimmed();
        // A repeated code that was found is not read again; one without goods never enters the
        // result, so its repeat costs another read.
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
    const QString code = goodno.trimmed();
    const auto it = m_goods.constFind(code);
    if (it != m_goods.constEnd())
        return *it;
    std::optional<TouchGoods> g = m_inner.goodsByCode(code);
    // An absent goods is stored as an empty optional, so a second ask for an unknown code is also
    // answered here.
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
    if (!missing.isEmpty()) {
        const QHash<QString, GoodsBrief> read = m_inner.goodsBriefs(missing);
        for (const QString& code : missing) {
            const auto it = read.constFind(code);
            // Codes the inner catalog left out are remembered as empty, which keeps them from
            // being asked again.
            m_briefs.insert(code, it == read.constEnd() ? std::nullopt : std::optional<GoodsBrief>(*it));
            if (it != read.constEnd())
                out.insert(code, *it);
        }
    }
    return out;
}

} // namespace vn::touch
