// A sale made from another document (a course order, a service record, a
// touch check-out) is the sale the sales form stores for the same
// customer, warehouse, lines and prices: its number, lines, costs, stock,
// credit and open balance. On the server a deadlock ended by the server
// while the sale's lines are written runs the save again, and the sale is
// kept once under the number it was to take.

#include "coursefixture.h"

#include "core/numberingkinds.h"
#include "courses/courseorder.h"
#include "courses/courseservice.h"
#include "store/datasession.h"
#include "touch/sales/touchhost.h"
#include "touch/sales/touchsave.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace vn;
using store::Decimal;

namespace {

enum class Source { CourseOrder, CourseService, CheckOut };

// Each case has a customer of its own, so the credit one case uses does not mix with that of
// another.
struct Case {
    const char* name;
    Source source;
    const char* customer;
    const char* costBase;   // main 328: "0" standard cost, "1" the average
};

const Case kCases[] = {
    {"course order", Source::CourseOrder, "K1", "0"},
    {"service record", Source::CourseService, "K2", "1"},
    {"touch check-out", Source::CheckOut, "K3", "0"},
};

class MadeSaleTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Previewed number, order date and check-out date all come from this day, so they agree
        // whenever the test is run.
        g()._xtoday = QDate(2026, 3, 10);
        g().setmark("4", courses::m4_397_bonusby, "0");
        for (const char* c : {"K1", "K2", "K3"})
            add("st.ctm", {{"ctmno", c}, {"ctmname", "王小明"}, {"usecredit", 50}});
        add("st.stock", {{"stno", "W1"}, {"stname", "本倉"}});
        // G1 and G2 kept in stock, SV a service goods, M1 a material.
        add("st.goods", {{"goodno", "G1"}, {"quantity", 20}, {"cost", 30}, {"scost", 25}, {"listprice", 99}});
        add("st.goods", {{"goodno", "G2"}, {"quantity", 20}, {"cost", 12}, {"scost", 10}});
        add("st.goods", {{"goodno", "SV"}, {"quantity", 0}, {"cost", 5}, {"scost", 4}, {"nonqty", 1}});
        add("st.goods", {{"goodno", "M1"}, {"quantity", 20}, {"cost", 3}, {"scost", 2}});
        // Ten in each of the two warehouses adds up to the 20 held in st.goods. SV gets no rows
        // because its quantity is not kept.
        for (const char* w : {"", "W1"})
            for (const char* goods : {"G1", "G2", "M1"})
                add("st.dgoods", {{"stno", w}, {"goodno", goods}, {"quantity", 10}});
        addCourse("C1", "臉部護理", {}, 0, "G1");
        addCourse("C2", "肩頸按摩", {}, 0, "G2");
        addCourse("S1", "足部保養", {}, 0, "SV");
    }

    // The next sales number, as a new sale would take it now.
    QString nextSaleNumber()
    {
        // Preview reads the number without using it up, so the sale made next should receive
        // exactly this one.
        auto next = core::nextDocumentNumber(store(), g(), trade::kSaleKind.numbering, core::CounterUse::Preview, g()._xtoday);
        EXPECT_TRUE(next) << next.message().toStdString();
        return next ? next->trimmed() : QString();
    }

    store::Result<QString> make(const Case& c)
    {
        const QString customer = QString::fromLatin1(c.customer);
        switch (c.source) {
        case Source::CourseOrder: {
            // The order's own save makes its sales document.
            g().setmark({}, courses::m340_cosalcsale, "0");
            // The order comes to 2 x 60 + 3 x 20 = 180, the same goods, quantities and prices that
            // the check-out case uses.
            auto order = courses::writeVisitOrder(store(), g(), {customer, g()._xtoday, {}, {{"C1", Decimal(2), Decimal(60)}, {"C2", Decimal(3), Decimal(20)}}});
            if (!order)
                return order;
            auto sale = store().scalar(QStringLiteral("SELECT tradeno FROM oi.cosalc WHERE salcno = :n"), {{"n", *order}});
            if (!sale)
                return sale.status();
            return sale->toString().trimmed();
        }
        case Source::CourseService: {
            // Set the other way from the course order case, because here the sale is to come from
            // the service record through convert.
            g().setmark({}, courses::m340_cosalcsale, "1");
            auto order = courses::writeVisitOrder(store(), g(), {customer, QDate(2026, 1, 5), {}, {{"S1", Decimal(5), Decimal(100)}}});
            if (!order)
                return order;
            store::DataSession session(store());
            courses::CourseService svc(g(), session);
            if (store::Status s = svc.open(); !s)
                return s;
            EXPECT_TRUE(svc.startNew());
            auto taken = svc.customerLeft(customer);
            EXPECT_TRUE(taken && taken->accepted);
            EXPECT_TRUE(svc.header().setValue("stno", "W1"));
            store::Cursor& l = svc.lines();
            // Whether the customer step already left a line is not assumed; one is added only when
            // there is none.
            if (l.reccount() < 1)
                EXPECT_TRUE(l.appendBlank());
            EXPECT_TRUE(l.go(1));
            // The line first names the order, the order's line and the course, which courseLeft
            // then works from. Quantity and price follow afterwards, so that the values given here
            // are the ones that stand.
            EXPECT_TRUE(l.setValues({{"salcno", *order}, {"scpkno", 1}, {"cono", "S1"}}));
            [[maybe_unused]] auto left = svc.courseLeft(1);
            // courseLeft may have moved the current row, and setValues writes to whichever row is
            // current.
            EXPECT_TRUE(l.go(1));
            EXPECT_TRUE(l.setValues({{"tradeqty", 1}, {"saleprice", 100}}));
            EXPECT_TRUE(svc.materials().appendBlank());
            EXPECT_TRUE(svc.materials().setValues({{"goodno", "M1"}, {"tradeqty", 2}}));
            EXPECT_TRUE(svc.materialEntered(svc.materials().reccount()));
            EXPECT_TRUE(svc.recomputeTotals());
            auto saved = svc.save();
            if (!saved)
                return saved;
            // Saving stores only the service record. convert makes the sale from it and returns
            // the sale's number, which is what the caller compares.
            return svc.convert();
        }
        case Source::CheckOut: {
            touch::TouchHost host;
            host._xtoday = g()._xtoday;
            // The host carries its own date and customer, so both are handed over before the
            // check-out.
            host.fgetkey2 = customer;
            int pkno = 0;
            for (const auto& [goods, qty, price] : {std::tuple{"G1", 2, 60}, std::tuple{"G2", 3, 20}}) {
                touch::TouchLine line;
                line.pkno = line.bpkno = ++pkno;
                line.line_no = Decimal(pkno);
                line.goodno = QString::fromLatin1(goods);
                line.tradeqty = Decimal(qty);
                line.saleprice = line.saleprice2 = Decimal(price);
                line.amount = Decimal(qty * price);
                host.order.appendKeyed(line);
            }
            // Left unpaid because the sale typed for comparison enters no payment, and moneypay
            // and unpay are both compared.
            return touch::checkOut(store(), g(), host, {.paidAtOnce = false});
        }
        }
        // Each source returns inside the switch; this covers the path after it, which the compiler
        // cannot rule out for an enum.
        return store::Result<QString>::fail(QStringLiteral("no such source"));
    }

    // The same sale typed into the sales form: customer, warehouse, date,
    // and each line's goods, quantity and price as the made sale holds them.
    QString sameOnSalesForm(const QString& made)
    {
        store::DataSession session(store());
        trade::TradeDocument doc(g(), session, *trade::tradeVariant(QStringLiteral("output")));
        EXPECT_TRUE(doc.open());
        auto head = store().exec(QStringLiteral("SELECT ctmno, stno, tradedate, taxmark FROM st.outp WHERE tradeno = :t"), {{"t", made}});
        EXPECT_TRUE(head && head->next());
        EXPECT_TRUE(doc.startNew());
        EXPECT_TRUE(doc.header().setValues({{"ctmno", head->value(0)}, {"stno", head->value(1)}, {"tradedate", head->value(2)}}));
        EXPECT_TRUE(doc.customerLeft(true));
        // Set after customerLeft, so that the made sale's tax mark stands whatever the customer
        // step puts there.
        EXPECT_TRUE(doc.header().setValue("taxmark", head->value(3)));
        auto lines = store().exec(QStringLiteral("SELECT goodno, tradeqty, saleprice FROM st.opitem WHERE tradeno = :t ORDER BY line_no"), {{"t", made}});
        EXPECT_TRUE(lines);
        store::Cursor& l = doc.lines();
        while (lines && lines->next()) {
            EXPECT_TRUE(l.appendBlank());
            const int row = l.recno();
            EXPECT_TRUE(l.setValue("goodno", lines->value(0)));
            EXPECT_TRUE(doc.goodsLeft(row, false));
            EXPECT_TRUE(doc.quantityEntered(row));
            // The goods and quantity steps may move the current row and fill in a price. Going
            // back to the row and writing quantity and price last keeps the made sale's figures.
            EXPECT_TRUE(l.go(row));
            EXPECT_TRUE(l.setValues({{"tradeqty", lines->value(1)}, {"saleprice", lines->value(2)}}));
            doc.quantityLeft(row, true);
            doc.priceLeft(row);
        }
        auto saved = doc.save();
        EXPECT_TRUE(saved) << saved.message().toStdString();
        return saved ? *saved : QString();
    }

    // Rows of a query as text, numbers without trailing zeros.
    QStringList rows(const QString& sql, const QVariantMap& p)
    {
        auto q = store().exec(sql, p);
        EXPECT_TRUE(q) << q.message().toStdString();
        QStringList out;
        while (q && q->next()) {
            QStringList cells;
            for (int i = 0; i < q->record().count(); ++i) {
                const QString v = q->value(i).toString().trimmed();
                // A number is written with four places, so a count of 1 reads "1.0000" however the
                // engine returns it. Text with a minus sign, such as an ISO date or a negative
                // number, is left as it came.
                const auto d = Decimal::parse(v);
                cells << (d && !v.contains(u'-') ? d->toString(4) : v);
            }
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList saleOf(const QString& tradeno)
    {
        // The header row comes first and the lines follow, so a sale with at least one line gives
        // two or more entries. The sale's number is left out, since the two sales compared differ
        // in it.
        const QVariantMap t{{"t", tradeno}};
        return rows("SELECT ctmno, stno, tradedate, curtype, amount, tax, tamount, costamt, moneypay, unpay FROM st.outp WHERE tradeno = :t", t)
            + rows("SELECT line_no, goodno, tradeqty, saleprice, cost, tradedate, ctmno, curtype, exrate FROM st.opitem"
                   " WHERE tradeno = :t ORDER BY line_no",
                   t);
    }
    // Stock of every goods in every warehouse and the customer's credit in use.
    QStringList balances(const QString& customer)
    {
        // The fixed sort order matters: moved pairs the rows of two such lists by position.
        return rows("SELECT goodno, quantity FROM st.goods ORDER BY goodno", {})
            + rows("SELECT stno, goodno, quantity FROM st.dgoods ORDER BY stno, goodno", {})
            + rows("SELECT usecredit FROM st.ctm WHERE ctmno = :c", {{"c", customer}});
    }
    // What a sale moved: the balances after less before, as text.
    static QStringList moved(const QStringList& before, const QStringList& after)
    {
        QStringList out;
        for (int i = 0; i < std::min(before.size(), after.size()); ++i) {
            // The last cell is the figure and the cells before it are the key. "G1|20.0000"
            // followed by "G1|18.0000" gives "G1=-2.0000".
            const QStringList b = before[i].split(u'|'), a = after[i].split(u'|');
            const auto bd = Decimal::parse(b.last()), ad = Decimal::parse(a.last());
            QStringList key = a.mid(0, a.size() - 1);
            out << key.join(u'|') + u'=' + (ad && bd ? (*ad - *bd).toString(4) : a.last());
        }
        return out;
    }

    // On the server: the next line written to st.opitem is ended as a deadlock once.
    void armDeadlock()
    {
        ASSERT_TRUE(store().run("CREATE SEQUENCE IF NOT EXISTS st.madesale_seq"));
        // A sequence does not go back when a transaction is rolled back. The first insert draws 1
        // and fails with 40P01, PostgreSQL's code for a deadlock; the repeated save draws 2 and
        // passes. A counter kept in a table would be rolled back too and fail each time.
        ASSERT_TRUE(store().run("CREATE OR REPLACE FUNCTION st.madesale_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                "IF nextval('st.madesale_seq') = 1 THEN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; "
                                "RETURN NEW; END $$"));
        ASSERT_TRUE(store().run("DROP TRIGGER IF EXISTS madesale_once ON st.opitem"));
        ASSERT_TRUE(store().run("CREATE TRIGGER madesale_once BEFORE INSERT ON st.opitem FOR EACH ROW EXECUTE FUNCTION st.madesale_once()"));
        // With false as the last argument the next nextval returns 1 itself, which arms the
        // trigger again for each case.
        ASSERT_TRUE(store().scalar("SELECT setval('st.madesale_seq', 1, false)"));
    }
};

TEST_P(MadeSaleTest, EachSourceStoresTheSaleTheSalesFormStores)
{
    const bool server = engine() == store::Engine::PostgreSQL;
    QList<int> attempts;
    store().setRetryNotifier([&](int attempt, const QString&) { attempts.append(attempt); });
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString customer = QString::fromLatin1(c.customer);
        g().setmark({}, trade::m328_costbase, c.costBase);
        // The service record draws on an order of its own, made first.
        const QString expected = c.source == Source::CourseService ? QString() : nextSaleNumber();
        if (server)
            armDeadlock();
        attempts.clear();
        // Taken before make, so for the service record it also spans the order and the record.
        // Stock or credit that these moved on their own would show as a difference from the typed
        // sale.
        const QStringList before = balances(customer);
        auto made = make(c);
        ASSERT_TRUE(made) << made.message().toStdString();
        const QStringList after = balances(customer);
        if (server)
            EXPECT_EQ(attempts, QList<int>{2}) << "a deadlock is run again";
        if (!expected.isEmpty())
            EXPECT_EQ(*made, expected);
        const QStringList sale = saleOf(*made);
        ASSERT_GE(sale.size(), 2);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM st.outp WHERE tradeno = :t", {{"t", *made}}), QStringList{"1.0000"});

        // The same sale on the sales form, next: numbered after it, and
        // stored, costed and moving stock and credit alike.
        const QStringList formBefore = balances(customer);
        const QString typed = sameOnSalesForm(*made);
        ASSERT_FALSE(typed.isEmpty());
        EXPECT_NE(typed, *made);
        EXPECT_EQ(sale, saleOf(typed));
        // Movements are compared and not balances, because the typed sale starts from stock and
        // credit that the made sale has already changed.
        EXPECT_EQ(moved(before, after), moved(formBefore, balances(customer)));
    }
}

VN_INSTANTIATE_ENGINES(MadeSaleTest);

} // namespace
