// A table's open order kept in the store and taken up at another station,
// rentals alike; and the check-out: the sale it stores moves stock, credit
// and the counter receipt as a sale of the same lines and amount does,
// lines without goods stay out of it, and a failure at any of its writes
// leaves everything as it was, the open order still on its table.

#include "touch/sales/touchsave.h"

#include "core/numbering.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "touch/sales/touchhost.h"
#include "touch/tables/tableplan.h"
#include "touch/tiles/tileclasses.h"
#include "touch/touchsettings.h"
#include "trade/documentkinds.h"

#include "support/stations.h"
#include "touchfixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <thread>

using namespace vn;
using namespace vn::touch;
using store::Decimal;

namespace {

TouchLine goodsLine(int pkno, const char* goods, const char* qty, const char* price)
{
    TouchLine l;
    l.pkno = pkno;
    l.bpkno = pkno;
    l.line_no = Decimal(pkno);
    l.goodno = QString::fromLatin1(goods);
    l.goodname2 = QStringLiteral("拿鐵") + QString::number(pkno);
    l.tradeqty = Decimal(qty);
    l.saleprice = Decimal(price);
    l.saleprice2 = Decimal(price);
    l.amount = (l.tradeqty * l.saleprice).rounded(0);
    return l;
}

class TouchSaveTest : public test::CheckOutFolderTest {
protected:
    void SetUp() override
    {
        CheckOutFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run("INSERT INTO st.ctm (ctmno, ctmname, usecredit) VALUES ('C1', 'Lin', 100), ('WALK', 'Walk-in', 0)");
        run("INSERT INTO st.goods (goodno, goodname, cost, scost) VALUES ('G1', 'Latte', 30, 25), ('G2', 'Tea', 10, 8)");
        run("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('', 'G1', 10), ('', 'G2', 5)");
        run("UPDATE st.goods SET quantity = 10 WHERE goodno = 'G1'");
        run("UPDATE st.goods SET quantity = 5 WHERE goodno = 'G2'");
        host._xtoday = g._xtoday;
        host.fgetkey2 = QStringLiteral("C1");
        host.order.header.deskno = QStringLiteral("A01");
        host.order.header.taxkind = QStringLiteral("三聯");
        host.getkey[11] = QStringLiteral("三聯");   // the tax kind field: 5% on top
        host.order.appendKeyed(goodsLine(1, "G1", "2", "60"));   // 120
        host.order.appendKeyed(goodsLine(2, "G2", "3", "20"));   // 60
        TouchLine note;                                          // a service charge without goods
        note.goodname2 = kind::service;
        note.okind = kind::service;
        note.tradeqty = Decimal(1);
        note.saleprice = Decimal(20);
        note.amount = Decimal(20);
        host.order.appendKeyed(note);
    }
    // Every row of the tables a check-out touches, as text.
    QString everything()
    {
        QStringList out;
        for (const char* t : {"st.outp", "st.opitem", "st.dgoods", "st.goods", "st.ctm", "st.cashin", "st.cashtra", "oi.toutp", "oi.toitem"}) {
            auto q = store().exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            EXPECT_TRUE(q) << q.message().toStdString();
            QStringList rows;
            while (q && q->next()) {
                QStringList cells;
                for (int i = 0; i < q->record().count(); ++i)
                    cells.append(q->value(i).toString().trimmed());
                rows.append(cells.join(u'|'));
            }
            rows.sort();
            out.append(QLatin1String(t) + u':' + rows.join(u';'));
        }
        return out.join(u'\n');
    }

    // The number the next sale takes, as the numbering previews it now.
    QString nextSaleNumber()
    {
        auto next = core::nextDocumentNumber(store(), g, trade::kSaleKind.numbering, core::CounterUse::Preview, host._xtoday);
        EXPECT_TRUE(next) << next.message().toStdString();
        return next ? next->trimmed() : QString();
    }

    TouchHost host;
    std::optional<Decimal> cash;
};

TEST_P(TouchSaveTest, OpenOrderIsTakenUpAtAnotherStationAndReplacedWhole)
{
    host.order.lines[0].omemo = QStringLiteral(",T01       ,T02       ");
    host.order.lines[0].rate[4] = Decimal("12.5");
    host.order.lines[1].tunitqty = Decimal(3);
    host.order.header.bmaxno = 7;
    host.order.header.taxrate = Decimal(5);
    host.order.header.tradetime = QTime(12, 30, 5);
    host.order.header.tradedate = g._xtoday;
    ASSERT_TRUE(saveOpenOrder(store(), host.order, QStringLiteral("A01")));

    test::StationStore other;
    test::openStation(other, 1, store(), temp());
    auto taken = loadOpenOrder(*other.st, QStringLiteral("A01"));
    ASSERT_TRUE(taken) << taken.message().toStdString();
    ASSERT_TRUE(taken->has_value());
    const TouchOrder& o = **taken;
    EXPECT_EQ(o.header.tradeno, "A01");
    EXPECT_EQ(o.header.deskno, "A01");
    EXPECT_EQ(o.header.iMaxno, 3);
    EXPECT_EQ(o.header.bmaxno, 7);
    EXPECT_EQ(o.header.taxkind, "三聯");
    EXPECT_EQ(o.header.tradedate, g._xtoday);
    EXPECT_EQ(o.header.tradetime, QTime(12, 30, 5));
    ASSERT_EQ(o.lines.size(), 3);
    EXPECT_EQ(o.lines[0].goodno, "G1");
    EXPECT_EQ(o.lines[0].tradeqty, Decimal(2));
    EXPECT_EQ(o.lines[0].omemo, ",T01       ,T02");
    EXPECT_EQ(o.lines[0].rate[4], Decimal("12.5"));
    EXPECT_EQ(o.lines[1].tunitqty, Decimal(3));
    EXPECT_EQ(o.lines[2].okind, kind::service);
    EXPECT_EQ(o.lines[2].pkno, 3);
    EXPECT_EQ(o.current, 2);

    // The other station changes the order; saving replaces the table's rows whole.
    TouchOrder changed = **taken;
    changed.removeKeys({1});
    ASSERT_TRUE(saveOpenOrder(*other.st, changed, QStringLiteral("A01")));
    auto again = loadOpenOrder(store(), QStringLiteral("A01"));
    ASSERT_TRUE(again && again->has_value());
    EXPECT_EQ((*again)->lines.size(), 2);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "1");

    // Another table's order stays apart; dropping one leaves the other.
    TouchOrder empty;
    ASSERT_TRUE(saveOpenOrder(store(), empty, QStringLiteral("B02")));
    ASSERT_TRUE(dropOpenOrder(store(), QStringLiteral("A01")));
    auto gone = loadOpenOrder(*other.st, QStringLiteral("A01"));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->has_value());
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toitem"), "0");
    auto b = loadOpenOrder(store(), QStringLiteral("B02"));
    ASSERT_TRUE(b && b->has_value());
    EXPECT_TRUE(dropOpenOrder(store(), QStringLiteral("none")));   // nothing to drop is no failure

    EXPECT_EQ(saveOpenOrder(store(), host.order, QStringLiteral("  ")).message(), "S 請先選擇桌號");
}

// Two stations on one table, step by step: whoever took the order up before
// the other put it down is refused, and nothing of the other's is lost.
TEST_P(TouchSaveTest, AStaleTableOrderIsRefusedAndTakenUpAgain)
{
    test::StationStore other;
    test::openStation(other, 1, store(), temp());
    auto goodsOf = [&](const QString& table) {
        QStringList out;
        auto held = loadOpenOrder(store(), table);
        EXPECT_TRUE(held);
        if (held && held->has_value())
            for (const TouchLine& l : (*held)->lines)
                out << l.goodno + u'x' + l.tradeqty.toString(0);
        return out;
    };
    const QString conflict = QStringLiteral("資料已被其他使用者修改,無法存檔");
    // Both take up the empty table; the first to put it down stands.
    TouchHost one, two;
    ASSERT_TRUE(takeUpOrder(store(), one, "A01"));
    ASSERT_TRUE(takeUpOrder(*other.st, two, "A01"));
    one.order.appendKeyed(goodsLine(1, "G1", "2", "60"));
    two.order.appendKeyed(goodsLine(1, "G2", "1", "20"));
    ASSERT_TRUE(putDownOrder(store(), one, "A01"));
    const store::Status late = putDownOrder(*other.st, two, "A01");
    EXPECT_TRUE(late.isConflict());
    EXPECT_EQ(late.message(), conflict);
    EXPECT_EQ(goodsOf("A01"), QStringList({"G1x2"}));
    // The refused station now holds what the table holds, and goes on from it.
    ASSERT_EQ(two.order.lines.size(), 1);
    EXPECT_EQ(two.order.lines[0].goodno, "G1");
    two.order.appendKeyed(goodsLine(2, "G2", "1", "20"));
    ASSERT_TRUE(putDownOrder(*other.st, two, "A01"));
    EXPECT_EQ(goodsOf("A01"), QStringList({"G1x2", "G2x1"}));
    // The station that saved first is stale now: neither its save nor its
    // emptied order drops the other's line.
    struct Case {
        const char* what;
        bool empty;
    };
    for (const Case c : {Case{"save", false}, Case{"empty", true}}) {
        SCOPED_TRACE(c.what);
        TouchHost stale = one;
        if (c.empty)
            stale.order.lines.clear();
        else
            stale.order.appendKeyed(goodsLine(3, "G1", "5", "60"));
        EXPECT_TRUE(putDownOrder(store(), stale, "A01").isConflict());
        EXPECT_EQ(goodsOf("A01"), QStringList({"G1x2", "G2x1"}));
        EXPECT_EQ(stale.order.lines.size(), 2);
    }
    // Saving again from its own last save needs no new read.
    ASSERT_TRUE(putDownOrder(*other.st, two, "A01"));
    two.order.lines.clear();
    ASSERT_TRUE(putDownOrder(*other.st, two, "A01"));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "0");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toitem"), "0");
}

// Two stations putting down one empty table's new order at once: one is
// stored, the other refused as stale, never told the number is another
// table's.
TEST_P(TouchSaveTest, SimultaneousSavesOfOneTableStoreOneOrder)
{
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        run("DELETE FROM oi.toitem");
        run("DELETE FROM oi.toutp");
        std::vector<store::Status> results(2);
        std::vector<std::thread> stations;
        std::atomic<int> ready{0};
        for (int i = 0; i < 2; ++i)
            stations.emplace_back([&, i] {
                auto own = temp().openAnother();
                schema::registerAll(own->catalog());
                TouchHost h;
                const store::Status up = takeUpOrder(*own, h, "A01");
                h.order.appendKeyed(goodsLine(1, i == 0 ? "G1" : "G2", "1", "10"));
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                results[i] = up ? putDownOrder(*own, h, "A01") : up;
            });
        for (auto& t : stations)
            t.join();
        const int stored = int(std::count_if(results.begin(), results.end(), [](const store::Status& s) { return s.isOk(); }));
        EXPECT_EQ(stored, 1) << results[0].message().toStdString() << " / " << results[1].message().toStdString();
        for (const store::Status& s : results)
            if (!s)
                EXPECT_TRUE(s.isConflict()) << s.message().toStdString();
        EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "1");
        EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toitem"), "1");
    }
}

TEST_P(TouchSaveTest, RentalKeepsItsOwnTables)
{
    host.rental.header.ctmno = QStringLiteral("C1");
    TouchLine l = goodsLine(1, "G1", "1", "100");
    l.rentqty = Decimal(2);
    l.unitp = Decimal("50.5");
    host.rental.appendKeyed(l);
    ASSERT_TRUE(saveRental(store(), host.rental, QStringLiteral("R7")));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "0");
    test::StationStore other;
    test::openStation(other, 1, store(), temp());
    auto r = loadRental(*other.st, QStringLiteral("R7"));
    ASSERT_TRUE(r && r->has_value());
    EXPECT_EQ((*r)->header.ctmno, "C1");
    ASSERT_EQ((*r)->lines.size(), 1);
    EXPECT_EQ((*r)->lines[0].rentqty, Decimal(2));
    EXPECT_EQ((*r)->lines[0].unitp, Decimal("50.5"));
    ASSERT_TRUE(dropRental(store(), QStringLiteral("R7")));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.trentitem"), "0");
}

TEST_P(TouchSaveTest, CheckOutStoresTheSaleWithItsStockCreditAndReceipt)
{
    ASSERT_TRUE(saveOpenOrder(store(), host.order, QStringLiteral("A01")));
    auto sale = checkOut(store(), g, host, {.table = QStringLiteral("A01"), .paidAtOnce = true, .cash = Decimal(300)});
    ASSERT_TRUE(sale) << sale.message().toStdString();
    const QString no = *sale;
    EXPECT_TRUE(no.startsWith(u'T')) << no.toStdString();
    const QString where = QStringLiteral(" WHERE tradeno = '%1'").arg(no);

    // The order's amount (its service charge included) and its 5% tax.
    EXPECT_EQ(cell("SELECT ctmno FROM st.outp" + where), "C1");
    EXPECT_EQ(cell("SELECT amount FROM st.outp" + where), "200");
    EXPECT_EQ(cell("SELECT tax FROM st.outp" + where), "10");
    EXPECT_EQ(cell("SELECT tamount FROM st.outp" + where), "210");
    EXPECT_EQ(cell("SELECT tradedate FROM st.outp" + where), "2026-12-30");
    EXPECT_EQ(cell("SELECT taxmark FROM st.outp" + where), "1");   // tax added on top
    EXPECT_EQ(cell("SELECT curtype FROM st.outp" + where), "NTD");
    EXPECT_EQ(cell("SELECT remark FROM st.outp" + where), "找零:90");
    // Goods lines only, numbered afresh, costed by the average cost.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.opitem" + where), "2");
    EXPECT_EQ(cell("SELECT goodno FROM st.opitem" + where + " AND line_no = 2"), "G2");
    EXPECT_EQ(cell("SELECT costamt FROM st.outp" + where), "90");
    // Stock as the sale kind moves it.
    EXPECT_EQ(cell("SELECT quantity FROM st.dgoods WHERE goodno = 'G1'"), "8");
    EXPECT_EQ(cell("SELECT quantity FROM st.dgoods WHERE goodno = 'G2'"), "2");
    // Paid at once: one receipt settles the 210 (90 change), credit back where it was.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.cashin"), "1");
    EXPECT_EQ(cell("SELECT cashpay FROM st.cashin"), "210");
    EXPECT_EQ(cell("SELECT moneypay FROM st.outp" + where), "210");
    EXPECT_EQ(cell("SELECT unpay FROM st.outp" + where), "0");
    EXPECT_EQ(cell("SELECT usecredit FROM st.ctm WHERE ctmno = 'C1'"), "100");
    // The table is free and the screen's order empty.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "0");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toitem"), "0");
    EXPECT_TRUE(host.order.lines.isEmpty());
}

// Paid at once, the sale takes its credit up and the receipt gives it back
// in the customer's one row: the credit ends as the sale's move and then
// the receipt's would leave it (each rounded as it is taken), and a
// credit the sale's move alone would carry past the field's width is
// refused though the receipt would bring it back, storing nothing.
TEST_P(TouchSaveTest, PaidAtOnceTheCreditEndsAsTheSaleAndItsReceiptMoveIt)
{
    struct Case {
        const char* credit;
        const char* rate;
        const char* after;   // nullptr: refused
    };
    const auto credit = [&] {
        auto v = store().scalar(QStringLiteral("SELECT usecredit FROM st.ctm WHERE ctmno = 'C1'"));
        EXPECT_TRUE(v) << v.message().toStdString();
        const auto d = v ? Decimal::parse(v->toString()) : std::nullopt;
        return d ? d->toString(3) : QString();
    };
    // At 1.0123 the sale takes up 212.583 and the receipt, in whole units, gives back 213.
    for (const Case& c : {Case{"100", "1", "100.000"}, Case{"100", "1.0123", "99.583"}, Case{"-5000.5", "1", "-5000.500"},
                          Case{"9999999899.999", "1", nullptr}}) {
        SCOPED_TRACE(std::string(c.credit) + " at " + c.rate);
        run(QStringLiteral("UPDATE st.ctm SET usecredit = %1 WHERE ctmno = 'C1'").arg(QLatin1String(c.credit)));
        const QString before = everything();
        TouchHost h = host;
        h.order.header.exrate = Decimal(c.rate);
        auto sale = checkOut(store(), g, h, {.paidAtOnce = true, .cash = Decimal(300)});
        if (!c.after) {
            EXPECT_FALSE(sale);
            EXPECT_EQ(everything(), before);
            continue;
        }
        ASSERT_TRUE(sale) << sale.message().toStdString();
        EXPECT_EQ(credit(), QLatin1String(c.after));
        EXPECT_EQ(cell("SELECT unpay FROM st.outp WHERE tradeno = '" + *sale + "'"), "0");
    }
}

// The sale and its receipt fall in the month the customer's closing day
// gives: a day of 25 moves the 30th into the next month; none (0) keeps
// the sale's own.
TEST_P(TouchSaveTest, TheSaleAndItsReceiptTakeTheCustomersMonth)
{
    struct Case {
        const char* debtday;
        const char* month;
    };
    for (const Case& c : {Case{"25", "2701"}, Case{"0", "2612"}}) {
        SCOPED_TRACE(c.debtday);
        for (const char* t : {"st.cashtra", "st.cashin", "st.opitem", "st.outp"})
            run(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        run(QStringLiteral("UPDATE st.ctm SET debtday = %1 WHERE ctmno = 'C1'").arg(QLatin1String(c.debtday)));
        TouchHost kept = host;
        auto sale = checkOut(store(), g, host, {.paidAtOnce = true, .cash = Decimal(300)});
        ASSERT_TRUE(sale) << sale.message().toStdString();
        EXPECT_EQ(cell(QStringLiteral("SELECT monthsec FROM st.outp WHERE tradeno = '%1'").arg(*sale)), c.month);
        EXPECT_EQ(cell("SELECT monthsec FROM st.cashin"), c.month);
        host = kept;
    }
}

TEST_P(TouchSaveTest, CheckOutOnCreditAndTheWalkInCustomer)
{
    host.fgetkey2.clear();
    g.settsmark(QStringLiteral("j"), tsj_201_walkin, QStringLiteral("WALK      "));
    ASSERT_EQ(TouchSettings(g).walkInCustomer(), "WALK");
    auto sale = checkOut(store(), g, host, {.paidAtOnce = false});
    ASSERT_TRUE(sale) << sale.message().toStdString();
    EXPECT_EQ(cell("SELECT ctmno FROM st.outp"), "WALK");
    EXPECT_EQ(cell("SELECT unpay FROM st.outp"), "210");
    EXPECT_EQ(cell("SELECT usecredit FROM st.ctm WHERE ctmno = 'WALK'"), "210");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.cashin"), "0");

    // The next check-out takes the next number.
    host.order.appendKeyed(goodsLine(1, "G1", "1", "60"));
    auto next = checkOut(store(), g, host, {.paidAtOnce = false});
    ASSERT_TRUE(next) << next.message().toStdString();
    EXPECT_NE(*next, *sale);
}

TEST_P(TouchSaveTest, RefusalsWriteNothing)
{
    ASSERT_TRUE(saveOpenOrder(store(), host.order, QStringLiteral("A01")));
    const QString before = everything();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"no goods lines", [this] { host.order.removeKeys({1, 2}); }, "S 尚未點選任何商品,無法結帳"},
        {"no customer and no walk-in", [this] { host.fgetkey2.clear(); }, "S 請輸入客戶編號"},
        {"customer not on file", [this] { host.fgetkey2 = QStringLiteral("C9"); }, "S 客戶 C9 不存在"},
        {"negative cash", [this] { cash = Decimal(-1); }, "S收現金額不可為負數"},
        {"less cash than due", [this] { cash = Decimal(200); }, "S 收現金額不足,尚差 10"},
        {"hand-typed sale numbers", [this] { g.setmark("", core::m241_outpmode, "1"); },
         "S 銷貨單號由使用者輸入,無法結帳"},
        {"receipts numbered by hand", [this] { g.setmark("", core::m243_cashinmode, "1"); },
         "S 此功能收款單單號需選擇自動流水號"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TouchHost kept = host;
        c.arrange();
        auto sale = checkOut(store(), g, host, {.table = QStringLiteral("A01"), .cash = cash});
        EXPECT_FALSE(sale);
        EXPECT_EQ(sale.message(), QString::fromUtf8(c.message));
        cash.reset();
        EXPECT_EQ(everything(), before);
        host = kept;
        g.setmark("", core::m241_outpmode, "0");
        g.setmark("", core::m243_cashinmode, "0");
    }
}

// The points the receipt records: by the sale's total for the ordinary
// tiles, by the lines for the loyalty-points tile, and the customer's
// balance moved by exactly that in the check-out's transaction.
TEST_P(TouchSaveTest, CheckOutRecordsThePointsOnTheReceipt)
{
    g.setmark("5", trade::m5_159_points, "1");
    g.setmark("5", 161, "100     ");   // 100 of the total earn 1 point
    g.setmark("5", 169, "1       ");
    g.setmark("", trade::m358_pointshort, "0");
    run("UPDATE st.ctm SET pointqty = 8 WHERE ctmno = 'C1'");
    const TotalsCopy pointsTile = tileClass(TileClass::thobjmp).sale.totals;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        TotalsCopy totals;
        const char* earned;
        const char* redeemed;
        const char* balance;     // the customer's points after the check-out; blank: refused
    };
    const TouchHost start = host;
    const Case cases[] = {
        {"the total earns", [] {}, TotalsCopy{}, "2", "0", "10"},
        {"a customer who collects none", [this] { run("UPDATE st.ctm SET stoppoint = 1 WHERE ctmno = 'C1'"); }, TotalsCopy{}, "0", "0", "8"},
        {"the lines carry them",
         [this] {
             host.order.lines[0].pointqty = Decimal(5);       // 2 units at 5
             host.order.lines[1].pointqty = Decimal("-2.5");  // 3 units taking 2.5 off each: 7.5, rounded 8
         },
         pointsTile, "10", "8", "10"},
        {"a gift taken for points only, nothing to pay",
         [this] {
             host.order.removeKeys({2, 3});
             host.order.lines[0].saleprice = Decimal(0);
             host.order.lines[0].pointqty = Decimal(-4);      // 2 units: 8 off
         },
         pointsTile, "0", "8", "0"},
        {"more taken off than held", [this] { host.order.lines[0].pointqty = Decimal(-5); }, pointsTile, "", "", ""},
        {"the add-on off", [this] { g.setmark("5", trade::m5_159_points, "0"); host.order.lines[0].pointqty = Decimal(5); },
         pointsTile, "0", "0", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host = start;
        run("DELETE FROM st.cashtra");
        run("DELETE FROM st.cashin");
        run("UPDATE st.ctm SET pointqty = 8, stoppoint = 0 WHERE ctmno = 'C1'");
        g.setmark("5", trade::m5_159_points, "1");
        c.arrange();
        CheckedOut done;
        auto sale = checkOut(store(), g, host, {.totals = c.totals}, &done);
        if (QLatin1String(c.balance).isEmpty()) {
            EXPECT_FALSE(sale);
            EXPECT_EQ(sale.message(), QStringLiteral("S點數不足"));
            EXPECT_EQ(cell("SELECT COUNT(*) FROM st.cashin"), "0");
            EXPECT_EQ(cell("SELECT pointqty FROM st.ctm WHERE ctmno = 'C1'"), "8");
            continue;
        }
        ASSERT_TRUE(sale) << sale.message().toStdString();
        EXPECT_EQ(done.points.earned, Decimal(c.earned));
        EXPECT_EQ(done.points.redeemed, Decimal(c.redeemed));
        EXPECT_EQ(cell("SELECT COUNT(*) FROM st.cashin"), "1");
        if (done.points.on) {
            EXPECT_EQ(cell("SELECT addpoint FROM st.cashin"), c.earned);
            EXPECT_EQ(cell("SELECT usepoint FROM st.cashin"), c.redeemed);
        }
        EXPECT_EQ(cell("SELECT pointqty FROM st.ctm WHERE ctmno = 'C1'"), c.balance);
        if (done.points.on && done.points.collects)
            EXPECT_EQ(done.points.after().toString(0), QString::fromLatin1(c.balance));
    }
}

// The cash window's figures are the check-out's own.
TEST_P(TouchSaveTest, TheOfferIsWhatTheCheckOutTakes)
{
    g.setmark("5", trade::m5_159_points, "1");
    g.setmark("5", 161, "100     ");
    g.setmark("5", 169, "1       ");
    run("UPDATE st.ctm SET pointqty = 3 WHERE ctmno = 'C1'");
    auto offer = checkOutOffer(store(), g, host, {});
    ASSERT_TRUE(offer) << offer.message().toStdString();
    EXPECT_EQ(offer->due, Decimal(210));
    EXPECT_EQ(offer->points.available, Decimal(3));
    EXPECT_EQ(offer->points.earned, Decimal(2));
    CheckedOut done;
    auto sale = checkOut(store(), g, host, {.cash = Decimal(500)}, &done);
    ASSERT_TRUE(sale) << sale.message().toStdString();
    EXPECT_EQ(done.due, Decimal(210));
    EXPECT_EQ(done.cash, Decimal(500));
    EXPECT_EQ(done.change, Decimal(290));
    EXPECT_FALSE(done.receipt.isEmpty());
    EXPECT_EQ(cell("SELECT cashpay FROM st.cashin"), "210");
    EXPECT_EQ(cell("SELECT remark FROM st.outp"), "找零:290");
    EXPECT_EQ(cell("SELECT pointqty FROM st.ctm WHERE ctmno = 'C1'"), "5");
}

// A failure forced at each write of the check-out: nothing stays of it.
TEST_P(TouchSaveTest, FailureAtAnyWriteLeavesTheOpenOrder)
{
    ASSERT_TRUE(saveOpenOrder(store(), host.order, QStringLiteral("A01")));
    const bool server = engine() == store::Engine::PostgreSQL;
    if (server)
        run("CREATE OR REPLACE FUNCTION st.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql");
    const QString before = everything();
    // The sale's number is taken inside the check-out's save: a failure
    // gives it to the next check-out.
    const QString number = nextSaleNumber();
    ASSERT_FALSE(number.isEmpty());
    const char* writes[][2] = {{"INSERT", "st.outp"}, {"INSERT", "st.opitem"}, {"UPDATE", "st.outp"},  {"UPDATE", "st.dgoods"},
                               {"UPDATE", "st.ctm"},  {"DELETE", "oi.toitem"}, {"DELETE", "oi.toutp"}, {"INSERT", "st.cashin"},
                               {"INSERT", "st.cashtra"}};
    for (const auto& w : writes) {
        const QString event = QLatin1String(w[0]), table = QLatin1String(w[1]);
        SCOPED_TRACE(QString(event + u' ' + table).toStdString());
        if (server)
            run(QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION st.vn_forced()").arg(event, table));
        else
            run(QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(event, table));
        const TouchHost kept = host;
        auto sale = checkOut(store(), g, host, {.table = QStringLiteral("A01")});
        EXPECT_FALSE(sale);
        EXPECT_TRUE(sale.message().contains(QStringLiteral("forced"))) << sale.message().toStdString();
        EXPECT_EQ(host.order.lines.size(), kept.order.lines.size());
        run(server ? QStringLiteral("DROP TRIGGER vn_forced ON %1").arg(table) : QStringLiteral("DROP TRIGGER temp.vn_forced"));
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(nextSaleNumber(), number);
        auto open = loadOpenOrder(store(), QStringLiteral("A01"));
        ASSERT_TRUE(open && open->has_value());
        EXPECT_EQ((*open)->lines.size(), 3);
    }
    // With the failures gone the same order checks out, under the number
    // none of the failed ones kept, and its receipt settles that sale.
    auto sale = checkOut(store(), g, host, {.table = QStringLiteral("A01")});
    ASSERT_TRUE(sale) << sale.message().toStdString();
    EXPECT_EQ(*sale, number);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.outp"), "1");
    EXPECT_EQ(cell("SELECT tradeno FROM st.cashtra"), number);
    EXPECT_EQ(cell("SELECT unpay FROM st.outp"), "0");
}

// On the server a deadlock ended by the server after the sale is written
// (while the receipt settles it) runs the whole check-out again: the sale
// and its receipt are stored once, under the number the first attempt took.
TEST_P(TouchSaveTest, ADeadlockedCheckOutWithItsReceiptIsStoredOnce)
{
    if (engine() != store::Engine::PostgreSQL)
        GTEST_SKIP() << "the server's own deadlock";
    ASSERT_TRUE(saveOpenOrder(store(), host.order, QStringLiteral("A01")));
    run("CREATE SEQUENCE st.vn_once_seq");
    run("CREATE FUNCTION st.vn_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF nextval('st.vn_once_seq') = 1 THEN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; RETURN NEW; END $$");
    run("CREATE TRIGGER vn_once BEFORE INSERT ON st.cashtra FOR EACH ROW EXECUTE FUNCTION st.vn_once()");
    QList<int> attempts;
    store().setRetryNotifier([&](int attempt, const QString&) { attempts.append(attempt); });
    const QString number = nextSaleNumber();
    auto sale = checkOut(store(), g, host, {.table = QStringLiteral("A01"), .cash = Decimal(300)});
    ASSERT_TRUE(sale) << sale.message().toStdString();
    EXPECT_EQ(attempts, QList<int>{2});
    EXPECT_EQ(*sale, number);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.outp"), "1");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.opitem"), "2");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.cashin"), "1");
    EXPECT_EQ(cell("SELECT tradeno FROM st.cashtra"), number);
    EXPECT_EQ(cell("SELECT moneypay FROM st.outp"), "210");
    EXPECT_EQ(cell("SELECT remark FROM st.outp"), "找零:90");
    EXPECT_EQ(cell("SELECT quantity FROM st.dgoods WHERE goodno = 'G1'"), "8");
    EXPECT_EQ(cell("SELECT usecredit FROM st.ctm WHERE ctmno = 'C1'"), "100");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "0");
    // The counter moved once: the next sale is numbered after this one.
    EXPECT_NE(nextSaleNumber(), number);
    host.order.appendKeyed(goodsLine(1, "G1", "1", "60"));
    auto next = checkOut(store(), g, host, {.paidAtOnce = false});
    ASSERT_TRUE(next) << next.message().toStdString();
    EXPECT_EQ(cell("SELECT COUNT(*) FROM st.outp"), "2");
}

VN_INSTANTIATE_ENGINES(TouchSaveTest);

} // namespace
