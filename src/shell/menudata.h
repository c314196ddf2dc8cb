#pragma once
#include "shell/rights.h"
// The menus as data: every main menu variant, its pads, popups and one level
// of sub-popups, the desktops' shortcut popups and the desktops' hotspots,
// read from the tables compiled into the program (resources/menus). Each
// variant is written out in full there; nothing is derived at run time.
//
// An item opens a screen with the pair (pad, bar) it passes; its right is
// always that of its fixed function (`funno`, "PP-BB", a row of the function
// table), so one rights row never means different functions in different
// menus.
//
// Availability (whether an item can be chosen now) is a plain function of
// the item, the globals, the open forms, the rights and the registry; the
// menu bar, the shortcut popups and the desktops all ask it.

#include "core/globals.h"
#include "store/result.h"

#include <QList>
#include <QString>
#include <functional>

namespace vn::framework {
class ScreenRegistry;
struct FormEnv;
}

namespace vn::shell {

enum class MenuItemKind { Entry, Separator, SubPopup, Help, About, Exit, Nothing };

// The two entries whose screen depends on a setting at the moment.
inline const QString kSalesRule = QStringLiteral("@sales");         // output1 when main 282 is "6", else output
inline const QString kPasswordRule = QStringLiteral("@password");   // setpass when 2:346 is "0", else usermark

struct MenuItem {
    QString popup;                  // the popup that holds it
    MenuItemKind kind = MenuItemKind::Entry;
    QString prompt;                 // exactly as shown
    QString opens;                  // a form name, a rule, or the sub-popup's name
    int pad = 0;                    // the pair passed (0: none)
    int bar = 0;
    int page = 0;                   // the page passed to advmark (0: none)
    QString switchString;           // the add-on switch: settings string "5" or "4"…
    int switchPosition = 0;         // …and position; none when 0
    QString blocker;                // the screen whose open instance blocks it (may be a rule)
    QString funno;                  // the function whose right it tests; empty: none

    bool hasPair() const { return pad > 0 && bar > 0; }
};

struct MenuPad {
    int number = 0;
    QString prompt;
    QString popup;
};

struct MenuVariant {
    QString name;                   // mmenu, mmenu1 … mmenu5, mmenux
    QString industry;               // main 339: "0", "1", "other"; empty: chosen by nothing
    QString edition;                // "001" or "other"
    QString desktop;                // funkxga8x6 or funkx8x6
    int aboutPad = 0;               // the pair the about entry passes
    int aboutBar = 0;
    QList<MenuPad> pads;
    QList<MenuItem> items;          // every popup's items, each popup in menu order

    QList<MenuItem> popup(const QString& popupName) const;
};

enum class HotspotKind { Screen, Popup, Service, Backup, Exit, Nothing };

struct Hotspot {
    QString desktop;
    QString layer;                  // base, class1…3, service1…3, stock
    QString show;                   // when the layer shows ("m:339=1", "5:155=1"); empty: always
    QString picture;                // the layer's overlay picture
    HotspotKind kind = HotspotKind::Screen;
    QString label;                  // service hotspots: the label above it
    QString opens;                  // form name, sales rule or popup name
    int pad = 0;
    int bar = 0;
    bool pairAlways = false;        // passes its pair also with passwords off
    QString condition;              // service hotspots: the add-on switch test
    QString message;                // shown when the condition fails
    QString highlight;              // service hotspots: highlight picture
    double x = 0, y = 0, width = 0, height = 0;   // character units of the design
    QString funno;
};

struct MenuData {
    QList<MenuVariant> variants;
    QList<MenuItem> shortcutItems;  // the five shortcut popups
    QList<Hotspot> hotspots;
};

// Reads every table from `folder` (":/menus" in the program). Fails with the
// file and line of the first row that does not read.
store::Result<MenuData> loadMenuData(const QString& folder = QStringLiteral(":/menus"));
// The program's menu data, read once. The tables are part of the program, so
// a table that does not read is a fault of the build: it stops the program.
// Its variants hold their names and choosers only: a start builds one menu
// of the seven, so a variant's pads and items are read when menuVariant(),
// chooseMenuVariant() or menuVariants() first gives it.
const MenuData& menuData();

// Every variant with its pads and items, in table order.
QList<const MenuVariant*> menuVariants();
const MenuVariant* menuVariant(const QString& name);
// The entries of a shortcut popup (sgsubmenu, gamenu, ctmdemenu, supdemenu, gamenu2).
QList<MenuItem> shortcutPopup(const QString& name);

// The variant start-up builds for main 339 and the edition code, and its desktop.
const MenuVariant& chooseMenuVariant(const core::Globals& g);
// The same choice in two steps: what chooses, read from the settings, and
// the variant it gives, which any thread may ask for (the start reads it on
// a worker while the main window is made).
struct MenuChoice {
    QString industry;   // "0", "1" or "other"
    QString edition;    // "001" or "other"
};
MenuChoice menuChoice(const core::Globals& g);
const MenuVariant& menuVariantFor(const MenuChoice& choice);

// What start-up opens: on a first start (0:90 "!") only the industry
// choice; otherwise the desktop and then the menu of the variant.
struct StartWorkspace {
    bool firstStartChoice = false;
    QString desktop;
    QString menu;
};
StartWorkspace workspaceFor(const core::Globals& g);

// The screen an item (or a hotspot's `opens`) names now: the rules resolved
// by main 282 and 2:346, any other name as it stands.
QString screenNow(const QString& opensOrRule, const core::Globals& g);

// A settings test as the data writes it: "K:P=V" (position P of settings
// string K is V) or "K:P>=V"; K "m" is the main string.
bool settingHolds(const core::Globals& g, const QString& test);

// The right text of a function ("1111111111" style); an entry is denied
// when it begins with "0".
using RightsAnswer = std::function<QString(const QString& funno)>;
// The rights as the globals hold them: passwords off (main 40 not "1") or a
// single user (2:346 "0") hold every right; otherwise the text the login
// loaded for the function, and a function it loaded nothing for is denied.
RightsAnswer globalsRights(const core::Globals& g);

// Whether the item can be chosen now: not while its own screen is open
// (for the rule entries the screen the rule picks now, for a sub-popup's
// entry advmark), nor while the rights deny its function, nor, inside a
// module, while the module's switch is "0"; an entry whose screen is not
// registered (when a registry is given) cannot be chosen either. Help,
// about, exit and the entries without action are always available.
bool isAvailable(const MenuItem& item, const core::Globals& g, const RightsAnswer& rights,
                 const framework::ScreenRegistry* registry);

// What choosing an item does outside the registry.
struct MenuActions {
    std::function<void()> openHelp;       // the help source at its start
    std::function<void()> exitProgram;    // the exit procedure
};

// Chooses an item of `variant` (about uses its pair): checks availability
// again, then opens the screen through the registry with the pair (and the
// page for advmark), or runs help, about or exit. False when the item could
// not be chosen now or opens nothing.
bool chooseItem(const MenuItem& item, const MenuVariant* variant, framework::FormEnv& env, const RightsAnswer& rights,
                const MenuActions& actions);

} // namespace vn::shell
