// The sales chain: one touch on a sales tile, stage by stage, as its class
// row switches the stages on. Everything it changes lies in the host: the
// open order, its fields, the displays and the second screen.

#include "touch/sales/saletouch.h"

#include "core/cp950.h"
#include "touch/devices/secondscreen.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/tileclasses.h"
#include "touch/tiles/touchcatalog.h"
#include "touch/touchsettings.h"

namespace vn::touch {

namespace {

const Decimal kHundred(100);

// Turns a percentage into a factor with 6 decimals: 85 becomes 0.85. A rate of 0 reads as no rate
// set and gives 1, so goods or customers without one keep the full price.
Decimal percent(const Decimal& rate)
{
    return rate.isZero() ? Decimal(1) : rate.divided(kHundred, 6);
}

// Needs `host.marks` to be set; unlike the helper of the same name in the totals code, it does not
// test for null.
bool english(const TouchHost& host) { return host.marks->is({'0', 97}, u'!'); }

// Drops the decimals by integer division, so it cuts toward zero: 2.75 is 275 units at scale 2,
// and 275 / 100 gives 2. A value of -2.75 gives -2.
Decimal wholePart(const Decimal& d)
{
    std::int64_t unit = 1;
    for (int i = 0; i < d.scale(); ++i)
        unit *= 10;
    return Decimal(d.units() / unit, 0);
}

} // namespace

// Type 1 carries no points, type 3 takes them away and the others give them: a quantity of 5
// becomes 0, -5 or 5.
Decimal pointsPerUnit(int pointtype, const Decimal& pointqty)
{
    return pointtype == 1 ? Decimal(0) : pointtype == 3 ? -pointqty : pointqty;
}

// Lines are both written with this word and later recognised by it, so both sides have to ask
// here; a word from the other language mode would not match.
QString attachWord(const TouchHost& host)
{
    return english(host) ? kind::attachedEnglish : kind::attached;
}

// Reads the catalog on each call. An empty answer means no catalog, no code or unknown goods; for
// a whole list of lines screenRows() reads the names in one go.
QString goodsName(const TouchHost& host, const QString& goodno)
{
    if (!host.catalog || goodno.isEmpty())
        return {};
    const std::optional<TouchGoods> g = host.catalog->goodsByCode(goodno);
    return g ? g->goodname : QString();
}

// Level 0 or below is the plain list price. A level above the class's limit or above 9, the last
// index, gives 0, which choosePrice() later replaces by the list price.
Decimal levelPrice(const TouchGoods& g, int level, int maxLevel)
{
    if (level <= 0)
        return g.listprice[0];
    if (level > maxLevel || level > 9)
        return Decimal(0);
    return g.listprice[level];
}

// The tiers are tried by index and the first whose upper limit reaches the quantity wins, so they
// have to be stored in rising order. With limits 10 and 50, a quantity of 10 takes the first price
// and 12 the second. Limits of 0 are unused tiers and are skipped.
Decimal quantityBreakPrice(const TouchGoods& g, const Decimal& qty)
{
    for (int n = 0; n < 10; ++n)
        if (!g.maxqty[n].isZero() && !(g.maxqty[n] < qty))
            return g.mprice[n];
    // The quantity is above every limit: the last used tier applies, so with limits 10 and 50 a
    // quantity of 60 still gets the price of the 50 tier.
    for (int n = 9; n >= 0; --n)
        if (!g.maxqty[n].isZero() && g.maxqty[n] < qty)
            return g.mprice[n];
    return g.listprice[0];
}

// Tests the date range and, apart from it, a time of day that applies on each day of the range.
// Both ends count. A row without an end date never holds; one without a start date holds only if
// the caller passes `nullOpensStart`.
bool promotionWindowHolds(const PromotionRow& row, const QDate& date, const QTime& time, bool nullOpensStart)
{
    if (row.begdate.isNull() ? !nullOpensStart : date < row.begdate)
        return false;
    if (row.enddate.isNull() || date > row.enddate)
        return false;
    auto hhmm = [](int h, int mi) {
        return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0'));
    };
    // Both sides are zero-padded, so comparing the texts compares the times. Seconds are dropped,
    // which keeps the closing minute in: 18:00:59 still fits a window that ends at 18:00.
    const QString now = time.toString(QStringLiteral("HH:mm"));
    return hhmm(row.beghour, row.begmin) <= now && now <= hhmm(row.endhour, row.endmin);
}

// Offers the add-on goods of a quantity promotion once enough of the main goods are in the order.
// Returns the index of the appended line, or -1 when the threshold is not met or the offer is
// declined; the order is unchanged then.
int offerAddOn(TouchHost& host, TouchOrder& order, const TouchGoods& goods, const PromotionRow& row,
               const std::optional<TouchGoods>& addOn, bool gamount)
{
    const QString& goodno = goods.goodno;
    Decimal counted(0);
    // Counts what may still earn an offer. Lines marked "Y" in `gnote15` have already been used
    // for one, and attached, discount and promotion lines do not count.
    for (const TouchLine& x : order.lines) {
        const QString k = x.okind.trimmed();
        if (x.goodno == goodno && k != kind::attached && k != kind::discount && k != kind::promotion
            && x.gnote15.trimmed() != u"Y")
            counted += x.tradeqty.rounded(host.cQtydec);
    }
    // With a threshold of 3, a counted quantity of 2 ends here and 3 goes on. A threshold of 0 or
    // less makes no offer.
    if (!(row.tradeqty > Decimal(0)) || row.tradeqty > counted)
        return -1;
    const Decimal addOnLineNo = (order.lines.isEmpty() ? Decimal(0) : order.lines.last().line_no) + Decimal(1);
    AddOnOffer offer;
    offer.lcMgoodname = goods.goodname;
    offer.lcRet_goodno = row.goodno2;
    offer.lcRet_goodname = addOn ? addOn->goodname : QString();
    offer.lnRet_gcost = addOn ? addOn->cost : Decimal(0);
    offer.lnRet_listprice = addOn ? addOn->listprice[0] : Decimal(0);
    // The whole part of the threshold over the counted quantity, times the add-on quantity.
    offer.lnMaxqty = counted.isZero() ? Decimal(0) : wholePart(row.tradeqty.divided(counted, 6)) * row.tradeqty2;
    const AddOnAnswer a = host.dialogs->getitemg(offer);
    if (!(a.lnRet_gqty > Decimal(0)) || a.lnRet_ok != 1)
        return -1;
    // Marks the goods as used, so the next touch does not offer again for the same quantity.
    // Attached lines are left out because their `gnote15` holds the component quantity per unit,
    // which accumulateOrAppend() reads back.
    for (TouchLine& x : order.lines)
        if (x.goodno == goodno && x.okind.trimmed() != kind::attached)
            x.gnote15 = QStringLiteral("Y");
    TouchLine add;
    add.line_no = addOnLineNo;
    add.goodno = row.goodno2;
    add.tradeqty = a.lnRet_gqty;
    // A promotion price above 0 is taken as it is; otherwise the percentage applies to the
    // add-on's list price: 80 percent of 50 gives 40.
    add.saleprice = row.promprice > Decimal(0)
        ? row.promprice
        : (row.promdis * offer.lnRet_listprice).divided(kHundred, 9).rounded(host.cPridec);
    add.saleprice2 = add.saleprice;
    add.cost = offer.lnRet_gcost;
    add.okind = kind::promotion;
    // The add-on line is marked as well, so it cannot count toward a later offer.
    add.gnote15 = QStringLiteral("Y");
    if (gamount)
        add.gamount = (add.tradeqty * add.saleprice).rounded(host.cAmodec);
    return order.appendKeyed(add);
}

// Lines without a goods name, such as the process steps that have no goods code, show the name
// they carry themselves.
ScreenRow screenRowNamed(const TouchLine& l, const QString& goodsName)
{
    ScreenRow r;
    r.pkno = l.pkno;
    const QString name = goodsName.trimmed();
    r.goodname2 = name.isEmpty() ? l.goodname2.trimmed() : name;
    r.okind = l.okind;
    r.gnote2 = l.gnote2;
    r.rem = l.rem;
    r.prtmark = l.prtmark;
    r.tradeqty = l.tradeqty;
    r.saleprice = l.saleprice;
    r.tunitqty = l.tunitqty;
    r.bpkno = l.bpkno;
    return r;
}

ScreenRow screenRow(const TouchHost& host, const TouchLine& l)
{
    return screenRowNamed(l, goodsName(host, l.goodno));
}

// The same rows as screenRow() gives, but with one catalog read for all the lines. The answer is
// looked up by trimmed code; needs `host.catalog`.
QList<ScreenRow> screenRows(const TouchHost& host, const QList<TouchLine>& lines)
{
    QStringList codes;
    for (const TouchLine& l : lines)
        codes.append(l.goodno);
    const QHash<QString, GoodsBrief> goods = host.catalog->goodsBriefs(codes);
    QList<ScreenRow> rows;
    rows.reserve(lines.size());
    for (const TouchLine& l : lines)
        rows.append(screenRowNamed(l, goods.value(l.goodno.trimmed()).goodname));
    return rows;
}

// ---------------------------------------------------------------------------

namespace {

// The state of one touch on a sales tile. saleTouch() builds it, run() takes it through the
// stages, and each stage reads what earlier ones left here: the goods, then the price, then the
// line's key. It holds references into the host and the class row, so it must not outlive the
// call.
struct Touch {
    TouchHost& host;
    const SaleRules& r;
    const TouchTile& tile;
    TouchOrder& order;
    const TouchMarks& marks;
    TouchDialogs& dialogs;
    const SecondScreenRule* screen;   // the class's second screen, if it has one

    QString code;                 // the tile's code, trimmed
    QString goodno;               // the goods code it finds
    // A copy of the master record; lookUp() clears its weight fields when weighing is off, which
    // changes nothing in the catalog.
    std::optional<TouchGoods> goods;
    int level = 0;
    Decimal customerRate = Decimal(1);
    // Set when the goods were found through the code part of a combination code; only then is
    // `pricePart` used as the price.
    bool split = false;
    Decimal pricePart;
    QString remarkPart;
    Decimal price;                // the price as the price stages chose it
    // The price came from a level, a rate or a customer's price. promotions() then replaces it
    // only by a lower one and holds it to the goods' limit price.
    bool priority = false;
    Decimal cost;
    Decimal newLineNo;
    // The line's `pkno`, not its index. process() sets it to -1 on cancel, which makes run() stop.
    int key = 0;                  // the line of this touch; 0 none
    bool accumulated = false;
    bool added = false;           // a line of this touch was appended
    bool weighedZero = false;
    Decimal touchQty;             // the quantity this touch added
    // Set by a timed promotion that forbids selling the goods today; the line is taken out again.
    bool refused = false;

    bool holds(Mark m, QChar c = u'1') const { return marks.is(m, c); }
    QStringList fields;           // the class's second-screen fields, read once a touch
    // Splits the field list on first use. A class without a second screen gets an empty list.
    const QStringList& screenFields()
    {
        if (screen && fields.isEmpty())
            fields = SecondScreen::fieldList(screen->fields);
        return fields;
    }
    // Whether this class writes its lines' rows as it adds and changes them.
    bool screenDetail() const
    {
        // Classes with the FullSync detail are not written here; secondScreenSummary() brings
        // their rows in step after the totals.
        return screen && screen->detail == SecondScreenRule::Detail::AppendAndRefresh
            && secondScreenDetailOn(*screen, marks.settings());
    }
    void tell(const QString& text) const { dialogs.tell(text); }
    // Looked up afresh on each call, because appending to the order may move its lines in memory.
    // Callers have to expect null.
    TouchLine* line() { return key ? order.byKey(key) : nullptr; }

    bool run();
    bool stopSale();
    void customerTerms();
    void lookUp();
    void choosePrice();
    void photo();
    bool weighingGate() const;
    WeighResult weigh();
    void accumulateOrAppend();
    void safetyWarning(const Decimal& lineQty);
    void quantityBreak();
    void bom();
    void promotions();
    void pairing();
    void people();
    void process();
    void closing();
};

// Returns false, after telling the cashier, when the goods may not be sold. It tests the tile's
// code as it stands, before any barcode, combination code or unit choice is resolved.
bool Touch::stopSale()
{
    if (r.stop == StopCheck::EndSales) {
        const std::optional<StopSale> s = host.catalog->stopSale(code);
        // Both dates count as stopped days. A stop without an end date does not block; one without
        // a start date has been running since before today.
        if (s && s->gmark == 0 && !s->eesdate.isNull()
            && (s->besdate.isNull() || s->besdate <= host._xtoday) && host._xtoday <= s->eesdate) {
            tell(QStringLiteral("S 此商品目前於") + host.dateText(s->besdate) + u'~' + host.dateText(s->eesdate)
                 + QStringLiteral("停賣狀態,請選擇其它商品"));
            return false;
        }
    } else if (r.stop == StopCheck::StopMark) {
        const std::optional<TouchGoods> g = host.catalog->goodsByCode(code);
        if (g && g->stopmark == 1) {
            tell(msg::stopped);
            return false;
        }
    }
    return true;
}

// Takes the price level and discount factor of the customer in `fgetkey2`. An unknown customer
// leaves level 0 and factor 1, which means list prices. Has to run before choosePrice().
void Touch::customerTerms()
{
    if (!r.customerTerms && !r.rentalPrice)
        return;
    const std::optional<TouchCustomer> c = host.catalog->customer(host.fgetkey2.trimmed());
    if (c) {
        level = c->outside;
        if (r.customerRate)
            customerRate = percent(c->discrate);
    }
    // This switch drops only the level; the customer's discount factor stays.
    if (holds(r.clearLevel, u'0'))
        level = 0;
}

// Turns the tile's code into goods in up to three steps: the goods part of a combination code,
// else the whole code, then the unit chosen by the cashier. `goods` stays empty when nothing
// matches, and run() tells so.
void Touch::lookUp()
{
    const TouchCatalog& cat = *host.catalog;
    auto find = [&](const QString& c) -> std::optional<TouchGoods> {
        if (std::optional<TouchGoods> g = cat.goodsByCode(c))
            return g;
        // The goods code goes first; the barcode is tried only in classes that allow it.
        return r.barcode ? cat.goodsByBarcode(c) : std::nullopt;
    };
    goodno = code;
    if (holds(r.combination)) {
        // Positions come from the marks and count from 1: start 3 and length 5 cut "12345" out of
        // "2112345678". An unset start or length gives an empty part.
        auto part = [&](int startPos, int lenPos) {
            const int start = marks.number({'5', startPos, 2});
            const int len = marks.number({'5', lenPos, 2});
            return start > 0 && len > 0 ? code.mid(start - 1, len) : QString();
        };
        const QString codePart = part(207, 209);
        pricePart = Decimal::parse(part(211, 213).trimmed()).value_or(Decimal(0));
        remarkPart = part(215, 217);
        // An empty or unknown goods part leaves `split` false, so the whole code is tried next and
        // the price part is ignored.
        if (!codePart.isEmpty())
            if (std::optional<TouchGoods> g = find(codePart)) {
                goodno = g->goodno;
                split = true;
            }
    }
    if (!split)
        if (std::optional<TouchGoods> g = find(code))
            goodno = g->goodno;
    if (holds(r.unitChoice)) {
        const QList<UnitRow> units = cat.units(goodno);
        // The window's answer replaces the code; it is asked only when there is something to
        // choose from.
        if (units.size() > 1)
            goodno = dialogs.lookpgood(units, goodno).trimmed();
    }
    // Read again, since the unit choice may have moved to another goods code.
    goods = cat.goodsByCode(goodno);
    // With this mark off, the goods count as not weighed: weighingGate() then refuses and no tare
    // is left.
    if (goods && !holds({'0', 172})) {
        goods->weightmk = 0;
        goods->wgw = Decimal(0);
        goods->gw = Decimal(0);
    }
}

// Picks the unit price in `price` and sets `priority`. The sources are tried from the most
// specific down, and whatever gives 0 ends at the list price. Needs `goods`.
void Touch::choosePrice()
{
    const TouchGoods& g = *goods;
    const Decimal list = g.listprice[0];
    const Decimal goodsRate = percent(g.discrate);
    const Decimal lp = levelPrice(g, level, r.maxLevel);
    price = list;
    priority = false;
    if (r.rentalPrice) {
        // A rental at a level without its price charges nothing, as the level says.
        price = holds(r.priceSource, u'0') ? list : (level >= 1 && level <= 5 ? g.listprice[level] : list);
        return;
    }
    const QChar source = marks.first(r.priceSource);
    // A price read from the code beats the others, and a discount item with a negative list price
    // keeps it, so no level or rate changes the deduction. A source mark outside 1 to 5 leaves the
    // list price.
    if (r.price == PriceTable::Full) {
        if (split)
            price = pricePart;
        else if (list.isNegative() && g.kindno.startsWith(QStringLiteral("折扣")))
            price = list;
        else if (source == u'1') {
            price = lp;
            priority = level != 0 && !lp.isZero();
        } else if (source == u'2') {
            // A level price of 200 with a goods rate of 90 gives 200 * 0.9 = 180. A rate of 100
            // makes the factor 1 and so claims no priority.
            price = (lp * goodsRate).rounded(host.cPridec);
            priority = goodsRate != Decimal(1);
        } else if (source == u'3') {
            price = (lp * customerRate).rounded(host.cPridec);
            priority = customerRate != Decimal(1);
        } else if (source == u'4') {
            // The price listed for this goods and customer on today's date. Without one the 0
            // falls through to the list price below, without priority.
            const std::optional<Decimal> p = host.catalog->listedPrice(goodno, host.fgetkey2.trimmed(), host.clock().date());
            price = p.value_or(Decimal(0));
            priority = p.has_value();
        } else if (source == u'5') {
            const std::optional<Decimal> p = host.catalog->latestPrice(goodno, host.fgetkey2.trimmed());
            price = p.value_or(Decimal(0));
            priority = p.has_value();
        }
    } else if (r.price == PriceTable::Levels) {
        // This table never sets `priority`, so a timed promotion price replaces the price chosen
        // here even when it is higher.
        if (source == u'1')
            price = lp;
        else if (source == u'2')
            price = (lp * goodsRate).rounded(host.cPridec);
        else if (source == u'3')
            price = (lp * customerRate).rounded(host.cPridec);
    }
    // No price found means the list price, not a free sale; this also covers a level out of range
    // and an empty price part.
    if (price.isZero())
        price = list;
    if (r.goodsPromotion) {
        const QDate today = host.clock().date();
        // The goods' own promotion needs an end date, while a missing start date leaves it open.
        // It replaces the price chosen above and leaves `priority` as it is.
        if (!g.epdate.isNull() && (g.bpdate.isNull() || g.bpdate <= today) && today <= g.epdate && !g.promprice.isZero())
            price = g.promprice;
    }
}

void Touch::photo()
{
    if (!r.photo || host.nPshowipicx != 1)
        return;
    const QString path = goods->photopath.trimmed();
    // The empty picture is shown when the path is blank, the file test is not set or the file is
    // not there.
    host.photo = !path.isEmpty() && host.fileExists && host.fileExists(path) ? path : host.emptyPhoto;
}

// True only when the class, the goods and all the switches ask for the scale. Otherwise the touch
// counts as quantity 1.
bool Touch::weighingGate() const
{
    if (!r.weigh || !goods || goods->weightmk != 1)
        return false;
    if (!holds({'0', 172}) || !holds({'0', 173}, u'0'))
        return false;
    if (r.gate183 && !holds({'0', 183}, u'0'))
        return false;
    if (r.noWeightSwitch && host.pnoweight)
        return false;
    return true;
}

WeighResult Touch::weigh()
{
    WeighAsk ask;
    ask.copy = *r.weigh;
    ask.tare = r.weigh == WeighCopy::Basic ? goods->wgw : goods->gw;
    // The tare question is handed over as a callback, for the copy and the goods that call for it;
    // in the other cases `ask.tare` stands alone.
    if (r.weigh == WeighCopy::TareEntry && holds({'0', 192}) && goods->taremk == 1)
        ask.askTare = [this] { return dialogs.gettare(); };
    WeighResult w = host.scale ? host.scale->weigh(ask) : WeighResult{};
    // A weight at or below the tare is no reading: it would be a refund line.
    if (!(w.qty > Decimal(0)))
        w.qty = Decimal(0);
    return w;
}

// Only warns; the sale goes on. `lineQty` is the whole quantity of the line, so with 10 in stock,
// a safety stock of 8 and a line of 4 the 6 left over brings the message.
void Touch::safetyWarning(const Decimal& lineQty)
{
    if (!holds(r.safety))
        return;
    const Decimal left = goods->quantity - lineQty;
    if (left < goods->safeqty)
        tell(QStringLiteral("S注意!銷售後庫存量:") + u' ' + left.toString(host.cQtydec) + u' ' + QStringLiteral("將小於安全庫存"));
}

// Adds the touch to an existing line of the same goods, or appends a new one. Sets `key`,
// `touchQty` and either `accumulated` or `added`, on which the later stages depend; after a zero
// weight or a set window neither flag is set.
void Touch::accumulateOrAppend()
{
    const QString attach = attachWord(host);
    const bool gate = weighingGate();
    if (holds(r.accumulate)) {
        for (TouchLine& l : order.lines) {
            // The first line of the goods that is not a component of something else takes the
            // quantity. Its price is kept here; the stages that follow may still change it.
            if (l.goodno != goodno || l.isAttached(attach))
                continue;
            key = l.pkno;
            Decimal qty(1);
            if (gate) {
                // A zero weight is told and adds nothing, but the line still counts as touched and
                // the later stages run on it.
                qty = weigh().qty;
                if (qty.isZero())
                    tell(msg::zeroWeight);
            }
            touchQty = qty;
            l.tradeqty += qty;
            if (r.gamount)
                l.gamount = (l.tradeqty * l.saleprice).rounded(host.cAmodec);
            // The quantity in parent units: 3 pieces with `pqty` 12 make 36. A `pqty` of 0 counts
            // as 1.
            if (r.parentQty)
                l.wtradeqty = l.tradeqty * (goods->pqty.isZero() ? Decimal(1) : goods->pqty);
            const Decimal newQty = l.tradeqty;
            safetyWarning(newQty);
            // Component quantities are worked out anew from the quantity per unit that bom()
            // stored in `gnote15`: 0.5 per unit with a new quantity of 3 gives 1.5. Adding to the
            // old value instead would pile up rounding errors.
            for (TouchLine& c : order.lines)
                if (c.prodno == goodno && c.isAttached(attach))
                    c.tradeqty = (Decimal::parse(c.gnote15).value_or(Decimal(0)) * newQty).rounded(host.cQtydec);
            // All rows are refreshed, because the component lines may have changed as well.
            if (screenDetail())
                for (const ScreenRow& row : screenRows(host, order.lines))
                    host.outputs->refreshRow(row, screenFields());
            accumulated = true;
            return;
        }
    }
    Decimal qty(1);
    WeighResult w;
    if (gate) {
        w = weigh();
        qty = w.qty;
        if (qty.isZero()) {
            tell(msg::zeroWeight);
            // No line is made for a zero weight. The flag keeps run() from working on a line, and
            // `key` takes the order's highest key so far, so a class that follows the key does not
            // point at a new line.
            weighedZero = true;
            key = order.header.iMaxno;
            return;
        }
    }
    touchQty = qty;
    if (r.bom == BomRule::SetWindow && host.marks->is({' ', 399}, u'!') && goods->bommark == 1) {
        // The set window gets a fresh key to work with. No line is appended here and `added` stays
        // false, so later stages find a line only if one carries this key.
        key = ++order.header.iMaxno;
        dialogs.bomadd(key);
        return;
    }
    TouchLine l;
    l.line_no = newLineNo;
    l.goodno = goodno;
    l.tradeqty = qty;
    l.saleprice = l.saleprice2 = price;
    // The basic copy puts the remark part of the code before the weight text; the other weighing
    // copies keep the text alone.
    if (r.weigh == WeighCopy::Basic)
        l.rem = remarkPart + u' ' + w.text;
    else if (r.weigh)
        l.rem = w.text;
    l.cost = cost;
    l.stax = goods->stax;
    if (r.gamount)
        l.gamount = (qty * price).rounded(host.cAmodec);
    if (r.parentCode)
        l.goodno2 = goods->pgoodno;
    if (r.parentQty)
        l.wtradeqty = qty * (goods->pqty.isZero() ? Decimal(1) : goods->pqty);
    // The goods' five rates are copied only when both switches are on.
    if (holds(r.ratesA) && holds(r.ratesB))
        for (int i = 0; i < 5; ++i)
            l.rate[i] = goods->gdrate[i];
    if (r.points)
        l.pointqty = pointsPerUnit(goods->pointtype, goods->pointqty);
    if (r.timedUnits)
        l.tunitqty = goods->tunitqty;
    if (r.amountField) {
        l.amount = price;
        if (holds({'2', 340})) {
            // The price in the order's currency: 310 at a rate of 31 gives 10. A rate of 0 counts
            // as 1, and without the second mark the price is taken over unconverted.
            const Decimal rate = order.header.exrate.isZero() ? Decimal(1) : order.header.exrate;
            l.oprice = holds({'2', 344}) ? price.divided(rate, 9).rounded(host.cOpridec) : price;
            l.oamount = l.oprice;
        }
    }
    // Each new line opens a group of its own.
    if (r.groupKey)
        l.bpkno = ++order.header.bmaxno;
    const int at = order.appendKeyed(l);
    // The key is read back from the stored line; the local `l` is a copy.
    key = order.lines[at].pkno;
    added = true;
    if (r.goodsProDates) {
        const QDate today = host.clock().date();
        // Here both dates have to be set, unlike the goods promotion in choosePrice(). The line
        // gets this price while `price` keeps the chosen one.
        if (!goods->probdate.isNull() && !goods->proedate.isNull() && goods->probdate <= today && today <= goods->proedate)
            order.lines[at].saleprice = order.lines[at].saleprice2 = goods->proprice;
    }
    // After the price change above, so the row shows the price the line really has.
    if (screenDetail())
        host.outputs->appendRow(screenRow(host, order.lines[at]), screenFields());
    safetyWarning(qty);
}

void Touch::quantityBreak()
{
    TouchLine* l = line();
    // Under quantity breaks the tiers set the price of every goods: one
    // without tiers sells at its list price, whatever the price stage chose.
    if (!l || !holds(r.quantityBreak))
        return;
    // Uses the whole quantity of the line, so accumulated touches can reach a further tier.
    // `price` is set too, because a percentage promotion later starts from it.
    price = quantityBreakPrice(*goods, l->tradeqty);
    l->saleprice = l->saleprice2 = price;
    l->discrate = kHundred;
    if (r.gamount)
        l->gamount = (l->tradeqty * l->saleprice).rounded(host.cAmodec);
}

// Adds the component lines of goods made up of others. Only a newly appended line gets them: on an
// accumulated one they already exist and accumulateOrAppend() has scaled them.
void Touch::bom()
{
    if (!added)
        return;
    if (r.bom != BomRule::Components || host._xSoftverno != QStringLiteral("001") || !holds({'7', 84}))
        return;
    if (goods->cobmk != 1 || !host.catalog->hasBom(goodno))
        return;
    const bool scost = marks.first(r.costMark) == r.scostWhen;
    for (const BomLine& b : host.catalog->bomLines(goodno)) {
        const std::optional<TouchGoods> part = host.catalog->goodsByCode(b.goodno);
        TouchLine c;
        c.line_no = Decimal(order.header.iMaxno + 1);
        c.goodno = b.goodno;
        c.tradeqty = b.bomqty;
        // Components are free; the price stands on the main line.
        c.saleprice = Decimal(0);
        c.cost = part ? (scost ? part->scost : part->cost) : Decimal(0);
        c.okind = attachWord(host);
        // `prodno` and `gnote15` tie the component to its main goods: accumulating scales it
        // through them, and a refused sale finds it by `prodno`.
        c.prodno = goodno;
        c.gnote15 = b.bomqty.toString(host.cQtydec);
        const int at = order.appendKeyed(c);
        if (screenDetail())
            host.outputs->appendRow(screenRow(host, order.lines[at]), screenFields());
    }
}

// Applies the timed price promotion first and then the quantity offer, and takes the line out
// again when the timed promotion forbids today. The caller has to make sure that `r.promotions` is
// set.
void Touch::promotions()
{
    const PromotionMarks& p = *r.promotions;
    TouchLine* l = line();
    if (!l)
        return;
    // Kept as a number, since offerAddOn() appends a line and `l` may not be valid afterwards.
    const int lineKey = l->pkno;
    const QDateTime now = host.clock();
    const QDate date = now.date();
    const int weekday = now.date().dayOfWeek();
    const Decimal limit = goods->limitprice;
    // Raises a price below the goods' limit price to that limit: 75 with a limit of 80 becomes 80.
    auto floor = [&](TouchLine& x) {
        if (x.saleprice2 < limit)
            x.saleprice = x.saleprice2 = limit;
    };
    // Under this switch a special price is treated like a list price, so promotions replace it.
    if (holds(p.clearPriority, u'0'))
        priority = false;
    const bool timed = holds(p.timed);
    const bool quantity = holds(p.quantity);
    if (!timed && !quantity && priority)
        floor(*l);

    if (timed) {
        std::optional<PromotionRow> row;
        // The first row whose window holds is used, so the catalog's order decides between
        // overlapping promotions.
        for (const PromotionRow& each : host.catalog->promotion1(goodno))
            if (promotionWindowHolds(each, date, now.time(), false)) {
                row = each;
                break;
            }
        if (!row) {
            if (priority)
                floor(*l);
        } else {
            // No day marked at all means every day. Weekdays run from 1 for Monday to 7 for
            // Sunday.
            bool anyDay = row->day10 == 1;
            for (int d = 1; d <= 7; ++d)
                anyDay = anyDay || row->day[d] == 1;
            const bool marked = row->day[weekday] == 1;
            if (anyDay && !marked) {
                // With Saturday and Sunday marked, a Wednesday keeps the normal price; if `day10`
                // is 1 as well, the goods cannot be sold on Wednesday at all.
                refused = row->day10 == 1;
            } else {
                // From the price this touch chose, so a second touch on an
                // accumulated line does not take the percentage off again.
                std::optional<Decimal> promo;
                // A fixed promotion price goes before a percentage; with neither, the line stays
                // as it is.
                if (!row->promprice.isZero())
                    promo = row->promprice;
                else if (!row->promdis.isZero())
                    promo = (price * row->promdis).divided(kHundred, 9).rounded(host.cPridec);
                if (promo) {
                    // An ordinary price gives way to the promotion outright. A priority price
                    // gives way only to a lower one and not below the limit: 90 against a
                    // promotion of 70 with limit 75 sells at 75, and against 80 with the same
                    // limit at 80.
                    if (!priority) {
                        l->saleprice = l->saleprice2 = *promo;
                        l->okind = kind::promotion;
                    } else if (price > *promo) {
                        if (*promo < limit) {
                            l->saleprice = l->saleprice2 = limit;
                        } else {
                            l->saleprice = l->saleprice2 = *promo;
                            l->okind = kind::promotion;
                        }
                    } else {
                        // The touch's own price is the better one, so it is put back on the line,
                        // which may hold another from an earlier touch, and then held to the
                        // limit.
                        l->saleprice = l->saleprice2 = price;
                        floor(*l);
                    }
                    if (r.gamount)
                        l->gamount = (l->tradeqty * l->saleprice).rounded(host.cAmodec);
                }
            }
        }
    }
    // Sent before the offer below, which can append to the order and leave `l` pointing at nothing
    // valid.
    if (screenDetail())
        host.outputs->refreshRow(screenRow(host, *l), screenFields());

    // Neither a refused line nor one with a priority price earns an add-on offer.
    if (quantity && !refused && !priority) {
        std::optional<PromotionRow> row;
        for (const PromotionRow& each : host.catalog->promotion2(goodno))
            if (promotionWindowHolds(each, date, now.time(), false)) {
                row = each;
                break;
            }
        bool anyDay = false;
        if (row)
            for (int d = 1; d <= 7; ++d)
                anyDay = anyDay || row->day[d] == 1;
        // Days work as above but without `day10`: an unmarked day just makes no offer.
        if (row && (!anyDay || row->day[weekday] == 1)) {
            const std::optional<TouchGoods> addOn = host.catalog->goodsByCode(row->goodno2);
            const int at = offerAddOn(host, order, *goods, *row, addOn, r.gamount);
            if (at >= 0 && screenDetail())
                host.outputs->appendRow(screenRow(host, order.lines[at]), screenFields());
        }
    }

    if (refused) {
        tell(msg::timedOnly);
        // The refused line goes with the component lines it brought.
        QList<int> gone{lineKey};
        const QString attach = attachWord(host);
        for (const TouchLine& x : order.lines)
            if (x.isAttached(attach) && x.prodno == goodno && (accumulated || x.pkno > lineKey))
                gone.append(x.pkno);
        if (!added)
            for (const TouchLine& x : order.lines)
                if (x.isAttached(attach) && x.prodno == goodno && !gone.contains(x.pkno))
                    gone.append(x.pkno);
        order.removeKeys(gone);
        // Their second-screen rows are marked deleted by bringing the rows
        // in step with the order.
        if (screenDetail())
            host.outputs->synchronise(screenRows(host, order.lines), screenFields());
        // From here on line() gives null and no stage touches the removed line.
        key = 0;
    }
}

// Offers goods at a special price to go with the touched one. The rows are looked up by the tile's
// own code and tested against the order's trade date and time, not the clock.
void Touch::pairing()
{
    if (!holds(r.pairing))
        return;
    host.focus = QStringLiteral("scmdbtn28");
    // Runs before anything is looked up, so it happens even when no pairing is on offer.
    host.click(host.scmdbtn28);
    QList<PairingRow> offered;
    const QDate d = order.header.tradedate;
    const QTime t = order.header.tradetime;
    for (const PairingRow& p : host.catalog->pairings(tile.pgoodno.trimmed()))
        if (p.promtype == 2 && !p.pbdate.isNull() && !p.pedate.isNull() && p.pbdate <= d && d <= p.pedate
            && p.pbtime <= t && t <= p.petime)
            offered.append(p);
    if (offered.isEmpty())
        return;
    // Offers that end soonest come first; equal ones keep the catalog's order.
    std::stable_sort(offered.begin(), offered.end(), [](const PairingRow& a, const PairingRow& b) {
        return std::tie(a.pedate, a.pbtime, a.promtype) < std::tie(b.pedate, b.pbtime, b.promtype);
    });
    const QString chosen = dialogs.getpromo(offered).trimmed();
    if (chosen.isEmpty())
        return;
    const PairingRow* row = nullptr;
    for (const PairingRow& p : offered)
        if (p.promono.trimmed() == chosen)
            row = &p;
    if (!row)
        return;
    const std::optional<TouchGoods> paired = host.catalog->goodsByCode(row->goodno2);
    // Read once for both lines: with 5 as the highest number the paired goods get 6 and their
    // discount 6.1, which sorts right after them.
    const Decimal top = order.maxLineNo();
    TouchLine pl;
    pl.goodno = row->goodno2;
    pl.tradeqty = touchQty;
    pl.cost = paired ? paired->cost : Decimal(0);
    pl.line_no = top + Decimal(1);
    // Type 1 sells at the pairing price. Otherwise the goods stand at list price and a separate
    // discount line takes `mdis` off: 50 and -10 make 40.
    pl.saleprice = pl.saleprice2 = row->promt2 == 1 ? row->mprice : (paired ? paired->listprice[0] : Decimal(0));
    order.appendKeyed(pl);
    if (row->promt2 != 1) {
        TouchLine dl;
        dl.goodno = marks.text({'6', 12, 20}).trimmed();
        dl.rem = QStringLiteral("搭配促銷單品折讓(") + row->mdis.toString(host.cPridec) + QStringLiteral("元)");
        dl.saleprice = dl.saleprice2 = -row->mdis;
        dl.tradeqty = touchQty;
        dl.line_no = top + Decimal("1.1");
        dl.okind = kind::discount;
        order.appendKeyed(dl);
    }
}

void Touch::people()
{
    if (!holds(r.people) || goods->peoplemk != 1)
        return;
    const int n = dialogs.peopleadd();
    // The number goes to the line this touch added, else to the last line of the order. With an
    // empty order the question is asked but the answer is dropped.
    TouchLine* l = added ? line() : (order.lines.isEmpty() ? nullptr : &order.lines.last());
    if (l)
        l->peopleqty = n;
}

// Sells goods with work steps: the window gives steps, quantity and price, and the result is one
// main line followed by a free line for each chosen step. It takes the place of
// accumulateOrAppend() and sets `key` and `added` in the same way.
void Touch::process()
{
    QList<ProcessStep> steps = host.catalog->processSteps(goodno);
    for (ProcessStep& s : steps) {
        // Cleared so that the marks found after the window closes are the cashier's own.
        s.mkspec.clear();
        s.chomk = false;
    }
    const ProcessAnswer a = dialogs.prbom1(!holds({'7', 26}, u'0'), steps);
    if (a.lnCancelmk == 0) {
        key = -1;   // cancelled: nothing further runs
        return;
    }
    QString keyList;
    QList<ProcessStep> chosen;
    for (const ProcessStep& s : steps)
        if (s.chomk) {
            chosen.append(s);
            // Each key is followed by a comma, the last one too: steps 3 and 7 give "3,7,".
            keyList += QString::number(s.pkno) + u',';
        }
    // Main line and steps share this number, which is what holds them together as a group.
    const int group = ++order.header.bmaxno;
    Decimal top = order.maxLineNo();
    TouchLine main;
    main.line_no = top + Decimal(1);
    main.goodno = goodno;
    main.tradeqty = a.lnPrtradeqty;
    main.saleprice = main.saleprice2 = a.lnPramount;
    main.cost = cost;
    main.stax = goods->stax;
    main.pklist1 = keyList;
    main.pklist2 = a.lcPklist2;
    main.pklist3 = a.lcPklist3;
    main.bpkno = group;
    // Taken from the main line before the steps are appended, so `key` does not end up on a step.
    key = order.lines[order.appendKeyed(main)].pkno;
    for (const ProcessStep& s : chosen) {
        TouchLine step;
        top = order.maxLineNo();
        step.line_no = top + Decimal(1);
        // The leading "-" marks a step; QtyRule::SoldWhole leaves such lines out of the quantity.
        step.goodname2 = u'-' + s.mkname.trimmed();
        step.tradeqty = a.lnPrtradeqty;
        step.saleprice = step.saleprice2 = Decimal(0);
        step.rem = s.mkspec.trimmed();
        step.pklist1 = keyList;
        step.okind = kind::attached;
        step.bpkno = group;
        order.appendKeyed(step);
    }
    // Renumbers the whole order, which also turns in-between numbers into whole ones: 1, 1.1, 2
    // becomes 1, 2, 3.
    for (int i = 0; i < order.lines.size(); ++i)
        order.lines[i].line_no = Decimal(i + 1);
    order.makeLastCurrent();
    added = true;
}

void Touch::closing()
{
    // Either switch is enough, and the click happens once even when both are on.
    if (holds(r.hook) || holds(r.hook2))
        host.click(r.hookShape64 ? host.shape64 : host.shape9);
}

// Takes the touch through its stages in a fixed order. False means the touch ended early, on a
// blank code, stopped goods or a cancelled window, and saleTouch() then leaves totals and displays
// alone. Unknown goods give true, so the screen is still recounted.
bool Touch::run()
{
    code = tile.pgoodno.trimmed();
    if (code.isEmpty())
        return false;
    if (!stopSale())
        return false;
    // Read by the tile's code, before a unit choice or a combination code can lead to other goods.
    int pgmark = 0;
    if (r.pgmarkHook)
        if (std::optional<TouchGoods> g = host.catalog->goodsByCode(code))
            pgmark = g->pgmark;
    // Taken before any stage appends a line.
    newLineNo = order.maxLineNo() + Decimal(1);
    customerTerms();
    lookUp();
    if (!goods) {
        tell(r.englishMissing && english(host) ? msg::noGoodsEnglish : msg::noGoods);
    } else {
        cost = marks.first(r.costMark) == r.scostWhen && r.costMark.isSet() ? goods->scost : goods->cost;
        choosePrice();
        photo();
        // The process window has already settled price and quantity, so the price and promotion
        // stages below are skipped for such goods.
        if (r.processGoods && goods->prmark != 0) {
            process();
            if (key < 0)
                return false;
        } else {
            accumulateOrAppend();
        }
        if (!weighedZero && key > 0 && !(r.processGoods && goods->prmark != 0)) {
            quantityBreak();
            if (pgmark == 1) {
                // Made current before the click, so what runs behind it finds the touched line
                // selected.
                order.makeCurrent(key);
                host.click(host.shape48);
            }
            // Before the promotions, so that a refused line can take its components with it.
            bom();
            if (r.bom == BomRule::Components)
                order.makeCurrent(key);
            if (r.promotions)
                promotions();
        }
        // These two run for any goods found, even after a zero weight or a refusal.
        pairing();
        people();
        // Only a reminder, and only for a new line: the sale stands.
        if (r.repeatWarning && added && goods->repeat == 1
            && host.catalog->soldOn(goodno, host.fgetkey2, host.dateFromText(host.getkey[1])))
            tell(msg::boughtToday);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

void showLineOnDisplays(TouchHost& host, const char* cls, const TouchLine& line, const QString& name,
                        const Decimal& qty, const Totals& totals)
{
    // A class without a pole rule shows nothing.
    const PoleRule* rule = poleRule(QString::fromLatin1(cls));
    if (!rule)
        return;
    const PoleChoice choice = choosePole(*rule, host.marks->settings());
    // A failed port test skips this touch's display step silently: the pole
    // display, and an 8-digit output that the mode chose by elimination.
    if (choice.portTest && !host.outputs->poleReady(host.pdispport))
        return;
    // Worked out from the quantity passed in, not the line's own, because a rental line counts by
    // `rentqty`.
    const Decimal amount = (qty * line.saleprice).rounded(host.cAmodec);
    const Decimal total = (totals.tax + totals.amount).rounded(host.cAmodec);
    using Output = PoleChoice::Output;
    if (choice.output == Output::Text || choice.output == Output::PriceTotal) {
        PoleShow s;
        s.priceTotal = choice.output == Output::PriceTotal;
        s.layout = choice.layout;
        s.kind = choice.priceTotal;
        s.width = choice.width;
        s.port = host.pdispport;
        s.name = name;
        s.asBuilt = rule->sendsAsBuilt;
        s.qty = qty;
        s.price = line.saleprice;
        s.amount = amount;
        s.total = total;
        s.qtyDec = host.cQtydec;
        s.priDec = host.cPridec;
        s.amoDec = host.cAmodec;
        host.outputs->pole(s);
    } else if (choice.output == Output::EightDigit) {
        switch (choice.eight) {
        case EightValue::Price: host.outputs->digits(line.saleprice.toString(host.cPridec), 1); break;
        case EightValue::LineAmount: host.outputs->digits(amount.toString(host.cAmodec), 1); break;
        case EightValue::Total: host.outputs->digits(total.toString(host.cAmodec), 2); break;
        case EightValue::Quantity: host.outputs->digits(digitsWeightText(host, line), 2); break;
        case EightValue::Nothing: break;
        }
    }
}

void closingDisplays(TouchHost& host, const char* cls, const Totals& totals, bool rental)
{
    const PoleRule* rule = poleRule(QString::fromLatin1(cls));
    if (!rule)
        return;
    const TouchOrder& order = rental ? host.rental : host.order;
    const TouchLine none;
    // With no current line an empty one stands in, so the displays are still written.
    const TouchLine* l = order.currentLine() ? order.currentLine() : &none;
    const QString name = rule->name == NameSource::GoodsName ? goodsName(host, l->goodno) : l->goodname2.trimmed();
    showLineOnDisplays(host, cls, *l, name, rental ? l->rentqty : l->tradeqty, totals);
}

// Gives the catty and tael of a weighed line as digits, read out of its remark. Unless both marks
// are on it is simply the line's quantity.
QString digitsWeightText(const TouchHost& host, const TouchLine& l)
{
    if (!(host.marks->is({'0', 176}) && host.marks->is({'0', 184})))
        return l.tradeqty.toString(host.cQtydec);
    const QString rem = l.rem;
    auto four = [](const QString& digits) { return digits.trimmed().rightJustified(4, u'0').right(4); };
    QString text;
    const int catty = rem.indexOf(u'斤');
    const int tael = rem.indexOf(u'兩');
    // Walks back from the unit sign to the first character that is no digit, so other text at the
    // start of the remark does not get in.
    auto numberBefore = [&](int end, int from) {
        QString n;
        for (int i = end - 1; i >= from && rem[i].isDigit(); --i)
            n.prepend(rem[i]);
        return n;
    };
    // Each unit fills four places: "12斤5兩" gives 0012 and 0005. A tael sign counts here only when
    // it stands after the catty sign.
    if (catty >= 0)
        text = four(numberBefore(catty, 0)) + four(tael > catty ? rem.mid(catty + 1, tael - catty - 1) : QString());
    else if (tael >= 0)
        text = QStringLiteral("    ") + four(numberBefore(tael, 0));
    else
        text = QString(8, u' ');
    text.replace(u'0', u' ');
    return text.trimmed();
}

// Sends the current line, item count and amount due to the second screen. It reads texts that
// orderTotals() writes, so the totals have to be counted first. Works on the open order, never on
// the rental.
void secondScreenSummary(TouchHost& host, const SecondScreenRule* rule, bool customer, const Totals& totals)
{
    if (!rule || !secondScreenOn(*rule, host.marks->settings()))
        return;
    TouchOrder& order = host.order;
    const TouchLine none;
    const TouchLine* l = order.currentLine() ? order.currentLine() : &none;
    ScreenSummary sum;
    sum.scr_line1 = rule->line1 == NameSource::GoodsName ? goodsName(host, l->goodno).trimmed()
                  : rule->line1 == NameSource::LineName ? l->goodname2.trimmed()
                                                         : l->goodname2.trimmed() + l->rem.trimmed();
    // For 2 pieces at 30 without decimals this reads "2 X 30=60".
    sum.scr_line2 = l->tradeqty.toString(host.cQtydec) + QStringLiteral(" X ") + l->saleprice.toString(host.cPridec)
        + u'=' + (l->tradeqty * l->saleprice).rounded(host.cAmodec).toString(host.cAmodec);
    using Count = SecondScreenRule::Count;
    switch (rule->itemcount) {
    case Count::TotalQuantity: sum.itemcount = Decimal::parse(host.stextbox[9]).value_or(Decimal(0)); break;
    case Count::QuantityField: sum.itemcount = Decimal::parse(host.stextbox[5]).value_or(Decimal(0)); break;
    case Count::LineCount: sum.itemcount = Decimal(int(order.lines.size())); break;
    case Count::QuantitySum:
        sum.itemcount = Decimal(0);
        for (const TouchLine& x : order.lines)
            sum.itemcount += x.tradeqty;
        break;
    }
    sum.tamount = (totals.tax + totals.amount).rounded(host.cAmodec);
    if (customer) {
        sum.withCustomer = true;
        sum.ctmno = host.fgetkey2;
        // The details come from the customer on the order's header, while the number shown is the
        // one in the field. An unknown customer leaves the details empty.
        if (const std::optional<TouchCustomer> c = host.catalog->customer(order.header.ctmno.trimmed())) {
            sum.vipno = c->vipno;
            sum.mobtel = c->mobtel;
            sum.ctmname = c->ctmname;
            sum.attention = c->attention;
            sum.enddate = c->enddate;
            sum.prepay = c->prepay.rounded(host.cAmodec);
            sum.photopath = c->photo01;
        }
    }
    host.outputs->summary(sum);
    // Classes with AppendAndRefresh have sent their rows during the touch and need no second pass.
    if (rule->detail == SecondScreenRule::Detail::FullSync && secondScreenDetailOn(*rule, host.marks->settings())) {
        host.outputs->synchronise(screenRows(host, order.lines), SecondScreen::fieldList(rule->fields));
    }
}

// One touch on a sales tile from start to end: stages, totals, current line, refresh, displays.
// The order matters: the displays and name fields read the current line and the totals, so both
// have to be settled before them.
void saleTouch(TouchHost& host, const TileClassRow& row, const TouchTile& tile)
{
    const SaleRules& r = row.sale;
    TouchOrder& order = host.order;
    const SecondScreenRule* screen = secondScreenRule(QString::fromLatin1(row.name));
    Touch t{host, r, tile, order, *host.marks, *host.dialogs, screen};
    if (!t.run())
        return;
    const Totals totals = orderTotals(host, r.totals);

    switch (r.current) {
    case CurrentRule::Key: order.makeCurrent(t.key); break;
    case CurrentRule::Last: order.makeLastCurrent(); break;
    }
    if (r.formRefresh)
        host.refreshForm();
    else
        host.refreshGrid();
    // Written after orderTotals(), which may use the first two boxes itself; these values are the
    // ones that remain.
    if (r.nameFields) {
        const TouchLine* l = order.currentLine();
        host.stextbox[1] = l ? core::leftCp950(goodsName(host, l->goodno), 12) : QString();
        host.stextbox[2] = l ? l->line_no.toString() : QString::number(0);
        host.stextbox[10] = l ? l->tradeqty.toString(host.cQtydec) : QString::number(0);
        if (r.totals.qty == QtyRule::Time) {
            // The summed time is shown in sixtieths: 150 gives "(2.50)".
            const Decimal hours = totals.qty.divided(Decimal(60), 2);
            host.stextbox[11] = u'(' + hours.toString(2) + u')';
        }
    }
    closingDisplays(host, row.name, totals, false);
    secondScreenSummary(host, screen, r.screenCustomer, totals);
    // Goods sold through the process window skip the closing click.
    if (!(r.processGoods && t.goods && t.goods->prmark != 0))
        t.closing();
}

// The rental form of a touch: shorter than the sales chain, with no accumulating, weighing or
// promotions. Each touch on known goods appends a line of quantity 1 to the open rental.
void rentalTouch(TouchHost& host, const TileClassRow& row, const TouchTile& tile)
{
    const SaleRules& r = row.sale;
    const QString code = tile.pgoodno.trimmed();
    if (code.isEmpty())
        return;
    TouchOrder& order = host.rental;
    const Decimal top = order.maxLineNo();
    int level = 0;
    if (const std::optional<TouchCustomer> c = host.catalog->customer(host.fgetkey2.trimmed()))
        level = c->outside;
    std::optional<TouchGoods> g = host.catalog->goodsByCode(code);
    if (!g)
        g = host.catalog->goodsByBarcode(code);
    // Stays 0 for unknown goods; totals, grid and displays are still brought up to date.
    int key = 0;
    if (!g) {
        host.dialogs->tell(msg::noGoods);
    } else {
        TouchLine l;
        l.line_no = top + Decimal(1);
        l.goodno = g->goodno;
        // Rental totals and displays count by `rentqty`; `tradeqty` starts out the same.
        l.rentqty = l.tradeqty = Decimal(1);
        // A level whose price is 0 rents at 0.
        l.saleprice = host.marks->is(r.priceSource, u'0') ? g->listprice[0]
                    : (level >= 1 && level <= 5 ? g->listprice[level] : g->listprice[0]);
        l.unitp = g->unitp;
        key = order.lines[order.appendKeyed(l)].pkno;
    }
    const Totals totals = orderTotals(host, r.totals);
    order.makeCurrent(key);
    host.refreshGrid();
    const TouchLine* cur = order.currentLine();
    host.stextbox[1] = cur ? core::leftCp950(goodsName(host, cur->goodno), 12) : QString();
    host.stextbox[2] = cur ? cur->line_no.toString() : QString::number(0);
    host.stextbox[10] = cur ? cur->rentqty.toString(host.cQtydec) : QString::number(0);
    closingDisplays(host, row.name, totals, true);
    if (host.marks->is(r.hook, u'1'))
        host.click(host.shape9);
}

} // namespace vn::touch
