/*
 * Reads menu goods, set meals and promotion rules from the store and applies the rules to an order
 * for one touched goods. runMenuPromotions() builds a Stage and takes it through five steps: timed
 * sale and timed promotion may reprice or refuse the touched line, then come the quantity offer,
 * the full-amount price and the combination. The steps share the order, and the okind and gnote15
 * that one step writes decide what a later one still counts. A failed read looks like an empty
 * result, so the steps ask read.refused() before they open a window or write a line.
 */
#include "touch/tiles/menupromotions.h"

#include "store/store.h"
#include "touch/channelreads.h"
#include "touch/devices/touchoutputs.h"
#include "touch/sales/saletouch.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/storevalues.h"
#include "touch/tiles/buttonrows.h"
#include "touch/tiles/storecatalog.h"
#include "touch/touchmarks.h"

#include <QSqlQuery>

namespace vn::touch {

using namespace stored;

// ---- reads ------------------------------------------------------------------------------

namespace {

// menuGoodsFrom() reads these columns by position, so a column added, dropped or moved here needs
// the same change there.
const char* const kMenuGoodsColumns = "goodno, goodname2, mkdname, listprice, cost, kpkno, pkno, pakmark, tstqty, sizeqty, "
                                      "pakqty, stopmark, kbmark, nosmark, notdis";

MenuGoodsRow menuGoodsFrom(const QSqlQuery& q)
{
    MenuGoodsRow r;
    int i = 0;
    r.goodno = text(q.value(i++));
    r.goodname2 = text(q.value(i++));
    r.mkdname = text(q.value(i++));
    r.listprice = dec(q.value(i++));
    r.cost = dec(q.value(i++));
    r.kpkno = whole(q.value(i++));
    r.pkno = whole(q.value(i++));
    r.pakmark = whole(q.value(i++));
    r.tstqty = whole(q.value(i++));
    r.sizeqty = whole(q.value(i++));
    r.pakqty = whole(q.value(i++));
    r.stopmark = whole(q.value(i++));
    r.kbmark = whole(q.value(i++));
    r.nosmark = whole(q.value(i++));
    r.notdis = whole(q.value(i++));
    return r;
}

// What each table adds to the columns every rule has; fixed texts.
struct RuleTable {
    // The day flags are selected as day1 to dayN, with N from `dayFlags`; 0 means the table has
    // none. `extra` is the tail of the column list, and ruleFrom() takes it apart in the same
    // order.
    const char* name;
    int dayFlags;
    const char* extra;
};

RuleTable ruleTable(RuleKind kind)
{
    switch (kind) {
    case RuleKind::TimedPromotion: return {"promotion1", 10, "gsize"};
    case RuleKind::Quantity: return {"promotion2", 8, "tsmno2, gpkno2, tradeqty, tradeqty2"};
    case RuleKind::TimedSale: return {"promotion3", 0, "gsize"};
    case RuleKind::FullAmount: return {"promotion4", 8, "dstype, setamo"};
    case RuleKind::Combination: return {"promotion5", 8, "tsmno2, gpkno2, tradeqty, tradeqty2, promno, line_no, bommark"};
    }
    // Reached only with a value outside the enumeration; it is then treated as a timed promotion.
    return {"promotion1", 10, "gsize"};
}

// Builds the column list in three parts: eleven common columns, the day flags, then the table's
// extras. For a timed promotion the flags stand at positions 11 to 20 and gsize at 21. Only fixed
// texts are put into the statement; the callers append a WHERE clause with bound values.
QString ruleSelect(RuleKind kind)
{
    const RuleTable t = ruleTable(kind);
    QString days;
    for (int d = 1; d <= t.dayFlags; ++d)
        days += QStringLiteral("day%1, ").arg(d);
    return QStringLiteral("SELECT tsmno, gpkno, goodno, begdate, enddate, beghour, begmin, endhour, endmin, promprice, promdis, %1%2 "
                          "FROM oi.%3 ")
        .arg(days, QLatin1String(t.extra), QLatin1String(t.name));
}

// Mirrors ruleSelect() column by column with a running index, so `kind` must be the one the
// statement was built for. Otherwise every field after promdis is read from the wrong place.
MenuRule ruleFrom(RuleKind kind, const QSqlQuery& q)
{
    const RuleTable t = ruleTable(kind);
    MenuRule r;
    r.kind = kind;
    int i = 0;
    r.tsmno = text(q.value(i++));
    r.gpkno = whole(q.value(i++));
    r.row.goodno = text(q.value(i++));
    r.row.begdate = date(q.value(i++));
    r.row.enddate = date(q.value(i++));
    r.row.beghour = whole(q.value(i++));
    r.row.begmin = whole(q.value(i++));
    r.row.endhour = whole(q.value(i++));
    r.row.endmin = whole(q.value(i++));
    r.row.promprice = dec(q.value(i++));
    r.row.promdis = dec(q.value(i++));
    for (int d = 1; d <= t.dayFlags; ++d) {
        const int flag = whole(q.value(i++));
        // Flags 1 to 7 are weekdays, indexed as QDate::dayOfWeek() counts them, with Monday as 1.
        // Flags 8 to 10 have fields of their own because ruleValidOn() and the timed promotion
        // treat them differently.
        if (d <= 7)
            r.row.day[d] = flag;
        else if (d == 8)
            r.day8 = flag;
        else if (d == 9)
            r.day9 = flag;
        else
            r.row.day10 = flag;
    }
    switch (kind) {
    case RuleKind::TimedPromotion:
    case RuleKind::TimedSale: r.gsize = text(q.value(i++)); break;
    case RuleKind::FullAmount:
        r.dstype = whole(q.value(i++));
        r.setamo = dec(q.value(i++));
        break;
    case RuleKind::Quantity:
    case RuleKind::Combination:
        r.tsmno2 = text(q.value(i++));
        r.gpkno2 = whole(q.value(i++));
        r.row.tradeqty = dec(q.value(i++));
        r.row.tradeqty2 = dec(q.value(i++));
        // Both kinds share the first four extras; only the combination's statement goes on with
        // three more.
        if (kind == RuleKind::Combination) {
            r.promno = text(q.value(i++));
            r.line_no = whole(q.value(i++));
            r.bommark = whole(q.value(i++));
        }
        break;
    }
    return r;
}

} // namespace

store::Result<QSqlQuery> StoreMenuReads::read(const QString& sql, const QVariantMap& values) const
{
    store::Result<QSqlQuery> q = m_st.exec(sql, values);
    // The callers turn a failed statement into an empty result, just like a row that is not there.
    // This count is what lets the stage tell the two apart.
    if (!q)
        ++m_failed;
    return q;
}

// Finds the goods under one category of the menu. If several rows match, the one with the lowest
// _rid is taken.
std::optional<MenuGoodsRow> StoreMenuReads::menuGoods(const QString& tsmno, int kpkno, int pkno) const
{
    auto q = read(QStringLiteral("SELECT %1 FROM oi.tsmmg WHERE tsmno = :m AND kpkno = :k AND pkno = :p ORDER BY _rid LIMIT 1")
                           .arg(QLatin1String(kMenuGoodsColumns)),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("k"), kpkno}, {QStringLiteral("p"), pkno}});
    if (!q || !q->next())
        return std::nullopt;
    return menuGoodsFrom(*q);
}

// Searches the whole menu without the category, for rules that name goods only by menu and item
// key. A goods listed under several categories gives its row with the lowest _rid.
std::optional<MenuGoodsRow> StoreMenuReads::menuGoodsOf(const QString& tsmno, int pkno) const
{
    auto q = read(QStringLiteral("SELECT %1 FROM oi.tsmmg WHERE tsmno = :m AND pkno = :p ORDER BY _rid LIMIT 1")
                           .arg(QLatin1String(kMenuGoodsColumns)),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("p"), pkno}});
    if (!q || !q->next())
        return std::nullopt;
    return menuGoodsFrom(*q);
}

std::optional<int> StoreMenuReads::categoryTastes(const QString& tsmno, int kpkno) const
{
    auto q = read(QStringLiteral("SELECT tstqty FROM oi.tsmmk WHERE tsmno = :m AND pkno = :k ORDER BY _rid LIMIT 1"),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("k"), kpkno}});
    if (!q || !q->next())
        return std::nullopt;
    return whole(q->value(0));
}

QList<SetMealItem> StoreMenuReads::setMealItems(const QString& tsmno, int kpkno, int gpkno) const
{
    // One statement for the groups and their items, in the groups' order.
    auto q = read(QStringLiteral("SELECT i.gtstno, i.pkno, i.pkgoodname, i.goodno FROM oi.tsmmgp g "
                                      "JOIN oi.tststgi i ON i.gtstno = g.gtstno "
                                      "WHERE g.tsmno = :m AND g.kpkno = :k AND g.gpkno = :p ORDER BY g._rid, i.line_no, i._rid"),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("k"), kpkno}, {QStringLiteral("p"), gpkno}});
    // The inner join leaves out groups without items. An empty list can mean no groups, no items
    // or a failed read.
    QList<SetMealItem> out;
    while (q && q->next()) {
        SetMealItem item;
        item.gtstno = text(q->value(0));
        item.pkno = whole(q->value(1));
        item.pkgoodname = text(q->value(2));
        item.goodno = text(q->value(3));
        out.append(item);
    }
    return out;
}

// The order by _rid matters: the steps mostly work with the first rule that fits, so the lowest
// _rid wins.
QList<MenuRule> StoreMenuReads::rules(RuleKind kind, const QString& tsmno, int gpkno) const
{
    auto q = read(ruleSelect(kind) + QStringLiteral("WHERE tsmno = :m AND gpkno = :p ORDER BY _rid"),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("p"), gpkno}});
    QList<MenuRule> out;
    while (q && q->next())
        out.append(ruleFrom(kind, *q));
    return out;
}

// Selects by promotion number instead of by goods, so it returns all lines of the promotion,
// including those that hang on other menu items.
QList<MenuRule> StoreMenuReads::combination(const QString& promno) const
{
    auto q = read(ruleSelect(RuleKind::Combination) + QStringLiteral("WHERE promno = :n ORDER BY line_no, _rid"),
                       {{QStringLiteral("n"), promno.trimmed()}});
    QList<MenuRule> out;
    while (q && q->next())
        out.append(ruleFrom(RuleKind::Combination, *q));
    return out;
}

bool StoreMenuReads::isHoliday(const QDate& day) const
{
    auto q = read(QStringLiteral("SELECT 1 FROM oi.holitem WHERE holdate = :d LIMIT 1"),
                       {{QStringLiteral("d"), day.toString(Qt::ISODate)}});
    // A failed read also answers false, so the caller has to check for a refused read before
    // relying on an ordinary day.
    return q && q->next();
}

// ---- rule tests ---------------------------------------------------------------------------

MenuWords menuWords(const TouchHost& host)
{
    if (host.marks && host.marks->is({'0', 97}, u'!'))
        return {host._xAttachname, host._xDiscountname, host._xService};
    return {kind::attached, kind::discount, kind::service};
}

bool ruleInWindow(const MenuRule& rule, const QDateTime& now)
{
    return promotionWindowHolds(rule.row, now.date(), now.time(), true);
}

// A rule without flags holds every day. Otherwise the weekday's flag must be 1, and on a holiday
// day9 can admit the rule and day8 can bar it. Example: with day3 and day8 set, the rule holds on
// an ordinary Wednesday but not on a Wednesday that is a holiday.
bool ruleValidOn(const MenuRule& rule, const QDate& day, bool holiday)
{
    const bool withHolidays = rule.kind == RuleKind::TimedPromotion;
    // day9 and day10 count only for timed promotions. day10 admits no day by itself;
    // timedPromotion() reads it to decide whether an invalid day refuses the sale.
    bool anyFlag = rule.day8 != 0 || (withHolidays && (rule.day9 != 0 || rule.row.day10 != 0));
    for (int d = 1; d <= 7; ++d)
        anyFlag = anyFlag || rule.row.day[d] != 0;
    if (!anyFlag)
        return true;
    bool valid = rule.row.day[day.dayOfWeek()] == 1;
    if (withHolidays && rule.day9 == 1 && holiday)
        valid = true;
    // Tested last, so day8 wins over both the weekday flag and day9.
    if (rule.day8 == 1 && holiday)
        valid = false;
    return valid;
}

// A fixed price goes before a percentage, and with both at zero the line stays untouched. Example:
// saleprice2 60 with promdis 90 becomes 54, and add-ons of 10 make saleprice 64. The percentage
// works on the current saleprice2, so steps that follow each other compound: 100 at 90 and then at
// 80 ends at 72.
bool priceByRule(TouchLine& line, const Decimal& promprice, const Decimal& promdis, const Decimal& addOns, int priceDecimals)
{
    if (!promprice.isZero())
        line.saleprice2 = promprice;
    else if (!promdis.isZero())
        line.saleprice2 = (line.saleprice2 * promdis * Decimal(1, 2)).rounded(priceDecimals);
    else
        return false;
    line.saleprice = line.saleprice2 + addOns;
    // This kind also takes the line out of countedQuantity(), so a repriced line no longer counts
    // towards the quantity offer or the combination.
    line.okind = kind::promotion;
    return true;
}

// Adds up what the order holds of one menu item and can still earn an offer. Attached, deleted,
// discount and promotion lines are left out, as are lines marked Y in gnote15, whose quantity has
// been used. Lines of 2 and 1 beside a deleted line of 3 give 3.
Decimal countedQuantity(const TouchOrder& order, const QString& tsmno, int gpkno, int qtyDecimals, const QString& attachWord,
                        const QString& discountWord)
{
    Decimal sum(0);
    const QString menu = tsmno.trimmed();
    for (const TouchLine& l : order.lines) {
        const QString k = l.okind.trimmed();
        if (l.tsmno.trimmed() != menu || l.tsgno != gpkno)
            continue;
        if (k == attachWord || k == kind::deleted || k == discountWord || k == kind::promotion || l.gnote15.trimmed() == u"Y")
            continue;
        sum += l.tradeqty.rounded(qtyDecimals);
    }
    return sum;
}

// ---- the stage ------------------------------------------------------------------------------

namespace {

struct Stage {
    TouchHost& host;
    const MenuReads& reads;
    MenuDialogs* dialogs;
    const MenuTouch& t;
    const MenuWords words;
    const QDateTime now;
    // Filled at the first question, so several rules in one touch read the holiday table once.
    std::optional<bool> holidayToday;
    // A refused read ends the stage; each step checks it before it opens a
    // window or writes a line.
    ChannelReads read{[this](const QString& m) { host.dialogs->tell(m); },
                      [this] { return reads.failedReads() + (host.catalog ? host.catalog->failedReads() : 0); }};

    bool on(int pos) const { return host.marks->is({'8', pos}); }
    // Looked up by key at each use instead of keeping a pointer, because offerLine() appends to
    // the same list of lines. The result can be null, and the users test for it.
    TouchLine* main() { return host.order.byKey(t.mainKey); }
    bool holiday()
    {
        if (!holidayToday)
            holidayToday = read([&] { return reads.isHoliday(now.date()); });
        return *holidayToday;
    }
    // The holidays are read only for a rule that has day flags.
    bool valid(const MenuRule& r)
    {
        bool flags = r.day8 != 0 || r.day9 != 0 || r.row.day10 != 0;
        for (int d = 1; d <= 7; ++d)
            flags = flags || r.row.day[d] != 0;
        return ruleValidOn(r, now.date(), flags && holiday());
    }

    QList<MenuRule> inWindow(RuleKind kind) const
    {
        QList<MenuRule> out;
        for (const MenuRule& r : read([&] { return reads.rules(kind, t.tsmno, t.gpkno); }))
            if (ruleInWindow(r, now))
                out.append(r);
        return out;
    }
    // The prices of a rule, or with a chosen size those of the first of
    // `rows` for that size (none when no row names it).
    std::pair<Decimal, Decimal> prices(const MenuRule& rule, const QList<MenuRule>& rows) const
    {
        const QString size = t.sizeNames.trimmed();
        if (size.isEmpty())
            return {rule.row.promprice, rule.row.promdis};
        for (const MenuRule& r : rows)
            if (r.gsize.trimmed() == size)
                return {r.row.promprice, r.row.promdis};
        // Two zeros make priceByRule() leave the line at its present price.
        return {Decimal(0), Decimal(0)};
    }
    void price(const std::pair<Decimal, Decimal>& p)
    {
        if (TouchLine* l = main())
            priceByRule(*l, p.first, p.second, t.addOns, host.cPridec);
    }
    void refreshMainRow()
    {
        const TouchLine* l = main();
        if (!t.screenRows || !l)
            return;
        ScreenRow r = rowFor(*l);
        host.outputs->refreshRow(r, t.screenFields);
    }
    ScreenRow rowFor(const TouchLine& l) const { return screenRowNamed(l, t.name); }
    Decimal counted() const
    {
        return countedQuantity(host.order, t.tsmno, t.gpkno, host.cQtydec, words.attach, words.discount);
    }
    // Marks all lines of the touched goods as used, so the same quantity cannot earn a second
    // offer on a later touch. It also means that a quantity offer taken in this touch leaves
    // nothing for the combination to count.
    void markUsed()
    {
        for (TouchLine& l : host.order.lines)
            if (l.tsmno.trimmed() == t.tsmno.trimmed() && l.tsgno == t.gpkno)
                l.gnote15 = QStringLiteral("Y");
    }
    // The offered goods' cost (0 when it is not on file).
    Decimal offeredCost(const std::optional<MenuGoodsRow>& offered) const
    {
        // Without a goods code there is nothing to look up. A refused read gives 0 as well, so the
        // callers check read.refused() before they write the cost into a line.
        if (!offered || offered->goodno.isEmpty())
            return Decimal(0);
        const std::optional<TouchGoods> g = read([&] { return host.catalog->goodsByCode(offered->goodno); });
        return g ? g->cost : Decimal(0);
    }
    // A gift, add-on or companion line with keys of its own.
    void offerLine(const std::optional<MenuGoodsRow>& offered, const Decimal& cost, const QString& tsmno2, int gpkno2,
                   const Decimal& qty, const Decimal& price, bool quantityOffer)
    {
        TouchOrder& order = host.order;
        TouchLine l;
        l.line_no = order.maxLineNo() + Decimal(1);
        l.goodno = offered ? offered->goodno : QString();
        l.goodname2 = offered ? offered->goodname2 : QString();
        l.tradeqty = qty;
        l.saleprice = l.saleprice2 = price;
        l.cost = cost;
        // A new group number keeps the offered line apart from the touched group, which is found
        // by its bpkno.
        l.bpkno = ++order.header.bmaxno;
        l.tsmno = menuKey(tsmno2);
        l.tskno = offered ? offered->kpkno : 0;
        l.tsgno = gpkno2;
        l.okind = kind::promotion;
        l.gnote15 = quantityOffer ? QStringLiteral("Y") : QString();
        const int at = order.appendKeyed(l);
        if (t.screenRows) {
            ScreenRow r = rowFor(order.lines[at]);
            // rowFor() builds the row with the touched goods' name, so the offered line's own name
            // is put in its place.
            r.goodname2 = order.lines[at].goodname2;
            r.okind.clear();
            r.gnote2.clear();
            host.outputs->appendRow(r, t.screenFields);
        }
    }

    // A goods without timed-sale rules is sold freely. Once it has one, the first rule's window
    // decides: outside it the touch is refused, inside it the line takes the rule's price. The
    // rules are therefore read unfiltered, since inWindow() would make a closed window look like
    // no rule.
    Refusal timedSale()
    {
        const QList<MenuRule> rows = read([&] { return reads.rules(RuleKind::TimedSale, t.tsmno, t.gpkno); });
        if (read.refused())
            return Refusal::NoChannel;
        if (rows.isEmpty())
            return Refusal::None;
        const MenuRule& rule = rows.first();
        if (!ruleInWindow(rule, now))
            return Refusal::TimedSale;
        price(prices(rule, rows));
        return Refusal::None;
    }
    // Works on the first rule whose window is open now. On a valid day it reprices the line; on
    // another day the line keeps its price, unless day10 is 1, which refuses the touch. With no
    // open window nothing is refused.
    Refusal timedPromotion()
    {
        Refusal refusal = Refusal::None;
        const QList<MenuRule> rows = inWindow(RuleKind::TimedPromotion);
        if (read.refused())
            return Refusal::NoChannel;
        if (!rows.isEmpty()) {
            const MenuRule& rule = rows.first();
            const bool validToday = valid(rule);
            if (read.refused())
                return Refusal::NoChannel;
            if (validToday)
                price(prices(rule, rows));
            else if (rule.row.day10 == 1)
                refusal = Refusal::TimedPromotion;
        }
        // Runs whether or not this step changed the price, so a price set by timedSale() also
        // reaches the customer's screen.
        refreshMainRow();
        return refusal;
    }
    void quantityOffer()
    {
        const QList<MenuRule> rows = inWindow(RuleKind::Quantity);
        // read.refused() comes last because valid() may itself read the holidays.
        if (rows.isEmpty() || !valid(rows.first()) || read.refused())
            return;
        const MenuRule& rule = rows.first();
        const Decimal qty = counted();
        // The threshold must be above zero, as it is the divisor in wholeTimes() below.
        if (!(rule.row.tradeqty > Decimal(0)) || qty < rule.row.tradeqty)
            return;
        const std::optional<MenuGoodsRow> ordered = read([&] { return reads.menuGoodsOf(t.tsmno, t.gpkno); });
        const std::optional<MenuGoodsRow> offered = read([&] { return reads.menuGoodsOf(rule.tsmno2, rule.gpkno2); });
        AddOnOffer offer;
        offer.lcMgoodname = ordered ? ordered->goodname2 : QString();
        offer.lcRet_goodno = offered ? offered->goodno : QString();
        offer.lcRet_goodname = offered ? offered->goodname2 : QString();
        offer.lnRet_listprice = offered ? offered->listprice : Decimal(0);
        offer.lnRet_gcost = offeredCost(offered);
        if (read.refused())
            return;
        // Each full `tradeqty` counted earns `tradeqty2`.
        offer.lnMaxqty = qty.isZero() || !(rule.row.tradeqty > Decimal(0))
            ? Decimal(0)
            : Decimal(wholeTimes(qty, rule.row.tradeqty)) * rule.row.tradeqty2;
        const AddOnAnswer answer = host.dialogs->getitemg(offer);
        if (!(answer.lnRet_gqty > Decimal(0)) || answer.lnRet_ok != 1)
            return;
        // Marked only after the cashier has accepted, so a declined offer leaves the quantity to
        // be counted again at the next touch.
        markUsed();
        // A fixed price above zero goes first, otherwise the percentage of the list price: 40 at
        // promdis 50 costs 20. With both at zero the goods is a gift at price 0.
        const Decimal price = rule.row.promprice > Decimal(0)
            ? rule.row.promprice
            : (rule.row.promdis * Decimal(1, 2) * offer.lnRet_listprice).rounded(host.cPridec);
        offerLine(offered, offer.lnRet_gcost, rule.tsmno2, rule.gpkno2, answer.lnRet_gqty, price, true);
    }
    // The whole number of times `per` (above 0) goes into `qty`.
    static int wholeTimes(const Decimal& qty, const Decimal& per)
    {
        // The ratio carries six decimals, so its units are millionths and the integer division
        // drops the fraction. 7 by 3 gives 2.333333, or 2333333 units, and the result is 2.
        const Decimal ratio = qty.divided(per, 6);
        return int(ratio.units() / 1000000);
    }
    // Gives the touched line a special price once the rest of the order has reached setamo. Only
    // the first open rule with dstype 2 is used, and a setamo of zero never applies.
    void fullAmount()
    {
        const MenuRule* rule = nullptr;
        const QList<MenuRule> rows = inWindow(RuleKind::FullAmount);
        for (const MenuRule& r : rows)
            if (r.dstype == 2) {
                rule = &r;
                break;
            }
        if (rule && valid(*rule) && !read.refused()) {
            Decimal reached(0);
            // The touched group is left out, so a goods cannot help to reach its own threshold.
            // With setamo 500, other lines of 2 at 180 and 1 at 150 make 510 and the price
            // applies.
            for (const TouchLine& l : host.order.lines)
                if (l.okind.trimmed() != kind::deleted && l.bpkno != t.groupKey)
                    reached += (l.tradeqty * l.saleprice).rounded(host.cAmodec);
            if (!rule->setamo.isZero() && !reached.isZero() && !(reached < rule->setamo))
                price({rule->row.promprice, rule->row.promdis});
        }
        if (read.refused())
            return;
        refreshMainRow();
    }
    // Offers the companions of a combination once the counted quantity reaches the first rule's
    // tradeqty. That rule only opens the offer; the rows shown are all lines sharing its promno.
    void combination()
    {
        const QList<MenuRule> rows = inWindow(RuleKind::Combination);
        if (rows.isEmpty() || !valid(rows.first()) || read.refused())
            return;
        const MenuRule& rule = rows.first();
        const Decimal qty = counted();
        // Without a dialogs object the offer cannot be shown, and the step ends without touching
        // the order.
        if (!(rule.row.tradeqty > Decimal(0)) || qty < rule.row.tradeqty || !(qty > Decimal(0)) || !dialogs)
            return;
        const std::optional<MenuGoodsRow> ordered = read([&] { return reads.menuGoodsOf(rule.tsmno, rule.gpkno); });
        CompanionOffer offer;
        offer.lcMgoodname2 = ordered ? ordered->goodname2 : QString();
        offer.lnMqty = rule.row.tradeqty;
        offer.lnSelqty2 = rule.row.tradeqty2;
        offer.lnTot_tsqty = qty;
        // Kept in step with offer.rows, one entry per rule even when the goods is not found, so
        // that one index serves both lists after the window closes.
        QList<std::optional<MenuGoodsRow>> offered;
        for (const MenuRule& r : read([&] { return reads.combination(rule.promno); })) {
            CompanionRow c;
            c.rule = r;
            const std::optional<MenuGoodsRow> g = read([&] { return reads.menuGoodsOf(r.tsmno2, r.gpkno2); });
            c.goodname2 = g ? g->goodname2 : QString();
            c.mkdname = g ? g->mkdname : QString();
            c.saleprice = g ? g->listprice : Decimal(0);
            c.selqty = r.row.tradeqty2;
            c.promprice = r.row.promprice.isZero() ? (c.saleprice * Decimal(1, 2) * r.row.promdis).rounded(host.cPridec)
                                                   : r.row.promprice;
            offer.rows.append(c);
            offered.append(g);
        }
        if (read.refused())
            return;
        dialogs->gettsmenui2(offer);
        for (qsizetype i = 0; i < offer.rows.size() && i < offered.size(); ++i) {
            // The window answers through the offer itself: rows with chkmark 1 were chosen and
            // each becomes a line of its own.
            const CompanionRow& c = offer.rows[i];
            if (c.chkmark != 1)
                continue;
            const Decimal cost = offeredCost(offered[i]);
            if (read.refused())
                return;
            markUsed();
            offerLine(offered[i], cost, c.rule.tsmno2, c.rule.gpkno2, c.selqty, c.promprice, false);
        }
    }
};

} // namespace

Refusal runMenuPromotions(TouchHost& host, const MenuReads& reads, MenuDialogs* dialogs, const MenuTouch& touch)
{
    // The clock is read once, so every step judges its rules at the same moment. The stage is
    // built in place and must not be copied, because the functions inside `read` hold its `this`.
    Stage s{host, reads, dialogs, touch, menuWords(host), host.clock(), std::nullopt};
    Refusal refusal = Refusal::None;
    if (s.on(362))
        refusal = s.timedSale();
    // A refusal by the timed sale skips this step, and a refusal by either skips the three below,
    // so no offer is made on goods that will not be sold.
    if (refusal == Refusal::None && s.on(363))
        refusal = s.timedPromotion();
    if (refusal == Refusal::None) {
        if (s.on(364))
            s.quantityOffer();
        if (!s.read.refused() && s.on(365))
            s.fullAmount();
        if (!s.read.refused() && s.on(366))
            s.combination();
        // Lines and prices written before a refused read stay in the order; only the two timed
        // refusals below take the group out.
        return s.read.refused() ? Refusal::NoChannel : Refusal::None;
    }
    // A refused read is not a rule's refusal: the touched group stays in the order and no rule
    // message is shown.
    if (refusal == Refusal::NoChannel)
        return refusal;
    host.dialogs->tell(refusal == Refusal::TimedSale ? kTimedSaleRefused : kTimedPromotionRefused);
    // The customer's screen must not keep showing a goods that was not sold:
    // the rows of the touch's group are marked deleted with its main line.
    if (touch.screenRows) {
        // This has to come before removeKeys(), since the rows are addressed by the pkno of lines
        // still in the order.
        for (const TouchLine& l : host.order.lines)
            if (l.bpkno == touch.groupKey) {
                ScreenRow r;
                r.pkno = l.pkno;
                r.delmark = 1;
                // Only delmark is named, as the row carries nothing else but its key.
                host.outputs->refreshRow(r, {QStringLiteral("delmark")});
            }
    }
    // The keys are gathered first so that the list of lines is not changed while the loop walks
    // through it.
    QList<int> keys;
    for (const TouchLine& l : host.order.lines)
        if (l.bpkno == touch.groupKey)
            keys.append(l.pkno);
    host.order.removeKeys(keys);
    // The current line may have been among those removed, so the last remaining one takes its
    // place.
    host.order.makeLastCurrent();
    return refusal;
}

} // namespace vn::touch
