#pragma once
// The menu-page layout of the touch sales screen without widgets: menu
// pages (`tmenubtn`) that lay a menu's items on the goods row, the two
// pagers of the menu and goods rows (`pointbtnt`) and of the taste row
// (`tapointbtn`), the taste buttons (`tamenubtn`) that toggle a taste on the
// current line and re-price it, and the flavour buttons (`gflavbtn`) of the
// flavour window. Each touch is a function over the host's board and order
// and the store; the screen only forwards touches and paints the rows.
//
// Every page is read with a bound limit and offset in its list's order; a
// row's page count is set when the row is first filled and never recomputed
// by a page move, so a list that shrank meanwhile shows an empty page.

#include "touch/sales/ordertotals.h"
#include "touch/tiles/buttonrows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::touch {

struct TouchHost;
struct TouchLine;
struct ScreenRow;

// ---- What the layout reads ---------------------------------------------------

struct MenuRow {
    QString tsmno, tsmname;
    StoredStyle style;
};

struct MenuItemRow {
    QString tsmno;
    int pkno = 0;
    QString goodname, goodno;
    int goodtype = 0;              // 1 flavour sets, 2 set meal
    Decimal saleprice, cost, proprice;
    QDate probdate, proedate;
    int nodismk = 0, weightmk = 0;
    StoredStyle style;
};

struct TasteRow {
    QString tasteno, taname;
    Decimal taprice;
    StoredStyle style;
};

// One component of a set meal; `gtsmno`/`igpkno` point at its own menu item.
struct SetMealRow {
    QString goodname;
    Decimal saleprice;
    QString gtsmno;
    int igpkno = 0;
};

// A pairing offer of a menu item (oi.promo with tsmno and pkno).
struct MenuPairing {
    QString promono;
    int promtype = 0, promt2 = 0;
    QDate pbdate, pedate;
    QString pbtime, petime;        // "HH:mm:ss", compared as text
    QString mtsmno;
    int mpkno = 0;
    Decimal mprice, mdis;
};

// The menu tables of oi, every value bound.
class MenuPageData {
public:
    explicit MenuPageData(store::Store& st) : m_st(st) {}

    // Menus shown (showmk 1), in tindex then tsmno order.
    int menuCount() const;
    QList<MenuRow> menuPage(int limit, int offset) const;
    // The items of a menu in tiindex then goodname order.
    int goodsCount(const QString& tsmno) const;
    QList<MenuItemRow> goodsPage(const QString& tsmno, int limit, int offset) const;
    // Tastes in tasteno order.
    int tasteCount() const;
    QList<TasteRow> tastePage(int limit, int offset) const;
    // The tastes whose 10-character codes occur in a code list, in tasteno order.
    QList<TasteRow> tastesIn(const QString& codeList) const;

    QString menuName(const QString& tsmno) const;
    std::optional<MenuItemRow> menuItem(const QString& tsmno, int pkno) const;
    // The item's flavour sets in their order; a set's limits (0, 0 without a row);
    // a set's flavours in tasteno order, at most `limit`.
    QStringList flavourSets(const QString& tsmno, int pkno) const;
    std::pair<int, int> flavourLimits(const QString& fsetno) const;
    QList<TasteRow> flavoursOf(const QString& fsetno, int limit) const;
    QList<SetMealRow> setMeal(const QString& tsmno, int pkno) const;
    // The item's pairing offers of type 2 valid at the order's date, time and
    // send type, sorted by pedate, pbtime, promtype.
    QList<MenuPairing> pairings(const QString& tsmno, int pkno, const QDate& date, const QString& time,
                                const QString& sendtype) const;

private:
    store::Store& m_st;
};

// ---- The words and faces -------------------------------------------------

// English mode (string 0 position 97 "!").
bool menuEnglish(const TouchHost& host);
// The attach, discount and service words by the language.
struct LineWords {
    QString attach, discount, service;
};
LineWords lineWords(const TouchHost& host);
// A taste's added price: empty for 0, "+p" above, "-p" below.
QString addedPriceText(const Decimal& price, int decimals);
// The pager captions: "上頁"/"下頁", or "PgUp"/"PgDn" in English mode.
QPair<QString, QString> pagerCaptions(const TouchHost& host);

// Refresh of a menu goods button: the price text ("NT$120", or the
// prefix of string 0 positions 92-94 with position 95 "!") and the font.
void refreshMenuGoods(const TouchHost& host, RowButton& b);
// Refresh of a taste or flavour button: price text, chosen look, font.
void refreshTaste(const TouchHost& host, RowButton& b);
// Refresh of a menu page button: the font of English mode. Every Refresh
// above also shows the image while the button's image mark is set.
void refreshMenuPage(const TouchHost& host, RowButton& b);
// A touch on the caption label of menu page or taste button `slot`: the
// button sinks and refreshes without choosing anything. A menu page stays
// shown pressed; a taste's refresh sets the look back from its choice.
void menuCaptionTouch(TouchHost& host, ButtonRole role, int slot);

// ---- Menu pages, goods and their pager -----------------------------------

// The screen's first fill of the menu-page row: its page count, page 1 and,
// with more than one page, the pager in mode 1.
void fillMenuPages(TouchHost& host, const MenuPageData& data);
// A touch on menu page button `slot` (`tmenubtn`): the menu becomes current
// and its first page of items fills the goods row.
void menuSwitch(TouchHost& host, const MenuPageData& data, int slot);
// A touch on the menu or goods pager (`pointbtnt`): `role` MenuPages is
// mode 1, MenuGoods mode 2.
void menuPager(TouchHost& host, const MenuPageData& data, ButtonRole role, bool forward);

// ---- Tastes --------------------------------------------------------------

// The screen's fill of the taste row: page count and page 1, marked from
// the current line's codes.
void fillTastes(TouchHost& host, const MenuPageData& data);
// A touch on the taste pager (`tapointbtn`).
void tastePager(TouchHost& host, const MenuPageData& data, bool forward);
// A touch on taste button `slot` (`tamenubtn`): the taste toggled on the
// current line, the line (or its set meal's item line) re-priced, totals,
// displays and the second screen.
void tasteToggle(TouchHost& host, const MenuPageData& data, int slot);
// Puts `lcGnow_omemo` on the current line's codes and re-marks the taste row.
void markCurrentTastes(TouchHost& host);

// ---- Totals and displays of the menu buttons -------------------------------

enum class MenuCopy { Goods, Taste };   // tgmenubtn, tamenubtn
// The two buttons' copies of the order totals: the quantity alone in
// stextbox5, stextbox4 the discount (goods) or attached (taste) lines, the
// tax counted for "三聯" or "Plus_tax" but getkey7 never written.
TotalsCopy menuPageTotalsCopy(MenuCopy copy);
Totals menuTotals(TouchHost& host, MenuCopy copy);
// The customer display and the second-screen summary for the current line.
void menuDisplays(TouchHost& host, MenuCopy copy, const Totals& totals);
// The second-screen row of a menu line, under the line's own name.
ScreenRow menuScreenRow(const TouchLine& line);

// ---- The flavour window's buttons ------------------------------------------

inline constexpr int kFlavourButtons = 35;

// The flavour window's state: its buttons and what they have chosen.
struct FlavourWindowState {
    ButtonRow buttons{ButtonRole::Flavours, kFlavourButtons};
    QString pmemo, prem;           // chosen codes, their names
    Decimal paddprice;
    QString pnowthno;              // the flavour set being chosen
    QString stextbox2;             // the chosen names as shown
};

// Fills the window's buttons with the set's flavours (at most 35), marked
// from the chosen codes.
void fillFlavours(const TouchHost& host, const MenuPageData& data, FlavourWindowState& w, const QString& fsetno);
// A touch on flavour button `slot` (`gflavbtn`): toggled within the set's
// limits; a refused touch shows its message and changes nothing.
void flavourToggle(TouchHost& host, const MenuPageData& data, FlavourWindowState& w, int slot);

} // namespace vn::touch
