#include "shell/menudata.h"
#include "shell/rights.h"

#include "core/settingpositions.h"
#include "framework/formenv.h"
#include "framework/registry.h"

#include <QFile>
#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace vn::shell {

using store::Result;
using store::Status;

namespace {

// Settings string 2, position 346: "0" one user name and password.

// One table: the header names the columns; every later line is a row.
struct Table {
    QString file;
    QStringList columns;
    QList<QStringList> rows;
    QString cell(const QStringList& row, const QString& column) const
    {
        const qsizetype i = columns.indexOf(column);
        return i >= 0 && i < row.size() ? row.at(i) : QString();
    }
};

Result<Table> readTable(const QString& folder, const QString& name)
{
    Table t;
    t.file = name;
    QFile f(folder + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        return Status::fail(QStringLiteral("menu table %1 is missing").arg(name));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QStringList cells = line.split(u'\t');
        if (t.columns.isEmpty()) {
            t.columns = cells;
            continue;
        }
        if (cells.size() != t.columns.size())
            return Status::fail(QStringLiteral("%1 line %2: %3 cells, %4 expected").arg(name).arg(i + 1).arg(cells.size()).arg(t.columns.size()));
        t.rows.append(cells);
    }
    return t;
}

// A number cell: empty is 0; anything but digits is an error.
bool numberCell(const QString& text, int& out)
{
    if (text.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= 0;
}

Status rowError(const Table& t, qsizetype row, const QString& what)
{
    return Status::fail(QStringLiteral("%1 row %2: %3").arg(t.file).arg(row + 1).arg(what));
}

bool parseKind(const QString& text, MenuItemKind& kind)
{
    static const QHash<QString, MenuItemKind> kinds{
        {QStringLiteral("entry"), MenuItemKind::Entry},     {QStringLiteral("separator"), MenuItemKind::Separator},
        {QStringLiteral("sub"), MenuItemKind::SubPopup},    {QStringLiteral("help"), MenuItemKind::Help},
        {QStringLiteral("about"), MenuItemKind::About},     {QStringLiteral("exit"), MenuItemKind::Exit},
        {QStringLiteral("nothing"), MenuItemKind::Nothing},
    };
    auto it = kinds.constFind(text);
    if (it == kinds.constEnd())
        return false;
    kind = *it;
    return true;
}

// "5:155" → ("5", 155).
bool parseSwitch(const QString& text, QString& string, int& position)
{
    if (text.isEmpty()) {
        string.clear();
        position = 0;
        return true;
    }
    const QStringList parts = text.split(u':');
    if (parts.size() != 2 || parts[0].size() != 1)
        return false;
    string = parts[0];
    bool ok = false;
    position = parts[1].toInt(&ok);
    return ok && position > 0;
}

Result<MenuItem> readItem(const Table& t, qsizetype r)
{
    const QStringList& row = t.rows.at(r);
    MenuItem item;
    item.popup = t.cell(row, QStringLiteral("popup"));
    if (!parseKind(t.cell(row, QStringLiteral("kind")), item.kind))
        return rowError(t, r, QStringLiteral("unknown kind"));
    item.prompt = t.cell(row, QStringLiteral("prompt"));
    item.opens = t.cell(row, QStringLiteral("opens"));
    if (!numberCell(t.cell(row, QStringLiteral("pad")), item.pad) || !numberCell(t.cell(row, QStringLiteral("bar")), item.bar)
        || !numberCell(t.cell(row, QStringLiteral("page")), item.page))
        return rowError(t, r, QStringLiteral("pad, bar and page are numbers"));
    if (!parseSwitch(t.cell(row, QStringLiteral("switch")), item.switchString, item.switchPosition))
        return rowError(t, r, QStringLiteral("a switch reads string:position"));
    item.blocker = t.cell(row, QStringLiteral("blocker"));
    item.funno = t.cell(row, QStringLiteral("funno"));
    if (item.popup.isEmpty())
        return rowError(t, r, QStringLiteral("an item belongs to a popup"));
    if (item.kind == MenuItemKind::Entry && item.opens.isEmpty())
        return rowError(t, r, QStringLiteral("an entry opens something"));
    return item;
}

Status readVariantItems(const QString& folder, MenuVariant& v)
{
    auto table = readTable(folder, v.name + QStringLiteral(".tsv"));
    if (!table)
        return table.status();
    const Table& t = *table;
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        const QStringList& row = t.rows.at(r);
        if (t.cell(row, QStringLiteral("kind")) == u"pad") {
            MenuPad pad;
            pad.prompt = t.cell(row, QStringLiteral("prompt"));
            pad.popup = t.cell(row, QStringLiteral("opens"));
            if (!numberCell(t.cell(row, QStringLiteral("pad")), pad.number) || pad.number != v.pads.size() + 1)
                return rowError(t, r, QStringLiteral("pads are numbered from 1 in bar order"));
            v.pads.append(pad);
            continue;
        }
        auto item = readItem(t, r);
        if (!item)
            return item.status();
        v.items.append(*item);
    }
    return Status::ok();
}

bool parseHotspotKind(const QString& text, HotspotKind& kind)
{
    static const QHash<QString, HotspotKind> kinds{
        {QStringLiteral("screen"), HotspotKind::Screen},   {QStringLiteral("popup"), HotspotKind::Popup},
        {QStringLiteral("service"), HotspotKind::Service}, {QStringLiteral("backup"), HotspotKind::Backup},
        {QStringLiteral("exit"), HotspotKind::Exit},       {QStringLiteral("nothing"), HotspotKind::Nothing},
    };
    auto it = kinds.constFind(text);
    if (it == kinds.constEnd())
        return false;
    kind = *it;
    return true;
}

Status readHotspots(const QString& folder, QList<Hotspot>& out)
{
    auto table = readTable(folder, QStringLiteral("hotspots.tsv"));
    if (!table)
        return table.status();
    const Table& t = *table;
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        const QStringList& row = t.rows.at(r);
        auto c = [&](const char* name) { return t.cell(row, QString::fromLatin1(name)); };
        Hotspot h;
        h.desktop = c("desktop");
        h.layer = c("layer");
        h.show = c("show");
        h.picture = c("picture");
        if (!parseHotspotKind(c("kind"), h.kind))
            return rowError(t, r, QStringLiteral("unknown kind"));
        h.label = c("label");
        h.opens = c("opens");
        if (!numberCell(c("pad"), h.pad) || !numberCell(c("bar"), h.bar))
            return rowError(t, r, QStringLiteral("pad and bar are numbers"));
        h.pairAlways = c("pairmode") == u"always";
        h.condition = c("condition");
        h.message = c("message");
        h.highlight = c("highlight");
        bool okx = false, oky = false, okw = false, okh = false;
        h.x = c("x").toDouble(&okx);
        h.y = c("y").toDouble(&oky);
        h.width = c("w").toDouble(&okw);
        h.height = c("h").toDouble(&okh);
        if (!okx || !oky || !okw || !okh || h.width <= 0 || h.height <= 0)
            return rowError(t, r, QStringLiteral("a rectangle has a place and a size"));
        h.funno = c("funno");
        out.append(h);
    }
    return Status::ok();
}

} // namespace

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
    auto variants = readTable(folder, QStringLiteral("variants.tsv"));
    if (!variants)
        return variants.status();
    const Table& t = *variants;
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        const QStringList& row = t.rows.at(r);
        MenuVariant v;
        v.name = t.cell(row, QStringLiteral("menu"));
        v.industry = t.cell(row, QStringLiteral("industry"));
        v.edition = t.cell(row, QStringLiteral("edition"));
        v.desktop = t.cell(row, QStringLiteral("desktop"));
        if (!numberCell(t.cell(row, QStringLiteral("aboutpad")), v.aboutPad)
            || !numberCell(t.cell(row, QStringLiteral("aboutbar")), v.aboutBar))
            return rowError(t, r, QStringLiteral("the about pair is two numbers"));
        if (withItems)
            if (Status s = readVariantItems(folder, v); !s)
                return s;
        data.variants.append(std::move(v));
    }
    auto popups = readTable(folder, QStringLiteral("popups.tsv"));
    if (!popups)
        return popups.status();
    for (qsizetype r = 0; r < popups->rows.size(); ++r) {
        auto item = readItem(*popups, r);
        if (!item)
            return item.status();
        data.shortcutItems.append(*item);
    }
    if (Status s = readHotspots(folder, data.hotspots); !s)
        return s;
    return data;
}

const QString kProgramMenus = QStringLiteral(":/menus");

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
    static std::vector<std::unique_ptr<MenuVariant>> read(std::size_t(menuData().variants.size()));
    const std::lock_guard<std::mutex> hold(guard);
    std::unique_ptr<MenuVariant>& v = read[std::size_t(i)];
    if (!v) {
        v = std::make_unique<MenuVariant>(menuData().variants.at(i));
        if (Status s = readVariantItems(kProgramMenus, *v); !s)
            tablesDoNotRead(s);
    }
    return *v;
}

} // namespace

Result<MenuData> loadMenuData(const QString& folder) { return readMenuTables(folder, true); }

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

QList<const MenuVariant*> menuVariants()
{
    QList<const MenuVariant*> all;
    for (qsizetype i = 0; i < menuData().variants.size(); ++i)
        all.append(&fullVariant(i));
    return all;
}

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

const MenuVariant& chooseMenuVariant(const core::Globals& g)
{
    const QString industry = g.getmark(core::m339_industry, 1);
    const QString key = industry == u"0" || industry == u"1" ? industry : QStringLiteral("other");
    const QString edition = editionCode(g) == u"001" ? QStringLiteral("001") : QStringLiteral("other");
    const QList<MenuVariant>& heads = menuData().variants;
    for (qsizetype i = 0; i < heads.size(); ++i)
        if (heads.at(i).industry == key && heads.at(i).edition == edition)
            return fullVariant(i);
    // Every industry and edition has its row; without the tables, a bar without pads.
    Q_ASSERT_X(false, "chooseMenuVariant", "no variant for the industry and edition");
    static const MenuVariant none;
    return none;
}

StartWorkspace workspaceFor(const core::Globals& g)
{
    if (g.getNmark(QStringLiteral("0"), core::m0_90_firststart, 1) == u"!")
        return {true, {}, {}};
    const MenuVariant& v = chooseMenuVariant(g);
    return {false, v.desktop, v.name};
}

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
    const bool atLeast = test.contains(QStringLiteral(">="));
    const qsizetype eq = test.indexOf(atLeast ? QStringLiteral(">=") : QStringLiteral("="));
    if (colon != 1 || eq <= colon + 1)
        return false;
    const QString string = test.left(1);
    const int position = test.mid(colon + 1, eq - colon - 1).toInt();
    const QString want = test.mid(eq + (atLeast ? 2 : 1));
    const QString have = string == u"m" ? g.getmark(position, 1) : g.getNmark(string, position, 1);
    if (position < 1 || want.isEmpty() || have.isEmpty())
        return false;
    return atLeast ? have >= want : have == want;
}

RightsAnswer globalsRights(const core::Globals& g)
{
    // The rights model of the start-up answers: the mode is fixed at start,
    // and a function the login loaded nothing for is denied.
    return [&g](const QString& funno) -> QString {
        const auto pair = parseFunno(funno);
        return pair ? core::functionRight(g, pair->pad, pair->bar) : QStringLiteral("0000000000");
    };
}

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
        return false;
    case MenuItemKind::Entry:
    case MenuItemKind::SubPopup:
        break;
    }
    if (!item.blocker.isEmpty() && core::isnullobj(g, screenNow(item.blocker, g)))
        return false;
    if (!item.funno.isEmpty() && (!rights || rights(item.funno).startsWith(u'0')))
        return false;
    if (item.switchPosition > 0 && g.getNmark(item.switchString, item.switchPosition, 1) == u"0")
        return false;
    if (item.kind == MenuItemKind::Entry && registry && !registry->contains(screenNow(item.opens, g)))
        return false;
    return true;
}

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
        return bool(actions.openHelp);
    case MenuItemKind::Exit:
        if (actions.exitProgram)
            actions.exitProgram();
        return bool(actions.exitProgram);
    case MenuItemKind::About:
        if (!registry || !variant || !registry->contains(item.opens))
            return false;
        registry->openFromMenu(env, item.opens, variant->aboutPad, variant->aboutBar);
        return true;
    case MenuItemKind::Entry:
        break;
    default:
        return false;
    }
    if (!registry)
        return false;
    const QString screen = screenNow(item.opens, env.g);
    if (item.page > 0)
        registry->open(env, screen, {item.pad, item.bar, item.page});
    else if (item.hasPair())
        registry->openFromMenu(env, screen, item.pad, item.bar);
    else
        registry->open(env, screen, {});
    return true;
}

} // namespace vn::shell
