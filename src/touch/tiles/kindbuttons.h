#pragma once
// The kinds layout's rows without widgets: the touch menus, their kinds and
// the kinds' goods on the sales screen, and the option windows' taste
// groups, tastes, package groups and package items. Each touch of a menu
// (`mmenubtn`), kind (`kmenubtn`), taste group (`gmenubtno`) or package
// group (`gmenubtnp`) button and each page move of a pager (`pointbtn`,
// `pointbtns`, `pointbtnp`) is a function over a board and the store: every
// page is read with a bound limit and offset in the row's order, and the
// page count is the one the row's first fill stored.

#include "touch/tiles/buttonrows.h"

namespace vn::store {
class Store;
}

namespace vn::touch {

class TouchMarks;

// An option window as its rows, texts and selection see it: `tsbomadd1`
// (sizes, taste groups, tastes) or `tsbomadd2` (package groups, package
// items) and their hand-held forms.
struct OptionWindow {
    OrderingBoard board;            // current menu, kind, goods and group; its rows
    OptionChoice choice;            // the selection texts the window keeps
    QString stextbox1, stextbox2;   // size or package names; taste names
    Decimal stextbox3, stextbox4;   // size price or package surcharge; taste surcharge
    bool itemColours = false;       // string 6 position 55 "1": options take their records' faces
    QString currency = QStringLiteral("NT");   // the word before "$" on a size's price
    int cPridec = 0, cQtydec = 0, cAmodec = 0;
    bool handHeld = false;          // `_xMobilemark` 1: the keypad `mtqtyadd`
};

// The window's settings that come from the touch settings: the option
// colours switch and the currency word (string 0 positions 92-94 when
// position 95 is "!").
void readOptionMarks(OptionWindow& w, const TouchMarks& marks);

// ---- the sales screen's rows --------------------------------------------
// The menus row's first page (every `tsmenu` record by number), as the
// screen shows it when it opens in the kinds layout.
void fillMenus(store::Store& st, OrderingBoard& board);
// `mmenubtn`: menu `button` of the menus row becomes current; the kinds row
// and the goods row show their first pages (the goods of the menu's first kind).
void menuTouch(store::Store& st, OrderingBoard& board, int button);
// `kmenubtn`: kind `button` of the kinds row becomes current; the goods row
// shows its first page.
void kindTouch(store::Store& st, OrderingBoard& board, int button);

// ---- the option windows' rows --------------------------------------------
// `tsbomadd1` opening: the goods' sizes (not paged), its taste groups'
// first page, and the first group's tastes.
void openSizesAndTastes(store::Store& st, OptionWindow& w);
// `tsbomadd2` opening: the goods' package groups' first page and the first
// group's items.
void openPackage(store::Store& st, OptionWindow& w);
// `gmenubtno`: taste group `button` becomes current; the tastes row shows
// its first page with the tastes already chosen marked.
void tasteGroupTouch(store::Store& st, OptionWindow& w, int button);
// `gmenubtnp`: package group `button` becomes current; the items row shows
// its first page with the chosen items marked with their quantities.
void packageGroupTouch(store::Store& st, OptionWindow& w, int button);
// The same touches on a group by its number, as the tiles `gmenubtno` and
// `gmenubtnp` (touchtiles.h) carry it.
void tasteGroupTouch(store::Store& st, OptionWindow& w, const QString& gtstno);
void packageGroupTouch(store::Store& st, OptionWindow& w, const QString& gtstno);

// ---- pagers ---------------------------------------------------------------
// Page back and forward of a row (`pointbtn` for menus, kinds and goods,
// `pointbtns` for taste groups and tastes, `pointbtnp` for package groups
// and items). The sizes row is not paged: its pager changes nothing.
void pageBack(store::Store& st, OrderingBoard& board, ButtonRole role);
void pageForward(store::Store& st, OrderingBoard& board, ButtonRole role);
void pageBack(store::Store& st, OptionWindow& w, ButtonRole role);
void pageForward(store::Store& st, OptionWindow& w, ButtonRole role);

// What the rows' reads share: a key as the tables hold it (padded or cut to
// its width, kept without trailing blanks), and a stored number as a
// decimal or a whole number.
QString storedKey(const QString& text, int width);
Decimal storedDecimal(const QVariant& v);
int storedWhole(const QVariant& v);
// A number as a field shows it: exact, without trailing zeros ("25.5", "120").
QString plainNumber(const Decimal& d);

// `Refresh` of an option button (`gmenubtns`): the price text, quantity
// text and check mark from its price, mode, quantity and choice.
void refreshOption(RowButton& b, const OptionWindow& w);

} // namespace vn::touch
