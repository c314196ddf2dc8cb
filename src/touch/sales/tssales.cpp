/*
 * Keeps a touch order and draws it: SalesDesk holds the sale, the rental and the selection slots
 * in its TouchHost, and TsSales turns taps into desk calls. Goods are read a page at a time into
 * tiles, and a touched tile changes the host's order. The host's getkey and stextbox arrays are
 * the state both halves share: the desk and the tile code fill them, and showHost copies them into
 * the widgets after an action. The desk needs its dialogs first, so load makes the windows, then
 * the desk, then the widgets.
 */
#include "touch/sales/tssales.h"

#include "touch/sales/salesdesk.h"

#include "core/messages.h"
#include "core/numberpictures.h"
#include "framework/frameworkscreens.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"
#include "touch/devices/customerdisplay.h"
#include "touch/devices/devicebridge.h"
#include "touch/devices/secondscreen.h"
#include "touch/fingerrules.h"
#include "touch/sales/ordertotals.h"
#include "touch/sales/saletouch.h"
#include "touch/sales/touchkeypad.h"
#include "touch/sales/touchsave.h"
#include "touch/sales/touchwindows.h"
#include "touch/settsmark.h"
#include "touch/tables/tsplan.h"
#include "touch/tiles/kindslayout.h"
#include "touch/tiles/menugoodsbutton.h"
#include "touch/tiles/menupagelayout.h"
#include "touch/tiles/menupromotions.h"
#include "touch/tiles/menuwindows.h"
#include "touch/tiles/optionwindows.h"
#include "touch/tiles/storecatalog.h"
#include "touch/touchmarks.h"
#include "touch/touchsettings.h"
#include "store/decimalvalue.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::touch {

namespace {

// Text of a column without its padding; a null value reads as an empty string.
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// A value that cannot be read as a number counts as 0, so one bad column does not stop the reading
// of a row.
Decimal decimal(const QVariant& v) { return store::decimalOfValue(v).value_or(Decimal(0)); }

const QString kNoCustomer = QStringLiteral("S 無此客戶,請重新輸入");
const QString kVoidAsk = QStringLiteral("N 確定作廢本筆訂單?");
const QString kNoLine = QStringLiteral("S 請先選擇要刪除的項目");
const QString kNoRentalNumber = QStringLiteral("S 請輸入租借單號");
const QString kNoRentalLines = QStringLiteral("S 尚未點選任何租借商品");
const QString kRentalTaken = QStringLiteral("S 租借單號 %1 已存在,請重新輸入");
const QString kNoRental = QStringLiteral("S 無此租借單 %1");
const QString kRentalRenumbered = QStringLiteral("S 此租借單號為 %1,不可變更");
const QString kRentalKept = QStringLiteral("S 租借單 %1 已存檔");

} // namespace

// ---- pages of goods -------------------------------------------------------------

QStringList tileKinds(store::Store& st)
{
    // The first entry is the empty kind and stands for all goods: tilePage sets no filter for it
    // and showKinds labels it "全部".
    QStringList kinds{QString()};
    auto q = st.exec(QStringLiteral("SELECT kindno FROM st.gkind WHERE kindno <> '' ORDER BY line_no, kindno"));
    if (q)
        while (q->next())
            kinds.append(trimmed(q->value(0)));
    // Still one entry means the kind table gave nothing, whether it is empty or could not be read.
    // The kinds are then taken from the goods themselves, so the kind buttons still have something
    // to offer.
    if (kinds.size() == 1) {
        auto used = st.exec(QStringLiteral("SELECT DISTINCT kindno FROM st.goods WHERE kindno <> '' ORDER BY kindno"));
        if (used)
            while (used->next())
                kinds.append(trimmed(used->value(0)));
    }
    // Codes that differ only in padding become equal once trimmed, for example "A" and "A ". The
    // first one stays where it is, so the order of the query is kept.
    kinds.removeDuplicates();
    return kinds;
}

QList<TileGoods> tilePage(store::Store& st, const QString& kind, int limit, int offset)
{
    // The empty list is also the answer for a limit of 0 or less and for a failed query, so a
    // caller cannot tell these from a kind without goods.
    QList<TileGoods> out;
    if (limit <= 0)
        return out;
    // The goods without a side row read no points.
    const QString all = QStringLiteral("SELECT g.goodno, g.goodname, g.photopath, g.listprice, COALESCE(s.pointtype, 0), COALESCE(s.pointqty, 0)"
                                       " FROM st.goods g LEFT JOIN oi.tsgoods s ON s.goodno = g.goodno WHERE g.goodno <> '' ");
    // LIMIT and OFFSET cut pages out of a sorted list. Without the ORDER BY the database could
    // return rows in another order for each page, and goods would repeat or go missing between
    // pages.
    const QString order = QStringLiteral(" ORDER BY g.goodno LIMIT :n OFFSET :o");
    QVariantMap v{{QStringLiteral("n"), limit}, {QStringLiteral("o"), std::max(0, offset)}};
    QString sql = all + order;
    // The kind is bound as a value, and only when the text really holds :k. The filter has to
    // stand between the WHERE and the ORDER BY, which is why the two halves of the text are kept
    // apart.
    if (!kind.trimmed().isEmpty()) {
        sql = all + QStringLiteral("AND g.kindno = :k") + order;
        v.insert(QStringLiteral("k"), kind.trimmed());
    }
    auto q = st.exec(sql, v);
    if (!q)
        return out;
    // The points type and quantity of the goods are turned into points per unit here, so a tile
    // carries a finished number.
    while (q->next())
        out.append(TileGoods{trimmed(q->value(0)), trimmed(q->value(1)), trimmed(q->value(2)), decimal(q->value(3)),
                             pointsPerUnit(q->value(4).toInt(), decimal(q->value(5)))});
    return out;
}

QList<CustomerRow> findCustomers(store::Store& st, const QString& text, int limit)
{
    QList<CustomerRow> out;
    QString like = text.trimmed();
    // Makes typed wildcards match as plain characters. The backslash is doubled first; done last,
    // it would double the ones just put before % and _. So "5%_a" becomes "5\%\_a", and with the
    // outer signs the pattern is "%5\%\_a%". Blank text gives "%%", which lists customers up to
    // the limit.
    like.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    auto q = st.exec(QStringLiteral("SELECT ctmno, ctmname, mobtel FROM st.ctm WHERE ctmno LIKE :t ESCAPE '\\' OR ctmname LIKE :t ESCAPE '\\' "
                                    "OR mobtel LIKE :t ESCAPE '\\' ORDER BY ctmno LIMIT :n"),
                     {{QStringLiteral("t"), QString(u'%' + like + u'%')}, {QStringLiteral("n"), limit}});
    if (q)
        while (q->next())
            out.append(CustomerRow{trimmed(q->value(0)), trimmed(q->value(1)), trimmed(q->value(2))});
    return out;
}

// ---- the desk -------------------------------------------------------------------

SalesDesk::Hooks& SalesDesk::hooks()
{
    // One set of hooks is shared by all desks. Being static inside the function, it is made at the
    // first call, so code may set a hook before there is a desk.
    static Hooks h;
    return h;
}

namespace {

void setNumberPictures(TouchHost& host, core::Globals& g)
{
    // Copies the station's decimal places into the host. The two "O" fields take the same price
    // and amount places as the plain ones.
    const core::NumberPictures pictures = core::numberPictures(g);
    host.cQtydec = pictures.qtydec;
    host.cPridec = pictures.pridec;
    host.cAmodec = pictures.amodec;
    host.cOpridec = pictures.pridec;
    host.cOamodec = pictures.amodec;
}

TileClass salesClass(const TouchSettings& ts)
{
    // A tile class name the program does not know falls back to thobj, so the desk has a class to
    // work with whatever the setting says.
    return tileClassNamed(ts.tileClass()).value_or(TileClass::thobj);
}

// The screen's recount: the tile class's totals, and with the menu-page
// layout the menu buttons' quantity and discount totals over them.
Totals salesTotals(TouchHost& host, const TouchSettings& ts, TileClass c)
{
    // The totals returned are the ones counted here. menuTotals runs afterwards and writes only
    // into the host, so on a menu-page station the host's fields may differ from the returned
    // value.
    const Totals t = orderTotals(host, touch::tileClass(c).sale.totals);
    if (ts.orderingLayout() == TouchSettings::OrderingLayout::MenuPages)
        menuTotals(host, MenuCopy::Goods);
    return t;
}

} // namespace

Totals countAsSold(core::Globals& g, store::Store& st, TouchHost& host)
{
    // Counts an order with no SalesDesk around it. The settings, marks and catalog live only for
    // this call and are lent to the host by address. The number pictures must be set before the
    // tax below is written as text with cAmodec.
    const TouchSettings ts(g);
    SettingsMarks marks(ts);
    StoreCatalog catalog(st);
    host.marks = &marks;
    host.catalog = &catalog;
    setNumberPictures(host, g);
    // A stored order brings its tax kind and the tax it was saved with; the
    // kind decides whether the tax is counted anew or kept.
    if (host.getkey[11].trimmed().isEmpty())
        host.getkey[11] = host.order.header.taxkind.trimmed();
    // As with the tax kind, a tax the caller already put into getkey[7] wins; only a blank one is
    // filled from the stored header.
    if (host.getkey[7].trimmed().isEmpty())
        host.getkey[7] = host.order.header.tax.toString(host.cAmodec);
    const Totals t = salesTotals(host, ts, salesClass(ts));
    // The marks and the catalog end with this function, so the host must let go of them here or it
    // would keep pointers to destroyed objects.
    host.marks = nullptr;
    host.catalog = nullptr;
    return t;
}

SalesDesk::SalesDesk(core::Globals& g, store::Store& st, TouchDialogs& dialogs, TouchDevices devices)
    : m_g(g), m_store(st), m_devices(std::move(devices))
{
    // The settings come first because the marks, the second screen, the scale and the port numbers
    // below are made from them. The host only borrows the objects it points to: the desk owns most
    // of them, while `dialogs` belongs to the caller and must outlive the desk's use of it.
    m_settings = std::make_unique<TouchSettings>(g);
    m_marks = std::make_unique<SettingsMarks>(*m_settings);
    m_catalog = std::make_unique<StoreCatalog>(st);
    m_screen = std::make_unique<SecondScreen>(st, m_settings->station());
    m_outputs = std::make_unique<DeviceOutputs>(*m_devices.vnmscom, *m_devices.vnmscom2, m_screen.get());
    m_scale = std::make_unique<DeviceScale>(*m_settings, *m_devices.reader, *m_devices.vnmscomqty, m_host.pnoweight);
    m_devices.openEightDigit(m_settings->eightDigitPort());
    m_host.marks = m_marks.get();
    m_host.catalog = m_catalog.get();
    m_host.outputs = m_outputs.get();
    m_host.scale = m_scale.get();
    m_host.dialogs = &dialogs;
    m_menuReads = std::make_unique<StoreMenuReads>(st);
    m_host.menuReads = m_menuReads.get();
    m_host.pdispport = m_settings->polePort();
    // A cashier reads the price on the tile; pictures show where there are.
    m_host.pshowpri = true;
    m_host.pshowpic = true;
    // The working date of the program is used when it is set, otherwise the computer's date. Each
    // new order takes its trade date from here.
    m_host._xtoday = g._xtoday.isValid() ? g._xtoday : QDate::currentDate();
    setNumberPictures(m_host, g);
    m_host.fileExists = [](const QString& p) { return QFileInfo::exists(p); };
    m_class = salesClass(*m_settings);
    m_kinds = tileKinds(st);
    // Must come after the class, the outputs and the number pictures are set: newOrder ends in a
    // recount, which counts by the class and may send rows to the second screen through the
    // outputs.
    newOrder();
    fillPage();
}

SalesDesk::~SalesDesk() = default;

void SalesDesk::newOrder()
{
    // Starts both the sale and the rental afresh. The headers copy the customer now in fgetkey2,
    // so a caller that wants the next order without the last customer calls nextCustomer first.
    m_host.order = TouchOrder();
    m_host.order.header.tradedate = m_host._xtoday;
    m_host.order.header.ctmno = m_host.fgetkey2;
    m_host.rental = TouchOrder();
    m_host.rental.header.tradedate = m_host._xtoday;
    m_host.rental.header.ctmno = m_host.fgetkey2;
    // An empty m_rentalFrom marks the rental as new: saveRental then checks that its number is
    // still free instead of holding it to the number it was opened under.
    m_rentalFrom.clear();
    m_host.getkey[1] = m_host.dateText(m_host._xtoday);
    // Fields 2 to 10 are cleared. Field 1 has just received the date, and field 11 holds the tax
    // kind, which stays chosen from one order to the next.
    for (int i = 1; i <= 11; ++i)
        if (i != 1 && i != 11)
            m_host.getkey[i].clear();
    for (QString& s : m_host.stextbox)
        s.clear();
    // Runs after the clearing, since it writes the zero totals and the empty current line back
    // into the fields just blanked.
    recount();
}

void SalesDesk::setPageSize(int n)
{
    // At least one tile a page. The screen returns to page 1 because an old page number would
    // point at other goods: page 3 starts at item 41 with 20 a page, but at item 21 with 10.
    m_pageSize = std::max(1, n);
    m_page = 1;
    fillPage();
}

void SalesDesk::fillPage()
{
    // One more than a page tells whether another page follows.
    QList<TileGoods> goods = tilePage(m_store, m_kind, m_pageSize + 1, (m_page - 1) * m_pageSize);
    // With 20 tiles a page, page 3 asks for 21 goods from offset 40. If 21 come back, another page
    // follows and the last one is dropped; with 20 or fewer this is the last page.
    m_more = goods.size() > m_pageSize;
    if (m_more)
        goods.removeLast();
    // The tiles are built anew on each fill, so an index or reference into m_tiles is good only
    // until the next page or kind is chosen.
    m_tiles.clear();
    for (const TileGoods& gd : goods) {
        TouchTile t;
        t.pgoodno = gd.goodno;
        t.pgoodname = gd.goodname;
        t.pprice = gd.listprice.rounded(m_host.cPridec);
        t.ppoint = gd.points;
        // Photo paths are stored relative to the pictures folder. Goods without a photo keep an
        // empty path rather than the bare folder name.
        t.ppath = gd.photopath.isEmpty() ? QString() : m_g.picturesDir() + u'/' + gd.photopath;
        refreshTile(m_class, t, m_host);
        m_tiles.append(t);
    }
}

void SalesDesk::chooseKind(const QString& kind)
{
    m_kind = kind.trimmed();
    // The old page may not exist in the new kind, so a change of kind starts from its first page.
    m_page = 1;
    fillPage();
}

bool SalesDesk::nextPage()
{
    // m_more comes from the last fill, so stepping past the last page is refused without another
    // read.
    if (!m_more)
        return false;
    ++m_page;
    fillPage();
    return true;
}

bool SalesDesk::previousPage()
{
    if (m_page <= 1)
        return false;
    --m_page;
    fillPage();
    return true;
}

void SalesDesk::touch(int i)
{
    // Buttons are numbered by place, and a short page has fewer tiles than places; an index
    // without a tile does nothing.
    if (i < 0 || i >= m_tiles.size())
        return;
    // Names the goods for as long as the touch lasts. The touch may open windows, and these ask
    // for it through the touchedGoods function that load sets; it is cleared again once the touch
    // is over.
    m_touching = m_tiles[i].pgoodno;
    if (!entryDesk()) {   // the entry tile's code field holds goods, not the customer
        activeOrder().header.ctmno = m_host.fgetkey2;
        activeOrder().header.tradetime = m_host.clock().time();
    }
    touchTile(m_host, m_class, m_tiles[i]);
    m_touching.clear();
}

void SalesDesk::touchMenuGoods(const RowButton& button)
{
    // Same course as touch(), but for a menu button. It stamps the sale itself and not
    // activeOrder(), as menu buttons order into m_host.order.
    m_touching = button.pgoodno;
    m_host.order.header.ctmno = m_host.fgetkey2;
    m_host.order.header.tradetime = m_host.clock().time();
    orderMenuGoods(m_host, button);
    m_touching.clear();
}

bool SalesDesk::setCurrentQuantity(const Decimal& qty)
{
    TouchOrder& order = activeOrder();
    // Without a current line, or with an invalid, zero or negative quantity, nothing changes and
    // the answer is false. Taking a line out is left to deleteCurrentLine.
    if (!order.currentLine() || !qty.isValid() || qty.isNegative() || qty.isZero())
        return false;
    order.lines[order.current].tradeqty = qty;
    recount();
    return true;
}

QString SalesDesk::taxKindText() const
{
    const bool english = m_host.marks->is({'0', 97}, u'!');
    const QString added = english ? QStringLiteral("Plus_tax") : QStringLiteral("三聯");
    // Only an exact match with the added-tax word counts as added tax. Anything else, a blank
    // field included, reads as tax included, so the button has a caption from the start.
    if (m_host.getkey[11].trimmed() == added)
        return added;
    return english ? QStringLiteral("Tax_incl") : QStringLiteral("二聯");
}

void SalesDesk::switchTaxKind()
{
    const bool english = m_host.marks->is({'0', 97}, u'!');
    const QString added = english ? QStringLiteral("Plus_tax") : QStringLiteral("三聯");
    const QString inside = english ? QStringLiteral("Tax_incl") : QStringLiteral("二聯");
    // Compares with the word for added tax in the station's language, so a blank or unknown kind
    // switches to added tax: "二聯" or "" becomes "三聯", and "三聯" becomes "二聯".
    m_host.getkey[11] = m_host.getkey[11].trimmed() == added ? inside : added;
    // A tax the screen counted for added tax is not the tax of prices that hold it.
    m_host.getkey[7] = QStringLiteral("0");
    // The header carries the kind with the order; countAsSold takes it from there when getkey[11]
    // is blank.
    m_host.order.header.taxkind = m_host.getkey[11];
    recount();
}

void SalesDesk::hold(int i)
{
    if (i < 0 || i >= m_tiles.size())
        return;
    holdTile(m_host, m_class, m_tiles[i]);
}

bool SalesDesk::setCustomer(const QString& ctmno)
{
    // A blank entry means the walk-in customer of the settings. If there is none either, the
    // customer is cleared and that counts as success. An unknown code is told and answered with
    // false, and the customer chosen before stays.
    const QString code = ctmno.trimmed().isEmpty() ? m_settings->walkInCustomer() : ctmno.trimmed();
    if (code.isEmpty()) {
        m_host.fgetkey2.clear();
        m_customerName.clear();
        m_host.order.header.ctmno.clear();
        return true;
    }
    const std::optional<TouchCustomer> c = m_catalog->customer(code);
    if (!c) {
        m_host.dialogs->tell(kNoCustomer);
        return false;
    }
    // The code is taken as the catalog gives it, not as it was typed, so host and header hold the
    // same code.
    m_host.fgetkey2 = c->ctmno;
    m_host.order.header.ctmno = c->ctmno;
    m_customerName = c->ctmname;
    return true;
}

bool SalesDesk::customerNeeded() const
{
    // Rentals are kept without one; the entry and selection desks check nothing out.
    const bool checksOut = !entryDesk() && !rentalDesk() && !selectionDesk();
    // A walk-in customer in the settings makes this false even while the field is blank, so the
    // screen neither warns nor opens the picker.
    return checksOut && m_host.fgetkey2.trimmed().isEmpty() && m_settings->walkInCustomer().isEmpty();
}

void SalesDesk::makeCurrent(int row)
{
    // A row outside the list leaves the current line as it was. No recount is needed, since
    // choosing a line changes no total.
    if (row >= 0 && row < activeOrder().lines.size()) {
        activeOrder().current = row;
        showCurrent();
    }
}

void SalesDesk::recount()
{
    // The totals are counted first, then the current line's fields are written, and the customer's
    // screen is brought up to date last. Any change to the lines has to end here, or fields and
    // second screen show old numbers.
    salesTotals(m_host, *m_settings, m_class);
    showCurrent();
    // A tile class without a second-screen rule sends nothing, and neither does a station where
    // the screen or its detail list is turned off.
    if (const SecondScreenRule* rule = secondScreenRule(QString::fromLatin1(touch::tileClass(m_class).name)))
        if (secondScreenOn(*rule, *m_settings) && secondScreenDetailOn(*rule, *m_settings))
            m_host.outputs->synchronise(screenRows(m_host, m_host.order.lines), SecondScreen::fieldList(rule->fields));
}

void SalesDesk::showCurrent()
{
    if (entryDesk())
        return;   // the entry fields hold the entered goods, not an order line
    const TouchLine* l = activeOrder().currentLine();
    // A menu line without goods shows its own name.
    const QString name = l ? goodsName(m_host, l->goodno) : QString();
    // Without a current line the name is empty and number and quantity read "0". Otherwise the
    // goods' name is preferred, and the line's own name is used only when the goods give none.
    m_host.stextbox[1] = l && name.isEmpty() ? l->goodname2.trimmed() : name;
    m_host.stextbox[2] = l ? l->line_no.toString() : QString::number(0);
    m_host.stextbox[10] = l ? (rentalDesk() ? l->rentqty : l->tradeqty).toString(m_host.cQtydec) : QString::number(0);
}

void SalesDesk::enterGoods(const QString& code)
{
    if (!entryDesk() || code.trimmed().isEmpty())
        return;
    // A typed code is treated like a touch on a tile. This tile is on no page, so only its code is
    // set and refreshTile fills in the rest for the desk's class.
    TouchTile t;
    t.pgoodno = code.trimmed();
    refreshTile(m_class, t, m_host);
    touchTile(m_host, m_class, t);
}

void SalesDesk::freeSlot(int n)
{
    if (n < 0 || n >= 10)
        return;
    // Freeing a slot closes the gap. With slots 0 to 3 in use and n = 1, the contents of 0, 2 and
    // 3 are collected and written back to 0, 1 and 2, and slot 3 becomes free. The copy is needed
    // because the slots are overwritten in place.
    QList<SelectionSlot> used;
    for (int i = 0; i < 10; ++i)
        if (i != n && !m_host.slots[i].isFree())
            used.append(m_host.slots[i]);
    for (int i = 0; i < 10; ++i)
        m_host.slots[i] = i < used.size() ? used[i] : SelectionSlot{{}, {}, {}, Decimal(0)};
    m_host.refreshForm();
}

void SalesDesk::clearSlots()
{
    for (SelectionSlot& slot : m_host.slots)
        slot = SelectionSlot{{}, {}, {}, Decimal(0)};
    m_host.refreshForm();
}

bool SalesDesk::saveRental(const QString& number)
{
    // The checks run before anything is written: a number, at least one line, and the right to use
    // that number. Each refusal is told, answers false and leaves the rental on the screen for
    // another try.
    const QString no = number.trimmed();
    if (no.isEmpty()) {
        m_host.dialogs->tell(kNoRentalNumber);
        return false;
    }
    TouchOrder& rental = m_host.rental;
    if (rental.lines.isEmpty()) {
        m_host.dialogs->tell(kNoRentalLines);
        return false;
    }
    // A rental opened from the store is saved back under its own number. Another number is
    // refused, because it would leave the stored rental behind and create a second one.
    if (!m_rentalFrom.isEmpty() && no != m_rentalFrom) {
        m_host.dialogs->tell(kRentalRenumbered.arg(m_rentalFrom));
        return false;
    }
    // For a new rental the number must be free. loadRental has three outcomes: a failed read,
    // which is told, a stored rental, which means the number is taken, and an empty value, which
    // lets the save go on.
    if (m_rentalFrom.isEmpty()) {
        auto held = loadRental(m_store, no);
        if (!held) {
            m_host.dialogs->tell(held.message());
            return false;
        }
        if (held->has_value()) {
            m_host.dialogs->tell(kRentalTaken.arg(no));
            return false;
        }
    }
    rental.header.tradeno = no;
    rental.header.ctmno = m_host.fgetkey2;
    if (!rental.header.tradedate.isValid())
        rental.header.tradedate = m_host._xtoday;
    // The namespace is written out because the member function of the same name would hide the one
    // that writes to the store.
    if (store::Status s = touch::saveRental(m_store, rental, no); !s) {
        m_host.dialogs->tell(s.message());
        return false;
    }
    m_host.dialogs->tell(kRentalKept.arg(no));
    // The customer goes first, since newOrder copies fgetkey2 into the fresh headers; the other
    // way round the next rental would start with this customer.
    nextCustomer();
    newOrder();
    return true;
}

bool SalesDesk::openRental(const QString& number)
{
    const QString no = number.trimmed();
    if (no.isEmpty()) {
        m_host.dialogs->tell(kNoRentalNumber);
        return false;
    }
    auto held = loadRental(m_store, no);
    if (!held) {
        m_host.dialogs->tell(held.message());
        return false;
    }
    if (!held->has_value()) {
        m_host.dialogs->tell(kNoRental.arg(no));
        return false;
    }
    // The loaded rental replaces the one on the desk only after both failures are ruled out, so a
    // wrong number loses nothing already entered. The remembered number makes the next save a
    // change of this rental.
    m_host.rental = std::move(**held);
    m_rentalFrom = no;
    const QString ctm = m_host.rental.header.ctmno.trimmed();
    // A blank customer is not passed to setCustomer, which would put the walk-in customer in its
    // place. If the stored code is no longer known, the code is still kept and only the name is
    // left empty.
    if (ctm.isEmpty() || !setCustomer(ctm)) {
        m_host.fgetkey2 = ctm;
        m_customerName.clear();
    }
    recount();
    return true;
}

void SalesDesk::nextCustomer()
{
    // The next sale starts with the walk-in customer, as the field reads blank.
    m_host.fgetkey2.clear();
    m_customerName.clear();
}

bool SalesDesk::deleteCurrentLine()
{
    TouchOrder& order = activeOrder();
    const TouchLine* cur = order.currentLine();
    if (!cur) {
        m_host.dialogs->tell(kNoLine);
        return false;
    }
    const QString attach = attachWord(m_host);
    // An attached line goes with the line it belongs to.
    int head = order.current;
    // Walks back from an attached line to the line it belongs to, then collects the attached lines
    // after it. With A, its attached B and C, and then D, deleting while C is current gives head 0
    // and removes A, B and C.
    while (head > 0 && order.lines[head].isAttached(attach))
        --head;
    const TouchLine& main = order.lines[head];
    QList<int> keys{main.pkno};
    for (int i = head + 1; i < order.lines.size() && order.lines[i].isAttached(attach); ++i)
        keys.append(order.lines[i].pkno);
    // Lines that share a bpkno other than 0 go together, wherever they stand in the order; 0 means
    // the line belongs to no such group. Keys already collected are not added twice.
    if (main.bpkno != 0)
        for (const TouchLine& l : order.lines)
            if (l.bpkno == main.bpkno && !keys.contains(l.pkno))
                keys.append(l.pkno);
    // Lines are removed by key because row numbers shift as soon as one goes. `main` and `cur`
    // refer into the list and must not be used after this.
    order.removeKeys(keys);
    // The line that moved up into the deleted place becomes current, or the last one if the end
    // was deleted. An emptied order gives -1, which stands for no current line.
    order.current = std::min<int>(head, int(order.lines.size()) - 1);
    recount();
    return true;
}

bool SalesDesk::voidOrder()
{
    // An empty order is not worth a question. With lines, only a Yes voids it; any other answer
    // leaves order and customer untouched.
    if (activeOrder().lines.isEmpty())
        return false;
    if (core::msgbox(kVoidAsk) != core::Answer::Yes)
        return false;
    nextCustomer();
    newOrder();
    return true;
}

bool SalesDesk::checkOut()
{
    if (m_host.order.lines.isEmpty())
        return false;
    // A hook takes over the whole payment. When it answers false the order stays open and can be
    // checked out again.
    if (hooks().checkOut) {
        if (!hooks().checkOut(m_host))
            return false;
    } else {
        // Paid at the counter: the cash handed over is typed on the keypad,
        // then the sale, its stock and credit, and the cash receipt with the
        // points it records go in one transaction.
        const TotalsCopy& totals = touch::tileClass(m_class).sale.totals;
        auto offer = checkOutOffer(m_store, m_g, m_host, totals);
        if (!offer) {
            m_host.dialogs->tell(offer.message());
            return false;
        }
        if (!offer->points.notice.isEmpty())
            m_host.dialogs->tell(offer->points.notice);
        // The offer gives the amount due and the points before money is asked for. No value back
        // means the cash window was given up, and the sale stays open with nothing written.
        const std::optional<Decimal> cash = m_host.dialogs->getcash({offer->due, offer->points});
        if (!cash)
            return false;
        TouchPayment payment;
        payment.totals = totals;
        payment.cash = cash;
        CheckedOut done;
        auto sold = touch::checkOut(m_store, m_g, m_host, payment, &done);
        if (!sold) {
            m_host.dialogs->tell(sold.message());
            return false;
        }
        m_lastCheckOut = done;
        const bool en = m_g.english();
        // The closing message is put together from parts: change appears only when it is above 0,
        // and the points balance only when points are on and this customer collects them.
        QString text = store::uiText(en, "S 結帳完成,銷貨單號:", "S Checked out, sale number: ") + *sold;
        if (done.change > Decimal(0))
            text += store::uiText(en, " 找零:", " change: ") + done.change.toString(m_host.cAmodec);
        if (done.points.on && done.points.collects)
            text += store::uiText(en, " 點數餘額:", " points: ") + done.points.after().toString(m_host.cQtydec);
        m_host.dialogs->tell(text);
    }
    // Reached after a hook as well as after cash at the counter, so both ways end with the
    // customer cleared and then a new order.
    nextCustomer();
    newOrder();
    return true;
}

void SalesDesk::tables()
{
    if (hooks().tables) {
        hooks().tables(m_host);
        // The tables hook gets the host itself and may change its order, so the totals are counted
        // again afterwards.
        recount();
    }
}

// ---- the lines' model -----------------------------------------------------------

namespace {

// The lines of the desk's order (the rental's on a rental desk).
class LinesModel : public QAbstractTableModel {
public:
    LinesModel(SalesDesk& desk, QObject* parent) : QAbstractTableModel(parent), m_desk(desk), m_host(desk.host()) {}
    // Must run after any change to the lines. The model reads the desk's list directly and tells
    // the view nothing by itself; showHost calls this first. The names are fetched for all lines
    // at once, so painting a cell does not go to the catalog.
    void reload()
    {
        beginResetModel();
        QStringList codes;
        for (const TouchLine& l : lines())
            codes.append(l.goodno);
        m_names = m_host.catalog ? m_host.catalog->goodsBriefs(codes) : QHash<QString, GoodsBrief>();
        endResetModel();
    }
    const QList<TouchLine>& lines() const { return m_desk.activeOrder().lines; }
    // A table's rows have no rows below them, so a valid parent gives 0.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(lines().size()); }
    int columnCount(const QModelIndex& = {}) const override { return 5; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        static const QStringList heads{QStringLiteral("序"), QStringLiteral("品名"), QStringLiteral("數量"), QStringLiteral("單價"),
                                       QStringLiteral("金額")};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s < heads.size())
            return heads[s];
        return {};
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        // The list is live and may have become shorter since the view last asked, so a row past
        // its end gives an empty value instead of reading outside the list.
        if (!i.isValid() || i.row() >= lines().size())
            return {};
        const TouchLine& l = lines()[i.row()];
        const Decimal& qty = m_desk.rentalDesk() ? l.rentqty : l.tradeqty;
        if (role == Qt::TextAlignmentRole)
            return i.column() >= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (i.column()) {
        case 0: return l.line_no.toString();
        case 1: {
            // The line's own name is used if it has one, otherwise the name fetched by reload. A
            // kind mark goes in front: okind "A" with the name "Tea" shows "[A] Tea".
            QString name = l.goodname2.trimmed().isEmpty() ? m_names.value(l.goodno).goodname : l.goodname2;
            if (!l.okind.trimmed().isEmpty())
                name = u'[' + l.okind.trimmed() + QStringLiteral("] ") + name;
            return name;
        }
        case 2: return qty.toString(m_host.cQtydec);
        case 3: return l.saleprice.toString(m_host.cPridec);
        // The product is rounded to the amount's decimals, not the price's. With none for amounts,
        // 3 at 33.35 is 100.05 and shows as 100.
        case 4: return (qty * l.saleprice).rounded(m_host.cAmodec).toString(m_host.cAmodec);
        }
        return {};
    }

private:
    SalesDesk& m_desk;
    TouchHost& m_host;
    QHash<QString, GoodsBrief> m_names;
};

QLabel* valueBox(QWidget* parent, const QString& name, int points)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* bigButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    QFont f = b->font();
    f.setPointSize(14);
    f.setBold(true);
    b->setFont(f);
    // The width follows the caption plus 24 pixels, so a crowded row cannot squeeze the button
    // until its text is cut off.
    b->setMinimumWidth(QFontMetrics(f).horizontalAdvance(caption) + 24);
    return b;
}

// Five columns by four rows make 20 tile buttons. build gives the same product to the desk as its
// page size, so button i and tile i belong together.
constexpr int kTileColumns = 5;
constexpr int kTileRows = 4;
constexpr int kKindButtons = 6;

} // namespace

// ---- the screen -----------------------------------------------------------------

TsSales::TsSales(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("tssales"))
{
    setWindowTitle(QStringLiteral("觸控銷售"));
    function = kTouchSalesFunction;
    setContextMenuPolicy(Qt::NoContextMenu);
}

TsSales::~TsSales()
{
    // The handler set in load calls into this window, so the former one must be back before the
    // window is gone. If load never ran there is nothing to put back.
    if (m_previousMessages)
        core::setMessageHandler(m_previousMessages);
}

void TsSales::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();   // no right-click on a touch screen
}

std::function<TouchDevices()>& TsSales::devices()
{
    // Returned by reference, so the maker can be replaced before a screen opens. load calls it
    // once for each screen to get that screen's devices.
    static std::function<TouchDevices()> make = [] { return TouchDevices::onSerialPorts(); };
    return make;
}

void TsSales::load()
{
    // The windows come before the desk, which takes them as its dialogs, and they get the desk's
    // host only afterwards. build reads the desk's class to decide which widgets to make, so it
    // comes after both.
    m_windows = std::make_unique<TouchWindows>(this, env().store);
    m_desk = std::make_unique<SalesDesk>(g(), env().store, *m_windows, devices()());
    m_windows->setHost(m_desk->host());
    m_menuWindows = std::make_unique<MenuWindows>(this, *m_windows, m_desk->host().cQtydec, m_desk->host().cPridec);
    m_desk->host().menuDialogs = m_menuWindows.get();
    m_windows->touchedGoods = [this] { return m_desk->touching(); };
    // A held selection tile opens the goods master on its code, under the
    // goods master's own function, whose rights its start checks.
    m_desk->host().passwords = passwordsOn();
    m_desk->host().openGoods = [this](const QString& goodno) {
        framework::ScreenRegistry* registry = env().registry;
        const framework::ScreenRegistry::Entry* goods = registry ? registry->entry(QStringLiteral("goods")) : nullptr;
        // Without a registry, a goods entry or a function on that entry, a held tile simply opens
        // nothing.
        if (!goods || !goods->function)
            return;
        registry->open(env(), QStringLiteral("goods"), {goods->function->pad, goods->function->bar, goodno, 1});
    };
    // While the screen is open every message shows finger-sized buttons.
    m_previousMessages = core::setMessageHandler([this](const QString& text) { return m_windows->message(text); });
    build();
    showHost();
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void TsSales::build()
{
    // Set before the child widgets are made, which take over this size unless they set their own.
    QFont base = font();
    base.setPointSize(13);
    setFont(base);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    // ---- left: customer, lines, current line, totals, keypad -------------
    auto* left = new QVBoxLayout;
    auto* customerRow = new QHBoxLayout;
    // The entry tile writes the goods code where the others keep the customer.
    const bool entry = m_desk->entryDesk();
    customerRow->addWidget(new QLabel(entry ? QStringLiteral("貨號") : QStringLiteral("客戶"), this));
    // On an entry desk this field is read-only and only displays the goods code; typing goes to
    // m_input instead.
    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QStringLiteral("fgetkey2"));
    m_customer->setMaximumWidth(180);
    m_customer->setPlaceholderText(QStringLiteral("客戶編號"));
    customerRow->addWidget(m_customer);
    auto* pick = bigButton(this, QStringLiteral("pickctm"), QStringLiteral("選客戶"));
    customerRow->addWidget(pick);
    if (entry) {
        m_customer->setReadOnly(true);
        m_customer->setFocusPolicy(Qt::NoFocus);
        pick->hide();
    }
    m_customerName = new QLabel(this);
    m_customerName->setObjectName(QStringLiteral("ctmname"));
    customerRow->addWidget(m_customerName, 1);
    // The station's own settings, under their function's rights.
    auto* settings = bigButton(this, QStringLiteral("settsmark"), QStringLiteral("參數設定"));
    customerRow->addWidget(settings);
    connect(settings, &QPushButton::clicked, this, [this] {
        if (!env().registry)
            return;
        (void)env().registry->openModal(env(), QStringLiteral("settsmark"), {kTouchSettingsFunction.pad, kTouchSettingsFunction.bar});  // unused
        showHost();
    });
    // Disabled when no settings screen is registered, so the button does not answer a tap with
    // nothing.
    settings->setEnabled(env().registry && env().registry->contains(QStringLiteral("settsmark")));
    left->addLayout(customerRow);

    m_lines = new QTableView(this);
    m_lines->setObjectName(QStringLiteral("xbrowse1"));
    m_model = new LinesModel(*m_desk, m_lines);
    m_lines->setModel(m_model);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->verticalHeader()->hide();
    m_lines->verticalHeader()->setDefaultSectionSize(fingerPixels(kFingerMm + kFingerGapMm, this));
    m_lines->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The name column takes what is left: the others are fixed at 50, 70, 90 and 100 pixels, 310
    // together, so the table fits its width and needs no horizontal scroll bar.
    m_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_lines->setColumnWidth(0, 50);
    m_lines->setColumnWidth(2, 70);
    m_lines->setColumnWidth(3, 90);
    m_lines->setColumnWidth(4, 100);
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dragScroll(m_lines);
    left->addWidget(m_lines, 1);
    // Entry and selection tiles add no order line: their panels take the lines' place.
    if (entry || m_desk->selectionDesk())
        m_lines->hide();
    if (m_desk->selectionDesk())
        left->addLayout(buildSlots(), 1);

    auto* fields = new QGridLayout;
    // The role serves as object name and as key in m_fields, and showHost reads the array and
    // index out of it, so it must be "getkey" or "stextbox" followed by a number. Each field takes
    // two grid columns: for col 1 the caption is in column 2 and the value in column 3.
    auto field = [&](const QString& role, const QString& caption, int row, int col, int points) {
        fields->addWidget(new QLabel(caption, this), row, col * 2);
        QLabel* v = valueBox(this, role, points);
        fields->addWidget(v, row, col * 2 + 1);
        m_fields.insert(role, v);
    };
    const bool menuPages = m_desk->host().marks->settings().orderingLayout() == TouchSettings::OrderingLayout::MenuPages;
    if (entry) {
        // The goods entry fields the entry tile fills, and the input field it hands the focus to.
        field(QStringLiteral("getkey4"), QStringLiteral("品名"), 0, 0, 16);
        m_fields.value(QStringLiteral("getkey4"))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field(QStringLiteral("getkey1"), QStringLiteral("規格"), 1, 0, 16);
        m_fields.value(QStringLiteral("getkey1"))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field(QStringLiteral("getkey3"), QStringLiteral("單位"), 2, 0, 16);
        field(QStringLiteral("getkey5"), QStringLiteral("重量單位"), 2, 1, 16);
        field(QStringLiteral("getkey8"), QStringLiteral("重量單價"), 3, 0, 16);
        field(QStringLiteral("getkey7"), QStringLiteral("件數"), 3, 1, 16);
        field(QStringLiteral("getkey6"), QStringLiteral("數量"), 4, 0, 20);
        field(QStringLiteral("stextbox5"), QStringLiteral("輸入類別"), 4, 1, 16);
        fields->addWidget(new QLabel(QStringLiteral("輸入"), this), 5, 0);
        // Made only on an entry desk, as m_taxKind is made only where order lines are shown; code
        // that uses either one tests the pointer first.
        m_input = new QLineEdit(this);
        m_input->setObjectName(QStringLiteral("stextbox4"));
        QFont f = m_input->font();
        f.setPointSize(18);
        m_input->setFont(f);
        fields->addWidget(m_input, 5, 1, 1, 3);
        fields->setColumnStretch(1, 2);
        fields->setColumnStretch(3, 1);
    } else if (!m_desk->selectionDesk()) {   // the slots hold no order line: no line fields
        field(QStringLiteral("stextbox1"), QStringLiteral("品名"), 0, 0, 13);
        m_fields.value(QStringLiteral("stextbox1"))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field(QStringLiteral("stextbox2"), QStringLiteral("序號"), 0, 1, 13);
        field(QStringLiteral("stextbox10"), QStringLiteral("數量"), 0, 2, 13);
        // The menu buttons count into the quantity and discount totals.
        field(QString::fromLatin1(menuPages ? "stextbox4" : "stextbox8"), menuPages ? QStringLiteral("折讓") : QStringLiteral("筆數"), 1, 0, 13);
        // The loyalty-points tile counts the order's points there.
        field(QString::fromLatin1(menuPages ? "stextbox5" : "stextbox9"),
              m_desk->tileClass() == TileClass::thobjmp && !menuPages ? QStringLiteral("總點數") : QStringLiteral("總數量"), 1, 1, 13);
        field(QStringLiteral("getkey6"), QStringLiteral("金額"), 1, 2, 13);
        field(QStringLiteral("getkey7"), QStringLiteral("稅額"), 2, 0, 13);
        field(QStringLiteral("stextbox3"), QStringLiteral("應收"), 2, 1, 20);
        fields->addWidget(new QLabel(QStringLiteral("聯式"), this), 2, 4);
        m_taxKind = bigButton(this, QStringLiteral("getkey11"), m_desk->taxKindText());
        fields->addWidget(m_taxKind, 2, 5);
        connect(m_taxKind, &QPushButton::clicked, this, [this] {
            m_desk->switchTaxKind();
            showHost();
        });
        fields->setColumnStretch(1, 2);
        fields->setColumnStretch(3, 1);
        fields->setColumnStretch(5, 1);
    }
    left->addLayout(fields);
    if (entry)
        left->addStretch(1);

    auto* bottom = new QHBoxLayout;
    m_keypad = new TouchKeypad(this);
    m_keypad->serve(entry ? m_input : m_customer);
    bottom->addWidget(m_keypad);
    auto* commands = new QGridLayout;
    auto* del = bigButton(this, QStringLiteral("dele"), QStringLiteral("刪除項目"));
    auto* voidBtn = bigButton(this, QStringLiteral("voidorder"), QStringLiteral("整筆作廢"));
    auto* tables = bigButton(this, QStringLiteral("tables"), QStringLiteral("桌位"));
    const bool rental = m_desk->rentalDesk();
    // A rental is kept under its number; a sale is checked out.
    auto* pay = bigButton(this, QStringLiteral("checkout"), rental ? QStringLiteral("存租借單") : QStringLiteral("結帳"));
    auto* quit = bigButton(this, QStringLiteral("quit"), QStringLiteral("離開"));
    pay->setStyleSheet(QStringLiteral("QPushButton { background: #2e7d32; color: white; }"));
    commands->addWidget(del, 0, 0);
    commands->addWidget(voidBtn, 0, 1);
    // Stays null unless this is a rental desk, which is why the loop over the buttons and the
    // connection further down both test it.
    QPushButton* openRental = nullptr;
    if (rental) {
        openRental = bigButton(this, QStringLiteral("openrental"), QStringLiteral("取租借單"));
        commands->addWidget(openRental, 1, 0);
        tables->hide();
    } else {
        commands->addWidget(tables, 1, 0);
    }
    commands->addWidget(quit, 1, 1);
    commands->addWidget(pay, 2, 0, 1, 2);
    for (QPushButton* b : {del, voidBtn, tables, pay, quit, openRental})
        if (b)
            b->setMinimumHeight(fingerPixels(kFingerMm + 3, this));
    // Without a hook of its own the button opens the table plan.
    tables->setEnabled(bool(SalesDesk::hooks().tables) || (env().registry && env().registry->contains(QStringLiteral("tsplan"))));
    // These desks keep no order to delete from, void or pay, so only the way out remains visible.
    if (entry || m_desk->selectionDesk())
        for (QPushButton* b : {del, voidBtn, pay, tables})
            b->hide();
    bottom->addLayout(commands, 1);
    left->addLayout(bottom);
    outer->addLayout(left, 5);

    // ---- right: kinds, tiles, pager ---------------------------------------
    auto* rightPanel = new QWidget(this);
    auto* right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    auto* kinds = new QHBoxLayout;
    auto* kindPrev = bigButton(this, QStringLiteral("kindprev"), QStringLiteral("◀"));
    kinds->addWidget(kindPrev);
    for (int i = 0; i < kKindButtons; ++i) {
        auto* k = bigButton(this, QStringLiteral("kind%1").arg(i), QString());
        k->setCheckable(true);
        kinds->addWidget(k, 1);
        m_kindButtons.append(k);
        // Each button finds its kind from the current offset when tapped, so the six buttons serve
        // any number of kinds. showKinds also puts the checked state right, because a checkable
        // button tapped twice would otherwise lose its mark while its kind is still chosen.
        connect(k, &QPushButton::clicked, this, [this, i] {
            const int at = m_kindOffset + i;
            if (at < m_desk->kinds().size())
                m_desk->chooseKind(m_desk->kinds()[at]);
            showKinds();
            showTiles();
        });
    }
    auto* kindNext = bigButton(this, QStringLiteral("kindnext"), QStringLiteral("▶"));
    kinds->addWidget(kindNext);
    connect(kindPrev, &QPushButton::clicked, this, [this] {
        m_kindOffset = std::max(0, m_kindOffset - kKindButtons);
        showKinds();
    });
    connect(kindNext, &QPushButton::clicked, this, [this] {
        // Moves on by six while more kinds follow. With eight entries the offset goes from 0 to 6
        // and shows the last two; 6 + 6 is not below 8, so it stays there.
        if (m_kindOffset + kKindButtons < m_desk->kinds().size())
            m_kindOffset += kKindButtons;
        showKinds();
    });
    right->addLayout(kinds);

    auto* tiles = new QGridLayout;
    // Also fills page 1 again in the new size; the desk's constructor filled it before the number
    // of buttons was known to it.
    m_desk->setPageSize(kTileColumns * kTileRows);
    for (int i = 0; i < kTileColumns * kTileRows; ++i) {
        auto* t = new HoldButton(QString(), this);
        t->setObjectName(QStringLiteral("gbtn%1").arg(i + 1));
        QSizePolicy keep(QSizePolicy::Expanding, QSizePolicy::Expanding);
        keep.setRetainSizeWhenHidden(true);   // a short page keeps the tiles' places
        t->setSizePolicy(keep);
        t->setIconSize(QSize(64, 48));
        QFont f = t->font();
        f.setPointSize(12);
        t->setFont(f);
        // Counts along the rows: i = 7 is row 1, column 2, and its name is gbtn8.
        tiles->addWidget(t, i / kTileColumns, i % kTileColumns);
        m_tileButtons.append(t);
        connect(t, &QPushButton::clicked, this, [this, i] {
            m_desk->touch(i);
            showHost();
        });
        connect(t, &HoldButton::held, this, [this, i] {
            m_desk->hold(i);
            showHost();
        });
    }
    right->addLayout(tiles, 1);

    auto* pager = new QHBoxLayout;
    m_prev = bigButton(this, QStringLiteral("pageprev"), QStringLiteral("上一頁"));
    m_next = bigButton(this, QStringLiteral("pagenext"), QStringLiteral("下一頁"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("page"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    pager->addWidget(m_prev, 1);
    pager->addWidget(m_pageLabel, 1);
    pager->addWidget(m_next, 1);
    right->addLayout(pager);
    rightPanel->setObjectName(QStringLiteral("tilespanel"));
    outer->addWidget(rightPanel, 7);
    // The kinds layout orders from the touch menus in place of the tiles.
    if (TouchSettings(g()).orderingLayout() == TouchSettings::OrderingLayout::Kinds) {
        // The tile panel is hidden, not left out: showKinds and showTiles still write to its
        // buttons whatever the layout.
        rightPanel->hide();
        m_kindsLayout = new KindsLayout(env().store, m_desk->host(), TouchSettings(g()), this);
        connect(m_kindsLayout, &KindsLayout::ordered, this, [this] { showHost(); });
        // Its goods buttons order menu items through the desk.
        m_kindsLayout->orderGoods = [this](TouchHost&, const RowButton& button) { m_desk->touchMenuGoods(button); };
        // A menu goods that asks for its quantity hands its line to the keypad.
        m_desk->host().shape7 = [this] {
            const TouchLine* l = m_desk->host().order.currentLine();
            if (!l)
                return;
            // The quantity window works in whole numbers, so the line's quantity is rounded for
            // its start value. If it answers 0 or less, setCurrentQuantity refuses it and the line
            // keeps what it had.
            const int start = int(l->tradeqty.rounded(0).units());
            m_desk->setCurrentQuantity(Decimal(m_kindsLayout->optionWindows()->quantity(start, m_desk->host()._xMobilemark == 1)));
        };
        outer->addWidget(m_kindsLayout, 7);
    } else if (menuPages) {
        rightPanel->hide();
        m_menuPages = new MenuPageLayout(m_desk->host(), env().store, this);
        outer->addWidget(m_menuPages, 7);
        connect(m_menuPages, &MenuPageLayout::changed, this, &TsSales::showHost);
    }

    // Turning a page changes no order, so only the tiles are drawn again and not the whole host.
    connect(m_prev, &QPushButton::clicked, this, [this] {
        m_desk->previousPage();
        showTiles();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_desk->nextPage();
        showTiles();
    });
    connect(m_customer, &QLineEdit::returnPressed, this, [this] {
        // After an unknown code the text is selected, so the next entry replaces it. showHost
        // leaves it in place while the field has the focus.
        if (!m_desk->setCustomer(m_customer->text()))
            m_customer->selectAll();
        showHost();
    });
    connect(pick, &QPushButton::clicked, this, &TsSales::pickCustomer);
    connect(m_lines, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        m_desk->makeCurrent(i.row());
        showHost();
    });
    connect(del, &QPushButton::clicked, this, [this] {
        m_desk->deleteCurrentLine();
        showHost();
    });
    connect(voidBtn, &QPushButton::clicked, this, [this] {
        if (m_desk->voidOrder())
            m_customer->clear();
        showHost();
    });
    connect(tables, &QPushButton::clicked, this, [this] {
        // A hook for the tables goes first; only without one is the table plan opened.
        if (!SalesDesk::hooks().tables && env().registry) {
            (void)openTouchWindow(env(), QStringLiteral("tsplan"), {kTablePlanFunction.pad, kTablePlanFunction.bar});  // unused
            return;
        }
        m_desk->tables();
        showHost();
    });
    connect(pay, &QPushButton::clicked, this, [this] {
        if (m_desk->rentalDesk()) {
            // Offers the number the rental was opened under, which saveRental insists on; for a
            // new rental it is expected to be blank.
            const QString kept = m_desk->rentalNumber();
            const std::optional<QString> no = askNumber(QStringLiteral("rentalno"), QStringLiteral("存租借單"), kept);
            if (no && m_desk->saveRental(*no))
                m_customer->clear();
        } else {
            // No customer yet: the picker first, then the check-out for the one chosen.
            if (m_desk->customerNeeded() && !m_desk->activeOrder().lines.isEmpty())
                pickCustomer();
            // The field is cleared here because showHost does not touch a focused field whose text
            // differs from the host's customer; the old code would stay on the screen.
            if (m_desk->checkOut())
                m_customer->clear();
        }
        showHost();
    });
    if (openRental)
        connect(openRental, &QPushButton::clicked, this, [this] {
            if (const std::optional<QString> no = askNumber(QStringLiteral("rentalno"), QStringLiteral("取租借單"), QString()))
                m_desk->openRental(*no);
            showHost();
        });
    if (m_input)
        connect(m_input, &QLineEdit::returnPressed, this, [this] {
            m_desk->enterGoods(m_input->text());
            showHost();
        });
    connect(quit, &QPushButton::clicked, this, &TsSales::release);
    fingerFriendly(this);
    showKinds();
}

void TsSales::showKinds()
{
    const QStringList& kinds = m_desk->kinds();
    for (int i = 0; i < m_kindButtons.size(); ++i) {
        // Buttons past the end of the list are hidden, and the empty kind gets the word for all
        // goods.
        const int at = m_kindOffset + i;
        QPushButton* b = m_kindButtons[i];
        b->setVisible(at < kinds.size());
        if (at < kinds.size()) {
            b->setText(kinds[at].isEmpty() ? QStringLiteral("全部") : kinds[at]);
            b->setChecked(kinds[at] == m_desk->kind());
        }
    }
    // These two are found by the names build gave them, and the result is used without a test, so
    // the names must stay the same in both places.
    findChild<QPushButton*>(QStringLiteral("kindprev"))->setEnabled(m_kindOffset > 0);
    findChild<QPushButton*>(QStringLiteral("kindnext"))->setEnabled(m_kindOffset + kKindButtons < kinds.size());
}

void TsSales::showTiles()
{
    const QList<TouchTile>& tiles = m_desk->tiles();
    const bool points = m_desk->tileClass() == TileClass::thobjmp;
    for (int i = 0; i < m_tileButtons.size(); ++i) {
        HoldButton* b = m_tileButtons[i];
        // Places without a tile are emptied as well as hidden, so no text or picture from a fuller
        // page is left on them.
        if (i >= tiles.size()) {
            b->setText(QString());
            b->setIcon(QIcon());
            b->setVisible(false);
            continue;
        }
        const TouchTile& t = tiles[i];
        // Collects the visible, non-blank texts, labels before text boxes. The goods' name then
        // moves to the front unless it is missing or already first: "50", "Tea" becomes "Tea",
        // "50".
        QStringList lines;
        for (TileMember m : {TileMember::Slabel1, TileMember::Slabel2, TileMember::Slabel3, TileMember::Slabel4,
                             TileMember::Stextbox1, TileMember::Stextbox2, TileMember::Stextbox3, TileMember::Stextbox4})
            if (t.shows(m) && !t.textOf(m).trimmed().isEmpty())
                // The loyalty-points tile's first text box holds its points.
                lines.append((points && m == TileMember::Stextbox1 ? QStringLiteral("點數 ") : QString()) + t.textOf(m).trimmed());
        // The name first, then what else the tile shows (its price).
        if (const qsizetype at = lines.indexOf(t.pgoodname.trimmed()); at > 0)
            lines.move(at, 0);
        b->setText(lines.join(u'\n'));
        b->setIcon(t.shows(TileMember::Image1) && !t.picture.isEmpty() ? QIcon(t.picture) : QIcon());
        b->setVisible(true);
    }
    m_prev->setEnabled(m_desk->page() > 1);
    m_next->setEnabled(m_desk->hasNextPage());
    m_pageLabel->setText(QStringLiteral("第 %1 頁").arg(m_desk->page()));
}

void TsSales::showHost()
{
    TouchHost& h = m_desk->host();
    // The model is reloaded before a row is selected, since a model reset clears the selection.
    // The cast holds because build makes m_model as a LinesModel.
    static_cast<LinesModel*>(m_model)->reload();
    if (m_taxKind)
        m_taxKind->setText(m_desk->taxKindText());
    const TouchOrder& order = m_desk->activeOrder();
    // An order without a current line selects nothing.
    if (order.current >= 0 && order.current < order.lines.size()) {
        m_lines->selectRow(order.current);
        m_lines->scrollTo(m_model->index(order.current, 0));
    }
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        const QString& role = it.key();
        // Takes the index off the end of the role: "stextbox10" loses 8 letters and gives 10,
        // "getkey6" loses 6 and gives 6. The first letter tells which of the two arrays is meant.
        const int n = role.mid(role.startsWith(u's') ? 8 : 6).toInt();
        it.value()->setText(role.startsWith(u's') ? h.stextbox[n] : h.getkey[n]);
    }
    // A focused field with other text is being typed in, so it is left alone; in every other case
    // it shows the host's customer.
    if (!m_customer->hasFocus() || m_customer->text().trimmed() == h.fgetkey2)
        m_customer->setText(h.fgetkey2);
    // Shown from the start, not only refused at check-out.
    const bool needed = m_desk->customerNeeded();
    m_customerName->setText(needed ? QStringLiteral("結帳前請輸入客戶") : m_desk->customerName());
    m_customerName->setStyleSheet(needed ? QStringLiteral("color: #c62828;") : QString());
    if (m_input && h.focus == u"stextbox4") {
        // The entry tile hands the input field back, empty and focused.
        m_input->setText(h.stextbox[4]);
        m_input->setFocus();
        // The request is used up here. Left standing, it would empty the input field again at the
        // next refresh, in the middle of typing.
        h.focus.clear();
    }
    // Runs zero times on desks without slots. A used slot reads like "2. Tea  ×3". Name and
    // quantity go into one arg call, so a name that itself holds something like "%3" is not filled
    // in by mistake.
    for (int n = 0; n < m_slotButtons.size(); ++n) {
        const SelectionSlot& slot = h.slots[n];
        m_slotButtons[n]->setText(slot.isFree() ? QStringLiteral("%1.").arg(n + 1)
                                                : QStringLiteral("%1. %2  ×%3").arg(n + 1).arg(slot.gtempname.trimmed(),
                                                                                        slot.gtempqty.toString(h.cQtydec)));
        // A free slot has nothing to give back, so its button is disabled.
        m_slotButtons[n]->setEnabled(!slot.isFree());
    }
    showTiles();
    if (m_menuPages)
        m_menuPages->showRows();
}

QGridLayout* TsSales::buildSlots()
{
    // The ten selection slots, two columns of five; a tap frees a slot.
    auto* grid = new QGridLayout;
    auto* caption = new QLabel(QStringLiteral("選購暫存"), this);
    QFont f = caption->font();
    f.setPointSize(15);
    f.setBold(true);
    caption->setFont(f);
    grid->addWidget(caption, 0, 0);
    auto* clear = bigButton(this, QStringLiteral("clearslots"), QStringLiteral("清除選購"));
    grid->addWidget(clear, 0, 1);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_desk->clearSlots();
        showHost();
    });
    for (int n = 0; n < 10; ++n) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("gtemp%1").arg(n + 1));
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 8px; }"));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Fills downwards below the caption row: n = 7 is row 3 of the second column, and its
        // object name is gtemp8.
        grid->addWidget(b, 1 + n % 5, n / 5);
        m_slotButtons.append(b);
        connect(b, &QPushButton::clicked, this, [this, n] {
            m_desk->freeSlot(n);
            showHost();
        });
    }
    return grid;
}

std::optional<QString> TsSales::askNumber(const QString& name, const QString& caption, const QString& value)
{
    FingerWindow w(name, caption, this, true);
    QLineEdit* number = w.field(QStringLiteral("number"), QStringLiteral("租借單號"), value);
    w.finish();
    m_windows->run(w);
    // A cancelled window gives no value, while OK on a blank field gives an empty string. The
    // callers do nothing on the first; on the second the desk tells that a number is needed.
    if (w.result() != QDialog::Accepted)
        return std::nullopt;
    return number->text().trimmed();
}

void TsSales::pickCustomer()
{
    // Opened without an OK button, as the tap on a customer is the answer.
    FingerWindow w(QStringLiteral("pickctm"), QStringLiteral("選擇客戶"), this, true, false);
    QLineEdit* find = w.field(QStringLiteral("find"), QStringLiteral("查詢"), QString());
    auto* list = new QListWidget(&w);
    list->setObjectName(QStringLiteral("customers"));
    QFont f = list->font();
    f.setPointSize(16);
    list->setFont(f);
    list->setMinimumSize(520, 320);
    dragScroll(list);
    w.body()->addWidget(list);
    const int rowHeight = fingerPixels(kFingerMm + kFingerGapMm, this);
    // Reads the list again for the text now in the search field, 200 customers at most; typing
    // more narrows it. It refers to local variables, which is sound because the window runs and
    // closes inside this function.
    auto fill = [&] {
        list->clear();
        for (const CustomerRow& c : findCustomers(env().store, find->text(), 200)) {
            auto* item = new QListWidgetItem(QStringLiteral("%1  %2  %3").arg(c.ctmno, c.ctmname, c.mobtel), list);
            // The code is stored with the item, so it need not be cut out of the displayed text,
            // where names may contain spaces too.
            item->setData(Qt::UserRole, c.ctmno);
            item->setSizeHint(QSize(0, rowHeight));
        }
    };
    fill();
    // Bound to the window, so the search ends with it. Each key, from keypad or keyboard, searches
    // again.
    QObject::connect(find, &QLineEdit::textChanged, &w, fill);
    QString chosen;
    // One tap chooses, where a mouse would double-click.
    QObject::connect(list, &QListWidget::itemClicked, &w, [&](QListWidgetItem* item) {
        chosen = item->data(Qt::UserRole).toString();
        w.accept();
    });
    w.finish();
    m_windows->run(w);
    // Closing without a tap leaves the customer as it was.
    if (chosen.isEmpty())
        return;
    // The field gets the code before showHost runs, so its text agrees with the host once
    // setCustomer has accepted it.
    m_customer->setText(chosen);
    m_desk->setCustomer(chosen);
    showHost();
}

} // namespace vn::touch
