// The settings screens, offscreen, over a small store.
#include "trade/documentkinds.h"
#include "core/changelog.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "settings/setstmark.h"
#include "settings/settingsscreens.h"
#include "store/tabledef.h"
#include "support/recordingdesktop.h"
#include "support/messages.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace vn;
using vn::store::TableBuilder;

namespace {

// Gives each test a small store, a temporary home folder and padded settings strings, with the
// screens registered. The counter stands at A00005 while a document A00009 is already on file, and
// the tests of current numbers build on that gap.
class SettingsScreen : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The trade kinds join the numbered kinds at start, as the program does.
        trade::registerNumberingKinds();
        // A skip raised in the base SetUp returns here like a normal call, so this has to leave
        // before the store is used.
        if (IsSkipped())
            return;
        TableBuilder counters("st", "stseqno");
        for (const char* f : {"quoseqno", "outseqno", "outbseqno", "ocashseqno", "ppseqno", "inpseqno", "inpbseqno",
                              "icashseqno", "ctmseqno", "cooutpseqno", "coseqno", "cosalcseqno"})
            counters.c(f, 10);
        test::createFixtureTable(store(), counters);
        test::createFixtureTable(store(), TableBuilder("st", "outp").c("tradeno", 10));
        test::createFixtureTable(store(), TableBuilder("ga", "dept").c("deptno", 10).c("deptname", 20));
        // The other eleven counters are left out of the insert; the screen opens on a row in which
        // this one alone was given a value.
        ASSERT_TRUE(store().run("INSERT INTO st.stseqno (outseqno) VALUES ('A00005')"));
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('A00009')"));
        ASSERT_TRUE(store().run("INSERT INTO ga.dept (deptno) VALUES ('D01')"));
        // Points the settings file into the temporary folder, where the tests check whether saving
        // created it.
        g.home = home.path();
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        settings::registerScreens(registry);
    }
    template <class T>
    T* child(QWidget& w, const QString& name)
    {
        // An ASSERT cannot be used in a function that returns a value, so a missing control is
        // recorded and null goes back to the caller.
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QString counter()
    {
        // Reads the table and not the screen, so it shows what was really written. A failed query
        // gives an empty text, which no test expects.
        auto v = store().scalar(QStringLiteral("SELECT outseqno FROM st.stseqno"));
        return v ? v->toString() : QString();
    }

    QTemporaryDir home;
    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    // Declared after the strings, the registry and the desktop it was given, so it is destroyed
    // before them.
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

TEST_P(SettingsScreen, IsRegisteredWithItsMenuEntry)
{
    const auto* e = registry.entry(QStringLiteral("SETSTMARK"));
    ASSERT_NE(e, nullptr);
    // The lines below reach into the optional, so it has to hold a value before they run.
    ASSERT_TRUE(e->function.has_value());
    EXPECT_EQ(e->function->pad, 18);
    EXPECT_EQ(e->function->bar, 4);
    auto form = registry.make(*env, QStringLiteral("setstmark"));
    ASSERT_NE(form, nullptr);
    // The screen is registered as setstmark, but its formset goes by the shorter name.
    EXPECT_EQ(form->formsetName(), QStringLiteral("setmark"));
}

TEST_P(SettingsScreen, CaptionsFollowTheIndustry)
{
    const struct {
        const char* industry;
        const char* page;
        const char* first;
        const char* item32;
    } cases[] = {
        {"0", "單號設定(醫)", "[01]療程服務", "[32]療程訂購單列印筆數"},
        {"1", "單號設定(課)", "[01]課程服務", "[32]課程訂購單列印筆數"},
        {"2", "單號設定(服)", "[01]服務消費", "[32]服務訂購單列印筆數"},
        {"9", "單號設定(療)", "[01]療程服務", "[32]療程訂購單列印筆數"},
    };
    for (const auto& c : cases) {
        // Written before the screen is constructed, and each case gets a new screen, because the
        // captions take their wording from this position.
        g.setmark(QString(), core::m339_industry, QString::fromUtf8(c.industry));
        settings::SetStMark screen(*env);
        ASSERT_TRUE(screen.start());
        EXPECT_EQ(screen.pcondflag, 3);
        EXPECT_EQ(screen.pages()->count(), 7);
        // Industries 0 and 9 share the wording 療程 in the items and differ in the tab alone, so the
        // tab is checked as well.
        EXPECT_EQ(screen.pages()->tabText(6), QString::fromUtf8(c.page)) << c.industry;
        EXPECT_EQ(child<QLabel>(screen, QStringLiteral("m2_363_svcno_label"))->text(), QString::fromUtf8(c.first));
        EXPECT_EQ(child<QLabel>(screen, QStringLiteral("m341_coprnrows_label"))->text(), QString::fromUtf8(c.item32));
        screen.quit();
    }
}

TEST_P(SettingsScreen, AChangedIndustryShowsInTheCaptionsAfterTheRestart)
{
    g.setmark(QString(), core::m339_industry, QStringLiteral("0"));
    settings::SettingsHooks hooks;
    // Fixes the industry that the captions follow for as long as these hooks are used, whatever is
    // saved meanwhile.
    settings::rememberStartupIndustry(hooks, g);
    {
        settings::SetStMark screen(*env, &hooks);
        ASSERT_TRUE(screen.start());
        // Options count from 1 and stored digits from 0, so the third option saves "2".
        child<framework::OpKey>(screen, QStringLiteral("m339_industry"))->option(3)->click();
        ASSERT_TRUE(screen.confirm());
    }
    EXPECT_EQ(g.getmark(core::m339_industry, 1), QStringLiteral("2"));
    // Opens a fresh screen on each call, so old captions cannot come from a screen that was simply
    // left open.
    auto captions = [&] {
        settings::SetStMark screen(*env, &hooks);
        EXPECT_TRUE(screen.start());
        const QStringList c{screen.pages()->tabText(6), child<QLabel>(screen, QStringLiteral("m2_363_svcno_label"))->text(),
                            child<QLabel>(screen, QStringLiteral("m341_coprnrows_label"))->text()};
        screen.quit();
        return c;
    };
    EXPECT_EQ(captions(), (QStringList{"單號設定(醫)", "[01]療程服務", "[32]療程訂購單列印筆數"}));
    settings::rememberStartupIndustry(hooks, g);   // the next start
    EXPECT_EQ(captions(), (QStringList{"單號設定(服)", "[01]服務消費", "[32]服務訂購單列印筆數"}));
}

TEST_P(SettingsScreen, HexadecimalItemsShowWithTheConversionFormat)
{
    settings::SetStMark screen(*env);
    ASSERT_TRUE(screen.start());
    auto* format = child<framework::OpKey>(screen, QStringLiteral("m282_slipfmt"));
    auto* hex = child<framework::OpKey>(screen, QStringLiteral("m306_hexunit"));
    QWidget* unit = child<QWidget>(screen, QStringLiteral("m307_hexunitname"));
    EXPECT_TRUE(hex->isHidden());
    // The seventh option stores 6, the format that brings up the hexadecimal flag. The eighth,
    // used further down, stores 7 and hides it again.
    format->option(7)->click();
    EXPECT_FALSE(hex->isHidden());
    EXPECT_TRUE(unit->isHidden());
    hex->option(2)->click();
    EXPECT_FALSE(unit->isHidden());
    // A blank unit is refused and nothing is saved.
    const QByteArray before = g._xsysmark;
    EXPECT_FALSE(screen.confirm());
    EXPECT_EQ(msgs.shown().value(0), QStringLiteral("S 為十六進位制，單位不可為空白"));
    EXPECT_EQ(g._xsysmark, before);
    EXPECT_FALSE(screen.isReleased());
    format->option(8)->click();
    EXPECT_TRUE(hex->isHidden());
    EXPECT_TRUE(unit->isHidden());
    // The unit is still blank, but it is hidden now, so the check that refused it before no longer
    // applies.
    EXPECT_TRUE(screen.confirm());
    EXPECT_EQ(g.getmark(core::m282_slipfmt, 1), QStringLiteral("7"));
    EXPECT_EQ(g.getmark(306, 1), QStringLiteral("1")) << "hidden controls are saved like any other";
    EXPECT_EQ(msgs.shown().last(), QStringLiteral("S系統參數更新完成,請關閉本系統,重新進入"));
    EXPECT_TRUE(screen.isReleased());
    EXPECT_TRUE(QFile::exists(core::settingsFilePath(g)));
}

TEST_P(SettingsScreen, ACurrentNumberIsWrittenOnLeavingAndKeptAfterQuit)
{
    settings::SetStMark screen(*env);
    ASSERT_TRUE(screen.start());
    auto* box = child<QLineEdit>(screen, QStringLiteral("outseqno"));
    EXPECT_EQ(box->text(), QStringLiteral("A00005"));
    // setText() does not raise the signals of a finished edit, so the test calls counterLeft
    // itself.
    box->setText(QStringLiteral("A00008"));
    // A00008 lies below the document A00009 already on file, so it is refused and the box goes
    // back to the stored number.
    EXPECT_FALSE(screen.counterLeft(QStringLiteral("outseqno")));
    EXPECT_TRUE(msgs.shown().value(0).contains(QStringLiteral("[02]銷貨單號")));
    EXPECT_EQ(box->text(), QStringLiteral("A00005"));
    EXPECT_EQ(counter(), QStringLiteral("A00005"));
    box->setText(QStringLiteral("A00010"));
    // A00010 lies above every number in use and is written at this moment, which is why quitting
    // afterwards does not take it back.
    EXPECT_TRUE(screen.counterLeft(QStringLiteral("outseqno")));
    screen.quit();
    EXPECT_EQ(counter(), QStringLiteral("A00010"));
    // Quitting leaves the settings alone: the counter went into the store, and no settings file
    // was written.
    EXPECT_FALSE(QFile::exists(core::settingsFilePath(g)));
}

TEST_P(SettingsScreen, TheDefaultDepartmentMustBeOnFileOrBlank)
{
    settings::SetStMark screen(*env);
    ASSERT_TRUE(screen.start());
    auto* code = child<framework::FGetKey>(screen, QStringLiteral("m343_deptno"));
    EXPECT_EQ(code->rule().pshowform, QStringLiteral("seekdept"));
    const struct {
        const char* typed;
        bool passes;
    } cases[] = {{"D01", true}, {"D99", false}, {"", true}};
    for (const auto& c : cases) {
        // Cleared for each case, so that the first message shown belongs to the code just typed.
        msgs.clear();
        code->text1()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(code->text1()->valid(), c.passes) << c.typed;
        if (!c.passes) {
            EXPECT_EQ(msgs.shown().value(0), QStringLiteral("W此資料不在檔內"));
        }
    }
}

TEST_P(SettingsScreen, TheColourDialogStartsFromTheColourInUse)
{
    g._xformrgb = settings::rgbOf(QColor(10, 20, 30));
    settings::SetStMark screen(*env);
    ASSERT_TRUE(screen.start());
    QList<QColor> presets;
    QColor answer(200, 100, 50);
    // Takes the place of the dialog. It notes the colour offered and returns whatever answer holds
    // at the time of the call.
    screen.chooseColour = [&](const QColor& preset) {
        presets.append(preset);
        return answer;
    };
    screen.pickColour();
    // An invalid colour is how a cancelled dialog answers.
    answer = QColor();   // cancelled
    screen.pickColour();
    // The second dialog again offers 10, 20, 30 and not the colour picked a moment ago.
    EXPECT_EQ(presets, (QList<QColor>{QColor(10, 20, 30), QColor(10, 20, 30)}));
    EXPECT_EQ(screen.currentValues().value(QStringLiteral("_xformrgb")).toInt(), g._xformrgb);
}

TEST_P(SettingsScreen, PasswordsGoOnOnlyWhenTheLockOutCheckAgrees)
{
    QString problem = QStringLiteral("沒有可登入的使用者");
    settings::SettingsHooks hooks;
    // The text is captured by reference, so clearing it further down changes the check's answer
    // for the same open screen. An empty text means that passwords may be switched on.
    hooks.passwordSwitchProblem = [&](store::Store&, const core::Globals&) { return problem; };
    settings::SetStMark screen(*env, &hooks);
    ASSERT_TRUE(screen.start());
    child<framework::OpKey>(screen, QStringLiteral("m40_password"))->option(2)->click();
    const QByteArray before = g._xsysmark;
    EXPECT_FALSE(screen.confirm());
    EXPECT_EQ(msgs.shown().value(0), QStringLiteral("W沒有可登入的使用者"));
    // The refusal comes before anything is written, so the strings are still byte for byte the
    // same.
    EXPECT_EQ(g._xsysmark, before);
    problem.clear();
    EXPECT_TRUE(screen.confirm());
    EXPECT_EQ(g.getmark(core::m40_password, 1), QStringLiteral("1"));
}

// Parameterised tests run only once they are instantiated, so the tests above depend on this line.
VN_INSTANTIATE_ENGINES(SettingsScreen);

} // namespace
