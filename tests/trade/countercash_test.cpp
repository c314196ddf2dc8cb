// Cash at the counter: the refusals before the dialog, the dialog's change
// and points, and the receipt the button writes through the receipt save:
// the document's money received, open amount and closed mark and the
// customer's credit in use and points move as for any receipt, a failure
// leaves every stored row as it was, and the receipt deleted on the receipt
// side gives the document and the customer back exactly.
#include "trade/countercash.h"
#include "trade/countercashform.h"
#include "trade/receipt.h"
#include "trade/tradeform.h"
#include "trade/tradescreens.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "store/datasession.h"
#include "store/documentset.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "tradestores.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>

#include <ostream>

// Drives cash taking at the counter against a freshly built receipt store and compares the stored
// rows with expected text. Most tests call pay(), which opens the dialog's data, leaves the cash
// and then the points, confirms, and writes, stopping at the first refusal. The helpers doc() and
// ctm() then read the document and the customer back through row(), which turns one result row
// into a string such as "400|600|N|note". The settings in g are shared by reference with the code
// under test, so a test changes a rule by setting a mark before the call that reads it. Two tests
// drive the real forms instead, and the last one needs no store.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::trade {
namespace {

using store::Decimal;
using store::Status;

// Each test starts from one open document, S1, of 1000 for customer C1, whose credit in use is
// 5000 and who holds 100 points. The expected figures below are worked from these numbers, so
// changing them here breaks the tests.
class CounterCashTest : public test::BuiltWith<test::buildReceiptStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // The base set-up may have skipped the test or failed; there is then nothing to add rows
        // to.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        // Today is deliberately later than the documents' date of 2026-12-01, so a receipt dated
        // by today would differ from one dated by its document.
        g._xtoday = QDate(2026, 12, 20);
        // Mode "0" numbers receipts by a running counter, and with the letter K below the first is
        // K00001.
        g.setmark("", core::m243_cashinmode, "0");
        g.setmark("", core::m285_cashinletter, "K");
        g.setmark("", m252_amountdec, "0");
        add("st.ctm", {{"ctmno", "C1"}, {"usecredit", 5000}, {"pointqty", 100}, {"stoppoint", 0}});
        // C2 differs from C1 only in stoppoint, which marks a customer who does not collect
        // points.
        add("st.ctm", {{"ctmno", "C2"}, {"usecredit", 5000}, {"pointqty", 100}, {"stoppoint", 1}});
        document("S1", "C1", 1000);
        session = std::make_unique<store::DataSession>(store());
    }
    void TearDown() override
    {
        // The session was built on the store, so it goes before the base class takes the store
        // down.
        session.reset();
        BuiltDatabaseTest::TearDown();
    }
    // Stores a document directly. The open amount is the total less what is paid, but the closed
    // mark is "N" even when nothing is open, so S9 with 500 of 500 paid has open amount 0 and mark
    // "N".
    void document(const char* no, const char* ctm, int total, int paid = 0, const char* currency = "NTD", const char* rate = "1")
    {
        add("st.outp", {{"tradeno", no}, {"ctmno", ctm}, {"tradedate", QDate(2026, 12, 1)}, {"amount", total}, {"tamount", total},
                        {"moneypay", paid}, {"unpay", total - paid}, {"clsmark", "N"}, {"curtype", currency},
                        {"exrate", QVariant::fromValue(Decimal(rate))}, {"monthsec", "202612"}, {"remark", "note"}});
    }
    // Returns the first row only, its cells joined by bars. A failed query fails the test, and a
    // query without rows gives an empty string.
    QString row(const QString& sql)
    {
        auto q = store().exec(sql);
        EXPECT_TRUE(q) << q.message().toStdString();
        QStringList cells;
        if (q && q->next())
            for (int i = 0; i < q->record().count(); ++i) {
                // Whatever parses as a number is written without decimals, so 1000 and 1000.000
                // compare alike whichever way the engine returns them. Fractions are therefore not
                // visible in these comparisons. Other text is trimmed of padding.
                const auto d = Decimal::parse(q->value(i).toString());
                cells.append(d ? d->toString(0) : q->value(i).toString().trimmed());
            }
        return cells.join(u'|');
    }
    // The cells are money received, open amount, closed mark and remark, in that order.
    QString doc(const char* no = "S1")
    {
        return row(QStringLiteral("SELECT moneypay, unpay, clsmark, remark FROM st.outp WHERE tradeno = '%1'").arg(QLatin1String(no)));
    }
    QString ctm(const char* no = "C1") { return row(QStringLiteral("SELECT usecredit, pointqty FROM st.ctm WHERE ctmno = '%1'").arg(QLatin1String(no))); }
    // The dialog driven as the user does: cash, then points, then confirm; the button's write.
    store::Result<QString> pay(const char* no, const char* cash, const char* points = "0", CounterCash* seen = nullptr)
    {
        auto c = openCounterCash(store(), g, QString::fromLatin1(no));
        if (!c)
            return c.status();
        c->cash = Decimal(cash);
        // The change and the open rest are worked out when a field is left, not when it is set, so
        // each assignment needs its matching call before the confirm.
        counterCashLeft(*c);
        c->cutPoints = Decimal(points);
        if (Status s = counterPointsLeft(*c, g); !s)
            return s;
        auto taken = confirmCounterCash(*c, g);
        if (!taken)
            return taken.status();
        // The copy is taken after the confirm and before the write. When an earlier step refuses,
        // the caller's object keeps what it held before.
        if (seen)
            *seen = *c;
        return writeCounterCash(g, store(), *c, *taken);
    }

    core::Globals g;
    // Used by the test that edits and deletes the receipt on the receipt side; pay() works on the
    // store itself.
    std::unique_ptr<store::DataSession> session;
};

TEST_P(CounterCashTest, RefusalsBeforeTheDialog)
{
    // The third argument is the form's state: 3 is refused and 2, the query state the message asks
    // for, is accepted below.
    EXPECT_EQ(mayTakeCounterCash(store(), g, 3, "S1").message(), "S 此功能在查詢狀態下才可以使用");
    // The mark of S9 is still "N", so this refusal has to come from the amounts and not from the
    // closed mark.
    document("S9", "C1", 500, 500);
    EXPECT_EQ(mayTakeCounterCash(store(), g, 2, "S9").message(), "S 此筆應收帳款已沖完!!");
    // With receipt numbering in mode "2" the same open document is refused, and back in mode "0"
    // it is accepted, so nothing but the numbering mode decides here.
    g.setmark("", core::m243_cashinmode, "2");
    EXPECT_EQ(mayTakeCounterCash(store(), g, 2, "S1").message(), "S 此功能收款單單號需選擇自動流水號");
    g.setmark("", core::m243_cashinmode, "0");
    EXPECT_TRUE(mayTakeCounterCash(store(), g, 2, "S1"));
}

TEST_P(CounterCashTest, ChangePartAndSecondPaymentWithoutPoints)
{
    g.setmark("5", m5_159_points, "0");
    CounterCash seen;
    auto first = pay("S1", "400", "0", &seen);
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(*first, "K00001");
    EXPECT_FALSE(seen.points);
    EXPECT_EQ(doc(), "400|600|N|note");
    EXPECT_EQ(ctm(), "4600|100");
    EXPECT_EQ(counterCashDoneText(store(), "S1").value(), "S此筆應收帳未沖完!");
    // The receipt carries the document's date and month, not today's date of 2026-12-20.
    EXPECT_EQ(row("SELECT datadate, ctmno, cashpay, totpay, monthsec FROM st.cashin WHERE cashino = 'K00001'"), "2026-12-01|C1|400|400|202612");
    EXPECT_EQ(row("SELECT tradeno, tpay FROM st.cashtra WHERE cashino = 'K00001'"), "S1|400");

    // Cash above the rest: the rest is kept, the change noted in the remark.
    auto second = pay("S1", "1000", "0", &seen);
    ASSERT_TRUE(second) << second.message().toStdString();
    EXPECT_EQ(*second, "K00002");
    // 600 was still open, so of the 1000 handed over 600 is kept and 400 goes back. The credit
    // below falls by the 600 kept, from 4600 to 4000, not by the cash handed over.
    EXPECT_EQ(seen.change, Decimal(400));
    EXPECT_EQ(doc(), "1000|0|Y|note 找零:400");
    EXPECT_EQ(ctm(), "4000|100");
    EXPECT_EQ(counterCashDoneText(store(), "S1").value(), "S此筆收帳沖完!");
    EXPECT_EQ(mayTakeCounterCash(store(), g, 2, "S1").message(), "S 此筆應收帳款已沖完!!");
}

// The remark is written only to take the change note: a payment without
// change leaves what another station wrote there after the dialog opened.
TEST_P(CounterCashTest, ThePaymentWritesTheRemarkOnlyForItsChangeNote)
{
    g.setmark("5", m5_159_points, "0");
    struct Case { const char* document; const char* cash; const char* after; };
    // S1 pays 400 of 1000, has no change and keeps the other station's text. S2 pays 1200, and its
    // note of 200 is added to the remark as read at opening, "note", which then replaces the
    // stored one.
    const Case cases[] = {{"S1", "400", "400|600|N|changed elsewhere"}, {"S2", "1200", "1000|0|Y|note 找零:200"}};
    document("S2", "C1", 1000);
    for (const Case& k : cases) {
        // The steps of pay() are spelled out because the update must fall between the opening,
        // which reads the remark, and the write.
        auto c = openCounterCash(store(), g, QString::fromLatin1(k.document));
        ASSERT_TRUE(c) << c.message().toStdString();
        ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.outp SET remark = 'changed elsewhere' WHERE tradeno = :n"),
                                {{QStringLiteral("n"), QString::fromLatin1(k.document)}}));
        c->cash = Decimal(k.cash);
        counterCashLeft(*c);
        auto taken = confirmCounterCash(*c, g);
        ASSERT_TRUE(taken) << taken.message().toStdString();
        auto paid = writeCounterCash(g, store(), *c, *taken);
        ASSERT_TRUE(paid) << paid.message().toStdString();
        EXPECT_EQ(doc(k.document), k.after) << k.document;
    }
}

// The receipt is written without reading the receipts stored before it:
// it stores its own header and document row alone, and leaves the last
// receipt and a document row stored under no receipt number as they were.
TEST_P(CounterCashTest, AReceiptBesideStoredOnesWritesOnlyItsOwnRows)
{
    g.setmark("5", m5_159_points, "0");
    document("S2", "C1", 300, 300);
    // This receipt is inserted directly rather than through the save, yet the payment below gets
    // K00002, so a number already stored is not handed out again.
    add("st.cashin", {{"cashino", "K00001"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 12, 2)}, {"cashpay", 300}, {"totpay", 300}});
    add("st.cashtra", {{"cashino", "K00001"}, {"tradeno", "S2"}, {"tpay", 300}});
    add("st.cashtra", {{"cashino", ""}, {"tradeno", "S2"}, {"tpay", 7}});
    auto paid = pay("S1", "400");
    ASSERT_TRUE(paid) << paid.message().toStdString();
    EXPECT_EQ(*paid, "K00002");
    // The count and the sum together show that the new receipt took in neither the row of K00001
    // nor the one under the blank number.
    EXPECT_EQ(row("SELECT COUNT(*), MIN(tradeno), SUM(tpay) FROM st.cashtra WHERE cashino = 'K00002'"), "1|S1|400");
    EXPECT_EQ(row("SELECT ctmno, cashpay, totpay FROM st.cashin WHERE cashino = 'K00002'"), "C1|400|400");
    EXPECT_EQ(row("SELECT COUNT(*), SUM(tpay) FROM st.cashtra WHERE cashino = 'K00001'"), "1|300");
    EXPECT_EQ(row("SELECT COUNT(*), SUM(tpay) FROM st.cashtra WHERE cashino = ''"), "1|7");
    EXPECT_EQ(row("SELECT COUNT(*) FROM st.cashin"), "2");
    EXPECT_EQ(doc(), "400|600|N|note");
}

TEST_P(CounterCashTest, PointsEarnedAndRedeemedSettleWithTheDiscount)
{
    g.setmark("5", m5_159_points, "1");
    // "0" here and in 177 works the points out from the figures in the settings; "1" runs a script
    // instead, as the next test does.
    g.setmark("5", 160, "0");
    g.setmark("5", 161, "100     ");   // 100 earns 1 point
    g.setmark("5", 169, "1       ");
    g.setmark("5", 177, "0");
    g.setmark("5", 178, "100     ");   // 100 points give 10
    g.setmark("5", 186, "10      ");
    g.setmark("", m358_pointshort, "0");
    CounterCash seen;
    auto paid = pay("S1", "980", "200", &seen);
    // 200 points against 100 held: refused while main setting 358 is "0".
    EXPECT_EQ(paid.message(), "S點數不足");
    EXPECT_EQ(doc(), "0|1000|N|note");
    g.setmark("", m358_pointshort, "1");
    paid = pay("S1", "980", "100", &seen);
    ASSERT_TRUE(paid) << paid.message().toStdString();
    // The document's 1000 at 1 point per 100 earns 10 points. The 100 points used give 100 / 100 x
    // 10 = 10 of discount, which leaves 990 to pay.
    EXPECT_EQ(seen.addPoints, Decimal(10));
    EXPECT_EQ(seen.cutMoney, Decimal(10));
    EXPECT_EQ(seen.unpaid, Decimal(990));
    // 980 cash and 10 of points: 990 received, 10 still open.
    EXPECT_EQ(doc(), "990|10|N|note");
    // The credit falls by the 990 received, from 5000 to 4010. The points go from 100 to 100 + 10
    // - 100 = 10.
    EXPECT_EQ(ctm(), "4010|10");
    EXPECT_EQ(row("SELECT cashpay, upamt, totpay, addpoint, usepoint FROM st.cashin WHERE cashino = 'K00001'"), "980|10|990|10|100");
    EXPECT_EQ(row("SELECT tpay FROM st.cashtra WHERE cashino = 'K00001'"), "990");

    // A customer who does not collect points keeps them (and is not held to
    // them); his credit falls by the cash and the point discount.
    document("S2", "C2", 300);
    // The strict setting is back, so 500 points against the 100 held would be refused for C1; C2
    // passes because he does not collect.
    g.setmark("", m358_pointshort, "0");
    ASSERT_TRUE(pay("S2", "300", "500", &seen));
    // 500 points give 500 / 100 x 10 = 50, so 250 of the 300 is due in cash and the other 50
    // handed over is change.
    EXPECT_EQ(seen.cutMoney, Decimal(50));
    EXPECT_EQ(doc("S2"), "300|0|Y|note 找零:50");
    EXPECT_EQ(ctm("C2"), "4700|100");

    // Zero settings give no points instead of a division by zero.
    g.setmark("5", 161, "0       ");
    g.setmark("5", 178, "0       ");
    document("S3", "C1", 100);
    // C1 still holds 10 points from the first payment, so using 5 passes the strict setting and
    // the zero divisors are really reached.
    ASSERT_TRUE(pay("S3", "100", "5", &seen));
    EXPECT_EQ(seen.addPoints, Decimal(0));
    EXPECT_EQ(seen.cutMoney, Decimal(0));
}

TEST_P(CounterCashTest, PointScriptsGiveThePointsAndAFailingOneGivesNone)
{
    QTemporaryDir home;
    g.home = home.path();
    ASSERT_TRUE(QDir(home.path()).mkdir("scripts"));
    // Opening for writing empties an existing file, so calling it again with the same name
    // replaces the script. The file is closed, and so flushed, when the lambda returns, before
    // anything runs it.
    auto script = [&](const char* name, const char* text) {
        QFile f(QDir(g.scriptsDir()).filePath(QLatin1String(name) + ".js"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    g.setmark("5", m5_159_points, "1");
    g.setmark("5", 160, "1");
    g.setmark("5", 177, "1");
    g.setmark("", m358_pointshort, "1");
    // The scripts see the document as a copy and their own inputs only.
    script("set_addpoint", "outp.tamount = 0; var lnAddpointqty = outp.tamount === 0 ? 7 : 0;");
    script("set_cutpoint", "var lnCutmoney = lnCutpointqty * 2;");
    auto c = openCounterCash(store(), g, "S1");
    ASSERT_TRUE(c) << c.message().toStdString();
    // 7 means the script did see its own change of the total to 0. The open rest of 990 below,
    // 1000 less the discount of 10, shows that this change never reached the dialog's document.
    EXPECT_EQ(c->addPoints, Decimal(7));
    c->cutPoints = Decimal(5);
    ASSERT_TRUE(counterPointsLeft(*c, g));
    EXPECT_EQ(c->cutMoney, Decimal(10));
    EXPECT_EQ(c->unpaid, Decimal(990));
    EXPECT_EQ(doc(), "0|1000|N|note");
    // A failing script: a message, and no discount.
    script("set_cutpoint", "throw new Error('bad');");
    const Status failed = counterPointsLeft(*c, g);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.message().startsWith("S扣點公式錯誤")) << failed.message().toStdString();
    // The discount of 10 from the earlier successful run is taken back, so a failing formula
    // cannot leave an old discount standing.
    EXPECT_EQ(c->cutMoney, Decimal(0));
    EXPECT_EQ(c->unpaid, Decimal(1000));
    QFile::remove(QDir(g.scriptsDir()).filePath("set_addpoint.js"));
    // A failing formula for earned points does not stop the opening, unlike the one for used
    // points, which returns a failure: the message waits in notice and the points are 0.
    c = openCounterCash(store(), g, "S1");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->addPoints, Decimal(0));
    EXPECT_TRUE(c->notice.startsWith("S加點公式錯誤")) << c->notice.toStdString();
}

TEST_P(CounterCashTest, ForeignCurrencyAndTheReceiptDeletedOnTheReceiptSide)
{
    g.setmark("5", m5_159_points, "0");
    document("F1", "C1", 100, 0, "USD", "30");
    const QString before = doc("F1"), customer = ctm();
    auto paid = pay("F1", "60");
    ASSERT_TRUE(paid) << paid.message().toStdString();
    EXPECT_EQ(row("SELECT curtype, exrate, cashpay FROM st.cashin WHERE cashino = 'K00001'"), "USD|30|60");
    EXPECT_EQ(doc("F1"), "60|40|N|note");
    // The customer's credit is kept in home currency: 60 at a rate of 30 is 1800, and 5000 - 1800
    // = 3200. The document's own amounts stay in its currency.
    EXPECT_EQ(ctm(), "3200|100");

    // The receipt side edits it to 50, then deletes it: the document and customer come back.
    ReceiptDocument receipt(g, *session);
    ASSERT_TRUE(receipt.open());
    ASSERT_TRUE(receipt.set().goTo("K00001"));
    // The receipt's cash and its one document row are both brought to 50, with the total
    // recomputed in between. The save then moves the document from 60 received to 50.
    ASSERT_TRUE(receipt.header().setValue("cashpay", QVariant::fromValue(Decimal(50))));
    ASSERT_TRUE(receipt.recomputeTotal());
    ASSERT_TRUE(receipt.documents().go(1));
    ASSERT_TRUE(receipt.documents().setValue("tpay", QVariant::fromValue(Decimal(50))));
    ASSERT_TRUE(receipt.save([] { return true; }));
    EXPECT_EQ(doc("F1"), "50|50|N|note");
    ASSERT_TRUE(receipt.remove());
    EXPECT_EQ(doc("F1"), before);
    EXPECT_EQ(ctm(), customer);
}

TEST_P(CounterCashTest, AFailedWriteLeavesEveryRowAsItWas)
{
    g.setmark("5", m5_159_points, "0");
    // The dialog has read the document; then another station deletes it,
    // which the receipt save finds inside its transaction.
    auto c = openCounterCash(store(), g, "S1");
    ASSERT_TRUE(c);
    c->cash = Decimal(1200);
    counterCashLeft(*c);
    auto taken = confirmCounterCash(*c, g);
    ASSERT_TRUE(taken);
    // The confirm already prepares the remark with the change, though nothing is stored until the
    // write.
    EXPECT_EQ(taken->remark, "note 找零:200");
    ASSERT_TRUE(store().exec("DELETE FROM st.outp WHERE tradeno = 'S1'"));
    // Read after the delete and before the write, so the comparison below catches a move of the
    // credit or points made by the failed save.
    const QString customer = ctm();
    auto paid = writeCounterCash(g, store(), *c, *taken);
    ASSERT_FALSE(paid);
    EXPECT_TRUE(paid.message().startsWith("S存檔不成功!")) << paid.message().toStdString();
    EXPECT_EQ(ctm(), customer);
    EXPECT_EQ(row("SELECT count(*) FROM st.cashin"), "0");
    EXPECT_EQ(row("SELECT count(*) FROM st.cashtra"), "0");
}

TEST_P(CounterCashTest, TheDialogShowsTakesAndHandsBack)
{
    g.setmark("5", m5_159_points, "1");
    g.setmark("5", 178, "100     ");
    g.setmark("5", 186, "10      ");
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    framework::FormEnv env(g, store(), desktop);
    framework::ScreenRegistry registry;
    env.registry = &registry;
    registerScreens(registry);
    auto c = openCounterCash(store(), g, "S1");
    ASSERT_TRUE(c);
    // Both rounds start from a copy of the same opened data, so what the cancelled round typed is
    // not there in the confirmed one.
    for (bool confirmIt : {false, true}) {
        // The dialog gets a pointer to this object and hands its result back through it, so the
        // object is declared before the form and outlives it.
        CounterCashCall call{*c, {}, false};
        auto made = registry.make(env, QStringLiteral("getmoney"));
        auto* dialog = dynamic_cast<CounterCashForm*>(made.get());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->start({QVariant::fromValue(&call)}));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("結帳收款視窗"));
        EXPECT_EQ(dialog->field("tamount")->text(), "1000");
        EXPECT_EQ(dialog->field("unpaid")->text(), "1000");
        EXPECT_EQ(dialog->field("pointqty")->text().toDouble(), 100);
        dialog->field("cutpoint")->setText("100");
        // Setting the text from code does not move the focus, so the handlers for leaving a field
        // are called by hand.
        ASSERT_TRUE(dialog->pointsLeft());
        EXPECT_EQ(dialog->field("cutmoney")->text(), "10");
        EXPECT_EQ(dialog->field("unpaid")->text(), "990");
        dialog->field("cash")->setText("1000");
        ASSERT_TRUE(dialog->cashLeft());
        EXPECT_EQ(dialog->field("change")->text(), "10");
        if (!confirmIt) {
            dialog->cancel();
            EXPECT_FALSE(call.confirmed);
            continue;
        }
        dialog->field("cash")->setText("abc");
        // Text that is no number refuses the confirm, and the same dialog can be corrected and
        // confirmed afterwards.
        EXPECT_FALSE(dialog->confirm());
        EXPECT_EQ(messages.shown().last(), "S請輸入數字");
        dialog->field("cash")->setText("1000");
        ASSERT_TRUE(dialog->confirm());
        EXPECT_TRUE(call.confirmed);
        EXPECT_EQ(call.taken.kept, Decimal(990));
        EXPECT_EQ(call.taken.remark, "note 找零:10");
    }
    // Points off: the four points fields are not there.
    g.setmark("5", m5_159_points, "0");
    // The points setting is read when the form is made, so a new form is needed to see it switched
    // off.
    auto plain = registry.make(env, QStringLiteral("getmoney"));
    auto* dialog = dynamic_cast<CounterCashForm*>(plain.get());
    ASSERT_NE(dialog, nullptr);
    for (const char* name : {"cutpoint", "cutmoney", "pointqty", "addpoint"})
        EXPECT_EQ(dialog->field(QLatin1String(name)), nullptr) << name;
}

TEST_P(CounterCashTest, TheSalesFormsCashButtonWritesTheReceipt)
{
    g.setmark("5", m5_159_points, "0");
    test::RecordingDesktop desktop;
    test::MessageScript messages;
    framework::FormEnv env(g, store(), desktop);
    framework::ScreenRegistry registry;
    env.registry = &registry;
    const char* cash = "300";
    // Stands in for the modal loop, typing the cash and confirming at once. It holds cash by
    // reference, so the later assignment of "900" feeds the next dialog.
    env.runModal = [&](framework::StdForms& f) {
        if (auto* dialog = dynamic_cast<CounterCashForm*>(&f)) {
            dialog->field("cash")->setText(QLatin1String(cash));
            dialog->confirm();
        }
    };
    registerScreens(registry);
    auto made = registry.make(env, QStringLiteral("output"));
    auto* form = dynamic_cast<TradeForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({3, 2}));
    ASSERT_TRUE(form->document().set().goTo("S1"));
    QPushButton* button = form->button(QStringLiteral("cashbtn"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "結帳或按快速鍵Alt+F");
    button->click();
    EXPECT_EQ(messages.shown().last(), "S此筆應收帳未沖完!");
    EXPECT_EQ(doc(), "300|700|N|note");
    cash = "900";
    // The picture beside the button takes cash as the button does.
    QPushButton* picture = form->button(QStringLiteral("cashpic"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isEnabled());
    EXPECT_EQ(picture->toolTip(), "結帳或按快速鍵Alt+F");
    picture->click();
    EXPECT_EQ(messages.shown().last(), "S此筆收帳沖完!");
    // 700 was open, so 900 leaves 200 change and closes the document.
    EXPECT_EQ(doc(), "1000|0|Y|note 找零:200");
    EXPECT_EQ(row("SELECT count(*) FROM st.cashin"), "2");
    button->click();
    EXPECT_EQ(messages.shown().last(), "S 此筆應收帳款已沖完!!");
    form->release();
    made.reset();
}

TEST(CounterCashRemark, TheChangeNoteIsCutOnACharacterBoundary)
{
    EXPECT_EQ(remarkWithChange("  謝謝 ", Decimal(200), 0), "謝謝 找零:200");
    // The 20 characters take 40 bytes at two each and the note 10 more, 50 in all, and nothing is
    // cut.
    EXPECT_EQ(remarkWithChange(QString(20, u'中'), Decimal("12.5"), 1), QString(20, u'中') + " 找零:12.5");
    // 23 double-byte characters are 46 bytes: " 找零:" would split its second character.
    EXPECT_EQ(remarkWithChange(QString(23, u'中'), Decimal(5), 0), QString(23, u'中') + " 找");
}

// Runs every TEST_P above once per database engine. The remark test is a plain TEST and runs once.
VN_INSTANTIATE_ENGINES(CounterCashTest);

} // namespace
} // namespace vn::trade
