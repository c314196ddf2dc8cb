// The server path's lookups, statements, settings rows and server list, and
// the code-page conversion of a table, on both engines.
#include "core/codepages.h"
#include "core/globals.h"
#include "core/servermarks.h"
#include "core/serverlookups.h"
#include "core/settingpositions.h"
#include "store/buildprogram.h"
#include "store/decimal.h"
#include "store/serverconnection.h"
#include "store/tabledef.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vn;
using namespace vn::core;
using vn::test::StoreTest;

namespace {

class ServerPath : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so failure and skipping
        // are both tested before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        g.padMarks();
        store::DatabaseDef def;
        def.name = "st";
        // The width of gdsname matters to the code-page test: four Chinese characters, at two
        // places each, fill its 8 places exactly.
        def.tables = {[] { return store::TableBuilder("st", "goods").c("gdsno", 10).c("gdsname", 8).n("price", 10, 2).d("since").l("active").m("memo").build(); }};
        ASSERT_TRUE(store::runBuildProgram(store(), def, {}).isOk());
        ASSERT_TRUE(store().run("INSERT INTO st.goods (gdsno, gdsname, price, active) VALUES ('A1', '體育用品', 12.5, 1), ('A2', '', 0, 0)").isOk());
        // Known to the catalog, never built: every run fails.
        store().catalog().addTable(store::TableBuilder("st", "missing").c("k", 4).c("v", 4).build());
    }
    Globals g;
    test::MessageScript script;
};

TEST_P(ServerPath, LookupsFindMissAndGiveEmptyValues)
{
    const QStringList cols{"gdsno", "gdsname", "price", "since", "active"};
    EXPECT_EQ(getsqlname(g, store(), "A1", "st_goods", "gdsno", cols, "gdsname"), QVariant("體育用品"));
    EXPECT_EQ(get2sqlname(g, store(), "A1", "體育用品", "st_goods", "gdsno", "gdsname", cols, "gdsno").toString(), "A1");
    EXPECT_EQ(get3sqlname(g, store(), "A1", "體育用品", 1, "st_goods", "gdsno", "gdsname", "active", cols, "gdsno").toString(), "A1");
    // get2sqlname compares a number with four decimals.
    const struct {
        // The key is rounded to four decimals before it meets the stored 12.5: 12.50004 and
        // 12.49995 both become 12.5000 and match, while 12.50005 becomes 12.5001 and 12.4999 stays
        // as it is, so both miss.
        QVariant price;
        bool found;
    } prices[] = {{12.50004, true}, {QVariant::fromValue(store::Decimal("12.50004")), true}, {12.5, true}, {12.50005, false},
                  {QVariant::fromValue(store::Decimal("12.49995")), true}, {QVariant::fromValue(store::Decimal("12.4999")), false}};
    for (const auto& p : prices)
        EXPECT_EQ(get2sqlname(g, store(), "A1", p.price, "st_goods", "gdsno", "price", cols, "gdsname").toString(),
                  p.found ? "體育用品" : " ") << p.price.toString().toStdString();
    // A miss: the empty value of the result field's type.
    const struct {
        const char* field;
        QVariant empty;
    } misses[] = {{"gdsname", QString(" ")}, {"price", 0}, {"since", QDate()}, {"active", false}};
    for (const auto& m : misses)
        EXPECT_EQ(getsqlname(g, store(), "ZZ", "st_goods", "gdsno", cols, m.field), m.empty) << m.field;
    // A null key asks nothing; names outside the catalog or a select list
    // with anything but column names give a blank without a query.
    int waits = 0;
    // The waiter is called when an attempt fails, so a count still at 0 shows that none of these
    // lookups ran a failing statement.
    auto wait = [&](const QString&) { ++waits; return true; };
    EXPECT_EQ(getsqlname(g, store(), QVariant(), "st_goods", "gdsno", cols, "gdsname", wait), QVariant(" "));
    EXPECT_EQ(getsqlname(g, store(), "A1", "st_nosuch", "gdsno", cols, "gdsname", wait), QVariant(" "));
    // The table name needs its schema part: st_goods is found, goods alone is not.
    EXPECT_EQ(getsqlname(g, store(), "A1", "goods", "gdsno", cols, "gdsname", wait), QVariant(" "));
    EXPECT_EQ(getsqlname(g, store(), "A1", "st_goods", "gdsno = gdsno OR 1", cols, "gdsname", wait), QVariant(" "));
    EXPECT_EQ(getsqlname(g, store(), "A1", "st_goods", "gdsno", {"gdsname", "(SELECT 1)"}, "gdsname", wait), QVariant(" "));
    // The quoted text is compared as a plain key and matches no row. If it became part of the
    // statement, the OR would bring back a name.
    EXPECT_EQ(getsqlname(g, store(), "' OR 1=1 --", "st_goods", "gdsno", cols, "gdsname", wait), QVariant(" "));
    EXPECT_EQ(waits, 0);
}

TEST_P(ServerPath, AttemptsByMain101)
{
    QStringList shown;
    int stopAfter = 5;
    // Returning false cancels, which happens once stopAfter texts have been shown.
    auto wait = [&](const QString& text) { shown.append(text); return int(shown.size()) < stopAfter; };
    g.setmark(" ", m101_sqlnametry, "003");
    EXPECT_EQ(getsqlname(g, store(), "x", "st_missing", "k", {"k", "v"}, "v", wait), QVariant(" "));
    // The limit of 3 ends the attempts before stopAfter (5) can. The three texts are identical, so
    // #3 does not count up from one attempt to the next.
    EXPECT_EQ(shown, QStringList(3, "遠端存取中.........#3"));
    // No limit: only the waiter's cancel ends the attempts.
    shown.clear();
    g.setmark(" ", m101_sqlnametry, "000");
    stopAfter = 7;
    EXPECT_EQ(getsqlname(g, store(), "x", "st_missing", "k", {"k", "v"}, "v", wait), QVariant(" "));
    EXPECT_EQ(shown.size(), 7);
}

TEST_P(ServerPath, StatementsFailAsFailures)
{
    EXPECT_TRUE(sqlrun(g, store(), "UPDATE st.goods SET price = :p WHERE gdsno = 'A2'", {{"p", 3}}));
    EXPECT_FALSE(sqlrun(g, store(), "UPDATE st.nosuch SET x = 1"));
    // A failed statement returns false and also shows this message, which the script records.
    EXPECT_EQ(script.shown().last(), "W通道無法建立,請重新進入");
}

TEST_P(ServerPath, SettingsRowsOnTheServer)
{
    // A name that is not accepted gives -4 on both engines, even on SQLite, where a valid name
    // gives -1. The name is therefore judged before the engine.
    EXPECT_EQ(savesqlmark(g, store(), "VN", "sysmark1"), -4);
    EXPECT_EQ(savesqlmark(g, store(), "VN", "bogus; DROP TABLE x"), -4);
    if (engine() == store::Engine::SQLite) {
        EXPECT_EQ(savesqlmark(g, store(), "VN", "sysmark"), -1);
        EXPECT_EQ(getsqlmark(g, store(), "VN"), -1);
        return;
    }
    // No row exists for this key, which has its own answer, -2.
    EXPECT_EQ(getsqlmark(g, store(), "NOPE"), -2);
    // The text must come back byte for byte: a double-byte character, a byte that is no character,
    // a quote that could end a literal and a zero byte at the very end that could cut the text
    // short.
    QByteArray odd(Globals::kMarkLength, '0');
    odd[0] = '\xA4';
    odd[1] = '\x40';
    odd[2] = '\xFF';   // no character of code page 950
    odd[3] = '\'';
    odd[499] = '\0';
    g._xsysmark5 = odd;
    g._xsysmarkc = QByteArray(Globals::kMarkLength, '1');
    // The quote in the key tests that the key, too, is passed as a value.
    for (const QString& n : sqlmarkNames())
        ASSERT_EQ(savesqlmark(g, store(), "O'Brien", n), 1) << n.toStdString();
    ASSERT_EQ(savesqlmark(g, store(), "O'Brien", "sysmark5"), 1);   // the update of an existing row
    Globals r;
    r._xsysmarkc = "x";   // held text: taken from the server
    ASSERT_EQ(getsqlmark(r, store(), "O'Brien"), 1);
    EXPECT_EQ(r._xsysmark5, odd);
    EXPECT_EQ(r._xsysmarkc, QByteArray(Globals::kMarkLength, '1'));
    EXPECT_EQ(r._xsysmarkd, QByteArray(Globals::kMarkLength, '0'));   // none held: 500 "0"
    EXPECT_EQ(r._xsysmark.size(), Globals::kMarkLength);
}

TEST_P(ServerPath, TableCodePagesPerCode)
{
    // The order counts, because each conversion works on what the previous one left. The name
    // starts in traditional characters, gb2 and XYZ change nothing, and gB must come before big so
    // that big has something to turn back. Letter case in the code is ignored.
    const struct {
        const char* code;
        const char* name;
    } cases[] = {{"gb2", "體育用品"}, {"XYZ", "體育用品"}, {"gB", "体育用品"}, {"big", "體育用品"}, {"GB", "体育用品"}, {"BIG", "體育用品"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(setdb_code(store(), "st.goods", c.code).isOk()) << c.code;
        EXPECT_EQ(store().scalar("SELECT gdsname FROM st.goods WHERE gdsno = 'A1'")->toString(), c.name) << c.code;
    }
    // A changed value wider than its field is refused, naming row and
    // field; nothing of the table changes.
    ASSERT_TRUE(store().run("UPDATE st.goods SET gdsname = '体育', memo = '体育' WHERE gdsno = 'A1'").isOk());
    // Five characters need ten places against the eight of gdsname, so converting this row must
    // fail.
    ASSERT_TRUE(store().run("UPDATE st.goods SET gdsname = '体育用品店' WHERE gdsno = 'A2'").isOk());
    const store::Status s = setdb_code(store(), "st.goods", "big");
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains("gdsname") && s.message().contains("st.goods")) << s.message().toStdString();
    // A1 could be converted without trouble, so its unchanged memo shows that the failure in A2
    // held back the whole table.
    EXPECT_EQ(store().scalar("SELECT memo FROM st.goods WHERE gdsno = 'A1'")->toString(), "体育");
}

VN_INSTANTIATE_ENGINES(ServerPath);

TEST(ServerList, FromTheUsersFiles)
{
    QTemporaryDir dir;
    // The file closes when f goes out of scope, so the text is on disk before serverList reads it.
    auto write = [&](const char* name, const char* text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return dir.filePath(name);
    };
    const QString service = write("service", "# sites\n[clinic]\nhost=db.clinic.lan\nport=5432\n[branch]\nhost = Branch2,db.clinic.lan\n");
    const QString pass = write("pass", "db.clinic.lan:5432:*:vn:x\n*:*:*:vn:y\nbranch2:5432:vn:vn:z\nweird\\:host:1:d:u:p\n/tmp/sock:5432:*:*:s\n");
    // Hosts from both files merge into one sorted list after (local). Branch2 and branch2 count as
    // one, the comma splits two hosts, the escaped colon stays in the name, and the wildcard and
    // the socket path are left out.
    EXPECT_EQ(store::serverList(service, pass), (QStringList{"(local)", "Branch2", "db.clinic.lan", "weird:host"}));
    EXPECT_EQ(store::serverList(dir.filePath("none"), dir.filePath("none")), QStringList{"(local)"});
}

TEST(ServerList, TheFinderShowsItsWaitText)
{
    Globals g;
    g.padMarks();
    test::MessageScript script;
    QStringList servers;
    // No paths are passed here, so the list may depend on the machine, and only (local) is
    // expected for certain.
    EXPECT_TRUE(GetSQLServersList(g, servers));
    EXPECT_TRUE(servers.contains("(local)"));
    EXPECT_EQ(script.shown(), QStringList{"C 尋找可用的 SQL 伺服器 ... 請稍待"});
}

} // namespace
