/*
 * Fills and pages the rows of menus, menu goods and tastes from the store, and toggles tastes on
 * an order line or in the flavour window. MenuPageData reads the counts and pages; the row
 * functions clear a row on the host's board, place the records and set the pager. A first fill
 * stores the row's page count and later page moves rely on it without counting again, so a row has
 * to be filled before its pager is used. Chosen tastes are kept as a text of ten-character codes,
 * and the buttons' marks are derived from that text after each change.
 */
#include "touch/tiles/menupagebuttons.h"

#include "store/store.h"
#include "touch/devices/customerdisplay.h"
#include "touch/devices/secondscreen.h"
#include "touch/devices/touchoutputs.h"
#include "touch/sales/saletouch.h"
#include "touch/sales/touchdialogs.h"
#include "touch/sales/touchhost.h"
#include "touch/storevalues.h"
#include "touch/touchmarks.h"

#include <QSqlQuery>

namespace vn::touch {

namespace {

using stored::dec;
using stored::text;
using stored::whole;
using stored::date;

// Reads three neighbouring columns in the order font, colour, back colour. StoredStyle takes the
// two colours first and the font last, which is why the offsets run 1, 2, 0.
StoredStyle styleAt(const QSqlQuery& q, int from)
{
    return StoredStyle{whole(q.value(from + 1)), whole(q.value(from + 2)), text(q.value(from))};
}

// The readers below take these columns by position, so a list and its reader must change together:
// the style columns start at 2 for menus, 12 for goods and 3 for tastes.
const QString kMenuCols = QStringLiteral("tsmno, tsmname, tsmfont, tsmcolor, tsmbcolor");
const QString kItemCols = QStringLiteral("tsmno, pkno, goodname, goodno, goodtype, saleprice, cost, proprice, probdate, "
                                         "proedate, nodismk, weightmk, tsgfont, tsgcolor, tsgbcolor");
const QString kTasteCols = QStringLiteral("tasteno, taname, taprice, tstfont, tstcolor, tstbcolor");

MenuRow menuFrom(const QSqlQuery& q) { return MenuRow{text(q.value(0)), text(q.value(1)), styleAt(q, 2)}; }

MenuItemRow itemFrom(const QSqlQuery& q)
{
    MenuItemRow r;
    r.tsmno = text(q.value(0));
    r.pkno = whole(q.value(1));
    r.goodname = text(q.value(2));
    r.goodno = text(q.value(3));
    r.goodtype = whole(q.value(4));
    r.saleprice = dec(q.value(5));
    r.cost = dec(q.value(6));
    r.proprice = dec(q.value(7));
    r.probdate = date(q.value(8));
    r.proedate = date(q.value(9));
    r.nodismk = whole(q.value(10));
    r.weightmk = whole(q.value(11));
    r.style = styleAt(q, 12);
    return r;
}

TasteRow tasteFrom(const QSqlQuery& q) { return TasteRow{text(q.value(0)), text(q.value(1)), dec(q.value(2)), styleAt(q, 3)}; }

// Gives 0 for a statement that fails as well as for one that returns no row.
int countOf(store::Store& st, const QString& sql, const QVariantMap& v)
{
    auto q = st.exec(sql, v);
    return q && q->next() ? whole(q->value(0)) : 0;
}

// Adds the bound limit and offset, with negative values raised to 0. The statement must name both
// :n and :o and must not use these names for anything else.
QVariantMap page(QVariantMap v, int limit, int offset)
{
    v.insert(QStringLiteral("n"), std::max(0, limit));
    v.insert(QStringLiteral("o"), std::max(0, offset));
    return v;
}

// The ten-character codes of a code list (",code      ,code      ").
QStringList codesOf(const QString& list)
{
    QStringList out;
    // Each comma starts a code, and the ten characters after it are trimmed: ",A1        ,B2
    // " gives "A1" and "B2". Blank codes and repeats are dropped, and the order of first
    // appearance is kept.
    for (qsizetype at = list.indexOf(u','); at >= 0; at = list.indexOf(u',', at + 1)) {
        const QString code = list.mid(at + 1, 10).trimmed();
        if (!code.isEmpty() && !out.contains(code))
            out.append(code);
    }
    return out;
}

} // namespace

// ---- MenuPageData ---------------------------------------------------------------

int MenuPageData::menuCount() const
{
    // Has to use the same filter as menuPage, or the page count would not fit the pages that can
    // be read.
    return countOf(m_st, QStringLiteral("SELECT COUNT(*) FROM oi.tsmenu WHERE showmk = 1"), {});
}

QList<MenuRow> MenuPageData::menuPage(int limit, int offset) const
{
    QList<MenuRow> out;
    // _rid as the last sort key settles ties, so that records with equal tindex and tsmno keep
    // their order from page to page and none is shown twice or left out.
    auto q = m_st.exec(QStringLiteral("SELECT ") + kMenuCols
                           + QStringLiteral(" FROM oi.tsmenu WHERE showmk = 1 ORDER BY tindex, tsmno, _rid LIMIT :n OFFSET :o"),
                       page({}, limit, offset));
    while (q && q->next())
        out.append(menuFrom(*q));
    return out;
}

int MenuPageData::goodsCount(const QString& tsmno) const
{
    return countOf(m_st, QStringLiteral("SELECT COUNT(*) FROM oi.tsmenui WHERE tsmno = :m"),
                   {{QStringLiteral("m"), tsmno.trimmed()}});
}

QList<MenuItemRow> MenuPageData::goodsPage(const QString& tsmno, int limit, int offset) const
{
    QList<MenuItemRow> out;
    auto q = m_st.exec(QStringLiteral("SELECT ") + kItemCols
                           + QStringLiteral(" FROM oi.tsmenui WHERE tsmno = :m ORDER BY tiindex, goodname, _rid LIMIT :n OFFSET :o"),
                       page({{QStringLiteral("m"), tsmno.trimmed()}}, limit, offset));
    while (q && q->next())
        out.append(itemFrom(*q));
    return out;
}

int MenuPageData::tasteCount() const
{
    return countOf(m_st, QStringLiteral("SELECT COUNT(*) FROM oi.taste"), {});
}

QList<TasteRow> MenuPageData::tastePage(int limit, int offset) const
{
    QList<TasteRow> out;
    auto q = m_st.exec(QStringLiteral("SELECT ") + kTasteCols
                           + QStringLiteral(" FROM oi.taste ORDER BY tasteno, _rid LIMIT :n OFFSET :o"),
                       page({}, limit, offset));
    while (q && q->next())
        out.append(tasteFrom(*q));
    return out;
}

QList<TasteRow> MenuPageData::tastesIn(const QString& codeList) const
{
    QList<TasteRow> out;
    const QStringList codes = codesOf(codeList);
    // No codes means no tastes, and the statement is not built, since an empty IN list is not
    // standard SQL.
    if (codes.isEmpty())
        return out;
    QStringList marks;
    QVariantList values;
    // One placeholder per code, so the codes travel as bound values. The result comes in tasteno
    // order, not in the order of choice, and a code without a record is simply absent from it.
    for (const QString& c : codes) {
        marks.append(QStringLiteral("?"));
        values.append(c);
    }
    auto q = m_st.execPositional(QStringLiteral("SELECT ") + kTasteCols + QStringLiteral(" FROM oi.taste WHERE tasteno IN (")
                                     + marks.join(u',') + QStringLiteral(") ORDER BY tasteno, _rid"),
                                 values);
    while (q && q->next())
        out.append(tasteFrom(*q));
    return out;
}

QString MenuPageData::menuName(const QString& tsmno) const
{
    // Where a number occurs more than once the lowest _rid decides; an unknown number gives an
    // empty name.
    auto q = m_st.exec(QStringLiteral("SELECT tsmname FROM oi.tsmenu WHERE tsmno = :m ORDER BY _rid LIMIT 1"),
                       {{QStringLiteral("m"), tsmno.trimmed()}});
    return q && q->next() ? text(q->value(0)) : QString();
}

std::optional<MenuItemRow> MenuPageData::menuItem(const QString& tsmno, int pkno) const
{
    auto q = m_st.exec(QStringLiteral("SELECT ") + kItemCols
                           + QStringLiteral(" FROM oi.tsmenui WHERE tsmno = :m AND pkno = :k ORDER BY _rid LIMIT 1"),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("k"), pkno}});
    if (!q || !q->next())
        return std::nullopt;
    return itemFrom(*q);
}

QStringList MenuPageData::flavourSets(const QString& tsmno, int pkno) const
{
    QStringList out;
    auto q = m_st.exec(QStringLiteral("SELECT fsetno FROM oi.tsfset WHERE tsmno = :m AND pkno = :k ORDER BY _rid"),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("k"), pkno}});
    while (q && q->next())
        out.append(text(q->value(0)));
    return out;
}

// Returns the most first and the least second. A missing set or a failed read gives 0 and 0, which
// flavourToggle takes as no limits.
std::pair<int, int> MenuPageData::flavourLimits(const QString& fsetno) const
{
    auto q = m_st.exec(QStringLiteral("SELECT maxqty, minqty FROM oi.flavor WHERE fsetno = :f ORDER BY _rid LIMIT 1"),
                       {{QStringLiteral("f"), fsetno.trimmed()}});
    if (!q || !q->next())
        return {0, 0};
    return {whole(q->value(0)), whole(q->value(1))};
}

// Reads the first `limit` flavours only; the flavour window has no further pages, so the offset is
// fixed at 0.
QList<TasteRow> MenuPageData::flavoursOf(const QString& fsetno, int limit) const
{
    QList<TasteRow> out;
    auto q = m_st.exec(QStringLiteral("SELECT ") + kTasteCols
                           + QStringLiteral(" FROM oi.taste WHERE fsetno = :f ORDER BY tasteno, _rid LIMIT :n OFFSET :o"),
                       page({{QStringLiteral("f"), fsetno.trimmed()}}, limit, 0));
    while (q && q->next())
        out.append(tasteFrom(*q));
    return out;
}

QList<SetMealRow> MenuPageData::setMeal(const QString& tsmno, int pkno) const
{
    QList<SetMealRow> out;
    auto q = m_st.exec(QStringLiteral("SELECT goodname, saleprice, gtsmno, igpkno FROM oi.tsmenuc "
                                      "WHERE tsmno = :m AND pkno = :k ORDER BY _rid"),
                       {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("k"), pkno}});
    while (q && q->next())
        out.append(SetMealRow{text(q->value(0)), dec(q->value(1)), text(q->value(2)), whole(q->value(3))});
    return out;
}

QList<MenuPairing> MenuPageData::pairings(const QString& tsmno, int pkno, const QDate& date, const QString& time,
                                          const QString& sendtype) const
{
    QList<MenuPairing> out;
    // Dates and times are tested apart, both ends included: a pairing from the 1st to the 31st,
    // 14:00 to 17:00, holds at 15:00 on each of those days and not at 18:00 on any.
    QString sql = QStringLiteral("SELECT promono, promtype, promt2, pbdate, pedate, pbtime, petime, mtsmno, mpkno, mprice, mdis "
                                 "FROM oi.promo WHERE tsmno = :m AND pkno = :k AND promtype = 2 "
                                 "AND pbdate <= :d AND pedate >= :d AND pbtime <= :t AND petime >= :t");
    // A known sale type adds the test of its own column. Any other word, an empty one included,
    // adds none, so the pairings are then not narrowed by sale type.
    const QString send = sendtype.trimmed();
    if (send == QStringLiteral("內用"))
        sql += QStringLiteral(" AND forhere = 1");
    else if (send == QStringLiteral("外帶"))
        sql += QStringLiteral(" AND togo = 1");
    else if (send == QStringLiteral("外送"))
        sql += QStringLiteral(" AND delivery = 1");
    sql += QStringLiteral(" ORDER BY pedate, pbtime, promtype, _rid");
    auto q = m_st.exec(sql, {{QStringLiteral("m"), tsmno.trimmed()}, {QStringLiteral("k"), pkno},
                             {QStringLiteral("d"), date}, {QStringLiteral("t"), time}});
    while (q && q->next()) {
        MenuPairing p;
        p.promono = text(q->value(0));
        p.promtype = whole(q->value(1));
        p.promt2 = whole(q->value(2));
        p.pbdate = stored::date(q->value(3));
        p.pedate = stored::date(q->value(4));
        p.pbtime = text(q->value(5));
        p.petime = text(q->value(6));
        p.mtsmno = text(q->value(7));
        p.mpkno = whole(q->value(8));
        p.mprice = dec(q->value(9));
        p.mdis = dec(q->value(10));
        out.append(p);
    }
    return out;
}

// ---- Words and faces ----------------------------------------------------------

bool menuEnglish(const TouchHost& host) { return host.marks && host.marks->is({'0', 97}, u'!'); }

// The word that marks attached lines depends on the language setting, so code that tests a line's
// kind should take it from here, as tasteToggle does, and not from the constants.
LineWords lineWords(const TouchHost& host)
{
    if (menuEnglish(host))
        return {host._xAttachname, host._xDiscountname, host._xService};
    return {kind::attached, kind::discount, kind::service};
}

// A zero price gives an empty text, so a free taste shows none. Without decimals, 10 gives "+10",
// while -5 keeps its own sign and gives "-5".
QString addedPriceText(const Decimal& price, int decimals)
{
    if (price.isZero())
        return {};
    const QString t = price.toString(decimals).trimmed();
    return price > Decimal(0) ? u'+' + t : t;
}

QPair<QString, QString> pagerCaptions(const TouchHost& host)
{
    if (menuEnglish(host))
        return {QStringLiteral("PgUp"), QStringLiteral("PgDn")};
    return {QStringLiteral("上頁"), QStringLiteral("下頁")};
}

// Needs the host's marks for the price text, although menuEnglish alone would do without them.
// imageShown is only switched on here; it goes off when the button is cleared.
void refreshMenuGoods(const TouchHost& host, RowButton& b)
{
    b.priceText = currencyPriceText(*host.marks, b.pprice, host.cPridec);
    if (menuEnglish(host))
        b.font.name = QStringLiteral("Arial");
    if (b.pimgmk)
        b.imageShown = true;
    ++b.refreshes;
}

void refreshMenuPage(const TouchHost& host, RowButton& b)
{
    if (menuEnglish(host))
        b.font.name = QStringLiteral("Arial");
    if (b.pimgmk)
        b.imageShown = true;
    ++b.refreshes;
}

// Slots count from 1, and one outside the row does nothing. The caption touch changes the button
// first, then the refresh that fits its role brings the face up to date; other roles get no
// refresh here.
void menuCaptionTouch(TouchHost& host, ButtonRole role, int slot)
{
    ButtonRow& row = host.board.row(role);
    if (slot < 1 || slot > row.n())
        return;
    captionTouch(row, slot);
    if (role == ButtonRole::MenuPages)
        refreshMenuPage(host, row.at(slot));
    else if (role == ButtonRole::LineTastes)
        refreshTaste(host, row.at(slot));
}

// Derives the face from pselect and pshowname, so both have to be set before the call. A caption
// changed in between is put back to the shown name.
void refreshTaste(const TouchHost& host, RowButton& b)
{
    b.priceText = addedPriceText(b.paddprice, host.cPridec);
    b.caption = b.pshowname;
    b.sunken = b.pselect;
    b.checked = b.pselect;
    if (menuEnglish(host))
        b.font.name = QStringLiteral("Arial");
    if (b.pimgmk)
        b.imageShown = true;
    ++b.refreshes;
}

// ---- Rows ----------------------------------------------------------------------

namespace {

// The menu pages take the kinds' default back colour and the menu goods the goods' one; every
// other row, the tastes and flavours among them, takes the menus'.
int defaultBackOf(const ButtonDefaults& d, ButtonRole role)
{
    switch (role) {
    case ButtonRole::MenuPages: return d.kindBack;
    case ButtonRole::MenuGoods: return d.goodsBack;
    default: return d.menuBack;
    }
}

// What a cleared button of a row looks like.
void clearButton(const ButtonDefaults& d, ButtonRole role, RowButton& b)
{
    // The refresh count is carried over the reset, so it keeps growing while the button's content
    // changes.
    const int refreshes = b.refreshes;
    b = RowButton{};
    b.refreshes = refreshes;
    b.font = d.defaultFont();
    b.backColour = defaultBackOf(d, role);
}

// Leaves page and pageCount alone: menuPager and tastePager clear the row first and then work out
// the new page from those two.
void clearRow(const ButtonDefaults& d, ButtonRow& row)
{
    row.pager.visible = false;
    for (RowButton& b : row.buttons)
        clearButton(d, row.role, b);
}

// The pager shows exactly when the row has more than one page and the page
// shown holds a record.
void showPager(ButtonRow& row, int placed, int mode)
{
    // A row with three pages hides its pager when the page read came back empty, for instance
    // after a failed read. ppmode then keeps its old value.
    row.pager.visible = row.pageCount > 1 && placed > 0;
    if (row.pager.visible)
        row.pager.ppmode = mode;
}

// A stored style passes styleAllowed first and is then applied over the row's defaults, so the
// button must already have been cleared to them.
void styled(const TouchHost& host, ButtonRow& row, RowButton& b, const StoredStyle& stored, bool noteToo)
{
    const ButtonDefaults& d = host.board.defaults;
    applyStoredStyle(b, styleAllowed(*host.marks, stored), d.fontString, defaultBackOf(d, row.role), noteToo);
}

// Fills the slots from 1 and leaves the rest as they are, so callers clear the row first. Records
// beyond the row's buttons are dropped and not counted: 8 records on 6 buttons return 6.
int placeMenus(TouchHost& host, ButtonRow& row, const QList<MenuRow>& menus)
{
    int i = 0;
    for (const MenuRow& m : menus) {
        if (++i > row.n())
            break;
        RowButton& b = row.at(i);
        styled(host, row, b, m.style, false);
        b.visible = true;
        b.caption = m.tsmname;
        b.ptsmenuno = m.tsmno;
        // Both numbers go through menuKey so that they are compared in one form. While no menu is
        // current nothing is marked, not even a menu with a blank number.
        b.checked = menuKey(m.tsmno) == menuKey(host.board.ptsmenuno) && !host.board.ptsmenuno.isEmpty();
        refreshMenuPage(host, b);
    }
    return std::min<int>(int(menus.size()), row.n());
}

// Does not refresh the buttons, unlike the menus and tastes: the price text and the image come
// from refreshGoodsRow, which both callers run afterwards.
int placeGoods(TouchHost& host, ButtonRow& row, const QList<MenuItemRow>& items)
{
    int i = 0;
    for (const MenuItemRow& it : items) {
        if (++i > row.n())
            break;
        RowButton& b = row.at(i);
        styled(host, row, b, it.style, true);
        b.visible = true;
        b.caption = it.goodname;
        b.pgoodname = it.goodname;
        b.ptsmenuno = it.tsmno;
        b.ptsgno = it.pkno;
        b.pprice = it.saleprice;
        // With quantities asked, every goods button carries the mark that asks.
        b.pimgmk = host.marks->is({'2', 392});
    }
    return std::min<int>(int(items.size()), row.n());
}

int placeTastes(TouchHost& host, ButtonRow& row, const QList<TasteRow>& tastes, const QString& chosen)
{
    int i = 0;
    for (const TasteRow& t : tastes) {
        if (++i > row.n())
            break;
        RowButton& b = row.at(i);
        styled(host, row, b, t.style, true);
        b.visible = true;
        b.caption = b.pshowname = t.taname;
        b.ptasteno = t.tasteno;
        b.paddprice = t.taprice;
        // The list holds codes ten characters wide, so the taste's number is brought to that width
        // before it is looked up.
        b.pselect = memo::holds(chosen, fixedWidth(t.tasteno, 10));
        refreshTaste(host, b);
    }
    return std::min<int>(int(tastes.size()), row.n());
}

// The page a pager touch shows (the row's page moves within its stored count).
int pageAfter(const ButtonRow& row, bool forward)
{
    return forward ? pages::forward(row.page, row.pageCount) : pages::back(row.page);
}

// Covers the cleared buttons too, so each button's refresh count goes up by one per call.
void refreshGoodsRow(TouchHost& host)
{
    ButtonRow& goods = host.board.row(ButtonRole::MenuGoods);
    for (RowButton& b : goods.buttons)
        refreshMenuGoods(host, b);
    ++goods.refreshes;
}

} // namespace

void fillMenuPages(TouchHost& host, const MenuPageData& data)
{
    ButtonRow& row = host.board.row(ButtonRole::MenuPages);
    clearRow(host.board.defaults, row);
    // The count has to come before the read, because firstFill works out the limit from it and
    // showPager decides by it.
    row.pageCount = pages::count(data.menuCount(), row.n());
    row.page = 1;
    const int placed = placeMenus(host, row, data.menuPage(pages::firstFill(row.pageCount, row.n()), 0));
    showPager(row, placed, 1);
    ++row.refreshes;
}

// Makes the touched menu current and shows the first page of its goods. A hidden slot or one
// outside the row changes nothing, so the current menu stays.
void menuSwitch(TouchHost& host, const MenuPageData& data, int slot)
{
    ButtonRow& menus = host.board.row(ButtonRole::MenuPages);
    if (slot < 1 || slot > menus.n() || !menus.at(slot).visible)
        return;
    host.board.ptsmenuno = menus.at(slot).ptsmenuno;
    const QString tsmno = host.board.ptsmenuno;
    ButtonRow& goods = host.board.row(ButtonRole::MenuGoods);
    clearRow(host.board.defaults, goods);
    goods.pageCount = pages::count(data.goodsCount(tsmno), goods.n());
    const QList<MenuItemRow> items = data.goodsPage(tsmno, pages::firstFill(goods.pageCount, goods.n()), 0);
    // The current goods becomes the first one of the new menu. A menu without goods leaves the
    // former number standing.
    if (!items.isEmpty())
        host.board.ptsgno = items.first().pkno;
    showPager(goods, placeGoods(host, goods, items), 2);
    // Marks the whole row anew, so that the menu that was current before loses its check.
    for (RowButton& b : menus.buttons)
        b.checked = b.visible && menuKey(b.ptsmenuno) == menuKey(tsmno);
    ++menus.refreshes;
    goods.page = 1;
    refreshGoodsRow(host);
}

// Moves one page within the count stored by the last fill. A role other than these two moves no
// page but still runs the refreshes at the end.
void menuPager(TouchHost& host, const MenuPageData& data, ButtonRole role, bool forward)
{
    if (role == ButtonRole::MenuPages || role == ButtonRole::MenuGoods) {
        ButtonRow& row = host.board.row(role);
        clearRow(host.board.defaults, row);
        row.page = pageAfter(row, forward);
        // A page reached by the pager reads one record fewer than the row has buttons: a row of 20
        // shows at most 19, and its last button stays cleared.
        const int s = row.n() - 1;
        const int offset = pages::offset(row.page, row.n());
        const int placed = role == ButtonRole::MenuPages
            ? placeMenus(host, row, data.menuPage(s, offset))
            : placeGoods(host, row, data.goodsPage(host.board.ptsmenuno, s, offset));
        showPager(row, placed, role == ButtonRole::MenuPages ? 1 : 2);
    }
    // Every page move ends with the whole form and the order grid shown
    // again and the focus back in the grid; a page move adds no line, so the
    // grid's active row stays where it was.
    host.refreshForm();
    refreshGoodsRow(host);
    host.refreshGrid();
    host.focus = QStringLiteral("xbrowse1.column2.text1");
}

// The marks come from lcGnow_omemo, so that text must already hold the current line's codes;
// markCurrentTastes sets it.
void fillTastes(TouchHost& host, const MenuPageData& data)
{
    ButtonRow& row = host.board.row(ButtonRole::LineTastes);
    clearRow(host.board.defaults, row);
    row.pageCount = pages::count(data.tasteCount(), row.n());
    row.page = 1;
    const int placed = placeTastes(host, row, data.tastePage(pages::firstFill(row.pageCount, row.n()), 0), host.lcGnow_omemo);
    showPager(row, placed, 0);
    ++row.refreshes;
}

// Tastes chosen on another page stay chosen, because the marks of the new page are read from the
// code list and not from the buttons just cleared.
void tastePager(TouchHost& host, const MenuPageData& data, bool forward)
{
    ButtonRow& row = host.board.row(ButtonRole::LineTastes);
    clearRow(host.board.defaults, row);
    row.page = pageAfter(row, forward);
    const int placed = placeTastes(host, row, data.tastePage(row.n() - 1, pages::offset(row.page, row.n())), host.lcGnow_omemo);
    showPager(row, placed, 0);
    ++row.refreshes;
    if (!forward)
        host.refreshForm();
}

// Belongs after a change of the current line: it takes over that line's codes, or an empty list
// without a line, and marks the visible buttons by them. The codes are set before the test for the
// row, so a tastes row made later is still filled with the right marks.
void markCurrentTastes(TouchHost& host)
{
    const TouchLine* l = host.order.currentLine();
    host.lcGnow_omemo = l ? l->omemo : QString();
    if (!host.board.has(ButtonRole::LineTastes))
        return;
    for (RowButton& b : host.board.row(ButtonRole::LineTastes).buttons)
        if (b.visible) {
            b.pselect = memo::holds(host.lcGnow_omemo, fixedWidth(b.ptasteno, 10));
            refreshTaste(host, b);
        }
}

// ---- Totals and displays ---------------------------------------------------

TotalsCopy menuPageTotalsCopy(MenuCopy copy)
{
    // The two copies differ in how they count quantities and in which extra amount they total:
    // discount lines for goods, attached lines for tastes. The other rules are shared, so a change
    // to them affects both kinds of touch.
    TotalsCopy c;
    c.qty = copy == MenuCopy::Goods ? QtyRule::Sold : QtyRule::SoldWhole;
    c.when = TaxWhen::ThreePartWord;
    c.header = HeaderWrite::None;
    c.showCount = false;
    c.discountTotal = copy == MenuCopy::Goods;
    c.attachedTotal = copy == MenuCopy::Taste;
    c.qtyBox = 5;
    c.keepTaxField = true;
    return c;
}

Totals menuTotals(TouchHost& host, MenuCopy copy)
{
    return orderTotals(host, menuPageTotalsCopy(copy));
}

void menuDisplays(TouchHost& host, MenuCopy copy, const Totals& totals)
{
    const QString cls = copy == MenuCopy::Goods ? QStringLiteral("tgmenubtn") : QStringLiteral("tamenubtn");
    const TouchLine none;
    // Without a current line an empty one stands in, so the displays still get the totals. `none`
    // has to live as long as the pointer is used.
    const TouchLine* l = host.order.currentLine() ? host.order.currentLine() : &none;
    const Decimal amount = (l->tradeqty * l->saleprice).rounded(host.cAmodec);
    const Decimal total = (totals.tax + totals.amount).rounded(host.cAmodec);
    showLineOnDisplays(host, copy == MenuCopy::Goods ? "tgmenubtn" : "tamenubtn", *l, l->goodname2, l->tradeqty, totals);
    const SecondScreenRule* rule = secondScreenRule(cls);
    // Ends only the second screen's part; showLineOnDisplays has already run.
    if (!rule || !secondScreenOn(*rule, host.marks->settings()))
        return;
    ScreenSummary sum;
    sum.scr_line1 = l->goodname2.trimmed() + l->rem.trimmed();
    // Two portions at 30 with no decimals read "2 X 30=60".
    sum.scr_line2 = l->tradeqty.toString(host.cQtydec) + QStringLiteral(" X ") + l->saleprice.toString(host.cPridec)
        + u'=' + amount.toString(host.cAmodec);
    // The count is read back from the screen's text box, and a text that is not a number counts as
    // 0.
    sum.itemcount = Decimal::parse(host.stextbox[5]).value_or(Decimal(0));
    sum.tamount = total;
    host.outputs->summary(sum);
}

ScreenRow menuScreenRow(const TouchLine& l)
{
    ScreenRow r;
    r.pkno = l.pkno;
    r.goodname2 = l.goodname2.trimmed();
    r.okind = l.okind;
    r.rem = l.rem;
    r.prtmark = l.prtmark;
    r.tradeqty = l.tradeqty;
    r.saleprice = l.saleprice;
    r.bpkno = l.bpkno;
    return r;
}

// ---- Taste toggle ------------------------------------------------------------

void tasteToggle(TouchHost& host, const MenuPageData& data, int slot)
{
    ButtonRow& row = host.board.row(ButtonRole::LineTastes);
    if (slot < 1 || slot > row.n() || !row.at(slot).visible)
        return;
    TouchOrder& order = host.order;
    // Without a valid current line the button still flips and the totals still run, but no line is
    // written and the row's code list ends empty.
    TouchLine* line = order.current >= 0 && order.current < order.lines.size() ? &order.lines[order.current] : nullptr;
    const QString code = fixedWidth(row.at(slot).ptasteno, 10);
    QString list = line ? line->omemo : QString();

    RowButton& touched = row.at(slot);
    touched.pselect = !touched.pselect;
    refreshTaste(host, touched);
    // The button's new state decides what happens to the list. The test with holds keeps a code
    // from being entered twice and from being removed when it is not there.
    if (touched.pselect && !memo::holds(list, code))
        list = memo::added(list, code);
    else if (!touched.pselect && memo::holds(list, code))
        list = memo::removed(list, code);
    for (RowButton& b : row.buttons)
        if (b.visible) {
            b.pselect = memo::holds(list, fixedWidth(b.ptasteno, 10));
            refreshTaste(host, b);
        }

    int showKey = 0;
    if (line) {
        QStringList names;
        Decimal added(0);
        // Names and surcharge are rebuilt from the whole list instead of being adjusted by the
        // touched taste: tastes at 5 and 10 give 15, and taking off the first gives 10.
        for (const TasteRow& t : data.tastesIn(list)) {
            names.append(t.taname);
            added += t.taprice;
        }
        line->rem = names.join(u',');
        line->oaddpri = added;
        line->omemo = list;
        const LineWords w = lineWords(host);
        if (!line->isAttached(w.attach)) {
            // Starts from saleprice2, not from the old saleprice, so that repeated touches do not
            // pile up surcharges.
            line->saleprice = line->saleprice2 + line->oaddpri + line->paddpri;
            showKey = line->pkno;
        } else {
            // A set meal's tastes are charged on its item line: the sum of
            // its detail lines' added prices.
            const int group = line->bpkno;
            Decimal sum(0);
            // The touched detail line is part of this sum, with the surcharge just written to it:
            // details at 5 and 10 give 15, and an item line of 100 without a package surcharge
            // then costs 115.
            for (const TouchLine& x : order.lines)
                if (x.bpkno == group && x.isAttached(w.attach))
                    sum += x.oaddpri;
            // The first line of the group that is not attached takes the charge. Its key goes to
            // showKey, so the displays show the line whose price changed and not the detail line.
            for (TouchLine& x : order.lines)
                if (x.bpkno == group && !x.isAttached(w.attach)) {
                    x.oaddpri = sum;
                    x.saleprice = x.saleprice2 + x.oaddpri + x.paddpri;
                    showKey = x.pkno;
                    break;
                }
        }
    }
    const Totals totals = menuTotals(host, MenuCopy::Taste);
    // menuDisplays reads the current line, so the line to be shown has to become current before it
    // runs.
    order.makeCurrent(showKey);
    menuDisplays(host, MenuCopy::Taste, totals);
    if (const SecondScreenRule* rule = secondScreenRule(QStringLiteral("tamenubtn"));
        rule && secondScreenOn(*rule, host.marks->settings())) {
        // Sends every line again, because a touch on a set meal's detail changes two lines, the
        // detail and its item line.
        QList<ScreenRow> rows;
        for (const TouchLine& l : order.lines)
            rows.append(menuScreenRow(l));
        host.outputs->synchronise(rows, SecondScreen::fieldList(rule->fields));
        order.makeCurrent(showKey);
    }
    // The current line's codes mark the row from now on (the line shown may
    // be the set meal's item line).
    host.lcGnow_omemo = line ? list : QString();
    ++row.refreshes;
    host.refreshGrid();
    host.focus = QStringLiteral("xbrowse1.column2.text1");
}

// ---- Flavour buttons -----------------------------------------------------------

void fillFlavours(const TouchHost& host, const MenuPageData& data, FlavourWindowState& w, const QString& fsetno)
{
    // Remembered because flavourToggle looks up the limits by it.
    w.pnowthno = fsetno;
    for (RowButton& b : w.buttons.buttons)
        clearButton(host.board.defaults, ButtonRole::Flavours, b);
    int i = 0;
    // The limit keeps the slots in range: at(++i) is not checked here, so the window must have at
    // least kFlavourButtons buttons.
    for (const TasteRow& t : data.flavoursOf(fsetno, kFlavourButtons)) {
        RowButton& b = w.buttons.at(++i);
        b.visible = true;
        b.pshowname = t.taname;
        b.ptasteno = t.tasteno;
        b.paddprice = t.taprice;
        b.pselect = memo::holds(w.pmemo, fixedWidth(t.tasteno, 10));
        refreshTaste(host, b);
    }
    w.stextbox2 = w.prem;
}

void flavourToggle(TouchHost& host, const MenuPageData& data, FlavourWindowState& w, int slot)
{
    if (slot < 1 || slot > kFlavourButtons || !w.buttons.at(slot).visible)
        return;
    QString list = w.pmemo;
    RowButton& b = w.buttons.at(slot);
    const QString code = fixedWidth(b.ptasteno, 10);
    // The flip is provisional: the limits below may turn it back before the list is changed.
    b.pselect = !b.pselect;
    const auto [most, least] = data.flavourLimits(w.pnowthno);
    // The limits are checked only when both are non-zero. A set with 0 for either one is not
    // limited.
    if (most != 0 && least != 0) {
        int count = 0;
        if (!list.trimmed().isEmpty())
            for (const RowButton& x : w.buttons.buttons)
                if (x.visible && memo::holds(list, fixedWidth(x.ptasteno, 10)))
                    ++count;
        if (b.pselect && count + 1 > most) {
            host.dialogs->tell(QStringLiteral("S 本調味組合最多複選%1項,目前已選擇%2項,請確認!").arg(most).arg(count));
            b.pselect = false;
        } else if (!b.pselect && count - 1 < least) {
            host.dialogs->tell(QStringLiteral("S 本調味組合最少複選%1項,目前已選擇%2項,請確認!").arg(least).arg(count));
            b.pselect = true;
        }
    }
    refreshTaste(host, b);
    // After a touch that was turned back, button and list agree again, so neither branch runs and
    // the list stays as it was.
    if (b.pselect && !memo::holds(list, code))
        list = memo::added(list, code);
    else if (!b.pselect && memo::holds(list, code))
        list = memo::removed(list, code);
    for (RowButton& x : w.buttons.buttons)
        if (x.visible) {
            x.pselect = memo::holds(list, fixedWidth(x.ptasteno, 10));
            refreshTaste(host, x);
        }
    QStringList names;
    Decimal added(0);
    // Covers all codes in the list, including any that belong to no visible button. Such codes add
    // to the names and the surcharge but not to the count checked against the limits.
    for (const TasteRow& t : data.tastesIn(list)) {
        names.append(t.taname);
        added += t.taprice;
    }
    // The result stays in the window's state; no order line is written here.
    w.prem = names.join(u',');
    w.pmemo = list;
    w.paddprice = added;
    w.stextbox2 = w.prem;
}

} // namespace vn::touch
