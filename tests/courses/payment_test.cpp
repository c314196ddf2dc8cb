// The course order's payment on the spot, on both engines: what the dialog
// opens with, the points by rate and by formula, the prepayment's start and
// limit, the refusals, a failure forced at each write, two payments of one
// document at once, and the receipt it stores edited and deleted on the
// receipt side giving the document and the customer back exactly.

#include "coursefixture.h"

#include "courses/coursepayment.h"
#include "courses/courseorder.h"
#include "courses/courseledger.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "trade/points.h"
#include "trade/receipt.h"
#include "trade/tradedoc.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace vn::store {
// This has to sit in the namespace of Decimal, because googletest finds PrintTo through
// argument-dependent lookup. With it a failed EXPECT_EQ on two amounts shows their digits instead
// of the raw bytes of the objects.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
}

using namespace vn;
using courses::CoursePayment;
using store::Decimal;
using store::Status;

namespace {

// Fixture with two customers who each owe 1000 on a sales document of their own, S1 for K1 and S2
// for K2. Tests change a CoursePayment entry in memory, confirm it, and read the result back with
// SQL through the text helpers below, so what they compare is what was stored and not what the
// entry says.
class CoursePaymentTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // A skip or a fatal failure in the base's SetUp only returns from that function. Without
        // this test the lines below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Today is fixed because due dates count from it: a cheque of 10 days falls due on
        // 2026-12-30 in the payment kinds test.
        g()._xtoday = QDate(2026, 12, 20);
        g().setmark("", core::m243_cashinmode, "0");
        // The letter leads the receipt number, so with no receipt on file the first preview is
        // K00001.
        g().setmark("", core::m285_cashinletter, "K");
        g().setmark("", 252, "0");
        g().setmark("5", courses::m5_147_prepay, "1");
        g().setmark("5", trade::m5_159_points, "1");
        // Standard rates: 100 earns 1 point, 10 points are worth 50.
        g().setmark("5", 160, "0");
        // The value is padded to eight characters, which is the distance to the next mark: 161 to
        // 168, then 169 to 176. The rates at 178 and 186 follow the same width, the last one
        // ending at 193, just before the flags that start at 194.
        g().setmark("5", 161, "100     ");
        g().setmark("5", 169, "1       ");
        g().setmark("5", 177, "0");
        g().setmark("5", 178, "10      ");
        g().setmark("5", 186, "50      ");
        // With these six flags at "1" cash alone earns points. The points test turns 195 to "0",
        // and 300 cash with 100 redeemed then earns 4 points instead of 3.
        for (int pos = 194; pos <= 199; ++pos)
            g().setmark("5", pos, "1");
        // K1's prepayment of 2000 is larger than his debt of 1000, so the first opening is limited
        // by the debt and later ones, after an UPDATE, by the balance.
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"usecredit", 5000}, {"prepay", 2000}, {"pointqty", 100}});
        // K2 differs by his stop mark and has no prepayment, so an entry for him needs no
        // prepayment cleared before cash is typed.
        add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "停點客"}, {"usecredit", 5000}, {"pointqty", 100}, {"stoppoint", 1}});
        order("O1", "S1", "K1", 1000);
        order("O2", "S2", "K2", 1000);
    }
    // Writes the order and its sales document, which point at each other through tradeno and
    // salcno. The document starts with unpay equal to its total; after a payment moneypay,
    // discount and unpay must still add up to that total, as in 200 + 100 + 700 = 1000.
    void order(const char* salcno, const char* tradeno, const char* ctm, int total)
    {
        add("oi.cosalc", {{"salcno", salcno}, {"ctmno", ctm}, {"tradeno", tradeno}, {"tamount", total}});
        add("st.outp", {{"tradeno", tradeno}, {"ctmno", ctm}, {"salcno", salcno}, {"tradenosc", salcno}, {"tradedate", QDate(2026, 12, 1)},
                        {"amount", total}, {"tamount", total}, {"unpay", total}, {"clsmark", "N"}, {"curtype", "NTD"}, {"exrate", 1},
                        {"monthsec", "202612"}});
    }
    // Gives the first row of a query as one text, its cells joined by "|". A query that fails is
    // recorded as a test failure and gives an empty text, as does a query without rows, so a
    // comparison with a missing row fails without a crash.
    QString row(const QString& sql)
    {
        auto q = store().exec(sql);
        EXPECT_TRUE(q) << q.message().toStdString();
        QStringList cells;
        if (q && q->next())
            for (int i = 0; i < q->record().count(); ++i) {
                // A cell that reads as a number is printed without decimals, so 300 and 300.0000
                // compare alike whichever form the engine returns. Fractions therefore do not show
                // in these texts. Other cells, such as codes with letters, are trimmed of their
                // padding.
                const auto d = Decimal::parse(q->value(i).toString());
                cells.append(d ? d->toString(0) : q->value(i).toString().trimmed());
            }
        return cells.join(u'|');
    }
    // The cells come as paid, allowance, still open: "300|0|700" after 300 in cash on 1000.
    QString doc(const char* no = "S1") { return row(QString("SELECT moneypay, discount, unpay FROM st.outp WHERE tradeno = '%1'").arg(no)); }
    QString ctm(const char* no = "K1") { return row(QString("SELECT usecredit, prepay, pointqty FROM st.ctm WHERE ctmno = '%1'").arg(no)); }
    QString count(const char* table) { return row(QString("SELECT COUNT(*) FROM %1").arg(table)); }
    // A snapshot for tests that expect no change. Sections 0 to 3, split at "#", hold the two
    // documents and the two customers; sections 4 to 6 are row counts of the receipts, their
    // document lines and the cheque register. A stray new row shows in the counts even when no
    // amount moved.
    QString everything()
    {
        return doc("S1") + '#' + doc("S2") + '#' + ctm("K1") + '#' + ctm("K2") + '#' + count("st.cashin") + '#' + count("st.cashtra") + '#'
            + count("ck.checkin");
    }
    // Every call reads the store again and gives an independent entry. Tests rely on this to see a
    // changed balance, and to hold two entries on one document at the same time.
    store::Result<CoursePayment> open(const char* tradeno = "S1", const char* ctmno = "K1")
    {
        return courses::openCoursePayment(store(), g(), 3, tradeno, ctmno);
    }
    // An ASSERT in a helper ends only the helper, so the calling test goes on after a failed
    // check. Each broken ledger rule is added as a failure of its own, which shows them together
    // in one run.
    void expectLedgerSound()
    {
        auto faults = courses::checkCourseLedger(store());
        ASSERT_TRUE(faults) << faults.message().toStdString();
        for (const auto& f : *faults)
            ADD_FAILURE() << f.table.toStdString() << " " << f.key.toStdString() << " " << f.rule.toStdString();
    }
    // The folder is created first because opening a file for writing does not create its path. The
    // file closes when the helper returns, so the script is complete on disk before a formula
    // reads it.
    void writeScript(const char* name, const char* text)
    {
        QDir().mkpath(g().scriptsDir());
        QFile f(QDir(g().scriptsDir()).filePath(QLatin1String(name) + ".js"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Fails the next write of `when` on `table` until dropped.
    void forceFailure(const QString& table, const char* when, bool on = true)
    {
        // A trigger name cannot hold an unquoted dot, so st.cashin gives st_cashin_refuse.
        // Switching on and off build the same name, which is how the drop finds the trigger.
        const QString name = QString(table).replace('.', '_') + QStringLiteral("_refuse");
        const QString schema = table.section('.', 0, 0), bare = table.section('.', 1);
        if (engine() == store::Engine::PostgreSQL) {
            if (on) {
                // PostgreSQL triggers call a function, so that is made first. It is replaced if
                // present, since it belongs to the schema and several tables of st use it in turn;
                // dropping a trigger leaves it in place.
                ASSERT_TRUE(store().run(QString("CREATE OR REPLACE FUNCTION %1.refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ "
                                                "LANGUAGE plpgsql").arg(schema)));
                ASSERT_TRUE(store().run(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4.refuse()").arg(name, when, table, schema)));
            } else {
                ASSERT_TRUE(store().run(QString("DROP TRIGGER %1 ON %2").arg(name, table)));
            }
        } else if (on) {
            // SQLite wants the schema before the trigger name and the bare table name after ON.
            // RAISE(ABORT) undoes the failing statement only and leaves the transaction open, so
            // rows written before it disappear only if the code under test rolls back.
            ASSERT_TRUE(store().run(QString("CREATE TRIGGER %1.%2 BEFORE %3 ON %4 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(schema, name, when, bare)));
        } else {
            ASSERT_TRUE(store().run(QString("DROP TRIGGER %1.%2").arg(schema, name)));
        }
    }
};

} // namespace

// The customer's prepayment is changed in the store between openings, and each opening must start
// from the stored balance: 2000 gives 1000, the open amount; 300 gives 300; a negative balance
// gives 0.
TEST_P(CoursePaymentTest, OpensWithTheDocumentTheCustomerAndThePreviewedNumber)
{
    auto p = open();
    ASSERT_TRUE(p) << p.message().toStdString();
    EXPECT_EQ(p->cashino, "K00001");
    EXPECT_EQ(p->salcno, "O1");
    EXPECT_EQ(p->ctmname, QString::fromUtf8("王小明"));
    EXPECT_EQ(p->curtype, "NTD");
    EXPECT_EQ(p->unpaid, Decimal(1000));
    EXPECT_EQ(p->currentPoints, Decimal(100));
    // The prepayment starts at what the balance can pay of the open amount.
    EXPECT_EQ(p->prepay, Decimal(1000));
    EXPECT_EQ(p->total, Decimal(1000));
    ASSERT_TRUE(store().run("UPDATE st.ctm SET prepay = 300 WHERE ctmno = 'K1'"));
    EXPECT_EQ(open()->prepay, Decimal(300));
    ASSERT_TRUE(store().run("UPDATE st.ctm SET prepay = -50 WHERE ctmno = 'K1'"));
    EXPECT_EQ(open()->prepay, Decimal(0));
    // With 5:147 off no balance is drawn on: 0, and kept 0.
    g().setmark("5", courses::m5_147_prepay, "0");
    auto off = open();
    EXPECT_EQ(off->prepay, Decimal(0));
    // Typed straight into the entry, past any locking of a field. The recalculation that follows
    // has to put it back to 0.
    off->prepay = Decimal(200);
    ASSERT_TRUE(courses::coursePaymentAmountLeft(*off, g()));
    EXPECT_EQ(off->prepay, Decimal(0));
    // Cancelling takes no number: the next opening previews the same.
    EXPECT_EQ(open()->cashino, "K00001");
    // A document not on file leaves the fields empty.
    auto gone = open("S9");
    // A document that is not on file is no error of the call: the result holds an entry with found
    // false. A caller must look at found, since testing the result alone does not tell the two
    // apart.
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->found);
    EXPECT_TRUE(gone->salcno.isEmpty());
}

// Pays with one kind at a time, save two pairs, and checks the document, the customer and the
// cheque register after each. The allowance case: 200 cash and 100 discount settle 300, so 700
// stays open, usecredit falls from 5000 to 4700, and the cash alone earns 200 / 100 = 2 points.
TEST_P(CoursePaymentTest, PaymentKindsMoveTheDocumentTheCustomerAndTheChequeRegister)
{
    struct Case {
        const char* name;
        int cash, cheque, discount, prepay, returns, card;
        const char* document;   // moneypay|discount|unpay
        const char* customer;   // usecredit|prepay|pointqty
        const char* cheques;
    };
    // Earning base: cash only (every exclusion flag "1"); 1 point per 100.
    for (const Case& c : std::initializer_list<Case>{
             {"cash", 300, 0, 0, 0, 0, 0, "300|0|700", "4700|2000|103", "0"},
             {"allowance", 200, 0, 100, 0, 0, 0, "200|100|700", "4700|2000|102", "0"},
             {"cheque", 0, 500, 0, 0, 0, 0, "500|0|500", "4500|2000|100", "1"},
             {"prepayment", 0, 0, 0, 400, 0, 0, "400|0|600", "4600|1600|100", "0"},
             {"returns and card", 0, 0, 0, 0, 150, 250, "400|0|600", "4600|2000|100", "0"},
         }) {
        SCOPED_TRACE(c.name);
        // The rows are removed by plain SQL, which gives nothing back to the document or the
        // customer. The two updates below restore those by hand, so each case starts from the same
        // 1000 open.
        ASSERT_TRUE(store().run("DELETE FROM st.cashin") && store().run("DELETE FROM st.cashtra") && store().run("DELETE FROM ck.checkin"));
        ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 0, discount = 0, unpay = 1000, clsmark = 'N'"));
        ASSERT_TRUE(store().run("UPDATE st.ctm SET usecredit = 5000, prepay = 2000, pointqty = 100 WHERE ctmno = 'K1'"));
        auto p = open();
        ASSERT_TRUE(p) << p.message().toStdString();
        p->cash = c.cash;
        p->cheque = c.cheque;
        p->discount = c.discount;
        // Assigned even when the case has 0, because the entry opened with a prepayment of 1000
        // that would otherwise be part of the total.
        p->prepay = c.prepay;
        p->returns = c.returns;
        p->card = c.card;
        if (c.cheque) {
            p->checkno = "CHK001";
            p->paybank = "台灣銀行";
            p->cashday = 10;
            // Works out the due date from the day count: 2026-12-20 plus 10 days is 2026-12-30.
            courses::coursePaymentDaysLeft(*p);
            EXPECT_EQ(p->pcashdate, QDate(2026, 12, 30));
        }
        // Works out the total and the earned points from the amounts, so it must come after they
        // are set and before the confirmation.
        ASSERT_TRUE(courses::coursePaymentAmountLeft(*p, g()));
        // The function passed last answers the overpayment question, here with Yes.
        auto done = courses::confirmCoursePayment(g(), store(), *p, [] { return true; });
        ASSERT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(doc(), c.document);
        EXPECT_EQ(ctm(), c.customer);
        EXPECT_EQ(count("ck.checkin"), c.cheques);
        // The line's tpay includes the allowance, and tdis repeats that part: 300 and 100 for the
        // allowance case.
        EXPECT_EQ(row("SELECT tradeno, tpay, tdis FROM st.cashtra"), QString("S1|%1|%2").arg(c.cash + c.cheque + c.discount + c.prepay + c.returns + c.card).arg(c.discount));
        // Every case leaves at least 500 open, so the document must not be closed.
        EXPECT_EQ(row("SELECT clsmark FROM st.outp WHERE tradeno = 'S1'"), "N");
        expectLedgerSound();
    }
}

// The entry takes the number as typed, dashes included, and the stored row keeps the 4444 at its
// end.
TEST_P(CoursePaymentTest, TheCardNumberIsStoredAsItsLastFourDigits)
{
    auto p = open();
    ASSERT_TRUE(p) << p.message().toStdString();
    p->cash = 0;
    p->prepay = 0;
    p->card = 300;
    p->crdno = "4311-2222-3333-4444";
    ASSERT_TRUE(courses::coursePaymentAmountLeft(*p, g()));
    auto done = courses::confirmCoursePayment(g(), store(), *p, [] { return true; });
    ASSERT_TRUE(done) << done.message().toStdString();
    EXPECT_EQ(row("SELECT crdpay, crdno FROM st.cashin"), "300|4444");
}

// The parts share one store and build on each other: the amounts and points expected for K1
// include the payments before, and marks stay set until changed again.
TEST_P(CoursePaymentTest, PointsByRateByFormulaLocksAndTheShortageCheck)
{
    // By rate: 300 cash earns 3; 20 points redeem 100.
    auto p = open();
    // Clears the 1000 that the entry opened with, so the total below is only the cash and the
    // redeemed amount, 300 + 100.
    p->prepay = Decimal(0);
    p->cash = Decimal(300);
    ASSERT_TRUE(courses::coursePaymentAmountLeft(*p, g()));
    EXPECT_EQ(p->addPoints, Decimal(3));
    p->cutPoints = Decimal(20);
    ASSERT_TRUE(courses::coursePaymentPointsLeft(*p, g()));
    EXPECT_EQ(p->cutMoney, Decimal(100));
    EXPECT_EQ(p->total, Decimal(400));
    // A point discount counted in the earning base when 5:195 is "0".
    g().setmark("5", 195, "0");
    // The earning base is now 300 cash plus the 100 redeemed, and 400 / 100 gives 4 points.
    ASSERT_TRUE(courses::coursePaymentAmountLeft(*p, g()));
    EXPECT_EQ(p->addPoints, Decimal(4));
    g().setmark("5", 195, "1");
    // A typed point discount stays under 5:202 "1".
    g().setmark("5", courses::m5_202_redeemlock, "1");
    auto typed = open();
    // This mark makes the opening treat the redeemed amount as typed. The 70 then stays, although
    // 20 points at the rate are worth 100.
    EXPECT_TRUE(typed->cutMoneyTyped);
    typed->cutPoints = Decimal(20);
    typed->cutMoney = Decimal(70);
    ASSERT_TRUE(courses::coursePaymentPointsLeft(*typed, g()));
    EXPECT_EQ(typed->cutMoney, Decimal(70));

    // By formula.
    g().setmark("5", 160, "1");
    g().setmark("5", 177, "1");
    // Formulas talk through variables: this one reads lnTemp_amount and leaves its answer in
    // lnAddpointqty, so 300 gives 30. The second turns 5 points into 10.
    writeScript("set_addpoint", "lnAddpointqty = lnTemp_amount / 10;");
    writeScript("set_cutpoint", "lnCutmoney = lnCutpointqty * 2;");
    auto f = open();
    f->prepay = Decimal(0);
    f->cash = Decimal(300);
    ASSERT_TRUE(courses::coursePaymentAmountLeft(*f, g()));
    EXPECT_EQ(f->addPoints, Decimal(30));
    f->cutPoints = Decimal(5);
    // Mark 5:202 is still "1" from the part above, yet an amount of 0 is filled by the formula;
    // only a typed amount is kept.
    f->cutMoney = Decimal(0);
    ASSERT_TRUE(courses::coursePaymentPointsLeft(*f, g()));
    EXPECT_EQ(f->cutMoney, Decimal(10));
    // The popup's amount earns on its own.
    ASSERT_TRUE(courses::coursePaymentEarnedFrom(*f, g(), Decimal(50)));
    EXPECT_EQ(f->addPoints, Decimal(5));
    auto done = courses::confirmCoursePayment(g(), store(), *f, [] { return true; });
    ASSERT_TRUE(done) << done.message().toStdString();
    EXPECT_EQ(row("SELECT adamt, addpoint, usepoint, upamt, totpay FROM st.cashin"), "300|5|5|10|310");
    // 5000 less the 310 paid is 4690, and the points end where they began: 100 + 5 earned - 5
    // used.
    EXPECT_EQ(ctm(), "4690|2000|100");

    // The shortage: refused under main 358 "0", told and taken otherwise.
    g().setmark("5", 160, "0");
    g().setmark("5", 177, "0");
    auto shortP = open();
    shortP->prepay = Decimal(0);
    // More than the 100 points on hand, which is the shortage the next confirmations meet.
    shortP->cutPoints = Decimal(120);
    ASSERT_TRUE(courses::coursePaymentPointsLeft(*shortP, g()));
    g().setmark("", trade::m358_pointshort, "0");
    const QString before = everything();
    auto refused = courses::confirmCoursePayment(g(), store(), *shortP, [] { return true; });
    EXPECT_EQ(refused.message(), "S點數不足");
    EXPECT_EQ(everything(), before);
    // With 358 "1" it only warns.
    g().setmark("", trade::m358_pointshort, "1");
    QString warning;
    // The last argument receives the warning when the payment goes through all the same.
    auto taken = courses::confirmCoursePayment(g(), store(), *shortP, [] { return true; }, &warning);
    ASSERT_TRUE(taken) << taken.message().toStdString();
    EXPECT_EQ(warning, "S點數不足");

    // A stopped customer: no check, the receipt records no points, his balance stays.
    auto stopped = open("S2", "K2");
    stopped->cash = Decimal(300);
    stopped->cutPoints = Decimal(50);
    ASSERT_TRUE(courses::coursePaymentPointsLeft(*stopped, g()));
    g().setmark("", trade::m358_pointshort, "0");
    ASSERT_TRUE(courses::confirmCoursePayment(g(), store(), *stopped, [] { return true; }));
    // The redeemed amount still counts as payment: 50 points at the rate are 250, with 300 cash
    // 550, and 5000 - 550 = 4450. His 100 points are untouched.
    EXPECT_EQ(ctm("K2"), "4450|0|100");
    EXPECT_EQ(row("SELECT addpoint, usepoint FROM st.cashin WHERE ctmno = 'K2'"), "0|0");

    // Points off: no points at all.
    g().setmark("5", trade::m5_159_points, "0");
    auto off = open();
    EXPECT_EQ(off->currentPoints, Decimal(0));
    off->prepay = Decimal(0);
    // The payments above took 310 and 600 of the 1000 on S1, so 90 is open and 50 still fits.
    off->cash = Decimal(50);
    off->cutPoints = Decimal(999);
    ASSERT_TRUE(courses::coursePaymentPointsLeft(*off, g()));
    EXPECT_EQ(off->cutMoney, Decimal(0));
    const QString points = ctm();
    ASSERT_TRUE(courses::confirmCoursePayment(g(), store(), *off, [] { return true; }));
    // Only the points are compared, since usecredit does change with the 50 paid.
    EXPECT_EQ(ctm().section('|', 2), points.section('|', 2));
    expectLedgerSound();
}

// One snapshot is taken before the first refusal and must still hold after the later ones. Rows
// renamed on the way are named back before it is compared.
TEST_P(CoursePaymentTest, RefusalsWriteNothing)
{
    const QString before = everything();
    // The overpayment question answered No.
    auto p = open();
    p->cash = Decimal(500);   // with the prepayment of 1000: above the open amount
    ASSERT_TRUE(courses::coursePaymentAmountLeft(*p, g()));
    bool asked = false;
    // The flag proves that the question was put; a refusal for some other reason would also give a
    // false result.
    auto no = courses::confirmCoursePayment(g(), store(), *p, [&] { asked = true; return false; });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(no);
    EXPECT_EQ(everything(), before);
    // Answered Yes, the settlement still refuses to settle more than is owed.
    auto yes = courses::confirmCoursePayment(g(), store(), *p, [] { return true; });
    EXPECT_TRUE(yes.message().contains(QString::fromUtf8("大於目前未收金額"))) << yes.message().toStdString();
    EXPECT_EQ(everything(), before);
    // A document or customer gone at confirmation.
    auto docGone = open();
    // The row is renamed after the entry was opened, so it goes missing between opening and
    // confirming, and it can be put back unchanged.
    ASSERT_TRUE(store().run("UPDATE st.outp SET tradeno = 'S9' WHERE tradeno = 'S1'"));
    auto refusedDoc = courses::confirmCoursePayment(g(), store(), *docGone, [] { return true; });
    EXPECT_TRUE(refusedDoc.message().contains("S1")) << refusedDoc.message().toStdString();
    ASSERT_TRUE(store().run("UPDATE st.outp SET tradeno = 'S1' WHERE tradeno = 'S9'"));
    auto ctmGone = open();
    ASSERT_TRUE(store().run("UPDATE st.ctm SET ctmno = 'K9' WHERE ctmno = 'K1'"));
    auto refusedCtm = courses::confirmCoursePayment(g(), store(), *ctmGone, [] { return true; });
    EXPECT_TRUE(refusedCtm.message().contains("K1")) << refusedCtm.message().toStdString();
    ASSERT_TRUE(store().run("UPDATE st.ctm SET ctmno = 'K1' WHERE ctmno = 'K9'"));
    EXPECT_EQ(everything(), before);
    // A prepayment above the stored balance is refused inside the transaction.
    auto over = open();
    // Above the 2000 stored for K1.
    over->prepay = Decimal(3000);
    auto refusedPrepay = courses::confirmCoursePayment(g(), store(), *over, [] { return true; });
    EXPECT_FALSE(refusedPrepay);
    EXPECT_EQ(everything().section('#', 0, 3), before.section('#', 0, 3));
    // The receipt add right.
    rights({{5, 7, "1011111111"}});
    // The second character of the right is the one for adding: it is 0 in the text set just before
    // and 1 in the next.
    EXPECT_FALSE(courses::mayTakeCoursePayment(g()));
    rights({{5, 7, "1111111111"}});
    EXPECT_TRUE(courses::mayTakeCoursePayment(g()));
}

TEST_P(CoursePaymentTest, AFailureAtEachWriteKeepsEveryRowAndTheEntry)
{
    for (const char* table : {"st.cashin", "st.cashtra", "st.outp", "st.ctm", "ck.checkin"}) {
        SCOPED_TRACE(table);
        const QString before = everything();
        // The document and the customer exist already and are updated; the other three tables
        // receive new rows. The string_view matters, since == on two plain char pointers compares
        // addresses and not text.
        const char* when = std::string_view(table) == "st.outp" || std::string_view(table) == "st.ctm" ? "UPDATE" : "INSERT";
        forceFailure(table, when);
        auto p = open();
        p->cash = Decimal(100);
        p->cheque = Decimal(100);
        p->checkno = "CHK9";
        ASSERT_TRUE(courses::coursePaymentAmountLeft(*p, g()));
        const Decimal total = p->total;
        auto failed = courses::confirmCoursePayment(g(), store(), *p, [] { return true; });
        EXPECT_FALSE(failed);
        EXPECT_TRUE(failed.message().startsWith("S收款失敗!")) << failed.message().toStdString();
        // One kind letter: the refusal after the prefix carries none of its own.
        EXPECT_FALSE(failed.message().contains(QRegularExpression(QStringLiteral("^S收款失敗! +[SWXYZ]")))) << failed.message().toStdString();
        EXPECT_EQ(everything(), before);
        // The entry is still there to confirm again.
        EXPECT_EQ(p->total, total);
        // Dropped within the same turn, so only one table refuses at a time.
        forceFailure(table, when, false);
    }
}

// Both entries are opened before either is confirmed, so both show the same previewed number and
// the same 1000 open. The confirmation has to take a number and read the open amount for itself,
// otherwise the second payment would overwrite the first.
TEST_P(CoursePaymentTest, TwoPaymentsAtOnceBothCountAndTheReceiptSideGivesEverythingBack)
{
    const QString before = everything();
    auto first = open();
    auto second = open();
    // The loop runs over addresses, so the changes reach the two entries and not copies of them.
    for (auto* p : {&*first, &*second}) {
        p->prepay = Decimal(0);
        p->cash = Decimal(300);
        ASSERT_TRUE(courses::coursePaymentAmountLeft(*p, g()));
    }
    auto a = courses::confirmCoursePayment(g(), store(), *first, [] { return true; });
    auto b = courses::confirmCoursePayment(g(), store(), *second, [] { return true; });
    ASSERT_TRUE(a && b) << a.message().toStdString() << b.message().toStdString();
    EXPECT_NE(*a, *b);
    // Two payments of 300: 600 paid and 400 open, usecredit 5000 - 600, and 3 points earned twice.
    EXPECT_EQ(doc(), "600|0|400");
    EXPECT_EQ(ctm(), "4400|2000|106");
    expectLedgerSound();

    // Edited on the receipt side: the cash lowered to 100 moves exactly that.
    store::DataSession session(store());
    trade::ReceiptDocument receipt(g(), session);
    ASSERT_TRUE(receipt.open());
    ASSERT_TRUE(receipt.set().goTo(*a));
    // The points are lowered by hand along with the cash, from 3 to 1, and the document line's
    // tpay follows below. Header and line must agree before the save.
    ASSERT_TRUE(receipt.header().setValues({{"cashpay", QVariant::fromValue(Decimal(100))}, {"addpoint", QVariant::fromValue(Decimal(1))}}));
    ASSERT_TRUE(receipt.recomputeTotal());
    ASSERT_TRUE(receipt.documents().go(1));
    ASSERT_TRUE(receipt.documents().setValue("tpay", QVariant::fromValue(Decimal(100))));
    auto edited = receipt.save([] { return true; });
    ASSERT_TRUE(edited) << edited.message().toStdString();
    // 200 less was paid, so 200 opens again: 600 - 200 = 400 paid, usecredit 4400 + 200, points
    // 106 - 2.
    EXPECT_EQ(doc(), "400|0|600");
    EXPECT_EQ(ctm(), "4600|2000|104");
    // Both deleted: the document and the customer exactly as before.
    for (const QString& n : {*a, *b}) {
        // The first receipt gives back its edited 100 and the second its 300. The snapshot after
        // the loop also counts rows, so no line may stay behind.
        ASSERT_TRUE(receipt.set().goTo(n));
        ASSERT_TRUE(receipt.remove());
    }
    EXPECT_EQ(everything(), before);
    expectLedgerSound();
}

// Supplies the engine parameter. Without an instantiation googletest runs none of the TEST_P
// bodies above.
VN_INSTANTIATE_ENGINES(CoursePaymentTest);
