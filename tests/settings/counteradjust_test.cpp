// Adjusting the dated counters, on both engines.
#include "trade/documentkinds.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "framework/formenv.h"
#include "settings/counteradjust.h"
#include "store/tabledef.h"
#include "support/recordingdesktop.h"
#include "support/messages.h"
#include "support/storefixture.h"
#include "../core/fixturetables.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::settings;
using vn::store::TableBuilder;

namespace {

// Position in the four edits decides the counter: 0 is oseqno, 1 obseqno, 2 iseqno and 3 ibseqno.
// The tests depend on this order throughout.
class CounterAdjust : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The trade kinds join the numbered kinds at start, as the program does.
        trade::registerNumberingKinds();
        // A skip in the base class returns only from its own SetUp, so it has to be asked for here
        // before the store is used.
        if (IsSkipped())
            return;
        for (const char* t : {"oseqno", "obseqno", "iseqno", "ibseqno"})
            test::createFixtureTable(store(), TableBuilder("st", QString::fromLatin1(t)).c("seqno", 10));
        for (const char* t : {"outp", "outback", "inp", "inpback"})
            test::createFixtureTable(store(), TableBuilder("st", QString::fromLatin1(t)).c("tradeno", 10));
        test::createFixtureTable(store(), TableBuilder("st", "stseqno").c("outseqno", 10));
        // Two periods in one counter table, the later stored first, so a test can see that
        // adjusting 9101 leaves the 9102 row alone.
        for (const char* s : {"91020007", "91010023"})
            ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES (:s)", {{"s", QString::fromLatin1(s)}}));
        ASSERT_TRUE(store().run("INSERT INTO st.iseqno (seqno) VALUES ('9101000003')"));
        // The highest number in use, 30, is above the counter's 23. The lower limit for an
        // adjustment must therefore come from the documents, not from the counter row.
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('A91010030')"));
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('B91019999')"));   // another letter
        g.padMarks();
        g.setmark(QString(), 31, QStringLiteral("0"));
        g.setmark(QString(), core::m241_outpmode, QStringLiteral("3"));
        g.setmark(QString(), core::m284_outpletter, QStringLiteral("A"));
    }
    // Sorted, so that comparisons do not depend on stored order. A failed query gives an empty
    // list.
    QStringList rows(const char* table)
    {
        QStringList out;
        auto q = store().exec(QStringLiteral("SELECT seqno FROM st.%1 ORDER BY seqno").arg(QLatin1String(table)));
        while (q && q->next())
            out.append(q->value(0).toString());
        return out;
    }
    // One ticked edit at the given position; the other three stay as they are constructed.
    static std::array<CounterEdit, 4> only(int i, const QString& number)
    {
        std::array<CounterEdit, 4> e;
        e[size_t(i)] = {true, number};
        return e;
    }
    core::Globals g;
    test::MessageScript msgs;
};

TEST_P(CounterAdjust, SearchShowsEachCountersRowOfThePeriod)
{
    // By month the first four characters count: 91019 finds the same rows as 9101, and 910 is too
    // short to find any. By day, 91010000 is the start of 9101000003 but not of 91010023, so just
    // the third counter shows a row.
    const struct {
        const char* period;
        bool month;
        std::array<const char*, 4> shown;
    } cases[] = {
        {"9101", true, {"91010023", "", "9101000003", ""}},
        {"91019", true, {"91010023", "", "9101000003", ""}},
        {"910", true, {"", "", "", ""}},
        {"91010000", false, {"", "", "9101000003", ""}},
        {"9103", true, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        auto found = searchPeriod(store(), QString::fromLatin1(c.period), c.month);
        ASSERT_TRUE(found);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((*found)[size_t(i)], QString::fromLatin1(c.shown[size_t(i)])) << c.period << " " << i;
    }
}

TEST_P(CounterAdjust, TheNextNumberContinuesFromTheAdjustedOne)
{
    ASSERT_TRUE(writeCounters(store(), g, true, only(0, QStringLiteral("91010050")), [](const QString&) { return true; }));
    // The period's row is changed in place, not added to: there are still two rows, and the one
    // for 9102 keeps its number.
    EXPECT_EQ(rows("oseqno"), (QStringList{"91010050", "91020007"}));
    // The year is counted from 1911, so January 2002 gives 2002 - 1911 = 91 and the period 9101.
    // The counter's 0050 plus one, with the letter A in front, makes A91010051.
    auto next = core::nextDocumentNumber(store(), g, *core::numberingKind("outp"), core::CounterUse::Preview, QDate(2002, 1, 15));
    ASSERT_TRUE(next) << next.message().toStdString();
    EXPECT_EQ(*next, QStringLiteral("A91010051"));
}

TEST_P(CounterAdjust, RefusalsWriteNothing)
{
    const struct {
        const char* what;
        const char* number;
    } cases[] = {{"below a number in use", "91010029"}, {"letters", "9101002X"}, {"the period alone", "9101"}};
    // 91010029 fails because A91010030 is in use; B91019999 has another letter and does not count,
    // or even 91010030 would be refused at the end.
    for (const auto& c : cases) {
        std::array<CounterEdit, 4> e = only(0, QString::fromLatin1(c.number));
        // This second edit is valid by itself. It must stay unwritten too, since one refused
        // number turns down the whole set.
        e[2] = {true, QStringLiteral("9101000009")};
        const store::Status s = writeCounters(store(), g, true, e, [](const QString&) { return true; });
        EXPECT_FALSE(s) << c.what;
        EXPECT_TRUE(s.message().contains(QStringLiteral("銷貨單號"))) << c.what;
        EXPECT_EQ(rows("oseqno"), (QStringList{"91010023", "91020007"})) << c.what;
        EXPECT_EQ(rows("iseqno"), (QStringList{"9101000003"})) << c.what;
    }
    // The highest in use itself is fine: the next takes one more.
    EXPECT_TRUE(writeCounters(store(), g, true, only(0, QStringLiteral("91010030")), [](const QString&) { return true; }));
}

TEST_P(CounterAdjust, ANewPeriodOnlyAfterTheQuestionNothingTickedNothingChanged)
{
    QStringList asked;
    bool yes = false;
    auto ask = [&](const QString& caption) {
        asked.append(caption);
        return yes;
    };
    // Saying no to a new period is not an error: the call succeeds and simply adds no row. The
    // caption passed to the question tells which counter is meant.
    ASSERT_TRUE(writeCounters(store(), g, true, only(1, QStringLiteral("91050004")), ask));
    EXPECT_EQ(asked, QStringList{QStringLiteral("銷退單號")});
    EXPECT_TRUE(rows("obseqno").isEmpty());
    yes = true;
    ASSERT_TRUE(writeCounters(store(), g, true, only(1, QStringLiteral("91050004")), ask));
    EXPECT_EQ(rows("obseqno"), QStringList{QStringLiteral("91050004")});

    // Two ways of meaning no change: a number without its tick, and a tick with only blanks.
    // Neither may raise the question, write a row or count as a refusal.
    std::array<CounterEdit, 4> none;
    none[0] = {false, QStringLiteral("91019999")};
    none[3] = {true, QStringLiteral("   ")};
    asked.clear();
    ASSERT_TRUE(writeCounters(store(), g, true, none, ask));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(rows("oseqno"), (QStringList{"91010023", "91020007"}));
}

TEST_P(CounterAdjust, TheScreenSearchesAsksAndSaysDone)
{
    QTemporaryDir home;
    g.home = home.path();
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, store(), desktop);
    ChgTradeNo screen(env);
    ASSERT_TRUE(screen.start());
    // Searching without a period must fail with a message, and the same screen must remain usable
    // for the proper search that follows.
    EXPECT_FALSE(screen.search());
    EXPECT_EQ(msgs.shown().value(0), QStringLiteral("S 請輸入年月或年月日"));
    screen.setPeriod(QStringLiteral("9101"), true);
    ASSERT_TRUE(screen.search());
    EXPECT_EQ(screen.number(0), QStringLiteral("91010023"));
    screen.setEdit(3, true, QStringLiteral("91080001"));
    // Earlier messages are dropped so that the list compared below holds exactly what confirming
    // shows. The answer is queued beforehand because the question comes up inside confirm.
    msgs.clear();
    msgs.answer(6);
    ASSERT_TRUE(screen.confirm());
    EXPECT_EQ(msgs.shown(), (QStringList{QStringLiteral("Y 無此日期資料,是否新增"), QStringLiteral("S 更新完成")}));
    EXPECT_EQ(rows("ibseqno"), QStringList{QStringLiteral("91080001")});
    EXPECT_TRUE(screen.isReleased());
}

VN_INSTANTIATE_ENGINES(CounterAdjust);

} // namespace
