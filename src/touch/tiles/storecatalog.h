#pragma once
// The master data of the tiles, read from the store: goods through the
// goods-with-side-fields view `tsgoods_v`, customers through `tsctm_v`, and
// the touch tables of oi; the latest sale price from st's sales lines. Every
// value is bound; the statement texts are fixed.

#include "touch/tiles/touchcatalog.h"

#include "store/result.h"

#include <QSqlQuery>
#include <QVariant>

namespace vn::store {
class Store;
}

namespace vn::touch {

class StoreCatalog : public TouchCatalog {
public:
    explicit StoreCatalog(store::Store& st);

    std::optional<TouchGoods> goodsByCode(const QString& goodno) const override;
    std::optional<TouchGoods> goodsByBarcode(const QString& barcode) const override;
    QHash<QString, GoodsBrief> goodsBriefs(const QStringList& goodnos) const override;
    std::optional<TouchCustomer> customer(const QString& ctmno) const override;
    std::optional<StopSale> stopSale(const QString& goodno) const override;
    std::optional<Decimal> listedPrice(const QString& goodno, const QString& ctmno, const QDate& today) const override;
    std::optional<Decimal> latestPrice(const QString& goodno, const QString& ctmno) const override;
    bool soldOn(const QString& goodno, const QString& ctmno, const QDate& date) const override;
    bool hasBom(const QString& prodno) const override;
    QList<BomLine> bomLines(const QString& prodno) const override;
    QList<PromotionRow> promotion1(const QString& goodno) const override;
    QList<PromotionRow> promotion2(const QString& goodno) const override;
    QList<PairingRow> pairings(const QString& goodno) const override;
    QList<ProcessStep> processSteps(const QString& goodno) const override;
    QList<UnitRow> units(const QString& goodno) const override;
    std::optional<QuantityBreaks> quantityBreaks(const QString& goodno) const override;
    int failedReads() const override { return m_failed; }
    void touchBegins() const override;
    void touchEnds() const override;

private:
    // Every read goes through here, so a refused one is counted.
    store::Result<QSqlQuery> read(const QString& sql, const QVariantMap& values) const;
    std::optional<TouchGoods> goodsWhere(const QString& sql, const QString& value) const;
    QList<PromotionRow> promotions(const QString& table, const QString& goodno, bool addOn) const;
    store::Store& m_st;
    mutable int m_failed = 0;
    // The statements over the two side views, built once from their definitions.
    QString m_goodsSelect, m_goodsCode, m_goodsParent;
    QString m_goodsByCode, m_goodsByBarcode, m_briefsIn, m_customerByCode;

    // Customers and the goods' names and tax marks, held from one touch to
    // the next while the store's change marker over their tables and
    // columns stands; read once a touch, before any of them is read.
    bool holding() const;
    void letGo() const;
    QStringList heldDepends() const;
    mutable int m_touches = 0;          // touches begun and not ended
    mutable bool m_checked = false;     // this touch compared the marker
    mutable bool m_holds = false;       // … and found the held rows standing
    mutable bool m_markerAsked = false;
    mutable QString m_markerSql;        // empty: the engine gives none narrow enough
    mutable QVariant m_heldUnder;       // the marker the held rows were read under
    mutable QHash<QString, std::optional<TouchCustomer>> m_customers;
    mutable QHash<QString, std::optional<GoodsBrief>> m_briefs;
};

} // namespace vn::touch
