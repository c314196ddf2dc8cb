// The desktops without widgets: every hotspot of both desktops as a table of
// cases over a registry of recording screens (rights, pairs, switches, the
// sales rule, overlays by industry and add-on, 客服, exit and backup asking
// first), the anchors, the pictures and titles, the user buttons and the
// adjust icon; then the form itself offscreen.
#include "shell/desktop.h"

#include "core/settingpositions.h"
#include "fakecallerid.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "shell/callerid.h"
#include "shell/captionfont.h"
#include "shell/desktopform.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

#include <functional>

using namespace vn;
using shell::Hotspot;
using shell::HotspotKind;
using shell::HotspotOutcome;

namespace {

class Recorded : public framework::StdForms {
public:
    using StdForms::StdForms;
};

// What one opening asked for. The comparison takes in the arguments and their order, so a list of
// these checks the screens, their pairs and the number of openings at once.
struct Opened {
    QString form;
    QVariantList args;
    bool operator==(const Opened& o) const { return form == o.form && args == o.args; }
};

// env refers to g, the store and the desktop, so these are declared before it. The factories and
// actions capture this and write into opened and asked, so a world must not be moved once it is
// built.
struct World {
    core::Globals g;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env{g, *temp.store, desktop};
    framework::ScreenRegistry registry;
    test::MessageScript messages;
    QList<Opened> opened;
    // What the desktop's actions were asked.
    QStringList asked;
    bool mayEnd = true;
    core::BackupOutcome backupOutcome = core::BackupOutcome::Completed;

    World()
    {
        g.home = temp.dir->path();
        g.padMarks();
        passwords("1", "1");
        grantAll();
        env.registry = &registry;
        env.runModal = [](framework::StdForms& f) { f.release(); };
        // The names are gathered in a set because several hotspots may open the same screen, and
        // it should be registered once. The screens written out here are those reached otherwise
        // than by a hotspot's own name, such as the two the sales rule chooses between.
        QSet<QString> forms{"output", "output1", "ctm", "sup", "tunknow"};
        for (const Hotspot& h : shell::menuData().hotspots)
            if (h.kind == HotspotKind::Screen || h.kind == HotspotKind::Service)
                forms.insert(h.opens);
        // The sales rule is a marker a hotspot carries in place of a screen name. Left in, it
        // would be registered as a screen, and a click that failed to resolve it would still seem
        // to open something.
        forms.remove(shell::kSalesRule);
        for (const QString& f : forms)
            registry.addWithArguments(f, [this, f](framework::FormEnv& e, const QVariantList& args) {
                opened.append({f, args});
                return std::make_unique<Recorded>(e, f);
            });
    }
    // Sets both marks and then works out the rights mode from them, in that order. The tests use
    // three pairs: 0 and 1 for passwords off, 1 and 0 for one user, 1 and 1 for user accounts.
    void passwords(const char* main40, const char* mode346)
    {
        g.setmark("m", core::m40_password, main40);
        g.setmark("2", core::m2_346_loginmode, mode346);
        core::fixRightsMode(g);
    }
    // Also used between cases, to undo a row that an earlier case denied.
    void grantAll()
    {
        for (int pad = 1; pad <= core::Globals::kPads; ++pad)
            for (int bar = 1; bar <= core::Globals::kBars; ++bar)
                g.setUr(pad, bar, "1111111111");
    }
    // Each action writes its name into asked, so a test can compare which actions ran and in what
    // order. The answers come from mayEnd and backupOutcome at the moment of the call, so a test
    // may change them between clicks.
    shell::DesktopActions actions()
    {
        shell::DesktopActions a;
        a.confirmExit = [this] { asked.append("confirm"); return mayEnd; };
        a.endProgram = [this] { asked.append("end"); };
        a.backup = [this] { asked.append("backup"); return backupOutcome; };
        a.popUp = [this](const QString& p) { asked.append("popup " + p); };
        a.releaseCallerId = [this] { asked.append("release"); };
        return a;
    }
    // The three logs are emptied first, so what a test reads afterwards belongs to this click
    // alone. The settings and rights in g are kept, and are read afresh for each click.
    HotspotOutcome click(const Hotspot& h)
    {
        opened.clear();
        asked.clear();
        messages.clear();
        return shell::activateHotspot(h, env, shell::globalsRights(g), actions());
    }
};

const char* kRightsMessage = "S 使用權限不足,不可使用此功能";

// Gives copies, in the desktop's own order, for the settings as they are now. A test that changes
// a setting which adds or removes hotspots has to ask again.
QList<Hotspot> spots(const QString& desktop, const core::Globals& g, HotspotKind kind)
{
    QList<Hotspot> out;
    for (const Hotspot& h : shell::desktopHotspots(desktop, g))
        if (h.kind == kind)
            out.append(h);
    return out;
}

// Finds the first hotspot whose screen or label matches. The pointer goes into the caller's list,
// so that list must be a named one that stays alive and unchanged; a list made just for the call
// would leave it dangling. Null when nothing matches.
const Hotspot* spot(const QList<Hotspot>& list, const QString& opens)
{
    for (const Hotspot& h : list)
        if (h.opens == opens || h.label == opens)
            return &h;
    return nullptr;
}

const QStringList kDesktops{shell::kDesktopAccounting, shell::kDesktopPlain};

} // namespace

TEST(DesktopHotspots, ScreenHotspotsByPasswordMode)
{
    for (const QString& d : kDesktops) {
        SCOPED_TRACE(d.toStdString());
        World w;
        // Setting 155 brings in the stock add-on's hotspots on the plain desktop, so they are
        // clicked too. Setting 282 at 0 makes the sales rule open output, which the expectation
        // below relies on.
        w.g.setmark("5", 155, "1");
        w.g.setmark("m", core::m282_slipfmt, "0");
        const QList<Hotspot> screens = spots(d, w.g, HotspotKind::Screen);
        ASSERT_GT(screens.size(), 30);
        struct Mode {
            const char* what;
            const char* main40;
            const char* mode346;
            bool pairs;
        };
        for (const Mode& m : QList<Mode>{{"passwords off", "0", "1", false},
                                          {"one user", "1", "0", true},
                                          {"user accounts", "1", "1", true}}) {
            w.passwords(m.main40, m.mode346);
            for (const Hotspot& h : screens) {
                SCOPED_TRACE(std::string(m.what) + " " + h.opens.toStdString());
                ASSERT_EQ(w.click(h), HotspotOutcome::Opened);
                const QVariantList pair{h.pad, h.bar};
                // The sales documents pass their pair even with passwords off.
                const bool sales = h.opens == shell::kSalesRule;
                // With passwords off the customer hotspot opens ctm with no arguments; in the
                // other two modes it passes its pad and bar, 6 and 1. The sales hotspot passes its
                // pair in all three.
                EXPECT_EQ(w.opened, (QList<Opened>{{sales ? "output" : h.opens, m.pairs || sales ? pair : QVariantList{}}}));
                EXPECT_TRUE(w.messages.shown().isEmpty());
            }
        }
    }
}

// The first character of a row decides whether the screen opens: 1000000000 opens it and
// 0111111111 does not. An empty row and a missing one both deny.
TEST(DesktopHotspots, RightsRowsDenyAllowAndAMissingRowDenies)
{
    for (const QString& d : kDesktops) {
        SCOPED_TRACE(d.toStdString());
        World w;
        const QList<Hotspot> screens = spots(d, w.g, HotspotKind::Screen);
        struct Case {
            const char* opens;
            int pad, bar;
            const char* right;   // nullptr: no row
            bool opens_;
        };
        for (const Case& c : QList<Case>{{"ctm", 6, 1, "0111111111", false},
                                          {"ctm", 6, 1, "1000000000", true},
                                          {"ctm", 6, 1, nullptr, false},
                                          {"goods", 6, 3, "", false},
                                          // the sales documents test 3, 2 whatever 2, 2 says
                                          {"@sales", 3, 2, "0111111111", false},
                                          {"@sales", 2, 2, "0111111111", true}}) {
            SCOPED_TRACE(std::string(c.opens) + " " + (c.right ? c.right : "no row"));
            // Grants everything again before each case, or the row denied in the case before would
            // still be in force.
            w.grantAll();
            w.g.setUr(c.pad, c.bar, c.right ? QString::fromLatin1(c.right) : QString());
            const Hotspot* h = spot(screens, QString::fromLatin1(c.opens));
            ASSERT_TRUE(h);
            EXPECT_EQ(w.click(*h), c.opens_ ? HotspotOutcome::Opened : HotspotOutcome::Denied);
            EXPECT_EQ(w.opened.isEmpty(), !c.opens_);
            EXPECT_EQ(w.messages.shown(), c.opens_ ? QStringList{} : QStringList{QString::fromUtf8(kRightsMessage)});
        }
        // The family tree tests its own function, not the customer kinds' pair it passes.
        if (d == shell::kDesktopPlain) {
            w.grantAll();
            w.g.setUr(6, 9, "0000000000");
            const Hotspot* tree = spot(screens, "pmebdi");
            ASSERT_TRUE(tree);
            EXPECT_EQ(w.click(*tree), HotspotOutcome::Opened);
            // The hotspot passes 6, 9 to the screen but tests 6, 12. So denying 6, 9 changes
            // nothing, and denying 6, 12 below refuses the click.
            EXPECT_EQ(w.opened, (QList<Opened>{{"pmebdi", {6, 9}}}));
            w.g.setUr(6, 12, "0000000000");
            EXPECT_EQ(w.click(*tree), HotspotOutcome::Denied);
        }
    }
}

TEST(DesktopHotspots, TheSalesHotspotFollowsSetting282)
{
    for (const QString& d : kDesktops) {
        World w;
        // The list is taken once, before setting 282 is changed. The rule must therefore be
        // resolved at the click and not when the hotspots are listed.
        const QList<Hotspot> screens = spots(d, w.g, HotspotKind::Screen);
        const Hotspot* sales = spot(screens, shell::kSalesRule);
        ASSERT_TRUE(sales);
        for (const auto& [setting, screen] : QList<QPair<const char*, const char*>>{{"6", "output1"}, {"7", "output"}, {"0", "output"}}) {
            w.g.setmark("m", core::m282_slipfmt, setting);
            w.click(*sales);
            EXPECT_EQ(w.opened, (QList<Opened>{{screen, {3, 2}}})) << d.toStdString() << " " << setting;
        }
    }
}

// A service answers in two steps: its switch first, with a message naming what to turn on, then
// the right of the screen it opens. The call service appears twice because its setting has more
// than one value that counts as on.
TEST(DesktopHotspots, ServiceSwitchesAndTheirMessages)
{
    struct Case {
        const char* label;
        int position;          // string 5; 0: no switch
        const char* off;
        const char* on;
        const char* message;
        QVariantList args;
    };
    const QList<Case> cases{
        {"櫃檯", 0, "", "", "", {}},
        {"待辦", 95, "0", "1", "S 請選購或啟動待辦精靈", {}},
        {"郵件", 93, "0", "1", "S 請選購或啟動郵件精靈", {}},
        {"簡訊", 51, "0", "1", "S 請選購或啟動簡訊精靈", {QString()}},
        {"來電", 1, "0", "1", "S 請選購或啟動來電精靈", {}},
        {"來電", 1, "0", "3", "S 請選購或啟動來電精靈", {}},
    };
    for (const QString& d : kDesktops)
        for (const Case& c : cases) {
            SCOPED_TRACE(d.toStdString() + " " + c.label + " " + c.on);
            World w;
            const QList<Hotspot> services = spots(d, w.g, HotspotKind::Service);
            const Hotspot* h = spot(services, QString::fromUtf8(c.label));
            ASSERT_TRUE(h);
            if (c.position) {
                w.g.setmark("5", c.position, c.off);
                // Clickable even before its screen is built: the click answers.
                EXPECT_TRUE(shell::hotspotEnabled(*h, w.g, nullptr));
                EXPECT_EQ(w.click(*h), HotspotOutcome::SwitchedOff);
                EXPECT_EQ(w.messages.shown(), QStringList{QString::fromUtf8(c.message)});
                EXPECT_TRUE(w.opened.isEmpty());
                w.g.setmark("5", c.position, c.on);
            }
            // No screens are given, so the state follows the switch alone. Switched off, the
            // hotspot stays enabled because a click has a message to show; switched on, it would
            // have to open a screen that isn't there, so it is disabled.
            EXPECT_FALSE(shell::hotspotEnabled(*h, w.g, nullptr)) << "switched on, it needs its screen";
            // Fills the four mail fields with remains of an earlier use. Opening addmail must
            // empty them, or a new mail would start with someone else's particulars.
            w.g.cTtype = w.g.cTno = w.g.cTname = w.g.cEmail = "left over";
            EXPECT_EQ(w.click(*h), HotspotOutcome::Opened);
            EXPECT_EQ(w.opened, (QList<Opened>{{h->opens, c.args}}));
            if (h->opens == u"addmail") {
                EXPECT_TRUE(w.g.cTtype.isEmpty() && w.g.cTno.isEmpty() && w.g.cTname.isEmpty() && w.g.cEmail.isEmpty());
            }
            // Each tests the right of what it opens; a missing row denies.
            w.g.setUr(h->funno.left(2).toInt(), h->funno.mid(3).toInt(), QString());
            // The row just cleared was read from funno: its first two characters are the pad, the
            // third is a separator, and the rest is the bar.
            EXPECT_EQ(w.click(*h), HotspotOutcome::Denied);
            EXPECT_TRUE(w.opened.isEmpty());
        }
}

// The order of the actions matters here. Leaving asks first, then frees the caller-ID line, then
// ends the program. A backup runs between the question and the release, so a backup that doesn't
// start leaves the station running with its line still held.
TEST(DesktopHotspots, CustomerServiceExitBackupAndPopups)
{
    for (const QString& d : kDesktops) {
        SCOPED_TRACE(d.toStdString());
        World w;
        const QList<Hotspot> all = shell::desktopHotspots(d, w.g);
        const Hotspot* service = spot(all, QStringLiteral("客服"));
        const Hotspot* exit = spot(all, QStringLiteral("結束"));
        const Hotspot* backup = spot(all, QStringLiteral("備份"));
        ASSERT_TRUE(service && exit && backup);
        EXPECT_EQ(w.click(*service), HotspotOutcome::Nothing);
        EXPECT_TRUE(w.opened.isEmpty() && w.asked.isEmpty() && w.messages.shown().isEmpty());
        EXPECT_FALSE(service->highlight.isEmpty());

        w.mayEnd = false;
        EXPECT_EQ(w.click(*exit), HotspotOutcome::Stayed);
        // The list holds the question and nothing more: a user who chooses to stay must not lose
        // the caller-ID line or have the program ended.
        EXPECT_EQ(w.asked, QStringList{"confirm"});
        EXPECT_EQ(w.click(*backup), HotspotOutcome::Stayed);
        EXPECT_EQ(w.asked, QStringList{"confirm"});   // nothing closed or copied
        w.mayEnd = true;
        EXPECT_EQ(w.click(*exit), HotspotOutcome::Ended);
        EXPECT_EQ(w.asked, (QStringList{"confirm", "release", "end"}));
        EXPECT_EQ(w.click(*backup), HotspotOutcome::BackedUp);
        EXPECT_EQ(w.asked, (QStringList{"confirm", "backup", "release", "end"}));
        // The user agreed, but the backup did not start. The desktop stays, and neither release
        // nor end may be asked for.
        w.backupOutcome = core::BackupOutcome::NotStarted;
        EXPECT_EQ(w.click(*backup), HotspotOutcome::Stayed);
        EXPECT_EQ(w.asked, (QStringList{"confirm", "backup"}));
        // The right is tested before the question, so a user without it is refused without being
        // asked anything, and asked stays empty.
        w.g.setUr(18, 9, "0111111111");
        EXPECT_EQ(w.click(*backup), HotspotOutcome::Denied);
        EXPECT_TRUE(w.asked.isEmpty());

        QStringList popups;
        for (const Hotspot& h : spots(d, w.g, HotspotKind::Popup)) {
            EXPECT_EQ(w.click(h), HotspotOutcome::PoppedUp);
            popups += w.asked;
        }
        // The accounting desktop has three popup hotspots, two of which bring up the same menu;
        // the plain one has none. The list is compared whole, so an extra popup or a changed order
        // fails as well.
        const QStringList expected = d == shell::kDesktopAccounting
                                         ? QStringList{"popup sgsubmenu", "popup sgsubmenu", "popup gamenu"}
                                         : QStringList{};
        EXPECT_EQ(popups, expected);
    }
}

TEST(DesktopHotspots, TheDesktopsDifferences)
{
    core::Globals g;
    g.padMarks();
    g.setmark("5", 155, "1");
    // Counts the hotspots that open a given screen, with the settings as they stand at the call,
    // so the same function serves again after setting 155 is turned off.
    auto count = [&](const QString& d, const char* opens) {
        int n = 0;
        for (const Hotspot& h : spots(d, g, HotspotKind::Screen))
            n += h.opens == QString::fromLatin1(opens);
        return n;
    };
    struct Case {
        const char* opens;
        int accounting, plain;
    };
    // The counts are exact, so a hotspot drawn twice by mistake fails too. Two is right for some:
    // the accounting desktop reaches pbonusi and acc from two places each.
    for (const Case& c : QList<Case>{{"ctm", 1, 1}, {"pbonusi", 2, 1}, {"acc", 2, 0}, {"cashacc", 1, 0}, {"items", 1, 0},
                                      {"totst", 1, 0}, {"trans", 1, 0}, {"pmebdi", 0, 1}, {"plabelg2", 0, 1},
                                      {"pmebcard", 0, 1}, {"pgqty", 0, 1}, {"pdgqty", 0, 1}, {"pcashio", 0, 1}}) {
        EXPECT_EQ(count(shell::kDesktopAccounting, c.opens), c.accounting) << c.opens;
        EXPECT_EQ(count(shell::kDesktopPlain, c.opens), c.plain) << c.opens;
    }
    // Stock add-on off: the overlay and its three hotspots are absent.
    g.setmark("5", 155, "0");
    EXPECT_EQ(count(shell::kDesktopPlain, "pgqty") + count(shell::kDesktopPlain, "pcashio"), 0);
    EXPECT_TRUE(shell::desktopLook(shell::kDesktopPlain, g).stock.isEmpty());
    g.setmark("5", 155, "1");
    EXPECT_TRUE(shell::desktopLook(shell::kDesktopPlain, g).stock.endsWith("vn_kxv50st.jpg"));
    EXPECT_TRUE(shell::desktopLook(shell::kDesktopAccounting, g).stock.isEmpty());
    EXPECT_TRUE(shell::desktopLook(shell::kDesktopAccounting, g).base.endsWith("/vn_kxv50mg.jpg"));
    EXPECT_TRUE(shell::desktopLook(shell::kDesktopPlain, g).base.endsWith("/vn_kxv50.jpg"));
    // The checks above compare just the end of the path; this one makes sure that the picture
    // itself can be found.
    EXPECT_TRUE(QFile::exists(shell::desktopLook(shell::kDesktopPlain, g).base));

    // The two desktops are laid out by their own tables: with the same arguments the first left
    // anchor is 2.8 for accounting and 2.5 for the plain desktop.
    const shell::Anchors ga = shell::desktopAnchors(shell::kDesktopAccounting, 0, 2);
    const shell::Anchors plain = shell::desktopAnchors(shell::kDesktopPlain, 0, 2);
    EXPECT_DOUBLE_EQ(ga.left[1], 2.8);
    EXPECT_DOUBLE_EQ(plain.left[1], 2.5);
    EXPECT_DOUBLE_EQ(plain.top[1], 3.75);
    EXPECT_DOUBLE_EQ(plain.top[2], 4.80);
    EXPECT_DOUBLE_EQ(plain.left[2], 12.63);
    EXPECT_DOUBLE_EQ(plain.top[3], 10);
    EXPECT_DOUBLE_EQ(plain.left[3], 2);
}

TEST(DesktopHotspots, TheCourseAreaByIndustry)
{
    for (const QString& d : kDesktops) {
        World w;
        // Gives each course hotspot as its layer and a text such as the screen name followed by
        // its pad and bar. Keeping the layer apart lets the same screen be recognised on the base
        // picture and on an overlay.
        auto courseSpots = [&] {
            QList<QPair<QString, QString>> out;
            for (const Hotspot& h : spots(d, w.g, HotspotKind::Screen))
                if (h.pad == 1 || h.opens == u"cokind")
                    out.append({h.layer, QStringLiteral("%1 %2,%3").arg(h.opens).arg(h.pad).arg(h.bar)});
            return out;
        };
        w.g.setmark("m", core::m339_industry, "0");
        const auto base = courseSpots();
        EXPECT_EQ(base.size(), 8);
        EXPECT_TRUE(shell::desktopLook(d, w.g).overlays.isEmpty());
        for (const char* industry : {"1", "2"}) {
            w.g.setmark("m", core::m339_industry, industry);
            // The hotspots are sorted into those on the base layer and those on an overlay. Taking
            // the known base ones out of the first set must leave nothing, so an industry adds no
            // new course hotspot to the base. The overlay set must equal the base set exactly.
            QSet<QString> overlaid, underneath;
            for (const auto& [layer, what] : courseSpots())
                (layer == u"base" ? underneath : overlaid).insert(what);
            for (const auto& [layer, what] : base)
                underneath.remove(what);
            EXPECT_TRUE(underneath.isEmpty());
            QSet<QString> all;
            for (const auto& [layer, what] : base)
                all.insert(what);
            EXPECT_EQ(overlaid, all) << industry;   // the same screens with the same pairs
            const auto look = shell::desktopLook(d, w.g);
            EXPECT_EQ(look.overlays.size(), 3) << industry;
            for (const QString& o : look.overlays)
                EXPECT_TRUE(o.contains(*industry == '1' ? "_class" : "_service")) << o.toStdString();
        }
        // The labels read the industry's word for courses.
        const QList<Hotspot> screens = spots(d, w.g, HotspotKind::Screen);
        const Hotspot* course = spot(screens, "course");
        ASSERT_TRUE(course);
        // The hotspot was listed while the industry was 2, yet its label must start with the right
        // word for all three. The word is therefore taken from the setting when the label is asked
        // for and not stored in the hotspot.
        for (const auto& [industry, word] : QList<QPair<const char*, const char*>>{{"0", "療程"}, {"1", "課程"}, {"2", "服務"}}) {
            w.g.setmark("m", core::m339_industry, industry);
            EXPECT_TRUE(shell::hotspotLabel(*course, w.g).startsWith(QString::fromUtf8(word)))
                << industry << " " << shell::hotspotLabel(*course, w.g).toStdString();
        }
    }
}

TEST(DesktopLook, TitlesBannersAndOwnPictures)
{
    World w;
    w.g._xverno = " 07.01.0058 ";
    struct Industry {
        const char* code;
        const char* title;
        const char* banner;
    };
    // Code 9 stands for an industry the program doesn't know: it gets the same title as code 2 but
    // no banner. The version was given with blanks around it and must come out without them.
    for (const Industry& i : QList<Industry>{{"0", "系統:醫學美容管理系統", ""},
                                              {"1", "系統:課程服務管理系統", "m1_class.jpg"},
                                              {"2", "系統:服務消費管理系統", "m1_service.jpg"},
                                              {"9", "系統:服務消費管理系統", ""}}) {
        w.g.setmark("m", core::m339_industry, i.code);
        for (const QString& d : kDesktops) {
            const shell::DesktopLook look = shell::desktopLook(d, w.g);
            EXPECT_EQ(look.title, QString::fromUtf8(i.title));
            EXPECT_EQ(QFileInfo(look.banner).fileName(), QString::fromLatin1(i.banner));
            EXPECT_EQ(look.version, "Ver 07.01.0058");
        }
    }

    // Main 115 "0": no banner area, no panel, our own logo.
    w.g.setmark("m", shell::m115_ownpictures, "0");
    // With setting 115 at 0 the business's pictures play no part: the header and the panel go, but
    // a logo is still shown.
    shell::DesktopLook look = shell::desktopLook(shell::kDesktopPlain, w.g);
    EXPECT_FALSE(look.headerShown);
    EXPECT_FALSE(look.panelShown);
    EXPECT_TRUE(look.logoShown);
    EXPECT_TRUE(look.logo.endsWith("vornalt.gif"));

    // The business's own pictures, from a folder with or without its separator,
    // or relative to the program folder when no folder is given.
    const QDir home(w.g.home);
    home.mkpath("own");
    // The files are created empty, since the look gives paths and is tested on whether a file is
    // there. The program folder gets head.jpg but no logo.gif, which the case without a folder
    // depends on.
    for (const char* f : {"own/head.jpg", "own/logo.gif", "head.jpg"}) {
        QFile file(home.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    w.g.setmark("m", shell::m115_ownpictures, "1");
    struct Own {
        const char* folder;
        const char* header;
        const char* logo;
        const char* headerPath;   // "" when no picture
        const char* logoPath;     // "" when hidden
    };
    // A missing header and a missing logo are treated differently. For none.jpg the header area
    // stays and just has no picture; for nologo.gif the logo is hidden altogether. With an empty
    // folder name, head.jpg is found in the program folder and logo.gif is not, so that logo is
    // hidden too.
    for (const Own& o : QList<Own>{{"own", "head.jpg", "logo.gif", "own/head.jpg", "own/logo.gif"},
                                    {"own/", "head.jpg", "logo.gif", "own/head.jpg", "own/logo.gif"},
                                    {"own\\", "head.jpg", "nologo.gif", "own/head.jpg", ""},
                                    {"", "head.jpg", "logo.gif", "head.jpg", ""},
                                    {"own", "none.jpg", "logo.gif", "", "own/logo.gif"}}) {
        SCOPED_TRACE(o.folder);
        // The three values lie one after another in the same setting string: 1 + 40 = 41 and 41 +
        // 10 = 51. Filling each to its full width clears what a longer name left there; otherwise
        // logo.gif written over nologo.gif would keep its last two letters.
        w.g.setmark("0", shell::m0_1_ownfolder, QString::fromLatin1(o.folder).leftJustified(40));
        w.g.setmark("0", shell::m0_41_ownheader, QString::fromLatin1(o.header).leftJustified(10));
        w.g.setmark("0", shell::m0_51_ownlogo, QString::fromLatin1(o.logo).leftJustified(10));
        look = shell::desktopLook(shell::kDesktopAccounting, w.g);
        EXPECT_TRUE(look.headerShown);
        EXPECT_TRUE(look.panelShown);
        EXPECT_EQ(look.header, *o.headerPath ? home.absoluteFilePath(o.headerPath) : QString());
        EXPECT_EQ(look.logoShown, *o.logoPath != 0);
        EXPECT_EQ(look.logo, *o.logoPath ? home.absoluteFilePath(o.logoPath) : QString());
    }

    // The logo's web page, and the message when it cannot be opened.
    QStringList urls;
    // The function that opens the page is passed in, so no browser starts here. Its answer becomes
    // the result, and the one message expected below belongs to the second call, where it is
    // false.
    EXPECT_TRUE(shell::openVendorPage(w.g, [&](const QString& u) { urls.append(u); return true; }));
    EXPECT_FALSE(shell::openVendorPage(w.g, [&](const QString& u) { urls.append(u); return false; }));
    EXPECT_EQ(urls.size(), 2);
    EXPECT_TRUE(urls[0].startsWith("https://"));
    EXPECT_EQ(w.messages.shown(), QStringList{QStringLiteral("W網路無法連接或網路未設定完成,請洽硬體管理人員")});
}

TEST(DesktopUserButtons, CommandsRunSandboxedAndFailuresAreTold)
{
    World w;
    Recorded form(w.env, shell::kDesktopFormset);
    // The button's number is not always the command's: buttons 9 and 11 both run the seventh
    // command, while button 2 runs the second. Blanks around a command are dropped, and a button
    // whose command isn't in the list gives an empty text.
    EXPECT_EQ(shell::userButtonCommand({"a", "b", "c", "d", "e", "f", " g "}, 9), "g");
    EXPECT_EQ(shell::userButtonCommand({"a", "b", "c", "d", "e", "f", "g"}, 11), "g");
    EXPECT_EQ(shell::userButtonCommand({"a", "b", "c", "d", "e", "f", "g"}, 2), "b");
    EXPECT_EQ(shell::userButtonCommand({"a"}, 12), "");

    const QStringList commands{"", "openScreen('nosuch')", "this is not a script", "", "", "", "  openScreen(\"ctm\")  "};
    w.messages.clear();
    EXPECT_TRUE(shell::runUserButton(form, commands, 9));   // button 9 runs the seventh command
    EXPECT_EQ(w.opened, (QList<Opened>{{"ctm", {}}}));
    EXPECT_TRUE(w.messages.shown().isEmpty());
    struct Case {
        int button;
        const char* command;
    };
    // An empty command, a screen that isn't registered and a text that doesn't compile all end the
    // same way: nothing opens, the result is false and one message quotes the command.
    for (const Case& c : QList<Case>{{1, ""}, {2, "openScreen('nosuch')"}, {3, "this is not a script"}}) {
        w.messages.clear();
        w.opened.clear();
        EXPECT_FALSE(shell::runUserButton(form, commands, c.button)) << c.button;
        EXPECT_TRUE(w.opened.isEmpty());
        EXPECT_EQ(w.messages.shown(),
                  QStringList{QStringLiteral("W程式檔") + QString::fromLatin1(c.command) + QStringLiteral("未建立,請先建立!")});
    }
    // The sandbox has no way out to files or processes.
    w.messages.clear();
    EXPECT_FALSE(shell::runUserButton(form, {"require('fs')"}, 1));
    EXPECT_FALSE(shell::runUserButton(form, {"Qt.openUrlExternally('file:///')"}, 1));
}

// The icon depends on two things: an empty marker file in the program folder, and the
// administrator's right. The second part follows the script through its three states: missing,
// correct and broken.
TEST(DesktopAdjust, TheIconNeedsTheMarkerAndTheRightAndTheScriptCompiles)
{
    World w;
    EXPECT_FALSE(shell::adjustIconShown(w.g));
    QFile marker(QDir(w.g.home).filePath(shell::kServiceMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(shell::adjustIconShown(w.g));
    w.g.setUr(core::kAdministratorPad, core::kAdministratorBar, "0111111111");
    EXPECT_FALSE(shell::adjustIconShown(w.g));   // passwords on: administrators only
    w.passwords("0", "1");
    // The administrator's row still denies at this point. With passwords off it is not asked, so
    // the icon comes back.
    EXPECT_TRUE(shell::adjustIconShown(w.g));

    QStringList edited;
    // Takes the place of the editor and notes which file it was asked to open. In the last part it
    // leaves the file alone, so what gets compiled is what the test wrote.
    auto edit = [&](const QString& path) { edited.append(QFileInfo(path).fileName()); };
    w.messages.clear();
    // With no script there is nothing to edit, so the editor must not be called at all: the
    // message and the false result are the whole answer.
    EXPECT_FALSE(shell::adjustDesktopScript(w.g, edit));
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(w.messages.shown(), QStringList{QStringLiteral("S欄位名稱及程式調整檔(Scr_funstga.js),不存在")});

    QDir(w.g.home).mkpath("scripts");
    QFile script(QDir(w.g.scriptsDir()).filePath("Scr_funstga.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ooKey.control('mainscrudf9').visible = true;\n");
    script.close();
    w.messages.clear();
    EXPECT_TRUE(shell::adjustDesktopScript(w.g, edit));
    EXPECT_EQ(edited, QStringList{"Scr_funstga.js"});
    EXPECT_EQ(w.messages.shown(), QStringList{QStringLiteral("S按確定編譯程式Scr_funstga.js")});

    // Opening for writing empties the file, so the broken line replaces the good one instead of
    // following it.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ooKey.control(;\n");
    script.close();
    w.messages.clear();
    EXPECT_FALSE(shell::adjustDesktopScript(w.g, edit));
    // The first message is again the one that announces the compiling, and the second reports the
    // error. Just its beginning is compared.
    ASSERT_EQ(w.messages.shown().size(), 2);
    EXPECT_TRUE(w.messages.shown()[1].startsWith(QStringLiteral("W程式Scr_funstga.js編寫錯誤,請修正")));
}

namespace {

// The accounting desktop opened in an area of its own (not shown yet),
// without a caller-ID device.
shell::DesktopForm* openAccountingDesktop(World& w, QMdiArea& area)
{
    // Turns the source of calls off, so the null line passed to registerDesktops below is never
    // needed.
    w.g.setmark("5", 1, "0");
    area.resize(1400, 900);
    w.env.mdiArea = &area;
    shell::registerDesktops(w.registry, nullptr);
    // The area must be in env by now, because the form is placed inside it. The tests delete the
    // form themselves while the world and the area still exist. They declare the world first, so
    // it also outlives an area that still holds the form when a test stops early.
    return shell::openDesktop(w.env, shell::kDesktopAccounting);
}

} // namespace

TEST(DesktopForm, AHotspotsHighlightShowsOnlyWhileTheMouseIsOverIt)
{
    World w;
    QMdiArea area;
    shell::DesktopForm* form = openAccountingDesktop(w, area);
    ASSERT_TRUE(form);
    const QList<shell::Hotspot> spots = shell::desktopHotspots(shell::kDesktopAccounting, w.g);
    int checked = 0;
    for (int n = 0; n < spots.size(); ++n) {
        if (spots[n].highlight.isEmpty())
            continue;
        SCOPED_TRACE(spots[n].highlight.toStdString());
        // Buttons are numbered from 1 through the whole list of hotspots, including those without
        // a highlight. The name therefore comes from n, and counting just the highlighted ones
        // would find the wrong button.
        auto* button = form->findChild<QPushButton*>(QStringLiteral("hotspot%1").arg(n + 1));
        auto* light = form->findChild<QLabel*>(QFileInfo(spots[n].highlight).completeBaseName());
        ASSERT_TRUE(button && light);
        EXPECT_EQ(light->geometry(), button->geometry());   // it lies under its button
        // The form has not been shown, so isVisible would be false for every child. isHidden tells
        // whether the label itself was hidden or shown, which is what the hover changes.
        EXPECT_TRUE(light->isHidden());
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // sendEvent delivers the event before it returns, so the label can be checked on the next
        // line without running the event loop.
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_FALSE(light->isHidden());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_TRUE(light->isHidden());
        ++checked;
    }
    // Without this the test would pass even if no hotspot had a highlight.
    EXPECT_GT(checked, 0);
    delete form;
}

TEST(DesktopForm, APictureDecodedAheadShowsTheFileItHoldsWhenShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString red = dir.filePath("red.png"), blue = dir.filePath("blue.jpg");
    QImage a(40, 30, QImage::Format_ARGB32);
    // Half transparent, so that a decoding which drops the alpha gives different pixels. The file
    // is a PNG because JPEG can't hold transparency.
    a.fill(QColor(200, 0, 0, 128));
    ASSERT_TRUE(a.save(red));
    QImage b(40, 30, QImage::Format_RGB32);
    b.fill(Qt::blue);
    ASSERT_TRUE(b.save(blue));
    // Images of different formats don't compare equal even when they look the same, so both sides
    // are brought to one format first.
    const auto pixels = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };

    QWidget parent;
    parent.resize(100, 100);
    // The file decoded ahead, the alpha kept.
    auto* kept = new shell::DesktopPicture(&parent, "kept", red);
    kept->decodeAhead();
    // Another file set while the first is still being decoded: the new one.
    auto* changed = new shell::DesktopPicture(&parent, "changed", red);
    changed->decodeAhead();
    // The red file may be half decoded or ready at this moment. Whichever it is, its result must
    // be dropped, or the label would show a picture that is no longer its file.
    changed->setFile(blue);
    changed->decodeAhead();
    // A missing file: no picture, as when read on show.
    auto* missing = new shell::DesktopPicture(&parent, "missing", dir.filePath("none.jpg"));
    missing->decodeAhead();
    // A picture counts as decoded once the label has taken it over, which happens when it is
    // shown. So this holds even if the worker has already finished.
    EXPECT_FALSE(kept->decoded());
    // Showing the parent shows its children before the call returns. Each picture must be complete
    // by then, even if that means waiting for the worker.
    parent.show();
    EXPECT_TRUE(kept->decoded() && changed->decoded() && missing->decoded());
    EXPECT_EQ(pixels(kept->pixmap()), pixels(QPixmap(red)));
    EXPECT_TRUE(kept->pixmap().hasAlphaChannel());
    // Compared with the file read back and not with the image painted above, since saving as JPEG
    // may change the colours a little.
    EXPECT_EQ(pixels(changed->pixmap()), pixels(QPixmap(blue)));
    EXPECT_TRUE(missing->pixmap().isNull());
}

TEST(DesktopForm, PicturesAreDecodedWhenFirstShownAndOnlyOnce)
{
    World w;
    QMdiArea area;
    shell::DesktopForm* form = openAccountingDesktop(w, area);
    ASSERT_TRUE(form);
    const QList<shell::DesktopPicture*> pictures = form->findChildren<shell::DesktopPicture*>();
    ASSERT_GT(pictures.size(), 3);
    for (const shell::DesktopPicture* p : pictures)
        EXPECT_FALSE(p->decoded()) << p->objectName().toStdString();   // nothing drawn yet

    area.show();
    int highlights = 0;
    for (shell::DesktopPicture* p : pictures) {
        SCOPED_TRACE(p->objectName().toStdString());
        // The hidden pictures are the highlights, which must cost nothing until the mouse reaches
        // them. The visible ones are decoded by now, and have a pixmap exactly when their file
        // exists.
        if (p->isHidden()) {
            EXPECT_FALSE(p->decoded());
            ++highlights;
            continue;
        }
        EXPECT_TRUE(p->decoded());
        EXPECT_EQ(p->pixmap().isNull(), !QFileInfo(p->file()).isFile());
        // Most are decoded on a worker while the desktop is built: the same
        // pixels as the file read when shown.
        if (!p->pixmap().isNull())
            EXPECT_EQ(p->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                      QPixmap(p->file()).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_GT(highlights, 0);
    auto* base = form->findChild<shell::DesktopPicture*>(QStringLiteral("image1"));
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->pixmap().isNull());

    // The hover shows a highlight: decoded then, with its picture.
    const QList<shell::Hotspot> spots = shell::desktopHotspots(shell::kDesktopAccounting, w.g);
    for (int n = 0; n < spots.size(); ++n) {
        if (spots[n].highlight.isEmpty())
            continue;
        auto* button = form->findChild<QPushButton*>(QStringLiteral("hotspot%1").arg(n + 1));
        auto* light = form->findChild<shell::DesktopPicture*>(QFileInfo(spots[n].highlight).completeBaseName());
        ASSERT_TRUE(button && light);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_TRUE(light->decoded());
        EXPECT_FALSE(light->pixmap().isNull());
        // One highlight is enough here; the test above goes through all of them.
        break;
    }

    // The adjust icon, hidden here, gets its picture when it is first shown.
    auto* adjust = form->findChild<QToolButton*>(QStringLiteral("adjust"));
    ASSERT_TRUE(adjust);
    // The icon is hidden because this world's program folder holds no service marker, so
    // adjustIconShown is false.
    EXPECT_TRUE(adjust->isHidden());
    EXPECT_TRUE(adjust->icon().isNull());
    adjust->show();
    EXPECT_FALSE(adjust->icon().isNull());
    EXPECT_FALSE(adjust->icon().availableSizes().isEmpty());

    // The same file again keeps the decoded picture; another one replaces it.
    const qint64 key = base->pixmap().cacheKey();
    base->setFile(base->file());
    EXPECT_EQ(base->pixmap().cacheKey(), key);
    base->setFile(QString());
    EXPECT_TRUE(base->pixmap().isNull());
    delete form;
}

TEST(DesktopForm, OpensUnderTheScreensWithItsScriptAndAnchors)
{
    World w;
    w.g.setmark("5", 1, "0");
    QMdiArea area;
    area.resize(1400, 900);
    w.env.mdiArea = &area;
    QDir(w.g.home).mkpath("scripts");
    QFile script(QDir(w.g.scriptsDir()).filePath("Scr_funstga.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script runs while the desktop opens, so its effects can be checked straight afterwards.
    // It shows and names button 9 and fills pcmd7, which is the command that button runs.
    script.write("var b = ooKey.control('mainscrudf9'); b.visible = true; b.caption = 'Customers';\n"
                 "ooKey.control('pcmd7').value = \"openScreen('ctm')\";\n");
    script.close();
    auto line = std::make_shared<test::CallerIdScript>();
    shell::CallerIdLine callerId(std::make_unique<test::FakeCallerIdDevice>(line));
    shell::registerDesktops(w.registry, &callerId);
    shell::DesktopForm* form = shell::openDesktop(w.env, shell::kDesktopAccounting);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parentWidget(), area.viewport());
    EXPECT_EQ(form->formsetName(), "funstga");
    EXPECT_EQ(form->y(), 0);
    EXPECT_EQ(form->size(), shell::DesktopForm::designedSize(form->font()));
    EXPECT_GT(w.g._xtop2, w.g._xtop1);
    // A caller-ID line is given this time, but the setting turns calls off. The device must then
    // not even be started, so its list of calls stays empty.
    EXPECT_FALSE(form->poll().polling());
    EXPECT_TRUE(line->calls.isEmpty());

    auto* user = form->findChild<QPushButton*>("mainscrudf9");
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->isHidden());
    EXPECT_EQ(user->text(), "Customers");
    // Its caption shows whole, within the button's own margins.
    EXPECT_GE(user->width(), user->sizeHint().width());
    EXPECT_TRUE(form->rect().contains(user->geometry()));
    auto* hidden = form->findChild<QPushButton*>("mainscrudf1");
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(hidden->text(), "Command1");
    // A button still hidden is fitted to its caption when it is first shown.
    hidden->setText(QStringLiteral("A caption much longer than its designed place"));
    // Read after the caption is set and before the button is shown, so the growth checked below
    // comes from the showing.
    const int designed = hidden->width();
    // The area has to be visible first: a child gets its show event only once its parents are
    // shown, and the fitting waits for that.
    area.show();
    hidden->show();
    EXPECT_GT(hidden->width(), designed);
    EXPECT_GE(hidden->width(), hidden->sizeHint().width());
    EXPECT_TRUE(form->rect().contains(hidden->geometry()));
    w.opened.clear();
    // The click goes the whole way: button 9 takes the seventh command, the text the script put
    // into pcmd7, and that opens ctm without a pair.
    user->click();
    EXPECT_EQ(w.opened, (QList<Opened>{{"ctm", {}}}));
    EXPECT_TRUE(form->findChild<QWidget*>("phonecall")->isHidden());
    EXPECT_FALSE(form->findChild<QToolButton*>("adjust")->isVisible());
    delete form;
}

// The hotspots' captions draw without a style sheet, Han text without
// shaping: each caption takes the same room and the same pixels as the
// shaped text would. A caption with Latin text side by side (the English
// interface, a title the adjustment script sets) keeps its shaping.
TEST(DesktopForm, CaptionsLookAsShapedTextAndNeedNoStyleSheet)
{
    // The rule turns on which characters stand side by side. A single letter needs no shaping
    // because it has no neighbour, and Han text with a blank or a sign doesn't either. Latin
    // letters in a row do, and so does a letter followed by a combining accent.
    struct Case {
        const char* text;
        bool unshaped;
    };
    const Case rules[] = {
        {"系統:服務消費管理系統", true}, {"選購精靈(一)", true}, {"期間服務訂\n購明細報表", true}, {"A", true},
        {"Ver 07.01.0058", false},      {"設計:Vornalt", false}, {"會計 報表", true},          {"e\u0301", false},
    };
    for (const Case& c : rules)
        EXPECT_EQ(shell::needsNoShaping(QString::fromUtf8(c.text)), c.unshaped) << c.text;

    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        World w;
        if (english)
            w.g.setmark("0", core::m0_97_english, "!");
        QMdiArea area;
        shell::DesktopForm* form = openAccountingDesktop(w, area);
        ASSERT_TRUE(form);
        const QFont shaped = form->font();
        int unshapedCaptions = 0, shapedCaptions = 0;
        QList<QWidget*> captions;
        for (auto* b : form->findChildren<shell::HotspotButton*>()) {
            EXPECT_TRUE(b->styleSheet().isEmpty());
            if (!b->text().isEmpty())   // the call display's cover has none
                captions.append(b);
        }
        captions.append(form->findChild<QLabel*>("lbltitle"));
        for (QWidget* caption : captions) {
            // Buttons and the title label share no class with a text() function, so the text is
            // read as a property, which both have.
            const QString text = caption->property("text").toString();
            SCOPED_TRACE(text.toStdString());
            const bool unshaped = caption->font().styleStrategy() & QFont::PreferNoShaping;
            EXPECT_EQ(unshaped, shell::needsNoShaping(text));
            (unshaped ? unshapedCaptions : shapedCaptions) += 1;
            if (!unshaped)
                continue;
            // The advance is measured line by line, because a caption may hold line breaks and
            // horizontalAdvance measures a single line.
            const QFontMetrics as(caption->font()), was(shaped);
            for (const QString& line : text.split(u'\n'))
                EXPECT_EQ(as.horizontalAdvance(line), was.horizontalAdvance(line)) << line.toStdString();
            // Both pictures come from the same steps with just the font changed, so any difference
            // in pixels is due to shaping.
            auto draw = [&](const QFont& font) {
                QImage picture(caption->size(), QImage::Format_ARGB32_Premultiplied);
                picture.fill(Qt::white);
                QPainter p(&picture);
                p.setFont(font);
                p.setPen(shell::HotspotButton::textColor(true));
                p.drawText(picture.rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text);
                return picture;
            };
            EXPECT_TRUE(draw(caption->font()) == draw(shaped));
        }
        // Holds for both languages, so the English desktop must keep many unshaped captions as
        // well. Shaped ones are required there alone, since the Chinese desktop need not have any.
        EXPECT_GT(unshapedCaptions, 20);
        if (english)
            EXPECT_GT(shapedCaptions, 0);
        delete form;
    }

    // A title the adjustment script sets in Latin letters is shaped again.
    World w;
    QDir(w.g.home).mkpath("scripts");
    QFile script(QDir(w.g.scriptsDir()).filePath("Scr_funstga.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ooKey.control('lbltitle').caption = 'Vornalt Clinic';\n");
    script.close();
    QMdiArea area;
    shell::DesktopForm* form = openAccountingDesktop(w, area);
    ASSERT_TRUE(form);
    const auto* title = form->findChild<QLabel*>("lbltitle");
    ASSERT_TRUE(title);
    // The script replaced the Han title after the label had been built. The font must have been
    // chosen again for the new text, or the Latin letters would stay unshaped.
    EXPECT_EQ(title->text(), "Vornalt Clinic");
    EXPECT_FALSE(title->font().styleStrategy() & QFont::PreferNoShaping);
    delete form;
}

// A label mixing Han and Latin text sets its Han runs (with a lone sign after
// each) without shaping, and looks as the label's own drawing of the text.
TEST(DesktopForm, MixedLabelsSetTheirHanRunsUnshapedWithTheLabelsPixels)
{
    struct Runs {
        const char* text;
        QList<std::pair<int, int>> runs;   // start, length
    };
    const QFont font = QApplication::font();
    const Runs cases[] = {
        {"設計:Vornalt   電話:+886-2-2700-0000", {{0, 3}, {13, 2}}},
        {"ABC 中文 DEF", {{4, 2}}},
        {"會計報表", {{0, 4}}},
        {"Ver 07.01", {}},
        {"中文:", {{0, 3}}},
    };
    for (const Runs& c : cases) {
        QList<std::pair<int, int>> got;
        // In the first text two Han characters and a sign take 0 to 2, the Latin word 3 to 9 and
        // three blanks 10 to 12, so the second run starts at 13. It is two long, not three,
        // because the sign after it is followed by another one and so doesn't stand alone.
        for (const QTextLayout::FormatRange& r : shell::hanRuns(QString::fromUtf8(c.text), shell::unshapedFont(font))) {
            got.append({r.start, r.length});
            EXPECT_TRUE(r.format.font().styleStrategy() & QFont::PreferNoShaping);
        }
        EXPECT_EQ(got, c.runs) << c.text;
    }

    QWidget window;
    window.resize(800, 200);
    for (const char* text : {"設計:Vornalt   電話:+886-2-2700-0000", "系統:Vornalt Clinic 會計", "ABC 中文 DEF"}) {
        // Even and odd sizes both occur, because centring rounds differently in each, and the last
        // is too small for the text. The drawing by runs must round and clip just as the plain
        // label does.
        for (const QSize& size : {QSize(364, 16), QSize(365, 17), QSize(300, 30), QSize(100, 12)}) {
            for (const bool enabled : {true, false}) {
                SCOPED_TRACE(std::string(text) + (enabled ? "" : " disabled"));
                auto picture = [&size](QLabel& l) {
                    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
                    shown.fill(Qt::white);
                    // Draws the label without the window's background, so both are painted on the
                    // same white.
                    l.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
                    return shown;
                };
                shell::CaptionLabel own(QString::fromUtf8(text), &window);
                QLabel plain(QString::fromUtf8(text), &window);
                // The cast gives both entries of the list one type, which the loop needs. Both
                // labels then get the same place and state, so just their way of drawing differs.
                for (QLabel* l : {static_cast<QLabel*>(&own), &plain}) {
                    l->setGeometry(QRect(QPoint(0, 0), size));
                    l->setEnabled(enabled);
                }
                EXPECT_TRUE(own.drawsRuns());
                EXPECT_TRUE(picture(own) == picture(plain)) << size.width() << "x" << size.height();
            }
        }
    }

    World w;
    QMdiArea area;
    shell::DesktopForm* form = openAccountingDesktop(w, area);
    ASSERT_TRUE(form);
    auto* credits = form->findChild<shell::CaptionLabel*>(QStringLiteral("lblcredit"));
    ASSERT_TRUE(credits);
    // The credit line mixes Han and Latin and is drawn by runs. The two labels checked next hold
    // one kind of text each, so a single font serves the whole of it.
    EXPECT_TRUE(credits->drawsRuns());
    EXPECT_FALSE(form->findChild<shell::CaptionLabel*>(QStringLiteral("lbltitle"))->drawsRuns());   // Han alone: unshaped
    EXPECT_FALSE(form->findChild<shell::CaptionLabel*>(QStringLiteral("lblver"))->drawsRuns());     // Latin alone: shaped
    delete form;
}

// Han captions are measured from the face's own widths and drawn glyph by
// glyph: the same widths and the same pixels as the painter's laid-out text,
// in the button's own room and in rooms of odd sizes and too small ones.
TEST(DesktopForm, HanCaptionsFromTheFacesWidthsLookAsLaidOutText)
{
    World w;
    QMdiArea area;
    shell::DesktopForm* form = openAccountingDesktop(w, area);
    ASSERT_TRUE(form);
    const QFont unshaped = shell::unshapedFont(form->font());
    // The widths are prepared from one font and a sample of Han text. A sample without Han
    // characters gives an object that isn't valid, as checked below.
    const shell::HanCaptions han(unshaped, QStringLiteral("期間"));
    ASSERT_TRUE(han.isValid());

    struct Case {
        const char* text;
        bool set;
    };
    const Case rules[] = {
        {"期間服務訂\n購明細報表", true}, {"會計報表", true},  {"系統:服務", false}, {"選購精靈(一)", false},
        {"會計 報表", false},             {"會計&報表", false}, {"A", false},         {"", false},
    };
    // Accepted texts hold Han characters and line breaks and nothing else. A sign, a blank, an
    // ampersand, which Qt reads as a mnemonic, a Latin letter or an empty text sends the caption
    // back to Qt's own layout.
    for (const Case& c : rules)
        EXPECT_EQ(han.sets(unshaped, QString::fromUtf8(c.text)), c.set) << c.text;
    EXPECT_FALSE(han.sets(form->font(), QStringLiteral("會計報表")));   // another font: laid out by Qt
    EXPECT_FALSE(shell::HanCaptions(unshaped, QStringLiteral("ABC")).isValid());

    auto drawn = [](const QSize& size, const QFont& font, const std::function<void(QPainter&, const QRect&)>& draw) {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter p(&picture);
        p.setFont(font);
        p.setPen(shell::HotspotButton::textColor(true));
        draw(p, picture.rect());
        return picture;
    };
    int set = 0;
    for (auto* b : form->findChildren<shell::HotspotButton*>()) {
        const QString text = b->text();
        // A button may have no such object, or a caption that it doesn't accept. Those are drawn
        // by Qt and have nothing to compare here.
        if (!b->hanCaptions() || !b->hanCaptions()->sets(b->font(), text))
            continue;
        SCOPED_TRACE(text.toStdString());
        ++set;
        // The version with fractions is used, because widths rounded to whole pixels could hide a
        // small difference that adds up along a line.
        const QFontMetricsF laidOut(b->font());
        for (const QString& line : text.split(u'\n'))
            EXPECT_EQ(b->hanCaptions()->width(line), laidOut.horizontalAdvance(line)) << line.toStdString();
        // The button's own size, one pixel more each way to shift the rounding of the centre, a
        // low room of 15 pixels, and one 9 pixels wide that cuts the text off.
        for (const QSize& size : {b->size(), b->size() + QSize(1, 1), QSize(b->width() + 3, 15), QSize(9, b->height() + 2)}) {
            const QImage qt = drawn(size, b->font(), [&](QPainter& p, const QRect& r) {
                p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, text);
            });
            const QImage own = drawn(size, b->font(), [&](QPainter& p, const QRect& r) { b->hanCaptions()->drawCentred(p, r, text); });
            EXPECT_TRUE(qt == own) << size.width() << "x" << size.height();
        }
        // The button draws it so.
        QImage shown(b->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::white);
        // Renders the button itself, to check that its painting really uses the centred drawing
        // compared above and adds nothing to it.
        b->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage expected = drawn(b->size(), b->font(), [&](QPainter& p, const QRect& r) {
            // Replaces the pen that drawn has set for an enabled button. A hotspot may be
            // disabled, and its caption then has another colour.
            p.setPen(shell::HotspotButton::textColor(b->isEnabled()));
            p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, text);
        });
        EXPECT_TRUE(shown == expected);
    }
    // Guards against a loop that skipped every button, in which case none of the comparisons would
    // have run.
    EXPECT_GT(set, 20);
    delete form;
}
