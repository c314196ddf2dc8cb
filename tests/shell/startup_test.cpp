// A new program folder is set up on first start, and started again as it is.
#include "core/numbering.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

using namespace vn;

TEST(Startup, ANewFolderIsSetUpWithTheSevenDatabasesBuilt)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    QStringList status;
    auto started = shell::startProgram(home, [&](const QString& s) { status.append(s); });
    ASSERT_TRUE(started) << started.message().toStdString();
    EXPECT_TRUE((*started)->newFolder);
    EXPECT_TRUE(QFile::exists(home + "/sysinit.ovl"));
    for (const char* sub : {"data", "rpt", "jpg", "upd", "bak", "scripts"})
        EXPECT_TRUE(QDir(home + "/" + sub).exists()) << sub;
    for (const char* db : {"st", "oi", "rg", "sg", "ga", "ck", "cr"})
        EXPECT_TRUE(QFile::exists(home + "/data/" + db + ".db")) << db;
    store::Store& st = *(*started)->store;
    EXPECT_TRUE(st.tableExists("st", "ctm"));
    EXPECT_TRUE(st.tableExists("rg", "ctmreg"));
    EXPECT_EQ(status.first(), QStringLiteral("Creating database..."));
    EXPECT_EQ(status.count(QStringLiteral("Finished.")), 7);
    ASSERT_TRUE(st.run("INSERT INTO st.ctm (ctmno) VALUES ('C001')"));
    // The numbering routines work on the real counter tables.
    auto first = core::getbotno(st, "st.stseqno", "outseqno", "A", core::CounterUse::Take, {}, "st.outp", "tradeno");
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(*first, QStringLiteral("A00001"));
    EXPECT_EQ(st.scalar("SELECT outseqno FROM st.stseqno")->toString(), QStringLiteral("A00001"));
    auto dated = core::getbotn(st, "st.oseqno", "seqno", "", core::CounterUse::Take, {}, "20240521", 2);
    ASSERT_TRUE(dated) << dated.message().toStdString();
    EXPECT_EQ(*dated, QStringLiteral("2024052101"));

    shell::MainWindow window(**started);
    EXPECT_NE(window.mdiArea(), nullptr);
    EXPECT_FALSE(window.windowTitle().isEmpty());
    EXPECT_TRUE(shell::stopProgram(**started));

    // The second start keeps the data.
    auto again = shell::startProgram(home, {});
    ASSERT_TRUE(again) << again.message().toStdString();
    EXPECT_FALSE((*again)->newFolder);
    EXPECT_EQ((*again)->store->scalar("SELECT count(*) FROM st.ctm")->toInt(), 1);
    EXPECT_TRUE(shell::stopProgram(**again));
}

TEST(Startup, HomeComesFromTheArgumentsThenTheEnvironment)
{
    EXPECT_EQ(shell::resolveHome({"vornalt", "--home", "/tmp/x"}), QStringLiteral("/tmp/x"));
    qputenv("VORNALT_HOME", "/tmp/y");
    EXPECT_EQ(shell::resolveHome({"vornalt"}), QStringLiteral("/tmp/y"));
    qunsetenv("VORNALT_HOME");
    EXPECT_FALSE(shell::resolveHome({"vornalt"}).isEmpty());
}
