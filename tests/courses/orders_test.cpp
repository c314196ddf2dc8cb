// Course orders without widgets: lines and their balance rows, the save
// with its sales document in one transaction, the guards, the ledger check
// and the balances, on both engines.

#include "coursefixture.h"

#include "core/numberingkinds.h"
#include "courses/courseorder.h"
#include "courses/courseledger.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/transaction.h"
#include "trade/documentkinds.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <gtest/gtest.h>

using namespace vn;
using courses::CourseOrder;
using store::Decimal;
using store::Status;

namespace {

// Each test gets one store, one session and one order on that session, rebuilt by SetUp. Tests
// drive the order through its own calls, then read the tables by plain SQL, so what is checked is
// what reached the store and not what the order says of itself. Another user's actions are played
// by writing SQL behind the order's back.
class CourseOrderTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function alone, so this one has to
        // look for it and stop before it uses a store that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The working day is fixed because expectations hang on it: the order numbers built from
        // year and month, and the customers whose validity ends on the 9th or the 10th.
        g()._xtoday = QDate(2026, 3, 10);
        // With "0" the save of an order also makes its sales document. Tests that need an order
        // without a document set "1" before they save.
        g().setmark({}, courses::m340_cosalcsale, "0");
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}});
        // Ten pieces of each goods, thirty in all, are what the later stock figures count from.
        for (const char* goods : {"G1", "G2", "G3"})
            add("st.goods", {{"goodno", goods}, {"quantity", 10}});
        // C1 and the package P1 share the goods G1, so a sale of both is taken from one stock row.
        // C2 and C3 have goods of their own, which lets a test tell a package's courses from the
        // package itself.
        addCourse("C1", "臉部護理", {}, 0, "G1");
        addCourse("C2", "肩頸按摩", {}, 0, "G2");
        addCourse("C3", "足部保養", {}, 0, "G3");
        addCourse("P1", "美容套組", {}, 1, "G1");
        // C2 twice in the package: the window lists each item, and confirming the repeat is refused.
        addPackage("P1", 3, {{"C2", 2, 1}, {"C3", 1, 2}, {"C2", 1, 3}});
        session = std::make_unique<store::DataSession>(store());
        order = std::make_unique<CourseOrder>(g(), *session);
        // A fatal failure here keeps the test body from running on an order that did not open.
        ASSERT_TRUE(order->open());
    }

    // A new order for K1: C1 × 3 at 100, P1 × 1 at 500 with the package's
    // courses as its rows (C2 3, C3 1, as its window confirms them), two
    // instalments.
    QString savedOrder()
    {
        // The steps use EXPECT since the ASSERT macros return without a value and so cannot stand
        // in a function that returns a QString. A failed step therefore goes on to the next one.
        EXPECT_TRUE(order->startNew());
        EXPECT_TRUE(order->header().setValue("ctmno", "K1"));
        EXPECT_TRUE(order->addLine("C1", Decimal(3), Decimal(100)));
        // The lines come to 3 × 100 + 1 × 500 = 800 before tax, which the two instalments of 400
        // add up to.
        EXPECT_TRUE(order->addLine("P1", Decimal(1), Decimal(500)));
        EXPECT_TRUE(order->setLineRows(2, {{"C2", Decimal(3), {}}, {"C3", Decimal(1), {}}}));
        EXPECT_TRUE(order->addInstalment(Decimal(400), QDate(2026, 4, 1)));
        EXPECT_TRUE(order->addInstalment(Decimal(400), QDate(2026, 5, 1)));
        auto saved = order->save();
        EXPECT_TRUE(saved) << saved.message().toStdString();
        // An empty text stands for a failed save, so a caller can stop on it before its queries
        // look for an order that is not there.
        return saved ? *saved : QString();
    }
    // The engine of the other order form over a session of its own.
    void reopen(courses::OrderForm form)
    {
        // The order goes first because it was built on a reference to the session. Replacing the
        // session while the old order still lives would leave that order pointing at a destroyed
        // object.
        order.reset();
        session = std::make_unique<store::DataSession>(store());
        order = std::make_unique<CourseOrder>(g(), *session, form);
        // This ends the helper only. Callers wrap the call in ASSERT_NO_FATAL_FAILURE so that the
        // test stops as well.
        ASSERT_TRUE(order->open());
    }
    // The queries handed to this select a single expression; where several columns matter they are
    // joined with || into one text per row, so a whole result can be compared with a list.
    QStringList rowsOf(const QString& sql, const QVariantMap& p = {}) { return firstColumn(sql, p); }
    void expectLedgerSound()
    {
        // A check that cannot run is a failure of its own, apart from the faults it finds. Each
        // fault is then added as a separate failure, so one call shows all of them with table, key
        // and rule.
        auto faults = courses::checkCourseLedger(store());
        ASSERT_TRUE(faults) << faults.message().toStdString();
        for (const auto& f : *faults)
            ADD_FAILURE() << f.table.toStdString() << " " << f.key.toStdString() << " " << f.rule.toStdString();
    }
    // Everything a save could touch, as text, to prove a refusal left it alone.
    QString snapshot()
    {
        // Each query has an ORDER BY or reads the single-customer table, so equal contents give
        // equal texts. Columns not listed, the remark and the line text among them, are not
        // compared: a save that changes just the remark still gives the same snapshot. A test
        // about another column has to read it itself.
        QStringList out;
        for (const char* sql : {"SELECT salcno || ctmno || tradeno || CAST(tamount AS TEXT) FROM oi.cosalc ORDER BY salcno",
                                "SELECT salcno || cono || CAST(tradeqty AS TEXT) FROM oi.cositem ORDER BY salcno, line_no",
                                "SELECT salcno || cono || CAST(tradeqty AS TEXT) || CAST(shipqty AS TEXT) FROM oi.cositem2 ORDER BY salcno, pkno, cono",
                                "SELECT salcno || CAST(pamount AS TEXT) FROM oi.coscpay ORDER BY salcno, pkno",
                                "SELECT tradeno || tradenosc || CAST(tamount AS TEXT) || CAST(unpay AS TEXT) || accno FROM st.outp ORDER BY tradeno",
                                "SELECT tradeno || goodno || CAST(tradeqty AS TEXT) FROM st.opitem ORDER BY tradeno, line_no",
                                "SELECT goodno || CAST(quantity AS TEXT) FROM st.goods ORDER BY goodno",
                                "SELECT CAST(usecredit AS TEXT) FROM st.ctm"})
            out += rowsOf(sql);
        return out.join('|');
    }
    // Amounts are compared as Decimal. Many expectations set one query against another, such as
    // the credit against the document's total, so that they hold whatever tax the default setting
    // adds.
    Decimal number(const QString& sql) { return trade::decimalOf(*store().scalar(sql)); }

    // Declared before the order on purpose: members are destroyed in reverse order, so the order
    // goes while its session still exists.
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<CourseOrder> order;
};

} // namespace

TEST_P(CourseOrderTest, NewOrderStoresRowsInstalmentsAndItsSalesDocumentTogether)
{
    const QString no = savedOrder();
    ASSERT_FALSE(no.isEmpty());
    // The course's default row; the package's courses as confirmed.
    EXPECT_EQ(rowsOf("SELECT CAST(pkno AS TEXT) || cono || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) FROM oi.cositem2 ORDER BY pkno, cono"),
              QStringList({"1C1=3", "2C2=3", "2C3=1"}));
    // Grouping gives one row per distinct customer, so a list of exactly K1 proves that no balance
    // row was left with another customer or a blank one. The instalments are checked the same way
    // by order number.
    EXPECT_EQ(rowsOf("SELECT ctmno FROM oi.cositem2 GROUP BY ctmno"), QStringList{"K1"});
    EXPECT_EQ(rowsOf("SELECT salcno FROM oi.coscpay GROUP BY salcno"), QStringList{no});
    // The lines make 800. Where the default tax type is 1, 5 % is added on top: 800 × 0.05 = 40, a
    // total of 840.
    EXPECT_EQ(number("SELECT tamount FROM oi.cosalc"), Decimal(800 + (trade::defaultTaxType(g()) == 1 ? 40 : 0)));
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    ASSERT_FALSE(tradeno.isEmpty());
    // The document names the order in both salcno and tradenosc. The Earlier form fills salcno
    // alone, so this line is what tells the two forms apart.
    EXPECT_EQ(scalarText("SELECT salcno || '/' || tradenosc FROM st.outp WHERE tradeno = :t", {{"t", tradeno}}), no + '/' + no);
    // One document line per order line, both with goods G1: C1's and the package's. The package's
    // courses C2 and C3 are in the balance rows but get no line here.
    EXPECT_EQ(rowsOf("SELECT goodno FROM st.opitem ORDER BY line_no"), QStringList({"G1", "G1"}));
    // 10 in stock, less 3 for C1 and 1 for P1, leaves 6.
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), Decimal(6));
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm"), number("SELECT tamount FROM st.outp"));
    // The screen's sets stand on the stored order with its rows.
    EXPECT_EQ(order->rows().reccount(), 3);
    // Both instalments are counted on the order object, not in the table: after the save its sets
    // must be usable as they are, without a goTo.
    EXPECT_EQ(order->instalments().reccount(), 2);
    expectLedgerSound();
}

TEST_P(CourseOrderTest, ResavesRebuildsInPlaceKeepingWhatReceiptsWrote)
{
    const QString no = savedOrder();
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    // A receipt is played by writing its marks straight onto the document: 100 paid, the receipt's
    // number and its month.
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 100, recpno = 'R1', monthsec = '202603' WHERE tradeno = :t", {{"t", tradeno}}));
    // The open balance has to be worked out again after moneypay was written by hand. The snapshot
    // that follows holds unpay, and the re-save is expected to leave that figure unchanged.
    ASSERT_TRUE(trade::settleOpenBalance(store(), "st.outp", tradeno));
    const QString before = snapshot();

    // An unchanged re-save and a change the document does not carry leave it exactly as stored.
    ASSERT_TRUE(order->header().setValue("remark", "只改備註"));
    ASSERT_TRUE(order->save());
    // The remark is stored on the order but is not part of the snapshot, so equality here means
    // that document, stock, credit and balance rows were left alone.
    EXPECT_EQ(snapshot(), before);

    // A quantity change rebuilds under the same number, keeping the receipt's marks.
    ASSERT_TRUE(order->lines().go(1));
    // C1 goes from 3 to 5 at 100, so the lines come to 1000 instead of 800 and the document no
    // longer fits the order.
    ASSERT_TRUE(order->lines().setValue("tradeqty", QVariant::fromValue(Decimal(5))));
    ASSERT_TRUE(order->lineChanged(1));
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // The link must still name the first document. A new number would cut off whatever already
    // refers to the old one.
    EXPECT_EQ(scalarText("SELECT tradeno FROM oi.cosalc"), tradeno);
    // These two columns are not derived from the order, so a rebuild that wrote the document from
    // the order alone would lose them.
    EXPECT_EQ(scalarText("SELECT recpno || '/' || monthsec FROM st.outp"), "R1/202603");
    // The 100 paid is still counted: the open balance is the new total less 100, whatever tax the
    // total holds.
    EXPECT_EQ(number("SELECT unpay FROM st.outp"), number("SELECT tamount - 100 FROM st.outp"));
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), Decimal(4));   // 10 - 5 - 1
    EXPECT_EQ(number("SELECT tradeqty FROM oi.cositem2 WHERE cono = 'C1'"), Decimal(3));  // a stored row is not touched
    // The credit has to move by the difference between old and new total. Adding the new total on
    // top of the old would show here as too much.
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm"), number("SELECT tamount FROM st.outp"));
    // A list of one number also shows that no second document was left beside the rebuilt one.
    EXPECT_EQ(rowsOf("SELECT tradeno FROM st.outp"), QStringList{tradeno});
    expectLedgerSound();
}

TEST_P(CourseOrderTest, RefusalsLeaveEverythingAsStored)
{
    const QString no = savedOrder();
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    // Sessions used on C1 (a service line drawn on its row).
    add("oi.coopitem", {{"tradeno", "S1"}, {"salcno", no}, {"scpkno", 1}, {"cono", "C1"}, {"tradeqty", 2}});
    // The used quantity on the balance row and the service lines drawn on it have to agree, or the
    // ledger check reports shipqty. That is why the service line and this figure are written
    // together.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = 2 WHERE cono = 'C1'"));
    const QString before = snapshot();

    // Each case edits the loaded order in one way that the save must refuse, and gives a piece of
    // text that the refusal has to contain.
    struct Case {
        const char* what;
        std::function<void()> edit;
        const char* message;   // part of the refusal
    };
    const std::initializer_list<Case> cases{
        {"lowered below used", [&] {
             store::Cursor& r = order->rows();
             // valueAt and setValueAt count rows from 0, while go, removeLine and lineChanged
             // count from 1. The loop changes the row without moving the cursor. C1 has 2 sessions
             // used, so a bought quantity of 1 is one too few.
             for (int i = 0; i < r.reccount(); ++i)
                 if (r.valueAt(i, r.fieldIndex("cono")).toString().trimmed() == "C1")
                     ASSERT_TRUE(r.setValueAt(i, r.fieldIndex("tradeqty"), QVariant::fromValue(Decimal(1))));
         }, "C1"},
        {"line removed", [&] { ASSERT_TRUE(order->removeLine(1)); }, "C1"},
        {"posted document changed", [&] { ASSERT_TRUE(store().run("UPDATE st.outp SET accno = 'V9'")); ASSERT_TRUE(order->lines().go(2)); ASSERT_TRUE(order->lines().setValue("saleprice", QVariant::fromValue(Decimal(450)))); }, "V9"},
        {"no customer", [&] { ASSERT_TRUE(order->header().setValue("ctmno", "")); }, "客戶"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the order again gives each case the stored state to start from, without the edit
        // of the case before.
        ASSERT_TRUE(order->goTo(no));
        c.edit();
        auto saved = order->save();
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().contains(QString::fromUtf8(c.message))) << saved.message().toStdString();
        EXPECT_TRUE(order->hasPending());   // the entry stays
        // The snapshot is taken after the undo, so it covers both the refused save and the undo:
        // neither may write to the store.
        order->undo();
        // The posted case wrote accno straight to the store, which undo does not take back. As
        // accno is part of the snapshot, it has to be cleared before the comparison.
        ASSERT_TRUE(store().run("UPDATE st.outp SET accno = ''"));
        EXPECT_EQ(snapshot(), before);
    }
    // A delete is refused while sessions are used, and while an instalment is collected.
    ASSERT_TRUE(order->goTo(no));
    // The order's document is unpaid and unposted at this point, so it is the 2 used sessions of
    // C1 that hold the delete, and the message must name that course.
    auto refused = order->remove();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("C1"));
    EXPECT_EQ(snapshot(), before);
    // Service line and used quantity go together, so that the next refusal can come from the
    // instalment alone.
    ASSERT_TRUE(store().run("DELETE FROM oi.coopitem"));
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = 0"));
    // The money on instalment 2 is written on the instalment and, below, as a receipt line of the
    // same amount. The ledger check compares the two, so a test that sets one sets the other.
    ASSERT_TRUE(store().run("UPDATE oi.coscpay SET moneypay = 50 WHERE pkno = 2"));
    add("st.cashtrd", {{"salcno", no}, {"pkno", 2}, {"tpay", 50}});
    ASSERT_TRUE(order->goTo(no));
    refused = order->remove();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("2"));
    // The sales document must still be there: a refused delete may not have removed it on the way.
    EXPECT_FALSE(scalarText("SELECT tradeno FROM st.outp WHERE tradeno = :t", {{"t", tradeno}}).isEmpty());
    // A settled or posted document holds the order too, at the command and in the delete.
    ASSERT_TRUE(store().run("DELETE FROM st.cashtrd"));
    ASSERT_TRUE(store().run("UPDATE oi.coscpay SET moneypay = 0"));
    // Money received, a discount given and a voucher number are each enough to hold the order.
    // They are tried one at a time, so a guard that looked at only one of them would fail two
    // rounds.
    for (const char* hold : {"UPDATE st.outp SET moneypay = 10", "UPDATE st.outp SET discount = 5", "UPDATE st.outp SET accno = 'V1'"}) {
        SCOPED_TRACE(hold);
        ASSERT_TRUE(store().run(hold));
        // The guard is asked twice, by mayDelete and by remove itself, since a caller may go
        // straight to remove. The second refusal must name the document.
        EXPECT_FALSE(order->mayDelete());
        refused = order->remove();
        EXPECT_FALSE(refused);
        EXPECT_TRUE(refused.message().contains(tradeno)) << refused.message().toStdString();
        // All three columns are cleared whichever one was set, so no hold is carried into the next
        // round or into the final mayDelete.
        ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 0, discount = 0, accno = ''"));
    }
    EXPECT_TRUE(order->mayDelete());
    expectLedgerSound();
}

TEST_P(CourseOrderTest, AServiceSavedMeanwhileKeepsItsSessions)
{
    const QString no = savedOrder();
    // Another station uses a session after this one read the rows.
    add("oi.coopitem", {{"tradeno", "S1"}, {"salcno", no}, {"scpkno", 1}, {"cono", "C1"}, {"tradeqty", 1}});
    // The table now says 1 used while the order's own set was read when it was 0. A save that
    // wrote its whole row back would set the used session to 0 again.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = shipqty + 1 WHERE cono = 'C1'"));
    ASSERT_TRUE(order->setLineRows(1, {{"C1", Decimal(4), {}}}));
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // Both changes have to survive side by side: the use recorded elsewhere and the new quantity
    // from this order.
    EXPECT_EQ(number("SELECT shipqty FROM oi.cositem2 WHERE cono = 'C1'"), Decimal(1));
    EXPECT_EQ(number("SELECT tradeqty FROM oi.cositem2 WHERE cono = 'C1'"), Decimal(4));
    expectLedgerSound();
}

TEST_P(CourseOrderTest, EmptyingAndDeletingGiveBackStockAndCredit)
{
    const QString no = savedOrder();
    // Emptied: the document goes in the save, the order stays.
    ASSERT_TRUE(order->removeLine(2));
    // The lines are removed from the last to the first, so the number 1 still means the C1 line
    // when its turn comes.
    ASSERT_TRUE(order->removeLine(1));
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // An order without lines has nothing to sell, so the save takes the document away and, as the
    // next line checks, empties the link to it.
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");
    EXPECT_EQ(scalarText("SELECT tradeno FROM oi.cosalc"), "");
    // Three goods at 10 each: all of the 4 pieces taken from G1 are back.
    EXPECT_EQ(number("SELECT SUM(quantity) FROM st.goods"), Decimal(30));
    expectLedgerSound();

    // Lines again: a new document; then the delete removes order and document.
    ASSERT_TRUE(order->addLine("C2", Decimal(2), Decimal(300)));
    ASSERT_TRUE(order->save());
    // The new line sells C2's goods: 10 less 2 leaves 8.
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G2'"), Decimal(8));
    ASSERT_TRUE(order->goTo(no));
    auto removed = order->remove();
    ASSERT_TRUE(removed) << removed.message().toStdString();
    // Instalments are in the list although no line was left to pay for when the order was emptied:
    // they go with the order itself.
    for (const char* table : {"oi.cosalc", "oi.cositem", "oi.cositem2", "oi.coscpay", "st.outp", "st.opitem"})
        EXPECT_EQ(scalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), "0") << table;
    EXPECT_EQ(number("SELECT SUM(quantity) FROM st.goods"), Decimal(30));
    // Zero after two documents were made and removed shows that each one gave back as much credit
    // as it had taken.
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm"), Decimal(0));
}

TEST_P(CourseOrderTest, ASettledDocumentIsNeitherEmptiedNorLoweredBelowWhatSettledIt)
{
    const QString no = savedOrder();   // C1 3 × 100, P1 1 × 500
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    // The state without any hold, kept to prove after each case that the reset was complete.
    const QString unsettled = snapshot();
    // An ASSERT inside a lambda returns from the lambda alone, so a failed step here is reported
    // but the case still runs on to its save.
    const auto empty = [&] {
        ASSERT_TRUE(order->removeLine(2));
        ASSERT_TRUE(order->removeLine(1));
    };
    // The package line goes and C1 drops to 50: a total of 150 before tax.
    const auto lower = [&] {
        ASSERT_TRUE(order->removeLine(2));
        ASSERT_TRUE(order->lines().go(1));
        // 3 × 50 = 150. Even with 5 % tax added this stays well below the 300 that settles the
        // document in the lowering cases.
        ASSERT_TRUE(order->lines().setValue("saleprice", QVariant::fromValue(Decimal(50))));
    };
    struct Case {
        const char* what;
        const char* hold;
        std::function<void()> edit;
        const char* message;   // part of the refusal
    };
    // A discount settles a document as money does: in the last case 200 paid and 100 discounted
    // count together as 300, the figure the message must name. The cashtra case has no amount on
    // the document at all; the receipt that names it is enough. Emptying is refused for any of
    // these holds, lowering when the new total falls below what was settled.
    const std::initializer_list<Case> cases{
        {"paid, emptied", "UPDATE st.outp SET moneypay = 300", empty, "已收款"},
        {"discounted, emptied", "UPDATE st.outp SET discount = 300", empty, "已收款"},
        {"a receipt names it, emptied", "INSERT INTO st.cashtra (cashino, tradeno) SELECT 'R1', tradeno FROM st.outp", empty, "已收款"},
        {"posted, emptied", "UPDATE st.outp SET accno = 'V1'", empty, "V1"},
        {"paid, lowered", "UPDATE st.outp SET moneypay = 300", lower, "300"},
        {"paid and discounted, lowered", "UPDATE st.outp SET moneypay = 200, discount = 100", lower, "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store().run(c.hold));
        // The hold was written by SQL, so the open balance is brought into line before the
        // snapshot. Otherwise the starting state would not fit its own total.
        ASSERT_TRUE(trade::settleOpenBalance(store(), "st.outp", tradeno));
        const QString before = snapshot();
        ASSERT_TRUE(order->goTo(no));
        c.edit();
        auto saved = order->save();
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().contains(QString::fromUtf8(c.message))) << saved.message().toStdString();
        EXPECT_TRUE(saved.message().contains(tradeno)) << saved.message().toStdString();
        EXPECT_TRUE(order->hasPending());   // the entry stays
        // Compared while the hold is still in place and before undo, so the save alone is being
        // judged.
        EXPECT_EQ(snapshot(), before);
        order->undo();
        // The holds are taken back in the store, receipt included, and then the open balance is
        // settled again, since the snapshot holds unpay too. A match with the unsettled state
        // means that the next case starts clean.
        ASSERT_TRUE(store().run("DELETE FROM st.cashtra"));
        ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 0, discount = 0, accno = ''"));
        ASSERT_TRUE(trade::settleOpenBalance(store(), "st.outp", tradeno));
        EXPECT_EQ(snapshot(), unsettled);
    }
    // Lowered to no less than what was paid still saves.
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 300"));
    ASSERT_TRUE(order->goTo(no));
    // Without the package 3 × 100 = 300 is left before tax, no less than the 300 paid, so this
    // edit is allowed.
    ASSERT_TRUE(order->removeLine(2));
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // Here nothing called settleOpenBalance after the payment was written, so it is the save that
    // has to work out the open balance: 0 without tax, 15 with 5 % added.
    EXPECT_EQ(number("SELECT unpay FROM st.outp"), number("SELECT tamount - 300 FROM st.outp"));
    EXPECT_FALSE(number("SELECT unpay FROM st.outp").isNegative());
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm"), number("SELECT tamount FROM st.outp"));
    expectLedgerSound();
}

TEST_P(CourseOrderTest, AConversionThatCannotRunStoresNothing)
{
    // A document that already carries the next order number stops the conversion.
    auto preview = core::nextDocumentNumber(store(), g(), *core::numberingKind("cosalc"), core::CounterUse::Preview, g()._xtoday);
    // The preview tells the number that the next order would get without taking it, so the order
    // started below is expected to meet the document planted under that same number.
    ASSERT_TRUE(preview);
    ASSERT_FALSE(preview->isEmpty());
    add("st.outp", {{"tradeno", "X0001"}, {"tradenosc", *preview}});
    const QString before = snapshot();
    ASSERT_TRUE(order->startNew());
    ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
    ASSERT_TRUE(order->addLine("C1", Decimal(1), Decimal(100)));
    auto saved = order->save();
    ASSERT_FALSE(saved);
    // The refusal has to name the document that is in the way, which is the one a user would have
    // to look at.
    EXPECT_TRUE(saved.message().contains("X0001")) << saved.message().toStdString();
    // The order is written in the same transaction as its document, so a conversion that stops
    // takes the order's own rows back as well.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM oi.cositem2"), "0");
    EXPECT_EQ(order->lines().reccount(), 1);   // the entry stays to be mended
}

TEST_P(CourseOrderTest, WithoutConversionNoDocumentIsMade)
{
    // SetUp has already opened the order when this is changed, and the saves still follow it: the
    // setting cannot be something the order read once on opening.
    g().setmark({}, courses::m340_cosalcsale, "1");
    savedOrder();
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");
    EXPECT_EQ(scalarText("SELECT tradeno FROM oi.cosalc"), "");
    expectLedgerSound();
}

TEST_P(CourseOrderTest, ConvertingByHandMakesTheDocumentTheLinkStockAndCreditTogether)
{
    // The automatic conversion is off, so the saved order is left for convert to handle.
    g().setmark({}, courses::m340_cosalcsale, "1");
    g()._xtoday = QDate(2026, 3, 20);   // the document is dated the working day
    const QString no = savedOrder();
    ASSERT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");

    // Typed or unknown sales numbering is refused before anything is touched.
    for (const char* mode : {"1", "4"}) {
        SCOPED_TRACE(mode);
        // Both modes are refused with one and the same message, compared whole with its leading S.
        g().setmark({}, core::m241_outpmode, mode);
        const QString before = snapshot();
        auto refused = order->convert();
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.message(), QString::fromUtf8("S使用此功能，銷貨單號不可為自訂"));
        EXPECT_EQ(snapshot(), before);
    }
    // Back to a numbering that convert accepts, or the remaining steps would stop at this same
    // refusal.
    g().setmark({}, core::m241_outpmode, "0");

    // While the order is being edited it is not converted.
    ASSERT_TRUE(order->header().setValue("remark", "改一下"));
    // The header holds an unsaved remark, and convert works from the stored order, so it refuses
    // until the entry is saved or, as below, undone.
    auto editing = order->convert();
    ASSERT_FALSE(editing);
    EXPECT_EQ(editing.message(), QString::fromUtf8("S 新增或修改狀態，無法轉銷貨單"));
    order->undo();

    // A write that fails is told in the conversion's own words, nothing stored.
    if (engine() == store::Engine::SQLite) {
        // The temporary trigger makes the insert of a document line fail. In SQLite RAISE(ABORT)
        // takes back the failing statement but keeps the transaction open, so an unchanged
        // snapshot shows that convert itself rolled back what it had written earlier. The syntax
        // is SQLite's, hence the test on the engine.
        ASSERT_TRUE(store().run("CREATE TEMP TRIGGER fail_convert BEFORE INSERT ON st.opitem BEGIN SELECT RAISE(ABORT, 'forced'); END"));
        const QString before = snapshot();
        auto failed = order->convert();
        ASSERT_FALSE(failed);
        EXPECT_TRUE(failed.message().startsWith(QString::fromUtf8("S 存檔不成功,請重存! \n"))) << failed.message().toStdString();
        // The reason given by the engine must follow the conversion's own opening words, so the
        // user is told both.
        EXPECT_TRUE(failed.message().contains("forced")) << failed.message().toStdString();
        EXPECT_EQ(snapshot(), before);
        // Without this the conversion that is meant to succeed would hit the same trigger.
        ASSERT_TRUE(store().run("DROP TRIGGER fail_convert"));
    }

    auto made = order->convert();
    ASSERT_TRUE(made) << made.message().toStdString();
    // The document's number is checked in three places: the stored order, the order's header in
    // memory, and the document that names the order back.
    EXPECT_EQ(scalarText("SELECT tradeno FROM oi.cosalc"), *made);
    EXPECT_EQ(order->header().value("tradeno").toString().trimmed(), *made);   // the screen shows the link
    EXPECT_EQ(scalarText("SELECT salcno || '/' || tradenosc FROM st.outp WHERE tradeno = :t", {{"t", *made}}), no + '/' + no);
    EXPECT_EQ(store().scalar("SELECT tradedate FROM st.outp")->toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), Decimal(6));
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm"), number("SELECT tamount FROM st.outp"));
    expectLedgerSound();

    // A second conversion names the document to delete first.
    const QString converted = snapshot();
    // The message names the existing document, and nothing is sold a second time: a repeat that
    // went through would take stock and credit again.
    auto again = order->convert();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.message(), QString::fromUtf8("S 請先刪除銷貨單") + *made + QString::fromUtf8("才可重轉"));
    EXPECT_EQ(snapshot(), converted);

    // A document that vanished is made anew under the next number.
    ASSERT_TRUE(store().run("DELETE FROM st.opitem"));
    ASSERT_TRUE(store().run("DELETE FROM st.outp"));
    // Deleting rows by SQL gives nothing back, so credit and stock are set to their starting
    // values by hand. Left as they were, the new document would count the same sale twice.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET usecredit = 0"));
    ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 10"));
    // The order still carries the number of the deleted document. That number alone does not stop
    // the conversion; what counts is whether the document exists.
    auto anew = order->convert();
    ASSERT_TRUE(anew) << anew.message().toStdString();
    EXPECT_NE(*anew, *made);
    EXPECT_EQ(scalarText("SELECT tradeno FROM oi.cosalc"), *anew);
    expectLedgerSound();

    // Another document carrying the order stops it; so does an order without lines.
    ASSERT_TRUE(store().run("UPDATE oi.cosalc SET tradeno = ''"));
    // The link was just cleared in the table while the document still names the order. Loading
    // again makes the order see the empty link, so the refusal must come from finding that
    // document and not from the order's own field.
    ASSERT_TRUE(order->goTo(no));
    const QString carried = snapshot();
    auto carriedElsewhere = order->convert();
    ASSERT_FALSE(carriedElsewhere);
    EXPECT_TRUE(carriedElsewhere.message().contains(*anew)) << carriedElsewhere.message().toStdString();
    EXPECT_EQ(snapshot(), carried);
    // An order header without any line, written straight to the table since the order has to exist
    // without having gone through a save.
    add("oi.cosalc", {{"salcno", "E0001"}, {"ctmno", "K1"}, {"datadate", QDate(2026, 3, 1)}});
    ASSERT_TRUE(order->goTo("E0001"));
    auto empty = order->convert();
    ASSERT_FALSE(empty);
    // The refused conversion may not leave a number on the order.
    EXPECT_EQ(scalarText("SELECT tradeno FROM oi.cosalc WHERE salcno = 'E0001'"), "");
}

TEST_P(CourseOrderTest, TheEarlierFormConvertsOnceAndFreezesTheOrderWhileItsDocumentExists)
{
    ASSERT_NO_FATAL_FAILURE(reopen(courses::OrderForm::Earlier));
    const QString no = savedOrder();
    // Converted in the save's transaction, the document carrying the order in salcno only.
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    ASSERT_FALSE(tradeno.isEmpty());
    // tradenosc is empty here, so the joined text ends with the slash.
    EXPECT_EQ(scalarText("SELECT salcno || '/' || tradenosc FROM st.outp"), no + '/');
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), Decimal(6));
    // The stock per warehouse moves with the total, by the same sale kind.
    EXPECT_EQ(number("SELECT COALESCE(SUM(quantity), 0) FROM st.dgoods WHERE goodno = 'G1'"), Decimal(-4));
    // The ledger check has to accept a document of this form too, although its tradenosc does not
    // name the order.
    expectLedgerSound();

    // Frozen: edit and delete name the document; the store is untouched.
    const QString before = snapshot();
    // The guards for editing and deleting give the same opening and document number and differ in
    // the ending, 修改 or 刪除, so each message is compared whole.
    Status edit = order->mayEdit();
    ASSERT_FALSE(edit);
    EXPECT_EQ(edit.message(), QString::fromUtf8("S 請先刪除銷貨單") + tradeno + QString::fromUtf8("才可修改此單據"));
    Status del = order->mayDelete();
    ASSERT_FALSE(del);
    EXPECT_EQ(del.message(), QString::fromUtf8("S 請先刪除銷貨單") + tradeno + QString::fromUtf8("才可刪除此單據"));
    // remove is called although mayDelete has refused, to show that the delete holds on its own
    // and does not count on the caller asking first.
    EXPECT_FALSE(order->remove());
    auto again = order->convert();
    ASSERT_FALSE(again);
    EXPECT_EQ(snapshot(), before);

    // With the document gone the order is edited without a document made
    // or touched, and deleted leaving the sales books alone.
    ASSERT_TRUE(store().run("DELETE FROM st.opitem"));
    // Only the document's rows go. The stock and credit it had moved stay moved, which matters for
    // the credit compared at the end.
    ASSERT_TRUE(store().run("DELETE FROM st.outp"));
    ASSERT_TRUE(order->mayEdit());
    ASSERT_TRUE(order->header().setValue("remark", "改"));
    // The conversion setting is still "0", yet this save makes no document: in this form the
    // conversion belongs to the save of a new order, not to that of a changed one.
    ASSERT_TRUE(order->save());
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");
    ASSERT_TRUE(order->mayDelete());
    // The credit is noted just before the delete. With no document there is nothing to give back,
    // so the same figure must stand afterwards.
    const QString credit = scalarText("SELECT CAST(usecredit AS TEXT) FROM st.ctm");
    ASSERT_TRUE(order->remove());
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM oi.cosalc"), "0");
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM oi.cositem2"), "0");
    EXPECT_EQ(scalarText("SELECT CAST(usecredit AS TEXT) FROM st.ctm"), credit);
}

TEST_P(CourseOrderTest, TheEarlierFormRefusesASaveOfAnOrderConvertedMeanwhile)
{
    // Saved without a document, the order is free to be edited here and to be converted from the
    // other side.
    g().setmark({}, courses::m340_cosalcsale, "1");
    ASSERT_NO_FATAL_FAILURE(reopen(courses::OrderForm::Earlier));
    const QString no = savedOrder();
    // The guard passes at the start of the edit. The test is about the time between this answer
    // and the save.
    ASSERT_TRUE(order->mayEdit());
    ASSERT_TRUE(order->header().setValue("remark", "改"));
    // Another station converts the order while this one edits it.
    {
        store::DataSession other(store());
        // Declared after its session, so it is destroyed first when the block ends. The block
        // closes the second user's order before this one saves.
        CourseOrder elsewhere(g(), other, courses::OrderForm::Earlier);
        ASSERT_TRUE(elsewhere.open());
        ASSERT_TRUE(elsewhere.goTo(no));
        ASSERT_TRUE(elsewhere.convert());
    }
    const QString before = snapshot();
    // The earlier answer of mayEdit is out of date by now, so the save has to look in the store
    // again. It refuses with the same words that mayEdit would use.
    auto refused = order->save();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QString::fromUtf8("才可修改此單據"))) << refused.message().toStdString();
    EXPECT_EQ(snapshot(), before);
    expectLedgerSound();
}

TEST_P(CourseOrderTest, EditingAnOrderWhoseDocumentIsPostedTellsTheVoucherFirst)
{
    savedOrder();
    // The notice is a result that can fail, with a text inside. Success with an empty text means
    // that there is nothing to tell, so both parts are checked.
    auto none = order->editNotice();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    ASSERT_TRUE(store().run("UPDATE st.outp SET accno = 'V0001'"));
    // The voucher number was put in the store after the order was saved, and the notice still
    // finds it.
    auto posted = order->editNotice();
    ASSERT_TRUE(posted);
    EXPECT_TRUE(posted->contains("V0001")) << posted->toStdString();
    // What does not reach the document still saves; what does is refused naming the voucher.
    ASSERT_TRUE(order->header().setValue("remark", "只改備註"));
    // The remark is not carried by the document, so the posted document does not stand in the way
    // of this save.
    ASSERT_TRUE(order->save());
    ASSERT_TRUE(order->lines().go(1));
    // A quantity of 4 instead of 3 would change the document's line and total, which a posted
    // document does not allow.
    ASSERT_TRUE(order->lines().setValue("tradeqty", QVariant::fromValue(Decimal(4))));
    ASSERT_TRUE(order->lineChanged(1));
    auto refused = order->save();
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("V0001"));
    expectLedgerSound();
}

TEST_P(CourseOrderTest, TheCustomerFieldTakesCodesAndCardsAndChecksValidity)
{
    // The working day is 10 March. K2's validity ended the day before, so it is over; K3's ends on
    // the day itself, which still counts as valid. K1 has no end date.
    add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "過期"}, {"cardno", "CARD-0000000000000000000002"}, {"enddate", QDate(2026, 3, 9)}});
    add("st.ctm", {{"ctmno", "K3"}, {"ctmname", "有效"}, {"cardno", "CARD3"}, {"enddate", QDate(2026, 3, 10)}});
    const QString expired = QString::fromUtf8("S該客戶資格已超過有效日期");
    // The settings are given per case. A validity of "2" refuses an expired customer, "1" lets the
    // customer through with the warning and "0" does not look; a check of "0" switches the test
    // off whatever the validity setting says.
    struct Case {
        const char* typed;
        const char* cards;      // 4:399
        const char* check;      // main 353
        const char* validity;   // 4:400
        bool accepted;
        QString message;
        const char* code;       // the header's customer afterwards
    };
    // The code is put in the header even when the customer is refused as expired. With cards "0" a
    // card number counts as an unknown code and leaves the field empty. With "1" it is turned into
    // the customer's code, and the answer is then not accepted but carries no message. A blank
    // entry is accepted and clears the field.
    const Case cases[] = {
        {"K3", "0", "1", "2", true, {}, "K3"},
        {"K2", "0", "1", "2", false, expired, "K2"},
        {"K2", "0", "1", "1", true, expired, "K2"},
        {"K1", "0", "1", "2", false, expired, "K1"},   // no validity date at all
        {"K2", "0", "0", "2", true, {}, "K2"},
        {"K2", "0", "1", "0", true, {}, "K2"},
        {"CARD3", "0", "0", "0", false, QString::fromUtf8("S此資料不在檔內"), ""},
        {"CARD3", "1", "0", "0", false, {}, "K3"},
        {"CARD-0000000000000000000002", "1", "0", "0", false, {}, "K2"},
        {"NOBODY", "1", "0", "0", false, QString::fromUtf8("S資料不在檔內"), ""},
        {"  ", "0", "1", "2", true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(c.cards);
        // The new order of the case before is dropped unsaved, so the field starts without its
        // customer.
        order->undo();
        ASSERT_TRUE(order->startNew());
        g().setmark("4", trade::m4_399_cardno, c.cards);
        g().setmark({}, courses::m353_expchkorder, c.check);
        g().setmark("4", trade::m4_400_validity, c.validity);
        auto answer = order->customerLeft(QString::fromUtf8(c.typed));
        // A refused customer is a normal answer with accepted set to false. The result itself
        // fails just when the question could not be answered.
        ASSERT_TRUE(answer) << answer.message().toStdString();
        EXPECT_EQ(answer->accepted, c.accepted);
        EXPECT_EQ(answer->message, c.message);
        EXPECT_EQ(order->header().value("ctmno").toString().trimmed(), QString::fromLatin1(c.code));
    }
    order->undo();
}

TEST_P(CourseOrderTest, TotalsShownWhileTypingAreUnroundedAndTheSaveRoundsThem)
{
    ASSERT_TRUE(order->startNew());
    // With taxmark 1 the tax comes on top of the lines.
    ASSERT_TRUE(order->header().setValues({{"ctmno", "K1"}, {"taxmark", 1}}));
    ASSERT_TRUE(order->addLine("C1", Decimal(1), Decimal(1050)));
    ASSERT_TRUE(order->liveTotals());
    // 1050 × 5 % = 52.5, shown with its fraction and added as it is: 1102.5.
    EXPECT_EQ(trade::decimalOf(order->header().value("tax")), *Decimal::parse(u"52.5"));
    EXPECT_EQ(trade::decimalOf(order->header().value("tamount")), *Decimal::parse(u"1102.5"));
    // What the instalment plan is handed: the total as the save makes it, the header untouched.
    ASSERT_TRUE(order->header().setValue("tax", QVariant::fromValue(Decimal(0))));
    // The total is worked out from the line: the tax of 52.5 is rounded up to 53, so 1050 + 53 =
    // 1103. The 0 just put in the header's tax plays no part, and the next line shows that the
    // header's total was not overwritten.
    EXPECT_EQ(order->totalFromLines(), Decimal(1103));
    EXPECT_EQ(trade::decimalOf(order->header().value("tamount")), *Decimal::parse(u"1102.5"));
    ASSERT_TRUE(order->save());
    // The save works the tax out again and does not store the 0 that stood in the header.
    EXPECT_EQ(number("SELECT tax FROM oi.cosalc"), Decimal(53));
    EXPECT_EQ(number("SELECT tamount FROM oi.cosalc"), Decimal(1103));
    // Tax included: no tax, the total is the amount.
    ASSERT_TRUE(order->header().setValue("taxmark", 2));
    ASSERT_TRUE(order->liveTotals());
    EXPECT_EQ(trade::decimalOf(order->header().value("tax")), Decimal(0));
    EXPECT_EQ(trade::decimalOf(order->header().value("tamount")), Decimal(1050));
    // Where the tax is typed, a typed tax stays and none yet is 5 % rounded:
    // no unrounded figure is left in the box to be saved as typed.
    g().setmark("2", trade::m2_121_typedtax, "1");
    // A tax of 0 counts as not typed yet, so liveTotals fills in 5 % of 1050, already rounded to
    // 53.
    ASSERT_TRUE(order->header().setValues({{"taxmark", 1}, {"tax", QVariant::fromValue(Decimal(0))}}));
    ASSERT_TRUE(order->liveTotals());
    EXPECT_EQ(trade::decimalOf(order->header().value("tax")), Decimal(53));
    ASSERT_TRUE(order->header().setValue("tax", QVariant::fromValue(Decimal(60))));
    ASSERT_TRUE(order->liveTotals());
    // The typed 60 is kept instead of the computed 53: 1050 + 60 = 1110.
    EXPECT_EQ(trade::decimalOf(order->header().value("tamount")), Decimal(1110));
    // The last entries were made after the save, so they are dropped and the ledger check sees the
    // order as it was stored.
    order->undo();
    expectLedgerSound();
}

TEST_P(CourseOrderTest, ARateOfZeroTakesTheCurrencysRate)
{
    add("st.currency", {{"curtype", "USD"}, {"exrate", QVariant::fromValue(*Decimal::parse(u"31.5"))}});
    ASSERT_TRUE(order->startNew());
    // A rate of 0 means that none was given. A usable rate in the field must not be replaced,
    // which the second half tries with 30.
    ASSERT_TRUE(order->header().setValues({{"curtype", "USD"}, {"exrate", QVariant::fromValue(Decimal(0))}}));
    ASSERT_TRUE(order->currencyLeft());
    EXPECT_EQ(trade::decimalOf(order->header().value("exrate")), *Decimal::parse(u"31.5"));
    // A rate typed stays.
    ASSERT_TRUE(order->header().setValue("exrate", QVariant::fromValue(Decimal(30))));
    // The same call with the same currency now leaves the field alone, so the result depends on
    // the rate that stands there and not on the currency having changed.
    ASSERT_TRUE(order->currencyLeft());
    EXPECT_EQ(trade::decimalOf(order->header().value("exrate")), Decimal(30));
    order->undo();
}

TEST_P(CourseOrderTest, ALineGivenItsDefaultRowAtSaveTellsItInItsText)
{
    const QString no = savedOrder();
    ASSERT_TRUE(order->copyLine(1));
    ASSERT_TRUE(order->save());
    EXPECT_EQ(scalarText("SELECT rem FROM oi.cositem WHERE salcno = :n AND line_no = 3", {{"n", no}}), QString::fromUtf8("臉部護理X3次"));
    expectLedgerSound();
}

TEST_P(CourseOrderTest, ThePrintFillsItsPagesAndBothLayoutsRender)
{
    // Filler rows to a multiple of main 341: "***以下空白***" first, then blanks.
    struct Case {
        // The rows put in, the rows per page asked for and the rows expected afterwards.
        int rows, perPage, printed;
    };
    // 7 rows at 5 per page are filled to 10; 4 are filled to 5. Exactly 10 rows need no filler and
    // so get no closing mark. A page size of 0 means no filling, and an empty table stays empty.
    for (const Case c : {Case{7, 5, 10}, Case{4, 5, 5}, Case{10, 5, 10}, Case{7, 0, 7}, Case{0, 5, 0}}) {
        SCOPED_TRACE(c.rows);
        reporting::ReportTable t({store::FieldDef::of("cono", "C(10)"), store::FieldDef::of("coname", "C(100)")});
        for (int i = 0; i < c.rows; ++i)
            ASSERT_TRUE(t.appendRow({QString("C%1").arg(i), QString("n")}));
        courses::fillPrintRows(t, c.perPage);
        EXPECT_EQ(t.rowCount(), c.printed);
        // The mark comes right after the last real row. With 7 rows it is at index 7, and indexes
        // 8 and 9 are blank.
        if (c.printed > c.rows) {
            EXPECT_EQ(t.value(c.rows, u"coname").toString(), QString::fromUtf8("***以下空白***"));
            for (int r = c.rows + 1; r < c.printed; ++r)
                EXPECT_TRUE(t.value(r, u"coname").toString().trimmed().isEmpty());
        }
    }

    const QString no = savedOrder();
    // The setting is given with a leading blank, which must still be read as 5.
    g().setmark({}, courses::m341_coprnrows, " 5");
    auto lines = courses::orderPrint(store(), g(), no, false);
    ASSERT_TRUE(lines) << lines.message().toStdString();
    // Two order lines and three filler rows, so index 2 is where the closing mark is looked for.
    EXPECT_EQ(lines->rows.rowCount(), 5);
    EXPECT_EQ(lines->rows.value(0, u"coname").toString(), QString::fromUtf8("臉部護理"));
    EXPECT_EQ(lines->rows.value(2, u"coname").toString(), QString::fromUtf8("***以下空白***"));
    EXPECT_EQ(lines->variables.value("lcCtmname").toString(), QString::fromUtf8("王小明"));
    EXPECT_EQ(lines->variables.value("lcTradeno").toString(), scalarText("SELECT tradeno FROM oi.cosalc"));
    // The last argument picks the second layout, which prints the balance rows instead of the
    // order lines.
    auto services = courses::orderPrint(store(), g(), no, true);
    ASSERT_TRUE(services);
    // The package's courses each name the package as their line's course.
    QStringList pairs;
    // cono1 is the course of the order line and cono that of the balance row. They are the same
    // for C1 and differ for the package's courses. Three real rows are read; the other two of the
    // five are filler.
    for (int r = 0; r < 3; ++r)
        pairs << services->rows.value(r, u"cono1").toString().trimmed() + '>' + services->rows.value(r, u"cono").toString().trimmed();
    EXPECT_EQ(pairs, QStringList({"C1>C1", "P1>C2", "P1>C3"}));
    EXPECT_EQ(services->rows.rowCount(), 5);
    // The variable for the total is left out of this layout's set altogether, rather than passed
    // as empty.
    EXPECT_FALSE(services->variables.contains("lnTamount"));
    // An unknown order is not an error: it gives a print without rows, not even filler, and with
    // an empty customer.
    auto missing = courses::orderPrint(store(), g(), "NONE", false);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->rows.rowCount(), 0);
    EXPECT_TRUE(missing->variables.value("lcCtmno").toString().isEmpty());

    expectOnePagePdf("rpcosalc", *lines);
    expectOnePagePdf("rpcosalc2", *services);
}

TEST_P(CourseOrderTest, LedgerCheckNamesEachCorruptedRow)
{
    const QString no = savedOrder();
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    // One corrupting statement with the table and rule under which the check has to report it.
    struct Case {
        const char* corruption;
        const char* table;
        const char* rule;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"UPDATE oi.cositem2 SET shipqty = 1 WHERE cono = 'C3'", "oi.cositem2", "shipqty"},
             {"INSERT INTO oi.cositem2 (salcno, pkno, cono, tradeqty) VALUES ('%1', 9, 'C1', 1)", "oi.cositem2", "orphan"},
             {"INSERT INTO st.outp (tradeno, salcno, tradenosc) VALUES ('ZZ9', '%1', '%1')", "st.outp", "second document"},
             {"UPDATE oi.coscpay SET moneypay = 5 WHERE pkno = 1", "oi.coscpay", "moneypay"},
             {"UPDATE st.outp SET tradenosc = 'OTHER' WHERE tradeno = '%2'", "oi.cosalc", "document"},
         }) {
        SCOPED_TRACE(c.corruption);
        // The corruption lives in a transaction that is rolled back at the end of the round, so
        // the rounds do not add up and the last check finds the ledger sound again.
        store::Transaction tx(store());
        // replace is used rather than arg because arg fills the lowest marker it finds: in the
        // last statement, which has %2 alone, the order number would land where the document's
        // number belongs.
        ASSERT_TRUE(store().run(QString::fromUtf8(c.corruption).replace("%1", no).replace("%2", tradeno)));
        auto faults = courses::checkCourseLedger(store());
        ASSERT_TRUE(faults) << faults.message().toStdString();
        // One corruption may break several rules, so the test asks for the expected fault among
        // those found and does not demand that it is the only one. Its key must contain the order
        // number.
        bool named = false;
        for (const auto& f : *faults)
            named = named || (f.table == c.table && f.rule == c.rule && f.key.contains(no));
        EXPECT_TRUE(named);
        tx.rollback();
    }
    expectLedgerSound();
}

TEST_P(CourseOrderTest, BalancesTellWhatIsLeftAndItsState)
{
    const QString no = savedOrder();
    add("oi.coopitem", {{"tradeno", "S1"}, {"salcno", no}, {"scpkno", 2}, {"cono", "C3"}, {"tradeqty", 1}});
    // C3 had 1 bought and now has 1 used, with the service line written to match, so 1 - 1 = 0 is
    // left.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = 1 WHERE cono = 'C3'"));
    // C2 is closed with all its 3 sessions unused: closing decides the state but leaves the
    // remaining quantity as it is.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET clsmark = 1 WHERE cono = 'C2'"));
    // The line's shipdate of 1 March is before the working day of 10 March, which makes C1 expired
    // although nothing of it was used.
    ASSERT_TRUE(store().run("UPDATE oi.cositem SET shipdate = '2026-03-01' WHERE pkno = 1"));
    // The balances are asked for by customer with the order left blank, and further down by order
    // with the customer left blank. A blank argument does not narrow the result.
    auto rows = courses::courseBalances(store(), "K1", {}, g()._xtoday);
    ASSERT_TRUE(rows) << rows.message().toStdString();
    // The size has to be right before the loop reads three entries by index.
    ASSERT_EQ(rows->size(), 3);
    struct Want {
        const char* cono;
        int remaining;
        courses::BalanceState state;
    };
    const Want want[] = {{"C1", 3, courses::BalanceState::Expired}, {"C2", 3, courses::BalanceState::Closed}, {"C3", 0, courses::BalanceState::UsedUp}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*rows)[i].cono, want[i].cono);
        EXPECT_EQ((*rows)[i].remaining, Decimal(want[i].remaining)) << want[i].cono;
        EXPECT_EQ((*rows)[i].state, want[i].state) << want[i].cono;
    }
    auto one = courses::courseBalances(store(), {}, no, g()._xtoday);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 3);
    // A customer without courses gives an empty list, not a failed result.
    EXPECT_EQ(courses::courseBalances(store(), "NOBODY", {}, g()._xtoday)->size(), 0);
}

TEST_P(CourseOrderTest, NumbersInEveryModeOnBothCalendars)
{
    struct Case {
        const char* mode;
        const char* calendar;   // main 31: "0" Republic of China years
        const char* first;
        const char* second;
    };
    int n = 0;
    // For March 2026 mode "3" gives the letter, three digits of the year, the month and a
    // four-digit count: C 026 03 0001. In Republic of China years 2026 - 1911 = 115, hence C 115
    // 03 0001. Mode "2" gives the full date and a two-digit count: 20260310 01.
    for (const Case& c : std::initializer_list<Case>{
             {"3", "1", "C026030001", "C026030002"},
             {"3", "0", "C115030001", "C115030002"},
             {"7", "1", "C026030001", "C026030002"},   // above "3" reads as "3"
             {"2", "1", "2026031001", "2026031002"},
         }) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.calendar);
        // The counters are cleared along with the orders, so that the count starts at 1 in each
        // case, even where two cases build the same number.
        ASSERT_TRUE(store().run("DELETE FROM oi.coseqno"));
        ASSERT_TRUE(store().run("DELETE FROM oi.cosalc"));
        g().setmark("2", core::m2_367_cosalcmode, c.mode);
        g().setmark("2", core::m2_368_cosalcletter, "C");
        g().setmark({}, core::m31_datetype, c.calendar);
        g().setmark({}, courses::m340_cosalcsale, "1");
        // Two orders in a row: the first shows how a number is built, the second that the count
        // went on after the save.
        for (const char* want : {c.first, c.second}) {
            ASSERT_TRUE(order->startNew());
            EXPECT_EQ(order->header().value("salcno").toString().trimmed(), want);   // the preview
            ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
            ASSERT_TRUE(order->addLine("C1", Decimal(1), Decimal(100)));
            auto saved = order->save();
            ASSERT_TRUE(saved) << saved.message().toStdString();
            // The number stored has to be the one previewed, as no other order was saved in
            // between.
            EXPECT_EQ(*saved, want);
            ++n;
        }
    }
    // Under dated numbering an order without a date is refused.
    ASSERT_TRUE(order->startNew());
    ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
    ASSERT_TRUE(order->header().setValue("datadate", QDate()));
    // The mode is still "2" from the last case, where the number is made from the date, so no
    // number can be made without one. The refusal comes when the field is left, and the save below
    // refuses as well.
    auto refused = order->dateLeft();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QString::fromUtf8("下單日期未輸入")));
    EXPECT_FALSE(order->save());
    order->undo();
    // Four cases with two orders each. The count proves that every pass reached its end.
    EXPECT_EQ(n, 8);
}

TEST_P(CourseOrderTest, TwoStationsShownOneNumberStoreTwo)
{
    // A second connection to the same test database, standing for another workstation.
    auto station = temp().openAnother();
    ASSERT_TRUE(station);
    // The second store has a catalog of its own, so the tables are registered there before an
    // order is opened on it.
    schema::registerAll(station->catalog());
    for (const char* mode : {"0", "2", "3"}) {
        SCOPED_TRACE(mode);
        g().setmark("2", core::m2_367_cosalcmode, mode);
        g().setmark("2", core::m2_368_cosalcletter, "C");
        g().setmark({}, courses::m340_cosalcsale, "0");
        // Built anew in each round, after the settings for that round are in place. The session
        // stands before the order so that it outlives it.
        store::DataSession otherSession(*station);
        CourseOrder other(g(), otherSession);
        const Status opened = other.open();
        ASSERT_TRUE(opened) << opened.message().toStdString();
        // Both previews name the same next number; nothing is taken yet.
        ASSERT_TRUE(order->startNew());
        ASSERT_TRUE(other.startNew());
        // Equal previews are what the test needs: both stations now show a number that just one of
        // them can store.
        EXPECT_EQ(order->header().value("salcno").toString(), other.header().value("salcno").toString());
        for (CourseOrder* o : {order.get(), &other}) {
            ASSERT_TRUE(o->header().setValue("ctmno", "K1"));
            ASSERT_TRUE(o->addLine("C1", Decimal(1), Decimal(100)));
        }
        auto first = order->save();
        ASSERT_TRUE(first) << first.message().toStdString();
        // The first save has taken the number shown on this station too. The second must succeed
        // all the same, under another number that it gets during the save.
        auto second = other.save();
        ASSERT_TRUE(second) << second.message().toStdString();
        EXPECT_NE(*first, *second);
        // Two distinct document numbers mean that each order was also given its own sales
        // document, not a shared one.
        EXPECT_EQ(scalarText("SELECT COUNT(DISTINCT tradeno) FROM oi.cosalc WHERE salcno IN (:a, :b)", {{"a", *first}, {"b", *second}}), "2");
        expectLedgerSound();
    }
    // A number typed at one station and saved meanwhile at the other is refused inside the save.
    g().setmark("2", core::m2_367_cosalcmode, "1");
    // Mode "1" is set for this part, where the user types the number.
    store::DataSession otherSession(*station);
    CourseOrder other(g(), otherSession);
    ASSERT_TRUE(other.open());
    for (CourseOrder* o : {order.get(), &other}) {
        ASSERT_TRUE(o->startNew());
        ASSERT_TRUE(o->header().setValues({{"salcno", "T000000001"}, {"ctmno", "K1"}}));
        ASSERT_TRUE(o->addLine("C1", Decimal(1), Decimal(100)));
    }
    ASSERT_TRUE(order->save());
    const QString before = snapshot();
    // A typed number is the user's own choice, so the save refuses rather than store the order
    // under another one as it did in the counted modes.
    EXPECT_FALSE(other.save());
    EXPECT_EQ(snapshot(), before);
    other.undo();
}

TEST_P(CourseOrderTest, UncheckedModeSkipsNumbersTypedOnOtherOrders)
{
    g().setmark("2", core::m2_367_cosalcmode, "0");
    g().setmark("2", core::m2_368_cosalcletter, "C");
    g().setmark({}, courses::m340_cosalcsale, "1");
    ASSERT_TRUE(order->startNew());
    // The number the new order shows. It is taken from the header so that the test can put another
    // order in its way.
    const QString next = order->header().value("salcno").toString().trimmed();
    ASSERT_FALSE(next.isEmpty());
    add("oi.cosalc", {{"salcno", next}, {"ctmno", "K1"}});   // typed on another order
    ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
    ASSERT_TRUE(order->addLine("C1", Decimal(1), Decimal(100)));
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // The save finds the previewed number in use and goes on to another one instead of failing.
    EXPECT_NE(*saved, next);
}

TEST_P(CourseOrderTest, TheVisitWriterStoresAnOrderAsTheScreenReadsIt)
{
    // The visit's lines make 2 × 150 + 1 × 80 = 380. The package is among them on purpose, to show
    // how the writer treats it.
    courses::VisitOrder visit{"K1", QDate(2026, 3, 10), "S01", {{"C1", Decimal(2), Decimal(150)}, {"P1", Decimal(1), Decimal(80)}}};
    {
        // The writer runs a transaction of its own and refuses to work inside one that is already
        // open. The block ends this transaction before the next calls are made.
        store::Transaction tx(store());
        EXPECT_FALSE(courses::writeVisitOrder(store(), g(), visit));   // inside an open transaction
    }
    // Refusals: no customer, a course not on file, a refusal of the caller's step.
    for (courses::VisitOrder bad : {courses::VisitOrder{"", visit.date, {}, visit.lines},
                                    courses::VisitOrder{"K1", visit.date, {}, {{"NOPE", Decimal(1), Decimal(1)}}}})
        EXPECT_FALSE(courses::writeVisitOrder(store(), g(), bad));
    // The step passed in can veto the whole save. Its message comes back word for word, so the
    // caller can tell its own refusal from the writer's.
    auto refused = courses::writeVisitOrder(store(), g(), visit, [](store::Store&, const QString&) { return Status::fail("no"); });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), "no");
    // Two counts put together as text: "00" means that neither an order nor a document is left of
    // the refused calls.
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM oi.cosalc") + scalarText("SELECT COUNT(*) FROM st.outp"), "00");
    QString stepSaw;
    // The step is given the new order's number and reads the order back through the same store, so
    // it sees the row before the transaction is committed.
    auto written = courses::writeVisitOrder(store(), g(), visit, [&](store::Store&, const QString& n) {
        stepSaw = scalarText("SELECT salcno FROM oi.cosalc WHERE salcno = :n", {{"n", n}});
        return Status::ok();
    });
    ASSERT_TRUE(written) << written.message().toStdString();
    const QString no = *written;
    EXPECT_EQ(stepSaw, no);   // the step runs once the order is written, in its save
    ASSERT_TRUE(order->goTo(no));
    EXPECT_EQ(order->header().value("salcno").toString().trimmed(), no);
    EXPECT_EQ(order->lines().reccount(), 2);
    // One balance row per treatment: the package is not unfolded.
    EXPECT_EQ(rowsOf("SELECT CAST(pkno AS TEXT) || cono FROM oi.cositem2 ORDER BY pkno"), QStringList({"1C1", "2P1"}));
    EXPECT_EQ(trade::decimalOf(order->header().value("amount")), Decimal(380));
    // The visit gives no price type, so the writer's standard one must be on the order.
    EXPECT_EQ(order->header().value("prikno").toString().trimmed(), QString::fromUtf8(courses::kStandardPriceType));
    // The text after the first asterisk is the line's quantity, 2 for the C1 line.
    EXPECT_EQ(scalarText("SELECT rem FROM oi.cositem WHERE salcno = '" + no + "' AND pkno = 1").trimmed().section(u'*', 1), "2");
    // Saved as the screen saves an order: its sales document with stock and credit.
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc WHERE salcno = :n", {{"n", no}});
    ASSERT_FALSE(tradeno.isEmpty());
    EXPECT_EQ(scalarText("SELECT tradenosc FROM st.outp WHERE tradeno = :t", {{"t", tradeno}}), no);
    EXPECT_EQ(number("SELECT tamount FROM st.outp"), number("SELECT tamount FROM oi.cosalc"));
    // Two document lines with the goods G1, one for each treatment, and not one line with 3.
    EXPECT_EQ(rowsOf("SELECT goodno || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) FROM st.opitem ORDER BY line_no"), QStringList({"G1=2", "G1=1"}));
    // 10 less 2 for C1 and 1 for the package leaves 7.
    EXPECT_EQ(number("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), Decimal(7));
    EXPECT_EQ(number("SELECT usecredit FROM st.ctm"), number("SELECT tamount FROM st.outp"));
    expectLedgerSound();
    // The screen's next line takes a key after the writer's.
    ASSERT_TRUE(order->addLine("C2", Decimal(1), Decimal(10)));
    // The writer's lines have the keys 1 and 2, so the next is 3. Balance rows are tied to their
    // line by this key, so using one again would mix the rows of two lines.
    EXPECT_EQ(trade::wholeOf(order->lines().value("pkno")), 3);
    ASSERT_TRUE(order->save());
    expectLedgerSound();

    // Without the conversion setting the visit's order gets no document, as on the screen.
    g().setmark({}, courses::m340_cosalcsale, "1");
    auto plain = courses::writeVisitOrder(store(), g(), visit);
    ASSERT_TRUE(plain) << plain.message().toStdString();
    EXPECT_EQ(scalarText("SELECT tradeno FROM oi.cosalc WHERE salcno = :n", {{"n", *plain}}), "");
    // The one document left is that of the first visit; the second visit added none.
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "1");
}

TEST_P(CourseOrderTest, DocumentLinesAreCostedByTheSettingAndCreditMovesAtTheRate)
{
    // The goods get two different costs, so the cost on the document line tells which of the two
    // columns was taken: scost with the setting "0", cost with "1".
    ASSERT_TRUE(store().run("UPDATE st.goods SET scost = 30, cost = 40 WHERE goodno = 'G1'"));
    struct Case {
        const char* costBase;
        int cost;
    };
    for (const Case& c : std::initializer_list<Case>{{"0", 30}, {"1", 40}}) {
        SCOPED_TRACE(c.costBase);
        g().setmark({}, trade::m328_costbase, c.costBase);
        ASSERT_TRUE(order->startNew());
        ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
        // A rate of 2 makes a sum in the order's currency differ from the same sum after
        // conversion. At a rate of 1 a forgotten conversion would not show.
        ASSERT_TRUE(order->header().setValue("exrate", QVariant::fromValue(Decimal(2))));
        ASSERT_TRUE(order->addLine("C1", Decimal(2), Decimal(100)));
        // The credit is noted in each round because the document of the first round stays and its
        // credit with it.
        const Decimal credit = number("SELECT usecredit FROM st.ctm");
        auto saved = order->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc WHERE salcno = :n", {{"n", *saved}});
        EXPECT_EQ(trade::decimalOf(*store().scalar("SELECT cost FROM st.opitem WHERE tradeno = :t", {{"t", tradeno}})), Decimal(c.cost));
        // Two pieces sold, so the document's cost is 2 × 30 = 60 in the first round and 2 × 40 =
        // 80 in the second.
        EXPECT_EQ(trade::decimalOf(*store().scalar("SELECT costamt FROM st.outp WHERE tradeno = :t", {{"t", tradeno}})), Decimal(2 * c.cost));
        EXPECT_EQ(trade::decimalOf(*store().scalar("SELECT exrate FROM st.outp WHERE tradeno = :t", {{"t", tradeno}})), Decimal(2));
        // The credit moves by the document's total times the rate, while the document itself keeps
        // its total in the order's currency.
        EXPECT_EQ(number("SELECT usecredit FROM st.ctm") - credit,
                  trade::decimalOf(*store().scalar("SELECT tamount * 2 FROM st.outp WHERE tradeno = :t", {{"t", tradeno}})));
    }
    expectLedgerSound();
}

TEST_P(CourseOrderTest, AFailureAtEachWriteLeavesEverythingAsItWas)
{
    if (engine() != store::Engine::SQLite)
        GTEST_SKIP() << "the forced failure is an SQLite trigger";
    const QString no = savedOrder();
    ASSERT_TRUE(order->goTo(no));
    // These are the tables that the save of an order with a document writes to, and the snapshot
    // covers all eight. A failure is forced in one of them at a time, so the save is stopped at
    // different depths.
    for (const char* table : {"oi.cosalc", "oi.cositem", "oi.cositem2", "oi.coscpay", "st.outp", "st.opitem", "st.goods", "st.ctm"}) {
        SCOPED_TRACE(table);
        const QString before = snapshot();
        // Schema and table are split at the dot because the bare table name goes into the
        // trigger's name, where a dot would be read as a separator.
        const QString db = QString(table).section('.', 0, 0), name = QString(table).section('.', 1);
        // Insert, update and delete are all blocked, so the test does not depend on whether the
        // save changes a row in place or writes it anew.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            ASSERT_TRUE(store().run(QStringLiteral("CREATE TEMP TRIGGER fail_%1_%2 BEFORE %3 ON %4.%5 BEGIN SELECT RAISE(ABORT, 'forced'); END")
                                        .arg(name, QString(event).toLower(), event, db, name)));
        // A change that reaches every table: a quantity, a new line, an instalment.
        ASSERT_TRUE(order->lines().go(1));
        ASSERT_TRUE(order->lines().setValue("tradeqty", QVariant::fromValue(Decimal(4))));
        ASSERT_TRUE(order->lineChanged(1));
        // A new line for C2 also brings in a second goods, so stock is moved on two rows.
        ASSERT_TRUE(order->addLine("C2", Decimal(1), Decimal(50)));
        ASSERT_TRUE(order->addInstalment(Decimal(10), QDate(2026, 6, 1)));
        auto saved = order->save();
        EXPECT_FALSE(saved);
        // RAISE(ABORT) takes back the failing statement alone, so whatever was written before it
        // must be undone by the save's own rollback.
        EXPECT_EQ(snapshot(), before);
        // Two stored lines and the new one: the failed save keeps what was typed, so the user can
        // try again.
        EXPECT_EQ(order->lines().reccount(), 3);   // the entry stays on screen
        EXPECT_TRUE(order->hasPending());
        // The names have to be spelled as they were made, with the event in lower case.
        for (const char* event : {"insert", "update", "delete"})
            ASSERT_TRUE(store().run(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(name, event)));
        // The kept entry is dropped, so the next table starts from the stored order and not from
        // one that gains a line each round.
        order->undo();
    }
    // Without the failure the same change goes through whole.
    ASSERT_TRUE(order->lines().go(1));
    // With the triggers gone the same kind of edit is saved, which shows that the earlier failures
    // came from the triggers and not from the edit.
    ASSERT_TRUE(order->lines().setValue("tradeqty", QVariant::fromValue(Decimal(4))));
    ASSERT_TRUE(order->lineChanged(1));
    ASSERT_TRUE(order->save());
    expectLedgerSound();
}

TEST_P(CourseOrderTest, AConversionFailingAtAnyWriteStoresNothing)
{
    if (engine() != store::Engine::SQLite)
        GTEST_SKIP() << "the forced failure is an SQLite trigger";
    // The order is stored without a document first, so that what fails in the loop is the
    // conversion and not the first save.
    g().setmark({}, courses::m340_cosalcsale, "1");
    const QString no = savedOrder();
    // The order itself, the document with its lines, stock and credit: the places where a
    // conversion has to write. Instalments and balance rows are not among them.
    for (const char* table : {"oi.cosalc", "st.outp", "st.opitem", "st.goods", "st.ctm"}) {
        SCOPED_TRACE(table);
        const QString before = snapshot();
        const QString db = QString(table).section('.', 0, 0), name = QString(table).section('.', 1);
        for (const char* event : {"INSERT", "UPDATE"})
            ASSERT_TRUE(store().run(QStringLiteral("CREATE TEMP TRIGGER fail_%1_%2 BEFORE %3 ON %4.%5 BEGIN SELECT RAISE(ABORT, 'forced'); END")
                                        .arg(name, QString(event).toLower(), event, db, name)));
        EXPECT_FALSE(order->convert());
        EXPECT_EQ(snapshot(), before);
        // A number that was rolled back in the store must not be left showing on the order in
        // memory.
        EXPECT_TRUE(order->header().value("tradeno").toString().trimmed().isEmpty());
        for (const char* event : {"insert", "update"})
            ASSERT_TRUE(store().run(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(name, event)));
    }
    // The order can still be converted after five failed attempts, so none of them left anything
    // behind that stands in the way.
    ASSERT_TRUE(order->convert());
    EXPECT_EQ(scalarText("SELECT tradenosc FROM st.outp"), no);
    expectLedgerSound();
}

TEST_P(CourseOrderTest, ALinesRowsAreReplacedKeepingUsedRowsAndRefusingRepeats)
{
    const QString no = savedOrder();
    add("oi.coopitem", {{"tradeno", "S1"}, {"salcno", no}, {"scpkno", 2}, {"cono", "C2"}, {"tradeqty", 2}});
    // 2 of the 3 sessions of C2 are used, with the service line above to match. This limits what
    // the package line's rows may be changed to.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = 2 WHERE cono = 'C2'"));
    // The order is loaded again so that its rows know of the use just written.
    ASSERT_TRUE(order->goTo(no));
    const QString before = snapshot();
    using Rows = QList<CourseOrder::LineRow>;
    struct Case {
        const char* what;
        Rows rows;
        const char* message;
    };
    // The line holds C2 with 3, of which 2 are used, and C3 with 1. A list that leaves C2 out or
    // gives it 1 would drop sessions already used. In the last list C2 is fine and just the second
    // row is wrong, which shows that nothing is taken over from a list with one bad row.
    for (const Case& c : std::initializer_list<Case>{
             {"repeat", Rows{{"C3", Decimal(1), {}}, {"C3", Decimal(2), {}}}, "C3"},
             {"used row dropped", Rows{{"C3", Decimal(1), {}}}, "C2"},
             {"used row lowered", Rows{{"C2", Decimal(1), {}}, {"C3", Decimal(1), {}}}, "C2"},
             {"not on file", Rows{{"C2", Decimal(3), {}}, {"NOPE", Decimal(1), {}}}, "NOPE"},
         }) {
        SCOPED_TRACE(c.what);
        auto refused = order->setLineRows(2, c.rows);
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.message().contains(c.message)) << refused.message().toStdString();
        // The refusal comes before any change is made to the order, so there is nothing to save or
        // undo.
        EXPECT_FALSE(order->hasPending());
    }
    // C2 kept (with its use), C3 dropped, C1 added to the package line.
    const qint64 c2 = store().scalar("SELECT COUNT(*) FROM oi.cositem2 WHERE cono = 'C2'")->toLongLong();
    ASSERT_EQ(c2, 1);
    // 4 sessions of C2 cover the 2 used ones, and C3 may go because none of it was used.
    ASSERT_TRUE(order->setLineRows(2, {{"C2", Decimal(4), "四次"}, {"C1", Decimal(1), {}}}));
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_NE(snapshot(), before);
    // The used 2 of C2 are still there after the list was replaced, though the list handed in had
    // no figure for them. C1 is new and starts at 0.
    EXPECT_EQ(rowsOf("SELECT cono || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) || '/' || CAST(CAST(shipqty AS INTEGER) AS TEXT)"
                     " FROM oi.cositem2 WHERE pkno = 2 ORDER BY cono"),
              QStringList({"C1=1/0", "C2=4/2"}));
    expectLedgerSound();
}

TEST_P(CourseOrderTest, TheLineWindowFillsAPackageRefusesRepeatsAndWritesTheContentText)
{
    // One decimal for quantities, which shows later in the line's text as 6.0 and 2.0.
    g().setmark({}, trade::m250_qtydec, "1");
    ASSERT_TRUE(order->startNew());
    ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
    ASSERT_TRUE(order->addLine("P1", Decimal(2), Decimal(500)));
    ASSERT_TRUE(order->addLine("C1", Decimal(1), Decimal(100)));
    // The package's items by course code, each times the line's quantity, nothing used.
    auto filled = order->packageRows(1);
    ASSERT_TRUE(filled) << filled.message().toStdString();
    QStringList seen;
    for (const auto& w : *filled)
        seen << w.cono + '=' + w.quantity.toString(0) + '/' + w.shipqty.toString(0);
    // P1 holds C2 × 2, C3 × 1 and C2 × 1, and the line sells two packages: 4, 2 and 2. The rows
    // come out by course code, so the two C2 rows stand together, but they are not added up.
    EXPECT_EQ(seen, QStringList({"C2=4/0", "C2=2/0", "C3=2/0"}));
    // A course without package items fills nothing; a line without a course is refused.
    auto none = order->packageRows(2);
    // No items is a valid answer with an empty list; a missing course code is an error. A caller
    // can tell the two apart.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    // The row index counts from 0 here, so 1 is the second line, which packageRows addresses as 2.
    ASSERT_TRUE(order->lines().setValueAt(1, order->lines().fieldIndex("cono"), QString()));
    auto blank = order->packageRows(2);
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.message(), QString::fromUtf8("S 療程代號不可空白,請輸入!"));
    // The code is put back because the order is saved further down with this line in it.
    ASSERT_TRUE(order->lines().setValueAt(1, order->lines().fieldIndex("cono"), "C1"));

    // The repeated course is refused on confirmation, changing nothing.
    auto rows = *filled;
    EXPECT_FALSE(order->applyWorkingRows(1, rows, "備忘"));
    // The line still has the one default row with its own course P1, so the refused list was not
    // taken over in part.
    ASSERT_EQ(order->workingRows(1).size(), 1);
    EXPECT_EQ(order->workingRows(1).value(0).cono, "P1");
    // Merged, with a blank row and a row of quantity 0 dropped.
    rows = {{"C2", Decimal(6), "兩次", Decimal(7), {}, {}, Decimal(0), false},
            {"C3", Decimal(2), {}, Decimal(0), {}, {}, Decimal(0), true},
            {"", Decimal(1), {}, Decimal(0), {}, {}, Decimal(0), false},
            {"C1", Decimal(0), {}, Decimal(0), {}, {}, Decimal(0), false}};
    // Two of the four rows are kept: C2 with 6 and C3 with 2, the latter marked closed. The last
    // argument is a note for the line and is stored in rem1, apart from the text made from the
    // rows.
    ASSERT_TRUE(order->applyWorkingRows(1, rows, "備忘"));
    // The text is made from the rows that were kept: name, a small x, the quantity with one
    // decimal and the unit for each. The dropped rows leave no trace in it.
    EXPECT_EQ(order->lines().valueAt(0, order->lines().fieldIndex("rem")).toString(),
              QString::fromUtf8("肩頸按摩x6.0次      足部保養x2.0次"));   // stored right-trimmed
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // Besides the quantity the row's foday of 7 and the closed mark have to reach the table; the
    // two rows differ in both, so a mix-up would show.
    EXPECT_EQ(rowsOf("SELECT cono || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) || '/' || CAST(CAST(foday AS INTEGER) AS TEXT)"
                     " || '/' || CAST(clsmark AS TEXT) FROM oi.cositem2 WHERE pkno = 1 ORDER BY cono"),
              QStringList({"C2=6/7/0", "C3=2/0/1"}));
    EXPECT_EQ(rowsOf("SELECT rem1 FROM oi.cositem WHERE pkno = 1"), QStringList{QString::fromUtf8("備忘")});
    expectLedgerSound();
}

// A line's balance rows and content text as the save writes them: a line
// still on the default row it got as its course was typed is stored with
// its course and quantity as they stand at the save and the text name +
// "X" + quantity + unit; rows the line has of its own (stored before, or
// confirmed in its window) keep what they hold, and so does the text.
TEST_P(CourseOrderTest, TheSaveGivesALineWithoutRowsItsDefaultRowAndText)
{
    // Writes one field of a line as the screen would; the caller follows it with lineChanged or
    // courseLeft, depending on the field.
    auto line = [&](int row, const char* field, const QVariant& v) {
        ASSERT_TRUE(order->lines().go(row));
        ASSERT_TRUE(order->lines().setValue(field, v));
    };
    auto qty = [](int n) { return QVariant::fromValue(Decimal(n)); };
    struct Case {
        const char* what;
        // This step changes the line while it still has its default row. The one after the save
        // meets a row that is already stored, and that difference decides what the save may
        // replace.
        std::function<void()> beforeSave;   // on a new order for K1 with the line C1 × 3
        std::function<void()> afterSave;    // then on the stored order, saved again
        const char* rows;                   // pkno cono = bought
        const char* text;                   // the line's rem as stored
    };
    // Before the first save, 3 changed to 5 gives a row of 5 and the text X5. After it the same
    // change leaves the row and text at 3, as the stored row is the line's own. If the window
    // drops every row, the line is without rows again and gets a default one with the quantity 2.
    // The capital X marks the save's default text, the small x the window's.
    const std::initializer_list<Case> cases{
        {"a new line", [] {}, {}, "1C1=3", "臉部護理X3次"},
        {"quantity changed before the save", [&] { line(1, "tradeqty", qty(5)); ASSERT_TRUE(order->lineChanged(1)); }, {}, "1C1=5", "臉部護理X5次"},
        {"course changed before the save", [&] { line(1, "cono", "C2"); ASSERT_TRUE(order->courseLeft(1)); }, {}, "1C2=3", "肩頸按摩X3次"},
        {"a package typed", [&] { line(1, "cono", "P1"); ASSERT_TRUE(order->courseLeft(1)); }, {}, "1P1=3", "美容套組X3次"},
        {"quantity changed after the save", [] {},
         [&] { line(1, "tradeqty", qty(5)); ASSERT_TRUE(order->lineChanged(1)); }, "1C1=3", "臉部護理X3次"},
        {"course changed after the save", [] {},
         [&] { line(1, "cono", "C2"); ASSERT_TRUE(order->courseLeft(1)); }, "1C1=3", "臉部護理X3次"},
        {"rows confirmed in the window", [&] {
             // A row of another course than the line's own, so the result tells whether the
             // window's row was kept or replaced. The quantity 4 set afterwards must not reach it.
             ASSERT_TRUE(order->applyWorkingRows(1, {{"C3", Decimal(2), {}, Decimal(0), {}, {}, Decimal(0), false}}, {}));
             line(1, "tradeqty", qty(4));
             ASSERT_TRUE(order->lineChanged(1));
         }, {}, "1C3=2", "足部保養x2次"},
        {"every row dropped in the window", [] {},
         [&] { ASSERT_TRUE(order->applyWorkingRows(1, {}, {})); line(1, "tradeqty", qty(2)); ASSERT_TRUE(order->lineChanged(1)); },
         "1C1=2", "臉部護理X2次"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are emptied directly, so the queries below can do without an order number and
        // still see the rows of this case alone.
        ASSERT_TRUE(store().run("DELETE FROM oi.cositem2"));
        ASSERT_TRUE(store().run("DELETE FROM oi.cositem"));
        ASSERT_TRUE(store().run("DELETE FROM oi.cosalc"));
        ASSERT_TRUE(store().run("DELETE FROM st.opitem"));
        ASSERT_TRUE(store().run("DELETE FROM st.outp"));
        ASSERT_TRUE(order->startNew());
        ASSERT_TRUE(order->header().setValue("ctmno", "K1"));
        ASSERT_TRUE(order->addLine("C1", Decimal(3), Decimal(100)));
        c.beforeSave();
        auto saved = order->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        // An empty function tests as false, so cases without a second step are judged on the first
        // save.
        if (c.afterSave) {
            // The order is read back first, so the second step works on rows that come from the
            // store.
            ASSERT_TRUE(order->goTo(*saved));
            c.afterSave();
            saved = order->save();
            ASSERT_TRUE(saved) << saved.message().toStdString();
        }
        // A list with a single entry also proves that the line has exactly one balance row.
        EXPECT_EQ(rowsOf("SELECT CAST(pkno AS TEXT) || cono || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) FROM oi.cositem2"),
                  QStringList{c.rows});
        EXPECT_EQ(rowsOf("SELECT rem FROM oi.cositem"), QStringList{QString::fromUtf8(c.text)});
        // The screen shows the stored text.
        EXPECT_EQ(order->lines().value("rem").toString().trimmed(), QString::fromUtf8(c.text));
        expectLedgerSound();
    }
}

// The lines a save leaves on screen, with their row identities and every
// field, are those a fresh read of the stored order gives: the set takes
// them back as written.
TEST_P(CourseOrderTest, TheLinesShownAfterASaveAreTheLinesStored)
{
    // A second order object over its own session has nothing in memory from this one, so what it
    // shows can only come from the store. The two sets are compared by their shown rows, row
    // identities included.
    auto expectAsStored = [&](const QString& number) {
        store::DataSession other(store());
        CourseOrder fresh(g(), other);
        ASSERT_TRUE(fresh.open());
        ASSERT_TRUE(fresh.goTo(number));
        EXPECT_EQ(test::shownRows(order->lines()), test::shownRows(fresh.lines()));
    };
    const QString no = savedOrder();
    ASSERT_FALSE(no.isEmpty());
    expectAsStored(no);
    ASSERT_TRUE(order->lines().go(1));
    // A quantity with a fraction would give away a set that keeps the value as typed where the
    // store returns it in another form.
    ASSERT_TRUE(order->lines().setValue("tradeqty", QVariant::fromValue(Decimal("4.5"))));
    ASSERT_TRUE(order->lineChanged(1));
    auto saved = order->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // The comparison is made after a new order and again after a change, since the first save adds
    // the lines and the second alters one that is already stored.
    expectAsStored(no);
    EXPECT_FALSE(order->hasPending());
    expectLedgerSound();
}

// TEST_P bodies do not run by themselves. This line supplies the engines as parameters, so it has
// to stay for the tests above to run at all.
VN_INSTANTIATE_ENGINES(CourseOrderTest);
