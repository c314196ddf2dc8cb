// A counter station on a new program folder: the goods and the walk-in
// customer filled from CSV files, then the program started with `--touch`
// in a child process as the executable runs it, past the login, shows the
// goods as tiles and a check-out by touches stores a paid sale.
#include "core/globals.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "settings/dataconsole.h"
#include "shell/programfolder.h"
#include "shell/programsession.h"
#include "touch/touchsettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace vn;

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(TouchStation, ANewFolderFilledFromCsvSellsByTouches)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    {
        // The first start sets the folder up; the data console's CSV fill
        // brings the goods and the customers.
        auto first = shell::startProgram(home, {});
        ASSERT_TRUE(first) << first.message().toStdString();
        writeFile(tmp.filePath("goods.csv"), "goodno,goodname,listprice,kindno\nT01,Latte,60,A\nT02,Black tea,35,A\nT03,Cheesecake,85,B\n");
        writeFile(tmp.filePath("ctm.csv"), "ctmno,ctmname\nWALK,Walk-in\n");
        store::Store& st = *(*first)->store;
        ASSERT_TRUE(settings::fillTableFromCsv(st, QStringLiteral("st.goods"), tmp.filePath("goods.csv")));
        ASSERT_TRUE(settings::fillTableFromCsv(st, QStringLiteral("st.ctm"), tmp.filePath("ctm.csv")));
        ASSERT_TRUE(shell::stopProgram(**first));
    }
    {
        // One cashier by name and password; sales and receipts numbered by
        // the program; the walk-in customer of the counter.
        core::Globals g;
        g.home = home;
        ASSERT_TRUE(core::loadSettings(g));
        g.padMarks();
        g.setmark(QString(), core::m40_password, QStringLiteral("1"));
        g.setmark(QStringLiteral("2"), core::m2_346_loginmode, QStringLiteral("0"));
        g.setmark(QStringLiteral("2"), core::m2_1_username, QStringLiteral("CASHIER   "));
        g.setmark(QStringLiteral("2"), core::m2_11_password, QStringLiteral("1234           "));
        g._xpwdhash.clear();
        g.setmark(QString(), core::m241_outpmode, QStringLiteral("0"));
        g.setmark(QString(), core::m284_outpletter, QStringLiteral("T"));
        g.setmark(QString(), core::m243_cashinmode, QStringLiteral("0"));
        g.setmark(QString(), core::m285_cashinletter, QStringLiteral("K"));
        g.settsmark(QStringLiteral("j"), touch::tsj_201_walkin, QStringLiteral("WALK      "));
        ASSERT_TRUE(core::saveSettings(g));
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(VN_TOUCH_CHILD), {QStringLiteral("--touch"), QStringLiteral("--home"), home});
    const bool ended = child.waitForFinished(180000);
    if (!ended)
        child.kill();
    const QString out = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(ended) << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    const QStringList lines = out.split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("login"))) << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("screen: 觸控銷售 full screen"))) << out.toStdString();
    // The goods as tiles, in code order, with their prices.
    EXPECT_TRUE(lines.contains(QStringLiteral("tile: Latte|60"))) << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("tile: Black tea|35"))) << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("tile: Cheesecake|85"))) << out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("cash: 120"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("message: 結帳完成,銷貨單號:T"))) << out.toStdString();

    // The sale is in the folder: two lattes for the walk-in customer, paid.
    auto again = shell::startProgram(home, {});
    ASSERT_TRUE(again) << again.message().toStdString();
    store::Store& st = *(*again)->store;
    auto sale = st.exec(QStringLiteral("SELECT ctmno, tamount, moneypay FROM st.outp"));
    ASSERT_TRUE(sale && sale->next()) << out.toStdString();
    EXPECT_EQ(sale->value(0).toString().trimmed(), "WALK");
    EXPECT_DOUBLE_EQ(sale->value(1).toDouble(), 120.0);
    EXPECT_DOUBLE_EQ(sale->value(2).toDouble(), 120.0);
    EXPECT_FALSE(sale->next());
    auto qty = st.scalar(QStringLiteral("SELECT SUM(tradeqty) FROM st.opitem WHERE goodno = 'T01'"));
    ASSERT_TRUE(qty);
    EXPECT_DOUBLE_EQ(qty->toDouble(), 2.0);
    // A new folder's station adds the second touch to the line of the first.
    auto t01Lines = st.scalar(QStringLiteral("SELECT COUNT(*) FROM st.opitem WHERE goodno = 'T01'"));
    ASSERT_TRUE(t01Lines);
    EXPECT_EQ(t01Lines->toInt(), 1);
    auto receipts = st.scalar(QStringLiteral("SELECT COUNT(*) FROM st.cashin"));
    ASSERT_TRUE(receipts);
    EXPECT_EQ(receipts->toInt(), 1);
    EXPECT_TRUE(shell::stopProgram(**again));
}

} // namespace
