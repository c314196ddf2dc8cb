// The server-connected sales tile, step by step: stop-sale check, customer
// terms, goods, price, one new line, quantity-break price, bill of
// materials, promotions, totals and tax, host fields, displays, hook.

#include "touch/tiles/servertile.h"

#include "core/cp950.h"
#include "touch/sales/ordertotals.h"
#include "touch/sales/saletouch.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/tileclasses.h"
#include "touch/tiles/tiledisplay.h"
#include "touch/tiles/touchcatalog.h"
#include "touch/touchmarks.h"

namespace vn::touch {

namespace {

const Decimal kHundred(100);

Decimal percent(const Decimal& rate)
{
    return rate.isZero() ? Decimal(1) : rate.divided(kHundred, 6);
}

struct ServerTouch {
    TouchHost& host;
    const TouchTile& tile;
    TouchOrder& order;
    const TouchMarks& marks;
    const TouchCatalog& cat;
    TouchDialogs& dialogs;

    QString code, ctmno, goodno;
    std::optional<TouchGoods> goods;
    int level = 0;
    Decimal customerRate = Decimal(1);
    Decimal price, cost;
    bool priority = false;
    Decimal newLineNo;
    int key = 0;                 // the new line of this touch; 0 none
    QList<int> componentKeys;    // the component lines it brought
    // A refused read ends the touch, which every step checks after its reads.
    ChannelReads read{[this](const QString& m) { tell(m); }, [this] { return cat.failedReads(); }};

    void tell(const QString& text) const { dialogs.tell(text); }
    Decimal amount(const Decimal& qty, const Decimal& p) const { return (qty * p).rounded(host.cAmodec); }
    bool refused() const { return read.refused(); }

    // The first promotion row open now: the order's date picks the
    // promotions (no first day: open from the start), the clock the time.
    const PromotionRow* openRow(const QList<PromotionRow>& rows, const QDateTime& now) const
    {
        for (const PromotionRow& each : rows)
            if (promotionWindowHolds(each, order.header.tradedate, now.time(), true))
                return &each;
        return nullptr;
    }

    bool stopSale();
    void customerTerms();
    void lookUp();
    void choosePrice();
    void append();
    void quantityBreak();
    void bom();
    void promotions();
    void timedPromotion(TouchLine& l, bool& timedOnly);
    void addOnPromotion();
    bool run();
    bool finish();
};

bool ServerTouch::stopSale()
{
    const std::optional<StopSale> s = read([&] { return cat.stopSale(code); });
    if (refused())
        return false;
    // An empty end date stops nothing; an empty begin date stops from the start.
    if (s && s->gmark == 0 && !s->eesdate.isNull() && (s->besdate.isNull() || s->besdate <= host._xtoday)
        && host._xtoday <= s->eesdate) {
        tell(QStringLiteral("S 此商品目前於") + host.dateText(s->besdate) + u'~' + host.dateText(s->eesdate)
             + QStringLiteral("停賣狀態,請選擇其它商品"));
        return false;
    }
    return true;
}

void ServerTouch::customerTerms()
{
    const std::optional<TouchCustomer> c = read([&] { return cat.customer(ctmno); });
    if (refused())
        return;
    if (c) {
        level = c->outside;
        customerRate = percent(c->discrate);
    }
    if (marks.is({' ', 274}, u'0'))
        level = 0;
}

void ServerTouch::lookUp()
{
    goodno = code;
    if (const std::optional<TouchGoods> g = read([&] { return cat.goodsByCode(code); }))
        goodno = g->goodno;
    else if (const std::optional<TouchGoods> b = refused() ? std::nullopt : read([&] { return cat.goodsByBarcode(code); }))
        goodno = b->goodno;
    if (!refused())
        goods = read([&] { return cat.goodsByCode(goodno); });
}

void ServerTouch::choosePrice()
{
    const TouchGoods& g = *goods;
    const Decimal list = g.listprice[0];
    // Only the list price and the first five dealer prices are kept on the
    // server's goods: a higher level finds no price of its own.
    const Decimal lp = level <= 0 ? list : level <= 5 ? g.listprice[level] : Decimal(0);
    const Decimal goodsRate = percent(g.discrate);
    price = list;
    priority = false;
    switch (marks.first({'4', 79}).unicode()) {
    case u'1':
        price = lp;
        priority = level != 0 && !lp.isZero();
        break;
    case u'2':
        price = (lp * goodsRate).rounded(host.cPridec);
        priority = goodsRate != Decimal(1);
        break;
    case u'3':
        price = (lp * customerRate).rounded(host.cPridec);
        priority = customerRate != Decimal(1);
        break;
    case u'4': {
        const std::optional<Decimal> p = read([&] { return cat.listedPrice(goodno, ctmno, host.clock().date()); });
        price = p.value_or(Decimal(0));
        priority = p.has_value();
        break;
    }
    case u'5': {
        const std::optional<Decimal> p = read([&] { return cat.latestPrice(goodno, ctmno); });
        price = p.value_or(Decimal(0));
        priority = p.has_value();
        break;
    }
    default: break;
    }
    if (refused())
        return;
    if (price.isZero())
        price = list;
    if (host.nPshowipicx == 1) {
        const QString path = g.photopath.trimmed();
        host.photo = !path.isEmpty() && host.fileExists && host.fileExists(path) ? path : host.emptyPhoto;
    }
}

void ServerTouch::append()
{
    TouchLine l;
    l.line_no = newLineNo;
    l.goodno = goodno;
    l.tradeqty = Decimal(1);
    l.saleprice = l.saleprice2 = price;
    l.cost = cost;
    l.gamount = amount(l.tradeqty, price);
    l.stax = goods->stax;
    key = order.lines[order.appendKeyed(l)].pkno;
}

void ServerTouch::quantityBreak()
{
    if (!marks.is({'9', 338}))
        return;
    const std::optional<QuantityBreaks> tiers = read([&] { return cat.quantityBreaks(goodno); });
    // Without a tier record the price chosen above stays.
    if (refused() || !tiers)
        return;
    TouchGoods t;
    for (int n = 0; n < 10; ++n) {
        t.maxqty[n] = tiers->maxqty[n];
        t.mprice[n] = tiers->mprice[n];
    }
    t.listprice[0] = tiers->listprice;
    TouchLine& l = *order.byKey(key);
    price = quantityBreakPrice(t, l.tradeqty);
    l.saleprice = l.saleprice2 = price;
    l.discrate = kHundred;
    l.gamount = amount(l.tradeqty, price);
}

void ServerTouch::bom()
{
    if (goods->cobmk != 1 || !read([&] { return cat.hasBom(goodno); }) || refused())
        return;
    const QList<BomLine> parts = read([&] { return cat.bomLines(goodno); });
    const bool scost = marks.is({' ', 328}, u'0');
    for (const BomLine& b : parts) {
        const std::optional<TouchGoods> part = read([&] { return cat.goodsByCode(b.goodno); });
        if (refused())
            return;
        TouchLine c;
        c.line_no = Decimal(order.header.iMaxno + 1);
        c.goodno = b.goodno;
        c.tradeqty = b.bomqty;
        c.saleprice = Decimal(0);
        c.gamount = Decimal(0);
        c.cost = part ? (scost ? part->scost : part->cost) : Decimal(0);
        c.okind = attachWord(host);
        componentKeys.append(order.lines[order.appendKeyed(c)].pkno);
    }
    order.makeCurrent(key);
}

void ServerTouch::timedPromotion(TouchLine& l, bool& timedOnly)
{
    const QList<PromotionRow> rows = read([&] { return cat.promotion1(goodno); }, msg::noChannelTimed);
    if (refused())
        return;
    const QDateTime now = host.clock();
    const PromotionRow* row = openRow(rows, now);
    if (!row) {
        // The tile knows no minimum price of the goods: only a price below
        // nothing is raised.
        if (priority && l.saleprice2.isNegative()) {
            l.saleprice = l.saleprice2 = Decimal(0);
            l.gamount = Decimal(0);
        }
        return;
    }
    bool anyDay = row->day10 == 1;
    for (int d = 1; d <= 7; ++d)
        anyDay = anyDay || row->day[d] == 1;
    // The weekday is today's, whatever the order's date.
    if (anyDay && row->day[now.date().dayOfWeek()] != 1) {
        timedOnly = row->day10 == 1;
        return;
    }
    std::optional<Decimal> promo;
    if (!row->promprice.isZero())
        promo = row->promprice;
    else if (!row->promdis.isZero())
        promo = (l.saleprice2 * row->promdis).divided(kHundred, 9).rounded(host.cPridec);
    if (!promo)
        return;
    // With a customer's own price the lower one wins; a tie keeps the line's.
    if (!priority || *promo < l.saleprice2) {
        l.saleprice = l.saleprice2 = *promo;
        l.okind = kind::promotion;
    } else {
        l.saleprice = l.saleprice2;
    }
    l.gamount = amount(l.tradeqty, l.saleprice);
}

void ServerTouch::addOnPromotion()
{
    const QList<PromotionRow> rows = read([&] { return cat.promotion2(goodno); }, msg::noChannelAddOn);
    if (refused())
        return;
    const QDateTime now = host.clock();
    const PromotionRow* row = openRow(rows, now);
    if (!row)
        return;
    bool anyDay = false;
    for (int d = 1; d <= 7; ++d)
        anyDay = anyDay || row->day[d] == 1;
    if (anyDay && row->day[now.date().dayOfWeek()] != 1)
        return;
    const std::optional<TouchGoods> addOn = read([&] { return cat.goodsByCode(row->goodno2); }, msg::noChannelAddOn);
    if (refused())
        return;
    offerAddOn(host, order, *goods, *row, addOn, true);
}

void ServerTouch::promotions()
{
    if (marks.is({'a', 113}, u'0'))
        priority = false;
    bool timedOnly = false;
    if (marks.is({'a', 111}))
        timedPromotion(*order.byKey(key), timedOnly);
    if (refused())
        return;
    if (marks.is({'a', 112}) && !timedOnly && !priority)
        addOnPromotion();
    if (timedOnly && !refused()) {
        tell(msg::timedOnly);
        // The refused goods takes the component lines it brought with it.
        order.removeKeys(QList<int>{key} + componentKeys);
        key = 0;
    }
}

bool ServerTouch::run()
{
    code = tile.pgoodno.trimmed();
    ctmno = host.fgetkey2.trimmed();
    if (code.isEmpty() || !stopSale())
        return false;
    newLineNo = order.maxLineNo() + Decimal(1);
    customerTerms();
    if (!refused())
        lookUp();
    if (refused())
        return false;
    if (!goods) {
        tell(msg::noGoods);
        return true;
    }
    cost = marks.is({' ', 328}, u'0') ? goods->scost : goods->cost;
    choosePrice();
    if (refused())
        return false;
    append();
    quantityBreak();
    if (!refused())
        bom();
    if (!refused())
        promotions();
    return !refused();
}

bool ServerTouch::finish()
{
    const TotalsCopy& copy = tileClass(TileClass::thobjs).sale.totals;
    if (marks.is(copy.taxMarks, copy.taxMarksOn)) {
        // The lines' tax marks are read before anything is counted, so a
        // refused read leaves the totals as they were.
        QStringList codes;
        for (const TouchLine& l : order.lines)
            codes.append(l.goodno);
        read([&] { return cat.goodsBriefs(codes); }, msg::noChannelTax);
        if (refused())
            return false;
    }
    const Totals totals = orderTotals(host, copy);
    // No fall-back: without the new line the cursor stands past the last one.
    order.current = key > 0 ? order.indexOfKey(key) : -1;
    host.refreshGrid();
    const TouchLine* l = order.currentLine();
    host.stextbox[1] = l ? core::leftCp950(goodsName(host, l->goodno), 12) : QString();
    host.stextbox[2] = l ? l->line_no.toString() : QString::number(0);
    host.stextbox[10] = l ? l->tradeqty.toString(host.cQtydec) : QString::number(0);
    closingDisplays(host, tileClass(TileClass::thobjs).name, totals, false);
    if (marks.is({'4', 81}))
        host.click(host.shape9);
    return true;
}

} // namespace

void serverTileTouch(TouchHost& host, const TouchTile& tile)
{
    // A refused read leaves what the touch wrote so far and recounts nothing.
    ServerTouch t{host, tile, host.order, *host.marks, *host.catalog, *host.dialogs};
    if (t.run())
        t.finish();
}

} // namespace vn::touch
