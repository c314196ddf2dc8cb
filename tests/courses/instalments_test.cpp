// Instalment plans and their collection, on both engines: due dates over
// month ends, leap years, quarters and years; the whole-unit split; keys
// that continue over re-fills and copies; the refusals that keep collected
// instalments; and the instalment lines of a receipt: the fill's order,
// open remainders, two orders with the same key on one receipt, re-filling
// an edited receipt, with the ledger check after each save and delete.

#include "coursefixture.h"

#include "courses/courseorder.h"
#include "courses/instalments.h"
#include "courses/courseledger.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "trade/receipt.h"
#include "trade/tradedoc.h"

#include <gtest/gtest.h>

namespace vn::store {
// Declared in Decimal's own namespace so that argument-dependent lookup finds it. A failed
// comparison then prints the number as text, not GoogleTest's byte dump.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
}

using namespace vn;
using courses::CourseOrder;
using courses::InstalmentPeriod;
using store::Decimal;
using store::Status;

namespace {

// A text that is not an ISO date becomes a null QDate, so a typing slip in a table shows up as a
// failed comparison.
QList<QDate> dates(std::initializer_list<const char*> texts)
{
    QList<QDate> out;
    for (const char* t : texts)
        out.append(QDate::fromString(QLatin1String(t), Qt::ISODate));
    return out;
}

TEST(InstalmentRules, DueDatesCarryTheShortMonthOn)
{
    struct Case { const char* start; int n; InstalmentPeriod period; std::initializer_list<const char*> want; };
    // Each date is counted from the one before it, not from the start. January 31 goes to February
    // 28, and March then stays on the 28th. The leap-day start likewise stays on the 28th, even in
    // 2032, which has a February 29.
    for (const Case& c : std::initializer_list<Case>{
             {"2026-01-31", 4, InstalmentPeriod::Month, {"2026-01-31", "2026-02-28", "2026-03-28", "2026-04-28"}},
             {"2028-01-31", 3, InstalmentPeriod::Month, {"2028-01-31", "2028-02-29", "2028-03-29"}},
             {"2026-11-30", 3, InstalmentPeriod::Quarter, {"2026-11-30", "2027-02-28", "2027-05-28"}},
             {"2027-11-30", 3, InstalmentPeriod::Quarter, {"2027-11-30", "2028-02-29", "2028-05-29"}},
             {"2028-02-29", 5, InstalmentPeriod::Year, {"2028-02-29", "2029-02-28", "2030-02-28", "2031-02-28", "2032-02-28"}},
             {"2026-12-28", 3, InstalmentPeriod::Week, {"2026-12-28", "2027-01-04", "2027-01-11"}},
         }) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(courses::instalmentDates(QDate::fromString(c.start, Qt::ISODate), c.n, c.period), dates(c.want));
    }
}

TEST(InstalmentRules, WholeUnitSplitWithTheRestLastAndTheCount)
{
    struct Case { const char* total; int n; QList<Decimal> want; };
    // All amounts but the last are the total divided by the count, cut toward zero, and the last
    // takes what is left. 1000 over 3 gives 333, 333 and 1000 - 666 = 334. With -100 the cut gives
    // -33 twice and leaves -34; rounding down would give -34 first. Cents stay on the last one, as
    // in 334.50.
    for (const Case& c : std::initializer_list<Case>{
             {"1000", 3, {Decimal(333), Decimal(333), Decimal(334)}},
             {"1000.50", 3, {Decimal(333), Decimal(333), Decimal("334.50")}},
             {"0", 3, {Decimal(0), Decimal(0), Decimal(0)}},
             {"750", 1, {Decimal(750)}},
             {"-100", 3, {Decimal(-33), Decimal(-33), Decimal(-34)}},
         }) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(courses::instalmentAmounts(Decimal(c.total), c.n), c.want);
    }
    // A total smaller than the count: 10 / 20 is 0.5, cut to 0, so nineteen instalments are zero
    // and the last carries the whole 10. Rounding up at the half would break this.
    const QList<Decimal> small = courses::instalmentAmounts(Decimal(10), 20);
    ASSERT_EQ(small.size(), 20);
    EXPECT_EQ(small.count(Decimal(0)), 19);
    EXPECT_EQ(small.last(), Decimal(10));

    const QString below = QString::fromUtf8("S 期別不可為小於「1」");
    // Text that is no number, blanks included, is refused with the same message as a number below
    // one.
    for (const char* t : {"0", "-2", "abc", "", " "})
        EXPECT_EQ(courses::instalmentCount(t, false).message(), below) << t;
    // These are numbers of at least one that still cannot be a count, because they have a fraction
    // or exceed 999. They get the message that names the range.
    for (const char* t : {"2.5", "1000", "99999"})
        EXPECT_EQ(courses::instalmentCount(t, false).message(), QString::fromUtf8("S 期別須為 1 至 999 的整數")) << t;
    // Accepted at the edges: surrounding blanks are ignored, 999 is still in range, and "3.0"
    // counts as whole because its value is judged and not its spelling.
    EXPECT_EQ(*courses::instalmentCount(" 12 ", false), 12);
    EXPECT_EQ(*courses::instalmentCount("999", false), 999);
    EXPECT_EQ(*courses::instalmentCount("3.0", false), 3);
}

class InstalmentTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed day keeps the order dates independent of the clock; the receipt test expects
        // this date as the orderDate of an instalment.
        g()._xtoday = QDate(2026, 3, 10);
        // With this mark at 0, saving an order also makes its sales document. tradenoOf reads that
        // document's number and newReceipt lists it, so the receipt tests depend on this setting.
        g().setmark({}, courses::m340_cosalcsale, "0");
        g().setmark({}, 279, "1");   // tax included: totals are the line amounts
        g().setmark("", core::m243_cashinmode, "0");
        g().setmark("", core::m285_cashinletter, "K");
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}});
        add("st.goods", {{"goodno", "G1"}, {"quantity", 100}});
        addCourse("C1", "臉部護理", {}, 0, "G1");
        session = std::make_unique<store::DataSession>(store());
        order = std::make_unique<CourseOrder>(g(), *session);
        ASSERT_TRUE(order->open());
    }
    // Built anew for each call from the order's own header and instalment cursor. What the
    // instalment functions change through it is then read back from the order.
    courses::InstalmentPlan plan() { return {order->header(), order->instalments()}; }
    // A new order of `total` for K1 with a plan of `n` monthly instalments.
    QString savedOrder(int total, int n)
    {
        // The checks here are EXPECT because ASSERT can only be used in a function returning void.
        // A failed step is reported and the helper carries on.
        EXPECT_TRUE(order->startNew());
        EXPECT_TRUE(order->header().setValue("ctmno", "K1"));
        EXPECT_TRUE(order->addLine("C1", Decimal(1), Decimal(total)));
        // The totals have to be current before the fill, since tamount is the figure that gets
        // split. A total of 900 with n = 3 gives 300 each, due on the first of April, May and
        // June.
        EXPECT_TRUE(order->recomputeTotals());
        // No question callback is needed, because a new order has no instalments that a fill would
        // replace.
        const Status filled = courses::fillInstalments(store(), g(), plan(), trade::decimalOf(order->header().value("tamount")),
                                                       QString::number(n), QDate(2026, 4, 1), InstalmentPeriod::Month, {});
        EXPECT_TRUE(filled) << filled.message().toStdString();
        auto saved = order->save();
        EXPECT_TRUE(saved) << saved.message().toStdString();
        return saved ? *saved : QString();
    }
    QStringList plans(const QString& salcno)
    {
        // One text per stored instalment: key, instalment number, amount, collected. "2:2:300:100"
        // is key 2, instalment 2, 300 due with 100 collected. The integer casts give both engines
        // the same spelling for the whole amounts used here.
        return firstColumn("SELECT CAST(pkno AS TEXT) || ':' || paynum || ':' || CAST(CAST(pamount AS INTEGER) AS TEXT) || ':' || "
                           "CAST(CAST(moneypay AS INTEGER) AS TEXT) FROM oi.coscpay WHERE salcno = :n ORDER BY line_no",
                           {{"n", salcno}});
    }
    QString tradenoOf(const QString& salcno) { return scalarText("SELECT tradeno FROM oi.cosalc WHERE salcno = :n", {{"n", salcno}}).trimmed(); }
    void expectLedgerSound()
    {
        auto faults = courses::checkCourseLedger(store());
        ASSERT_TRUE(faults) << faults.message().toStdString();
        // Each fault is added as a failure of its own, so one run lists them all with table, key
        // and rule.
        for (const auto& f : *faults)
            ADD_FAILURE() << f.table.toStdString() << " " << f.key.toStdString() << " " << f.rule.toStdString();
    }
    // A receipt of K1 over the documents of these orders, its lines filled.
    void newReceipt(trade::ReceiptDocument& r, const QStringList& orders)
    {
        // An ASSERT that fails here ends only this helper; the calling test goes on with a receipt
        // that is partly set up.
        ASSERT_TRUE(r.open());
        ASSERT_TRUE(r.set().appendNew());
        ASSERT_TRUE(r.newDefaults());
        ASSERT_TRUE(r.header().setValue("ctmno", "K1"));
        for (const QString& o : orders) {
            ASSERT_TRUE(r.documents().appendBlank());
            // The paid amounts start at zero. A test enters them later, once it has chosen which
            // instalments to collect.
            ASSERT_TRUE(r.documents().setValues({{"tradeno", tradenoOf(o)}, {"tpay", QVariant::fromValue(Decimal(0))}}));
        }
        // Must come after the documents are listed, since the fill finds the orders, and through
        // them the instalments, from those rows.
        ASSERT_TRUE(courses::fillInstalmentLines(store(), r.instalments(), r.documents(), {}));
    }
    QStringList lines(const store::Cursor& c)
    {
        QStringList out;
        // reccount still includes rows marked deleted, so they are left out by state. state and
        // valueAt count rows from 0, while go counts from 1.
        for (int row = 0; row < c.reccount(); ++row)
            if (c.state(row) != store::RowState::Deleted)
                out.append(QString::number(trade::wholeOf(c.valueAt(row, c.fieldIndex("line_no")))) + ':'
                           + c.valueAt(row, c.fieldIndex("salcno")).toString().trimmed() + ':'
                           + QString::number(trade::wholeOf(c.valueAt(row, c.fieldIndex("pkno")))));
        return out;
    }
    // Sets the amount of the line naming (order, key).
    void collect(store::Cursor& c, const QString& salcno, int key, int amount)
    {
        // The key alone does not identify a line, because each order numbers its instalments from
        // its own counter and two orders can both have key 1. Deleted rows are passed over, as
        // they may carry the same pair.
        for (int row = 0; row < c.reccount(); ++row)
            if (c.state(row) != store::RowState::Deleted && c.valueAt(row, c.fieldIndex("salcno")).toString().trimmed() == salcno
                && trade::wholeOf(c.valueAt(row, c.fieldIndex("pkno"))) == key) {
                ASSERT_TRUE(c.setValueAt(row, c.fieldIndex("tpay"), QVariant::fromValue(Decimal(amount))));
                return;
            }
        // Without this, a missing line would leave the amount unset and the test would fail later
        // at a less telling place.
        ADD_FAILURE() << "no line " << salcno.toStdString() << " " << key;
    }

    // Declared before the order that is built on it, so that it is destroyed after the order.
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<CourseOrder> order;
};

} // namespace

TEST_P(InstalmentTest, FillsKeysContinueAndRefusals)
{
    ASSERT_TRUE(order->startNew());
    ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
    // imaxno2 holds the highest key given out so far. Starting it at 4 makes the first fill begin
    // at 5, which shows that the counter is used and not the number of rows.
    ASSERT_TRUE(order->header().setValue("imaxno2", 4));
    int asked = 0;
    auto yes = [&] { ++asked; return true; };
    // The plan is still empty, so nothing would be lost and the question is not asked.
    ASSERT_TRUE(courses::fillInstalments(store(), g(), plan(), Decimal(1000), "3", QDate(2026, 1, 31), InstalmentPeriod::Month, yes));
    EXPECT_EQ(asked, 0);
    // Reads the open cursor and not the store, so the plan can be checked before any save. The
    // parts are key, instalment number, amount and due date.
    auto keys = [&] {
        QStringList out;
        const store::Cursor& c = order->instalments();
        for (int r = 0; r < c.reccount(); ++r)
            if (c.state(r) != store::RowState::Deleted)
                out.append(QString::number(trade::wholeOf(c.valueAt(r, c.fieldIndex("pkno")))) + '/' + c.valueAt(r, c.fieldIndex("paynum")).toString().trimmed()
                           + '/' + trade::decimalOf(c.valueAt(r, c.fieldIndex("pamount"))).toString(0) + '/'
                           + c.valueAt(r, c.fieldIndex("ppaydate")).toDate().toString(Qt::ISODate));
        return out;
    };
    EXPECT_EQ(keys(), QStringList({"5/1/333/2026-01-31", "6/2/333/2026-02-28", "7/3/334/2026-03-28"}));
    // The question: No leaves the plan, Yes fills anew with keys going on.
    EXPECT_TRUE(courses::fillInstalments(store(), g(), plan(), Decimal(1000), "2", QDate(2026, 5, 1), InstalmentPeriod::Year, [] { return false; }));
    EXPECT_EQ(keys().size(), 3);
    ASSERT_TRUE(courses::fillInstalments(store(), g(), plan(), Decimal(1000), "2", QDate(2026, 5, 1), InstalmentPeriod::Year, yes));
    EXPECT_EQ(asked, 1);
    // Keys 5 to 7 are gone with the old rows and are not given out again, so the new pair takes 8
    // and 9 and the counter ends at 9. 1000 / 2 gives 500 each, one year apart.
    EXPECT_EQ(keys(), QStringList({"8/1/500/2026-05-01", "9/2/500/2027-05-01"}));
    EXPECT_EQ(trade::wholeOf(order->header().value("imaxno2")), 9);
    // Refusals change nothing.
    EXPECT_EQ(courses::fillInstalments(store(), g(), plan(), Decimal(1000), "0", QDate(2026, 5, 1), InstalmentPeriod::Year, yes).message(),
              QString::fromUtf8("S 期別不可為小於「1」"));
    EXPECT_EQ(courses::fillInstalments(store(), g(), plan(), Decimal(1000), "2", QDate(), InstalmentPeriod::Year, yes).message(),
              QString::fromUtf8("S 起始日期不可為空白"));
    EXPECT_EQ(keys().size(), 2);
    // A copy takes a key of its own and nothing collected; an added row its key; hand edits.
    ASSERT_TRUE(courses::copyInstalment(plan(), 2));
    ASSERT_TRUE(courses::appendInstalment(plan()));
    // The copy of row 2 keeps its instalment number, amount and date but takes key 10. The added
    // row gets only key 11, with no number, a zero amount and no date.
    EXPECT_EQ(keys(), QStringList({"8/1/500/2026-05-01", "9/2/500/2027-05-01", "10/2/500/2027-05-01", "11//0/"}));
    store::Cursor& c = order->instalments();
    // Index 3 here is the same line that instalmentEntered is given as row 4. Clearing its line
    // number and key makes it look like a row typed in by hand.
    ASSERT_TRUE(c.setValueAt(3, c.fieldIndex("line_no"), 0));
    ASSERT_TRUE(c.setValueAt(3, c.fieldIndex("pkno"), 0));
    ASSERT_TRUE(courses::instalmentEntered(plan(), 4, true, true));
    EXPECT_EQ(trade::wholeOf(c.valueAt(3, c.fieldIndex("line_no"))), 4);
    // The cleared key 11 is not handed out a second time. The empty due date is filled with the
    // date on the line above, not with one a period later.
    EXPECT_EQ(trade::wholeOf(c.valueAt(3, c.fieldIndex("pkno"))), 12);
    EXPECT_EQ(c.valueAt(3, c.fieldIndex("ppaydate")).toDate(), QDate(2027, 5, 1));
    // The save does not ask the plan to match the order: this one adds up to 1500 and the order
    // has no course lines.
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(plans(*saved).size(), 4);
    expectLedgerSound();
}

TEST_P(InstalmentTest, CollectedInstalmentsAreNeverDropped)
{
    const QString no = savedOrder(900, 3);
    EXPECT_EQ(plans(no), QStringList({"1:1:300:0", "2:2:300:0", "3:3:300:0"}));
    // A receipt collects 100 on the second instalment.
    trade::ReceiptDocument r(g(), *session);
    newReceipt(r, {no});
    collect(r.instalments(), no, 2, 100);
    // setValue writes to the current row, so the receipt's single document has to be made current
    // first. The 100 is entered on the instalment line, as cash in the header and on the document.
    ASSERT_TRUE(r.documents().go(1));
    ASSERT_TRUE(r.header().setValue("cashpay", QVariant::fromValue(Decimal(100))));
    ASSERT_TRUE(r.recomputeTotal());
    ASSERT_TRUE(r.documents().setValue("tpay", QVariant::fromValue(Decimal(100))));
    auto receipt = r.save([] { return true; });
    ASSERT_TRUE(receipt) << receipt.message().toStdString();
    EXPECT_EQ(plans(no), QStringList({"1:1:300:0", "2:2:300:100", "3:3:300:0"}));
    expectLedgerSound();

    // The receipt's save changed moneypay in the store after the order was last saved, so the
    // order is loaded again before the rules are tried on it.
    ASSERT_TRUE(order->goTo(no));
    // A re-fill and a removal are refused naming the instalment; nothing changes.
    const Status refill = courses::fillInstalments(store(), g(), plan(), Decimal(900), "2", QDate(2026, 4, 1), InstalmentPeriod::Month, [] { return true; });
    EXPECT_FALSE(refill);
    EXPECT_TRUE(refill.message().contains(QString::fromUtf8("第 2 期"))) << refill.message().toStdString();
    EXPECT_EQ(order->instalments().reccount(), 3);
    // The refusal comes before any row is touched, so the order has nothing waiting to be saved.
    EXPECT_FALSE(order->hasPending());
    const Status removed = courses::removeInstalment(store(), g(), plan(), 2);
    EXPECT_TRUE(removed.message().contains(QString::fromUtf8("第 2 期"))) << removed.message().toStdString();
    // An uncollected one goes; the save keeps the collected one with its key.
    ASSERT_TRUE(courses::removeInstalment(store(), g(), plan(), 3));
    ASSERT_TRUE(order->save());
    EXPECT_EQ(plans(no), QStringList({"1:1:300:0", "2:2:300:100"}));
    // Dropped behind the rules' back, the order's save refuses in its transaction.
    ASSERT_TRUE(order->instalments().go(2));
    ASSERT_TRUE(order->instalments().deleteCurrent());
    auto refused = order->save();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QString::fromUtf8("第 2 期"))) << refused.message().toStdString();
    // Drops the pending deletion. The store was not changed by the refused save, as the next check
    // shows.
    order->undo();
    EXPECT_EQ(plans(no), QStringList({"1:1:300:0", "2:2:300:100"}));
    expectLedgerSound();
}

TEST_P(InstalmentTest, ReceiptLinesFillInOrderAndStayApartThroughSaveAndDelete)
{
    const QString first = savedOrder(900, 3);
    const QString second = savedOrder(600, 2);
    // The expected line order below relies on the first order having the lower number.
    ASSERT_LT(first, second);
    // The second order's first instalment partly collected, the first order's
    // third overpaid, its second fully collected (all by hand here, with a
    // receipt row each so the ledger holds).
    ASSERT_TRUE(store().run("UPDATE oi.coscpay SET moneypay = 100 WHERE salcno = :n AND pkno = 1", {{"n", second}}));
    ASSERT_TRUE(store().run("UPDATE oi.coscpay SET moneypay = 300 WHERE salcno = :n AND pkno = 2", {{"n", first}}));
    ASSERT_TRUE(store().run("UPDATE oi.coscpay SET moneypay = 350 WHERE salcno = :n AND pkno = 3", {{"n", first}}));
    // The ledger check compares what the instalments say was collected with the receipt rows, so
    // each amount set by hand needs a matching row.
    for (const auto& [o, k, amt] : {std::tuple{second, 1, 100}, std::tuple{first, 2, 300}, std::tuple{first, 3, 350}})
        add("st.cashtrd", {{"cashino", "X0001"}, {"salcno", o}, {"pkno", k}, {"tpay", amt}, {"line_no", 1}});

    trade::ReceiptDocument r(g(), *session);
    // Documents listed second order first: the fill still goes by order number.
    newReceipt(r, {second, first});
    // Only instalments with something left are listed. The first order's second has 300 - 300 = 0
    // and its third 300 - 350 = -50, so both are left out. The second order's first still has 300
    // - 100 = 200 open.
    EXPECT_EQ(lines(r.instalments()), QStringList({"1:" + first + ":1", "2:" + second + ":1", "3:" + second + ":2"}));
    auto shown = courses::instalmentsShown(store(), r.instalments());
    ASSERT_TRUE(shown) << shown.message().toStdString();
    EXPECT_EQ((*shown)[1].open, Decimal(200));
    EXPECT_EQ((*shown)[1].paynum, "1");
    EXPECT_EQ((*shown)[1].due, QDate(2026, 4, 1));
    EXPECT_EQ((*shown)[1].orderDate, QDate(2026, 3, 10));
    // The first instalment of both orders: two lines with the same key.
    collect(r.instalments(), first, 1, 300);
    collect(r.instalments(), second, 1, 200);
    ASSERT_TRUE(r.header().setValue("cashpay", QVariant::fromValue(Decimal(500))));
    ASSERT_TRUE(r.recomputeTotal());
    // Documents keep the order they were listed in, so row 1 is the second order's sale with 200
    // and row 2 the first order's with 300. Together they make the 500 in cash.
    ASSERT_TRUE(r.documents().go(1));
    ASSERT_TRUE(r.documents().setValue("tpay", QVariant::fromValue(Decimal(200))));
    ASSERT_TRUE(r.documents().go(2));
    ASSERT_TRUE(r.documents().setValue("tpay", QVariant::fromValue(Decimal(300))));
    auto saved = r.save([] { return true; });
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(firstColumn("SELECT salcno || ':' || CAST(pkno AS TEXT) FROM st.cashtrd WHERE cashino = :c ORDER BY salcno", {{"c", *saved}}),
              QStringList({first + ":1", second + ":1"}));
    EXPECT_EQ(plans(first), QStringList({"1:1:300:300", "2:2:300:300", "3:3:300:350"}));
    // The receipt adds to what was collected before: 100 + 200 = 300.
    EXPECT_EQ(plans(second), QStringList({"1:1:300:300", "2:2:300:0"}));
    expectLedgerSound();

    // Edited and filled again: what this receipt fully collected is no longer
    // open; saved, the amounts it had stored are taken back.
    ASSERT_TRUE(r.set().goTo(*saved));
    bool asked = false;
    // The receipt has lines this time, so the question is asked. Its own saved amounts count as
    // collected, which leaves only the second order's second instalment to list.
    ASSERT_TRUE(courses::fillInstalmentLines(store(), r.instalments(), r.documents(), [&] { asked = true; return true; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(lines(r.instalments()), QStringList({"1:" + second + ":2"}));
    ASSERT_TRUE(r.save([] { return true; }));
    // The two lines dropped by the fill give their amounts back: 300 - 300 = 0 here, and 300 - 200
    // = 100 for the second order. The amounts set by hand stay.
    EXPECT_EQ(plans(first), QStringList({"1:1:300:0", "2:2:300:300", "3:3:300:350"}));
    EXPECT_EQ(plans(second), QStringList({"1:1:300:100", "2:2:300:0"}));
    expectLedgerSound();

    // Both lines again, then the receipt deleted: each instalment back.
    ASSERT_TRUE(r.set().goTo(*saved));
    ASSERT_TRUE(r.instalments().appendBlank());
    ASSERT_TRUE(r.instalments().setValues({{"line_no", 1}, {"salcno", first}, {"pkno", 1}, {"tpay", QVariant::fromValue(Decimal(50))}}));
    ASSERT_TRUE(r.instalments().appendBlank());
    ASSERT_TRUE(r.instalments().setValues({{"line_no", 2}, {"salcno", second}, {"pkno", 2}, {"tpay", QVariant::fromValue(Decimal(70))}}));
    ASSERT_TRUE(r.save([] { return true; }));
    EXPECT_EQ(plans(first).first(), "1:1:300:50");
    EXPECT_EQ(plans(second).last(), "2:2:300:70");
    ASSERT_TRUE(r.set().goTo(*saved));
    // Deleting takes back just this receipt's 50 and 70. The 100, 300 and 350 booked under the
    // other receipt number remain.
    ASSERT_TRUE(r.remove());
    EXPECT_EQ(plans(first), QStringList({"1:1:300:0", "2:2:300:300", "3:3:300:350"}));
    EXPECT_EQ(plans(second), QStringList({"1:1:300:100", "2:2:300:0"}));
    expectLedgerSound();

    // A receipt over documents without orders gets no lines.
    add("st.outp", {{"tradeno", "S-PLAIN"}, {"ctmno", "K1"}, {"tamount", 10}, {"unpay", 10}});
    // Finding no order for a document is a success with an empty list, not an error.
    auto none = courses::openInstalments(store(), {"S-PLAIN"});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

VN_INSTANTIATE_ENGINES(InstalmentTest);
