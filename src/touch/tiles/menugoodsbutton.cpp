/*
 * Turns one touch on a goods button into lines of the open order. The goods' marks and prices are
 * read first, then an option window may ask for details, and only then is the main line appended;
 * a return before that point leaves the order's lines and counters as they were. Promotions,
 * set-meal item lines, totals and displays follow in that order. The main line and its item lines
 * share one bpkno from the header's counter, by which the touch's lines are found again at the
 * end.
 */
#include "touch/tiles/menugoodsbutton.h"

#include "touch/channelreads.h"
#include "touch/devices/customerdisplay.h"
#include "touch/devices/secondscreen.h"
#include "touch/devices/touchoutputs.h"
#include "touch/sales/ordertotals.h"
#include "touch/sales/saletouch.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/menupromotions.h"
#include "touch/tiles/touchcatalog.h"
#include "touch/touchmarks.h"

namespace vn::touch {

namespace {

const char* const kClass = "gmenubtn";
const QString kFirstColumn = QStringLiteral("xbrowse1.column1.text1");
const QString kSecondColumn = QStringLiteral("xbrowse1.column2.text1");

// What this button's copy of the totals shows: the amount, the discount
// lines' amount and the tax with the amount; it counts its lines itself,
// leaves the header's invoice amounts alone and only counts the tax: the
// tax field keeps what it showed.
TotalsCopy menuTotalsCopy()
{
    TotalsCopy c;
    c.qty = QtyRule::None;
    c.header = HeaderWrite::None;
    c.showCount = false;
    c.discountTotal = true;
    c.keepTaxField = true;
    return c;
}

} // namespace

void refreshMenuGoodsButton(const TouchMarks& marks, int priceDecimals, RowButton& b)
{
    b.caption = b.pgoodname.trimmed();
    b.priceText = currencyPriceText(marks, b.pprice, priceDecimals);
    ++b.refreshes;
}

void orderMenuGoods(TouchHost& host, const RowButton& b)
{
    if (!host.ready() || !host.menuReads)
        return;
    const QString name = b.pgoodname.trimmed();
    if (name.isEmpty())
        return;
    const MenuReads& reads = *host.menuReads;
    const TouchMarks& marks = *host.marks;
    TouchOrder& order = host.order;
    const MenuWords words = menuWords(host);
    const QString goodno = b.pgoodno.trimmed();
    const QString tsmno = menuKey(b.ptsmenuno);
    const int kpkno = b.ptskno, gpkno = b.ptsgno;

    // A read the store refuses is not a missing row: the touch tells the
    // channel's message and ends where it stands.
    const ChannelReads read{[&](const QString& m) { host.dialogs->tell(m); },
                            [&] { return reads.failedReads() + host.catalog->failedReads(); }};

    const std::optional<MenuGoodsRow> menu = read([&] { return reads.menuGoods(tsmno, kpkno, gpkno); }, msg::channelNotMade);
    if (read.refused())
        return;
    // A menu row that is not found does not end the touch: it goes on with a default-built row,
    // and the cost then comes from the catalogue.
    const MenuGoodsRow m = menu.value_or(MenuGoodsRow{});
    if (m.stopmark == 1) {
        host.dialogs->tell(kMenuGoodsStopped);
        return;
    }
    int tstqty = m.tstqty;
    QString tasteSource = QStringLiteral("0");
    // A goods without a taste count of its own takes its category's. The window learns the source
    // through podatatype: "0" for the goods, "1" for the category.
    if (tstqty == 0) {
        const std::optional<int> kindTastes = read([&] { return reads.categoryTastes(tsmno, kpkno); }, msg::channelNotMade);
        if (read.refused())
            return;
        if (kindTastes) {
            tstqty = *kindTastes;
            tasteSource = QStringLiteral("1");
        }
    }

    Decimal cost(0), price = b.pprice;
    const std::optional<TouchGoods> g = goodno.isEmpty() ? std::nullopt : read([&] { return host.catalog->goodsByCode(goodno); });
    if (read.refused())
        return;
    if (g) {
        cost = marks.is({' ', 328}, u'0') ? g->scost : g->cost;
        // A button price of zero or less gives way to the first list price. A size chosen below
        // can still replace either.
        if (!(price > Decimal(0)))
            price = g->listprice[0];
    }

    // The windows leave their texts in one choice, as the touch takes them back.
    OptionRequest request;
    request.tsmno = tsmno;
    request.kpkno = kpkno;
    request.gpkno = gpkno;
    request.podatatype = tasteSource;
    request.goodname = name;
    const bool handHeld = host._xMobilemark == 1;
    OptionChoice choice;
    // pakmark keeps the two windows apart: this one needs 0, the set-meal window further down
    // needs 1, so one touch opens at most one of them.
    if ((m.sizeqty > 0 || tstqty > 0) && m.pakmark == 0 && host.optionWindows) {
        choice = host.optionWindows->sizesAndTastes(request, handHeld);
        // A size price of zero means the size has no price of its own, and the price found so far
        // stays.
        if (choice.lRet && !choice.lnSizeprice.isZero())
            price = choice.lnSizeprice;
    }
    // Drops the texts and surcharges of a window that was not confirmed, so they reach neither the
    // main line nor the test for an empty choice below.
    if (!choice.lRet) {
        choice.lcSmemo.clear();
        choice.lcSmemon.clear();
        choice.lcOmemo.clear();
        choice.lcOmemon.clear();
        choice.lnOaddprice = Decimal(0);
        choice.lnPaddprice = Decimal(0);
    }
    QList<TouchLine> items;
    if (m.pakmark == 1 && m.pakqty > 0 && host.optionWindows) {
        const OptionChoice package = host.optionWindows->packageItems(request, handHeld);
        choice.lcPmemo = package.lcPmemo;
        choice.lcPmemon = package.lcPmemon;
        choice.lnPaddprice = package.lnPaddprice;
        choice.lRet = choice.lRet || package.lRet;
        const QList<SetMealItem> listed =
            choice.lcPmemo.trimmed().isEmpty() ? QList<SetMealItem>{} : read([&] { return reads.setMealItems(tsmno, kpkno, gpkno); });
        if (read.refused())
            return;
        for (const SetMealItem& item : listed) {
            // The package text holds one key per chosen item, made of its group and item numbers.
            // Listed items whose key is not in the text are passed over.
            const QString key = optionKey(item.gtstno, item.pkno);
            if (!memo::holds(choice.lcPmemo, key))
                continue;
            const int qty = memo::packageQty(choice.lcPmemo, key);
            TouchLine l;
            // The leading "-" marks a detail line; the quantity count further down leaves out
            // names that start with it.
            l.goodname2 = u'-' + item.pkgoodname.trimmed();
            l.goodno = item.goodno;
            // A chosen item without a quantity counts as one: 0 in the text gives 1, 3 gives 3. No
            // price is set here, because the package surcharge is part of the main line's price.
            l.tradeqty = l.tradeqty2 = Decimal(qty == 0 ? 1 : qty);
            l.okind = words.attach;
            l.pmemo = key;
            l.tsmno = tsmno;
            l.tskno = kpkno;
            l.tsgno = gpkno;
            items.append(l);
        }
    }
    const bool hasDetails = m.sizeqty != 0 || tstqty != 0 || m.pakmark != 0;
    // The goods has details, but nothing was chosen and no window was confirmed, so the touch ends
    // before the order changes. A window confirmed with nothing chosen passes this test and orders
    // the plain goods.
    if (choice.lcSmemo.trimmed().isEmpty() && choice.lcOmemo.trimmed().isEmpty() && choice.lcPmemo.trimmed().isEmpty()
        && hasDetails && !choice.lRet) {
        host.focus = kFirstColumn;
        return;
    }
    // The menu row's cost replaces the catalogue's, even when it is zero.
    if (menu)
        cost = m.cost;
    // The goods' no-discount mark counts only while its setting is on; otherwise 0 leaves the line
    // open to the customer's discount.
    const int notdis = marks.is({'3', 381}) ? m.notdis : 0;

    // Counters: the main line's key and the touch's group.
    const int groupKey = ++order.header.bmaxno;
    TouchLine main;
    main.line_no = order.maxLineNo() + Decimal(1);
    main.goodname2 = name;
    main.goodno = goodno;
    main.tradeqty = Decimal(1);
    main.saleprice2 = price;
    // saleprice2 keeps the price before surcharges and saleprice is what is charged: 100 with 10
    // for tastes and 5 for the package gives 115. tasteToggle later recomputes from saleprice2, so
    // the two must not be mixed up.
    main.saleprice = price + choice.lnOaddprice + choice.lnPaddprice;
    main.cost = cost;
    main.bpkno = groupKey;
    main.smemo = choice.lcSmemo;
    main.sizerem = choice.lcSmemon;
    main.omemo = choice.lcOmemo;
    main.orem = choice.lcOmemon;
    main.oaddpri = choice.lnOaddprice;
    main.pmemo = choice.lcPmemo;
    main.pgrem = choice.lcPmemon;
    main.paddpri = choice.lnPaddprice;
    main.rem = choice.lcSmemon.trimmed();
    if (!choice.lcOmemon.trimmed().isEmpty())
        main.rem += u'/' + choice.lcOmemon.trimmed();
    main.tsmno = tsmno;
    main.tskno = kpkno;
    main.tsgno = gpkno;
    main.notdis = notdis;
    main.nosmark = m.nosmark;
    // Keeps the line's key instead of a reference or index, since promotions may add or move lines
    // before it is needed again.
    const int mainKey = order.lines[order.appendKeyed(main)].pkno;
    // The customer is read once the main line is in the order: a refused
    // read leaves that line there at its undiscounted price.
    if (marks.is({'8', 317}) && notdis == 0) {
        const std::optional<TouchCustomer> c = read([&] { return host.catalog->customer(host.fgetkey2.trimmed()); });
        if (read.refused())
            return;
        if (c && !c->discrate.isZero()) {
            TouchLine& l = *order.byKey(mainKey);
            // The rate is a percentage and applies to the surcharges too: 90 on 115 gives 103.5
            // before rounding. A rate of zero means no discount, and saleprice2 stays
            // undiscounted.
            l.saleprice = (l.saleprice * c->discrate * Decimal(1, 2)).rounded(host.cPridec);
        }
    }

    const SecondScreenRule* screen = secondScreenRule(QString::fromLatin1(kClass));
    MenuTouch touch;
    touch.tsmno = tsmno;
    touch.gpkno = gpkno;
    touch.name = name;
    touch.mainKey = mainKey;
    touch.groupKey = groupKey;
    touch.addOns = choice.lnOaddprice + choice.lnPaddprice;
    touch.sizeNames = choice.lcSmemon;
    touch.screenRows = screen && secondScreenDetailOn(*screen, marks.settings());
    touch.screenFields = screen ? SecondScreen::fieldList(screen->fields) : QStringList();
    if (touch.screenRows)
        host.outputs->appendRow(screenRowNamed(*order.byKey(mainKey), name), touch.screenFields);

    const Refusal refusal = runMenuPromotions(host, reads, host.menuDialogs, touch);
    // A refused read ends the touch where it stands: the main line and
    // what the promotions wrote stay, nothing is counted or shown.
    if (refusal == Refusal::NoChannel)
        return;
    // Any refusal other than NoChannel skips the item lines, the quantity count and the text
    // boxes, but still goes on to the totals.
    if (refusal == Refusal::None) {
        for (TouchLine& l : items) {
            l.line_no = order.maxLineNo() + Decimal(1);
            l.bpkno = groupKey;
            const int at = order.appendKeyed(l);
            if (touch.screenRows)
                host.outputs->appendRow(screenRowNamed(order.lines[at], {}), touch.screenFields);
        }
        // Lines another step left without a key get the next ones.
        for (TouchLine& l : order.lines)
            if (l.pkno == 0)
                l.pkno = ++order.header.iMaxno;
        Decimal qty(0);
        for (const TouchLine& l : order.lines) {
            const QString k = l.okind.trimmed();
            if (k == words.discount || k == kind::deleted || l.goodname2.trimmed() == words.service || l.goodname2.startsWith(u'-'))
                continue;
            // Each line is rounded before it is added: two lines of 1.4 count as 1 + 1 = 2, not as
            // 2.8 rounded to 3.
            qty += l.tradeqty.rounded(0);
        }
        host.stextbox[1] = name;
        host.stextbox[10] = QStringLiteral("1");
        // This is the number of all lines, including the discount and detail lines that the
        // quantity above leaves out.
        host.stextbox[8] = QString::number(order.lines.size());
        host.stextbox[5] = qty.rounded(0).toString(0);
    }

    const Totals totals = orderTotals(host, menuTotalsCopy());

    // The quantity keypad on the touch's first line, else the last line.
    int first = -1;
    for (qsizetype i = 0; i < order.lines.size() && first < 0; ++i)
        if (order.lines[i].bpkno == groupKey)
            first = int(i);
    if (m.kbmark == 1 && first >= 0) {
        order.current = first;
        // On a hand-held the line only becomes current; the keypad's shape is clicked on the
        // full-size screen alone.
        if (host._xMobilemark == 0)
            host.click(host.shape7);
    } else {
        order.makeLastCurrent();
        host.refreshGrid();
        host.focus = kFirstColumn;
    }

    // The pole display's rule and the second screen's exclude each other
    // (string 3 position 91 "1" or "2").
    closingDisplays(host, kClass, totals, false);
    secondScreenSummary(host, screen, false, totals);

    host.focus = kSecondColumn;
    ++host.grid.pActiverow;
}

} // namespace vn::touch
