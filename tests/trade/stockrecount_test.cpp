// The stock recount against what the saves left: after a mixed set of
// stored documents (sales with a service, returns, purchases, purchase
// returns, transfers) the rebuilt stock per warehouse and per goods is
// what the saves had moved; goods without lines end at 0; lines without a
// header count in the blank warehouse; a cancel changes nothing; a save
// from another station while the recount runs is counted.

#include "trade/stockrecount.h"

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "trade/documentkinds.h"

#include <chrono>
#include <future>
#include <ostream>
#include <thread>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Decimal;
using store::Status;

QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

// `list` with the entry `from` replaced by `to`.
QStringList with(QStringList list, const char* from, const char* to)
{
    const qsizetype at = list.indexOf(QLatin1String(from));
    EXPECT_GE(at, 0) << from;
    if (at >= 0)
        list[at] = QLatin1String(to);
    return list;
}

class StockRecountTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        for (int mode : {core::m241_outpmode, core::m263_outbackmode, core::m242_inpmode, core::m264_inpbackmode})
            m_g.setmark("", mode, "1");
        m_g.setmark("5", core::m5_209_tranmode, "1");
        for (const char* g : {"G1", "G2", "N"})
            add("st.goods", {{"goodno", g}});
        add("st.goods", {{"goodno", "SV"}, {"nonqty", 1}});
        ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 9 WHERE goodno = 'N'"));
    }

    struct Line {
        const char* goods;
        const char* qty;
        const char* to = nullptr;   // a transfer line's warehouse
    };
    // Stores one document of `kind` through its document set, on `on` (this test's store when null).
    void save(const store::DocumentKind& kind, const char* number, const char* warehouse, std::initializer_list<Line> lines,
              store::Store* on = nullptr)
    {
        store::DataSession session(on ? *on : store());
        store::DocumentSet doc(session, kind);
        ASSERT_TRUE(doc.open());
        ASSERT_TRUE(doc.appendNew());
        ASSERT_TRUE(doc.header()->setValues({{"stno", warehouse}, {"tradedate", QDate(2026, 12, 1)}}));
        for (const Line& l : lines) {
            ASSERT_TRUE(doc.lines()->appendBlank());
            ASSERT_TRUE(doc.lines()->setValues({{"goodno", l.goods}, {"tradeqty", dec(l.qty)}}));
            if (l.to)
                ASSERT_TRUE(doc.lines()->setValues({{"istno", l.to}, {"stno", warehouse}}));
        }
        auto saved = doc.save(QString::fromLatin1(number));
        ASSERT_TRUE(saved) << saved.message().toStdString();
    }
    // Every warehouse row and every goods quantity, as text.
    QStringList stock()
    {
        QStringList out;
        auto q = store().exec("SELECT stno, goodno, quantity FROM st.dgoods ORDER BY stno, goodno");
        EXPECT_TRUE(q);
        while (q && q->next())
            out << QStringLiteral("%1/%2=%3").arg(q->value(0).toString().trimmed(), q->value(1).toString().trimmed(),
                                                  Decimal::parse(q->value(2).toString())->toString(0));
        auto g = store().exec("SELECT goodno, quantity FROM st.goods ORDER BY goodno");
        EXPECT_TRUE(g);
        while (g && g->next())
            out << QStringLiteral("%1=%2").arg(g->value(0).toString().trimmed(), Decimal::parse(g->value(1).toString())->toString(0));
        return out;
    }
    void mixedDocuments()
    {
        save(purchase(m_g), "P1", "W1", {{"G1", "10"}, {"SV", "4"}, {"G2", "6"}});
        save(sale(m_g), "S1", "W1", {{"G1", "3"}, {"SV", "1"}});
        save(sale(m_g), "S2", "W2", {{"G1", "2"}});
        save(salesReturn(m_g), "B1", "W2", {{"G1", "1"}});
        save(purchaseReturn(m_g), "R1", "W1", {{"G2", "6"}});   // cancels P1's G2: a row at 0
        save(transfer(m_g), "T1", "W1", {{"G1", "4", "W3"}});
    }
    void scramble()
    {
        ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 999"));
        ASSERT_TRUE(store().run("DELETE FROM st.dgoods WHERE goodno = 'G1'"));
        ASSERT_TRUE(store().run("UPDATE st.dgoods SET quantity = 77"));
    }

    core::Globals m_g;
};

TEST_P(StockRecountTest, RebuildsWhatTheSavesMoved)
{
    mixedDocuments();
    QStringList saved = stock();
    // Goods without lines end at 0, with no warehouse row.
    saved = with(saved, "N=9", "N=0");
    EXPECT_TRUE(saved.contains(QStringLiteral("W1/G2=0")));
    EXPECT_TRUE(saved.contains(QStringLiteral("W3/G1=4")));
    EXPECT_TRUE(saved.contains(QStringLiteral("SV=4")));   // the sale left the service's stock alone
    scramble();
    int steps = 0;
    ASSERT_TRUE(recountStock(store(), [&](int, int total) { EXPECT_EQ(total, 3); ++steps; }));
    EXPECT_GT(steps, 1);
    EXPECT_EQ(stock(), saved);

    // Lines without a header count in the blank warehouse and in the goods total.
    add("st.ipitem", {{"tradeno", "GONE"}, {"goodno", "G2"}, {"tradeqty", 5}});
    add("st.ipitem", {{"tradeno", "GONE"}, {"goodno", "X9"}, {"tradeqty", 1}});   // no goods record: a warehouse row only
    ASSERT_TRUE(recountStock(store()));
    QStringList expected = with(saved, "G2=0", "G2=5");
    expected.prepend(QStringLiteral("/X9=1"));
    expected.prepend(QStringLiteral("/G2=5"));
    EXPECT_EQ(stock(), expected);
}

TEST_P(StockRecountTest, ACancelLeavesTheStockAsItWas)
{
    mixedDocuments();
    scramble();
    const QStringList before = stock();
    for (int at : {1, 2, 3}) {
        SCOPED_TRACE(at);
        int asked = 0;
        const Status s = recountStock(store(), {}, [&] { return ++asked >= at; });
        EXPECT_FALSE(s);
        EXPECT_EQ(stock(), before);
    }
}

TEST_P(StockRecountTest, ASaveFromAnotherStationMeanwhileIsCounted)
{
    mixedDocuments();
    QStringList saved = stock();
    std::promise<void> running;
    std::future<void> other;
    std::atomic<bool> storedEarly{false};
    auto progress = [&](int done, int) {
        if (done != 1)
            return;
        // The recount has rebuilt the warehouse rows and still holds the tables.
        other = std::async(std::launch::async, [&] {
            auto own = temp().openAnother();
            own->catalog().addDatabase(schema::stDefinition());
            running.set_value();
            save(purchase(m_g), "P9", "W1", {{"G1", "5"}}, own.get());
            storedEarly = true;
        });
        running.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    ASSERT_TRUE(recountStock(store(), progress));
    ASSERT_TRUE(other.valid());
    other.get();
    saved = with(with(with(saved, "N=9", "N=0"), "W1/G1=3", "W1/G1=8"), "G1=6", "G1=11");
    EXPECT_TRUE(storedEarly);
    EXPECT_EQ(stock(), saved);
}

VN_INSTANTIATE_ENGINES(StockRecountTest);

} // namespace
} // namespace vn::trade
