// A new program folder is set up on first start, and started again as it is.
#include "core/settingpositions.h"
#include "core/numbering.h"
#include "shell/desktop.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <thread>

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
    EXPECT_EQ(status.first(), QStringLiteral("建立資料庫..."));
    EXPECT_EQ(status.count(QStringLiteral("完成.")), 7);
    // No ISO number or version on the slips of a new folder (no zeros at the top right).
    EXPECT_EQ((*started)->globals.get2mark(trade::m2_41_slipisono, 40), QString(40, u' '));
    ASSERT_TRUE(st.run("INSERT INTO st.ctm (ctmno) VALUES ('C001')"));
    // The numbering routines work on the real counter tables.
    auto first = core::getbotno(st, "st.stseqno", "outseqno", "A", core::CounterUse::Take, {}, "st.outp", "tradeno");
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(*first, QStringLiteral("A00001"));
    EXPECT_EQ(st.scalar("SELECT outseqno FROM st.stseqno")->toString(), QStringLiteral("A00001"));
    auto dated = core::getbotn(st, "st.oseqno", "seqno", "", core::CounterUse::Take, {}, "20240521", 2);
    ASSERT_TRUE(dated) << dated.message().toStdString();
    EXPECT_EQ(*dated, QStringLiteral("2024052101"));

    // Layouts, pictures and scripts are the site's to change; the menus and
    // defaults are compiled into the program and stay out of the folder.
    for (const char* sub : {"rpt", "jpg", "scripts"})
        EXPECT_FALSE(QDir(QDir(home).filePath(sub)).isEmpty()) << sub;
    for (const char* sub : {"menus", "settings"})
        EXPECT_FALSE(QDir(QDir(home).filePath(sub)).exists()) << sub;

    shell::MainWindow window(**started);
    EXPECT_NE(window.mdiArea(), nullptr);
    EXPECT_FALSE(window.windowTitle().isEmpty());
    // As a folder made by a program that did not declare this index yet.
    ASSERT_TRUE(st.run("DROP INDEX rg.illsample_vx_spname"));
    EXPECT_TRUE(shell::stopProgram(**started));

    // The second start keeps the data and makes the index the folder lacks.
    status.clear();
    auto again = shell::startProgram(home, [&](const QString& s) { status.append(s); });
    ASSERT_TRUE(again) << again.message().toStdString();
    EXPECT_FALSE((*again)->newFolder);
    EXPECT_EQ((*again)->store->scalar("SELECT count(*) FROM st.ctm")->toInt(), 1);
    EXPECT_EQ(status, (QStringList{QStringLiteral("建立索引 ILLSAMPLE_VX_SPNAME..."), QStringLiteral("完成.")}));
    auto held = (*again)->store->heldIndexNames("rg");
    ASSERT_TRUE(held) << held.message().toStdString();
    EXPECT_TRUE(held->contains(QStringLiteral("illsample_vx_spname")));
    EXPECT_TRUE(shell::stopProgram(**again));
    // A folder holding every index starts without building any.
    status.clear();
    auto third = shell::startProgram(home, [&](const QString& s) { status.append(s); });
    ASSERT_TRUE(third) << third.message().toStdString();
    EXPECT_TRUE(status.isEmpty()) << status.join(u'\n').toStdString();
    EXPECT_TRUE(shell::stopProgram(**third));
}

TEST(Startup, TheBackgroundIsScaledToTheWindowAreaAsShown)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    {
        shell::MainWindow window(**started);
        window.dress();
        EXPECT_TRUE(window.backgroundSize().isEmpty());   // nothing scaled before a size is shown
        QWidget* area = window.mdiArea()->viewport();
        for (const QSize size : {QSize(1366, 768), QSize(900, 600)}) {
            window.resize(size);
            window.show();
            const QImage shown = area->grab().toImage();
            EXPECT_EQ(window.backgroundSize(), area->size());
            // The picture's own top and bottom reach the area's top and bottom: never tiled.
            const QImage picture(QDir(tmp.filePath("home")).filePath("jpg/vnbk.png"));
            ASSERT_FALSE(picture.isNull());
            const auto near = [](QRgb a, QRgb b) {
                return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 24;
            };
            EXPECT_TRUE(near(shown.pixel(1, 0), picture.pixel(0, 0)));
            EXPECT_TRUE(near(shown.pixel(1, shown.height() - 1), picture.pixel(0, picture.height() - 1)));
        }
    }
    // The program's gradient (its columns alike) and a picture of its own
    // (columns unlike) show the pixels of the whole picture filtered to the
    // area, after a resize too.
    const QString file = QDir(tmp.filePath("home")).filePath("jpg/vnbk.png");
    const QImage gradient(file);
    QImage unlike(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < unlike.height(); ++y)
        for (int x = 0; x < unlike.width(); ++x)
            unlike.setPixel(x, y, qRgb(x * 15, y * 20, (x + y) % 2 ? 200 : 40));
    for (const QImage& own : {gradient, unlike}) {
        ASSERT_TRUE(own.save(file));
        shell::MainWindow window(**started);
        window.dress();
        QWidget* area = window.mdiArea()->viewport();
        for (const QSize size : {QSize(1366, 768), QSize(901, 603)}) {
            window.resize(size);
            window.show();
            const QImage shown = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QImage filtered(area->size(), QImage::Format_RGB32);
            QPainter scale(&filtered);
            scale.setRenderHint(QPainter::SmoothPixmapTransform);
            scale.drawPixmap(filtered.rect(), QPixmap::fromImage(own));
            scale.end();
            EXPECT_TRUE(shown == filtered) << own.width() << " wide, " << size.width() << "x" << size.height();
        }
    }
    EXPECT_TRUE(shell::stopProgram(**started));
}

// The icon and the background are read on a worker from when the window is
// made; dressed, the window shows the files as they stand then: a file
// written meanwhile is read again, and the program's own icon stands in for
// a missing one.
TEST(Startup, TheWindowsPicturesReadAheadAreTheFilesAsTheyStandWhenDressed)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    const QDir jpg(QDir(tmp.filePath("home")).filePath("jpg"));
    const QString iconFile = jpg.filePath("vornalt.png"), backgroundFile = jpg.filePath("vnbk.png");
    QImage plain(20, 10, QImage::Format_RGB32);
    plain.fill(qRgb(200, 30, 60));
    QImage other(20, 10, QImage::Format_RGB32);
    other.fill(qRgb(10, 150, 90));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 255, 128));
    auto written = [](const QImage& image, const QString& file, int secondsAgo) {
        ASSERT_TRUE(image.save(file));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    };
    auto shownColour = [](shell::MainWindow& window) {
        window.resize(400, 300);
        window.show();
        return window.mdiArea()->viewport()->grab().toImage().pixel(50, 50);
    };
    struct Case {
        const char* what;
        bool writtenMeanwhile;   // the background written again between the making and the dressing
        bool iconMissing;
    };
    for (const Case& c : {Case{"as read", false, false}, Case{"written meanwhile", true, false}, Case{"no icon", false, true}}) {
        SCOPED_TRACE(c.what);
        written(plain, backgroundFile, 60);
        if (c.iconMissing)
            QFile::remove(iconFile);
        else
            written(icon, iconFile, 60);
        shell::MainWindow window(**started);
        if (c.writtenMeanwhile)
            written(other, backgroundFile, 30);
        window.dress();
        EXPECT_EQ(shownColour(window), (c.writtenMeanwhile ? other : plain).pixel(0, 0));
        // Without a picture of the folder's own the program's own is shown.
        const QString shownFile = shell::programPicture((*started)->globals, QStringLiteral("vornalt.png"));
        EXPECT_EQ(shownFile == iconFile, !c.iconMissing);
        const QImage expected = QImage(shownFile).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(window.windowIcon().pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }
    EXPECT_TRUE(shell::stopProgram(**started));
}

TEST(Startup, HomeComesFromTheArgumentsThenTheEnvironment)
{
    EXPECT_EQ(shell::resolveHome({"vornalt", "--home", "/tmp/x"}), QStringLiteral("/tmp/x"));
    qputenv("VORNALT_HOME", "/tmp/y");
    EXPECT_EQ(shell::resolveHome({"vornalt"}), QStringLiteral("/tmp/y"));
    qunsetenv("VORNALT_HOME");
    EXPECT_FALSE(shell::resolveHome({"vornalt"}).isEmpty());
}

namespace {

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = QDir(to).filePath(QDir(from).relativeFilePath(src));
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
}

// Every file of the folder with its bytes, but the lock files a start keeps.
QMap<QString, QByteArray> contents(const QString& home)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".lock"))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.insert(QDir(home).relativeFilePath(path), f.readAll());
    }
    return out;
}

} // namespace

// One database file missing or damaged never makes the start build the
// data anew: it stops with a message naming the file, and every file stays
// as it was. A data folder without any database is built.
TEST(Startup, AMissingOrDamagedDatabaseStopsTheStartAndTouchesNothing)
{
    QTemporaryDir tmp;
    const QString built = tmp.filePath("built");
    {
        auto started = shell::startProgram(built, {});
        ASSERT_TRUE(started) << started.message().toStdString();
        ASSERT_TRUE((*started)->store->run("INSERT INTO st.ctm (ctmno) VALUES ('C001')"));
        ASSERT_TRUE((*started)->store->run("INSERT INTO oi.course (cono) VALUES ('K1')"));
        EXPECT_TRUE(shell::stopProgram(**started));
    }
    auto truncate = [](const QString& path, qint64 size) { QFile f(path); return f.resize(size); };
    struct Case {
        const char* what;
        const char* file;      // the data file named in the message
        std::function<bool(const QString& data)> mishap;
    };
    const Case cases[] = {
        {"st removed", "st.db", [](const QString& d) { return QFile::remove(d + "/st.db"); }},
        {"rg emptied", "rg.db", [&](const QString& d) { return truncate(d + "/rg.db", 0); }},
        {"oi truncated", "oi.db", [&](const QString& d) { return truncate(d + "/oi.db", QFileInfo(d + "/oi.db").size() / 2); }},
        {"ga cut inside a page", "ga.db", [&](const QString& d) { return truncate(d + "/ga.db", QFileInfo(d + "/ga.db").size() - 100); }},
        {"ck not a database", "ck.db", [](const QString& d) {
             QFile f(d + "/ck.db");
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096;
         }},
        {"cr lacks a table", "cr.db", [](const QString& d) {
             store::StoreConfig c;
             c.dataDir = d;
             auto st = store::Store::open(c);
             return st && (*st)->run("DROP TABLE cr." + (*st)->tableNames("cr").valueOr({}).value(0));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = tmp.filePath(QStringLiteral("case%1").arg(++n));
        copyTree(built, home);
        ASSERT_TRUE(c.mishap(home + "/data"));
        const auto before = contents(home);
        auto started = shell::startProgram(home, {});
        ASSERT_FALSE(started);
        EXPECT_TRUE(started.message().contains(QDir(home).absoluteFilePath(QStringLiteral("data/") + c.file)))
            << started.message().toStdString();
        EXPECT_EQ(contents(home), before);
    }

    // A data folder that holds no database at all is new: it is built.
    const QString fresh = tmp.filePath("fresh");
    copyTree(built, fresh);
    for (const QString& f : QDir(fresh + "/data").entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(fresh + "/data/" + f));
    QStringList status;
    auto started = shell::startProgram(fresh, [&](const QString& s) { status.append(s); });
    ASSERT_TRUE(started) << started.message().toStdString();
    EXPECT_EQ(status.count(QStringLiteral("完成.")), 7);
    EXPECT_TRUE((*started)->store->tableExists("rg", "ctmreg"));
    EXPECT_EQ((*started)->store->scalar("SELECT count(*) FROM st.ctm")->toInt(), 0);
    EXPECT_TRUE(shell::stopProgram(**started));
}

// Two stations setting up one new folder at once: neither fails on a file
// the other copied first, and every resource arrives whole.
TEST(Startup, ResourcesCopiedByTwoStationsAtOnce)
{
    QTemporaryDir tmp;
    const QString resources = tmp.filePath("resources");
    for (int i = 0; i < 300; ++i) {
        const QString path = resources + QStringLiteral("/rpt/sub%1/layout%2.frx").arg(i % 7).arg(i);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000 + i, char('a' + i % 26)));
    }
    const QString home = tmp.filePath("home");
    store::Status first, second;
    std::thread a([&] { first = shell::seedFromResources(home, resources, false); });
    std::thread b([&] { second = shell::seedFromResources(home, resources, false); });
    a.join();
    b.join();
    EXPECT_TRUE(first) << first.message().toStdString();
    EXPECT_TRUE(second) << second.message().toStdString();
    auto copied = contents(home);
    auto original = contents(resources);
    EXPECT_EQ(copied, original);
}

// Two stations starting on one new folder at once: one builds each
// database, the other waits and finds it built; nothing is built twice.
TEST(Startup, TwoStationsStartingOnOneNewFolder)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    store::Result<std::unique_ptr<shell::ProgramSession>> first = store::Status::fail("not run");
    store::Result<std::unique_ptr<shell::ProgramSession>> second = store::Status::fail("not run");
    QStringList firstStatus, secondStatus;
    std::thread a([&] { first = shell::startProgram(home, [&](const QString& s) { firstStatus.append(s); }); });
    std::thread b([&] { second = shell::startProgram(home, [&](const QString& s) { secondStatus.append(s); }); });
    a.join();
    b.join();
    ASSERT_TRUE(first) << first.message().toStdString();
    ASSERT_TRUE(second) << second.message().toStdString();
    EXPECT_EQ(firstStatus.count(QStringLiteral("完成.")) + secondStatus.count(QStringLiteral("完成.")), 7);
    store::Store& st = *(*first)->store;
    auto alone = shell::startProgram(tmp.filePath("alone"), {});
    ASSERT_TRUE(alone);
    for (const QString& db : {QStringLiteral("sg"), QStringLiteral("ga")})
        for (const QString& table : st.tableNames(db).valueOr({QStringLiteral("(unreadable)")})) {
            const QString count = QStringLiteral("SELECT count(*) FROM %1.\"%2\"").arg(db, table);
            auto mine = st.scalar(count);
            auto theirs = (*alone)->store->scalar(count);
            ASSERT_TRUE(mine && theirs) << (mine ? theirs.message() : mine.message()).toStdString();
            EXPECT_EQ(mine->toInt(), theirs->toInt()) << table.toStdString();
        }
    EXPECT_TRUE(shell::stopProgram(**alone));
    EXPECT_TRUE(shell::stopProgram(**first));
    EXPECT_TRUE(shell::stopProgram(**second));
}

// On either engine the data is built once; later a database that lacks a
// table is refused with its name, and nothing is rebuilt.
class StartupData : public test::StoreTest {};

TEST_P(StartupData, ADatabaseLackingATableIsRefusedNotRebuilt)
{
    const QString home = temp().dir->filePath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    temp().store.reset();
    {
        auto built = shell::openData(home, temp().config, {});
        ASSERT_TRUE(built) << built.message().toStdString();
        ASSERT_TRUE((*built)->run("INSERT INTO st.ctm (ctmno) VALUES ('C001')"));
        ASSERT_TRUE((*built)->run("DROP TABLE rg.visias"));
    }
    auto refused = shell::openData(home, temp().config, {});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("visias")) << refused.message().toStdString();
    EXPECT_TRUE(refused.message().contains(engine() == store::Engine::SQLite ? QStringLiteral("rg.db") : QStringLiteral("rg")));
    auto look = store::Store::open(temp().config);
    ASSERT_TRUE(look);
    EXPECT_EQ((*look)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 1);
    EXPECT_FALSE((*look)->tableExists("rg", "visias"));
}

VN_INSTANTIATE_ENGINES(StartupData);
