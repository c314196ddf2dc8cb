#pragma once
// What the tiles read of the master data: goods (with the touch side fields),
// customers, stop-sale periods, the customer price list, the latest sale
// prices, bills of materials, promotions and process steps. The sales screen
// hands the engine a catalog over the store; the tests a memory one
// (tests/support/memorycatalog.h).
// A missing side row reads as zeros, as the side views give it.

#include "store/decimal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace vn::touch {

using store::Decimal;

// What a whole order's lines need of their goods: the name and the tax marks.
struct GoodsBrief {
    QString goodno, goodname;
    int notaxmk = 0, staxmk = 0, shmark = 0, zmark = 0;
    Decimal stax;
};

struct TouchGoods {
    QString goodno, goodname, unit, kindno, gbarcode, photopath;
    QString sizeText;                // the goods size (gsize)
    Decimal quantity, safeqty;
    Decimal listprice[10];           // listprice, listprice1 .. listprice9
    Decimal discrate, limitprice, cost, scost, stax, gw, wgw;
    int stopmark = 0, cobmk = 0, bommark = 0, pgmark = 0, prmark = 0, weightmk = 0, taremk = 0;
    Decimal maxqty[10], mprice[10];  // quantity-break tiers 1..10
    int notaxmk = 0, staxmk = 0, shmark = 0, zmark = 0;
    QDate bpdate, epdate;            // promotional price on the goods
    Decimal promprice;
    QDate probdate, proedate;
    Decimal proprice;
    QString pgoodno;                 // parent goods of a packing unit
    Decimal pqty;
    Decimal gdrate[5];
    int peoplemk = 0;
    Decimal unitp;
    QString wunit;
    Decimal wgprice;
    int pointtype = 0;
    Decimal pointqty;
    int repeat = 0;
    Decimal tunitqty;
    QString ctmno, btradeno;         // goods on loan
    QDate bedate;

    bool hasTiers() const;
    GoodsBrief brief() const { return {goodno, goodname, notaxmk, staxmk, shmark, zmark, stax}; }
};

struct TouchCustomer {
    QString ctmno, ctmname, mobtel, attention, vipno, photo01;
    int outside = 0;
    Decimal discrate;
    QDate enddate;
    Decimal prepay;
};

struct StopSale {
    int gmark = 0;
    QDate besdate, eesdate;
};

struct BomLine {
    QString goodno;
    Decimal bomqty;
};

// promotion1 (time-limited) and promotion2 (add-on) rows, one shape.
struct PromotionRow {
    QString goodno;
    QDate begdate, enddate;
    int beghour = 0, begmin = 0, endhour = 0, endmin = 0;
    int day[8] = {};                 // day[1]..day[7]: Monday..Sunday
    int day10 = 0;
    Decimal promprice, promdis;
    QString goodno2;                 // promotion2: the add-on goods
    Decimal tradeqty, tradeqty2;
};

// promo: pairing promotions.
struct PairingRow {
    QString promono, goodno, goodno2;
    int promtype = 0, promt2 = 0;
    QDate pbdate, pedate;
    QTime pbtime, petime;
    Decimal mprice, mdis;
};

// prbitem joined with makei, plus what the process dialog fills in.
struct ProcessStep {
    int pkno = 0;
    QString mkno, mkname, mkspec;
    bool chomk = false;
};

// The quantity-break tiers of a goods as its tier record holds them, with
// the goods' list price beside them.
struct QuantityBreaks {
    Decimal maxqty[10], mprice[10];
    Decimal listprice;
};

struct UnitRow {
    QString goodno, goodname, unit, pgoodno;
    Decimal pqty;
};

class TouchCatalog {
public:
    virtual ~TouchCatalog() = default;
    virtual std::optional<TouchGoods> goodsByCode(const QString& goodno) const = 0;
    virtual std::optional<TouchGoods> goodsByBarcode(const QString& barcode) const = 0;
    // Name and tax marks of many goods at once, by code (codes without goods left out).
    virtual QHash<QString, GoodsBrief> goodsBriefs(const QStringList& goodnos) const;
    virtual std::optional<TouchCustomer> customer(const QString& ctmno) const = 0;
    // The first stop-sale record of the goods.
    virtual std::optional<StopSale> stopSale(const QString& goodno) const = 0;
    // The first price-list row of goods and customer valid on `today`
    // (its `edate` empty or not before it).
    virtual std::optional<Decimal> listedPrice(const QString& goodno, const QString& ctmno, const QDate& today) const = 0;
    // The price of the customer's latest saved sale of the goods.
    virtual std::optional<Decimal> latestPrice(const QString& goodno, const QString& ctmno) const = 0;
    // Whether a saved sale line of the customer holds the goods on that date.
    virtual bool soldOn(const QString& goodno, const QString& ctmno, const QDate& date) const = 0;
    virtual bool hasBom(const QString& prodno) const = 0;
    // Components in `line_no` order.
    virtual QList<BomLine> bomLines(const QString& prodno) const = 0;
    virtual QList<PromotionRow> promotion1(const QString& goodno) const = 0;
    virtual QList<PromotionRow> promotion2(const QString& goodno) const = 0;
    virtual QList<PairingRow> pairings(const QString& goodno) const = 0;
    virtual QList<ProcessStep> processSteps(const QString& goodno) const = 0;
    // The goods whose parent is `goodno`, with the goods itself, by code.
    virtual QList<UnitRow> units(const QString& goodno) const = 0;
    // The goods' tier record; none when the goods has no such record (here:
    // the goods itself, with its tiers).
    virtual std::optional<QuantityBreaks> quantityBreaks(const QString& goodno) const;
    // How many reads the store refused since the catalog was made: a reader
    // that must tell a refused read from a missing row compares it before
    // and after. A memory catalog refuses none.
    virtual int failedReads() const { return 0; }
    // A touch begins and ends (TouchReadCache, nested touches counted): a
    // catalog that holds reads from one touch to the next checks once a
    // touch whether they still stand.
    virtual void touchBegins() const {}
    virtual void touchEnds() const {}
};

// Goods read once per touch: a touch asks the same goods several times (the
// lookup, the current-line name, the second screen's rows), and within one
// touch the master data does not change. Everything else goes through.
class TouchReadCache : public TouchCatalog {
public:
    explicit TouchReadCache(const TouchCatalog& inner) : m_inner(inner) { m_inner.touchBegins(); }
    ~TouchReadCache() override { m_inner.touchEnds(); }
    TouchReadCache(const TouchReadCache&) = delete;
    TouchReadCache& operator=(const TouchReadCache&) = delete;
    std::optional<TouchGoods> goodsByCode(const QString& goodno) const override;
    std::optional<TouchGoods> goodsByBarcode(const QString& barcode) const override { return m_inner.goodsByBarcode(barcode); }
    QHash<QString, GoodsBrief> goodsBriefs(const QStringList& goodnos) const override;
    std::optional<TouchCustomer> customer(const QString& ctmno) const override { return m_inner.customer(ctmno); }
    std::optional<StopSale> stopSale(const QString& goodno) const override { return m_inner.stopSale(goodno); }
    std::optional<Decimal> listedPrice(const QString& goodno, const QString& ctmno, const QDate& today) const override
    {
        return m_inner.listedPrice(goodno, ctmno, today);
    }
    std::optional<Decimal> latestPrice(const QString& goodno, const QString& ctmno) const override
    {
        return m_inner.latestPrice(goodno, ctmno);
    }
    bool soldOn(const QString& goodno, const QString& ctmno, const QDate& date) const override
    {
        return m_inner.soldOn(goodno, ctmno, date);
    }
    bool hasBom(const QString& prodno) const override { return m_inner.hasBom(prodno); }
    QList<BomLine> bomLines(const QString& prodno) const override { return m_inner.bomLines(prodno); }
    QList<PromotionRow> promotion1(const QString& goodno) const override { return m_inner.promotion1(goodno); }
    QList<PromotionRow> promotion2(const QString& goodno) const override { return m_inner.promotion2(goodno); }
    QList<PairingRow> pairings(const QString& goodno) const override { return m_inner.pairings(goodno); }
    QList<ProcessStep> processSteps(const QString& goodno) const override { return m_inner.processSteps(goodno); }
    QList<UnitRow> units(const QString& goodno) const override { return m_inner.units(goodno); }
    std::optional<QuantityBreaks> quantityBreaks(const QString& goodno) const override { return m_inner.quantityBreaks(goodno); }
    int failedReads() const override { return m_inner.failedReads(); }
    void touchBegins() const override { m_inner.touchBegins(); }
    void touchEnds() const override { m_inner.touchEnds(); }

private:
    const TouchCatalog& m_inner;
    mutable QHash<QString, std::optional<TouchGoods>> m_goods;
    mutable QHash<QString, std::optional<GoodsBrief>> m_briefs;
};

} // namespace vn::touch
