// The continuous subsidiary ledger: the accounts of a range, one ledger
// and one report run each, the stop between accounts, and its window.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/bookwindows.h"
#include "accounting/continuousledger.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/render.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace vn;
using store::Decimal;

namespace {


// Sets up one small chart of accounts and three vouchers, then runs the continuous ledger over it
// as data, as printed runs and as a window. The options look at March 2025, so A1 of February goes
// into the opening balances while A2 and A3 give the lines of the period. Desktop and devices are
// recorders, so a test reads what was printed from `devices`. Changing an opening amount, a date
// or a voucher here shifts the balances the tests below state as numbers.
class ContinuousLedger : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip in the base SetUp returns just from that function, so this one has to leave by
        // itself before it touches the store.
        if (IsSkipped())
            return;
        useReportHome();
        g.setmark("3", core::m3_242_acamtdec, "2");
        // The raw pointer is taken before the move: the report session then owns the recorder, and
        // `devices` merely looks into it while `reports` lives.
        auto d = std::make_unique<test::RecordingDevices>();
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->reports = reports.get();
        env->registry = &registry;
        accounting::registerScreens(registry);
        // 1100-000 summarises 1100-001 and 1100-002; 2100-000 is on the credit side.
        account("1100-000", "10");
        account("1100-001", "5");
        account("1100-002", "0");
        account("2100-000", "0", "-");
        account("6100-000", "40");
        // Dated before the period, so it appears as no line in March but moves two openings:
        // 1100-001 from 5 to 10 and 2100-000, on the credit side, from 0 to 5.
        post("A1", QDate(2025, 2, 20), {{"1100-001", "5", "0", ""}, {"2100-000", "0", "5", ""}});
        // The middle line has neither account nor amount: it is the continuation memo of the
        // 1100-002 line above it, which the tests look for once 3:297 is "1".
        post("A2", QDate(2025, 3, 2), {{"1100-002", "30", "0", "sale"}, {"", "0", "0", "continued"}, {"2100-000", "0", "30", ""}});
        // Posted last but dated a day before A2, so the latest date in the lines, March 2, is not
        // that of the voucher posted last. It also posts to 1100-000 itself, which gives the
        // summary account a line of its own beside those of its detail accounts.
        post("A3", QDate(2025, 3, 1), {{"1100-000", "0", "100", ""}, {"2100-000", "100", "0", ""}});
    }
    // `side` "-" puts the account on the credit side: credits then raise its balance and debits
    // lower it. The opening amount goes into remaina on either side, with remainb at 0. The ASSERT
    // macros need a void function, which is why this helper and `post` return nothing.
    void account(const char* no, const char* a, const char* side = "")
    {
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname, short, remaina, remainb) VALUES (:n, :m, :s, :a, 0)",
                                {{"n", QString(no)}, {"m", QString(QString("N") + no)}, {"s", QString(side)}, {"a", QString(a).toDouble()}}));
    }
    struct L { const char* item; const char* debit; const char* credit; const char* memo; };
    void post(const char* no, QDate d, std::initializer_list<L> lines)
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = d;
        v.indate = d;
        for (const auto& l : lines)
            v.lines.append(line(l.item, l.debit, l.credit, QString::fromUtf8(l.memo)));
        // Posting happens inside a transaction of the test's own, and the commit is reached just
        // when `postVouchers` succeeded.
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {v}));
        ASSERT_TRUE(tx.commit());
    }
    // `monthly` keeps its default here; a test wanting subtotals sets it on the returned copy. An
    // empty `from` or `to` leaves that end of the range open.
    accounting::ContinuousLedgerOptions options(bool summary, const char* from, const char* to)
    {
        accounting::ContinuousLedgerOptions o;
        o.summary = summary;
        o.fromItem = QLatin1String(from);
        o.toItem = QLatin1String(to);
        o.from = QDate(2025, 3, 1);
        o.to = QDate(2025, 3, 31);
        return o;
    }
    test::RecordingDesktop desktop;
    test::RecordingDevices* devices = nullptr;
    std::unique_ptr<reporting::ReportSession> reports;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
    test::MessageScript msgs;
};

// The range is chosen by comparing codes, so one whose start lies after its end, 6100-000 to
// 1100-000, gives an empty list and no failure. In the summary case 1100-005 still brings in
// 1100-000, because both begin with 1100.
TEST_P(ContinuousLedger, TheRangeListsItsAccountsInCodeOrder)
{
    struct Case { bool summary; const char* from; const char* to; QStringList accounts; };
    const Case cases[] = {
        {false, "1100-001", "2100-000", {"1100-001", "1100-002", "2100-000"}},
        {false, "", "1100-001", {"1100-000", "1100-001"}},          // a blank from: the first account
        {false, "2100-000", "", {"2100-000", "6100-000"}},          // a blank to: the last
        {false, "", "", {"1100-000", "1100-001", "1100-002", "2100-000", "6100-000"}},
        {false, "6100-000", "1100-000", {}},
        {true, "1100-005", "2100-000", {"1100-000", "2100-000"}},   // the first four characters decide
        {true, "", "", {"1100-000", "2100-000", "6100-000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to + (c.summary ? " summary" : ""));
        auto accounts = accounting::continuousLedgerAccounts(store(), options(c.summary, c.from, c.to));
        ASSERT_TRUE(accounts) << accounts.message().toStdString();
        QStringList trimmed;
        // Codes are compared without the blanks around them, so a padded code column does not
        // matter to the result.
        for (const QString& a : *accounts)
            trimmed << a.trimmed();
        EXPECT_EQ(trimmed, c.accounts);
    }
}

// The closing balance is read from the last row, so it checks the running sum through the whole
// ledger. For 2100-000: opening 5, debit of 100 gives -95, credit of 30 gives -65, in three rows
// counting the opening one.
TEST_P(ContinuousLedger, EachAccountIsItsOwnLedgerAndRun)
{
    // Opening rows dated the day before the period, with the balance on each side.
    struct Case { bool summary; const char* item; const char* opening; const char* closing; int rows; };
    const Case cases[] = {
        {false, "1100-001", "10.00", "10.00", 1},     // 5 + the February debit of 5
        {false, "2100-000", "5.00", "-65.00", 3},    // credit side: 0 + 5, then -100 + 30
        {true, "1100-000", "20.00", "-50.00", 3},     // 10 + 5 + 0 + 5, then -100 + 30, merged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The range "A" to "Z" holds none of these accounts. The ledger still comes out, since the
        // account is taken from the last argument, while the range travels along in cBitemno and
        // cEitemno as asked for.
        auto b = accounting::continuousLedgerBook(store(), g, options(c.summary, "A", "Z"), QLatin1String(c.item));
        ASSERT_TRUE(b) << b.message().toStdString();
        EXPECT_EQ(b->rows.rowCount(), c.rows);
        EXPECT_EQ(b->rows.value(0, u"memo").toString(), "上日結餘");
        EXPECT_EQ(b->rows.value(0, u"accdate").toDate(), QDate(2025, 2, 28));
        EXPECT_EQ(b->rows.value(0, u"presum").value<Decimal>(), Decimal(c.opening));
        EXPECT_EQ(b->rows.value(b->rows.rowCount() - 1, u"presum").value<Decimal>(), Decimal(c.closing));
        EXPECT_EQ(b->variables.value("cBitemno").toString(), "A");
        EXPECT_EQ(b->variables.value("cEitemno").toString(), "Z");
        EXPECT_EQ(b->layout, "rpditem");
    }
    // Continuation memos by 3:297 follow their voucher's line.
    g.setmark("3", core::m3_297_vchclean, "1");
    auto memo = accounting::continuousLedgerBook(store(), g, options(false, "", ""), "1100-002");
    ASSERT_TRUE(memo);
    // Three rows: the opening, the sale of 30 and its continuation. The continuation carries no
    // amount, so the balance beside it repeats the 30 of the row before.
    ASSERT_EQ(memo->rows.rowCount(), 3);
    EXPECT_EQ(memo->rows.value(2, u"memo").toString(), "continued");
    EXPECT_EQ(memo->rows.value(2, u"presum").value<Decimal>(), memo->rows.value(1, u"presum").value<Decimal>());
    // The layouts: monthly subtotals, else by 3:253.
    auto o = options(false, "", "");
    o.monthly = true;
    EXPECT_EQ(accounting::continuousLedgerBook(store(), g, o, "1100-002")->layout, "rpditem3");
    g.setmark("3", reporting::m3_253_rptvariant, "1");
    EXPECT_EQ(accounting::continuousLedgerBook(store(), g, options(false, "", ""), "1100-002")->layout, "rpditem2");
}

// The walk reads the lines for all accounts together, while `continuousLedgerBook` reads for one.
// Comparing variables, layout and rows account by account keeps the two ways in step: a change to
// one that the other lacks fails here, in detail and in summary.
TEST_P(ContinuousLedger, TheWalkGivesEachAccountTheLedgerItHasAlone)
{
    // Earlier lines, a line carrying both sides and an account of the chart
    // without lines, read for every account at once.
    post("A0", QDate(2025, 1, 5), {{"1100-001", "7", "2", ""}, {"2100-000", "0", "5", ""}});
    g.setmark("3", core::m3_297_vchclean, "1");
    for (bool summary : {false, true}) {
        SCOPED_TRACE(summary ? "summary" : "detail");
        const auto o = options(summary, "", "");
        QStringList walked;
        // The callback returns a Status, so the ASSERT macros, which return void, cannot be used
        // inside it. A missing ledger is noted by EXPECT and left by the plain return below.
        auto s = accounting::continuousLedgerBooks(store(), g, o, {}, [&](int position, int count, accounting::Book& b) {
            const QString item = b.variables.value("lcItemno").toString();
            walked << item.trimmed();
            // Appending comes first, so the size is 1 at the first account: positions count from 1
            // and leave no gap, also for 6100-000, which has no lines.
            EXPECT_EQ(position, walked.size());
            auto alone = accounting::continuousLedgerBook(store(), g, o, item);
            EXPECT_TRUE(alone);
            if (!alone)
                return store::Status::ok();
            EXPECT_EQ(count, summary ? 3 : 5);
            EXPECT_EQ(b.variables, alone->variables);
            EXPECT_EQ(b.layout, alone->layout);
            EXPECT_EQ(b.rowCount, alone->rowCount);
            EXPECT_EQ(b.rows.rowCount(), alone->rows.rowCount());
            // Bounded by the shorter of the two, so a differing row count is reported above
            // without reading past the end of either.
            for (int r = 0; r < std::min(b.rows.rowCount(), alone->rows.rowCount()); ++r)
                EXPECT_EQ(b.rows.row(r), alone->rows.row(r)) << item.toStdString() << " row " << r;
            return store::Status::ok();
        });
        ASSERT_TRUE(s) << s.message().toStdString();
        EXPECT_EQ(walked, summary ? QStringList({"1100-000", "2100-000", "6100-000"})
                                  : QStringList({"1100-000", "1100-001", "1100-002", "2100-000", "6100-000"}));
    }
    // The summary ledger merges its detail accounts' earlier lines: 10 + 5 + 0
    // opening, 5 - 2 + 7 earlier, then -100 + 30 in March.
    accounting::Book merged;
    // The book arrives by non-const reference, so the callback may move it out and keep it after
    // the walk has gone on.
    ASSERT_TRUE(accounting::continuousLedgerBooks(store(), g, options(true, "1100", "1100"), {}, [&](int, int, accounting::Book& b) {
        merged = std::move(b);
        return store::Status::ok();
    }));
    // The opening is 15 from the chart plus 10 from the earlier lines, 25 in all; March takes it
    // to 25 - 100 + 30 = -45, which nPresum holds as the closing balance.
    EXPECT_EQ(merged.rows.value(0, u"presum").value<Decimal>(), Decimal("25.00"));
    EXPECT_EQ(merged.variables.value("nPresum").value<Decimal>(), Decimal("-45.00"));
    // A failure handed back stops the walk there and is answered.
    QList<int> seen;
    auto failed = accounting::continuousLedgerBooks(store(), g, options(false, "", ""), {}, [&](int position, int, accounting::Book&) {
        seen << position;
        return position == 2 ? store::Status::fail("stopped") : store::Status::ok();
    });
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message(), "stopped");
    // Position 2 is seen because the failure is raised there; positions 3 to 5 are not visited.
    EXPECT_EQ(seen, (QList<int>{1, 2}));
}

// The callback is asked before each account with its position and the count of the range, and
// answering false ends the run there. The result lists the accounts printed, and a stop still
// counts as success, with the shorter list.
TEST_P(ContinuousLedger, PrintsOneRunPerAccountSkipsEmptyOnesAndStopsBetweenAccounts)
{
    QList<QPair<int, int>> asked;
    auto printed = accounting::printContinuousLedger(store(), g, *reports, options(false, "", ""), 1, 1, 1, QString(),
                                                     [&](int position, int count) {
                                                         asked.append({position, count});
                                                         return true;
                                                     });
    ASSERT_TRUE(printed) << printed.message().toStdString();
    EXPECT_EQ(*printed, (QStringList{"1100-000", "1100-001", "1100-002", "2100-000", "6100-000"}));
    EXPECT_EQ(devices->spans.size(), 5);
    EXPECT_EQ(devices->spans.value(4), (QPair<int, int>{1, 1}));
    EXPECT_EQ(asked.size(), 5);
    EXPECT_EQ(asked.value(2), (QPair<int, int>{3, 5}));
    // 3:250: the ledgers without a line in the period are left out, whatever their opening.
    g.setmark("3", core::m3_250_emptyledger, "1");
    printed = accounting::printContinuousLedger(store(), g, *reports, options(false, "", ""), 1, 0, 0, QString());
    ASSERT_TRUE(printed);
    // 1100-001 opens at 10 and 6100-000 at 40, yet both are left out, since neither has a line in
    // March.
    EXPECT_EQ(*printed, (QStringList{"1100-000", "1100-002", "2100-000"}));
    // A stop before the third account: two printed, no other started.
    printed = accounting::printContinuousLedger(store(), g, *reports, options(false, "", ""), 1, 0, 0, QString(),
                                                [](int position, int) { return position < 3; });
    ASSERT_TRUE(printed);
    // Positions count the whole range, left-out accounts included, and 3:250 is still on. Position
    // 1 prints 1100-000, position 2 is 1100-001 without a March line, and position 3 stops, so one
    // account is listed.
    EXPECT_EQ(*printed, (QStringList{"1100-000"}));
    // Both numbers are right-aligned to five places, so the text keeps its width while the count
    // goes up.
    EXPECT_EQ(accounting::continuousLedgerWaitText(3, 12), "目前正在整理第    3筆／共   12筆");
}

TEST_P(ContinuousLedger, TheWindowOpensFromItsFunctionAndStopsOnF4)
{
    const auto* e = registry.entry("pditem1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->function->pad, 13);
    EXPECT_EQ(e->function->bar, 4);
    EXPECT_EQ(e->modality, framework::Modality::Modeless);
    auto screen = registry.make(*env, "pditem1");
    ASSERT_TRUE(screen->start({13, 4}));
    // The cast to a reference throws when the registry made another kind of screen, so the members
    // below are not reached through a wrong type.
    auto& w = dynamic_cast<accounting::ContinuousLedgerWindow&>(*screen);
    EXPECT_EQ(w.windowTitle(), "連續分類明細帳查詢");
    // The period from the lines; the summary range hidden until chosen.
    EXPECT_EQ(w.range->xbeginno()->text(), g.dateText(QDate(2025, 2, 20)));
    EXPECT_EQ(w.range->xendno()->text(), g.dateText(QDate(2025, 3, 2)));
    EXPECT_TRUE(w.summaryFrom->isHidden() || !w.summaryFrom->isEnabled() || !w.summaryFrom->parentWidget()->isEnabled());
    // Kind 2 is the summary ledger and 1 the detail one. The choice enables one range and disables
    // the other, and `ledgerOptions` then reads its codes from the enabled one.
    w.kind->setValue(2);
    EXPECT_TRUE(w.summaryFrom->parentWidget()->isEnabled());
    EXPECT_FALSE(w.detailFrom->parentWidget()->isEnabled());
    w.summaryFrom->setText("1100");
    w.summaryTo->setText("1100");
    EXPECT_TRUE(w.ledgerOptions().summary);
    EXPECT_EQ(w.ledgerOptions().fromItem, "1100");
    // F4 during the run stops it before the next account.
    w.kind->setValue(1);
    w.range->xbeginno()->setText(g.dateText(QDate(2025, 3, 1)));
    w.range->xendno()->setText(g.dateText(QDate(2025, 3, 31)));
    // F4 once the first account is printed: the second is not started.
    auto printed = w.run(1, 0, 0, QString(), [&](int position, int) {
        if (position == 2) {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &f4);
        }
        // The callback goes on answering true, so it is not what ends the run: the stop comes from
        // the key the window received, and it takes effect before the account at position 2 is
        // printed.
        return true;
    });
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, (QStringList{"1100-000"}));
    screen->release();
}

// The TEST_P bodies above are patterns that run for the engines this line supplies; a new fixture
// class needs a line of its own.
VN_INSTANTIATE_ENGINES(ContinuousLedger);

} // namespace
