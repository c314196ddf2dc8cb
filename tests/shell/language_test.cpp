// The session's language reaches Qt's own dialogs and the first start's
// status lines: Chinese by default, Qt's English with 0:97 "!".
#include "core/globals.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "shell/startup.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vn;

namespace {

bool chinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return text.contains(han);
}

struct Seen {
    QStringList status;
    QString previewTitle;
    QString previewTip;   // the tip of the preview's first tool
};

Seen start(const QString& home)
{
    Seen seen;
    shell::StartupHooks hooks;
    hooks.status = [&](const QString& s) {
        if (!s.isEmpty())
            seen.status.append(s);
    };
    hooks.login = [](shell::Program&) { return true; };
    hooks.workspace = [&](shell::Program&) {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer);
        seen.previewTitle = preview.windowTitle();
        if (const QList<QAction*> tools = preview.findChildren<QAction*>(); !tools.isEmpty())
            for (const QAction* a : tools)
                if (!a->text().isEmpty()) {
                    seen.previewTip = a->text();
                    break;
                }
        return false;
    };
    const shell::StartResult r = shell::runProgram(home, std::move(hooks));
    EXPECT_EQ(r.exitCode, 0);
    return seen;
}

} // namespace

TEST(SessionLanguage, QtDialogsAndTheFirstStartSpeakTheSessionsLanguage)
{
    test::MessageScript messages;
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");

    // A new folder: Chinese.
    const Seen first = start(home);
    ASSERT_FALSE(first.status.isEmpty());
    for (const QString& line : first.status)
        EXPECT_TRUE(chinese(line)) << line.toStdString();
    EXPECT_NE(first.previewTitle, QStringLiteral("Print Preview"));
    EXPECT_TRUE(chinese(first.previewTitle)) << first.previewTitle.toStdString();
    EXPECT_TRUE(chinese(first.previewTip)) << first.previewTip.toStdString();

    // The same folder with the English texts chosen: Qt's own English.
    core::Globals g;
    g.home = home;
    ASSERT_TRUE(core::loadSettings(g));
    g.padMarks();
    g.setmark(QStringLiteral("0"), core::m0_97_english, QStringLiteral("!"));
    ASSERT_TRUE(core::saveSettings(g));
    const Seen english = start(home);
    EXPECT_EQ(english.previewTitle, QStringLiteral("Print Preview"));
}
