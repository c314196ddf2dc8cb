/*
 * Public containers stand in for the catalog's tables, and the const overrides read them. A test
 * fills them through add or directly, then hands the object to code that expects a TouchCatalog.
 */
#pragma once
// A touch catalog held in memory, for the tests of the tiles and the sales
// chain: each table a plain container the test fills by hand.

#include "touch/tiles/touchcatalog.h"

namespace vn::touch {

class MemoryCatalog : public TouchCatalog {
public:
    // Keyed by goods code. The key and the record's own goodno must agree, since goodsByCode uses
    // the key while units compares the field.
    QHash<QString, TouchGoods> goods;
    QHash<QString, TouchCustomer> customers;
    QHash<QString, StopSale> stops;
    // A null edate means the price doesn't expire.
    struct Listed { QString goodno, ctmno; QDate edate; Decimal saleprice; };
    // Order matters when several entries fit the same goods and customer: the earliest in the list
    // is used.
    QList<Listed> priceList;
    struct Sold { QString goodno, ctmno; QDate tradedate; Decimal saleprice; };
    // Serves both latestPrice and soldOn; needs no date order, as both scan it.
    QList<Sold> sales;
    QHash<QString, QList<BomLine>> boms;
    // Rows of all goods together, filtered by goodno when asked for.
    QList<PromotionRow> promotions1, promotions2;
    QList<PairingRow> promo;
    QHash<QString, QList<ProcessStep>> steps;

    TouchGoods& add(const QString& goodno, const QString& name, const Decimal& listprice);

    std::optional<TouchGoods> goodsByCode(const QString& goodno) const override;
    std::optional<TouchGoods> goodsByBarcode(const QString& barcode) const override;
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
};

} // namespace vn::touch

