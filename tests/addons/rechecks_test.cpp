// The point and credit rechecks on both engines: only the range changes,
// points come from receipts and prepayments alike (also when the range has
// no receipt), the point stop is not consulted, the credit rounds each
// document at its rate (0 counting as 1), a cancelled run changes nothing,
// a prepayment another station saves during the run is kept, and the
// window runs them with their messages.
#include "prepfixture.h"

#include "addons/points/recheckforms.h"
#include "addons/points/rechecks.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"

#include "addons/prepayments/prepayment.h"
#include "schema/schema.h"
#include "store/datasession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace vn;
using addons::RecheckRange;
using store::Status;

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

// Another station saves a prepayment while the recheck runs: its save
// waits for the recheck's commit and then moves the rebuilt balance, so
// the balance equals the documents' sum and the new points are not lost.
TEST_P(RecheckTest, APrepaymentSavedDuringTheRunIsKept)
{
    g().padMarks();
    g().setmark({}, 252, "0");
    g().setmark({}, 250, "0");
    g().setmark("5", trade::m5_159_points, "1");
    g().setmark("5", 161, "100     ");
    g().setmark("5", 169, "1       ");
    std::promise<void> entered, go;
    std::atomic<bool> saved{false};
    QString failure;
    // The other station has its prepayment of 500 (5 points) on screen.
    std::thread other([&] {
        auto own = temp().openAnother();
        schema::registerAll(own->catalog());
        store::DataSession session(*own);
        addons::PrepaymentDocument doc(g(), session);
        Status filled = doc.open();
        if (filled)
            filled = doc.startNew(QStringLiteral("C1"));
        if (filled)
            filled = doc.header().setValue("cashpay", QVariant::fromValue(store::Decimal(500)));
        if (filled)
            filled = doc.amountsLeft().status();
        entered.set_value();
        go.get_future().wait();
        auto r = filled ? doc.save() : store::Result<QString>(filled);
        if (r)
            saved = true;
        else
            failure = r.message();
    });
    entered.get_future().wait();
    addons::RecheckProgress p;
    bool told = false;
    p.step = [&](int done, int) {
        if (done != 1 || told)
            return;
        // The run is summing: the other station saves now and waits.
        told = true;
        go.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(saved);
    };
    auto r = addons::recheckPoints(store(), g(), {"C1", "C1"}, p);
    if (!told)
        go.set_value();
    other.join();
    ASSERT_TRUE(r) << r.message().toStdString();
    ASSERT_TRUE(saved) << failure.toStdString();
    // 10 − 3 + 2.5 + 7 from before, and 5 from the prepayment saved meanwhile.
    EXPECT_EQ(balances(), "C1:21.5/999 C2:999/999 C3:999/999 C4:999/999");
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.preout WHERE ctmno = 'C1'"), "2");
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
