// The program's desktop services: the file chooser's button reads "選擇";
// help without a help source says which file is missing.
#include "shell/sessionservices.h"

#include "core/globals.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

using namespace vn;

TEST(DesktopServices, TheChooserSaysChoose)
{
    core::Globals g;
    shell::Desktop desktop(g);
    QString accept;
    QTimer::singleShot(100, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        accept = d->labelText(QFileDialog::Accept);
        d->reject();
    });
    EXPECT_TRUE(desktop.chooseFile(nullptr, QStringLiteral("請選一張圖形檔:"), QStringLiteral("*.bmp")).isEmpty());
    EXPECT_EQ(accept, QStringLiteral("選擇"));
    test::MessageScript messages;
    g.home = QStringLiteral("/tmp/vn-no-such-folder");
    desktop.showHelp(QStringLiteral("  "));     // no topic: nothing happens
    EXPECT_TRUE(messages.shown().isEmpty());
    desktop.showHelp(QStringLiteral("CH03"));   // no help source: the missing file is named
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown().first().startsWith(u'I'));
    EXPECT_TRUE(messages.shown().first().contains(QStringLiteral("/tmp/vn-no-such-folder/helpvn.html"))) << messages.shown().first().toStdString();
    desktop.printerSetup(true);                 // no report output yet: nothing happens
}
