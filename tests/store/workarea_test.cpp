// Table opening, locking and scratch tables for program code.
#include "fixture_defs.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include "core/workarea.h"
#include "store/buildprogram.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <thread>

using namespace vn;
using store::Status;
using vn::test::StoreTest;

// Fixture on which each test drives WorkAreas through shared state: inputs go into g (ctablename,
// _xtemppath) and into cFld and nFldn, results come back in g._xalias and as cursors in session.
// Tests then check the outcome from both sides, through the cursors and by SQL straight on the
// store.
class WorkAreaTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the store is used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(store::runBuildProgram(store(), vn::test::fixtureSt(), {}));
        // The closing slash matters: a temp path is this text with the alias put straight after
        // it.
        g._xtemppath = tmp.path() + u'/';
        session = std::make_unique<store::DataSession>(store());
        areas = std::make_unique<core::WorkAreas>(g, *session);
    }
    void TearDown() override
    {
        // areas was built on *session and session on the store, so they are released in reverse
        // order before the base fixture is torn down.
        areas.reset();
        session.reset();
        StoreTest::TearDown();
    }
    core::Globals g;
    QTemporaryDir tmp;
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<core::WorkAreas> areas;
};

TEST_P(WorkAreaTest, TempfileNamesAreUniqueAndShaped)
{
    static const QRegularExpression shape(QStringLiteral("^_[0-9A-Z]{9}$"));
    const QString a = areas->tempfile("C");
    const QString b = areas->tempfile("C");
    EXPECT_NE(a, b);
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    // _xalias follows the latest call, so it names b and no longer a.
    EXPECT_EQ(g._xalias, b);
    const QString f = areas->tempfile("F");
    EXPECT_EQ(f, g._xtemppath + g._xalias);
    EXPECT_EQ(areas->tempfile("f"), g._xalias);   // only an upper-case F makes a path
}

TEST_P(WorkAreaTest, CreatedbfMakesAScratchTableAndKeepsTheSelection)
{
    // A table is opened first so that there is a selection for createdbf to keep.
    g.ctablename = "ctm";
    ASSERT_TRUE(areas->openfile());
    const QString path = areas->tempfile("F");
    // The definitions mix the forms accepted: a width on L, a lower-case type, a trailing null and
    // a type spelled as a word. nFldn has to match the number of entries.
    areas->cFld = {"goodno C(20)", "tradeqty N(13,4)", "smark L(1)", "Goodname c(40) null", "n integer"};
    areas->nFldn = 5;
    ASSERT_TRUE(areas->createdbf(path));
    EXPECT_EQ(session->selectedAlias(), QStringLiteral("ctm"));
    store::Cursor* t = session->cursor(g._xalias);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->view().fields.size(), 5);
    EXPECT_EQ(t->view().fields[1].type.notation(), QStringLiteral("N(13,4)"));
    ASSERT_TRUE(t->appendBlank());
    ASSERT_TRUE(t->setValue("goodno", "G1"));
    // Counting by SQL shows that the appended row reached the store, in a table named by the
    // lower-case alias.
    EXPECT_EQ(store().scalar("SELECT count(*) FROM " + store::Dialect::quoted(g._xalias.toLower()))->toInt(), 1);
    // One field: no comma; a bad definition is refused.
    areas->cFld = {"x C(2)"};
    areas->nFldn = 1;
    EXPECT_TRUE(areas->createdbf(areas->tempfile("F")));
    areas->cFld = {"x Q(2)"};
    EXPECT_FALSE(areas->createdbf(areas->tempfile("F")));

    // erasetemp closes it, drops it and deletes the files of its path.
    QFile side(path + ".txt");
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.close();
    // The alias is taken from path because the tempfile calls above have moved g._xalias on to
    // other names.
    const QString alias = QFileInfo(path).fileName().toLower();
    areas->erasetemp(path);
    EXPECT_FALSE(session->isOpen(alias));
    EXPECT_FALSE(QFile::exists(path + ".txt"));
    // The query itself has to fail: a table merely emptied would still answer with 0.
    EXPECT_FALSE(store().scalar("SELECT count(*) FROM " + store::Dialect::quoted(alias)));
    areas->erasetemp(g._xtemppath + "_NOTHING00");   // nothing to delete, nothing said
}

TEST_P(WorkAreaTest, OpenonlyRefusesANameAlreadyOpen)
{
    // Has to exist before the calls whose messages are checked.
    test::MessageScript messages;
    g.ctablename = "st!ctm";
    ASSERT_TRUE(areas->openfile());
    EXPECT_FALSE(areas->openonly());
    ASSERT_EQ(messages.shown().size(), 1);
    // The message repeats ctablename as it was given, database prefix included.
    EXPECT_EQ(messages.shown().first(), QStringLiteral("W檔案使用中(st!ctm)"));
    g.ctablename = "nosuch";
    EXPECT_FALSE(areas->openfile());
}

TEST_P(WorkAreaTest, LockfdbWaitsWithAMessageUntilTheLockIsFree)
{
    test::MessageScript messages;
    g.ctablename = "stseqno";
    ASSERT_TRUE(areas->openfile());
    areas->lockfdb();
    EXPECT_TRUE(messages.shown().isEmpty());   // nobody else holds it: at once, no message
    ASSERT_TRUE(session->selected()->appendBlank());
    ASSERT_TRUE(session->selected()->setValue("outseqno", "A00001"));
    // Released here so that the second station can take the lock; the row just added gives its
    // UPDATE something to change.
    ASSERT_TRUE(areas->unlockdb());

    // A second station holds the lock for a while.
    auto other = temp().openAnother();
    other->catalog().addDatabase(vn::test::fixtureSt());
    auto holder = std::make_unique<store::Transaction>(*other);
    for (const auto& sql : other->lockTableSql("\"st\".\"stseqno\""))
        ASSERT_TRUE(other->run(sql));
    ASSERT_TRUE(other->run("UPDATE st.stseqno SET outseqno = 'A00002'"));
    // Commits from another thread while this one waits in lockfdb. Keep returning assertions out
    // of the stretch up to join, since destroying a joinable std::thread ends the process.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_TRUE(holder->commit());
    });
    areas->lockfdb();
    release.join();
    EXPECT_TRUE(areas->isLocked("stseqno"));
    // Reading A00002 shows that the lock came only after the other station's commit.
    EXPECT_EQ(store().scalar("SELECT outseqno FROM st.stseqno")->toString(), QStringLiteral("A00002"));
    ASSERT_TRUE(areas->unlockdb());
}

TEST_P(WorkAreaTest, LockfdbTellsTheUserBetweenAttemptsUntilItHoldsTheLock)
{
    // A station that waits only briefly per attempt.
    store::StoreConfig quick = temp().config;
    // With 250 ms an attempt against a lock held for 1200 ms, several attempts run out before the
    // commit. Their number depends on timing, so the checks below ask for at least one message and
    // compare the text of each.
    quick.busyTimeoutMs = 250;
    auto impatient = std::move(store::Store::open(quick).value());
    impatient->catalog().addDatabase(vn::test::fixtureSt());
    store::DataSession s2(*impatient);
    // Shares g with the fixture's areas, so the ctablename set next is the one it opens.
    core::WorkAreas areas2(g, s2);
    g.ctablename = "stseqno";
    ASSERT_TRUE(areas2.openfile());

    // The roles are turned round here: the fixture's own store holds the lock and the second one
    // waits.
    auto holder = std::make_unique<store::Transaction>(store());
    for (const auto& sql : store().lockTableSql("\"st\".\"stseqno\""))
        ASSERT_TRUE(store().run(sql));
    ASSERT_TRUE(store().run("INSERT INTO st.stseqno (outseqno) VALUES ('A00007')"));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        EXPECT_TRUE(holder->commit());
    });
    test::MessageScript messages;
    areas2.lockfdb();
    release.join();
    EXPECT_TRUE(areas2.isLocked("stseqno"));
    ASSERT_FALSE(messages.shown().isEmpty());
    for (const auto& m : messages.shown())
        EXPECT_EQ(m, QStringLiteral("S目前檔案被鎖定,請重試"));
    EXPECT_EQ(impatient->scalar("SELECT outseqno FROM st.stseqno")->toString(), QStringLiteral("A00007"));
    ASSERT_TRUE(areas2.unlockdb());
}

TEST_P(WorkAreaTest, GengraphHandsTheChartItsDataText)
{
    // A chart template of two charts and a data table of two months.
    store::TableDef graphxy = store::TableBuilder("st", "graphxy").i("chartno").m("olegraph");
    ASSERT_TRUE(store::runBuildProgram(store(), {QStringLiteral("st"), {vn::test::fixtureCustomer, [graphxy] { return graphxy; }}, {}}, {}));
    ASSERT_TRUE(store().run("INSERT INTO st.graphxy (chartno) VALUES (1), (2)"));
    areas->cFld = {"month C(10)", "sales N(14,2)", "cost N(14,2)"};
    areas->nFldn = 3;
    const QString data = areas->tempfile("F");
    ASSERT_TRUE(areas->createdbf(data));
    // Fetched before the next tempfile call changes g._xalias; from then on the table is named
    // through d->alias().
    store::Cursor* d = session->cursor(g._xalias);
    for (auto row : {QVariantMap{{"month", "一月"}, {"sales", "1200.50"}, {"cost", "800"}}, QVariantMap{{"month", "二月"}, {"sales", "99.4"}, {"cost", "10.6"}}}) {
        ASSERT_TRUE(d->appendBlank());
        ASSERT_TRUE(d->setValues(row));
    }
    test::MessageScript messages;
    const QString out = areas->tempfile("F");
    // The blanks around the field names are deliberate input: both columns must still be found.
    ASSERT_TRUE(areas->Gengraph(d->alias(), 2, "月份", "month", " sales , cost", out, "chart", 2));
    store::Cursor* chart = session->cursor("chart");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->reccount(), 1);   // only chart 2 stays
    ASSERT_TRUE(chart->first());
    EXPECT_EQ(chart->value("chartno").toInt(), 2);
    // Amounts are rounded to whole numbers, so 1200.50 gives 1201, 99.4 gives 99 and 10.6 gives
    // 11. Tabs part the columns, and each line, the last included, ends in CR LF.
    EXPECT_EQ(chart->value("olegraph").toString(), QStringLiteral(" \t月份\r\n一月\t1201\t800\r\n二月\t99\t11\r\n"));
    EXPECT_EQ(messages.shown(), (QStringList{"C圖表整理中,請稍後", "C圖表整理完成"}));
}

// TEST_P bodies run only when instantiated, so a new test of this fixture needs no line of its own
// here.
VN_INSTANTIATE_ENGINES(WorkAreaTest);
