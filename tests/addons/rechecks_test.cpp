// The point and credit rechecks on both engines: only the range changes,
// points come from receipts and prepayments alike (also when the range has
// no receipt), the point stop is not consulted, the credit rounds each
// document at its rate (0 counting as 1), a cancelled run changes nothing,
// and the window runs them with their messages.
#include "prepfixture.h"

#include "addons/recheckforms.h"
#include "addons/rechecks.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"

#include <gtest/gtest.h>

using namespace vn;
using addons::RecheckRange;

namespace {

class RecheckTest : public test::PrepTest {
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g().setmark({}, 252, "0");
        for (auto [c, stop] : {std::pair{"C1", 0}, {"C2", 1}, {"C3", 0}, {"C4", 0}})
            add("st.ctm", {{"ctmno", QString::fromLatin1(c)}, {"pointqty", 999}, {"usecredit", 999}, {"stoppoint", stop}});
        // C1: receipts and a prepayment; C2 (stopped): a prepayment only; C3: nothing.
        add("st.cashin", {{"cashino", "R1"}, {"ctmno", "C1"}, {"addpoint", 10}, {"usepoint", 3}, {"totpay", 100}, {"exrate", 0}});
        add("st.cashin", {{"cashino", "R2"}, {"ctmno", "C1"}, {"addpoint", 2.5}, {"usepoint", 0}, {"totpay", 10.5}, {"exrate", 1}});
        add("st.cashin", {{"cashino", "R3"}, {"ctmno", "C4"}, {"addpoint", 1}, {"usepoint", 0}, {"totpay", 1}, {"exrate", 1}});
        add("st.preout", {{"cashino", "P1"}, {"ctmno", "C1"}, {"addpoint", 7}});
        add("st.preout", {{"cashino", "P2"}, {"ctmno", "C2"}, {"addpoint", 4}});
        add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tamount", 100}, {"exrate", 30}});
        add("st.outp", {{"tradeno", "S2"}, {"ctmno", "C1"}, {"tamount", 0.5}, {"exrate", 0}});
        add("st.outp", {{"tradeno", "S3"}, {"ctmno", "C2"}, {"tamount", 10.25}, {"exrate", 2}});
    }
    QString balances()
    {
        QStringList out;
        auto q = store().exec("SELECT ctmno, pointqty, usecredit FROM st.ctm ORDER BY ctmno");
        while (q && q->next())
            out << q->value(0).toString().trimmed() + u':' + QString::number(q->value(1).toDouble()) + u'/' + QString::number(q->value(2).toDouble());
        return out.join(u' ');
    }
};

TEST_P(RecheckTest, PointsComeFromReceiptsAndPrepaymentsOfTheRangeOnly)
{
    struct Case { const char* from; const char* to; const char* result; const char* changed; };
    for (auto c : std::initializer_list<Case>{{"C2", "C3", "C1:999/999 C2:4/999 C3:0/999 C4:999/999", "C2,C3"},
                                              {"", "", "C1:16.5/999 C2:4/999 C3:0/999 C4:1/999", "C1,C4"}}) {
        SCOPED_TRACE(c.from);
        auto r = addons::recheckPoints(store(), g(), {QLatin1String(c.from), QLatin1String(c.to)});
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(balances(), c.result);
        EXPECT_EQ(r->changed.join(u','), c.changed);
    }
}

TEST_P(RecheckTest, CreditRoundsEachDocumentAtItsRate)
{
    auto r = addons::recheckCredit(store(), g(), {"C1", "C2"});
    ASSERT_TRUE(r) << r.message().toStdString();
    // C1: 3000 + round(0.5) = 3001, less 100 + round(10.5) = 111; C2: round(20.5) = 21.
    EXPECT_EQ(balances(), "C1:999/2890 C2:999/21 C3:999/999 C4:999/999");
    EXPECT_EQ(r->customers, 2);
}

TEST_P(RecheckTest, ACancelledRunChangesNothing)
{
    addons::RecheckProgress p;
    p.cancel = std::make_shared<store::CancelFlag>();
    p.cancel->cancel();
    EXPECT_FALSE(addons::recheckPoints(store(), g(), {}, p));
    EXPECT_FALSE(addons::recheckCredit(store(), g(), {}, p));
    EXPECT_EQ(balances(), "C1:999/999 C2:999/999 C3:999/999 C4:999/999");
}

TEST_P(RecheckTest, TheWindowRunsTheRangeItShows)
{
    auto f = open<addons::RecheckForm>(QStringLiteral("chkctmpoint"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("客戶點數檢核計算"));
    EXPECT_EQ(f->range()->xbeginno()->text().trimmed(), "C1");
    EXPECT_EQ(f->range()->xendno()->text().trimmed(), "C4");
    f->range()->xendno()->setText("C1");
    ASSERT_TRUE(f->run());
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("S檢核完畢!")));
    EXPECT_EQ(balances(), "C1:16.5/999 C2:999/999 C3:999/999 C4:999/999");
    shoot(*f, QStringLiteral("chkctmpoint"));
    f->release();
    auto c = open<addons::RecheckForm>(QStringLiteral("chkcredit"));
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->run());
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("S 更新完成")));
    c->release();
}

VN_INSTANTIATE_ENGINES(RecheckTest);

} // namespace
