// The side routines of the library: byte-order routines, the repair entry
// without a choice and on the server, code pages, the system queries and
// the fax procedures.
#include "core/codepages.h"
#include "core/globals.h"
#include "core/systemqueries.h"
#include "core/tablerepair.h"
#include "store/buildprogram.h"
#include "store/tabledef.h"
#include "store/transaction.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vn::core;

namespace {

// Takes ints because values such as 0xA4 do not fit a signed char inside braces, and builds the
// array byte by byte because a zero would end a C string.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int c : b)
        out.append(char(c));
    return out;
}

TEST(ByteOrder, RoutinesAsATable)
{
    // Words have the low byte first: 513 is 2 * 256 + 1, hence 1 and then 2.
    EXPECT_EQ(Dec2Word(0), bytes({0, 0}));
    EXPECT_EQ(Dec2Word(513), bytes({1, 2}));
    EXPECT_EQ(Dec2Word(65535), bytes({255, 255}));
    EXPECT_EQ(Word2Dec(bytes({1, 2})), 513u);
    // A missing high byte counts as 0, so short or empty input gives a number and no error.
    EXPECT_EQ(Word2Dec(bytes({7})), 7u);
    EXPECT_EQ(Word2Dec({}), 0u);
    // The MSB routines use the opposite order, high byte first: 70000 is hexadecimal 00011170.
    EXPECT_EQ(UnMSBLSB(bytes({0x00, 0x01, 0x11, 0x70})), 70000u);
    EXPECT_EQ(UnMSBLSB({}), 0u);
    EXPECT_EQ(ToMSBLSB(70000, 4), bytes({0x00, 0x01, 0x11, 0x70}));
    EXPECT_EQ(ToMSBLSB(0x1234), bytes({0x34}));   // one byte; the rest dropped
    EXPECT_EQ(ToMSBLSB(0x1234, 2), bytes({0x12, 0x34}));
    // The way back is exact for numbers that fit two bytes, and 40000 also has its top bit set,
    // which a signed reading would turn negative.
    for (quint32 n : {0u, 1u, 255u, 256u, 40000u})
        EXPECT_EQ(Word2Dec(Dec2Word(n)), n);
}

TEST(Repair, WithoutAChoiceAndOnTheServer)
{
    vn::test::MessageScript script;
    QTemporaryDir dir;
    Globals g;
    g.padMarks();
    g.dataDir = dir.path();
    vn::store::Catalog catalog;
    // The chooser returns an empty name, as when the user cancels. That gives -1 without any
    // message, and so does leaving the chooser out.
    EXPECT_EQ(FixTable(g, catalog, nullptr, {}, 0, 1, [](const QStringList&) { return QString(); }), -1);
    EXPECT_EQ(FixTable(g, catalog, nullptr), -1);
    EXPECT_TRUE(script.shown().isEmpty());
    // A file that is no database of the catalog.
    EXPECT_EQ(FixTable(g, catalog, nullptr, dir.filePath("ctm.dbf"), 0, 1), -2);
    // A file outside the catalog is reported to the user, unlike a cancelled choice: -2 comes with
    // exactly one message.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().first(), "W表格開啟確誤!");

    script.clear();
    // On a server there is no database file to repair. All three entries then return 0, and each
    // shows its own message, which makes three.
    g._xdbengine = "postgresql";
    EXPECT_EQ(UFIXDBF(g, dir.filePath("st.db")), 0);
    EXPECT_EQ(UFIXFPT(g, dir.filePath("st.db")), 0);
    EXPECT_EQ(FixTable(g, catalog, nullptr, {}, 1, 1), 0);
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_TRUE(script.shown().first().contains("伺服器的管理者"));

    // The line number is the last argument but is printed before the program, so the order of the
    // arguments is not the order of the text.
    const QString shown = errHandler(g, "12", "Variable not found", "x = y", "MAIN", "40");
    EXPECT_EQ(shown, "Error number: 12\nError message: Variable not found\nLine of code with error: x = y\n"
                     "Line number of error: 40\nProgram with error: MAIN");
}

TEST(Repair, ThroughTheOpenStoreWhichAttachesTheNewFile)
{
    vn::test::MessageScript script;
    auto temp = vn::test::makeTempStore(vn::store::Engine::SQLite);
    vn::store::Store& st = *temp.store;
    vn::store::DatabaseDef def;
    def.name = "st";
    // The tag becomes the SQLite index ctm_ctmn, which is looked up by that name below.
    def.tables = {[] { return vn::store::TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 40).tag("ctmn", {"ctmno"}).build(); }};
    st.catalog().addDatabase(def);
    ASSERT_TRUE(vn::store::runBuildProgram(st, def, {}).isOk());
    {
        vn::store::Transaction tx(st);
        // The index needs at least three leaf pages for the damage below, hence 2000 rows. One
        // transaction keeps that many inserts quick.
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(st.run("INSERT INTO st.ctm (ctmno, ctmname) VALUES (:n, '客戶名稱客戶名稱')", {{"n", QString::number(100000 + i)}}).isOk());
        ASSERT_TRUE(tx.commit().isOk());
    }
    const QString file = QDir(temp.config.dataDir).absoluteFilePath("st.db");
    // Garbage over the third leaf page of the index.
    sqlite3* db = nullptr;
    // A separate read-only connection finds the page to damage, so the store under test takes no
    // part in it.
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    // dbstat lists the pages of each table and index. It is an optional part of SQLite, so the
    // library has to be built with it.
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'ctm_ctmn' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 2", -1, &q, nullptr);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    const int page = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(db);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1, so page 3 starts at byte 8192. The 4096 has to match
        // the page size of the file.
        f.seek(qint64(page - 1) * 4096);
        // Only an index page is overwritten. The rows of the table stay whole, and so all 2000 can
        // be found again after the repair.
        f.write(QByteArray(4096, '\x5A'));
    }
    Globals g;
    g.padMarks();
    g.dataDir = temp.config.dataDir;
    // The check gives 1 for the damaged file and 0 once FixTable has run, so the same call shows
    // the state before and after.
    EXPECT_EQ(UFIXDBF(g, file), 1);
    EXPECT_EQ(FixTable(g, st.catalog(), &st, file, 1, 1), 1);
    EXPECT_TRUE(QFile::exists(file + ".FIX"));
    EXPECT_EQ(UFIXDBF(g, file), 0);
    EXPECT_EQ(script.shown().last(), "S共修覆    1個錯誤,修覆完成");
    // The store reads the new file, its index included, and holds the database open again.
    auto n = st.scalar("SELECT count(*) FROM st.ctm WHERE ctmno >= '100000'");
    // The query runs through the store that was open during the repair. All keys have six digits,
    // so comparing them as text from '100000' covers every row.
    ASSERT_TRUE(n) << n.message().toStdString();
    EXPECT_EQ(n->toInt(), 2000);
    EXPECT_TRUE(st.run("INSERT INTO st.ctm (ctmno) VALUES ('X')").isOk());
    // A second store of the folder is still refused exclusive use of it by ours.
    auto other = temp.openAnother();
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->acquireExclusive("st"));
}

TEST(CodePages, RoundTripsEmptyAndAscii)
{
    EXPECT_EQ(big2gb({}, true), QByteArray());
    EXPECT_EQ(big2gb({}, false), QByteArray());
    EXPECT_EQ(gb2big({}), QByteArray());
    EXPECT_EQ(big2gb("ABC 123", true), QByteArray("ABC 123"));
    EXPECT_EQ(gb2big("ABC 123"), QByteArray("ABC 123"));
    // 中文 in Big5 and GB: kept characters convert back unchanged, no padding.
    const QByteArray big5 = bytes({0xA4, 0xA4, 0xA4, 0xE5});
    // Each character takes two bytes in both code pages, so four bytes stay four and the positions
    // in a record hold.
    const QByteArray gb = big2gb(big5, false);
    EXPECT_EQ(gb, bytes({0xD6, 0xD0, 0xCE, 0xC4}));
    EXPECT_EQ(gb2big(gb), big5);
    // 體 (traditional) -> 体 (simplified) and back.
    EXPECT_EQ(toSimplified(QStringLiteral("身體")), QStringLiteral("身体"));
    EXPECT_EQ(toTraditional(QStringLiteral("身体")), QStringLiteral("身體"));
}

TEST(SystemQueries, WindowsNamesAndRemoteSessions)
{
    const struct {
        const char* version;
        bool workstation;
        const char* name;
    } names[] = {
        {"6.02", true, "WIN8"},     {"6.02", false, "(Unknown)"}, {"6.01", true, "WIN7"},  {"6.01", false, "WIN2008R2"},
        {"6.00", true, "VISTA"},    {"6.00", false, "WIN2008"},   {"5.02", true, "WIN2003"}, {"5.01", false, "WINXP"},
        {"5.00", true, "WIN2000"},  {"NT 4", true, "WINNT"},      {"4.00", true, "WIN95"}, {"3.95", true, "WIN95"},
        {"4.10", true, "WIN98"},    {"4.90", true, "WINME"},      {"3.10", true, "WIN31"}, {"10.0", true, "(Unknown)"},
    };
    // The 6.x versions depend on the workstation flag: 6.01 is WIN7 with it and WIN2008R2 without.
    // A version that is not known, such as 10.0, gives "(Unknown)".
    for (const auto& n : names)
        EXPECT_EQ(windowsName(n.version, n.workstation), n.name) << n.version;
    const QString os = getOS();
    EXPECT_TRUE(os.endsWith(" (64-bit)") || os.endsWith(" (32-bit)")) << os.toStdString();
    // Upper-casing the first word must change nothing, which holds on any system the test runs on.
    EXPECT_EQ(os.section(' ', 0, 0), os.section(' ', 0, 0).toUpper());

    // A value in the SSH or XRDP variable is enough to make the session remote. Otherwise the host
    // part of DISPLAY decides: none, unix and localhost are local, while desk7 is another machine.
    const struct {
        const char* ssh;
        const char* xrdp;
        const char* display;
        bool remote;
    } sessions[] = {
        {"", "", ":0", false},          {"", "", "unix:0", false},   {"", "", "", false},
        {"1.2.3.4 5 6.7.8.9 22", "", ":0", true}, {"", "1", ":10", true}, {"", "", "desk7:0.0", true},
        {"", "", "localhost:10.0", false},
    };
    for (const auto& s : sessions) {
        // The variables are handed in through a function, so the test need not change the
        // environment of its own process. Any other name reads as empty.
        const auto env = [&](const char* name) {
            return QString::fromUtf8(QByteArray(name) == "SSH_CONNECTION" ? s.ssh : QByteArray(name) == "XRDP_SESSION" ? s.xrdp
                                     : QByteArray(name) == "DISPLAY"       ? s.display : "");
        };
        EXPECT_EQ(ISTS(env), s.remote) << s.display;
    }
}

TEST(Fax, OrderAndCodes)
{
    vn::test::MessageScript script;
    RecordingFaxService service;
    FaxState fax;
    MSFaxon(fax, service, "faxhost extra words");
    // npassokmark holds the number of the last step, positive when it went well and negative when
    // it failed. Only the first word of the text is used as the host.
    EXPECT_EQ(fax.npassokmark, 1);
    MSFaxSetdoc(fax);
    EXPECT_EQ(fax.npassokmark, -2);
    // A failed step can be repeated: with a document the code goes from -2 to 2, without
    // connecting again.
    MSFaxSetdoc(fax, "/tmp/quote.pdf");
    EXPECT_EQ(fax.npassokmark, 2);
    MSFaxsend(fax, {"王小明"});
    EXPECT_EQ(fax.npassokmark, -3);
    // The call takes name, number and a third entry, but the service receives the number last.
    MSFaxsend(fax, {"王小明", "02-1234567", "禾澄"});
    EXPECT_EQ(fax.npassokmark, 3);
    MSFaxoff(fax);
    // The two refused calls do not appear here. They were stopped before the service was asked,
    // and the user got a message instead.
    EXPECT_EQ(service.calls, (QStringList{"connect faxhost", "document /tmp/quote.pdf", "send 0|王小明|禾澄|02-1234567|", "disconnect"}));
    EXPECT_EQ(script.shown(), (QStringList{"W未設定傳真文件檔!", "W未設定傳真號碼!"}));

    // Each step's failure is its negative code.
    RecordingFaxService failing;
    failing.connectOk = false;
    MSFaxon(fax, failing, "x");
    EXPECT_EQ(fax.npassokmark, -1);
    failing.documentOk = false;
    // The connection has already failed, and still this step reports its own code and not the
    // earlier -1.
    MSFaxSetdoc(fax, "a.pdf");
    EXPECT_EQ(fax.npassokmark, -2);
    MSFaxsend(fax, {"a", "1"});
    EXPECT_EQ(fax.npassokmark, -3);

    // Without HylaFAX's client the connect step fails; the command gets its values as arguments.
    QStringList ran;
    // The command runner is passed in, so a call would be recorded in `ran` and no program
    // started.
    auto hylafax = makeHylaFax([&](const QString& p, const QStringList& a) { ran << p << a; return 0; });
    const bool installed = hylafax->connect("host");
    // Compares with what is really on the path, so the test holds on machines with sendfax and
    // without it.
    EXPECT_EQ(installed, !QStandardPaths::findExecutable("sendfax").isEmpty());
}

} // namespace
