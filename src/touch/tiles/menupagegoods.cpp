/*
 * Turns a touch on a goods button into order lines: the item itself, an accepted pairing with its
 * discount, and the components of a set meal. Quantity, flavours and weight are settled first, so
 * a cancelled quantity leaves the order untouched. The item line goes in next, then the pairing,
 * then the set-meal details, because each step numbers its lines from the one before. Totals,
 * displays, grid and taste marks are refreshed at the end, also after a failed weighing.
 */
#include "touch/tiles/menupagegoods.h"

#include "touch/devices/customerdisplay.h"
#include "touch/devices/scalestep.h"
#include "touch/devices/secondscreen.h"
#include "touch/devices/touchoutputs.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/touchmarks.h"

namespace vn::touch {

namespace {

// The pairing offer accepted on the item line: the paired item's line and,
// for a single-item discount, its discount line.
void pairing(TouchHost& host, const MenuPageData& data, const QString& tsmno, int key, const Decimal& qty,
             const Decimal& itemLineNo, Decimal& lastLineNo)
{
    // `lastLineNo` keeps the caller's value when no offer is taken; otherwise it becomes the
    // paired line's number, so that what follows is numbered after it.
    TouchOrder& order = host.order;
    // The zero-padded form matters because offer times are compared as text: "09:05:00" sorts
    // before "10:00:00", while "9:05:00" would not.
    const QString time = order.header.tradetime.toString(QStringLiteral("HH:mm:ss"));
    const QList<MenuPairing> offers = data.pairings(tsmno, key, order.header.tradedate, time, order.header.sendtype);
    if (offers.isEmpty())
        return;
    QList<PairingRow> shown;
    QHash<QString, std::optional<MenuItemRow>> paired;
    for (const MenuPairing& p : offers) {
        PairingRow r;
        r.promono = p.promono;
        r.promtype = p.promtype;
        r.promt2 = p.promt2;
        r.pbdate = p.pbdate;
        r.pedate = p.pedate;
        r.pbtime = QTime::fromString(p.pbtime, QStringLiteral("HH:mm:ss"));
        r.petime = QTime::fromString(p.petime, QStringLiteral("HH:mm:ss"));
        r.mprice = p.mprice;
        r.mdis = p.mdis;
        const std::optional<MenuItemRow> item = data.menuItem(p.mtsmno, p.mpkno);
        // If a promono repeats, the last entry replaces the earlier one. The search below also
        // keeps the last match, so offer and item come from the same row.
        paired.insert(p.promono, item);
        r.goodno2 = item ? item->goodno : QString();
        shown.append(r);
    }
    const QString chosen = host.dialogs->getpromo(shown).trimmed();
    const MenuPairing* offer = nullptr;
    for (const MenuPairing& p : offers)
        if (!chosen.isEmpty() && p.promono == chosen)
            offer = &p;
    if (!offer)
        return;
    const std::optional<MenuItemRow> item = paired.value(offer->promono);
    // The paired line and its discount share a new group number, separate from the item's: with
    // the item in group 5, the pairing gets 6.
    const int group = ++order.header.bmaxno;
    TouchLine pl;
    pl.goodname2 = item ? item->goodname : QString();
    pl.tradeqty = qty;
    // With promt2 1 the offer price is the selling price and no discount line follows. Otherwise
    // the item keeps its menu price and the reduction is a line of its own: an item at 50 with
    // mdis 10 gives lines of 50 and -10.
    pl.saleprice = pl.saleprice2 = offer->promt2 == 1 ? offer->mprice : (item ? item->saleprice : Decimal(0));
    pl.cost = item ? item->cost : Decimal(0);
    pl.bpkno = group;
    pl.line_no = itemLineNo + Decimal(1);
    pl.tsmno = offer->mtsmno;
    pl.tsgno = offer->mpkno;
    pl.goodno = item ? item->goodno : QString();
    pl.mkdname = data.menuName(offer->mtsmno);
    order.appendKeyed(pl);
    lastLineNo = pl.line_no;
    if (offer->promt2 == 1)
        return;
    TouchLine dl;
    dl.goodname2 = QStringLiteral("搭配促銷單品折讓");
    if (host.marks->is({'2', 394}))
        dl.goodname2 += u'(' + offer->mdis.toString(host.cPridec) + QStringLiteral("元)");
    dl.okind = kind::discount;
    dl.tradeqty = qty;
    dl.saleprice = dl.saleprice2 = -offer->mdis;
    dl.bpkno = group;
    // A tenth keeps the discount directly behind its item, 5.1 after 5, without using up a whole
    // number. `lastLineNo` stays at 5, so set-meal details continue at 6.
    dl.line_no = pl.line_no + Decimal("0.1");
    dl.mkdname = QStringLiteral("單折");
    dl.datakind = 1;
    dl.discname = QStringLiteral("單品折讓");
    order.appendKeyed(dl);
}

} // namespace

// Slots count from 1. False is returned only when the quantity window gives zero; a touch on a
// hidden or unnamed button and a failed weighing both return true.
bool orderMenuGoods(TouchHost& host, const MenuPageData& data, MenuPageDialogs& windows, int slot)
{
    ButtonRow& row = host.board.row(ButtonRole::MenuGoods);
    if (slot < 1 || slot > row.n() || !row.at(slot).visible)
        return true;
    const RowButton& b = row.at(slot);
    const QString name = b.pgoodname.trimmed();
    const int key = b.ptsgno;
    const QString tsmno = menuKey(b.ptsmenuno);
    const LineWords words = lineWords(host);
    if (name.isEmpty())
        return true;
    TouchOrder& order = host.order;
    const TouchMarks& marks = *host.marks;

    Decimal qty(1);
    if (marks.is({'2', 392}) && b.pimgmk) {
        qty = windows.qtyadd(Decimal(1));
        if (qty.isZero()) {
            host.refreshGrid();
            host.focus = QStringLiteral("xbrowse1.column1.text1");
            return false;
        }
    }
    const QString menuName = data.menuName(tsmno);
    // A menu item that isn't found becomes an empty row, whose zero goodtype and weightmk skip the
    // flavour, set-meal and weighing steps.
    const MenuItemRow item = data.menuItem(tsmno, key).value_or(MenuItemRow{});

    FlavourAnswer flavours;
    if (item.goodtype == 1 && marks.is({'5', 373}) && marks.is({'5', 376}, u'0') && !data.flavourSets(tsmno, key).isEmpty()) {
        FlavourRequest request{tsmno, key, name, {}, {}};
        flavours = windows.flavorform(request);
        // Leaving the flavour window unconfirmed drops its codes and added price, but the item is
        // still ordered.
        if (!flavours.confirmed)
            flavours = FlavourAnswer{};
    }

    bool weighFailed = false;
    // The weight replaces the quantity on the item line alone; pairing and set-meal lines keep
    // `qty`.
    Decimal weight = qty;
    if (marks.is({'0', 172}) && marks.is({'0', 173}, u'0') && item.weightmk == 1) {
        WeighAsk ask;
        ask.copy = WeighCopy::MenuButton;
        const WeighResult w = host.scale ? host.scale->weigh(ask) : WeighResult{};
        weighFailed = w.qty.isZero();
        weight = w.qty;
    }

    // A set meal's detail lines wait for their numbers and keys until the
    // item line (and a pairing) is in.
    QList<TouchLine> details;
    if (item.goodtype == 2) {
        for (const SetMealRow& c : data.setMeal(tsmno, key)) {
            TouchLine d;
            d.goodname2 = u'-' + c.goodname.trimmed();
            d.okind = words.attach;
            d.tradeqty = qty;
            d.listprice = c.saleprice;
            // A component with its own menu item carries that item's keys; one without borrows
            // those of the set meal.
            if (!c.gtsmno.trimmed().isEmpty()) {
                d.tsmno = c.gtsmno;
                d.tsgno = c.igpkno;
                if (const std::optional<MenuItemRow> own = data.menuItem(c.gtsmno, c.igpkno))
                    d.goodno = own->goodno;
            } else {
                d.tsmno = tsmno.trimmed();
                d.tsgno = key;
            }
            d.mkdname = menuName;
            details.append(d);
        }
    }

    // The item takes its key before the details get theirs: from iMaxno 7 the item is 8 and,
    // without a pairing, two details become 9 and 10.
    const int itemKey = ++order.header.iMaxno;
    const int group = ++order.header.bmaxno;
    for (TouchLine& d : details)
        d.bpkno = group;

    const SecondScreenRule* screen = secondScreenRule(QStringLiteral("tgmenubtn"));
    const bool screenOn = screen && secondScreenOn(*screen, marks.settings());
    const QStringList fields = screen ? SecondScreen::fieldList(screen->fields) : QStringList();

    if (weighFailed) {
        // Nothing is added; the raised counters stay as they are.
        host.dialogs->tell(noWeightMessage(menuEnglish(host)));
        host.stextbox[1].clear();
        host.stextbox[10] = QStringLiteral("0");
    } else {
        TouchLine l;
        l.goodname2 = name;
        l.tradeqty = weight;
        l.saleprice2 = item.saleprice;
        l.oaddpri = flavours.addprice;
        l.omemo = flavours.omemo;
        l.rem = flavours.rem;
        l.saleprice = l.saleprice2 + l.oaddpri + l.paddpri;
        const QDate today = host.clock().date();
        // The promotion price applies on both its first and last day, and needs both dates to be
        // set.
        if (!item.probdate.isNull() && !item.proedate.isNull() && item.probdate <= today && today <= item.proedate)
            l.saleprice = l.saleprice2 = item.proprice;
        l.cost = item.cost;
        l.pkno = itemKey;
        l.bpkno = group;
        l.line_no = order.maxLineNo() + Decimal(1);
        l.tsmno = tsmno.trimmed();
        l.tsgno = key;
        l.goodno = item.goodno;
        l.mkdname = menuName;
        l.notdis = item.nodismk;
        order.lines.append(l);
        Decimal lastNo = l.line_no;
        if (marks.is({'9', 305}))
            pairing(host, data, tsmno, key, qty, l.line_no, lastNo);
        if (screenOn)
            host.outputs->appendRow(menuScreenRow(l), fields);
        for (int i = 0; i < details.size(); ++i) {
            // Numbering goes on from the last whole number: after item 4 the details are 5 and 6,
            // or 6 and 7 when a pairing took 5.
            details[i].line_no = lastNo + Decimal(i + 1);
            order.lines.append(details[i]);
        }
        // Key 0 marks a line not yet numbered, such as the details just added. The item line
        // already has its key, so it isn't sent to the second screen twice.
        for (TouchLine& x : order.lines)
            if (x.pkno == 0) {
                x.pkno = ++order.header.iMaxno;
                if (screenOn)
                    host.outputs->appendRow(menuScreenRow(x), fields);
            }
        host.stextbox[1] = name;
        host.stextbox[10] = qty.toString(host.cQtydec);
    }

    const Totals totals = menuTotals(host, MenuCopy::Goods);
    // Must come before the displays and the taste marks, which both work on the current line.
    order.makeLastCurrent();
    menuDisplays(host, MenuCopy::Goods, totals);
    host.refreshGrid();
    host.focus = QStringLiteral("xbrowse1.column2.text1");
    ++host.grid.pActiverow;
    markCurrentTastes(host);
    return true;
}

} // namespace vn::touch
