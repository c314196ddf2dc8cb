#pragma once
// The ordering buttons' rows without widgets: a row of n numbered buttons
// whose last place belongs to its pager, the page arithmetic every row
// shares, the caption font and colour rules, and the option keys and
// selection texts the option windows keep. The kinds layout, the menu-page
// layout and their option windows are boards of such rows addressed by role;
// a touch is a function over a board, and the widgets (ButtonRowView) only
// paint a row and forward its touches.

#include "store/decimal.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>
#include <map>

namespace vn::touch {

using store::Decimal;
class TouchMarks;
class TouchSettings;

// ---- Colours -------------------------------------------------------------
// Colours are stored as numbers: red + 256 × green + 65536 × blue; 0 means
// that no colour is set (so pure black cannot be stored, as in the tables).
inline constexpr int colourNumber(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
inline constexpr bool colourSet(int number) { return number != 0; }
// The colour a number stands for; black for 0 (captions reset to 0 read black).
QColor colourOf(int number);

// ---- Caption fonts -------------------------------------------------------
struct CaptionFont {
    QString name;        // empty: the widget's own
    int size = 0;        // points; 0: the widget's own
    bool bold = false;
    bool operator==(const CaptionFont&) const = default;
};

// The font text rule: "name,size," trimmed; without a comma the font stays;
// otherwise a non-blank name sets the name and the size. A name with one
// comma only (no size) keeps the size the caption had, since a size of 0
// cannot be drawn.
void applyFontText(const QString& text, CaptionFont& font);

// ---- Page arithmetic -----------------------------------------------------
// A row of n buttons shows at most n − 1 records when it has more than one
// page (the last place is the pager's), all of them (at most n − 1) when it
// has one.
namespace pages {
// CEILING(records ÷ (n − 1)); 0 for no records or a row under two buttons.
int count(int records, int buttons);
// How many records the first fill takes: n − 1 with more than one page, n otherwise.
int firstFill(int pageCount, int buttons);
// The records before page `page` (from 1): (page − 1)(n − 1).
int offset(int page, int buttons);
// The page a forward or back touch shows: one step within 1 .. count,
// the same page at either end. A page beyond the count stays where it is.
int forward(int current, int pageCount);
int back(int current);
} // namespace pages

// ---- Keys and selection texts -------------------------------------------
// `text` blank-padded or cut to `width` characters.
QString fixedWidth(const QString& text, int width);
// A number right-aligned in `width` characters.
QString rightAligned(qint64 number, int width);
inline QString menuKey(const QString& tsmno) { return fixedWidth(tsmno, 10); }
inline QString groupKey(const QString& gtstno) { return fixedWidth(gtstno, 20); }
// A size: its pkno right-aligned in 10.
inline QString sizeKey(int pkno) { return rightAligned(pkno, 10); }
// A taste or package item: the group key and the pkno right-aligned in 10.
inline QString optionKey(const QString& gtstno, int pkno) { return groupKey(gtstno) + rightAligned(pkno, 10); }
// A taste code in a line's `omemo`: a comma and the code padded or cut to 10.
inline QString tasteCodeEntry(const QString& tasteno) { return QLatin1Char(',') + fixedWidth(tasteno, 10); }

// The selection texts of an option window: comma-separated keys (`lcOmemo`,
// 31 characters an entry) and package entries (`lcPmemo`, 36 characters:
// comma, 30-character key, quantity right-aligned in 5).
namespace memo {
// Whether the text (not blank) holds the key.
bool holds(const QString& memo, const QString& key);
// The text with ",key" added when it is not there yet.
QString added(const QString& memo, const QString& key);
// The text with every ",key" taken out.
QString removed(const QString& memo, const QString& key);
// The quantity of a package entry: characters 31-35 of the 35 that begin at
// the key, as a number; 0 when the key is not there.
int packageQty(const QString& memo, const QString& key);
// The package text with the key's quantity set: appended when the key is
// not there, its five quantity characters replaced in place otherwise.
QString withPackage(const QString& memo, const QString& key, int qty);
// The package text without the key's 36-character entry.
QString withoutPackage(const QString& memo, const QString& key);
} // namespace memo

// "name" or "name(+N)": the option's trimmed name and, when the surcharge is
// not 0, the surcharge rounded to a whole number.
QString surchargeText(const QString& name, const Decimal& addprice);

// ---- Price texts -----------------------------------------------------------
// The word before "$" on a button's price: string 0 positions 92-94, trimmed,
// when position 95 is "!", else "NT".
QString currencyWord(const TouchMarks& marks);
// A price as the buttons show it: the currency word, "$" and the price with
// the price decimals, trimmed ("NT$120"); empty for a price of 0.
QString currencyPriceText(const QString& word, const Decimal& price, int decimals);
QString currencyPriceText(const TouchMarks& marks, const Decimal& price, int decimals);

// ---- Rows ------------------------------------------------------------------
// What a row stands for. A container name means one thing per layout, so
// the engine never addresses a row by its container.
enum class ButtonRole {
    // the kinds layout
    Menus, Kinds, Goods, Sizes, TasteGroups, Tastes, PackageGroups, PackageItems,
    // the menu-page layout
    MenuPages, MenuGoods, LineTastes, Flavours,
};

// The container and button prefix a role has on its form.
struct RowNames { const char* container; const char* prefix; };
RowNames rowNames(ButtonRole role);

// One button: its face after the last fill or refresh and the properties
// the touches read. One struct serves every class; each class uses its own
// members.
struct RowButton {
    bool visible = false;
    bool sunken = false;           // the caption label was touched
    QString caption;
    CaptionFont font;
    int captionColour = 0;         // 0 black
    int noteColour = 0;            // the disabled fore colour of gnote and gprice
    int backColour = 0;
    // Properties.
    QString ptsmenuno, pgoodno, pgoodname, ptsgsno, ptasteno, pshowname;
    int ptskno = 0, ptsgno = 0, ppkno = 0, pmode = 0;
    Decimal pprice, pqty, paddprice;
    bool pselect = false;
    bool pimgmk = false;
    // What Refresh shows.
    QString priceText, noteText;
    bool imageShown = false;       // Image1: shown by Refresh while pimgmk, never hidden by it
    bool checked = false;
    int refreshes = 0;
};

struct RowPager {
    bool visible = false;
    int ppmode = 0;
};

struct ButtonRow {
    ButtonRole role = ButtonRole::Goods;
    QVector<RowButton> buttons;    // buttons 1 .. n
    RowPager pager;
    int pageCount = 0;             // ptsgpage, ptskpage … as the row's first fill stored it
    int page = 0;                  // ptsgpagen, ptskpagen … the page shown
    int refreshes = 0;

    ButtonRow() = default;
    ButtonRow(ButtonRole r, int n) : role(r), buttons(n) {}
    int n() const { return int(buttons.size()); }
    // Button i, counted from 1 as the buttons are named.
    RowButton& at(int i) { return buttons[i - 1]; }
    const RowButton& at(int i) const { return buttons[i - 1]; }
    int shownCount() const;
};

// A touch on a button's caption label only shows it pressed; a button
// outside the row is left alone.
void captionTouch(ButtonRow& row, int button);

// The host's default faces (touch settings): the caption font, the style
// text and its switch, and the rows' default back colours.
struct ButtonDefaults {
    QString fontName;              // lcFont_Default_name
    int fontSize = 12;             // lnFont_Default_size
    QString fontString;            // lcFont_Default_String
    bool fontMark = false;         // lcFont_Default_mark "1": records' colours and fonts
    int menuBack = colourNumber(255, 255, 255);     // lnTmbtn_default_color
    int kindBack = colourNumber(255, 255, 255);     // lnTkbtn_default_color
    int goodsBack = colourNumber(255, 255, 255);    // lnTgbtn_default_color
    int optionBack = colourNumber(255, 255, 255);   // lnTsmbtn_default_color
    CaptionFont defaultFont() const { return {fontName, fontSize}; }
};

// The rows of one form set (the sales screen in one layout, or an option
// window) with its current choice. Rows are made by the layout that shows
// them, n buttons each.
struct OrderingBoard {
    ButtonDefaults defaults;
    std::map<ButtonRole, ButtonRow> rows;
    // Current choice.
    QString ptsmenuno, ptsgsno;
    QString podatatype = QStringLiteral("0");
    int ptskno = 0, ptsgno = 0, ptsgxno = 0;
    int refreshes = 0;

    ButtonRow& row(ButtonRole r) { return rows[r]; }
    bool has(ButtonRole r) const { return rows.count(r) > 0; }
    // Adds (or remakes) a row of n buttons, every button hidden.
    ButtonRow& makeRow(ButtonRole r, int n) { return rows[r] = ButtonRow(r, n); }
};

// The selection texts an option window keeps while it is open and leaves
// for the ordering touch when it closes (all empty or 0 before it opens).
struct OptionChoice {
    bool lRet = false;             // the size-and-taste window was confirmed
    QString lcSmemo, lcSmemon;     // chosen size: its 10-character key, its name
    Decimal lnSizeprice;
    QString lcOmemo, lcOmemon;     // chosen tastes: ",key" each, names with surcharges
    Decimal lnOaddprice;
    QString lcPmemo, lcPmemon;     // chosen package items: ",key+qty(5)" each, names
    Decimal lnPaddprice;
};

// What a menu goods opens its option window on.
struct OptionRequest {
    QString tsmno;                 // menu number
    int kpkno = 0;                 // kind (category) serial
    int gpkno = 0;                 // goods serial
    QString podatatype = QStringLiteral("0");   // "0" the goods' tastes, "1" the kind's
    QString goodname;
    OptionChoice start;            // what the line already holds (empty for a new line)
};

// The option windows: `tsbomadd1` (sizes and tastes) and `tsbomadd2`
// (package items), or their hand-held forms `mtsbomadd1`/`mtsbomadd2`
// when `_xMobilemark` is 1. Each answers the texts as the window left them
// (`lRet` false when the size-and-taste window was cancelled; an empty
// `lcPmemo` when no package item was chosen).
class OptionWindows {
public:
    virtual ~OptionWindows() = default;
    virtual OptionChoice sizesAndTastes(const OptionRequest& request, bool handHeld) = 0;
    virtual OptionChoice packageItems(const OptionRequest& request, bool handHeld) = 0;
};

// The defaults as the touch settings hold them.
ButtonDefaults buttonDefaults(const TouchSettings& ts);

// A record's stored face: caption colour, back colour and font text.
struct StoredStyle {
    int caption = 0;
    int back = 0;
    QString fontText;
};

// The switches of string 8: 136 "0" drops every stored style, 137 "0" the
// back colours, 138 "0" the caption colours and fonts; a table without the
// style fields has none.
StoredStyle styleAllowed(const TouchMarks& marks, StoredStyle stored, bool tableHasStyle = true);

// Gives a button the stored face: a set caption colour (and, with
// `noteToo`, the disabled fore colour of gnote and gprice), the font text or
// else `fallbackFont` by the font text rule, the back colour or else
// `defaultBack`.
void applyStoredStyle(RowButton& b, const StoredStyle& style, const QString& fallbackFont,
                      int defaultBack, bool noteToo);

} // namespace vn::touch
