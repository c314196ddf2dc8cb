// Four stations at once, each on a connection and a thread of its own,
// saving course service records (converted to their sales documents),
// course orders paid on the spot and sales: on both engines no save is
// refused for a lock, and afterwards stock, credit and the course balances
// equal the stored documents' movements.

#include "coursefixture.h"

#include "courses/courseorder.h"
#include "courses/coursepayment.h"
#include "courses/courseservice.h"
#include "courses/courseledger.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace vn;
using store::Decimal;
using store::Status;

namespace {

constexpr int kStations = 4;
constexpr int kEach = 150;   // documents of each family per station

QVariant dec(int v) { return QVariant::fromValue(Decimal(v)); }

class FourStationsTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g()._xtoday = QDate(2026, 3, 10);
        g().setmark({}, courses::m340_cosalcsale, "0");   // an order makes its sales document
        g().setmark({}, courses::m360_nextdate, "0");
        g().setmark("4", courses::m4_397_bonusby, "0");
        g().setmark("", core::m243_cashinmode, "0");
        g().setmark("", core::m285_cashinletter, "K");
        g().setmark("5", trade::m5_159_points, "0");
        g().setmark("5", courses::m5_147_prepay, "0");
        add("st.stock", {{"stno", "W1"}, {"stname", "本倉"}});
        // G1 bills the service, G2 the order's course, G3 is sold.
        for (const char* goods : {"G1", "G2", "G3"}) {
            add("st.goods", {{"goodno", goods}, {"quantity", 100000}, {"nonqty", 0}});
            add("st.dgoods", {{"stno", "W1"}, {"goodno", goods}, {"quantity", 100000}});
        }
        addCourse("C1", "臉部護理", {}, 0, "G1");
        addCourse("C2", "肩頸按摩", {}, 0, "G2");
        for (int i = 0; i < kStations; ++i)
            add("st.ctm", {{"ctmno", customer(i)}, {"ctmname", QStringLiteral("客戶%1").arg(i)}, {"usecredit", 0}});
    }
    static QString customer(int station) { return QStringLiteral("K%1").arg(station + 1); }

    // One station's work: an order of many sessions to serve from, then
    // in turn a service record with its sales document, an order paid in
    // full and a sale, `kEach` times. Every refusal is kept with its step.
    void runStation(int i, QStringList& refusals, qint64& worstMs, std::atomic<int>& rerun)
    {
        core::Globals gs = g();
        auto own = temp().openAnother();
        schema::registerAll(own->catalog());
        own->setRetryNotifier([&rerun](int, const QString&) { ++rerun; });
        store::DataSession session(*own);
        courses::CourseOrder order(gs, session);
        courses::CourseService service(gs, session);
        store::DocumentSet sale(session, trade::sale(gs));
        if (Status s = order.open(); !s)
            return refusals.append(QStringLiteral("open order: ") + s.message());
        if (Status s = service.open(); !s)
            return refusals.append(QStringLiteral("open service: ") + s.message());
        if (Status s = sale.open(); !s)
            return refusals.append(QStringLiteral("open sale: ") + s.message());
        const QString ctm = customer(i);
        QElapsedTimer clock;
        auto timed = [&](const QString& step, auto&& run) {
            clock.start();
            const Status s = run();
            worstMs = std::max(worstMs, clock.elapsed());
            if (!s)
                refusals.append(step + QStringLiteral(": ") + s.message());
            return s.isOk();
        };
        auto saveOrder = [&](int sessions, int price) -> store::Result<QString> {
            if (Status s = order.startNew(); !s)
                return s;
            if (Status s = order.header().setValue("ctmno", ctm); !s)
                return s;
            if (Status s = order.addLine(sessions > 1 ? "C1" : "C2", Decimal(sessions), Decimal(price)); !s)
                return s;
            return order.save();
        };
        QString served;
        timed("first order", [&] {
            auto saved = saveOrder(kEach * 2, 10);
            served = saved ? *saved : QString();
            return saved ? Status::ok() : saved.status();
        });
        if (served.isEmpty())
            return;
        for (int n = 0; n < kEach; ++n) {
            timed(QStringLiteral("service %1").arg(n), [&]() -> Status {
                if (Status s = service.startNew(); !s)
                    return s;
                auto taken = service.customerLeft(ctm);
                if (!taken)
                    return taken.status();
                if (Status s = service.header().setValue("stno", "W1"); !s)
                    return s;
                store::Cursor& l = service.lines();
                if (Status s = l.appendBlank(); !s)
                    return s;
                if (Status s = l.setValues({{"salcno", served}, {"scpkno", 1}, {"cono", "C1"}}); !s)
                    return s;
                [[maybe_unused]] auto left = service.courseLeft(1);
                if (Status s = l.go(1); !s)
                    return s;
                if (Status s = l.setValues({{"tradeqty", dec(1)}, {"saleprice", dec(10)}}); !s)
                    return s;
                if (Status s = service.recomputeTotals(); !s)
                    return s;
                auto saved = service.save();
                if (!saved)
                    return saved.status();
                auto made = service.convert();
                return made ? Status::ok() : made.status();
            });
            timed(QStringLiteral("paid order %1").arg(n), [&]() -> Status {
                auto saved = saveOrder(1, 100);
                if (!saved)
                    return saved.status();
                auto tradeno = own->scalar("SELECT tradeno FROM oi.cosalc WHERE salcno = :s", {{"s", *saved}});
                if (!tradeno)
                    return tradeno.status();
                auto p = courses::openCoursePayment(*own, gs, 3, tradeno->toString().trimmed(), ctm);
                if (!p)
                    return p.status();
                p->cash = p->unpaid;
                courses::recomputeCoursePayment(*p);
                auto paid = courses::confirmCoursePayment(gs, *own, *p, [] { return true; });
                return paid ? Status::ok() : paid.status();
            });
            timed(QStringLiteral("sale %1").arg(n), [&]() -> Status {
                if (Status s = sale.appendNew(); !s)
                    return s;
                if (Status s = sale.header()->setValues({{"ctmno", ctm}, {"stno", "W1"}, {"tradedate", gs._xtoday}, {"exrate", dec(1)}}); !s)
                    return s;
                if (Status s = sale.lines()->appendBlank(); !s)
                    return s;
                if (Status s = sale.lines()->setValues({{"goodno", "G3"}, {"tradeqty", dec(1)}, {"saleprice", dec(30)}}); !s)
                    return s;
                if (Status s = sale.header()->setValues({{"amount", dec(30)}, {"tamount", dec(30)}}); !s)
                    return s;
                auto saved = sale.save();
                return saved ? Status::ok() : saved.status();
            });
        }
    }

    QString text(const QString& sql, const QVariantMap& p = {})
    {
        auto v = store().scalar(sql, p);
        EXPECT_TRUE(v) << v.message().toStdString();
        if (!v)
            return {};
        // An aggregate or a whole REAL comes back as a double ("1e+05" as text).
        if (v->typeId() == QMetaType::Double)
            return Decimal::parse(QString::number(v->toDouble(), 'f', 4))->toString(2);
        return trade::decimalOf(*v).toString(2);
    }
};

TEST_P(FourStationsTest, EveryFamilyAtOnceSavesWithoutALockRefusalAndBalancesMatch)
{
    std::vector<QStringList> refusals(kStations);
    std::vector<qint64> worst(kStations, 0);
    std::atomic<int> rerun{0};   // transactions the server ended for a deadlock, run again
    QElapsedTimer all;
    all.start();
    {
        std::vector<std::thread> stations;
        for (int i = 0; i < kStations; ++i)
            stations.emplace_back([&, i] { runStation(i, refusals[i], worst[i], rerun); });
        for (auto& t : stations)
            t.join();
    }
    // Figures for the reader, never a pass mark.
    std::printf("%d stations x %d of each family: %lld ms in all, worst save %lld ms, %d saves run again\n", kStations, kEach,
                qint64(all.elapsed()), *std::max_element(worst.begin(), worst.end()), rerun.load());
    for (int i = 0; i < kStations; ++i)
        EXPECT_EQ(refusals[i], QStringList()) << "station " << i;

    // Every document stored once: per station one order to serve from,
    // and per round a service, an order and a sale, each with its own
    // sales document.
    const int rounds = kStations * kEach;
    EXPECT_EQ(text("SELECT COUNT(*) FROM oi.cooutp"), QString::number(rounds) + ".00");
    EXPECT_EQ(text("SELECT COUNT(*) FROM oi.cosalc"), QString::number(rounds + kStations) + ".00");
    EXPECT_EQ(text("SELECT COUNT(*) FROM st.outp"), QString::number(3 * rounds + kStations) + ".00");
    EXPECT_EQ(text("SELECT COUNT(*) FROM st.cashin"), QString::number(rounds) + ".00");
    EXPECT_EQ(text("SELECT COUNT(DISTINCT tradeno) FROM st.outp"), text("SELECT COUNT(*) FROM st.outp"));

    // Stock equals its opening less what the stored documents moved: every
    // sale's lines but those billing a service record's sessions, which
    // move no stock; a warehouse by the documents of that warehouse.
    const QString moved = QStringLiteral("(SELECT COALESCE(SUM(l.tradeqty), 0) FROM st.opitem l JOIN st.outp h ON h.tradeno = l.tradeno "
                                         "WHERE l.goodno = :g AND COALESCE(h.tradenoop, '') = '' %1)");
    for (const char* goods : {"G1", "G2", "G3"}) {
        SCOPED_TRACE(goods);
        const QVariantMap g{{"g", goods}};
        EXPECT_EQ(text("SELECT quantity FROM st.goods WHERE goodno = :g", g), text("SELECT 100000 - " + moved.arg(QString()), g));
        EXPECT_EQ(text("SELECT quantity FROM st.dgoods WHERE stno = 'W1' AND goodno = :g", g),
                  text("SELECT 100000 - " + moved.arg("AND h.stno = 'W1'"), g));
        EXPECT_EQ(text("SELECT COALESCE(SUM(quantity), 0) FROM st.dgoods WHERE stno <> 'W1' AND goodno = :g", g),
                  text("SELECT -" + moved.arg("AND h.stno <> 'W1'"), g));
    }
    // Credit in use equals what the customer's documents leave open.
    for (int i = 0; i < kStations; ++i) {
        SCOPED_TRACE(customer(i).toStdString());
        EXPECT_EQ(text("SELECT usecredit FROM st.ctm WHERE ctmno = :c", {{"c", customer(i)}}),
                  text("SELECT COALESCE(SUM(tamount - moneypay - discount), 0) FROM st.outp WHERE ctmno = :c", {{"c", customer(i)}}));
        EXPECT_EQ(text("SELECT COALESCE(SUM(unpay), 0) FROM st.outp WHERE ctmno = :c", {{"c", customer(i)}}),
                  text("SELECT COALESCE(SUM(tamount - moneypay - discount), 0) FROM st.outp WHERE ctmno = :c", {{"c", customer(i)}}));
    }
    // The sessions drawn equal the service lines stored.
    EXPECT_EQ(text("SELECT COALESCE(SUM(shipqty), 0) FROM oi.cositem2"), text("SELECT COALESCE(SUM(tradeqty), 0) FROM oi.coopitem"));
    auto faults = courses::checkCourseLedger(store());
    ASSERT_TRUE(faults) << faults.message().toStdString();
    for (const auto& f : *faults)
        ADD_FAILURE() << f.table.toStdString() << " " << f.key.toStdString() << " " << f.rule.toStdString();
}

VN_INSTANTIATE_ENGINES(FourStationsTest);

} // namespace
