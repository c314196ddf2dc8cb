// The company title screen and the about box.
#include "core/cp950.h"
#include "core/settingsfile.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "reporting/adjust.h"
#include "reporting/exportscript.h"
#include "settings/aboutbox.h"
#include "settings/companytitle.h"
#include "settings/setstmark.h"
#include "settings/settingsscreens.h"
#include "support/recordingdesktop.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;

namespace {

// Gives each test its own home folder, store and globals, with the screens registered and the
// messages and program starts recorded.
class TitleScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp = test::makeTempStore(store::Engine::SQLite);
        g.home = home.path();
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, *temp.store, desktop);
        env->registry = &registry;
        registerScreens(registry);
        // QFile creates no folders, so write needs this one to be there for a script.
        QDir(home.path()).mkpath(QStringLiteral("scripts"));
    }
    QByteArray file() const
    {
        QFile f(core::settingsFilePath(g));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Returns void because ASSERT_TRUE needs it. The text is flushed when f closes at the end of
    // the function.
    void write(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir home;
    test::TempStore temp;
    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    // Declared after the globals, store, registry and desktop it was given, so it is destroyed
    // before them.
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

struct RecordingEditor : reporting::AdjustActions {
    void design(reporting::ReportSession&, const QString&, const QVariantMap&) override {}
    void edit(reporting::ReportSession&, const QString& path) override { edited.append(path); }
    QStringList edited;
};

} // namespace

TEST_F(TitleScreens, ConfirmTakesTheFieldsAtTheirWidthsCancelChangesNothing)
{
    g._xtitle = QStringLiteral("舊公司");
    // Saved first, so that the comparison after cancel has a real file to work on.
    ASSERT_TRUE(core::saveSettings(g));
    const QByteArray before = file();
    {
        SetTitle screen(*env);
        ASSERT_TRUE(screen.start());
        EXPECT_EQ(screen.pcondflag, 3);
        EXPECT_EQ(screen.entries().value(0), fitWidth(QStringLiteral("舊公司"), 60));
        screen.setEntry(0, QStringLiteral("新公司"));
        screen.cancel();
    }
    EXPECT_EQ(file(), before);
    EXPECT_EQ(g._xtitle, QStringLiteral("舊公司"));

    SetTitle screen(*env);
    ASSERT_TRUE(screen.start());
    // The spaced name of 11 bytes and 30 characters of two bytes make 71 for a field of 60. After
    // 24 of those characters 59 bytes are used; a 25th would be cut in half, so a filler takes the
    // last byte, which the size and 0xfffd checks below bear out.
    screen.setEntry(0, QStringLiteral("禾 澄 美 學") + QString(30, QChar(u'診')));
    screen.setEntry(5, QStringLiteral("02-1234"));
    ASSERT_TRUE(screen.confirm());
    EXPECT_EQ(msgs.shown(), QStringList{QStringLiteral("S更新完成")});
    EXPECT_TRUE(screen.isReleased());
    EXPECT_EQ(core::toCp950(g._xtitle).size(), 60);
    EXPECT_FALSE(g._xtitle.contains(QChar(0xfffd)));
    EXPECT_EQ(g._xtel, fitWidth(QStringLiteral("02-1234"), 30));
    // The name is shown without its blanks, though they are stored.
    EXPECT_TRUE(companyNameShown(g).startsWith(QStringLiteral("禾澄美學診")));
    core::Globals reread;
    reread.home = g.home;
    ASSERT_TRUE(core::loadSettings(reread));
    EXPECT_EQ(reread._xtitle, g._xtitle);
}

TEST_F(TitleScreens, AFileThatCannotBeWrittenKeepsTheValues)
{
    g._xtitle = QStringLiteral("舊公司");
    g.home = home.path() + QStringLiteral("/missing/folder");
    EXPECT_FALSE(saveCompanyTitle(g, {QStringLiteral("新公司")}));
    EXPECT_EQ(g._xtitle, QStringLiteral("舊公司"));
}

// The three characters of edition go to positions 253, 262 and 374. In these cases a 1 in the
// third gives a title with accounting, a 1 in the second one without it, and 000 and 100 the ERP
// title. Industries 0 and 1 have wordings of their own; x is worded as 2 is.
TEST_F(TitleScreens, TheAboutBoxTitleFollowsIndustryAndEdition)
{
    const struct {
        const char* industry;
        const char* edition;
        const char* title;
    } cases[] = {
        {"0", "001", "禾澄醫學美容暨會計整合系統"}, {"0", "010", "禾澄醫學美容管理系統"},
        {"0", "000", "禾澄ERP管理系統"},           {"1", "001", "禾澄課程服務暨會計整合系統"},
        {"1", "010", "禾澄課程服務管理系統"},       {"2", "001", "禾澄服務消費暨會計整合系統"},
        {"x", "010", "禾澄服務消費管理系統"},       {"2", "100", "禾澄ERP管理系統"},
    };
    for (const auto& c : cases) {
        // g is shared by the cases, so each sets all four marks anew.
        g.setmark(QString(), 339, QString::fromUtf8(c.industry));
        g.setmark(QString(), 253, QString(QChar(QLatin1Char(c.edition[0]))));
        g.setmark(QString(), 262, QString(QChar(QLatin1Char(c.edition[1]))));
        g.setmark(QString(), 374, QString(QChar(QLatin1Char(c.edition[2]))));
        EXPECT_EQ(productTitle(g), QString::fromUtf8(c.title)) << c.industry << c.edition;
    }
    g._xtitle = QStringLiteral(" 禾 澄 診 所 ");
    g._xverno = QStringLiteral("1.2.3");
    VersView box(*env);
    ASSERT_TRUE(box.start());
    EXPECT_EQ(box.valueText(QStringLiteral("company")), QStringLiteral("禾澄診所"));
    EXPECT_EQ(box.valueText(QStringLiteral("version")), QStringLiteral("Ver 1.2.3"));
    auto* picture = box.findChild<QLabel*>(QStringLiteral("image1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull()) << "the product picture ships with the program";
}

TEST_F(TitleScreens, TheLinksTellTheirFailures)
{
    VersView box(*env);
    ASSERT_TRUE(box.start());
    QList<QUrl> opened;
    // Returning false stands for a browser that will not open, and keeps the test from starting
    // one.
    box.openUrl = [&](const QUrl& u) {
        opened.append(u);
        return false;
    };
    EXPECT_FALSE(box.openWeb());
    EXPECT_EQ(opened.value(0), QUrl(QString::fromUtf16(kMakerWeb)));
    // The start fails but is still recorded, so the command can be examined afterwards.
    desktop.programsStart = false;
    EXPECT_FALSE(box.openMail());
    ASSERT_FALSE(desktop.started.isEmpty());
    EXPECT_TRUE((QStringList{desktop.started.last().first} + desktop.started.last().second).join(u' ').contains(QString::fromUtf16(kMakerMail)));
    EXPECT_EQ(msgs.shown(), (QStringList{QStringLiteral("W網路無法連接或網路未設定完成,請洽硬體管理人員"),
                                         QStringLiteral("W電子郵件服務程式未安裝完整,請洽硬體資訊人員")}));
}

TEST_F(TitleScreens, TheAdjustButtonNeedsTheMarkerFileAndTheRightWithPasswordsOn)
{
    const QString marker = QDir(home.path()).filePath(QStringLiteral("sysinit.set"));
    const QString script = QDir(env->scriptsDir()).filePath(QStringLiteral("scr_versview") + QLatin1String(reporting::kScriptExtension));
    bool right = false;
    SettingsHooks hooks;
    // right is captured by reference, so each case below changes the answer of the same hook.
    hooks.maySetSystem = [&](const core::Globals&) { return right; };
    // The second and third cases differ in the passwords alone: without the right, the marker file
    // is enough to show the button while passwords are off, and no longer once they are on.
    const struct {
        bool marker, passwords, right, shown;
    } cases[] = {{false, false, false, false}, {true, false, false, true}, {true, true, false, false}, {true, true, true, true}};
    for (const auto& c : cases) {
        QFile::remove(marker);
        if (c.marker)
            write(marker, "");
        g.setmark(QString(), 40, c.passwords ? QStringLiteral("1") : QStringLiteral("0"));
        right = c.right;
        VersView box(*env, &hooks);
        ASSERT_TRUE(box.start());
        EXPECT_EQ(box.adjustShown(), c.shown) << c.marker << c.passwords << c.right;
    }
    // The last case left the marker file in place, so with passwords off the button is available
    // again.
    g.setmark(QString(), 40, QStringLiteral("0"));
    RecordingEditor editor;
    VersView box(*env, &hooks);
    box.actions = &editor;
    ASSERT_TRUE(box.start());
    msgs.clear();
    // The script is not written yet, so the editor stays unopened and one message names the
    // missing file.
    box.adjust();
    EXPECT_TRUE(editor.edited.isEmpty());
    ASSERT_EQ(msgs.shown().size(), 1);
    EXPECT_TRUE(msgs.shown()[0].startsWith(QStringLiteral("S欄位名稱調整檔(")));
    EXPECT_TRUE(msgs.shown()[0].endsWith(QStringLiteral("),不存在")));

    write(script, "let x = ;\n");
    msgs.clear();
    box.adjust();
    EXPECT_EQ(editor.edited, QStringList{script});
    ASSERT_EQ(msgs.shown().size(), 2);
    EXPECT_EQ(msgs.shown()[0], QStringLiteral("S請按確定鈕開始編譯程式!"));
    EXPECT_TRUE(msgs.shown()[1].startsWith(u'W'));
    EXPECT_TRUE(msgs.shown()[1].contains(u'1')) << "the line of the first error";
}
