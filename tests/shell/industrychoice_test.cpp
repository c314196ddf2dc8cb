// The first-start industry choice and what start-up opens around it: a
// choice writes 0:90 and main 339 to the settings file and asks for the
// restart; No writes nothing; the next start opens the desktop and the menu
// of the chosen industry.
#include "shell/industrychoice.h"
#include "shell/workspace.h"

#include "core/settingsfile.h"
#include "framework/registry.h"
#include "support/recordingdesktop.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

using namespace vn;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A new installation: the settings file says first start, edition `edition`.
struct NewInstallation {
    QTemporaryDir home;
    core::Globals g;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env{g, *temp.store, desktop};
    framework::ScreenRegistry registry;
    test::MessageScript messages;

    explicit NewInstallation(const char* edition = "000")
    {
        g.home = home.path();
        g.padMarks();
        g.setmark(QStringLiteral("0"), 90, QStringLiteral("!"));
        g.setmark(QStringLiteral("m"), 253, QString(QChar::fromLatin1(edition[0])));
        g.setmark(QStringLiteral("m"), 262, QString(QChar::fromLatin1(edition[1])));
        g.setmark(QStringLiteral("m"), 374, QString(QChar::fromLatin1(edition[2])));
        EXPECT_TRUE(core::saveSettings(g));
        shell::registerMenuScreens(registry);
        env.registry = &registry;
    }
    // What the next start reads.
    core::Globals nextStart() const
    {
        core::Globals next;
        next.home = g.home;
        EXPECT_TRUE(core::loadSettings(next));
        next.padMarks();
        return next;
    }
    // Drives the choice window when it is shown: clicks `button`.
    void clickWhenShown(const char* button)
    {
        env.runModal = [button](framework::StdForms& f) {
            auto* b = f.findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_TRUE(b) << button;
            b->click();
            if (!f.isReleased())
                f.release();
        };
    }
};

} // namespace

TEST(IndustryChoice, EachHotspotWritesItsIndustryAndTheFirstStartFlag)
{
    struct Case {
        const char* button;
        const char* industry;
        const char* edition;
        const char* menu;
    };
    for (const Case& c : QList<Case>{{"hotspot1", "0", "001", "mmenu"},
                                      {"hotspot2", "1", "001", "mmenu2"},
                                      {"hotspot2", "1", "000", "mmenu3"},
                                      {"hotspot3", "2", "000", "mmenu5"}}) {
        NewInstallation inst(c.edition);
        inst.clickWhenShown(c.button);
        QMainWindow window;
        bool desktopOpened = false;
        EXPECT_EQ(shell::openWorkspace(window, inst.env, shell::globalsRights(inst.g), {},
                                       [&](const QString&) { desktopOpened = true; }),
                  shell::WorkspaceOutcome::Restart);
        EXPECT_FALSE(desktopOpened);                      // only the choice on a first start
        EXPECT_TRUE(window.menuBar()->actions().isEmpty());
        EXPECT_EQ(inst.messages.shown(), QStringList{QStringLiteral("S系統行業別設定完成,請關閉本系統,重新進入")});

        core::Globals next = inst.nextStart();
        EXPECT_EQ(next.getNmark(QStringLiteral("0"), 90, 1), u"1");
        EXPECT_EQ(next.getmark(339, 1), QString::fromLatin1(c.industry));
        // The next start: the desktop of the edition, then the chosen industry's menu.
        framework::FormEnv env(next, *inst.temp.store, inst.desktop);
        QString desktop;
        EXPECT_EQ(shell::openWorkspace(window, env, shell::globalsRights(next), {}, [&](const QString& d) { desktop = d; }),
                  shell::WorkspaceOutcome::Running);
        const shell::MenuVariant* v = shell::menuVariant(QString::fromLatin1(c.menu));
        ASSERT_TRUE(v);
        EXPECT_EQ(desktop, v->desktop) << c.menu;
        ASSERT_EQ(window.menuBar()->actions().size(), v->pads.size()) << c.menu;
        EXPECT_EQ(window.menuBar()->actions().first()->text(), v->pads.first().prompt);
    }
}

TEST(IndustryChoice, TheExitPictureAsksForTheDefault)
{
    {   // No: nothing written, the program ends.
        NewInstallation inst;
        const QByteArray before = fileBytes(core::settingsFilePath(inst.g));
        inst.messages.answer(7);
        inst.clickWhenShown("image2");
        EXPECT_FALSE(shell::runFirstStartChoice(inst.env));
        EXPECT_EQ(inst.messages.shown(), QStringList{QStringLiteral("Y未選擇軟體版本,系統預設「療程管理」")});
        EXPECT_EQ(fileBytes(core::settingsFilePath(inst.g)), before);
        EXPECT_EQ(inst.g.getNmark(QStringLiteral("0"), 90, 1), u"!");
    }
    {   // Yes: treatment courses, with the same restart message.
        NewInstallation inst;
        inst.messages.answer(6);
        inst.clickWhenShown("image2");
        EXPECT_TRUE(shell::runFirstStartChoice(inst.env));
        EXPECT_EQ(inst.messages.shown().last(), u"S系統行業別設定完成,請關閉本系統,重新進入");
        EXPECT_EQ(inst.nextStart().getmark(339, 1), u"0");
    }
    {   // Closed without a choice: the next start asks again.
        NewInstallation inst;
        inst.env.runModal = [](framework::StdForms& f) { f.close(); };
        EXPECT_FALSE(shell::runFirstStartChoice(inst.env));
        EXPECT_EQ(inst.nextStart().getNmark(QStringLiteral("0"), 90, 1), u"!");
    }
}

TEST(IndustryChoice, AFailedSaveKeepsTheSettingsAsTheyWere)
{
    NewInstallation inst;
    // The settings file cannot be replaced: its name is taken by a folder.
    QFile::remove(core::settingsFilePath(inst.g));
    ASSERT_TRUE(QDir(inst.g.home).mkpath(QStringLiteral("sysinit.ovl")));
    inst.g.setmark(QStringLiteral("m"), 339, QStringLiteral("1"));
    EXPECT_FALSE(shell::saveIndustryChoice(inst.g, QStringLiteral("2")));
    EXPECT_EQ(inst.g.getNmark(QStringLiteral("0"), 90, 1), u"!");
    EXPECT_EQ(inst.g.getmark(339, 1), u"1");
    // The window says why and stays open.
    inst.clickWhenShown("hotspot3");
    EXPECT_FALSE(shell::runFirstStartChoice(inst.env));
    ASSERT_EQ(inst.messages.shown().size(), 1);
    EXPECT_TRUE(inst.messages.shown().first().startsWith(u'W'));
}
