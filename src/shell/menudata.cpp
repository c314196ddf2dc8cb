/*
 * Reads the menu tables, checks them row by row and answers which menu, screen and availability
 * apply to the current globals. menuData() reads the compiled-in tables once, with the variants'
 * names and choosers but not their pads and items; fullVariant() adds those when a variant is
 * first asked for. The choosers map settings to a variant, and chooseItem() tests an item with
 * isAvailable() before it opens a screen through the registry. Text in the tables is matched
 * exactly, and a row that does not parse ends the load with a Status naming file and row.
 */
#include "shell/menudata.h"
#include "shell/rights.h"
#include "shell/tsvtable.h"

#include "core/settingpositions.h"
#include "framework/formenv.h"
#include "framework/registry.h"

#include <QFile>

#include <charconv>

#include <memory>
#include <mutex>
#include <vector>

namespace vn::shell {

using store::Result;
using store::Status;

namespace {

// Settings string 2, position 346: "0" one user name and password.

// A number cell: empty is 0; anything but digits is an error.
bool numberCell(QStringView text, int& out)
{
    if (text.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    out = text.toInt(&ok);
    // "-3" converts without error, so the sign is tested separately.
    return ok && out >= 0;
}

// A decimal cell ("2.0", "14"), read as the C locale writes it.
bool decimalCell(QStringView text, double& out)
{
    // std::from_chars reads char, not UTF-16, so the cell is copied first. Cells of 32 characters
    // or more are refused; no terminator is needed because the end is passed along.
    char digits[32];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof digits))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Checked before the cast, which would cut a wider character down to its low byte and
        // could make a digit of it.
        if (c > 0x7f)
            return false;
        digits[i] = char(c);
    }
    const char* last = digits + text.size();
    const auto [end, error] = std::from_chars(digits, last, out);
    // The whole cell must be used up: "2.0x" converts as far as the x, stops short of last and is
    // refused.
    return error == std::errc() && end == last;
}

// Rows are counted from 0 in the code and from 1 in the message, so index 4 is reported as row 5.
Status rowError(const TsvTable& t, qsizetype row, const QString& what)
{
    return Status::fail(QStringLiteral("%1 row %2: %3").arg(t.file).arg(row + 1).arg(what));
}

// Leaves kind untouched when the word is unknown. "pad" is not among the words, so
// readVariantItems() has to take pad rows out before it calls readItem().
bool parseKind(QStringView text, MenuItemKind& kind)
{
    static const std::pair<QStringView, MenuItemKind> kinds[]{
        {u"entry", MenuItemKind::Entry}, {u"separator", MenuItemKind::Separator}, {u"sub", MenuItemKind::SubPopup},
        {u"help", MenuItemKind::Help},   {u"about", MenuItemKind::About},         {u"exit", MenuItemKind::Exit},
        {u"nothing", MenuItemKind::Nothing},
    };
    for (const auto& [name, value] : kinds)
        if (text == name) {
            kind = value;
            return true;
        }
    return false;
}

// "5:155" → ("5", 155).
bool parseSwitch(QStringView text, QString& string, int& position)
{
    // An empty cell means the item has no switch. Position 0 records that, and isAvailable() skips
    // its switch test for it.
    if (text.isEmpty()) {
        string.clear();
        position = 0;
        return true;
    }
    const qsizetype colon = text.indexOf(u':');
    // The string's name is exactly one character, so the colon must be at index 1, and a second
    // colon is refused. For "5:155", first(1) gives "5" and sliced(2) gives 155.
    if (colon != 1 || text.indexOf(u':', colon + 1) >= 0)
        return false;
    string = text.first(1).toString();
    bool ok = false;
    position = text.sliced(colon + 1).toInt(&ok);
    return ok && position > 0;
}

// The columns of an item table, looked up once a table.
struct ItemColumns {
    // The "switch" column is held as switches, since switch is a C++ keyword.
    qsizetype popup, kind, prompt, opens, pad, bar, page, switches, blocker, funno;
    explicit ItemColumns(const TsvTable& t)
        : popup(t.column("popup")), kind(t.column("kind")), prompt(t.column("prompt")), opens(t.column("opens")),
          pad(t.column("pad")), bar(t.column("bar")), page(t.column("page")), switches(t.column("switch")),
          blocker(t.column("blocker")), funno(t.column("funno"))
    {
    }
};

// Reads one row into an item and stops at the first cell that does not fit. The prompt is not
// checked, so a row may leave it empty.
Result<MenuItem> readItem(const TsvTable& t, const ItemColumns& c, qsizetype r)
{
    MenuItem item;
    item.popup = t.cell(r, c.popup);
    if (!parseKind(t.at(r, c.kind), item.kind))
        return rowError(t, r, QStringLiteral("unknown kind"));
    item.prompt = t.cell(r, c.prompt);
    item.opens = t.cell(r, c.opens);
    if (!numberCell(t.at(r, c.pad), item.pad) || !numberCell(t.at(r, c.bar), item.bar) || !numberCell(t.at(r, c.page), item.page))
        return rowError(t, r, QStringLiteral("pad, bar and page are numbers"));
    if (!parseSwitch(t.at(r, c.switches), item.switchString, item.switchPosition))
        return rowError(t, r, QStringLiteral("a switch reads string:position"));
    item.blocker = t.cell(r, c.blocker);
    item.funno = t.cell(r, c.funno);
    if (item.popup.isEmpty())
        return rowError(t, r, QStringLiteral("an item belongs to a popup"));
    // This holds for entries alone: a separator, for one, may leave the cell empty.
    if (item.kind == MenuItemKind::Entry && item.opens.isEmpty())
        return rowError(t, r, QStringLiteral("an entry opens something"));
    return item;
}

// Appends to v as it reads, so after a failure v still holds the rows before the bad one. Pads and
// items share one table, named after the variant.
Status readVariantItems(const QString& folder, MenuVariant& v)
{
    auto table = readTsvTable(folder, v.name + QStringLiteral(".tsv"));
    if (!table)
        return table.status();
    const TsvTable& t = *table;
    const ItemColumns c(t);
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        // Pad rows use the item columns in their own way: opens holds the name of the popup that
        // hangs under the pad.
        if (t.at(r, c.kind) == u"pad") {
            MenuPad pad;
            pad.prompt = t.cell(r, c.prompt);
            pad.popup = t.cell(r, c.opens);
            // With two pads read, the next must be number 3. A gap, a repeat or an empty cell,
            // which reads as 0, ends the load.
            if (!numberCell(t.at(r, c.pad), pad.number) || pad.number != v.pads.size() + 1)
                return rowError(t, r, QStringLiteral("pads are numbered from 1 in bar order"));
            v.pads.append(pad);
            continue;
        }
        auto item = readItem(t, c, r);
        if (!item)
            return item.status();
        v.items.append(*item);
    }
    return Status::ok();
}

bool parseHotspotKind(QStringView text, HotspotKind& kind)
{
    static const std::pair<QStringView, HotspotKind> kinds[]{
        {u"screen", HotspotKind::Screen}, {u"popup", HotspotKind::Popup}, {u"service", HotspotKind::Service},
        {u"backup", HotspotKind::Backup}, {u"exit", HotspotKind::Exit},   {u"nothing", HotspotKind::Nothing},
    };
    for (const auto& [name, value] : kinds)
        if (text == name) {
            kind = value;
            return true;
        }
    return false;
}

// Appends to out in table order; on failure the hotspots of the earlier rows stay in it.
Status readHotspots(const QString& folder, QList<Hotspot>& out)
{
    auto table = readTsvTable(folder, QStringLiteral("hotspots.tsv"));
    if (!table)
        return table.status();
    const TsvTable& t = *table;
    const qsizetype desktop = t.column("desktop"), layer = t.column("layer"), show = t.column("show"),
                    picture = t.column("picture"), kind = t.column("kind"), label = t.column("label"),
                    opens = t.column("opens"), pad = t.column("pad"), bar = t.column("bar"), pairmode = t.column("pairmode"),
                    condition = t.column("condition"), message = t.column("message"), highlight = t.column("highlight"),
                    x = t.column("x"), y = t.column("y"), w = t.column("w"), h = t.column("h"), funno = t.column("funno");
    out.reserve(out.size() + t.rowCount());
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        Hotspot spot;
        spot.desktop = t.cell(r, desktop);
        spot.layer = t.cell(r, layer);
        spot.show = t.cell(r, show);
        spot.picture = t.cell(r, picture);
        if (!parseHotspotKind(t.at(r, kind), spot.kind))
            return rowError(t, r, QStringLiteral("unknown kind"));
        spot.label = t.cell(r, label);
        spot.opens = t.cell(r, opens);
        if (!numberCell(t.at(r, pad), spot.pad) || !numberCell(t.at(r, bar), spot.bar))
            return rowError(t, r, QStringLiteral("pad and bar are numbers"));
        // Any other word, or an empty cell, reads as false and is not an error.
        spot.pairAlways = t.at(r, pairmode) == u"always";
        spot.condition = t.cell(r, condition);
        spot.message = t.cell(r, message);
        spot.highlight = t.cell(r, highlight);
        // An empty cell is refused here, unlike in the number columns. x and y may be 0 or
        // negative, but the width and height must be above 0.
        if (!decimalCell(t.at(r, x), spot.x) || !decimalCell(t.at(r, y), spot.y) || !decimalCell(t.at(r, w), spot.width)
            || !decimalCell(t.at(r, h), spot.height) || spot.width <= 0 || spot.height <= 0)
            return rowError(t, r, QStringLiteral("a rectangle has a place and a size"));
        spot.funno = t.cell(r, funno);
        out.append(std::move(spot));
    }
    return Status::ok();
}

} // namespace

// Returns copies in table order, which is the order the menu shows them in. An unknown name gives
// an empty list.
QList<MenuItem> MenuVariant::popup(const QString& popupName) const
{
    QList<MenuItem> list;
    for (const MenuItem& item : items)
        if (item.popup == popupName)
            list.append(item);
    return list;
}

namespace {

// The tables, each variant with its pads and items or with its name and
// choosers only.
Result<MenuData> readMenuTables(const QString& folder, bool withItems)
{
    MenuData data;
    auto variants = readTsvTable(folder, QStringLiteral("variants.tsv"));
    if (!variants)
        return variants.status();
    const TsvTable& t = *variants;
    const qsizetype menu = t.column("menu"), industry = t.column("industry"), edition = t.column("edition"),
                    desktop = t.column("desktop"), aboutpad = t.column("aboutpad"), aboutbar = t.column("aboutbar");
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        MenuVariant v;
        v.name = t.cell(r, menu);
        v.industry = t.cell(r, industry);
        v.edition = t.cell(r, edition);
        v.desktop = t.cell(r, desktop);
        if (!numberCell(t.at(r, aboutpad), v.aboutPad) || !numberCell(t.at(r, aboutbar), v.aboutBar))
            return rowError(t, r, QStringLiteral("the about pair is two numbers"));
        // Without items, v keeps empty pads and items; fullVariant() fills them in later from the
        // variant's own table.
        if (withItems)
            if (Status s = readVariantItems(folder, v); !s)
                return s;
        data.variants.append(std::move(v));
    }
    auto popups = readTsvTable(folder, QStringLiteral("popups.tsv"));
    if (!popups)
        return popups.status();
    // The columns are looked up anew for this table, so its column order need not match that of
    // the variant tables.
    const ItemColumns items(*popups);
    for (qsizetype r = 0; r < popups->rowCount(); ++r) {
        auto item = readItem(*popups, items, r);
        if (!item)
            return item.status();
        data.shortcutItems.append(*item);
    }
    if (Status s = readHotspots(folder, data.hotspots); !s)
        return s;
    return data;
}

const QString kProgramMenus = QStringLiteral(":/menus");

// Q_ASSERT_X stops a debug build here. Where asserts are compiled out the callers go on:
// menuData() with empty tables, fullVariant() with what was read so far.
void tablesDoNotRead(const Status& s)
{
    qCritical("%s", qPrintable(s.message()));
    Q_ASSERT_X(false, "menuData", "the compiled-in menu tables do not read");
}

// The variant at index i of menuData() with its pads and items, read on the
// first call and kept: a start builds one menu of the seven.
const MenuVariant& fullVariant(qsizetype i)
{
    static std::mutex guard;
    // Sized once from the number of variants and not resized afterwards. Each slot owns its
    // variant on the heap, so the reference returned stays valid after the lock is released.
    static std::vector<std::unique_ptr<MenuVariant>> read(std::size_t(menuData().variants.size()));
    const std::lock_guard<std::mutex> hold(guard);
    std::unique_ptr<MenuVariant>& v = read[std::size_t(i)];
    if (!v) {
        // Starts from a copy of the head, which brings the name that readVariantItems() builds the
        // file name from. The slot is filled before the read, so a variant whose table fails is
        // kept as it is and not read again.
        v = std::make_unique<MenuVariant>(menuData().variants.at(i));
        if (Status s = readVariantItems(kProgramMenus, *v); !s)
            tablesDoNotRead(s);
    }
    return *v;
}

} // namespace

// Reads everything in the given folder afresh and hands failures back as a Status; nothing is kept
// between calls.
Result<MenuData> loadMenuData(const QString& folder) { return readMenuTables(folder, true); }

// The variants in here have no pads or items; menuVariant(), menuVariants() or menuVariantFor()
// give the full ones. The static is built once, on the first call, and the reference lasts as long
// as the program.
const MenuData& menuData()
{
    static const MenuData data = [] {
        auto loaded = readMenuTables(kProgramMenus, false);
        if (!loaded) {
            tablesDoNotRead(loaded.status());
            return MenuData{};
        }
        return std::move(*loaded);
    }();
    return data;
}

// Reads the table of every variant not yet read, so it costs more than asking for one by name. The
// pointers refer to the kept variants and are not the caller's to delete.
QList<const MenuVariant*> menuVariants()
{
    QList<const MenuVariant*> all;
    for (qsizetype i = 0; i < menuData().variants.size(); ++i)
        all.append(&fullVariant(i));
    return all;
}

// Searches the heads first, so just the matching variant's table is read. An unknown name gives
// null.
const MenuVariant* menuVariant(const QString& name)
{
    const QList<MenuVariant>& heads = menuData().variants;
    for (qsizetype i = 0; i < heads.size(); ++i)
        if (heads.at(i).name == name)
            return &fullVariant(i);
    return nullptr;
}

QList<MenuItem> shortcutPopup(const QString& name)
{
    QList<MenuItem> list;
    for (const MenuItem& item : menuData().shortcutItems)
        if (item.popup == name)
            list.append(item);
    return list;
}

// Folds the settings into the words the variants table uses. Industry "3" with edition code "002"
// gives {"other", "other"}; an empty mark also becomes "other".
MenuChoice menuChoice(const core::Globals& g)
{
    const QString industry = g.getmark(core::m339_industry, 1);
    return {industry == u"0" || industry == u"1" ? industry : QStringLiteral("other"),
            editionCode(g) == u"001" ? QStringLiteral("001") : QStringLiteral("other")};
}

const MenuVariant& chooseMenuVariant(const core::Globals& g)
{
    return menuVariantFor(menuChoice(g));
}

const MenuVariant& menuVariantFor(const MenuChoice& choice)
{
    const QList<MenuVariant>& heads = menuData().variants;
    for (qsizetype i = 0; i < heads.size(); ++i)
        if (heads.at(i).industry == choice.industry && heads.at(i).edition == choice.edition)
            return fullVariant(i);
    // Every industry and edition has its row; without the tables, a bar without pads.
    Q_ASSERT_X(false, "chooseMenuVariant", "no variant for the industry and edition");
    // Static because the function returns a reference, which must outlive the call.
    static const MenuVariant none;
    return none;
}

StartWorkspace workspaceFor(const core::Globals& g)
{
    // The "!" mark is tested before a variant is chosen, so this case reads no variant table and
    // leaves both names empty.
    if (g.getNmark(QStringLiteral("0"), core::m0_90_firststart, 1) == u"!")
        return {true, {}, {}};
    const MenuVariant& v = chooseMenuVariant(g);
    return {false, v.desktop, v.name};
}

// Two rule names stand for a choice made from the settings at the time of the call; any other text
// is a screen name and comes back unchanged. Callers resolve a name just before using it, so a
// changed setting takes effect without rebuilding the menu.
QString screenNow(const QString& opensOrRule, const core::Globals& g)
{
    if (opensOrRule == kSalesRule)
        return g.getmark(core::m282_slipfmt, 1) == u"6" ? QStringLiteral("output1") : QStringLiteral("output");
    if (opensOrRule == kPasswordRule)
        return g.get2mark(core::m2_346_loginmode, 1) == u"0" ? QStringLiteral("setpass") : QStringLiteral("usermark");
    return opensOrRule;
}

bool settingHolds(const core::Globals& g, const QString& test)
{
    const qsizetype colon = test.indexOf(u':');
    // ">=" is looked for first because it contains "=". In "5:155>=3" the colon is at 1 and the
    // operator at 5, which gives string "5", position 155 and wanted value "3".
    const bool atLeast = test.contains(QStringLiteral(">="));
    const qsizetype eq = test.indexOf(atLeast ? QStringLiteral(">=") : QStringLiteral("="));
    if (colon != 1 || eq <= colon + 1)
        return false;
    const QString string = test.left(1);
    const int position = test.mid(colon + 1, eq - colon - 1).toInt();
    const QString want = test.mid(eq + (atLeast ? 2 : 1));
    // The name "m" reads through getmark(); any other character names a string for getNmark().
    const QString have = string == u"m" ? g.getmark(position, 1) : g.getNmark(string, position, 1);
    // A position that is not a number converts to 0 and fails here, so a malformed test counts as
    // not holding.
    if (position < 1 || want.isEmpty() || have.isEmpty())
        return false;
    // The values are compared as text, which orders single digits as numbers would: "4" >= "3"
    // holds.
    return atLeast ? have >= want : have == want;
}

// The returned function keeps a reference to the globals, so they must outlive it. A funno that
// does not parse answers ten zeros, and isAvailable() takes a leading "0" as denied.
RightsAnswer globalsRights(const core::Globals& g)
{
    // The rights model of the start-up answers: the mode is fixed at start,
    // and a function the login loaded nothing for is denied.
    return [&g](const QString& funno) -> QString {
        const auto pair = parseFunno(funno);
        return pair ? core::functionRight(g, pair->pad, pair->bar) : QStringLiteral("0000000000");
    };
}

// Changes nothing, so it can be asked at each showing of a menu and again at the choice. An item
// must pass all the tests that apply to it.
bool isAvailable(const MenuItem& item, const core::Globals& g, const RightsAnswer& rights,
                 const framework::ScreenRegistry* registry)
{
    switch (item.kind) {
    case MenuItemKind::Help:
    case MenuItemKind::About:
    case MenuItemKind::Exit:
    case MenuItemKind::Nothing:
        return true;
    case MenuItemKind::Separator:
        // A separator can't be chosen; chooseItem() relies on this answer too.
        return false;
    case MenuItemKind::Entry:
    case MenuItemKind::SubPopup:
        break;
    }
    // The blocker may be a rule name, so it is resolved like a screen to open.
    if (!item.blocker.isEmpty() && core::isnullobj(g, screenNow(item.blocker, g)))
        return false;
    // An item with a funno is denied when no rights function was given; one without a funno skips
    // the test.
    if (!item.funno.isEmpty() && (!rights || rights(item.funno).startsWith(u'0')))
        return false;
    // Just the mark "0" switches an item off; any other mark, an empty one included, leaves it on.
    if (item.switchPosition > 0 && g.getNmark(item.switchString, item.switchPosition, 1) == u"0")
        return false;
    // Sub-popups are exempt, as they open a menu and not a screen. Without a registry the test is
    // skipped, and chooseItem() catches that case itself.
    if (item.kind == MenuItemKind::Entry && registry && !registry->contains(screenNow(item.opens, g)))
        return false;
    return true;
}

// Returns true when an action was run or a screen asked for. Availability is tested again because
// settings may have changed since the menu was shown.
bool chooseItem(const MenuItem& item, const MenuVariant* variant, framework::FormEnv& env, const RightsAnswer& rights,
                const MenuActions& actions)
{
    framework::ScreenRegistry* registry = env.registry;
    if (!isAvailable(item, env.g, rights, registry))
        return false;
    switch (item.kind) {
    case MenuItemKind::Help:
        if (actions.openHelp)
            actions.openHelp();
        // Reports whether there was an action to run, not how it went.
        return bool(actions.openHelp);
    case MenuItemKind::Exit:
        if (actions.exitProgram)
            actions.exitProgram();
        return bool(actions.exitProgram);
    case MenuItemKind::About:
        // The pad and bar for this screen come from the variant, so without one, as in a shortcut
        // popup, the item does nothing.
        if (!registry || !variant || !registry->contains(item.opens))
            return false;
        registry->openFromMenu(env, item.opens, variant->aboutPad, variant->aboutBar);
        return true;
    case MenuItemKind::Entry:
        break;
    // Nothing items end here: they pass isAvailable() and show as enabled, but choosing one opens
    // nothing.
    default:
        return false;
    }
    if (!registry)
        return false;
    const QString screen = screenNow(item.opens, env.g);
    // The most specific opening wins. Pad 3, bar 2, page 4 opens with {3, 2, 4}; an empty page
    // cell reads as 0, so the same item would go through openFromMenu() if hasPair() holds, and
    // otherwise open with no numbers.
    if (item.page > 0)
        registry->open(env, screen, {item.pad, item.bar, item.page});
    else if (item.hasPair())
        registry->openFromMenu(env, screen, item.pad, item.bar);
    else
        registry->open(env, screen, {});
    return true;
}

} // namespace vn::shell
