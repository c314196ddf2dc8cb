// The script button.
#include "reportfixture.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include "framework/formenv.h"
#include "framework/stdforms.h"
#include "reporting/udfbtn.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

using namespace vn;
using namespace vn::reporting;

namespace {

// Members are built from top to bottom and destroyed in reverse. `env` takes parts of `home` and
// the store of `temp`, and `form` takes `env`, so reordering these lines would hand over members
// not yet built.
struct ScriptButton : ::testing::Test {
    test::ReportHome home;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    framework::FormEnv env{home.g, *temp.store, home.desktop};
    framework::StdForms form{env, QStringLiteral("udftest")};
    test::MessageScript messages;

    // Writes `text` in UTF-8 below the report home. The ASSERT leaves this helper alone, not the
    // calling test. `f` is closed at return, so the script is complete on disk before a click
    // looks for it.
    void script(const QString& file, const QString& text)
    {
        QFile f(home.path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

} // namespace

TEST_F(ScriptButton, ClickRunsTheScriptNamedAfterTheButton)
{
    UdfBtn b(form, QStringLiteral("savebtn"));
    EXPECT_EQ(b.text(), QStringLiteral("Command1"));
    EXPECT_EQ(b.scriptName(), QStringLiteral("savebtn_click"));
    // Found by its name whatever the letter case, in the scripts folder.
    script(QStringLiteral("scripts/SaveBtn_Click.js"),
           QStringLiteral("ooKey.caption = 'clicked'; ooKey.control('savebtn').caption = '已存';"));
    // The results are checked straight after the click with no event loop between, so the script
    // has to run to its end inside click().
    b.click();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("clicked"));
    EXPECT_EQ(b.text(), QStringLiteral("已存"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ScriptButton, MissingOrFailingScriptsAreReported)
{
    UdfBtn b(form, QStringLiteral("Udfbtn1"));
    // A script of that name outside the scripts folder is not looked for.
    script(QStringLiteral("Udfbtn1_click.js"), QStringLiteral("ooKey.caption = 'wrong folder';"));
    b.click();
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("W程式檔Udfbtn1_click未建立,請先建立!")});
    EXPECT_NE(form.windowTitle(), QStringLiteral("wrong folder"));
    // The sandbox has nothing of the file system or processes.
    messages.clear();
    // The leading newline puts the failing call on the script's second line, which is the "(2)"
    // looked for in the message below.
    script(QStringLiteral("scripts/udfbtn1_click.js"), QStringLiteral("\nvar f = readFile('/etc/passwd');"));
    // run() hands the failure back and also shows it, hence one message although the result is
    // checked here.
    EXPECT_FALSE(b.run().isOk());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].startsWith(u'W'));
    EXPECT_TRUE(messages.shown()[0].contains(QStringLiteral("(2)"))) << messages.shown()[0].toStdString();
}
