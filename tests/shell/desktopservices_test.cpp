// The program fills the screens' desktop services; the file chooser's
// button reads "選擇".
#include "shell/desktopservices.h"

#include "framework/formenv.h"
#include "reporting/reportsession.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

using namespace vn;

TEST(DesktopServices, EveryServiceIsFilledAndTheChooserSaysChoose)
{
    auto temp = test::makeTempStore(store::Engine::SQLite);
    core::Globals g;
    framework::FormEnv env(g, *temp.store);
    bool keptOwn = false;
    env.openFile = [&](const QString&, int) { keptOwn = true; };
    reporting::ReportSession reports(g);
    shell::installDesktopServices(env, reports);
    EXPECT_TRUE(env.chooseFile && env.pageScope && env.showHelp && env.printerSetup && env.startProgram && env.openFile);
    env.openFile("x", 0);
    EXPECT_TRUE(keptOwn);   // a service set before is left as it was

    QString accept;
    QTimer::singleShot(100, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        accept = d->labelText(QFileDialog::Accept);
        d->reject();
    });
    EXPECT_TRUE(env.chooseFile(nullptr, QStringLiteral("請選一張圖形檔:"), QStringLiteral("*.bmp")).isEmpty());
    EXPECT_EQ(accept, QStringLiteral("選擇"));
    env.showHelp(QStringLiteral("CH03"));   // no help source: nothing happens
}
