// Availability of menu items as a table of cases, and the built menus
// walked offscreen over a registry of recording screens: every enabled item
// of every variant, sub-popup and shortcut popup opens the screen the data
// names with the pair (and page) it gives.
#include "shell/menubar.h"

#include "framework/registry.h"
#include "framework/stdforms.h"
#include "shell/programfolder.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include "support/qtprint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <functional>

using namespace vn;
using shell::MenuItem;
using shell::MenuItemKind;

namespace {

// Positions in string 5 that everythingOn sets to 1. The cases switch some of them off again, such
// as 155 for the stock reports and 1 for the call header. A position that is not listed keeps its
// starting value, so a new switch belongs here too.
const int kSwitches5[] = {1, 51, 93, 95, 96, 99, 100, 147, 151, 152, 155, 158, 159, 206, 207, 208, 211, 273};

// Passwords on with user accounts, every module switched on, every right granted.
void everythingOn(core::Globals& g)
{
    g.padMarks();
    g.setmark(QStringLiteral("m"), 40, QStringLiteral("1"));
    g.setmark(QStringLiteral("2"), 346, QStringLiteral("1"));
    for (int p : kSwitches5)
        g.setmark(QStringLiteral("5"), p, QStringLiteral("1"));
    g.setmark(QStringLiteral("4"), 1, QStringLiteral("1"));
    // Pads and bars count from 1. Each place has to be filled, because with user accounts a place
    // without text denies its function.
    for (int pad = 1; pad <= core::Globals::kPads; ++pad)
        for (int bar = 1; bar <= core::Globals::kBars; ++bar)
            g.setUr(pad, bar, QStringLiteral("1111111111"));
}

// Finds an entry by the text shown for it; the first match wins. The pointer leads into the
// variant's own list, and null means an unknown menu or prompt, so a changed prompt shows up as
// null and not as a different entry.
const MenuItem* item(const char* menu, const char* prompt)
{
    const shell::MenuVariant* v = shell::menuVariant(QString::fromLatin1(menu));
    if (!v)
        return nullptr;
    for (const MenuItem& i : v->items)
        if (i.prompt == QString::fromUtf8(prompt))
            return &i;
    return nullptr;
}

// The entries of the different popups stand in one list, so the popup's name has to match as well
// as the prompt.
const MenuItem* popupItem(const char* popup, const char* prompt)
{
    // Static, because pointers into this list are handed out and must stay valid after the return.
    static QList<MenuItem> all = shell::menuData().shortcutItems;
    for (const MenuItem& i : all)
        if (i.popup == QString::fromLatin1(popup) && i.prompt == QString::fromUtf8(prompt))
            return &i;
    return nullptr;
}

using Arrange = std::function<void(core::Globals&)>;
// Records the form as open without building a screen. The function returned keeps the bare char
// pointer, so pass a string literal.
Arrange open(const char* form)
{
    return [form](core::Globals& g) { g.openForms[QString::fromLatin1(form)] = 1; };
}
// A null text leaves an empty place, which stands for a missing rights row; that is a different
// case from a row of zeros.
Arrange right(int pad, int bar, const char* text)
{
    return [=](core::Globals& g) { g.setUr(pad, bar, text ? QString::fromLatin1(text) : QString()); };
}
// Overwrites what everythingOn set, since the setup runs after it.
Arrange mark(const char* string, int pos, const char* value)
{
    return [=](core::Globals& g) { g.setmark(QString::fromLatin1(string), pos, QString::fromLatin1(value)); };
}
// Runs a and then b, so where both write the same place, b's value stays. Both are captured by
// value and may be temporaries.
Arrange both(Arrange a, Arrange b)
{
    return [=](core::Globals& g) { a(g); b(g); };
}
// Writes explicit zeros and touches no marks: switches and mode stay on, so an entry that is still
// available afterwards is one that asks for no right.
Arrange denyAll()
{
    return [](core::Globals& g) {
        for (int pad = 1; pad <= core::Globals::kPads; ++pad)
            for (int bar = 1; bar <= core::Globals::kBars; ++bar)
                g.setUr(pad, bar, QStringLiteral("0000000000"));
    };
}

} // namespace

// Each case starts with everything allowed and changes one or two things, so the result can be put
// down to that change. Most rows come in pairs, one where the change disables the entry and a near
// one where it does not.
TEST(MenuAvailability, TableOfCases)
{
    struct Case {
        const char* what;
        const MenuItem* item;
        Arrange setup;
        bool available;
    };
    // For switch 155 only the character 0 turns an entry off; 2, 3, ! and a blank leave it on. An
    // open screen blocks only certain entries: advmark blocks the general settings and the module
    // headers, but not the stock report. The pair of an entry and the function whose right it
    // needs may differ: in mmenu1 the cash book stays available with 11, 58 denied, but not with
    // 16, 58 denied.
    const QList<Case> cases{
        {"passwords off: rights never deny", item("mmenu", "系統資料索引"),
         both(mark("m", 40, "0"), right(18, 1, "0111111111")), true},
        {"a missing rights row denies", item("mmenu", "系統資料索引"), right(18, 1, nullptr), false},
        {"right text beginning with 0", item("mmenu", "系統資料索引"), right(18, 1, "0111111111"), false},
        {"only the first character counts", item("mmenu", "系統資料索引"), right(18, 1, "1000000000"), true},
        {"a single user holds every right", item("mmenu", "系統資料索引"),
         both(mark("2", 346, "0"), right(18, 1, "0000000000")), true},
        {"switch 0", item("mmenu", "貨品庫存資料明細報表"), mark("5", 155, "0"), false},
        {"switch 2", item("mmenu", "貨品庫存資料明細報表"), mark("5", 155, "2"), true},
        {"switch 3", item("mmenu", "貨品庫存資料明細報表"), mark("5", 155, "3"), true},
        {"switch !", item("mmenu", "貨品庫存資料明細報表"), mark("5", 155, "!"), true},
        {"switch blank", item("mmenu", "貨品庫存資料明細報表"), mark("5", 155, " "), true},
        {"module off: its settings entry too", item("mmenu", "庫存精靈參數設定"), mark("5", 155, "0"), false},
        {"module off: its sub-popup still opens", item("mmenu", "庫存精靈模組"), mark("5", 155, "0"), true},
        {"carry-forward switched by string 4", item("mmenu", "進銷存貨結轉作業"), mark("4", 1, "0"), false},
        {"caller ID in mode 3", item("mmenu", "留言記錄管理系統"), mark("5", 1, "3"), true},
        {"advmark open: general settings", item("mmenu", "精靈參數設定"), open("advmark"), false},
        {"advmark open: module headers", item("mmenu", "庫存精靈模組"), open("advmark"), false},
        {"advmark open: clinic header", item("mmenu", "掛號精靈模組"), open("advmark"), false},
        {"advmark open: a module screen", item("mmenu", "貨品庫存資料明細報表"), open("advmark"), true},
        {"advmark open: system settings", item("mmenu", "系統參數設定"), open("advmark"), true},
        {"stock open: course kinds", item("mmenu", "療程類別資料建立系統"), open("stock"), true},
        {"stock open: warehouses", item("mmenu", "庫別基本資料建立系統"), open("stock"), false},
        {"staff open: currencies", item("mmenu", "幣別基本資料建立系統"), open("sales"), true},
        {"goods kinds open", item("mmenu", "貨品類別資料建立系統"), open("gkind"), false},
        {"system settings open: accounting settings", item("mmenu", "會計參數設定"), open("setstmark"), true},
        {"receipts open: cheque slips", item("mmenu", "應付票據簽收列印"), open("pchksign"), true},
        {"282 6, output1 open", item("mmenu", "銷貨資料管理系統"), both(mark("m", 282, "6"), open("output1")), false},
        {"282 6, output open", item("mmenu", "銷貨資料管理系統"), both(mark("m", 282, "6"), open("output")), true},
        {"282 7, output open", item("mmenu", "銷貨資料管理系統"), both(mark("m", 282, "7"), open("output")), false},
        {"user accounts, usermark open", item("mmenu", "系統密碼設定"), open("usermark"), false},
        {"user accounts, setpass open", item("mmenu", "系統密碼設定"), open("setpass"), true},
        {"single user, setpass open", item("mmenu", "系統密碼設定"), both(mark("2", 346, "0"), open("setpass")), false},
        {"help with nothing allowed", item("mmenu", "系統操作說明"), denyAll(), true},
        {"about with nothing allowed", item("mmenu", "軟體版本說明"), both(denyAll(), open("versview")), true},
        {"exit with nothing allowed", item("mmenu", "結束系統作業"), denyAll(), true},
        {"clinic header denied", item("mmenu", "掛號精靈模組"), right(17, 1, "0111111111"), false},
        {"classes menu: clinic pair does not govern maintenance", item("mmenu2", "系統資料索引"),
         right(17, 1, "0111111111"), true},
        {"classes menu: maintenance tests its function", item("mmenu2", "系統資料索引"), right(18, 1, "0111111111"), false},
        {"pad 11 of mmenu1: the pair is not the right", item("mmenu1", "收支帳款管理系統"), right(11, 58, "0111111111"), true},
        {"pad 11 of mmenu1: the function is", item("mmenu1", "收支帳款管理系統"), right(16, 58, "0111111111"), false},
        {"mmenu3 cash book", item("mmenu3", "收支帳款管理系統"), right(16, 58, "0111111111"), false},
        {"seven-pad call header: switch 0", item("mmenux", "來電精靈模組"), mark("5", 1, "0"), false},
        {"seven-pad call header: advmark open", item("mmenux", "來電精靈模組"), open("advmark"), true},
        {"seven-pad call header: no rights", item("mmenux", "來電精靈模組"), denyAll(), true},
        {"seven-pad mail entry does nothing, always shown", item("mmenux", "郵件精靈模組"), denyAll(), true},
        {"seven-pad carry-forward tests its function", item("mmenux", "進銷存貨結轉作業"), right(16, 30, "0111111111"), false},
        {"seven-pad carry-forward settings tests nothing", item("mmenux", "結轉精靈參數設定"), denyAll(), true},
        {"seven-pad returns blocked by its screen", item("mmenux", "銷退資料管理系統"), open("outpback"), false},
        {"transfer popup: outpacc open", popupItem("sgsubmenu", "銷貨轉帳處理"), open("outpacc"), false},
        {"transfer popup: another open", popupItem("sgsubmenu", "銷退轉帳處理"), open("outpacc"), true},
        {"report popup: cash book denied", popupItem("gamenu", "現    金    帳"), right(13, 2, "0111111111"), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.item) << c.what;
        // New globals for each case, so no open form or changed mark is carried over to the next.
        core::Globals g;
        everythingOn(g);
        // The setup has to come before fixRightsMode: some cases change main 40 or 2:346, and they
        // would otherwise be judged in the mode of everythingOn, with user accounts.
        c.setup(g);
        core::fixRightsMode(g);   // as a start fixes it from main 40 and 2:346
        // No registry is given, so marks, rights and open forms alone decide here; the next test
        // adds the registry.
        EXPECT_EQ(shell::isAvailable(*c.item, g, shell::globalsRights(g), nullptr), c.available) << c.what;
    }
}

TEST(MenuAvailability, AnUnregisteredScreenIsDisabled)
{
    core::Globals g;
    everythingOn(g);
    auto temp = test::makeTempStore(store::Engine::SQLite);
    framework::ScreenRegistry registry;
    // The makers return null because this test only asks whether a name is registered and opens no
    // screen.
    registry.add(QStringLiteral("ctm"), [](framework::FormEnv&) { return nullptr; });
    registry.add(QStringLiteral("output"), [](framework::FormEnv&) { return nullptr; });
    const auto rights = shell::globalsRights(g);
    EXPECT_TRUE(shell::isAvailable(*item("mmenu", "客戶基本資料管理系統"), g, rights, &registry));
    EXPECT_FALSE(shell::isAvailable(*item("mmenu", "廠商基本資料管理系統"), g, rights, &registry));
    EXPECT_TRUE(shell::isAvailable(*item("mmenu", "庫存精靈模組"), g, rights, &registry));   // opens a popup
    // versview is not in this registry either, yet the about entry stays available.
    EXPECT_TRUE(shell::isAvailable(*item("mmenu", "軟體版本說明"), g, rights, &registry));
    // The sales rule: registered for the screen it picks now only.
    EXPECT_TRUE(shell::isAvailable(*item("mmenu", "銷貨資料管理系統"), g, rights, &registry));
    // The sales entry now leads to output1, which is not registered; until here it led to output.
    g.setmark(QStringLiteral("m"), 282, QStringLiteral("6"));
    EXPECT_FALSE(shell::isAvailable(*item("mmenu", "銷貨資料管理系統"), g, rights, &registry));
}

namespace {

// A screen that only records how it was opened.
class Recorded : public framework::StdForms {
public:
    using StdForms::StdForms;
};

// One opening of a screen, written in two steps: the maker notes form and arguments, and runModal
// adds the rights once the screen exists.
struct Opened {
    QString form;
    QVariantList args;
    QString rights;
};

// Globals, store, desktop and registry for menus whose screens only leave a record. Choosing an
// entry calls the maker in the registry, which appends to opened; runModal then notes the rights
// and releases the screen. The callbacks capture this, so a world must not be copied or moved.
struct RecordingWorld {
    core::Globals g;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    // Has to stand below g, temp and desktop: members are built in the order they are declared,
    // and *temp.store needs a finished temp.
    framework::FormEnv env{g, *temp.store, desktop};
    framework::ScreenRegistry registry;
    QList<Opened> opened;
    int helps = 0;
    int exits = 0;

    RecordingWorld()
    {
        everythingOn(g);
        core::fixRightsMode(g);
        env.registry = &registry;
        // Takes the place of the modal loop, so the test does not stop for a user. The maker has
        // run by now, so the last record belongs to this screen, and releasing it at once keeps it
        // from blocking later entries.
        env.runModal = [this](framework::StdForms& f) {
            if (!opened.isEmpty())
                opened.last().rights = f.puserright;
            f.release();
        };
        // Names that the loops below may not find: an opens text beginning with @ stands for a
        // choice made when the entry is used, and the about entry is not of kind Entry. The set
        // registers each name once although the variants share screens.
        QSet<QString> forms{QStringLiteral("output"), QStringLiteral("output1"), QStringLiteral("setpass"),
                            QStringLiteral("usermark"), QStringLiteral("versview")};
        for (const shell::MenuVariant* v : shell::menuVariants())
            for (const MenuItem& i : v->items)
                if (i.kind == MenuItemKind::Entry && !i.opens.startsWith(u'@'))
                    forms.insert(i.opens);
        for (const MenuItem& i : shell::menuData().shortcutItems)
            forms.insert(i.opens);
        for (const QString& f : forms)
            registry.addWithArguments(f, [this, f](framework::FormEnv& e, const QVariantList& args) {
                // The rights stay empty until runModal fills them in, so a screen that is made but
                // not run fails the rights check in walk.
                opened.append({f, args, {}});
                return std::make_unique<Recorded>(e, f);
            });
    }
    // Help and exit are only counted; nothing is opened or closed.
    shell::MenuActions actions()
    {
        return {[this] { ++helps; }, [this] { ++exits; }};
    }
};

// What a screen should be given, from the most special case down: the about entry takes the
// variant's own pair, an entry with a page gives three values, one with a pair gives two, the
// others none. v is read for the about entry only, so it may be null for popups without one.
QVariantList expectedArgs(const MenuItem& i, const shell::MenuVariant* v)
{
    if (i.kind == MenuItemKind::About)
        return {v->aboutPad, v->aboutBar};
    if (i.page > 0)
        return {i.pad, i.bar, i.page};
    if (i.hasPair())
        return {i.pad, i.bar};
    return {};
}

// Shows `menu` as its popup would be shown, then chooses every enabled item.
void walk(QMenu* menu, const QList<MenuItem>& items, const shell::MenuVariant* v, RecordingWorld& w, int& chosen)
{
    // The entries are made on this signal; without it the menu would still be empty.
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> actions = menu->actions();
    // Data and actions are matched by position from here on, so the counts must agree first. A
    // failed ASSERT leaves only this call of walk, and the caller goes on with its next menu.
    ASSERT_EQ(actions.size(), items.size()) << menu->title().toStdString();
    for (qsizetype k = 0; k < items.size(); ++k) {
        const MenuItem& i = items[k];
        QAction* a = actions[k];
        if (i.kind == MenuItemKind::Separator) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(a->text(), i.prompt);
        // Holds because the callers allow everything and no screen is left open; a disabled entry
        // here would be skipped silently by trigger or open nothing.
        ASSERT_TRUE(a->isEnabled()) << i.prompt.toStdString();
        if (i.kind == MenuItemKind::SubPopup) {
            ASSERT_TRUE(a->menu());
            // Looks the popup up in v, so a menu walked with a null variant must not contain a
            // sub-popup.
            walk(a->menu(), v->popup(i.opens), v, w, chosen);
            continue;
        }
        // Emptied before each choice, so that the size check below counts the openings of this
        // entry alone.
        w.opened.clear();
        const int helps = w.helps, exits = w.exits;
        a->trigger();
        ++chosen;
        switch (i.kind) {
        case MenuItemKind::Help: EXPECT_EQ(w.helps, helps + 1); break;
        case MenuItemKind::Exit: EXPECT_EQ(w.exits, exits + 1); break;
        case MenuItemKind::Nothing: EXPECT_TRUE(w.opened.isEmpty()); break;
        default: {
            ASSERT_EQ(w.opened.size(), 1) << i.prompt.toStdString();
            // The data may name a rule instead of a screen, so the expected name is worked out
            // with the same globals the menu used.
            const QString form = i.kind == MenuItemKind::About ? QStringLiteral("versview") : shell::screenNow(i.opens, w.g);
            EXPECT_EQ(w.opened[0].form, form) << i.prompt.toStdString();
            EXPECT_EQ(w.opened[0].args, expectedArgs(i, v)) << i.prompt.toStdString();
            EXPECT_EQ(w.opened[0].rights, u"1111111111") << i.prompt.toStdString();
            // isnullobj answers true while a screen is open. One left open could disable entries
            // that are still to be walked, as advmark does with the module headers.
            EXPECT_FALSE(core::isnullobj(w.g, form));   // released again
        }
        }
    }
}

// mmenu on `bar`, its maintenance pad shown once: the 系統參數設定 entry.
QAction* systemSettingsEntry(QMenuBar& bar, RecordingWorld& w)
{
    shell::buildMenuBar(bar, *shell::menuVariant("mmenu"), w.env, shell::globalsRights(w.g), w.actions());
    // Relies on maintenance being the last pad of mmenu.
    QMenu* maintenance = bar.actions().last()->menu();
    Q_EMIT maintenance->aboutToShow();
    // value() gives null when there are fewer than seven entries. The prompt is compared as well,
    // so a moved entry makes the caller's ASSERT fail and does not hand it some other action.
    QAction* settings = maintenance->actions().value(6);
    return settings && settings->text() == u"系統參數設定" ? settings : nullptr;
}

} // namespace

TEST(MenuBar, EveryVariantOpensEachEntryWithItsPairOffscreen)
{
    RecordingWorld w;
    // With 6 at 282 the sales entry leads to output1, so the walk also covers a screen that is
    // chosen by a mark.
    w.g.setmark(QStringLiteral("m"), 282, QStringLiteral("6"));
    int total = 0;
    for (const shell::MenuVariant* each : shell::menuVariants()) {
        const shell::MenuVariant& v = *each;
        SCOPED_TRACE(v.name.toStdString());
        QMenuBar bar;
        bar.addMenu(QStringLiteral("platform"));   // whatever was there goes
        shell::buildMenuBar(bar, v, w.env, shell::globalsRights(w.g), w.actions());
        const QList<QAction*> pads = bar.actions();
        ASSERT_EQ(pads.size(), v.pads.size());
        int chosen = 0;
        for (qsizetype p = 0; p < pads.size(); ++p) {
            EXPECT_EQ(pads[p]->text(), v.pads[p].prompt);
            walk(pads[p]->menu(), v.popup(v.pads[p].popup), &v, w, chosen);
        }
        // Guards against a walk that passes because it found almost nothing to choose.
        EXPECT_GT(chosen, 90);
        total += chosen;
    }
    // Added up over the variants, because the world is shared by them; a help or exit entry lost
    // from one menu shows up here.
    EXPECT_EQ(w.exits, 7);
    EXPECT_EQ(w.helps, 7);
    // Single-user mode: the password entry opens setpass with the pair.
    w.g.setmark(QStringLiteral("2"), 346, QStringLiteral("0"));
    w.opened.clear();
    ASSERT_TRUE(shell::chooseItem(*item("mmenu5", "系統密碼設定"), shell::menuVariant("mmenu5"), w.env,
                                  shell::globalsRights(w.g), w.actions()));
    ASSERT_EQ(w.opened.size(), 1);
    EXPECT_EQ(w.opened[0].form, u"setpass");
    EXPECT_EQ(w.opened[0].args, (QVariantList{12, 3}));
}

// A popup's entries are made when it is first about to show: none before,
// then every entry of the data in order with its sub-popups, separators and
// availability, and later showings keep the same entries with their
// availability worked out again.
TEST(MenuBar, PopupsAreBuiltWhenFirstShownWithEveryEntryAndState)
{
    RecordingWorld w;
    // Some rights denied and a screen open, so the states are mixed.
    w.g.setUr(18, 4, QStringLiteral("0111111111"));
    w.g.setUr(16, 58, QStringLiteral("0111111111"));
    w.g.openForms[QStringLiteral("advmark")] = 1;
    const auto rights = shell::globalsRights(w.g);
    // A std::function, since the lambda has to call itself for sub-popups. It captures by
    // reference and must not be used after this test.
    std::function<void(QMenu*, const QList<MenuItem>&, const shell::MenuVariant&, int&)> compare =
        [&](QMenu* menu, const QList<MenuItem>& items, const shell::MenuVariant& v, int& disabled) {
            // Checked before the signal, and again for each sub-popup on the way down, so opening
            // a popup must not build the ones below it.
            ASSERT_TRUE(menu->actions().isEmpty()) << menu->title().toStdString();
            Q_EMIT menu->aboutToShow();
            const QList<QAction*> actions = menu->actions();
            ASSERT_EQ(actions.size(), items.size()) << menu->title().toStdString();
            for (qsizetype k = 0; k < items.size(); ++k) {
                const MenuItem& i = items[k];
                SCOPED_TRACE(i.prompt.toStdString());
                EXPECT_EQ(actions[k]->isSeparator(), i.kind == MenuItemKind::Separator);
                if (i.kind == MenuItemKind::Separator)
                    continue;
                EXPECT_EQ(actions[k]->text(), i.prompt);
                EXPECT_TRUE(actions[k]->shortcut().isEmpty());
                // The expected state comes from isAvailable itself. Whether that answer is right
                // is settled by the table of cases; here the menu only has to follow it.
                const bool available = shell::isAvailable(i, w.g, rights, &w.registry);
                EXPECT_EQ(actions[k]->isEnabled(), available);
                // Counts the disabled entries through all levels of one variant, for the check
                // after its pads.
                disabled += available ? 0 : 1;
                EXPECT_EQ(actions[k]->menu() != nullptr, i.kind == MenuItemKind::SubPopup);
                if (i.kind == MenuItemKind::SubPopup)
                    compare(actions[k]->menu(), v.popup(i.opens), v, disabled);
            }
            // Shown again: the same entries, their states anew.
            Q_EMIT menu->aboutToShow();
            // Compares pointers, not texts: entries deleted and made again would fail even if they
            // looked the same.
            EXPECT_EQ(menu->actions(), actions);
        };
    for (const shell::MenuVariant* v : shell::menuVariants()) {
        SCOPED_TRACE(v->name.toStdString());
        QMenuBar bar;
        shell::buildMenuBar(bar, *v, w.env, rights, w.actions());
        const QList<QAction*> pads = bar.actions();
        ASSERT_EQ(pads.size(), v->pads.size());
        // The pads are Han text, a parenthesis standing alone ("選購精靈(一)"):
        // laid out without shaping.
        EXPECT_TRUE(bar.font().styleStrategy() & QFont::PreferNoShaping);
        int disabled = 0;
        for (qsizetype p = 0; p < pads.size(); ++p) {
            EXPECT_EQ(pads[p]->text(), v->pads[p].prompt);
            EXPECT_EQ(pads[p]->menu()->objectName(), v->pads[p].popup);
            compare(pads[p]->menu(), v->popup(v->pads[p].popup), *v, disabled);
        }
        // Without a disabled entry in the variant, the comparison would have covered the enabled
        // state only.
        EXPECT_GT(disabled, 0);
    }
    // A state changed after the first showing is seen at the next one.
    QMenuBar bar;
    QAction* settings = systemSettingsEntry(bar, w);
    ASSERT_TRUE(settings);
    // Still denied by the 0111111111 set for 18, 4 at the start.
    EXPECT_FALSE(settings->isEnabled());
    w.g.setUr(18, 4, QStringLiteral("1111111111"));
    // The same action is looked at again, so the new state must come from this signal and not from
    // a rebuilt menu.
    Q_EMIT bar.actions().last()->menu()->aboutToShow();
    EXPECT_TRUE(settings->isEnabled());
}

TEST(MenuBar, ChoosingChecksAgain)
{
    RecordingWorld w;
    w.g.setUr(18, 4, QStringLiteral("0111111111"));
    // chooseItem works out the availability itself and answers false when the entry may not be
    // used, even though no menu is involved here.
    EXPECT_FALSE(shell::chooseItem(*item("mmenu", "系統參數設定"), shell::menuVariant("mmenu"), w.env,
                                   shell::globalsRights(w.g), w.actions()));
    // Now the refusal comes from the module switch; the first one came from a right.
    w.g.setmark(QStringLiteral("5"), 155, QStringLiteral("0"));
    EXPECT_FALSE(shell::chooseItem(*item("mmenu", "庫存精靈參數設定"), shell::menuVariant("mmenu"), w.env,
                                   shell::globalsRights(w.g), w.actions()));
    EXPECT_TRUE(w.opened.isEmpty());
    // A disabled action that is triggered anyway opens nothing either.
    QMenuBar bar;
    QAction* settings = systemSettingsEntry(bar, w);
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->isEnabled());
    w.g.setUr(18, 4, QStringLiteral("1111111111"));
    w.g.setUr(18, 4, QStringLiteral("0111111111"));
    // Enabled by hand, so that the trigger gets through to the menu's code and only the check made
    // when choosing can stop it.
    settings->setEnabled(true);   // shown while allowed, the right taken away since
    settings->trigger();
    EXPECT_TRUE(w.opened.isEmpty());
}

TEST(MenuBar, ShortcutPopupsOpenTheirScreensWithTheirOwnPairs)
{
    RecordingWorld w;
    int chosen = 0;
    for (const char* name : {"sgsubmenu", "gamenu", "ctmdemenu", "supdemenu", "gamenu2"}) {
        // The caller owns the popup; it is destroyed at the end of each round.
        std::unique_ptr<QMenu> menu(shell::buildShortcutPopup(QString::fromLatin1(name), w.env, shell::globalsRights(w.g)));
        // A shortcut popup belongs to no variant, hence the null; walk copes with it as long as
        // the popup has no sub-popup or about entry.
        walk(menu.get(), shell::shortcutPopup(QString::fromLatin1(name)), nullptr, w, chosen);
    }
    // Counted over the five popups together, separators left out, so an entry added to or lost
    // from the data changes this number.
    EXPECT_EQ(chosen, 20);
    // With outpacc open, its entry is shown but cannot be chosen.
    w.g.openForms[QStringLiteral("outpacc")] = 1;
    std::unique_ptr<QMenu> menu(shell::buildShortcutPopup(QStringLiteral("sgsubmenu"), w.env, shell::globalsRights(w.g)));
    Q_EMIT menu->aboutToShow();
    // The first entry opens outpacc itself and is blocked while that screen is open; the second
    // opens another screen and is not affected.
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    EXPECT_TRUE(menu->actions().at(1)->isEnabled());
}

TEST(MenuBar, HelpOpensTheHelpSourceAtItsStart)
{
    RecordingWorld w;
    // Reads the desktop's record each time it is called and keeps the paths only, without the grid
    // line setting.
    auto files = [&w] {
        QStringList paths;
        for (const auto& [path, gridlines] : w.desktop.opened)
            paths.append(path);
        return paths;
    };
    QMainWindow window;
    // The help action is left empty, and the entry then opens the help source itself;
    // RecordingWorld passes a counter there instead.
    shell::installMainMenu(window, w.env, shell::globalsRights(w.g), {{}, [] {}});
    QMenu* maintenance = window.menuBar()->actions().last()->menu();
    Q_EMIT maintenance->aboutToShow();
    QAction* help = nullptr;
    for (QAction* a : maintenance->actions())
        if (a->text() == u"系統操作說明")
            help = a;
    ASSERT_TRUE(help);
    test::MessageScript messages;
    // Home and helpSource change after the menu was built and the entry follows them, so both are
    // read when help is chosen.
    w.g.home = QStringLiteral("/tmp/vn-folder-without-help");
    help->trigger();   // no help source: nothing opens, the missing file is named
    EXPECT_TRUE(files().isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first(), QStringLiteral("I找不到系統操作說明檔 /tmp/vn-folder-without-help/helpvn.html,無法顯示操作說明。"));
    // A help source that is set goes before the home folder, which still has no help here. The
    // list below holds this path alone, so the first try opened nothing.
    w.g.helpSource = QStringLiteral("/somewhere/helpvn.html");
    help->trigger();
    EXPECT_EQ(files(), QStringList{QStringLiteral("/somewhere/helpvn.html")});

    // A new folder has the program's own help, which the entry opens.
    QTemporaryDir home;
    ASSERT_TRUE(shell::seedFromResources(home.path(), shell::resourceFolder(), false));
    w.g.home = home.path();
    // Has to be cleared, or the path set above would still be used in place of the new folder's
    // help.
    w.g.helpSource.clear();
    w.desktop.opened.clear();
    // Drops the message of the first try, so that any message found below comes from this one.
    messages.clear();
    help->trigger();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(files(), QStringList{QDir(home.path()).absoluteFilePath(QStringLiteral("helpvn.html"))});
}

// The help has a page for every pad of every menu, and a place for each
// topic the screens' help buttons ask for.
TEST(MenuBar, TheHelpHasAPageForEveryPadAndEveryScreensTopic)
{
    // Reads the help in the resource folder directly, the same folder that new homes are filled
    // from.
    QFile file(QDir(shell::resourceFolder()).absoluteFilePath(QStringLiteral("helpvn.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Looks for the exact text id="..." with double quotes, and the closing quote keeps a longer
    // id from passing for a shorter one, such as gamenu2 for gamenu.
    auto anchored = [&html](const QString& id) { return html.contains(QStringLiteral("id=\"%1\"").arg(id)); };
    for (const shell::MenuVariant* v : shell::menuVariants())
        for (const shell::MenuPad& pad : v->pads)
            EXPECT_TRUE(anchored(pad.popup)) << v->name.toStdString() << " " << pad.popup.toStdString();
    // The topics as the screens name them (each form's help bar).
    for (const char* topic : {"CH03", "CH04", "CH05", "CH08", "CH09", "CH11", "CH12", "CH13", "CH14", "CH15", "CH16", "CH17",
                              "CH18", "CH19", "CH20", "CH23", "CH30", "CH32", "CH33", "CH34", "CH35", "CH36", "CH37", "CH38", "CH66"})
        EXPECT_TRUE(anchored(QLatin1String(topic))) << topic;
    // Every id once: a topic found twice would open the first place only.
    QSet<QString> ids;
    static const QRegularExpression idPattern(QStringLiteral("id=\"([^\"]+)\""));
    for (auto it = idPattern.globalMatch(html); it.hasNext();) {
        const QString id = it.next().captured(1);
        // Tested before the insert; the other way round each id would count as its own duplicate.
        EXPECT_FALSE(ids.contains(id)) << id.toStdString();
        ids.insert(id);
    }
}

// With the program's own screens: the entries of the screens registered so
// far open them from the menu, each taking its own function's rights.
TEST(MenuBar, TheRegisteredScreensOpenFromTheirEntries)
{
    // Declared before the session, so it is destroyed after it and the folder lasts as long as the
    // program uses it.
    QTemporaryDir home;
    test::MessageScript messages;
    auto started = shell::startProgram(home.path(), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    // The first star takes the value out of the result, the second follows the pointer to the
    // session. The session stays owned by started.
    shell::ProgramSession& session = **started;
    core::Globals& g = session.globals;
    // With passwords off no rights rows are needed; fixRightsMode has to follow, since the mode is
    // taken from this mark.
    g.setmark(QStringLiteral("m"), 40, QStringLiteral("0"));   // passwords off; a new folder has one user
    core::fixRightsMode(g);
    QStringList opened;
    // Notes a modal screen by its name and releases it at once, so the choice returns without
    // anyone to close the screen.
    session.env->runModal = [&](framework::StdForms& f) {
        opened.append(f.formsetName());
        f.release();
    };
    struct Case { const char* menu; const char* prompt; const char* form; };
    for (const Case& c : {Case{"mmenu", "系統密碼設定", "setpass"}, Case{"mmenu", "系統參數設定", "setmark"},
                          Case{"mmenu", "公司抬頭設定", "settitle"}}) {
        SCOPED_TRACE(c.prompt);
        const MenuItem* entry = item(c.menu, c.prompt);
        ASSERT_NE(entry, nullptr);
        // Uses the program's own registry, so an entry whose screen is not registered fails here
        // before anything is opened.
        EXPECT_TRUE(shell::isAvailable(*entry, g, shell::globalsRights(g), session.registry.get()));
        opened.clear();
        const bool chosen = shell::chooseItem(*entry, shell::menuVariant(QString::fromLatin1(c.menu)), *session.env,
                                              shell::globalsRights(g), {{}, [] {}});
        // A modeless screen opens in the main window's area; a modal one runs.
        EXPECT_TRUE(chosen);
        // runModal does not report a modeless screen, so the open windows are searched as well.
        // Such a screen from an earlier case is still open and is listed again, which does no harm
        // as only the presence of this case's form is checked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<framework::StdForms*>(w); f && !opened.contains(f->formsetName()))
                opened.append(f->formsetName());
        EXPECT_TRUE(opened.contains(QString::fromLatin1(c.form))) << opened.join(u',').toStdString();
    }
    // Releases the modeless screens left open by the cases before the session is stopped.
    // topLevelWidgets returns a list of its own, so screens may go away while the loop runs.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<framework::StdForms*>(w))
            f->release();
    EXPECT_TRUE(shell::stopProgram(session));
}
