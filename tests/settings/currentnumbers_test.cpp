// Current numbers typed on the settings screens, on both engines.
#include "trade/documentkinds.h"
#include "addons/addonsscreens.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/workarea.h"
#include "core/numberingkinds.h"
#include "settings/currentnumbers.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/transaction.h"
#include "support/messages.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vn;
using vn::store::TableBuilder;

namespace {

// The typed numbers go through the work areas, which sit on a session, which sits on the store.
// SetUp builds them in that order, and TearDown takes them down in reverse.
class CurrentNumbers : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The areas' kinds join the numbered kinds at start, as the program does.
        trade::registerNumberingKinds();
        addons::registerNumberingKinds();
        // The store may be absent after a skip in the base class, so nothing below may run then.
        if (IsSkipped())
            return;
        test::createFixtureTable(store(), TableBuilder("st", "stseqno").c("outseqno", 10).c("ctmseqno", 10));
        test::createFixtureTable(store(), TableBuilder("st", "outp").c("tradeno", 10));
        test::createFixtureTable(store(), TableBuilder("st", "ctm").c("ctmno", 10));
        // The highest A in use is 12. A0001X is not all digits and A000120 is too long, so neither
        // counts; if the latter did, A00020 would be refused. The blank-letter and letterless
        // numbers form series of their own.
        for (const char* no : {"A00007", "A00012", "B00090", "A0001X", "A000120", " 00040", "00004"})
            ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES (:t)", {{"t", QString::fromLatin1(no)}}));
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('C00003')"));
        session = std::make_unique<store::DataSession>(store());
        areas = std::make_unique<core::WorkAreas>(g, *session);
    }
    void TearDown() override
    {
        // The areas hold on to the session and the session to the store, so they have to go in
        // this order, before the base class closes the store.
        areas.reset();
        session.reset();
        StoreTest::TearDown();
    }
    core::Globals g;
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<core::WorkAreas> areas;
    // A failed query gives the marker text. A table without a record reads as empty instead, which
    // the customer test relies on.
    QString counter(const char* field)
    {
        auto v = store().scalar(QStringLiteral("SELECT %1 FROM st.stseqno").arg(QLatin1String(field)));
        return v ? v->toString() : QStringLiteral("<none>");
    }
};

TEST_P(CurrentNumbers, ANumberBelowOneInUseIsRefusedAndNothingWritten)
{
    const core::NumberingKind* outp = core::numberingKind(QStringLiteral("outp"));
    ASSERT_NE(outp, nullptr);
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {
        {"A00012", true},    // the highest in use: the next is A00013
        {"A00020", true},
        {"A00011", false},
        {"B00089", false},   // another letter has its own series
        {"C00001", true},
        {"A0001X", false},   // not digits
        {" 00039", false},   // a blank letter is a letter of its own
        {" 00040", true},
        {"00003", false},    // no letter at all
        {"", true},
    };
    // A record with a known low value is stored first, so that a refused number can be seen to
    // leave the old one standing.
    ASSERT_TRUE(store().run("INSERT INTO st.stseqno (outseqno) VALUES ('A00001')"));
    // Follows the last accepted number. After a refusal the counter must still equal it; after the
    // last case, the accepted empty text, it is empty as well.
    QString last = QStringLiteral("A00001");
    for (const auto& c : cases) {
        const store::Status s = settings::storeCurrentNumber(*areas, *outp, QStringLiteral("[02]銷貨單號"), QString::fromLatin1(c.typed));
        EXPECT_EQ(bool(s), c.accepted) << c.typed;
        // The refusal must carry the label passed in, because that is how the user finds the field
        // on the screen.
        if (c.accepted)
            last = QString::fromLatin1(c.typed);
        else
            EXPECT_TRUE(s.message().contains(QStringLiteral("[02]銷貨單號"))) << c.typed;
        EXPECT_EQ(counter("outseqno"), last) << c.typed;
    }
    auto current = settings::currentNumber(store(), *outp);
    ASSERT_TRUE(current);
    EXPECT_EQ(*current, last);
}

TEST_P(CurrentNumbers, UncheckedSeriesAreHeldToTheirDocumentsToo)
{
    const core::NumberingKind* ctm = core::numberingKind(QStringLiteral("ctm"));
    ASSERT_NE(ctm, nullptr);
    // No counter record yet: the first write makes it.
    EXPECT_FALSE(settings::storeCurrentNumber(*areas, *ctm, QStringLiteral("[01]客戶資料"), QStringLiteral("C00002")));
    // The refused number must not leave a record behind. The counter still reads empty, so the
    // accepted number after it is the one that creates the record.
    EXPECT_TRUE(counter("ctmseqno").isEmpty());
    EXPECT_TRUE(settings::storeCurrentNumber(*areas, *ctm, QStringLiteral("[01]客戶資料"), QStringLiteral("C00003")));
    EXPECT_EQ(counter("ctmseqno"), QStringLiteral("C00003"));
}

TEST_P(CurrentNumbers, ALockedCounterIsRetriedWithTheLockedMessage)
{
    const core::NumberingKind* outp = core::numberingKind(QStringLiteral("outp"));
    ASSERT_NE(outp, nullptr);
    ASSERT_TRUE(store().run("INSERT INTO st.stseqno (outseqno) VALUES ('A00012')"));
    // This station waits only briefly per attempt; a second one holds the
    // counter table meanwhile.
    store::StoreConfig quick = temp().config;
    // 250 ms against a lock held for 600 ms: the first attempt has to give up while the table is
    // still held, so at least one message is shown before the number gets through.
    quick.busyTimeoutMs = 250;
    auto opened = store::Store::open(quick);
    ASSERT_TRUE(opened);
    auto impatient = std::move(opened.value());
    // A store opened anew does not have the fixture's tables in its catalog, so the two
    // definitions needed here are handed over from the first store.
    for (const auto* t : {"st.stseqno", "st.outp"})
        impatient->catalog().addTable(*store().catalog().table(QLatin1String(t)));
    store::DataSession s2(*impatient);
    core::WorkAreas areas2(g, s2);
    // A marker put here before the retries. It must read the same after the loop, showing that the
    // locked path leaves this shared setting as it found it.
    g.ctablename = QStringLiteral("kept");
    const struct {
        const char* typed;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"A00030", true, "A00030"},
        {"A00011", false, "A00012"},   // still refused below one in use, and nothing written
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store().run("UPDATE st.stseqno SET outseqno = 'A00012'"));
        // The transaction has to be open before the lock statements run, since it is what keeps
        // the lock until the commit in the other thread.
        auto holder = std::make_unique<store::Transaction>(store());
        for (const auto& sql : store().lockTableSql(QStringLiteral("\"st\".\"stseqno\"")))
            ASSERT_TRUE(store().run(sql));
        // The commit comes from a second thread because this one is busy inside the store call.
        // This thread leaves store() alone until the join, so the connection is not used by both
        // at once.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            EXPECT_TRUE(holder->commit());
        });
        test::MessageScript messages;
        const store::Status s = settings::storeCurrentNumber(areas2, *outp, QStringLiteral("[02]銷貨單號"), QString::fromLatin1(c.typed));
        release.join();
        EXPECT_EQ(bool(s), c.accepted) << c.typed;
        ASSERT_FALSE(messages.shown().isEmpty()) << c.typed;
        // Retries may bring the message more than once, so the number is left open. The refusal
        // for A00011 comes back in the status and must not appear among the messages.
        for (const auto& m : messages.shown())
            EXPECT_EQ(m, QStringLiteral("S目前檔案被鎖定,請重試"));
        EXPECT_EQ(counter("outseqno"), QLatin1String(c.stored)) << c.typed;
        // The lock must be given back after a refusal as well as after a write, or the next
        // station would find the counter held.
        EXPECT_FALSE(areas2.isLocked(QStringLiteral("stseqno")));
    }
    EXPECT_EQ(g.ctablename, QStringLiteral("kept"));
}

TEST_P(CurrentNumbers, CashNumbersAndTheSettingsShareTheFirstRecordInTagOrder)
{
    // ga!seqno keeps a record per period; the one stored first is not the
    // first in the order of its tag, and both the settings screen and the
    // cash book must work on the latter.
    test::createFixtureTable(store(), TableBuilder("ga", "seqno").c("seqno", 6).c("casseqno", 10));
    test::createFixtureTable(store(), TableBuilder("oi", "cash").c("tradeno", 10));
    // The later period is stored first on purpose: taking the first stored record would show
    // A00050, taking the first by seqno shows A00007.
    ASSERT_TRUE(store().run("INSERT INTO ga.seqno (seqno, casseqno) VALUES ('202602', 'A00050')"));
    ASSERT_TRUE(store().run("INSERT INTO ga.seqno (seqno, casseqno) VALUES ('202601', 'A00007')"));
    const core::NumberingKind* cash = core::numberingKind(QStringLiteral("cash"));
    ASSERT_NE(cash, nullptr);
    auto shown = settings::currentNumber(store(), *cash);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, QStringLiteral("A00007"));
    ASSERT_TRUE(settings::storeCurrentNumber(*areas, *cash, QStringLiteral("[01]收支單號"), QStringLiteral("A00020")));
    // The cash book takes its number after the settings wrote A00020, so A00021 shows that both
    // worked on the same record. From the other record it would have been A00051.
    auto taken = core::getbotno(store(), QStringLiteral("ga.seqno"), QStringLiteral("casseqno"), QStringLiteral("A"),
                                core::CounterUse::Take, {}, QStringLiteral("oi.cash"), QStringLiteral("tradeno"));
    ASSERT_TRUE(taken) << taken.message().toStdString();
    EXPECT_EQ(*taken, QStringLiteral("A00021"));
    auto q = store().exec("SELECT seqno, casseqno FROM ga.seqno ORDER BY seqno");
    ASSERT_TRUE(q);
    QStringList records;
    while (q->next())
        records << q->value(0).toString() + u'=' + q->value(1).toString();
    // The taken number is written back to 202601 alone; the record for 202602 still has the value
    // it was stored with.
    EXPECT_EQ(records, QStringList({QStringLiteral("202601=A00021"), QStringLiteral("202602=A00050")}));
}

VN_INSTANTIATE_ENGINES(CurrentNumbers);

} // namespace
